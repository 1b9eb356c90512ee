// The demo server's friends: the friend requests of the relation (5/10 asks,
// 5/12 adds, 5/15 asks with a text, 5/17 and 5/20 answer), the remarks an
// owner keeps on his friends (5/27), his groups and their order (5/5 moves
// or copies, 5/6 makes or renames, 5/7 deletes, 5/47 reorders and is
// answered with itself), his black list (5/37) and the main window's inline
// nickname and signature (3/18, 3/3), all kept for the run and sent back
// with the next logon's 5/1.
#include "DemoServer/DemoServer.h"
#include "DemoServer/DemoRecords.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>

namespace {
// The results of 5/11: anybody may add him, a verification first, nobody.
const uint8_t kAddAnybody = 1, kAddVerified = 2, kAddNobody = 3;
// 5/17's results: accepted and added back, accepted.
const uint8_t kAcceptAndAdd = 1, kAccept = 2;
// The default group, always a valid target in MoveFriend because it is made when needed. It also
// takes in those left over from a deleted group.
const uint16_t kFirstFriendGroup = 1;
// Members of this group do not count as friends in IsFriendOf, and so they do not get the owner's
// friends' treatment in WatchersOf either.
const uint16_t kBlackListGroup = 3;
// The ids of the groups an owner names himself, and how many he may have.
const uint16_t kFirstCustomGroup = 10, kLastCustomGroup = 24;
// Matches the id range above: 10 to 24 gives 15 ids. Change the three numbers together.
const size_t kMaxCustomGroups = 15;

// Guards the built-in groups: ids outside the range, such as 1 and 3, can be neither renamed nor
// deleted nor reordered.
bool IsCustomGroup(uint16_t wGroupID) { return wGroupID >= kFirstCustomGroup && wGroupID <= kLastCustomGroup; }
// The size of the text field with its closing zero, so 32 bytes of text fit. In a friend request
// the head number starts right after these 33 bytes.
const size_t kRequestTextField = 33;
} // namespace

// Reads the first two bytes unchecked, so the record must be known to hold them. True means the
// record was one of these, even if its handler dropped it; false leaves it to the caller.
bool CDemoServer::OnFriends(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    if (cmd == protocol::MAINCHAR_CMD && (para == protocol::MAINCHAR_PARA_MOOD || para == protocol::MAINCHAR_PARA_NICKNAME)) {
        PassInlineEdit(dwUser, record);
        return true;
    }
    if (cmd != protocol::RELATION_CMD)
        return false;
    switch (para) {
    case protocol::RELATION_PARA_ADD_REQUEST: AnswerAddRequest(dwUser, record); return true;
    case protocol::RELATION_PARA_ADD_DIRECT: AddFriendDirectly(dwUser, record); return true;
    case protocol::RELATION_PARA_VERIFY_REQUEST: AskToBeFriends(dwUser, record); return true;
    case protocol::RELATION_PARA_VERIFY_ANSWER: AnswerFriendRequest(dwUser, record); return true;
    case protocol::RELATION_PARA_VERIFY_REFUSE: RefuseFriendRequest(dwUser, record); return true;
    case protocol::RELATION_PARA_REMARK: KeepRemark(dwUser, record); return true;
    case protocol::RELATION_PARA_DELETE_FRIEND: DeleteFriend(dwUser, record); return true;
    case protocol::RELATION_PARA_MOVE_FRIEND: MoveFriend(dwUser, record); return true;
    case protocol::RELATION_PARA_SET_GROUP: SetFriendGroup(dwUser, record); return true;
    case protocol::RELATION_PARA_DELETE_GROUP: DeleteFriendGroup(dwUser, record); return true;
    case protocol::RELATION_PARA_GROUP_ORDER: ReorderFriendGroup(dwUser, record); return true;
    case protocol::RELATION_PARA_BLACK_LIST: BlackListFriend(dwUser, record); return true;
    default: return false;
    }
}

