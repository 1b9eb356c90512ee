// The demo server's microphone queues, one for each sub-channel: joining
// (13/81), leaving or being taken out (13/136), the head's turn ending
// (13/82) and the whole queue (13/87); each change of head starts a turn
// (13/137) with the sub-channel's mic time. A manager moves a member in it
// (13/134), empties it (13/135), holds the microphone (13/89), closes it
// (13/90) and adds time to the head's turn (13/132). Whoever comes into a
// room with a queue, or names its head (13/142), learns the queue with the
// time left of the head's turn (28/20).
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMLib/Protocol/MicQueueCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"

#include <algorithm>

// Goes through all seats of the server and compares both channel and room. A seat names one room,
// so someone in a sub-channel is not counted in the hall, room 0.
std::vector<uint32_t> CDemoServer::SeatedInRoom(uint64_t qwChannelID, uint16_t wRoom) const
{
    std::vector<uint32_t> out;
    for (const auto& seat : m_seats)
        if (seat.second.qwChannelID == qwChannelID && seat.second.wSubChannelID == wRoom)
            out.push_back(seat.first);
    return out;
}

// Gives the head a full mic time and overwrites whatever turn the room had, so call it only when
// the head has changed. A hold is left as it is: in a held room the new turn stands still at its
// full length until release.
void CDemoServer::StartMicTurn(uint64_t qwChannelID, uint16_t wRoom)
{
    stMicTurnCmd turn;
    turn.cmd = protocol::VOICE_CMD;
    turn.para = protocol::VOICE_PARA_MIC_TURN;
    turn.qwChannelID = qwChannelID;
    turn.wSubChannelID = wRoom;
    turn.dwLength = kMicTime;
    m_micTurns[{qwChannelID, wRoom}] = {std::chrono::steady_clock::now(), kMicTime};
    for (uint32_t dwTo : SeatedInRoom(qwChannelID, wRoom))
        Deliver(dwTo, Bytes(turn), 0);
}

// Seconds left of the room's turn, 0 when there is none. A turn is kept as its start and its
// length, and the rest is worked out on each call.
uint32_t CDemoServer::MicTurnLeft(const std::pair<uint64_t, uint16_t>& room) const
{
    const auto turn = m_micTurns.find(room);
    if (turn == m_micTurns.end())
        return 0;
    // While the microphone is held, the length is already the remainder that HoldMicTurn stored,
    // so the clock is left out.
    if (m_heldMics.count(room))
        return turn->second.dwLength;
    const auto elapsed = std::chrono::steady_clock::now() - turn->second.started;
    // Rounded to the nearest second: the panes count whole seconds from now.
    const auto nElapsed = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() + 500;
    const uint32_t dwElapsed = static_cast<uint32_t>(nElapsed / 1000);
    // The comparison comes first because the values are unsigned, and an overdue turn would wrap
    // to a huge number. Of a length of 60, 45 elapsed leaves 15 and 70 elapsed leaves 0.
    return dwElapsed < turn->second.dwLength ? turn->second.dwLength - dwElapsed : 0;
}

// Holding and releasing both store the time left as a new turn that starts now. A 60-second turn
// held after 20 seconds is stored as 40, and counts down from 40 once released, however long the
// hold was. Without a turn only the mark changes, and the next turn starts held.
void CDemoServer::HoldMicTurn(const std::pair<uint64_t, uint16_t>& room, bool bHeld)
{
    const auto turn = m_micTurns.find(room);
    // Must run before the mark changes, since MicTurnLeft looks at it. Marked first, a new hold
    // would keep the full length; unmarked first, a release would subtract the time of the hold.
    // Repeating the present state changes nothing.
    if (turn != m_micTurns.end() && bHeld != (m_heldMics.count(room) != 0))
        turn->second = {std::chrono::steady_clock::now(), MicTurnLeft(room)};
    if (bHeld)
        m_heldMics.insert(room);
    else
        m_heldMics.erase(room);
}

