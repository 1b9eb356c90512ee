#pragma once
// What the two result lists of the fuzzy search share: a popup under the
// search box with a title strip and one 30-pixel row per found person, the
// highlight moved by the mouse or by Up and Down, the skin's seven colours
// and the friends' right-click menu. The searches fill m_ids; SetResults
// shows them. UI thread only.
#include "FreeUI/ColorizeParam.h"
#include "IM/ObscureSearch/ObscureSearchHosts.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <string>
#include <vector>

class CObscureSearchListBase : public CDialog {
public:
    enum { kRowHeight = 30, kTitleHeight = 20, kFrameExtra = 22, kDefaultWidth = 186 };
    enum { CLR_BK, CLR_BORDER, CLR_TEXT, CLR_TITLE_TEXT, CLR_SELECTED_BK, CLR_SELECTED_BORDER, CLR_TITLE_BK, CLR_COUNT };

    CObscureSearchListBase(UINT nIDTemplate, IObscureFriendTarget* pFriends);

    void SelectNextItem();
    void SelectPrevItem();
    virtual void OpenSelectedItem() = 0;
    // Reads the seven colours of "ObscureAndMsgBox" from the skin.
    void LoadSkinColor();
    // The row of client point y: -1 on the title strip, else (y - 21) / 30.
    static int RowAtY(int y);
    // The selected row's id; 0 for none or a row past the list.
    uint32_t GetSelectedID() const;

    int m_bMenuOpen = 0;
    int m_bHover = 0;
    int m_bPressed = 0;
    int m_nSelected = -1;
    int m_nHovered = -1;
    int m_x = 0;
    int m_y = 0;
    int m_nWidth = kDefaultWidth;
    int m_nRowsHeight = 0;
    std::vector<uint32_t> m_ids;
    COLORREF m_clr[CLR_COUNT] = {};
    COLORREF m_clrSkin[CLR_COUNT] = {};
    stCOLORIZEPARAM m_colorizeParam{};

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Steps 1 to 4 of showing: reset, colours, place and show (or hide).
    void ShowIds(int x, int y);
    virtual const wchar_t* TitleText() const = 0;
    // The row's text, "" for a person the model no longer knows.
    virtual std::wstring RowText(uint32_t dwUserID) const = 0;
    virtual void DrawRowHead(CDC* pDC, uint32_t dwUserID, int nTop) = 0;
    // A release on row nRow of the list (a known row, relation manager
    // present).
    virtual void OnRowClicked(uint32_t dwUserID) = 0;
    virtual void OnRightClick(CPoint ptScreen) = 0;
    // A release outside the client area; true when that ends the click.
    virtual bool OnReleaseOutside() { return false; }
    // The list hid itself after a command, a click or a deactivation.
    virtual void OnSelfHidden() {}
    // The friends' menu 400, tracked at the point with the list as target.
    void PopFriendMenu(CPoint ptScreen);
    // Tracks a menu's first pop-up with the list as the target; a test
    // answers here instead of the modal loop.
    virtual void TrackMenu(CMenu& menu, CPoint ptScreen);
    // The commands of the list's menus: every one first hides the list,
    // then acts on the selected row's person, when there is one.
    virtual bool IsListCommand(UINT nID) const;
    virtual void RunListCommand(UINT nID, uint32_t dwUserID);
    bool OnFriendCommand(UINT nID, uint32_t dwUserID);
    // Hides the list and clears the flags a command clears.
    void HideForCommand();
    CRect RowRect(int nRow) const;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    DECLARE_MESSAGE_MAP()

    // Updates the highlight for the row under client point y.
    void TrackRow(int y);
    void InvalidateRow(int nRow);
    // Only when the row is one of the list's.
    bool IsListRow(int nRow) const { return nRow >= 0 && nRow < static_cast<int>(m_ids.size()); }

    IObscureFriendTarget* m_pFriends;
};

// "remark(nickname，id)", "remark(id)", "nickname(id)" or "id".
std::wstring FriendRowText(uint32_t dwUserID);
