/*
 * Turns window messages, timer ticks and tray events into calls on the client's singletons; little
 * state lives here beyond the tray icons, the animation position and two flags for running timers.
 * Messages mostly act as wake-ups, and the handlers fetch the data or the current presence
 * themselves. A message passes the taskbar test and the transfer notices before it reaches the
 * message map. The timers form chains: logon starts one set, and some ticks stop themselves or
 * start others. Singletons may be absent during start-up and shutdown, so handlers look them up at
 * the time of use.
 */
#include "IM/Shell/MainFrame.h"

#include "IM/Face/AnimationManager.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Logon/LoginWaittingDlg.h"
#include "IM/Logon/LogonExDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/MessageHintBoxDlg.h"
#include "IM/Shell/IMApp.h"
#include "IM/Shell/MainFrameTimers.h"
#include "IM/Shell/Ntray.h"
#include "IM/Shell/ShellIds.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/ShellServices/ShellState.h"
#include "IMBaseLib/BackgroundMessageManager.h"
#include "IMBaseLib/LocalDB/HistoryDurability.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_Chat.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientSocket.h"
#include "IMLib/Net/FrameSendQueue.h"
#include "IMLib/P2P/P2PHost.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "WySystem/Log.h"

// Supplies the runtime class that DYNAMIC_DOWNCAST in GetMainFrame checks against.
IMPLEMENT_DYNAMIC(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(WM_NET_COMMANDS, OnNetCommands)
    ON_MESSAGE(WM_NET_TIME_PROBE, OnTimeProbe)
    ON_MESSAGE(WM_IM_SEND_NET_COMMAND, OnSendNetCommand)
    ON_MESSAGE(WM_MAINFRAME_TRAY_ANIMATE, OnTrayAnimate)
    ON_MESSAGE(WM_MAINFRAME_TRAY_ANIMATE_STOP, OnTrayAnimateStop)
    ON_MESSAGE(WM_MAINFRAME_GAME_CLOSED, OnGameClosed)
    ON_MESSAGE(WM_MAINFRAME_QUIT, OnQuit)
    ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayNotify)
    ON_MESSAGE(WM_MAINFRAME_LOGON_WAIT_CANCEL, OnLogonWaitThread_Cancel)
    ON_MESSAGE(WM_MAINFRAME_SHOW_GLIMMER, OnShowGlimmerMsg)
    ON_MESSAGE(WM_MAINFRAME_SHOW_FLOCK_GLIMMER, OnShowFlockGlimmerMsg)
    ON_MESSAGE(WM_MAINFRAME_NEW_VERSION, OnNewVersion)
    ON_MESSAGE(WM_MAINFRAME_CHECK_VERSION_DONE, OnCheckVersionDone)
    ON_MESSAGE(WM_MAINFRAME_PRODUCT_SERVERS, OnProductServers)
    ON_MESSAGE(WM_MAINFRAME_LEAVE_CHANNEL, OnLeaveChannel)
    ON_MESSAGE(WM_MAINFRAME_HEAD_SIZE, OnHeadSize)
    ON_MESSAGE(WM_MAINFRAME_HEAD_DOWNLOAD, OnHeadDownload)
    ON_MESSAGE(WM_MAINFRAME_ENTER_CHANNEL, OnEnterChannel)
    ON_MESSAGE(WM_MAINFRAME_JOIN_LINK, OnJoinLink)
    ON_MESSAGE(WM_QUERYENDSESSION, OnQueryEndSession)
    ON_MESSAGE(WM_ENDSESSION, OnEndSession)
    ON_COMMAND(ID_MENU_PERSONAL_SETTING, OnPersonalSetting)
    ON_COMMAND(ID_MENU_SYSTEM_SETTING, OnSystemSetting)
    ON_COMMAND(ID_MENU_SHOWN_STATE_SETTING, OnShownStateSetting)
    ON_COMMAND(ID_MENU_CHANNEL_SETTING, OnChannelPersonalSetting)
    ON_COMMAND(ID_MENU_SECURITY_CENTER, OnSecurityCenter)
    ON_COMMAND(ID_MENU_MODIFY_PASSWORD, OnModifyPassword)
    ON_COMMAND(ID_MENU_PROTECT_PASSWORD, OnProtectPassword)
    ON_COMMAND(ID_MENU_GET_BACK_PASSWORD, OnGetBackPassword)
    ON_COMMAND(ID_MENU_REGISTER_ACCOUNT, OnRegisterAccount)
    ON_COMMAND(ID_MENU_HELP, OnHelp)
    ON_COMMAND(ID_MENU_SUGGESTION, OnSuggestion)
    ON_COMMAND(ID_MENU_HOME_PAGE, OnHomePage)
    ON_COMMAND(ID_MENU_ABOUT, OnAbout)
    ON_COMMAND(ID_MENU_CHECK_UPDATE, OnCheckUpdate)
    ON_COMMAND(ID_MENU_MESSAGE_MANAGER, OnMessageManager)
    ON_COMMAND(ID_MENU_CURRENT_CHANNEL, OnCurrentChannel)
    ON_COMMAND(ID_MENU_CHANGE_USER, OnChangeUser)
    ON_COMMAND(ID_MENU_OPEN_MAIN_PANEL, OnOpenMainPanel)
    ON_COMMAND(ID_MENU_EXIT, OnExit)
