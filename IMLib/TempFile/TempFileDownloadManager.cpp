/*
 * Downloads one queued picture at a time, split between two threads. On the worker, RunFile sends
 * a request and sleeps in WaitStep until the parser, on the UI thread, reports the answer;
 * SetFileSize, DownloadTempFile and Fail are the parser's way in. The size must come before the
 * data, since WriteChunk measures each chunk against it. OnFileEndLocked then decides the outcome
 * by the byte count, renames or deletes the part file and clears the per-file state for the next
 * one. The threads share that state under m_lock, which is taken again by nested calls and so must
 * be re-entrant.
 */
#include "IMLib/TempFile/TempFileDownloadManager.h"

#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/TempFileCmd.h"
#include "WySystem/FileHelper.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <string>

namespace {
void LogWide(const wchar_t* pszText)
{
    Release_WriteLogF("%s", appWideToAnsi(pszText).c_str());
}
} // namespace

CTempFileDownloadManager::CTempFileDownloadManager()
    : CTempFileTransfer(protocol::TEMPFILE_SERVICE_DOWNLOAD, "!pDownloadMgr->IsDisconnect()")
{
}

CTempFileDownloadManager::~CTempFileDownloadManager()
{
    // Stopped here and not left to the base destructor: the worker calls RunFile and
    // OnFileEndLocked of this class and uses its members, which are gone by the time the base
    // destructor runs.
    StopWorker();
    CSafeLock guard(&m_lock);
    m_stream.close();
}

bool CTempFileDownloadManager::AddDownloadFile(const std::wstring& name, uint32_t dwID)
{
    stEntry entry;
    entry.name = name;
    entry.dwID = dwID;
    // OpenPart appends the name to the receive folder unchanged, so only a bare file name may
    // enter the queue. The OEM form is kept because chunks are matched by it.
    if (!appIsBareFileName(name) || !TempFileOemName(name, entry.oemName)) {
        Release_WriteLogF("download of \"%s\" refused: not a bare name of at most %u bytes\n",
                          appWideToAnsi(name).c_str(), protocol::kTempFileNameBytes);
        return false;
    }
    Enqueue(entry);
    return true;
}

void CTempFileDownloadManager::SetFileSize(uint32_t dwSize)
{
    // The limit is 4 << 20 = 4194304 bytes: a file of exactly that size passes, one of 4194305
    // fails.
    if (dwSize > kMaxFileBytes) {
        Release_WriteLogF("download refused: %u bytes is more than a picture\n", dwSize);
        Fail();
        return;
    }
    {
        CSafeLock guard(&m_lock);
        if (IsWorking())
            m_fileSize = dwSize;
    }
    // Only after the size is stored, as the worker reads m_fileSize as soon as it wakes.
    GoNextStep();
}