// Only tells the asker which way is open to him; nobody is added here. Depending on the result,
// the adding itself comes through AddFriendDirectly or AskToBeFriends.
void CDemoServer::AnswerAddRequest(uint32_t dwUser, const std::string& record)
{
    stAddRequestRelationUserCmd ask;
    const stDemoUser* pTarget = ReadAs(record, ask) ? m_world.Find(ask.dwUserID) : nullptr;
    if (!pTarget || ask.dwUserID == dwUser) {
        Log(Name(dwUser) + ": a friend request for " + std::to_string(ask.dwUserID) + " dropped");
        return;
    }
    // Only the low byte of the setting holds the rule: 0x0102 is read as 2. AddFriendDirectly
    // masks the same byte and must stay in step.
    const uint8_t byRule = static_cast<uint8_t>(ProfileOf(ask.dwUserID).settings.dwAddFriendRule);
    stAddReplyRelationUserCmd reply;
    reply.cmd = protocol::RELATION_CMD;
    reply.para = protocol::RELATION_PARA_ADD_REPLY;
    reply.dwUserID = ask.dwUserID;
    appCopyText(reply.szName, pTarget->nickName.c_str(), sizeof(reply.szName));
    // A setting outside 1 to 3, such as 0, is answered as 2, so an unset rule asks for a
    // verification.
    reply.byResult = byRule >= kAddAnybody && byRule <= kAddNobody ? byRule : kAddVerified;
    reply.dwHeadNumber = pTarget->dwHeadNumber;
    reply.dwGroupID = ask.dwGroupID;
    Deliver(dwUser, Bytes(reply), ask.dwUserID);
}

// Puts the target on the sender's list only; the target's own groups do not change. The rule is
// tested again here, because a client could send this without having asked first.
void CDemoServer::AddFriendDirectly(uint32_t dwUser, const std::string& record)
{
    stAddDirectRelationUserCmd add;
    const stDemoUser* pTarget = ReadAs(record, add) ? m_world.Find(add.dwUserID) : nullptr;
    // Only someone anybody may add is added without his word.
    if (!pTarget || add.dwUserID == dwUser || (ProfileOf(add.dwUserID).settings.dwAddFriendRule & 0xFF) != kAddAnybody) {
        Log(Name(dwUser) + ": adding " + std::to_string(add.dwUserID) + " without a verification refused");
        return;
    }
    // Comes before the success record, so the sender's client has the friend's data and state when
    // it is told of the success. A target who is already a friend is not added twice, but the
    // success is still reported.
    MakeFriend(dwUser, add.dwUserID, add.wGroupID);
    stAddSucceededRelationUserCmd added;
    added.cmd = protocol::RELATION_CMD;
    added.para = protocol::RELATION_PARA_ADD_SUCCEEDED;
    added.dwUserID = add.dwUserID;
    appCopyText(added.szName, pTarget->nickName.c_str(), sizeof(added.szName));
    added.dwHeadNumber = pTarget->dwHeadNumber;
    Deliver(dwUser, Bytes(added), add.dwUserID);
    // The added user learns who put him on his list: id, name, head.
    const stDemoUser& me = *m_world.Find(dwUser);
    stAddedByRelationUserCmd told;
    told.dwUserID = dwUser;
    // A zeroed buffer of the full field size lets all 33 bytes be copied, with zeros after a short
    // name and the head number at its fixed place, offset 33.
    char szName[33] = {};
    appCopyText(szName, me.nickName.c_str(), sizeof(szName));
    memcpy(told.byRest, szName, sizeof(szName));
    memcpy(told.byRest + sizeof(szName), &me.dwHeadNumber, sizeof(me.dwHeadNumber));
    Deliver(add.dwUserID, Bytes(told), dwUser);
}

// Keeps the request until AnswerFriendRequest or RefuseFriendRequest removes it. Neither side's
// groups change yet.
void CDemoServer::AskToBeFriends(uint32_t dwUser, const std::string& record)
{
    stVerifyRequestRelationUserCmd ask;
    if (!ReadAs(record, ask) || !m_world.Find(ask.dwUserID) || ask.dwUserID == dwUser) {
        Log(Name(dwUser) + ": a friend request for " + std::to_string(ask.dwUserID) + " dropped");
        return;
    }
    // The key is the asked user, then the asker, so the requests waiting for one user are found by
    // his id. Asking again overwrites the text and group and leaves a single request.
    stFriendAsk& kept = m_friendAsks[{ask.dwUserID, dwUser}];
    kept.text = FieldText(ask.szText);
    // The group of the asker's own list in which he wants the new friend; it is needed again when
    // the answer comes.
    kept.wGroupID = ask.wGroupID;
    // One not logged on finds it at his next logon.
    Deliver(ask.dwUserID, FriendRequestRecord(dwUser, kept.text, kept.wGroupID), dwUser);
    Log(Name(dwUser) + " asks " + Name(ask.dwUserID) + " to be friends");
}

