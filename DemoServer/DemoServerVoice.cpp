// The demo server's voice channels: entering with the channel's contents
// and its relay, and the arrivals and departures the others are told of.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/ChannelRoles.h"
#include "IMLib/Protocol/GameVoiceCmd.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "IMLib/Protocol/VoicePanelCmd.h"
#include "DemoServer/Kit/VoiceRelay.h"

namespace {
// The result of a refused entry into a channel, and of a move to a room that does not exist.
const uint8_t kNotEntered = 0;
// 13/37's answers to an entry into a room with a password.
const uint8_t kWrongRoomPassword = 4, kRoomPasswordNeeded = 7;
// Smaller power values rank higher. From this value up, a member may not set announcements and has
// to give a room's password.
const uint8_t kHallManagerPower = 5;
const uint16_t kMaxCommentBytes = 1055;
// Every demo channel was made at the start of 2026 (server seconds).
const uint32_t kChannelCreated = 1767225600;
const uint32_t kLoopback = 0x7F000001;

// Owners and managers may sit in a channel unseen.
bool MayHide(uint8_t byPower)
{
    return protocol::IsGeneralManager(byPower);
}

// The start of a list record. The caller must append exactly nCount entries behind it; the count
// travels in 16 bits.
std::string ListHead(uint8_t para, uint64_t qwChannelID, size_t nCount)
{
    stAccessListCmd head;
    head.cmd = protocol::VOICE_ACCESS_CMD;
    head.para = para;
    head.qwChannelID = qwChannelID;
    head.wCount = static_cast<uint16_t>(nCount);
    return Bytes(head);
}
} // namespace

// Sorts a record by its first two bytes and returns false when it is none of the voice records
// below. True means only that the record was taken, not that its request was granted.
bool CDemoServer::OnVoice(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    stEnterChannelHiddenCmd hidden;
    stEnterChannelCmd enter;
    stChannelIDCmd leave;
    if (cmd == protocol::VOICE_ACCESS_CMD && para == protocol::VOICE_ACCESS_PARA_ENTER_MAYBE_HIDDEN && ReadAs(record, hidden)) {
        EnterChannel(dwUser, hidden.qwChannelID, hidden.byInvisible != 0);
    } else if (cmd == protocol::VOICE_ACCESS_CMD && para == protocol::VOICE_ACCESS_PARA_ENTER && ReadAs(record, enter)) {
        const stDemoChannel* pChannel = FindChannel(enter.qwChannelID);
        // The owner enters without the password. An unknown channel goes on to EnterChannel, which
        // sends the refusal.
        if (pChannel && !pChannel->password.empty() && pChannel->dwOwner != dwUser)
            return AskForPassword(dwUser, enter.qwChannelID), true;
        EnterChannel(dwUser, enter.qwChannelID, false);
    } else if (((cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_EXIT_CHANNEL) ||
                (cmd == protocol::GAME_VOICE_CMD && para == protocol::GAME_VOICE_PARA_EXIT_CHANNEL)) &&
               ReadAs(record, leave)) {
        // A leave must name the channel he sits in now, so a late record about an earlier channel
        // does not take him out of his present one.
        const auto seat = m_seats.find(dwUser);
        if (seat == m_seats.end() || seat->second.qwChannelID != leave.qwChannelID)
            Log(Name(dwUser) + " left voice channel " + std::to_string(leave.qwChannelID) + " he is not in: ignored");
        else
            LeaveChannel(dwUser);
    } else if (cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_ENTER_SUB_CHANNEL) {
        // No password is passed here, so a locked room answers an ordinary member that it needs
        // one. His next try, with the password, arrives through OnRoomControls.
        EnterSubChannel(dwUser, record);
    } else if (cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_SPEAKING_STATE) {
        PassSpeaking(dwUser, record);
    } else if (cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_MUSIC_REQUEST) {
        AnswerMusicRequest(dwUser, record);
    } else if (cmd == protocol::VOICE2_CMD &&
               (para == protocol::VOICE2_PARA_CHANNEL_COMMENT || para == protocol::VOICE2_PARA_SUB_CHANNEL_COMMENT)) {
        OnChannelComment(dwUser, record);
    } else {
        return false;
    }
    return true;
}