void CDemoServer::SendTimedMicQueue(uint32_t dwTo, uint64_t qwChannelID, uint16_t wRoom)
{
    const std::pair<uint64_t, uint16_t> key{qwChannelID, wRoom};
    const std::vector<uint32_t>& queue = m_micQueues[key];
    stTimedMicQueueCmd timed;
    timed.cmd = protocol::VOICE_NORMAL_CMD;
    timed.para = protocol::VOICE_NORMAL_PARA_MIC_QUEUE_TIMED;
    timed.qwChannelID = qwChannelID;
    timed.wSubChannelID = wRoom;
    // An empty queue is told with length 0 and count 0, so the asker gets an answer in that case
    // too.
    timed.dwTurnLength = queue.empty() ? 0 : MicTurnLeft(key);
    timed.wCount = static_cast<uint16_t>(queue.size());
    std::string out = Bytes(timed);
    for (uint32_t dwID : queue)
        out.append(reinterpret_cast<const char*>(&dwID), sizeof(dwID));
    Deliver(dwTo, out, dwTo);
}

// Takes one user out, whoever asked for it; dwActor is 0 when he leaves by himself or his turn is
// over. Someone who is not queued causes no record at all.
void CDemoServer::RemoveFromMicQueue(uint64_t qwChannelID, uint16_t wRoom, uint32_t dwActor, uint32_t dwUser)
{
    std::vector<uint32_t>& queue = m_micQueues[{qwChannelID, wRoom}];
    const auto it = std::find(queue.begin(), queue.end(), dwUser);
    if (it == queue.end())
        return;
    stMicQueueUserCmd left;
    left.cmd = protocol::VOICE_CMD;
    left.para = protocol::VOICE_PARA_MIC_QUEUE_LEFT;
    left.qwChannelID = qwChannelID;
    left.dwActorID = dwActor;
    left.wSubChannelID = wRoom;
    left.dwUserID = dwUser;
    // Taken before the erase, which invalidates the iterator. It counts from 0, so 0 means that
    // the head has left.
    left.wPosition = static_cast<uint16_t>(it - queue.begin());
    queue.erase(it);
    for (uint32_t dwTo : SeatedInRoom(qwChannelID, wRoom))
        Deliver(dwTo, Bytes(left), dwUser);
    // Someone leaving from behind the head does not touch the running turn.
    if (left.wPosition != 0)
        return;
    // With nobody left the turn is erased; otherwise the next in line has become the head and gets
    // a full turn.
    if (queue.empty())
        m_micTurns.erase({qwChannelID, wRoom});
    else
        StartMicTurn(qwChannelID, wRoom);
}