// Works only on a kept request, so a user cannot put himself on the list of someone who never
// asked. If 11 asked 12, the entry is {12, 11}: the answer 1 makes each the other's friend, the
// answer 2 puts 12 on 11's list only.
void CDemoServer::AnswerFriendRequest(uint32_t dwUser, const std::string& record)
{
    stVerifyAnswerRelationUserCmd answer;
    ReadAs(record, answer);
    const auto ask = m_friendAsks.find({dwUser, answer.dwUserID});
    // A value other than the two acceptances leaves the request waiting; a refusal has its own
    // record.
    if (ask == m_friendAsks.end() || (answer.byResult != kAcceptAndAdd && answer.byResult != kAccept)) {
        Log(Name(dwUser) + ": an answer to a friend request nobody made dropped");
        return;
    }
    const uint32_t dwAsker = answer.dwUserID;
    // Copied before the erase, after which the iterator may not be used.
    const uint16_t wAskerGroup = ask->second.wGroupID;
    m_friendAsks.erase(ask);
    const stDemoUser& me = *m_world.Find(dwUser);
    stRequestAcceptedRelationUserCmd accepted;
    accepted.dwUserID = dwUser;
    appCopyText(accepted.szName, me.nickName.c_str(), sizeof(accepted.szName));
    accepted.byAnswer = answer.byResult;
    accepted.dwValue = me.dwHeadNumber;
    accepted.wValue = wAskerGroup;
    // The asker hears of the acceptance before MakeFriend sends him the new friend's data.
    Deliver(dwAsker, Bytes(accepted), dwUser);
    MakeFriend(dwAsker, dwUser, wAskerGroup);
    // The answerer's side uses the group from his answer, not the one the asker chose for himself.
    if (answer.byResult == kAcceptAndAdd)
        MakeFriend(dwUser, dwAsker, answer.wGroupID);
    Log(Name(dwUser) + " accepted " + Name(dwAsker) + " as a friend");
}

// The refusal's text follows the fixed part, with its length in wLength. The request is removed,
// so the asker has to ask anew.
void CDemoServer::RefuseFriendRequest(uint32_t dwUser, const std::string& record)
{
    stVerifyRefuseRelationUserCmd refuse;
    const bool bRead = ReadAs(record, refuse);
    const auto ask = m_friendAsks.find({dwUser, refuse.dwUserID});
    // The announced length must really be there. This also makes sure that the substr below starts
    // inside the record or at its end.
    if (!bRead || ask == m_friendAsks.end() || record.size() < sizeof(refuse) + refuse.wLength) {
        Log(Name(dwUser) + ": a refusal of a friend request nobody made dropped");
        return;
    }
    m_friendAsks.erase(ask);
    const stDemoUser& me = *m_world.Find(dwUser);
    // Cut to 32 bytes: an announced length of 50 with 50 bytes present sends on the first 32.
    const std::string reason = record.substr(sizeof(refuse), std::min<size_t>(refuse.wLength, kRequestTextField - 1));
    stRequestRefusedRelationUserCmd refused;
    refused.dwUserID = dwUser;
    appCopyText(refused.szName, me.nickName.c_str(), sizeof(refused.szName));
    refused.dwValue = me.dwHeadNumber;
    // Taken from the cut text, so the length and the bytes that follow always agree.
    refused.wLength = static_cast<uint16_t>(reason.size());
    Deliver(refuse.dwUserID, Bytes(refused) + reason, dwUser);
    Log(Name(dwUser) + " refused " + Name(refuse.dwUserID) + " as a friend");
}

// The remark is private to its owner: nobody is told, and the subject need not be on his list of
// friends. A later remark replaces the whole earlier one.
void CDemoServer::KeepRemark(uint32_t dwUser, const std::string& record)
{
    stUserRemarkInfoRelationUserCmd remark;
    if (!ReadAs(record, remark) || !m_world.Find(remark.dwUserID)) {
        Log(Name(dwUser) + ": a remark on " + std::to_string(remark.dwUserID) + " dropped");
        return;
    }
    // Clears the sender's time, so the copy RemarkRecord gives back later does not carry it.
    remark.dwTimestamp = 0;
    m_remarks[{dwUser, remark.dwUserID}] = remark;
    Log(Name(dwUser) + " keeps a remark on " + Name(remark.dwUserID));
}

