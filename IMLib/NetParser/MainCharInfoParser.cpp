#include "IMLib/NetParser/MainCharInfoParser.h"

#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/NetParser/ParserBus.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"

#include <string>

namespace {
// Longest user-defined head-image name the main character keeps.
const size_t kMaxHeadName = 64;

template <size_t N, size_t M>
void CopyField(char (&dest)[N], const char (&source)[M])
{
    SetFieldText(dest, FieldText(source));
}

// A head-image name from the server becomes part of a path: only a bare
// file name is kept.
template <size_t N, size_t M>
void CopyHeadName(char (&dest)[N], const char (&source)[M])
{
    const std::string name = FieldText(source);
    SetFieldText(dest, name.empty() || appIsBareFileNameA(name.c_str()) ? name : std::string());
}

bool ReadWhole(CRecordReader& in, void* pOut, size_t nSize, const char* pszWhat)
{
    if (in.ReadBytes(pOut, nSize))
        return true;
    return in.Reject(pszWhat);
}
} // namespace

CMainCharBase* CMainCharInfoParser::MainChar() const
{
    CMainCharBase* pMainChar = m_pMainChar ? m_pMainChar : GetHistoryMainChar();
    if (!pMainChar)
        appAssertReleaseReport("pMainChar", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    return pMainChar;
}

bool CMainCharInfoParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    switch (pCmd->para) {
    case protocol::MAINCHAR_PARA_MAIN_DATA:
        OnMainData(pCmd, nLen);
        break;
    case protocol::MAINCHAR_PARA_STATE_CHANGE:
        Release_WriteLogF("recv state change\n");
        break;
    case protocol::MAINCHAR_PARA_MOOD:
        OnContactMood(in);
        break;
    case protocol::MAINCHAR_PARA_SETTINGS:
        OnSettings(in);
        break;
    case protocol::MAINCHAR_PARA_NOTEBOOK:
        OnNotebook(in);
        break;
    case protocol::MAINCHAR_PARA_NOTEBOOK_SAVED:
        RaiseBusEvent(APPCMD_MAINCHAR, 8, 0, 0);
        break;
    case protocol::MAINCHAR_PARA_NICKNAME:
        OnContactNickName(in);
        break;
    case protocol::MAINCHAR_PARA_USERDEF_HEADS:
        OnUserDefHeads(in);
        break;
    case protocol::MAINCHAR_PARA_LEVEL:
        OnLevel(in);
        break;
    case protocol::MAINCHAR_PARA_BASE_INFO:
        OnBaseInfo(in);
        break;
    case protocol::MAINCHAR_PARA_GUILD:
        OnGuild(in);
        break;
    case protocol::MAINCHAR_PARA_DETAIL_INFO:
        OnDetailInfo(in);
        break;
    default: {
        // Replies read by the main-character handlers themselves.
        static const struct { uint8_t para; unsigned nSubId; } kForwarded[] = {
            {protocol::MAINCHAR_PARA_SEARCH_RESULT, 1},       {protocol::MAINCHAR_PARA_SET_HEAD_RESULT, 2},
            {protocol::MAINCHAR_PARA_USERDEF_HEAD_REPLY, 3},  {protocol::MAINCHAR_PARA_USERDEF_HEAD_DELETED, 4},
            {protocol::MAINCHAR_PARA_INFO_SAVED, 9},          {protocol::MAINCHAR_PARA_CONDITION_SEARCH, 12},
            {protocol::MAINCHAR_PARA_RESIDENT_GUILD, 16},     {protocol::MAINCHAR_PARA_GAME_LIST, 18},
            {protocol::MAINCHAR_PARA_FRIEND_SEARCH, 20},
        };
        for (const auto& entry : kForwarded) {
            if (entry.para == pCmd->para)
                RaiseBusEvent(APPCMD_MAINCHAR, entry.nSubId, pCmd, nLen);
        }
        break;
    }
    }
    return false;
}

