#pragma once
// The dialog base of the contact panel and its tree pages: a one-line
// search bar at the top (a skinned background, the hint label "搜索我的好友"
// that turns into an edit), a search of the user's friends 500 ms after
// the last change of the text, and where the results go under the bar.
#include "FreeUI/ColorizeCopies.h"
#include "FreeUI/FreeUIStatic.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <vector>

#define WM_SEARCHEDIT_CLICK (WM_USER + 201)
#define WM_SEARCHEDIT_KEY (WM_USER + 202)

// The search edit: a click into it while it has the focus and holds text
// asks the bar to search at once; Enter, Up and Down go to the results.
class CObcureSearchEdit : public CEdit {
protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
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
    bool IsSearchResultsVisible() const { return m_bResultsVisible; }

    // The friends whose number, remark or nickname holds the keyword (at
    // most 32 bytes in the system code page), without duplicates.
    static std::vector<uint32_t> FindFriends(const char* pszKeyword);

    int m_bSearchTimerRunning = 0;
    CFreeUIStatic m_label;
    CObcureSearchEdit m_edit;
    CBitmap m_bmpBar[3], m_bmpBarSrc[3];  // left, middle, right
    bool m_bShowSearchBar = false;
    // What the last search looked for and found, and where its list goes
    // (screen coordinates of its top-left corner, and its width).
    char m_szLastKeyword[kKeywordBytes + 1] = {};
    std::vector<uint32_t> m_results;
    POINT m_ptResults = {0, 0};
    int m_nResultsWidth = 0;
    bool m_bResultsVisible = false;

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
    afx_msg LRESULT OnSearchEditClick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSearchEditKey(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()

private:
    void OnFocusLoss();
    CToolTipCtrl m_tooltip;
};
