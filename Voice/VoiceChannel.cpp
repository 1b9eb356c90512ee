/*
 * Keeps the model of one voice channel: a tree of rooms below the hall, which has id 0, with
 * members, roles and a microphone queue in each room. CVoiceChannel adds indexes of raw pointers
 * into that tree, so members and rooms must come, move and go through its methods or SubChannel's,
 * which keep both in step. A room's powers map holds roles also for absent users; managers and a
 * member's byPower repeat them for users who are present. The speaking and managing rules only
 * read this state.
 */
#include "Voice/VoiceChannel.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Logon/MainCharacter.h"

#include <algorithm>
#include <cstring>

namespace {
// Lies outside the levels 1 to 3 that the role rules know, so IsMemberManager answers false for
// such a member.
const uint8_t kEmptyMemberLevel = 5;

bool IsStaff(uint8_t byStaffKind)
{
    // A range test, so the staff constants between the two bounds count as staff too.
    return byStaffKind >= STAFF_SUPER_ADMIN && byStaffKind <= STAFF_OFFICIAL_ADMIN;
}

// The kinds to which m_byStealthEntry applies: while it is set, they are refused the voice.
bool IsStealthKind(uint8_t byStaffKind)
{
    return byStaffKind == STAFF_SUPER_ADMIN || byStaffKind == STAFF_OFFICIAL_ADMIN;
}

// A sub-channel manager's role reaches the rooms below as the inherited one.
uint8_t PassedDown(uint8_t byPower)
{
    return byPower == POWER_SUB_MANAGER ? static_cast<uint8_t>(POWER_INHERITED_SUB_MANAGER) : byPower;
}

// The power entry of a user in a record; 0 for none.
uint8_t EntryOf(const SubChannel* pRecord, uint32_t dwUserID)
{
    return pRecord ? pRecord->GetPower(dwUserID) : 0;
}

// Tells a missing entry from a stored one. EntryOf gives 0 for none, and 0 would pass the "at
// most" comparisons in the managing rules.
bool HasEntry(const SubChannel* pRecord, uint32_t dwUserID)
{
    return pRecord && pRecord->powers.count(dwUserID) != 0;
}

void SetManagerRecord(SubChannel& record, uint32_t dwUserID, uint8_t byPower)
{
    std::map<uint32_t, stChannelMaster>::iterator it = record.managers.find(dwUserID);
    if (it != record.managers.end()) {
        it->second.byPower = byPower;
        return;
    }
    std::map<uint32_t, ChannelMember>::const_iterator member = record.members.find(dwUserID);
    // A new record needs the nickname, which only a present member has. For an absent user nothing
    // is made here; AddMember makes the record from the power entry when he arrives.
    if (member == record.members.end())
        return;
    stChannelMaster& master = record.managers[dwUserID];
    master.dwUserID = dwUserID;
    appCopyText(master.szNickName, member->second.szNickName);
    master.byPower = byPower;
}

template <class TFn>
void ForEachBelow(SubChannel& record, TFn fn)
{
    // The callback sees a room before the rooms below it. It must not add or erase rooms, since
    // the loop is walking their map.
    for (auto& child : record.children) {
        fn(child.second);
        ForEachBelow(child.second, fn);
    }
}

template <class TFn>
void ForEachRecord(SubChannel& hall, TFn fn)
{
    fn(hall);
    ForEachBelow(hall, fn);
}

template <class TFn>
bool AnyRecord(const SubChannel& record, TFn fn)
{
    if (fn(record))
        return true;
    for (const auto& child : record.children) {
        if (AnyRecord(child.second, fn))
            return true;
    }
    return false;
}

// The copy a room stores of a member moved into it.
ChannelMember MovedMember(const ChannelMember& old, const SubChannel& to)
{
    // The level and room id come from the target room. Fields not passed here start afresh, among
    // them the speaking flag and the refusals; AddMember fills in the refusals.
    ChannelMember moved(old.dwUserID, old.szNickName, to.byLevel, to.wID, old.byIconRow, old.byPower, old.byStaffKind);
    moved.byState = old.bySpeaking ? static_cast<uint8_t>(MEMBER_STATE_NORMAL) : old.byState;
    return moved;
}
} // namespace

ChannelMember::ChannelMember() : ChannelMember(0, nullptr, kEmptyMemberLevel, 0, 0, 0, 0) {}

ChannelMember::ChannelMember(uint32_t dwUser, const char* pszNickName, uint8_t byLvl, uint16_t wSub, uint8_t byRow, uint8_t byPow,
                             uint8_t byStaff)
    : dwUserID(dwUser),
      byPower(byPow),
      byStaffKind(byStaff),
      byLevel(byLvl),
      wSubChannelID(wSub),
      szNickName(),
      byIconRow(byRow),
      byState(MEMBER_STATE_NORMAL),
      qwCurChannelID(0),
      dwCurChannelValue(0),
      szCurChannelName(),
      bySpare(0),
      byVoiceRefused(0),
      byTextRefused(0),
      bySpeaking(0)
{
    appCopyText(szNickName, pszNickName, kNickBytes - 1);
}

