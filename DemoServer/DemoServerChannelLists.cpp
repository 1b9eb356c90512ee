// The demo server's answers to the list pages of a channel's settings
// window: the managers' nicknames, the members, the guild contribution
// ranking, the black list and the frozen users.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/ChannelRoles.h"
#include "IMLib/Protocol/VoiceListCmd.h"
#include "IMLib/Protocol/VoicePanelCmd.h"

#include <cstring>

namespace {
// Answers list requests from a user about the channel he is sitting in. OnChannelLists first
// decides whether a record is one of its own, then checks the seat, and then builds one reply: a
// fixed head followed by packed entries, with their number in the head. The lists are put together
// anew for each request from the channel's own data and from what the run has changed, and
// m_unblocked and m_unfrozen hide the entries taken off. The two commands that take users off
// write to those sets and send no reply, so their effect shows when the list is next asked for.
const uint8_t kMemberPower = 6, kGuestPower = 7;
// The user the world puts on the black list of each channel, except one he owns himself.
const uint32_t kBlackListed = 10004;
// The start of 2026 and its end, in server seconds.
const uint32_t kListedAt = 1767225600, kFrozenUntil = 1798761599;
const uint32_t kTopContribution = 5000, kContributionStep = 370;

// The ids that follow a record's head, at most as many as it has room for.
std::vector<uint32_t> IdsAfter(const std::string& record, size_t nHead, size_t nCount)
{
    std::vector<uint32_t> ids;
    // The count comes from the record itself, so the size check also bounds the loop. With a head
    // of 14 bytes, a record of 24 and a count of 5, the ids ending at bytes 18 and 22 are read and
    // the one ending at 26 stops the loop.
    for (size_t i = 0; i < nCount && nHead + (i + 1) * 4 <= record.size(); ++i) {
        uint32_t dwID = 0;
        // Copied bytewise because an id inside the record need not be aligned.
        memcpy(&dwID, record.data() + nHead + i * 4, sizeof(dwID));
        ids.push_back(dwID);
    }
    return ids;
}
} // namespace

// Looks among the world's users first and then among the channel's residents. An id known to
// neither gives an empty string, which the manager page uses to leave that id out.
std::string CDemoServer::PersonName(const stDemoChannel& channel, uint32_t dwUser) const
{
    if (const stDemoUser* pUser = m_world.Find(dwUser))
        return pUser->nickName;
    for (const stDemoResident& resident : channel.residents)
        if (resident.dwUser == dwUser)
            return resident.nickName;
    return std::string();
}

// Both names are looked up anew for each entry. An id without a name still gets its entry.
stBlackListInfo CDemoServer::BlackListEntry(const stDemoChannel& channel, uint32_t dwUser, uint32_t dwManager, uint32_t dwTime) const
{
    stBlackListInfo entry;
    entry.dwUserID = dwUser;
    entry.dwManagerID = dwManager;
    entry.dwTime = dwTime;
    appCopyText(entry.szUserName, PersonName(channel, dwUser).c_str());
    appCopyText(entry.szManagerName, PersonName(channel, dwManager).c_str());
    return entry;
}

// The world's first listing shows until it is taken off or the run lists
// the same user again.
std::vector<stBlackListInfo> CDemoServer::BlackListOf(const stDemoChannel& channel)
{
    std::vector<stBlackListInfo> entries;
    // The lookup creates an empty set for a channel nobody was taken off in yet, so this method
    // cannot be const.
    const std::set<uint32_t>& takenOff = m_unblocked[channel.qwID];
    // The world's entry gives way to one the run made for the same user, so he is listed once,
    // with the run's manager and time.
    if (channel.dwOwner != kBlackListed && !takenOff.count(kBlackListed) && !m_blackListed.count({channel.qwID, kBlackListed}))
        entries.push_back(BlackListEntry(channel, kBlackListed, channel.dwOwner, kListedAt));
    // The key is the channel and the user, the value the manager who listed him and the time.
    for (const auto& listed : m_blackListed)
        if (listed.first.first == channel.qwID && !takenOff.count(listed.first.second))
            entries.push_back(BlackListEntry(channel, listed.first.second, listed.second.first, listed.second.second));
    return entries;
}

