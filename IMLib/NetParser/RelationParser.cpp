/*
 * Brings the relation manager up to date with the server's records on friends, groups, presence,
 * remarks and changed ids, and raises events or delivers notices about them. ParaseCommand picks
 * the row for the para and its function calls the handler with the fixed part of the record; lists
 * and texts behind it are read through the reader. Handlers with a list check its full extent
 * before the first change, so a bad count alters nothing. The parser keeps no state: people belong
 * to the relation manager, and saving to the local database goes by user id, after the fields are
 * set.
 */
#include "IMLib/NetParser/RelationParser.h"

#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserStateManager.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_MainChar.h"
#include "IMLib/AppCommand/AppEvents_Relation.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/NetParser/ParserPeople.h"
#include "IMLib/NetParser/RecordText.h"
#include "IMLib/NetParser/SystemMessageText.h"
#include "WySystem/Log.h"

#include <vector>

namespace {
// Invisible counts as offline, so a friend going from one to the other does not set off the online
// event in OnUserState.
bool IsShownOffline(uint16_t wState)
{
    return wState == IMSTATE_OFFLINE || wState == IMSTATE_INVISIBLE;
}

// A friend or a member of the strangers group: the people whose presence
// the lists keep.
CIMUser* FriendOrStranger(CRelationManager& relation, uint32_t dwUserID)
{
    CIMUser* pUser = relation.GetFriend(dwUserID);
    return pUser ? pUser : relation.GetUserInGroup(dwUserID, RELATIONGROUPID_SYSTEM_STRANGER);
}

// Refuses 0 and 5 to 9; 4 and 10 are the nearest ids that pass. OnFriendGroups reads past the
// members of a refused group.
bool IsListedGroup(uint16_t wGroupID)
{
    return wGroupID != 0 && (wGroupID < 5 || wGroupID > 9);
}

// Base information from the wire with a head-image name that is no bare
// file name cleared.
stUserBaseInfo SafeBaseInfo(const stUserBaseInfo& info)
{
    // Works on a copy, so the received record stays as it came. Only the head-image name is
    // cleared; the rest of the information is still used.
    stUserBaseInfo out = info;
    if (!IsAcceptableFileName(FieldText(info.szUserDefHead))) {
        Release_WriteLogF("user %u: head image name refused\n", info.dwUserID);
        memset(out.szUserDefHead, 0, sizeof(out.szUserDefHead));
    }
    return out;
}

} // namespace

// The handler is taken as __VA_ARGS__ because Forward has two template arguments: the preprocessor
// splits them at the comma, and __VA_ARGS__ puts them together again.
#define RELATION_ROW(NAME, ...)                                                                                     \
    {                                                                                                               \
        protocol::RELATION_PARA_##NAME,                                                                             \
            &DispatchListed<protocol::RELATION_CMD, protocol::RELATION_PARA_##NAME, &CRelationParser::__VA_ARGS__> \
    }
const stRecordRow<CRelationParser> CRelationParser::s_rows[] = {
    RELATION_ROW(GROUP_LIST, OnFriendGroups),
    RELATION_ROW(STATE, OnUserState),
    RELATION_ROW(STATE_LIST, OnUserStateList),
    RELATION_ROW(ADD_REPLY, Forward<RELATIONEVT_ADD_REPLY, stAddReplyRelationUserCmd>),
    RELATION_ROW(ADDED_BY, OnAddedBy),
    RELATION_ROW(ADD_SUCCEEDED, Forward<RELATIONEVT_ADD_SUCCESS, stAddSucceededRelationUserCmd>),
    RELATION_ROW(REQUEST, OnFriendRequest),
    RELATION_ROW(ACCEPTED, OnRequestAccepted),
    RELATION_ROW(REFUSED, OnRequestRefused),
    RELATION_ROW(LIST_FULL, OnListFull),
    RELATION_ROW(FULL_INFO, OnRevUserFullInfo),
    RELATION_ROW(REMARK, OnUserRemark),
    RELATION_ROW(BASE_INFO_LIST, OnBaseInfoList),
    RELATION_ROW(ADDED_TO_GROUP, OnAddedToGroup),
    RELATION_ROW(ID_CHANGES, OnBuddyImIdUpdate),
    RELATION_ROW(CHANNEL_LEVEL, Forward<RELATIONEVT_MEMBER_LEVEL, stMemberLevelRelationUserCmd>),
    RELATION_ROW(CHANNEL_LEVEL_BADGES, Forward<RELATIONEVT_MEMBER_TIPS, stMemberTipsRelationUserCmd>),
    RELATION_ROW(CURRENT_CHANNEL, Forward<RELATIONEVT_FRIEND_CHANNEL, stFriendChannelRelationUserCmd>),
    RELATION_ROW(GROUP_ORDER, OnGroupOrder),
    RELATION_ROW(GUILD_INFO, Forward<RELATIONEVT_GUILD_INFO, stGuildInfoRelationUserCmd>),
};
#undef RELATION_ROW