SubChannel::SubChannel() : SubChannel(nullptr, 0, 0, 0, 0, 0, 0) {}

// The two halves of the channel id are joined with the high one widened before the shift: low 5
// and high 1 give 4294967301. No owner is set, so a record outside a model works without indexes.
SubChannel::SubChannel(const char* pszName, uint8_t byLvl, uint32_t dwChannelLow, uint32_t dwChannelHigh, uint8_t byPass, uint16_t wSub,
                       uint16_t wParent)
    : byPassword(byPass),
      szName(),
      byLevel(byLvl),
      wParentID(wParent),
      wID(wSub),
      qwChannelID(static_cast<uint64_t>(dwChannelHigh) << 32 | dwChannelLow),
      byMicMode(MIC_FREE),
      byTextPermission(kDefaultTextPermission),
      byGrabMicAllowed(1),
      dwMicTime(kDefaultMicTime),
      byControlledMic(0),
      dwMicHolder(0),
      diceInitiatorId(0),
      diceRunning(0),
      diceActivityId(0),
      wMemberLimit(0),
      wTextInterval(0),
      szAnnouncement(),
      dwCreated(0),
      wOrder(0),
      byTicketSwitch(0),
      byVoiceFlag(0),
      byVoiceMode(0),
      dwItemColour(0),
      wFaceLimit(kDefaultFaceLimit),
      byLengthFlag(0),
      wLengthLimit(kDefaultLengthLimit),
      dwExtraInfo(kDefaultExtraInfo)
{
    appCopyText(szName, pszName);
}

// Places a member here and takes him out of the room he was in, so he stands in one room at a
// time. This room's power entry decides his role; without one, a manager's role falls to
// POWER_MEMBER and other values stay. The caller's record is changed to match.
void SubChannel::AddMember(ChannelMember& member)
{
    std::map<uint32_t, uint8_t>::const_iterator entry = powers.find(member.dwUserID);
    if (entry != powers.end())
        member.byPower = entry->second;
    else if (protocol::IsManager(member.byPower))
        member.byPower = POWER_MEMBER; // a role held in another room gives none here
    // The caller's record may be the copy another room holds: it is taken
    // before that copy goes.
    const ChannelMember placed = member;
    CVoiceChannel* pModel = m_owner.p;
    if (pModel)
        pModel->RemoveMember(placed.dwUserID);
    // Covers a record without a model and a copy the index does not know. It has to go first,
    // since emplace would keep an old copy and ignore the new one.
    RemoveMember(placed.dwUserID);
    ChannelMember& stored = members.emplace(placed.dwUserID, placed).first->second;
    // The removal above also dropped his manager record, so it is rebuilt from the entry. The
    // iterator is still good because removing a member leaves powers alone.
    if (entry != powers.end() && !managers.count(stored.dwUserID)) {
        stChannelMaster& master = managers[stored.dwUserID];
        master.dwUserID = stored.dwUserID;
        appCopyText(master.szNickName, stored.szNickName);
        master.byPower = entry->second;
    }
    if (!pModel)
        return;
    if (IsStaff(stored.byStaffKind))
        pModel->m_staffKinds[stored.dwUserID] = stored.byStaffKind;
    if (stored.dwUserID == main_character::MyID())
        pModel->m_pMyMember = &stored;
    // Map nodes keep their address while others come and go, so this pointer holds until the
    // member himself is erased.
    pModel->m_memberIndex[stored.dwUserID] = &stored;
    // The refusals are kept by user id in the model and outlast his stay, so each new copy gets
    // its flags from there.
    stored.byVoiceRefused = pModel->IsVoiceRefused(stored.dwUserID) ? 1 : 0;
    stored.byTextRefused = pModel->IsTextRefused(stored.dwUserID) ? 1 : 0;
}

// Takes the user out of members and managers but keeps his power entry, so AddMember can give the
// role back on his return. False means that he was not in this room.
bool SubChannel::RemoveMember(uint32_t dwUserID)
{
    std::map<uint32_t, ChannelMember>::iterator it = members.find(dwUserID);
    if (it == members.end())
        return false;
    // The indexes are cleared before the erase, while the record they refer to still exists.
    if (CVoiceChannel* pModel = m_owner.p) {
        if (IsStaff(it->second.byStaffKind))
            pModel->m_staffKinds.erase(dwUserID);
        pModel->m_memberIndex.erase(dwUserID);
        // Compared by address, so the pointer is cleared only when it refers to this very copy.
        if (pModel->m_pMyMember == &it->second)
            pModel->m_pMyMember = nullptr;
    }
    members.erase(it);
    managers.erase(dwUserID);
    return true;
}

