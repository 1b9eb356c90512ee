/*
 * Lays out, byte for byte, how voice replies are read and how records built in their place are
 * filled. Layouts based on stGameChannelEvent have the channel id at offset 6 and their own fields
 * from 14; others put their fields, or a group shared with a callback record, straight after the
 * header. No layout sets its category and sub-command, since one layout can serve several; whoever
 * builds a record fills them in, and untouched fields keep their defaults. The asserts pin sizes
 * but not field order, and several layouts of equal size differ only in order.
 */
#pragma once
// The records the game category of the command bus reads: the voice replies
// as received (the 6-byte command header first) and the records the COM
// server builds in their layouts. Each layout holds the fields games hear;
// a record shorter than its layout is refused. Records with entries end in
// entries of the layouts of GameCallBackCmd.h, which games receive as they
// are; a reply whose fields games receive in the same order shares them
// with its callback record.
#include "IMLib/Protocol/GameCallBackCmd.h"
#include "IMLib/Protocol/NullUserCmd.h"

#include <cstdint>

namespace protocol {
// Compare byValue with this only after checking for 13/172: 13/37, 13/20 and 13/22 share the
// layout, and an 8 there has no such meaning.
const uint8_t kStereoMixing = 8;
} // namespace protocol

#pragma pack(push, 1)

// A reply about a channel: its id follows the header.
struct stGameChannelEvent : stNullUserCmd, stChannelFields {};
// 6 header bytes and 8 id bytes. The header has to remain the first base to lie at offset 0, and a
// change to either base shifts the fields of every layout derived from this one.
static_assert(sizeof(stGameChannelEvent) == 14, "a channel event is 14 bytes");

// 16/35.
struct stGameChannelStateEvent : stNullUserCmd {
    // Sits at offset 6, where the channel replies have their id; this reply names no channel, so
    // stGameChannelEvent cannot be its base.
    uint8_t byState = 0;
};
static_assert(sizeof(stGameChannelStateEvent) == 7, "16/35 is 7 bytes");

// 16/37 (sub-id 51) and 13/17 (sub-id 76).
struct stGameChannelCreatedEvent : stGameChannelEvent {
    uint32_t dwValue = 0;
    char szName[41] = {};
    uint8_t byFlags[2] = {};
    uint8_t byFirst = 0;
    uint8_t bySecond = 0;
    // Offset 63, the byte stGameChannelCreatedCmd reads as byKind; the four bytes before it are
    // dwReserved2 there. The two layouts describe the same 64 bytes and have to change together.
    uint8_t byState = 0;
};
static_assert(sizeof(stGameChannelCreatedEvent) == 64, "16/37 is 64 bytes");

// 16/39.
struct stGameChannelJoinedEvent : stGameChannelEvent {
    // The same byte as byEnter of stGameChannelJoinedCmd, whose 15 bytes end here;
    // GAME_CHANNEL_ENTER is its value for entering. The text after it is seen only through this
    // layout.
    uint8_t byResult = 0;
    char szText[33] = {};
};
static_assert(sizeof(stGameChannelJoinedEvent) == 48, "16/39 is 48 bytes");

// 13/160: then dwCount channel ids.
struct stGameChannelListEvent : stNullUserCmd, stChannelListFields {};
static_assert(sizeof(stGameChannelListEvent) == 11, "13/160 is 11 bytes before its ids");

// The information of a channel in 13/65, 13/67, 13/69 and 13/197.
struct stGameChannelInfoFields {
    // The group has no header, so it can start at different offsets: the name is at 14 in 13/65
    // but at 18 in 13/197, where a directory id comes first.
    char szName[41] = {};
    uint32_t dwValue = 0;
    uint8_t byValue = 0;
    // Starts at 1, unlike the other numbers here, so a record built without setting it carries 1
    // and not 0.
    uint16_t wValue = 1;
    char szText[65] = {};
};
static_assert(sizeof(stGameChannelInfoFields) == 113, "a channel's information is 113 bytes");

// 13/65, 13/67, 13/69.
struct stGameChannelInfoEvent : stGameChannelEvent, stGameChannelInfoFields {};
static_assert(sizeof(stGameChannelInfoEvent) == 127, "13/65 is 127 bytes");

