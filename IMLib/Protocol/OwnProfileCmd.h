/*
 * Gives the own user's records as structs whose memory image is the wire image: packing closes the
 * gaps, and each static_assert stops the build when an edit changes a total size. Every record
 * except 3/1 has a constructor that passes its category and sub-command to stNullUserCmd, and its
 * fields start at zero or another default, so whatever a sender leaves alone goes out as that
 * default. The asserts see only totals: swapping two fields of equal size passes them and still
 * changes the wire format.
 */
#pragma once
// Category 3 records of the own user (presence, profile, privacy, channel
// card, main data) and the flock card name 6/37.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t MAINCHAR_CMD = 3;
const uint8_t MAINCHAR_PARA_MAIN_DATA = 1;
const uint8_t MAINCHAR_PARA_STATE = 2;
const uint8_t MAINCHAR_PARA_SETTINGS = 12;
const uint8_t MAINCHAR_PARA_CHANNEL_CARD = 27;
const uint8_t MAINCHAR_PARA_BASE_INFO = 40;
const uint8_t MAINCHAR_PARA_DETAIL_INFO = 44;
const uint8_t FLOCK_CMD = 6;
const uint8_t FLOCK_PARA_CARD_NAME = 37;
} // namespace protocol

#pragma pack(push, 1)

// 3/2: the own presence state.
struct stChangeStateCmd : stNullUserCmd {
    stChangeStateCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_STATE) {}
    // At 8 bytes the record stays below kCompressFrom (33), so it travels uncompressed.
    uint16_t wState = 0;
};
static_assert(sizeof(stChangeStateCmd) == 8, "3/2 is 8 bytes");

// 3/40: the own base information.
struct stUserBaseInfoCmd : stNullUserCmd {
    stUserBaseInfoCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_BASE_INFO) {}
    // Packing keeps this at offset 6, right behind the header; default alignment would move it to
    // 8.
    uint32_t dwUserID = 0;
    char szFullName[33] = {};
    char szNickName[33] = {};
    uint16_t wLevel = 0;
    char szSignature[101] = {};
    char szHomepage[129] = {};
    uint8_t bySex = 0;
    uint8_t byAge = 0;
    uint8_t byStar = 0;
    uint8_t byZodiac = 0;
    char szBirthday[33] = {};
    char szCountry[129] = {};
    char szProvince[65] = {};
    char szCity[65] = {};
    // The fields from szFullName to szCity have the sizes and order of the 594-byte
    // stPersonBaseFields, so both must change together: 6 + 4 + 594 + 70 = 674.
    uint8_t reserved[70] = {};
};
static_assert(sizeof(stUserBaseInfoCmd) == 674, "3/40 is 674 bytes");

// 3/44: the own detail information.
struct stUserDetailInfoCmd : stNullUserCmd {
    stUserDetailInfoCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_DETAIL_INFO) {}
    uint8_t byDisclosure = 0;
    // From here on the layout is stPersonContactFields (451 bytes) followed by
    // stPersonBackgroundFields (156): 7 + 451 + 156 = 614.
    char szMobile[21] = {};
    char szPhone[33] = {};
    char szMail[81] = {};
    uint32_t dwLanguage = 0;
    char szProfession[21] = {};
    char szUniversity[33] = {};
    char szDescription[258] = {};
    char szHighSchool[33] = {};
    char szCompany[41] = {};
    char szFirstGame[41] = {};
    char szSecondGame[41] = {};
};
static_assert(sizeof(stUserDetailInfoCmd) == 614, "3/44 is 614 bytes");

// 3/12: the own privacy options.
struct stUserSettingsCmd : stNullUserCmd {
    stUserSettingsCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SETTINGS) {}
    uint8_t byShowTyping = 0;
    // This byte and the next go out as 1 unless the sender changes them.
    uint8_t byOne1 = 1;
    uint8_t byOne2 = 1;
    uint8_t byShowLocation = 0;
    uint8_t byShowGame = 0;
    uint8_t byCameraVisible = 0;
    uint32_t dwAddRule = 0;
    uint8_t byGuildVisible = 0;
};
static_assert(sizeof(stUserSettingsCmd) == 17, "3/12 is 17 bytes");

// 3/27: the own voice-channel card.
struct stChannelUserInfoCmd : stNullUserCmd {
    stChannelUserInfoCmd() : stNullUserCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_CHANNEL_CARD) {}
    // On the little-endian wire this pair fills the same eight bytes as one 64-bit value:
    // 0x0000000100000002 is 2 here and 1 in the next field.
    uint32_t dwChannelLow = 0;
    uint32_t dwChannelHigh = 0;
    char szNickName[33] = {};
    uint8_t reserved[101] = {};
};
static_assert(sizeof(stChannelUserInfoCmd) == 148, "3/27 is 148 bytes");

// 6/37: the own card name in one flock.
struct stFlockCardNameCmd : stNullUserCmd {
    stFlockCardNameCmd() : stNullUserCmd(protocol::FLOCK_CMD, protocol::FLOCK_PARA_CARD_NAME) {}
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    char szNickName[33] = {};
    uint32_t dwVersion = 0;
    uint8_t byCardNameShown = 0;
};
static_assert(sizeof(stFlockCardNameCmd) == 52, "6/37 is 52 bytes");

// 3/1: the own main data the server holds.
struct stMainDataCmd : stNullUserCmd {
    // Without initialisers, these fields hold indeterminate values in a plain local object; fill
    // or zero the record before reading it.
    uint32_t dwUserID;
    char szFullName[33];
    char szNickName[33];
    char szSignature[101];
    uint32_t dwHeadNumber;
    uint8_t byShowTyping;
    uint8_t unread[2];
    uint8_t byShowLocation;
    uint8_t byShowGame;
    uint8_t byCameraVisible;
    uint8_t byDisplayMode;
    uint8_t byHeadType;
    char szUserDefHead[65];
    uint16_t wLevel;
    uint32_t dwPoints;
    uint16_t wOnlineTime;
    uint16_t wDaysToNextLevel;
    uint8_t byBetaMedal;
    uint32_t dwBadgeFlags;
    uint8_t bySex;
    uint16_t wNameColorFlags;
};
static_assert(sizeof(stMainDataCmd) == 272, "3/1 is at least 272 bytes");

#pragma pack(pop)
