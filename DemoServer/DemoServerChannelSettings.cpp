// The demo server's answers to a main channel's settings window: the
// information of the channel one sits in (13/124, answered by 13/125 with
// the hall's announcement), the information of any channel (28/18,
// answered by 28/17), and the owner's or a general manager's base settings
// (13/55): kept for the run, its new name with them, and told to the
// channel (13/57).
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/ChannelRoles.h"
#include "IMLib/Protocol/ChannelSettingsCmd.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"

#include <cstring>

namespace {
} // namespace

// Answers questions about a channel's information and applies new base settings from its managers.
// What a manager changes is kept for the run in m_runNames, m_baseSettings and m_textPermissions,
// while the channel's own record stays as it was. ChannelName, HallComment and
// SendChannelInfoReply put these kept values before the channel's own or read them from the run's
// maps. In OnChannelSettings the new values are stored first, then told to the channel, and the
// net line is moved last.
const std::string& CDemoServer::ChannelName(const stDemoChannel& channel) const
{
    const auto renamed = m_runNames.find(channel.qwID);
    return renamed == m_runNames.end() ? channel.name : renamed->second;
}

// Comments are kept by channel and room, and room 0 is the hall. A hall without one gives an empty
// text.
std::string CDemoServer::HallComment(uint64_t qwChannelID) const
{
    const auto comment = m_comments.find({qwChannelID, 0});
    return comment == m_comments.end() ? std::string() : comment->second;
}

void CDemoServer::SendChannelInfoReply(uint32_t dwUser, const stDemoChannel& channel)
{
    stChannelInfoReplyCmd reply;
    reply.qwChannelID = channel.qwID;
    reply.wMemberLimit = channel.wMemberLimit;
    reply.wTextInterval = channel.wTextInterval;
    reply.byPassword = channel.password.empty() ? 0 : 1;
    reply.byChannelType = channel.byType;
    reply.dwSubType = channel.dwMainGame;
    // Settings kept in the run replace the game set just above as the channel's subtype.
    if (const stChannelBaseSettings* pKept = CopyKeptBaseSettings(channel.qwID, reply))
        reply.dwSubType = pKept->dwSubType;
    appCopyText(reply.szName, ChannelName(channel).c_str(), sizeof(reply.szName));
    reply.dwMicTime = kMicTime;
    reply.byNetLine = NetLineOf(channel.qwID);
    Deliver(dwUser, Bytes(reply) + HallComment(channel.qwID) + '\0', dwUser);
}

// Returns false if the record is neither of the two requests or cannot be read as one, and true
// otherwise, even when it is refused.
bool CDemoServer::OnChannelSettings(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    stSubChannelIDCmd ask;
    ChannelBaseSetCmd base;
    if (cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_CHANNEL_INFO_ASK && ReadAs(record, ask)) {
        const auto seat = m_seats.find(dwUser);
        // Only the hall of the channel the user sits in is answered, so any room but 0 is refused.
        if (seat == m_seats.end() || seat->second.qwChannelID != ask.qwChannelID || ask.wSubChannelID != 0)
            return Log(Name(dwUser) + " asked the information of a room he is not in: ignored"), true;
        const std::string text = HallComment(ask.qwChannelID);
        stChannelCommentAnswerHead answer;
        answer.cmd = protocol::VOICE_CMD;
        answer.para = protocol::VOICE_PARA_ANNOUNCEMENT;
        answer.qwChannelID = ask.qwChannelID;
        answer.wLen = static_cast<uint16_t>(text.size() + 1);
        answer.wSubChannelID = 0;
        Deliver(dwUser, Bytes(answer) + text + '\0', dwUser);
        return true;
    }
    if (cmd != protocol::VOICE_CMD || para != protocol::VOICE_PARA_BASE_SETTINGS || !ReadAs(record, base))
        return false;
    const auto seat = m_seats.find(dwUser);
    const stDemoChannel* pChannel = FindChannel(base.qwChannelID);
    if (seat == m_seats.end() || seat->second.qwChannelID != base.qwChannelID || !pChannel || PowerIn(*pChannel, dwUser) > POWER_GENERAL_MANAGER)
        return Log(Name(dwUser) + " may not change the settings of voice channel " + std::to_string(base.qwChannelID)), true;
    // A name that fills its whole field has no closing zero, so the length is bounded by the
    // field's size.
    const std::string name(base.settings.szName, strnlen(base.settings.szName, sizeof(base.settings.szName)));
    if (name.empty())
        return Log(Name(dwUser) + " sent voice channel " + std::to_string(pChannel->qwID) + " no name: ignored"), true;
    m_runNames[pChannel->qwID] = name;
    // Kept for the run, its password never: the channel's stays.
    stChannelBaseSettings& kept = m_baseSettings[pChannel->qwID];
    kept = base.settings;
    // The whole structure was copied, password included, so it is wiped from the kept copy
    // straight away.
    SecureZeroMemory(kept.szPassword, sizeof(kept.szPassword));
    m_textPermissions[{pChannel->qwID, 0}] = base.settings.byTextPermission;
    Log(Name(dwUser) + " renamed voice channel " + std::to_string(pChannel->qwID));
    std::string told = HallSettingsRecord(*pChannel, dwUser);
    // The record is changed in place through this reference, which holds only while the string is
    // not resized.
    stChannelSettingsCmd& settings = *reinterpret_cast<stChannelSettingsCmd*>(&told[0]);
    settings.byPassword = base.settings.byPassword;
    settings.dwMicTime = base.settings.dwMicTime;
    settings.byNetLine = base.settings.byNetLine;
    ToChannel(dwUser, pChannel->qwID, told, dwUser);
    // Comes after the notice because a changed net line makes the others leave the channel, and
    // they are to get the new settings first. An unchanged line does nothing.
    MoveNetLine(dwUser, pChannel->qwID, base.settings.byNetLine);
    return true;
}
