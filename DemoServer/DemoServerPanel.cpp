// The demo server's answers to the main window's voice panel: the channel
// categories, the channels of "热门频道", the user's own channels, his
// favourites and the channels he entered in this run, each channel's
// information and member count.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/VoicePanelCmd.h"
#include "WySystem/StringConv.h"

#include <algorithm>

namespace {
// The categories of 13/180: the client's own three and the server's one.
const uint32_t kMine = 2, kFavourites = 3, kHistory = 4;
// These values are also the index into kInfoParas in SendOwnList, so the numbers and the order
// there must be changed together.
const uint8_t kListMine = 0, kListFavourites = 1, kListHistory = 2;

stHotCategoryEntry Category(uint32_t dwID, const wchar_t* pszName)
{
    stHotCategoryEntry entry;
    entry.dwCategoryID = dwID;
    appCopyText(entry.szName, appWideToAnsi(pszName).c_str());
    return entry;
}

// Takes out every occurrence of the ID and does nothing when there is none.
void Remove(std::vector<uint64_t>& ids, uint64_t qwID)
{
    ids.erase(std::remove(ids.begin(), ids.end(), qwID), ids.end());
}
} // namespace

bool CDemoServer::OnVoicePanel(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    stAskCategoryChannelsCmd category;
    stAskTaggedChannelCmd tagged;
    stChannelIDCmd channel;
    // This request has a command of its own, so it is tested before the branch that turns away
    // whatever is not a VOICE_CMD. The branches after that one compare the para alone and rely on
    // it.
    if (cmd == protocol::CHANNEL_INFO_CMD && para == protocol::CHANNEL_DIRECTORY_PARA_CATEGORIES) {
        SendCategories(dwUser);
    } else if (cmd != protocol::VOICE_CMD) {
        return false;
    } else if (para == protocol::VOICE_PARA_ASK_CATEGORY_CHANNELS && ReadAs(record, category)) {
        SendCategoryChannels(dwUser, category.dwCategoryID);
    } else if (para == protocol::VOICE_PARA_ASK_TAGGED_CHANNEL && ReadAs(record, tagged)) {
        SendChannelInfo(dwUser, protocol::VOICE_PARA_TAGGED_CHANNEL_INFO, tagged.qwChannelID, tagged.dwCategoryID);
    } else if (para == protocol::VOICE_PARA_ASK_OWN_CHANNELS) {
        SendOwnList(dwUser, kListMine, ChannelsOf(dwUser));
    } else if (para == protocol::VOICE_PARA_FAVOURITE_LIST) {
        // The index operator makes an empty list for a user who has none yet, so he is answered
        // with a count of 0 rather than not at all.
        SendOwnList(dwUser, kListFavourites, m_favourites[dwUser]);
    } else if (para == protocol::VOICE_PARA_ASK_HISTORY_CHANNELS) {
        SendOwnList(dwUser, kListHistory, m_history[dwUser]);
    } else if (para == protocol::VOICE_PARA_CHANNEL_INFO && ReadAs(record, channel)) {
        SendMemberCount(dwUser, channel.qwChannelID);
    } else if (para == protocol::VOICE_PARA_EXTRA_INFO_ASK && ReadAs(record, channel)) {
        SendExtraInfo(dwUser, channel.qwChannelID);
    } else if ((para == protocol::FIND_VOICE_PARA_COLLECT || para == protocol::VOICE_PARA_UNCOLLECT_CHANNEL) &&
               ReadAs(record, channel)) {
        // Both requests have the same layout; the para alone tells adding from removing.
        ChangeFavourites(dwUser, channel.qwChannelID, para == protocol::FIND_VOICE_PARA_COLLECT);
    } else {
        return false;
    }
    return true;
}

void CDemoServer::SendCategories(uint32_t dwUser)
{
    const stHotCategoryEntry entries[] = {Category(kHotCategory, L"热门频道"), Category(kMine, L"我的频道"),
                                          Category(kFavourites, L"我的收藏"), Category(kHistory, L"历史记录")};
    stHotChannelsCmd head;
    head.cmd = protocol::VOICE_CMD;
    head.para = protocol::VOICE_PARA_HOT_CHANNELS;
    // Worked out from the array, so the count follows when an entry is added or taken away.
    head.wCount = static_cast<uint16_t>(sizeof(entries) / sizeof(entries[0]));
    std::string out = Bytes(head);
    for (const stHotCategoryEntry& entry : entries)
        Append(out, entry);
    Deliver(dwUser, out, dwUser);
    Log(Name(dwUser) + ": channel categories sent");
}

