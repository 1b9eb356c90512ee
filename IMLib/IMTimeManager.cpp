/*
 * Derives server time from a local millisecond counter plus a learned offset, and sends
 * keep-alives that carry elapsed seconds. A probe answer and the periodic timer share
 * m_bKeepAliveDue, so an answered probe replaces the next timed command.
 */
#include "IMLib/IMTimeManager.h"

#include "IMLib/Net/WYNetworkIO.h"
#include "IMLib/Protocol/TimerCmd.h"
#include "WySystem/Log.h"
#include "WySystem/TimeCounter.h"

#include <ctime>
#include <tuple>

uint32_t CIMTimeManager::TickMilliseconds()
{
    CTimeCounter* pCounter = CTimeCounter::GetSingleton();
    return pCounter ? pCounter->GetMilliseconds() : 0;
}

uint32_t CIMTimeManager::GetServerTime() const
{
    return TickMilliseconds() / 1000 + static_cast<uint32_t>(m_nServerOffset);
}

void CIMTimeManager::SetServerTime(uint32_t dwServerSeconds)
{
    // An offset of 0 is read as no server time yet, here and in IsServerDateReached.
    const bool bFirst = m_nServerOffset == 0;
    // The unsigned difference may wrap and becomes a negative offset: server 1000 and tick second
    // 5000 give -4000, and GetServerTime adds it back to 1000.
    m_nServerOffset = static_cast<int32_t>(dwServerSeconds - TickMilliseconds() / 1000);
    if (bFirst)
        TimeToLocal(GetServerTime(), m_firstServerDate);
}

void CIMTimeManager::SetKeepAliveBase(uint64_t qwBase, uint32_t dwStartTick)
{
    m_qwKeepAliveBase = qwBase;
    m_dwStartTick = dwStartTick;
}

int CIMTimeManager::GetServerLocalTime(stIMDateTime& out) const
{
    return TimeToLocal(GetServerTime(), out);
}

int CIMTimeManager::TimeToLocal(uint32_t dwSeconds, stIMDateTime& out)
{
    __time64_t t = dwSeconds;
    struct tm local;
    if (_localtime64_s(&local, &t) != 0)
        return 0;
    out.second = local.tm_sec;
    out.minute = local.tm_min;
    out.hour = local.tm_hour;
    out.day = local.tm_mday;
    // The runtime counts months from 0 and years from 1900.
    out.month = local.tm_mon + 1;
    out.year = local.tm_year + 1900;
    out.weekday = local.tm_wday;
    return 1;
}

bool CIMTimeManager::IsServerDateReached(const stIMDateTime& t) const
{
    if (m_nServerOffset == 0)
        return false;
    // One comparison of instants: field by field a time earlier on the day
    // before can look later than the first server date.
    const stIMDateTime& f = m_firstServerDate;
    return std::tie(f.year, f.month, f.day, f.hour, f.minute, f.second) >=
           std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

void CIMTimeManager::StartClockIfStopped()
{
    if (m_bStarted)
        return;
    m_dwStartTick = TickMilliseconds();
    m_bStarted = true;
}

void CIMTimeManager::Send()
{
    stKeepAliveCmd cmd;
    // With base 100, start tick 5000 and counter 17500 this is 100 + 12500 / 1000 = 112. The
    // 32-bit difference stays right across one wrap of the counter.
    cmd.qwElapsed = m_qwKeepAliveBase + (TickMilliseconds() - m_dwStartTick) / 1000;
    if (!m_pNetIO) {
        appAssertReleaseReport("m_pNetIO", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    m_pNetIO->NetSendCommand(&cmd, sizeof(cmd));
}

void CIMTimeManager::SendKeepAlive()
{
    StartClockIfStopped();
    Send();
    m_bKeepAliveDue = false;
}

void CIMTimeManager::OnKeepAliveTimer()
{
    StartClockIfStopped();
    if (m_bKeepAliveDue)
        Send();
    // Set at every tick; only a probe answered before the next tick clears it again.
    m_bKeepAliveDue = true;
}
