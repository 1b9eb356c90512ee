// The demo server's answers to a channel's owner: creating main channels,
// entering with a password, and handing a channel over.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceAdminCmd.h"

#include <algorithm>
#include <cstring>

namespace {
// Goes into byResult of an enter reply, both when the password doesn't match and when the channel
// isn't found.
const uint8_t kWrongPassword = 4;          // 25/4
const uint8_t kPasswordNeeded = 7;         // 25/4
const uint8_t kOwnerPower = 1;

// Fixed-size fields may be filled to the last byte with no terminator, so the length is capped at
// nField: an 8-byte field holding 8 letters gives 8 characters, one holding "ab" and a zero gives
// 2.
std::string Text(const char* pField, size_t nField)
{
    return std::string(pField, strnlen(pField, nField));
}

// Serves both steps of creating a channel: the permission answer passes ID 0 and an empty name,
// the final answer the new channel's ID and name.
std::string CreateReply(uint8_t byResult, uint64_t qwChannelID, const std::string& name)
{
    stCreateMainChannelReplyCmd reply;
    reply.cmd = protocol::VOICE_NORMAL_CMD;
    reply.para = protocol::VOICE_NORMAL_PARA_CREATE_MAIN_CHANNEL;
    reply.qwChannelID = qwChannelID;
    appCopyText(reply.szName, name.c_str(), sizeof(reply.szName));
    reply.byResult = byResult;
    return Bytes(reply);
}
} // namespace

// The order of the lookups decides which record wins, since one ID may occur in several places.
// The result points into the server's own containers, so don't keep it across a change to them; a
// push_back to m_createdChannels can move its elements.
const stDemoChannel* CDemoServer::FindChannel(uint64_t qwChannelID) const
{
    // Must come first: a former ID finds nothing, even if a list below still has a channel under
    // it.
    if (m_formerIDs.count(qwChannelID))
        return nullptr;
    for (const stDemoChannel& channel : m_renumberedChannels)
        if (channel.qwID == qwChannelID)
            return &channel;
    if (const stDemoChannel* pChannel = m_world.FindChannel(qwChannelID))
        return pChannel;
    for (const std::vector<stDemoChannel>* pMade : {&m_createdChannels, &m_gameChannels})
        for (const stDemoChannel& channel : *pMade)
            if (channel.qwID == qwChannelID)
                return &channel;
    return nullptr;
}

// Nothing is remembered about the question. The password arrives later as a record of its own, and
// OnChannelAdmin looks the channel up again.
void CDemoServer::AskForPassword(uint32_t dwUser, uint64_t qwChannelID)
{
    stEnterReplyCmd reply;
    reply.qwChannelID = qwChannelID;
    reply.byResult = kPasswordNeeded;
    Log(Name(dwUser) + " is asked for the password of voice channel " + std::to_string(qwChannelID));
    Deliver(dwUser, Bytes(reply), dwUser);
}

// Last step of a handover. It relies on the entry in m_transferOffers that the confirm branch of
// OnChannelAdmin stored under the channel ID.
void CDemoServer::OnTransferAnswer(uint32_t dwUser, const ChannelTransferAnswerCmd& answer)
{
    const bool bAccepted = answer.byAnswer == protocol::TRANSFER_ACCEPT;
    Log(Name(dwUser) + (bAccepted ? " accepted" : " refused") + " voice channel " + std::to_string(answer.qwChannelID));
    // Only the user the owner offered it to may answer, and only once.
    const auto offer = m_transferOffers.find(answer.qwChannelID);
    if (offer == m_transferOffers.end() || offer->second != dwUser)
        return;
    // Erased before the answer is looked at, so a refusal uses up the offer too, and a repeated
    // answer stops at the check above.
    m_transferOffers.erase(offer);
    stDemoChannel* pChannel = nullptr;
    // FindChannel gives only const access, so the channel to change is searched for here, among
    // the created ones. The requester named in the answer must still be its owner.
    for (stDemoChannel& channel : m_createdChannels)
        if (channel.qwID == answer.qwChannelID && channel.dwOwner == answer.dwRequesterID)
            pChannel = &channel;
    if (!pChannel || !bAccepted)
        return;
    // Kept before dwOwner is overwritten, because the role cleanup and both messages below still
    // need it.
    const uint32_t dwOldOwner = pChannel->dwOwner;
    pChannel->dwOwner = dwUser;
    // Both parties lose their old entries, so the new owner ends up listed once and the old one
    // not at all. When 10 hands over to 20, roles {10:1, 20:3, 30:2} become {20:1, 30:2}.
    pChannel->roles.erase(std::remove_if(pChannel->roles.begin(), pChannel->roles.end(),
                                         [&](const stDemoRole& role) { return role.dwUser == dwUser || role.dwUser == dwOldOwner; }),
                          pChannel->roles.end());
    pChannel->roles.insert(pChannel->roles.begin(), {dwUser, kOwnerPower});
    // Roles given during the run would hide the new owner's and the old one's.
    m_runPowers.erase({pChannel->qwID, dwUser});
    m_runPowers.erase({pChannel->qwID, dwOldOwner});

    stBecameOwnerCmd owned;
    owned.cmd = protocol::VOICE_CMD;
    owned.para = protocol::VOICE_PARA_BECAME_OWNER;
    owned.qwChannelID = pChannel->qwID;
    appCopyText(owned.szName, pChannel->name.c_str(), sizeof(owned.szName));
    owned.byResult = protocol::OWNER_RESULT_DONE;
    Deliver(dwUser, Bytes(owned), dwOldOwner);

    stTransferResultCmd result;
    result.cmd = protocol::VOICE_CMD;
    result.para = protocol::VOICE_PARA_TRANSFER_RESULT;
    result.qwChannelID = pChannel->qwID;
    result.byKind = protocol::TRANSFER_DONE;
    result.dwNewOwner = dwUser;
    std::vector<uint32_t> told = OthersIn(pChannel->qwID, dwUser);
    // The old owner must hear the result even when he isn't in the channel; the search keeps him
    // from being told twice when he is.
    if (std::find(told.begin(), told.end(), dwOldOwner) == told.end())
        told.push_back(dwOldOwner);
    for (uint32_t dwTo : told)
        Deliver(dwTo, Bytes(result), dwUser);
}

