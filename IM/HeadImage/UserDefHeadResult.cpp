#include "IM/HeadImage/UserDefHeadResult.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "Platform/Afx/Afx.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"
#include "WySystem/ScopedHandle.h"
#include "WySystem/StringConv.h"

#include <windows.h>
#include <zlib.h>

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

std::wstring Replaced(const std::wstring& name, const wchar_t* pszFrom, const wchar_t* pszTo)
{
    std::wstring out = name;
    const size_t nAt = out.find(pszFrom);
    if (nAt != std::wstring::npos)
        out.replace(nAt, wcslen(pszFrom), pszTo);
    return out;
}

bool Inflate(const uint8_t* pData, uint32_t nLength, std::string& out)
{
    out.assign(CUserDefHeadResult::kMaxHeadBytes, '\0');
    uLongf nOut = CUserDefHeadResult::kMaxHeadBytes;
    if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &nOut, pData, nLength) != Z_OK)
        return false;
    out.resize(nOut);
    return true;
}

// Creates the file anew (shared read) with the bytes; false when it cannot.
bool WriteNewFile(const std::wstring& path, const std::string& bytes)
{
    CScopedHandle<FileHandleTraits> hFile(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!hFile.IsValid())
        return false;
    DWORD dwWritten = 0;
    return bytes.empty() ||
           (::WriteFile(hFile.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &dwWritten, nullptr) &&
            dwWritten == bytes.size());
}

bool JpegToBitmap(const std::wstring& jpeg, const std::wstring& bitmap)
{
    CImage image;
    return SUCCEEDED(image.Load(jpeg.c_str())) && SUCCEEDED(image.Save(bitmap.c_str(), Gdiplus::ImageFormatBMP));
}

void MakeFolder(const std::wstring& folder)
{
    size_t nAt = 0;
    while ((nAt = folder.find(L'\\', nAt + 1)) != std::wstring::npos)
        ::CreateDirectoryW(folder.substr(0, nAt).c_str(), nullptr);
}
} // namespace

bool ReadUserDefHeadAnswer(const void* pRecord, size_t nLen, stUserDefHeadAnswer& answer)
{
    CRecordReader in(pRecord, nLen);
    uint32_t nDataLength = 0;
    if (!in.Skip(sizeof(stNullUserCmd)) || !in.Read(answer.byType) || !in.Read(answer.byKind) ||
        !in.Read(answer.dwUserID) || !in.ReadText(answer.fileName, kRecordNameField, kRecordNameField) ||
        !in.Read(nDataLength))
        return in.Reject("3/20 shorter than its fixed part");
    if (in.Remaining() < nDataLength)
        return in.Reject("3/20 data beyond the record");
    answer.nLength = nDataLength;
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
    if (answer.fileName.size() > kMaxRecordName || !appIsBareFileNameA(answer.fileName.c_str(), CP_OEMCP)) {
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
        if (m_views.IsHeadPageVisible())
            Tell(L"自定义头像下载失败！", kIconError);
        return;
    }
    const std::wstring name = appAnsiToWide(answer.fileName, CP_OEMCP);
    const bool bPacked = name.find(L".zip") != std::wstring::npos;
    if (answer.nLength > 0 && answer.pData) {
        std::string data;
        if (bPacked && !Inflate(answer.pData, answer.nLength, data))
            return;
        if (!bPacked)
            data.assign(reinterpret_cast<const char*>(answer.pData),
                        answer.nLength < kMaxHeadBytes ? answer.nLength : kMaxHeadBytes);
        if (!StoreOwn(answer, bPacked, data))
            return;
    } else {
        const std::wstring jpeg = OwnTempFolder() + Replaced(name, L".zip", L".jpg");
        if (!Exists(jpeg)) {
            RequestFile(answer);
            return;
        }
        MakeFolder(OwnFolder());
        JpegToBitmap(jpeg, OwnFolder() + Replaced(name, L".zip", L".bmp"));
        ::DeleteFileW(jpeg.c_str());
    }
    RefreshOwn(answer);
}

bool CUserDefHeadResult::StoreOwn(const stUserDefHeadAnswer& answer, bool bPacked, const std::string& data)
{
    const std::wstring name = appAnsiToWide(answer.fileName, CP_OEMCP);
    MakeFolder(OwnFolder());
    if (!bPacked) {
        const std::wstring path = OwnFolder() + name;
        if (!Exists(path) && !WriteNewFile(path, data)) {
            Tell(L"保存文件失败", kIconError);
            return false;
        }
        return true;
    }
    const std::wstring bitmap = OwnFolder() + Replaced(name, L".zip", L".bmp");
    if (Exists(bitmap))
        return true;
    const std::wstring jpeg = OwnFolder() + Replaced(name, L".zip", L".jpg");
    if (!WriteNewFile(jpeg, data)) {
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
    memcpy(request.szFileName, answer.fileName.data(), answer.fileName.size());
    if (m_send)
        m_send(&request, sizeof(request));
}

void CUserDefHeadResult::OnFriendResult(const stUserDefHeadAnswer& answer)
{
    if (answer.byKind == kKindFailed)
        return;
    const std::wstring name = appAnsiToWide(answer.fileName, CP_OEMCP);
    const bool bPacked = name.find(L".zip") != std::wstring::npos;
    std::string data;
    if (bPacked && !Inflate(answer.pData, answer.nLength, data))
        return;
    if (!bPacked && answer.pData)
        data.assign(reinterpret_cast<const char*>(answer.pData), answer.nLength);
    MakeFolder(FriendFolder());
    const std::wstring local = FriendFolder() + Replaced(name, L".zip", L".jpg");
    if (!WriteNewFile(local, data)) {
        Tell(L"保存文件失败！", kIconNormalError);
        return;
    }
    if (bPacked) {
        JpegToBitmap(local, FriendFolder() + Replaced(name, L".zip", L".bmp"));
        ::DeleteFileW(local.c_str());
    }
    m_views.ReloadHead(answer.dwUserID);
    m_views.ShowFriendHead(answer.dwUserID);
}
