/*
 * Builds outgoing channel chat records by handing the text to the shared builder together with a
 * lambda that fills the head.
 */
#include "IM/VoiceChannel/Chat/ChannelChatRecords.h"

#include "IM/ChatBase/Send/ChatSendRecord.h"
#include "IMLib/Protocol/VoiceCmd.h"

#include <vector>

namespace ChannelChatRecords {

std::vector<uint8_t> ChannelTextRecord(const std::wstring& text, uint64_t qwChannelID, uint32_t dwMe)
{
    // The length comes from the builder, which converts the text; text.size() counts wide
    // characters and may differ.
    return BuildChatRecord<stChannelTextCmd>(text, [&](stChannelTextCmd& head, uint16_t wLen) {
        head.cmd = protocol::VOICE_CMD;
        head.para = protocol::VOICE_PARA_TEXT;
        head.qwChannelID = qwChannelID;
        head.dwSenderID = dwMe;
        head.wTextLen = wLen;
    });
}

std::vector<uint8_t> WhisperRecord(const std::wstring& text, uint64_t qwChannelID, uint32_t dwMe, uint32_t dwPartner)
{
    // Unlike public text, the head also names the partner.
    return BuildChatRecord<stWhisperCmd>(text, [&](stWhisperCmd& head, uint16_t wLen) {
        head.cmd = protocol::VOICE_CMD;
        head.para = protocol::VOICE_PARA_WHISPER;
        head.qwChannelID = qwChannelID;
        head.dwSenderID = dwMe;
        head.dwPartnerID = dwPartner;
        head.wTextLen = wLen;
    });
}

} // namespace ChannelChatRecords
