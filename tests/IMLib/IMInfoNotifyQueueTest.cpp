// The queue of things waiting for the user's attention.
#include "IMLib/IMInfoNotifyQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {
typedef stIMInfoNotifyItem Item;

// Writes each item as (kind,extra,id) with nothing between items, so a whole list can be compared
// with one string. An empty list gives an empty string.
std::string Show(const std::vector<Item>& items)
{
    std::string out;
    for (const Item& item : items)
        out += "(" + std::to_string(item.dwKind) + "," + std::to_string(item.wExtra) + "," + std::to_string(item.dwID) + ")";
    return out;
}

// The entries, oldest first, read through the public operations only.
std::string Contents(CIMInfoNotifyQueue& queue)
{
    // Popping until the queue is empty yields the newest entry first, so the list is reversed
    // before it is shown. The entries are then pushed back oldest first, which restores the
    // original order and lets a test go on using the queue after looking at it.
    std::vector<Item> newestFirst;
    Item item;
    while (queue.GetLastNotify(true, item))
        newestFirst.push_back(item);
    std::vector<Item> oldestFirst(newestFirst.rbegin(), newestFirst.rend());
    for (const Item& back : oldestFirst)
        queue.PushNotify(back);
    return Show(oldestFirst);
}

// Each test gets its own queue instance, since entries left in a shared one would change counts
// and order in the next test.
class NotifyQueue : public ::testing::Test {
protected:
    void SetUp() override { m_pQueue = Singleton<CIMInfoNotifyQueue>::NewInstance(); }
    void TearDown() override { Singleton<CIMInfoNotifyQueue>::RemoveInstance(); }
    CIMInfoNotifyQueue* m_pQueue = nullptr;
};
} // namespace

TEST_F(NotifyQueue, PushKeepsOneEntryPerConversationAtTheNewestEnd)
{
    struct Case {
        const char* name;
        std::vector<Item> pushes;
        std::vector<bool> results;
        const char* contents;
    };
    // Shown by Show as 4294967295, the largest 32-bit value, in the expected texts of the system
    // messages.
    const uint32_t kNone = kNotifyNoSource;
    // Items are written as {kind, extra, id}. The extra value is no part of a conversation's
    // identity: in the second case {1,9,100} meets {1,0,100} at the newest end, so the push
    // returns false and the stored extra stays 0. A repeat found further back returns true,
    // because it moves.
    const Case kCases[] = {
        {"a repeat moves to the newest end", {{1, 0, 100}, {3, 0, 7}, {1, 0, 100}}, {true, true, true}, "(3,0,7)(1,0,100)"},
        {"a repeat already newest changes nothing",
         {{1, 0, 100}, {3, 0, 7}, {1, 0, 100}, {1, 9, 100}},
         {true, true, true, false},
         "(3,0,7)(1,0,100)"},
        {"same id of another kind is another conversation", {{1, 0, 5}, {4, 0, 5}, {2, 0, 5}}, {true, true, true}, "(1,0,5)(4,0,5)(2,0,5)"},
        {"system messages always append", {{0, 12, kNone}, {0, 12, kNone}}, {true, true}, "(0,12,4294967295)(0,12,4294967295)"},
        {"background messages always append", {{5, 0, 1}, {1, 0, 8}, {5, 0, 1}}, {true, true, true}, "(5,0,1)(1,0,8)(5,0,1)"},
        {"the middle one of three moves", {{3, 0, 1}, {3, 0, 2}, {3, 0, 3}, {3, 0, 2}}, {true, true, true, true}, "(3,0,1)(3,0,3)(3,0,2)"},
    };
    for (const Case& c : kCases) {
        // A new queue for each case keeps the entries of the case before out of it. The pointer
        // has to be fetched again, because the instance SetUp stored has just been removed.
        Singleton<CIMInfoNotifyQueue>::RemoveInstance();
        m_pQueue = Singleton<CIMInfoNotifyQueue>::NewInstance();
        for (size_t i = 0; i < c.pushes.size(); ++i)
            EXPECT_EQ(c.results[i], m_pQueue->PushNotify(c.pushes[i])) << c.name << " push " << i;
        EXPECT_EQ(c.contents, Contents(*m_pQueue)) << c.name;
    }
}

