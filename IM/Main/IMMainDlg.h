#pragma once
// The main window: the narrow top-level window shown after logon. It holds
// no controls itself; the buddy list fills its client area. It owns the
// placement, the size limits, the cut corners of its region and (later)
// docking at the screen edges and the quit path. One per process.
#include "IM/Main/IMDlg.h"
#include "IM/Main/MainIds.h"
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

class CIMMainDlg : public CDialog, public Singleton<CIMMainDlg> {
public:
    enum { IDD = IDD_IM_MAIN };
    enum { kMinWidth = 245, kMinHeight = 441, kMinTrackHeight = 440 };

    CIMMainDlg();
    ~CIMMainDlg() override;

    // Creates the main window after a logon (hidden when a game started
    // the client) or brings up the one that exists; answers it, null when
    // it cannot be made.
    static CIMMainDlg* CreateMainDlg();
    // The buddy list, or null without a main window object.
    static CIMDlg* GetIMDlg();

    // The window region for a client size: the corners cut by 4 pixels at
    // the top and 5 at the bottom.
    static HRGN CreateWindowRegion(int cx, int cy);
    // Where a saved rectangle puts the window: the saved top-left when it
    // lies 5 pixels inside the screen, else the template's; the saved size
    // raised to the minimum.
    static CRect PlaceFromSaved(const CRect& rcSaved, const CPoint& ptTemplate, const SIZE& screen);

    // A second logon in the same process: repaint the buddy list, refresh
    // its trees, restart the contact panel's hold.
    virtual void RefreshAfterRelogon();
    virtual CIMDlg* GetBuddyList() { return &m_imDlg; }
    virtual void ShowMainDlg();
    // The client's orderly end: logs off, closes the windows, removes the
    // tray icon and posts WM_QUIT.
    virtual void QuitApp(int nFlag);
    virtual bool IsDockedAtEdge() const { return false; }
    // Slides the window out of the screen edge it is docked at.
    virtual void ShowFromEdge() {}

    CIMDlg m_imDlg;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* pInfo);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// The buddy list when it has a window, else null.
CIMDlg* GetBuddyListWindow();
