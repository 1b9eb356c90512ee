/*
 * Applies the server's group commands to the flocks held by the relation manager, stores member
 * changes locally and tells the windows through command-bus events. ParaseCommand looks up the
 * command's para in s_rows, and the row's dispatcher calls the handler with the record and its
 * reader. Changes to a flock's member list carry a version and are applied only when IsNextVersion
 * accepts them; a full list sets the base for the next ones. Handlers look flocks up by id, and
 * several do so again after an event. The notice handlers build a byte payload whose field order
 * the notice windows depend on.
 */
#include "IMLib/NetParser/GroupUserParser.h"

#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_Flock.h"
#include "IMLib/AppCommand/AppEvents_MainChar.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/NetParser/FlockCommands.h"
#include "IMLib/NetParser/ParserPeople.h"
#include "IMLib/NetParser/RecordText.h"
#include "IMLib/NetParser/SystemMessageText.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/Log.h"

#include <set>
#include <vector>

namespace {
// Width of a name field in the notice payloads. It is also written as the length byte in front of
// such a field, so it must stay below 256.
const size_t kNameField = 33;
// Where 6/4 and 6/24 carry the flock's name and data.
const size_t kFlockDataOffset = 10;
const uint16_t kOffline = IMSTATE_OFFLINE;

// A state of 0 in a record counts as offline; any other value passes through unchanged.
uint16_t ReadState(uint16_t wState)
{
    return wState ? wState : kOffline;
}

// Null both without a relation manager and for a flock that is not held. It reports nothing, so
// handlers that can simply ignore an unknown flock use this one and the others RequiredFlock.
CFlock* HeldFlock(uint32_t dwFlockID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation ? pRelation->GetFlock(dwFlockID) : nullptr;
}

// A flock that must exist for the command: a missing one is reported.
CFlock* RequiredFlock(uint32_t dwFlockID)
{
    CFlock* pFlock = HeldFlock(dwFlockID);
    if (!pFlock)
        appAssertReleaseReport("pFlock", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    return pFlock;
}

// Sets both numbers together. OnMemberList later copies m_serverVersion into m_version, so leaving
// the server number behind here would let a full list turn the version back and make the next
// change look out of sequence.
void TakeVersion(CFlock& flock, uint32_t dwVersion)
{
    flock.m_version = dwVersion;
    flock.m_serverVersion = dwVersion;
}

// A member who left or was removed, when the change is the next one of the
// flock's member list; an out-of-sequence change leaves him in.
void RemoveMemberInSequence(CRelationManager& relation, uint32_t dwFlockID, uint32_t dwUserID, uint32_t dwVersion)
{
    CFlock* pFlock = HeldFlock(dwFlockID);
    if (!pFlock || !CGroupUserParser::IsNextVersion(*pFlock, dwVersion))
        return;
    // The version moves on even if the person was not a member; otherwise the following change
    // would be refused as a gap.
    TakeVersion(*pFlock, dwVersion);
    relation.DelUserFromFlock(dwUserID, dwFlockID);
    SaveFlockUserToLocalDB(dwFlockID, dwUserID, false);
}

// A member's presence from a flock record; a change raises 8/22.
void ApplyMemberState(CIMUser* pUser, uint16_t wState)
{
    // An unchanged state returns early, so a repeated record raises no second event. Null is
    // accepted, which lets callers pass the result of a member lookup directly.
    if (!pUser || pUser->m_state == wState)
        return;
    SetPresence(pUser, wState);
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_MEMBER_PRESENCE, pUser->m_id, 0);
}

// The flock's name as the system messages carry it: a byte count and the
// bytes.
void AddFlockName(CNoticePayload& payload, const CFlock& flock)
{
    // The count is a single byte, so the name has to stay below 256 bytes for the count and the
    // bytes to agree.
    const std::string name = FieldText(flock.m_name);
    payload.Value(static_cast<uint8_t>(name.size())).Bytes(name.data(), name.size());
}

// Falls back to the decimal id, so a text never shows a blank name: an empty name with id 1205
// gives "1205".
std::string NameOrId(const std::string& name, uint32_t dwID)
{
    return name.empty() ? FormatOemText(L"%u", dwID) : name;
}

// The flock data an event hands on: always the whole layout, zero where the
// record ended early.
stFlockData FlockDataAt(const CRecordReader& in, size_t nOffset)
{
    stFlockData data = {};
    // The comparison keeps the unsigned subtraction below from wrapping on a record shorter than
    // the offset. With offset 10, a 30-byte record supplies at most 20 bytes and the rest of the
    // layout stays zero.
    if (in.Size() > nOffset) {
        const size_t n = std::min(in.Size() - nOffset, sizeof(data));
        memcpy(&data, RecordStart(in) + nOffset, n);
    }
    return data;
}
} // namespace

// Version 0 means that no member list is held yet, so no single change can be applied to it. With
// version 7 held only 8 is accepted: 7 is a repeat, and 9 shows that a change was missed.
bool CGroupUserParser::IsNextVersion(const CFlock& flock, uint32_t dwVersion)
{
    return flock.m_version != 0 && dwVersion == flock.m_version + 1;
}

