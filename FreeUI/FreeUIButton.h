#pragma once
// A bitmap button with four state pictures (normal, hover, pressed,
// disabled), each kept as loaded and as recoloured, an optional pair of
// icons and a caption. The caption buttons of skinned dialogs are built on
// it. Owners set the public members directly after construction.
#include "FreeUI/ColorizeParam.h"
#include "FreeUI/ColourTarget.h"
#include "Platform/Afx/Afx.h"

class CFreeUIButton : public CButton, public IColourTarget {
    DECLARE_DYNAMIC(CFreeUIButton)
public:
    enum { STATE_NORMAL = 1, STATE_HOVER = 2, STATE_PRESSED = 4, STATE_DISABLED = 8 };
    enum { TIMER_HOVER = 1 };

    CFreeUIButton();
    ~CFreeUIButton() override;

    // Creates the window at the size of one bitmap of the module and, when
    // asked, uses it for all four states; answers that size.
    SIZE CreateFromImage(CWnd* pParent, UINT nID, HMODULE hModule, UINT nBitmapID, int x, int y, BOOL bSetImages);
    // The four state pictures from a module; with bResize the window takes
    // the size of the first picture present.
    void SetImageID(HMODULE hModule, UINT nNormal, UINT nHover, UINT nDown, UINT nDisable, BOOL bResize);
    void SetImageFile(LPCWSTR lpszNormal, LPCWSTR lpszHover, LPCWSTR lpszDown, LPCWSTR lpszDisable, BOOL bResize);
    // Takes the four bitmaps over (the passed objects are left empty).
    void SetImage(CBitmap& bmpNormal, CBitmap& bmpHover, CBitmap& bmpDown, CBitmap& bmpDisable, BOOL bResize);
    // Copies another button's pictures, plain and recoloured, with its key
    // colours: a row of like buttons loads and recolours one set only.
    void CopyImagesFrom(const CFreeUIButton& other);
    // One icon serves both states when the two ids are the same.
    void SetIcon(HMODULE hModule, UINT nNormalIcon, UINT nHoverIcon);
    void SetTextPos(int x, int y);
    // Centres icon and caption in the client area.
    void RecalcContentPos();
    void SetTransparentColor(COLORREF crColor, BOOL bTransparent);
    // Sets the drawn state (STATE_*) and paints at once.
    void SetButtonState(int nState);
    // Lends a background bitmap (the parent's frame), letting go of the old one.
    void SetBackBitmap(HBITMAP hBitmap);
    void DrawButton(CDC* pDC);

    // The colour scheme.
    BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    BOOL SetBright(int nBright, int nContrast) override;
    virtual void UpdateColorize();
    virtual void CreateColorizeBitmaps();
    virtual void LoadColorizeParam();

    // Recoloured copies and plain pictures: normal, hover, pressed, disabled.
    CBitmap m_bmpState[4];
    CBitmap m_bmpStatePlain[4];
    CBitmap m_bmpBack;
    // Bits 1, 2, 4, 8 (normal, hover, pressed, disabled): that state's copy
    // is never recoloured and is drawn with the plain key colour.
    int m_nNoColorizeMask = 0;
    int m_nState = STATE_NORMAL;
    COLORREF m_crText = 0;
    COLORREF m_crLight = 0xFFFFFF;
    COLORREF m_crDisabledText = 0x848484;
    COLORREF m_crTransparentColorized = 250;
    COLORREF m_crTransparent = 250;
    bool m_bHovered = false;
    bool m_bEnabled = true;
    CFont* m_pFont = nullptr;
    bool m_bTransparent = true;
    bool m_bResetOnLeave = true;
    bool m_bFocused = false;
    HICON m_hIconHover = nullptr;
    HICON m_hIconNormal = nullptr;
    int m_nTextX = 21;
    int m_nTextY = 0;
    RECT m_rcIcon = {0, 0, 16, 16};
    bool m_bHandCursor = false;
    HCURSOR m_hHandCursor = nullptr;
    bool m_bHoverNotify = false;
    stCOLORIZEPARAM m_colorizeParam{};
    bool m_bColorizeOnly = false;
    bool m_bColorizeEnabled = true;

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    // Fresh copies of exactly the plain pictures' format, pixels copied.
    void CopyPlainBitmaps();
    void RefreshKeyColor();
    void ResizeToFirstPicture();
    void DestroyIcons();
    // One recolouring step on the states that take part.
    template <class Fn>
    void RecolourStates(Fn fn);
    void DrawStatePicture(CDC* pDC, int nIndex);
    void PaintNow();
};