// A manager's role is stored here and passed to the rooms below; another value deletes the entries
// instead. A sub-channel manager set in a level 2 room thus becomes an inherited one in its level
// 3 rooms. The hall manager's role stays in the one room.
void SubChannel::SetPower(uint32_t dwUserID, uint8_t byPower)
{
    if (protocol::IsManager(byPower)) {
        powers[dwUserID] = byPower;
        SetManagerRecord(*this, dwUserID, byPower);
        if (byPower == POWER_HALL_MANAGER)
            return;
        for (auto& child : children)
            child.second.SetPower(dwUserID, PassedDown(byPower));
        return;
    }
    // Read before the erase below. A hall manager's role was never passed down, so what he holds
    // in the rooms below is separate and must survive.
    const bool bHallManagerTaken = wID == 0 && GetPower(dwUserID) == POWER_HALL_MANAGER;
    managers.erase(dwUserID);
    powers.erase(dwUserID);
    if (bHallManagerTaken)
        return;
    for (auto& child : children)
        child.second.SetPower(dwUserID, byPower);
}

// Writes the entry whatever its value and leaves managers alone. The descent ends at an inherited
// role: POWER_SUB_MANAGER is stored here, the inherited form in the direct children, and nothing
// deeper.
void SubChannel::SetPowerRecursive(uint32_t dwUserID, uint8_t byPower)
{
    powers[dwUserID] = byPower;
    if (byPower == POWER_INHERITED_SUB_MANAGER || byPower == POWER_HALL_MANAGER)
        return;
    for (auto& child : children)
        child.second.SetPowerRecursive(dwUserID, PassedDown(byPower));
}

uint8_t SubChannel::GetPower(uint32_t dwUserID) const
{
    std::map<uint32_t, uint8_t>::const_iterator it = powers.find(dwUserID);
    return it == powers.end() ? 0 : it->second;
}

// Returns the new place, counted from 0: the third user gets 2. A user already waiting is not
// looked for and would stand in the queue twice.
uint32_t SubChannel::PushMicQueue(uint32_t dwUserID)
{
    micQueue.push_back(dwUserID);
    return static_cast<uint32_t>(micQueue.size() - 1);
}

uint32_t SubChannel::RemoveFromMicQueue(uint32_t dwUserID)
{
    std::vector<uint32_t>::iterator it = std::find(micQueue.begin(), micQueue.end(), dwUserID);
    // Worked out before the erase, which invalidates the iterator. In a queue 7, 8, 9 removing 8
    // returns 1; removing an unknown 5 returns 3, the queue's length, and changes nothing.
    const uint32_t dwPos = static_cast<uint32_t>(it - micQueue.begin());
    if (it != micQueue.end())
        micQueue.erase(it);
    return dwPos;
}

void SubChannel::MoveInMicQueue(uint32_t dwUserID, uint32_t dwNewPos, uint32_t dwOldPos)
{
    // A move whose old place does not hold this user is ignored, so an outdated position cannot
    // shift someone else.
    if (dwOldPos >= micQueue.size() || micQueue[dwOldPos] != dwUserID)
        return;
    micQueue.erase(micQueue.begin() + dwOldPos);
    // The new place counts in the queue without him. In 7, 8, 9 moving 7 from 0 to 1 gives 8, 7,
    // 9; a place past the end puts him last.
    micQueue.insert(micQueue.begin() + std::min<size_t>(dwNewPos, micQueue.size()), dwUserID);
}

CVoiceChannel::CVoiceChannel()
{
    // The hall is not added through AddSubChannel, so it gets its owner here. ClearSubChannel
    // leaves the owner alone, and it lasts through each Reset.
    m_hall.m_owner.p = this;
    Reset();
}

// Empties the storage without touching the model's indexes, so the caller must clear those first,
// as Reset does.
void CVoiceChannel::ClearSubChannel(SubChannel& record)
{
    record.members.clear();
    record.children.clear();
    record.micQueue.clear();
    record.powers.clear();
    record.managers.clear();
    record.byPassword = 0;
    // AddSubChannel counts levels from the parent's, so the hall needs its level back before rooms
    // are added.
    record.byLevel = 0;
    record.wID = 0;
    record.wParentID = 0;
    record.qwChannelID = 0;
    record.wMemberLimit = 0;
    record.wTextInterval = 0;
    record.diceInitiatorId = 0;
    record.diceRunning = 0;
    record.diceActivityId = 0;
    memset(record.szName, 0, sizeof(record.szName));
    memset(record.szAnnouncement, 0, sizeof(record.szAnnouncement));
    record.byMicMode = SubChannel::MIC_FREE;
    record.byTextPermission = SubChannel::kDefaultTextPermission;
    record.dwCreated = 0;
    record.wOrder = 0;
    record.dwExtraInfo = SubChannel::kDefaultExtraInfo;
}

