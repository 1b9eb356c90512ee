// The demo server's controls of a channel's rooms: dragging a member or a
// room's members to another room, the reception room, the rooms' item
// colours, and entering a room with a password.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMLib/Protocol/VoiceAdminCmd.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"

#include <cstring>

namespace {
// The result byte of both drag answers. kNoDragRight says the dragger may not move the member or
// manage the room at all; kDragFailed says he may, but the rooms he named do not allow the move.
const uint8_t kDragged = 0, kNoDragRight = 2, kDragFailed = 3;  // 13/92, 13/94
const uint8_t kSeatedState = 1;  // a member's state in the room he is moved to
} // namespace

// Returns true once a record counts as one of these controls, even when it is refused, and false
// otherwise. The two drag asks are claimed by their type alone and read inside their own methods;
// the other controls must also pass ReadAs, or they end in the last else.
bool CDemoServer::OnRoomControls(uint32_t dwUser, const std::string& record)
{
    if (static_cast<uint8_t>(record[0]) != protocol::VOICE_CMD)
        return false;
    const uint8_t para = static_cast<uint8_t>(record[1]);
    stSubChannelIDCmd room;
    stItemColourCmd colour;
    EnterChannelPsdCmd withPassword;
    if (para == protocol::VOICE_PARA_ENTER_SUB_PASSWORD && ReadAs(record, withPassword)) {
        // Rebuilt as a plain enter record, so an entry with a password runs through the same
        // EnterSubChannel as one without.
        const stEnterSubChannelCmd enter(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_SUB_CHANNEL, withPassword.qwChannelID,
                                         withPassword.wSubChannelID);
        // A password that fills the whole field has no terminating zero, so strnlen bounds the
        // read. An empty password is still passed as given, and is then judged wrong rather than
        // missing.
        const std::string password(withPassword.szPassword, strnlen(withPassword.szPassword, sizeof(withPassword.szPassword)));
        EnterSubChannel(dwUser, Bytes(enter), &password);
    } else if (para == protocol::VOICE_PARA_DISPATCH_MEMBER_ASK) {
        DragMember(dwUser, record);
    } else if (para == protocol::VOICE_PARA_DISPATCH_SUB_CHANNEL_ASK) {
        DragRoom(dwUser, record);
    } else if ((para == protocol::VOICE_PARA_SET_RECEPTION || para == protocol::VOICE_PARA_CLEAR_RECEPTION) && ReadAs(record, room)) {
        const stDemoChannel* pChannel = ManagedBy(dwUser, room.qwChannelID, true);
        const bool bSet = para == protocol::VOICE_PARA_SET_RECEPTION;
        const auto reception = m_receptions.find(room.qwChannelID);
        // Setting the room that is already the reception, or clearing one that is not, is refused
        // by bSet == bIsReception. With room 5 kept, setting 5 compares true with true and
        // clearing 7 compares false with false. Setting 7 is allowed and replaces 5 without a
        // clear before it.
        const bool bIsReception = reception != m_receptions.end() && reception->second == room.wSubChannelID;
        // Room 0 needs its own test, because the hall has level 1 and would pass the level check.
        if (!pChannel || room.wSubChannelID == 0 || SubChannelLevel(*pChannel, room.wSubChannelID) == 0 || bSet == bIsReception)
            return Log(Name(dwUser) + " may not change the reception room of voice channel " + std::to_string(room.qwChannelID)), true;
        if (bSet)
            m_receptions[room.qwChannelID] = room.wSubChannelID;
        else
            m_receptions.erase(room.qwChannelID);
        stReceptionCmd notice;
        notice.cmd = protocol::VOICE_CMD;
        notice.para = bSet ? protocol::VOICE_PARA_RECEPTION_SET : protocol::VOICE_PARA_RECEPTION_CANCELLED;
        notice.qwChannelID = room.qwChannelID;
        notice.dwActorID = dwUser;
        notice.wSubChannelID = room.wSubChannelID;
        ToChannel(dwUser, room.qwChannelID, Bytes(notice), dwUser);
    } else if (para == protocol::VOICE_PARA_SET_ITEM_COLOUR && ReadAs(record, colour)) {
        const stDemoChannel* pChannel = ManagedBy(dwUser, colour.qwChannelID, true);
        if (!pChannel || colour.wSubChannelID == 0 || SubChannelLevel(*pChannel, colour.wSubChannelID) == 0)
            return Log(Name(dwUser) + " may not colour room " + std::to_string(colour.wSubChannelID)), true;
        // One colour is kept for each channel and room, the newest replacing the last; the record
        // goes on to the channel as it was read.
        m_itemColours[{colour.qwChannelID, colour.wSubChannelID}] = colour.dwColour;
        ToChannel(dwUser, colour.qwChannelID, Bytes(colour), dwUser);
    } else {
        return false;
    }
    return true;
}

// Changes the room and leaves the rest of the seat as it was. The caller must know that the user
// is seated in this channel, since m_seats[dwUser] would otherwise create a seat for him.
void CDemoServer::MoveSeat(uint64_t qwChannelID, uint32_t dwUser, uint16_t wRoom)
{
    // Read before the seat changes: the queue he has to leave is the old room's.
    const uint16_t wOld = m_seats[dwUser].wSubChannelID;
    RemoveFromMicQueue(qwChannelID, wOld, 0, dwUser);
    m_seats[dwUser].wSubChannelID = wRoom;
}

