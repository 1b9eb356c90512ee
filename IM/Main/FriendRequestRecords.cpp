/*
 * Turns what the dialogs collected into the fixed-layout records of the relation protocol and
 * passes them on. The Make functions only build and return a record, without sending it; the
 * fields they do not set keep what the record's constructor gave them. SendRelationRecord is the
 * one way out, either to the sink or to the server connection.
 */
#include "IM/Main/FriendRequestRecords.h"

#include "IM/Helpers/ImContext.h"
#include "IMLib/DataList/DataFileText.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {
// Null, the initial value, sends the records to the connection.
RelationRecordSink g_pfnSink = nullptr;

// N is deduced from the array, so the limit follows the field's declaration: a field of 32 bytes
// takes at most 31 bytes of text. The limit counts bytes after the conversion, not UTF-16
// characters.
template <size_t N>
void CopyWide(char (&szField)[N], const std::wstring& text, size_t nMax = N - 1)
{
    const std::string oem = appWideToAnsi(text, CP_OEMCP);
    CopyOemText(szField, oem.c_str(), std::min(nMax, N - 1));
}

template <size_t N>
void CopyName(char (&szField)[N], const char* pszOem)
{
    // CopyOemText is given an empty string in place of null, so callers may pass the name of an
    // unknown user.
    CopyOemText(szField, pszOem ? pszOem : "");
}
} // namespace

stAddDirectRelationUserCmd MakeAddDirect(uint32_t dwUserID, const char* pszOemName, uint16_t wGroupID, uint32_t dwHeadNumber,
                                         const std::wstring& remark)
{
    stAddDirectRelationUserCmd cmd;
    cmd.dwUserID = dwUserID;
    CopyName(cmd.szName, pszOemName);
    cmd.wGroupID = wGroupID;
    cmd.dwHeadNumber = dwHeadNumber;
    CopyWide(cmd.szRemark, remark);
    return cmd;
}

stVerifyRequestRelationUserCmd MakeVerifyRequest(uint32_t dwUserID, const std::wstring& text, uint16_t wGroupID)
{
    stVerifyRequestRelationUserCmd cmd;
    cmd.dwUserID = dwUserID;
    CopyWide(cmd.szText, text);
    cmd.wGroupID = wGroupID;
    return cmd;
}

stVerifyAnswerRelationUserCmd MakeVerifyAccept(uint32_t dwRequesterID, uint16_t wRequesterValue)
{
    stVerifyAnswerRelationUserCmd cmd;
    cmd.dwUserID = dwRequesterID;
    // This result and the one in MakeAcceptAndAdd tell the two answers apart, as both travel in
    // the same record type.
    cmd.byResult = protocol::VERIFY_ACCEPT;
    cmd.wRequesterValue = wRequesterValue;
    return cmd;
}

stVerifyAnswerRelationUserCmd MakeAcceptAndAdd(uint32_t dwRequesterID, uint16_t wGroupID, uint16_t wRequesterValue,
                                               const std::wstring& remark, const char* pszOemName, uint32_t dwHeadNumber)
{
    stVerifyAnswerRelationUserCmd cmd;
    cmd.dwUserID = dwRequesterID;
    cmd.byResult = protocol::VERIFY_ACCEPT_AND_ADD;
    cmd.wGroupID = wGroupID;
    cmd.wRequesterValue = wRequesterValue;
    CopyWide(cmd.szRemark, remark);
    CopyName(cmd.szName, pszOemName);
    cmd.dwHeadNumber = dwHeadNumber;
    return cmd;
}

std::string MakeRefusal(uint32_t dwRequesterID, const std::wstring& reason, bool bRefuseLater)
{
    const std::string oem = appWideToAnsi(reason, CP_OEMCP);
    // The reason is cut before the header is filled, so that wLength matches the bytes that
    // follow. A reason of 5 bytes gives wLength 5 and a record of 13 + 5 = 18 bytes.
    const size_t n = OemTextCut(oem.c_str(), oem.size(), protocol::REFUSE_REASON_MAX);
    stVerifyRefuseRelationUserCmd head;
    head.dwUserID = dwRequesterID;
    head.byRefuseLater = bRefuseLater ? 1 : 0;
    head.wLength = static_cast<uint16_t>(n);
    // The length is passed explicitly because the header may hold zero bytes, which would end a
    // plain C string. The reason is appended without a NUL; wLength alone marks its end.
    std::string record(reinterpret_cast<const char*>(&head), sizeof(head));
    record.append(oem, 0, n);
    return record;
}

stUserRemarkInfoRelationUserCmd MakeRemark(uint32_t dwUserID, const stRemarkTexts& texts)
{
    stUserRemarkInfoRelationUserCmd cmd;
    cmd.dwUserID = dwUserID;
    CopyWide(cmd.szRemarkName, texts.name);
    CopyWide(cmd.szRemarkPhone, texts.phone);
    CopyWide(cmd.szRemarkMail, texts.mail);
    CopyWide(cmd.szRemarkOther, texts.other);
    return cmd;
}

stUserIDRelationUserCmd MakeAskRemark(uint32_t dwUserID)
{
    stUserIDRelationUserCmd cmd(protocol::RELATION_PARA_ASK_REMARK);
    cmd.dwUserID = dwUserID;
    return cmd;
}

void SendRelationRecord(const void* pRecord, size_t nLen)
{
    // With a sink set the record goes there alone and never reaches the connection.
    if (g_pfnSink) {
        g_pfnSink(pRecord, nLen);
        return;
    }
    im_context::SendToServer(pRecord, nLen);
}

void SetRelationRecordSink(RelationRecordSink pfnSink)
{
    g_pfnSink = pfnSink;
}
