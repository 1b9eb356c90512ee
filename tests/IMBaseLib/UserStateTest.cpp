/*
 * Tests how long a person raised to online by a message stays so, using a clock that moves only
 * when a test sets g_clock. MessageFrom changes the state and puts the person on the timer list,
 * or refreshes the stamp if he is online already. OnCheckTimer then hands entries that are 240000
 * ms old to OnUserTimeOut, which notes the id and puts the previous state back. The relation
 * manager and the time counter are singletons, made anew in SetUp and removed in TearDown.
 */
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserStateManager.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
uint32_t g_clock = 0;
uint32_t DrivenClock() { return g_clock; }

// Restores the previous state on a time-out, as the presence manager does.
class CRecordingStateManager : public CUserStateManager {
public:
    void OnUserTimeOut(uint32_t dwUserID) override
    {
        // Noted before the lookup, so a time-out is recorded even for an id the relation manager
        // does not know.
        timedOut.push_back(dwUserID);
        if (CIMUser* pUser = CRelationManager::GetSingleton()->GetUser(dwUserID))
            ChangeUserState(pUser, pUser->m_prevState);
    }
    std::vector<uint32_t> timedOut;
};

class UserState : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_clock = 0x7000;
        // The source is set before the counter is made, so the counter starts on the driven clock
        // and not on the system's.
        CTimeCounter::SetClockSource(DrivenClock);
        CTimeCounter::NewInstance();
        m_pRelation = CRelationManager::NewInstance();
        for (uint32_t id = 1; id <= 3; ++id)
            m_pRelation->AddFriend(id, 1, "");
    }
    void TearDown() override
    {
        CRelationManager::RemoveInstance();
        CTimeCounter::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
    }

    // A message from someone shown offline raises him online for a while.
    void MessageFrom(uint32_t dwUserID)
    {
        CIMUser* pUser = m_pRelation->GetUser(dwUserID);
        if (pUser->m_state == IMSTATE_OFFLINE || pUser->m_state == IMSTATE_INVISIBLE) {
            // The order matters: ChangeUserState takes the person off the timer list, so an entry
            // added before it would be lost at once.
            states.ChangeUserState(pUser, IMSTATE_ONLINE);
            states.AddUserTick(dwUserID);
        } else {
            states.UpdateUserTick(dwUserID);
        }
    }

    CRelationManager* m_pRelation = nullptr;
    CRecordingStateManager states;
};
} // namespace

TEST_F(UserState, PresenceTimesOutAfter240000Ms)
{
    struct Case {
        uint32_t elapsed;
        bool timedOut;
    };
    // The limit itself counts as expired. 3000000000 is above 2147483647, so an elapsed time held
    // as a signed number would turn negative and never expire.
    const Case kCases[] = {{0, false}, {239999, false}, {240000, true}, {240001, true}, {3000000000u, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.elapsed);
        states.timedOut.clear();
        CIMUser* pUser = m_pRelation->GetUser(1);
        pUser->m_state = IMSTATE_INVISIBLE;
        pUser->m_prevState = 0;
        // The clock is not set back between rows, so each row counts from where the one before it
        // ended.
        uint32_t start = g_clock;
        MessageFrom(1);
        ASSERT_EQ(IMSTATE_ONLINE, pUser->m_state);
        ASSERT_EQ(1u, states.GetTimerList().size());

        g_clock = start + c.elapsed;
        states.OnCheckTimer();
        EXPECT_EQ(c.timedOut ? 0u : 1u, states.GetTimerList().size());
        EXPECT_EQ(c.timedOut ? std::vector<uint32_t>{1} : std::vector<uint32_t>{}, states.timedOut);
        EXPECT_EQ(c.timedOut ? IMSTATE_INVISIBLE : IMSTATE_ONLINE, pUser->m_state);
        // Rows that did not time out still have an entry. This takes it off, so the next row again
        // finds exactly one.
        states.ChangeUserState(pUser, IMSTATE_OFFLINE);
    }
}

