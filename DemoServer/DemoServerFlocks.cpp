// The demo server's flocks made in a run: the create question (6/1), the
// creation (6/2), invitations (6/13), requests to join one that wants
// verification (6/11, kept until a manager answers) and the transfer of a
// flock to another member (6/33, 6/35).
#include "DemoServer/DemoServer.h"
#include "DemoServer/DemoRecords.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/FlockJoinCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"

#include <algorithm>
#include <cstring>
#include <ctime>


// Gives copies, each with its creator as the first member. The order inside m_flocks must stay as
// it is, because CreatorOf falls back on the first member there.
std::vector<stDemoTeam> CDemoServer::AllFlocksOf(uint32_t dwUser) const
{
    std::vector<stDemoTeam> flocks;
    for (const stDemoTeam& team : m_flocks) {
        if (team.Holds(dwUser))
            flocks.push_back(team);
    }
    for (stDemoTeam& team : flocks) {
        const auto creator = std::find(team.members.begin(), team.members.end(), CreatorOf(team));
        // Moves the creator to the front and keeps the others in order: members 11, 12, 13, 14
        // with creator 13 become 13, 11, 12, 14. A creator already in front changes nothing.
        if (creator != team.members.end())
            std::rotate(team.members.begin(), creator, creator + 1);
    }
    return flocks;
}

// A transfer recorded in m_flockCreators wins; without one the first member is the creator. Code
// that reorders or removes members therefore has to keep the first place right for flocks never
// transferred. An empty flock gives 0.
uint32_t CDemoServer::CreatorOf(const stDemoTeam& team) const
{
    const auto moved = m_flockCreators.find(team.dwID);
    if (moved != m_flockCreators.end())
        return moved->second;
    return team.members.empty() ? 0 : team.members.front();
}

// A flock whose version was never raised counts as 1, the number CreateFlock also writes into its
// main data.
uint32_t CDemoServer::FlockVersion(uint32_t dwFlockID) const
{
    const auto found = m_flockVersions.find(dwFlockID);
    return found != m_flockVersions.end() ? found->second : 1;
}

// The pointer leads into m_flocks itself and is good only while that element stays in place. Do
// not keep it across a change to the container, such as the one CreateFlock makes.
const stDemoTeam* CDemoServer::FindAnyFlock(uint32_t dwFlockID) const
{
    const auto found = std::find_if(m_flocks.begin(), m_flocks.end(), [&](const stDemoTeam& team) { return team.dwID == dwFlockID; });
    return found != m_flocks.end() ? &*found : nullptr;
}

stDemoTeam* CDemoServer::RunFlock(uint32_t dwFlockID)
{
    // The cast only saves a second search: this method is not const, so m_flocks may be written
    // here.
    return const_cast<stDemoTeam*>(FindAnyFlock(dwFlockID));
}

// The entry for flock records. Like OnFlockData it reads the second byte unchecked, so the record
// must already be known to hold two bytes.
bool CDemoServer::OnFlockMaking(uint32_t dwUser, const std::string& record)
{
    switch (static_cast<uint8_t>(record[1])) {
    // The braces keep allowed inside this case; without them the later labels would jump over its
    // construction and the switch would not compile.
    case protocol::GROUPUSER_PARA_CREATE_QUERY: {
        stFlockByteGroupUserCmd allowed;
        allowed.cmd = protocol::GROUPUSER_CMD;
        allowed.para = protocol::GROUPUSER_PARA_RESULT;
        allowed.byValue = protocol::FLOCK_CREATE_ALLOWED;
        // There is no flock yet, so the answer goes out under id 0.
        Deliver(dwUser, Bytes(allowed), 0);
        return true;
    }
    case protocol::GROUPUSER_PARA_CREATE: CreateFlock(dwUser, record); return true;
    case protocol::GROUPUSER_PARA_INVITE_MEMBERS: InviteToFlock(dwUser, record); return true;
    case protocol::GROUPUSER_PARA_DISPOSE: DisposeFlock(dwUser, record); return true;
    case protocol::GROUPUSER_PARA_DISPOSE_ANSWER: AnswerFlockDispose(dwUser, record); return true;
    // The three are tried in turn and the first to return true ends the chain. A para handled by
    // two of them would reach only the earlier one.
    default: return OnFlockAdmin(dwUser, record) || OnFlockData(dwUser, record) || PassFlockMagicFace(dwUser, record);
    }
}

