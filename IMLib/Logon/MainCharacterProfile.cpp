// The own profile records of the main character.
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/OwnProfileCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"

#include <cstring>

namespace {
// A fixed field copied into a record field of another width: at most the
// smaller width, stopping at the source's NUL.
template <size_t NOut, size_t NIn>
void CopyField(char (&out)[NOut], const char (&in)[NIn])
{
    const size_t nLimit = NOut < NIn ? NOut : NIn;
    const size_t n = strnlen(in, nLimit);
    memset(out, 0, NOut);
    memcpy(out, in, n);
}
} // namespace

bool CMainCharacter::SendUserBaseInfo()
{
    stUserBaseInfoCmd cmd;
    cmd.dwUserID = m_id;
    CopyField(cmd.szFullName, m_info.szName);
    CopyField(cmd.szNickName, m_nickName);
    cmd.wLevel = m_info.wLevel;
    CopyField(cmd.szSignature, m_signature);
    CopyField(cmd.szHomepage, m_info.szBlog);
    cmd.bySex = m_info.bySex;
    cmd.byAge = m_info.byAge;
    cmd.byStar = m_info.byStar;
    cmd.byZodiac = m_info.byShengXiao;
    CopyField(cmd.szBirthday, m_info.szBirthday);
    CopyField(cmd.szCountry, m_info.szCountry);
    CopyField(cmd.szProvince, m_info.szProvince);
    CopyField(cmd.szCity, m_info.szCity);
    SendNetCommand(&cmd, sizeof(cmd));
    return true;
}

bool CMainCharacter::SendUserDetailInfo()
{
    stUserDetailInfoCmd cmd;
    cmd.byDisclosure = m_privacy[1];
    // The mobile number takes all 21 bytes of its field, with no NUL when it
    // is that long: the server reads the field by its width.
    CopyField(cmd.szMobile, m_info.szCell);
    CopyField(cmd.szPhone, m_info.szPhone);
    CopyField(cmd.szMail, m_info.szMail);
    cmd.dwLanguage = m_info.dwLanguage;
    CopyField(cmd.szProfession, m_info.szProfession);
    CopyField(cmd.szUniversity, m_info.szUniversity);
    CopyField(cmd.szDescription, m_info.szMyWord);
    CopyField(cmd.szHighSchool, m_info.szHighSchool);
    CopyField(cmd.szCompany, m_info.szCompany);
    CopyField(cmd.szFirstGame, m_info.szFirstGame);
    CopyField(cmd.szSecondGame, m_info.szSecondGame);
    SendNetCommand(&cmd, sizeof(cmd));
    return true;
}

bool CMainCharacter::SendUserSettings()
{
    stUserSettingsCmd cmd;
    cmd.byShowTyping = m_privacy[2];
    cmd.byShowLocation = m_privacy[3];
    cmd.byShowGame = m_privacy[4];
    cmd.byCameraVisible = m_privacy[5];
    cmd.dwAddRule = m_privacy[0];
    cmd.byGuildVisible = m_privacy[6];
    SendNetCommand(&cmd, sizeof(cmd));
    return true;
}

bool CMainCharacter::SendChannelUserInfo(uint32_t dwLow, uint32_t dwHigh)
{
    stChannelUserInfoCmd cmd;
    cmd.dwChannelLow = dwLow;
    cmd.dwChannelHigh = dwHigh;
    CopyField(cmd.szNickName, m_channelNickName);
    SendNetCommand(&cmd, sizeof(cmd));
    return true;
}

void CMainCharacter::SetNickName(const char* pszNickName)
{
    if (!pszNickName || strcmp(pszNickName, m_nickName) == 0)
        return;
    if (CRelationManager* pRelation = CRelationManager::GetSingleton()) {
        for (const auto& entry : pRelation->GetFlocks()) {
            const CFlock& flock = entry.second;
            const stFlockUser* pMember = flock.GetMember(m_id);
            // Where the own card name is shown, it stays.
            if (pMember && (pMember->dwFlagBits & 2u))
                continue;
            stFlockCardNameCmd cmd;
            cmd.dwFlockID = entry.first;
            cmd.dwUserID = m_id;
            appCopyText(cmd.szNickName, pszNickName);
            SendNetCommand(&cmd, sizeof(cmd));
        }
    }
    appCopyText(m_nickName, pszNickName);
}

bool CMainCharacter::ApplyMainData(const stMainDataCmd* pCmd)
{
    if (!pCmd)
        return false;
    const stMainDataCmd& in = *pCmd;
    m_id = in.dwUserID;
    appCopyText(m_info.szName, FieldText(in.szFullName).c_str());
    appCopyText(m_nickName, FieldText(in.szNickName).c_str());
    appCopyText(m_signature, FieldText(in.szSignature).c_str());
    SetHeadNumber(in.dwHeadNumber);
    m_privacy[2] = in.byShowTyping;
    m_privacy[3] = in.byShowLocation;
    m_privacy[4] = in.byShowGame;
    m_privacy[5] = in.byCameraVisible;
    m_displayMode = in.byDisplayMode;
    m_headType = in.byHeadType;
    // The head image's file name becomes part of a path: a bare name only.
    const std::string head = FieldText(in.szUserDefHead);
    if (head.empty() || appIsBareFileNameA(head.c_str()))
        appCopyText(m_userDefHead, head.c_str());
    else
        Release_WriteLogF("3/1 head image name refused\n");
    m_info.wLevel = in.wLevel;
    m_points = in.dwPoints;
    m_onlineDays = static_cast<uint16_t>(in.wOnlineTime / 10);
    m_daysToNextLevel = in.wDaysToNextLevel;
    m_info.byBetaMedal = in.byBetaMedal;
    m_info.dwBadgeFlags = in.dwBadgeFlags;
    m_info.bySex = in.bySex;
    m_info.dwNameColorFlags = in.wNameColorFlags;
    return true;
}
