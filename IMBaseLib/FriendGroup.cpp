/*
 * Keeps users by id in a map without owning them; each successful AddUser or DelUser moves
 * m_refCount by one, so the stored pointers must stay valid until removal.
 */
#include "IMBaseLib/FriendGroup.h"

#include "IMBaseLib/FixedText.h"

CFriendGroup::CFriendGroup(uint16_t wID, const char* pszName) : m_id(wID), m_name(), m_order(0)
{
    SetName(pszName);
}

void CFriendGroup::SetName(const char* pszName)
{
    appCopyText(m_name, pszName);
}

void CFriendGroup::AddUser(CIMUser* pUser)
{
    // A null user or an id already present is ignored, so a repeated add does not count twice.
    if (!pUser || !m_users.emplace(pUser->m_id, pUser).second)
        return;
    ++pUser->m_refCount;
}

void CFriendGroup::DelUser(uint32_t dwUserID)
{
    auto it = m_users.find(dwUserID);
    if (it == m_users.end())
        return;
    --it->second->m_refCount;
    m_users.erase(it);
}

CIMUser* CFriendGroup::GetUser(uint32_t dwUserID) const
{
    auto it = m_users.find(dwUserID);
    return it == m_users.end() ? nullptr : it->second;
}

int CFriendGroup::GetOnlineCount() const
{
    int n = 0;
    for (const auto& entry : m_users) {
        if (CCharBase::IsOnlineState(entry.second->m_state))
            ++n;
    }
    return n;
}
