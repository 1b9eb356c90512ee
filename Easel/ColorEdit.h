#pragma once
// CColorEdit: the edit in which the text tool's text is typed, painting its
// text in m_crText on a solid background.
#include "Platform/Afx/Controls.h"
#include "Platform/Afx/MsgMap.h"

class CColorEdit : public CEdit {
public:
    CColorEdit();
    ~CColorEdit() override;

    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crBk = RGB(255, 255, 255);

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    CBrush m_brBk;

    DECLARE_MESSAGE_MAP()
};
