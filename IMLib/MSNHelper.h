#pragma once
// Publishes the user's current voice channel as the now-playing text of an
// outside messenger program, when one runs.
#include <cstdint>
#include <string>

class CMSNHelper {
public:
    // 1 when the messenger's window got the text, 0 when none runs.
    static int SetMsnMessage(const char* pszName, const char* pszChannelName, uint64_t qwChannelID);
    // The four lines of the text, cut as the messenger takes them.
    static std::wstring BuildText(const char* pszName, const char* pszChannelName, uint64_t qwChannelID);
};
