// The demo server's dice activities: the launch check, the launch with its
// invitations, joining, rolling from the server's seeded generator, the
// initiator's stop and the history, all kept for the run.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"

#include <ctime>

#include <cstring>

namespace {
// The highest roll. OnDiceRoll adds one to the remainder, so rolls run from 1 to 100 and never
// give 0.
const uint32_t kMaxPoints = 100;
} // namespace

// Ended activities are found too, since they stay in the list for the history; a caller that needs
// a running one tests bEnded itself. The pointer leads to the stored activity, not a copy, so
// changes made through it last. An unknown ID gives null.
CDemoServer::stDiceActivity* CDemoServer::FindDiceActivity(uint32_t dwActivityID)
{
    for (stDiceActivity& activity : m_diceActivities) {
        if (activity.dwID == dwActivityID)
            return &activity;
    }
    return nullptr;
}

// Both the channel and the subchannel must match, so two subchannels of one channel can each have
// an activity running. The launch check and the launch both ask this, which keeps a room to one
// running activity at a time.
bool CDemoServer::DiceRunningIn(uint64_t qwChannelID, uint32_t dwSubChannelID) const
{
    for (const stDiceActivity& activity : m_diceActivities) {
        if (!activity.bEnded && activity.qwChannelID == qwChannelID && activity.dwSubChannelID == dwSubChannelID)
            return true;
    }
    return false;
}

// True means the record was taken here, even when its handler refused or ignored it; false leaves
// it to the caller. A dice record whose parameter is known but which ReadAs cannot read drops
// through the chain and also gives false, except for a launch, which OnDiceLaunch reads itself.
bool CDemoServer::OnDice(uint32_t dwUser, const std::string& record)
{
    // The command and its parameter are the first two bytes, so the record must hold at least two.
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    if (cmd == protocol::VOICE_NORMAL_CMD && para == protocol::DICE_CHECK_PARA) {
        OnDiceLaunchCheck(dwUser, record);
        return true;
    }
    if (cmd == protocol::VOICE_NORMAL_CMD && para == protocol::DICE_RANGE_PARA) {
        Log(Name(dwUser) + " set the chat dice range");
        return true;
    }
    stAskDiceCmd askDice(0);
    if (cmd == protocol::VOICE_NORMAL_CMD && para == protocol::VOICE_NORMAL_PARA_DICE_ENABLED && ReadAs(record, askDice)) {
        // Every channel here rolls dice: the chat bar's dice stay enabled.
        askDice.dwReserved = 1;
        // The question itself is the answer: it goes back to the asker as it was read, with only
        // dwReserved changed.
        Deliver(dwUser, Bytes(askDice), dwUser);
        return true;
    }
    stAskDiceActivityCmd askActivity(0);
    if (cmd == protocol::VOICE_NORMAL_CMD && para == protocol::VOICE_NORMAL_PARA_DICE_ACTIVITY && ReadAs(record, askActivity)) {
        AnswerDiceActivity(dwUser, askActivity);
        return true;
    }
    if (cmd != protocol::DICE_CMD)
        return false;
    // The state query and the join are read into this same structure, so it is built with the
    // record's own parameter rather than a fixed one.
    stRollDiceActivityCmd activityCmd(para);
    stRollDiceRollCmd roll;
    stRollDiceStopCmd stop;
    stRollDiceHistoryQueryCmd history;
    if (para == protocol::DICE_PARA_LAUNCH)
        OnDiceLaunch(dwUser, record);
    else if (para == protocol::DICE_PARA_STATE_QUERY && ReadAs(record, activityCmd))
        SendDiceState(dwUser, activityCmd.dwActivityID);
    else if (para == protocol::DICE_PARA_JOIN && ReadAs(record, activityCmd))
        OnDiceJoin(dwUser, activityCmd.dwActivityID);
    else if (para == protocol::DICE_PARA_ROLL && ReadAs(record, roll))
        OnDiceRoll(dwUser, roll.dwActivityID);
    else if (para == protocol::DICE_PARA_STOP && ReadAs(record, stop))
        OnDiceStop(dwUser, stop.dwActivityID);
    else if (para == protocol::DICE_PARA_HISTORY_QUERY && ReadAs(record, history))
        OnDiceHistory(dwUser, history);
    else if (para == protocol::DICE_PARA_ACK)
        Log(Name(dwUser) + " acknowledged a dice activity");
    else
        return false;
    return true;
}