bool CRelationParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    if (const stRecordRow<CRelationParser>* pRow = FindRecordRow(s_rows, pCmd->para))
        pRow->pfnDispatch(*this, in);
    return false;
}

// Layout is not read here; it gives the handler the record type its row is dispatched with. The
// event carries the whole record from its first byte, and its bytes last only as long as the
// command is being parsed.
template <enRelationEvent nSubId, class Layout>
void CRelationParser::Forward(const Layout&, CRecordReader& in)
{
    RaiseRecordEvent(APPCMD_RELATION, nSubId, RecordStart(in), in.Size());
}

void CRelationParser::OnListFull(const stNullUserCmd&, CRecordReader&)
{
    RaiseParserEvent(APPCMD_RELATION, RELATIONEVT_COUNT_LIMIT, 0, 0);
}

void CRelationParser::OnGroupOrder(const stGroupOrderChangedRelationUserCmd& cmd, CRecordReader& in)
{
    if (CRelationManager* pRelation = CRelationManager::GetSingleton())
        pRelation->ChangeFriendGroupOrder(cmd.wGroupID, cmd.byOldOrder, cmd.byNewOrder);
    // Raised even without a relation manager, since listeners read the new order from the record.
    RaiseRecordEvent(APPCMD_RELATION, RELATIONEVT_GROUP_ORDER, RecordStart(in), in.Size());
}

void CRelationParser::OnFriendGroups(const stFriendGroupListRelationUserCmd& head, CRecordReader& in)
{
    // The whole list is checked before any group is applied, so a list
    // that runs past the record changes nothing.
    const size_t nFirstGroup = in.Position();
    for (uint16_t i = 0; i < head.wCount; ++i) {
        stFriendGroupEntry group;
        // Fits is asked before Skip, so a member count is never trusted to move the reader. A
        // group of 3 members takes 12 bytes after its entry.
        if (!in.Read(group) || !in.Fits(group.wMemberCount, sizeof(uint32_t)) || !in.Skip(group.wMemberCount * 4u)) {
            in.Reject("friend group");
            return;
        }
    }
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    // The second pass walks the same bytes as the first, which is why its reads and skips go
    // unchecked. A change to the layout has to be made in both loops.
    in.Seek(nFirstGroup);
    for (uint16_t i = 0; i < head.wCount; ++i) {
        stFriendGroupEntry group;
        in.Read(group);
        const std::string name = FieldText(group.szName);
        if (!IsListedGroup(group.wGroupID)) {
            // The member ids must be passed over, or the next entry would be read from the middle
            // of them.
            in.Skip(group.wMemberCount * 4u);
            continue;
        }
        // AddFriend brings the group's id and name along with each member; an empty group has no
        // such call and would be missing from the manager.
        if (group.wMemberCount == 0)
            pRelation->AddFriendGroup(group.wGroupID, name.c_str());
        for (uint16_t m = 0; m < group.wMemberCount; ++m) {
            uint32_t dwUserID = 0;
            in.Read(dwUserID);
            pRelation->AddFriend(dwUserID, group.wGroupID, name.c_str());
        }
    }
}

