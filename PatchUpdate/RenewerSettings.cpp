/*
 * Reads the setup file anew at each call, so nothing is cached here.
 */
#include "PatchUpdate/RenewerSettings.h"

#include "PatchUpdate/RenewerFolder.h"

#include <windows.h>

namespace {
const wchar_t kDefaultProductPage[] = L"http://www.vorna.example:93/";
} // namespace

std::wstring GetSetupIni()
{
    return ProgramFile(L"imsetup.ini");
}

std::wstring GetProductPage()
{
    // Holds 511 characters and the terminator; a longer page text is cut.
    wchar_t szPage[512] = {};
    ::GetPrivateProfileStringW(L"Setup", L"Home", kDefaultProductPage, szPage, 512, GetSetupIni().c_str());
    return szPage;
}
