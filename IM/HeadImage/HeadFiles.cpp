/*
 * Checks, unpacks, converts and stores picture files. Both writers build a complete file under a
 * part name beside the target and rename it over the target as the last step, so a failed write
 * leaves an earlier picture in place.
 */
#include "IM/HeadImage/HeadFiles.h"

#include "Platform/Afx/Afx.h"
#include "WySystem/ScopedHandle.h"

#include <windows.h>
#include <zlib.h>

#include <cwchar>

bool IsHeadPictureName(const std::wstring& name)
{
    // The last dot decides, so "a.zip.exe" is refused; a bare ".zip" is refused as well.
    const size_t nDot = name.rfind(L'.');
    if (nDot == std::wstring::npos || nDot == 0)
        return false;
    const wchar_t* pszExt = name.c_str() + nDot;
    return _wcsicmp(pszExt, L".zip") == 0 || _wcsicmp(pszExt, L".jpg") == 0 || _wcsicmp(pszExt, L".bmp") == 0;
}

std::wstring HeadFileReplaced(const std::wstring& name, const wchar_t* pszFrom, const wchar_t* pszTo)
{
    std::wstring out = name;
    // Case matters, and the match may be anywhere in the name: replacing ".zip" by ".bmp" turns
    // "a.zip.zip" into "a.bmp.zip".
    const size_t nAt = out.find(pszFrom);
    if (nAt != std::wstring::npos)
        out.replace(nAt, wcslen(pszFrom), pszTo);
    return out;
}

bool InflateHeadFile(const uint8_t* pData, uint32_t nLength, uint32_t nMax, std::string& out)
{
    // uncompress does not grow its buffer, so the full limit is allocated first. nOut goes in as
    // the capacity and comes back as the length. After a failure out still has nMax bytes and must
    // not be used.
    out.assign(nMax, '\0');
    uLongf nOut = nMax;
    if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &nOut, pData, nLength) != Z_OK)
        return false;
    out.resize(nOut);
    return true;
}

namespace {
const wchar_t kPartSuffix[] = L".part";

bool WriteWhole(const std::wstring& path, const std::string& bytes)
{
    // The handle does not share delete access, so it must be closed before the rename; that
    // happens when this function returns.
    CScopedHandle<FileHandleTraits> hFile(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!hFile.IsValid())
        return false;
    DWORD dwWritten = 0;
    // Empty input succeeds with an empty file, and a short write counts as a failure.
    return bytes.empty() ||
           (::WriteFile(hFile.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &dwWritten, nullptr) &&
            dwWritten == bytes.size());
}

// The part goes whatever happened to it.
bool RenameOver(const std::wstring& part, const std::wstring& path)
{
    if (::MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    ::DeleteFileW(part.c_str());
    return false;
}

bool IsFile(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

bool WriteHeadFile(const std::wstring& path, const std::string& bytes)
{
    const std::wstring part = path + kPartSuffix;
    if (!WriteWhole(part, bytes)) {
        ::DeleteFileW(part.c_str());
        return false;
    }
    return RenameOver(part, path);
}

bool JpegToBitmap(const std::wstring& jpeg, const std::wstring& bitmap)
{
    const std::wstring part = bitmap + kPartSuffix;
    CImage image;
    // The format is given explicitly because the ".part" extension does not name one.
    if (FAILED(image.Load(jpeg.c_str())) || FAILED(image.Save(part.c_str(), Gdiplus::ImageFormatBMP))) {
        ::DeleteFileW(part.c_str());
        return false;
    }
    return RenameOver(part, bitmap);
}

std::wstring FriendHeadFolder(const std::wstring& friendsFolder, uint32_t dwFriendID)
{
    return friendsFolder + std::to_wstring(dwFriendID) + L"\\";
}

std::wstring FriendHeadFile(const std::wstring& friendsFolder, uint32_t dwFriendID, const std::wstring& name)
{
    const std::wstring own = FriendHeadFolder(friendsFolder, dwFriendID) + name;
    const std::wstring shared = friendsFolder + name;
    // When neither file exists the result is the path in the friend's own folder.
    return !IsFile(own) && IsFile(shared) ? shared : own;
}

void MakeHeadFolder(const std::wstring& folder)
{
    // For "C:\a\b\" this tries "C:", "C:\a" and "C:\a\b". Errors are ignored, since existing
    // folders fail too; text after the last backslash is not created.
    size_t nAt = 0;
    while ((nAt = folder.find(L'\\', nAt + 1)) != std::wstring::npos)
        ::CreateDirectoryW(folder.substr(0, nAt).c_str(), nullptr);
}
