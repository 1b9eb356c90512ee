#pragma once
#include "Support/MessagePump.h"

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <vector>

// One message as a window of the thread received it.
struct stSeenMessage {
    HWND hWnd;
    UINT nMsg;
    WPARAM wParam;
    LPARAM lParam;
    // Taken from the queue (posted, or made by the system: paint, timers,
    // input); else sent.
    bool bPosted;
    // WM_COMMAND: the control id and notification code; WM_NOTIFY: the
    // header's idFrom and code, read while it was valid; else 0.
    UINT nId;
    UINT nCode;
};

// Records the messages that windows of the creating thread receive, sent
// or posted, from construction to destruction: sent ones as the window
// procedure is called, posted ones as the thread's pump takes them from
// the queue (what nobody pumps is not seen). Recorders may nest; each
// keeps what its own filters let through. Use it on the creating thread.
class CMessageRecorder {
public:
    // hWnd: only what reaches that window (and, with bChildren, its child
    // windows); null: every window of the thread.
    explicit CMessageRecorder(HWND hWnd = nullptr, bool bChildren = false);
    ~CMessageRecorder();
    CMessageRecorder(const CMessageRecorder&) = delete;
    CMessageRecorder& operator=(const CMessageRecorder&) = delete;

    // Leaves these messages out from now on.
    CMessageRecorder& Ignore(std::initializer_list<UINT> messages);
    // Leaves out what fails keep().
    CMessageRecorder& Keep(std::function<bool(const stSeenMessage&)> keep);

    const std::vector<stSeenMessage>& Messages() const { return m_seen; }
    void Clear() { m_seen.clear(); }

    // Arrivals of nMsg at hWnd (at any recorded window when null).
    int Count(UINT nMsg, HWND hWnd = nullptr) const;
    bool Saw(UINT nMsg, HWND hWnd = nullptr) const { return Count(nMsg, hWnd) > 0; }
    // The last arrival of nMsg at hWnd (any window when null); null when none.
    const stSeenMessage* Last(UINT nMsg, HWND hWnd = nullptr) const;
    // WM_COMMANDs from control nId, of code nCode (of any code when unset).
    int CountCommand(UINT nId, std::optional<UINT> nCode = std::nullopt) const;
    // The code of the last WM_NOTIFY from control nId.
    std::optional<UINT> LastNotifyCode(UINT nId) const;

    // Pumps the thread's messages until nMsg reached hWnd (any window when
    // null) nCount times in all; false when nWaitMs pass first.
    bool WaitFor(UINT nMsg, HWND hWnd = nullptr, int nCount = 1, DWORD nWaitMs = kPumpWaitMs,
                 PumpPreTranslate pfnPreTranslate = nullptr) const;

private:
    friend struct CRecorderHooks;
    void Offer(const stSeenMessage& seen);
    bool Covers(HWND hWnd) const;

    HWND m_hWnd;
    bool m_bChildren;
    std::set<UINT> m_ignored;
    std::function<bool(const stSeenMessage&)> m_keep;
    std::vector<stSeenMessage> m_seen;
};
