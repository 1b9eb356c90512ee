#include "WySystem/FileNameCheck.h"

#include <windows.h>

#include <cwctype>

namespace {
const wchar_t* const kDeviceNames[] = {
    L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$",
    L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8", L"COM9",
    L"LPT1", L"LPT2", L"LPT3", L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9",
};

// Marks that change the order or hide the text around them: with them,
// "photo\u202Egpj.exe" shows as "photoexe.jpg", and a zero-width mark makes
// two names that look alike differ.
bool IsInvisibleFormat(wchar_t c)
{
    return c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

bool IsForbiddenUnit(wchar_t c)
{
    return c < 0x20 || c == 0x7F || c == L'\\' || c == L'/' || c == L':' || IsInvisibleFormat(c);
}

// Windows opens a device for its name followed by an extension or by
// trailing blanks and dots, so only the part before the first dot counts.
bool IsDeviceName(const std::wstring& name)
{
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && (stem.back() == L' ' || stem.back() == L'.'))
        stem.pop_back();
    for (const wchar_t* pszDevice : kDeviceNames) {
        if (_wcsicmp(stem.c_str(), pszDevice) == 0)
            return true;
    }
    return false;
}
} // namespace

bool appIsBareFileName(const std::wstring& name)
{
    if (name.empty() || name.size() > kMaxBareFileName)
        return false;
    for (wchar_t c : name) {
        if (IsForbiddenUnit(c))
            return false;
    }
    if (name.find(L"..") != std::wstring::npos)
        return false;
    // Windows drops trailing blanks and dots: "." or " " would name the folder.
    if (name.find_first_not_of(L". ") == std::wstring::npos)
        return false;
    return !IsDeviceName(name);
}

bool appIsBareFileNameA(const char* pszName, uint32_t nCodePage)
{
    if (!pszName || !*pszName)
        return false;
    int n = MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, pszName, -1, nullptr, 0);
    if (n <= 1)
        return false;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    if (!MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, pszName, -1, &wide[0], n))
        return false;
    wide.resize(static_cast<size_t>(n - 1));
    return appIsBareFileName(wide);
}