void CRelationParser::OnUserState(const stUserStateRelationUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    if (CIMUser* pFriend = pRelation->GetFriend(cmd.dwUserID)) {
        // An unchanged state ends here, without any event, the head event at the end included.
        if (pFriend->m_state == cmd.wState)
            return;
        // Taken before SetPresence, which overwrites m_state; the test for coming online needs the
        // old value.
        const uint16_t wPrevious = pFriend->m_state;
        SetPresence(pFriend, cmd.wState);
        RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_USER_STATE, cmd.dwUserID, 0);
        // From offline to a visible state raises both events; from one visible state to another
        // raises only the state event.
        if (!IsShownOffline(cmd.wState) && IsShownOffline(wPrevious))
            RaiseParserEvent(APPCMD_RELATION, RELATIONEVT_FRIEND_ONLINE, cmd.dwUserID, 0);
    } else if (CIMUser* pStranger = pRelation->GetUserInGroup(cmd.dwUserID, RELATIONGROUPID_SYSTEM_STRANGER)) {
        // Unlike a friend, a stranger is updated even when the state is the same, and LPARAM names
        // his group so that listeners can tell the two apart.
        SetPresence(pStranger, cmd.wState);
        RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_USER_STATE, cmd.dwUserID, RELATIONGROUPID_SYSTEM_STRANGER);
    }
    // Also reached for someone who is neither friend nor stranger.
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_HEAD_DROP, cmd.dwUserID, 0);
}

void CRelationParser::OnUserStateList(const stUserStateListRelationUserCmd& head, CRecordReader& in)
{
    // Checked for the whole list at once, so the reads in the loop below cannot run short.
    if (!in.Fits(head.wCount, sizeof(stUserStateEntry))) {
        in.Reject("presence count");
        return;
    }
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    for (uint16_t i = 0; i < head.wCount; ++i) {
        stUserStateEntry entry;
        in.Read(entry);
        // People on neither list are passed over, but their entries still go out with the record
        // in the event below.
        if (CIMUser* pUser = FriendOrStranger(*pRelation, entry.dwUserID))
            SetPresence(pUser, entry.wState);
    }
    // One event stands for the whole list; no state or online event is raised for single people,
    // as OnUserState does.
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_USERS_STATE, AsParam(RecordStart(in)), in.Size());
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_HEAD_QUEUE, 0, 0);
}

void CRelationParser::OnAddedBy(const stAddedByRelationUserCmd& cmd, CRecordReader& in)
{
    DeliverNotice(106, FormatOemText(L"%d将您列入好友名单", cmd.dwUserID), 0, CNoticePayload().Bytes(&cmd, sizeof(cmd)));
}

void CRelationParser::OnFriendRequest(const stFriendRequestRelationUserCmd& cmd, CRecordReader& in)
{
    // A request from someone already answered this session is not asked again.
    uint32_t dwAnswered = 0;
    // Only whether an answer is on record matters; the time it returns is not used.
    if (CClientApplication::GetUserRequestTime(cmd.dwUserID, dwAnswered))
        return;
    DeliverNotice(105, FieldText(cmd.szText), cmd.dwUserID, CNoticePayload().Bytes(&cmd, sizeof(cmd)));
}

void CRelationParser::OnRequestAccepted(const stRequestAcceptedRelationUserCmd& cmd, CRecordReader& in)
{
    DeliverNotice(104, std::string(), cmd.dwUserID, CNoticePayload().Bytes(&cmd, sizeof(cmd)));
}

void CRelationParser::OnRequestRefused(const stRequestRefusedRelationUserCmd& cmd, CRecordReader& in)
{
    // The payload below is sized from wLength, so the length has to be proved first.
    if (!in.Fits(cmd.wLength, 1)) {
        in.Reject("reason length");
        return;
    }
    // The payload runs from the first byte of the record through the reason: for a wLength of 10,
    // the fixed part and 10 bytes. Padding received after it is left out.
    DeliverNotice(102, FormatOemText(L"%d拒绝您的请求. ", cmd.dwUserID), 0,
                  CNoticePayload().Bytes(RecordStart(in), sizeof(cmd) + cmd.wLength));
}

