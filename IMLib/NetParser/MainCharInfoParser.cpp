/*
 * Applies the server's records about the logged-on user to the main character, and a contact's
 * mood or nickname to the user the relation manager holds. ParaseCommand looks the para up in
 * s_rows, and the row's function calls the handler with the fixed part of the record and a reader
 * standing behind it. Where a handler both changes the model and raises an event, the model comes
 * first, so listeners find the new values. Handlers that need the main character or the contact
 * change nothing without one. Replies that need no model change go out whole through Forward.
 */
#include "IMLib/NetParser/MainCharInfoParser.h"

#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_Game.h"
#include "IMLib/AppCommand/AppEvents_MainChar.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/NetParser/RecordText.h"
#include "IMLib/Protocol/RecordReader.h"
#include "WySystem/Log.h"

#include <string>

namespace {
// Longest user-defined head-image name the main character keeps.
const size_t kMaxHeadName = 64;

} // namespace

// NAME completes the para constant twice, as the key FindRecordRow searches for and as the
// template argument of the row's function, so the two cannot drift apart.
#define MAINCHAR_ROW(NAME, ...)                                                                                        \
    {                                                                                                                 \
        protocol::MAINCHAR_PARA_##NAME,                                                                               \
            &DispatchListed<protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_##NAME, &CMainCharInfoParser::__VA_ARGS__> \
    }
// A para without a row is dropped by ParaseCommand in silence, so a new reply needs its row here
// as well as its handler.
const stRecordRow<CMainCharInfoParser> CMainCharInfoParser::s_rows[] = {
    MAINCHAR_ROW(MAIN_DATA, OnMainData),
    MAINCHAR_ROW(STATE_CHANGE, OnStateChange),
    MAINCHAR_ROW(MOOD, OnContactMood),
    MAINCHAR_ROW(SEARCH_RESULT, Forward<MAINCHAREVT_USER_SEARCH>),
    MAINCHAR_ROW(SETTINGS, OnSettings),
    MAINCHAR_ROW(SET_HEAD_RESULT, Forward<MAINCHAREVT_HEAD_CHANGE>),
    MAINCHAR_ROW(NOTEBOOK, OnNotebook),
    MAINCHAR_ROW(NOTEBOOK_SAVED, OnNotebookSaved),
    MAINCHAR_ROW(NICKNAME, OnContactNickName),
    MAINCHAR_ROW(USERDEF_HEAD_REPLY, Forward<MAINCHAREVT_USERDEF_HEAD>),
    MAINCHAR_ROW(USERDEF_HEAD_DELETED, Forward<MAINCHAREVT_USERDEF_HEAD_DELETED>),
    MAINCHAR_ROW(USERDEF_HEADS, OnUserDefHeads),
    MAINCHAR_ROW(INFO_SAVED, Forward<MAINCHAREVT_CHANNEL_USER_INFO>),
    MAINCHAR_ROW(LEVEL, OnLevel),
    MAINCHAR_ROW(CONDITION_SEARCH, Forward<MAINCHAREVT_CONDITION_SEARCH>),
    MAINCHAR_ROW(RESIDENT_GUILD, Forward<MAINCHAREVT_RESIDENT_GUILD>),
    MAINCHAR_ROW(BASE_INFO, OnBaseInfo),
    MAINCHAR_ROW(GAME_LIST, Forward<MAINCHAREVT_WEB_GAMES>),
    MAINCHAR_ROW(GUILD, OnGuild),
    MAINCHAR_ROW(DETAIL_INFO, OnDetailInfo),
    MAINCHAR_ROW(FRIEND_SEARCH, Forward<MAINCHAREVT_FRIEND_SEARCH>),
};
#undef MAINCHAR_ROW

bool CMainCharInfoParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    // The dispatcher refuses commands of fewer than two bytes, so para can be read before the
    // reader has checked anything.
    if (const stRecordRow<CMainCharInfoParser>* pRow = FindRecordRow(s_rows, pCmd->para))
        pRow->pfnDispatch(*this, in);
    return false;
}

// The event points into the received bytes, which the receive queue's drain frees once the command
// is parsed. A listener that wants to keep any of it must copy it.
template <enMainCharEvent nSubId>
void CMainCharInfoParser::Forward(const stNullUserCmd&, CRecordReader& in)
{
    RaiseParserEvent(APPCMD_MAINCHAR, nSubId, reinterpret_cast<WPARAM>(RecordStart(in)), in.Size());
}

void CMainCharInfoParser::OnMainData(const stUserMainDataMainCharCmd& data, CRecordReader& in)
{
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return;
    CMainCharacter::ApplyMainData(*pMainChar, data);
    // Running games learn the own data from the record itself.
    RaiseRecordEvent(APPCMD_GAME, GAMEEVT_OWN_DATA, RecordStart(in), in.Size());
}

void CMainCharInfoParser::OnStateChange(const stChangeStateMainCharCmd&, CRecordReader&)
{
    Release_WriteLogF("recv state change\n");
}

void CMainCharInfoParser::OnNotebookSaved(const stNullUserCmd&, CRecordReader&)
{
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_NOTE_SAVED, 0, 0);
}