// Pairs a para with the dispatcher instance for its layout and handler. The handler is taken as
// __VA_ARGS__ because Forward<event, layout> contains a comma, which the preprocessor would
// otherwise take as the start of another argument.
#define GROUPUSER_ROW(NAME, ...)                                                                                       \
    {                                                                                                                  \
        protocol::GROUPUSER_PARA_##NAME,                                                                               \
            &DispatchListed<protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_##NAME, &CGroupUserParser::__VA_ARGS__> \
    }
// A para without a row here is ignored by ParaseCommand, so a new command needs both a handler and
// a row.
const stRecordRow<CGroupUserParser> CGroupUserParser::s_rows[] = {
    GROUPUSER_ROW(RESULT, OnResult),
    GROUPUSER_ROW(MAIN_DATA, OnGroupMainData),
    GROUPUSER_ROW(MEMBER_STATES, OnMemberStates),
    GROUPUSER_ROW(MEMBER_LIST, OnMemberList),
    GROUPUSER_ROW(CHAT, OnGroupChatMsgGroupUser),
    GROUPUSER_ROW(APPLY, OnApply),
    GROUPUSER_ROW(INVITE, OnInvite),
    GROUPUSER_ROW(INVITE_ANSWER, OnInviteAnswer),
    GROUPUSER_ROW(MEMBERS_ADDED, OnMembersAdded),
    GROUPUSER_ROW(APPLY_REFUSED, OnApplyRefused),
    GROUPUSER_ROW(MEMBER_LEFT, OnMemberLeft),
    GROUPUSER_ROW(MEMBER_REMOVED, OnMemberRemoved),
    GROUPUSER_ROW(FLOCK_DATA, OnFlockData),
    GROUPUSER_ROW(MEMBER_ROLE, OnMemberRole),
    GROUPUSER_ROW(NOTICE, OnNotice),
    GROUPUSER_ROW(DISSOLVED, OnDissolved),
    GROUPUSER_ROW(SYSMSG_34, OnSysMsg34),
    GROUPUSER_ROW(SYSMSG_35, OnSysMsg35),
    GROUPUSER_ROW(CREATOR, OnCreatorTransfer),
    GROUPUSER_ROW(CARD_NAME, OnCardName),
    GROUPUSER_ROW(MEMBER_STATE, OnMemberState),
    GROUPUSER_ROW(RECEIVE_MODE, OnReceiveMode),
    GROUPUSER_ROW(MEMBER_ID, OnGroupMemberChangeID),
    GROUPUSER_ROW(MEMBER_CARD, OnMemberCard),
    GROUPUSER_ROW(SYSMSG_53, OnSysMsg53),
    GROUPUSER_ROW(SYSMSG_56, OnSysMsg56),
    GROUPUSER_ROW(MAGIC_FACE, OnFlockPlayMagicFace),
    GROUPUSER_ROW(FLOCK_FLAG, OnFlockFlag),
    GROUPUSER_ROW(APPLY_AGREED, OnApplyAgreed),
    GROUPUSER_ROW(DISCUSS_NEW, OnDiscussGroupNew),
    GROUPUSER_ROW(DISCUSS_GROUP, OnNotifyDiscussGroup),
    GROUPUSER_ROW(DISCUSS_ADD, OnNotifyAddDiscussMember),
    GROUPUSER_ROW(DISCUSS_LEFT, OnNotifyLeaveDiscussGroup),
    GROUPUSER_ROW(DISCUSS_INFO, OnDiscussGroupInfo),
    GROUPUSER_ROW(DISCUSS_CHAT, OnDiscussGroupChatMsg),
    GROUPUSER_ROW(DISCUSS_PUBLIC, OnDisscusUpdatePublicInfo),
    GROUPUSER_ROW(DISCUSS_INVITED, OnDiscussInvited),
    GROUPUSER_ROW(DISCUSS_MEMBER_ID, OnDiscussMemberChangeID),
    GROUPUSER_ROW(DISCUSS_FORWARD_82, OnDiscussUserInfo),
    GROUPUSER_ROW(DISCUSS_FORWARD_90, OnDiscussCreateLimit),
    GROUPUSER_ROW(FORWARD_10, Forward<FLOCKEVT_JOIN_RULE, stNullUserCmd>),
    GROUPUSER_ROW(FORWARD_26, Forward<FLOCKEVT_SEARCH_RESULT, stNullUserCmd>),
    GROUPUSER_ROW(UPDATE_GROUP, OnFlockDataUpdate),
    GROUPUSER_ROW(FORWARD_54, Forward<FLOCKEVT_MEMBER_MENU, stRequestFlockUserInfoGroupUserCmd>),
    GROUPUSER_ROW(FORWARD_91, Forward<FLOCKEVT_PICTURE_COUNT, stFlockPictureCountGroupUserCmd>),
    GROUPUSER_ROW(FORWARD_93, Forward<FLOCKEVT_SORTED_SEARCH_RESULT, stNullUserCmd>),
};
#undef GROUPUSER_ROW

// Hands the whole record to the windows and changes nothing in the model. The layout parameter is
// unnamed because only its type matters: it fixes which record type the dispatcher works with.
template <enFlockEvent nSubId, class Layout>
void CGroupUserParser::Forward(const Layout&, CRecordReader& in)
{
    RaiseRecordEvent(APPCMD_FLOCK, nSubId, RecordStart(in), in.Size());
}

