#pragma once
// The records of the friend-request dialogs and the remark dialog, built
// from what the user typed: UTF-16 texts go to the OEM code page, cut on a
// character boundary to their field minus the NUL.
#include "IMLib/Protocol/RelationRequestCmd.h"

#include <cstdint>
#include <string>

// The four remark fields of a contact as the remark dialog edits them.
struct stRemarkTexts {
    std::wstring name;
    std::wstring phone;
    std::wstring mail;
    std::wstring other;
};

// 5/12: add at once, into a group, with a remark (at most 32 bytes).
stAddDirectRelationUserCmd MakeAddDirect(uint32_t dwUserID, const char* pszOemName, uint16_t wGroupID, uint32_t dwHeadNumber,
                                         const std::wstring& remark);
// 5/15: the verification text (the edit's hint counts as empty).
stVerifyRequestRelationUserCmd MakeVerifyRequest(uint32_t dwUserID, const std::wstring& text, uint16_t wGroupID);
// 5/17 result 2: accepted; only the requester and his group value.
stVerifyAnswerRelationUserCmd MakeVerifyAccept(uint32_t dwRequesterID, uint16_t wRequesterValue);
// 5/17 result 1: accepted and added back into a group, with a remark.
stVerifyAnswerRelationUserCmd MakeAcceptAndAdd(uint32_t dwRequesterID, uint16_t wGroupID, uint16_t wRequesterValue,
                                               const std::wstring& remark, const char* pszOemName, uint32_t dwHeadNumber);
// 5/20: the whole record, 13 bytes and the reason (at most 32 bytes, which
// is what the receiver accepts).
std::string MakeRefusal(uint32_t dwRequesterID, const std::wstring& reason, bool bRefuseLater);
// 5/27 and 5/26.
stUserRemarkInfoRelationUserCmd MakeRemark(uint32_t dwUserID, const stRemarkTexts& texts);
stUserIDRelationUserCmd MakeAskRemark(uint32_t dwUserID);

// Sends a record on the main connection, nothing while there is none; a
// test takes the records through its sink (null goes back to the connection).
typedef void (*RelationRecordSink)(const void* pRecord, size_t nLen);
void SendRelationRecord(const void* pRecord, size_t nLen);
void SetRelationRecordSink(RelationRecordSink pfnSink);

template <class T>
void SendRelationRecord(const T& record)
{
    SendRelationRecord(&record, sizeof(record));
}