END_MESSAGE_MAP()

namespace {
// The frame's animation icons, in frame order, and its normal tray icon.
const UINT kAnimationIconIDs[CMainFrame::kAnimationFrames] = {418, 419, 420, 422, 425, 426, 427, 428};

HICON LoadProgramIcon(UINT nID)
{
    // The icon is loaded without LR_SHARED, so the caller owns the handle and must destroy it. A
    // failed load gives null, which DestroyIconHandle accepts.
    return static_cast<HICON>(::LoadImageW(AfxFindResourceHandle(MAKEINTRESOURCEW(nID), RT_GROUP_ICON),
                                           MAKEINTRESOURCEW(nID), IMAGE_ICON, 16, 16, 0));
}

void DestroyIconHandle(HICON& hIcon)
{
    if (hIcon)
        ::DestroyIcon(hIcon);
    // Nulling the caller's variable makes a second call harmless, and for m_hNormalIcon it also
    // means "no tray icon yet".
    hIcon = nullptr;
}

// Gives 0 when there is no main character. OnGameClosed and OnQuit treat 0 and 1 alike as not
// logged on, while OnTrayAnimateStop asks for exactly 1.
uint16_t OwnPresence()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    return pMainChar ? pMainChar->m_state : 0;
}

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    // The icons are freed only here, after OnDestroy has taken the tray icon away, so the tray
    // never shows a destroyed handle.
    for (HICON& hIcon : m_hAnimationIcons)
        DestroyIconHandle(hIcon);
    DestroyIconHandle(m_hNormalIcon);
}

BOOL CMainFrame::CreateHidden()
{
    // The style has no WS_VISIBLE, which keeps the window hidden. The frame must be allocated with
    // new, because CFrameWnd deletes itself when its window goes; after FALSE the caller must not
    // touch the pointer.
    if (!Create(nullptr, L"KestrinIM", WS_OVERLAPPEDWINDOW | WS_DISABLED, rectDefault, nullptr, nullptr))
        return FALSE;
    ModifyStyleEx(0, WS_EX_TRANSPARENT);
    EnableWindow(TRUE);
    return TRUE;
}

CMainFrame* CMainFrame::GetMainFrame()
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    HWND hFrame = pApp ? pApp->GetMainFrame() : nullptr;
    // The permanent map belongs to the thread that created the window, so another thread gets null
    // here. A plain FromHandle could return a temporary CWnd that is no CMainFrame.
    CWnd* pWnd = hFrame ? CWnd::FromHandlePermanent(hFrame) : nullptr;
    return DYNAMIC_DOWNCAST(CMainFrame, pWnd);
}

void CMainFrame::FinishStartAfterPaint()
{
    // Windows hands out WM_TIMER only when no posted, input or paint message is waiting, so even a
    // zero delay lets a pending paint go first.
    SetTimer(TIMER_FINISH_START, 0);
}

void CMainFrame::AddTrayIcon()
{
    // The normal icon doubles as the "already added" mark, so a second call does nothing.
    if (m_hNormalIcon)
        return;
    CString tooltip;
    tooltip.LoadString(IDS_TRAY_TOOLTIP);
    HICON hTrayIcon = LoadProgramIcon(IDI_TRAY_NORMAL);
    if (!g_TrayIcon.Create(this, tooltip, hTrayIcon)) {
        // m_hNormalIcon is still null on this path, so a later call can try again.
        DestroyIconHandle(hTrayIcon);
        return;
    }
    m_hNormalIcon = hTrayIcon;
    for (int i = 0; i < kAnimationFrames; ++i)
        m_hAnimationIcons[i] = LoadProgramIcon(kAnimationIconIDs[i]);
    // Explorer broadcasts this message when it creates the taskbar anew, for example after a
    // restart. Its number is known only at run time, so OnWndMsg compares it by hand.
    m_nTaskbarCreatedMsg = ::RegisterWindowMessageW(L"TaskbarCreated");
}

