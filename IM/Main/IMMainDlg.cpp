/*
 * Runs the top-level window from logon to quit. CreateMainDlg builds the window or reuses the
 * living one, and OnInitDialog registers it with the shell, creates the buddy list inside it and
 * restores the saved place. From then on OnSize keeps the buddy list and the window region in step
 * with the client size, while the docking hooks pass their state through a flag kept in the buddy
 * list. QuitApp saves the rectangle before DestroyWindow, which undoes the registrations made in
 * OnInitDialog while the handle is still valid.
 */
#include "IM/Main/IMMainDlg.h"

#include "FreeUI/WindowDrag.h"
#include "IM/Face/ShowFaceMgrDlg.h"
#include "IM/Main/AddUserDlgs.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Managers/RecordsManagerWindow.h"
#include "IM/Notice/AddUserDlgManager.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/Notice/MessageHintBoxDlg.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/ShellServices/ShellServices.h"
#include "IM/ShellServices/ShellState.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/GameCallBackCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <shellapi.h>

#include <algorithm>

BEGIN_MESSAGE_MAP(CIMMainDlg, CDockWnd)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_PAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_NCACTIVATE()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(CIMMainDlg::WM_APPBAR_CALLBACK, OnAppBarMsg)
END_MESSAGE_MAP()

namespace {
// The inset is compared strictly: a saved left of 5 is refused and 6 is accepted.
const int kScreenInset = 5;
const wchar_t kQuitLogLine[] = L"CIMMainDlg中PostQuitMessage(0);\n";

// Friend requests open their dialogs while the contact lists are up.
void SetAddUserDlgMaker(IAddUserDlgMaker* pMaker)
{
    if (CAddUserDlgManager* pManager = CAddUserDlgManager::GetSingleton())
        pManager->SetDlgMaker(pMaker);
}

// ABM_NEW and ABM_REMOVE must name the same window, as the shell knows the bar by its handle. Both
// calls therefore take their data from here.
APPBARDATA AppBarData(HWND hWnd)
{
    APPBARDATA data = {};
    data.cbSize = sizeof(data);
    data.hWnd = hWnd;
    data.uCallbackMessage = CIMMainDlg::WM_APPBAR_CALLBACK;
    return data;
}
} // namespace

CIMDlg* GetBuddyListWindow()
{
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    CIMDlg* pBuddy = pMain ? pMain->GetBuddyList() : nullptr;
    // Stricter than GetIMDlg, which answers the dialog object even before its window is made or
    // after it is gone.
    return pBuddy && ::IsWindow(pBuddy->GetSafeHwnd()) ? pBuddy : nullptr;
}

CIMMainDlg::CIMMainDlg() = default;

CIMMainDlg::~CIMMainDlg()
{
    // Inside the destructor this call runs this class's own DestroyWindow, so the application bar
    // and the buddy list are released while the members still exist.
    if (GetSafeHwnd())
        DestroyWindow();
}

CIMDlg* CIMMainDlg::GetIMDlg()
{
    CIMMainDlg* pMain = GetSingleton();
    return pMain ? &pMain->m_imDlg : nullptr;
}

