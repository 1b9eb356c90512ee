/*
 * Fetches packed files over HTTP, unpacks and verifies them, and skips those already there in good
 * order. UpdateEntry decides for one entry of the file list whether the installed copy or an
 * earlier download will do, and otherwise calls DownloadFile. That goes through FetchWithRetries
 * and GetBounded for the transfer, then inflates, compares the digest and moves the result into
 * place. m_bDigestRefused carries the kind of failure back to UpdateEntry, and a product path must
 * be set before files are fetched.
 */
#include "PatchUpdate/DownloadBase.h"

#include "PatchUpdate/FileOps.h"
#include "PatchUpdate/PatchUpdateException.h"
#include "PatchUpdate/RenewerLog.h"
#include "PatchUpdate/UpdateFileTable.h"
#include "PatchUpdate/UpdatePath.h"
#include "WySystem/Stream.h"
#include "WySystem/StringConv.h"
#include "WySystem/Zip.h"

#include <algorithm>
#include <climits>

namespace {
const int kFetchAttempts = 4;
// Longest object path of a download, as the address buffer allows.
const size_t kMaxAddress = 259;

std::wstring Wide(const std::string& text)
{
    return appAnsiToWide(text);
}

bool CreateEmptyFile(const std::wstring& file)
{
    FileStream out;
    if (!out.open(file.c_str(), FileStream::Write))
        return false;
    out.close();
    return true;
}

bool IsEmptyFile(const std::wstring& file)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Both halves of the size count: a file of exactly 4 GiB has a low part of 0 and a high part
    // of 1.
    return ::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           data.nFileSizeLow == 0 && data.nFileSizeHigh == 0;
}

bool DigestMatches(const std::wstring& file, const FileDigest& digest)
{
    // A file whose digest cannot be computed counts as a mismatch.
    FileDigest actual{};
    return DigestOfFile(file, actual) && actual == digest;
}

// The longest raw DEFLATE stream of nSize bytes, stored blocks and all,
// with room for the short tail a publisher's packer may leave after it.
long MaxPackedBytes(int64_t nSize)
{
    const int64_t kTail = 4096;
    // For 1048576 bytes this allows 1048576 + 1024 + 4096 = 1053696. The cap at LONG_MAX keeps the
    // cast from overflowing where long has 32 bits.
    return static_cast<long>(std::min<int64_t>(nSize + nSize / 1024 + kTail, LONG_MAX));
}
} // namespace

CDownloadBase::CDownloadBase() = default;

CDownloadBase::~CDownloadBase() = default;

bool CDownloadBase::IsValidFile(int64_t nSize, const std::wstring& file, const FileDigest& digest)
{
    FileStream in;
    if (!in.open(file.c_str(), FileStream::Read)) {
        RenewerLog(L"CDownloadBase:IsValidFile. Open " + file + L" false. \n");
        return false;
    }
    int64_t nLength = in.getSize();
    in.close();
    // An empty file listed as empty passes without a look at the digest. Otherwise the cheap
    // length check comes first, so a file of the wrong size is not read through.
    if (nLength == 0 && nSize == 0)
        return true;
    if (nSize != -1 && nSize != nLength)
        return false;
    return DigestMatches(file, digest);
}

bool CDownloadBase::GetBounded(const std::string& object, Stream* pOut, long nMaxBody)
{
    // Set anew before each request, because one client serves downloads with different limits.
    m_http.SetMaxLength(nMaxBody);
    return m_http.Get2(object.c_str(), pOut, -1, 1) != 0;
}

bool CDownloadBase::FetchWithRetries(const std::string& address, const std::wstring& file, long nMaxBody)
{
    for (int nAttempt = 0; nAttempt < kFetchAttempts; ++nAttempt) {
        FileStream out;
        // A file that cannot be opened ends the download at once; only failed transfers are tried
        // again.
        if (!out.open(file.c_str(), FileStream::Write)) {
            RenewerLog(L"不能打开文件写入\t" + file + L"\n");
            return false;
        }
        try {
            if (GetBounded(address, &out, nMaxBody)) {
                out.close();
                return true;
            }
        } catch (const char* pszError) {
            // The status only picks the log text. A missing file is retried like other errors, as
            // is a Get2 that answers 0 without raising one.
            DWORD dwStatus = m_http.GetLastStatusCode();
            if (dwStatus == 404 || dwStatus == 300)
                RenewerLog(Wide(pszError) + L"\t服务器上文件不存在\t" + Wide(address) + L"\n");
            else
                RenewerLog(L"Download " + Wide(address) + L" fail.  Error desc : " + Wide(pszError) + L"\n");
        }
        out.close();
        // Removes the partial body, so that nothing is left under this name after the last
        // failure.
        DeleteFileIfAny(file);
    }
    return false;
}

