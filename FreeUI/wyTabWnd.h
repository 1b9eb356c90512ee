#pragma once
// A vertical tab window: a stack of full-width buttons, one per page, the
// active page filling the gap between the buttons above it and those
// below. A click slides the buttons between the two tabs across the old
// page in 60-pixel steps, then shows the new page; the parent may refuse
// with −1 to WM_FREEUI_TABCHANGING. Pages are the owner's windows.
#include "FreeUI/ColorizeCopies.h"
#include "Platform/Afx/Afx.h"

#include <memory>
#include <vector>

#define WM_FREEUI_TABCHANGING (WM_USER + 1351)
#define WM_FREEUI_TABRECLICK (WM_USER + 1352)

class wyTabWnd;

// What a page of the tab window implements besides its window class.
class IChildTabWnd {
public:
    // Place the page over rect, given in the tab window's client coordinates.
    virtual void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) {}
    virtual CWnd* GetWnd() { return nullptr; }

protected:
    ~IChildTabWnd() = default;
};

// The usual placement: rect converted to the page parent's coordinates.
void FreeUIPlaceTabPage(CWnd* pPage, const RECT* rect, wyTabWnd* pTabWnd);

struct TabInfo {
    CString strLabel;
    UINT nData = 0;
    CRect rcButton;
    BOOL bVisible = TRUE;
    IChildTabWnd* pPage = nullptr;
};

class wyTabWnd : public CWnd, public CFreeColorizeCopies {
    DECLARE_DYNAMIC(wyTabWnd)
public:
    enum { SLIDE_STEP = 60 };

    wyTabWnd();
    ~wyTabWnd() override;

    BOOL Create(CWnd* pParent, UINT nID, const RECT& rect);
    virtual void InsertTab(IChildTabWnd* pPage, UINT nLabelID, int nIndex, UINT nData, bool bActivate);
    virtual void InsertTab(IChildTabWnd* pPage, LPCWSTR lpszTabLabel, int nIndex, UINT nData, bool bActivate);
    // 0 for an index at or past the count. A removal before the active tab
    // keeps the same page active; removing the active tab activates the
    // one that takes its place (or the new last).
    int RemoveTab(int nIndex, int nRelayout);
    void RemoveAllTabs();
    void DetachAllTab();
    void CleanUp();
    int ShowTab(int nIndex);
    virtual int SetActiveTab(int nIndex);
    virtual void OnTabsChanged() {}
    int GetVisibleTabsNum() const;
    int GetTabFromPoint(CPoint& point) const;
    int GetTabRect(int nIndex, CRect& rect) const;
    void InvalidateTab(int nIndex);
    int GetTabItemIDByWnd(IChildTabWnd* pPage) const;
    void RecalcLayout(bool bRedraw);
    void DrawTabButton(CDC& dc, int nIndex);
    void SetTabImages(HINSTANCE hInst, UINT nNormalLeft, UINT nNormalMid, UINT nNormalRight, UINT nHoverLeft, UINT nHoverMid,
                      UINT nHoverRight, UINT nActiveLeft, UINT nActiveMid, UINT nActiveRight);

    std::vector<std::unique_ptr<TabInfo>> m_vecTabs;
    int m_nTabCount = 0;
    int m_nActiveTab = -1;
    int m_nButtonHeight = 24;
    int m_nBorder = 0;
    // 0 left, 2 right, else centred.
    int m_nTextAlign = 6;
    CRect m_rcPage;
    CBitmap m_bmpNormal[3], m_bmpNormalSrc[3];
    CBitmap m_bmpHover[3], m_bmpHoverSrc[3];
    CBitmap m_bmpActive[3], m_bmpActiveSrc[3];
    HCURSOR m_hHandCursor = nullptr;
    COLORREF m_clrBackground = 0xFFFFFF;
    COLORREF m_clrText = 0;
    int m_nHoverTab = -1;
    int m_nPressedTab = -1;
    CFont* m_pFont = nullptr;

protected:
    std::vector<stColorizeCopy> ColorizeCopies() override;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    bool IsValid(int nIndex) const { return nIndex >= 0 && nIndex < m_nTabCount; }
    CFont* Font();
    CWnd* PageWnd(int nIndex) const;
    void Slide(int nNew, int nOld);
};
