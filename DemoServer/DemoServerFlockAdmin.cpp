// The demo server's management of flocks: a manager's answer to a request
// to join (6/14), the answers to invitations (6/16, 6/17), removing a
// member (6/19), appointing administrators (6/29), dismissing a flock
// (6/31) and the member menu's question (6/54). Only the creator and the
// administrators manage; what they may not do is logged and dropped.
#include "DemoServer/DemoServer.h"
#include "DemoServer/DemoRecords.h"

#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/Flock.h"
#include "IMLib/Protocol/FlockJoinCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {
// 6/15 of kind 1: the result of a request to join.
const uint8_t kJoinResultKind = 1;
// 6/15's "handled by": 1 the creator, 2 an administrator.
const uint8_t kHandledByCreator = 1, kHandledByAdmin = 2;
} // namespace

// True means the parameter is one of these, whether or not the request was granted; false leaves
// the record to the caller. The record must hold at least two bytes, since the parameter is the
// second.
bool CDemoServer::OnFlockAdmin(uint32_t dwUser, const std::string& record)
{
    switch (static_cast<uint8_t>(record[1])) {
    case protocol::GROUPUSER_PARA_JOIN_ANSWER: AnswerJoinRequest(dwUser, record); return true;
    case protocol::GROUPUSER_PARA_INVITE_ACCEPT:
    // Accepting and refusing share one handler, which reads the parameter again to tell them
    // apart.
    case protocol::GROUPUSER_PARA_INVITE_ANSWER: AnswerFlockInvitation(dwUser, record); return true;
    case protocol::GROUPUSER_PARA_REMOVE_MEMBER: RemoveFlockMember(dwUser, record); return true;
    case protocol::GROUPUSER_PARA_MEMBER_ROLE: SetFlockAdmin(dwUser, record); return true;
    case protocol::GROUPUSER_PARA_DISMISS: DismissFlock(dwUser, record); return true;
    case protocol::GROUPUSER_PARA_FORWARD_54: AnswerMemberMenu(dwUser, record); return true;
    default: return false;
    }
}

// Needs a pending request of that user for that flock, an answer from a manager and one of the two
// known decisions. The applicant hears the result either way, but only an acceptance changes the
// flock.
void CDemoServer::AnswerJoinRequest(uint32_t dwUser, const std::string& record)
{
    stJoinAnswerGroupUserCmd answer;
    stDemoTeam* pFlock = ReadAs(record, answer) ? RunFlock(answer.dwFlockID) : nullptr;
    const bool bKnownDecision = answer.byDecision == protocol::FLOCK_JOIN_ACCEPT || answer.byDecision == protocol::FLOCK_JOIN_REFUSE;
    if (!pFlock || !IsFlockManager(*pFlock, dwUser) || !bKnownDecision || !m_joinRequests.count({pFlock->dwID, answer.dwUserID})) {
        Log(Name(dwUser) + ": an answer to a request to join flock " + std::to_string(answer.dwFlockID) + " refused");
        return;
    }
    // The request is used up by the first answer, so a second manager who answers later is refused
    // by the test above.
    m_joinRequests.erase({pFlock->dwID, answer.dwUserID});
    stInviteGroupUserCmd result;
    result.cmd = protocol::GROUPUSER_CMD;
    result.para = protocol::GROUPUSER_PARA_INVITE;
    result.dwFlockID = pFlock->dwID;
    // The user named in the result is the manager who answered, not the applicant, who is the one
    // receiving it.
    result.dwUserID = dwUser;
    const stDemoUser* pManager = m_world.Find(dwUser);
    FillCounted(result.byName, pManager ? pManager->nickName : std::string());
    FillCounted(result.byFlockName, pFlock->name);
    result.byValue = answer.byDecision;
    appCopyText(result.szText, FieldText(answer.szReason).c_str(), sizeof(result.szText));
    result.byKind = kJoinResultKind;
    // IsFlockManager let only managers this far, so whoever is not the creator is shown as an
    // administrator.
    result.byAnswer = CreatorOf(*pFlock) == dwUser ? kHandledByCreator : kHandledByAdmin;
    result.dwValue = static_cast<uint32_t>(time(nullptr));
    // The flock reaches the new member before the result that asks for its members.
    if (answer.byDecision == protocol::FLOCK_JOIN_ACCEPT)
        JoinFlock(*pFlock, answer.dwUserID, dwUser, true);
    Deliver(answer.dwUserID, Bytes(result), pFlock->dwID);
    Log(Name(dwUser) + (answer.byDecision == protocol::FLOCK_JOIN_ACCEPT ? " let " : " refused ") + Name(answer.dwUserID) +
        " into flock " + std::to_string(pFlock->dwID));
}

