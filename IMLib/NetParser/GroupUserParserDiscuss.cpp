// The discussion-group sub-commands of category 6.
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_DiscussGroup.h"
#include "IMLib/AppCommand/AppEvents_MainChar.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/NetParser/DiscussGroupCommands.h"
#include "IMLib/NetParser/GroupUserParser.h"
#include "IMLib/NetParser/ParserPeople.h"
#include "IMLib/NetParser/RecordText.h"
#include "IMLib/NetParser/SystemMessageText.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/Log.h"

#include <set>
#include <vector>

namespace {
// Passes the address of the name held inside the group, not a copy, so an event receiver may use
// it only while the group object exists.
LPARAM NameParam(const CDiscussGroup& group)
{
    return reinterpret_cast<LPARAM>(group.m_name);
}

// An absent group is reported under the text pszWhat and still comes back as null, so each caller
// has to test the result and stop.
CDiscussGroup* RequiredGroup(CRelationManager& relation, uint32_t dwGroupID, const char* pszWhat)
{
    CDiscussGroup* pGroup = relation.GetDiscussGroup(dwGroupID);
    if (!pGroup)
        appAssertReleaseReport(pszWhat, __PRETTY_FUNCTION__, __FILE__, __LINE__);
    return pGroup;
}

bool IsMember(const CDiscussGroup& group, uint32_t dwUserID)
{
    return group.m_members.count(dwUserID) != 0;
}
} // namespace

// The record carries nothing but an id, so the group starts with an empty name. The message index
// is loaded before the two events, so receivers find it already in place.
void CGroupUserParser::OnDiscussGroupNew(const stOneIdGroupUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    pRelation->AddDiscussGroup(cmd.dwID, "");
    LoadMsgIndexInfo(cmd.dwID, MSGKIND_DISCUSSGROUP);
    RaiseParserEvent(APPCMD_DISCUSSGROUP, DISCUSSEVT_OPEN_CHAT, cmd.dwID, 0);
    RaiseParserEvent(APPCMD_DISCUSSGROUP, DISCUSSEVT_ADD_GROUP, cmd.dwID, 0);
}

// Treats the listed ids as the complete membership. With members 1, 2, 3 held and 2, 3, 4 listed,
// 1 is deleted, 4 is added, and 2 and 3 are simply passed to the add call again.
void CGroupUserParser::OnNotifyDiscussGroup(const stDiscussGroupGroupUserCmd& head, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    // Tested before the ids are read and before the group is touched, so a count larger than the
    // record can hold leaves the held group as it was.
    if (!in.Fits(head.byCount, sizeof(uint32_t))) {
        in.Reject("member count");
        return;
    }
    std::vector<uint32_t> listed(head.byCount);
    for (uint32_t& dwUserID : listed)
        in.Read(dwUserID);
    const std::string name = FieldText(head.szName);
    if (CDiscussGroup* pGroup = pRelation->GetDiscussGroup(head.dwGroupID)) {
        SetFieldText(pGroup->m_name, name);
        pGroup->m_version = head.dwVersion;
    } else {
        pRelation->AddDiscussGroup(head.dwGroupID, name.c_str());
        pRelation->GetDiscussGroup(head.dwGroupID)->m_version = head.dwVersion;
        LoadMsgIndexInfo(head.dwGroupID, MSGKIND_DISCUSSGROUP);
        RaiseParserEvent(APPCMD_DISCUSSGROUP, DISCUSSEVT_ADD_GROUP, head.dwGroupID, 0);
    }
    // Runs once the group is sure to have been added and before the comparison, so members known
    // only from the local database are also checked against the list.
    LoadDiscussUserFromLocalDB(head.dwGroupID, false);
    CDiscussGroup* pGroup = pRelation->GetDiscussGroup(head.dwGroupID);
    if (!pGroup)
        return;
    const std::set<uint32_t> keep(listed.begin(), listed.end());
    // The ids are gathered first and deleted after the loop, so the member list is not changed
    // while it is being walked.
    std::vector<uint32_t> gone;
    for (const auto& member : pGroup->GetMembers()) {
        if (!keep.count(member.first))
            gone.push_back(member.first);
    }
    for (uint32_t dwUserID : gone)
        pRelation->DelUserFromDiscussGroup(dwUserID, head.dwGroupID);
    CMainCharBase* pOwn = GetOwnUser();
    for (uint32_t dwUserID : listed) {
        CIMUser* pUser = pRelation->AddUserToDiscussGroup(dwUserID, head.dwGroupID);
        // The user's own entry takes its presence from the main character's state, as the record
        // holds only ids.
        if (pUser && pOwn && dwUserID == pOwn->m_id)
            SetPresence(pUser, pOwn->m_state);
    }
    SaveDiscussGroupToLocalDB(head.dwGroupID, true);
    pGroup = pRelation->GetDiscussGroup(head.dwGroupID);
    if (!pGroup)
        return;
    RaiseParserEvent(APPCMD_DISCUSSGROUP, DISCUSSEVT_UPDATE_GROUP, head.dwGroupID, NameParam(*pGroup));
    // For a group created above this is the second such event: the first carried 0, this one
    // carries the name and comes after the members are in and saved.
    RaiseParserEvent(APPCMD_DISCUSSGROUP, DISCUSSEVT_ADD_GROUP, head.dwGroupID, NameParam(*pGroup));
}