void CMainCharInfoParser::ApplyMainData(CMainCharBase& mainChar, const stUserMainDataMainCharCmd& data)
{
    mainChar.m_id = data.dwUserID;
    CopyField(mainChar.m_info.szName, data.szName);
    CopyField(mainChar.m_nickName, data.szNickName);
    CopyField(mainChar.m_signature, data.szMood);
    mainChar.SetHeadNumber(data.dwHeadNumber);
    mainChar.m_privacy[2] = data.byShowTyping;
    mainChar.m_privacy[3] = data.byShowLocation;
    mainChar.m_privacy[4] = data.byShowGame;
    mainChar.m_privacy[5] = data.byCameraVisible;
    mainChar.m_displayMode = data.byDisplayMode;
    mainChar.m_headType = data.byHeadType;
    CopyHeadName(mainChar.m_userDefHead, data.szUserDefHead);
    mainChar.m_info.wLevel = data.wLevel;
    mainChar.m_points = data.dwPoints;
    mainChar.m_onlineDays = data.wOnlineTime / 10;
    mainChar.m_daysToNextLevel = data.wDaysToNextLevel;
    mainChar.m_info.byBetaMedal = data.byBetaMedal;
    mainChar.m_info.dwBadgeFlags = data.dwBadgeFlags;
    mainChar.m_info.bySex = data.bySex;
    mainChar.m_info.dwNameColorFlags = data.wNameColorFlags;
}

void CMainCharInfoParser::OnMainData(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    stUserMainDataMainCharCmd data;
    if (!ReadWhole(in, &data, sizeof(data), "3/1 main data"))
        return;
    CMainCharBase* pMainChar = MainChar();
    if (!pMainChar)
        return;
    ApplyMainData(*pMainChar, data);
    // Running games learn the own data from the record itself.
    RaiseBusEvent(APPCMD_GAME, 71, pCmd, 0);
}

void CMainCharInfoParser::OnContactMood(CRecordReader& in)
{
    stUserMoodMainCharCmd cmd;
    if (!ReadWhole(in, &cmd, sizeof(cmd), "3/3 mood"))
        return;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelation ? pRelation->GetUser(cmd.dwUserID) : nullptr;
    if (!pUser)
        return;
    CopyField(pUser->m_signature, cmd.szMood);
    RaiseBusEvent(APPCMD_MAINCHAR, 14, cmd.dwUserID, 0);
}

void CMainCharInfoParser::OnContactNickName(CRecordReader& in)
{
    stUserNickNameMainCharCmd cmd;
    if (!ReadWhole(in, &cmd, sizeof(cmd), "3/18 nickname"))
        return;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelation ? pRelation->GetUser(cmd.dwUserID) : nullptr;
    if (!pUser)
        return;
    CopyField(pUser->m_nickName, cmd.szNickName);
    RaiseBusEvent(APPCMD_MAINCHAR, 13, cmd.dwUserID, 0);
}

void CMainCharInfoParser::OnSettings(CRecordReader& in)
{
    stUserSettingsMainCharCmd cmd;
    if (!ReadWhole(in, &cmd, sizeof(cmd), "3/12 settings"))
        return;
    CMainCharBase* pMainChar = MainChar();
    if (!pMainChar)
        return;
    pMainChar->m_privacy[0] = static_cast<uint8_t>(cmd.dwAddFriendRule);
    pMainChar->m_privacy[2] = cmd.byShowTyping;
    pMainChar->m_privacy[3] = cmd.byShowLocation;
    pMainChar->m_privacy[4] = cmd.byShowGame;
    pMainChar->m_privacy[5] = cmd.byCameraVisible;
    pMainChar->m_privacy[6] = cmd.byGuildVisible;
    RaiseBusEvent(APPCMD_MAINCHAR, 5, 4, 0);
}

void CMainCharInfoParser::OnNotebook(CRecordReader& in)
{
    stNotebookMainCharCmd cmd;
    if (!ReadWhole(in, &cmd, sizeof(cmd), "3/16 notebook"))
        return;
    if (!in.Fits(cmd.wLength, 1)) {
        in.Reject("3/16 notebook length");
        return;
    }
    RaiseBusEvent(APPCMD_MAINCHAR, 7, in.Current(), cmd.wLength);
}

