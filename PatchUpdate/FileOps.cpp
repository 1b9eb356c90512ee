/*
 * Wraps the Win32 file calls used while installing, turning their results into a bool or a log
 * line. Nothing here throws on a Win32 failure or retries; the folder creation reports nothing, so
 * a folder that could not be made shows up when a file is next put there.
 */
#include "PatchUpdate/FileOps.h"

#include "PatchUpdate/RenewerLog.h"
#include "WySystem/FileHelper.h"
#include "WySystem/ScopedHandle.h"

#include <windows.h>

bool IsExistingFile(const std::wstring& path)
{
    DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

void CreateFoldersOf(const std::wstring& path)
{
    // An initial backslash (a path from the root) names no folder yet.
    for (size_t n = path.find(L'\\', 1); n != std::wstring::npos; n = path.find(L'\\', n + 1)) {
        // For "C:\a\b\f.txt" the folders tried are "C:", "C:\a" and "C:\a\b", parents first. The
        // file name has no backslash after it and is left alone.
        std::wstring folder = path.substr(0, n);
        if (::GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
            ::CreateDirectoryW(folder.c_str(), nullptr);
    }
}

void DeleteFileIfAny(const std::wstring& path)
{
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!::DeleteFileW(path.c_str()))
        RenewerLog(L"删除文件 " + path + L"失败！ErrorCode: " + std::to_wstring(::GetLastError()) + L"\n");
}

bool MoveReplacing(const std::wstring& source, const std::wstring& target)
{
    // Asked before the move, which may change the answer; it only picks the wording of the log
    // line.
    bool bTargetFile = IsExistingFile(target);
    if (CFileHelper::UpdateFile(source.c_str(), target.c_str()))
        return true;
    // Read before the log text is built, since later calls may overwrite the thread's last error.
    DWORD dwError = ::GetLastError();
    RenewerLog(std::wstring(bTargetFile ? L"目标文件存在时：移动文件 " : L"目标文件不存在时：移动文件 ") + source + L" -> " + target +
               L" 失败！errorCode: " + std::to_wstring(dwError) + L"\n");
    return false;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    CScopedHandle<FileHandleTraits> file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD dwWritten = 0;
    return file.IsValid() && ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &dwWritten, nullptr) &&
           dwWritten == bytes.size();
}
