// What the demo server keeps of a flock for the run and passes to its
// members logged on: the data page (6/28), the cards (6/52, 6/37, 6/55),
// the join rule (6/39), the pictures' permission (6/96) and the receive
// modes kept on the server (6/45); and the records built from them.
#include "DemoServer/DemoServer.h"
#include "DemoServer/DemoRecords.h"

#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/Flock.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"

#include <algorithm>

namespace {
// The receive mode 6/44 answers for a member who kept none on the server:
// his client's own shows.
const uint8_t kNoReceiveModeKept = 5;
// SaveMemberCard both keeps this value with the card and sends it in the name record, so the
// stored card and what the members are told agree.
const uint8_t kCardNameEntered = 1;

// Only these four sizes pass. SaveFlockData skips another number, such as 120 or 0, and the limit
// kept before stays in force.
bool IsMemberLimit(uint32_t dwLimit)
{
    return dwLimit == 50 || dwLimit == 100 || dwLimit == 150 || dwLimit == 200;
}
} // namespace

// Picks the handler by the second byte alone, so the caller must have made sure that the record
// holds at least two bytes. True means the record belonged here, even when its handler refused it;
// false lets OnFlockMaking try the next handler in its chain.
bool CDemoServer::OnFlockData(uint32_t dwUser, const std::string& record)
{
    switch (static_cast<uint8_t>(record[1])) {
    case protocol::GROUPUSER_PARA_UPDATE_GROUP: SaveFlockData(dwUser, record); return true;
    case protocol::GROUPUSER_PARA_SET_CARD: SaveOwnCard(dwUser, record); return true;
    case protocol::GROUPUSER_PARA_CARD_NAME: PassCardName(dwUser, record); return true;
    case protocol::GROUPUSER_PARA_MANAGER_SET_CARD: SaveMemberCard(dwUser, record); return true;
    case protocol::GROUPUSER_PARA_SET_VERIFY_TYPE: SetJoinRule(dwUser, record); return true;
    case protocol::GROUPUSER_PARA_FLOCK_FLAG: SetFlockPictures(dwUser, record); return true;
    case protocol::GROUPUSER_PARA_RECEIVE_MODE: KeepReceiveMode(dwUser, record); return true;
    default: return false;
    }
}

// Writes the page into the flock itself and its run data, then sends the members a record built
// from what was stored, not the sender's bytes. The sender gets it too, as one of the members.
void CDemoServer::SaveFlockData(uint32_t dwUser, const std::string& record)
{
    stFlockInfoGroupUserCmd data;
    // RunFlock gives a pointer into m_flocks, so the assignments below change the kept flock. A
    // record that cannot be read gives null and ends in the same refusal as an unknown flock.
    stDemoTeam* pFlock = ReadAs(record, data) ? RunFlock(data.dwFlockID) : nullptr;
    if (!pFlock || !IsFlockManager(*pFlock, dwUser)) {
        Log(Name(dwUser) + ": the data of flock " + std::to_string(data.dwFlockID) + " refused");
        return;
    }
    // Only the creator renames the flock; an administrator's page sends the
    // name it was shown.
    if (CreatorOf(*pFlock) == dwUser && data.szName[0])
        pFlock->name = FieldText(data.szName);
    // These fields are taken as they come, so an empty announcement clears the old one, unlike an
    // empty name, which is ignored.
    pFlock->announcement = FieldText(data.szAnnouncement);
    pFlock->wKind = data.wKind;
    pFlock->wSubKind = data.wSubKind;
    // The subscript makes a run entry with its defaults when the flock has none yet.
    stFlockRun& run = m_flockRuns[pFlock->dwID];
    run.intro = FieldText(data.szIntro);
    // A refused limit does not refuse the page: the rest is saved and sent with the old limit.
    if (IsMemberLimit(data.dwMemberLimit))
        run.dwMemberLimit = data.dwMemberLimit;
    // FlockInfoRecord reads the flock and its run entry, so it must come after the assignments
    // above or the members would get the old page.
    TellFlock(*pFlock, FlockInfoRecord(*pFlock));
    Log(Name(dwUser) + " saved the data of flock " + std::to_string(pFlock->dwID));
}

