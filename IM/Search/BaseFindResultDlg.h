#pragma once
// The users the find by account found: ten rows a page, up to ten pages,
// further batches asked of the server for a page that is short, "全部" for
// every page reached, the information of the chosen user and adding him as
// a friend. A child of the find window; UI thread only.
#include "IM/Search/BaseFindResults.h"
#include "IM/Search/FindPageDlg.h"
#include "IM/Search/FindResultList.h"
#include "IM/Skin/TextButton.h"
#include "Platform/Afx/Afx.h"

class CBaseFindResultDlg : public CFindPageDlg {
public:
    CBaseFindResultDlg();
    ~CBaseFindResultDlg() override;

    // A 3/4 reply: its users are appended whatever shows, and the page is
    // drawn again.
    void OnRecvSearchResult(const void* pRecord, size_t nLen);
    // A new search: nothing found yet, page 1, the request kept for the
    // further batches.
    void StartExact(const stSearchUserUserCmd& sent);
    void StartOnline();
    void ClearResult();
    void UpdatePageButtons();
    void ShowCurPage();
    void OnShowAll();
    void OnNextPage();
    void OnPrePage();
    void OnSeeInfo();
    void OnAddFriend();

    const CBaseFindResults& Results() const { return m_results; }
    CBaseFindResultList m_list;
    CTextButton m_btnSeeInfo;
    CTextButton m_btnAll;
    CTextButton m_btnPrev;
    CTextButton m_btnNext;

    void SetShiftRGB(int nShiftR, int nShiftG, int nShiftB);
    void SetColorize(BYTE byHue, BYTE bySaturation, float fAmount);
    void SetBright(int nBright, int nContrast);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void FillRows(const std::vector<size_t>& rows, bool bAll);
    void SetPageLabel();
    // The picture under the text buttons, drawn as the dialog paints.
    void PaintBackground(CDC& dc, const CRect& rc);

    CBaseFindResults m_results;
    CImageList m_heads;
    CStatic m_stcPage;
    CBitmap m_bmpBack;
};
