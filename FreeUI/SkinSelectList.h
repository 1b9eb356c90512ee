#pragma once
// An owner-drawn list view used as a navigation list: centred captions, the
// row under the mouse in blue (kept as the list view's focus state), the
// selected row as a filled block with cut corners, optional separators,
// and a background that can be the parent's picture under the list.
#include "FreeUI/ColorizeCopies.h"
#include "Platform/Afx/Afx.h"

class CSkinSelectList : public CListCtrl, public CFreeColorizeCopies {
    DECLARE_DYNAMIC(CSkinSelectList)
public:
    CSkinSelectList();
    ~CSkinSelectList() override = default;

    void UpdateColors();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // The shown row whose bounds hold the point; -1 for none.
    int ShownRowAt(CPoint point) const;

    COLORREF m_crRowBack;
    COLORREF m_crAlt;
    COLORREF m_crSelFill;
    COLORREF m_crLine;
    COLORREF m_crRowBackSrc = 0xFAF7EB;
    COLORREF m_crAltSrc = 0xF9F3DD;
    COLORREF m_crSelFillSrc = 0xF0D8BA;
    COLORREF m_crLineSrc = 0xF3E4A5;
    COLORREF m_crHoverText = 0xDA7003;
    bool m_bSeparators = false;
    CBitmap m_bmpBack;
    CFont* m_pFont = nullptr;

protected:
    // No bitmaps: the colour setters recolour the four colours only.
    std::vector<stColorizeCopy> ColorizeCopies() override { return {}; }
    void RecolourColours() override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    // The parent's picture under rc of the list's client area.
    void CopyBackground(CDC* pDC, const CRect& rc);
    void ClearHover();
};
