#pragma once
// A system tool bar whose bar and button backgrounds the library draws
// through custom draw: a three-piece skin bitmap for the bar, flat
// rectangles or bitmaps for hot, pressed and checked buttons, and a text
// colour of its own.
#include "FreeUI/ColorizeCopies.h"
#include "Platform/Afx/Afx.h"

class CToolBarXP : public CToolBarCtrl, public CFreeColorizeCopies {
    DECLARE_DYNAMIC(CToolBarXP)
public:
    CToolBarXP();
    ~CToolBarXP() override = default;

    // Bitmaps 442 (left), 441 (middle) and 440 (right) of the module.
    void LoadSkin(HINSTANCE hModule);
    void DrawBar(CDC* pDC, const CRect& rc);
    void DrawButtonBack(CDC* pDC, const CRect& rc, UINT nState);

    // Copies in each plain bitmap's own format, in the order left, middle,
    // right, hot, pressed, up to the first plain bitmap missing.
    void CreateColorizeBitmaps() override;

    CBitmap m_bmpLeft, m_bmpLeftSrc;
    CBitmap m_bmpMiddle, m_bmpMiddleSrc;
    CBitmap m_bmpRight, m_bmpRightSrc;
    COLORREF m_crBarBack = 0xFFFFFF;
    COLORREF m_crHotFill = 0x7D7D7D;
    COLORREF m_crPressedFill = 0x7D7D7D;
    COLORREF m_crCheckedFill = 0x7D7D7D;
    COLORREF m_crFrame = 0xFFFFFF;
    COLORREF m_crText = 0xFFFFFF;
    COLORREF m_crBarBackSrc = 0xFFFFFF;
    COLORREF m_crFillSrc = 0x7D7D7D;
    COLORREF m_crFillSrc2 = 0x7D7D7D;
    COLORREF m_crFillSrc3 = 0x7D7D7D;
    COLORREF m_crFrameSrc = 0xFFFFFF;
    COLORREF m_crTextSrc = 0xFFFFFF;
    CFont* m_pFont = nullptr;
    CBitmap m_bmpHot, m_bmpHotSrc;
    CBitmap m_bmpPressed, m_bmpPressedSrc;
    CFont* m_pOldFont = nullptr;

protected:
    std::vector<stColorizeCopy> ColorizeCopies() override;
    void RecolourColours() override;

    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