// 13/34.
struct stGameMemberJoinedEvent : stGameChannelEvent {
    uint8_t byPower = 0;
    // At offset 15, behind the single byte byPower. Only the packing keeps it there; natural
    // alignment would move it to 16 or further.
    uint32_t dwUserID = 0;
    char szName[33] = {};
    uint8_t byFlag = 0;
};
static_assert(sizeof(stGameMemberJoinedEvent) == 53, "13/34 is 53 bytes");

// 13/40.
struct stGameMemberChangedEvent : stGameChannelEvent {
    uint32_t dwUserID = 0;
    char szName[33] = {};
};
static_assert(sizeof(stGameMemberChangedEvent) == 51, "13/40 is 51 bytes");

// 13/38 as sub-id 63 reads it.
struct stGameMemberMovedEvent : stGameChannelEvent {
    uint32_t dwUserID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byValue = 0;
};
// Sub-id 83 reads the same 13/38 through stGameMemberValuePairEvent, which needs 22 bytes. A
// record of exactly 21 bytes therefore suffices for sub-id 63 and is too short for sub-id 83.
static_assert(sizeof(stGameMemberMovedEvent) == 21, "13/38 holds 21 bytes for sub-id 63");

// 13/52, 13/54, 13/209.
struct stGameMicSettingEvent : stGameChannelEvent {
    uint32_t dwValue = 0;
    uint32_t dwUserID = 0;
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stGameMicSettingEvent) == 24, "13/52 is 24 bytes");

// 13/92.
struct stGameMemberValuesEvent : stGameChannelEvent {
    uint32_t dwFirst = 0;
    uint32_t dwSecond = 0;
    uint16_t wValue = 0;
    // Keeps byFlag at offset 25; without it the flag would be read from 24.
    uint8_t byUnused = 0;
    uint8_t byFlag = 0;
};
static_assert(sizeof(stGameMemberValuesEvent) == 26, "13/92 is 26 bytes");

// 13/94: then wCount entries of stVornaValueFlagEntry.
struct stGameMemberDetailsEvent : stNullUserCmd, stMemberDetailsFields {};
static_assert(sizeof(stGameMemberDetailsEvent) == 31, "13/94 is 31 bytes before its entries");

// 13/80.
struct stGameMemberPowerEvent : stNullUserCmd, stMemberPowerFields {};
static_assert(sizeof(stGameMemberPowerEvent) == 22, "13/80 is 22 bytes");

// 13/123.
struct stGameMemberFlagEvent : stNullUserCmd, stMemberFlagFields {};
static_assert(sizeof(stGameMemberFlagEvent) == 19, "13/123 is 19 bytes");

// 3/1 as games hear it.
struct stGameOwnDataEvent : stNullUserCmd {
    uint32_t dwUserID = 0;
    char szName[33] = {};
};
static_assert(sizeof(stGameOwnDataEvent) == 43, "3/1 holds 43 bytes games hear");

// 13/121.
struct stGameSubMemberPairEvent : stNullUserCmd, stSubMemberPairFields {};
static_assert(sizeof(stGameSubMemberPairEvent) == 25, "13/121 is 25 bytes");

// 13/50.
struct stGameSubMemberLeftEvent : stGameChannelEvent {
    uint32_t dwFirst = 0;
    uint32_t dwSecond = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byFlag = 0;
};
static_assert(sizeof(stGameSubMemberLeftEvent) == 25, "13/50 is 25 bytes");

// 13/48.
struct stGameSubMemberFlagsEvent : stGameChannelEvent {
    uint32_t dwFirst = 0;
    uint32_t dwSecond = 0;
    uint8_t byFlag = 0;
    // Both flags come before the sub-channel id here, at 22 and 23, with the id at 24. In 13/50
    // the id is at 22 and its flag follows at 24.
    uint8_t bySecondFlag = 0;
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stGameSubMemberFlagsEvent) == 26, "13/48 is 26 bytes");

// 13/25, 13/72, 13/198.
struct stGameChannelByteEvent : stNullUserCmd, stChannelByteFields {};
static_assert(sizeof(stGameChannelByteEvent) == 15, "13/25 is 15 bytes");

// 13/57.
struct stGameChannelJoinResultEvent : stGameChannelEvent {
    uint32_t dwValue = 0;
    uint8_t byReserved[6] = {};
    uint8_t byKind = 0;
    char szName[41] = {};
    uint8_t byReserved2[5] = {};
    // The second value comes before the first: bySecond is at offset 71, byFirst at 73. The
    // reserved runs hold these places, so none of them can be dropped or resized.
    uint8_t bySecond = 0;
    uint8_t byReserved3 = 0;
    uint8_t byFirst = 0;
    uint8_t byFlags[2] = {};
};
static_assert(sizeof(stGameChannelJoinResultEvent) == 76, "13/57 is 76 bytes");