void CVoiceChannel::Reset()
{
    // The indexes go first: they point into the storage cleared below.
    m_memberIndex.clear();
    m_subChannelIndex.clear();
    m_pMyMember = nullptr;
    ClearSubChannel(m_hall);
    m_byStealthEntry = 0;
    m_dwOwner = 0;
    m_byFindMode = 0;
    m_byMembersOnly = 0;
    m_dwScore = 0;
    m_dwRank = kDefaultRank;
    m_dwPopularityRank = kDefaultPopularityRank;
    m_byChannelType = 0;
    m_dwSubType = 0;
    m_byNetLine = kDefaultNetLine;
    m_refusedContacts.clear();
    m_staffKinds.clear();
    m_wReceptionSubChannel = 0;
    m_dwMicTurnStart = 0;
    m_dwMicTurnLength = 0;
    m_dwIconNumber = 1;
    m_byIconKind = 0;
    memset(m_szIconName, 0, sizeof(m_szIconName));
    m_byEnterRetries = 0;
    m_byInChannel = 0;
}

SubChannel* CVoiceChannel::FindSubChannel(uint16_t wID)
{
    // The hall is not in the index, so it is found even right after a Reset; another id that is
    // unknown gives null.
    if (wID == 0)
        return &m_hall;
    std::map<uint16_t, SubChannel*>::iterator it = m_subChannelIndex.find(wID);
    return it == m_subChannelIndex.end() ? nullptr : it->second;
}

const SubChannel* CVoiceChannel::FindSubChannel(uint16_t wID) const
{
    // The other overload only searches, so the cast does not break the const promise.
    return const_cast<CVoiceChannel*>(this)->FindSubChannel(wID);
}

ChannelMember* CVoiceChannel::FindMember(uint32_t dwUserID)
{
    std::map<uint32_t, ChannelMember*>::iterator it = m_memberIndex.find(dwUserID);
    return it == m_memberIndex.end() ? nullptr : it->second;
}

const ChannelMember* CVoiceChannel::FindMember(uint32_t dwUserID) const
{
    return const_cast<CVoiceChannel*>(this)->FindMember(dwUserID);
}

SubChannel* CVoiceChannel::FindRecordOf(const ChannelMember& member)
{
    // Relies on wSubChannelID naming the room that really holds the member; RemoveMember finds him
    // the same way.
    return FindSubChannel(member.wSubChannelID);
}

const SubChannel* CVoiceChannel::FindRecordOf(const ChannelMember& member) const
{
    return FindSubChannel(member.wSubChannelID);
}

// Null when the user is absent, his room is unknown or he has no manager record there. The pointer
// dies when he leaves the room.
stChannelMaster* CVoiceChannel::FindSubChannelMemberInfo(uint32_t dwUserID)
{
    const ChannelMember* pMember = FindMember(dwUserID);
    SubChannel* pRecord = pMember ? FindRecordOf(*pMember) : nullptr;
    if (!pRecord)
        return nullptr;
    std::map<uint32_t, stChannelMaster>::iterator it = pRecord->managers.find(dwUserID);
    return it == pRecord->managers.end() ? nullptr : &it->second;
}

size_t CVoiceChannel::GetSubChannelMemberCount(uint16_t wID) const
{
    const SubChannel* pRecord = FindSubChannel(wID);
    return pRecord ? pRecord->members.size() : 0;
}

// Counts the members of this room and of the whole tree below it.
size_t CVoiceChannel::GetTotalMemberCount(const SubChannel& record) const
{
    size_t n = record.members.size();
    for (const auto& child : record.children)
        n += GetTotalMemberCount(child.second);
    return n;
}

size_t CVoiceChannel::GetSubChannelTotalCount(const SubChannel& record) const
{
    // The record itself is not counted: a hall with two rooms, one of which has three below it,
    // gives 2 + 3 = 5.
    size_t n = record.children.size();
    for (const auto& child : record.children)
        n += GetSubChannelTotalCount(child.second);
    return n;
}

uint32_t CVoiceChannel::GetMicQueueHead(const SubChannel& record) const
{
    return record.micQueue.empty() ? 0 : record.micQueue.front();
}

uint32_t CVoiceChannel::GetMicQueuePos(const SubChannel& record, uint32_t dwUserID) const
{
    std::vector<uint32_t>::const_iterator it = std::find(record.micQueue.begin(), record.micQueue.end(), dwUserID);
    // A user who is not waiting gets the queue's length, so callers must compare the result with
    // the size.
    return static_cast<uint32_t>(it - record.micQueue.begin());
}

// Silencing blocks voice and text, while the two "forbidden" states block one each. A null member
// is refused.
bool CVoiceChannel::IsMemberVoiceAllowed(const ChannelMember* pMember) const
{
    return pMember && pMember->byState != MEMBER_STATE_SILENCED && pMember->byState != MEMBER_STATE_VOICE_FORBIDDEN;
}

bool CVoiceChannel::IsMemberTextAllowed(const ChannelMember* pMember) const
{
    return pMember && pMember->byState != MEMBER_STATE_SILENCED && pMember->byState != MEMBER_STATE_TEXT_FORBIDDEN;
}