// The event carries only the id, so the new text has to be in the user before it is raised. A
// contact the relation manager does not hold is skipped without an event.
void CMainCharInfoParser::OnContactMood(const stUserMoodMainCharCmd& cmd, CRecordReader&)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelation ? pRelation->GetUser(cmd.dwUserID) : nullptr;
    if (!pUser)
        return;
    CopyRecordText(pUser->m_signature, cmd.szMood);
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_USER_SIGN, cmd.dwUserID, 0);
}

void CMainCharInfoParser::OnContactNickName(const stUserNickNameMainCharCmd& cmd, CRecordReader&)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelation ? pRelation->GetUser(cmd.dwUserID) : nullptr;
    if (!pUser)
        return;
    CopyRecordText(pUser->m_nickName, cmd.szNickName);
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_USER_NAME, cmd.dwUserID, 0);
}

void CMainCharInfoParser::OnSettings(const stUserSettingsMainCharCmd& cmd, CRecordReader&)
{
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return;
    // The rule is kept in one byte, so only values up to 255 arrive unchanged. Slot 1 is left out
    // on purpose of order: OnDetailInfo fills it from its own record.
    pMainChar->m_privacy[0] = static_cast<uint8_t>(cmd.dwAddFriendRule);
    pMainChar->m_privacy[2] = cmd.byShowTyping;
    pMainChar->m_privacy[3] = cmd.byShowLocation;
    pMainChar->m_privacy[4] = cmd.byShowGame;
    pMainChar->m_privacy[5] = cmd.byCameraVisible;
    pMainChar->m_privacy[6] = cmd.byGuildVisible;
    // WPARAM tells listeners which part of the own data is new: 4 here, 1 from OnBaseInfo and 2
    // from OnDetailInfo.
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_OWN_DATA, 4, 0);
}

void CMainCharInfoParser::OnNotebook(const stNotebookMainCharCmd& cmd, CRecordReader& in)
{
    // The stated length is held against the bytes left before the text is announced, since
    // listeners get a bare pointer and this length and no terminator is added.
    if (!in.Fits(cmd.wLength, 1)) {
        in.Reject("length");
        return;
    }
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_NOTE_TEXT, reinterpret_cast<WPARAM>(in.Current()), cmd.wLength);
}

void CMainCharInfoParser::OnUserDefHeads(const stUserDefHeadsMainCharCmd& cmd, CRecordReader& in)
{
    if (!in.Fits(cmd.dwSize, 1)) {
        in.Reject("size");
        return;
    }
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return;
    const char* p = reinterpret_cast<const char*>(in.Current());
    size_t nStart = 0;
    // Splits the block at its NUL bytes. With "a.png", NUL, "b.png", NUL the size is 12: i = 5
    // ends the first name and moves nStart to 6, i = 11 ends the second. Only a NUL completes a
    // name.
    for (size_t i = 0; i < cmd.dwSize; ++i) {
        if (p[i])
            continue;
        // The cut to 64 bytes comes before the check, so the name that is checked is exactly the
        // one that is stored.
        const std::string name(p + nStart, std::min(i - nStart, kMaxHeadName));
        // IsAcceptableFileName lets an empty name pass, so emptiness is tested separately; two
        // NULs in a row add nothing and log nothing.
        if (!name.empty() && IsAcceptableFileName(name))
            pMainChar->AddUserDefHead(name);
        else if (!name.empty())
            Release_WriteLogF("head image name refused\n");
        nStart = i + 1;
    }
}

void CMainCharInfoParser::OnLevel(const stLevelMainCharCmd& cmd, CRecordReader&)
{
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return;
    pMainChar->m_info.wLevel = cmd.wLevel;
    pMainChar->m_points = cmd.dwPoints;
    // Integer division drops the remainder: a wOnlineTime of 47 gives 4 days.
    pMainChar->m_onlineDays = cmd.wOnlineTime / 10;
    pMainChar->m_daysToNextLevel = cmd.wDaysToNextLevel;
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_LEVEL_INFO, 0, 0);
}

void CMainCharInfoParser::OnBaseInfo(const stUserBaseInfoMainCharCmd& cmd, CRecordReader&)
{
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return;
    // GetOwnID answers from this field, so the id is in place before listeners hear of the change.
    pMainChar->m_id = cmd.dwUserID;
    ApplyPersonBaseInfo(*pMainChar, cmd.person);
    pMainChar->m_info.dwBadgeFlags = cmd.dwBadgeFlags;
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_OWN_DATA, 1, 0);
}

// Raises no event; the new guild id is seen by whoever reads the main character next.
void CMainCharInfoParser::OnGuild(const stUserGuildMainCharCmd& cmd, CRecordReader&)
{
    if (CMainCharBase* pMainChar = GetParserMainChar())
        pMainChar->m_guildID = cmd.qwGuildID;
}

void CMainCharInfoParser::OnDetailInfo(const stUserDetailInfoMainCharCmd& cmd, CRecordReader&)
{
    CMainCharBase* pMainChar = GetParserMainChar();
    if (!pMainChar)
        return;
    pMainChar->m_privacy[1] = cmd.byDisclosure;
    ApplyPersonDetailInfo(pMainChar->m_info, cmd.contact, cmd.background);
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_OWN_DATA, 2, 0);
}