// Who enters a room while its activity runs is asked to join it, as those
// who were there at its launch were; otherwise the room has none.
void CDemoServer::AnswerDiceActivity(uint32_t dwUser, const stAskDiceActivityCmd& ask)
{
    // Only the room is filled in before the search. When nothing runs there, the activity, flags
    // and state keep the values the structure was built with, and the notice is sent all the same.
    stDiceActivityNoticeCmd notice;
    notice.cmd = protocol::VOICE_NORMAL_CMD;
    notice.para = protocol::VOICE_NORMAL_PARA_DICE_ACTIVITY;
    notice.qwChannelID = ask.qwChannelID;
    notice.dwSubChannelID = ask.wSubChannelID;
    // No break is needed: a launch is refused while the room has a running activity, so at most
    // one entry gets past the test.
    for (const stDiceActivity& activity : m_diceActivities) {
        if (activity.bEnded || activity.qwChannelID != ask.qwChannelID || activity.dwSubChannelID != ask.wSubChannelID)
            continue;
        notice.dwActivityID = activity.dwID;
        notice.byFlags = 1;
        notice.byState = 1;
    }
    Deliver(dwUser, Bytes(notice), dwUser);
}

// The answer is the question with byAllowed and dwTicket filled in. An allowed check hands out the
// ticket that OnDiceLaunch asks for, so a client must check before it launches.
void CDemoServer::OnDiceLaunchCheck(uint32_t dwUser, const std::string& record)
{
    stRollDiceLaunchCheckCmd check;
    if (!ReadAs(record, check))
        return;
    const auto seat = m_seats.find(dwUser);
    // The user must be seated in the channel he names and the room must have no running activity.
    // The seat is looked at only after the test against end().
    check.byAllowed = seat != m_seats.end() && seat->second.qwChannelID == check.qwChannelID &&
                      !DiceRunningIn(check.qwChannelID, check.dwSubChannelID);
    // The counter is raised before use, so after ticket 4 the next allowed check gets 5, while 0
    // goes with a refusal.
    check.dwTicket = check.byAllowed ? ++m_dwLastDiceTicket : 0;
    // One ticket is kept for each user: a newer one replaces the older, which then no longer
    // launches. A refused check leaves an earlier ticket as it was.
    if (check.byAllowed)
        m_diceTickets[dwUser] = check.dwTicket;
    Deliver(dwUser, Bytes(check), dwUser);
}

