#include "IMLib/TempFile/TempFileParser.h"

#include "IMLib/Net/BBNetWorkIOManager.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/TempFileCmd.h"
#include "IMLib/TempFile/TempFileDownloadManager.h"
#include "IMLib/TempFile/TempFileUploadManager.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

namespace {
void LogWide(const std::wstring& text)
{
    Release_WriteLogF("%s", appWideToAnsi(text).c_str());
}

CTempFileUploadManager* Upload()
{
    return CTempFileUploadManager::GetSingleton();
}

CTempFileDownloadManager* Download()
{
    return CTempFileDownloadManager::GetSingleton();
}
} // namespace

bool CTempFileParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    stNullUserCmd head;
    if (!in.Peek(head))
        return false;
    switch (head.para) {
    case protocol::TEMPFILE_PARA_LOGON_RET:
        return OnRetLoginTempFileServer(in);
    case protocol::TEMPFILE_PARA_SERVER_RET:
        return OnRetTempFileServer(in);
    case protocol::TEMPFILE_PARA_DOWNLOAD_REFUSED:
        return OnDownloadRefused();
    case protocol::TEMPFILE_PARA_DOWNLOAD:
        return OnFileData(in);
    case protocol::TEMPFILE_PARA_TRANSFER_RET:
        return OnTransferResult(in);
    case protocol::TEMPFILE_PARA_FILE_SIZE:
        return OnFileSize(in);
    case protocol::TEMPFILE_PARA_UPLOAD_DONE:
        return OnUploadFinished();
    default:
        return false;
    }
}

bool CTempFileParser::OnRetLoginTempFileServer(CRecordReader& in)
{
    stTempFileLogonRetCmd cmd;
    if (!in.Read(cmd))
        return in.Reject("15/2 logon answer");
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

bool CTempFileParser::OnRetTempFileServer(CRecordReader& in)
{
    stTempFileServerRetCmd cmd;
    if (!in.Read(cmd))
        return in.Reject("15/4 temporary-file server");
    const bool bUpload = cmd.byService == protocol::TEMPFILE_SERVICE_UPLOAD;
    const bool bDownload = cmd.byService == protocol::TEMPFILE_SERVICE_DOWNLOAD;
    if (!bUpload && !bDownload) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return true;
    }
    if (cmd.byResult == protocol::TEMPFILE_SERVER_GIVEN) {
        CBBNetWorkIOManager* pNet = CBBNetWorkIOManager::GetSingleton();
        CTempFileTransfer* pMgr = bUpload ? static_cast<CTempFileTransfer*>(Upload()) : Download();
        if (!pNet || !pMgr) {
            if (bUpload)
                appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            return true;
        }
        pMgr->SetNetworkIOAndToken(pNet->GetNetIO(cmd.dwIP, cmd.wPort), cmd.dwToken);
        pMgr->GoNextStep();
        return true;
    }
    if (bUpload) {
        if (!Upload())
            return true;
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

bool CTempFileParser::OnDownloadRefused()
{
    LogWide(L"下载申请失败，下次再申请！\n");
    if (Download())
        Download()->Fail();
    return true;
}

bool CTempFileParser::OnFileData(CRecordReader& in)
{
    stTempFileChunkCmd cmd;
    if (!in.Read(cmd) || cmd.dwLength > in.Remaining())
        return in.Reject("15/11 file data");
    if (Download())
        Download()->DownloadTempFile(FieldText(cmd.szFileName), in.Current(), cmd.dwLength, cmd.byLast != 0);
    return true;
}

bool CTempFileParser::OnTransferResult(CRecordReader& in)
{
    stTempFileTransferRetCmd cmd;
    if (!in.Read(cmd))
        return in.Reject("15/12 transfer result");
    const bool bUpload = cmd.byService == protocol::TEMPFILE_SERVICE_UPLOAD;
    const bool bDownload = cmd.byService == protocol::TEMPFILE_SERVICE_DOWNLOAD;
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

bool CTempFileParser::OnFileSize(CRecordReader& in)
{
    stTempFileSizeCmd cmd;
    if (!in.Read(cmd))
        return in.Reject("15/13 file size");
    if (Download())
        Download()->SetFileSize(cmd.dwSize);
    return true;
}

bool CTempFileParser::OnUploadFinished()
{
    if (Upload())
        Upload()->Finish(false);
    return true;
}