// Stores the flock first, then sends its maker the acceptance with the new id, the main data and
// the flock data. He is the only member, so nobody else is told.
void CDemoServer::CreateFlock(uint32_t dwUser, const std::string& record)
{
    stCreateFlockGroupUserCmd create;
    if (!ReadAs(record, create) || create.szName[0] == '\0') {
        Log(Name(dwUser) + ": a flock without a name dropped");
        return;
    }
    stDemoTeam team;
    // The counter rises after use, so the first flock made gets kFirstCreatedFlock itself and the
    // next one the id after it.
    team.dwID = kFirstCreatedFlock + m_dwCreatedFlocks++;
    // strnlen stops one byte short of the field's end, so a name without a closing zero is cut and
    // never read past the field.
    team.name.assign(create.szName, strnlen(create.szName, sizeof(create.szName) - 1));
    // Being the first member makes him the creator in CreatorOf; nothing is written to
    // m_flockCreators.
    team.members.push_back(dwUser);
    const bool bKnownRule = create.byJoinRule >= protocol::FLOCK_JOIN_VERIFY && create.byJoinRule <= protocol::FLOCK_JOIN_ANYBODY;
    // An unknown rule becomes verification, so a bad value never opens the flock to everybody.
    team.byJoinRule = bKnownRule ? create.byJoinRule : protocol::FLOCK_JOIN_VERIFY;
    team.wKind = create.wCategory;
    team.wSubKind = create.wSubCategory;
    // The list takes a copy. From here team is only a source for the records below, and a change
    // to it would not reach the kept flock.
    m_flocks.push_back(team);

    stFlockByteGroupUserCmd accepted;
    accepted.cmd = protocol::GROUPUSER_CMD;
    accepted.para = protocol::GROUPUSER_PARA_RESULT;
    accepted.dwFlockID = team.dwID;
    accepted.byValue = protocol::FLOCK_CREATE_ACCEPTED;
    Deliver(dwUser, Bytes(accepted), team.dwID);
    stGroupMainDataGroupUserCmd main;
    main.dwFlockID = team.dwID;
    appCopyText(main.szName, team.name.c_str(), sizeof(main.szName));
    main.dwVersion = 1;
    main.wMainData1 = create.wCategory;
    main.wMainData2 = create.wSubCategory;
    Deliver(dwUser, Bytes(main), team.dwID);
    // Makes the flock's run entry, with defaults for the rest. The introduction is not in the
    // records sent here; FlockInfoRecord passes it on later.
    m_flockRuns[team.dwID].intro.assign(create.szIntroduction, strnlen(create.szIntroduction, sizeof(create.szIntroduction) - 1));
    Deliver(dwUser, FlockDataRecord(team), team.dwID);
    Log(Name(dwUser) + " created flock " + std::to_string(team.dwID));
}

// A member need not be a manager to invite: FlockOf is the only test of his right. The record is a
// fixed head followed by dwCount ids of four bytes each.
void CDemoServer::InviteToFlock(uint32_t dwUser, const std::string& record)
{
    stInviteMembersGroupUserCmd head;
    stDemoTeam team;
    // The count is capped before it is multiplied, so the size sum stays small. With 3 invited the
    // record must hold the head and 12 more bytes.
    if (!ReadAs(record, head) || head.dwCount > stInviteMembersGroupUserCmd::kMaxInvited ||
        record.size() < sizeof(head) + head.dwCount * sizeof(uint32_t) || !FlockOf(dwUser, head.dwFlockID, team)) {
        Log(Name(dwUser) + ": an invitation of " + std::to_string(record.size()) + " bytes dropped");
        return;
    }
    const stDemoUser* pInviter = m_world.Find(dwUser);
    stInviteGroupUserCmd invitation;
    invitation.cmd = protocol::GROUPUSER_CMD;
    invitation.para = protocol::GROUPUSER_PARA_INVITE;
    invitation.dwFlockID = team.dwID;
    invitation.dwUserID = dwUser;
    FillCounted(invitation.byName, pInviter ? pInviter->nickName : std::string());
    FillCounted(invitation.byFlockName, team.name);
    invitation.byKind = 2;
    // Carries the inviter's standing in the flock, which is 0 for an ordinary member.
    invitation.byAnswer = static_cast<uint8_t>(FlockMask(team, dwUser));
    for (uint32_t i = 0; i < head.dwCount; ++i) {
        uint32_t dwInvited = 0;
        // Copied byte by byte because an id inside the string need not be aligned for a direct
        // read. The third id, i = 2, starts 8 bytes after the head.
        memcpy(&dwInvited, record.data() + sizeof(head) + i * sizeof(uint32_t), sizeof(dwInvited));
        // Members and unknown users are passed over without stopping the rest. The count logged at
        // the end is the number asked for, these included.
        if (team.Holds(dwInvited) || !m_world.Find(dwInvited))
            continue;
        // Kept before the sending. One entry stands per flock and invited user, so a second
        // invitation replaces the inviter of the first.
        m_flockInvitations[{team.dwID, dwInvited}] = dwUser;
        Deliver(dwInvited, Bytes(invitation), team.dwID);
    }
    Log(Name(dwUser) + " invited " + std::to_string(head.dwCount) + " into flock " + std::to_string(team.dwID));
}

