#pragma once
// Category 4: chat between two people, typing notices, window shakes,
// animated emoticons, temporary chats, system texts and notices. The structs
// are the fixed heads; a text follows where a length field says so. Texts
// are 8-bit in the system OEM code page.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t CHAT_CMD = 4;
const uint8_t CHAT_PARA_MESSAGE = 1;
const uint8_t CHAT_PARA_INPUT_NOTIFY = 2;
const uint8_t CHAT_PARA_SYSTEM_TEXT = 3;
const uint8_t CHAT_PARA_SHAKE_WINDOW = 4;
const uint8_t CHAT_PARA_MAGIC_FACE = 5;
const uint8_t CHAT_PARA_MESSAGE_2 = 6;
const uint8_t CHAT_PARA_NOTICE = 7;
const uint8_t CHAT_PARA_TEMP_MESSAGE = 10;
const uint8_t CHAT_PARA_TEMP_MESSAGE_2 = 11;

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
static_assert(sizeof(stSendChatMsgChatUserCmd) == 13, "4/1 head is 13 bytes");

// 4/2: the sender is typing (1) or stopped.
struct stInputNotifyChatUserCmd : stNullUserCmd {
    stInputNotifyChatUserCmd() : stNullUserCmd(protocol::CHAT_CMD, protocol::CHAT_PARA_INPUT_NOTIFY) {}
    uint32_t dwSenderID = 0;
    uint8_t byTyping = 0;
};
static_assert(sizeof(stInputNotifyChatUserCmd) == 11, "4/2 is 11 bytes");

// 4/3: a system text.
struct stSysMsgChatUserCmd : stNullUserCmd {
    stSysMsgChatUserCmd() : stNullUserCmd(protocol::CHAT_CMD, protocol::CHAT_PARA_SYSTEM_TEXT) {}
    uint16_t wType = 0;
    uint8_t byValueA = 0;
    uint16_t wValueB = 0;
    uint16_t wTextLen = 0;
    // char text[wTextLen]
};
static_assert(sizeof(stSysMsgChatUserCmd) == 13, "4/3 head is 13 bytes");

// 4/4: the sender shakes the chat window.
struct stShakeWindowChatUserCmd : stNullUserCmd {
    stShakeWindowChatUserCmd() : stNullUserCmd(protocol::CHAT_CMD, protocol::CHAT_PARA_SHAKE_WINDOW) {}
    uint32_t dwSenderID = 0;
};
static_assert(sizeof(stShakeWindowChatUserCmd) == 10, "4/4 is 10 bytes");

// 4/5: an animated emoticon; the text runs to its NUL.
struct stPlayMagicFaceChatUserCmd : stNullUserCmd {
    stPlayMagicFaceChatUserCmd() : stNullUserCmd(protocol::CHAT_CMD, protocol::CHAT_PARA_MAGIC_FACE) {}
    uint32_t dwSenderID = 0;
    uint16_t wTextLen = 0;  // with the NUL, at most 1024
    // char text[]
};
static_assert(sizeof(stPlayMagicFaceChatUserCmd) == 12, "4/5 head is 12 bytes");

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
static_assert(sizeof(stNoticeChatUserCmd) == 9, "4/7 head is 9 bytes");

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
static_assert(sizeof(stTempChatMsgChatUserCmd) == 17, "4/10 head is 17 bytes");

#pragma pack(pop)