// Answers with an empty remark when none is kept, so the owner gets a record in both cases.
std::string CDemoServer::RemarkRecord(uint32_t dwOwner, uint32_t dwUser) const
{
    const auto kept = m_remarks.find({dwOwner, dwUser});
    stUserRemarkInfoRelationUserCmd reply = kept != m_remarks.end() ? kept->second : stUserRemarkInfoRelationUserCmd();
    // Needed for the empty record, which has no id of its own yet.
    reply.dwUserID = dwUser;
    return Bytes(reply);
}

// Changes the profile first and then tells the users who have him among their friends. FriendInfo
// reads the same profile, so later records carry the new text too.
void CDemoServer::PassInlineEdit(uint32_t dwUser, const std::string& record)
{
    stPersonBaseFields& person = ProfileOf(dwUser).base.person;
    std::string out = record;
    if (static_cast<uint8_t>(record[1]) == protocol::MAINCHAR_PARA_MOOD) {
        stUserMoodMainCharCmd mood;
        if (!ReadAs(record, mood))
            return Log(Name(dwUser) + ": a short signature dropped");
        // An empty signature is allowed and clears the old one, while an empty nickname is dropped
        // below.
        appCopyText(person.szMood, FieldText(mood.szMood).c_str(), sizeof(person.szMood));
        mood.dwTimestamp = 0;
        // The id is written here, not taken from the record, so a client can only speak for
        // itself.
        mood.dwUserID = dwUser;
        out = Bytes(mood);
    } else {
        stUserNickNameMainCharCmd nick;
        if (!ReadAs(record, nick) || nick.szNickName[0] == '\0')
            return Log(Name(dwUser) + ": an empty or short nickname dropped");
        appCopyText(person.szNickName, FieldText(nick.szNickName).c_str(), sizeof(person.szNickName));
        nick.dwTimestamp = 0;
        nick.dwUserID = dwUser;
        out = Bytes(nick);
    }
    // Watchers are those with him on their lists, not those on his; the two can differ, as
    // friendship is kept for each side.
    for (uint32_t dwWatcher : WatchersOf(dwUser))
        Deliver(dwWatcher, out, dwUser);
}

// The client has taken him off its tree already and waits for no answer;
// the run's lists follow, so the next logon agrees.
void CDemoServer::DeleteFriend(uint32_t dwUser, const std::string& record)
{
    stDeleteFriendRelationUserCmd cmd;
    if (!ReadAs(record, cmd))
        return;
    // Goes through all his groups, since a copied friend can be in several. The black list is one
    // of them, so this also takes a user off it. The other side's list stays.
    for (stDemoGroup& group : m_friendGroups) {
        if (group.dwOwner == dwUser)
            group.members.erase(std::remove(group.members.begin(), group.members.end(), cmd.dwUserID), group.members.end());
    }
    Log(Name(dwUser) + " took " + std::to_string(cmd.dwUserID) + " off his friends");
}

// The pointer leads into m_friendGroups and is dead after a group is added or erased. Finish with
// it before calling KeptFriendGroup or MakeFriend, which may add one.
stDemoGroup* CDemoServer::FindFriendGroup(uint32_t dwOwner, uint16_t wGroupID)
{
    for (stDemoGroup& group : m_friendGroups) {
        if (group.dwOwner == dwOwner && group.wID == wGroupID)
            return &group;
    }
    return nullptr;
}

// Finds the group or makes it. The name counts only for a new group; an existing one keeps its
// own, so a caller cannot rename with this.
stDemoGroup& CDemoServer::KeptFriendGroup(uint32_t dwOwner, uint16_t wGroupID, const std::string& name)
{
    if (stDemoGroup* pGroup = FindFriendGroup(dwOwner, wGroupID))
        return *pGroup;
    stDemoGroup group;
    group.dwOwner = dwOwner;
    group.wID = wGroupID;
    group.name = name;
    // May move all groups in memory, which ends earlier pointers and references to them, those of
    // other owners included.
    m_friendGroups.push_back(group);
    return m_friendGroups.back();
}

