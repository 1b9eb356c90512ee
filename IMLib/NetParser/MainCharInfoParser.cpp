#include "IMLib/NetParser/MainCharInfoParser.h"

#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_Game.h"
#include "IMLib/AppCommand/AppEvents_MainChar.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/NetParser/RecordText.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "WySystem/Log.h"

#include <string>

namespace {
// Longest user-defined head-image name the main character keeps.
const size_t kMaxHeadName = 64;

} // namespace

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
        RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_NOTE_SAVED, 0, 0);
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
        static const struct { uint8_t para; enMainCharEvent nSubId; } kForwarded[] = {
            {protocol::MAINCHAR_PARA_SEARCH_RESULT, MAINCHAREVT_USER_SEARCH},
            {protocol::MAINCHAR_PARA_SET_HEAD_RESULT, MAINCHAREVT_HEAD_CHANGE},
            {protocol::MAINCHAR_PARA_USERDEF_HEAD_REPLY, MAINCHAREVT_USERDEF_HEAD},
            {protocol::MAINCHAR_PARA_USERDEF_HEAD_DELETED, MAINCHAREVT_USERDEF_HEAD_DELETED},
            {protocol::MAINCHAR_PARA_INFO_SAVED, MAINCHAREVT_CHANNEL_USER_INFO},
            {protocol::MAINCHAR_PARA_CONDITION_SEARCH, MAINCHAREVT_CONDITION_SEARCH},
            {protocol::MAINCHAR_PARA_RESIDENT_GUILD, MAINCHAREVT_RESIDENT_GUILD},
            {protocol::MAINCHAR_PARA_GAME_LIST, MAINCHAREVT_WEB_GAMES},
            {protocol::MAINCHAR_PARA_FRIEND_SEARCH, MAINCHAREVT_FRIEND_SEARCH},
        };
        for (const auto& entry : kForwarded) {
            if (entry.para == pCmd->para)
                RaiseParserEvent(APPCMD_MAINCHAR, entry.nSubId, reinterpret_cast<WPARAM>(pCmd), nLen);
        }
        break;
    }
    }
    return false;
}

void CMainCharInfoParser::OnMainData(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    stUserMainDataMainCharCmd data;
    if (!ReadRecord(in, data, "3/1 main data"))
        return;
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return;
    CMainCharacter::ApplyMainData(*pMainChar, data);
    // Running games learn the own data from the record itself.
    RaiseRecordEvent(APPCMD_GAME, GAMEEVT_OWN_DATA, pCmd, nLen);
}

void CMainCharInfoParser::OnContactMood(CRecordReader& in)
{
    stUserMoodMainCharCmd cmd;
    if (!ReadRecord(in, cmd, "3/3 mood"))
        return;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelation ? pRelation->GetUser(cmd.dwUserID) : nullptr;
    if (!pUser)
        return;
    CopyRecordText(pUser->m_signature, cmd.szMood);
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_USER_SIGN, cmd.dwUserID, 0);
}

void CMainCharInfoParser::OnContactNickName(CRecordReader& in)
{
    stUserNickNameMainCharCmd cmd;
    if (!ReadRecord(in, cmd, "3/18 nickname"))
        return;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelation ? pRelation->GetUser(cmd.dwUserID) : nullptr;
    if (!pUser)
        return;
    CopyRecordText(pUser->m_nickName, cmd.szNickName);
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_USER_NAME, cmd.dwUserID, 0);
}

void CMainCharInfoParser::OnSettings(CRecordReader& in)
{
    stUserSettingsMainCharCmd cmd;
    if (!ReadRecord(in, cmd, "3/12 settings"))
        return;
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return;
    pMainChar->m_privacy[0] = static_cast<uint8_t>(cmd.dwAddFriendRule);
    pMainChar->m_privacy[2] = cmd.byShowTyping;
    pMainChar->m_privacy[3] = cmd.byShowLocation;
    pMainChar->m_privacy[4] = cmd.byShowGame;
    pMainChar->m_privacy[5] = cmd.byCameraVisible;
    pMainChar->m_privacy[6] = cmd.byGuildVisible;
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_OWN_DATA, 4, 0);
}

void CMainCharInfoParser::OnNotebook(CRecordReader& in)
{
    stNotebookMainCharCmd cmd;
    if (!ReadRecord(in, cmd, "3/16 notebook"))
        return;
    if (!in.Fits(cmd.wLength, 1)) {
        in.Reject("3/16 notebook length");
        return;
    }
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_NOTE_TEXT, reinterpret_cast<WPARAM>(in.Current()), cmd.wLength);
}

void CMainCharInfoParser::OnUserDefHeads(CRecordReader& in)
{
    stUserDefHeadsMainCharCmd cmd;
    if (!ReadRecord(in, cmd, "3/22 head images"))
        return;
    if (!in.Fits(cmd.dwSize, 1)) {
        in.Reject("3/22 head images size");
        return;
    }
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return;
    const char* p = reinterpret_cast<const char*>(in.Current());
    size_t nStart = 0;
    for (size_t i = 0; i < cmd.dwSize; ++i) {
        if (p[i])
            continue;
        const std::string name(p + nStart, std::min(i - nStart, kMaxHeadName));
        if (!name.empty() && IsAcceptableFileName(name))
            pMainChar->AddUserDefHead(name);
        else if (!name.empty())
            Release_WriteLogF("3/22 head image name refused\n");
        nStart = i + 1;
    }
}

void CMainCharInfoParser::OnLevel(CRecordReader& in)
{
    stLevelMainCharCmd cmd;
    if (!ReadRecord(in, cmd, "3/35 level"))
        return;
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return;
    pMainChar->m_info.wLevel = cmd.wLevel;
    pMainChar->m_points = cmd.dwPoints;
    pMainChar->m_onlineDays = cmd.wOnlineTime / 10;
    pMainChar->m_daysToNextLevel = cmd.wDaysToNextLevel;
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_LEVEL_INFO, 0, 0);
}

void CMainCharInfoParser::OnBaseInfo(CRecordReader& in)
{
    stUserBaseInfoMainCharCmd cmd;
    if (!ReadRecord(in, cmd, "3/40 base information"))
        return;
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return;
    pMainChar->m_id = cmd.dwUserID;
    ApplyPersonBaseInfo(*pMainChar, cmd.person);
    pMainChar->m_info.dwBadgeFlags = cmd.dwBadgeFlags;
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_OWN_DATA, 1, 0);
}

void CMainCharInfoParser::OnGuild(CRecordReader& in)
{
    stUserGuildMainCharCmd cmd;
    if (!ReadRecord(in, cmd, "3/43 guild"))
        return;
    if (CMainCharBase* pMainChar = GetParserMainChar())
        pMainChar->m_guildID = cmd.qwGuildID;
}

void CMainCharInfoParser::OnDetailInfo(CRecordReader& in)
{
    stUserDetailInfoMainCharCmd cmd;
    if (!ReadRecord(in, cmd, "3/44 detail information"))
        return;
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return;
    pMainChar->m_privacy[1] = cmd.byDisclosure;
    ApplyPersonDetailInfo(pMainChar->m_info, cmd.contact, cmd.background);
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_OWN_DATA, 2, 0);
}
