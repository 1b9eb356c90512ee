/*
 * Turns two hooks on the thread into a message list for each recorder. The hook callbacks copy a
 * message into a plain record and offer it to the registered recorders, which check window,
 * ignored ids and predicate before storing it. The queries scan that stored list, and waiting
 * pumps the thread until a query is satisfied. The registry and hook handles are thread-local, so
 * a recorder has to be built and destroyed on the same thread.
 */
#include "Support/MessageRecorder.h"

#include <algorithm>

// The thread's two hooks, shared by its recorders: in while one lives.
struct CRecorderHooks {
    static thread_local std::vector<CMessageRecorder*> s_recorders;
    static thread_local HHOOK s_hSent;
    static thread_local HHOOK s_hPosted;

    static stSeenMessage Seen(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, bool bPosted)
    {
        stSeenMessage seen = {hWnd, nMsg, wParam, lParam, bPosted, 0, 0};
        if (nMsg == WM_COMMAND) {
            // A wParam of 0x00010005 gives nId 5 and nCode 1.
            seen.nId = LOWORD(wParam);
            seen.nCode = HIWORD(wParam);
        } else if (nMsg == WM_NOTIFY && lParam) {
            const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
            seen.nId = static_cast<UINT>(pHeader->idFrom);
            seen.nCode = pHeader->code;
        }
        return seen;
    }

    static void Offer(const stSeenMessage& seen)
    {
        // A copy: a recorder may be made or dropped while messages are sent.
        std::vector<CMessageRecorder*> recorders = s_recorders;
        for (CMessageRecorder* p : recorders)
            p->Offer(seen);
    }

    static LRESULT CALLBACK OnSent(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HC_ACTION) {
            const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
            Offer(Seen(p->hwnd, p->message, p->wParam, p->lParam, false));
        }
        // The system ignores the hook handle passed here, so null will do; leaving out the call
        // would cut off hooks installed earlier.
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    static LRESULT CALLBACK OnPosted(int nCode, WPARAM wParam, LPARAM lParam)
    {
        // A peek that leaves the message in the queue sees it again later.
        if (nCode == HC_ACTION && wParam == PM_REMOVE) {
            const MSG* p = reinterpret_cast<const MSG*>(lParam);
            Offer(Seen(p->hwnd, p->message, p->wParam, p->lParam, true));
        }
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    static void Add(CMessageRecorder* p)
    {
        // The first recorder installs the hooks and later ones share them, so a message is offered
        // once however many recorders are nested.
        if (s_recorders.empty()) {
            const DWORD dwThread = ::GetCurrentThreadId();
            s_hSent = ::SetWindowsHookExW(WH_CALLWNDPROC, OnSent, nullptr, dwThread);
            s_hPosted = ::SetWindowsHookExW(WH_GETMESSAGE, OnPosted, nullptr, dwThread);
        }
        s_recorders.push_back(p);
    }

    static void Remove(CMessageRecorder* p)
    {
        // Removal goes by address, not by position, so nested recorders may end in any order; the
        // hooks stay until the last has gone.
        s_recorders.erase(std::remove(s_recorders.begin(), s_recorders.end(), p), s_recorders.end());
        if (!s_recorders.empty())
            return;
        ::UnhookWindowsHookEx(s_hSent);
        ::UnhookWindowsHookEx(s_hPosted);
        s_hSent = s_hPosted = nullptr;
    }
};

thread_local std::vector<CMessageRecorder*> CRecorderHooks::s_recorders;
thread_local HHOOK CRecorderHooks::s_hSent = nullptr;
thread_local HHOOK CRecorderHooks::s_hPosted = nullptr;

CMessageRecorder::CMessageRecorder(HWND hWnd, bool bChildren) : m_hWnd(hWnd), m_bChildren(bChildren)
{
    // The registry keeps this address, so the object must stay where it is until its destructor
    // takes it out.
    CRecorderHooks::Add(this);
}

CMessageRecorder::~CMessageRecorder()
{
    CRecorderHooks::Remove(this);
}

CMessageRecorder& CMessageRecorder::Ignore(std::initializer_list<UINT> messages)
{
    // Repeated calls add to the set. Messages already recorded stay.
    m_ignored.insert(messages.begin(), messages.end());
    return *this;
}

CMessageRecorder& CMessageRecorder::Keep(std::function<bool(const stSeenMessage&)> keep)
{
    // A second call replaces the earlier predicate; the two are not combined.
    m_keep = std::move(keep);
    return *this;
}

bool CMessageRecorder::Covers(HWND hWnd) const
{
    // With no window set even a thread message, whose hWnd is null, is covered.
    if (!m_hWnd || hWnd == m_hWnd)
        return true;
    // IsChild accepts descendants at any depth and is asked as the message arrives, so children
    // created after the recorder count too.
    return m_bChildren && hWnd && ::IsChild(m_hWnd, hWnd);
}

void CMessageRecorder::Offer(const stSeenMessage& seen)
{
    // The predicate comes last and runs inside the hook callback, before the message is handled.
    if (!Covers(seen.hWnd) || m_ignored.count(seen.nMsg) || (m_keep && !m_keep(seen)))
        return;
    m_seen.push_back(seen);
}

int CMessageRecorder::Count(UINT nMsg, HWND hWnd) const
{
    return static_cast<int>(std::count_if(m_seen.begin(), m_seen.end(), [&](const stSeenMessage& s) {
        return s.nMsg == nMsg && (!hWnd || s.hWnd == hWnd);
    }));
}

// The pointer leads into m_seen: the next recorded message or Clear() may invalidate it, so copy
// the record before pumping again.
const stSeenMessage* CMessageRecorder::Last(UINT nMsg, HWND hWnd) const
{
    for (auto it = m_seen.rbegin(); it != m_seen.rend(); ++it) {
        if (it->nMsg == nMsg && (!hWnd || it->hWnd == hWnd))
            return &*it;
    }
    return nullptr;
}

int CMessageRecorder::CountCommand(UINT nId, std::optional<UINT> nCode) const
{
    return static_cast<int>(std::count_if(m_seen.begin(), m_seen.end(), [&](const stSeenMessage& s) {
        return s.nMsg == WM_COMMAND && s.nId == nId && (!nCode || s.nCode == *nCode);
    }));
}

// An empty result means no such notification was recorded, which keeps it apart from a code of 0.
std::optional<UINT> CMessageRecorder::LastNotifyCode(UINT nId) const
{
    for (auto it = m_seen.rbegin(); it != m_seen.rend(); ++it) {
        if (it->nMsg == WM_NOTIFY && it->nId == nId)
            return it->nCode;
    }
    return std::nullopt;
}

bool CMessageRecorder::WaitFor(UINT nMsg, HWND hWnd, int nCount, DWORD nWaitMs, PumpPreTranslate pfnPreTranslate) const
{
    // Arrivals recorded before the call count as well: with one already stored, nCount 2 waits for
    // just one more. Call Clear() first to wait for new ones.
    return PumpUntil([&] { return Count(nMsg, hWnd) >= nCount; }, nWaitMs, pfnPreTranslate);
}
