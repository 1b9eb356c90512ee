#pragma once
// A progress bar that paints itself: the bar in one colour, the rest in
// another, and its text (its own, else the percentage) centred over both
// in the colour that stands out on each part. It keeps its own position
// and range; the common control underneath only gives the window.
#include "Platform/Afx/Afx.h"

class CTextProgressCtrl : public CWnd {
public:
    CTextProgressCtrl();

    // The previous position. Redraws only when the bar's width changes.
    int SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    void SetRange(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The bar's width in pixels at the current position.
    int BarWidth() const;

    int m_nPos = 0;
    int m_nMin = 0;
    int m_nMax = 100;
    CString m_strText;
    bool m_bShowText = true;
    int m_nBarWidth = -1;
    COLORREF m_crBar;
    COLORREF m_crBk;
    COLORREF m_crTextOverBk;
    COLORREF m_crTextOverBar;
};
