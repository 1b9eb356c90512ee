#pragma once
// What the result dialogs of the user searches share: the list of found
// users, ten rows a page up to ten pages, the page label and the text
// buttons "查看资料", "全部", "上页" and "下页", sorting by a header click,
// the information of the chosen user and adding him as a friend. Each
// search says how its replies are read into its pages, which request asks
// for a further batch and how a row's head shows. A child of the find
// window; UI thread only.
#include "IM/Search/FindResultList.h"
#include "IM/Search/FindResultPageDlg.h"
#include "IM/Search/FoundUserPages.h"
#include "Platform/Afx/Afx.h"

#include <string>
#include <vector>

class CFoundUsersDlg : public CFindResultPageDlg {
public:
    // A reply of the search: its users are appended whatever shows, and the
    // page is drawn again.
    void OnRecvSearchResult(const void* pRecord, size_t nLen);
    // No rows, page 1; the pages' own reset is the search's.
    void ClearResult();
    void UpdatePageButtons();
    void ShowCurPage();
    void OnShowAll() override;
    void OnNextPage() override;
    void OnPrePage() override;
    void OnSeeInfo() override;
    void OnAddFriend();

    CBaseFindResultList m_list;

protected:
    explicit CFoundUsersDlg(UINT nIDTemplate);
    ~CFoundUsersDlg() override;

    virtual CFoundUserPages& Pages() = 0;
    virtual void ResetPages() = 0;
    // The reply's counter (cursor or page) and its users.
    virtual void AppendReply(uint16_t wCounter, const std::vector<stSearchUserInfo>& entries) = 0;
    // Moves on a page; the request for a further batch, or empty.
    virtual std::string MoveNextPage() = 0;
    // The presence state a row's head shows; bAll for "全部".
    virtual uint16_t RowState(const stSearchUserInfo& user, bool bAll) const;
    // "查看资料" on the own account.
    virtual void SeeOwnInfo(uint32_t dwOwnID);

    std::vector<IColourTarget*> ColouredControls() override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void FillRows(const std::vector<size_t>& rows, bool bAll);

    CImageList m_heads;
};

// A result dialog whose pages are a results class of the search's own:
// Reset for a new search, Append for a reply's counter and users, NextPage
// for the request of a further batch.
template <class TResults>
class CFoundUsersDlgOf : public CFoundUsersDlg {
public:
    const TResults& Results() const { return m_results; }

protected:
    explicit CFoundUsersDlgOf(UINT nIDTemplate) : CFoundUsersDlg(nIDTemplate) {}

    CFoundUserPages& Pages() override { return m_results; }
    void ResetPages() override { m_results.Reset(); }
    void AppendReply(uint16_t wCounter, const std::vector<stSearchUserInfo>& entries) override
    {
        m_results.Append(wCounter, entries);
    }
    std::string MoveNextPage() override { return m_results.NextPage(); }

    TResults m_results;
};
