#include "IMBaseLib/UserPaths.h"

#include "WySystem/FileHelper.h"
#include "WySystem/FileNameCheck.h"

#include <windows.h>

#include <cwchar>

namespace {
std::wstring g_strRootOverride;

// Longest path, in UTF-16 units without the terminator.
const size_t kMaxPathUnits = MAX_PATH - 1;

// With the limit at 259 units, a path of 259 fits and one of 260 does not.
bool Fits(const std::wstring& path)
{
    return path.size() <= kMaxPathUnits;
}

std::wstring Bounded(std::wstring path)
{
    return Fits(path) ? path : std::wstring();
}

void CreateIfMissing(const std::wstring& folder)
{
    if (folder.empty() || !Fits(folder))
        return;
    // CreateDirectoryW makes one level only, so the parent must exist already; callers therefore
    // create outer folders first.
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryW(folder.c_str(), nullptr);
}

std::wstring UsersFolder()
{
    return GetUserPathRoot() + L"users\\";
}

std::wstring UserFolder(uint32_t dwUserID)
{
    return UsersFolder() + std::to_wstring(dwUserID) + L"\\";
}

// users\ made, then the path returned.
std::wstring InUserFolder(uint32_t dwUserID, const wchar_t* pszRelative)
{
    const std::wstring path = UserFolder(dwUserID) + pszRelative;
    // Checked on the whole path before anything is created, so a path that is too long leaves no
    // folder behind.
    if (!Fits(path))
        return std::wstring();
    CreateUsersFolder();
    return path;
}

// users\ made, then the folder itself.
std::wstring UserSubFolder(uint32_t dwUserID, const wchar_t* pszRelative)
{
    const std::wstring path = InUserFolder(dwUserID, pszRelative);
    // An empty path from InUserFolder is skipped by CreateIfMissing and returned as it is.
    CreateIfMissing(path);
    return path;
}
} // namespace

const std::wstring& GetUserPathRoot()
{
    return g_strRootOverride.empty() ? CFileHelper::GetModuleDir() : g_strRootOverride;
}

void SetUserPathRoot(const std::wstring& strFolder)
{
    g_strRootOverride = strFolder;
    if (!g_strRootOverride.empty() && g_strRootOverride.back() != L'\\')
        g_strRootOverride += L'\\';
}

void CreateUsersFolder()
{
    CreateIfMissing(UsersFolder());
}

std::wstring GetUserFolderPath(uint32_t dwUserID)
{
    return Bounded(UsersFolder() + std::to_wstring(dwUserID));
}

std::wstring GetIMDBPath(uint32_t dwUserID)
{
    return InUserFolder(dwUserID, L"IM.db");
}

std::wstring GetFaceDBPath(uint32_t dwUserID)
{
    return InUserFolder(dwUserID, L"Face.db");
}

std::wstring GetIMDBFilePath(uint32_t dwUserID)
{
    return InUserFolder(dwUserID, L"IM.db");
}

std::wstring GetUserConfigPath(uint32_t dwUserID)
{
    return InUserFolder(dwUserID, L"config.ini");
}

std::wstring GetMainCharSettingPath(uint32_t dwUserID)
{
    // Only builds the path; unlike GetUserConfigPath it does not make users\.
    return Bounded(UserFolder(dwUserID) + L"MainChar.ini");
}

std::wstring GetUserHeadImagePath(uint32_t dwUserID)
{
    return UserSubFolder(dwUserID, L"UserHeadImage\\");
}

std::wstring GetUserHeadImageTempPath(uint32_t dwUserID)
{
    const std::wstring path = InUserFolder(dwUserID, L"UserHeadImage\\temp\\");
    if (path.empty())
        return path;
    CreateIfMissing(UserFolder(dwUserID) + L"UserHeadImage\\");
    CreateIfMissing(path);
    return path;
}

std::wstring GetFriendHeadImagePath(uint32_t dwUserID)
{
    return UserSubFolder(dwUserID, L"FriendUserHeadImage\\");
}

std::wstring GetChannelHeadImagePath(uint32_t dwUserID)
{
    return UserSubFolder(dwUserID, L"ChannelHeadImage\\");
}

std::wstring GetUserDefFacePath(const std::wstring& fileName, uint32_t dwUserID)
{
    // Checked before the name is joined to the folder, so a rejected name never becomes part of a
    // path.
    if (!appIsBareFileName(fileName))
        return std::wstring();
    const std::wstring folder = UserFolder(dwUserID) + L"UserDefFace\\";
    // The length is tested with the file name included; a long name can fail even where the folder
    // alone would fit.
    const std::wstring path = Bounded(folder + fileName);
    if (path.empty())
        return path;
    CreateUsersFolder();
    CreateIfMissing(folder);
    return path;
}

std::wstring GetCatchScreenPath(uint32_t dwUserID)
{
    return UserSubFolder(dwUserID, L"CatchScreen\\");
}

std::wstring GetSRImagePath(uint32_t dwUserID)
{
    return UserSubFolder(dwUserID, L"SRImage\\");
}

std::wstring GetReceiveFilePath()
{
    const std::wstring path = Bounded(GetUserPathRoot() + L"receivefile\\");
    CreateIfMissing(path);
    return path;
}

std::wstring GetSoundPath()
{
    return Bounded(GetUserPathRoot() + L"sound\\");
}

std::wstring GetDefaultChannelCommentPath()
{
    return Bounded(GetUserPathRoot() + L"data\\DefaultChannelComment.txt");
}

std::wstring GetHeadImageFileName(uint32_t dwHeadNumber, uint16_t wVariant)
{
    wchar_t szName[64];
    // Variant 3 with head number 0 gives 3-1.bmp, and with head number 25 gives 3-25.bmp.
    swprintf(szName, 64, L"%d-%d.bmp", static_cast<int>(wVariant), static_cast<int>(dwHeadNumber > 1 ? dwHeadNumber : 1));
    return szName;
}
