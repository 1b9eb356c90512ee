#pragma once
// Server time and keep-alive: the difference between the servers' clock and
// the client's millisecond counter, so that every command sent carries the
// server time and every time received can be shown in local time.
#include "IMBaseLib/IMDateTime.h"
#include "WySystem/Singleton.h"

#include <cstdint>

class IWYNetworkIO;

class CIMTimeManager : public Singleton<CIMTimeManager> {
    friend class Singleton<CIMTimeManager>;

public:
    // Where keep-alives go: the main connection service (not owned).
    void SetNetworkIO(IWYNetworkIO* pNetIO) { m_pNetIO = pNetIO; }

    // Tick seconds plus the offset learned from the server: what every sent
    // command header carries.
    uint32_t GetServerTime() const;
    int32_t GetServerOffset() const { return m_nServerOffset; }
    // From 2/1. The first one of the process also fixes the first server date.
    void SetServerTime(uint32_t dwServerSeconds);
    // From 2/2: where the keep-alive count starts.
    void SetKeepAliveBase(uint64_t qwBase, uint32_t dwStartTick);
    // At every gateway information: the next keep-alive (probe answer or
    // tick) starts the count afresh at the counter's value then, so a new
    // session never goes on counting from an earlier one. The base stays.
    void StopKeepAliveClock() { m_bStarted = false; }

    int GetServerLocalTime(stIMDateTime& out) const;
    // 1 and all seven fields, or 0 with out unchanged when the runtime cannot
    // convert the seconds.
    static int TimeToLocal(uint32_t dwSeconds, stIMDateTime& out);
    // True once a server time has arrived and t is not later than the local
    // date and time of the first one (the chat windows then show the date).
    bool IsServerDateReached(const stIMDateTime& t) const;
    const stIMDateTime& GetFirstServerDate() const { return m_firstServerDate; }

    // Answers the server's probe 2/3 with a keep-alive 2/4.
    void SendKeepAlive();
    // Every 10 s: a keep-alive unless a probe was answered since the last tick.
    void OnKeepAliveTimer();

protected:
    CIMTimeManager() = default;

private:
    static uint32_t TickMilliseconds();
    void StartClockIfStopped();
    void Send();

    IWYNetworkIO* m_pNetIO = nullptr;
    // While set the count runs from m_dwStartTick; a process starts with it
    // set and the start at the counter's origin.
    bool m_bStarted = true;
    uint64_t m_qwKeepAliveBase = 0;
    uint32_t m_dwStartTick = 0;
    int32_t m_nServerOffset = 0;
    bool m_bKeepAliveDue = true;
    stIMDateTime m_firstServerDate;
};