// The flock's rule decides: anybody joins at once, verification keeps the request and shows it to
// the managers, and under another rule the request ends without an answer.
void CDemoServer::AskToJoinFlock(uint32_t dwUser, const std::string& record)
{
    stRequestJoinFlockGroupUserCmd join;
    ReadAs(record, join);
    Log(Name(dwUser) + " asked to join flock " + std::to_string(join.dwFlockID));
    stDemoTeam* pFlock = RunFlock(join.dwFlockID);
    // A flock without members has no manager to answer, and a member has nothing to ask for.
    if (!pFlock || pFlock->members.empty() || pFlock->Holds(dwUser))
        return;
    if (pFlock->byJoinRule == protocol::FLOCK_JOIN_ANYBODY)
        return JoinFlock(*pFlock, dwUser, dwUser, true);
    if (pFlock->byJoinRule != protocol::FLOCK_JOIN_VERIFY)
        return;
    stApplyGroupUserCmd apply;
    apply.cmd = protocol::GROUPUSER_CMD;
    apply.para = protocol::GROUPUSER_PARA_APPLY;
    apply.dwFlockID = pFlock->dwID;
    apply.dwUserID = dwUser;
    // Each copy takes the size of the target field, so the source fields in the join request must
    // be at least as long.
    memcpy(apply.szUserName, join.szNickName, sizeof(apply.szUserName));
    memcpy(apply.byText, join.szText, sizeof(apply.byText));
    appCopyText(apply.szFlockName, pFlock->name.c_str(), sizeof(apply.szFlockName));
    apply.dwValue = static_cast<uint32_t>(time(nullptr));
    // The finished record is kept, not its parts, so SendJoinRequests later repeats it with the
    // first time and flock name. Asking again replaces the earlier request for the same flock and
    // user.
    m_joinRequests[{pFlock->dwID, dwUser}] = Bytes(apply);
    for (uint32_t dwMember : pFlock->members) {
        if (IsFlockManager(*pFlock, dwMember))
            Deliver(dwMember, Bytes(apply), pFlock->dwID);
    }
}

// Brings a manager the requests still open in the flocks he manages at this moment, including ones
// made before he became a manager. Sending removes nothing, so an open request comes again with
// the next call.
void CDemoServer::SendJoinRequests(uint32_t dwUser)
{
    for (const auto& request : m_joinRequests) {
        // The key is flock id, then asking user. A request whose flock is not found is skipped and
        // left in the map.
        const stDemoTeam* pFlock = FindAnyFlock(request.first.first);
        if (pFlock && pFlock->Holds(dwUser) && IsFlockManager(*pFlock, dwUser))
            Deliver(dwUser, request.second, pFlock->dwID);
    }
}

namespace {
// Builds the notice the old creator gets about his transfer; dwUserID is the member the flock was
// offered to.
std::string FlockNotice(uint32_t dwFlockID, uint8_t byKind, uint32_t dwUserID)
{
    stFlockNoticeGroupUserCmd notice;
    notice.cmd = protocol::GROUPUSER_CMD;
    notice.para = protocol::GROUPUSER_PARA_SYSMSG_35;
    notice.dwFlockID = dwFlockID;
    notice.byKind = byKind;
    notice.dwUserID = dwUserID;
    return Bytes(notice);
}

// The kinds of the server's 6/35: done, failed, the member not logged on.
const uint8_t kDisposeDone = 1, kDisposeFailed = 3, kDisposeOffline = 4;
} // namespace