CIMMainDlg* CIMMainDlg::CreateMainDlg()
{
    CIMMainDlg* pMain = GetSingleton();
    // An object whose window is gone cannot be shown again, so it is replaced by a new one.
    if (pMain && !pMain->GetSafeHwnd()) {
        delete pMain;
        pMain = nullptr;
    }
    if (!pMain) {
        pMain = NewInstance();
        if (!pMain || !pMain->Create(IDD, nullptr)) {
            delete pMain;
            return nullptr;
        }
        pMain->EnableWindow(TRUE);
        pMain->ModifyStyleEx(0, WS_EX_TOOLWINDOW);
        // The window is made when the logon completes: the contact panel's
        // batches wait from now on.
        if (CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton())
            if (pPanel->GetSafeHwnd())
                pPanel->StartBatchHoldTimer();
    }
    // A client started for a game leaves here with the window in whatever state it was, so neither
    // a new nor an existing window is shown or raised.
    if (GetShellState().bStartedForGame)
        return pMain;
    pMain->SetForegroundWindow();
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    const bool bTopMost = pMainChar && pMainChar->m_sysSet.baseSet.byTopMost;
    ::SetWindowPos(pMain->GetSafeHwnd(), bTopMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pMain->ShowWindow(SW_SHOW);
    pMain->BringWindowToTop();
    return pMain;
}

HRGN CIMMainDlg::CreateWindowRegion(int cx, int cy)
{
    // An octagon in window coordinates. For 245 by 441 the right side runs from (245, 4) down to
    // (245, 436) and the bottom edge from (240, 441) to (5, 441). The caller owns the region until
    // it hands it to SetWindowRgn.
    const POINT points[] = {{0, 4}, {4, 0}, {cx - 4, 0}, {cx, 4}, {cx, cy - 5}, {cx - 5, cy}, {5, cy}, {0, cy - 5}};
    return ::CreatePolygonRgn(points, static_cast<int>(sizeof(points) / sizeof(points[0])), WINDING);
}

CRect CIMMainDlg::PlaceFromSaved(const CRect& rcSaved, const CPoint& ptTemplate, const SIZE& screen)
{
    // The minimum applies whether or not the position is accepted: a saved 200 by 500 becomes 245
    // by 500. An empty rectangle gives 245 by 441 at the template's place, since its left of 0
    // fails the test below.
    const int cx = std::max<int>(rcSaved.Width(), kMinWidth);
    const int cy = std::max<int>(rcSaved.Height(), kMinHeight);
    // The test looks at the top-left corner alone, so the window may still reach past the right or
    // bottom edge. On a screen 1920 wide a left of 6 to 1914 passes; negative coordinates, as on a
    // monitor left of the primary one, fall back to the template.
    const bool bInside = rcSaved.left > kScreenInset && rcSaved.left < screen.cx - kScreenInset && rcSaved.top > kScreenInset &&
                         rcSaved.top < screen.cy - kScreenInset;
    const CPoint pt = bInside ? rcSaved.TopLeft() : ptTemplate;
    return CRect(pt.x, pt.y, pt.x + cx, pt.y + cy);
}

BOOL CIMMainDlg::OnInitDialog()
{
    CDockWnd::OnInitDialog();
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    APPBARDATA appBar = AppBarData(m_hWnd);
    m_bAppBarRegistered = ::SHAppBarMessage(ABM_NEW, &appBar) != 0;
    GetShellServices().InitFreeUI();
    CRect rcTemplate;
    // Read before the window is moved, because this position is the fallback for a saved one that
    // is refused.
    GetWindowRect(&rcTemplate);
    // The buddy list must have its window before SetWindowPos below, whose OnSize then stretches
    // it over the client area.
    m_imDlg.Create(CIMDlg::IDD, this);
    m_imDlg.EnableWindow(TRUE);
    m_imDlg.ShowWindow(SW_SHOW);
    CRect rcSaved;
    if (CSysParameter* pSys = CSysParameter::GetSingleton())
        rcSaved.SetRect(pSys->GetMainPosX(), pSys->GetMainPosY(), pSys->GetMainPosX() + pSys->GetMainPosCX(),
                        pSys->GetMainPosY() + pSys->GetMainPosCY());
    const SIZE screen = {::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN)};
    const CRect rc = PlaceFromSaved(rcSaved, rcTemplate.TopLeft(), screen);
    SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    m_rcNormal = rc;
    ApplyDockSetting();
    // Registered last, when the lists exist; DestroyWindow withdraws it first.
    SetAddUserDlgMaker(&AddUserDlgMaker());
    return TRUE;
}

// -- frameless look ----------------------------------------------------------------------

void CIMMainDlg::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    // The client area takes back the frame and border the default gives
    // the sizing frame: it is the whole window.
    const RECT rcWindow = lpncsp ? lpncsp->rgrc[0] : RECT{};
    // The default handler writes its client rectangle over rgrc[0], so the window rectangle had to
    // be copied before this call.
    CDockWnd::OnNcCalcSize(bCalcValidRects, lpncsp);
    if (lpncsp)
        lpncsp->rgrc[0] = rcWindow;
}

BOOL CIMMainDlg::OnNcActivate(BOOL)
{
    // The default handling is left out because it would draw a caption. TRUE lets the change of
    // activation go ahead; FALSE would block a deactivation.
    Invalidate(FALSE);
    return TRUE;
}

void CIMMainDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDockWnd::OnLButtonDown(nFlags, point);
    if (!m_bMaxByButton)
        DragWindowWithPointer(m_hWnd);
}

// -- docking ----------------------------------------------------------------------------------

