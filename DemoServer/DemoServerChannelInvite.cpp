// The demo server's channel invitations: a user sitting in a channel asks a
// friend or a flock member to come in.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMLib/Protocol/RelationRequestCmd.h"

#include <algorithm>

namespace {
// 13/223's result: sent, failed, already in the channel, not a friend, not
// in the flock.
const uint8_t kInvited = 0, kInviteFailed = 1, kAlreadyIn = 3, kNoFriend = 4, kNotInFlock = 5;
} // namespace

bool CDemoServer::OnChannelInvitation(uint32_t dwUser, const std::string& record)
{
    stInviteFriendToChannelCmd invitation;
    if (static_cast<uint8_t>(record[0]) != protocol::VOICE_CMD || static_cast<uint8_t>(record[1]) != protocol::VOICE_PARA_INVITATION ||
        !ReadAs(record, invitation))
        return false;
    const uint64_t qwChannelID = (static_cast<uint64_t>(invitation.dwChannelHigh) << 32) | invitation.dwChannelLow;
    const uint32_t dwGuest = invitation.dwFriendID;
    const bool bByFlock = invitation.byZero2 == protocol::INVITER_FLOCK_MEMBER;
    stDemoTeam flock;
    const bool bInFlock = FlockOf(dwUser, invitation.dwZero, flock) &&
                          std::find(flock.members.begin(), flock.members.end(), dwGuest) != flock.members.end();
    invitation.dwOwnID = dwUser;
    invitation.byZero1 = kInvited;
    if (!IsSeatedIn(dwUser, qwChannelID) || !IsLoggedOn(dwGuest) || dwGuest == dwUser)
        invitation.byZero1 = kInviteFailed;
    else if (IsSeatedIn(dwGuest, qwChannelID))
        invitation.byZero1 = kAlreadyIn;
    else if (!bByFlock && !m_world.IsFriendOf(dwUser, dwGuest))
        invitation.byZero1 = kNoFriend;
    else if (bByFlock && !bInFlock)
        invitation.byZero1 = kNotInFlock;
    Log(Name(dwUser) + " invited " + std::to_string(dwGuest) + " into voice channel " + std::to_string(qwChannelID) +
        (invitation.byZero1 == kInvited ? "" : ": refused"));
    if (invitation.byZero1 == kInvited)
        Deliver(dwGuest, Bytes(invitation), dwUser);
    Deliver(dwUser, Bytes(invitation), dwGuest);
    return true;
}