bool CDownloadBase::DownloadFile(const std::string& path, const std::wstring& file, int64_t nSize, const FileDigest* pDigest,
                                 uint8_t& downloaded)
{
    std::string relative = path;
    // Drops one leading separator, so "/bin/a.dll" becomes "bin/a.dll"; a path that starts with
    // two backslashes is left alone.
    if (!relative.empty() && (relative[0] == '/' || relative[0] == '\\') && relative.compare(0, 2, "\\\\") != 0)
        relative.erase(0, 1);
    downloaded = 0;
    // Cleared on each call, so the flag speaks only of the latest download.
    m_bDigestRefused = false;

    if (nSize == 0) {
        // Listed as empty: made here, never fetched, and only when the
        // digest says empty too.
        if (pDigest && *pDigest != EmptyDigest()) {
            RenewerLog(L"md5校验错误！" + file + L"\n");
            m_bDigestRefused = true;
            return false;
        }
        CreateFoldersOf(file);
        if (!IsEmptyFile(file) && !CreateEmptyFile(file)) {
            RenewerLog(L"Create zero file error : \t" + file + L"\n");
            return false;
        }
        downloaded = 1;
        return true;
    }

    const std::wstring tmp = file + L".tmp";
    // Reuse needs a digest to prove the content, so without one the file is fetched each time. A
    // good ".tmp" left by an earlier run only has to be moved.
    if (pDigest) {
        if (IsExistingFile(file) && IsValidFile(nSize, file, *pDigest)) {
            downloaded = 1;
            return true;
        }
        if (IsExistingFile(tmp) && IsValidFile(nSize, tmp, *pDigest)) {
            downloaded = 1;
            return MoveReplacing(tmp, file);
        }
    }

    m_strCurrentFile = relative;
    const std::wstring dl = file + L".dl";
    CreateFoldersOf(dl);
    std::string address = m_strProductPath + "/" + relative + ".gzf";
    // List paths may use backslashes, the address may not: "bin\a.dll" under product path "p"
    // becomes "p/bin/a.dll.gzf".
    std::replace(address.begin(), address.end(), '\\', '/');
    if (address.size() > kMaxAddress) {
        RenewerLog(L"Download address too long: " + Wide(address) + L"\n");
        return false;
    }
    // One limit governs both stages: MaxPackedBytes derives the transfer's limit from it, and the
    // inflation stops at it.
    const int64_t nMaxSize = nSize < 0 ? kMaxListBytes : nSize;
    if (!FetchWithRetries(address, dl, MaxPackedBytes(nMaxSize)))
        return false;

    const CZipFacade::enumStreamError eInflated =
        CZipFacade::uncompressStream(dl.c_str(), tmp.c_str(), static_cast<uint64_t>(nMaxSize));
    if (eInflated != CZipFacade::StreamError_None) {
        // More than the list names is not the file it names.
        if (eInflated == CZipFacade::StreamError_TooLarge) {
            RenewerLog(L"The update could not be verified: " + tmp + L" unpacks to more than " +
                       std::to_wstring(nMaxSize) + L" bytes\n");
            m_bDigestRefused = true;
        } else {
            RenewerLog(L"解压缩文件失败\t" + dl + L" -> " + tmp + L"\n");
        }
        DeleteFileIfAny(dl);
        DeleteFileIfAny(tmp);
        return false;
    }
    DeleteFileIfAny(dl);

    // Checked before the move, so a file that fails its digest never takes the final name.
    if (pDigest && !DigestMatches(tmp, *pDigest)) {
        RenewerLog(L"md5校验错误！" + tmp + L"\n");
        DeleteFileIfAny(tmp);
        m_bDigestRefused = true;
        return false;
    }
    if (!MoveReplacing(tmp, file))
        return false;
    downloaded = 1;
    return true;
}

void CDownloadBase::UpdateEntry(FListEntry& entry, UpdateFileTable& table)
{
    std::wstring installed, temporary;
    // Both paths are resolved before either is used; a refused path ends the whole update, not
    // just this entry.
    if (!InstalledPath(entry.path, installed) || !DownloadPath(entry.path, temporary)) {
        RenewerLog(L"Refused file-list path: " + Wide(entry.path) + L"\n");
        throw PatchUpdateException::force_exit();
    }
    if (IsExistingFile(installed) && IsValidFile(entry.size, installed, entry.digest)) {
        entry.downloaded = 1;
        return;
    }
    // From here on the installed copy is missing or outdated, so the entry needs installing even
    // if its download is already in place.
    entry.needsInstall = 1;
    if (IsExistingFile(temporary) && IsValidFile(entry.size, temporary, entry.digest)) {
        entry.downloaded = 1;
        return;
    }
    if (!DownloadFile(entry.path, temporary, entry.size, &entry.digest, entry.downloaded)) {
        // Tells a file that arrived but was refused from one that could not be fetched; the
        // exception is the same for both.
        table.m_bUnverified = m_bDigestRefused;
        throw PatchUpdateException::force_exit();
    }
    table.CountProcessed();
}
