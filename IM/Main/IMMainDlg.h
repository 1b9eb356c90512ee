#pragma once
// The main window: the narrow top-level window shown after logon. It holds
// no controls itself; the buddy list fills its client area. It owns the
// placement, the size limits, the cut corners of its region, docking at the
// screen edges, the shell's full-screen notices and the quit path. It has no
// frame: the client area is the whole window. One per process.
#include "FreeUI/DockWnd.h"
#include "IM/Main/IMDlg.h"
#include "IM/Main/MainIds.h"
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

class CIMMainDlg : public CDockWnd, public Singleton<CIMMainDlg> {
public:
    enum { IDD = IDD_IM_MAIN };
    enum { kMinWidth = 245, kMinHeight = 441, kMinTrackHeight = 440 };
    // The shell's application-bar notices.
    enum { WM_APPBAR_CALLBACK = WM_USER + 601 };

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
    // Brings the window up: foreground, shown and slid out of its edge
    // when no notice waits, else the oldest notice opens.
    virtual void ShowMainDlg();
    // The client's orderly end: logs off, closes the windows, keeps the
    // rectangle, removes the tray icon, destroys the window, tells games
    // (when bTellGames) and posts WM_QUIT.
    virtual void QuitApp(int bTellGames);
    virtual bool IsDockedAtEdge() const { return m_nDockSide != DOCK_NONE; }
    // Slides the window out of the screen edge it is docked at.
    virtual void ShowFromEdge() { CDockWnd::ShowFromEdge(); }
    // The own auto-hide setting: docking on, or off with a hidden window
    // brought back.
    void ApplyDockSetting();
    // Docking's hooks: no hiding while the palette shows; a hidden window
    // comes out only after the pointer touched its strip; a finished slide
    // into the edge forbids that again and keeps the window on top.
    bool CanHide();
    bool CanSlideOut();
    void SetSlideOutAllowed(bool bAllowed, bool bForceTopMost);
    // The rectangle the quit path saves: left and top of 0 or below become 1.
    static CRect ClampSavedRect(const CRect& rcWindow);
    LRESULT OnAppBarMsg(WPARAM wParam, LPARAM lParam);

    BOOL DestroyWindow() override;

    CIMDlg m_imDlg;
    // Maximised by the maximise button (not by the system).
    bool m_bMaxByButton = false;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL CanAutoHide() override { return CanHide(); }
    BOOL CanAutoShow() override { return CanSlideOut(); }
    void OnDockSlideEnd(int nValue, BOOL bHidden) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* pInfo);
    afx_msg void OnPaint();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint() {}
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void CloseOtherWindows();
    void SaveRectangle();
    bool m_bAppBarRegistered = false;
};

// The buddy list when it has a window, else null.
CIMDlg* GetBuddyListWindow();
