/*
 * Keeps one notification-area icon in step with the shell: a single record is filled on creation,
 * and each later change updates it and sends it again with flags for the parts that count. Waiting
 * notices become flashing, where the queue's item picks an icon and a timer window owned by the
 * tray object runs the phases until it is destroyed. Mouse messages take one path once the buddy
 * list exists and another before that. Being created and being hidden are separate states, so the
 * boss key can take the icon out and put the same one back.
 */
#include "IM/Shell/Ntray.h"

#include "IM/HeadImage/TrayHeadIcon.h"
#include "IM/Logon/LoginWaittingDlg.h"
#include "IM/Logon/LogonExDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Notice/MessageHintBoxDlg.h"
#include "IM/Shell/MainFrameTimers.h"
#include "IM/Shell/TrayTimerWnd.h"
#include "IM/ShellServices/ShellLog.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "WySystem/Log.h"

#include <cwchar>

CTrayNotifyIcon g_TrayIcon;

namespace {
// Null means that calls go to Shell_NotifyIconW.
PFN_SHELL_NOTIFY_ICON g_pfnNotify = nullptr;

BOOL CallShell(DWORD dwMessage, NOTIFYICONDATAW* pData)
{
    return g_pfnNotify ? g_pfnNotify(dwMessage, pData) : ::Shell_NotifyIconW(dwMessage, pData);
}

// Fixed notice icons of the general image library.
const UINT kIconSystemNotice = 516;
const UINT kIconDiscussNotice = 466;
const UINT kIconFlockNotice = 480;
const UINT kIconNewVersion = 719;
// The system-message type whose source is a person.
const uint16_t kSystemMessageFromPerson = 202;
// The message the buddy list hears every tray event with.
const UINT kBuddyListTrayEvent = WM_ACTIVATE;

CPoint CursorPos()
{
    CPoint pt;
    ::GetCursorPos(&pt);
    return pt;
}

// A queue that does not exist counts as empty.
bool IsNotifyQueueEmpty()
{
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    return !pQueue || pQueue->IsEmpty();
}

BOOL CALLBACK CollectVisible(HWND hWnd, LPARAM lParam)
{
    stHideWindowsInfo* pInfo = reinterpret_cast<stHideWindowsInfo*>(lParam);
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    // Windows that are already hidden are left out, otherwise the boss key's second press would
    // show windows the user had not seen before the first.
    if (dwProcess == pInfo->dwProcessID && (::GetWindowLongW(hWnd, GWL_STYLE) & WS_VISIBLE))
        pInfo->hiddenWindows.push_back(hWnd);
    // TRUE keeps the enumeration going to the next window.
    return TRUE;
}
} // namespace

PFN_SHELL_NOTIFY_ICON SetShellNotifyIconFunction(PFN_SHELL_NOTIFY_ICON pfnNotify)
{
    PFN_SHELL_NOTIFY_ICON pfnOld = g_pfnNotify;
    g_pfnNotify = pfnNotify;
    return pfnOld;
}

CTrayNotifyIcon::CTrayNotifyIcon()
{
    memset(&m_nid, 0, sizeof(m_nid));
}

CTrayNotifyIcon::~CTrayNotifyIcon()
{
    RemoveIcon();
}

BOOL CTrayNotifyIcon::Notify(DWORD dwMessage, UINT uFlags)
{
    m_nid.uFlags = uFlags;
    return CallShell(dwMessage, &m_nid);
}

