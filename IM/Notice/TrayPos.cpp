/*
 * Reports a hover for every StartTrack call and one leave for each tracking period. StartTrack
 * stores the cursor position, sets m_bTracking under the lock and signals m_hEvent; Run wakes on
 * that event, compares the cursor and either signals the event again for another poll or clears
 * the flag and calls OnMouseLeave. CMsgTrayPos turns both calls into posted messages, so it does
 * not matter to the window which thread they came from.
 */
#include "IM/Notice/TrayPos.h"

namespace {
CTrayPos::PFN_GETCURSORPOS g_pfnCursor = nullptr;
volatile LONG g_nPollMs = 1000;

BOOL ReadCursor(POINT& pt)
{
    return g_pfnCursor ? g_pfnCursor(&pt) : ::GetCursorPos(&pt);
}
} // namespace

CTrayPos::PFN_GETCURSORPOS CTrayPos::SetCursorSource(PFN_GETCURSORPOS pfnSource)
{
    const PFN_GETCURSORPOS pfnOld = g_pfnCursor;
    g_pfnCursor = pfnSource;
    return pfnOld;
}

DWORD CTrayPos::SetPollInterval(DWORD dwMs)
{
    // Exchanged atomically, since the worker may be running. A new interval counts from the next
    // pause; one already under way keeps its length.
    return static_cast<DWORD>(::InterlockedExchange(&g_nPollMs, static_cast<LONG>(dwMs)));
}

CTrayPos::CTrayPos()
{
    ::InitializeCriticalSection(&m_lock);
    // Auto-reset: a wait that it ends uses up the signal, so one SetEvent allows one poll.
    m_hEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_hStop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

CTrayPos::~CTrayPos()
{
    Stop();
    if (m_hEvent)
        ::CloseHandle(m_hEvent);
    if (m_hStop)
        ::CloseHandle(m_hStop);
    ::DeleteCriticalSection(&m_lock);
}

void CTrayPos::Stop()
{
    // A second call, such as the base destructor's after a derived one's, finds no thread and
    // returns.
    if (!m_hThread)
        return;
    ::SetEvent(m_hStop);
    ::WaitForSingleObject(m_hThread, INFINITE);
    ::CloseHandle(m_hThread);
    m_hThread = nullptr;
}

void CTrayPos::StartTrack()
{
    // The worker comes with the first hover: a client whose icon is never
    // pointed at keeps no thread (and its stack) for it.
    if (!m_hThread && m_hEvent && m_hStop)
        m_hThread = ::CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    // Written without the lock: the worker only compares it.
    ReadCursor(m_ptCursor);
    ::EnterCriticalSection(&m_lock);
    // Only the change to tracking signals the event; after that the worker signals itself until
    // the leave.
    const bool bArm = !m_bTracking;
    m_bTracking = true;
    ::LeaveCriticalSection(&m_lock);
    if (bArm)
        ::SetEvent(m_hEvent);
    OnMouseHover();
}

bool CTrayPos::IsTracking()
{
    ::EnterCriticalSection(&m_lock);
    const bool bTracking = m_bTracking;
    ::LeaveCriticalSection(&m_lock);
    return bTracking;
}

DWORD WINAPI CTrayPos::ThreadProc(LPVOID pParam)
{
    static_cast<CTrayPos*>(pParam)->Run();
    return 0;
}

void CTrayPos::Run()
{
    // The stop event comes first because the wait answers the lowest signalled index: with both
    // set, the loop ends instead of polling once more.
    const HANDLE handles[2] = {m_hStop, m_hEvent};
    for (;;) {
        if (::WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
            return;
        if (IsTracking()) {
            POINT pt = {0, 0};
            ReadCursor(pt);
            if (pt.x == m_ptCursor.x && pt.y == m_ptCursor.y) {
                ::SetEvent(m_hEvent);
            } else {
                ::EnterCriticalSection(&m_lock);
                m_bTracking = false;
                ::LeaveCriticalSection(&m_lock);
                OnMouseLeave();
            }
        }
        if (::WaitForSingleObject(m_hStop, static_cast<DWORD>(g_nPollMs)) != WAIT_TIMEOUT)
            return;
    }
}

CMsgTrayPos::~CMsgTrayPos()
{
    Stop();
}

void CMsgTrayPos::OnMouseHover()
{
    Report(WM_MOUSEHOVER);
}

void CMsgTrayPos::OnMouseLeave()
{
    Report(WM_MOUSELEAVE);
}

void CMsgTrayPos::Report(UINT nMouseMessage)
{
    if (m_hNotifyWnd && ::IsWindow(m_hNotifyWnd))
        ::PostMessageW(m_hNotifyWnd, m_nCallbackMessage, m_nIconID, nMouseMessage);
}