void CDemoServer::DragMember(uint32_t dwUser, const std::string& record)
{
    stDispatchMemberAskCmd ask(0, 0, 0, 0);
    if (!ReadAs(record, ask))
        return;
    const stDemoChannel* pChannel = ManagedBy(dwUser, ask.qwChannelID, true);
    stDispatchMemberCmd answer;
    answer.cmd = protocol::VOICE_CMD;
    answer.para = protocol::VOICE_PARA_DISPATCH_MEMBER;
    answer.qwChannelID = ask.qwChannelID;
    answer.dwActorID = dwUser;
    answer.dwUserID = ask.dwUserID;
    answer.wSubChannelID = ask.wSubChannelID;
    // A manager may drag himself without the MayActOn test, which compares him with somebody else.
    // The member must be seated in this very channel.
    const bool bMayMove = pChannel && IsSeatedIn(ask.dwUserID, ask.qwChannelID) &&
                          (ask.dwUserID == dwUser || MayActOn(*pChannel, dwUser, ask.dwUserID));
    // The order of these tests matters: a false bMayMove stops before pChannel is dereferenced and
    // before m_seats[] could add a seat for someone who has none. The hall, room 0, is a valid
    // goal, and dragging a member to the room he is already in counts as failed.
    if (!bMayMove || SubChannelLevel(*pChannel, ask.wSubChannelID) == 0 || m_seats[ask.dwUserID].wSubChannelID == ask.wSubChannelID) {
        Log(Name(dwUser) + " may not move " + std::to_string(ask.dwUserID) + " to room " + std::to_string(ask.wSubChannelID));
        answer.byResult = bMayMove ? kDragFailed : kNoDragRight;
        return Deliver(dwUser, Bytes(answer), ask.dwUserID);
    }
    MoveSeat(ask.qwChannelID, ask.dwUserID, ask.wSubChannelID);
    Log(Name(dwUser) + " moved " + Name(ask.dwUserID) + " to room " + std::to_string(ask.wSubChannelID));
    answer.byResult = kDragged;
    answer.byState = kSeatedState;
    ToChannel(dwUser, ask.qwChannelID, Bytes(answer), ask.dwUserID);
    // The moved member is sent the queue of his new room only if somebody waits in it.
    if (!m_micQueues[{ask.qwChannelID, ask.wSubChannelID}].empty())
        SendTimedMicQueue(ask.dwUserID, ask.qwChannelID, ask.wSubChannelID);
}

void CDemoServer::DragRoom(uint32_t dwUser, const std::string& record)
{
    stDispatchSubChannelAskCmd ask(0, 0, 0, 0);
    if (!ReadAs(record, ask))
        return;
    const stDemoChannel* pChannel = ManagedBy(dwUser, ask.qwChannelID, true);
    stDispatchSubChannelCmd answer;
    answer.cmd = protocol::VOICE_CMD;
    answer.para = protocol::VOICE_PARA_DISPATCH_SUB_CHANNEL;
    answer.qwChannelID = ask.qwChannelID;
    answer.dwActorID = dwUser;
    answer.wSourceID = ask.wSubChannelID;
    answer.wSubChannelID = ask.wDestinationID;
    // Both rooms must exist and differ; either of them may be the hall. A refusal goes to the
    // dragger alone.
    if (!pChannel || SubChannelLevel(*pChannel, ask.wSubChannelID) == 0 || SubChannelLevel(*pChannel, ask.wDestinationID) == 0 ||
        ask.wSubChannelID == ask.wDestinationID) {
        Log(Name(dwUser) + " may not move the members of room " + std::to_string(ask.wSubChannelID));
        answer.byResult = pChannel ? kDragFailed : kNoDragRight;
        return Deliver(dwUser, Bytes(answer), dwUser);
    }
    std::string entries;
    for (uint32_t dwMoved : SeatedInRoom(ask.qwChannelID, ask.wSubChannelID)) {
        // Members he may not act on stay where they are and the drag still succeeds for the rest:
        // of five seated, two of them beyond his rights, three move. He himself goes along if he
        // sits in the room.
        if (dwMoved != dwUser && !MayActOn(*pChannel, dwUser, dwMoved))
            continue;
        MoveSeat(ask.qwChannelID, dwMoved, ask.wDestinationID);
        stMemberStateEntry entry;
        entry.dwUserID = dwMoved;
        entry.byState = kSeatedState;
        Append(entries, entry);
        // Counted with each appended entry, so the head matches the list behind it. The count may
        // stay 0, and the answer is sent all the same.
        ++answer.wCount;
    }
    Log(Name(dwUser) + " moved " + std::to_string(answer.wCount) + " members to room " + std::to_string(ask.wDestinationID));
    answer.byResult = kDragged;
    // The head is turned into bytes only here, when wCount is final.
    ToChannel(dwUser, ask.qwChannelID, Bytes(answer) + entries, dwUser);
}
