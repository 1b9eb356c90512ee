#pragma once
#include "IMBaseLib/CharBase.h"

#include <cstdint>
#include <vector>

// Presence of other people, and the timer list of those shown online only
// because a message from them arrived: an entry that sees no activity for
// kTimeOutMs times out, and the derived presence manager restores that
// person's previous state. Ticks come from CTimeCounter. UI thread only.
class CUserStateManager {
public:
    struct stUserTick {
        uint32_t dwUserID;
        uint32_t dwTick;
    };

    static constexpr uint32_t kTimeOutMs = 240000;

    CUserStateManager();
    virtual ~CUserStateManager();
    CUserStateManager(const CUserStateManager&) = delete;
    CUserStateManager& operator=(const CUserStateManager&) = delete;

    // Called for each person whose entry timed out; already off the list.
    virtual void OnUserTimeOut(uint32_t dwUserID) {}
    // Milliseconds between two OnCheckTimer calls; the base sets none.
    virtual uint32_t GetReCheckInterval() const { return 0; }

    void AddUserTick(uint32_t dwUserID);
    void UpdateUserTick(uint32_t dwUserID);
    // Records the new state (keeping the old one as the previous state when
    // it changed) and takes the person off the timer list in any case.
    void ChangeUserState(CCharBase* pPerson, uint16_t wState);
    void ChangeUserStateByID(uint32_t dwUserID, uint16_t wState);
    void SetAllUsersOffline();
    void OnCheckTimer();

    const std::vector<stUserTick>& GetTimerList() const { return m_ticks; }

private:
    static uint32_t Now();
    stUserTick* FindTick(uint32_t dwUserID);
    void RemoveTick(uint32_t dwUserID);

    std::vector<stUserTick> m_ticks;
};
