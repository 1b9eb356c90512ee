/*
 * Checks how messages get their place in a ring of 10000 numbers, 0 to 9999, and how two queues
 * hand out their entries. A conversation index loads a saved full state and next number, numbers
 * messages as they are buffered, and moves its last stored number once stores are reported or the
 * table is renumbered. System messages keep a similar number and state per kind, beside a queue
 * with ids from 1. Helpers build dated messages, list buffered numbers and drain an index.
 */
#include "IMBaseLib/BackgroundMessageManager.h"
#include "IMBaseLib/CharBase.h"
#include "IMBaseLib/MsgIndexInfo.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "WySystem/TimeEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
typedef stMsgIndexInfo::Message Message;

// The defaults form a date the history accepts, so a test that overrides one field knows that this
// field alone decides the outcome.
Message Dated(int year, int month = 5, int day = 4, int hour = 12, int minute = 30, int second = 15)
{
    Message msg;
    msg.localTime.year = year;
    msg.localTime.month = month;
    msg.localTime.day = day;
    msg.localTime.hour = hour;
    msg.localTime.minute = minute;
    msg.localTime.second = second;
    msg.text = "hello";
    return msg;
}

// Reads the keys in buffer order without popping, so a test can look at the numbering and go on
// using the same index.
std::vector<uint32_t> Numbers(const stMsgIndexInfo& index)
{
    std::vector<uint32_t> keys;
    for (const Message& msg : index.GetMessages())
        keys.push_back(msg.key);
    return keys;
}

// Stores every buffered message the way the history writers do.
int StoreAll(stMsgIndexInfo& index)
{
    int stored = 0;
    Message out;
    // PopMsg takes a message out even when it answers -1, so the loop ends although some messages
    // are dropped. Only results from 0 up count as stored.
    while (index.GetBufferedCount()) {
        if (index.PopMsg(out) >= 0)
            ++stored;
    }
    // Reported once after draining, because the last stored number and the full state move by this
    // count and not by the pops.
    index.AddStoredCount(stored);
    return stored;
}
} // namespace

// The last stored number is the next one minus 1, so next 57 gives 56. Next 0 has no number before
// it, and the full state decides: 1 means nothing was ever stored, 2 means the ring ended at 9999.
TEST(MsgIndex, SetFromDBDerivesTheLastStoredNumber)
{
    struct Case {
        const char* name;
        uint8_t full;
        uint32_t next;
        int32_t last;
    };
    const Case kCases[] = {
        {"empty conversation", 1, 0, stMsgIndexInfo::kNoneStored},
        {"ended at 9999", 2, 0, 9999},
        {"57 stored", 1, 57, 56},
        {"wrapped, next 57", 2, 57, 56},
        {"last number before the wrap", 1, 9999, 9998},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        stMsgIndexInfo index;
        EXPECT_FALSE(index.IsLoaded());
        index.SetFromDB(c.full, c.next);
        EXPECT_TRUE(index.IsLoaded());
        EXPECT_EQ(c.last, index.GetLastStored());
        EXPECT_EQ(c.next, index.GetNextNumber());
        EXPECT_EQ(c.full, index.GetFullState());
        index.SetFromDB(2, 300);
        EXPECT_EQ(c.next, index.GetNextNumber()) << "a second row is ignored";
        EXPECT_EQ(c.full, index.GetFullState());
    }
}

// Buffering and storing move separate values. Three messages from 9998 take 9998, 9999 and 0,
// while the full state stays 1 until their stores are reported. The last stored number then goes
// from 9997 by 3 to 10000, which wraps to 0, and the state becomes 2.
TEST(MsgIndex, NumbersWrapAt9999AndFullFollowsTheStores)
{
    stMsgIndexInfo index;
    index.SetFromDB(1, 9998);
    // AddMsg answers with the buffered count including the new message, here 1, 2 and 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<size_t>(i + 1), index.AddMsg(Dated(2024)));
    EXPECT_EQ((std::vector<uint32_t>{9998, 9999, 0}), Numbers(index));
    EXPECT_EQ(1u, index.GetNextNumber());
    EXPECT_EQ(1, index.GetFullState()) << "numbering alone never wraps the stored state";

    EXPECT_EQ(3, StoreAll(index));
    EXPECT_EQ(0, index.GetLastStored());
    EXPECT_EQ(2, index.GetFullState());
}