// Every channel of the world and of the run is a hot channel.
void CDemoServer::SendCategoryChannels(uint32_t dwUser, uint32_t dwCategoryID)
{
    if (dwCategoryID != kHotCategory)
        return Log(Name(dwUser) + " asked for the channels of category " + std::to_string(dwCategoryID) + ", which has none");
    // Owner 0 asks for the channels of all owners.
    const std::vector<uint64_t> ids = ChannelsOf(0);
    stTaggedChannelsCmd head;
    head.cmd = protocol::VOICE_CMD;
    head.para = protocol::VOICE_PARA_TAGGED_CHANNELS;
    head.dwCategoryID = dwCategoryID;
    head.wCount = static_cast<uint16_t>(ids.size());
    std::string out = Bytes(head);
    for (uint64_t qwID : ids)
        Append(out, qwID);
    Deliver(dwUser, out, dwUser);
}

// Joins the channels of the data file with the renumbered and the created ones, leaving out IDs
// that are no longer in use. The pointers lead into those vectors and become invalid when one of
// them grows, so use them at once and do not store them.
std::vector<const stDemoChannel*> CDemoServer::ChannelsNow() const
{
    std::vector<const stDemoChannel*> channels;
    for (const std::vector<stDemoChannel>* pChannels : {&m_world.Channels(), &m_renumberedChannels, &m_createdChannels}) {
        for (const stDemoChannel& channel : *pChannels) {
            if (!m_formerIDs.count(channel.qwID))
                channels.push_back(&channel);
        }
    }
    return channels;
}

std::vector<uint64_t> CDemoServer::ChannelsOf(uint32_t dwOwner) const
{
    std::vector<uint64_t> ids;
    for (const stDemoChannel* pChannel : ChannelsNow()) {
        if (dwOwner == 0 || pChannel->dwOwner == dwOwner)
            ids.push_back(pChannel->qwID);
    }
    return ids;
}

// 13/160 with the ids, then each channel's information (13/65, 13/69 or
// 13/67).
void CDemoServer::SendOwnList(uint32_t dwUser, uint8_t byKind, const std::vector<uint64_t>& ids)
{
    // The whole list goes out first, then one record for each channel. An ID that is no longer
    // found still counts in the list, but SendChannelInfo sends nothing for it.
    stChannelListCmd head;
    head.cmd = protocol::VOICE_CMD;
    head.para = protocol::VOICE_PARA_CHANNEL_LIST;
    head.byKind = byKind;
    head.dwCount = static_cast<uint32_t>(ids.size());
    std::string out = Bytes(head);
    for (uint64_t qwID : ids)
        Append(out, qwID);
    Deliver(dwUser, out, dwUser);
    // Indexed by byKind without a range check, so callers must pass one of the three list
    // constants.
    const uint8_t kInfoParas[] = {protocol::VOICE_PARA_OWN_CHANNELS, protocol::VOICE_PARA_FAVOURITE_CHANNELS,
                                  protocol::VOICE_PARA_HISTORY_CHANNELS};
    for (uint64_t qwID : ids)
        SendChannelInfo(dwUser, kInfoParas[byKind], qwID, 0);
}

// All residents count, whether they sit in the channel or not, and those OthersIn returns are
// added: 12 residents and 3 others make 15.
uint32_t CDemoServer::MemberCount(const stDemoChannel& channel) const
{
    return static_cast<uint32_t>(channel.residents.size() + OthersIn(channel.qwID, 0).size());
}

