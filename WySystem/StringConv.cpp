/*
 * Converts text between UTF-16 and code pages through the Win32 calls, cuts 8-bit text at
 * character boundaries, formats short texts and replaces characters or substrings. The pointer
 * forms translate the 0xFFFFFFFF lengths and make a single call; the string forms measure first
 * and then convert. Filling a fixed field chains these steps: convert, cut, then copy into zeroed
 * memory.
 */
#include "WySystem/StringConv.h"

#include <windows.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {
const uint32_t kWhole = 0xFFFFFFFF;
const int kNoLimit = 0x0FFFFFFF;

// With -1 the Win32 call reads up to the terminator and counts it in the result; an explicit
// length adds no terminator to the output.
int SourceLength(uint32_t n) { return n == kWhole ? -1 : static_cast<int>(n); }
int OutLength(uint32_t n) { return n == kWhole ? kNoLimit : static_cast<int>(n); }

thread_local char t_szAvar[1024];
} // namespace

uint32_t appGetSizeANSI(const wchar_t* pszText, uint32_t nLength, uint32_t nCodePage)
{
    int n = WideCharToMultiByte(nCodePage, 0, pszText, SourceLength(nLength), nullptr, 0, nullptr, nullptr);
    return n > 0 ? n : 0;
}

uint32_t appGetSizeUNICODE(const char* pszText, uint32_t nLength, uint32_t nCodePage)
{
    int n = MultiByteToWideChar(nCodePage, 0, pszText, SourceLength(nLength), nullptr, 0);
    return n > 0 ? n : 0;
}

uint32_t appToANSI(char* pszOut, uint32_t nOutLength, const wchar_t* pszText, uint32_t nLength, uint32_t nCodePage)
{
    int n = WideCharToMultiByte(nCodePage, 0, pszText, SourceLength(nLength), pszOut, OutLength(nOutLength), nullptr, nullptr);
    return n > 0 ? n : 0;
}

uint32_t appToUNICODE(wchar_t* pszOut, uint32_t nOutLength, const char* pszText, uint32_t nLength, uint32_t nCodePage)
{
    int n = MultiByteToWideChar(nCodePage, 0, pszText, SourceLength(nLength), pszOut, OutLength(nOutLength));
    return n > 0 ? n : 0;
}

std::string appWideToAnsi(const std::wstring& text, uint32_t nCodePage)
{
    // The Win32 call fails on a zero length, so empty text is answered here.
    if (text.empty())
        return std::string();
    int n = WideCharToMultiByte(nCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(nCodePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring appAnsiToWide(const std::string& text, uint32_t nCodePage)
{
    if (text.empty())
        return std::wstring();
    int n = MultiByteToWideChar(nCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(nCodePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

size_t appAnsiCutLength(const char* pszText, size_t nLength, size_t nMaxBytes, uint32_t nCodePage)
{
    size_t n = 0;
    // Walks from the start, because a trail byte can have the same value as a lead byte. For a
    // double-byte character followed by 'A', a limit of 2 gives 2 and a limit of 1 gives 0.
    while (n < nLength) {
        const bool bLead = ::IsDBCSLeadByteEx(nCodePage, static_cast<BYTE>(pszText[n])) && n + 1 < nLength;
        const size_t nStep = bLead ? 2 : 1;
        if (n + nStep > nMaxBytes)
            break;
        n += nStep;
    }
    return n;
}

void appCutAnsi(std::string& text, size_t nMaxBytes, uint32_t nCodePage)
{
    text.resize(appAnsiCutLength(text.data(), text.size(), nMaxBytes, nCodePage));
}

std::string appWideToAnsiCut(const std::wstring& text, size_t nMaxBytes, uint32_t nCodePage)
{
    std::string out = appWideToAnsi(text, nCodePage);
    appCutAnsi(out, nMaxBytes, nCodePage);
    return out;
}

void appFillAnsiField(char* pField, size_t nField, const std::wstring& text, uint32_t nCodePage)
{
    // Zeroing first supplies both the terminator and the padding. The test for 0 must come before
    // nField - 1, which would wrap.
    memset(pField, 0, nField);
    if (nField == 0)
        return;
    const std::string bytes = appWideToAnsiCut(text, nField - 1, nCodePage);
    memcpy(pField, bytes.data(), bytes.size());
}

const char* avar(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    // Do not pass one avar result as an argument to another avar call: it would be read while the
    // same buffer is being overwritten.
    int n = vsnprintf(t_szAvar, sizeof(t_szAvar), pszFormat, args);
    va_end(args);
    if (n < 0)
        t_szAvar[0] = '\0';
    return t_szAvar;
}

void str_replace(wchar_t* pszText, wchar_t chFrom, wchar_t chTo)
{
    for (wchar_t* p = pszText; *p; ++p) {
        if (*p & 0x80) {
            // The skipped unit may be the terminator; returning here keeps the loop's ++p from
            // stepping past it.
            if (!*++p)
                return;
            continue;
        }
        if (*p == chFrom)
            *p = chTo;
    }
}

void str_replace(const wchar_t* pszSource, wchar_t* pszDest, const wchar_t* pszFind, const wchar_t* pszReplace)
{
    const size_t nFind = wcslen(pszFind);
    const size_t nReplace = wcslen(pszReplace);
    // An empty search text would match everywhere without moving p, so the loop below would never
    // end.
    if (nFind == 0) {
        wcscpy(pszDest, pszSource);
        return;
    }
    // Build aside first so a destination that overlaps the source is safe.
    std::wstring out;
    for (const wchar_t* p = pszSource; *p;) {
        // Matches are taken left to right and replacements are not searched again: replacing "aa"
        // by "b" in "aaa" gives "ba".
        if (wcsncmp(p, pszFind, nFind) == 0) {
            out.append(pszReplace, nReplace);
            p += nFind;
        } else {
            out.push_back(*p++);
        }
    }
    wmemcpy(pszDest, out.c_str(), out.size() + 1);
}

void str_replace(wchar_t* pszText, const wchar_t* pszFind, const wchar_t* pszReplace)
{
    str_replace(pszText, pszText, pszFind, pszReplace);
}