// The client has moved or copied him already and waits for no answer.
void CDemoServer::MoveFriend(uint32_t dwUser, const std::string& record)
{
    stMoveFriendRelationUserCmd cmd;
    stDemoGroup* pSource = ReadAs(record, cmd) ? FindFriendGroup(dwUser, cmd.wSourceGroupID) : nullptr;
    // The default group passes even if he does not have it yet, because it is made below. Other
    // targets must exist.
    const bool bTarget = cmd.wTargetGroupID == kFirstFriendGroup || FindFriendGroup(dwUser, cmd.wTargetGroupID);
    // The null test must stay in front, as the search reads the source's members. A friend who is
    // not in the source group is refused, so this record cannot bring in a stranger.
    if (!pSource || !bTarget || std::find(pSource->members.begin(), pSource->members.end(), cmd.dwUserID) == pSource->members.end() ||
        (cmd.byMode != protocol::MOVE_MODE_MOVE && cmd.byMode != protocol::MOVE_MODE_COPY)) {
        Log(Name(dwUser) + ": moving " + std::to_string(cmd.dwUserID) + " between groups he does not have refused");
        return;
    }
    // The source is finished with before KeptFriendGroup is called: making the target may move the
    // groups and leave pSource pointing nowhere. Copying skips only this step.
    if (cmd.byMode == protocol::MOVE_MODE_MOVE)
        pSource->members.erase(std::remove(pSource->members.begin(), pSource->members.end(), cmd.dwUserID), pSource->members.end());
    stDemoGroup& target = KeptFriendGroup(dwUser, cmd.wTargetGroupID, appWideToAnsi(L"我的好友"));
    // Keeps him once in the target, for instance when he is copied to a group that already has
    // him.
    if (std::find(target.members.begin(), target.members.end(), cmd.dwUserID) == target.members.end())
        target.members.push_back(cmd.dwUserID);
}

// A new group comes without a name; its name follows in a second 5/6.
void CDemoServer::SetFriendGroup(uint32_t dwUser, const std::string& record)
{
    stSetGroupRelationUserCmd cmd;
    if (!ReadAs(record, cmd) || !IsCustomGroup(cmd.wGroupID)) {
        Log(Name(dwUser) + ": a group of id " + std::to_string(cmd.wGroupID) + " refused: not one he may name");
        return;
    }
    const std::string name = FieldText(cmd.szName);
    // An existing group is only renamed, with its members kept; the limit below is for new ones.
    if (stDemoGroup* pGroup = FindFriendGroup(dwUser, cmd.wGroupID)) {
        pGroup->name = name;
        return;
    }
    const std::vector<stDemoGroup> groups = FriendGroupsOf(dwUser);
    // Counts only the groups with ids 10 to 24, so the built-in ones take no place. The cast makes
    // both sides signed, as count_if returns a signed count.
    if (std::count_if(groups.begin(), groups.end(), [](const stDemoGroup& g) { return IsCustomGroup(g.wID); }) >= static_cast<ptrdiff_t>(kMaxCustomGroups)) {
        Log(Name(dwUser) + ": a group past his " + std::to_string(kMaxCustomGroups) + " refused");
        return;
    }
    KeptFriendGroup(dwUser, cmd.wGroupID, name);
}

// The client has moved the members out first; any left go to 我的好友.
void CDemoServer::DeleteFriendGroup(uint32_t dwUser, const std::string& record)
{
    stDeleteGroupRelationUserCmd cmd;
    // A built-in group gives null here and is refused like a missing one.
    stDemoGroup* pGroup = ReadAs(record, cmd) && IsCustomGroup(cmd.wGroupID) ? FindFriendGroup(dwUser, cmd.wGroupID) : nullptr;
    if (!pGroup) {
        Log(Name(dwUser) + ": deleting group " + std::to_string(cmd.wGroupID) + " refused: none of his own");
        return;
    }
    // A copy, because the erase below destroys the group and its list.
    const std::vector<uint32_t> left = pGroup->members;
    // The distance from the start of the storage gives the index: a pointer to the fourth group
    // gives 3, and begin() + 3 is erased. pGroup must not be used afterwards.
    m_friendGroups.erase(m_friendGroups.begin() + (pGroup - m_friendGroups.data()));
    for (uint32_t dwFriend : left) {
        // Asked after the erase, so the deleted group no longer counts. A friend copied to another
        // group stays there and is not added to the default group.
        if (IsFriendOf(dwUser, dwFriend))
            continue;
        // Fetched anew for each friend; the first call makes the group if he has none, the later
        // ones find it.
        KeptFriendGroup(dwUser, kFirstFriendGroup, appWideToAnsi(L"我的好友")).members.push_back(dwFriend);
    }
}

