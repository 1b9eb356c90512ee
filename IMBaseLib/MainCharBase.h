#pragma once
#include "IMBaseLib/CharBase.h"
#include "IMBaseLib/FaceData.h"
#include "IMBaseLib/MainCharSettings.h"

#include <cstddef>
#include <string>
#include <vector>

// Results of the own-face operations.
enum {
    USERFACE_ADD_FULL = 1,
    USERFACE_ADD_DUPLICATE = 2,
    USERFACE_ADD_OK = 3,
};

// Results of the face-group operations.
enum {
    FACEGROUP_OK = 0,
    FACEGROUP_FULL = 1,        // add: six groups exist
    FACEGROUP_FIXED = 1,       // rename, delete: group 0 cannot change
    FACEGROUP_NO_GROUP = 2,    // rename, delete: no such group
    FACEGROUP_NAME_TAKEN = 3,  // add: a group has that name
};

// The logged-on user's own data. The logon-running main character derives
// from it and is the one instance.
class CMainCharBase : public CCharBase {
public:
    CMainCharBase();
    ~CMainCharBase() override;

    virtual void SetLogonToken(uint32_t dwToken) { m_logonToken = dwToken; }
    virtual void SetAutoLogon(uint8_t byAutoLogon) { m_autoLogon = byAutoLogon; }

    // GetShowAccount gives the own nickname, else the own id: no remark.
    void GetReLoginIDText(char* pszOut, size_t nOutLength) const;

    // Own faces, indexes from 0.
    uint8_t AddUserFace(const char* pszFileName, const char* pszShortcut, uint8_t byGroup);
    bool HasUserFace(const char* pszFileName) const;
    bool DeleteUserFace(size_t nIndex);
    void SwapUserFace(size_t a, size_t b);
    // Puts a face into another existing group; false when either is missing.
    bool MoveUserFace(size_t nIndex, uint8_t byGroup);
    const char* GetUserFaceName(size_t nIndex) const;
    const char* GetUserFaceExtraText(size_t nIndex) const;
    size_t GetUserFaceCount() const;

    // Face groups. Faces refer to a group by its position, and every group's
    // number byte equals its position.
    void ResetUserFaceGroups();
    uint8_t AddUserFaceGroup(const char* pszName);
    uint8_t RenameUserFaceGroup(uint32_t nGroup, const char* pszName);
    uint8_t DeleteUserFaceGroup(uint32_t nGroup);
    size_t GetUserFaceGroupCount() const;

    // Face maps of kinds 0 to 2.
    int32_t* GetFaceMap(uint32_t nKind);
    int32_t GetFaceMapIndex(uint32_t dwFaceNumber, uint32_t nKind) const;
    void SwapFaceMapIndex(uint32_t dwFaceA, uint32_t dwFaceB, uint32_t nKind);
    void ResetFaceMap(uint32_t nKind);

    void ResetQuickFaces();

    // Write their records into MainChar.ini at once: the channel speaking
    // settings (both records) and the update postponement.
    void SaveVoiceChannelSysSet();
    void SaveDelayUpdateSysSet();

    void AddUserDefHead(const std::string& fileName);
    void DelUserDefHead(const std::string& fileName);

    // 0 friend-adding rule (1 anyone, 2 verify, 3 nobody), 1 contact-details
    // disclosure, 2 typing state, 3 location, 4 playing a game, 5 camera,
    // 6 guild information to flock members who are not friends.
    uint8_t m_privacy[7];
    uint32_t m_points;
    uint16_t m_onlineDays;
    uint16_t m_daysToNextLevel;
    stSysSet m_sysSet;
    uint8_t m_displayMode;
    stFaceMaps m_faceMap;
    stUserFaceTable m_userFace;
    stUserFaceGroupTable m_userFaceGroup;
    stFaceHotKey m_quickFace[QUICKFACE_COUNT];
    char m_account[49];       // own Kestrin account; the history's owner name
    char m_logonAccount[49];  // as typed at logon
    uint32_t m_logonToken;
    uint32_t m_accountType;
    uint8_t m_rememberLogon;
    uint8_t m_autoLogon;
    std::vector<std::string> m_userDefHeadList;

private:
    size_t GroupCount() const;
};
