#pragma once
// A text line with hover and pressed backgrounds (three slices each) and,
// in icon mode, an icon shown beside the text while the line is hovered
// or pressed: the nickname, signature and current-channel lines of the
// main window.
#include "FreeUI/ColorizeCopies.h"
#include "FreeUI/FreeUIStatic.h"

class CMouseOverEffectStatic : public CFreeUIStatic, public CFreeColorizeCopies {
public:
    CMouseOverEffectStatic();
    ~CMouseOverEffectStatic() override;

    void SetHoverImages(HMODULE hModule, UINT nLeft, UINT nMiddle, UINT nRight);
    // Bitmaps 443, 444 and 445 (left, middle, right).
    void SetPressedImages(HMODULE hModule);
    // Icon 718 of the module, 14 x 14.
    void SetIcon(HMODULE hModule);

    bool m_bPressed = false;
    UINT m_nTextFormat = DT_SINGLELINE | DT_WORD_ELLIPSIS;
    bool m_bIconHovered = false;
    bool m_bIconMode = false;
    SIZE m_sizeIcon = {0, 0};
    CRect m_rcIcon;
    HICON m_hIcon = nullptr;

    CBitmap m_bmpHover[3], m_bmpHoverSrc[3];      // middle, left, right
    CBitmap m_bmpPressed[3], m_bmpPressedSrc[3];  // middle, left, right

protected:
    std::vector<stColorizeCopy> ColorizeCopies() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void LoadSet(CBitmap (&sources)[3], HMODULE hModule, UINT nLeft, UINT nMiddle, UINT nRight);
    void DrawSet(CDC& dc, CBitmap (&set)[3], int cx, int cy);
};
