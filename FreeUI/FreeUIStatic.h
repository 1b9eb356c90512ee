#pragma once
// A text label that draws its background from the skin: a colour, or the
// part of its parent's frame bitmap behind it. With hover notices on it
// tells its parent when the mouse enters and leaves (it needs SS_NOTIFY to
// see the mouse at all).
#include "Platform/Afx/Afx.h"

class CFreeUIStatic : public CStatic {
    DECLARE_DYNAMIC(CFreeUIStatic)
public:
    CFreeUIStatic() = default;
    ~CFreeUIStatic() override;

    // Null: g_pDefaultFont.
    CFont* m_pFont = nullptr;
    COLORREF m_crText = 0;
    COLORREF m_crBack = 0xFFFFFF;
    // Lent by the parent (usually its frame cache); never deleted here.
    CBitmap m_bmpBack;
    int m_nTextX = 0;
    int m_nTextY = 0;
    bool m_bHovered = false;
    bool m_bHoverNotify = false;

    // Lends a background bitmap, letting go of the previous one.
    void SetBackBitmap(HBITMAP hBitmap);

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

    // The alignment the static had before it became owner-drawn.
    bool m_bRightAligned = false;
};

// Shared by the skinned statics: turns a static owner-drawn and answers
// whether it was right-aligned (the alignment is part of the type bits the
// owner-drawn type replaces).
bool FreeUIMakeStaticOwnerDrawn(CWnd* pStatic);
// Sends an NMHDR notice with the control's handle and id to its parent.
void FreeUINotifyParent(CWnd* pControl, UINT nCode);
// Copies the part of a lent picture of the parent's client area that lies
// behind the control.
void FreeUICopyParentBack(CWnd* pControl, CBitmap& bmpBack, CDC* pDC, int cx, int cy);
// Whether the cursor is over the window's rectangle.
bool FreeUICursorInWindow(CWnd* pWnd);