TEST_F(NotifyQueue, GetNotifyFindsTheNewestMatchAndRemovesOnlyIt)
{
    // Two system entries with different ids, and id 100 under both kind 1 and kind 4, let the
    // lookups below show which fields decide a match.
    for (const Item& item : std::vector<Item>{{0, 11, 42}, {1, 0, 100}, {0, 12, kNotifyNoSource}, {4, 0, 100}, {5, 0, 1}, {3, 0, 9}})
        m_pQueue->PushNotify(item);

    struct Case {
        const char* name;
        uint32_t kind, id;
        bool found;
        const char* item;
    };
    // Kinds 0 and 5 match whatever id is asked for: id 42 still finds the newer (0,12,...) entry,
    // and id 77 finds the background entry stored with id 1. The rows for kinds 1, 3 and 4 need
    // the id to match as well.
    const Case kCases[] = {
        {"system: the newest whatever the id", 0, 42, true, "(0,12,4294967295)"},
        {"private by id", 1, 100, true, "(1,0,100)"},
        {"private with another id", 1, 101, false, ""},
        {"temporary chat by id", 4, 100, true, "(4,0,100)"},
        {"flock by id", 3, 9, true, "(3,0,9)"},
        {"discussion group absent", 2, 9, false, ""},
        {"background", 5, 77, true, "(5,0,1)"},
        {"unknown kind", 6, 1, false, ""},
    };
    for (const Case& c : kCases) {
        // The 99s match no stored entry, so a lookup that returned true without filling the item
        // would fail the comparison.
        Item out(99, 99, 99);
        EXPECT_EQ(c.found, m_pQueue->GetNotify(false, c.kind, c.id, out)) << c.name;
        if (c.found)
            EXPECT_EQ(c.item, Show({out})) << c.name;
    }
    // With false as first argument a lookup only copies, so all six entries are still there.
    EXPECT_EQ(6u, m_pQueue->GetCount());

    Item out;
    // Removal takes one entry at a time, newest first: (0,12,...) goes, then (0,11,42), and the
    // third attempt finds no system entry left.
    ASSERT_TRUE(m_pQueue->GetNotify(true, 0, 0, out));
    EXPECT_EQ("(0,11,42)(1,0,100)(4,0,100)(5,0,1)(3,0,9)", Contents(*m_pQueue));
    ASSERT_TRUE(m_pQueue->GetNotify(true, 0, 0, out));
    EXPECT_EQ("(0,11,42)", Show({out}));
    EXPECT_FALSE(m_pQueue->GetNotify(true, 0, 0, out));
    // Only the temporary chat with id 100 goes; the private conversation with the same id stays.
    ASSERT_TRUE(m_pQueue->GetNotify(true, 4, 100, out));
    EXPECT_EQ("(1,0,100)(5,0,1)(3,0,9)", Contents(*m_pQueue));
}

TEST_F(NotifyQueue, LatestAndLastEntries)
{
    // The entry put in beforehand must survive: the call adds to the caller's list without
    // clearing it, and returns true even when the queue is empty.
    std::vector<Item> latest{{9, 9, 9}};
    EXPECT_TRUE(m_pQueue->GetLatestNotifies(latest));
    EXPECT_EQ("(9,9,9)", Show(latest));
    Item out;
    EXPECT_FALSE(m_pQueue->GetLastNotify(false, out));
    EXPECT_TRUE(m_pQueue->IsEmpty());

    // Seven entries are more than one call hands out: ids 7 down to 3 come back, newest first,
    // while 1 and 2 are left out. Reading them removes nothing, so the count stays 7.
    for (uint32_t id = 1; id <= 7; ++id)
        m_pQueue->PushNotify({1, 0, id});
    latest.clear();
    EXPECT_TRUE(m_pQueue->GetLatestNotifies(latest));
    EXPECT_EQ("(1,0,7)(1,0,6)(1,0,5)(1,0,4)(1,0,3)", Show(latest));
    EXPECT_EQ(7u, m_pQueue->GetCount());

    ASSERT_TRUE(m_pQueue->GetLastNotify(false, out));
    EXPECT_EQ("(1,0,7)", Show({out}));
    EXPECT_EQ(7u, m_pQueue->GetCount());

    Singleton<CIMInfoNotifyQueue>::RemoveInstance();
    m_pQueue = Singleton<CIMInfoNotifyQueue>::NewInstance();
    m_pQueue->PushNotify({3, 0, 1});
    ASSERT_TRUE(m_pQueue->GetLastNotify(true, out));
    EXPECT_TRUE(m_pQueue->IsEmpty());
    latest.clear();
    EXPECT_TRUE(m_pQueue->GetLatestNotifies(latest));
    EXPECT_TRUE(latest.empty());
}

TEST_F(NotifyQueue, PushersAndReadersOnTwoThreadsLoseNothing)
{
    // Kind 0 always appends, so every push must be there at the end; the
    // reader copies and moves entries meanwhile.
    const int kPushes = 20000;
    // The lambda uses kPushes and the fixture by reference, so the thread has to be joined before
    // the test returns. 20000 fits in 16 bits, so each pushed item has its own extra value.
    std::thread pusher([&] {
        for (int i = 0; i < kPushes; ++i)
            m_pQueue->PushNotify({0, static_cast<uint16_t>(i), kNotifyNoSource});
    });
    for (int i = 0; i < 2000; ++i) {
        std::vector<Item> latest;
        m_pQueue->GetLatestNotifies(latest);
        EXPECT_LE(latest.size(), CIMInfoNotifyQueue::kLatestCount);
        Item out;
        // The pop and the push are two separate calls, so the pusher may add entries between them
        // and the item may come back at another place. Order is therefore not checked, only the
        // count.
        if (m_pQueue->GetLastNotify(true, out))
            m_pQueue->PushNotify(out);
    }
    // Counting before the join could miss pushes still to come.
    pusher.join();
    EXPECT_EQ(static_cast<unsigned>(kPushes), m_pQueue->GetCount());
}
