#pragma once
// How many windows received records may open: at most kPerMinute of each
// kind within any minute, so that a server sending records it is entitled
// to send, in numbers it should not, buries nobody in windows. Each kind
// has a budget of its own, so that a flood of one kind (discussion groups,
// say) leaves a friend's message its window. What the user opens himself
// (no record being handled) is never counted. What reaches the UI thread
// from outside the pump on a peer's behalf (a file offer comes from the
// transfer library's thread) counts as a record inside a CByPeer. UI thread
// only.
#include <cstdint>
#include <deque>

class CServerWindowBudget {
public:
    static constexpr unsigned kPerMinute = 8;
    static constexpr uint32_t kMinuteMs = 60000;

    enum enKind {
        WINDOW_PRIVATE_CHAT,
        WINDOW_TEMP_CHAT,
        WINDOW_FLOCK_CHAT,
        WINDOW_DISCUSS_CHAT,
        // The window or box a system message opens as it arrives.
        WINDOW_SYSTEM_MESSAGE,
        kKinds
    };

    // The client's budget, read with the time counter's clock.
    static CServerWindowBudget& Get();

    // True when a window of the kind may open now, and then it is counted:
    // always when the user opens it, else while fewer than kPerMinute were
    // opened by records in the minute before dwNowMs.
    bool Admit(enKind kind, bool bByRecord, uint32_t dwNowMs);
    // The same at the time counter's time, for a window opened while the
    // network pump handles records or a CByPeer lives.
    bool Admit(enKind kind);

    // While one lives, what opens windows was raised by a peer, not by the
    // user, though no record is being handled.
    class CByPeer {
    public:
        CByPeer() { ++Get().m_nByPeer; }
        ~CByPeer() { --Get().m_nByPeer; }
        CByPeer(const CByPeer&) = delete;
        CByPeer& operator=(const CByPeer&) = delete;
    };

    // What a record that found the budget spent does instead: its entry
    // (kind, extra value and id of the tray's message queue) waits there
    // for the user, the tray icon showing it.
    static void LeaveInTray(uint32_t dwNotifyKind, uint16_t wExtra, uint32_t dwID);

private:
    // The times windows of each kind were opened by records, oldest first,
    // none older than a minute once the kind is asked about.
    std::deque<uint32_t> m_opened[kKinds];
    // A spent kind says so in the log once, until it opens a window again.
    bool m_bSpent[kKinds] = {};
    unsigned m_nByPeer = 0;
};
