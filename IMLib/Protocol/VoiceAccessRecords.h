#pragma once
// The list of category 25 (VoiceAccessCmd.h) expanded once every layout it
// names is declared: each layout's size checked against its line, the
// listed layout of each sub-command, and the entries as a table.
#include "IMLib/Protocol/RecordList.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"

#define VOICE_ACCESS_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::VOICE_ACCESS_CMD, __VA_ARGS__)
VOICE_ACCESS_RECORDS(VOICE_ACCESS_RECORD_LAYOUT)
#undef VOICE_ACCESS_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kVoiceAccessRecords[] = {VOICE_ACCESS_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