void CMainFrame::OnDestroy()
{
    if (m_bHeadDownloadTimer)
        KillTimer(TIMER_HEAD_DOWNLOAD);
    if (m_bHeadRequestTimer)
        KillTimer(TIMER_HEAD_REQUEST);
    KillTimer(TIMER_MESSENGER_TEXT);
    KillTimer(TIMER_TIME_KEEP_ALIVE);
    // The flags must fall together with their timers: a flag left true would keep StartLogonTimers
    // or OnHeadDownload from starting the timer again.
    m_bHeadDownloadTimer = m_bHeadRequestTimer = false;
    // The icon's messages come to this window: it goes with it.
    g_TrayIcon.RemoveIcon();
    CFrameWnd::OnDestroy();
}

BOOL CMainFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The number is 0 until AddTrayIcon has registered it. Without the first test, WM_NULL, which
    // is also 0, would count as a new taskbar.
    if (m_nTaskbarCreatedMsg && message == m_nTaskbarCreatedMsg) {
        g_TrayIcon.UpdateShowIcon();
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    if (OnFileTransEvent(message, wParam, pResult))
        return TRUE;
    return CFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
}

void CMainFrame::SendRecordBytes(const void* pRecord, size_t nLen)
{
    // The bytes go out exactly as they lie in memory, so SendRecord must be given plain record
    // structures, without pointers or owning members.
    im_context::SendToServer(pRecord, nLen);
}

void CMainFrame::StartLogonTimers()
{
    // SetTimer with an id already in use replaces that timer, so a second logon starts these waits
    // from the beginning. Only the head download is guarded and keeps its running period.
    SetTimer(TIMER_NOTICES_SETTLED, kNoticesSettledMs);
    SetTimer(TIMER_TIME_KEEP_ALIVE, kTimeKeepAliveMs);
    if (!m_bHeadDownloadTimer) {
        SetTimer(TIMER_HEAD_DOWNLOAD, kHeadDownloadMs);
        m_bHeadDownloadTimer = true;
    }
    SetTimer(TIMER_FIRST_MESSENGER_TEXT, kFirstMessengerTextMs);
}

void CMainFrame::StartChannelTimers()
{
    // Both timers have the same period; the id tells SendChannelReports which records to send.
    SetTimer(TIMER_CHANNEL_REPORT, kChannelReportMs);
    SetTimer(TIMER_CHANNEL_REFRESH, kChannelReportMs);
}

void CMainFrame::StopChannelTimers()
{
    KillTimer(TIMER_CHANNEL_REPORT);
    KillTimer(TIMER_CHANNEL_REFRESH);
}

// -- messages of the network layer -------------------------------------

LRESULT CMainFrame::OnNetCommands(WPARAM, LPARAM)
{
    if (CClientApplication* pApp = CClientApplication::GetSingleton())
        pApp->ProcessNetCommand();
    return 0;
}

LRESULT CMainFrame::OnTimeProbe(WPARAM, LPARAM)
{
    if (CIMTimeManager* pTime = CIMTimeManager::GetSingleton())
        pTime->SendKeepAlive();
    return 0;
}

LRESULT CMainFrame::OnSendNetCommand(WPARAM, LPARAM)
{
    // The message carries no record itself. Queued records are taken out here and sent on the UI
    // thread.
    FrameSendQueue::Drain(m_hWnd, [](const stNullUserCmd* pCmd, int nLen) {
        im_context::SendToServer(pCmd, nLen);
    });
    return 0;
}

// -- the tray ----------------------------------------------------------

LRESULT CMainFrame::OnTrayAnimate(WPARAM, LPARAM)
{
    SetTimer(TIMER_TRAY_ANIMATION, kTrayAnimationMs);
    return 0;
}