// The others in the speaker's sub-channel learn that he speaks.
void CDemoServer::PassSpeaking(uint32_t dwUser, const std::string& record)
{
    stSpeakingStateCmd state;
    const auto seat = m_seats.find(dwUser);
    // A state for a channel other than the one he sits in is dropped without an answer.
    if (!ReadAs(record, state) || seat == m_seats.end() || seat->second.qwChannelID != state.qwChannelID)
        return;
    stSpeakingCmd notice;
    notice.cmd = protocol::VOICE_CMD;
    notice.para = protocol::VOICE_PARA_SPEAKING;
    notice.qwChannelID = state.qwChannelID;
    notice.dwUserID = dwUser;
    notice.bySpeaking = state.bySpeaking;
    for (uint32_t dwOther : OthersIn(state.qwChannelID, dwUser)) {
        // OthersIn names seated users only, so m_seats[] finds a seat here and adds none.
        if (m_seats[dwOther].wSubChannelID == seat->second.wSubChannelID)
            Deliver(dwOther, Bytes(notice), dwUser, notice.bySpeaking);
    }
}

// Everyone seated in the room he names may speak here, so music is allowed
// to him.
void CDemoServer::AnswerMusicRequest(uint32_t dwUser, const std::string& record)
{
    stMusicPlayRequestCmd request;
    if (!ReadAs(record, request))
        return;
    const auto seat = m_seats.find(dwUser);
    // Both the channel and the room must be his own. A request that fails this is still answered,
    // with 0.
    const bool bMaySpeak = seat != m_seats.end() && seat->second.qwChannelID == request.qwChannelID &&
                           seat->second.wSubChannelID == request.wSubChannelID;
    stMusicReplyCmd reply;
    reply.cmd = protocol::VOICE_CMD;
    reply.para = protocol::VOICE_PARA_MUSIC_REPLY;
    reply.qwChannelID = request.qwChannelID;
    reply.byAnswer = bMaySpeak ? protocol::MUSIC_ALLOWED : 0;
    Deliver(dwUser, Bytes(reply), dwUser);
}

// Keeps the announcement of the hall or of a room and passes it to everyone in the channel, the
// sender included. The two records differ in layout, so the values both have are first drawn into
// common variables.
void CDemoServer::OnChannelComment(uint32_t dwUser, const std::string& record)
{
    const bool bHall = static_cast<uint8_t>(record[1]) == protocol::VOICE2_PARA_CHANNEL_COMMENT;
    stChannelCommentCmd hall;
    stSubChannelCommentCmd sub;
    // Only one of the two records is filled, so each later use has to choose by bHall again.
    if (bHall ? !ReadAs(record, hall) : !ReadAs(record, sub))
        return;
    const uint64_t qwChannelID = bHall ? hall.qwChannelID : sub.qwChannelID;
    const uint16_t wLen = bHall ? hall.wLen : sub.wLen;
    const size_t nHead = bHall ? sizeof(hall) : sizeof(sub);
    const auto seat = m_seats.find(dwUser);
    const stDemoChannel* pChannel = m_world.FindChannel(qwChannelID);
    // The size test comes last and keeps the announcement within the record: a head that promises
    // more bytes than have arrived is dropped.
    if (seat == m_seats.end() || seat->second.qwChannelID != qwChannelID || !pChannel || PowerIn(*pChannel, dwUser) >= kHallManagerPower ||
        wLen == 0 || wLen > kMaxCommentBytes || record.size() < nHead + wLen) {
        Log(Name(dwUser) + " may not set this announcement of voice channel " + std::to_string(qwChannelID) + ": dropped");
        return;
    }
    std::string text = record.substr(nHead, wLen);
    // Cut at the first zero, so bytes after it are neither kept nor passed on. A text of six
    // bytes, "abc", a zero and two more, is kept as "abc" and goes out with length 4.
    text = text.substr(0, text.find('\0'));
    // Room 0 is the hall's key, the one EnterSubChannel also uses for the hall.
    m_comments[{qwChannelID, bHall ? 0 : sub.wSubChannelID}] = text;
    Log(Name(dwUser) + " set an announcement of voice channel " + std::to_string(qwChannelID));
    std::string out;
    if (bHall) {
        // The reserved field carries the id of the one who set the announcement to those who
        // receive it.
        hall.dwReserved = dwUser;
        hall.wLen = static_cast<uint16_t>(text.size() + 1);
        out = Bytes(hall);
    } else {
        sub.dwReserved = dwUser;
        sub.wLen = static_cast<uint16_t>(text.size() + 1);
        out = Bytes(sub);
    }
    out += text;
    out += '\0';
    std::vector<uint32_t> everyone = OthersIn(qwChannelID, dwUser);
    everyone.insert(everyone.begin(), dwUser);
    for (uint32_t dwTo : everyone)
        Deliver(dwTo, out, dwUser);
}

