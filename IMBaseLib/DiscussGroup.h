#pragma once
#include "IMBaseLib/FriendGroup.h"
#include "IMBaseLib/MsgIndexInfo.h"

#include <cstdint>
#include <deque>
#include <map>

struct stDiscussUser {
    CIMUser* pUser = nullptr;
    uint32_t dwMask = 0;
};

// An ad-hoc multi-person chat.
class CDiscussGroup : public CIMUserGroup {
public:
    typedef std::map<uint32_t, stDiscussUser> MemberMap;

    CDiscussGroup(uint32_t dwID, const char* pszName);

    void AddUser(CIMUser* pUser);
    void DelUser(uint32_t dwUserID);
    // A member with a non-zero mask.
    bool HasUser(uint32_t dwUserID) const;
    // Members neither offline nor invisible, and the own user when he is a
    // member and invisible: he knows he is there.
    int GetOnlineUserCount(uint32_t dwOwnID) const;

    const MemberMap& GetMembers() const { return m_members; }

    stMsgIndexInfo m_msgIndex;
    uint32_t m_id;
    char m_name[33];
    uint32_t m_version;
    uint32_t m_msgSetting;  // receive mode, 1 at construction
    MemberMap m_members;
    std::deque<uint32_t> m_pending;  // kept for the discussion chat window
};
