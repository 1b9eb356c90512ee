/*
 * Answers the reflected colour request with text and background colours set on the DC and a member
 * brush that outlives the call.
 */
#include "Easel/ColorEdit.h"

BEGIN_MESSAGE_MAP(CColorEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CColorEdit::CColorEdit() : m_brBk(RGB(255, 255, 255))
{
}

CColorEdit::~CColorEdit() = default;

HBRUSH CColorEdit::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(m_crText);
    pDC->SetBkColor(m_crBk);
    return m_brBk;
}

BOOL CColorEdit::OnEraseBkgnd(CDC*)
{
    // The edit paints its whole client area itself.
    return TRUE;
}
