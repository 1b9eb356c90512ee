// The own profile records of the main character.
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/RecordText.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "WySystem/Log.h"

#include <cstring>
#include <string>

namespace {
// A fixed field copied into a record field of another width: at most the
// smaller width, stopping at the source's NUL.
template <size_t NOut, size_t NIn>
void CopyField(char (&out)[NOut], const char (&in)[NIn])
{
    // With a 32-byte source and a 21-byte target the limit is 21; a source with no NUL in that
    // span fills the target, which then has no terminator.
    const size_t nLimit = NOut < NIn ? NOut : NIn;
    const size_t n = strnlen(in, nLimit);
    // Clearing the whole target first zeroes its tail, so a short text leaves no old bytes in a
    // record that is sent whole.
    memset(out, 0, NOut);
    memcpy(out, in, n);
}
} // namespace

// Fills the record from m_info, except that the nickname and the mood come from m_nickName and
// m_signature. The result is true whatever becomes of the send.
bool CMainCharacter::SendUserBaseInfo()
{
    // The badge flags stay zero: only the server's copy carries them.
    stUserBaseInfoMainCharCmd cmd;
    cmd.dwUserID = m_id;
    CopyField(cmd.person.szName, m_info.szName);
    CopyField(cmd.person.szNickName, m_nickName);
    cmd.person.wLevel = m_info.wLevel;
    CopyField(cmd.person.szMood, m_signature);
    CopyField(cmd.person.szBlog, m_info.szBlog);
    cmd.person.bySex = m_info.bySex;
    cmd.person.byAge = m_info.byAge;
    cmd.person.byStar = m_info.byStar;
    cmd.person.byShengXiao = m_info.byShengXiao;
    CopyField(cmd.person.szBirthday, m_info.szBirthday);
    CopyField(cmd.person.szCountry, m_info.szCountry);
    CopyField(cmd.person.szProvince, m_info.szProvince);
    CopyField(cmd.person.szCity, m_info.szCity);
    SendNetCommand(&cmd, sizeof(cmd));
    return true;
}

bool CMainCharacter::SendUserDetailInfo()
{
    stUserDetailInfoMainCharCmd cmd;
    // Slot 1 of m_privacy travels with the contact details; slots 0 and 2 to 6 go out in
    // SendUserSettings.
    cmd.byDisclosure = m_privacy[1];
    // The mobile number takes all 21 bytes of its field, with no NUL when it
    // is that long: the server reads the field by its width.
    CopyField(cmd.contact.szCell, m_info.szCell);
    CopyField(cmd.contact.szPhone, m_info.szPhone);
    CopyField(cmd.contact.szMail, m_info.szMail);
    cmd.contact.dwLanguage = m_info.dwLanguage;
    CopyField(cmd.contact.szProfession, m_info.szProfession);
    CopyField(cmd.contact.szUniversity, m_info.szUniversity);
    CopyField(cmd.contact.szMyWord, m_info.szMyWord);
    CopyField(cmd.background.szHighSchool, m_info.szHighSchool);
    CopyField(cmd.background.szCompany, m_info.szCompany);
    CopyField(cmd.background.szFirstGame, m_info.szFirstGame);
    CopyField(cmd.background.szSecondGame, m_info.szSecondGame);
    SendNetCommand(&cmd, sizeof(cmd));
    return true;
}

// The slot numbers must agree with ApplyMainData, which fills slots 2 to 5 from the same four
// settings. It does not touch slots 0, 1 and 6, so a main data record leaves those as they were.
bool CMainCharacter::SendUserSettings()
{
    stUserSettingsMainCharCmd cmd;
    cmd.byShowTyping = m_privacy[2];
    cmd.byShowLocation = m_privacy[3];
    cmd.byShowGame = m_privacy[4];
    cmd.byCameraVisible = m_privacy[5];
    cmd.dwAddFriendRule = m_privacy[0];
    cmd.byGuildVisible = m_privacy[6];
    SendNetCommand(&cmd, sizeof(cmd));
    return true;
}

