/*
 * Keeps a group's members by user id and each user's m_refCount in step with his entry here.
 */
#include "IMBaseLib/DiscussGroup.h"

#include "IMBaseLib/FixedText.h"

CDiscussGroup::CDiscussGroup(uint32_t dwID, const char* pszName) : m_id(dwID), m_name(), m_version(0), m_msgSetting(1)
{
    appCopyText(m_name, pszName);
}

void CDiscussGroup::AddUser(CIMUser* pUser)
{
    // emplace refuses an id already present, so adding a user twice counts him once.
    if (!pUser || !m_members.emplace(pUser->m_id, stDiscussUser{pUser, 0}).second)
        return;
    ++pUser->m_refCount;
}

void CDiscussGroup::DelUser(uint32_t dwUserID)
{
    auto it = m_members.find(dwUserID);
    if (it == m_members.end())
        return;
    if (it->second.pUser)
        --it->second.pUser->m_refCount;
    m_members.erase(it);
}

bool CDiscussGroup::HasUser(uint32_t dwUserID) const
{
    auto it = m_members.find(dwUserID);
    // An entry fresh from AddUser has mask 0 and does not count here.
    return it != m_members.end() && it->second.dwMask != 0;
}

int CDiscussGroup::GetOnlineUserCount(uint32_t dwOwnID) const
{
    int n = 0;
    for (const auto& entry : m_members) {
        const CIMUser* pUser = entry.second.pUser;
        if (!pUser)
            continue;
        uint16_t wState = pUser->m_state;
        // Invisible users pass as offline, except the own one: with dwOwnID 7, an invisible 7
        // counts and an invisible 8 does not.
        if (wState != IMSTATE_OFFLINE && wState != IMSTATE_INVISIBLE)
            ++n;
        else if (wState == IMSTATE_INVISIBLE && entry.first == dwOwnID)
            ++n;
    }
    return n;
}
