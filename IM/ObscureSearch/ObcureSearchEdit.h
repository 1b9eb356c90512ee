#pragma once
// The search edit of the fuzzy search: a click into it while it has the
// focus and holds text asks its parent to search again; Enter, Up and Down
// go to the parent for the result list. Every key still reaches the edit.
#include "Platform/Afx/Afx.h"

#define WM_OBSCURE_SEARCHAGAIN (WM_USER + 201)
// wParam: VK_RETURN, VK_UP or VK_DOWN.
#define WM_OBSCURE_RESULTKEY (WM_USER + 202)

class CObcureSearchEdit : public CEdit {
protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