TEST_F(UserState, TimeOutCountsAcrossTheClockWrap)
{
    // The counter is made again after the jump, so it starts at the new clock value and does not
    // see the jump as elapsed time.
    CTimeCounter::RemoveInstance();
    g_clock = 0xFFFF0000u;
    CTimeCounter::NewInstance();
    MessageFrom(2);
    // The wrap comes after 65536 ms, so the clock then reads 239999 - 65536 = 174463, less than
    // the stamp. Only an unsigned difference still gives 239999.
    g_clock += 239999;  // wraps the 32-bit clock
    states.OnCheckTimer();
    EXPECT_TRUE(states.timedOut.empty());
    g_clock += 1;
    states.OnCheckTimer();
    EXPECT_EQ(std::vector<uint32_t>{2}, states.timedOut);
}

TEST_F(UserState, FurtherMessagesRefreshTheStamp)
{
    uint32_t start = g_clock;
    MessageFrom(1);
    g_clock = start + 100000;
    MessageFrom(1);  // already online: only refreshes
    // 300000 ms after the first message but only 200000 after the second, so he stays. At 340000
    // the second is 240000 old and he expires.
    g_clock = start + 300000;
    states.OnCheckTimer();
    EXPECT_TRUE(states.timedOut.empty());
    g_clock = start + 340000;
    states.OnCheckTimer();
    EXPECT_EQ(std::vector<uint32_t>{1}, states.timedOut);

    states.UpdateUserTick(3);  // no entry: nothing added
    EXPECT_TRUE(states.GetTimerList().empty());
}

TEST_F(UserState, ExpiredEntriesTimeOutNewestFirst)
{
    uint32_t start = g_clock;
    MessageFrom(1);
    MessageFrom(2);
    g_clock = start + 1000;
    MessageFrom(3);
    // The ages are now 240000 for 1 and 2 and 239000 for 3. Of the two expired entries the one
    // added later is reported first, and 3 stays on the list.
    g_clock = start + 240000;
    states.OnCheckTimer();
    EXPECT_EQ((std::vector<uint32_t>{2, 1}), states.timedOut);
    ASSERT_EQ(1u, states.GetTimerList().size());
    EXPECT_EQ(3u, states.GetTimerList()[0].dwUserID);
}

TEST_F(UserState, ChangingStateTakesThePersonOffTheTimerList)
{
    CIMUser* pUser = m_pRelation->GetUser(1);
    MessageFrom(1);
    ASSERT_EQ(IMSTATE_OFFLINE, pUser->m_prevState);
    // Setting the same state is not without effect: it ends the time-out, so he stays online. The
    // previous state must not become online, or the way back to offline would be lost.
    states.ChangeUserState(pUser, IMSTATE_ONLINE);  // the state he has already
    EXPECT_TRUE(states.GetTimerList().empty());
    EXPECT_EQ(IMSTATE_OFFLINE, pUser->m_prevState) << "an unchanged state keeps the previous one";

    states.ChangeUserStateByID(2, IMSTATE_BUSY);
    EXPECT_EQ(IMSTATE_BUSY, m_pRelation->GetUser(2)->m_state);
    states.ChangeUserStateByID(99, IMSTATE_BUSY);  // unknown: nothing
    EXPECT_EQ(nullptr, m_pRelation->GetUser(99));
}

TEST_F(UserState, GoingOfflineSetsEveryoneOffline)
{
    // Set directly, past ChangeUserState, so the previous state checked below can only come from
    // SetAllUsersOffline.
    m_pRelation->GetUser(2)->m_state = IMSTATE_AWAY;
    MessageFrom(1);
    states.SetAllUsersOffline();
    EXPECT_TRUE(states.GetTimerList().empty());
    EXPECT_EQ(IMSTATE_OFFLINE, m_pRelation->GetUser(1)->m_state);
    EXPECT_EQ(IMSTATE_ONLINE, m_pRelation->GetUser(1)->m_prevState);
    EXPECT_EQ(IMSTATE_AWAY, m_pRelation->GetUser(2)->m_prevState);
    EXPECT_EQ(0, m_pRelation->GetUser(3)->m_prevState) << "already offline: untouched";
}
