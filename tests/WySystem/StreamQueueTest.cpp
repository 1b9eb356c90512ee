/*
 * Checks a byte queue kept in one ring: a push by length returns the address where the caller
 * writes the message, and a pop hands back an address and a length. PushText and PopText turn both
 * into strings, so placement, order, growth and refusal show up as plain comparisons. The
 * single-threaded tests fix what happens at the ring's edges, when it is full, empty, cleared or
 * asked for an impossible length. The last test shares a locked queue between two producer threads
 * and one consumer, where the lock has to span both the queue call and the consumer's copy.
 */
#include "WySystem/StreamQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {
std::string Bytes(size_t n, char c)
{
    return std::string(n, c);
}

// Push only reserves the space, so the bytes are copied in afterwards. The address goes back to
// the test for placement checks; null means that the push was refused and nothing was written.
unsigned char* PushText(CStreamQueue& q, const std::string& s)
{
    unsigned char* p = q.Push(static_cast<uint32_t>(s.size()));
    if (p)
        memcpy(p, s.data(), s.size());
    return p;
}

std::string PopText(CStreamQueue& q, uint32_t nMax = 0xFFFFFFFF)
{
    CStreamQueue::stMsg msg = {};
    if (q.Pop(msg, nMax) != CStreamQueue::Pop_Done)
        return "<none>";
    return std::string(reinterpret_cast<char*>(msg.pData), msg.nLength);
}
} // namespace

TEST(StreamQueue, MessageThatDoesNotFitAtTheEndWrapsToTheStart)
{
    CStreamQueue q(100);
    unsigned char* base = PushText(q, Bytes(40, 'A'));
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(base + 40, PushText(q, Bytes(40, 'B')));
    EXPECT_EQ(Bytes(40, 'A'), PopText(q));
    EXPECT_EQ(base, PushText(q, Bytes(30, 'C')));  // 20 left at the end, 40 free at the start
    EXPECT_EQ(Bytes(40, 'B'), PopText(q));         // the head follows the writer back to 0
    // With B gone, C occupies 0 to 29 and D follows it at 30. The capacity checked at the end is
    // still 100, so the wrap was served without growing.
    EXPECT_EQ(base + 30, PushText(q, Bytes(20, 'D')));
    EXPECT_EQ(Bytes(30, 'C'), PopText(q));
    EXPECT_EQ(Bytes(20, 'D'), PopText(q));
    EXPECT_TRUE(q.Empty());
    EXPECT_EQ(100u, q.getMemorySize());
}

TEST(StreamQueue, RingFilledToTheByteGrowsAndKeepsOrder)
{
    struct Case {
        const char* name;
        std::vector<int> ops;  // positive: push that many bytes; 0: pop
        uint32_t capacityAfter;
    };
    // In the second case 60 and 40 fill the ring, the pop frees 0 to 59, the next 60 fills that
    // gap and one more byte forces growth to 200. In the third, 250 bytes exceed a step of 100, so
    // the ring becomes 100 + 250 = 350. In the last, 20 bytes are left at the end but exactly 50
    // at the start, so nothing grows.
    const Case kCases[] = {
        {"exactly full, then one byte", {100, 1}, 200},
        {"wrapped full, then one byte", {60, 40, 0, 60, 1}, 200},
        {"larger than the grow step", {10, 250}, 350},
        {"fits exactly after a wrap", {50, 30, 0, 50}, 100},
    };
    for (const Case& c : kCases) {
        CStreamQueue q(100);
        std::vector<std::string> expected;
        // Index of the oldest message still queued. Popped entries stay in the vector, so
        // expected.size() - front is the count the queue must report.
        size_t front = 0;
        // A letter of its own for each message makes a swapped or overwritten one compare unequal,
        // even at equal length.
        char tag = 'a';
        for (int op : c.ops) {
            if (op == 0) {
                EXPECT_EQ(expected[front++], PopText(q)) << c.name;
                continue;
            }
            expected.push_back(Bytes(op, tag++));
            EXPECT_NE(nullptr, PushText(q, expected.back())) << c.name;
        }
        EXPECT_EQ(c.capacityAfter, q.getMemorySize()) << c.name;
        EXPECT_EQ(expected.size() - front, q.GetSize()) << c.name;
        while (front < expected.size())
            EXPECT_EQ(expected[front++], PopText(q)) << c.name;
        EXPECT_TRUE(q.Empty()) << c.name;
    }
}

TEST(StreamQueue, PopWithASmallerMaximumLeavesTheMessageQueued)
{
    CStreamQueue q(64);
    PushText(q, "hello world");
    CStreamQueue::stMsg msg = {};
    EXPECT_EQ(CStreamQueue::Pop_TooLong, q.Pop(msg, 5));
    // The length is filled in although the pop was refused, so a caller can learn the size it
    // needs and try again. A maximum equal to the length, 11, is enough.
    EXPECT_EQ(11u, msg.nLength);
    EXPECT_EQ(1u, q.GetSize());
    EXPECT_EQ("hello world", PopText(q, 11));
    EXPECT_EQ(CStreamQueue::Pop_Empty, q.Pop(msg, 100));
    EXPECT_TRUE(q.Pop());  // nothing to drop
}

