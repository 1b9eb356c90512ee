#pragma once
// What each conversation allows its sender, one row per conversation: the
// rate, the text and picture limits, how a too-long text is refused, and
// where the sent message is remembered. The send road reads only these
// rows; a window holds none of these numbers itself.
#include "IM/ChatBase/Send/ChannelChatThrottle.h"
#include "IM/ChatBase/Send/ChatSendRate.h"

#include <cstddef>
#include <cstdint>

// The channel's public text and its whispers share one rate.
enum EChatConversation { CHAT_SEND_PRIVATE, CHAT_SEND_TEMP, CHAT_SEND_FLOCK, CHAT_SEND_DISCUSS, CHAT_SEND_CHANNEL, CHAT_SEND_WHISPER };

enum EChatRate {
    // A press closer than kChatSendGapMs to the last press that was let
    // through vanishes silently; a press on an empty input counts too.
    CHAT_RATE_GAP,
    // CChatSendRate on the chat clock's milliseconds.
    CHAT_RATE_WINDOW,
    // CChannelChatThrottle on the server's seconds.
    CHAT_RATE_RUN,
};

const uint32_t kChatSendGapMs = 500;
// The most text bytes of a record, its NUL included.
const size_t kChatMaxTextBytes = 8000;
const uint64_t kChatMaxPictureBytes = 1048576;
const uint8_t kChatNoKind = 0;

// One refusal as the user sees it: a notice line with nFace, or, with
// nFace 0, a message box. A "%ls" in the text takes the server clock's
// "(hh:mm:ss)".
struct stChatRefusal {
    const wchar_t* pszText;
    int nFace;
};

struct stChatSendRules {
    const char* pszName;
    EChatRate rate;
    // 0: a message with a picture is refused with noPictures once the rate
    // let it pass; a target's ban refuses it with the same text before.
    size_t nMaxPictures;
    stChatRefusal tooLong;
    stChatRefusal noPictures;
    // A header-only input is emptied rather than left as it was.
    bool bClearEmptyInput;
    // The input is emptied after the picture count, before the picture
    // bytes are added up and the record leaves, so the typing notice the
    // emptying raises reaches the peer ahead of the message.
    bool bClearBeforeSend;
    // The sender's own message is shown at once; the channel's public text
    // comes back from the server instead.
    bool bShowOwn;
    // Latest-contacts kind and history kind; kChatNoKind for none.
    uint8_t byLatestKind;
    uint8_t byHistoryKind;
};

const stChatSendRules& GetChatSendRules(EChatConversation conversation);

// The rate of one conversation window, of the kind its row names. Lives as
// long as the window. UI thread only.
class CChatSendGate {
public:
    typedef CChatSendRate::Verdict Verdict;
    explicit CChatSendGate(EChatRate rate) : m_rate(rate) {}
    // A press of the send button by an online sender, before the input is
    // read; only the gap rate measures presses.
    void NotePress(uint32_t dwNowMs);
    // The verdict on the message of the last press; dwNowMs is the chat
    // clock, dwServerSeconds the server's.
    Verdict Take(uint32_t dwNowMs, uint32_t dwServerSeconds);

private:
    EChatRate m_rate;
    bool m_bPressedOnce = false;
    bool m_bPressTooSoon = false;
    uint32_t m_dwLastPress = 0;
    CChatSendRate m_window;
    CChannelChatThrottle m_run;
};
