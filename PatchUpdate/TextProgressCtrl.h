#pragma once
// A progress bar that paints itself: the bar in one colour, the rest in
// another, and its text (its own, else the percentage) centred over both
// in the colour that stands out on each part. It keeps the position, range
// and step itself and answers the progress messages from them, so the
// base's operations and the messages mean one thing.
#include "Platform/Afx/Afx.h"

class CTextProgressCtrl : public CProgressCtrl {
public:
    CTextProgressCtrl();

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetPos(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeltaPos(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetPos(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetRange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetRange32(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetRange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetStep(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStepIt(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Stores the position, redraws when the bar's width changes, and
    // answers the previous position.
    int MoveTo(int nPos);
    // The range as it was.
    LRESULT ChangeRange(int nLower, int nUpper);
    // The bar's width in pixels at the current position.
    int BarWidth() const;

    int m_nPos = 0;
    int m_nStepSize = 1;
    int m_nMin = 0;
    int m_nMax = 100;
    CString m_strText;
    int m_nBarWidth = -1;
    COLORREF m_crBar;
    COLORREF m_crBk;
    COLORREF m_crTextOverBk;
    COLORREF m_crTextOverBar;
};
