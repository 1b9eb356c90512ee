/*
 * Takes the server's answers about head pictures and brings files, head state and views into line
 * with them. ReadUserDefHeadAnswer parses the record, and OnResult checks the file name before it
 * sends the answer down the user's own path or the friends' path. Data on either path is unpacked
 * and measured by HeadData and written to a folder under the own user's id, and the views are
 * refreshed afterwards. An own answer without data is met from the JPEG in the temp folder, or by
 * asking the server for the file.
 */
#include "IM/HeadImage/UserDefHeadResult.h"

#include "IM/HeadImage/HeadFiles.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstring>
#include <utility>

namespace {
const uint8_t kTypeUpload = 1;
const uint8_t kTypeDownload = 2;
const uint8_t kKindFailed = 2;
const uint8_t kKindFull = 3;
const int kIconNormalError = 1;
const int kIconSuccess = 3;
const size_t kMaxRecordName = 64;
const size_t kRecordNameField = 65;

void Tell(const wchar_t* pszText, int nIcon)
{
    SysMsgBox(pszText, nullptr, nIcon, kPromptCaption, 0);
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The head file's bytes, packed data inflated; false, logged, for a broken
// stream or a file larger than a head, packed or plain.
bool HeadData(const stUserDefHeadAnswer& answer, bool bPacked, std::string& data)
{
    const bool bFits = bPacked ? InflateHeadFile(answer.pData, answer.nLength, CUserDefHeadResult::kMaxHeadBytes, data)
                               : answer.nLength <= CUserDefHeadResult::kMaxHeadBytes;
    if (!bFits) {
        Release_WriteLogF("Head file %s of user %u: broken or oversized data\n", answer.fileName.c_str(), answer.dwUserID);
        return false;
    }
    if (!bPacked)
        data.assign(reinterpret_cast<const char*>(answer.pData), answer.pData ? answer.nLength : 0);
    return true;
}
} // namespace

bool ReadUserDefHeadAnswer(const void* pRecord, size_t nLen, stUserDefHeadAnswer& answer)
{
    CRecordReader in(pRecord, nLen);
    uint32_t nDataLength = 0;
    // The fields are filled as they are read, so the answer counts only when the function returns
    // true.
    if (!in.Skip(sizeof(stNullUserCmd)) || !in.Read(answer.byType) || !in.Read(answer.byKind) ||
        !in.Read(answer.dwUserID) || !in.ReadText(answer.fileName, kRecordNameField, kRecordNameField) ||
        !in.Read(nDataLength))
        return in.Reject("3/20 shorter than its fixed part");
    if (in.Remaining() < nDataLength)
        return in.Reject("3/20 data beyond the record");
    answer.nLength = nDataLength;
    // nLen less the remaining bytes is the offset already read: 200 bytes with 80 left put the
    // data at 120. The pointer leads into pRecord, so the record must outlive the answer. Bytes
    // after the data are ignored.
    answer.pData = static_cast<const uint8_t*>(pRecord) + (nLen - in.Remaining());
    return true;
}

CUserDefHeadResult::CUserDefHeadResult(const std::wstring& programFolder, const stOwnHeads& own,
                                       IUserDefHeadViews& views, SendFn send)
    : m_programFolder(programFolder), m_own(own), m_views(views), m_send(std::move(send))
{
}

std::wstring CUserDefHeadResult::OwnFolder() const
{
    return m_programFolder + L"users\\" + std::to_wstring(m_own.dwOwnID) + L"\\UserHeadImage\\";
}

std::wstring CUserDefHeadResult::OwnTempFolder() const
{
    return OwnFolder() + L"temp\\";
}

std::wstring CUserDefHeadResult::FriendFolder() const
{
    return m_programFolder + L"users\\" + std::to_wstring(m_own.dwOwnID) + L"\\FriendUserHeadImage\\";
}

void CUserDefHeadResult::OnResult(const stUserDefHeadAnswer& answer)
{
    // The name becomes part of local paths and is copied into a request, so the handlers rely on
    // this check having run first.
    if (answer.fileName.size() > kMaxRecordName || !appIsBareFileNameA(answer.fileName.c_str(), CP_OEMCP) ||
        !IsHeadPictureName(appAnsiToWide(answer.fileName, CP_OEMCP))) {
        Release_WriteLogF("Head file name of user %u refused\n", answer.dwUserID);
        return;
    }
    if (answer.dwUserID == m_own.dwOwnID)
        OnOwnResult(answer);
    else
        OnFriendResult(answer);
}

void CUserDefHeadResult::OnOwnResult(const stUserDefHeadAnswer& answer)
{
    if (answer.byType == kTypeUpload && answer.byKind == kKindFailed) {
        Tell(L"上传自定义头像失败！", kIconError);
        return;
    }
    if (answer.byType == kTypeUpload && answer.byKind == kKindFull) {
        Tell(L"您上传的自定头像已经达到上限，请删除部分自定义头像后再上传!", kIconNotice);
        return;
    }
    if (answer.byType == kTypeDownload && answer.byKind == kKindFailed) {
        // A failed download is told just while the head page is visible; otherwise it ends
        // silently.
        if (m_views.IsHeadPageVisible())
            Tell(L"自定义头像下载失败！", kIconError);
        return;
    }
    const std::wstring name = appAnsiToWide(answer.fileName, CP_OEMCP);
    const bool bPacked = name.find(L".zip") != std::wstring::npos;
    if (answer.nLength > 0 && answer.pData) {
        std::string data;
        if (!HeadData(answer, bPacked, data) || !StoreOwn(answer, bPacked, data))
            return;
    } else {
        // Without data the picture may still be here from the upload: x.zip is looked up as x.jpg
        // in the temp folder. If that is missing, the file is requested and the method ends
        // without a refresh, as there is nothing new to show yet.
        const std::wstring jpeg = OwnTempFolder() + HeadFileReplaced(name, L".zip", L".jpg");
        if (!Exists(jpeg)) {
            RequestFile(answer);
            return;
        }
        MakeHeadFolder(OwnFolder());
        JpegToBitmap(jpeg, OwnFolder() + HeadFileReplaced(name, L".zip", L".bmp"));
        ::DeleteFileW(jpeg.c_str());
    }
    RefreshOwn(answer);
}

bool CUserDefHeadResult::StoreOwn(const stUserDefHeadAnswer& answer, bool bPacked, const std::string& data)
{
    const std::wstring name = appAnsiToWide(answer.fileName, CP_OEMCP);
    MakeHeadFolder(OwnFolder());
    if (!bPacked) {
        const std::wstring path = OwnFolder() + name;
        // A file already there is kept and counts as success, so a repeated answer does not write
        // it again.
        if (!Exists(path) && !WriteHeadFile(path, data)) {
            Tell(L"保存文件失败", kIconError);
            return false;
        }
        return true;
    }
    const std::wstring bitmap = OwnFolder() + HeadFileReplaced(name, L".zip", L".bmp");
    if (Exists(bitmap))
        return true;
    // The JPEG is a step on the way to the bitmap, from x.zip over x.jpg to x.bmp, and is deleted
    // after the conversion.
    const std::wstring jpeg = OwnFolder() + HeadFileReplaced(name, L".zip", L".jpg");
    if (!WriteHeadFile(jpeg, data)) {
        Tell(L"保存文件失败", kIconError);
        return false;
    }
    JpegToBitmap(jpeg, bitmap);
    ::DeleteFileW(jpeg.c_str());
    return true;
}

void CUserDefHeadResult::RefreshOwn(const stUserDefHeadAnswer& answer)
{
    m_views.ReloadHead(answer.dwUserID);
    if (m_own.addHead)
        m_own.addHead(answer.fileName);
    if (answer.byType == kTypeUpload) {
        // Head type and name are set before ShowOwnHead, so a view that reads them finds the new
        // head. strncpy adds no terminator when the name fills the space, hence the explicit one:
        // a 10-byte buffer keeps nine bytes of a longer name.
        if (m_own.pbyHeadType)
            *m_own.pbyHeadType = 1;
        if (m_own.pszCurrentHead && m_own.nCurrentHeadSize) {
            strncpy(m_own.pszCurrentHead, answer.fileName.c_str(), m_own.nCurrentHeadSize - 1);
            m_own.pszCurrentHead[m_own.nCurrentHeadSize - 1] = '\0';
        }
        m_views.ShowOwnHead(answer.fileName, true);
        Tell(L"上传自定义头像成功，您的头像已修改。", kIconSuccess);
        return;
    }
    // A downloaded file is shown as the own head just when it is the one in use, that is, type 1
    // and the same name. Otherwise the head page alone is refreshed.
    const bool bCurrent = m_own.pbyHeadType && *m_own.pbyHeadType == 1 && m_own.pszCurrentHead &&
                          answer.fileName == m_own.pszCurrentHead;
    if (bCurrent)
        m_views.ShowOwnHead(answer.fileName, false);
    else
        m_views.RefreshHeadPage();
}

void CUserDefHeadResult::RequestFile(const stUserDefHeadAnswer& answer)
{
    stSetUserDefHeadUserCmd request;
    request.dwUserID = answer.dwUserID;
    // OnResult has held the name to 64 bytes, and this copy relies on that.
    memcpy(request.szFileName, answer.fileName.data(), answer.fileName.size());
    if (m_send)
        m_send(&request, sizeof(request));
}

void CUserDefHeadResult::OnFriendResult(const stUserDefHeadAnswer& answer)
{
    // The type is not looked at: kind 2 ends quietly for a friend, without a message.
    if (answer.byKind == kKindFailed)
        return;
    const std::wstring name = appAnsiToWide(answer.fileName, CP_OEMCP);
    const bool bPacked = name.find(L".zip") != std::wstring::npos;
    std::string data;
    if (!HeadData(answer, bPacked, data))
        return;
    const std::wstring folder = FriendHeadFolder(FriendFolder(), answer.dwUserID);
    MakeHeadFolder(folder);
    // For a packed head this is the JPEG in between, for a plain one the final file. Unlike in
    // StoreOwn, there is no check for an existing file, so a repeated answer is written again.
    const std::wstring local = folder + HeadFileReplaced(name, L".zip", L".jpg");
    if (!WriteHeadFile(local, data)) {
        Tell(L"保存文件失败！", kIconNormalError);
        return;
    }
    if (bPacked) {
        JpegToBitmap(local, folder + HeadFileReplaced(name, L".zip", L".bmp"));
        ::DeleteFileW(local.c_str());
    }
    m_views.ReloadHead(answer.dwUserID);
    m_views.ShowFriendHead(answer.dwUserID);
}