bool CVoiceChannel::IsMemberSpeaking(const ChannelMember* pMember) const
{
    // The flag counts only while voice is allowed, so one left at 1 after silencing does not show
    // the member as speaking.
    return IsMemberVoiceAllowed(pMember) && pMember->bySpeaking == 1;
}

bool CVoiceChannel::IsViewerRestricted(const ChannelMember* pMember) const
{
    if (!pMember)
        return true;
    return IsStealthKind(pMember->byStaffKind) && m_byStealthEntry != 0;
}

// The part both speaking rules share: a refusal, the voice broadcast that
// allows at once, or the room's mic mode to decide.
CVoiceChannel::enSpeakGate CVoiceChannel::CheckSpeakGate(const ChannelMember* pMember, const SubChannel** ppRecord) const
{
    // The room has not been looked up yet at this point, so *ppRecord may only be used when the
    // answer is GATE_BY_MODE.
    if (!pMember || (IsStealthKind(pMember->byStaffKind) && m_byStealthEntry != 0))
        return GATE_REFUSED;
    *ppRecord = FindRecordOf(*pMember);
    const CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    // The mute read here is the local user's, whichever member is asked about.
    if (!*ppRecord || !IsMemberVoiceAllowed(pMember) || !pMainChar || pMainChar->m_byMicMuted)
        return GATE_REFUSED;
    // Tested last: the broadcast passes over the room's mic mode but not over a silenced state or
    // the muted microphone.
    return pMainChar->m_byVoiceBroadcast ? GATE_BROADCAST : GATE_BY_MODE;
}

// The table of both rules by the room's mic mode; a queue under a manager's
// control lets managers talk and gives the microphone to its holder only.
bool CVoiceChannel::MayTalk(const ChannelMember* pMember, bool bHoldMic) const
{
    const SubChannel* pRecord = nullptr;
    const enSpeakGate eGate = CheckSpeakGate(pMember, &pRecord);
    if (eGate != GATE_BY_MODE)
        return eGate == GATE_BROADCAST;
    // A super admin counts as a manager here without holding a role.
    const bool bManager = protocol::IsManager(pMember->byPower) || pMember->byStaffKind == STAFF_SUPER_ADMIN;
    const bool bHeadsQueue = GetMicQueueHead(*pRecord) == pMember->dwUserID;
    switch (pRecord->byMicMode) {
    case SubChannel::MIC_MANAGERS:
        return bManager;
    case SubChannel::MIC_QUEUE:
        // Under control the queue order does not count: even its head is refused unless he is a
        // manager. A manager may talk, but passes the stricter test only as dwMicHolder.
        if (pRecord->byControlledMic)
            return bManager && (!bHoldMic || pRecord->dwMicHolder == pMember->dwUserID);
        // The head of the queue passes both tests. With 7 at the head and a manager 9, 9 passes
        // CanMemberSpeak but fails CanMemberHoldMic.
        return bHeadsQueue || (!bHoldMic && bManager);
    // Takes MIC_FREE and also a mode value not listed above.
    default:
        return true;
    }
}

bool CVoiceChannel::CanMemberSpeak(const ChannelMember* pMember) const
{
    return MayTalk(pMember, false);
}

bool CVoiceChannel::CanMemberHoldMic(const ChannelMember* pMember) const
{
    return MayTalk(pMember, true);
}

bool CVoiceChannel::IsVoiceRefused(uint32_t dwUserID) const
{
    std::map<uint32_t, uint8_t>::const_iterator it = m_refusedContacts.find(dwUserID);
    // The stored value is 0 for voice, 1 for text and 2 for both, so voice is refused by
    // everything but 1, and text by everything but 0.
    return it != m_refusedContacts.end() && it->second != 1;
}

bool CVoiceChannel::IsTextRefused(uint32_t dwUserID) const
{
    std::map<uint32_t, uint8_t>::const_iterator it = m_refusedContacts.find(dwUserID);
    return it != m_refusedContacts.end() && it->second != 0;
}

bool CVoiceChannel::IsMemberManager(uint32_t dwUserID) const
{
    const ChannelMember* pMember = FindMember(dwUserID);
    if (!pMember)
        return false;
    const uint8_t p = pMember->byPower;
    // The same role counts differently by level: an inherited one is enough in a level 3 room but
    // not at level 2. The ranges depend on the numeric order of the POWER constants.
    switch (pMember->byLevel) {
    case 1:
        return p == POWER_OWNER || p == POWER_GENERAL_MANAGER || p == POWER_HALL_MANAGER;
    case 2:
        return p >= POWER_OWNER && p <= POWER_SUB_MANAGER;
    case 3:
        return p >= POWER_OWNER && p <= POWER_INHERITED_SUB_MANAGER;
    default:
        return false;
    }
}