void CIMMainDlg::ApplyDockSetting()
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // Without a logged-on character the setting counts as off.
    const bool bAutoHide = pMe && pMe->m_sysSet.baseSet.byAutoHideDocked;
    if (bAutoHide)
        m_bDockEnabled = TRUE;
    else
        EnableDock(FALSE);
}

bool CIMMainDlg::CanHide()
{
    return !m_imDlg.IsPaletteVisible();
}

bool CIMMainDlg::CanSlideOut()
{
    return m_imDlg.m_bSlideOutAllowed;
}

void CIMMainDlg::SetSlideOutAllowed(bool bAllowed, bool bForceTopMost)
{
    // The flag is kept in the buddy list and changes only while that has a window; the z-order
    // below is set in either case.
    if (m_imDlg.GetSafeHwnd())
        m_imDlg.m_bSlideOutAllowed = bAllowed;
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    const bool bTopMost = bForceTopMost || (pMe && pMe->m_sysSet.baseSet.byTopMost);
    ::SetWindowPos(m_hWnd, bTopMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CIMMainDlg::OnDockSlideEnd(int, BOOL bHidden)
{
    // Forced topmost overrides the user's setting, so that other ordinary windows do not cover the
    // strip left at the edge.
    if (bHidden)
        SetSlideOutAllowed(false, true);
}

// -- the shell's notices -------------------------------------------------------------------

LRESULT CIMMainDlg::OnAppBarMsg(WPARAM wParam, LPARAM lParam)
{
    // The bar reserves no screen space; it is registered for this one notice. Its lParam is
    // non-zero when a full-screen application opens and zero when the last one closes.
    if (wParam != ABN_FULLSCREENAPP)
        return 1;
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!pMe) {
        appAssertReleaseReport("pMainChar", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return 1;
    }
    pMe->OnChangeFullScreen(lParam != 0);
    return 1;
}

// The window has no frame of its own: maximised it fills the work area of
// its monitor, the task bar left visible, and no more.
void CIMMainDlg::OnGetMinMaxInfo(MINMAXINFO* pInfo)
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& rcWork = monitor.rcWork;
    pInfo->ptMaxSize.x = rcWork.right - rcWork.left;
    pInfo->ptMaxSize.y = rcWork.bottom - rcWork.top;
    // The position is relative to the monitor, not to the desktop. With a 40 pixel task bar at the
    // top of a 1920 by 1080 monitor the window gets position (0, 40) and size 1920 by 1040.
    pInfo->ptMaxPosition.x = rcWork.left - monitor.rcMonitor.left;
    pInfo->ptMaxPosition.y = rcWork.top - monitor.rcMonitor.top;
    pInfo->ptMaxTrackSize = pInfo->ptMaxSize;
    pInfo->ptMinTrackSize.x = kMinWidth;
    pInfo->ptMinTrackSize.y = kMinTrackHeight;
}

void CIMMainDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A window without a client size, as when minimised, keeps its last layout and region.
    if (cx == 0 && cy == 0)
        return;
    if (m_imDlg.GetSafeHwnd())
        m_imDlg.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // The system owns the region after this call, so it must not be deleted here. It is made anew
    // for each size because the cut corners follow the right and bottom edges.
    SetWindowRgn(CreateWindowRegion(cx, cy), TRUE);
    if (nType != SIZE_MAXIMIZED)
        return;
    // Centred in the work area; an odd difference first makes the window
    // one pixel larger.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
    const CRect rcWork(monitor.rcWork);
    int nWidth = std::min<int>(cx, rcWork.Width()), nHeight = std::min<int>(cy, rcWork.Height());
    int dx = rcWork.Width() - nWidth;
    int dy = rcWork.Height() - nHeight;
    // With a work area 1920 wide and a window of 1917 the difference is 3: the width becomes 1918
    // and the window starts 1 pixel in. The resize sends a nested WM_SIZE, where the difference is
    // already even and the size settles.
    if (dx & 1) {
        ++nWidth;
        --dx;
    }
    if (dy & 1) {
        ++nHeight;
        --dy;
    }
    SetWindowPos(nullptr, rcWork.left + dx / 2, rcWork.top + dy / 2, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CIMMainDlg::OnPaint()
{
    // The buddy list covers the client area, so there is nothing to draw. Without the validation
    // Windows would keep sending WM_PAINT.
    ValidateRect(nullptr);
}

void CIMMainDlg::RefreshAfterRelogon()
{
    if (m_imDlg.GetSafeHwnd()) {
        m_imDlg.RefreshInfo();
        m_imDlg.Invalidate();
    }
    CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton();
    if (!pPanel || !pPanel->GetSafeHwnd())
        return;
    pPanel->RefreshAllFriendItems();
    pPanel->RefreshLatestTree();
    pPanel->StartBatchHoldTimer();
}

void CIMMainDlg::ShowMainDlg()
{
    if (!GetSafeHwnd())
        return;
    SetForegroundWindow();
    CIMInfoNotifyQueue* pNotices = CIMInfoNotifyQueue::GetSingleton();
    // The queue is tested before PopNextNotice runs. With a notice waiting the window is brought
    // to the foreground but not shown or slid out.
    if (!pNotices || pNotices->IsEmpty()) {
        // SW_SHOWNORMAL would restore a maximised window to its normal size, so one maximised by
        // the button is shown as it is.
        ShowWindow(m_bMaxByButton ? SW_SHOW : SW_SHOWNORMAL);
        ShowFromEdge();
        SetFocus();
    }
    CInfoManageHelper::PopNextNotice();
    CMessageHintBoxDlg* pHintBox = CMessageHintBoxDlg::GetSingleton();
    if (pHintBox && pHintBox->GetSafeHwnd() && pHintBox->IsWindowVisible())
        pHintBox->RefreshHintBox();
}

CRect CIMMainDlg::ClampSavedRect(const CRect& rcWindow)
{
    CRect rc = rcWindow;
    // The move keeps the size: (-10, 0) with 300 by 600 becomes (1, 1) with 300 by 600.
    rc.MoveToXY(std::max<int>(rc.left, 1), std::max<int>(rc.top, 1));
    return rc;
}

void CIMMainDlg::CloseOtherWindows()
{
    if (IVoiceChannelWindow* pVoice = UsableVoiceChannelWindow())
        pVoice->Dialog().DestroyWindow();
    // The settings window deletes itself with its window.
    GetSettingWindowManager().CloseSettingWindow();
    CloseFaceMgrDlg();
    GetVoiceChannelWindows().CloseChannelIconWindow();
    GetRecordsManagerWindow().Close();
}

void CIMMainDlg::SaveRectangle()
{
    // A docked or maximised rectangle is not the user's normal one, so the values stored earlier
    // stay.
    if (IsDockedAtEdge() || m_bMaxByButton || !GetSafeHwnd())
        return;
    CSysParameter* pSys = CSysParameter::GetSingleton();
    if (!pSys)
        return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const CRect rc = ClampSavedRect(rcWindow);
    pSys->SetMainUIPos(rc.left, rc.top, rc.Width(), rc.Height());
}

void CIMMainDlg::QuitApp(int bTellGames)
{
    if (CMainCharacter* pMainChar = CMainCharacter::GetSingleton()) {
        stNullUserCmd logoff(protocol::MAINCHAR_CMD, 50);
        pMainChar->SendNetCommand(&logoff, sizeof(logoff));
    }
    // The chat windows go without asking anything.
    if (CChatManager* pChats = CChatManager::GetSingleton())
        pChats->CloseAllChatDlg();
    CloseOtherWindows();
    // Needs the window handle, so it has to run before DestroyWindow below.
    SaveRectangle();
    ITrayIcon& tray = GetShellServices().Tray();
    if (tray.IsCreated())
        tray.RemoveIcon();
    if (GetSafeHwnd())
        DestroyWindow();
    if (bTellGames) {
        const stQuitCallBack quit;
        GetShellServices().SendCallBackMsg(&quit, sizeof(quit));
    }
    Release_WriteLogF("%s", appWideToAnsi(kQuitLogLine).c_str());
    ::PostQuitMessage(0);
}

BOOL CIMMainDlg::DestroyWindow()
{
    // The dialog maker goes first, so that no friend request opens a dialog through it while the
    // lists are torn down.
    SetAddUserDlgMaker(nullptr);
    if (m_imDlg.GetSafeHwnd())
        m_imDlg.DestroyWindow();
    // The removal needs m_hWnd and so precedes the base call. The flag is set only if ABM_NEW
    // succeeded, and clearing it keeps a repeated call from removing the bar twice.
    if (m_bAppBarRegistered) {
        APPBARDATA appBar = AppBarData(m_hWnd);
        ::SHAppBarMessage(ABM_REMOVE, &appBar);
        m_bAppBarRegistered = false;
    }
    return CDockWnd::DestroyWindow();
}
