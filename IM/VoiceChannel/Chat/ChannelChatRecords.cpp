#include "IM/VoiceChannel/Chat/ChannelChatRecords.h"

#include "IM/ChatBase/Send/ChatSendRecord.h"
#include "IMLib/Protocol/VoiceCmd.h"

#include <vector>

namespace ChannelChatRecords {

namespace {
// Builds the record in the one chat record builder and sends it when its
// text fits.
template <class T, class Fill>
bool SendRecord(const std::wstring& text, const SendFn& send, Fill fill)
{
    const std::vector<uint8_t> record = BuildChatRecord<T>(text, fill);
    if (record.empty())
        return false;
    send(*reinterpret_cast<const stNullUserCmd*>(record.data()), static_cast<int>(record.size()));
    return true;
}
} // namespace

bool SendChannelText(const std::wstring& text, uint64_t qwChannelID, uint32_t dwMe, const SendFn& send)
{
    return SendRecord<stChannelTextCmd>(text, send, [&](stChannelTextCmd& head, uint16_t wLen) {
        head.cmd = protocol::VOICE_CMD;
        head.para = protocol::VOICE_PARA_TEXT;
        head.qwChannelID = qwChannelID;
        head.dwSenderID = dwMe;
        head.wTextLen = wLen;
    });
}

bool SendWhisper(const std::wstring& text, uint64_t qwChannelID, uint32_t dwMe, uint32_t dwPartner, const SendFn& send)
{
    return SendRecord<stWhisperCmd>(text, send, [&](stWhisperCmd& head, uint16_t wLen) {
        head.cmd = protocol::VOICE_CMD;
        head.para = protocol::VOICE_PARA_WHISPER;
        head.qwChannelID = qwChannelID;
        head.dwSenderID = dwMe;
        head.dwPartnerID = dwPartner;
        head.wTextLen = wLen;
    });
}

} // namespace ChannelChatRecords
