/*
 * Hides the caret after the base handler, since an edit control shows it on gaining focus.
 */
#include "IM/Skin/HideCaretEdit.h"

BEGIN_MESSAGE_MAP(CHideCaretEdit, CFreeLimitedEdit)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

void CHideCaretEdit::OnSetFocus(CWnd* pOldWnd)
{
    CFreeLimitedEdit::OnSetFocus(pOldWnd);
    if (m_bHideCaret)
        ::HideCaret(m_hWnd);
}
