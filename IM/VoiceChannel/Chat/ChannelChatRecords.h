#pragma once
// The two records the channel window's chat sends: public text 13/63 and
// a whisper 13/145, the chat text in the OEM code page with its NUL, built
// by the one chat record builder and handed to the send function with their
// exact length. UI thread only.
#include "IM/ChatBase/Send/ChatSendRules.h"
#include "IMLib/Protocol/NullUserCmd.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ChannelChatRecords {

typedef std::function<void(const stNullUserCmd& cmd, int nLen)> SendFn;

// The most text bytes a record carries, its NUL included.
const uint32_t kMaxTextBytes = kChatMaxTextBytes;

// The records; empty when the converted text is longer than that.
std::vector<uint8_t> ChannelTextRecord(const std::wstring& text, uint64_t qwChannelID, uint32_t dwMe);
std::vector<uint8_t> WhisperRecord(const std::wstring& text, uint64_t qwChannelID, uint32_t dwMe, uint32_t dwPartner);

// false, and nothing sent, when the converted text is longer than that.
bool SendChannelText(const std::wstring& text, uint64_t qwChannelID, uint32_t dwMe, const SendFn& send);
bool SendWhisper(const std::wstring& text, uint64_t qwChannelID, uint32_t dwMe, uint32_t dwPartner, const SendFn& send);

} // namespace ChannelChatRecords