// Only makes an offer. The creator stays the same until AnswerFlockDispose hears yes from the
// member.
void CDemoServer::DisposeFlock(uint32_t dwUser, const std::string& record)
{
    stDisposeFlockGroupUserCmd request;
    stDemoTeam team;
    // The record must be readable before its ids are used. Only the present creator may offer, and
    // only to another member.
    if (!ReadAs(record, request) || !FlockOf(dwUser, request.dwFlockID, team) || CreatorOf(team) != dwUser ||
        request.dwUserID == dwUser || !team.Holds(request.dwUserID)) {
        Log(Name(dwUser) + ": a transfer of flock " + std::to_string(request.dwFlockID) + " dropped");
        return;
    }
    // The offer is not kept for a later logon: the creator hears that the member is away and has
    // to try again.
    if (!IsLoggedOn(request.dwUserID)) {
        Deliver(dwUser, FlockNotice(team.dwID, kDisposeOffline, request.dwUserID), team.dwID);
        return;
    }
    // Holds the offered member, then the creator. A flock has one open offer; a new one replaces
    // it, and the member offered before then fails the check in AnswerFlockDispose.
    m_flockOffers[team.dwID] = {request.dwUserID, dwUser};
    stTwoIdsGroupUserCmd offer;
    offer.cmd = protocol::GROUPUSER_CMD;
    offer.para = protocol::GROUPUSER_PARA_SYSMSG_34;
    offer.dwFirst = team.dwID;
    offer.dwSecond = dwUser;
    Deliver(request.dwUserID, Bytes(offer), team.dwID);
    Log(Name(dwUser) + " offered flock " + std::to_string(team.dwID) + " to " + Name(request.dwUserID));
}

void CDemoServer::AnswerFlockDispose(uint32_t dwUser, const std::string& record)
{
    stDisposeFlockAnswerGroupUserCmd answer;
    ReadAs(record, answer);
    const auto offer = m_flockOffers.find(answer.dwFlockID);
    stDemoTeam team;
    // Only the member named in the open offer may answer, and he must still be in the flock. His
    // answer alone cannot make him creator.
    if (offer == m_flockOffers.end() || offer->second.first != dwUser || !FlockOf(dwUser, answer.dwFlockID, team)) {
        Log(Name(dwUser) + ": an answer about flock " + std::to_string(answer.dwFlockID) + " nobody offered him dropped");
        return;
    }
    // Taken out before the erase below, which ends the life of the iterator.
    const uint32_t dwOldCreator = offer->second.second;
    // Only 1, yes, and 2, no, settle the offer. Another value leaves it open, so a proper answer
    // can still follow.
    if (answer.byAnswer != 1 && answer.byAnswer != 2)
        return;
    m_flockOffers.erase(offer);
    if (answer.byAnswer == 2) {
        Deliver(dwOldCreator, FlockNotice(team.dwID, kDisposeFailed, dwUser), team.dwID);
        Log(Name(dwUser) + " refused flock " + std::to_string(team.dwID));
        return;
    }
    // The change is made here and not in the order of the members; CreatorOf looks into this map
    // first.
    m_flockCreators[team.dwID] = dwUser;
    const uint32_t dwVersion = NextFlockVersion(team.dwID);
    stCreatorGroupUserCmd creator;
    creator.cmd = protocol::GROUPUSER_CMD;
    creator.para = protocol::GROUPUSER_PARA_CREATOR;
    creator.dwFlockID = team.dwID;
    creator.dwNewCreatorID = dwUser;
    creator.dwVersion = dwVersion;
    // The whole flock, old and new creator included, learns of the change first; the notice that
    // closes the old creator's request follows it.
    for (uint32_t dwMember : team.members)
        Deliver(dwMember, Bytes(creator), team.dwID);
    Deliver(dwOldCreator, FlockNotice(team.dwID, kDisposeDone, dwUser), team.dwID);
    Log(Name(dwUser) + " took flock " + std::to_string(team.dwID) + " over");
}
