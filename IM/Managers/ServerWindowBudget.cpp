/*
 * Keeps, for each kind of window, the times at which records opened one, and refuses another while
 * eight of them lie within the last minute. The one-argument Admit finds out whether a record or a
 * living CByPeer is behind the call, reads the clock and leaves the decision to the three-argument
 * one. Neither queues anything on refusal: the caller turns to LeaveInTray for that.
 */
#include "IM/Managers/ServerWindowBudget.h"

#include "IM/ShellServices/ShellServices.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "WySystem/Log.h"
#include "WySystem/TimeCounter.h"

CServerWindowBudget& CServerWindowBudget::Get()
{
    static CServerWindowBudget s_budget;
    return s_budget;
}

bool CServerWindowBudget::Admit(enKind kind, bool bByRecord, uint32_t dwNowMs)
{
    if (!bByRecord || kind < 0 || kind >= kKinds)
        return true;
    std::deque<uint32_t>& opened = m_opened[kind];
    // Differences stay right across the counter's wrap.
    while (!opened.empty() && dwNowMs - opened.front() >= kMinuteMs)
        opened.pop_front();
    // A refused window is not stored, so refusals do not lengthen the wait. With eight opened at
    // 0, 1000 ... 7000 ms, a ninth at 8000 is refused; at 60000 the first time drops out and one
    // is admitted.
    if (opened.size() >= kPerMinute) {
        if (!m_bSpent[kind])
            Release_WriteLogF("windows of kind %d opened by records: %u within a minute, more wait in the tray\n",
                              static_cast<int>(kind), kPerMinute);
        m_bSpent[kind] = true;
        return false;
    }
    m_bSpent[kind] = false;
    opened.push_back(dwNowMs);
    return true;
}

bool CServerWindowBudget::Admit(enKind kind)
{
    const CClientApplication* pApp = CClientApplication::GetSingleton();
    const CTimeCounter* pClock = CTimeCounter::GetSingleton();
    return Admit(kind, m_nByPeer > 0 || (pApp && pApp->IsHandlingRecords()), pClock ? pClock->GetMilliseconds() : 0);
}

void CServerWindowBudget::LeaveInTray(uint32_t dwNotifyKind, uint16_t wExtra, uint32_t dwID)
{
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    if (!pQueue)
        return;
    // A tray that shows such an entry already needs no new look: a flood
    // of one notice would redraw the icon for each.
    stIMInfoNotifyItem newest;
    // Asked before the push, because afterwards the newest entry could be the one just pushed.
    const bool bShown = pQueue->GetLastNotify(false, newest) && newest.dwKind == dwNotifyKind && newest.wExtra == wExtra &&
                        newest.dwID == dwID;
    if (pQueue->PushNotify(stIMInfoNotifyItem(dwNotifyKind, wExtra, dwID)) && !bShown)
        GetShellServices().Tray().TestNotifyQueue();
}
