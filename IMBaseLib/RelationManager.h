#pragma once
#include "IMBaseLib/CharBase.h"
#include "IMBaseLib/DiscussGroup.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/FriendGroup.h"
#include "IMBaseLib/LatestGroup.h"
#include "IMBaseLib/TempChatGroup.h"
#include "IMBaseLib/UserBaseInfo.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <map>

// The one owner of every known user other than oneself and of every group.
// Users are held by value and reference-counted by the group entries that
// hold them; an operation that releases a user erases him when his count
// reaches 0, and every pointer to him is invalid from then on. Groups are
// held by value too, so a pointer from a lookup stays valid until that
// group or user is erased. UI thread only.
class CRelationManager : public Singleton<CRelationManager> {
public:
    typedef std::map<uint32_t, CIMUser> UserMap;
    typedef std::map<uint16_t, CFriendGroup> FriendGroupMap;
    typedef std::map<uint32_t, CDiscussGroup> DiscussGroupMap;
    typedef std::map<uint32_t, CFlock> FlockMap;

    enum { CUSTOM_GROUP_SLOTS = 15 };  // ids 10 to 24 have used flags

    // Holds the groups 1, 2 and 3 and nobody.
    CRelationManager();
    ~CRelationManager() override;
    CRelationManager(const CRelationManager&) = delete;
    CRelationManager& operator=(const CRelationManager&) = delete;

    // Look-ups; none creates anything.
    CIMUser* GetUser(uint32_t dwUserID);
    // In group 1 or a custom group; strangers and the black list are no friends.
    CIMUser* GetFriend(uint32_t dwUserID);
    CIMUser* GetUserInGroup(uint32_t dwUserID, uint16_t wGroupID);
    uint16_t GetUserGroupID(uint32_t dwUserID) const;
    bool IsInFriendGroups(uint32_t dwUserID) const;
    CFriendGroup* GetFriendGroup(uint16_t wGroupID);
    CDiscussGroup* GetDiscussGroup(uint32_t dwGroupID);
    bool IsUserInDiscussGroup(uint32_t dwUserID, uint32_t dwGroupID) const;
    CFlock* GetFlock(uint32_t dwFlockID);
    bool IsUserInFlock(uint32_t dwUserID, uint32_t dwFlockID) const;
    bool IsTempChat(uint32_t dwUserID) const;

    // Friend groups.
    void AddFriendGroup(uint16_t wGroupID, const char* pszName);
    void DeleteFriendGroup(uint16_t wGroupID);
    void ChangeFriendGroupOrder(uint16_t wGroupID, uint8_t byCurrentOrder, uint8_t byNewOrder);
    void AddFriend(uint32_t dwUserID, uint16_t wGroupID, const char* pszGroupName);
    CIMUser* AddUserToFriendGroup(uint16_t wGroupID, uint32_t dwUserID);
    void DelUserFromFriendGroup(uint32_t dwUserID, uint16_t wGroupID);
    void DeleteUser(uint32_t dwUserID);
    void MoveFriendUser(uint32_t dwUserID, uint16_t wFromGroup, uint16_t wToGroup);
    void CopyFriendUser(uint32_t dwUserID, uint16_t srcGroupID, uint16_t destGroupId);
    void MoveUserToStranger(uint32_t dwUserID);
    void MoveUserToBlackList(uint32_t dwUserID);

    // Profiles.
    void UpdateUserBaseInfo(const stUserBaseInfo& info);
    void CopyUserInfoToOtherUser(uint32_t dwSourceID, uint32_t dwDestID);

    // Discussion groups.
    void AddDiscussGroup(uint32_t dwGroupID, const char* szGroupName);
    CIMUser* AddUserToDiscussGroup(uint32_t dwUserID, uint32_t dwGroupID);
    void DelUserFromDiscussGroup(uint32_t dwUserID, uint32_t dwGroupID);
    void DeleteDiscussGroup(uint32_t dwGroupID);

    // Flocks.
    void AddFlock(uint32_t dwFlockID, const char* szGroupName);
    CIMUser* AddUserToFlock(uint32_t dwFlockID, uint32_t dwUserID, uint32_t dwMask, const char* pszCardName, bool bCardNameShown);
    void DelUserFromFlock(uint32_t dwUserID, uint32_t dwFlockID);
    void DeleteFlock(uint32_t dwFlockID);

    // Latest contacts and temporary chats.
    bool AddToLatest(uint8_t byKind, uint32_t dwID);
    void AddToLatestByIndex(uint8_t byKind, uint32_t dwID, uint16_t wIndex);
    // Takes an entry off the latest contacts, forgetting a user nothing
    // else holds.
    bool RemoveFromLatest(uint8_t byKind, uint32_t dwID);
    stTempChatInfo* AddUserToTempChat(uint32_t dwUserID, uint32_t dwGroupID, uint8_t byChatType);
    void UpdateTempChat(uint32_t dwUserID, uint8_t byChatType, uint32_t dwGroupID);

    // The maps themselves, for the readers that walk them.
    const UserMap& GetUserList() const { return m_userList; }
    const FriendGroupMap& GetFriendGroups() const { return m_friendGroups; }
    const DiscussGroupMap& GetDiscussGroups() const { return m_discussGroups; }
    const FlockMap& GetFlocks() const { return m_flocks; }
    CLatestGroup& GetLatestGroup() { return m_latest; }
    const CLatestGroup& GetLatestGroup() const { return m_latest; }
    CTempChatGroup& GetTempChatGroup() { return m_tempChats; }
    const CTempChatGroup& GetTempChatGroup() const { return m_tempChats; }
    uint8_t GetCustomGroupCount() const { return m_customGroupCount; }
    // Moves with every change of the friends and their groups, the profiles,
    // the latest contacts or the temporary chats: the history stores them
    // when it does. Flocks and discussion groups store their members
    // themselves.
    uint32_t GetContactChanges() const { return m_contactChanges; }
    bool IsCustomGroupUsed(uint16_t wGroupID) const;

private:
    CIMUser* FindOrCreateUser(uint32_t dwUserID);
    // Erases the user when nothing holds him any more.
    void ReleaseUser(uint32_t dwUserID);
    void ReleaseEvicted(const stLatestItem& evicted);
    void* FindLatestObject(uint8_t byKind, uint32_t dwID);
    CFriendGroup* CreateFriendGroup(uint16_t wGroupID, const char* pszName);
    void SetCustomGroupUsed(uint16_t wGroupID, bool bUsed);

    uint8_t m_customGroupUsed[CUSTOM_GROUP_SLOTS];
    UserMap m_userList;
    uint8_t m_customGroupCount;
    FriendGroupMap m_friendGroups;
    DiscussGroupMap m_discussGroups;
    CLatestGroup m_latest;
    FlockMap m_flocks;
    CTempChatGroup m_tempChats;
    uint32_t m_contactChanges = 0;
};

// The message numbering of a known user, flock or discussion group; null
// without the relation manager or for an id it does not hold.
stMsgIndexInfo* FindUserMsgIndex(uint32_t dwUserID);
stMsgIndexInfo* FindFlockMsgIndex(uint32_t dwFlockID);
stMsgIndexInfo* FindDiscussGroupMsgIndex(uint32_t dwGroupID);
