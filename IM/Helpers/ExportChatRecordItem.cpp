/*
 * Builds the labelled entries of a chat-record export from ids. Each For... function looks its
 * conversation up in the relation manager, or in a fixed table for system messages, and passes
 * kind, id and two OEM texts to Entry. A failed lookup still gives an entry with its kind and id,
 * so callers get a record in every case.
 */
#include "IM/Helpers/ExportChatRecordItem.h"

#include "IMBaseLib/RelationManager.h"
#include "IMLib/DataList/DataFileText.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <string>

namespace {
const uint16_t kKindContact = 6;
const uint16_t kKindFlock = 7;
const uint16_t kKindDiscuss = 8;
const uint16_t kKindSystem = 9;

std::string Oem(const wchar_t* pszText)
{
    return appWideToAnsi(pszText, CP_OEMCP);
}

// Starts from the constructor's zeroed record and copies both texts into it, so the pointers
// passed in need to live only until the return.
stExportChatRecordItem Entry(uint16_t wType, uint32_t dwID, const std::string& group, const char* pszObject)
{
    stExportChatRecordItem item;
    item.m_wType = wType;
    item.m_dwID = dwID;
    item.SetMsgGroup(group.c_str());
    item.SetMsgObject(pszObject);
    return item;
}
} // namespace

stExportChatRecordItem::stExportChatRecordItem() : m_wType(0xFFFF), m_dwID(0xFFFFFFFF)
{
    memset(m_szMsgGroup, 0, sizeof(m_szMsgGroup));
    memset(m_szMsgObject, 0, sizeof(m_szMsgObject));
}

void stExportChatRecordItem::SetMsgGroup(const char* pszText)
{
    CopyOemText(m_szMsgGroup, pszText);
}

void stExportChatRecordItem::SetMsgObject(const char* pszText)
{
    CopyOemText(m_szMsgObject, pszText);
}

stExportChatRecordItem stExportChatRecordItem::ForContact(uint32_t dwUserID, uint16_t wGroupID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelation ? pRelation->GetUser(dwUserID) : nullptr;
    // An unknown user skips the group lookup, which leaves both texts empty; a known user in an
    // unknown group still gets his account name.
    CFriendGroup* pGroup = pUser ? pRelation->GetFriendGroup(wGroupID) : nullptr;
    return Entry(kKindContact, dwUserID, pGroup ? pGroup->m_name : "", pUser ? pUser->GetShowAccount().c_str() : "");
}

stExportChatRecordItem stExportChatRecordItem::ForFlock(uint32_t dwFlockID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CFlock* pFlock = pRelation ? pRelation->GetFlock(dwFlockID) : nullptr;
    // The group text does not depend on the lookup: an unknown flock keeps its heading and loses
    // only its name.
    return Entry(kKindFlock, dwFlockID, Oem(L"群"), pFlock ? pFlock->m_name : "");
}

stExportChatRecordItem stExportChatRecordItem::ForDiscussGroup(uint32_t dwGroupID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CDiscussGroup* pGroup = pRelation ? pRelation->GetDiscussGroup(dwGroupID) : nullptr;
    return Entry(kKindDiscuss, dwGroupID, Oem(L"讨论组"), pGroup ? pGroup->m_name : "");
}

stExportChatRecordItem stExportChatRecordItem::ForSystemMessages(uint32_t dwClass)
{
    static const wchar_t* const kClasses[] = {L"广播信息", L"群(或讨论组)消息", L"好友验证消息", L"语音频道消息"};
    // With four names, class 3 is the last known one; class 4 gives two empty texts but keeps 4 as
    // its id.
    const bool bKnown = dwClass < sizeof(kClasses) / sizeof(kClasses[0]);
    // The temporary string behind c_str() lives until the whole return expression is done, thus
    // past the copy made in Entry.
    return Entry(kKindSystem, dwClass, bKnown ? Oem(L"系统消息") : std::string(),
                 bKnown ? Oem(kClasses[dwClass]).c_str() : "");
}
