#pragma once
// The channel owner's requests and their answers: creating a main channel,
// entering a channel that has a password, and handing a channel over to
// another user. Shared by the client and the test servers.
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"


namespace protocol {
const uint8_t VOICE_ACCESS_PARA_ENTER_PASSWORD = 2;     // 25/2
const uint8_t VOICE_PARA_ENTER_SUB_PASSWORD = 0x24;     // 13/36
const uint8_t VOICE_PARA_TRANSFER_ASK = 0x29;           // 13/41 sent
const uint8_t VOICE_PARA_TRANSFER_CONFIRM = 0x2B;       // 13/43
const uint8_t VOICE_PARA_TRANSFER_ANSWER = 0x2D;        // 13/45 sent
const uint8_t VOICE_NORMAL_PARA_CREATE_CHANNEL = 0x09;  // 28/9

// Results of the creation answers 13/17, 23/14 and 28/14.
const uint8_t CREATE_CHANNEL_ALLOWED = 1;
const uint8_t CREATE_CHANNEL_LIMIT = 2;
const uint8_t CREATE_CHANNEL_NO_RIGHT = 3;
const uint8_t CREATE_CHANNEL_CREATED = 4;
const uint8_t CREATE_CHANNEL_FAILED = 5;
const uint8_t CREATE_CHANNEL_BUSY = 7;

// Answers of 13/45 as sent.
const uint8_t TRANSFER_ACCEPT = 1;
const uint8_t TRANSFER_REFUSE = 2;

// The announcement of a new main channel: at most 1054 bytes of UTF-8 and
// its terminating zero.
const uint16_t kChannelCommentBytes = 1055;
} // namespace protocol

#pragma pack(push, 1)

// A channel's name and password as the creation requests carry them, 8-bit
// text of the OEM code page; the password is all zero without one.
struct stChannelNamePsd {
    char szName[41] = {};
    uint8_t byHasPassword = 0;
    char szPassword[33] = {};
};
static_assert(sizeof(stChannelNamePsd) == 75, "the name and password block is 75 bytes");

// 28/9: a new main channel; wCommentLen bytes of UTF-8 announcement follow,
// the last one zero.
struct CreateMainChannelCmd : stNullUserCmd {
    CreateMainChannelCmd() : stNullUserCmd(protocol::VOICE_NORMAL_CMD, protocol::VOICE_NORMAL_PARA_CREATE_CHANNEL) {}
    static void ClearBody(stChannelNamePsd& body) { body = stChannelNamePsd(); }

    uint64_t qwChannelID = 0;
    stChannelNamePsd namePsd;
    uint8_t byFindByIDOnly = 0;
    uint8_t byGameType = 0;
    uint8_t byNetLine = 0;
    uint32_t dwReserved1 = 0;
    uint32_t dwMainGame = 0;
    uint32_t dwReserved2 = 0;
    uint16_t wCommentLen = 0;
};
static_assert(sizeof(CreateMainChannelCmd) == 106, "28/9 has 106 bytes before its announcement");

// 13/17, 23/14 and 28/14: the answer about creating a main channel; the id
// and name are the new channel's when it was created.
struct stCreateMainChannelReplyCmd : stChannelIDCmd {
    uint32_t dwReserved = 0;
    char szName[41] = {};
    uint8_t reserved[2] = {};
    uint8_t byValue61 = 0;
    uint8_t byValue62 = 0;
    uint8_t byResult = 0;
};
static_assert(sizeof(stCreateMainChannelReplyCmd) == 64, "the creation answer is 64 bytes");

// 25/2: enters a main channel with its password (8-bit, system code page).
struct EnterMainChannelPsdCmd : stNullUserCmd {
    EnterMainChannelPsdCmd() : stNullUserCmd(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_ENTER_PASSWORD) {}
    uint64_t qwChannelID = 0;
    uint32_t dwReserved = 0;
    uint16_t wReserved = 0;
    char szPassword[33] = {};
};
static_assert(sizeof(EnterMainChannelPsdCmd) == 53, "25/2 is 53 bytes");

// 13/36: enters a sub-channel of the current channel with its password, on
// the logon network type.
struct EnterChannelPsdCmd : stNullUserCmd {
    EnterChannelPsdCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_SUB_PASSWORD) {}
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    char szPassword[33] = {};
    uint16_t wNetType = 0;
    uint32_t dwReserved1 = 0;
    uint32_t dwReserved2 = 0;
};
static_assert(sizeof(EnterChannelPsdCmd) == 59, "13/36 is 59 bytes");

// 13/41 asks to hand the channel to the receiver; 13/43 confirms it.
struct ChannelTransferCmd : stNullUserCmd {
    ChannelTransferCmd(uint8_t byPara, uint64_t qwID, uint32_t dwReceiver)
        : stNullUserCmd(protocol::VOICE_CMD, byPara), qwChannelID(qwID), dwReceiverID(dwReceiver)
    {
    }
    uint64_t qwChannelID = 0;
    uint32_t dwReceiverID = 0;
};
static_assert(sizeof(ChannelTransferCmd) == 18, "13/41 and 13/43 are 18 bytes");

// 13/45 as sent: the receiver accepts (1) or refuses (2) the owner's offer.
struct ChannelTransferAnswerCmd : stNullUserCmd {
    ChannelTransferAnswerCmd(uint64_t qwID, uint8_t byAnswerValue, uint32_t dwRequester)
        : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_TRANSFER_ANSWER), qwChannelID(qwID),
          byAnswer(byAnswerValue), dwRequesterID(dwRequester)
    {
    }
    uint64_t qwChannelID = 0;
    uint8_t byAnswer = 0;
    uint32_t dwReserved = 0;
    uint32_t dwRequesterID = 0;
};
static_assert(sizeof(ChannelTransferAnswerCmd) == 23, "13/45 as sent is 23 bytes");

// 13/42: the receiver the owner named, for the owner to confirm.
struct stTransferOfferedCmd : stChannelIDCmd {
    uint32_t dwReceiverID = 0;
    char szReceiverName[33] = {};
    char szChannelName[41] = {};
};

// 13/44: the receiver is offered the owner's channel.
struct stTransferNoticeCmd : stChannelIDCmd {
    uint32_t dwOwnerID = 0;
    char szOwnerName[33] = {};
};

#pragma pack(pop)