// Each row loads a state, reports one store count and checks where the ring ends. From next 9999
// the last number is 9998, and three more give 10001, which wraps to 1. State 2 begins when 9999
// itself is reached, not only on passing it: 4999 plus 5000 is enough. Zero and negative counts
// change nothing.
TEST(MsgIndex, StoredCountsTable)
{
    struct Case {
        const char* name;
        uint8_t full;
        uint32_t next;
        int stored;
        int32_t last;
        uint8_t fullAfter;
    };
    const Case kCases[] = {
        {"ten into an empty conversation", 1, 0, 10, 9, 1},
        {"nothing stored", 1, 0, 0, stMsgIndexInfo::kNoneStored, 1},
        {"negative count", 1, 57, -3, 56, 1},
        {"three past 9998", 1, 9999, 3, 1, 2},
        {"up to 9998 stays unwrapped", 1, 0, 9999, 9998, 1},
        {"reaching 9999 fills the ring", 1, 0, 10000, 9999, 2},
        {"reaching 9999 from the middle", 1, 5000, 5000, 9999, 2},
        {"a wrapped ring stays wrapped", 2, 10, 5, 14, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        stMsgIndexInfo index;
        index.SetFromDB(c.full, c.next);
        index.AddStoredCount(c.stored);
        EXPECT_EQ(c.last, index.GetLastStored());
        EXPECT_EQ(c.fullAfter, index.GetFullState());
    }
}

// Next number 0 occurs both before the first store and after exactly 10000 of them. The full state
// must therefore be saved along with it, or a reload would take a full ring for an empty one.
TEST(MsgIndex, EmptyConversationDiffersFromOneThatEndedAt9999)
{
    stMsgIndexInfo full;
    full.SetFromDB(1, 0);
    // Takes the numbers 0 to 9999 once each, which brings the next number back to 0.
    for (int i = 0; i < 10000; ++i)
        full.AddMsg(Dated(2024));
    ASSERT_EQ(10000, StoreAll(full));
    // The row the writers now save...
    EXPECT_EQ(0u, full.GetNextNumber());
    EXPECT_EQ(2, full.GetFullState());

    // ...reads back as a full ring, not as an empty conversation.
    stMsgIndexInfo reloaded;
    reloaded.SetFromDB(full.GetFullState(), full.GetNextNumber());
    EXPECT_EQ(9999, reloaded.GetLastStored());
    stMsgIndexInfo empty;
    empty.SetFromDB(1, 0);
    EXPECT_EQ(stMsgIndexInfo::kNoneStored, empty.GetLastStored());
}

// Each bad row breaks one limit: a year before 1971, a month, day or time field out of range, or
// the glimmer flag. The rows for 1970 and 1971 fix the edge of the year check.
TEST(MsgIndex, PopDropsMessagesTheHistoryCannotHold)
{
    struct Case {
        const char* name;
        Message msg;
        bool kept;
    };
    Message glimmer = Dated(2024);
    glimmer.bGlimmer = 1;
    const Case kCases[] = {
        {"plain", Dated(2024), true},
        {"1970", Dated(1970), false},
        {"1971", Dated(1971), true},
        {"month 0", Dated(2024, 0), false},
        {"month 13", Dated(2024, 13), false},
        {"day 0", Dated(2024, 5, 0), false},
        {"day 32", Dated(2024, 5, 32), false},
        {"hour 24", Dated(2024, 5, 4, 24), false},
        {"minute 60", Dated(2024, 5, 4, 1, 60), false},
        {"second 60", Dated(2024, 5, 4, 1, 1, 60), false},
        {"negative second", Dated(2024, 5, 4, 1, 1, -1), false},
        {"animated emoticon", glimmer, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        stMsgIndexInfo index;
        index.SetFromDB(1, 0);
        index.AddMsg(c.msg);
        // A second, valid message shows that a refused one is removed alone and does not take its
        // follower along.
        index.AddMsg(Dated(2024));
        Message out;
        // A kept message gives 1 here, with one message still waiting, and a dropped one gives -1.
        // An empty index also gives -1, so callers must look at the buffered count to tell the two
        // apart.
        EXPECT_EQ(c.kept ? 1 : -1, index.PopMsg(out));
        EXPECT_EQ(1u, index.GetBufferedCount()) << "consumed either way";
        EXPECT_EQ(0u, out.key);
    }
    stMsgIndexInfo empty;
    Message out;
    EXPECT_EQ(-1, empty.PopMsg(out));
}

// Removing a buffered message pulls the later ones down by one, together with the next number. Of
// 5, 6 and 7, removing 6 turns 7 into 6, and the next number goes from 8 to 7. The texts prove
// that the message itself moved and not just its key.
TEST(MsgIndex, RemoveClosesTheGap)
{
    stMsgIndexInfo index;
    index.SetFromDB(1, 5);
    for (int i = 0; i < 3; ++i) {
        Message msg = Dated(2024);
        msg.text = std::to_string(i);
        index.AddMsg(msg);
    }
    // No buffered message has number 42, so nothing shifts.
    index.RemoveMsg(42);
    EXPECT_EQ((std::vector<uint32_t>{5, 6, 7}), Numbers(index));
    index.RemoveMsg(6);
    EXPECT_EQ((std::vector<uint32_t>{5, 6}), Numbers(index));
    EXPECT_EQ("2", index.FindMsg(6)->text);
    EXPECT_EQ(nullptr, index.FindMsg(7));
    EXPECT_EQ(7u, index.GetNextNumber());
}

TEST(MsgIndex, RemoveAcrossTheWrapStepsBackTo9999)
{
    stMsgIndexInfo index;
    index.SetFromDB(1, 9998);
    index.AddMsg(Dated(2024));
    index.AddMsg(Dated(2024));
    ASSERT_EQ(0u, index.GetNextNumber());
    ASSERT_EQ(1, index.GetFullState());
    // Message 9999 becomes 9998, and the next number has to step back over the wrap from 0 to 9999
    // rather than to a negative value.
    index.RemoveMsg(9998);
    EXPECT_EQ((std::vector<uint32_t>{9998}), Numbers(index));
    EXPECT_EQ(9999u, index.GetNextNumber()) << "no number is skipped";
    index.AddMsg(Dated(2024));
    EXPECT_EQ((std::vector<uint32_t>{9998, 9999}), Numbers(index));
}

// After a merge the buffered messages continue behind the table's rows, whatever number they had
// before. With 120 rows they become 120 and 121, and the last stored number is 119. From 10000
// rows on, the ring counts as full and numbering restarts at 0, so 10001 rows give the same result
// as 10000 and not a start at 1.
TEST(MsgIndex, RenumberFollowsTheMergedTable)
{
    struct Case {
        const char* name;
        int rows;
        std::vector<uint32_t> numbers;
        uint32_t next;
        int32_t last;
        uint8_t full;
    };
    const Case kCases[] = {
        {"120 merged rows", 120, {120, 121}, 122, 119, 1},
        {"9999 merged rows", 9999, {9999, 0}, 1, 9998, 1},
        {"a full ring", 10000, {0, 1}, 2, 9999, 2},
        {"more than a ring", 10001, {0, 1}, 2, 9999, 2},
        {"an emptied table", 0, {0, 1}, 2, stMsgIndexInfo::kNoneStored, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        stMsgIndexInfo index;
        // Starts at 300 with two messages buffered, so every expected value must come from the row
        // count and none can be left over.
        index.SetFromDB(1, 300);
        index.AddMsg(Dated(2024));
        index.AddMsg(Dated(2024));
        index.Renumber(c.rows);
        EXPECT_EQ(c.numbers, Numbers(index));
        EXPECT_EQ(c.next, index.GetNextNumber());
        EXPECT_EQ(c.last, index.GetLastStored());
        EXPECT_EQ(c.full, index.GetFullState());
    }
    stMsgIndexInfo none;
    // Renumbering works with nothing buffered and before any SetFromDB.
    none.Renumber(120);
    EXPECT_EQ(120u, none.GetNextNumber());
}

TEST(MsgIndex, MessageTimeIsTheLocalCalendarTime)
{
    Message leap = Dated(2024, 2, 29, 23, 59, 58);
    EXPECT_EQ(CTimeEx(2024, 2, 29, 23, 59, 58).GetTime(), stMsgIndexInfo::GetMsgTime(leap));
    // The two times lie across the end of a leap February, so a difference of 2 seconds needs the
    // 29th to be counted as a real day.
    EXPECT_EQ(2, stMsgIndexInfo::GetMsgTime(Dated(2024, 3, 1, 0, 0, 0)) - stMsgIndexInfo::GetMsgTime(leap));
}

TEST(MsgIndex, CopiedUsersCarryTheirBufferedMessages)
{
    CIMUser user(9);
    user.m_msgIndex.SetFromDB(1, 17);
    user.m_msgIndex.AddMsg(Dated(2024));
    CIMUser copy(user);
    EXPECT_EQ((std::vector<uint32_t>{17}), Numbers(copy.m_msgIndex));
    EXPECT_EQ(18u, copy.m_msgIndex.GetNextNumber());
    EXPECT_TRUE(copy.m_msgIndex.IsLoaded());
    // Adding to the original after the copy must leave the copy at one message, which shows that
    // the two do not share a buffer.
    user.m_msgIndex.AddMsg(Dated(2024));
    EXPECT_EQ(1u, copy.m_msgIndex.GetBufferedCount());
}

TEST(SystemMessages, IdsCountFromOneAndMessagesCopyByValue)
{
    CSystemMessageManager mgr;
    // Constructing a manager makes it the one GetSingleton returns, so code that uses the
    // singleton meets this test's instance.
    EXPECT_EQ(&mgr, CSystemMessageManager::GetSingleton());
    EXPECT_EQ(nullptr, mgr.GetFirstMessage());
    CSystemMessageManager::SystemMessage msg;
    EXPECT_EQ(0, msg.type);
    msg.type = 105;
    msg.text = "add me";
    const uint8_t kBytes[] = {1, 2, 3, 0, 5};
    // The zero byte inside the data checks that the given length counts and not a terminator. The
    // second call adds behind the first, making 5 plus 2 bytes.
    msg.AppendData(sizeof(kBytes), kBytes);
    msg.AppendData(2, kBytes);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 0, 5, 1, 2}), msg.payload);
    // Setting replaces the whole payload, a longer one included.
    CSystemMessageManager::SystemMessage other = msg;
    other.SetData(2, kBytes + 3);
    EXPECT_EQ((std::vector<uint8_t>{0, 5}), other.payload);
    other.SetData(0, kBytes);
    EXPECT_TRUE(other.payload.empty());
    mgr.AddSystemMessage(msg);
    // Cleared after the first add: the queued message must still hold its 7 bytes, which shows
    // that the manager keeps its own copy.
    msg.payload.clear();
    mgr.AddSystemMessage(msg);
    mgr.AddSystemMessage(msg);

    ASSERT_EQ(3u, mgr.GetMessages().size());
    std::vector<uint32_t> ids;
    for (const auto& m : mgr.GetMessages())
        ids.push_back(m.id);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), ids);
    EXPECT_EQ(7u, mgr.GetFirstMessage()->GetDataCount());

    CSystemMessageManager::SystemMessage first;
    // Popping copies the oldest message out and leaves id 2 at the front, so ids are not
    // renumbered.
    EXPECT_TRUE(mgr.PopFirstMessage(&first));
    EXPECT_EQ(1u, first.id);
    EXPECT_EQ(2u, mgr.GetFirstMessage()->id);
}