// The same name, count and icon go out in one of two records, chosen by the para. Only the tagged
// one carries the category, which is why SendOwnList can pass 0. An unknown channel gets no
// answer.
void CDemoServer::SendChannelInfo(uint32_t dwUser, uint8_t para, uint64_t qwChannelID, uint32_t dwCategoryID)
{
    const stDemoChannel* pChannel = FindChannel(qwChannelID);
    if (!pChannel)
        return;
    stChannelInfoFields info;
    appCopyText(info.szName, pChannel->name.c_str());
    info.dwMemberCount = MemberCount(*pChannel);
    info.wIconNumber = 1;
    if (para == protocol::VOICE_PARA_TAGGED_CHANNEL_INFO) {
        stTaggedChannelInfoCmd reply;
        reply.cmd = protocol::VOICE_CMD;
        reply.para = para;
        reply.qwChannelID = qwChannelID;
        reply.dwTag = dwCategoryID;
        reply.info = info;
        return Deliver(dwUser, Bytes(reply), dwUser);
    }
    stChannelInfoCmd reply;
    reply.cmd = protocol::VOICE_CMD;
    reply.para = para;
    reply.qwChannelID = qwChannelID;
    reply.info = info;
    Deliver(dwUser, Bytes(reply), dwUser);
}

// Every demo channel is a game channel on both lines; those of the data
// file are ranked by their place, those made in a run are not ranked.
void CDemoServer::SendExtraInfo(uint32_t dwUser, uint64_t qwChannelID)
{
    if (!FindChannel(qwChannelID))
        return;
    stChannelExtraInfoCmd reply;
    reply.qwChannelID = qwChannelID;
    reply.byType = 1;
    reply.byLine = 2;
    const std::vector<stDemoChannel>& channels = m_world.Channels();
    // The place counts from 1, so the third channel of the file has rank 3. A channel that is not
    // in the file matches nothing and keeps the rank the reply was built with.
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].qwID == qwChannelID)
            reply.dwRank = static_cast<uint32_t>(i + 1);
    Deliver(dwUser, Bytes(reply), dwUser);
}

void CDemoServer::SendMemberCount(uint32_t dwUser, uint64_t qwChannelID)
{
    const stDemoChannel* pChannel = FindChannel(qwChannelID);
    if (!pChannel)
        return;
    stMemberCountCmd reply;
    reply.cmd = protocol::VOICE_CMD;
    reply.para = protocol::VOICE_PARA_MEMBER_COUNT;
    reply.qwChannelID = qwChannelID;
    // The same sum as in the channel information, so both records show one number.
    reply.dwMemberCount = MemberCount(*pChannel);
    Deliver(dwUser, Bytes(reply), dwUser);
}

void CDemoServer::ChangeFavourites(uint32_t dwUser, uint64_t qwChannelID, bool bAdd)
{
    std::vector<uint64_t>& favourites = m_favourites[dwUser];
    // Looked up before the list changes, because the result of a removal depends on whether the
    // channel was there.
    const bool bHeld = std::find(favourites.begin(), favourites.end(), qwChannelID) != favourites.end();
    stFavouriteResultCmd reply;
    reply.cmd = protocol::VOICE_CMD;
    reply.para = protocol::VOICE_PARA_FAVOURITE_RESULT;
    reply.qwChannelID = qwChannelID;
    if (bAdd) {
        // Adding a channel that is already kept is reported as added, but makes no second entry
        // and does not move it. A new one goes to the front, so the latest comes first.
        reply.byResult = !FindChannel(qwChannelID) ? protocol::FAVOURITE_ADD_FAILED : protocol::FAVOURITE_ADDED;
        if (reply.byResult == protocol::FAVOURITE_ADDED && !bHeld)
            favourites.insert(favourites.begin(), qwChannelID);
    } else {
        // Removal does not ask whether the channel still exists, so a favourite whose channel is
        // gone can be taken off the list.
        reply.byResult = bHeld ? protocol::FAVOURITE_REMOVED : protocol::FAVOURITE_NOT_FOUND;
        Remove(favourites, qwChannelID);
    }
    Log(Name(dwUser) + (bAdd ? " collected voice channel " : " uncollected voice channel ") + std::to_string(qwChannelID));
    Deliver(dwUser, Bytes(reply), dwUser);
}

// Keeps the entered channels latest first, each of them once. With A, B, C in the list, entering C
// again gives C, A, B; without the removal C would stand there twice.
void CDemoServer::NoteEntered(uint32_t dwUser, uint64_t qwChannelID)
{
    std::vector<uint64_t>& history = m_history[dwUser];
    Remove(history, qwChannelID);
    history.insert(history.begin(), qwChannelID);
}