// A member writes his own card, so being in the flock is enough and no manager's right is asked.
// The key of the card is the sender's id, not one from the record.
void CDemoServer::SaveOwnCard(uint32_t dwUser, const std::string& record)
{
    stSetFlockCardGroupUserCmd set;
    stDemoTeam team;
    // A copy of the flock is enough here: the card is kept in m_flockRuns under the flock's id,
    // and the copy serves only for its id and its members.
    if (!ReadAs(record, set) || !FlockOf(dwUser, set.dwFlockID, team)) {
        Log(Name(dwUser) + ": a card for flock " + std::to_string(set.dwFlockID) + " he is not in dropped");
        return;
    }
    // A first card is made here by the subscript. The four texts are replaced together, so one
    // sent empty is cleared; byNameShown is left as it was.
    stKeptCard& card = m_flockRuns[team.dwID].cards[dwUser];
    card.name = FieldText(set.szCardName);
    card.phone = FieldText(set.szCardPhone);
    card.mail = FieldText(set.szCardMail);
    card.note = FieldText(set.szCardNote);
    // Any value but zero is kept as 1. While it is set, SaveMemberCard refuses a manager's change
    // to this card.
    card.byFixed = set.byFixedCard ? 1 : 0;
    // The record is built through CardOf, so it must follow the saving; an empty card name goes
    // out as the nickname.
    TellFlock(team, MemberCardRecord(team.dwID, dwUser));
    Log(Name(dwUser) + " saved his card in flock " + std::to_string(team.dwID));
}

// Changes only the name and its shown flag on the kept card; phone, mail, note and the fixed flag
// stay. The sender's record is then passed on with a new version in it.
void CDemoServer::PassCardName(uint32_t dwUser, const std::string& record)
{
    stCardNameGroupUserCmd name;
    stDemoTeam team;
    // A member names only himself; a manager's road is 6/55.
    if (!ReadAs(record, name) || name.dwUserID != dwUser || !FlockOf(dwUser, name.dwFlockID, team)) {
        Log(Name(dwUser) + ": a card name in flock " + std::to_string(name.dwFlockID) + " dropped");
        return;
    }
    stKeptCard& card = m_flockRuns[team.dwID].cards[dwUser];
    card.name = FieldText(name.szCardName);
    card.byNameShown = name.byCardNameShown;
    // The version has to be set before Bytes copies the record. For a flock with no version kept,
    // FlockVersion gives 1 and the members receive 2.
    name.dwVersion = NextFlockVersion(team.dwID);
    TellFlock(team, Bytes(name));
}

// The manager's counterpart of SaveOwnCard. The members get two records: the name with a new flock
// version, then the whole card.
void CDemoServer::SaveMemberCard(uint32_t dwUser, const std::string& record)
{
    stManagerSetFlockCardGroupUserCmd set;
    stDemoTeam* pFlock = ReadAs(record, set) ? RunFlock(set.dwFlockID) : nullptr;
    // The order of the tests matters: the later ones use pFlock and rely on the first to stop at
    // null. The target must be a member, and a card its owner has fixed is closed to the creator
    // as well as to administrators.
    if (!pFlock || !IsFlockManager(*pFlock, dwUser) || !pFlock->Holds(set.dwUserID) || CardOf(pFlock->dwID, set.dwUserID).byFixed) {
        Log(Name(dwUser) + ": the card of " + std::to_string(set.dwUserID) + " in flock " + std::to_string(set.dwFlockID) + " refused");
        return;
    }
    stKeptCard& card = m_flockRuns[pFlock->dwID].cards[set.dwUserID];
    card.name = FieldText(set.szCardName);
    card.phone = FieldText(set.szCardPhone);
    card.mail = FieldText(set.szCardMail);
    card.note = FieldText(set.szCardNote);
    // byFixed is not touched, so a manager's change never locks or unlocks the card for its owner.
    card.byNameShown = kCardNameEntered;
    stCardNameGroupUserCmd name;
    name.dwFlockID = pFlock->dwID;
    name.dwUserID = set.dwUserID;
    appCopyText(name.szCardName, card.name.c_str(), sizeof(name.szCardName));
    // Raised once for the whole change; only the name record carries it.
    name.dwVersion = NextFlockVersion(pFlock->dwID);
    name.byCardNameShown = kCardNameEntered;
    TellFlock(*pFlock, Bytes(name));
    TellFlock(*pFlock, MemberCardRecord(pFlock->dwID, set.dwUserID));
    Log(Name(dwUser) + " saved the card of " + Name(set.dwUserID) + " in flock " + std::to_string(pFlock->dwID));
}