// Every check comes before the first change, so a refused user keeps the seat he has. After that
// the order counts: the old seat is given up, the new one taken, the reply sent, then the
// contents, and only then do the others learn of the arrival.
void CDemoServer::EnterChannel(uint32_t dwUser, uint64_t qwChannelID, bool bInvisible)
{
    // When RefusedEntry turns him away, no further reply is sent from here.
    if (RefusedEntry(dwUser, qwChannelID))
        return;
    const stDemoChannel* pChannel = FindChannel(qwChannelID);
    stEnterReplyCmd reply;
    reply.qwChannelID = qwChannelID;
    reply.byResult = kNotEntered;
    size_t nSeated = 0;
    // Each comparison adds 0 or 1. Unseen members count towards the limit, but the user himself
    // does not, so he may enter again a channel that is full with him in it. With a limit of 10,
    // nine others let him in and ten do not.
    for (const auto& seat : m_seats)
        nSeated += seat.first != dwUser && seat.second.qwChannelID == qwChannelID;
    const bool bFull = pChannel && nSeated >= pChannel->wMemberLimit;
    // The channel must be known before PowerIn is asked. Someone who may not hide is refused
    // outright rather than seated in view.
    if (!pChannel || bFull || (bInvisible && !MayHide(PowerIn(*pChannel, dwUser)))) {
        Log(Name(dwUser) + " may not enter voice channel " + std::to_string(qwChannelID));
        return Deliver(dwUser, Bytes(reply), dwUser);
    }
    // Does nothing if he sits nowhere. If he enters the channel he is in already, the others see
    // him leave and arrive again.
    LeaveChannel(dwUser);
    // The seat must stand before the calls below: SyncVoiceRooms builds the relay's table from
    // m_seats, and SendChannelContents looks up his room there.
    m_seats[dwUser] = {qwChannelID, bInvisible};
    SyncVoiceRooms();
    NoteEntered(dwUser, qwChannelID);
    Log(Name(dwUser) + " entered voice channel " + std::to_string(qwChannelID));
    reply.byResult = protocol::ENTER_RESULT_ENTERED;
    Deliver(dwUser, Bytes(reply), dwUser);
    SendChannelContents(dwUser, *pChannel);
    SendSystemNotice(dwUser, *pChannel);
    // The hall's queue, room 0, is sent only when somebody waits in it.
    if (!m_micQueues[{qwChannelID, 0}].empty())
        SendTimedMicQueue(dwUser, qwChannelID, 0);
    // An unseen member gets all the contents himself, but nobody is told of him.
    if (bInvisible)
        return;
    const stDemoUser* pUser = m_world.Find(dwUser);
    stMemberEnteredCmd arrival;
    arrival.cmd = protocol::VOICE_CMD;
    arrival.para = protocol::VOICE_PARA_MEMBER_ENTERED;
    arrival.qwChannelID = qwChannelID;
    arrival.byPower = PowerIn(*pChannel, dwUser);
    arrival.dwUserID = dwUser;
    appCopyText(arrival.szNickName, pUser->nickName.c_str(), sizeof(arrival.szNickName));
    for (uint32_t dwOther : OthersIn(qwChannelID, dwUser))
        Deliver(dwOther, Bytes(arrival), dwUser);
}

