// The demo server's discussion groups: making one (6/70), adding members
// (6/73), renaming (6/83), passing messages (6/79) and leaving (6/75).
#include "DemoServer/DemoServer.h"
#include "DemoServer/DemoRecords.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/GroupUserCmd.h"

#include <algorithm>
#include <cstring>

namespace {
// Serves two ends: testing that a sender belongs to the group he acts on, and keeping a user from
// entering a member list twice.
bool Holds(const stDemoTeam& team, uint32_t dwUserID)
{
    return std::find(team.members.begin(), team.members.end(), dwUserID) != team.members.end();
}

// The entries after a head, when the record holds exactly nCount of them.
bool ReadEntries(const std::string& record, size_t nHead, size_t nCount, std::vector<stDisGrpMemberEntry>& entries)
{
    // A short record is padded to whole cipher blocks: the count says
    // where the entries end.
    if (nCount > kDisGrpMaxMembers || record.size() < nHead + nCount * sizeof(stDisGrpMemberEntry))
        return false;
    // The count has been held against the limit and the record's size by now, so a count from the
    // client cannot cause a large allocation or a read past the record.
    entries.resize(nCount);
    // An empty vector may have a null data(), which memcpy must not be given even for zero bytes.
    if (nCount)
        memcpy(entries.data(), record.data() + nHead, nCount * sizeof(stDisGrpMemberEntry));
    return true;
}
} // namespace

// The pointer leads into the m_discussions vector. It is good only until a group is added or
// erased, so a handler looks it up anew for each record and does not keep it.
stDemoTeam* CDemoServer::FindDiscussion(uint32_t dwGroupID)
{
    for (stDemoTeam& team : m_discussions) {
        if (team.dwID == dwGroupID)
            return &team;
    }
    return nullptr;
}

// The whole group as a client gets it when it is made, when he is invited into it and when he asks
// for its members: the head, then the ID of each member.
std::string CDemoServer::DiscussionRecord(const stDemoTeam& team) const
{
    stDiscussGroupGroupUserCmd head;
    head.cmd = protocol::GROUPUSER_CMD;
    head.para = protocol::GROUPUSER_PARA_DISCUSS_GROUP;
    head.dwGroupID = team.dwID;
    // The count is a single byte. The loop below runs to this count and not to the size of the
    // list, so head and entries agree even when the cap applies: 300 members would give 255 in
    // both.
    head.byCount = static_cast<uint8_t>(std::min<size_t>(team.members.size(), 255));
    // A lookup that adds nothing, as this method is const. A group without a stored version counts
    // as version 1, the same start the handlers use when they raise it.
    auto version = m_discussionVersions.find(team.dwID);
    head.dwVersion = version != m_discussionVersions.end() ? version->second : 1;
    appCopyText(head.szName, team.name.c_str(), sizeof(head.szName));
    std::string record = Bytes(head);
    for (size_t i = 0; i < head.byCount; ++i)
        Append(record, team.members[i]);
    return record;
}

// True means the parameter belongs to discussion groups, even if the handler then refused the
// request; false leaves the record to the caller. The record must hold at least two bytes.
bool CDemoServer::OnDiscussion(uint32_t dwUser, const std::string& record)
{
    const uint8_t para = static_cast<uint8_t>(record[1]);
    if (para == protocol::GROUPUSER_PARA_DISCUSS_CREATE)
        CreateDiscussion(dwUser, record);
    else if (para == protocol::GROUPUSER_PARA_DISCUSS_INVITE)
        InviteToDiscussion(dwUser, record);
    else if (para == protocol::GROUPUSER_PARA_DISCUSS_PUBLIC)
        RenameDiscussion(dwUser, record);
    else if (para == protocol::GROUPUSER_PARA_DISCUSS_CHAT)
        PassDiscussChat(dwUser, record);
    else if (para == protocol::GROUPUSER_PARA_DISCUSS_LEAVE)
        LeaveDiscussion(dwUser, record);
    else if (para == protocol::GROUPUSER_PARA_DISCUSS_MEMBERS)
        SendDiscussionMembers(dwUser, record);
    else
        return false;
    return true;
}

