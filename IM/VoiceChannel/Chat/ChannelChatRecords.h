#pragma once
// The two records the channel window's chat sends: public text 13/63 and
// a whisper 13/145, the chat text in the OEM code page with its NUL, built
// by the one chat record builder with their exact length.
#include "IMLib/Protocol/NullUserCmd.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ChannelChatRecords {

typedef std::function<void(const stNullUserCmd& cmd, int nLen)> SendFn;

// The records; empty when the converted text with its NUL is longer than
// kChatMaxTextBytes.
std::vector<uint8_t> ChannelTextRecord(const std::wstring& text, uint64_t qwChannelID, uint32_t dwMe);
std::vector<uint8_t> WhisperRecord(const std::wstring& text, uint64_t qwChannelID, uint32_t dwMe, uint32_t dwPartner);

} // namespace ChannelChatRecords
