#include "IM/Helpers/GlimmerCheck.h"

#include "IMLib/Config/SysParameter.h"
#include "WySystem/StringConv.h"

#include <windows.h>

namespace {
const wchar_t kScheme[] = L"http://";
const size_t kSchemeLength = 7;
} // namespace

bool IsAllowedGlimmer(const std::wstring& text, stGlimmerText* pParsed)
{
    CSysParameter* pSys = CSysParameter::GetSingleton();
    if (!pSys)
        return false;
    stGlimmerText parsed;
    if (GlimmerText::Parse(text, parsed) != GlimmerText::PARSE_OK)
        return false;
    if (!GlimmerText::IsPlainName(parsed.movieFile, L".swf"))
        return false;
    if (parsed.HasThumb() && !GlimmerText::IsPlainName(parsed.thumbFile, L".gif"))
        return false;
    for (size_t nAt = text.find(kScheme); nAt != std::wstring::npos; nAt = text.find(kScheme, nAt + kSchemeLength)) {
        const size_t nSlash = text.find(L'/', nAt + kSchemeLength);
        if (nSlash == std::wstring::npos ||
            !pSys->IsFlashHostAddress(appWideToAnsi(text.substr(nAt, nSlash + 1 - nAt), CP_OEMCP).c_str()))
            return false;
    }
    if (pParsed)
        *pParsed = parsed;
    return true;
}
