/*
 * Decides who may change a channel's announcement, checks a save against its limits and packs the
 * text into a request for the hall or for one room. The two permission tests share the staff
 * exception, and both send paths end in one template that differs only in the record head. That
 * template tests the byte limit again, so a caller that skips CheckSave gets false instead of an
 * oversized record.
 */
#include "IM/VoiceChannel/Chat/ChannelCommentRules.h"

#include "IM/ChatBase/VornaFormat.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FrameAllocator.h"

#include <cstring>

namespace ChannelComment {

namespace {
bool IsWatchlessStaff(const CVoiceChannel& channel, const ChannelMember& me)
{
    return me.byStaffKind == STAFF_SUPER_ADMIN && !channel.IsViewerRestricted(&me);
}

template <class T>
bool SendRecord(const SendFn& send, T head, const std::string& utf8)
{
    if (utf8.size() > kMaxBytes)
        return false;
    // The length counts the NUL: 10 bytes of text give wLen 11 and a record of sizeof(T) + 11
    // bytes.
    head.wLen = static_cast<uint16_t>(utf8.size() + 1);
    const uint32_t nLen = static_cast<uint32_t>(sizeof(T) + utf8.size() + 1);
    SetFrameAllocator scope;
    uint8_t* pRecord = static_cast<uint8_t*>(FrameAllocator::alloc(nLen));
    if (!pRecord)
        return false;
    memcpy(pRecord, &head, sizeof(T));
    memcpy(pRecord + sizeof(T), utf8.data(), utf8.size());
    pRecord[nLen - 1] = 0;
    send(pRecord, static_cast<int>(nLen));
    return true;
}
} // namespace

bool MayEdit(const CVoiceChannel& channel, const ChannelMember& me)
{
    // The entry list of powers comes after the members: the room's power
    // entry, where it holds one, is the member's power.
    const SubChannel* pRoom = channel.FindSubChannel(me.wSubChannelID);
    // A power of 0 from the room counts as no entry and falls back to the member's own field. An
    // entry of 4 outranks an own power of 9 and permits the edit.
    const uint8_t byEntry = pRoom ? pRoom->GetPower(me.dwUserID) : 0;
    const uint8_t byPower = byEntry ? byEntry : me.byPower;
    return byPower < POWER_HALL_MANAGER || IsWatchlessStaff(channel, me);
}

bool ChecksFlash(const CVoiceChannel& channel, const ChannelMember& me)
{
    return !IsWatchlessStaff(channel, me);
}

ESaveCheck CheckSave(unsigned long nFaces, const std::wstring& text, const std::string& utf8)
{
    if (nFaces > kMaxFaces)
        return SAVE_TOO_MANY_FACES;
    // Both limits are needed because characters and bytes differ: 352 Chinese characters of 3
    // bytes each make 1056 bytes and are refused, while 351 make 1053 and pass.
    if (text.size() > kMaxChars || utf8.size() > kMaxBytes)
        return SAVE_TOO_LONG;
    return SAVE_OK;
}

std::wstring Body(const std::wstring& text)
{
    std::wstring time, body;
    return SplitUpdateStamp(text, time, body) ? body : text;
}

bool SendComment(const SendFn& send, uint64_t qwChannelID, uint16_t wSubChannelID, const std::string& utf8)
{
    if (wSubChannelID == 0) {
        ChannelCommentCmd cmd;
        cmd.qwChannelID = qwChannelID;
        return SendRecord(send, cmd, utf8);
    }
    SubChannelCommentCmd cmd;
    cmd.qwChannelID = qwChannelID;
    cmd.wSubChannelID = wSubChannelID;
    return SendRecord(send, cmd, utf8);
}

} // namespace ChannelComment