// Sends one user the whole state of a channel, in this order: base data, main game, rooms, roles,
// members, the closing record and the voice server. He must be seated already, because he is
// listed among the members from his own seat.
void CDemoServer::SendChannelContents(uint32_t dwUser, const stDemoChannel& channel)
{
    stChannelBaseDataCmd base;
    base.qwChannelID = channel.qwID;
    base.dwOwner = channel.dwOwner;
    base.dwCreated = kChannelCreated;
    base.wMemberLimit = channel.wMemberLimit;
    base.byTextPermission = TextPermissionOf(channel.qwID, 0);
    base.wTextInterval = channel.wTextInterval;
    base.wFaceLimit = channel.wFaceLimit;
    // The channel's own face limit is filled in before this call, so that a kept limit can take
    // its place; setting it afterwards would undo that.
    KeptLimits(channel.qwID, 0, base.wFaceLimit, base.wLengthLimit, base.byLengthFlag);
    base.dwMicTime = kMicTime;
    base.byChannelType = channel.byType;
    base.byNetLine = NetLineOf(channel.qwID);
    base.byMicMode = RoomMicMode(channel, 0);
    CopyKeptBaseSettings(channel.qwID, base);
    // Comes after the kept settings are copied, so these flags stand in a karaoke channel whatever
    // was kept.
    if (channel.bKaraoke) {
        base.byVoiceFlag = 1;
        base.byVoiceMode = 1;
        // Its queue is grabbed as every queue room's here: the singer's way
        // to the microphone.
        base.byGrabMicAllowed = 1;
    }
    appCopyText(base.szName, ChannelName(channel).c_str(), sizeof(base.szName));
    const std::string announcement = HallComment(channel.qwID);
    // Without an announcement the length is 0 and no byte follows. Otherwise the terminating zero
    // counts: "Hello" gives 6. The room answers differ here, as they send the zero even for an
    // empty text.
    base.wAnnouncementLen = static_cast<uint16_t>(announcement.empty() ? 0 : announcement.size() + 1);
    std::string baseData = Bytes(base);
    if (!announcement.empty())
        baseData += announcement + '\0';
    Deliver(dwUser, baseData, dwUser);
    stSubTypeCmd mainGame;
    mainGame.cmd = protocol::VOICE_NORMAL_CMD;
    mainGame.para = protocol::VOICE_NORMAL_PARA_SUB_TYPE;
    mainGame.qwChannelID = channel.qwID;
    mainGame.dwSubType = channel.dwMainGame;
    Deliver(dwUser, Bytes(mainGame), dwUser);

    // One copy serves both the count in the head and the entries, so the two agree.
    const std::vector<stDemoSubChannel> rooms = SubChannelsOf(channel);
    std::string subs = ListHead(protocol::VOICE_ACCESS_PARA_SUB_CHANNELS, channel.qwID, rooms.size());
    for (const stDemoSubChannel& sub : rooms) {
        stSubChannelEntry entry;
        entry.wParentID = sub.wParentID;
        entry.wID = sub.wID;
        entry.wMemberLimit = channel.wMemberLimit;
        const auto order = m_roomOrders.find({channel.qwID, sub.wID});
        // A room that was never given a place in the order is sorted by its id.
        entry.wOrder = order == m_roomOrders.end() ? sub.wID : order->second;
        entry.dwMicTime = kMicTime;
        entry.byTextPermission = TextPermissionOf(channel.qwID, sub.wID);
        entry.wFaceLimit = channel.wFaceLimit;
        KeptLimits(channel.qwID, sub.wID, entry.wFaceLimit, entry.wLengthLimit, entry.byLengthFlag);
        entry.byMicMode = RoomMicMode(channel, sub.wID);
        // Tells only whether there is a password; the text itself is not sent.
        entry.byPassword = RoomPassword(channel.qwID, sub.wID).empty() ? 0 : 1;
        // Grabbing the microphone goes with the queue mode, so a manager's change of the mode
        // changes this flag too.
        entry.byGrabMicAllowed = entry.byMicMode == kQueueMicMode ? 1 : 0;
        appCopyText(entry.szName, sub.name.c_str(), sizeof(entry.szName));
        Append(subs, entry);
    }
    Deliver(dwUser, subs, dwUser);

    // The roles come before the members, whose records take the power their
    // room gives them as they are placed.
    stPowerListCmd powers;
    powers.cmd = protocol::VOICE_ACCESS_CMD;
    powers.para = protocol::VOICE_ACCESS_PARA_POWERS;
    powers.qwChannelID = channel.qwID;
    const std::vector<stDemoRole> roles = RolesIn(channel);
    powers.wCount = static_cast<uint16_t>(roles.size());
    std::string powerList = Bytes(powers);
    for (const stDemoRole& role : roles) {
        stPowerEntry entry;
        entry.dwUserID = role.dwUser;
        entry.byPower = role.byPower;
        Append(powerList, entry);
    }
    Deliver(dwUser, powerList, dwUser);

    // OthersIn leaves him out, so he is put in first. He thus finds himself in the list even when
    // he sits unseen, while other unseen members stay out of it.
    std::vector<uint32_t> present = OthersIn(channel.qwID, dwUser);
    present.insert(present.begin(), dwUser);
    // The count covers both loops below: two others, the user himself and three residents give 6.
    std::string members = ListHead(protocol::VOICE_ACCESS_PARA_MEMBERS, channel.qwID, present.size() + channel.residents.size());
    for (uint32_t dwMember : present) {
        stMemberEntry entry;
        entry.dwUserID = dwMember;
        entry.wSubChannelID = m_seats[dwMember].wSubChannelID;
        entry.byPower = PowerIn(channel, dwMember);
        appCopyText(entry.szNickName, m_world.Find(dwMember)->nickName.c_str(), sizeof(entry.szNickName));
        Append(members, entry);
    }
    // Residents come from the channel's own data and hold no seat in m_seats, so EnterChannel does
    // not count them towards the member limit and OthersIn does not name them.
    for (const stDemoResident& resident : channel.residents) {
        stMemberEntry entry;
        entry.dwUserID = resident.dwUser;
        entry.wSubChannelID = resident.wSubChannelID;
        entry.byPower = PowerIn(channel, resident.dwUser);
        appCopyText(entry.szNickName, resident.nickName.c_str(), sizeof(entry.szNickName));
        Append(members, entry);
    }
    Deliver(dwUser, members, dwUser);
    // Closes the lists, so it has to follow the last of them.
    Deliver(dwUser, Bytes(stChannelIDCmd(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_COMPLETE, channel.qwID)), dwUser);

    stVoiceServerCmd server;
    server.cmd = protocol::VOICE_CMD;
    server.para = protocol::VOICE_PARA_VOICE_SERVER;
    server.qwChannelID = channel.qwID;
    server.dwAddress = kLoopback;
    // 0 when the relay has no port; SetVoiceRelay sets it.
    server.wPort = m_wVoiceRelayPort;
    Deliver(dwUser, Bytes(server), dwUser);
}

