#pragma once
// The pop-up list a combo box opens for the choice. The base keeps the
// list's settings and layout state and closes the combo when the
// application is deactivated; CSkinDropDownList shows the combo's items in
// rows of m_nRowHeight, at most m_nVisibleRows at once, scrolls by whole
// rows and turns a press into the combo's choice. While open the list
// holds the mouse capture, so presses anywhere come to it.
#include "FreeUI/FreeControlTip.h"
#include "FreeUI/FreeScrollWnd.h"

class CFreeComboBox;

class CSkinDropDownListBase : public CFreeScrollWnd {
    DECLARE_DYNAMIC(CSkinDropDownListBase)
public:
    CSkinDropDownListBase();
    ~CSkinDropDownListBase() override = default;

    // Each of these does nothing here; a list shown by a combo overrides them.
    virtual void RecalcLayout() {}
    // The item under a client point, or -1.
    virtual int HitTest(int, int) { return -1; }
    // Below the combo, as high as its items need, up to m_nVisibleRows.
    virtual void AutoAdjustWindowPos() {}
    virtual void ShowItemTip(CPoint) {}
    virtual void ScrollToTop() {}
    virtual void ScrollToBottom() {}
    virtual void ScrollToItem(int) {}
    virtual void LineUp(SCROLLINFO*) {}
    virtual void LineDown(SCROLLINFO*) {}

    // Shows a pop-up of the list (the list or its tip) at the top of the
    // top-most windows without activating it, so it is seen over the
    // dialog that owns the combo while the focus stays in the combo's edit.
    static void ShowOnTop(CWnd& popup);

    CFreeComboBox* m_pParent = nullptr;
    // Shows a row's whole text when the row cuts it.
    CFreeControlTip m_Tip;
    COLORREF m_crHighlight = 0;
    COLORREF m_crHighlightSrc = 0;
    int m_nHotItem = -1;
    int m_nRowHeight = 20;
    int m_nTotalHeight = 0;
    int m_nScrollOffset = 0;
    int m_nFirstVisible = 0;
    int m_nRemainder = 0;
    // Thumb movement not yet turned into whole rows.
    int m_nTrackAccum = 0;
    int m_nVisibleRows = 6;
    bool m_bShowTip = false;

protected:
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    DECLARE_MESSAGE_MAP()
};

class CSkinDropDownList : public CSkinDropDownListBase {
    DECLARE_DYNAMIC(CSkinDropDownList)
public:
    CSkinDropDownList() = default;
    ~CSkinDropDownList() override = default;

    void RecalcLayout() override;
    int HitTest(int x, int y) override;
    void AutoAdjustWindowPos() override;
    void ShowItemTip(CPoint point) override;
    void ScrollToTop() override;
    void ScrollToBottom() override;
    void ScrollToItem(int nItem) override;
    void LineUp(SCROLLINFO* pInfo) override;
    void LineDown(SCROLLINFO* pInfo) override;
    // The items' rows in content coordinates.
    void MoveItems();

protected:
    // The bar code lets the capture go on release; the open list needs it back.
    void AfterBarLButtonUp() override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    int ItemCount() const;
    // The largest pixel offset: the last rows at the bottom of the view.
    int MaxOffset();
    int LastFirstRow() const;
    // A row as painted: moved by the scroll offset, its right edge inside
    // the frame and the bar.
    CRect PaintedRow(int nItem);
    void TrackThumb(const SCROLLINFO& si);
};