// The record is a head followed by dwPrizeKinds prizes. A good launch stores the activity,
// confirms it to the initiator and then invites the others in the channel.
void CDemoServer::OnDiceLaunch(uint32_t dwUser, const std::string& record)
{
    stRollDiceLaunchHead head;
    const auto ticket = m_diceTickets.find(dwUser);
    // The order matters: the head must be read before its fields are used, and the number of prize
    // kinds is bounded before it is multiplied into a size. Bytes after the last prize are
    // allowed. The room is asked about again because two users may both hold tickets for it: once
    // the first has launched, the second is refused here.
    if (!ReadAs(record, head) || head.dwPrizeKinds < 1 || head.dwPrizeKinds > protocol::kDiceMaxPrizeKinds ||
        record.size() < sizeof(head) + head.dwPrizeKinds * sizeof(stRollDicePrize) || ticket == m_diceTickets.end() ||
        ticket->second != head.dwTicket || DiceRunningIn(head.qwChannelID, head.dwSubChannelID)) {
        Log(Name(dwUser) + " launched a dice activity without a good ticket: refused");
        return;
    }
    // A ticket is good for one launch. The refusal above returns before this line, so a refused
    // launch does not use it up.
    m_diceTickets.erase(ticket);
    stDiceActivity activity;
    // Activities are never removed from the list and the counter only rises, so an ID keeps
    // pointing to the same activity for the history.
    activity.dwID = ++m_dwLastDiceActivity;
    activity.qwChannelID = head.qwChannelID;
    activity.dwSubChannelID = head.dwSubChannelID;
    activity.dwInitiator = dwUser;
    activity.dwLaunched = static_cast<uint32_t>(std::time(nullptr));
    // The vector needs its full size before the copy below writes into it. The prizes are copied
    // byte for byte, so stRollDicePrize must keep the layout the client sends.
    activity.prizes.resize(head.dwPrizeKinds);
    memcpy(activity.prizes.data(), record.data() + sizeof(head), head.dwPrizeKinds * sizeof(stRollDicePrize));
    // The initiator counts as joined from the start, so he can roll without a join record and
    // receives the roll lists.
    activity.joined.insert(dwUser);
    // The list takes a copy. The local activity serves below only to fill the answers; a change
    // meant to last has to be made before this line.
    m_diceActivities.push_back(activity);
    Log(Name(dwUser) + " launched dice activity " + std::to_string(activity.dwID));

    stRollDiceLaunchOkCmd ok;
    ok.cmd = protocol::DICE_CMD;
    ok.para = protocol::DICE_PARA_LAUNCH_OK;
    ok.dwActivityID = activity.dwID;
    ok.dwInitiatorID = dwUser;
    Deliver(dwUser, Bytes(ok), dwUser);
    stRollDiceInviteCmd invite;
    invite.cmd = protocol::DICE_CMD;
    invite.para = protocol::DICE_PARA_INVITE;
    invite.dwActivityID = activity.dwID;
    invite.qwChannelID = activity.qwChannelID;
    invite.dwSubChannelID = activity.dwSubChannelID;
    // OthersIn is given the channel alone, so the invitation carries the subchannel to say which
    // room the activity is in.
    for (uint32_t dwOther : OthersIn(activity.qwChannelID, dwUser))
        Deliver(dwOther, Bytes(invite), dwUser);
}

// Sends two records, the prizes first and then the rolls so far. An ended activity is still
// answered; an unknown ID gets no answer.
void CDemoServer::SendDiceState(uint32_t dwUser, uint32_t dwActivityID)
{
    const stDiceActivity* pActivity = FindDiceActivity(dwActivityID);
    if (!pActivity)
        return;
    stRollDicePrizeListHead prizes;
    prizes.cmd = protocol::DICE_CMD;
    prizes.para = protocol::DICE_PARA_PRIZE_LIST;
    prizes.dwUserID = dwUser;
    prizes.dwSubChannelID = pActivity->dwSubChannelID;
    prizes.dwCount = static_cast<uint32_t>(pActivity->prizes.size());
    std::string prizeList = Bytes(prizes);
    // These are the stored prizes, whose wCount OnDiceRoll lowers with each win, so the list shows
    // what is left and not what was launched.
    for (const stRollDicePrize& prize : pActivity->prizes)
        Append(prizeList, prize);
    Deliver(dwUser, prizeList, dwUser);
    Deliver(dwUser, DiceRollList(*pActivity), dwUser);
}

// The rolls follow the head in the order they were made, and dwCount says how many there are.
// Before the first roll this is a head with a count of 0.
std::string CDemoServer::DiceRollList(const stDiceActivity& activity) const
{
    stRollDiceRollListHead head;
    head.cmd = protocol::DICE_CMD;
    head.para = protocol::DICE_PARA_ROLL_LIST;
    head.qwChannelID = activity.qwChannelID;
    head.dwSubChannelID = activity.dwSubChannelID;
    head.dwCount = static_cast<uint32_t>(activity.rolls.size());
    std::string list = Bytes(head);
    for (const stRollDiceRollEntry& roll : activity.rolls)
        Append(list, roll);
    return list;
}

// A user has at most one entry, because OnDiceRoll refuses him once this finds one. The pointer
// leads into the rolls vector and must not be kept across a push_back to it.
const stRollDiceRollEntry* CDemoServer::stDiceActivity::RollOf(uint32_t dwUser) const
{
    for (const stRollDiceRollEntry& roll : rolls) {
        if (roll.dwUserID == dwUser)
            return &roll;
    }
    return nullptr;
}