uint32_t CTempFileDownloadManager::GetDownLoadTime()
{
    CSafeLock guard(&m_lock);
    if (m_fileSize == 0)
        appAssertReleaseReport("m_fileSize", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    return DownLoadTimeFor(m_fileSize);
}

void CTempFileDownloadManager::SetReceiveFolder(const std::wstring& folder)
{
    CSafeLock guard(&m_lock);
    m_receiveFolder = folder;
}

std::wstring CTempFileDownloadManager::GetReceiveFolder()
{
    CSafeLock guard(&m_lock);
    if (!m_receiveFolder.empty())
        return m_receiveFolder;
    return CFileHelper::GetModuleDir() + L"users\\" + std::to_wstring(GetUserID()) + L"\\SRImage\\";
}

// The search starts at index 3 to pass over a drive root such as "C:\". For "C:\a\b\" it makes
// "C:\a" and then "C:\a\b"; without the closing backslash the last level would not be made.
// Results are ignored, since a level that exists also reports failure; a folder that is really
// missing shows up when the part file is opened.
std::wstring CTempFileDownloadManager::MakeReceiveFolder()
{
    const std::wstring folder = GetReceiveFolder();
    // Each missing level, from the top.
    for (size_t nPos = folder.find(L'\\', 3); nPos != std::wstring::npos; nPos = folder.find(L'\\', nPos + 1))
        CreateDirectoryW(folder.substr(0, nPos).c_str(), nullptr);
    return folder;
}

bool CTempFileDownloadManager::OpenPart(const stEntry& entry)
{
    m_path = MakeReceiveFolder() + entry.name;
    m_partPath = m_path + L".part";
    m_bOpened = m_stream.open(m_partPath.c_str(), FileStream::Write);
    return m_bOpened;
}

void CTempFileDownloadManager::DownloadTempFile(
    const std::string& oemName, const void* pData, uint32_t nLen, bool bLast)
{
    if (!WriteChunk(oemName, pData, nLen, bLast))
        Fail();
}

bool CTempFileDownloadManager::WriteChunk(const std::string& oemName, const void* pData, uint32_t nLen, bool bLast)
{
    CSafeLock guard(&m_lock);
    stEntry entry;
    // A chunk that does not belong to the current file returns true, so that a late one from an
    // earlier file cannot fail this one.
    if (!IsWorking() || !PeekOldest(entry) || entry.oemName != oemName || m_bClosed) {
        Release_WriteLogF("chunk of \"%s\" ignored: not the file being fetched\n", oemName.c_str());
        return true;
    }
    // m_nWritten never passes m_fileSize, so the subtraction cannot wrap, while adding nLen to
    // m_nWritten could. With 900 of 1000 bytes written, a chunk of 100 fits and one of 101 fails
    // the file. Before the size is known both are 0, so a chunk with data is refused.
    if (nLen > m_fileSize - m_nWritten) {
        Release_WriteLogF("download of \"%s\" refused: more than its %u bytes\n", oemName.c_str(), m_fileSize);
        m_stream.close();
        m_bClosed = true;
        return false;
    }
    if (!m_bOpened && !OpenPart(entry)) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return true;
    }
    // A failed write leaves m_nWritten behind, and the byte count in OnFileEndLocked then fails
    // the file.
    if (nLen && !m_stream.write(pData, nLen))
        appAssertReleaseReport("m_stream.write", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    else
        m_nWritten += nLen;
    if (bLast) {
        m_stream.close();
        m_bClosed = true;
    }
    return true;
}

// Runs on the worker from CompleteOnce, under the lock and before the entry leaves the queue, so
// PeekOldest still gives this file. Returns the final verdict, which may turn a success into a
// failure.
bool CTempFileDownloadManager::OnFileEndLocked(bool bFailed)
{
    IWYNetworkIO* pNetwork = Network();
    if (pNetwork && pNetwork->IsDisconnect())
        LogWide(L"连接异常断开！\n");
    m_stream.close();
    if (!bFailed && m_nWritten != m_fileSize) {
        Release_WriteLogF("download: %u of %u bytes arrived\n", m_nWritten, m_fileSize);
        bFailed = true;
    }
    // An empty file sends no data at all.
    stEntry entry;
    if (!bFailed && !m_bOpened)
        bFailed = !PeekOldest(entry) || !OpenPart(entry);
    // Closes a part file just made for an empty picture as well; the file must be closed before it
    // is renamed or deleted.
    m_stream.close();
    if (m_bOpened && !bFailed && !::MoveFileExW(m_partPath.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING))
        bFailed = true;
    if (m_bOpened && bFailed)
        ::DeleteFileW(m_partPath.c_str());
    m_fileSize = 0;
    m_nWritten = 0;
    m_bOpened = false;
    m_bClosed = false;
    m_path.clear();
    m_partPath.clear();
    return bFailed;
}

void CTempFileDownloadManager::Notify(ITempFileCompleteEvent* pEvent, const std::wstring& name, int nStatus)
{
    pEvent->OnDownloadComplete(name.c_str(), nStatus);
}

// A refusal wakes the worker through the same semaphore as a good answer, so RunFile asks this
// after each completed wait.
bool CTempFileDownloadManager::Failed()
{
    CSafeLock guard(&m_lock);
    return m_bFinished && m_bFinishFailed;
}

bool CTempFileDownloadManager::ReqDownloadTempFile(const stEntry& entry)
{
    IWYNetworkIO* pNetwork = Network();
    if (!pNetwork) {
        appAssertReleaseReport("m_pNetwork", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    stTempFileChunkCmd cmd(protocol::TEMPFILE_PARA_DOWNLOAD);
    cmd.dwPictureID = entry.dwID;
    SetFieldText(cmd.szFileName, entry.oemName);
    pNetwork->NetSendCommand(cmd, sizeof(cmd));
    return true;
}

bool CTempFileDownloadManager::RunFile()
{
    stEntry entry;
    if (!PeekOldest(entry)) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    if (!ReqServer(entry.oemName))
        return false;
    if (WaitStep(kStepTimeoutMs, L"download处理流程超时！(等待IM服务器返回临时文件服务器的登录地址)\n") != STEP_DONE || Failed())
        return false;
    if (!ReqLoginServer())
        return false;
    if (WaitStep(kStepTimeoutMs, L"download处理流程超时！(等待IM等待返回登录临时文件服务器结果)\n") != STEP_DONE || Failed())
        return false;
    if (!ReqDownloadTempFile(entry))
        return false;
    if (WaitStep(kStepTimeoutMs, L"download处理流程超时！(等待返回文件大小)\n") != STEP_DONE || Failed())
        return false;
    // Small and empty files get the ordinary step time: the result still has
    // to travel.
    uint32_t dwSize = 0;
    {
        CSafeLock guard(&m_lock);
        dwSize = m_fileSize;
    }
    // Waits one second per KiB but no less than the ordinary step: 102400 bytes give 100000 ms.
    // Size 0 must skip GetDownLoadTime, which asserts on it.
    const uint32_t dwWait = dwSize ? std::max(GetDownLoadTime(), kStepTimeoutMs) : kStepTimeoutMs;
    if (WaitStep(dwWait, L"download处理流程超时！(等待数据下载完毕)\n") != STEP_DONE || Failed())
        return false;
    return true;
}
