#pragma once
#include "IMBaseLib/MsgIndexInfo.h"

#include <cstdint>
#include <string>

// A person's profile. Texts are 8-bit in the system code page.
struct stCharInfo {
    char szName[33];
    uint16_t wLevel;
    uint8_t byBetaMedal;      // non-zero shows the beta medal
    uint8_t bySex;
    uint8_t byAge;
    uint8_t byStar;
    uint8_t byShengXiao;
    char szBirthday[33];
    char szCountry[129];
    char szProvince[65];
    char szCity[65];
    char szRegion[65];
    char szCell[33];
    char szPhone[33];
    char szMail[81];
    uint32_t dwLanguage;
    char szProfession[21];
    char szBlog[129];
    char szMyWord[255];
    uint32_t dwBadgeFlags;    // bits 1 to 8, one badge each
    char szUniversity[33];
    char szHighSchool[33];
    char szCompany[41];
    char szFirstGame[41];
    char szSecondGame[41];
    uint32_t dwNameColorFlags; // bit 0 or 2: the name is drawn highlighted
};

// Presence states of a person.
enum {
    IMSTATE_OFFLINE = 1,
    IMSTATE_INVISIBLE = 2,
    IMSTATE_AWAY = 4,
    IMSTATE_ONLINE = 6,
    IMSTATE_BUSY = 7,
};

// Any person the client knows: the logged-on user, a contact, a stranger, a
// group member. A plain data holder for the UI thread.
class CCharBase {
public:
    CCharBase();
    explicit CCharBase(uint32_t dwID);
    virtual ~CCharBase();
    CCharBase(const CCharBase&) = default;
    CCharBase& operator=(const CCharBase&) = default;

    // Clears the profile; level 1.
    void ResetInfo();
    // A received head number of 0 is kept as 1.
    void SetHeadNumber(uint32_t dwNumber) { m_headNumber = dwNumber ? dwNumber : 1; }

    // The remark when there is one, else the nickname, else the id.
    std::string GetShowAccount() const;
    std::wstring GetShowAccountW() const;

    // A new presence state; the one it replaces is kept as the previous.
    void ChangeState(uint16_t wState)
    {
        if (m_state == wState)
            return;
        m_prevState = m_state;
        m_state = wState;
    }

    // The voice channel the person is in: at most 40 bytes of the name are
    // kept; a null name keeps the old one, and an empty name with id 0
    // clears it.
    void SetCurrentChannel(const char* pszName, uint64_t qwChannelID);
    // The person's resident guild: the id always, at most 40 bytes of the
    // name unless it is null.
    void SetResidentGuild(const char* pszName, uint64_t qwChannelID);

    // The friend-group online count takes states 3 to 7 as online.
    static bool IsOnlineState(uint16_t wState) { return wState >= 3 && wState <= 7; }

    stCharInfo m_info;
    uint32_t m_id;
    uint32_t m_headNumber;    // built-in head image, 1 and up
    uint8_t m_headType;
    char m_userDefHead[65];   // file name of the user-defined head image
    char m_nickName[33];
    char m_signature[101];
    uint16_t m_state;
    uint16_t m_prevState;
    uint64_t m_guildID;       // voice channel shown as the guild; 0 none
    char m_guildName[41];
    uint64_t m_curChannelID;  // the voice channel he is in; 0 none
    uint32_t m_curChannelValue;
    char m_curChannelName[41];

protected:
    // The name the own user gave this person; none for the person himself.
    virtual const char* GetRemarkText() const { return ""; }
};

// A known person other than oneself. The relation manager owns every one of
// them; groups hold plain pointers, counted in m_refCount.
class CIMUser : public CCharBase {
public:
    CIMUser();
    explicit CIMUser(uint32_t dwID);
    ~CIMUser() override;
    CIMUser(const CIMUser&) = default;
    CIMUser& operator=(const CIMUser&) = default;

    stMsgIndexInfo m_msgIndex;
    char m_remarkName[33];
    char m_remarkPhone[33];
    char m_remarkMail[81];
    char m_remarkOther[65];
    uint32_t m_refCount;      // group entries holding him; kept by the groups
    uint8_t m_infoLoaded;     // base information arrived or applied
    uint8_t m_blockInvite;    // ignore his invitations until the next logon

protected:
    const char* GetRemarkText() const override { return m_remarkName; }
};
