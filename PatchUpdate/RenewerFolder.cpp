/*
 * Keeps one shared folder string, found at first use, to which ProgramFile joins names.
 */
#include "PatchUpdate/RenewerFolder.h"

#include "PatchUpdate/RenewerLog.h"
#include "WySystem/FileHelper.h"

namespace {
std::wstring& Folder()
{
    static std::wstring s_folder = CFileHelper::GetModuleDir();
    return s_folder;
}
} // namespace

const std::wstring& GetProgramFolder()
{
    return Folder();
}

void SetProgramFolder(const std::wstring& folder)
{
    Folder() = folder;
    if (!folder.empty() && folder.back() != L'\\')
        Folder() += L'\\';
    // The open log still lies in the former folder; closing it makes the next line open one here.
    CloseRenewerLog();
}

std::wstring ProgramFile(const wchar_t* pszRelative)
{
    return Folder() + pszRelative;
}