LRESULT CMainFrame::OnTrayAnimateStop(WPARAM wParam, LPARAM)
{
    KillTimer(TIMER_TRAY_ANIMATION);
    m_nAnimationFrame = 0;
    // The normal icon returns only if the sender asks for it with 1 and the presence is still 1;
    // otherwise the icon last set stays.
    if (wParam == 1 && OwnPresence() == 1)
        g_TrayIcon.SetStandardIcon(m_hNormalIcon);
    return 0;
}

LRESULT CMainFrame::OnTrayNotify(WPARAM wParam, LPARAM lParam)
{
    return g_TrayIcon.OnTrayNotification(wParam, lParam);
}

void CMainFrame::OnTrayAnimationTick()
{
    // The index is tested before use because the increment below can leave it one past the end:
    // after frame 7 it is 8, and the next tick shows frame 0 again.
    if (m_nAnimationFrame < 0 || m_nAnimationFrame >= kAnimationFrames)
        m_nAnimationFrame = 0;
    g_TrayIcon.SetStandardIcon(m_hAnimationIcons[m_nAnimationFrame]);
    ++m_nAnimationFrame;
}

void CMainFrame::OnTrayClick()
{
    // The menu below runs its own loop: the one-shot must be gone first, or
    // it fires again inside it.
    KillTimer(TIMER_TRAY_CLICK);
    CIMDlg* pBuddy = GetBuddyListWindow();
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    if (!pBuddy || !pMain)
        return;
    // With no notices waiting, a click opens the state menu; otherwise it brings up the main
    // window and lets the tray icon work on the queue.
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    if (!pQueue || pQueue->IsEmpty()) {
        CMessageHintBoxDlg::HideShownIfNotBusy();
        // A popup menu opened from the tray closes on a click elsewhere only if its program owns
        // the foreground, so this comes before the menu.
        pMain->SetForegroundWindow();
        pBuddy->PopStateMenu(g_TrayIcon.m_ptLastPress);
        return;
    }
    pMain->ShowMainDlg();
    g_TrayIcon.TestNotifyQueue();
}

// -- the client's end --------------------------------------------------

LRESULT CMainFrame::OnGameClosed(WPARAM wParam, LPARAM)
{
    // Only a client started for the game follows it down; one the user started himself ignores the
    // message.
    if (wParam != 1 || !GetShellState().bStartedForGame)
        return 0;
    const uint16_t wState = OwnPresence();
    // Without a logon there is nothing to ask about, so the client ends at once. Any other
    // presence asks first, and the box reports yes as IDOK.
    if (wState == 0 || wState == 1) {
        ::PostQuitMessage(0);
        return 0;
    }
    if (SysMsgBox(L"关联的Tessaly2已关闭，是否同时关闭Vorna语音？", nullptr, kIconQuestion, kPromptCaption, CSysMsgDlg::BUTTONS_YES_NO) != IDOK)
        return 0;
    if (CIMMainDlg* pMain = CIMMainDlg::GetSingleton())
        pMain->QuitApp(0);
    return 0;
}

LRESULT CMainFrame::OnQuit(WPARAM wParam, LPARAM)
{
    // For example, presence 2 with a main window goes through QuitApp, while presence 1 with a
    // running app object only posts the quit message.
    const uint16_t wState = OwnPresence();
    const bool bLoggedOn = wState != 0 && wState != 1;
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    // Before logon there is no main window to close: the client just ends.
    if ((bLoggedOn || !GetIMApp()) && pMain)
        pMain->QuitApp(wParam != 0);
    else
        ::PostQuitMessage(0);
    return 0;
}

// Windows may end the process without another message once the session
// ends: the history is made whole at the question already.
LRESULT CMainFrame::OnQueryEndSession(WPARAM, LPARAM)
{
    MakeHistoryDurable();
    // TRUE lets the session end go on.
    return TRUE;
}

LRESULT CMainFrame::OnEndSession(WPARAM wParam, LPARAM)
{
    // wParam is zero when the session end was called off. Otherwise the history is made durable
    // once more, to cover what was written since the question.
    if (wParam)
        MakeHistoryDurable();
    return 0;
}

LRESULT CMainFrame::OnLogonWaitThread_Cancel(WPARAM, LPARAM)
{
    CloseLoginWaittingDlg();
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    // The presence goes back to 1 before the logon window appears, so the client counts as logged
    // off by then.
    if (WY_CHECK(pMainChar, "pMainChar"))
        pMainChar->ChangeState(1, IIMState::enUser);
    if (CLogonExDlg* pLogon = CLogonExDlg::ShowLogonDlg())
        pLogon->FillHistoryUserCombo();
    return 0;
}

