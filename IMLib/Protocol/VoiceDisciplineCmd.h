#pragma once
// A manager's discipline of channel members and his broadcasts: kicking out
// for a time, freezing the id and machine, the black list, text and voice
// broadcasts, and the kick notice the kicked user gets. Shared by the
// client and the test servers.
#include "IMLib/Protocol/VoiceCmd.h"

namespace protocol {
const uint8_t VOICE_PARA_ADD_TO_BLACK_LIST = 0xA5;  // 13/165
const uint8_t VOICE_PARA_LOCK_ID_AND_MAC = 0xCB;    // 13/203 sent
const uint8_t VOICE_PARA_KICK_OUT_BY_TIME = 0xD0;   // 13/208 sent
const uint8_t VOICE_PARA_BEGIN_VOICE_BOARD = 0x73;  // 13/115
const uint8_t VOICE_PARA_END_VOICE_BOARD = 0x74;    // 13/116

// A broadcast's text: at most 550 bytes of the system code page and its zero.
const uint16_t kBoardTextBytes = 551;
} // namespace protocol

#pragma pack(push, 1)

// 13/208: the member out of the channel for the seconds given.
struct KickOutByTimeCmd : stChannelIDCmd {
    KickOutByTimeCmd() : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_KICK_OUT_BY_TIME, 0) {}
    uint16_t wSubChannelID = 0;
    uint32_t dwUserID = 0;
    uint32_t dwSeconds = 0;
    uint8_t byFlag = 1;
};
static_assert(sizeof(KickOutByTimeCmd) == 25, "13/208 is 25 bytes");

// 13/203: the member's id and machine locked for the seconds given.
struct LockIDAndMacCmd : stChannelIDCmd {
    LockIDAndMacCmd() : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_LOCK_ID_AND_MAC, 0) {}
    uint32_t dwUserID = 0;
    uint32_t dwReserved1 = 0;
    uint32_t dwReserved2 = 0;
    uint32_t dwSeconds = 0;
    uint8_t byFlag = 1;
};
static_assert(sizeof(LockIDAndMacCmd) == 31, "13/203 is 31 bytes");

// 13/165: the member onto the channel's black list.
struct AddToBlackListCmd : stChannelIDCmd {
    AddToBlackListCmd() : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ADD_TO_BLACK_LIST, 0) {}
    uint32_t dwUserID = 0;
};
static_assert(sizeof(AddToBlackListCmd) == 18, "13/165 is 18 bytes");

// 13/114: a text broadcast to a (sub-)channel and those below it; the text
// follows, n bytes with its zero.
struct ChannelBoardTextCmd : stChannelIDCmd {
    ChannelBoardTextCmd() : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_BOARD_TEXT, 0) {}
    uint16_t wSubChannelID = 0;
    uint32_t dwUserID = 0;
    uint16_t wLength = 0;
};
static_assert(sizeof(ChannelBoardTextCmd) == 22, "13/114 has its text at 22");

// 13/115 and 13/116: a voice broadcast begins and ends.
struct VoiceBoardCmd : stChannelIDCmd {
    VoiceBoardCmd(uint8_t byPara, uint64_t qwID, uint16_t wSub) : stChannelIDCmd(protocol::VOICE_CMD, byPara, qwID), wSubChannelID(wSub) {}
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(VoiceBoardCmd) == 16, "13/115 and 13/116 are 16 bytes");

// 13/166: the answer to 13/165 (0 listed, 1 the list is full, 2 ask to
// confirm, 3 the member left).
struct stBlackListResultCmd : stChannelIDCmd {
    uint32_t dwUserID = 0;
    uint8_t byResult = 0;
};

// 13/113: the answer to 13/112, whether the sender may broadcast to the
// room (0 allowed, 1 silenced there, 2 no right).
struct stOpenBoardCmd : stSubChannelIDCmd {
    uint8_t byAnswer = 0;
};

// 13/117: a voice broadcast begun (1), ended (2), refused (3) or failed (4).
struct stVoiceBoardNoticeCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    char szActorName[33] = {};
    uint8_t byState = 0;
    uint16_t wSubChannelID = 0;
};

// 13/209: kicked out of the channel for a while.
struct stKickedOutCmd : stMemberRemovedCmd {
    uint16_t wSubChannelID = 0;
    uint32_t dwBanSeconds = 0;
};
static_assert(sizeof(stKickedOutCmd) == 28, "13/209 with its ban is 28 bytes");

#pragma pack(pop)
