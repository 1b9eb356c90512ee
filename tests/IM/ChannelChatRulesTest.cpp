// The channel chat's rules without a window: the shared throttle on server
// seconds, the display queue with its credit, and the bytes of both records.
#include "IM/VoiceChannel/Chat/ChannelChatQueue.h"
#include "IM/VoiceChannel/Chat/ChannelChatRecords.h"
#include "IM/ChatBase/Send/ChannelChatThrottle.h"
#include "IMLib/Protocol/VoiceCmd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the throttle, the display queue and the record builders directly with plain seconds,
// numbered messages and short texts, so no window, clock or connection takes part. The throttle
// tests feed send times in rising order and compare verdicts; the queue tests give
// CChannelChatQueue a callback that notes sender ids in the order of showing. The record tests
// keep the returned bytes in the fixture and read them back by offset and through the wire
// structs.
typedef CChannelChatThrottle T;

// Sends at the given seconds and collects the verdicts.
std::vector<T::EVerdict> SendAt(T& throttle, const std::vector<uint32_t>& times)
{
    std::vector<T::EVerdict> out;
    for (uint32_t t : times)
        out.push_back(throttle.Check(t));
    return out;
}

// The eight sends fall at 1000, 1003 and so on up to 1021, so no gap is long enough to reset the
// count. The lock runs from the refusal at 1021: 1022 and 1023 are silent, 1024 is open again.
TEST(ChannelChatThrottle, EighthOfABurstIsRefusedThenSilenceThenFreshCounters)
{
    T throttle;
    std::vector<uint32_t> times;
    for (uint32_t i = 0; i < 8; ++i)
        times.push_back(1000 + i * 3);
    const std::vector<T::EVerdict> burst = SendAt(throttle, times);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(T::ALLOW, burst[i]) << i;
    EXPECT_EQ(T::REFUSE_WITH_NOTICE, burst[7]);
    const uint32_t lock = times.back();
    EXPECT_EQ(T::REFUSE_SILENTLY, throttle.Check(lock + 1));
    EXPECT_EQ(T::REFUSE_SILENTLY, throttle.Check(lock + 2));
    // After the lock the counters start from zero: seven more pass.
    std::vector<uint32_t> again;
    for (uint32_t i = 0; i < 8; ++i)
        again.push_back(lock + 3 + i);
    // One-second steps from 1024 to 1030 pass, and 1031 is the eighth again.
    const std::vector<T::EVerdict> second = SendAt(throttle, again);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(T::ALLOW, second[i]) << i;
    EXPECT_EQ(T::REFUSE_WITH_NOTICE, second[7]);
}

TEST(ChannelChatThrottle, AFourSecondGapResetsTheBurst)
{
    T throttle;
    uint32_t t = 500;
    for (int i = 0; i < 7; ++i, t += 3)
        ASSERT_EQ(T::ALLOW, throttle.Check(t));
    // The loop leaves t at 521, three seconds after the last send at 518; one more makes 522. The
    // next seven run to 540, and 543 is refused.
    t += 1;  // 4 s after the last
    for (int i = 0; i < 7; ++i, t += 3)
        EXPECT_EQ(T::ALLOW, throttle.Check(t)) << i;
    EXPECT_EQ(T::REFUSE_WITH_NOTICE, throttle.Check(t));
}

CChatMessageManager::stP2PChatMessage Msg(uint32_t dwSender)
{
    CChatMessageManager::stP2PChatMessage m;
    m.senderId = dwSender;
    return m;
}

TEST(ChannelChatQueue, CreditShowsOneThenTheRestWaitForTicks)
{
    std::vector<uint32_t> shown;
    CChannelChatQueue queue([&](const CChannelChatQueue::Message& m) { shown.push_back(m.senderId); });
    queue.Queue(Msg(1), false);
    queue.Queue(Msg(2), false);
    queue.Queue(Msg(3), false);
    queue.Queue(Msg(9), true);  // staff or my own: at once
    // Message 1 spent the credit, so 2 and 3 wait, while 9 passes them without needing one.
    EXPECT_EQ((std::vector<uint32_t>{1, 9}), shown);
    queue.Flush();
    queue.Flush();
    EXPECT_EQ((std::vector<uint32_t>{1, 9, 2, 3}), shown);
    // The credit is back once the waiting messages are out, so 4 shows on arrival and the two
    // ticks after it must not show it twice.
    EXPECT_EQ(1u, queue.Credit());
    // An empty queue with the credit spent: the tick takes nothing.
    queue.Queue(Msg(4), false);
    queue.Flush();
    queue.Flush();
    EXPECT_EQ((std::vector<uint32_t>{1, 9, 2, 3, 4}), shown);
}

