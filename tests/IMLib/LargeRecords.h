#pragma once
// Relation lists as long as the largest accounts get them, and frames made
// by hand, outside the encoder, for the frame reader's limits.
#include "IMBaseLib/CharBase.h"
#include "IMLib/NetCodec/FrameCipher.h"
#include "IMLib/Protocol/RelationCmd.h"

#include <zlib.h>

#include <cstdio>
#include <string>

namespace large_records {

inline uint32_t FriendID(uint32_t i) { return 1000000 + i; }
inline uint16_t StateOf(uint32_t i)
{
    static const uint16_t kStates[] = {IMSTATE_ONLINE, IMSTATE_AWAY, IMSTATE_BUSY};
    return kStates[i % 3];
}
inline std::string NickOf(uint32_t i) { return "friend " + std::to_string(i); }

template <class T>
void Append(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// 5/28 for friends 0 to wCount - 1: 8 + 251 bytes each.
inline std::string BaseInfoList(uint16_t wCount)
{
    stUserBaseInfoListRelationUserCmd head;
    head.wCount = wCount;
    std::string out;
    Append(out, head);
    for (uint32_t i = 0; i < wCount; ++i) {
        stUserBaseInfo info = {};
        info.dwUserID = FriendID(i);
        snprintf(info.szNickName, sizeof(info.szNickName), "%s", NickOf(i).c_str());
        snprintf(info.szMood, sizeof(info.szMood), "mood of %u", i);
        info.dwHeadNumber = 1 + i % 60;
        Append(out, info);
    }
    return out;
}

// 5/9 for friends 0 to wCount - 1: 8 + 6 bytes each.
inline std::string PresenceList(uint16_t wCount)
{
    stUserStateListRelationUserCmd head;
    head.wCount = wCount;
    std::string out;
    Append(out, head);
    for (uint32_t i = 0; i < wCount; ++i)
        Append(out, stUserStateEntry{FriendID(i), StateOf(i)});
    return out;
}

inline std::string Zipped(const std::string& record)
{
    std::string out(compressBound(static_cast<uLong>(record.size())), '\0');
    uLongf n = static_cast<uLongf>(out.size());
    compress(reinterpret_cast<Bytef*>(&out[0]), &n, reinterpret_cast<const Bytef*>(record.data()),
             static_cast<uLong>(record.size()));
    out.resize(n);
    return out;
}

// A frame of the payload with the given flag bits, padded and enciphered
// under the fixed RC5 key, as a server would send it.
inline std::string RawFrame(uint32_t dwFlags, std::string payload)
{
    payload.resize((4 + payload.size() + 7) / 8 * 8 - 4, '\0');
    std::string frame;
    Append(frame, static_cast<uint32_t>(payload.size()) | dwFlags);
    frame += payload;
    CFrameCipher cipher;
    cipher.Encrypt(stFrameCipherSpec::Rc5(), reinterpret_cast<uint8_t*>(&frame[0]), frame.size() / 8);
    return frame;
}

inline std::string ZlibFrame(const std::string& stream) { return RawFrame(0xC0000000u, stream); }

} // namespace large_records