// Joining again is harmless and serves a user who comes back: the answer tells him whether he has
// rolled, whether he won and with how many points. An unknown or ended activity is ignored without
// an answer.
void CDemoServer::OnDiceJoin(uint32_t dwUser, uint32_t dwActivityID)
{
    stDiceActivity* pActivity = FindDiceActivity(dwActivityID);
    if (!pActivity || pActivity->bEnded)
        return;
    pActivity->joined.insert(dwUser);
    stRollDiceJoinOkCmd ok;
    ok.cmd = protocol::DICE_CMD;
    ok.para = protocol::DICE_PARA_JOIN_OK;
    ok.dwActivityID = dwActivityID;
    if (const stRollDiceRollEntry* pRoll = pActivity->RollOf(dwUser)) {
        ok.byRolled = 1;
        ok.byWon = pRoll->szPrize[0] != 0;
        // The entry is there already, since OnDiceRoll stores the points together with the roll;
        // the brackets do not add one here.
        ok.dwPoints = pActivity->points[dwUser];
    }
    Log(Name(dwUser) + " joined dice activity " + std::to_string(dwActivityID));
    Deliver(dwUser, Bytes(ok), dwUser);
}

// Each joined user has one roll while the activity runs. A roll from someone who has not joined, a
// second roll and a roll after the stop are dropped without an answer.
void CDemoServer::OnDiceRoll(uint32_t dwUser, uint32_t dwActivityID)
{
    stDiceActivity* pActivity = FindDiceActivity(dwActivityID);
    if (!pActivity || pActivity->bEnded || !pActivity->joined.count(dwUser) || pActivity->RollOf(dwUser))
        return;
    // The remainder lies between 0 and 99, and adding one makes it 1 to 100: a generator value of
    // 250 leaves 50 and gives 51 points.
    const uint32_t dwPoints = static_cast<uint32_t>(m_diceRoll() % kMaxPoints) + 1;
    stRollDiceRollEntry roll;
    roll.dwTime = static_cast<uint32_t>(std::time(nullptr));
    roll.dwUserID = dwUser;
    // The name is copied into the entry, so the lists go on showing the name the user had when he
    // rolled.
    appCopyText(roll.szNickName, m_world.Find(dwUser)->nickName.c_str(), sizeof(roll.szNickName));
    // Only an exact hit wins: 51 points take one of the prizes set at 51 and lower a wCount of 3
    // to 2, while 52 points take none of them. A prize with none left is passed over, which keeps
    // its count from dropping below zero.
    for (stRollDicePrize& prize : pActivity->prizes) {
        if (prize.dwPoints == dwPoints && prize.wCount > 0) {
            --prize.wCount;
            // The size copied is that of the entry's field, so szName must be at least as long.
            // From here on a first byte other than 0 in szPrize is what marks a winner.
            memcpy(roll.szPrize, prize.szName, sizeof(roll.szPrize));
        }
    }
    // The roll and its points are stored together, because OnDiceJoin looks up the points of
    // whoever has a roll.
    pActivity->rolls.push_back(roll);
    pActivity->points[dwUser] = dwPoints;
    Log(Name(dwUser) + " rolled " + std::to_string(dwPoints) + " in dice activity " + std::to_string(dwActivityID));

    stRollDiceResultCmd result;
    result.cmd = protocol::DICE_CMD;
    result.para = protocol::DICE_PARA_RESULT;
    result.byWon = roll.szPrize[0] != 0;
    result.dwPoints = dwPoints;
    result.dwUserID = dwUser;
    Deliver(dwUser, Bytes(result), dwUser);
    // Built after the roll was stored, so the new roll is in it. Everyone who joined, the roller
    // included, gets the whole list again.
    const std::string list = DiceRollList(*pActivity);
    for (uint32_t dwJoined : pActivity->joined)
        Deliver(dwJoined, list, dwUser);
}

// Each comparison adds 1 or 0, so three rolls of which one took a prize give 1.
uint32_t CDemoServer::stDiceActivity::Winners() const
{
    uint32_t n = 0;
    for (const stRollDiceRollEntry& roll : rolls)
        n += roll.szPrize[0] != 0;
    return n;
}

