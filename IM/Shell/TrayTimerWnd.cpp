/*
 * Start creates a window that is not shown and sets its timer; each tick then steps to the next
 * icon and has the tray object display it. Until ResetInfo has supplied the icons and the tray
 * object, ticks do nothing.
 */
#include "IM/Shell/TrayTimerWnd.h"

#include "IM/Shell/Ntray.h"
#include "WySystem/Log.h"

BEGIN_MESSAGE_MAP(CTrayTimerWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CTrayTimerWnd::~CTrayTimerWnd()
{
    // The timer and window go before the icons, so no tick can show a destroyed one.
    if (GetSafeHwnd()) {
        KillTimer(kTimerID);
        DestroyWindow();
    }
    DestroyIcons();
}

void CTrayTimerWnd::DestroyIcons()
{
    for (HICON hIcon : m_icons) {
        if (hIcon)
            ::DestroyIcon(hIcon);
    }
    m_icons.clear();
}

void CTrayTimerWnd::ResetInfo(CTrayNotifyIcon* pTrayIcon, HICON* phIcons)
{
    WY_ASSERT(pTrayIcon);
    WY_ASSERT(phIcons);
    DestroyIcons();
    m_pTrayIcon = pTrayIcon;
    // phIcons must point to two handles at least; both belong to this object from here on.
    if (phIcons)
        m_icons.assign(phIcons, phIcons + 2);
    m_nIndex = 0;
    m_nPeriodMs = kFlashPeriodMs;
}

bool CTrayTimerWnd::Start()
{
    LPCWSTR pszClass = AfxRegisterWndClass(0);
    if (!CreateEx(0, pszClass, L"", WS_DISABLED | WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, ::GetDesktopWindow(), nullptr))
        return false;
    SetTimer(kTimerID, m_nPeriodMs);
    return true;
}

void CTrayTimerWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerID || m_icons.empty() || !m_pTrayIcon)
        return;
    // The step comes before the showing: with two icons the first tick shows index 1, the next
    // index 0.
    m_nIndex = (m_nIndex + 1) % static_cast<int>(m_icons.size());
    m_pTrayIcon->ShowFrameIcon(m_icons[m_nIndex]);
}