// The flock's name and member limit as its settings changed; the windows
// read the rest of the record.
void CGroupUserParser::OnFlockDataUpdate(const stFlockInfoGroupUserCmd& info, CRecordReader& in)
{
    // A flock that is not held is left alone, but the event still goes out, since the windows may
    // show data of other flocks.
    if (CFlock* pFlock = HeldFlock(info.dwFlockID)) {
        SetFieldText(pFlock->m_name, FieldText(info.szName));
        pFlock->m_memberLimit = info.dwMemberLimit;
    }
    RaiseRecordEvent(APPCMD_FLOCK, FLOCKEVT_FLOCK_DATA, RecordStart(in), in.Size());
}

// Five kinds of command are parked until the session begins; every other para is handled at once,
// even before that. The result is false on each path, whether the command was handled, parked or
// unknown.
bool CGroupUserParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    const uint8_t para = pCmd->para;
    // Commands that wait for the user interface until the session begins.
    if ((para == protocol::GROUPUSER_PARA_CHAT || para == protocol::GROUPUSER_PARA_FLOCK_DATA ||
         para == protocol::GROUPUSER_PARA_RECEIVE_MODE || para == protocol::GROUPUSER_PARA_DISCUSS_INFO ||
         para == protocol::GROUPUSER_PARA_DISCUSS_CHAT) &&
        DelayUntilUserSession(pCmd, nLen))
        return false;
    if (const stRecordRow<CGroupUserParser>* pRow = FindRecordRow(s_rows, para))
        pRow->pfnDispatch(*this, in);
    return false;
}

// ---- flocks ----

void CGroupUserParser::OnResult(const stFlockByteGroupUserCmd& cmd, CRecordReader& in)
{
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_CREATE_RESULT, cmd.byValue, 0);
}

// Enters a flock with its main data and then asks the server for the rest. The version in the
// record becomes the base from which later member changes count.
void CGroupUserParser::OnGroupMainData(const stGroupMainDataGroupUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    // Has to come before the lookup below, which reports a flock that is still missing after it.
    pRelation->AddFlock(cmd.dwFlockID, FieldText(cmd.szName).c_str());
    if (CFlock* pFlock = RequiredFlock(cmd.dwFlockID)) {
        pFlock->m_mainDataNumber = cmd.dwMainDataNumber;
        TakeVersion(*pFlock, cmd.dwVersion);
        pFlock->m_mainData1 = cmd.wMainData1;
        pFlock->m_mainData2 = cmd.wMainData2;
        pFlock->m_mainDataByte = cmd.byMainData;
    }
    // A zero-filled local copy, so handlers can read the full layout even when the record was
    // short. It dies with this call, so a handler must copy what it wants to keep.
    const stFlockData data = FlockDataAt(in, kFlockDataOffset);
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_FLOCK_ADDED, cmd.dwFlockID, reinterpret_cast<LPARAM>(&data));
    RaiseRecordEvent(APPCMD_FLOCK, FLOCKEVT_MAIN_DATA, RecordStart(in), in.Size());
    // Looked up again instead of relying on the earlier pointer, so that no request goes out for a
    // flock that is gone after the two events.
    if (HeldFlock(cmd.dwFlockID))
        SendRequestFlockInfo(cmd.dwFlockID);
}

// Brings the presence of the whole flock up to date: members in the record get the state given
// there, and those missing from it are taken as offline. The member list itself does not change.
void CGroupUserParser::OnMemberStates(const stFlockMembersGroupUserCmd& head, CRecordReader& in)
{
    // The count comes from the record, so it is checked against the bytes left before it sizes the
    // vector and drives the reads.
    if (!in.Fits(head.wCount, sizeof(stFlockMemberStateEntry))) {
        in.Reject("member count");
        return;
    }
    CFlock* pFlock = RequiredFlock(head.dwFlockID);
    if (!pFlock)
        return;
    std::vector<stFlockMemberStateEntry> entries(head.wCount);
    std::set<uint32_t> listed;
    for (stFlockMemberStateEntry& entry : entries) {
        in.Read(entry);
        listed.insert(entry.dwUserID);
    }
    const uint32_t dwOwnID = GetOwnID();
    CMainCharBase* pOwn = GetOwnUser();
    for (const auto& member : pFlock->GetMembers()) {
        if (listed.count(member.first))
            continue;
        // The own user keeps his own current state when the record leaves him out, instead of
        // being shown offline. An own id of 0 means nobody is logged on and must not match a
        // member.
        const bool bOwn = dwOwnID != 0 && member.first == dwOwnID;
        ApplyMemberState(member.second.pUser, bOwn && pOwn ? pOwn->m_state : kOffline);
    }
    for (const stFlockMemberStateEntry& entry : entries) {
        // An id that is not in the flock is skipped; people join through OnMemberList and
        // OnMembersAdded.
        CIMUser* pUser = pFlock->GetUser(entry.dwUserID);
        if (!pUser)
            continue;
        ApplyMemberState(pUser, entry.wState);
        pUser->m_info.bySex = entry.bySex;
    }
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_MEMBER_STATES, head.dwFlockID, 5);
}