BOOL CTrayNotifyIcon::Create(CWnd* pNotifyWnd, LPCWSTR pszTooltipText, HICON hIcon)
{
    WY_CHECK(pNotifyWnd && ::IsWindow(pNotifyWnd->GetSafeHwnd()), "pNotifyWnd && ::IsWindow(pNotifyWnd->GetSafeHwnd())");
    const wchar_t* pszTip = pszTooltipText ? pszTooltipText : L"";
    WY_CHECK(wcslen(pszTip) <= kTooltipChars, "_tcslen(pszTooltipText) <= 64");
    memset(&m_nid, 0, sizeof(m_nid));
    // The shell of every supported system reads this form of the record.
    m_nid.cbSize = NOTIFYICONDATAW_V3_SIZE;
    m_nid.hWnd = pNotifyWnd ? pNotifyWnd->GetSafeHwnd() : nullptr;
    m_nid.uID = kIconID;
    m_nid.uCallbackMessage = WM_TRAY_NOTIFY;
    m_nid.hIcon = hIcon;
    // wcsncpy writes no terminator when the tip fills all 64 characters; the record was zeroed
    // above, so szTip[64] still ends the string.
    wcsncpy(m_nid.szTip, pszTip, kTooltipChars);
    m_hStandardIcon = hIcon;
    m_bCreated = Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP) != FALSE;
    // The tracker must carry the same window, id and callback message as the record sent to the
    // shell.
    m_trayPos.m_hNotifyWnd = m_nid.hWnd;
    m_trayPos.m_nIconID = kIconID;
    m_trayPos.m_nCallbackMessage = WM_TRAY_NOTIFY;
    m_bHidden = false;
    return m_bCreated;
}

void CTrayNotifyIcon::HideIcon()
{
    WY_ASSERT(m_bCreated);
    if (m_bHidden)
        return;
    // The shell drops the icon, but the record keeps its window, picture and tip and m_bCreated
    // stays true. ShowIcon can therefore add it again, with any tip or icon set in the meantime.
    Notify(NIM_DELETE, 0);
    m_bHidden = true;
}

void CTrayNotifyIcon::ShowIcon()
{
    WY_ASSERT(m_bCreated);
    if (!m_bHidden)
        return;
    Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    m_bHidden = false;
}

void CTrayNotifyIcon::UpdateShowIcon()
{
    if (m_bHidden)
        return;
    // HideIcon is needed even when a restarted shell no longer has the icon: it sets m_bHidden,
    // without which ShowIcon would return at once.
    HideIcon();
    ShowIcon();
}

void CTrayNotifyIcon::RemoveIcon()
{
    // Flashing ends before the test, so the timer window goes even if the shell never took the
    // icon.
    StopFlashing();
    if (!m_bCreated)
        return;
    Notify(NIM_DELETE, 0);
    m_bCreated = false;
}

void CTrayNotifyIcon::SetTooltip(LPCWSTR pszTooltipText)
{
    if (!m_bCreated)
        return;
    wcsncpy(m_nid.szTip, pszTooltipText ? pszTooltipText : L"", kTooltipChars);
    // A 70-character text is cut to 64, which fill indexes 0 to 63; this ends it at index 64.
    m_nid.szTip[kTooltipChars] = 0;
    Notify(NIM_MODIFY, NIF_TIP);
}

HWND CTrayNotifyIcon::GetFlashWindow() const
{
    return m_pTimerWnd ? m_pTimerWnd->GetSafeHwnd() : nullptr;
}

void CTrayNotifyIcon::StopFlashing()
{
    // Destroying the timer window is what ends the flashing. The tray keeps whichever phase was
    // shown last until another icon is put there.
    m_pTimerWnd.reset();
}

void CTrayNotifyIcon::SetStandardIcon(HICON hIcon)
{
    if (!m_bCreated)
        return;
    // Flashing has to end first, or its next phase would replace the icon shown here.
    StopFlashing();
    m_hStandardIcon = hIcon;
    ShowFrameIcon(hIcon);
}

void CTrayNotifyIcon::ShowFrameIcon(HICON hIcon)
{
    if (!m_bCreated)
        return;
    m_nid.hIcon = hIcon;
    Notify(NIM_MODIFY, NIF_ICON);
}

BOOL CTrayNotifyIcon::SetIcon(HICON* phIcons)
{
    if (!WY_CHECK(phIcons, "phIcons"))
        return FALSE;
    StopFlashing();
    std::unique_ptr<CTrayTimerWnd> pWnd(new CTrayTimerWnd);
    pWnd->ResetInfo(this, phIcons);
    if (!pWnd->Start())
        return FALSE;
    // The window is kept only after Start succeeded. On failure the local pointer destroys it and
    // m_pTimerWnd stays null, so IsFlashing answers false.
    m_pTimerWnd = std::move(pWnd);
    return TRUE;
}