// 25/5 as a channel-information record: the id first, the name at 86.
struct stGameChannelRecordEvent {
    // There is no command header, so the id is at offset 0 and not 6. The size equals that of
    // stGameChannelInfoEvent, which does have a header, so 127 bytes alone do not tell the two
    // apart.
    uint64_t qwChannelID = 0;
    uint8_t byReserved[78] = {};
    char szName[41] = {};
};
static_assert(sizeof(stGameChannelRecordEvent) == 127, "a channel-information record is 127 bytes");

// 13/38 and 13/204 as sub-id 83 reads them.
struct stGameMemberValuePairEvent : stNullUserCmd, stMemberValuePairFields {};
static_assert(sizeof(stGameMemberValuePairEvent) == 22, "13/204 is 22 bytes");

// 13/201, 13/202.
struct stGameMemberTextEvent : stGameChannelEvent {
    uint32_t dwFirst = 0;
    uint32_t dwSecond = 0;
    char szText[33] = {};
};
static_assert(sizeof(stGameMemberTextEvent) == 55, "13/201 is 55 bytes");

// 13/111.
struct stGameMemberValueEvent : stNullUserCmd, stMemberValueFields {};
static_assert(sizeof(stGameMemberValueEvent) == 18, "13/111 is 18 bytes");

// 13/180: then wCount entries of stVornaDirectoryEntry.
struct stGameDirectoryEvent : stNullUserCmd {
    uint16_t wCount = 0;
};
static_assert(sizeof(stGameDirectoryEvent) == 8, "13/180 is 8 bytes before its entries");

// 13/182: then wCount pairs.
struct stGameDirectoryPairsEvent : stNullUserCmd {
    uint32_t dwDirectoryID = 0;
    // The count follows the directory id at offset 10, while in 13/180 it is at 6, right after the
    // header.
    uint16_t wCount = 0;
};
static_assert(sizeof(stGameDirectoryPairsEvent) == 12, "13/182 is 12 bytes before its pairs");

// 13/197.
struct stGameDirectoryChannelEvent : stGameChannelEvent {
    uint32_t dwDirectoryID = 0;
    stGameChannelInfoFields info;
};
static_assert(sizeof(stGameDirectoryChannelEvent) == 131, "13/197 is 131 bytes");

// 13/199.
struct stGameChannelFlagsEvent : stGameChannelEvent {
    uint8_t byFirst = 0;
    uint8_t bySecond = 0;
};
static_assert(sizeof(stGameChannelFlagsEvent) == 16, "13/199 is 16 bytes");

// 13/172, 13/37, 13/20, 13/22; in 13/172 the value kStereoMixing turns the
// stereo mix on.
struct stGameSubChannelByteEvent : stGameChannelEvent {
    uint16_t wSubChannelID = 0;
    uint8_t byValue = 0;
};
static_assert(sizeof(stGameSubChannelByteEvent) == 17, "13/172 is 17 bytes");

// 13/88: then wCount user ids.
struct stGameMicQueueEvent : stGameChannelEvent {
    uint16_t wSubChannelID = 0;
    // The sub-channel id is at 14 and the count at 16. Both are 16 bits wide, so swapping them
    // would still pass the assert.
    uint16_t wCount = 0;
};
static_assert(sizeof(stGameMicQueueEvent) == 18, "13/88 is 18 bytes before its ids");

// 13/85.
struct stGameMicQueueJoinedEvent : stGameChannelEvent {
    uint16_t wSubChannelID = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stGameMicQueueJoinedEvent) == 20, "13/85 is 20 bytes");

// 13/164, 13/86.
struct stGameMicQueueUserEvent : stGameChannelEvent {
    uint32_t dwValue = 0;
    // At offset 18, before the user id at 20. stGameMicSettingEvent is also 24 bytes but has the
    // user id at 18 and the sub-channel id at 22, so the two cannot stand in for each other.
    uint16_t wSubChannelID = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stGameMicQueueUserEvent) == 24, "13/164 is 24 bytes");

// 13/89.
struct stGameMicControlEvent : stNullUserCmd, stSubChannelValueFields {};
static_assert(sizeof(stGameMicControlEvent) == 21, "13/89 is 21 bytes");