TEST(SystemMessages, KindsOfTypes)
{
    struct Case {
        uint16_t type;
        uint8_t kind;
    };
    // Tests both sides of each range edge: 1 to 19 is kind 1, 100 to 106 is kind 2, 200 to 203 is
    // kind 3, and the types in the gaps fall to kind 0.
    const Case kCases[] = {{0, 0}, {1, 1}, {19, 1}, {20, 0}, {99, 0}, {100, 2}, {106, 2},
                           {107, 0}, {199, 0}, {200, 3}, {203, 3}, {204, 0}, {65535, 0}};
    for (const Case& c : kCases)
        EXPECT_EQ(c.kind, CSystemMessageManager::GetMsgKind(c.type)) << "type " << c.type;
}

TEST(SystemMessages, NumberingPerKind)
{
    CSystemMessageManager mgr;
    for (uint8_t kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(0u, mgr.GetTypeNumber(kind));
        EXPECT_EQ(1, mgr.GetTypeState(kind));
        EXPECT_FALSE(mgr.IsTypeLoaded(kind));
    }

    // The arguments are state, number and kind. Advancing from 9999 wraps to 0 and sets state 2,
    // which later advances keep.
    mgr.SetTypeState(1, 9999, 2);
    mgr.SetTypeState(2, 5, 2);  // taken once only
    EXPECT_EQ(9999u, mgr.GetTypeNumber(2));
    mgr.AdvanceTypeNumber(2);
    EXPECT_EQ(0u, mgr.GetTypeNumber(2));
    EXPECT_EQ(2, mgr.GetTypeState(2));
    mgr.AdvanceTypeNumber(2);
    EXPECT_EQ(1u, mgr.GetTypeNumber(2));
    EXPECT_EQ(2, mgr.GetTypeState(2));

    mgr.SetTypeState(2, 40, 4);  // no such kind
    mgr.AdvanceTypeNumber(4);
    mgr.SetTypeState(1, 7, 0);
    EXPECT_EQ(7u, mgr.GetTypeNumber(7)) << "other kinds answer with kind 0";
    EXPECT_EQ(1, mgr.GetTypeState(7));
    EXPECT_EQ(0u, mgr.GetTypeNumber(1));

    // An import merge renumbers a kind the logon already loaded.
    mgr.RenumberType(2, 300);
    EXPECT_EQ(300u, mgr.GetTypeNumber(2));
    EXPECT_EQ(1, mgr.GetTypeState(2));
    // A count of 10000 or more means a full ring, so 12000 gives number 0 with state 2 and not
    // 2000. The 300 above likewise puts state 2 back to 1.
    mgr.RenumberType(0, 12000);
    EXPECT_EQ(0u, mgr.GetTypeNumber(0));
    EXPECT_EQ(2, mgr.GetTypeState(0));
}

// An entry is the pair of kind and id, so 1/0, 1/2 and 3/0 can all wait together, while a second
// 1/0 is refused as long as the first is queued. Once popped it may return, but at the back: the
// next pop gives 1/2.
TEST(BackgroundMessages, PairsQueueOnceOldestFirst)
{
    CBackgroundMessageManager mgr;
    CBackgroundMessageManager::stBackgroundMessage out;
    EXPECT_FALSE(mgr.PopMessage(&out));
    EXPECT_TRUE(mgr.PushMessage(1, 0));
    EXPECT_FALSE(mgr.PushMessage(1, 0));
    EXPECT_TRUE(mgr.PushMessage(1, 2));
    EXPECT_TRUE(mgr.PushMessage(3, 0));
    EXPECT_EQ(3u, mgr.GetCount());
    ASSERT_TRUE(mgr.PopMessage(&out));
    EXPECT_EQ(1u, out.kind);
    EXPECT_EQ(0u, out.id);
    EXPECT_TRUE(mgr.PushMessage(1, 0)) << "queued again once taken";
    ASSERT_TRUE(mgr.PopMessage(&out));
    EXPECT_EQ(2u, out.id);
}