bool CDemoServer::OnMicQueue(uint32_t dwUser, const std::string& record)
{
    if (static_cast<uint8_t>(record[0]) != protocol::VOICE_CMD)
        return false;
    const uint8_t para = static_cast<uint8_t>(record[1]);
    // Other requests are turned away before anything is read or logged. From here on the answer is
    // true, even for a record that is dropped.
    if (para != protocol::VOICE_PARA_MIC_QUEUE_JOIN && para != protocol::VOICE_PARA_MIC_QUEUE_REMOVE &&
        para != protocol::VOICE_PARA_MIC_TURN_END && para != protocol::VOICE_PARA_MIC_QUEUE_ASK &&
        para != protocol::VOICE_PARA_MIC_QUEUE_HEAD)
        return false;
    // The common front part of all five requests is read first, to check that the sender sits in
    // the room he names. A removal is read again below as its own, longer record.
    stSubChannelIDCmd room;
    const auto seat = m_seats.find(dwUser);
    if (!ReadAs(record, room) || seat == m_seats.end() || seat->second.qwChannelID != room.qwChannelID ||
        seat->second.wSubChannelID != room.wSubChannelID) {
        Log(Name(dwUser) + " sent a microphone request for a room he is not in: dropped");
        return true;
    }
    std::vector<uint32_t>& queue = m_micQueues[{room.qwChannelID, room.wSubChannelID}];
    stMicQueueRemoveCmd remove(0, 0, 0);
    const std::pair<uint64_t, uint16_t> key{room.qwChannelID, room.wSubChannelID};
    if (para == protocol::VOICE_PARA_MIC_QUEUE_JOIN) {
        // Joining twice is ignored without an answer and keeps the place he has.
        if (std::find(queue.begin(), queue.end(), dwUser) != queue.end())
            return true;
        // A closed queue only stops new joins; those already standing in it stay.
        if (m_closedQueues.count(key)) {
            stMicQueueResultCmd closed;
            closed.cmd = protocol::VOICE_CMD;
            closed.para = protocol::VOICE_PARA_MIC_QUEUE_RESULT;
            closed.qwChannelID = room.qwChannelID;
            closed.wSubChannelID = room.wSubChannelID;
            return Deliver(dwUser, Bytes(closed), dwUser), true;
        }
        queue.push_back(dwUser);
        stMicQueueResultCmd result;
        result.cmd = protocol::VOICE_CMD;
        result.para = protocol::VOICE_PARA_MIC_QUEUE_RESULT;
        result.qwChannelID = room.qwChannelID;
        result.wSubChannelID = room.wSubChannelID;
        // Counted from 1. The same number goes to the others in the room, so both records agree.
        result.wPosition = static_cast<uint16_t>(queue.size());
        result.byResult = protocol::MIC_QUEUE_RESULT_QUEUED;
        Deliver(dwUser, Bytes(result), dwUser);
        stMicQueueJoinedCmd joined;
        joined.cmd = protocol::VOICE_CMD;
        joined.para = protocol::VOICE_PARA_MIC_QUEUE_JOINED;
        joined.qwChannelID = room.qwChannelID;
        joined.wSubChannelID = room.wSubChannelID;
        joined.dwUserID = dwUser;
        joined.wPosition = result.wPosition;
        for (uint32_t dwTo : SeatedInRoom(room.qwChannelID, room.wSubChannelID))
            if (dwTo != dwUser)
                Deliver(dwTo, Bytes(joined), dwUser);
        // Comes last, so that the room has learnt of the new head before his turn is announced.
        if (queue.size() == 1)
            StartMicTurn(room.qwChannelID, room.wSubChannelID);
    } else if (para == protocol::VOICE_PARA_MIC_QUEUE_REMOVE && ReadAs(record, remove)) {
        RemoveFromMicQueue(room.qwChannelID, room.wSubChannelID, remove.dwUserID == dwUser ? 0 : dwUser, remove.dwUserID);
    } else if (para == protocol::VOICE_PARA_MIC_TURN_END) {
        // Only the present head can end the turn, and not during a hold. A late record from the
        // former head therefore does not cost his successor the turn.
        if (!queue.empty() && queue.front() == dwUser && !m_heldMics.count(key))
            RemoveFromMicQueue(room.qwChannelID, room.wSubChannelID, 0, dwUser);
    } else if (para == protocol::VOICE_PARA_MIC_QUEUE_HEAD) {
        SendTimedMicQueue(dwUser, room.qwChannelID, room.wSubChannelID);
    } else if (para == protocol::VOICE_PARA_MIC_QUEUE_ASK) {
        stMicQueueListCmd list;
        list.cmd = protocol::VOICE_CMD;
        list.para = protocol::VOICE_PARA_MIC_QUEUE_LIST;
        list.qwChannelID = room.qwChannelID;
        list.wSubChannelID = room.wSubChannelID;
        list.wCount = static_cast<uint16_t>(queue.size());
        std::string out = Bytes(list);
        for (uint32_t dwID : queue)
            out.append(reinterpret_cast<const char*>(&dwID), sizeof(dwID));
        Deliver(dwUser, out, dwUser);
    }
    return true;
}

