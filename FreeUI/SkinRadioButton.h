#pragma once
// The skinned radio button, taken over from a dialog template: the system
// button keeps checking and the grouping (BS_AUTORADIOBUTTON with
// WS_GROUP); this class paints the state bitmap, the dot and the caption
// in g_pDefaultFont, and posts WM_FREEUI_VALUECHANGED to its parent at
// every press, before the system changes the check state.
#include "FreeUI/SkinCheckBox.h"
#include "Platform/Afx/Afx.h"

class CSkinRadioButton : public CSkinStateButton {
    DECLARE_DYNAMIC(CSkinRadioButton)
public:
    CSkinRadioButton();
    ~CSkinRadioButton() override;

    // The shared radio skin, and the three colours from their plain values.
    void UseDefaultImages();
    // What the button paints, on any DC of its client size.
    void DrawButton(CDC* pDC);

    // Positions 0 normal, 1 hover, 4 disabled; the plain ones are the
    // shared skins' and never deleted here.
    CBitmap m_bmpStateSrc[5];
    CBitmap m_bmpState[5];
    HICON m_hCheckIcon = nullptr;
    int m_nFillMode[5] = {};
    COLORREF m_crBack = 0xFFFFFF;
    COLORREF m_crFocus = 0;
    // m_crAlt and m_crAlt2 are kept recoloured for owners; not drawn.
    COLORREF m_crAlt = 0;
    COLORREF m_crFocusSrc = 0xFEC17D;
    COLORREF m_crAltSrc = 0xDBA221;
    COLORREF m_crAlt2 = 0;
    COLORREF m_crAlt2Src = 0xFFEDB1;
    // FALSE: the plain system look.
    BOOL m_bSkin = TRUE;
    BOOL m_bTransparentBack = FALSE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::vector<stColorizeCopy> ColorizeCopies() override;
    void RecolourColours() override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