// Unlike the full list in OnNotifyDiscussGroup, this record only adds. The version is taken over
// even when no listed id turns out to be new.
void CGroupUserParser::OnNotifyAddDiscussMember(const stDiscussAddGroupUserCmd& head, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    if (!in.Fits(head.dwCount, sizeof(uint32_t))) {
        in.Reject("member count");
        return;
    }
    CDiscussGroup* pGroup = RequiredGroup(*pRelation, head.dwGroupID, "pGrp");
    if (!pGroup)
        return;
    pGroup->m_version = head.dwVersion;
    const uint32_t dwOwnID = GetOwnID();
    std::vector<uint32_t> added;
    for (uint32_t i = 0; i < head.dwCount; ++i) {
        uint32_t dwUserID = 0;
        in.Read(dwUserID);
        // Testing against the live group also drops repeats within the record: with 5 held and 5,
        // 7, 7 listed, only the first 7 is added, saved and reported.
        if (dwUserID == dwOwnID || IsMember(*pGroup, dwUserID))
            continue;
        pRelation->AddUserToDiscussGroup(dwUserID, head.dwGroupID);
        SaveDiscussGroupUserToLocalDB(head.dwGroupID, dwUserID);
        added.push_back(dwUserID);
    }
    // The vector is local and dies when this method returns, so a receiver that needs the ids
    // later must copy them. It may be empty.
    RaiseParserEvent(APPCMD_DISCUSSGROUP, DISCUSSEVT_ADD_USER, head.dwGroupID, reinterpret_cast<LPARAM>(&added));
}

// The deletion and its event come before the group is looked up, so they take place even if the
// group is not held. This event passes the user first and the group second, the reverse of the add
// event.
void CGroupUserParser::OnNotifyLeaveDiscussGroup(const stDiscussLeftGroupUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    pRelation->DelUserFromDiscussGroup(cmd.dwUserID, cmd.dwGroupID);
    RaiseParserEvent(APPCMD_DISCUSSGROUP, DISCUSSEVT_DEL_USER, cmd.dwUserID, cmd.dwGroupID);
    CDiscussGroup* pGroup = RequiredGroup(*pRelation, cmd.dwGroupID, "pDiscussGrp");
    if (!pGroup)
        return;
    pGroup->m_version = cmd.dwVersion;
    SaveDiscussGroupToLocalDB(cmd.dwGroupID, true);
    pGroup = pRelation->GetDiscussGroup(cmd.dwGroupID);
    // When the last member has gone, the group is also left on the server side and announced as
    // dissolved.
    if (pGroup && pGroup->GetMembers().empty()) {
        SendLeaveDiscussGroup(cmd.dwGroupID);
        RaiseParserEvent(APPCMD_DISCUSSGROUP, DISCUSSEVT_DISSOLVED, cmd.dwGroupID, 0);
    }
}

