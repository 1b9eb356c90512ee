#pragma once
// Category 4: chat between two people, typing notices, window shakes,
// animated emoticons, temporary chats, system texts and notices. The structs
// are the fixed heads; a text follows where a length field says so. Texts
// are 8-bit in the system OEM code page.
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordList.h"

// The records of category 4, one line each (IMLib/Protocol/RecordList.h):
// sub-command, constant, layout, its size, way and log name.
#define CHAT_RECORDS(X)                                                                             \
    X(1, MESSAGE, stSendChatMsgChatUserCmd, 13, RECORD_BOTH, "private message")                    \
    X(2, INPUT_NOTIFY, stInputNotifyChatUserCmd, 11, RECORD_BOTH, "typing notice")                 \
    X(3, SYSTEM_TEXT, stSysMsgChatUserCmd, 13, RECORD_RECEIVED, "system text")                     \
    X(4, SHAKE_WINDOW, stShakeWindowChatUserCmd, 10, RECORD_BOTH, "window shake")                  \
    X(5, MAGIC_FACE, stPlayMagicFaceChatUserCmd, 12, RECORD_RECEIVED, "animated emoticon")         \
    X(6, MESSAGE_2, stSendChatMsgChatUserCmd, 13, RECORD_RECEIVED, "private message")              \
    X(7, NOTICE, stNoticeChatUserCmd, 9, RECORD_RECEIVED, "notice")                                \
    X(10, TEMP_MESSAGE, stTempChatMsgChatUserCmd, 17, RECORD_BOTH, "temporary-chat message")       \
    X(11, TEMP_MESSAGE_2, stTempChatMsgChatUserCmd, 17, RECORD_RECEIVED, "temporary-chat message")

namespace protocol {
const uint8_t CHAT_CMD = 4;
#define CHAT_PARA_CONSTANT(para, NAME, ...) const uint8_t CHAT_PARA_##NAME = para;
CHAT_RECORDS(CHAT_PARA_CONSTANT)
#undef CHAT_PARA_CONSTANT

// The relation flag of 4/1: the recipient is not among the sender's friends.
const uint8_t CHAT_RELATION_NOT_FRIEND = 2;
// System text types that go to their own windows instead of the messages.
const uint16_t CHAT_SYSTEXT_RECORD_304 = 304;
const uint16_t CHAT_SYSTEXT_RECORD_305 = 305;
// Notice kinds of 4/7.
const uint8_t CHAT_NOTICE_TEXT = 1;
const uint8_t CHAT_NOTICE_SYSTEM_MESSAGE = 2;
const uint8_t CHAT_NOTICE_WEB = 4;
// The system-message type a notice of kind 2 becomes.
const uint16_t CHAT_NOTICE_MESSAGE_TYPE = 300;
// Longest text of 4/3, 4/5 and 4/7.
const uint16_t kMaxChatNoticeText = 1024;
} // namespace protocol

#pragma pack(push, 1)

// 4/1 and 4/6: a private message. On receipt the peer is the sender.
struct stSendChatMsgChatUserCmd : stNullUserCmd {
    stSendChatMsgChatUserCmd() : stNullUserCmd(protocol::CHAT_CMD, protocol::CHAT_PARA_MESSAGE) {}
    uint32_t dwPeerID = 0;
    uint8_t byRelation = 0;
    uint16_t wTextLen = 0;  // with the NUL
    // char text[wTextLen]
};

// 4/2: the sender is typing (1) or stopped.
struct stInputNotifyChatUserCmd : stNullUserCmd {
    stInputNotifyChatUserCmd() : stNullUserCmd(protocol::CHAT_CMD, protocol::CHAT_PARA_INPUT_NOTIFY) {}
    uint32_t dwSenderID = 0;
    uint8_t byTyping = 0;
};

// 4/3: a system text.
struct stSysMsgChatUserCmd : stNullUserCmd {
    stSysMsgChatUserCmd() : stNullUserCmd(protocol::CHAT_CMD, protocol::CHAT_PARA_SYSTEM_TEXT) {}
    uint16_t wType = 0;
    uint8_t byValueA = 0;
    uint16_t wValueB = 0;
    uint16_t wTextLen = 0;
    // char text[wTextLen]
};

// 4/4: the sender shakes the chat window.
struct stShakeWindowChatUserCmd : stNullUserCmd {
    stShakeWindowChatUserCmd() : stNullUserCmd(protocol::CHAT_CMD, protocol::CHAT_PARA_SHAKE_WINDOW) {}
    uint32_t dwSenderID = 0;
};

// 4/5: an animated emoticon; the text runs to its NUL.
struct stPlayMagicFaceChatUserCmd : stNullUserCmd {
    stPlayMagicFaceChatUserCmd() : stNullUserCmd(protocol::CHAT_CMD, protocol::CHAT_PARA_MAGIC_FACE) {}
    uint32_t dwSenderID = 0;
    uint16_t wTextLen = 0;  // with the NUL, at most 1024
    // char text[]
};

// 4/5 as the client sends it: the receiver instead of the sender. The
// buffer holds room for two bytes per unit of the text, zeros after its NUL.
struct stSendGlimmerUserCmd : stNullUserCmd {
    stSendGlimmerUserCmd() : stNullUserCmd(protocol::CHAT_CMD, protocol::CHAT_PARA_MAGIC_FACE) {}
    uint32_t dwPeerID = 0;
    uint16_t wTextLen = 0;  // with the NUL
    // char text[]
};
static_assert(sizeof(stSendGlimmerUserCmd) == 12, "4/5 head is 12 bytes");

// 4/7: a notice.
struct stNoticeChatUserCmd : stNullUserCmd {
    stNoticeChatUserCmd() : stNullUserCmd(protocol::CHAT_CMD, protocol::CHAT_PARA_NOTICE) {}
    uint8_t byKind = 0;
    uint16_t wTextLen = 0;
    // char text[wTextLen]
};

// 4/10 and 4/11: a message from someone met in a flock (chat type 0) or a
// discussion group (1).
struct stTempChatMsgChatUserCmd : stNullUserCmd {
    stTempChatMsgChatUserCmd() : stNullUserCmd(protocol::CHAT_CMD, protocol::CHAT_PARA_TEMP_MESSAGE) {}
    uint32_t dwSenderID = 0;
    uint32_t dwGroupID = 0;
    uint16_t wTextLen = 0;
    uint8_t byChatType = 0;
    // char text[wTextLen], NUL-terminated
};

#pragma pack(pop)

#define CHAT_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::CHAT_CMD, __VA_ARGS__)
CHAT_RECORDS(CHAT_RECORD_LAYOUT)
#undef CHAT_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kChatRecords[] = {CHAT_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