// The rule is stored on the flock in m_flocks, where AskToJoinFlock reads it at the next request,
// so a change works at once. Requests already kept are not looked at again.
void CDemoServer::SetJoinRule(uint32_t dwUser, const std::string& record)
{
    stSetFlockVerifyTypeGroupUserCmd set;
    stDemoTeam* pFlock = ReadAs(record, set) ? RunFlock(set.dwFlockID) : nullptr;
    // The range test counts on the verify constant being the lowest rule and the anybody constant
    // the highest. A new rule outside them would be refused here and replaced in CreateFlock.
    if (!pFlock || !IsFlockManager(*pFlock, dwUser) || set.byVerifyType < protocol::FLOCK_JOIN_VERIFY ||
        set.byVerifyType > protocol::FLOCK_JOIN_ANYBODY) {
        Log(Name(dwUser) + ": a join rule of flock " + std::to_string(set.dwFlockID) + " refused");
        return;
    }
    pFlock->byJoinRule = set.byVerifyType;
    stReturnFlockVerifyTypeGroupUserCmd rule;
    rule.dwFlockID = pFlock->dwID;
    rule.byRule = pFlock->byJoinRule;
    TellFlock(*pFlock, Bytes(rule));
    Log(Name(dwUser) + " set the join rule of flock " + std::to_string(pFlock->dwID));
}

void CDemoServer::SetFlockPictures(uint32_t dwUser, const std::string& record)
{
    stFlockFlagGroupUserCmd set;
    stDemoTeam* pFlock = ReadAs(record, set) ? RunFlock(set.dwFlockID) : nullptr;
    if (!pFlock || !IsFlockManager(*pFlock, dwUser)) {
        Log(Name(dwUser) + ": the pictures of flock " + std::to_string(set.dwFlockID) + " refused");
        return;
    }
    // The flag is kept the other way round: 0 from the client means forbidden. FlockDataRecord
    // turns it back, so a flock without a run entry counts as allowed.
    m_flockRuns[pFlock->dwID].bPicturesForbidden = set.byFlag == 0;
    // The manager's own record is reused for the members: the time is cleared, dwValue names who
    // changed it, and the flag is brought to 0 or 1, so a 7 goes out as 1.
    set.dwTimestamp = 0;
    set.dwValue = dwUser;
    set.byFlag = set.byFlag ? 1 : 0;
    TellFlock(*pFlock, Bytes(set));
}

// The mode is one member's private choice, so it is kept without telling the flock. Modes 1 to 5
// are taken; 0 and 6 are dropped.
void CDemoServer::KeepReceiveMode(uint32_t dwUser, const std::string& record)
{
    stSetFlockReceiveModeGroupUserCmd set;
    stDemoTeam team;
    if (!ReadAs(record, set) || !FlockOf(dwUser, set.dwFlockID, team) || set.byMode < 1 || set.byMode > kNoReceiveModeKept) {
        Log(Name(dwUser) + ": a receive mode of flock " + std::to_string(set.dwFlockID) + " dropped");
        return;
    }
    std::map<uint32_t, uint8_t>& modes = m_flockRuns[team.dwID].receiveModes;
    // Mode 5 is kept as no entry at all, since ReceiveModeOf answers 5 for a missing one. Mode 2
    // followed by 5 thus leaves the map without him, and he reads back as 5.
    if (set.byMode == kNoReceiveModeKept)
        modes.erase(dwUser);
    else
        modes[dwUser] = set.byMode;
}

// Creator and administrators both count. The test needs both mask values to differ from 0, which
// FlockMask keeps for everyone else.
bool CDemoServer::IsFlockManager(const stDemoTeam& flock, uint32_t dwUser) const
{
    return FlockMask(flock, dwUser) != 0;
}

uint32_t CDemoServer::FlockMask(const stDemoTeam& flock, uint32_t dwUser) const
{
    // Membership comes first, so an id still in the administrators' set gives no right once its
    // user is out of the flock.
    if (!flock.Holds(dwUser))
        return 0;
    // Asked before the administrators, so a creator who is also in their set is reported as
    // creator.
    if (CreatorOf(flock) == dwUser)
        return FLOCKMASK_CREATOR;
    // Looked up with find, as a const method cannot use the map's subscript, and a question should
    // not make a run entry.
    const auto run = m_flockRuns.find(flock.dwID);
    return run != m_flockRuns.end() && run->second.admins.count(dwUser) ? FLOCKMASK_ADMIN : 0;
}

// Returns a copy, so changing the result changes nothing kept. Savers must go through m_flockRuns
// instead.
CDemoServer::stKeptCard CDemoServer::CardOf(uint32_t dwFlockID, uint32_t dwUser) const
{
    stKeptCard card;
    const auto run = m_flockRuns.find(dwFlockID);
    if (run != m_flockRuns.end()) {
        const auto kept = run->second.cards.find(dwUser);
        if (kept != run->second.cards.end())
            card = kept->second;
    }
    // The nickname fills in only on the copy. The kept name stays empty, so a user without a card
    // name is shown under the nickname of the moment; an id the world does not know stays
    // nameless.
    const stDemoUser* pUser = m_world.Find(dwUser);
    if (card.name.empty() && pUser)
        card.name = pUser->nickName;
    return card;
}