// Each request is read into its own struct, but channel and room are lifted out so that one check
// covers all five. An unreadable record returns false.
bool CDemoServer::OnMicQueueControl(uint32_t dwUser, const std::string& record)
{
    if (static_cast<uint8_t>(record[0]) != protocol::VOICE_CMD)
        return false;
    const uint8_t para = static_cast<uint8_t>(record[1]);
    MicOrderMoveCmd move(0);
    stMicQueueClearCmd clear(0, 0);
    stMicHoldCmd hold(0, 0, 0);
    stMicQueueOpenCmd open(0, 0, 0);
    MicAddTimeCmd addTime(0);
    uint64_t qwChannelID = 0;
    uint16_t wRoom = 0;
    if (para == protocol::VOICE_PARA_MIC_QUEUE_MOVED && ReadAs(record, move))
        qwChannelID = move.qwChannelID, wRoom = move.wSubChannelID;
    else if (para == protocol::VOICE_PARA_MIC_QUEUE_CLEARED && ReadAs(record, clear))
        qwChannelID = clear.qwChannelID, wRoom = clear.wSubChannelID;
    else if (para == protocol::VOICE_PARA_CONTROLLED_MIC && ReadAs(record, hold))
        qwChannelID = hold.qwChannelID, wRoom = hold.wSubChannelID;
    else if (para == protocol::VOICE_PARA_GRAB_MIC && ReadAs(record, open))
        qwChannelID = open.qwChannelID, wRoom = open.wSubChannelID;
    else if (para == protocol::VOICE_PARA_MIC_TIME_ADDED && ReadAs(record, addTime))
        qwChannelID = addTime.qwChannelID, wRoom = addTime.wSubChannelID;
    else
        return false;
    if (!ManagedBy(dwUser, qwChannelID) || m_seats[dwUser].wSubChannelID != wRoom) {
        Log(Name(dwUser) + " may not control the microphone queue of room " + std::to_string(wRoom));
        return true;
    }
    const std::pair<uint64_t, uint16_t> key{qwChannelID, wRoom};
    std::vector<uint32_t>& queue = m_micQueues[key];
    // The answer is the request itself, sent back to everyone in the room, the manager included,
    // with dwReserved filled in by the server.
    std::string out;
    if (para == protocol::VOICE_PARA_MIC_QUEUE_MOVED) {
        const auto it = std::find(queue.begin(), queue.end(), move.dwUserID);
        const size_t nRow = static_cast<size_t>(it - queue.begin());
        // The row the manager saw must still be the member's row, so a move based on an outdated
        // list is refused. Row 0 is barred as source and as target, which leaves the head and his
        // running turn alone.
        if (it == queue.end() || nRow == 0 || nRow != move.dwRow || move.dwNewRow == 0 || move.dwNewRow >= queue.size())
            return Log(Name(dwUser) + " may not move " + std::to_string(move.dwUserID) + " in the queue"), true;
        queue.erase(it);
        // The new row counts in the list without the moved member, which makes it his final place.
        // In A, B, C, D, moving B from 1 to 3 leaves A, C, D and then gives A, C, D, B. The
        // largest row allowed is then just the end of the list.
        queue.insert(queue.begin() + move.dwNewRow, move.dwUserID);
        move.dwReserved = dwUser;
        out = Bytes(move);
    } else if (para == protocol::VOICE_PARA_MIC_QUEUE_CLEARED) {
        queue.clear();
        // An empty queue has no turn; the next to join starts a fresh one.
        m_micTurns.erase(key);
        clear.dwReserved = dwUser;
        out = Bytes(clear);
    } else if (para == protocol::VOICE_PARA_CONTROLLED_MIC) {
        HoldMicTurn(key, hold.byHeld != 0);
        // Names the manager while the microphone is held and is 0 on release.
        hold.dwReserved = hold.byHeld ? dwUser : 0;
        out = Bytes(hold);
    } else if (para == protocol::VOICE_PARA_GRAB_MIC) {
        // The set holds the closed rooms only, so a room nobody has touched counts as open.
        if (open.byOpen)
            m_closedQueues.erase(key);
        else
            m_closedQueues.insert(key);
        open.dwReserved = dwUser;
        out = Bytes(open);
    } else {
        // The head must be the one the manager named, so time meant for a former head does not go
        // to the next.
        if (queue.empty() || queue.front() != addTime.dwUserID || addTime.dwSeconds == 0)
            return Log(Name(dwUser) + " may add time only to the head's turn"), true;
        // Lengthening works for a running and a held turn alike. With 60 seconds of which 50 are
        // gone, adding 30 makes 90 and leaves 40.
        m_micTurns[key].dwLength += addTime.dwSeconds;
        addTime.dwReserved = dwUser;
        out = Bytes(addTime);
    }
    for (uint32_t dwTo : SeatedInRoom(qwChannelID, wRoom))
        Deliver(dwTo, out, dwUser);
    return true;
}
