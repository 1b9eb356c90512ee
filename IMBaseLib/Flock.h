#pragma once
#include "IMBaseLib/FriendGroup.h"
#include "IMBaseLib/MsgIndexInfo.h"

// GetUserName is a Windows macro: seeing it everywhere keeps the member's
// name the same in every file.
#include <windows.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

// Roles of a flock member.
enum {
    FLOCKMASK_CREATOR = 1,
    FLOCKMASK_ADMIN = 2,
};

// The rarer parts of a member's card, which only a member-card record fills.
struct stFlockCard {
    char szCardPhone[33] = {};
    char szCardMail[81] = {};
    char szCardNote[65] = {};
};

// One member of a flock with his card in it. A value: copies copy the card.
// Large flocks hold tens of thousands of members, so the card's phone, mail
// and note live apart and only once some arrived.
struct stFlockUser {
    stFlockUser() = default;
    stFlockUser(const stFlockUser& other);
    stFlockUser& operator=(const stFlockUser& other);
    stFlockUser(stFlockUser&&) = default;
    stFlockUser& operator=(stFlockUser&&) = default;

    const char* GetCardPhone() const { return pCard ? pCard->szCardPhone : ""; }
    const char* GetCardMail() const { return pCard ? pCard->szCardMail : ""; }
    const char* GetCardNote() const { return pCard ? pCard->szCardNote : ""; }
    void SetCard(const char* pszPhone, const char* pszMail, const char* pszNote);

    CIMUser* pUser = nullptr;
    char szCardName[33] = {};
    std::unique_ptr<stFlockCard> pCard;  // null: phone, mail and note empty
    uint32_t dwMask = 0;      // FLOCKMASK_*, anything else an ordinary member
    uint32_t dwFlagBits = 0;  // bit 0 his messages shielded, bit 1 card name shown, bit 2 editable card
};

// A persistent group with roles. The numbers kept from the server's flock
// records are only stored here; their readers give them meaning.
class CFlock : public CIMUserGroup {
public:
    typedef std::map<uint32_t, stFlockUser> MemberMap;

    CFlock(uint32_t dwID, const char* pszName);

    void AddMember(const stFlockUser& member);
    void DelMember(uint32_t dwUserID);
    stFlockUser* GetMember(uint32_t dwUserID);
    const stFlockUser* GetMember(uint32_t dwUserID) const;
    CIMUser* GetUser(uint32_t dwUserID) const;
    bool HasUser(uint32_t dwUserID) const { return m_members.count(dwUserID) != 0; }

    const char* GetUserName(uint32_t dwUserID) const;
    void SetUserName(uint32_t dwUserID, const char* pszName);
    uint32_t GetUserMask(uint32_t dwUserID) const;
    void SetUserMask(uint32_t dwUserID, uint32_t dwMask);
    bool IsCreator(uint32_t dwUserID) const { return GetUserMask(dwUserID) == FLOCKMASK_CREATOR; }
    bool IsAdmin(uint32_t dwUserID) const { return GetUserMask(dwUserID) == FLOCKMASK_ADMIN; }
    CIMUser* GetCreator() const;

    bool TestUserFlagBit0(uint32_t dwUserID) const { return TestFlagBit(dwUserID, 0); }
    bool TestUserFlagBit1(uint32_t dwUserID) const { return TestFlagBit(dwUserID, 1); }
    bool TestUserFlagBit2(uint32_t dwUserID) const { return TestFlagBit(dwUserID, 2); }
    void SetUserFlagBit1(uint32_t dwUserID, bool bSet);

    // The message prompt mode 1 to 4 kept as one of the low four bits of the
    // message setting; 5 when none is set.
    int GetFlockLevel() const;
    void SetFlockLevel(int nMode);

    const MemberMap& GetMembers() const { return m_members; }

    stMsgIndexInfo m_msgIndex;
    uint32_t m_id;
    char m_name[33];
    uint32_t m_version;          // member-list version of the local data
    uint32_t m_serverVersion;    // last announced by the server
    uint32_t m_pictureAllowance; // 20 at construction
    uint32_t m_number2;          // 0 at construction
    uint32_t m_mainDataNumber;
    uint32_t m_memberLimit;      // 200 at construction
    uint16_t m_mainData1;
    uint16_t m_mainData2;
    uint32_t m_mainDataByte;
    uint32_t m_msgSetting;       // low four bits: the prompt mode
    uint32_t m_flag;             // 1 at construction
    std::deque<uint32_t> m_pending;  // kept for the flock chat window
    MemberMap m_members;

private:
    bool TestFlagBit(uint32_t dwUserID, int nBit) const;
};
