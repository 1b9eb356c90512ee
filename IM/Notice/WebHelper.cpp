/*
 * Checks web addresses and passes accepted ones to the shell, starts programs from an argument
 * list, and reads a server index from an ini file. IsWebAddress cuts the text into scheme,
 * authority and rest, and a refusal of one part refuses the whole. OpenURL runs that check before
 * it calls g_pfnShellExecute, so a replaced function also sees accepted addresses only.
 */
#include "IM/Notice/WebHelper.h"

#include "IM/ShellServices/ProcessStart.h"
#include "WySystem/FileHelper.h"
#include "WySystem/Log.h"

#include <shellapi.h>

#include <algorithm>

namespace {
const size_t kMaxURL = 2048;
const int kKeepPatchIndex = 100;
const int kLastPatchIndex = 5;

PFN_SHELLEXECUTEW g_pfnShellExecute = ::ShellExecuteW;

bool IsAsciiAlnum(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

// Blanks and controls beyond ASCII too (ideographic space, line separators,
// direction marks), which would make the shell read another address.
bool IsBlankOrControl(wchar_t c)
{
    // A character that cannot be classified counts as blank, which makes IsWebRest refuse the
    // address.
    WORD wType = 0;
    if (!::GetStringTypeW(CT_CTYPE1, &c, 1, &wType))
        return true;
    return (wType & (C1_SPACE | C1_CNTRL | C1_BLANK)) != 0 || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || c == 0xFEFF;
}

bool IsHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

// The part after "scheme://" and before the first '/', '?' or '#'. Host
// names beyond ASCII are allowed, as the shell takes them.
bool IsWebAuthority(const std::wstring& authority)
{
    // The first colon ends the host. In "user:pw@host" the host is "user" and "pw@host" is taken
    // for the port, which fails; without a colon, the '@' fails as a host character.
    const size_t nColon = authority.find(L':');
    const std::wstring host = authority.substr(0, nColon);
    if (host.empty() || host.front() == L'.' || host.front() == L'-' || host.find(L"..") != std::wstring::npos)
        return false;
    for (wchar_t c : host)
        if (!IsAsciiAlnum(c) && c != L'-' && c != L'.' && !(c >= 0x80 && ::IsCharAlphaNumericW(c)))
            return false;
    if (nColon == std::wstring::npos)
        return true;
    const std::wstring port = authority.substr(nColon + 1);
    // These tests must precede stoul, which throws on text without digits and on overflow. "70000"
    // passes here and fails the range test below.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return false;
    return std::stoul(port) <= 65535;
}

// Path, query and fragment: the URL characters, and any character beyond
// ASCII that is neither a blank nor a control.
bool IsWebRest(const std::wstring& rest)
{
    static const wchar_t kAllowed[] = L"-._~:/?#[]@!$&'()*+,;=";
    for (size_t i = 0; i < rest.size(); ++i) {
        const wchar_t c = rest[i];
        if (c == L'%') {
            // Both digits must lie inside the text: "/a%2" has 4 characters with '%' at 2, so 2 +
            // 2 >= 4 refuses it, while "/a%20" passes and the loop goes on behind the '0'.
            if (i + 2 >= rest.size() || !IsHexDigit(rest[i + 1]) || !IsHexDigit(rest[i + 2]))
                return false;
            i += 2;
            continue;
        }
        // wcschr would also find the closing NUL of kAllowed, but the address was measured up to
        // its first NUL and so contains none.
        if (IsAsciiAlnum(c) || std::wcschr(kAllowed, c))
            continue;
        if (c >= 0x80 && !IsBlankOrControl(c))
            continue;
        return false;
    }
    return true;
}

size_t SchemeLength(const std::wstring& url)
{
    if (::_wcsnicmp(url.c_str(), L"http://", 7) == 0)
        return 7;
    if (::_wcsnicmp(url.c_str(), L"https://", 8) == 0)
        return 8;
    return 0;
}
} // namespace

bool IsWebAddress(const wchar_t* pszURL)
{
    if (!pszURL)
        return false;
    // Looks at no more than 2049 characters: enough to tell an overlong address from one of
    // exactly 2048 without measuring all of it.
    const std::wstring url(pszURL, ::wcsnlen(pszURL, kMaxURL + 1));
    if (url.size() > kMaxURL)
        return false;
    const size_t nScheme = SchemeLength(url);
    if (!nScheme)
        return false;
    const size_t nRest = url.find_first_of(L"/?#", nScheme);
    const std::wstring authority = url.substr(nScheme, nRest == std::wstring::npos ? std::wstring::npos : nRest - nScheme);
    if (!IsWebAuthority(authority))
        return false;
    return nRest == std::wstring::npos || IsWebRest(url.substr(nRest));
}

PFN_SHELLEXECUTEW SetShellExecuteForOpenURL(PFN_SHELLEXECUTEW pfnShellExecute)
{
    const PFN_SHELLEXECUTEW pfnOld = g_pfnShellExecute;
    // Null is replaced here, so OpenURL can call the pointer without testing it.
    g_pfnShellExecute = pfnShellExecute ? pfnShellExecute : ::ShellExecuteW;
    return pfnOld;
}

bool OpenURL(const wchar_t* pszURL)
{
    if (!IsWebAddress(pszURL)) {
        // The text may come from a peer: it is not written to the log.
        Release_WriteLogF("OpenURL refused an address that is not a web address\n");
        return false;
    }
    const INT_PTR nResult = reinterpret_cast<INT_PTR>(g_pfnShellExecute(nullptr, L"open", pszURL, nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute answers a value above 32 on success; lower ones are error codes, not handles.
    if (nResult > 32)
        return true;
    Release_WriteLogF("OpenURL ERROR ErrorCode = %d\n", static_cast<int>(nResult));
    return false;
}

bool StartProcess(const std::wstring& program, const std::vector<std::wstring>& args,
                  const std::wstring& currentDirectory)
{
    if (BuildCommandLine(program, args).size() > kMaxProcessCommandLine) {
        Release_WriteLogF("StartProcess refused a command line longer than %u characters\n",
                          static_cast<unsigned>(kMaxProcessCommandLine));
        return false;
    }
    return StartProgram(program, args, currentDirectory);
}

void GetPatchIndex(int& nIndex)
{
    GetPatchIndex(nIndex, CFileHelper::GetModuleDir());
}

void GetPatchIndex(int& nIndex, const std::wstring& folder)
{
    // The folder has to be part of the name: the profile functions look for a bare file name in
    // the Windows folder.
    const std::wstring setupIni = folder + L"imsetup.ini";
    // The default equals the keep value, so a missing file, a missing key and a written 100 all
    // leave nIndex to the caller.
    const int nValue = static_cast<int>(::GetPrivateProfileIntW(L"Server", L"patchIndex", kKeepPatchIndex, setupIni.c_str()));
    if (nValue != kKeepPatchIndex)
        nIndex = nValue;
    // Limits the caller's own value too: 9 without a key becomes 5, just as a 7 in the file does.
    nIndex = std::clamp(nIndex, 0, kLastPatchIndex);
}
