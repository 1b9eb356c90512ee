#pragma once
// The skinned check box: the system button keeps checking and auto-check;
// this class paints a state bitmap, the check mark and the caption, shows
// a hover look and a dotted focus frame after keyboard navigation, and
// posts WM_FREEUI_VALUECHANGED to its parent at every press, before the
// system changes the check state (a parent reads the state when it
// handles the notice). Owners set the public members after construction.
#include "FreeUI/ColorizeCopies.h"
#include "Platform/Afx/Afx.h"

// What the check box and the radio button share: hover and the keyboard
// focus frame, each change repainting the whole button.
class CSkinStateButton : public CButton, public CFreeColorizeCopies {
    DECLARE_DYNAMIC(CSkinStateButton)
public:
    bool m_bKeyboardFocus = false;
    bool m_bHover = false;

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()
};

class CSkinCheckBox : public CSkinStateButton {
    DECLARE_DYNAMIC(CSkinCheckBox)
public:
    CSkinCheckBox();
    ~CSkinCheckBox() override;

    BOOL Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The shared check-box skin: bitmaps, fill modes, background and mark.
    void UseDefaultImages();
    // What the box paints, on any DC of its client size.
    void DrawBox(CDC* pDC);

    COLORREF m_crBack = 0xFFFFFF;
    // For the owner's use; the box never creates or shows it.
    CToolTipCtrl m_ToolTip;
    COLORREF m_crFocus = 0;
    COLORREF m_crFocusSrc = 0xFEC17D;
    // Kept recoloured for owners; not drawn.
    COLORREF m_crAlt = 0;
    COLORREF m_crAltSrc = 0xFFEDB1;
    COLORREF m_crKey = RGB(250, 0, 0);
    // Null: g_pDefaultFont.
    CFont* m_pFont = nullptr;
    // Owned; when set, the part of it under the box is the background.
    CBitmap m_bmpParentBack;
    // Positions 0 normal, 1 hover, 4 disabled. The plain ones are the
    // shared skins' and never deleted here.
    CBitmap m_bmpStateSrc[5];
    CBitmap m_bmpState[5];
    HICON m_hCheckIcon = nullptr;
    int m_nFillMode[5] = {};
    // Owners' mark; the box never reads it.
    BOOL m_bOption = TRUE;
    BOOL m_bTransparentBack = FALSE;
    // The state bitmap at its own size with m_crKey transparent, instead
    // of by fill mode.
    BOOL m_bDrawTransparent = TRUE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::vector<stColorizeCopy> ColorizeCopies() override;
    void RecolourColours() override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// What the check box and the radio button share.
struct stStateButtonLook {
    // Five state bitmaps and their fill modes.
    CBitmap* pStates;
    const int* pFillModes;
    HICON hMark;
    // Null: drawn into the box by fill mode.
    const COLORREF* pTransparentKey;
    COLORREF crBack;
    BOOL bTransparentBack;
    CFont* pFont;
    // The radio places its caption by the DC's own font.
    bool bMetricsBeforeFont;
    COLORREF crFocus;
    bool bKeyboardFocus;
    bool bHover;
    const char* pszFunction;
};
void FreeUIDrawStateButton(CButton* pButton, CDC* pDC, const stStateButtonLook& look);
// The recoloured key colour, or the key itself when that cannot be told.
COLORREF FreeUIStateKeyColor(COLORREF crKey);
// Attaches the shared plain bitmaps (detaching what was held).
void FreeUIAttachStateBitmaps(CBitmap (&plain)[5], CBitmap (&shared)[5]);
// The copies at positions 0, 1 and 4, the only ones drawn.
std::vector<stColorizeCopy> FreeUIStateCopies(CBitmap (&plain)[5], CBitmap (&copies)[5]);