bool CVoiceChannel::HasNoPower(uint32_t dwUserID) const
{
    // Looks through the whole tree, so the user need not be present, and an entry counts whatever
    // its value.
    return !AnyRecord(m_hall, [dwUserID](const SubChannel& r) { return r.powers.count(dwUserID) != 0; });
}

bool CVoiceChannel::IsHallManager(uint32_t dwUserID) const
{
    return m_hall.GetPower(dwUserID) == POWER_HALL_MANAGER;
}

bool CVoiceChannel::IsManagerInOwnSubChannel(uint32_t dwUserID) const
{
    const ChannelMember* pMember = FindMember(dwUserID);
    // Goes by the room's entry rather than byPower, which SetMemberPower can leave unchanged.
    return pMember && protocol::IsManager(EntryOf(FindRecordOf(*pMember), dwUserID));
}

bool CVoiceChannel::IsSubChannelManager(uint16_t wID, uint32_t dwUserID) const
{
    return protocol::IsManager(EntryOf(FindSubChannel(wID), dwUserID));
}

// A smaller role number ranks higher. The owner may manage everyone, a general manager those with
// a larger number, and a hall manager only lower roles when both stand at level 1. Other actors
// are judged by their entry in the target's room.
bool CVoiceChannel::CanManageMember(const ChannelMember* pTarget, const ChannelMember* pActor) const
{
    if (!pTarget || !pActor)
        return false;
    const uint8_t byTarget = pTarget->byPower;
    switch (pActor->byPower) {
    case POWER_OWNER:
        return true;
    case POWER_GENERAL_MANAGER:
        return byTarget > POWER_GENERAL_MANAGER;
    case POWER_HALL_MANAGER:
        return pTarget->byLevel == 1 && pActor->byLevel == 1 && byTarget > POWER_HALL_MANAGER;
    default:
        break;
    }
    if (byTarget == POWER_OWNER || byTarget == POWER_GENERAL_MANAGER)
        return false;
    const SubChannel* pRecord = FindRecordOf(*pTarget);
    // The actor's entry in the target's room is what counts, not the role he has where he stands.
    // Targets at level 1 end in the default and are refused.
    const bool bHasEntry = HasEntry(pRecord, pActor->dwUserID);
    const uint8_t e = EntryOf(pRecord, pActor->dwUserID);
    switch (pTarget->byLevel) {
    case 2:
        return bHasEntry && e <= POWER_HALL_MANAGER && byTarget > e;
    case 3:
        // A level 3 room's own manager can be managed only through a role inherited from the room
        // above, which outranks his.
        if (byTarget == POWER_SUB_MANAGER)
            return bHasEntry && e == POWER_INHERITED_SUB_MANAGER;
        return byTarget > POWER_HALL_MANAGER && bHasEntry && e <= POWER_HALL_MANAGER;
    default:
        return false;
    }
}

bool CVoiceChannel::HasSubChannelRight(uint32_t dwActorID, const ChannelMember* pTarget) const
{
    if (!pTarget)
        return false;
    // The actor is looked up by id in the target's room, so he need not be present. Unlike
    // CanManageMember, equal roles pass here: a general manager has the right over another.
    const uint8_t a = EntryOf(FindRecordOf(*pTarget), dwActorID);
    const uint8_t t = pTarget->byPower;
    switch (a) {
    case POWER_SUB_MANAGER:
        return t == POWER_SUB_MANAGER || t > POWER_HALL_MANAGER;
    case POWER_INHERITED_SUB_MANAGER:
        return t == POWER_SUB_MANAGER || t == POWER_INHERITED_SUB_MANAGER || t > POWER_HALL_MANAGER;
    case POWER_OWNER:
    case POWER_GENERAL_MANAGER:
    case POWER_HALL_MANAGER:
        return t >= a;
    default:
        return false;
    }
}

// Owner and general manager count in every room, a hall manager in none. Others need an entry of
// their own in the room.
bool CVoiceChannel::IsSubChannelManagerOf(uint16_t wID, const ChannelMember* pMember) const
{
    if (!pMember)
        return false;
    if (pMember->byPower == POWER_OWNER || pMember->byPower == POWER_GENERAL_MANAGER)
        return true;
    if (pMember->byPower == POWER_HALL_MANAGER)
        return false;
    const SubChannel* pRecord = FindSubChannel(wID);
    return HasEntry(pRecord, pMember->dwUserID) && EntryOf(pRecord, pMember->dwUserID) < POWER_HALL_MANAGER;
}

// Takes a whole tree out of the indexes but leaves its storage. It must run before the rooms are
// erased, or the indexes would point at freed records.
void CVoiceChannel::UnindexTree(SubChannel& record)
{
    for (const auto& member : record.members) {
        m_memberIndex.erase(member.first);
        m_staffKinds.erase(member.first);
        if (m_pMyMember == &member.second)
            m_pMyMember = nullptr;
    }
    for (auto& child : record.children)
        UnindexTree(child.second);
    m_subChannelIndex.erase(record.wID);
}

