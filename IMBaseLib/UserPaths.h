#pragma once
#include <cstdint>
#include <string>

// Paths of what the client keeps per user under the program folder,
// users\<id>\, and a few program-folder paths. Each function creates the
// folders it names when they are missing, one level per call (the user's own
// folder is made at logon), ignores a failed creation and returns the path
// all the same. A path that would not fit MAX_PATH (260 UTF-16 units with
// the terminator) comes back empty and nothing is created: callers treat an
// empty path as "not available". UI thread only.

// The program folder these paths start from, ending in a backslash: the
// running program's folder unless a test points it elsewhere (an empty
// folder goes back to the program's).
const std::wstring& GetUserPathRoot();
void SetUserPathRoot(const std::wstring& strFolder);

void CreateUsersFolder();
// P users\N\ without a trailing backslash: the folder made at logon.
std::wstring GetUserFolderPath(uint32_t dwUserID);
std::wstring GetIMDBPath(uint32_t dwUserID);
std::wstring GetFaceDBPath(uint32_t dwUserID);
std::wstring GetIMDBFilePath(uint32_t dwUserID);
std::wstring GetUserConfigPath(uint32_t dwUserID);
std::wstring GetMainCharSettingPath(uint32_t dwUserID);
std::wstring GetUserHeadImagePath(uint32_t dwUserID);
std::wstring GetUserHeadImageTempPath(uint32_t dwUserID);
std::wstring GetFriendHeadImagePath(uint32_t dwUserID);
std::wstring GetChannelHeadImagePath(uint32_t dwUserID);
// The name comes from peers and servers: anything but a bare file name gives
// an empty path and creates nothing.
std::wstring GetUserDefFacePath(const std::wstring& fileName, uint32_t dwUserID);
std::wstring GetCatchScreenPath(uint32_t dwUserID);
std::wstring GetSRImagePath(uint32_t dwUserID);
std::wstring GetReceiveFilePath();
std::wstring GetSoundPath();
std::wstring GetDefaultChannelCommentPath();
// "%d-%d.bmp", variant first; a head number of 0 or 1 is written as 1.
std::wstring GetHeadImageFileName(uint32_t dwHeadNumber, uint16_t wVariant);