// The invitation is looked up under the flock and the sender himself, so nobody can answer for
// another. An answer from someone who is already a member is dropped.
void CDemoServer::AnswerFlockInvitation(uint32_t dwUser, const std::string& record)
{
    const uint8_t para = static_cast<uint8_t>(record[1]);
    stInviteAnswerGroupUserCmd answer(para);
    ReadAs(record, answer);
    const auto invitation = m_flockInvitations.find({answer.dwFlockID, dwUser});
    stDemoTeam* pFlock = RunFlock(answer.dwFlockID);
    if (invitation == m_flockInvitations.end() || !pFlock || pFlock->Holds(dwUser)) {
        Log(Name(dwUser) + ": an answer to an invitation into flock " + std::to_string(answer.dwFlockID) + " nobody sent him dropped");
        return;
    }
    // Copied out first, because erasing the entry invalidates the iterator. The invitation is used
    // up whether he accepts or refuses.
    const uint32_t dwInviter = invitation->second;
    m_flockInvitations.erase(invitation);
    if (para == protocol::GROUPUSER_PARA_INVITE_ANSWER) {
        stTwoIdsGroupUserCmd refused;
        refused.cmd = protocol::GROUPUSER_CMD;
        refused.para = protocol::GROUPUSER_PARA_INVITE_ANSWER;
        refused.dwFirst = pFlock->dwID;
        refused.dwSecond = dwUser;
        // A refusal is told to the inviter alone; the flock and its version do not change.
        Deliver(dwInviter, Bytes(refused), pFlock->dwID);
        Log(Name(dwUser) + " refused to join flock " + std::to_string(pFlock->dwID));
        return;
    }
    // An ordinary member's invitation is answered with a request to join.
    if (!pFlock->Holds(dwInviter) || !IsFlockManager(*pFlock, dwInviter)) {
        Log(Name(dwUser) + ": an acceptance of an ordinary member's invitation refused");
        return;
    }
    // The inviter is passed as the operator and the last argument is false, so the members see
    // that he was brought in and did not join by his own request.
    JoinFlock(*pFlock, dwUser, dwInviter, false);
    stApplyAgreedGroupUserCmd agreed;
    agreed.cmd = protocol::GROUPUSER_CMD;
    agreed.para = protocol::GROUPUSER_PARA_APPLY_AGREED;
    agreed.dwFlockID = pFlock->dwID;
    agreed.dwValue = static_cast<uint32_t>(time(nullptr));
    appCopyText(agreed.szFlockName, pFlock->name.c_str(), sizeof(agreed.szFlockName));
    agreed.dwUserID = dwUser;
    appCopyText(agreed.szUserName, m_world.Find(dwUser)->nickName.c_str(), sizeof(agreed.szUserName));
    Deliver(dwInviter, Bytes(agreed), pFlock->dwID);
}