// The people are counted only after the list has been filtered, and nothing is stored until the
// group has passed, so a refused request leaves no trace but the log line.
void CDemoServer::CreateDiscussion(uint32_t dwUser, const std::string& record)
{
    stCreateDisGrpGroupUserCmd head;
    std::vector<stDisGrpMemberEntry> entries;
    if (!ReadAs(record, head) || !ReadEntries(record, sizeof(head), head.byCount, entries)) {
        Log(Name(dwUser) + ": a discussion group request of " + std::to_string(record.size()) + " bytes dropped");
        return;
    }
    stDemoTeam team;
    team.name = FieldText(head.szName);
    // The maker goes in first, so he is a member even if his list leaves him out, and naming
    // himself does not add him twice.
    team.members.push_back(dwUser);
    for (const stDisGrpMemberEntry& entry : entries) {
        // Unknown users and repeated ones are left out without a word.
        if (m_world.Find(entry.dwUserID) && !Holds(team, entry.dwUserID))
            team.members.push_back(entry.dwUserID);
    }
    // The maker is included in the count: with two others he makes three. If those two entries
    // name the same user, only two people are left and the group is refused.
    if (team.name.empty() || team.members.size() < 3 || team.members.size() > kDisGrpMaxMembers) {
        Log(Name(dwUser) + ": a discussion group without a name or of fewer than 3 or more than 20 people refused");
        return;
    }
    team.dwID = 1;
    // One above the highest ID in use: groups 3 and 7 give 8, and an empty list gives 1.
    for (const stDemoTeam& other : m_discussions)
        team.dwID = std::max(team.dwID, other.dwID + 1);
    m_discussions.push_back(team);
    // Set rather than added if absent: the ID of a group that is gone can be given out again, and
    // its version is still in the map, since leaving does not erase it.
    m_discussionVersions[team.dwID] = 1;
    Log(Name(dwUser) + ": discussion group " + std::to_string(team.dwID) + " made with " +
        std::to_string(team.members.size()) + " people");
    stOneIdGroupUserCmd made;
    made.cmd = protocol::GROUPUSER_CMD;
    made.para = protocol::GROUPUSER_PARA_DISCUSS_NEW;
    made.dwID = team.dwID;
    // The maker is told the new ID first; after that every member, the maker too, gets the whole
    // group.
    Deliver(dwUser, Bytes(made), team.dwID);
    const std::string whole = DiscussionRecord(team);
    for (uint32_t dwMember : team.members)
        Deliver(dwMember, whole, team.dwID);
}

// Any member may invite. Those who were in the group get only the IDs of the newcomers, and the
// newcomers get the whole group.
void CDemoServer::InviteToDiscussion(uint32_t dwUser, const std::string& record)
{
    stAddDisGrpUserGroupUserCmd head;
    std::vector<stDisGrpMemberEntry> entries;
    if (!ReadAs(record, head) || !ReadEntries(record, sizeof(head), head.dwCount, entries)) {
        Log(Name(dwUser) + ": an invitation of " + std::to_string(record.size()) + " bytes dropped");
        return;
    }
    stDemoTeam* pTeam = FindDiscussion(head.dwGroupID);
    if (!pTeam || !Holds(*pTeam, dwUser)) {
        Log(Name(dwUser) + ": an invitation into discussion group " + std::to_string(head.dwGroupID) +
            " he is no member of refused");
        return;
    }
    // A copy taken before anyone is added, so that the two audiences can be told apart below.
    const std::vector<uint32_t> before = pTeam->members;
    std::vector<uint32_t> joined;
    for (const stDisGrpMemberEntry& entry : entries) {
        // The limit is tested before each addition, so an invitation can be taken in part: with
        // one place left, the first suitable user joins and the rest are dropped.
        if (pTeam->members.size() >= kDisGrpMaxMembers)
            break;
        if (m_world.Find(entry.dwUserID) && !Holds(*pTeam, entry.dwUserID)) {
            pTeam->members.push_back(entry.dwUserID);
            joined.push_back(entry.dwUserID);
        }
    }
    // Nothing changed, so the version is not raised and nobody is told.
    if (joined.empty())
        return;
    // The world's groups start at version 1, as the logon sends them.
    const uint32_t dwVersion = ++m_discussionVersions.emplace(pTeam->dwID, 1).first->second;
    Log(Name(dwUser) + ": " + std::to_string(joined.size()) + " joined discussion group " + std::to_string(pTeam->dwID));
    stDiscussAddGroupUserCmd added;
    added.cmd = protocol::GROUPUSER_CMD;
    added.para = protocol::GROUPUSER_PARA_DISCUSS_ADD;
    added.dwGroupID = pTeam->dwID;
    added.dwVersion = dwVersion;
    added.dwCount = static_cast<uint32_t>(joined.size());
    std::string notice = Bytes(added);
    for (uint32_t dwUserID : joined)
        Append(notice, dwUserID);
    for (uint32_t dwMember : before)
        Deliver(dwMember, notice, pTeam->dwID);
    // Built after the additions and the new version, so the newcomers find themselves in it and
    // hold the same version as the others.
    const std::string whole = DiscussionRecord(*pTeam);
    for (uint32_t dwUserID : joined)
        Deliver(dwUserID, whole, pTeam->dwID);
}

