/*
 * Translates the servers' answers into calls on the upload and download managers, whose workers
 * sleep until such a call comes. ParaseCommand picks a row of s_rows by the record's para, and the
 * row's handler chooses the manager by byService or by the kind of record. Good answers mostly end
 * in GoNextStep, refusals in Finish(true) or Fail. The parser keeps no state of its own, and a
 * handler returns true even when its record was of no use; false is left for a record that is
 * unknown or rejected.
 */
#include "IMLib/TempFile/TempFileParser.h"

#include "IMLib/Net/BBNetWorkIOManager.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/TempFile/TempFileDownloadManager.h"
#include "IMLib/TempFile/TempFileUploadManager.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

namespace {
void LogWide(const std::wstring& text)
{
    Release_WriteLogF("%s", appWideToAnsi(text).c_str());
}

// May be null, as nothing here makes a manager; callers test it, so an answer without a manager is
// dropped.
CTempFileUploadManager* Upload()
{
    return CTempFileUploadManager::GetSingleton();
}

CTempFileDownloadManager* Download()
{
    return CTempFileDownloadManager::GetSingleton();
}
} // namespace

// Names the para twice, as the key the row is found by and as a template argument of its
// dispatcher, so the two cannot drift apart. A new record needs a row here and a handler.
#define TEMPFILE_ROW(NAME, Handler) \
    { protocol::TEMPFILE_PARA_##NAME, &DispatchListed<protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_##NAME, &CTempFileParser::Handler> }
const stRecordRow<CTempFileParser> CTempFileParser::s_rows[] = {
    TEMPFILE_ROW(LOGON_RET, OnRetLoginTempFileServer),
    TEMPFILE_ROW(SERVER_RET, OnRetTempFileServer),
    TEMPFILE_ROW(DOWNLOAD_REFUSED, OnDownloadRefused),
    TEMPFILE_ROW(DOWNLOAD, OnFileData),
    TEMPFILE_ROW(TRANSFER_RET, OnTransferResult),
    TEMPFILE_ROW(FILE_SIZE, OnFileSize),
    TEMPFILE_ROW(UPLOAD_DONE, OnUploadFinished),
};
#undef TEMPFILE_ROW

bool CTempFileParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    // para may be read only when at least two bytes arrived; a shorter record finds no row and
    // gives false.
    const stRecordRow<CTempFileParser>* pRow = nLen >= 2 ? FindRecordRow(s_rows, pCmd->para) : nullptr;
    return pRow && pRow->pfnDispatch(*this, in);
}

bool CTempFileParser::OnRetLoginTempFileServer(const stTempFileLogonRetCmd& cmd, CRecordReader&)
{
    // Here 0 means success, unlike OnTransferResult, where 1 does.
    if (cmd.byResult == 0) {
        if (cmd.byService == protocol::TEMPFILE_SERVICE_UPLOAD) {
            if (Upload())
                Upload()->GoNextStep();
        } else if (cmd.byService == protocol::TEMPFILE_SERVICE_DOWNLOAD) {
            if (Download())
                Download()->GoNextStep();
        } else if (cmd.byService == protocol::TEMPFILE_SERVICE_NOTICE) {
            LogWide(std::wstring(L"收到断开前消息") + std::wstring(37, L'！') + L"\n");
        } else {
            appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        }
        return true;
    }
    if (cmd.byService == protocol::TEMPFILE_SERVICE_UPLOAD && Upload()) {
        Upload()->Finish(true);
        LogWide(L"上传服务登录申请失败\n");
    } else if (cmd.byService == protocol::TEMPFILE_SERVICE_DOWNLOAD && Download()) {
        Download()->Fail();
        LogWide(L"下载服务登录申请失败\n");
    }
    return true;
}

bool CTempFileParser::OnRetTempFileServer(const stTempFileServerRetCmd& cmd, CRecordReader&)
{
    const bool bUpload = cmd.byService == protocol::TEMPFILE_SERVICE_UPLOAD;
    const bool bDownload = cmd.byService == protocol::TEMPFILE_SERVICE_DOWNLOAD;
    if (!bUpload && !bDownload) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return true;
    }
    if (cmd.byResult == protocol::TEMPFILE_SERVER_GIVEN) {
        CBBNetWorkIOManager* pNet = CBBNetWorkIOManager::GetSingleton();
        // The cast gives both branches of the conditional one type, the common base, which is
        // enough for the two calls below.
        CTempFileTransfer* pMgr = bUpload ? static_cast<CTempFileTransfer*>(Upload()) : Download();
        if (!pNet || !pMgr) {
            if (bUpload)
                appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            // The worker is not woken on this path; its WaitStep runs into the timeout and the
            // file fails there.
            return true;
        }
        // The connection and token must be in place before GoNextStep, because the woken worker
        // goes straight to ReqLoginServer, which fails without a connection. The manager takes
        // ownership of the connection.
        pMgr->SetNetworkIOAndToken(pNet->GetNetIO(cmd.dwIP, cmd.wPort), cmd.dwToken);
        pMgr->GoNextStep();
        return true;
    }
    if (bUpload) {
        if (!Upload())
            return true;
        // This result ends the upload without failure although no data was sent; any other one
        // fails it.
        if (cmd.byResult == protocol::TEMPFILE_ALREADY_THERE) {
            Upload()->Finish(false);
        } else {
            Upload()->Finish(true);
            LogWide(L"上传服务申请失败!\n");
        }
    } else if (Download()) {
        Download()->Fail();
        LogWide(L"下载服务申请失败!\n");
    }
    return true;
}

bool CTempFileParser::OnDownloadRefused(const stNullUserCmd&, CRecordReader&)
{
    LogWide(L"下载申请失败，下次再申请！\n");
    if (Download())
        Download()->Fail();
    return true;
}

bool CTempFileParser::OnFileData(const stTempFileChunkCmd& cmd, CRecordReader& in)
{
    // dwLength comes from the record, so it is held against the bytes really there before the
    // pointer is handed on: a length of 500 with 300 bytes left is rejected.
    if (cmd.dwLength > in.Remaining())
        return in.Reject("data");
    if (Download())
        Download()->DownloadTempFile(FieldText(cmd.szFileName), in.Current(), cmd.dwLength, cmd.byLast != 0);
    return true;
}

bool CTempFileParser::OnTransferResult(const stTempFileTransferRetCmd& cmd, CRecordReader&)
{
    const bool bUpload = cmd.byService == protocol::TEMPFILE_SERVICE_UPLOAD;
    const bool bDownload = cmd.byService == protocol::TEMPFILE_SERVICE_DOWNLOAD;
    // For a download this wakes the last wait of RunFile. It does not settle the outcome alone,
    // since OnFileEndLocked still compares the bytes written with the announced size.
    if (cmd.byResult == 1) {
        if (bUpload && Upload())
            Upload()->GoNextStep();
        else if (bDownload && Download())
            Download()->GoNextStep();
        return true;
    }
    if (bUpload && Upload()) {
        Upload()->Finish(true);
        LogWide(L"上传失败!\n");
    } else if (bDownload && Download()) {
        Download()->Fail();
        LogWide(L"下载失败!\n");
    }
    return true;
}

bool CTempFileParser::OnFileSize(const stTempFileSizeCmd& cmd, CRecordReader&)
{
    // No GoNextStep here: SetFileSize wakes the worker itself, or fails the file when the size is
    // too large.
    if (Download())
        Download()->SetFileSize(cmd.dwSize);
    return true;
}

bool CTempFileParser::OnUploadFinished(const stNullUserCmd&, CRecordReader&)
{
    if (Upload())
        Upload()->Finish(false);
    return true;
}