// Takes over a full member list in three passes: read all entries, drop the members not listed,
// then update or add the listed ones. Afterwards the list counts as the announced server version.
// With version 12 held and 15 announced, the next change accepted is 16.
void CGroupUserParser::OnMemberList(const stFlockMembersGroupUserCmd& head, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    // Checked before anything is removed, so a record with too large a count leaves the present
    // members as they are.
    if (!in.Fits(head.wCount, sizeof(stFlockMemberEntry))) {
        in.Reject("member count");
        return;
    }
    CFlock* pFlock = RequiredFlock(head.dwFlockID);
    if (!pFlock)
        return;
    std::vector<stFlockMemberEntry> entries(head.wCount);
    std::set<uint32_t> listed;
    for (stFlockMemberEntry& entry : entries) {
        in.Read(entry);
        listed.insert(entry.dwUserID);
    }
    // The list replaces the members. Those who stay keep their entries, so
    // the user's own marks on them (shielded messages) and their profiles
    // survive; everyone else goes.
    std::vector<uint32_t> gone;
    // The ids are collected first and removed in a second loop, because removing a member while
    // walking the members would change the container under the iterator.
    for (const auto& member : pFlock->GetMembers()) {
        if (!listed.count(member.first))
            gone.push_back(member.first);
    }
    for (uint32_t dwUserID : gone)
        pRelation->DelUserFromFlock(dwUserID, head.dwFlockID);

    const uint32_t dwOwnID = GetOwnID();
    for (const stFlockMemberEntry& entry : entries) {
        const std::string card = FieldText(entry.szCardName);
        CIMUser* pUser = nullptr;
        // A member who stays gets only the fields this record carries; the rest of his entry is
        // kept.
        if (stFlockUser* pMember = pFlock->GetMember(entry.dwUserID)) {
            pMember->dwMask = entry.dwMask;
            SetFieldText(pMember->szCardName, card);
            pFlock->SetUserFlagBit1(entry.dwUserID, entry.byCardNameShown != 0);
            pUser = pMember->pUser;
        } else {
            pUser = pRelation->AddUserToFlock(head.dwFlockID, entry.dwUserID, entry.dwMask, card.c_str(), entry.byCardNameShown != 0);
        }
        if (!pUser)
            continue;
        // For the own user and for friends the head number already held wins, and the flock's copy
        // is used for everybody else.
        if (entry.dwUserID != dwOwnID && !pRelation->GetFriend(entry.dwUserID))
            pUser->SetHeadNumber(entry.dwHeadNumber);
        ApplyMemberState(pUser, ReadState(entry.wState));
        pUser->m_info.bySex = entry.bySex;
    }
    // A full list is the state the server announced last: later changes
    // count from it.
    if (pFlock->m_serverVersion != 0)
        pFlock->m_version = pFlock->m_serverVersion;
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_MEMBER_LIST, head.dwFlockID, 6);
    // Saved once after the merge rather than per member, since the list may have touched every
    // entry.
    SaveFlockToLocalDB(head.dwFlockID, true);
}

// Adds the people of one change record. The whole record counts as one version step: with version
// 8 held, a record of version 9 that adds three people leaves the flock at 9. An out-of-sequence
// record is dropped whole, without an event.
void CGroupUserParser::OnMembersAdded(const stMembersAddedGroupUserCmd& head, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    // Guards the loop below, which reads one entry per count straight from the record.
    if (!in.Fits(head.dwCount, sizeof(stMemberAddedEntry))) {
        in.Reject("member count");
        return;
    }
    CFlock* pFlock = RequiredFlock(head.dwFlockID);
    if (!pFlock || !IsNextVersion(*pFlock, head.dwVersion))
        return;
    TakeVersion(*pFlock, head.dwVersion);
    for (uint32_t i = 0; i < head.dwCount; ++i) {
        stMemberAddedEntry entry;
        in.Read(entry);
        // Newcomers start with mask 0 and with the card-name mark off; OnMemberRole and OnCardName
        // change these later.
        CIMUser* pUser = pRelation->AddUserToFlock(head.dwFlockID, entry.dwUserID, 0, FieldText(entry.szCardName).c_str(), false);
        if (!pUser)
            continue;
        pUser->SetHeadNumber(entry.dwHeadNumber);
        ApplyMemberState(pUser, ReadState(entry.wState));
        pUser->m_info.bySex = entry.bySex;
        SaveFlockUserToLocalDB(head.dwFlockID, entry.dwUserID, true);
    }
    // Raised after the loop, so that handlers find the new people already in the flock.
    RaiseRecordEvent(APPCMD_FLOCK, FLOCKEVT_MEMBERS_ADDED, RecordStart(in), in.Size());
}

// Handles both the own user, for whom the whole flock goes, and another member, for whom only his
// entry goes. The event is raised first in either case, while the flock and the member can still
// be looked up.
void CGroupUserParser::OnMemberLeft(const stMemberLeftGroupUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    // The test for 0 matters when nobody is logged on: the own id may then be 0 too, and an empty
    // id in the record would delete the flock.
    const bool bOwn = cmd.dwUserID != 0 && cmd.dwUserID == GetOwnID();
    if (bOwn) {
        CNoticePayload payload;
        // The byte after the flock id is the reverse of the record's value: 0 gives 1, and
        // anything else gives 0.
        payload.Value(cmd.dwFlockID).Value(static_cast<uint8_t>(cmd.byValue == 0 ? 1 : 0));
        payload.Bytes(cmd.byText1, sizeof(cmd.byText1)).Bytes(cmd.byText2, sizeof(cmd.byText2));
        DeliverNotice(16, std::string(), cmd.dwOperatorID, payload);
    }
    RaiseRecordEvent(APPCMD_FLOCK, FLOCKEVT_MEMBER_REMOVED, RecordStart(in), in.Size());
    // The own departure needs no version check, because the member list is thrown away with the
    // flock.
    if (bOwn) {
        pRelation->DeleteFlock(cmd.dwFlockID);
        return;
    }
    RemoveMemberInSequence(*pRelation, cmd.dwFlockID, cmd.dwUserID, cmd.dwVersion);
}