// Both a flock without a run entry and a member without a mode give the same answer, 5, so callers
// need not tell them apart.
uint8_t CDemoServer::ReceiveModeOf(uint32_t dwFlockID, uint32_t dwUser) const
{
    const auto run = m_flockRuns.find(dwFlockID);
    if (run == m_flockRuns.end())
        return kNoReceiveModeKept;
    const auto kept = run->second.receiveModes.find(dwUser);
    return kept != run->second.receiveModes.end() ? kept->second : kNoReceiveModeKept;
}

// Raises and stores in one step, so each call uses up a number: 1 becomes 2, then 3. A caller with
// several records for one change should call it once and reuse the result.
uint32_t CDemoServer::NextFlockVersion(uint32_t dwFlockID)
{
    const uint32_t dwVersion = FlockVersion(dwFlockID) + 1;
    m_flockVersions[dwFlockID] = dwVersion;
    return dwVersion;
}

// Walks the list it is given, so a copy from FlockOf serves as well as the kept flock. The list
// must not change while the loop runs.
void CDemoServer::TellFlock(const stDemoTeam& flock, const std::string& record)
{
    for (uint32_t dwMember : flock.members)
        Deliver(dwMember, record, flock.dwID);
}

std::string CDemoServer::FlockInfoRecord(const stDemoTeam& flock) const
{
    stFlockInfoGroupUserCmd info;
    info.dwFlockID = flock.dwID;
    appCopyText(info.szName, flock.name.c_str(), sizeof(info.szName));
    info.dwCreatorID = CreatorOf(flock);
    info.wKind = flock.wKind;
    info.wSubKind = flock.wSubKind;
    appCopyText(info.szAnnouncement, flock.announcement.c_str(), sizeof(info.szAnnouncement));
    const auto run = m_flockRuns.find(flock.dwID);
    // A flock without a run entry takes the defaults of a fresh stFlockRun, so the record has an
    // empty introduction and the default limit.
    const stFlockRun kept = run != m_flockRuns.end() ? run->second : stFlockRun();
    appCopyText(info.szIntro, kept.intro.c_str(), sizeof(info.szIntro));
    info.dwMemberLimit = kept.dwMemberLimit;
    return Bytes(info);
}

// A shorter record than FlockInfoRecord's: it has the name, versions, limit and pictures' flag,
// but neither announcement nor introduction. CreateFlock sends it to the new creator.
std::string CDemoServer::FlockDataRecord(const stDemoTeam& flock) const
{
    stFlockDataGroupUserCmd data;
    data.cmd = protocol::GROUPUSER_CMD;
    data.para = protocol::GROUPUSER_PARA_FLOCK_DATA;
    data.dwFlockID = flock.dwID;
    appCopyText(data.data.szName, flock.name.c_str(), sizeof(data.data.szName));
    // Both version fields take the same number, so the record shows no difference between the
    // data's version and the server's.
    data.data.dwVersion = FlockVersion(flock.dwID);
    data.dwServerVersion = FlockVersion(flock.dwID);
    data.dwNumber1 = kFlockPictureAllowance;
    const auto run = m_flockRuns.find(flock.dwID);
    data.dwNumber2 = run != m_flockRuns.end() ? run->second.dwMemberLimit : stFlockRun().dwMemberLimit;
    // Goes out as 0 only when a run entry exists and forbids pictures; in the other cases it is 1.
    data.byFlag = run != m_flockRuns.end() && run->second.bPicturesForbidden ? 0 : 1;
    return Bytes(data);
}

// Reads the card through CardOf, so it sends what was last saved. Savers must store their change
// before calling it.
std::string CDemoServer::MemberCardRecord(uint32_t dwFlockID, uint32_t dwUser) const
{
    const stKeptCard card = CardOf(dwFlockID, dwUser);
    stMemberCardGroupUserCmd answer;
    answer.cmd = protocol::GROUPUSER_CMD;
    answer.para = protocol::GROUPUSER_PARA_MEMBER_CARD;
    answer.dwFlockID = dwFlockID;
    answer.dwUserID = dwUser;
    appCopyText(answer.szCardName, card.name.c_str(), sizeof(answer.szCardName));
    appCopyText(answer.szCardPhone, card.phone.c_str(), sizeof(answer.szCardPhone));
    appCopyText(answer.szCardMail, card.mail.c_str(), sizeof(answer.szCardMail));
    appCopyText(answer.szCardNote, card.note.c_str(), sizeof(answer.szCardNote));
    answer.byFixedCard = card.byFixed;
    return Bytes(answer);
}
