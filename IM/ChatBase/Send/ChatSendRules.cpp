/*
 * Holds the send limits as a constant table and applies the rate that a row names. SendChat
 * reports each press through NotePress and later asks Take for the verdict. Under the gap rate the
 * verdict is already settled at the press; the other two rates count in Take, each on its own
 * clock.
 */
#include "IM/ChatBase/Send/ChatSendRules.h"

#include "IMLib/Protocol/NoticeFaces.h"

namespace {
// A face of 0 makes the send road show a message box instead of a notice line.
const int kBox = 0;
const uint8_t kLatestPrivate = 1;
const uint8_t kLatestDiscuss = 2;
const uint8_t kLatestFlock = 3;
const uint8_t kLatestTemp = 4;
const uint8_t kHistoryOfUser = 6;
const uint8_t kHistoryOfFlock = 7;
const uint8_t kHistoryOfDiscuss = 8;
// The ban text of a conversation that never bans pictures.
const stChatRefusal kNeverBanned = {L"", kFaceFailed};
const stChatRefusal kNoChannelPictures = {L"语音频道不支持图片发送，发送失败。 %ls", kFaceFailed};

// name, rate, most pictures, too long, pictures banned, empty input cleared,
// input cleared before the send, own message shown, latest kind, history kind
const stChatSendRules kRules[] = {
    {"private", CHAT_RATE_GAP, 10, {L" 消息太长, 请截短消息。 %ls", kFaceFailed}, kNeverBanned, false, true, true, kLatestPrivate,
     kHistoryOfUser},
    {"temp", CHAT_RATE_GAP, 10, {L"消息太长, 请截短消息。", kBox}, kNeverBanned, true, false, true, kLatestTemp, kHistoryOfUser},
    {"flock", CHAT_RATE_WINDOW, 1, {L" 消息太长, 请截短消息。", kFaceNotice}, {L" 该群不允许发送图片，发送失败。%ls", kFaceFailed},
     false, false, true, kLatestFlock, kHistoryOfFlock},
    {"discuss", CHAT_RATE_WINDOW, 1, {L"消息太长, 请截短消息。", kBox}, kNeverBanned, false, false, true, kLatestDiscuss,
     kHistoryOfDiscuss},
    {"channel", CHAT_RATE_RUN, 0, {L" 消息太长, 请截短消息。", kFaceNotice}, kNoChannelPictures, false, false, false, kChatNoKind,
     kChatNoKind},
    {"whisper", CHAT_RATE_RUN, 0, {L" 消息太长, 请截短消息。", kFaceNotice}, kNoChannelPictures, false, false, true, kChatNoKind,
     kChatNoKind},
};
// One row for each conversation, in the order of EChatConversation.
static_assert(sizeof(kRules) / sizeof(kRules[0]) == CHAT_SEND_WHISPER + 1, "a row for every conversation");
} // namespace

const stChatSendRules& GetChatSendRules(EChatConversation conversation)
{
    // The enumerator is the row index, so a new conversation needs its row at the same place; the
    // assertion checks the number of rows, not their order.
    return kRules[conversation];
}

void CChatSendGate::NotePress(uint32_t dwNowMs)
{
    if (m_rate != CHAT_RATE_GAP)
        return;
    // m_bPressedOnce lets the first press through even when the clock reads less than 500. The
    // unsigned difference stays right when the clock wraps.
    m_bPressTooSoon = m_bPressedOnce && dwNowMs - m_dwLastPress < kChatSendGapMs;
    // A refused press does not move the mark: after presses at 1000 and 1300 ms, one at 1500
    // passes, as it is measured from 1000.
    if (m_bPressTooSoon)
        return;
    m_bPressedOnce = true;
    m_dwLastPress = dwNowMs;
}

CChatSendGate::Verdict CChatSendGate::Take(uint32_t dwNowMs, uint32_t dwServerSeconds)
{
    switch (m_rate) {
    case CHAT_RATE_GAP:
        // The gap rate refuses without a notice.
        return m_bPressTooSoon ? CChatSendRate::REFUSE_SILENTLY : CChatSendRate::PASS;
    case CHAT_RATE_WINDOW:
        return m_window.Take(dwNowMs);
    case CHAT_RATE_RUN:
        switch (m_run.Check(dwServerSeconds)) {
        case CChannelChatThrottle::ALLOW:
            return CChatSendRate::PASS;
        case CChannelChatThrottle::REFUSE_WITH_NOTICE:
            return CChatSendRate::REFUSE_WITH_NOTICE;
        case CChannelChatThrottle::REFUSE_SILENTLY:
            return CChatSendRate::REFUSE_SILENTLY;
        }
    }
    // Reached only with a rate outside the enum, which is refused.
    return CChatSendRate::REFUSE_SILENTLY;
}