// 13/135; 13/132 and 13/134 add values.
struct stGameMicQueueSubEvent : stGameChannelEvent {
    uint32_t dwValue = 0;
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stGameMicQueueSubEvent) == 20, "13/135 is 20 bytes");

// Appends to the 20 bytes of 13/135, so the seconds are at 20 and the user id at 24. A field added
// to the base would move both.
struct stGameMicTimeAddedEvent : stGameMicQueueSubEvent {
    uint32_t dwSeconds = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stGameMicTimeAddedEvent) == 28, "13/132 is 28 bytes");

// Here the user id comes directly after the shared 20 bytes, at 20 and not at 24 as in 13/132; the
// old and new positions follow at 24 and 28.
struct stGameMicQueueMovedEvent : stGameMicQueueSubEvent {
    uint32_t dwUserID = 0;
    uint32_t dwOldPosition = 0;
    uint32_t dwNewPosition = 0;
};
static_assert(sizeof(stGameMicQueueMovedEvent) == 32, "13/134 holds 32 bytes games hear");

// 13/137.
struct stGameMicQueueRemovedEvent : stNullUserCmd, stMicQueueUserFields {};
static_assert(sizeof(stGameMicQueueRemovedEvent) == 24, "13/137 is 24 bytes");

// 13/63 and 25/19: then the wide text, to its zero or the record's end.
struct stGameChatTextEvent : stGameChannelEvent {
    uint32_t dwSenderID = 0;
    // The text has no member because its length varies; it begins at offset 20, directly behind
    // this field.
    uint16_t wLength = 0;
};
static_assert(sizeof(stGameChatTextEvent) == 20, "13/63 is 20 bytes before its text");

// 13/83.
struct stGameSpeakerEvent : stGameChannelEvent {
    uint16_t wSubChannelID = 0;
    uint8_t byReserved[2] = {};
    // At offset 18; the two reserved bytes before it are part of the record and have to stay.
    uint8_t byOwn = 0;
};
static_assert(sizeof(stGameSpeakerEvent) == 19, "13/83 is 19 bytes");

// 25/5 as the channel-enter result.
struct stGameChannelEnteredEvent : stGameChannelEvent {
    uint32_t dwUserID = 0;
    uint32_t dwOwnerValue = 0;
    uint32_t dwValue[3] = {};
    uint16_t wSetting[2] = {};
    uint8_t byLevelSetting = 0;
    // The three settings are separate fields because they are not neighbours: this one is at 39,
    // the other two at 43 and 44, with the options and the mode between them.
    uint8_t bySetting0 = 0;
    uint8_t byOption[2] = {};
    uint8_t byMode = 0;
    uint8_t bySetting1 = 0;
    uint8_t bySetting2 = 0;
    uint8_t byFlags[2] = {};
    uint8_t byLevel = 0;
    uint8_t byExtraKind = 0;
    uint8_t byLimitKind = 0;
    uint8_t byReserved[5] = {};
    // The order turns round here: the kinds come as extra (48), then limit (49), but their values
    // as limit (55), then extra (59).
    uint32_t dwLimit = 0;
    uint32_t dwExtra = 0;
    uint8_t byReserved2[5] = {};
    char szName[41] = {};
};
static_assert(sizeof(stGameChannelEnteredEvent) == 109, "25/5 holds 109 bytes games hear");

// 25/8: then wCount entries.
struct stGameMemberListEvent : stGameChannelEvent {
    // The assert covers the head only. The whole record needs 16 + wCount * 43 bytes, so three
    // entries take 145.
    uint16_t wCount = 0;
};
static_assert(sizeof(stGameMemberListEvent) == 16, "25/8 is 16 bytes before its entries");

// Entries stand back to back without a header of their own: entry i begins at 16 + i * 43, and its
// name 10 bytes further on.
struct stGameMemberListEntry {
    uint32_t dwUserID = 0;
    uint16_t wValue = 0;
    uint8_t byFlags[4] = {};
    char szName[33] = {};
};
static_assert(sizeof(stGameMemberListEntry) == 43, "an entry of 25/8 is 43 bytes");

// 25/13: then wCount entries of stVornaChannelEntry.
struct stGameChannelEntriesEvent : stNullUserCmd, stChannelEntriesFields {};
static_assert(sizeof(stGameChannelEntriesEvent) == 17, "25/13 is 17 bytes before its entries");

#pragma pack(pop)