void CRelationParser::OnRevUserFullInfo(const stUserFullInfoRelationUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    CIMUser* pHeld = pRelation->GetUser(cmd.dwUserID);
    // Someone the relation manager does not hold is shown from a person
    // made for this reply only.
    CIMUser passing(cmd.dwUserID);
    // From here on both cases share the code; pHeld is asked again only where a known user is
    // required.
    CIMUser* pUser = pHeld ? pHeld : &passing;

    pUser->m_infoLoaded = 1;
    ApplyPersonBaseInfo(*pUser, cmd.person);
    ApplyPersonDetailInfo(pUser->m_info, cmd.contact, cmd.background);
    pUser->m_info.byBetaMedal = cmd.byBetaMedal;
    pUser->m_info.dwBadgeFlags = cmd.dwBadgeFlags;
    pUser->SetHeadNumber(cmd.dwHeadNumber);
    pUser->m_headType = cmd.byHeadType;
    // A name that is not a bare file name leaves the field empty, so an earlier name does not
    // survive.
    CopyRecordFileName(pUser->m_userDefHead, cmd.szUserDefHead);
    // The user table keeps known users only: writing a passing person would
    // delete the row a group's members are read from later.
    if (pHeld)
        SaveUserInfoToLocalDB(cmd.dwUserID);

    // The first two purposes hand out the person himself. When he is not held, that is the local
    // above, which ends with this method, so listeners must not keep the pointer. The list purpose
    // passes only the id. With another purpose the data is still applied, but no purpose event is
    // raised.
    switch (cmd.dwPurpose) {
    case protocol::FULLINFO_SEE_INFO:
        RaiseParserEvent(APPCMD_RELATION, RELATIONEVT_SEE_INFO, AsParam(pUser), 0);
        break;
    case protocol::FULLINFO_SEE_INFO_NO_ADD:
        RaiseParserEvent(APPCMD_RELATION, RELATIONEVT_SEE_INFO_NO_ADD, AsParam(pUser), 0);
        break;
    case protocol::FULLINFO_FOR_LIST:
        RaiseParserEvent(APPCMD_RELATION, RELATIONEVT_STRANGER_INFO, cmd.dwUserID, 0);
        break;
    default:
        break;
    }
    if (pHeld)
        RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_USER_INFO, cmd.dwUserID, 0);
}

void CRelationParser::OnUserRemark(const stUserRemarkInfoRelationUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    CIMUser* pUser = pRelation->GetUser(cmd.dwUserID);
    if (!pUser)
        return;
    CopyRecordText(pUser->m_remarkName, cmd.szRemarkName);
    CopyRecordText(pUser->m_remarkPhone, cmd.szRemarkPhone);
    CopyRecordText(pUser->m_remarkMail, cmd.szRemarkMail);
    CopyRecordText(pUser->m_remarkOther, cmd.szRemarkOther);
    // Given only the id, so it has to follow the copies above; saved earlier, it would miss the
    // new remarks.
    SaveUserInfoToLocalDB(cmd.dwUserID);
    RaiseParserEvent(APPCMD_RELATION, RELATIONEVT_REMARK, AsParam(pUser), 0);
}

void CRelationParser::OnBaseInfoList(const stUserBaseInfoListRelationUserCmd& head, CRecordReader& in)
{
    if (!in.Fits(head.wCount, sizeof(stUserBaseInfo))) {
        in.Reject("count");
        return;
    }
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    for (uint16_t i = 0; i < head.wCount; ++i) {
        stUserBaseInfo info;
        in.Read(info);
        // Each entry passes through SafeBaseInfo, so the manager is never given a head-image name
        // with a path in it.
        pRelation->UpdateUserBaseInfo(SafeBaseInfo(info));
    }
    RaiseRecordEvent(APPCMD_RELATION, RELATIONEVT_USER_LIST, RecordStart(in), in.Size());
}