// Moves a seated member to another room of his channel. A null pPassword means that none was
// offered, which is answered differently from a wrong one.
void CDemoServer::EnterSubChannel(uint32_t dwUser, const std::string& record, const std::string* pPassword)
{
    stEnterSubChannelCmd enter;
    const auto seat = m_seats.find(dwUser);
    // He gets no reply in this case, since there is no seat of his in that channel to move.
    if (!ReadAs(record, enter) || seat == m_seats.end() || seat->second.qwChannelID != enter.qwChannelID)
        return Log(Name(dwUser) + " entered a sub-channel of a voice channel he is not in: ignored");
    const stDemoChannel* pChannel = FindChannel(enter.qwChannelID);
    // The hall is not among the rooms SubChannelsOf lists, so it is known by its number alone, and
    // has a queue only in a karaoke channel.
    bool bKnown = enter.wSubChannelID == 0;
    bool bQueue = enter.wSubChannelID == 0 && pChannel->bKaraoke;
    for (const stDemoSubChannel& sub : SubChannelsOf(*pChannel)) {
        if (sub.wID == enter.wSubChannelID) {
            bKnown = true;
            bQueue = sub.bMicQueue;
        }
    }
    stMovedMeCmd reply;
    reply.cmd = protocol::VOICE_CMD;
    reply.para = protocol::VOICE_PARA_MOVED_ME;
    reply.qwChannelID = enter.qwChannelID;
    reply.wSubChannelID = enter.wSubChannelID;
    // Holds for an open room; the password check below may still replace it before anything is
    // sent.
    reply.byResult = bKnown ? protocol::MOVE_RESULT_MOVED : kNotEntered;
    reply.byState = 1;
    // The mover's pane offers "抢麦" only where the room allows grabbing,
    // which every room of the queue does here.
    reply.byGrabMicAllowed = bQueue ? 1 : 0;
    if (!bKnown) {
        Log(Name(dwUser) + " may not enter sub-channel " + std::to_string(enter.wSubChannelID));
        return Deliver(dwUser, Bytes(reply), dwUser);
    }
    const std::string password = RoomPassword(enter.qwChannelID, enter.wSubChannelID);
    // There are three ways in: the room has no password, his power is below kHallManagerPower, or
    // the text he gave matches exactly.
    if (!password.empty() && PowerIn(*pChannel, dwUser) >= kHallManagerPower && (!pPassword || *pPassword != password)) {
        // The first try, without a password, gets 7 and asks him for it; a wrong one gets 4. In
        // both cases he stays in his old room.
        reply.byResult = pPassword ? kWrongRoomPassword : kRoomPasswordNeeded;
        Log(Name(dwUser) + (pPassword ? " gave a wrong password of sub-channel " : " is asked for the password of sub-channel ") +
            std::to_string(enter.wSubChannelID));
        return Deliver(dwUser, Bytes(reply), dwUser);
    }
    // A member who moves leaves the queue of the room he was in.
    RemoveFromMicQueue(enter.qwChannelID, seat->second.wSubChannelID, 0, dwUser);
    // Written only after he has left the queue, because the call before it takes the old room from
    // this same field.
    seat->second.wSubChannelID = enter.wSubChannelID;
    // The relay must learn of the new room, or its table would still place him in the old one.
    SyncVoiceRooms();
    Log(Name(dwUser) + " entered sub-channel " + std::to_string(enter.wSubChannelID) + " of voice channel " +
        std::to_string(enter.qwChannelID));
    Deliver(dwUser, Bytes(reply), dwUser);
    if (!m_micQueues[{enter.qwChannelID, enter.wSubChannelID}].empty())
        SendTimedMicQueue(dwUser, enter.qwChannelID, enter.wSubChannelID);
    // An unseen member moves unseen: the others get no record of it.
    if (seat->second.bInvisible)
        return;
    const stMemberMovedCmd moved(enter.qwChannelID, dwUser, enter.wSubChannelID, 1);
    for (uint32_t dwOther : OthersIn(enter.qwChannelID, dwUser))
        Deliver(dwOther, Bytes(moved), dwUser);
}