void CMainCharInfoParser::OnUserDefHeads(CRecordReader& in)
{
    stUserDefHeadsMainCharCmd cmd;
    if (!ReadWhole(in, &cmd, sizeof(cmd), "3/22 head images"))
        return;
    if (!in.Fits(cmd.dwSize, 1)) {
        in.Reject("3/22 head images size");
        return;
    }
    CMainCharBase* pMainChar = MainChar();
    if (!pMainChar)
        return;
    const char* p = reinterpret_cast<const char*>(in.Current());
    size_t nStart = 0;
    for (size_t i = 0; i < cmd.dwSize; ++i) {
        if (p[i])
            continue;
        const std::string name(p + nStart, std::min(i - nStart, kMaxHeadName));
        if (!name.empty() && appIsBareFileNameA(name.c_str()))
            pMainChar->AddUserDefHead(name);
        else if (!name.empty())
            Release_WriteLogF("3/22 head image name refused\n");
        nStart = i + 1;
    }
}

void CMainCharInfoParser::OnLevel(CRecordReader& in)
{
    stLevelMainCharCmd cmd;
    if (!ReadWhole(in, &cmd, sizeof(cmd), "3/35 level"))
        return;
    CMainCharBase* pMainChar = MainChar();
    if (!pMainChar)
        return;
    pMainChar->m_info.wLevel = cmd.wLevel;
    pMainChar->m_points = cmd.dwPoints;
    pMainChar->m_onlineDays = cmd.wOnlineTime / 10;
    pMainChar->m_daysToNextLevel = cmd.wDaysToNextLevel;
    RaiseBusEvent(APPCMD_MAINCHAR, 17, 0, 0);
}

void CMainCharInfoParser::OnBaseInfo(CRecordReader& in)
{
    stUserBaseInfoMainCharCmd cmd;
    if (!ReadWhole(in, &cmd, sizeof(cmd), "3/40 base information"))
        return;
    CMainCharBase* pMainChar = MainChar();
    if (!pMainChar)
        return;
    stCharInfo& info = pMainChar->m_info;
    pMainChar->m_id = cmd.dwUserID;
    CopyField(info.szName, cmd.szName);
    CopyField(pMainChar->m_nickName, cmd.szNickName);
    info.wLevel = cmd.wLevel;
    CopyField(pMainChar->m_signature, cmd.szMood);
    CopyField(info.szBlog, cmd.szBlog);
    info.bySex = cmd.bySex;
    info.byAge = cmd.byAge;
    info.byStar = cmd.byStar;
    info.byShengXiao = cmd.byShengXiao;
    CopyField(info.szBirthday, cmd.szBirthday);
    CopyField(info.szCountry, cmd.szCountry);
    CopyField(info.szProvince, cmd.szProvince);
    CopyField(info.szCity, cmd.szCity);
    info.dwBadgeFlags = cmd.dwBadgeFlags;
    RaiseBusEvent(APPCMD_MAINCHAR, 5, 1, 0);
}

void CMainCharInfoParser::OnGuild(CRecordReader& in)
{
    stUserGuildMainCharCmd cmd;
    if (!ReadWhole(in, &cmd, sizeof(cmd), "3/43 guild"))
        return;
    if (CMainCharBase* pMainChar = MainChar())
        pMainChar->m_guildID = cmd.qwGuildID;
}

void CMainCharInfoParser::OnDetailInfo(CRecordReader& in)
{
    stUserDetailInfoMainCharCmd cmd;
    if (!ReadWhole(in, &cmd, sizeof(cmd), "3/44 detail information"))
        return;
    CMainCharBase* pMainChar = MainChar();
    if (!pMainChar)
        return;
    stCharInfo& info = pMainChar->m_info;
    pMainChar->m_privacy[1] = cmd.byDisclosure;
    CopyField(info.szCell, cmd.szCell);
    CopyField(info.szPhone, cmd.szPhone);
    CopyField(info.szMail, cmd.szMail);
    info.dwLanguage = cmd.dwLanguage;
    CopyField(info.szProfession, cmd.szProfession);
    CopyField(info.szUniversity, cmd.szUniversity);
    CopyField(info.szMyWord, cmd.szMyWord);
    CopyField(info.szHighSchool, cmd.szHighSchool);
    CopyField(info.szCompany, cmd.szCompany);
    CopyField(info.szFirstGame, cmd.szFirstGame);
    CopyField(info.szSecondGame, cmd.szSecondGame);
    RaiseBusEvent(APPCMD_MAINCHAR, 5, 2, 0);
}
