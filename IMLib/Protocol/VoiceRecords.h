#pragma once
// The list of category 13 (VoiceCmd.h) expanded once every layout it names
// is declared: each layout's size checked against its line, the listed
// layout of each sub-command, and the entries as a table.
#include "IMLib/Protocol/ChannelIconCmd.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/RecordList.h"
#include "IMLib/Protocol/VoiceAdminCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceDisciplineCmd.h"
#include "IMLib/Protocol/VoiceListCmd.h"

#define VOICE_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::VOICE_CMD, __VA_ARGS__)
VOICE_RECORDS(VOICE_RECORD_LAYOUT)
#undef VOICE_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kVoiceRecords[] = {VOICE_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
