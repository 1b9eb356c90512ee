#include "IM/VoiceChannel/Chat/ChannelChatRecords.h"

#include "IMLib/Protocol/VoiceCmd.h"
#include "WySystem/FrameAllocator.h"

#include <windows.h>

#include <cstring>

namespace ChannelChatRecords {

namespace {
// Converts the text behind a head of nHead bytes into a zero-filled frame
// buffer of 2 × characters + nHead + 2 bytes and sends the record when its
// text fits; fill writes the head, given the text length.
template <class T, class Fill>
bool SendRecord(const std::wstring& text, const SendFn& send, Fill fill)
{
    const uint32_t nHead = sizeof(T);
    const uint32_t nBuffer = static_cast<uint32_t>(text.size()) * 2 + nHead + 2;
    SetFrameAllocator scope;
    char* pBuffer = static_cast<char*>(FrameAllocator::alloc(nBuffer));
    if (!pBuffer)
        return false;
    memset(pBuffer, 0, nBuffer);
    char* pText = pBuffer + nHead;
    const int nRoom = static_cast<int>(nBuffer - nHead);
    WideCharToMultiByte(CP_OEMCP, 0, text.c_str(), -1, pText, nRoom, nullptr, nullptr);
    const uint32_t nLen = static_cast<uint32_t>(strnlen(pText, nRoom - 1)) + 1;
    if (nLen > kMaxTextBytes)
        return false;
    T head;
    fill(head, static_cast<uint16_t>(nLen));
    memcpy(pBuffer, &head, nHead);
    send(*reinterpret_cast<const stNullUserCmd*>(pBuffer), static_cast<int>(nHead + nLen));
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