// Does nothing for a user without a seat, so EnterChannel may call it for anyone.
void CDemoServer::LeaveChannel(uint32_t dwUser)
{
    const auto seat = m_seats.find(dwUser);
    if (seat == m_seats.end())
        return;
    // A copy, because erasing the entry ends the life of what seat points to, and the channel,
    // room and hidden flag are still needed.
    const stVoiceSeat left = seat->second;
    // Erased before SyncVoiceRooms, which would otherwise find his seat and keep him in the
    // relay's table.
    m_seats.erase(seat);
    // Out of his room's queue for everyone still there.
    RemoveFromMicQueue(left.qwChannelID, left.wSubChannelID, 0, dwUser);
    SyncVoiceRooms();
    Log(Name(dwUser) + " left voice channel " + std::to_string(left.qwChannelID));
    // Nobody was told of his arrival, so nobody is told that he left.
    if (left.bInvisible)
        return;
    stMemberLeftCmd departure;
    departure.cmd = protocol::VOICE_CMD;
    departure.para = protocol::VOICE_PARA_MEMBER_LEFT;
    departure.qwChannelID = left.qwChannelID;
    departure.dwUserID = dwUser;
    for (uint32_t dwOther : OthersIn(left.qwChannelID, dwUser))
        Deliver(dwOther, Bytes(departure), dwUser);
}

