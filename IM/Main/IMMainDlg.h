#pragma once
// The main window and its buddy list, as the shell reaches them. The
// windows come with the contact lists; until a logon makes them, none
// exists and the shell goes its before-logon ways.
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

#include <vector>

// What the boss key hid: the windows of this process that were visible.
struct stHideWindowsInfo {
    bool bHidden = false;
    DWORD dwProcessID = 0;
    std::vector<HWND> hiddenWindows;
};

// The buddy list, the main window's inner window.
class CIMDlg : public CWnd {
public:
    // The presence menu (resource 150) and the main menu (142) at a screen
    // point.
    virtual void PopStateMenu(CPoint pt) = 0;
    virtual void PopMainMenu(CPoint pt) = 0;
    // Either busy flag keeps the hint box from opening over the tray.
    virtual bool IsBusy() const = 0;
    // The main window's personal settings.
    virtual void OnPersonalSetting() = 0;
    // After a logon: asks for a nickname when the account has none.
    virtual void CheckNickName() = 0;

    stHideWindowsInfo m_hideInfo;
};

class CIMMainDlg : public CWnd, public Singleton<CIMMainDlg> {
public:
    // Creates the main window after a logon, or refreshes the one a
    // previous logon in this process made; answers it (null on failure).
    static CIMMainDlg* CreateMainDlg();
    // A second logon in the same process: repaint the buddy list, refresh
    // its friends and latest contacts, restart the contact panel's timer.
    virtual void RefreshAfterRelogon() = 0;
    virtual CIMDlg* GetBuddyList() = 0;
    virtual void ShowMainDlg() = 0;
    // The client's orderly end: logs off, closes the windows, removes the
    // tray icon and posts WM_QUIT.
    virtual void QuitApp(int nFlag) = 0;
    virtual bool IsDockedAtEdge() const = 0;
    // Slides the window out of the screen edge it is docked at.
    virtual void ShowFromEdge() = 0;
};

// The buddy list when it has a window, else null.
CIMDlg* GetBuddyListWindow();