// Only the initiator can stop the activity, and only once. It stays in the list, so its prizes,
// rolls and winners can still be asked for.
void CDemoServer::OnDiceStop(uint32_t dwUser, uint32_t dwActivityID)
{
    stDiceActivity* pActivity = FindDiceActivity(dwActivityID);
    if (!pActivity || pActivity->bEnded || pActivity->dwInitiator != dwUser)
        return;
    // From here on joins and rolls are refused, so the number of winners counted below is final,
    // and the room is free for another launch.
    pActivity->bEnded = true;
    Log(Name(dwUser) + " stopped dice activity " + std::to_string(dwActivityID));
    stRollDiceStopCmd answer;
    answer.dwActivityID = dwActivityID;
    answer.qwChannelID = pActivity->qwChannelID;
    answer.dwSubChannelID = pActivity->dwSubChannelID;
    answer.dwUserID = dwUser;
    answer.dwWinners = pActivity->Winners();
    answer.byResult = 1;
    Deliver(dwUser, Bytes(answer), dwUser);
    stRollDiceEndCmd end;
    end.cmd = protocol::DICE_CMD;
    end.para = protocol::DICE_PARA_END;
    end.dwWinners = answer.dwWinners;
    // The initiator has just had his answer with the same number of winners, so he is left out of
    // the end notice.
    for (uint32_t dwJoined : pActivity->joined) {
        if (dwJoined != dwUser)
            Deliver(dwJoined, Bytes(end), dwUser);
    }
}

// Kind 0 lists the activities of a room, and any other kind lists the winners of one activity.
// Both lists are answered even when they are empty.
void CDemoServer::OnDiceHistory(uint32_t dwUser, const stRollDiceHistoryQueryCmd& query)
{
    if (query.byKind == 0) {
        stRollDiceHistoryListHead head;
        head.cmd = protocol::DICE_CMD;
        head.para = protocol::DICE_PARA_HISTORY_LIST;
        head.qwChannelID = query.qwChannelID;
        head.dwUserID = dwUser;
        // The entries are gathered apart from the head, because the head's count is known only
        // after the loop; turning the head into bytes earlier would send too low a count.
        std::string entries;
        for (const stDiceActivity& activity : m_diceActivities) {
            if (activity.qwChannelID != query.qwChannelID || activity.dwSubChannelID != query.dwSubChannelID)
                continue;
            stRollDiceHistoryEntry entry;
            entry.dwLaunched = activity.dwLaunched;
            entry.dwInitiatorID = activity.dwInitiator;
            // An activity that still runs is listed too, with its winners so far.
            entry.dwWinners = activity.Winners();
            entry.dwActivityID = activity.dwID;
            appCopyText(entry.szNickName, m_world.Find(activity.dwInitiator)->nickName.c_str(), sizeof(entry.szNickName));
            Append(entries, entry);
            ++head.dwCount;
        }
        return Deliver(dwUser, Bytes(head) + entries, dwUser);
    }
    const stDiceActivity* pActivity = FindDiceActivity(query.dwActivityID);
    stRollDiceWinnerListHead head;
    head.cmd = protocol::DICE_CMD;
    head.para = protocol::DICE_PARA_WINNER_LIST;
    head.dwUserID = dwUser;
    std::string entries;
    // An unknown ID gives an empty vector here, and so an answer without entries. The loop works
    // on a copy of the rolls, which lives until the loop ends.
    for (const stRollDiceRollEntry& roll : pActivity ? pActivity->rolls : std::vector<stRollDiceRollEntry>()) {
        if (!roll.szPrize[0])
            continue;
        stRollDiceWinnerEntry entry;
        entry.dwUserID = roll.dwUserID;
        // The sizes are those of the target fields, so the fields of a roll entry must be at least
        // as long as those of a winner entry.
        memcpy(entry.szNickName, roll.szNickName, sizeof(entry.szNickName));
        memcpy(entry.szPrize, roll.szPrize, sizeof(entry.szPrize));
        Append(entries, entry);
        ++head.dwCount;
    }
    Deliver(dwUser, Bytes(head) + entries, dwUser);
}
