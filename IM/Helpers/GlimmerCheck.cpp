#include "IM/Helpers/GlimmerCheck.h"

#include "IMLib/Config/SysParameter.h"
#include "WySystem/StringConv.h"

#include <windows.h>

namespace {
const wchar_t kScheme[] = L"http://";
const size_t kSchemeLength = 7;

bool IsListed(const std::wstring& host, const std::vector<std::string>& hosts)
{
    const std::string narrow = appWideToAnsi(host, CP_OEMCP);
    for (const std::string& allowed : hosts) {
        if (!allowed.empty() && ::lstrcmpiA(allowed.c_str(), narrow.c_str()) == 0)
            return true;
    }
    return false;
}
} // namespace

bool IsAllowedGlimmer(const std::wstring& text, const std::vector<std::string>& hosts, stGlimmerText* pParsed)
{
    stGlimmerText parsed;
    if (GlimmerText::Parse(text, parsed) != GlimmerText::PARSE_OK)
        return false;
    if (!GlimmerText::IsPlainName(parsed.movieFile, L".swf"))
        return false;
    if (parsed.HasThumb() && !GlimmerText::IsPlainName(parsed.thumbFile, L".gif"))
        return false;
    for (size_t nAt = text.find(kScheme); nAt != std::wstring::npos; nAt = text.find(kScheme, nAt + kSchemeLength)) {
        const size_t nHost = nAt + kSchemeLength;
        const size_t nSlash = text.find(L'/', nHost);
        if (nSlash == std::wstring::npos || !IsListed(text.substr(nHost, nSlash - nHost), hosts))
            return false;
    }
    if (pParsed)
        *pParsed = parsed;
    return true;
}

bool IsAllowedGlimmer(const std::wstring& text, stGlimmerText* pParsed)
{
    CSysParameter* pSys = CSysParameter::GetSingleton();
    return pSys && IsAllowedGlimmer(text, pSys->GetFlashHosts(), pParsed);
}
