#pragma once
// The one builder of the chat records: every conversation's record is a
// packed head followed by the chat text in the OEM code page with its NUL.
// This converts, bounds and lays out the bytes; each record only fills its
// head.
#include "IM/ChatBase/Send/ChatSendRules.h"
#include "IMLib/Protocol/GroupUserCmd.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The chat text as a record carries it, without its NUL: converted with
// room for two bytes a character, as a double-byte code page needs at most.
inline std::string ChatRecordText(const std::wstring& text)
{
    std::vector<char> converted(text.size() * 2 + 2, 0);
    WideCharToMultiByte(CP_OEMCP, 0, text.c_str(), -1, converted.data(), static_cast<int>(converted.size()), nullptr,
                        nullptr);
    return std::string(converted.data(), strnlen(converted.data(), converted.size() - 1));
}

// The record of exactly sizeof(T) + text bytes + 1, or empty when the
// converted text with its NUL is longer than kChatMaxTextBytes;
// fill(head, wTextLen) writes the head given the length with the NUL.
template <class T, class Fill>
std::vector<uint8_t> BuildChatRecord(const std::wstring& text, Fill fill)
{
    const std::string converted = ChatRecordText(text);
    const size_t nLen = converted.size() + 1;
    if (nLen > kChatMaxTextBytes)
        return std::vector<uint8_t>();
    T head;
    fill(head, static_cast<uint16_t>(nLen));
    std::vector<uint8_t> record(sizeof(T) + nLen, 0);
    memcpy(record.data(), &head, sizeof(T));
    memcpy(record.data() + sizeof(T), converted.data(), nLen - 1);
    return record;
}

// The chat of a flock or a discussion group: one head, byPara tells which.
std::vector<uint8_t> BuildGroupChatRecord(const std::wstring& text, uint8_t byPara, uint32_t dwGroupID, uint32_t dwMe);