bool CVoiceChannel::AddSubChannel(const SubChannel& record, bool bInheritPowers)
{
    if (record.wID == 0)
        return false;
    // Ids are unique in the channel: a record announced again replaces the
    // old one wherever it stood, and what was in the old one goes with it.
    if (SubChannel* pOld = FindSubChannel(record.wID)) {
        // Found before the old record is unindexed and erased, since its parent id is read from
        // that record.
        SubChannel* pOldParent = FindSubChannel(pOld->wParentID);
        UnindexTree(*pOld);
        if (pOldParent)
            pOldParent->children.erase(record.wID);
    }
    // Looked up after the old tree is gone, so a record naming a room of that tree as parent finds
    // none. On this false return the old room has already been removed.
    SubChannel* pParent = FindSubChannel(record.wParentID);
    if (!pParent)
        return false;
    // The copy keeps the record's powers and queue. Members, children and managers are dropped,
    // because the indexes know nothing of them.
    SubChannel& stored = pParent->children[record.wID] = record;
    stored.members.clear();
    stored.children.clear();
    stored.managers.clear();
    // Derived from the parent, whatever level the record carried: below a hall at level 1 come 2
    // and then 3.
    stored.byLevel = static_cast<uint8_t>(pParent->byLevel + 1);
    stored.m_owner.p = this;
    m_subChannelIndex[record.wID] = &stored;
    if (bInheritPowers)
        InheritPowers(pParent->wID, record.wID);
    return true;
}

void CVoiceChannel::MoveAllMembers(SubChannel& from, SubChannel& to)
{
    std::map<uint32_t, ChannelMember> leaving;
    // Emptying the room first lets AddMember remove and insert without disturbing this loop. The
    // old copies must live until its end, since the member index still points at them until each
    // is replaced.
    leaving.swap(from.members);
    for (const auto& entry : leaving) {
        // The copy in T takes over his index entry and own-member pointer.
        if (m_pMyMember == &entry.second)
            m_pMyMember = nullptr;
        ChannelMember moved = MovedMember(entry.second, to);
        // Clears a silenced or forbidden state too, whereas MoveMember lets it stand for a member
        // who is not speaking.
        moved.byState = MEMBER_STATE_NORMAL;
        to.AddMember(moved);
    }
    // The members were swapped out rather than removed one by one, so their manager records are
    // still here.
    from.managers.clear();
}

void CVoiceChannel::MoveDescendantsMembers(SubChannel& record, SubChannel& to)
{
    for (auto& child : record.children) {
        MoveDescendantsMembers(child.second, to);
        MoveAllMembers(child.second, to);
    }
}

// Members are moved out before the room goes: those of the rooms below a level 2 room to the hall,
// those below a deeper room to its parent, and the room's own to its parent.
bool CVoiceChannel::RemoveSubChannel(uint16_t wID)
{
    SubChannel* pRecord = wID != 0 ? FindSubChannel(wID) : nullptr;
    if (!pRecord)
        return false;
    SubChannel* pParent = FindSubChannel(pRecord->wParentID);
    if (pRecord->byLevel == 2)
        MoveDescendantsMembers(*pRecord, m_hall);
    if (!pParent)
        return true;
    if (pRecord->byLevel != 2)
        MoveDescendantsMembers(*pRecord, *pParent);
    MoveAllMembers(*pRecord, *pParent);
    // Comes after the moves, or it would drop the members from the index. The erase below then
    // destroys the record.
    UnindexTree(*pRecord);
    pParent->children.erase(wID);
    return true;
}

bool CVoiceChannel::RemoveMember(uint32_t dwUserID)
{
    ChannelMember* pMember = FindMember(dwUserID);
    SubChannel* pRecord = pMember ? FindRecordOf(*pMember) : nullptr;
    return pRecord && pRecord->RemoveMember(dwUserID);
}

bool CVoiceChannel::MoveMember(uint32_t dwUserID, uint16_t wToID)
{
    ChannelMember* pMember = FindMember(dwUserID);
    if (!pMember)
        return false;
    // A member at level 1 is taken to stand in the hall, whatever room id he carries.
    SubChannel* pSource = pMember->byLevel == 1 ? &m_hall : FindSubChannel(pMember->wSubChannelID);
    SubChannel* pTarget = FindSubChannel(wToID);
    // An unknown target takes him out of the channel altogether, so false does not mean that
    // nothing changed.
    if (!pTarget) {
        RemoveMember(dwUserID);
        return false;
    }
    if (!pSource || pSource == pTarget)
        return false;
    // Copied before the removal, which destroys the record pMember points to.
    ChannelMember moved = MovedMember(*pMember, *pTarget);
    moved.wSubChannelID = wToID;
    pSource->RemoveMember(dwUserID);
    pTarget->AddMember(moved);
    return true;
}

