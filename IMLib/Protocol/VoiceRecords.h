#pragma once
// The list of category 13 (VoiceCmd.h) expanded once every layout it names
// is declared: each layout's size checked against its line, the entries as
// a table, and the listed layout and log name of each sub-command.
#include "IMLib/Protocol/ChannelIconCmd.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/RecordList.h"
#include "IMLib/Protocol/VoiceAdminCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceDisciplineCmd.h"
#include "IMLib/Protocol/VoiceListCmd.h"

#define VOICE_RECORD_LAYOUT(para, NAME, Layout, size, way, name)                               \
    static_assert(sizeof(Layout) == size, "13/" #para " " name " is " #size " bytes");         \
    template <>                                                                                 \
    struct stListedRecord<protocol::VOICE_CMD, para> {                                          \
        typedef Layout Type;                                                                    \
        static constexpr const char* kName = name;                                              \
    };
VOICE_RECORDS(VOICE_RECORD_LAYOUT)
#undef VOICE_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kVoiceRecords[] = {VOICE_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