// The common end of an accepted request and an accepted invitation. The user must be known to the
// world and not yet be in the flock, as neither is tested here.
void CDemoServer::JoinFlock(stDemoTeam& flock, uint32_t dwUser, uint32_t dwOperator, bool bByHimself)
{
    stMembersAddedGroupUserCmd added;
    added.cmd = protocol::GROUPUSER_CMD;
    added.para = protocol::GROUPUSER_PARA_MEMBERS_ADDED;
    added.dwFlockID = flock.dwID;
    added.dwVersion = NextFlockVersion(flock.dwID);
    added.dwCount = 1;
    // +18 joined by himself, +19 the operator.
    added.byRest[0] = bByHimself ? 1 : 0;
    // The four bytes start at an odd place within byRest, so they are copied instead of being
    // written through a pointer to a number.
    memcpy(added.byRest + 1, &dwOperator, sizeof(dwOperator));
    stMemberAddedEntry entry = {};
    entry.dwUserID = dwUser;
    entry.dwHeadNumber = m_world.Find(dwUser)->dwHeadNumber;
    entry.wState = ShownState(dwUser);
    appCopyText(entry.szCardName, CardOf(flock.dwID, dwUser).name.c_str(), sizeof(entry.szCardName));
    // Told while flock.members does not yet hold the newcomer; he gets the whole flock below
    // instead, once he is in the list.
    TellFlock(flock, Bytes(added) + Bytes(entry));
    flock.members.push_back(dwUser);
    // A user may have both a request and an invitation open for the same flock. Both are cleared
    // however he came in, so that answering the other one later cannot add him a second time.
    m_joinRequests.erase({flock.dwID, dwUser});
    m_flockInvitations.erase({flock.dwID, dwUser});
    Deliver(dwUser, FlockDataRecord(flock), flock.dwID);
    Log(Name(dwUser) + " joined flock " + std::to_string(flock.dwID));
}

// A manager may remove ordinary members, but only the creator may remove an administrator. Nobody
// removes the creator or himself here. With administrators A and B, A can remove a plain member
// but not B.
void CDemoServer::RemoveFlockMember(uint32_t dwUser, const std::string& record)
{
    stRemoveFlockUserGroupUserCmd remove;
    stDemoTeam* pFlock = ReadAs(record, remove) ? RunFlock(remove.dwFlockID) : nullptr;
    // The 0 merely fills in when there is no flock; the test below looks at pFlock first and
    // refuses.
    const uint32_t dwCreator = pFlock ? CreatorOf(*pFlock) : 0;
    // The creator stays; an administrator goes only by the creator's word.
    if (!pFlock || !IsFlockManager(*pFlock, dwUser) || !pFlock->Holds(remove.dwUserID) || remove.dwUserID == dwCreator ||
        remove.dwUserID == dwUser || (FlockMask(*pFlock, remove.dwUserID) == FLOCKMASK_ADMIN && dwUser != dwCreator)) {
        Log(Name(dwUser) + ": removing " + std::to_string(remove.dwUserID) + " from flock " + std::to_string(remove.dwFlockID) + " refused");
        return;
    }
    stMemberLeftGroupUserCmd removed;
    removed.cmd = protocol::GROUPUSER_CMD;
    removed.para = protocol::GROUPUSER_PARA_MEMBER_LEFT;
    removed.dwFlockID = pFlock->dwID;
    removed.dwUserID = remove.dwUserID;
    removed.dwOperatorID = dwUser;
    FillCounted(removed.byText1, m_world.Find(dwUser)->nickName);
    FillCounted(removed.byText2, pFlock->name);
    removed.dwVersion = NextFlockVersion(pFlock->dwID);
    // Tells the clients who did it: 1 for the creator, 0 for an administrator.
    removed.byValue = dwUser == dwCreator ? 1 : 0;
    // The removed member is told too: his client drops the flock.
    TellFlock(*pFlock, Bytes(removed));
    // The search is sure to find him, since the test above required that the flock holds him.
    pFlock->members.erase(std::find(pFlock->members.begin(), pFlock->members.end(), remove.dwUserID));
    // The role goes with the membership; otherwise he would be an administrator again on
    // rejoining.
    m_flockRuns[pFlock->dwID].admins.erase(remove.dwUserID);
    Log(Name(dwUser) + " removed " + Name(remove.dwUserID) + " from flock " + std::to_string(pFlock->dwID));
}

