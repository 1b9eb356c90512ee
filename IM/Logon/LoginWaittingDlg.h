#pragma once
// The window shown while a logon runs, in the logon window's place. It
// comes with the logon dialogs; at most one exists.
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

class CLoginWaittingDlg : public CWnd, public Singleton<CLoginWaittingDlg> {
public:
    // Stops the waiting animation.
    virtual void EndWaiting() = 0;
};

// Stops the animation and destroys the window, when there is one.
void CloseLoginWaittingDlg();
