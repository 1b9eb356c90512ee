#pragma once
// The file steps of received head and channel-icon pictures: names with
// their extension swapped, packed data inflated within a limit, files
// written whole under a part name and then renamed, JPEG pictures turned
// into bitmaps, folders made, and where a friend's head is kept. Paths are
// the caller's, already checked to stay inside their folder.
#include <cstdint>
#include <string>

// A name the server may give a head or channel-icon file: it ends in
// ".zip", ".jpg" or ".bmp" (either case). Any other type could be opened
// as something else than a picture from the user's folder.
bool IsHeadPictureName(const std::wstring& name);
// The name with the first pszFrom replaced by pszTo (unchanged without one).
std::wstring HeadFileReplaced(const std::wstring& name, const wchar_t* pszFrom, const wchar_t* pszTo);
// zlib data inflated into at most nMax bytes; false for a broken stream or
// one that would need more.
bool InflateHeadFile(const uint8_t* pData, uint32_t nLength, uint32_t nMax, std::string& out);
// The bytes written to "<path>.part", which then replaces path; false, and
// no part left, when it cannot. A file there before stays until then.
bool WriteHeadFile(const std::wstring& path, const std::string& bytes);
// The picture saved as a bitmap, the same way; false when it does not load
// or save.
bool JpegToBitmap(const std::wstring& jpeg, const std::wstring& bitmap);
// Friends' heads come under one server name space, so each friend has his
// folder "<friends folder><id>\" inside the friends' heads folder.
std::wstring FriendHeadFolder(const std::wstring& friendsFolder, uint32_t dwFriendID);
// The file of a friend's head: in his folder; a file of that name kept
// straight in the friends' folder from before is read while his folder has
// none.
std::wstring FriendHeadFile(const std::wstring& friendsFolder, uint32_t dwFriendID, const std::wstring& name);
// Every folder of the path that ends in a backslash.
void MakeHeadFolder(const std::wstring& folder);