// Uses the version to decide where the members come from. With 7 stored, a record carrying 7 loads
// them from the local database, while one carrying 9 requests them from the server.
void CGroupUserParser::OnDiscussGroupInfo(const stDiscussInfoGroupUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    const std::string name = FieldText(cmd.szName);
    // Must precede the lookup: a group known only from the local database is then found, and the
    // version compared below is the stored one.
    LoadDiscussGroupFromLocalDB(cmd.dwGroupID);
    if (CDiscussGroup* pGroup = pRelation->GetDiscussGroup(cmd.dwGroupID)) {
        SetFieldText(pGroup->m_name, name);
        if (pGroup->m_version == cmd.dwVersion)
            LoadDiscussUserFromLocalDB(cmd.dwGroupID, true);
        else
            SendRequestDiscussMembers(cmd.dwGroupID);
    } else {
        pRelation->AddDiscussGroup(cmd.dwGroupID, name.c_str());
        pRelation->GetDiscussGroup(cmd.dwGroupID)->m_version = cmd.dwVersion;
        SendRequestDiscussMembers(cmd.dwGroupID);
    }
    LoadMsgIndexInfo(cmd.dwGroupID, MSGKIND_DISCUSSGROUP);
    CDiscussGroup* pGroup = pRelation->GetDiscussGroup(cmd.dwGroupID);
    if (!pGroup)
        return;
    RaiseParserEvent(APPCMD_DISCUSSGROUP, DISCUSSEVT_ADD_GROUP, cmd.dwGroupID, NameParam(*pGroup));
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_GROUPS_CHANGED, 0, 0);
}

void CGroupUserParser::OnDisscusUpdatePublicInfo(const stDiscussInfoGroupUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    CDiscussGroup* pGroup = RequiredGroup(*pRelation, cmd.dwGroupID, "pGrp");
    if (!pGroup)
        return;
    // Only name and version change here, hence the false passed to the save below; the handlers
    // that alter the membership pass true.
    SetFieldText(pGroup->m_name, FieldText(cmd.szName));
    pGroup->m_version = cmd.dwVersion;
    RaiseParserEvent(APPCMD_DISCUSSGROUP, DISCUSSEVT_UPDATE_PUBLIC_INFO, cmd.dwGroupID, 0);
    SaveDiscussGroupToLocalDB(cmd.dwGroupID, false);
}

void CGroupUserParser::OnDiscussInvited(const stDiscussInvitedGroupUserCmd& cmd, CRecordReader& in)
{
    // The notice keeps the raw record, from its start and sizeof(cmd) bytes long, as its payload
    // beside the displayed text.
    DeliverNotice(17, FormatOemText(L"用户[%d]将您加入了讨论组。", cmd.dwUserID), 0, CNoticePayload().Bytes(RecordStart(in), sizeof(cmd)));
}

void CGroupUserParser::OnDiscussMemberChangeID(const stMemberIdGroupUserCmd& cmd, CRecordReader& in)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    CDiscussGroup* pGroup = pRelation->GetDiscussGroup(cmd.dwGroupID);
    // The same id twice would take the member out.
    if (!pGroup || cmd.dwOldID == cmd.dwNewID)
        return;
    // The new id goes in before the old one comes out, so a group with a single member is not
    // empty in between.
    pRelation->AddUserToDiscussGroup(cmd.dwNewID, cmd.dwGroupID);
    pRelation->DelUserFromDiscussGroup(cmd.dwOldID, cmd.dwGroupID);
    pGroup->m_version = cmd.dwVersion;
    SaveDiscussGroupToLocalDB(cmd.dwGroupID, true);
    // Carries 0 where OnNotifyDiscussGroup passes the name, so receivers of this event must accept
    // both.
    RaiseParserEvent(APPCMD_DISCUSSGROUP, DISCUSSEVT_UPDATE_GROUP, cmd.dwGroupID, 0);
}

void CGroupUserParser::OnDiscussUserInfo(const stTwoIdsGroupUserCmd& cmd, CRecordReader&)
{
    // Neither id is looked up first, so a receiver must cope with ids that are not held.
    RaiseParserEvent(APPCMD_DISCUSSGROUP, DISCUSSEVT_UPDATE_USER_INFO, cmd.dwFirst, cmd.dwSecond);
}

void CGroupUserParser::OnDiscussCreateLimit(const stDiscussForwardGroupUserCmd& cmd, CRecordReader&)
{
    // Both values are handed on as received, and no held group changes.
    RaiseParserEvent(APPCMD_DISCUSSGROUP, DISCUSSEVT_CREATE_LIMIT, cmd.wFirst, cmd.wSecond);
}