void CTrayNotifyIcon::FlashNoticeIcon(UINT nIconID)
{
    HICON hIcon = g_AppResources.hPixbank
                      ? static_cast<HICON>(::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(nIconID), IMAGE_ICON, 16, 16, 0))
                      : nullptr;
    // The null second icon is the empty phase, so the notice blinks on and off.
    HICON pair[2] = {hIcon, nullptr};
    SetIcon(pair);
}

bool CTrayNotifyIcon::FlashHead(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelations ? pRelations->GetUser(dwUserID) : nullptr;
    // An unknown user changes nothing in the tray, which leaves the choice of a fallback to the
    // caller.
    if (!pUser)
        return false;
    HICON pair[2] = {CreateTrayHeadIcon(dwUserID), nullptr};
    SetIcon(pair);
    return true;
}

// With an unknown sender and three notices queued the tray stays as it is; with one queued the
// case is logged and the standard icon returns.
void CTrayNotifyIcon::ShowPrivateNotice(uint32_t dwKind, uint32_t dwUserID, unsigned nQueued)
{
    if (FlashHead(dwUserID))
        return;
    // A lone message from someone the client does not know would flash
    // nothing useful; with others waiting the tray keeps showing them.
    if (nQueued != 1)
        return;
    if (dwKind == IMNOTIFY_PRIVATE)
        ShellLogW(L"异常单聊消息，用户ID为：%u，找不到该用户对象，同时由于当前消息通知队列中只有当前这一个用户，故取消托盘闪动\n", dwUserID);
    else
        ShellLogW(L"异常临时会话消息，用户ID为：%u，找不到该用户对象，同时由于当前消息通知队列中只有当前这一个用户，故取消托盘闪动\n", dwUserID);
    SetStandardIcon(m_hStandardIcon);
}

void CTrayNotifyIcon::TestNotifyQueue()
{
    // Nothing is lost by leaving here: ToggleBossKeyHide calls this again once the icon is back.
    if (m_bHidden)
        return;
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    stIMInfoNotifyItem item;
    // A failed fetch is treated like an empty queue, since item would hold nothing to show.
    if (!pQueue || pQueue->IsEmpty() || !pQueue->GetLastNotify(false, item)) {
        SetStandardIcon(m_hStandardIcon);
        return;
    }
    switch (item.dwKind) {
    case IMNOTIFY_PRIVATE:
    case IMNOTIFY_TEMPCHAT:
        ShowPrivateNotice(item.dwKind, item.dwID, pQueue->GetCount());
        break;
    case IMNOTIFY_SYSTEM:
        // For type 202 dwID is taken as a user id and that head flashes; the other types get the
        // fixed icon and dwID is not looked at.
        if (item.wExtra != kSystemMessageFromPerson) {
            FlashNoticeIcon(kIconSystemNotice);
            break;
        }
        if (!FlashHead(item.dwID)) {
            appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            FlashNoticeIcon(kIconSystemNotice);
        }
        break;
    case IMNOTIFY_DISCUSSGROUP:
        FlashNoticeIcon(kIconDiscussNotice);
        break;
    case IMNOTIFY_FLOCK:
        FlashNoticeIcon(kIconFlockNotice);
        break;
    case IMNOTIFY_BACKGROUND:
        // Here dwID selects the icon and is no user id: 1 gives icon 719, other values give 516.
        FlashNoticeIcon(item.dwID == 1 ? kIconNewVersion : kIconSystemNotice);
        break;
    default:
        SetStandardIcon(m_hStandardIcon);
        break;
    }
}

