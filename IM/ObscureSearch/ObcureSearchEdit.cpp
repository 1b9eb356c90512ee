/*
 * Passes clicks and result keys to the parent by synchronous messages before the edit handles them
 * itself.
 */
#include "IM/ObscureSearch/ObcureSearchEdit.h"

BEGIN_MESSAGE_MAP(CObcureSearchEdit, CEdit)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CObcureSearchEdit::OnLButtonDown(UINT, CPoint)
{
    if (::GetFocus() != m_hWnd) {
        // The edit's own click handling takes the focus and places the caret, so selecting the
        // text has to follow it.
        Default();
        SetSel(0, -1);
        SendMessage(EM_SCROLLCARET);
        return;
    }
    if (GetWindowTextLength() > 0)
        ::SendMessageW(::GetParent(m_hWnd), WM_OBSCURE_SEARCHAGAIN, 0, 0);
    Default();
}

void CObcureSearchEdit::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar == VK_RETURN || nChar == VK_UP || nChar == VK_DOWN)
        ::SendMessageW(::GetParent(m_hWnd), WM_OBSCURE_RESULTKEY, nChar, 0);
    Default();
}
