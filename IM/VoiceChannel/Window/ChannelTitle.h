#pragma once
// The channel window's title: the channel id as "[id]", then, when the
// name or the text of the network line is not empty, the name, "-" and
// that text, with no blanks between the parts.
#include <cstddef>
#include <cstdint>
#include <string>

// "(电信)" for line 0, "(网通)" for 1, "(双线)" for 2, empty for any other.
std::wstring ChannelNetLineText(uint8_t byNetLine);

// The name is the model's 8-bit field of nNameBytes bytes in the system
// code page; it need not be terminated.
std::wstring BuildChannelTitle(uint64_t qwChannelID, const char* pszName, size_t nNameBytes, uint8_t byNetLine);