void CRelationParser::OnAddedToGroup(const stAddedToGroupRelationUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    const uint32_t dwUserID = cmd.info.dwUserID;
    // Asked before the user is added, since afterwards GetUser would find him in any case.
    const bool bNew = pRelation->GetUser(dwUserID) == nullptr;
    // When the manager does not take him into the group, nothing else changes: his other groups
    // stay and no event is raised.
    if (!pRelation->AddUserToFriendGroup(cmd.wGroupID, dwUserID))
        return;
    pRelation->UpdateUserBaseInfo(SafeBaseInfo(cmd.info));
    // The message index is loaded only for someone not held until now.
    if (bNew)
        LoadMsgIndexInfo(dwUserID, MSGKIND_USER);
    // He is a friend now; the group he was just put into keeps him.
    for (uint16_t wSystem : {RELATIONGROUPID_SYSTEM_STRANGER, RELATIONGROUPID_SYSTEM_BLACKLIST}) {
        // Put into the strangers group itself, he leaves only the blacklist; put into an ordinary
        // group, he leaves both.
        if (wSystem != cmd.wGroupID)
            pRelation->DelUserFromFriendGroup(dwUserID, wSystem);
    }
    RaiseParserEvent(APPCMD_RELATION, RELATIONEVT_ADDED_TO_GROUP, dwUserID, cmd.wGroupID);
}

// Each entry moves a friend to a new id: the new person joins the old one's groups, takes over his
// information and presence, and then the old one is deleted. The entries are worked off in order,
// so a later one sees the result of those before it.
void CRelationParser::OnBuddyImIdUpdate(const stIdChangesRelationUserCmd& head, CRecordReader& in)
{
    if (!in.Fits(head.wCount, sizeof(stIdChangeEntry))) {
        in.Reject("count");
        return;
    }
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    for (uint16_t i = 0; i < head.wCount; ++i) {
        stIdChangeEntry entry;
        in.Read(entry);
        // An entry naming the same id twice would delete the friend it keeps.
        if (entry.dwNewID == entry.dwOldID)
            continue;
        CIMUser* pOld = pRelation->GetFriend(entry.dwOldID);
        // Without such a friend, or with a new id of 0, nothing is carried over and the entry only
        // removes the old id.
        if (pOld && entry.dwNewID != 0) {
            // The group ids are gathered first, so that no group is changed while the groups are
            // being walked.
            std::vector<uint16_t> groups;
            for (const auto& group : pRelation->GetFriendGroups()) {
                if (group.second.HasUser(entry.dwOldID))
                    groups.push_back(group.first);
            }
            bool bFirst = true;
            for (uint16_t wGroupID : groups) {
                CIMUser* pNew = pRelation->AddUserToFriendGroup(wGroupID, entry.dwNewID);
                if (!pNew) {
                    appAssertReleaseReport("pUser", __PRETTY_FUNCTION__, __FILE__, __LINE__);
                    continue;
                }
                // Done once, with the first group that accepts the new id. If 100 becomes 200 and
                // was in groups 1 and 12, the information is copied with group 1, while the added
                // event below is raised for both. Should group 1 fail, group 12 does the copying.
                if (bFirst) {
                    bFirst = false;
                    pRelation->CopyUserInfoToOtherUser(entry.dwOldID, entry.dwNewID);
                    // The new person must take the state before the old one is set offline, or he
                    // would inherit offline.
                    SetPresence(pNew, pOld->m_state);
                    SetPresence(pOld, IMSTATE_OFFLINE);
                    LoadMsgIndexInfo(entry.dwNewID, MSGKIND_USER);
                }
                RaiseParserEvent(APPCMD_RELATION, RELATIONEVT_ADDED_TO_GROUP, entry.dwNewID, wGroupID);
            }
            RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_USER_STATE, entry.dwNewID, 0);
            RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_USER_STATE, entry.dwOldID, 0);
        }
        // Raised before DeleteUser, so listeners can still look the old person up. pOld must not
        // be used after the deletion.
        RaiseParserEvent(APPCMD_RELATION, RELATIONEVT_USER_REMOVED, entry.dwOldID, 0);
        pRelation->DeleteUser(entry.dwOldID);
    }
}