TEST(StreamQueue, DefaultQueueGrowsToItsFirstMessage)
{
    CStreamQueue q;
    EXPECT_EQ(0u, q.getMemorySize());
    EXPECT_NE(nullptr, PushText(q, Bytes(37, 'x')));
    EXPECT_EQ(37u, q.getMemorySize());
    EXPECT_EQ(Bytes(37, 'x'), PopText(q));
}

TEST(StreamQueue, ClearKeepsTheRingAndIndexIteratesOldestFirst)
{
    CStreamQueue q(32);
    PushText(q, "one");
    PushText(q, "three");
    std::vector<uint32_t> lengths;
    for (const CStreamQueue::stMsg& m : q)
        lengths.push_back(m.nLength);
    EXPECT_EQ((std::vector<uint32_t>{3, 5}), lengths);
    EXPECT_EQ(0, memcmp(q.GetFront(), "one", 3));
    // The result tells whether the queue is empty after the drop: false here, because "three" is
    // still queued.
    EXPECT_FALSE(q.Pop());
    q.Clear();
    EXPECT_TRUE(q.Empty());
    EXPECT_EQ(0u, q.GetSize());
    EXPECT_EQ(32u, q.getMemorySize());
    EXPECT_EQ(nullptr, q.GetFront());
}

TEST(StreamQueue, ZeroOrHugeLengthIsRefusedAndTheQueueStaysUsable)
{
    CStreamQueue q(16);
    EXPECT_EQ(nullptr, q.Push(0u));
    EXPECT_FALSE(q.Push(nullptr, 4));
    PushText(q, Bytes(10, 'k'));
    // A refused push must leave the count, the capacity and the message already held as they were.
    EXPECT_EQ(nullptr, q.Push(0xFFFFFFFFu));  // the ring cannot grow that far
    EXPECT_EQ(1u, q.GetSize());
    EXPECT_EQ(16u, q.getMemorySize());
    EXPECT_EQ(Bytes(10, 'k'), PopText(q));
}

// Producers write (producer, sequence) records of varying length; the one
// consumer sees every record once, each producer's in order.
TEST(SafeStreamQueue, TwoProducersOneConsumerLoseNothing)
{
    const uint32_t kPerProducer = 50000;
    CSafeStreamQueue q(4096);
    auto producer = [&](uint32_t id) {
        unsigned char rec[64];
        for (uint32_t seq = 0; seq < kPerProducer; ++seq) {
            // Lengths run from 8 to 57, so a record fits in the 64-byte arrays on both sides. The
            // consumer recomputes the length from id and seq: id 1, seq 10 gives 8 + 71 % 50 = 29.
            uint32_t len = 8 + (seq * 7 + id) % 50;
            memcpy(rec, &id, 4);
            memcpy(rec + 4, &seq, 4);
            for (uint32_t i = 8; i < len; ++i)
                rec[i] = static_cast<unsigned char>(seq + i);
            q.Lock();
            bool ok = q.Push(rec, len);
            q.Unlock();
            // Checked after Unlock, because a failed ASSERT returns from the lambda and would
            // otherwise leave the queue locked for the other threads.
            ASSERT_TRUE(ok);
        }
    };
    std::thread a(producer, 0), b(producer, 1);
    uint32_t next[2] = {0, 0};
    uint32_t received = 0, faults = 0;
    unsigned char copy[64];
    while (received < 2 * kPerProducer && faults == 0) {
        q.Lock();
        CStreamQueue::stMsg msg;
        // The copy has to happen under the same lock as the pop: once it is released, a producer
        // may overwrite or move the bytes behind msg.pData.
        int r = q.Pop(msg, sizeof(copy));
        if (r == CStreamQueue::Pop_Done)
            memcpy(copy, msg.pData, msg.nLength);
        q.Unlock();
        if (r == CStreamQueue::Pop_Empty) {
            std::this_thread::yield();
            continue;
        }
        ++received;
        uint32_t id, seq;
        memcpy(&id, copy, 4);
        memcpy(&seq, copy + 4, 4);
        // The order of the tests matters: id is checked against 1 before it indexes next, which
        // has two entries.
        if (r != CStreamQueue::Pop_Done || id > 1 || seq != next[id] || msg.nLength != 8 + (seq * 7 + id) % 50) {
            ++faults;
            break;
        }
        for (uint32_t i = 8; i < msg.nLength; ++i)
            if (copy[i] != static_cast<unsigned char>(seq + i))
                ++faults;
        ++next[id];
    }
    a.join();
    b.join();
    EXPECT_EQ(0u, faults);
    EXPECT_EQ(kPerProducer, next[0]);
    EXPECT_EQ(kPerProducer, next[1]);
    EXPECT_TRUE(q.Empty());
}