// The users seated in a channel, whatever their room, without dwBut and without those who sit
// unseen. A caller that needs the user himself adds him, as SendChannelContents does.
std::vector<uint32_t> CDemoServer::OthersIn(uint64_t qwChannelID, uint32_t dwBut) const
{
    std::vector<uint32_t> out;
    for (const auto& seat : m_seats) {
        if (seat.first != dwBut && seat.second.qwChannelID == qwChannelID && !seat.second.bInvisible)
            out.push_back(seat.first);
    }
    return out;
}

// The relay is held by pointer and not owned, so it must live as long as this server uses it.
// Clearing m_voiceRooms along with the relay's table keeps the two alike, so the next
// SyncVoiceRooms sends every seat there is.
void CDemoServer::SetVoiceRelay(CVoiceRelay& relay)
{
    m_pVoiceRelay = &relay;
    // Only the first port is told to clients; 0 stands for none.
    m_wVoiceRelayPort = relay.Ports().empty() ? 0 : relay.Ports().front();
    m_voiceRooms.clear();
    relay.SetRooms({});
}

// Brings the relay's table in line with m_seats and has to be called after seats change. Without a
// relay it does nothing. Unseen members are included, since they too have a room.
void CDemoServer::SyncVoiceRooms()
{
    if (!m_pVoiceRelay)
        return;
    std::map<uint32_t, std::pair<uint64_t, uint16_t>> rooms;
    for (const auto& seat : m_seats)
        rooms[seat.first] = {seat.second.qwChannelID, seat.second.wSubChannelID};
    // m_voiceRooms holds what was sent last, so a call that finds no change, such as a move into
    // the room he is already in, leaves the relay alone.
    if (rooms == m_voiceRooms)
        return;
    // The swap makes the new table the one to compare with next time; the old one goes away with
    // rooms.
    m_voiceRooms.swap(rooms);
    CVoiceRelay::RoomTable table;
    for (const auto& room : m_voiceRooms)
        table[room.first] = {room.second.first, room.second.second};
    // The whole table goes over each time, so a user who has left is dropped simply by being
    // absent from it.
    m_pVoiceRelay->SetRooms(table);
}

// The way out for a record to one user. It needs at least two bytes, as the first two are noted as
// its command and parameter. dwAbout and wState go into the note only and are not sent.
void CDemoServer::Deliver(uint32_t dwTo, const std::string& record, uint32_t dwAbout, uint16_t wState)
{
    stConnection* pTo = ConnectionOf(dwTo);
    // A user who is not logged on gets nothing, and nothing is noted for him either.
    if (!pTo)
        return;
    {
        // Noted first: a test that has read the record finds it noted.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_deliveries.push_back({dwTo, static_cast<uint8_t>(record[0]), static_cast<uint8_t>(record[1]), dwAbout, wState});
    }
    // Outside the block above, so m_mutex is no longer held by this method while the record is
    // sent.
    Send(*pTo, record);
}