// Any member may rename the group, but not to an empty name. The renamer is among the members
// told, so he gets the new version too.
void CDemoServer::RenameDiscussion(uint32_t dwUser, const std::string& record)
{
    stDiscussInfoGroupUserCmd cmd;
    if (!ReadAs(record, cmd)) {
        Log(Name(dwUser) + ": a rename of " + std::to_string(record.size()) + " bytes dropped");
        return;
    }
    stDemoTeam* pTeam = FindDiscussion(cmd.dwGroupID);
    const std::string name = FieldText(cmd.szName);
    if (!pTeam || !Holds(*pTeam, dwUser) || name.empty()) {
        Log(Name(dwUser) + ": a rename of discussion group " + std::to_string(cmd.dwGroupID) + " refused");
        return;
    }
    pTeam->name = name;
    // emplace leaves a stored version alone and puts in 1 where there is none, so a first change
    // gives 2. The client's own record is sent on as the answer, hence its version is overwritten
    // with the server's.
    cmd.dwVersion = ++m_discussionVersions.emplace(pTeam->dwID, 1).first->second;
    Log(Name(dwUser) + ": discussion group " + std::to_string(pTeam->dwID) + " renamed");
    const std::string answer = Bytes(cmd);
    for (uint32_t dwMember : pTeam->members)
        Deliver(dwMember, answer, pTeam->dwID);
}

// The sender must be a member and have a connection, which PassFlockChat needs along with the
// group. A message that fails a test is logged and goes to nobody.
void CDemoServer::PassDiscussChat(uint32_t dwUser, const std::string& record)
{
    stDisGrpChatMsgGroupUserCmd message;
    // Frames pad records to whole cipher blocks: the text length says where it ends.
    if (!ReadAs(record, message) || message.wLength == 0 || record.size() < sizeof(message) + message.wLength) {
        Log(Name(dwUser) + " sent a discussion message shorter than its text: dropped");
        return;
    }
    const stDemoTeam* pTeam = FindDiscussion(message.dwGroupID);
    stConnection* pFrom = ConnectionOf(dwUser);
    if (!pTeam || !Holds(*pTeam, dwUser) || !pFrom) {
        Log(Name(dwUser) + ": a message to discussion group " + std::to_string(message.dwGroupID) + " he is no member of dropped");
        return;
    }
    // Cut to the head and its text, so the padding of the sender's record is not passed on as part
    // of the message.
    PassFlockChat(*pFrom, *pTeam, record.substr(0, sizeof(message) + message.wLength));
}

// A request that cannot be read, names an unknown group or comes from someone outside the group is
// ignored without an answer.
void CDemoServer::LeaveDiscussion(uint32_t dwUser, const std::string& record)
{
    stQuitDiscussGroupUserCmd quit;
    if (!ReadAs(record, quit))
        return;
    stDemoTeam* pTeam = FindDiscussion(quit.dwGroupID);
    if (!pTeam || !Holds(*pTeam, dwUser))
        return;
    // The leaver is taken out before the notice goes round, so only those who stay receive it.
    pTeam->members.erase(std::remove(pTeam->members.begin(), pTeam->members.end(), dwUser), pTeam->members.end());
    const uint32_t dwGroupID = pTeam->dwID;
    const uint32_t dwVersion = ++m_discussionVersions.emplace(dwGroupID, 1).first->second;
    Log(Name(dwUser) + " left discussion group " + std::to_string(dwGroupID));
    stDiscussLeftGroupUserCmd left;
    left.cmd = protocol::GROUPUSER_CMD;
    left.para = protocol::GROUPUSER_PARA_DISCUSS_LEFT;
    left.dwGroupID = dwGroupID;
    left.dwVersion = dwVersion;
    left.dwUserID = dwUser;
    const std::string notice = Bytes(left);
    for (uint32_t dwMember : pTeam->members)
        Deliver(dwMember, notice, dwGroupID);
    // The last member takes the group with him. This has to come last, because erasing from the
    // vector invalidates pTeam. The difference of the pointers is the group's index: two places
    // past data() is index 2.
    if (pTeam->members.empty())
        m_discussions.erase(m_discussions.begin() + (pTeam - m_discussions.data()));
}

void CDemoServer::SendDiscussionMembers(uint32_t dwUser, const std::string& record)
{
    stDiscussRequestGroupUserCmd ask;
    // The ID is looked up only when the record could be read; otherwise the pointer is null and
    // the request is dropped with the unknown groups.
    const stDemoTeam* pTeam = ReadAs(record, ask) ? FindDiscussion(ask.dwGroupID) : nullptr;
    if (!pTeam || !Holds(*pTeam, dwUser))
        return Log(Name(dwUser) + " asked the members of a discussion group he is not in: ignored");
    Deliver(dwUser, DiscussionRecord(*pTeam), pTeam->dwID);
}