// Two of his own groups change places; the client reorders on the answer.
void CDemoServer::ReorderFriendGroup(uint32_t dwUser, const std::string& record)
{
    stGroupOrderRelationUserCmd cmd;
    if (!ReadAs(record, cmd))
        return;
    // Positions count only his own named groups, while m_friendGroups holds the groups of all
    // owners. This list turns a position into an index there.
    std::vector<size_t> custom;
    for (size_t i = 0; i < m_friendGroups.size(); ++i) {
        if (m_friendGroups[i].dwOwner == dwUser && IsCustomGroup(m_friendGroups[i].wID))
            custom.push_back(i);
    }
    // Both positions are checked before they index the list. The id must match as well, so a
    // client whose order has drifted from the server's cannot move the wrong group.
    if (cmd.byCurrentOrder >= custom.size() || cmd.byNewOrder >= custom.size() ||
        m_friendGroups[custom[cmd.byCurrentOrder]].wID != cmd.wGroupID) {
        Log(Name(dwUser) + ": group " + std::to_string(cmd.wGroupID) + " is not at order " + std::to_string(cmd.byCurrentOrder));
        return;
    }
    // A plain exchange, not an insertion. With his groups at 2, 5 and 6, orders 0 and 2 exchange
    // entries 2 and 6, and the one at 5 stays.
    std::swap(m_friendGroups[custom[cmd.byCurrentOrder]], m_friendGroups[custom[cmd.byNewOrder]]);
    Deliver(dwUser, Bytes(cmd), 0);
}

// He leaves every group of the owner's for the black list, which is no
// friendship: he no longer sees the owner's presence.
void CDemoServer::BlackListFriend(uint32_t dwUser, const std::string& record)
{
    stUserIDRelationUserCmd cmd(protocol::RELATION_PARA_BLACK_LIST);
    if (!ReadAs(record, cmd) || cmd.dwUserID == dwUser || !m_world.Find(cmd.dwUserID))
        return;
    // The black list is cleaned too, so putting him there twice leaves him in it once.
    for (stDemoGroup& group : m_friendGroups) {
        if (group.dwOwner == dwUser)
            group.members.erase(std::remove(group.members.begin(), group.members.end(), cmd.dwUserID), group.members.end());
    }
    // Must stay after the loop, which would take him out again.
    KeptFriendGroup(dwUser, kBlackListGroup, appWideToAnsi(L"黑名单")).members.push_back(cmd.dwUserID);
    Log(Name(dwUser) + " put " + Name(cmd.dwUserID) + " on his black list");
}

// Adds to one side only; callers wanting both call it twice with the ids exchanged. The owner gets
// the friend's data with the group, then his state.
void CDemoServer::MakeFriend(uint32_t dwOwner, uint32_t dwFriend, uint16_t wGroupID)
{
    // Already in a group that counts as friendship: he is not moved to the asked group and no
    // record is sent.
    if (IsFriendOf(dwOwner, dwFriend))
        return;
    stDemoGroup* pGroup = nullptr;
    for (stDemoGroup& group : m_friendGroups) {
        if (group.dwOwner != dwOwner)
            continue;
        // The owner's first group is held in reserve until the asked one turns up. With groups 1,
        // 10 and 12, asking for 12 ends at 12, and asking for 11 stays at 1.
        if (!pGroup || group.wID == wGroupID)
            pGroup = &group;
        if (group.wID == wGroupID)
            break;
    }
    // An owner without a single group gets the default one, so a new friend always has a place.
    if (!pGroup) {
        stDemoGroup first;
        first.dwOwner = dwOwner;
        first.wID = kFirstFriendGroup;
        first.name = appWideToAnsi(L"我的好友");
        m_friendGroups.push_back(first);
        pGroup = &m_friendGroups.back();
    }
    pGroup->members.push_back(dwFriend);
    stAddedToGroupRelationUserCmd added;
    added.info = FriendInfo(dwOwner, dwFriend);
    // The group he was really put in, which may differ from the one asked for.
    added.wGroupID = pGroup->wID;
    Deliver(dwOwner, Bytes(added), dwFriend);
    // Sent second, so the client already has the friend when his state arrives.
    stUserStateRelationUserCmd state;
    state.dwUserID = dwFriend;
    state.wState = ShownState(dwFriend);
    Deliver(dwOwner, Bytes(state), dwFriend);
}

