#pragma once
// The hot-key box painted by the library: a white box with the edits'
// frame and hover frame, the key combination's name ("无" for none) and a
// caret of its own, since the system caret stays hidden. Each key release
// posts WM_FREEUI_VALUECHANGED to the parent.
#include "FreeUI/ColourTarget.h"
#include "Platform/Afx/Afx.h"

class CSkinHotKeyCtrl : public CHotKeyCtrl, public IColourTarget {
    DECLARE_DYNAMIC(CSkinHotKeyCtrl)
public:
    CSkinHotKeyCtrl();
    ~CSkinHotKeyCtrl() override;

    void UseDefaultImages();
    // The shown name: the combination's, or "无".
    CString ShownText() const;
    // One pixel wide, two pixels behind the name.
    void GetCaretRect(RECT* pRect) const;
    void DrawBox(CDC* pDC);

    // Recolour the hover-frame copies with the current scheme.
    BOOL SetShiftRGB(int, int, int) override;
    BOOL SetColorize(BYTE, BYTE, float) override;
    BOOL SetBright(int, int) override;
    virtual void UpdateColorize();
    virtual void CreateColorizeBitmaps();

    COLORREF m_crBack = 0xFFFFFF;
    COLORREF m_crBorderSrc = 0xFEC17D;
    COLORREF m_crBackDisabled = 0xD8E9EC;
    COLORREF m_crTextDisabled = 0x99A8AC;
    CBitmap m_bmpHoverTop, m_bmpHoverLeft, m_bmpHoverRight;
    CBitmap m_bmpHoverTopSrc, m_bmpHoverLeftSrc, m_bmpHoverRightSrc;
    BOOL m_bHoverBitmaps = TRUE;
    bool m_bHover = false;
    bool m_bCaretOn = false;

protected:
    void PreSubclassWindow() override;

    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    void InvalidateCaret();
};