void CGroupUserParser::OnMemberRemoved(const stMemberRemovedGroupUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    // Raised before any removal and whatever the version, so the windows hear of changes that
    // RemoveMemberInSequence then ignores.
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_MEMBER_LEFT, cmd.dwFlockID, cmd.dwUserID);
    if (cmd.dwUserID != 0 && cmd.dwUserID == GetOwnID()) {
        pRelation->DeleteFlock(cmd.dwFlockID);
        return;
    }
    RemoveMemberInSequence(*pRelation, cmd.dwFlockID, cmd.dwUserID, cmd.dwVersion);
}

// Enters a flock announced by the server and fills its members either from the local store or,
// when that has none, by a request. The settings must be in place before the first event, as its
// handlers may read them.
void CGroupUserParser::OnFlockData(const stFlockDataGroupUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    pRelation->AddFlock(cmd.dwFlockID, FieldText(cmd.data.szName).c_str());
    if (CFlock* pAdded = HeldFlock(cmd.dwFlockID)) {
        // Only the announced version is noted. m_version stays at what is really held, until a
        // full member list closes the gap between the two.
        pAdded->m_serverVersion = cmd.dwServerVersion;
        pAdded->m_pictureAllowance = cmd.dwNumber1;
        pAdded->m_memberLimit = cmd.dwNumber2;
        // The flag is only ever raised here; a record without it leaves the old value, and
        // OnFlockFlag is what clears it.
        if (cmd.byFlag == 1)
            pAdded->m_flag = 1;
    }
    // This pointer leads into the received record itself and is good only during the call.
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_FLOCK_ADDED, cmd.dwFlockID, reinterpret_cast<LPARAM>(RecordStart(in) + kFlockDataOffset));
    CFlock* pFlock = HeldFlock(cmd.dwFlockID);
    if (!pFlock)
        return;
    // A stored copy makes the member request unnecessary, so this branch loads the message
    // numbering, asks for the flock's data and is done.
    if (LoadFlockFromLocalDB(cmd.dwFlockID)) {
        LoadMsgIndexInfo(cmd.dwFlockID, MSGKIND_FLOCK);
        RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_GROUPS_CHANGED, 0, 0);
        SendRequestFlockInfo(cmd.dwFlockID);
        return;
    }
    pFlock = HeldFlock(cmd.dwFlockID);
    // Sends the version held so far, or 0 when the flock can no longer be found after the load
    // attempt.
    SendRequestFlockMembers(cmd.dwFlockID, pFlock ? pFlock->m_version : 0);
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_GROUPS_CHANGED, 0, 0);
}

// Changes a member's rights mask. The notice to the own user and the rights event go out whatever
// the version; the mask, the stored entry and the member event depend on the change being in
// sequence.
void CGroupUserParser::OnMemberRole(const stMemberRoleGroupUserCmd& cmd, CRecordReader& in)
{
    CFlock* pFlock = RequiredFlock(cmd.dwFlockID);
    if (!pFlock)
        return;
    if (cmd.dwUserID != 0 && cmd.dwUserID == GetOwnID())
        DeliverNotice(5, std::string(), 0,
                      CNoticePayload().Value(cmd.dwFlockID).Value(static_cast<uint8_t>(cmd.dwMask != 0 ? 1 : 0)));
    // Worked out once and kept, because TakeVersion below moves the flock on and the same test
    // would then fail at the last step.
    const bool bInSequence = IsNextVersion(*pFlock, cmd.dwVersion);
    if (bInSequence) {
        if (pFlock->HasUser(cmd.dwUserID))
            pFlock->SetUserMask(cmd.dwUserID, cmd.dwMask);
        // Taken even when the person is not a member, so the following change still counts as the
        // next one.
        TakeVersion(*pFlock, cmd.dwVersion);
        SaveFlockUserToLocalDB(cmd.dwFlockID, cmd.dwUserID, true);
    }
    RaiseRecordEvent(APPCMD_FLOCK, FLOCKEVT_RIGHTS_CHANGED, RecordStart(in), in.Size());
    if (bInSequence)
        RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_MEMBER_CHANGED, cmd.dwFlockID, cmd.dwUserID);
}

// Only the value 1 leads to an event; other values are ignored.
void CGroupUserParser::OnNotice(const stFlockByteGroupUserCmd& cmd, CRecordReader& in)
{
    if (cmd.byValue == 1)
        RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_INFO_NOTICE, cmd.dwFlockID, 0);
}

