/*
 * Finds a record's log name from its category and sub-command, for the refusal line
 * CRecordReader::Reject writes. The category headers supply the entry tables, kLists pairs each
 * with its category byte, and ListedRecordName picks the category first and then scans its
 * entries.
 */
#include "IMLib/Protocol/RecordNames.h"

#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/GameVoiceCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/P2PCmd.h"
#include "IMLib/Protocol/RelationRecords.h"
#include "IMLib/Protocol/TempFileCmd.h"
#include "IMLib/Protocol/TimerCmd.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceAccessRecords.h"
#include "IMLib/Protocol/VoiceGuildCmd.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "IMLib/Protocol/VoicePowerCmd.h"
#include "IMLib/Protocol/VoiceRecords.h"

#include <cstddef>

namespace {
// Borrows its table and owns nothing, so the entries must outlive it.
struct stCategoryList {
    uint8_t byCmd;
    const stRecordEntry* pEntries;
    size_t nCount;
};

// Takes the count from the array's type, so a table can grow without a number to update here.
template <size_t N>
constexpr stCategoryList List(uint8_t byCmd, const stRecordEntry (&entries)[N])
{
    return {byCmd, entries, N};
}

// A category absent from this array gets no names, and its refusals show numbers only.
const stCategoryList kLists[] = {
    List(protocol::CHAT_CMD, protocol::kChatRecords),
    List(protocol::GROUPUSER_CMD, protocol::kGroupUserRecords),
    List(protocol::TIMER_CMD, protocol::kTimerRecords),
    List(protocol::TEMPFILE_CMD, protocol::kTempFileRecords),
    List(protocol::MAINCHAR_CMD, protocol::kMainCharRecords),
    List(protocol::P2P_CMD, protocol::kP2PRecords),
    List(protocol::RELATION_CMD, protocol::kRelationRecords),
    List(protocol::VOICE_CMD, protocol::kVoiceRecords),
    List(protocol::VOICE2_CMD, protocol::kVoice2Records),
    List(protocol::VOICE_INFO_CMD, protocol::kVoiceInfoRecords),
    List(protocol::VOICE_ACCESS_CMD, protocol::kVoiceAccessRecords),
    List(protocol::VOICE_POWER_CMD, protocol::kVoicePowerRecords),
    List(protocol::VOICE_NORMAL_CMD, protocol::kVoiceNormalRecords),
    List(protocol::VOICE_GUILD_CMD, protocol::kVoiceGuildRecords),
    List(protocol::GAME_VOICE_CMD, protocol::kGameVoiceRecords),
};
} // namespace

const char* ListedRecordName(uint8_t byCmd, uint8_t byPara)
{
    for (const stCategoryList& list : kLists) {
        if (list.byCmd != byCmd)
            continue;
        for (size_t i = 0; i < list.nCount; ++i) {
            // The first match wins: 11/9 gives "signalling", while a sub-command missing from its
            // list ends in null.
            if (list.pEntries[i].para == byPara)
                return list.pEntries[i].pszName;
        }
    }
    return nullptr;
}