TEST(ChannelChatQueue, The301stDropsTheOldest)
{
    std::vector<uint32_t> shown;
    CChannelChatQueue queue([&](const CChannelChatQueue::Message& m) { shown.push_back(m.senderId); });
    queue.Queue(Msg(0), false);  // takes the credit
    for (uint32_t i = 1; i <= 301; ++i)
        queue.Queue(Msg(i), false);
    // Messages 1 to 301 are one more than fits, so 1 is dropped and the tick shows 2 right after
    // 0.
    EXPECT_EQ(CChannelChatQueue::kMaxQueued, queue.Size());
    queue.Flush();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(2u, shown[1]);
}

class ChannelChatRecordsTest : public ::testing::Test {
protected:
    std::vector<uint8_t> m_sent;
    // Keeps the record; false for none.
    bool Keep(const std::vector<uint8_t>& record)
    {
        m_sent = record;
        return !record.empty();
    }
};

TEST_F(ChannelChatRecordsTest, TextRecordBytes)
{
    ASSERT_TRUE(Keep(ChannelChatRecords::ChannelTextRecord(L"ab\x4E2D", 88001, 1001)));
    // Twenty header bytes, then a, b, two bytes for the Chinese character and the NUL. The size is
    // asserted first because the header copy and the iterators below rely on it.
    ASSERT_EQ(20u + 5u, m_sent.size());
    EXPECT_EQ(13, m_sent[0]);
    EXPECT_EQ(63, m_sent[1]);
    stChannelTextCmd head;
    memcpy(&head, m_sent.data(), sizeof(head));
    EXPECT_EQ(88001u, head.qwChannelID);
    EXPECT_EQ(1001u, head.dwSenderID);
    EXPECT_EQ(5u, head.wTextLen);
    EXPECT_EQ(0u, head.dwTimestamp);
    // "中" in code page 936, then the NUL.
    EXPECT_EQ(std::vector<uint8_t>({'a', 'b', 0xD6, 0xD0, 0}), std::vector<uint8_t>(m_sent.begin() + 20, m_sent.end()));
}

TEST_F(ChannelChatRecordsTest, WhisperRecordBytes)
{
    ASSERT_TRUE(Keep(ChannelChatRecords::WhisperRecord(L"hi", 88001, 1001, 1002)));
    ASSERT_EQ(24u + 3u, m_sent.size());
    EXPECT_EQ(13, m_sent[0]);
    EXPECT_EQ(145, m_sent[1]);
    stWhisperCmd head;
    memcpy(&head, m_sent.data(), sizeof(head));
    EXPECT_EQ(1001u, head.dwSenderID);
    EXPECT_EQ(1002u, head.dwPartnerID);
    EXPECT_EQ(3u, head.wTextLen);
    EXPECT_EQ(0, m_sent.back());
}

TEST_F(ChannelChatRecordsTest, EightThousandBytesWithTheNulAndNotOneMore)
{
    struct Case { size_t nChars; bool bSent; };
    const Case kCases[] = {{7999, true}, {8000, false}};
    for (const Case& c : kCases) {
        m_sent.clear();
        const std::wstring text(c.nChars, L'x');
        EXPECT_EQ(c.bSent, Keep(ChannelChatRecords::ChannelTextRecord(text, 1, 2))) << c.nChars;
        EXPECT_EQ(c.bSent, Keep(ChannelChatRecords::WhisperRecord(text, 1, 2, 3))) << c.nChars;
        // Keep overwrites m_sent, so this measures the whisper record: 24 header bytes plus 7999
        // characters and the NUL, or nothing when the text with its NUL comes to 8001.
        EXPECT_EQ(c.bSent ? 24u + 8000u : 0u, m_sent.size()) << c.nChars;
    }
    // Four thousand Chinese characters are 8000 bytes without their NUL.
    EXPECT_FALSE(Keep(ChannelChatRecords::ChannelTextRecord(std::wstring(4000, L'\x4E2D'), 1, 2)));
}

} // namespace
