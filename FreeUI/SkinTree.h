#pragma once
// The system tree view with skinned scroll bars (it is wrapped in a scroll
// container the first time its window is made or attached) and painted
// through an off-screen bitmap so that it does not flicker. Owners style
// it with the ordinary tree-view messages, and move and size it only with
// MoveContainer. Expanding never asks the parent: TVN_ITEMEXPANDING is
// answered inside with "go ahead".
#include "FreeUI/ColorizeParam.h"
#include "FreeUI/ColourTarget.h"
#include "Platform/Afx/Afx.h"

class CSkinTree : public CTreeCtrl, public IColourTarget {
public:
    CSkinTree();
    ~CSkinTree() override;

    // The first creation makes the tree empty, wraps it and puts the
    // container at rect; later ones create a plain tree at rect.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    using CTreeCtrl::CreateEx;
    // Moves the scroll container; nothing for a tree that is not wrapped.
    void MoveContainer(const RECT* pRect);
    // One line, centred vertically: align 0 left, 2 centred, others right.
    virtual void DrawAlignedText(CDC* pDC, CString text, CRect rect, int nAlign);

    // The tree has no bitmaps of its own: these only keep the record.
    BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    BOOL SetBright(int nBright, int nContrast) override;
    virtual void LoadColorizeParam();

    bool m_bSkinned = false;
    stCOLORIZEPARAM m_colorizeParam{};
    bool m_bColorizeOnly = false;

protected:
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void Wrap(const RECT& rcContainer);
};
