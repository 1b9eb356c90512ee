#pragma once
// The life of a dice window that exists at most once behind a pointer: made
// on first use over the desktop, shown restored, in front and focused; used
// only while it has its window; ended by destroying the window, whose
// WM_NCDESTROY deletes the object. T has IDD and a default constructor.
#include "Platform/Afx/Afx.h"

template <class T>
T* ShowSingleDiceWindow(T*& pDlg)
{
    if (!pDlg) {
        pDlg = new T;
        if (!pDlg->Create(T::IDD, CWnd::GetDesktopWindow())) {
            delete pDlg;
            pDlg = nullptr;
            return nullptr;
        }
    }
    pDlg->ShowWindow(SW_RESTORE);
    pDlg->SetForegroundWindow();
    pDlg->SetFocus();
    return pDlg;
}

template <class T>
T* UsableSingleDiceWindow(T* pDlg)
{
    return pDlg && pDlg->GetSafeHwnd() ? pDlg : nullptr;
}

// The pointer is cleared first, so the window's own WM_DESTROY finds it so.
template <class T>
void DestroySingleDiceWindow(T*& pDlg)
{
    T* pGoing = pDlg;
    pDlg = nullptr;
    if (pGoing && pGoing->GetSafeHwnd())
        pGoing->DestroyWindow();
    else
        delete pGoing;
}
