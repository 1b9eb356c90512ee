/*
 * Keeps temporary-chat entries in a map keyed by the partner's user id.
 */
#include "IMBaseLib/TempChatGroup.h"

#include "WySystem/Log.h"

stTempChatInfo* CTempChatGroup::AddTempChat(CIMUser* pUser, uint32_t dwGroupID, uint8_t byChatType)
{
    if (!pUser) {
        WY_ASSERT(pUser);
        return nullptr;
    }
    stTempChatInfo info;
    info.dwUserID = pUser->m_id;
    info.byChatType = byChatType;
    info.pUser = pUser;
    info.dwGroupID = dwGroupID;
    // An existing entry is left as it was, with its first group and type, and the reference count
    // rises only when an entry is really added.
    auto result = m_chats.emplace(pUser->m_id, info);
    if (result.second)
        ++pUser->m_refCount;
    return &result.first->second;
}

stTempChatInfo* CTempChatGroup::GetTempChat(uint32_t dwUserID)
{
    auto it = m_chats.find(dwUserID);
    return it == m_chats.end() ? nullptr : &it->second;
}