// Only the creator gives or takes the role, only for another member, and the mask may be nothing
// but 0 or FLOCKMASK_ADMIN. The member stays in the flock either way.
void CDemoServer::SetFlockAdmin(uint32_t dwUser, const std::string& record)
{
    stSetFlockUserMaskGroupUserCmd set;
    stDemoTeam* pFlock = ReadAs(record, set) ? RunFlock(set.dwFlockID) : nullptr;
    if (!pFlock || CreatorOf(*pFlock) != dwUser || set.dwUserID == dwUser || !pFlock->Holds(set.dwUserID) ||
        (set.dwMask != 0 && set.dwMask != FLOCKMASK_ADMIN)) {
        Log(Name(dwUser) + ": a role in flock " + std::to_string(set.dwFlockID) + " refused");
        return;
    }
    // A reference, so the changes below reach the stored set. Giving the role to someone who has
    // it, or taking it from someone who has not, leaves the set as it was, yet the flock still
    // gets a notice with the next version.
    std::set<uint32_t>& admins = m_flockRuns[pFlock->dwID].admins;
    if (set.dwMask)
        admins.insert(set.dwUserID);
    else
        admins.erase(set.dwUserID);
    stMemberRoleGroupUserCmd role;
    role.cmd = protocol::GROUPUSER_CMD;
    role.para = protocol::GROUPUSER_PARA_MEMBER_ROLE;
    role.dwFlockID = pFlock->dwID;
    role.dwUserID = set.dwUserID;
    role.dwMask = set.dwMask;
    role.dwVersion = NextFlockVersion(pFlock->dwID);
    TellFlock(*pFlock, Bytes(role));
    Log(Name(dwUser) + (set.dwMask ? " made " : " took the administrator's role from ") + Name(set.dwUserID) +
        (set.dwMask ? " an administrator of flock " : " in flock ") + std::to_string(pFlock->dwID));
}

// Only the creator may dismiss the flock. The members are told first, and then the flock and the
// records kept under its ID are erased.
void CDemoServer::DismissFlock(uint32_t dwUser, const std::string& record)
{
    stFlockLeaveGroupUserCmd dismiss(protocol::GROUPUSER_PARA_DISMISS);
    stDemoTeam* pFlock = ReadAs(record, dismiss) ? RunFlock(dismiss.dwFlockID) : nullptr;
    if (!pFlock || CreatorOf(*pFlock) != dwUser) {
        Log(Name(dwUser) + ": dismissing flock " + std::to_string(dismiss.dwFlockID) + " refused");
        return;
    }
    stOneIdGroupUserCmd gone;
    gone.cmd = protocol::GROUPUSER_CMD;
    gone.para = protocol::GROUPUSER_PARA_DISSOLVED;
    gone.dwID = pFlock->dwID;
    // This needs the flock's member list, so it must come before the erasing.
    TellFlock(*pFlock, Bytes(gone));
    // The ID is copied because pFlock must not be used once the flock is erased, while the lines
    // below still need the number.
    const uint32_t dwFlockID = pFlock->dwID;
    m_flocks.erase(std::find_if(m_flocks.begin(), m_flocks.end(), [&](const stDemoTeam& team) { return team.dwID == dwFlockID; }));
    m_flockRuns.erase(dwFlockID);
    m_flockOffers.erase(dwFlockID);
    Log(Name(dwUser) + " dismissed flock " + std::to_string(dwFlockID));
}

// The question goes back to the asker with two bytes filled in. He must be in the flock himself,
// but the user he asks about need not be: that is one of the things the answer tells.
void CDemoServer::AnswerMemberMenu(uint32_t dwUser, const std::string& record)
{
    stRequestFlockUserInfoGroupUserCmd ask;
    stDemoTeam team;
    // The flock is filled into a local object, which is enough here because nothing about it is
    // changed.
    if (!ReadAs(record, ask) || !FlockOf(dwUser, ask.dwFlockID, team)) {
        Log(Name(dwUser) + ": a member menu of flock " + std::to_string(ask.dwFlockID) + " he is not in dropped");
        return;
    }
    // +14: 0 a member; +15: 0 his card is open to the managers.
    ask.byReserved1 = team.Holds(ask.dwUserID) ? 0 : 1;
    ask.byReserved2 = CardOf(team.dwID, ask.dwUserID).byFixed;
    Deliver(dwUser, Bytes(ask), team.dwID);
}
