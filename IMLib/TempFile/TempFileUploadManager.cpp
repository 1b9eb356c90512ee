/*
 * Queues picture files and sends them, on the base class's worker thread, to a temporary-file
 * server. RunFile takes the steps in order: ask for a server, log on, send the chunks, wait for
 * the result. Between steps the worker sleeps in WaitStep until a reply wakes it, and GoOn turns
 * the outcome into the next step or the file's result. m_bTransmitting, read by AddUploadFiles,
 * refuses new files from the start of the chunks until OnFileEnded.
 */
#include "IMLib/TempFile/TempFileUploadManager.h"

#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/TempFileCmd.h"
#include "WySystem/Log.h"
#include "WySystem/Stream.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <vector>

CTempFileUploadManager::CTempFileUploadManager()
    : CTempFileTransfer(protocol::TEMPFILE_SERVICE_UPLOAD, "!pUploadMgr->IsDisconnect()")
{
}

CTempFileUploadManager::~CTempFileUploadManager()
{
    StopWorker();
}

bool CTempFileUploadManager::AddUploadFiles(uint32_t nCount, const wchar_t* const* ppszPaths, const uint32_t* pIDs)
{
    if (m_bTransmitting || (nCount && !ppszPaths))
        return false;
    for (uint32_t i = 0; i < nCount; ++i) {
        stEntry entry;
        // A null path is queued as an empty name, not skipped, and without pIDs the id is 0.
        entry.name = ppszPaths[i] ? ppszPaths[i] : L"";
        entry.dwID = pIDs ? pIDs[i] : 0;
        // A name too long for the records is failed by the worker.
        TempFileOemName(entry.name, entry.oemName);
        Enqueue(entry);
    }
    return true;
}

void CTempFileUploadManager::Notify(ITempFileCompleteEvent* pEvent, const std::wstring& name, int nStatus)
{
    pEvent->OnUploadComplete(name.c_str(), nStatus);
}

// A stop or time-out gives false with bOk false. A plain reply gives true. A reply that ended the
// file gives false with its result in bOk, which RunFile then returns as it is.
bool CTempFileUploadManager::GoOn(enStep eStep, bool& bOk)
{
    bOk = false;
    if (eStep != STEP_DONE)
        return false;
    CSafeLock guard(&m_lock);
    if (!m_bFinished)
        return true;
    bOk = !m_bFinishFailed;
    return false;
}

bool CTempFileUploadManager::RunFile()
{
    stEntry entry;
    if (!PeekOldest(entry)) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    // AddUploadFiles ignores the answer of TempFileOemName, so an empty oemName is the sign here
    // of a name that cannot be sent.
    if (entry.oemName.empty()) {
        Release_WriteLogF("upload: the name of %s does not fit the records\n", appWideToAnsi(entry.name).c_str());
        return false;
    }
    bool bOk = false;
    if (!ReqServer(entry.oemName))
        return false;
    if (!GoOn(WaitStep(kStepTimeoutMs, L"upload处理流程超时！(等待IM服务器返回临时文件服务器的登录地址)\n"), bOk))
        return bOk;
    if (!ReqLoginServer())
        return false;
    if (!GoOn(WaitStep(kStepTimeoutMs, L"upload处理流程超时！(等待IM等待返回登录临时文件服务器结果)\n"), bOk))
        return bOk;
    if (!UploadTempFile(entry))
        return false;
    // The result: a success unless a refusal ended the file.
    const enStep eStep = WaitStep(kStepTimeoutMs, L"upload处理流程超时！(等待临时文件返回上传结果)\n");
    if (eStep != STEP_DONE)
        return false;
    CSafeLock guard(&m_lock);
    return !(m_bFinished && m_bFinishFailed);
}

bool CTempFileUploadManager::UploadTempFile(const stEntry& entry)
{
    // The early returns below leave this set; OnFileEnded clears it.
    m_bTransmitting = true;
    IWYNetworkIO* pNetwork = Network();
    if (!pNetwork) {
        appAssertReleaseReport("m_pNetwork", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    FileStream file;
    if (!file.open(entry.name.c_str(), FileStream::Read)) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    std::vector<uint8_t> record(sizeof(stTempFileChunkCmd) + protocol::kTempFileChunkBytes);
    stTempFileChunkCmd head;
    head.dwPictureID = entry.dwID;
    SetFieldText(head.szFileName, entry.oemName);
    for (;;) {
        if (IsStopping())
            return false;
        uint32_t nRead = 0;
        file.read(record.data() + sizeof(head), protocol::kTempFileChunkBytes, &nRead);
        // End of stream is no error, as the last bytes may come with it; only a read of 0 bytes
        // ends the loop. An empty file thus sends the closing record alone.
        if (file.getStatus() != Stream::StreamOk && file.getStatus() != Stream::StreamEOS) {
            appAssertReleaseReport("file.read", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            return false;
        }
        if (nRead == 0)
            break;
        head.byLast = 0;
        head.dwLength = nRead;
        memcpy(record.data(), &head, sizeof(head));
        pNetwork->NetSendCommand(reinterpret_cast<const stNullUserCmd*>(record.data()),
                                 static_cast<int>(sizeof(head) + nRead));
    }
    head.byLast = 1;
    head.dwLength = 0;
    pNetwork->NetSendCommand(head, sizeof(head));
    return true;
}