// Tells the user that a flock was dissolved and then deletes it. The own user gets a different
// event when he was its creator, since he needs no notice about his own act.
void CGroupUserParser::OnDissolved(const stOneIdGroupUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    CFlock* pFlock = HeldFlock(cmd.dwID);
    if (!pFlock)
        return;
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_DISMISSED, cmd.dwID, 0);
    CIMUser* pCreator = pFlock->GetCreator();
    const uint32_t dwCreatorID = pCreator ? pCreator->m_id : 0;
    // Without a known creator the id is 0, and so may be the own id when nobody is logged on. The
    // two would then compare equal, so the second test sends this case to the notice branch.
    if (dwCreatorID != GetOwnID() || dwCreatorID == 0) {
        const std::string flockName = NameOrId(FieldText(pFlock->m_name), cmd.dwID);
        const std::string creatorName = NameOrId(pFlock->GetUserName(dwCreatorID), dwCreatorID);
        const std::string text =
            FormatOemText(L"群%s(%u)已被群主%s(%u)解散。", flockName.c_str(), cmd.dwID, creatorName.c_str(), dwCreatorID);
        CNoticePayload payload;
        // The payload carries the names as they are, the creator's before the flock's. Unlike in
        // the text above, an empty name is not replaced by the id.
        payload.Value(cmd.dwID).Field(pFlock->GetUserName(dwCreatorID), kNameField).Field(FieldText(pFlock->m_name), kNameField);
        DeliverNotice(6, text, dwCreatorID, payload);
    } else {
        RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_OWN_DISMISSAL, cmd.dwID, 0);
    }
    // Comes last because the names and the creator above are read from the flock.
    pRelation->DeleteFlock(cmd.dwID);
}

// Moves the creator's mask from the old creator to the new one. The new creator is told even when
// the change is out of sequence; in that case the windows get the transfer event but the masks
// stay.
void CGroupUserParser::OnCreatorTransfer(const stCreatorGroupUserCmd& cmd, CRecordReader& in)
{
    CFlock* pFlock = RequiredFlock(cmd.dwFlockID);
    if (!pFlock)
        return;
    if (cmd.dwNewCreatorID != 0 && cmd.dwNewCreatorID == GetOwnID())
        DeliverNotice(7, FormatOemText(L"您已成为群(%u)的群主。", cmd.dwFlockID), 0, CNoticePayload());
    if (!IsNextVersion(*pFlock, cmd.dwVersion)) {
        RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_TRANSFERRED, cmd.dwFlockID, cmd.dwNewCreatorID);
        return;
    }
    // Noted before any mask changes, since the old creator's id is needed again for saving and for
    // the events.
    CIMUser* pOld = pFlock->GetCreator();
    const uint32_t dwOldID = pOld ? pOld->m_id : 0;
    // The old creator is cleared before the new one is set. Should both be the same person, he
    // still ends up with the creator's mask.
    if (pOld)
        pFlock->SetUserMask(dwOldID, 0);
    if (pFlock->HasUser(cmd.dwNewCreatorID))
        pFlock->SetUserMask(cmd.dwNewCreatorID, FLOCKMASK_CREATOR);
    TakeVersion(*pFlock, cmd.dwVersion);
    if (pOld)
        SaveFlockUserToLocalDB(cmd.dwFlockID, dwOldID, true);
    SaveFlockUserToLocalDB(cmd.dwFlockID, cmd.dwNewCreatorID, true);
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_TRANSFERRED, cmd.dwFlockID, cmd.dwNewCreatorID);
    // Without a known old creator this event carries the id 0.
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_MEMBER_CHANGED, cmd.dwFlockID, dwOldID);
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_MEMBER_CHANGED, cmd.dwFlockID, cmd.dwNewCreatorID);
}

// Takes over a member's card name and whether it is shown. An unknown person still moves the
// version on and still raises the event; only his entry and the save are skipped.
void CGroupUserParser::OnCardName(const stCardNameGroupUserCmd& cmd, CRecordReader& in)
{
    CFlock* pFlock = HeldFlock(cmd.dwFlockID);
    if (!pFlock || !IsNextVersion(*pFlock, cmd.dwVersion))
        return;
    TakeVersion(*pFlock, cmd.dwVersion);
    if (pFlock->HasUser(cmd.dwUserID)) {
        pFlock->SetUserFlagBit1(cmd.dwUserID, cmd.byCardNameShown != 0);
        pFlock->SetUserName(cmd.dwUserID, FieldText(cmd.szCardName).c_str());
        SaveFlockUserToLocalDB(cmd.dwFlockID, cmd.dwUserID, true);
    }
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_MEMBER_CHANGED, cmd.dwFlockID, cmd.dwUserID);
}

// Presence carries no version and so is taken in any order. The flock event goes out even when the
// state was unchanged or the person is no member, while ApplyMemberState stays silent then.
void CGroupUserParser::OnMemberState(const stMemberStateGroupUserCmd& cmd, CRecordReader& in)
{
    CFlock* pFlock = HeldFlock(cmd.dwFlockID);
    if (!pFlock)
        return;
    ApplyMemberState(pFlock->GetUser(cmd.dwUserID), ReadState(cmd.wState));
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_MEMBER_CHANGED, cmd.dwFlockID, cmd.dwUserID);
}

// Passes the mode on without storing it in the flock; the para is one of those held back until the
// session begins.
void CGroupUserParser::OnReceiveMode(const stFlockByteGroupUserCmd& cmd, CRecordReader& in)
{
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_RECEIVE_MODE, cmd.dwFlockID, cmd.byValue);
}

