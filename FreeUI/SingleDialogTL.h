#pragma once
// Makes a modeless dialog class single-instance: T derives from a dialog
// class and, as a second base, from CSingleDialog<T>, and names its
// template id as T::IDD. The program then holds at most one T, made with
// its window on first demand; later demands get the same object and
// window back. Closing the dialog only hides it. The object is deleted at
// program exit, or earlier by its owner, which clears the pointer.
#include "Platform/Afx/Afx.h"

#include "WySystem/Log.h"

#include <new>

template <class T>
class CSingleDialog {
public:
    CSingleDialog()
    {
        if (s_tSingleDialog)
            appAssertReleaseReport("s_tSingleDialog == NULL", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        s_tSingleDialog = static_cast<T*>(this);
    }

    virtual ~CSingleDialog()
    {
        if (s_tSingleDialog == static_cast<T*>(this))
            s_tSingleDialog = nullptr;
    }

    // The one object, with its window made modeless when it has none
    // (also when an earlier window was destroyed); null when no object can
    // be made.
    static T* GetSingleDialog(CWnd* pParent)
    {
        if (!s_tSingleDialog) {
            static CExitCleanup s_cleanup;
            if (!new (std::nothrow) T)
                return nullptr;
        }
        if (s_tSingleDialog->GetSafeHwnd())
            return s_tSingleDialog;
        s_tSingleDialog->CDialog::Create(T::IDD, pParent);
        return s_tSingleDialog;
    }

    // As GetSingleDialog, then shown: maximised when it was, else normal.
    static T* GetSingleDialogAndShowIt(CWnd* pParent)
    {
        T* p = GetSingleDialog(pParent);
        if (!p) {
            appAssertReleaseReport("p != NULL", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            return nullptr;
        }
        p->ShowWindow(p->IsZoomed() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        return p;
    }

    static T* s_tSingleDialog;

private:
    struct CExitCleanup {
        ~CExitCleanup() { delete s_tSingleDialog; }
    };
};

// A program that takes the client's libraries as one DLL leaves the
// definition to the DLL, so that both reach the same instance.
#ifndef VORNA_SHARED_CLIENT
template <class T>
T* CSingleDialog<T>::s_tSingleDialog = nullptr;
#endif
