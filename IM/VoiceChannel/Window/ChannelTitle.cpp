#include "IM/VoiceChannel/Window/ChannelTitle.h"

#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>

std::wstring ChannelNetLineText(uint8_t byNetLine)
{
    switch (byNetLine) {
    case 0:
        return L"(电信)";
    case 1:
        return L"(网通)";
    case 2:
        return L"(双线)";
    default:
        return std::wstring();
    }
}

std::wstring BuildChannelTitle(uint64_t qwChannelID, const char* pszName, size_t nNameBytes, uint8_t byNetLine)
{
    std::wstring title = L"[" + std::to_wstring(qwChannelID) + L"]";
    const std::wstring name = pszName ? appFieldToWide(pszName, nNameBytes) : std::wstring();
    const std::wstring line = ChannelNetLineText(byNetLine);
    if (!name.empty() || !line.empty())
        title += name + L"-" + line;
    return title;
}
