#pragma once
// The flocks the find of flocks found: ten rows a page, up to ten pages,
// further batches of a category search asked of the server for a page that
// is short, "全部" for every page reached, a flock's data, and the join:
// the flock's rule is asked first and its answer decides. A child of the
// find window; UI thread only.
#include "IM/Search/FindResultPageDlg.h"
#include "IM/Search/FlockFindResultList.h"
#include "IM/Search/FlockFindResults.h"
#include "Platform/Afx/Afx.h"

class CFindFlockResult : public CFindResultPageDlg {
public:
    CFindFlockResult();
    ~CFindFlockResult() override;

    // 6/26 and 6/93: the flocks are appended and the page drawn again.
    void OnRecvSearchResult(const void* pRecord, size_t nLen);
    void OnRecvSortedSearchResult(const void* pRecord, size_t nLen);
    // The answer to the join rule asked (6/10).
    void RecvFlockVerifyType(uint8_t byRule, uint32_t dwFlockID, uint8_t byFull);

    void StartByNumber();
    void StartByType(const stSearchFlockByTypeGroupUserCmd& sent);
    void UpdatePageButtons();
    void ShowCurPage();
    void OnShowAll() override;
    void OnNextPage() override;
    void OnPrePage() override;
    void OnSeeInfo() override;
    void OnJoinFlock();

    const CFlockFindResults& Results() const { return m_results; }
    CFlockFindResultList m_list;

protected:
    std::vector<IColourTarget*> ColouredControls() override { return {&m_list}; }
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void OnReply(const void* pRecord, size_t nLen, bool bByNumber);
    void ClearResult();
    void FillRows(const std::vector<size_t>& rows, bool bAll);
    void ShowFlockData(uint32_t dwFlockID);

    CFlockFindResults m_results;
    CImageList m_icons;
};
