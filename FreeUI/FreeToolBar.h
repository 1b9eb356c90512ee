#pragma once
// The chat windows' tool bar: the system tool bar control, which keeps the
// clicks, WM_COMMAND, TBN_DROPDOWN, tooltips and the button layout, with
// its painting replaced entirely. Behind the buttons lie the parent's
// picture or a skin strip; hovered, pressed and latched buttons get
// three-slice skin backgrounds (plain outlined rectangles while a set is
// incomplete); drop-down buttons are split, with a small arrow icon.
//
// Owners create the control (list style, flat, BTNS_SHOWTEXT buttons
// whose string field points to a wide text or is 0), give it an image
// list and buttons, load the sets and arrow icons, and may attach a
// picture of the whole parent window to m_bmpBack.
#include "FreeUI/ColorizeCopies.h"
#include "FreeUI/FreeTab.h"
#include "Platform/Afx/Afx.h"

class CFreeToolBar : public CToolBarCtrl, public CFreeColorizeCopies {
    DECLARE_DYNAMIC(CFreeToolBar)
public:
    // The width of a drop-down button's arrow part.
    enum { ARROW_WIDTH = 12 };
    enum E_BACK_KIND { BACK_WHOLE, BACK_LEFT, BACK_RIGHT };

    CFreeToolBar();
    ~CFreeToolBar() override;

    // Loads a set from the skin module and recolours it.
    void LoadSkinSet(CFreeBitmapSet& set, HINSTANCE hInst, UINT idLeft, UINT idMiddle, UINT idRight);
    // Icons 549 (arrow) and 548 (arrow pressed) of the module; a failed
    // load leaves that arrow undrawn.
    void LoadArrowIcons(HINSTANCE hModule);
    static void CopyBitmapFromOld(CFreeBitmapSet& set) { CFreeTab::CopyBitmapFromOld(set); }
    // Six entries, the recoloured ones (1, 3, 5) all present.
    static bool IsSetComplete(const CFreeBitmapSet& set);

    // The cursor lies on the arrow part of button nIndex (its right 12
    // pixels, down to the bar's bottom).
    bool IsCursorOnArrow(int nIndex);
    // Clears a press the left button no longer holds over its button (a
    // drop-down button's reach runs one button width further right).
    void CheckPressedState();
    void DrawButtonBack(CDC* pDC, E_BACK_KIND kind, const CRect& rc, const CFreeBitmapSet& set, COLORREF crFill);

    CFreeBitmapSet m_vecBkBitmaps;
    // Its first bitmap fixes the height of every button background.
    CFreeBitmapSet m_vecHotBitmaps;
    CFreeBitmapSet m_vecPressedBitmaps;
    CFreeBitmapSet m_vecSplitHotBitmaps;
    // The owner's picture of its whole window; never deleted by the bar.
    CBitmap m_bmpBack;
    // 0 fills the bar where nothing else lies, 1 hover fill, 2 pressed
    // fill, 3 unused, 4 outline and separator, 5 text. Recoloured from
    // m_clrBase (1 to 3 all from entry 1).
    COLORREF m_clr[6];
    COLORREF m_clrBase[6];
    // Null: g_pDefaultFont from the first paint on.
    CFont* m_pFont = nullptr;
    HICON m_hArrowIcon = nullptr;
    HICON m_hArrowPressedIcon = nullptr;
    int m_nPressed = -1;
    // The drop-down button last hovered, to repaint when the mouse crosses
    // between its parts.
    int m_nArrowItem = -1;
    int m_nHot = -1;
    // A latched button, drawn pressed; owners set it and invalidate.
    int m_nChecked = -1;
    bool m_bPressedOnArrow = false;
    bool m_bHotOnArrow = false;
    // A TBN_DROPDOWN passed during the current press.
    bool m_bDropDownShown = false;

protected:
    std::vector<stColorizeCopy> ColorizeCopies() override;
    void RecolourColours() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnDropDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    // The button at nIndex when there is one.
    bool ButtonAt(int nIndex, TBBUTTON* pButton) const;
    void InvalidateBar() { InvalidateRect(nullptr, TRUE); }
    void PaintBackground(CDC* pDC, const CRect& rcClient);
    void PaintButton(CDC* pDC, int nIndex, const TBBUTTON& button, const CRect& rcClient, const CPoint& ptCursor,
                     HIMAGELIST hImages, const CSize& iconSize, int nBackHeight);
    void PaintArrowParts(CDC* pDC, int nIndex, const CRect& rcItem, CRect& rcBack, const CPoint& ptCursor);
    void DrawArrow(CDC* pDC, HICON hIcon, int x, const CRect& rcBack);
};