void CVoiceChannel::ClearAllMembers()
{
    // The staff kinds are those of members present: they go with them.
    m_memberIndex.clear();
    m_staffKinds.clear();
    m_pMyMember = nullptr;
    // Only the member lists are emptied; rooms, powers and queues stay for those who come back.
    ForEachRecord(m_hall, [](SubChannel& r) { r.members.clear(); });
}

void CVoiceChannel::SetMemberPower(uint32_t dwUserID, uint16_t wSubChannelID, uint8_t byPower, bool bUpdateMember)
{
    // The member's own role changes only on request and wherever he is; the entry in the named
    // room is set in either case.
    if (bUpdateMember) {
        if (ChannelMember* pMember = FindMember(dwUserID))
            pMember->byPower = byPower;
    }
    if (SubChannel* pRecord = FindSubChannel(wSubChannelID))
        pRecord->SetPower(dwUserID, byPower);
}

void CVoiceChannel::RevokeAllPowers(uint32_t dwUserID)
{
    if (ChannelMember* pMember = FindMember(dwUserID))
        pMember->byPower = POWER_VISITOR;
    // Visits each room directly, since SetPower would start from one room and stop at a hall
    // manager's entry.
    ForEachRecord(m_hall, [dwUserID](SubChannel& r) {
        r.powers.erase(dwUserID);
        r.managers.erase(dwUserID);
    });
}

void CVoiceChannel::InheritPowers(uint16_t wFromID, uint16_t wToID)
{
    const SubChannel* pFrom = FindSubChannel(wFromID);
    SubChannel* pTo = FindSubChannel(wToID);
    if (!pFrom || !pTo)
        return;
    // A hall manager's role is not copied and a sub-channel manager's arrives as inherited.
    // Entries the target already has for the same users are overwritten. The managers map is left
    // to AddMember.
    for (const auto& entry : pFrom->powers) {
        if (entry.second != POWER_HALL_MANAGER)
            pTo->powers[entry.first] = PassedDown(entry.second);
    }
}

void CVoiceChannel::ReplaceUserID(uint32_t dwOldID, uint32_t dwNewID)
{
    if (m_dwOwner == dwOldID)
        m_dwOwner = dwNewID;
    // Moves the power entry to the new id in each room that has one, replacing an entry the new id
    // may hold there.
    ForEachRecord(m_hall, [dwOldID, dwNewID](SubChannel& r) {
        std::map<uint32_t, uint8_t>::iterator it = r.powers.find(dwOldID);
        if (it == r.powers.end())
            return;
        const uint8_t byPower = it->second;
        r.powers.erase(it);
        r.powers[dwNewID] = byPower;
    });
}

// A second, different refusal makes the value 2: voice (0) followed by text (1) refuses both.
// Adding the same one again changes nothing.
void CVoiceChannel::AddRefusedContact(uint32_t dwUserID, uint8_t byWhat)
{
    std::map<uint32_t, uint8_t>::iterator it = m_refusedContacts.find(dwUserID);
    if (it == m_refusedContacts.end())
        m_refusedContacts[dwUserID] = byWhat;
    else if (it->second != byWhat)
        it->second = 2;
}

void CVoiceChannel::RemoveRefusedContact(uint32_t dwUserID, uint8_t byWhat)
{
    std::map<uint32_t, uint8_t>::iterator it = m_refusedContacts.find(dwUserID);
    if (it == m_refusedContacts.end())
        return;
    // Lifting one of two refusals leaves the other: 2 without voice (0) becomes 1, text only.
    if (it->second == 2)
        it->second = byWhat == 0 ? 1 : 0;
    else
        m_refusedContacts.erase(it);
}

// Gathers a copy from two places: the hall's record and the channel-wide fields.
stChannelBaseSettings CVoiceChannel::GetBaseSettings() const
{
    stChannelBaseSettings s;
    s.wMemberLimit = m_hall.wMemberLimit;
    s.wTextInterval = m_hall.wTextInterval;
    s.byMembersOnly = m_byMembersOnly;
    s.byFindMode = m_byFindMode;
    s.byPassword = m_hall.byPassword;
    appCopyText(s.szName, m_hall.szName);
    s.byTextPermission = m_hall.byTextPermission;
    s.dwMicTime = m_hall.dwMicTime;
    s.byNetLine = m_byNetLine;
    s.byTicketSwitch = m_hall.byTicketSwitch;
    s.byChannelType = m_byChannelType;
    s.byVoiceMode = m_hall.byVoiceMode;
    s.dwSubType = m_dwSubType;
    return s;
}

ChannelMember* CMainVoiceChannel::GetMyMember()
{
    const uint32_t dwOwnID = main_character::MyID();
    // The kept pointer is used only while its id is still the local user's. Otherwise he is
    // searched for again, and null is returned as long as he is not in the channel.
    if (m_pMyMember && m_pMyMember->dwUserID == dwOwnID)
        return m_pMyMember;
    m_pMyMember = FindMember(dwOwnID);
    return m_pMyMember;
}