// Gives a member a new id by adding the new person with the old one's rights and card, copying his
// profile and state, and then removing the old entry. The version is taken only once all of this
// has worked.
void CGroupUserParser::OnGroupMemberChangeID(const stMemberIdGroupUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    CFlock* pFlock = HeldFlock(cmd.dwGroupID);
    // Equal ids must stop here: the new id would count as present already, and the removal at the
    // end would then delete the member altogether.
    if (!pFlock || !IsNextVersion(*pFlock, cmd.dwVersion) || cmd.dwOldID == cmd.dwNewID)
        return;
    const stFlockUser* pOldMember = pFlock->GetMember(cmd.dwOldID);
    if (!pOldMember) {
        appAssertReleaseReport("pOldFlockMember", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    if (!pFlock->HasUser(cmd.dwNewID)) {
        // The old entry is the source of the mask, card and mark, so it must still be in the flock
        // when the new member is added.
        const std::string card = FieldText(pOldMember->szCardName);
        pRelation->AddUserToFlock(cmd.dwGroupID, cmd.dwNewID, pOldMember->dwMask, card.c_str(),
                                  pFlock->TestUserFlagBit1(cmd.dwOldID));
    }
    CIMUser* pNewUser = pRelation->GetUser(cmd.dwNewID);
    CIMUser* pOldUser = pRelation->GetUser(cmd.dwOldID);
    if (!pNewUser || !pOldUser) {
        appAssertReleaseReport("pNewUser && pOldUser", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    // Profile and state are copied before the old member is removed, because his data might not
    // outlive the removal.
    pRelation->CopyUserInfoToOtherUser(cmd.dwOldID, cmd.dwNewID);
    SetPresence(pNewUser, pOldUser->m_state);
    pRelation->DelUserFromFlock(cmd.dwOldID, cmd.dwGroupID);
    TakeVersion(*pFlock, cmd.dwVersion);
    // The whole flock is saved, since two entries changed: one was added and one is gone.
    SaveFlockToLocalDB(cmd.dwGroupID, true);
    RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_MEMBER_ID_CHANGED, cmd.dwGroupID, 0);
}

// Fills in a member's full card. It has no version, so it may arrive at any time, and it is
// ignored for a person who is not in the flock.
void CGroupUserParser::OnMemberCard(const stMemberCardGroupUserCmd& cmd, CRecordReader& in)
{
    CFlock* pFlock = HeldFlock(cmd.dwFlockID);
    stFlockUser* pMember = pFlock ? pFlock->GetMember(cmd.dwUserID) : nullptr;
    if (!pMember)
        return;
    SetFieldText(pMember->szCardName, FieldText(cmd.szCardName));
    pMember->SetCard(FieldText(cmd.szCardPhone).c_str(), FieldText(cmd.szCardMail).c_str(), FieldText(cmd.szCardNote).c_str());
    // The mark is the reverse of the record's byte: 0 sets the bit with value 4, anything else
    // clears it. The other bits stay untouched.
    if (cmd.byFixedCard == 0)
        pMember->dwFlagBits |= 4u;
    else
        pMember->dwFlagBits &= ~4u;
    if (cmd.dwUserID != 0 && cmd.dwUserID == GetOwnID()) {
        pFlock->m_pictureAllowance = 1;
        RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_OWN_CARD, cmd.dwFlockID, 0);
    } else {
        RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_MEMBER_CARD, cmd.dwFlockID, cmd.dwUserID);
    }
}

void CGroupUserParser::OnFlockFlag(const stFlockFlagGroupUserCmd& cmd, CRecordReader& in)
{
    // Any non-zero byte is stored as 1. The event goes out even if the flock is not held.
    if (CFlock* pFlock = HeldFlock(cmd.dwFlockID))
        pFlock->m_flag = cmd.byFlag != 0 ? 1 : 0;
    RaiseRecordEvent(APPCMD_FLOCK, FLOCKEVT_PICTURES_ALLOWED, RecordStart(in), in.Size());
}

// ---- system messages of flocks ----

void CGroupUserParser::OnApply(const stApplyGroupUserCmd& cmd, CRecordReader& in)
{
    const std::string text = FormatOemText(L"%s(%d)申请加入群%s(%d)。", FieldText(cmd.szUserName).c_str(), cmd.dwUserID,
                                           FieldText(cmd.szFlockName).c_str(), cmd.dwFlockID);
    // The join-request dialog reads each text after its 32-bit length.
    const uint32_t dwField = sizeof(cmd.byText);
    // One length serves all three fields, so byText, szUserName and szFlockName must keep the same
    // size in the record layout.
    CNoticePayload payload;
    payload.Value(cmd.dwFlockID).Value(cmd.dwValue).Value(dwField).Bytes(cmd.byText, sizeof(cmd.byText));
    payload.Value(dwField).Bytes(cmd.szUserName, sizeof(cmd.szUserName));
    payload.Value(dwField).Bytes(cmd.szFlockName, sizeof(cmd.szFlockName));
    DeliverNotice(13, text, cmd.dwUserID, payload);
}

// Turns an invitation record into one of two notices: kind 1 becomes type 14 with the inviter's
// text, kind 2 becomes type 12 with the answer. Other kinds give none.
void CGroupUserParser::OnInvite(const stInviteGroupUserCmd& cmd, CRecordReader& in)
{
    CFlock* pFlock = HeldFlock(cmd.dwFlockID);
    // A person who is already in the flock needs no notice. A flock that is not held passes this
    // test, as its membership cannot be checked.
    if (pFlock && pFlock->HasUser(cmd.dwUserID))
        return;
    // Both name fields are counted already (a length byte, then the name):
    // the notices read them as they come.
    const uint8_t byField = sizeof(cmd.byName);
    CNoticePayload payload;
    payload.Value(cmd.dwFlockID);
    if (cmd.byKind == 1) {
        // The last byte is 1 only for the answer 2, whereas the kind 2 notice below carries the
        // answer itself.
        payload.Value(cmd.dwValue).Value(cmd.byValue).Value(static_cast<uint8_t>(cmd.byAnswer == 2 ? 1 : 0));
        payload.Bytes(cmd.byName, byField).Bytes(cmd.byFlockName, byField);
        DeliverNotice(14, FieldText(cmd.szText), cmd.dwUserID, payload);
    } else if (cmd.byKind == 2) {
        payload.Value(cmd.byAnswer).Bytes(cmd.byName, byField).Bytes(cmd.byFlockName, byField);
        DeliverNotice(12, std::string(), cmd.dwUserID, payload);
    }
}

// Reports the second id's answer for a flock that is held; the flock's name goes into the notice,
// so without the flock there is none.
void CGroupUserParser::OnInviteAnswer(const stTwoIdsGroupUserCmd& cmd, CRecordReader& in)
{
    CFlock* pFlock = HeldFlock(cmd.dwFirst);
    if (!pFlock)
        return;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelation ? pRelation->GetUser(cmd.dwSecond) : nullptr;
    const std::string nick = NameOrId(pUser ? FieldText(pUser->m_nickName) : std::string(), cmd.dwSecond);
    CNoticePayload payload;
    // The two names differ in form: the nick fills a fixed 33 bytes behind the byte 33, while the
    // flock's name follows with its true length, so "Chess" becomes 5 and five bytes.
    payload.Value(cmd.dwFirst).Value(static_cast<uint8_t>(kNameField)).Field(nick, kNameField);
    AddFlockName(payload, *pFlock);
    DeliverNotice(15, std::string(), cmd.dwSecond, payload);
}

void CGroupUserParser::OnApplyRefused(const stOneIdGroupUserCmd& cmd, CRecordReader& in)
{
    // The record has just one id, which goes out as the notice's sender; the payload stays empty.
    DeliverNotice(18, std::string(), cmd.dwID, CNoticePayload());
}

void CGroupUserParser::OnSysMsg34(const stTwoIdsGroupUserCmd& cmd, CRecordReader& in)
{
    // The second id is the notice's sender and the first one its payload.
    DeliverNotice(10, std::string(), cmd.dwSecond, CNoticePayload().Value(cmd.dwFirst));
}

void CGroupUserParser::OnSysMsg35(const stFlockNoticeGroupUserCmd& cmd, CRecordReader& in)
{
    // Kinds 1 to 4 are used directly as the notice type and anything else becomes type 0: 3 stays
    // 3, 7 gives 0. A notice is delivered in each case.
    const uint16_t wType = cmd.byKind >= 1 && cmd.byKind <= 4 ? cmd.byKind : 0;
    DeliverNotice(wType, std::string(), cmd.dwUserID, CNoticePayload().Value(cmd.dwFlockID));
    if (cmd.byKind == 1)
        RaiseParserEvent(APPCMD_FLOCK, FLOCKEVT_RIGHTS_APPLY, cmd.dwFlockID, 0);
}

void CGroupUserParser::OnSysMsg53(const stFlockUserNoticeGroupUserCmd& cmd, CRecordReader& in)
{
    CFlock* pFlock = HeldFlock(cmd.dwFlockID);
    if (!pFlock)
        return;
    CNoticePayload payload;
    // The length byte is written as 33 while the bytes come from byName whole, so that field has
    // to stay 33 bytes wide in the record.
    payload.Value(cmd.dwValue).Value(cmd.dwFlockID).Value(static_cast<uint8_t>(kNameField)).Bytes(cmd.byName, sizeof(cmd.byName));
    AddFlockName(payload, *pFlock);
    DeliverNotice(19, std::string(), cmd.dwSourceID, payload);
}

void CGroupUserParser::OnSysMsg56(const stFlockValueNoticeGroupUserCmd& cmd, CRecordReader& in)
{
    // Needs no held flock: the payload is just the value and the kind byte from the record.
    DeliverNotice(20, std::string(), cmd.dwSourceID, CNoticePayload().Value(cmd.dwValue).Value(cmd.byKind));
}

void CGroupUserParser::OnApplyAgreed(const stApplyAgreedGroupUserCmd& cmd, CRecordReader& in)
{
    const std::string text = FormatOemText(L"%s(%u)已经同意加入群%s<%u>。", FieldText(cmd.szUserName).c_str(), cmd.dwUserID,
                                           FieldText(cmd.szFlockName).c_str(), cmd.dwFlockID);
    // The notice reads the flock it links first and each name after its
    // length byte, as for 6/17; bare, it showed an empty box.
    const uint8_t byField = static_cast<uint8_t>(kNameField);
    CNoticePayload payload;
    // Each name is cut at its end and padded again to the fixed width, so the length byte 33
    // matches what follows it.
    payload.Value(cmd.dwFlockID).Value(byField).Field(FieldText(cmd.szUserName), kNameField);
    payload.Value(byField).Field(FieldText(cmd.szFlockName), kNameField);
    DeliverNotice(21, text, cmd.dwUserID, payload);
}
