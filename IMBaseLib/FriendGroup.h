#pragma once
#include "IMBaseLib/CharBase.h"

#include <cstdint>
#include <map>

// Base of every list of people. Every insertion of a user into a group
// raises his m_refCount and every removal lowers it, so the relation manager
// can forget a user nothing holds any more. Copying a group copies its
// pointers and leaves the counts alone.
class CIMUserGroup {
public:
    virtual ~CIMUserGroup() = default;
};

// Friend group ids.
enum {
    RELATIONGROUPID_SYSTEM_FRIEND = 1,
    RELATIONGROUPID_SYSTEM_STRANGER = 2,
    RELATIONGROUPID_SYSTEM_BLACKLIST = 3,
    RELATIONGROUPID_CUSTOM_FIRST = 10,
};

class CFriendGroup : public CIMUserGroup {
public:
    typedef std::map<uint32_t, CIMUser*> UserMap;

    CFriendGroup(uint16_t wID, const char* pszName);

    void AddUser(CIMUser* pUser);
    void DelUser(uint32_t dwUserID);
    bool HasUser(uint32_t dwUserID) const { return m_users.count(dwUserID) != 0; }
    CIMUser* GetUser(uint32_t dwUserID) const;
    int GetOnlineCount() const;

    void SetName(const char* pszName);
    const UserMap& GetUsers() const { return m_users; }

    UserMap m_users;
    uint16_t m_id;
    char m_name[33];
    uint8_t m_order;  // place among the custom groups; 0 for system groups
};