// Returns the packed entries and adds one to wCount for each, so the caller has to pass a count
// that starts at zero.
std::string CDemoServer::FrozenEntries(const stDemoChannel& channel, uint16_t& wCount)
{
    std::string entries;
    const std::set<uint32_t>& takenOff = m_unfrozen[channel.qwID];
    const auto append = [&](uint32_t dwManager, uint32_t dwUser, uint32_t dwUntil) {
        stLockedUserEntry entry;
        entry.dwManagerID = dwManager;
        entry.dwUserID = dwUser;
        entry.dwUntil = dwUntil;
        Append(entries, entry);
        ++wCount;
    };
    // The channel's last resident stands as frozen by the owner. The check for an empty list must
    // come first, since back() needs an element.
    if (!channel.residents.empty() && !takenOff.count(channel.residents.back().dwUser))
        append(channel.dwOwner, channel.residents.back().dwUser, kFrozenUntil);
    for (const auto& frozen : m_frozenUntil)
        if (frozen.first.first == channel.qwID && !takenOff.count(frozen.first.second))
            append(frozen.second.first, frozen.first.second, frozen.second.second);
    return entries;
}

// Returns false only for records that belong to another handler. A refused or unreadable request
// still returns true, so that no other handler is tried with it. The record must hold at least two
// bytes.
bool CDemoServer::OnChannelLists(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    const bool bVoice = cmd == protocol::VOICE_CMD;
    const bool bMembers = cmd == protocol::VOICE_POWER_CMD && para == protocol::VOICE_POWER_PARA_VIP_LIST_QUERY;
    // Each command with a branch below has to be named here. The last branch takes whatever is
    // left over as a query for the black list or the frozen users.
    if (!bMembers && !(bVoice && (para == protocol::VOICE_PARA_MANAGER_PAGE || para == protocol::VOICE_PARA_BLACK_LIST_QUERY ||
                                  para == protocol::VOICE_PARA_UNBLOCK_MEMBERS || para == protocol::VOICE_PARA_LOCKED_LIST_QUERY ||
                                  para == protocol::VOICE_PARA_UNFREEZE_LOCKED || para == protocol::VOICE_PARA_CONTRIBUTION_QUERY)))
        return false;
    stChannelIDCmd head;
    const auto seat = m_seats.find(dwUser);
    // A record too short for the common head gives no channel and ends in the same refusal as an
    // unknown one.
    const stDemoChannel* pChannel = ReadAs(record, head) ? FindChannel(head.qwChannelID) : nullptr;
    if (!pChannel || seat == m_seats.end() || seat->second.qwChannelID != head.qwChannelID)
        return Log(Name(dwUser) + " asked a list of a channel he is not in: ignored"), true;
    const stDemoChannel& channel = *pChannel;
    std::string answer;
    if (bMembers) {
        stVIPListCmd reply;
        reply.cmd = protocol::VOICE_POWER_CMD;
        reply.para = protocol::VOICE_POWER_PARA_VIP_LIST;
        reply.qwChannelID = channel.qwID;
        std::string entries;
        for (const stDemoRole& role : RolesIn(channel)) {
            // Managers have smaller numbers and are left out, as are visitors.
            if (role.byPower != kMemberPower && role.byPower != kGuestPower)
                continue;
            stVIPListEntry entry;
            entry.dwUserID = role.dwUser;
            entry.byPower = role.byPower;
            appCopyText(entry.szNickName, PersonName(channel, role.dwUser).c_str());
            entries += Bytes(entry);
            ++reply.dwCount;
        }
        answer = Bytes(reply) + entries;
    } else if (para == protocol::VOICE_PARA_MANAGER_PAGE) {
        ManagerPageCmd ask(0, 0);
        if (!ReadAs(record, ask))
            return true;
        stManagerNamesCmd reply;
        reply.cmd = protocol::VOICE_CMD;
        reply.para = protocol::VOICE_PARA_MANAGER_LIST;
        reply.qwChannelID = channel.qwID;
        reply.wSubChannelID = ask.wSubChannelID;
        std::string entries;
        // The ids asked for follow the fixed part of the request.
        for (uint32_t dwID : IdsAfter(record, sizeof(ask), ask.dwCount)) {
            const std::string name = PersonName(channel, dwID);
            // Unknown ids are neither sent nor counted: three ids with one unknown give two
            // entries.
            if (name.empty())
                continue;
            stManagerNameEntry entry;
            entry.dwUserID = dwID;
            appCopyText(entry.szNickName, name.c_str());
            entries += Bytes(entry);
            ++reply.dwCount;
        }
        answer = Bytes(reply) + entries;
    } else if (para == protocol::VOICE_PARA_CONTRIBUTION_QUERY) {
        GuildContributionQueryCmd ask(0, 0);
        if (!ReadAs(record, ask))
            return true;
        stGuildContributionCmd reply;
        reply.cmd = protocol::VOICE_CMD;
        reply.para = protocol::VOICE_PARA_GUILD_CONTRIBUTION;
        reply.qwChannelID = channel.qwID;
        reply.dwPage = ask.dwPage;
        // Page 0 holds all the rows there are, so whatever page is asked for is the last.
        reply.byLastPage = 1;
        std::vector<uint32_t> people = {channel.dwOwner};
        // The owner already leads the ranking, so a role of his own must not add him again.
        for (const stDemoRole& role : RolesIn(channel))
            if (role.dwUser != channel.dwOwner)
                people.push_back(role.dwUser);
        for (const stDemoResident& resident : channel.residents)
            people.push_back(resident.dwUser);
        std::string entries;
        // A later page skips the loop and is answered with no rows.
        for (size_t i = 0; ask.dwPage == 0 && i < people.size() && i < protocol::kContributionPageRows; ++i) {
            stGuildContributionEntry entry;
            entry.dwUserID = people[i];
            appCopyText(entry.szNickName, PersonName(channel, people[i]).c_str());
            // The contribution falls with the row: 5000, 4630, 4260 and so on, down to 190 in row
            // 13. Row 14 would need 5180 taken off, so it gets 0. The comparison comes first
            // because the unsigned subtraction would wrap.
            entry.dwContribution = kTopContribution > i * kContributionStep ? kTopContribution - static_cast<uint32_t>(i) * kContributionStep : 0;
            entries += Bytes(entry);
            ++reply.wCount;
        }
        answer = Bytes(reply) + entries;
    } else if (para == protocol::VOICE_PARA_UNBLOCK_MEMBERS || para == protocol::VOICE_PARA_UNFREEZE_LOCKED) {
        UnblockMembersCmd ask(para, 0);
        const uint8_t byPower = PowerIn(channel, dwUser);
        // A smaller number is a stronger power, so anything above the general manager's is
        // refused.
        if (!ReadAs(record, ask) || byPower > POWER_GENERAL_MANAGER)
            return Log(Name(dwUser) + " may not take users off the lists of voice channel " + std::to_string(channel.qwID)), true;
        const bool bUnblock = para == protocol::VOICE_PARA_UNBLOCK_MEMBERS;
        // One branch serves both commands, which differ only in the set they fill and the words
        // they log.
        std::set<uint32_t>& takenOff = (bUnblock ? m_unblocked : m_unfrozen)[channel.qwID];
        for (uint32_t dwID : IdsAfter(record, sizeof(ask), ask.wCount)) {
            // Naming an id twice changes nothing, since this is a set.
            takenOff.insert(dwID);
            Log(Name(dwUser) + " took " + std::to_string(dwID) + (bUnblock ? " off the black list" : " off the frozen users") +
                " of voice channel " + std::to_string(channel.qwID));
        }
        return true;
    } else {
        stReturnBlackListVoiceUserCmd reply;
        reply.cmd = protocol::VOICE_CMD;
        reply.para = para == protocol::VOICE_PARA_BLACK_LIST_QUERY ? protocol::VOICE_PARA_BLACK_LIST : protocol::VOICE_PARA_LOCKED_LIST;
        reply.qwChannelID = channel.qwID;
        std::string entries;
        if (para == protocol::VOICE_PARA_BLACK_LIST_QUERY) {
            for (const stBlackListInfo& entry : BlackListOf(channel))
                Append(entries, entry);
            // The count is worked out from the length, so entries may hold nothing but whole
            // stBlackListInfo records.
            reply.wCount = static_cast<uint16_t>(entries.size() / sizeof(stBlackListInfo));
        } else {
            // This fills reply.wCount as well, so the head may be turned into bytes only
            // afterwards.
            entries = FrozenEntries(channel, reply.wCount);
        }
        answer = Bytes(reply) + entries;
    }
    Deliver(dwUser, answer, dwUser);
    return true;
}