// Serves both the request sent at once and its repeat from SendFriendRequests, so the two have the
// same form. The asking user must be in the world, since Find's result is used without a test.
std::string CDemoServer::FriendRequestRecord(uint32_t dwFrom, const std::string& text, uint16_t wGroupID) const
{
    const stDemoUser& from = *m_world.Find(dwFrom);
    stFriendRequestRelationUserCmd cmd;
    cmd.dwUserID = from.dwID;
    appCopyText(cmd.szName, from.nickName.c_str(), sizeof(cmd.szName));
    // The text's 33 bytes, then the asking user's head number.
    appCopyText(cmd.szText, text.c_str(), kRequestTextField);
    // szText has to be longer than the 33 bytes of text by the size of the head number, which is
    // written right behind them.
    memcpy(cmd.szText + kRequestTextField, &from.dwHeadNumber, sizeof(from.dwHeadNumber));
    cmd.wValue = wGroupID;
    return Bytes(cmd);
}

// Repeats the requests that wait for this user. They stay kept after the sending and come again at
// each call until he accepts or refuses.
void CDemoServer::SendFriendRequests(uint32_t dwUser)
{
    for (const auto& ask : m_friendAsks) {
        if (ask.first.first != dwUser)
            continue;
        Deliver(dwUser, FriendRequestRecord(ask.first.second, ask.second.text, ask.second.wGroupID), ask.first.second);
        Log(Name(ask.first.second) + " asks " + Name(dwUser) + " to be friends");
    }
}

// Gives copies in the order of m_friendGroups, which is the order ReorderFriendGroup changes.
// Changes to the result do not reach the kept groups.
std::vector<stDemoGroup> CDemoServer::FriendGroupsOf(uint32_t dwOwner) const
{
    std::vector<stDemoGroup> out;
    std::copy_if(m_friendGroups.begin(), m_friendGroups.end(), std::back_inserter(out),
                 [&](const stDemoGroup& group) { return group.dwOwner == dwOwner; });
    return out;
}

// Asks in one direction: whether the owner has him, not the reverse. A user who stands only on the
// owner's black list is not his friend.
bool CDemoServer::IsFriendOf(uint32_t dwOwner, uint32_t dwFriend) const
{
    return std::any_of(m_friendGroups.begin(), m_friendGroups.end(), [&](const stDemoGroup& group) {
        return group.dwOwner == dwOwner && group.wID != kBlackListGroup &&
               std::find(group.members.begin(), group.members.end(), dwFriend) != group.members.end();
    });
}

// Turns the question round by asking it of each user of the world. Someone who has dwUser only on
// his black list is left out and hears no more of his changes.
std::vector<uint32_t> CDemoServer::WatchersOf(uint32_t dwUser) const
{
    std::vector<uint32_t> out;
    for (const stDemoUser& user : m_world.Users()) {
        if (IsFriendOf(user.dwID, dwUser))
            out.push_back(user.dwID);
    }
    return out;
}

// The friend as this owner sees him: nickname and signature come from the friend's profile, the
// remark name from the owner's own remark.
stUserBaseInfo CDemoServer::FriendInfo(uint32_t dwOwner, uint32_t dwFriend)
{
    const stPersonBaseFields& person = ProfileOf(dwFriend).base.person;
    // Zeroed at the start, so the remark name is empty when the owner keeps none.
    stUserBaseInfo info = {};
    info.dwUserID = dwFriend;
    // The copies here take the size of the target, so the profile's fields must be at least as
    // long as those of stUserBaseInfo.
    memcpy(info.szNickName, person.szNickName, sizeof(info.szNickName));
    memcpy(info.szMood, person.szMood, sizeof(info.szMood));
    uint8_t byKind = 0;
    char szFile[65] = {};
    // HeadOf also gives a kind and a file, which need somewhere to go; only the head number enters
    // the record.
    HeadOf(dwFriend, info.dwHeadNumber, byKind, szFile);
    const auto remark = m_remarks.find({dwOwner, dwFriend});
    if (remark != m_remarks.end())
        memcpy(info.szRemarkName, remark->second.szRemarkName, sizeof(info.szRemarkName));
    return info;
}