bool CMainCharacter::SendChannelUserInfo(uint32_t dwLow, uint32_t dwHigh)
{
    stChannelCardMainCharCmd cmd;
    cmd.dwChannelLow = dwLow;
    cmd.dwChannelHigh = dwHigh;
    CopyField(cmd.szNickName, m_channelNickName);
    SendNetCommand(&cmd, sizeof(cmd));
    return true;
}

// Changes the name here and in the flock cards; SendUserBaseInfo must follow for the base record
// to carry it. A null or unchanged name sends nothing, while an empty one counts as a change
// unless the current name is empty too.
void CMainCharacter::SetNickName(const char* pszNickName)
{
    if (!pszNickName || strcmp(pszNickName, m_nickName) == 0)
        return;
    // Without a relation manager no flock is told, but the local nickname still changes.
    if (CRelationManager* pRelation = CRelationManager::GetSingleton()) {
        for (const auto& entry : pRelation->GetFlocks()) {
            const CFlock& flock = entry.second;
            // A null member does not skip the flock; only a member found with the flag value 2 set
            // does. Flags of 6 skip it, flags of 4 send.
            const stFlockUser* pMember = flock.GetMember(m_id);
            // Where the own card name is shown, it stays.
            if (pMember && (pMember->dwFlagBits & 2u))
                continue;
            stCardNameGroupUserCmd cmd;
            cmd.dwFlockID = entry.first;
            cmd.dwUserID = m_id;
            appCopyText(cmd.szCardName, pszNickName);
            SendNetCommand(&cmd, sizeof(cmd));
        }
    }
    appCopyText(m_nickName, pszNickName);
}

// Checks the pointer and leaves the copying to the overload that takes a CMainCharBase.
bool CMainCharacter::ApplyMainData(const stUserMainDataMainCharCmd* pCmd)
{
    if (!pCmd)
        return false;
    ApplyMainData(*this, *pCmd);
    return true;
}

// Overwrites the fields it names and leaves the rest of the object alone, such as the blog,
// birthday and contact texts.
void CMainCharacter::ApplyMainData(CMainCharBase& mainChar, const stUserMainDataMainCharCmd& data)
{
    mainChar.m_id = data.dwUserID;
    CopyRecordText(mainChar.m_info.szName, data.szName);
    CopyRecordText(mainChar.m_nickName, data.szNickName);
    CopyRecordText(mainChar.m_signature, data.szMood);
    mainChar.SetHeadNumber(data.dwHeadNumber);
    mainChar.m_privacy[2] = data.byShowTyping;
    mainChar.m_privacy[3] = data.byShowLocation;
    mainChar.m_privacy[4] = data.byShowGame;
    mainChar.m_privacy[5] = data.byCameraVisible;
    mainChar.m_displayMode = data.byDisplayMode;
    mainChar.m_headType = data.byHeadType;
    // The head image's file name becomes part of a path: a bare name only.
    const std::string head = FieldText(data.szUserDefHead);
    const bool bBare = IsAcceptableFileName(head);
    if (!bBare)
        Release_WriteLogF("3/1 head image name refused\n");
    // A refused name empties the field, so the previous image name does not linger beside the new
    // head type.
    SetFieldText(mainChar.m_userDefHead, bBare ? head : std::string());
    mainChar.m_info.wLevel = data.wLevel;
    mainChar.m_points = data.dwPoints;
    // Whole-number division drops the remainder: 125 becomes 12.
    mainChar.m_onlineDays = data.wOnlineTime / 10;
    mainChar.m_daysToNextLevel = data.wDaysToNextLevel;
    mainChar.m_info.byBetaMedal = data.byBetaMedal;
    mainChar.m_info.dwBadgeFlags = data.dwBadgeFlags;
    mainChar.m_info.bySex = data.bySex;
    mainChar.m_info.dwNameColorFlags = data.wNameColorFlags;
}
