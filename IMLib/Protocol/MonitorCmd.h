#pragma once
// Category 7: the client's reports to the server's monitor.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t MONITOR_CMD = 7;
const uint8_t MONITOR_PARA_BUG_REPORT = 12;
const uint32_t kBugReportMagic = 20090121;
// The record is built in a buffer of this size: the text may take what the
// fixed part leaves.
const size_t kBugReportBuffer = 65536;
} // namespace protocol

#pragma pack(push, 1)

// 7/12: a crash report, sent with the length 82 + wTextLength.
struct stIMClientBugReportMonitorUserCmd : stNullUserCmd {
    stIMClientBugReportMonitorUserCmd()
        : stNullUserCmd(protocol::MONITOR_CMD, protocol::MONITOR_PARA_BUG_REPORT)
    {
    }
    uint32_t dwMagic = protocol::kBugReportMagic;
    char szVersion[33] = {};
    uint32_t dwUserID = 0;
    char szAccount[33] = {};
    // Bytes of the text, its NUL included.
    uint16_t wTextLength = 0;
    char szText[1] = {};
};
#pragma pack(pop)
static_assert(sizeof(stIMClientBugReportMonitorUserCmd) == 83, "7/12 is 82 bytes before its text");

namespace protocol {
const size_t kBugReportFixed = 82;
// 65,453: the longest text, its NUL included.
const size_t kMaxBugReportText = kBugReportBuffer - kBugReportFixed - 1;
} // namespace protocol
