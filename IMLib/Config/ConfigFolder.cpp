/*
 * Joins relative names to one process-wide folder: the override if set, else the module's own.
 */
#include "IMLib/Config/ConfigFolder.h"

#include "WySystem/FileHelper.h"

namespace {
std::wstring g_strOverride;
} // namespace

const std::wstring& GetConfigFolder()
{
    return g_strOverride.empty() ? CFileHelper::GetModuleDir() : g_strOverride;
}

void SetConfigFolder(const std::wstring& strFolder)
{
    g_strOverride = strFolder;
    // GetConfigPath only concatenates, so a missing separator is added here.
    if (!g_strOverride.empty() && g_strOverride.back() != L'\\' && g_strOverride.back() != L'/')
        g_strOverride += L'\\';
}

std::wstring GetConfigPath(const wchar_t* pszRelative)
{
    return GetConfigFolder() + pszRelative;
}
