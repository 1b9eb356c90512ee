/*
 * Changes people's presence state and times out listed entries that stay inactive. AddUserTick
 * lists a person or restarts their time, UpdateUserTick restarts it only for someone listed, and a
 * state change through ChangeUserState unlists them. OnCheckTimer has to be called repeatedly from
 * outside; it removes expired entries and then reports each through OnUserTimeOut.
 */
#include "IMBaseLib/UserStateManager.h"

#include "IMBaseLib/RelationManager.h"
#include "WySystem/Log.h"
#include "WySystem/TimeCounter.h"

#include <algorithm>

CUserStateManager::CUserStateManager() = default;

CUserStateManager::~CUserStateManager() = default;

uint32_t CUserStateManager::Now()
{
    CTimeCounter* pCounter = CTimeCounter::GetSingleton();
    WY_ASSERT(pCounter);
    return pCounter ? pCounter->GetMilliseconds() : 0;
}

CUserStateManager::stUserTick* CUserStateManager::FindTick(uint32_t dwUserID)
{
    for (stUserTick& tick : m_ticks) {
        if (tick.dwUserID == dwUserID)
            return &tick;
    }
    return nullptr;
}

void CUserStateManager::RemoveTick(uint32_t dwUserID)
{
    m_ticks.erase(std::remove_if(m_ticks.begin(), m_ticks.end(),
                                 [dwUserID](const stUserTick& t) { return t.dwUserID == dwUserID; }),
                  m_ticks.end());
}

void CUserStateManager::AddUserTick(uint32_t dwUserID)
{
    uint32_t dwNow = Now();
    // Restarting an existing entry keeps one entry per person, so FindTick can stop at the first
    // match.
    if (stUserTick* pTick = FindTick(dwUserID))
        pTick->dwTick = dwNow;
    else
        m_ticks.push_back({dwUserID, dwNow});
}

void CUserStateManager::UpdateUserTick(uint32_t dwUserID)
{
    if (stUserTick* pTick = FindTick(dwUserID))
        pTick->dwTick = Now();
}

void CUserStateManager::ChangeUserState(CCharBase* pPerson, uint16_t wState)
{
    if (!pPerson)
        return;
    pPerson->ChangeState(wState);
    RemoveTick(pPerson->m_id);
}

void CUserStateManager::ChangeUserStateByID(uint32_t dwUserID, uint16_t wState)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    // A null result from GetUser is ignored by ChangeUserState.
    ChangeUserState(pRelation->GetUser(dwUserID), wState);
}

void CUserStateManager::SetAllUsersOffline()
{
    if (CRelationManager* pRelation = CRelationManager::GetSingleton()) {
        for (const auto& entry : pRelation->GetUserList()) {
            pRelation->GetUser(entry.first)->ChangeState(IMSTATE_OFFLINE);
        }
    }
    // Cleared once here, as the loop calls ChangeState directly and so removes no ticks; this
    // happens even without a relation manager.
    m_ticks.clear();
}

void CUserStateManager::OnCheckTimer()
{
    uint32_t dwNow = Now();
    // Take the expired entries off first, newest first, so the time-out
    // hooks may change the list freely.
    std::vector<uint32_t> expired;
    // Walking backwards keeps the indexes still to be visited valid after an erase.
    for (size_t i = m_ticks.size(); i-- > 0;) {
        // The unsigned difference stays right when the counter wraps: a tick of 0xFFFFFF00 and a
        // now of 0x100 give 512 ms.
        if (dwNow - m_ticks[i].dwTick >= kTimeOutMs) {
            expired.push_back(m_ticks[i].dwUserID);
            m_ticks.erase(m_ticks.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (uint32_t dwUserID : expired)
        OnUserTimeOut(dwUserID);
}