LRESULT CTrayNotifyIcon::OnTrayNotification(WPARAM wParam, LPARAM lParam)
{
    if (wParam != kIconID)
        return 0;
    const UINT nMouseMsg = static_cast<UINT>(lParam);
    CIMDlg* pBuddy = GetBuddyListWindow();
    if (!pBuddy) {
        OnMouseBeforeLogon(nMouseMsg);
        return 1;
    }
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    CMessageHintBoxDlg* pHint = CMessageHintBoxDlg::GetSingleton();
    switch (nMouseMsg) {
    case WM_MOUSEMOVE:
        m_ptLastMove = CursorPos();
        m_trayPos.StartTrack();
        break;
    case WM_LBUTTONDOWN:
        // A press may be the first half of a double-click, so the click waits for the timer. With
        // a double-click time of 500 ms it fires after 510 ms, unless WM_LBUTTONDBLCLK kills it
        // first.
        m_ptLastPress = CursorPos();
        ::SetTimer(m_nid.hWnd, TIMER_TRAY_CLICK, ::GetDoubleClickTime() + 10, nullptr);
        break;
    case WM_LBUTTONDBLCLK:
        ::KillTimer(m_nid.hWnd, TIMER_TRAY_CLICK);
        pMain->ShowMainDlg();
        TestNotifyQueue();
        // Returning here skips the post at the end, so the buddy list does not get the
        // double-click while notices still wait.
        if (!IsNotifyQueueEmpty())
            return 1;
        break;
    case WM_RBUTTONUP:
        CMessageHintBoxDlg::HideShownIfNotBusy();
        // A popup menu opened from the tray closes on a click elsewhere only if the program is in
        // the foreground, so this precedes the menu.
        pMain->SetForegroundWindow();
        pBuddy->PopMainMenu(CursorPos());
        break;
    case WM_MOUSEHOVER:
        if (pBuddy->IsBusy() || !pHint)
            break;
        // A hint box already on screen stays where it is, and the hover is not passed on.
        if (pHint->GetSafeHwnd() && pHint->IsWindowVisible())
            return 1;
        pHint->ShowHintBox(m_ptLastMove.x, m_ptLastMove.y);
        break;
    case WM_MOUSELEAVE:
        CMessageHintBoxDlg::HideShownIfNotBusy();
        break;
    default:
        break;
    }
    // Posted rather than sent, so the buddy list handles the event after this callback has
    // returned.
    pBuddy->PostMessage(kBuddyListTrayEvent, wParam, lParam);
    return 1;
}

void CTrayNotifyIcon::OnMouseBeforeLogon(UINT nMouseMsg)
{
    CLogonExDlg* pLogon = CLogonExDlg::GetInstance();
    if (nMouseMsg == WM_LBUTTONDBLCLK) {
        // The logon window is preferred; the waiting dialog is taken when there is none.
        CWnd* pShow = pLogon ? static_cast<CWnd*>(pLogon) : CLoginWaittingDlg::GetSingleton();
        if (pShow && pShow->GetSafeHwnd()) {
            pShow->ShowWindow(SW_SHOW);
            pShow->SetForegroundWindow();
        }
        return;
    }
    if (nMouseMsg == WM_RBUTTONUP && pLogon && pLogon->GetSafeHwnd()) {
        pLogon->SetForegroundWindow();
        pLogon->ShowTrayMenu();
    }
}

void ToggleBossKeyHide(stHideWindowsInfo& info)
{
    if (!info.bHidden) {
        // Handles from an earlier round must go, or the next press would show windows that this
        // one did not hide.
        info.hiddenWindows.clear();
        info.dwProcessID = ::GetCurrentProcessId();
        ::EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&info));
        for (HWND hWnd : info.hiddenWindows)
            ::ShowWindow(hWnd, SW_HIDE);
        g_TrayIcon.HideIcon();
        info.bHidden = true;
        return;
    }
    for (HWND hWnd : info.hiddenWindows)
        ::ShowWindow(hWnd, SW_SHOW);
    // The icon comes back before the queue is tested, because TestNotifyQueue does nothing while
    // it is hidden.
    g_TrayIcon.ShowIcon();
    g_TrayIcon.TestNotifyQueue();
    info.bHidden = false;
}