// Returns true when the record was dealt with, including when the request was turned down. The
// record must hold at least two bytes, as cmd and para are read before any check. A handover takes
// three records: ask, confirm and answer.
bool CDemoServer::OnChannelAdmin(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    CreateMainChannelCmd create;
    EnterMainChannelPsdCmd withPassword;
    ChannelTransferCmd transfer(0, 0, 0);
    ChannelTransferAnswerCmd answer(0, 0, 0);
    if (cmd == protocol::VOICE2_CMD && para == protocol::VOICE2_PARA_ASK_CREATE_CHANNEL) {
        Deliver(dwUser, CreateReply(protocol::CREATE_CHANNEL_ALLOWED, 0, std::string()), dwUser);
    } else if (cmd == protocol::VOICE_NORMAL_CMD && para == protocol::VOICE_NORMAL_PARA_CREATE_CHANNEL && ReadAs(record, create)) {
        stDemoChannel channel;
        // Taken before the push_back, so the first channel gets kFirstCreatedChannel itself and
        // the third that plus 2. IDs stay unique only while nothing is removed from
        // m_createdChannels.
        channel.qwID = kFirstCreatedChannel + m_createdChannels.size();
        channel.name = Text(create.namePsd.szName, sizeof(create.namePsd.szName));
        channel.dwOwner = dwUser;
        channel.roles.push_back({dwUser, kOwnerPower});
        if (create.namePsd.byHasPassword)
            channel.password = Text(create.namePsd.szPassword, sizeof(create.namePsd.szPassword));
        m_createdChannels.push_back(channel);
        Log(Name(dwUser) + " created voice channel " + std::to_string(channel.qwID));
        Deliver(dwUser, CreateReply(protocol::CREATE_CHANNEL_CREATED, channel.qwID, channel.name), dwUser);
    } else if (cmd == protocol::VOICE_ACCESS_CMD && para == protocol::VOICE_ACCESS_PARA_ENTER_PASSWORD && ReadAs(record, withPassword)) {
        const stDemoChannel* pChannel = FindChannel(withPassword.qwChannelID);
        if (pChannel && pChannel->password == Text(withPassword.szPassword, sizeof(withPassword.szPassword))) {
            EnterChannel(dwUser, withPassword.qwChannelID, false);
        } else {
            stEnterReplyCmd reply;
            reply.qwChannelID = withPassword.qwChannelID;
            reply.byResult = kWrongPassword;
            Deliver(dwUser, Bytes(reply), dwUser);
        }
    } else if (cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_TRANSFER_ASK && ReadAs(record, transfer)) {
        const stDemoChannel* pChannel = FindChannel(transfer.qwChannelID);
        const stDemoUser* pReceiver = m_world.Find(transfer.dwReceiverID);
        // Only the owner may ask, and the receiver must be a known user other than himself. A
        // refusal is just logged, and the record still counts as handled.
        if (!pChannel || pChannel->dwOwner != dwUser || !pReceiver || pReceiver->dwID == dwUser)
            return Log(Name(dwUser) + " may not hand voice channel " + std::to_string(transfer.qwChannelID) + " over"), true;
        stTransferOfferedCmd offer;
        offer.cmd = protocol::VOICE_CMD;
        offer.para = protocol::VOICE_PARA_TRANSFER_OFFERED;
        offer.qwChannelID = pChannel->qwID;
        offer.dwReceiverID = pReceiver->dwID;
        appCopyText(offer.szReceiverName, pReceiver->nickName.c_str(), sizeof(offer.szReceiverName));
        appCopyText(offer.szChannelName, pChannel->name.c_str(), sizeof(offer.szChannelName));
        // This goes back to the owner, not to the receiver, and no offer is stored yet; that waits
        // for the confirm record.
        Deliver(dwUser, Bytes(offer), pReceiver->dwID);
    } else if (cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_TRANSFER_CONFIRM && ReadAs(record, transfer)) {
        const stDemoChannel* pChannel = FindChannel(transfer.qwChannelID);
        const stDemoUser* pOwner = m_world.Find(dwUser);
        // Ownership is checked again because nothing ties this record to an earlier ask.
        if (!pChannel || pChannel->dwOwner != dwUser || !pOwner)
            return true;
        stTransferNoticeCmd notice;
        notice.cmd = protocol::VOICE_CMD;
        notice.para = protocol::VOICE_PARA_TRANSFER_NOTICE;
        notice.qwChannelID = pChannel->qwID;
        notice.dwOwnerID = dwUser;
        appCopyText(notice.szOwnerName, pOwner->nickName.c_str(), sizeof(notice.szOwnerName));
        // One offer per channel: confirming for 20 and then for 30 leaves only 30 able to answer.
        // It is stored before the notice goes out, so that the answer finds it.
        m_transferOffers[pChannel->qwID] = transfer.dwReceiverID;
        Deliver(transfer.dwReceiverID, Bytes(notice), dwUser);
    } else if (cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_TRANSFER_ANSWER && ReadAs(record, answer)) {
        OnTransferAnswer(dwUser, answer);
    } else {
        // Also reached when the codes match but ReadAs can't read the record as that type.
        return false;
    }
    return true;
}
