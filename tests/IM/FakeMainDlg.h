#pragma once
// The main window as the logon windows meet it: counts what they ask of
// it. With bWindow it also has a (hidden) window, as an open main window
// of an earlier logon in the process does.
#include "IM/Main/IMMainDlg.h"

class CFakeMainDlg : public CIMMainDlg {
public:
    explicit CFakeMainDlg(bool bWindow)
    {
        if (bWindow)
            CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    }
    ~CFakeMainDlg() override
    {
        if (GetSafeHwnd())
            DestroyWindow();
    }
    void RefreshAfterRelogon() override { ++m_nRefreshed; }
    CIMDlg* GetBuddyList() override
    {
        ++m_nBuddyListAsked;
        return nullptr;
    }
    void ShowMainDlg() override {}
    void QuitApp(int) override { ++m_nQuit; }
    bool IsDockedAtEdge() const override { return false; }
    void ShowFromEdge() override {}

    int m_nRefreshed = 0;
    int m_nBuddyListAsked = 0;
    int m_nQuit = 0;
};
