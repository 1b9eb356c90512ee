/*
 * Checks a received emoticon text and hands it on for playing when it passes. IsAllowedGlimmer
 * parses the text, then tests the file names, then the hosts, and returns false at the first test
 * that fails. PlayReceivedGlimmer uses it as a gate and passes on the original 8-bit text, not the
 * parsed result.
 */
#include "IM/Helpers/GlimmerCheck.h"

#include "IM/Face/GlimmerManager.h"
#include "WySystem/Log.h"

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
    // Each search resumes behind the scheme just tested, so a second address in the text is tested
    // too.
    for (size_t nAt = text.find(kScheme); nAt != std::wstring::npos; nAt = text.find(kScheme, nAt + kSchemeLength)) {
        const size_t nSlash = text.find(L'/', nAt + kSchemeLength);
        if (nSlash == std::wstring::npos ||
            !pSys->IsFlashHostAddress(appWideToAnsi(text.substr(nAt, nSlash + 1 - nAt), CP_OEMCP).c_str()))
            return false;
    }
    // Written after the last test, so a refused text leaves the caller's structure untouched.
    if (pParsed)
        *pParsed = parsed;
    return true;
}

void PlayReceivedGlimmer(const stMsgIndexInfo::Message& msg, uint32_t dwPeerID, uint32_t dwFlockID, uint32_t dwKey, CWnd* pView)
{
    WY_CHECK(msg.bGlimmer, "pMsg->bGlimmer");
    // Only an emoticon with plain names from an allowed host is played.
    if (!IsAllowedGlimmer(appAnsiToWide(msg.text, CP_OEMCP)))
        return;
    if (CGlimmerManager* pMagic = CGlimmerManager::GetSingleton())
        pMagic->AddRecvMessage(msg.text.c_str(), dwPeerID, dwFlockID, dwKey, pView);
}