// -- head images -------------------------------------------------------

LRESULT CMainFrame::OnHeadDownload(WPARAM, LPARAM)
{
    // Setting a running timer again would restart its period, and a steady stream of these
    // messages could hold the tick off; the flag lets the first one start it.
    if (!m_bHeadRequestTimer) {
        SetTimer(TIMER_HEAD_REQUEST, kHeadRequestMs);
        m_bHeadRequestTimer = true;
    }
    return 0;
}

void CMainFrame::OnHeadRequestTick()
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    if (pHeads)
        pHeads->RequestMissingHeads();
    // The timer runs only while channel icons are queued. Once the queue is empty, or the manager
    // is gone, it stops, and clearing the flag lets the next OnHeadDownload start it again.
    if (!pHeads || pHeads->IsChannelIconQueueEmpty()) {
        KillTimer(TIMER_HEAD_REQUEST);
        m_bHeadRequestTimer = false;
    }
}

// -- timers ------------------------------------------------------------

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_FINISH_START:
        // Killed before the work, so that the tick cannot come again should the start-up run a
        // message loop.
        KillTimer(TIMER_FINISH_START);
        if (CIMApp* pApp = GetIMApp())
            pApp->FinishStartUp();
        break;
    case TIMER_TRAY_CLICK:
        OnTrayClick();
        break;
    case TIMER_TRAY_ANIMATION:
        OnTrayAnimationTick();
        break;
    case TIMER_ANIMATION:
        if (CAnimationManager* pAnimations = CAnimationManager::GetSingleton())
            pAnimations->OnAniTimer();
        break;
    case TIMER_HEAD_DOWNLOAD:
        if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
            pHeads->OnDownloadTimer();
        break;
    case TIMER_NOTICES_SETTLED:
        // A one-shot: notices count as settled one period after the last StartLogonTimers.
        KillTimer(TIMER_NOTICES_SETTLED);
        if (CSysParameter* pSys = CSysParameter::GetSingleton())
            pSys->SetNoticesSettled(true);
        break;
    case TIMER_KEEP_ONLINE:
        SendRecord(stKeepOnlineMainCharCmd());
        break;
    case TIMER_HEAD_REQUEST:
        OnHeadRequestTick();
        break;
    case TIMER_MESSENGER_TEXT:
        ReportChannelToMessenger();
        break;
    case TIMER_TIME_KEEP_ALIVE:
        if (CIMTimeManager* pTime = CIMTimeManager::GetSingleton())
            pTime->OnKeepAliveTimer();
        break;
    case TIMER_FIRST_MESSENGER_TEXT:
        // The first tick after logon reports at once, then starts the repeating text and
        // keep-online timers and ends itself. Keep-online records therefore begin only after this
        // delay plus one period of their own.
        ReportChannelToMessenger();
        SetTimer(TIMER_KEEP_ONLINE, kKeepOnlineMs);
        SetTimer(TIMER_MESSENGER_TEXT, kMessengerTextMs);
        KillTimer(TIMER_FIRST_MESSENGER_TEXT);
        break;
    case TIMER_CHANNEL_REPORT:
    case TIMER_CHANNEL_REFRESH:
        SendChannelReports(nIDEvent);
        break;
    default:
        break;
    }
    CFrameWnd::OnTimer(nIDEvent);
}

// -- the version ------------------------------------------------------

LRESULT CMainFrame::OnNewVersion(WPARAM, LPARAM)
{
    CBackgroundMessageManager* pBackground = CBackgroundMessageManager::GetSingleton();
    // If the background message is not taken, nothing else happens: no update flag, no notice and
    // no refresh.
    if (!pBackground || !pBackground->PushMessage(1, 0))
        return 0;
    GetShellState().bCloseForUpdate = true;
    if (CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton())
        pQueue->PushNotify(stIMInfoNotifyItem(IMNOTIFY_BACKGROUND, 0, 1));
    CClientApplication* pApp = CClientApplication::GetSingleton();
    // The refresh comes last, when the message and its notice are already in place for whoever
    // handles it.
    RaiseAppCommand(pApp ? pApp->GetCommandBus() : nullptr, APPCMD_CHAT, CHATEVT_REFRESH_NOTICES, 0, 0);
    return 0;
}
