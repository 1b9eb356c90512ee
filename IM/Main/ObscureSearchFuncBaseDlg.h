#pragma once
// The dialog base of the contact panel and its tree pages: a one-line
// search bar at the top (a skinned background, the hint label "搜索我的好友"
// that turns into an edit), a search of the user's friends 500 ms after
// the last change of the text, and where the results go under the bar.
#include "FreeUI/ColorizeCopies.h"
#include "FreeUI/FreeUIStatic.h"
#include "IM/ObscureSearch/ObcureSearchEdit.h"
#include "IM/ObscureSearch/ObscureSearch_Resault.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>

// The friend search's hits go to the contact panel's friend tree.
class CFriendSearchTarget : public IObscureFriendTarget {
public:
    void SelectFriend(uint32_t dwUserID) override;
    void ModifyRemark(uint32_t dwUserID) override;
    void AddToBlackList(uint32_t dwUserID) override;
    void DeleteFriend(uint32_t dwUserID) override;
};

class CObscureSearchFuncBaseDlg : public CDialog, public CFreeColorizeCopies {
public:
    enum { TIMER_SEARCH = 1, kSearchDelayMs = 500, kKeywordBytes = 32 };
    enum { kEditLeft = 34, kEditTop = 7, kRightMargin = 20 };

    explicit CObscureSearchFuncBaseDlg(UINT nIDTemplate, CWnd* pParent = nullptr);

    // Places the label and the edit in the bar.
    void LayoutSearchBar();
    // Shows or hides the bar (label shown, edit hidden, flag set).
    void ShowSearchBar(bool bShow);
    // The height the bar takes above the owner's tree: the left cap's, or
    // 0 when the bar is hidden or has no bitmap.
    int GetSearchBarHeight() const;
    void HideSearchResults();
    bool IsSearchResultsVisible() const;

    int m_bSearchTimerRunning = 0;
    CFreeUIStatic m_label;
    CObcureSearchEdit m_edit;
    CBitmap m_bmpBar[3], m_bmpBarSrc[3];  // left, middle, right
    bool m_bShowSearchBar = false;
    // What the last search looked for; its hits and their list.
    char m_szLastKeyword[kKeywordBytes + 1] = {};
    CFriendSearchTarget m_friendTarget;
    stObscureSearchCtx m_searchCtx{&m_friendTarget};

protected:
    BOOL OnInitDialog() override;
    std::vector<stColorizeCopy> ColorizeCopies() override;
    // Runs the search on the edit's current text.
    virtual void Search();
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnEditChange();
    afx_msg void OnEditKillFocus();
    afx_msg void OnLabelClicked();
    afx_msg LRESULT OnSearchAgain(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnResultKey(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()

private:
    void OnFocusLoss();
    CToolTipCtrl m_tooltip;
};
