// The demo server's answers to the channel icon chooser: a channel's custom
// icons (13/190), the points before an upload (26/8, always enough), an
// upload kept for the run (13/193), a kept icon's data (13/191), deleting
// one (13/192) and the channel's icon set (13/186, answered by 13/187 to
// whoever sits in the channel). Only the channel's owner and general
// managers change its icons.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMLib/Protocol/ChannelIconCmd.h"
#include "IMLib/Protocol/ChannelRoles.h"

#include <algorithm>
#include <cstring>

namespace {
const uint32_t kDemoPoints = 3000;
// Counted per channel: with five icons kept, a sixth upload is answered with kFull until one is
// deleted.
const size_t kMaxIcons = 5;
const uint8_t kRefused = 1, kFull = 3, kFailed = 6;

// Reads a name from its fixed field. strnlen stops at the field's end, so a name that fills it
// without a NUL does not run into the bytes behind.
std::string IconName(const char* pszField)
{
    return std::string(pszField, strnlen(pszField, protocol::CHANNEL_ICON_NAME_BYTES));
}

// 13/191, 13/192 and 13/193 answer alike: the channel, a result, the name
// in its 65 bytes, then what the kind adds.
std::string IconAnswer(uint8_t para, uint64_t qwChannelID, uint8_t byResult, const std::string& name)
{
    std::string answer = Bytes(stNullUserCmd(protocol::VOICE_CMD, para));
    answer.append(reinterpret_cast<const char*>(&qwChannelID), sizeof(qwChannelID));
    answer += static_cast<char>(byResult);
    std::string field(protocol::CHANNEL_ICON_NAME_BYTES, '\0');
    // Copies at most one byte less than the field holds, so the name is cut if need be and a NUL
    // always remains. Shorter names are padded with zeros, which keeps the answer's length fixed.
    name.copy(&field[0], field.size() - 1);
    return answer + field;
}
} // namespace

// A smaller power number means more authority, so the test accepts general managers and those
// above them. An unknown channel gives false.
bool CDemoServer::MayChangeIcons(uint32_t dwUser, uint64_t qwChannelID) const
{
    const stDemoChannel* pChannel = FindChannel(qwChannelID);
    return pChannel && PowerIn(*pChannel, dwUser) <= POWER_GENERAL_MANAGER;
}

// Answers the points and icon list queries itself and hands the other four commands on. Those
// count as handled even when their handler drops the record.
bool CDemoServer::OnChannelIcons(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    ChannelIconQueryCmd query;
    ChannelPointsQueryCmd points;
    if (cmd == protocol::VOICE_INFO_CMD && para == protocol::VOICE_INFO_PARA_CHANNEL_POINTS && ReadAs(record, points)) {
        // The query is sent back as its own answer with only the points filled in.
        points.dwPoints = kDemoPoints;
        Deliver(dwUser, Bytes(points), dwUser);
        return true;
    }
    if (cmd != protocol::VOICE_CMD)
        return false;
    if (para == protocol::VOICE_PARA_CUSTOM_ICONS && ReadAs(record, query)) {
        // A channel without icons gets an empty list here, so the answer is a head with count 0.
        const auto& icons = m_channelIcons[query.qwChannelID];
        stChannelIconListCmd list;
        list.cmd = protocol::VOICE_CMD;
        list.para = protocol::VOICE_PARA_CUSTOM_ICONS;
        list.qwChannelID = query.qwChannelID;
        list.dwCount = static_cast<uint32_t>(icons.size());
        std::string answer = Bytes(list);
        for (const auto& icon : icons) {
            stChannelIconListEntry entry;
            // Leaves at least the last byte of the field alone; copy adds no NUL itself, so the
            // end of the name comes from the entry's initial bytes.
            icon.first.copy(entry.szIconName, sizeof(entry.szIconName) - 1);
            answer += Bytes(entry);
        }
        Deliver(dwUser, answer, dwUser);
        return true;
    }
    if (para == protocol::VOICE_PARA_CUSTOM_ICON_UPLOADED)
        return OnIconUpload(dwUser, record), true;
    if (para == protocol::VOICE_PARA_CHANNEL_ICON_DOWNLOAD)
        return OnIconDownload(dwUser, record), true;
    if (para == protocol::VOICE_PARA_CUSTOM_ICON_DELETED)
        return OnIconDelete(dwUser, record), true;
    if (para == protocol::VOICE_PARA_SET_CHANNEL_ICON)
        return OnIconSet(dwUser, record), true;
    return false;
}

// Keeps an uploaded icon in memory under its name. Every readable upload is answered, with 0 or
// the reason it was not kept; a broken one is only logged.
void CDemoServer::OnIconUpload(uint32_t dwUser, const std::string& record)
{
    ChannelIconEditCmd upload;
    // The length is compared with what follows the head by subtraction, which cannot wrap once
    // ReadAs has accepted the record, whereas adding a huge dwLength might. With 60 bytes behind
    // the head, a dwLength of 100 is dropped.
    if (!ReadAs(record, upload) || record.size() - sizeof(upload) < upload.dwLength)
        return Log(Name(dwUser) + ": a broken channel icon upload dropped");
    const std::string name = IconName(upload.szIconName);
    auto& icons = m_channelIcons[upload.qwChannelID];
    uint8_t byResult = 0;
    // The first reason that applies is the one reported, so a user without rights hears kRefused
    // even when the list is full.
    if (!MayChangeIcons(dwUser, upload.qwChannelID))
        byResult = kRefused;
    else if (icons.size() >= kMaxIcons)
        byResult = kFull;
    else if (name.empty())
        byResult = kFailed;
    if (byResult == 0) {
        // Names are not compared with those already kept: a second upload of a name adds another
        // icon, and download and delete take the first match.
        icons.emplace_back(name, record.substr(sizeof(upload), upload.dwLength));
        Log(Name(dwUser) + " uploaded the icon " + name + " of voice channel " + std::to_string(upload.qwChannelID));
    }
    Deliver(dwUser, IconAnswer(protocol::VOICE_PARA_CUSTOM_ICON_UPLOADED, upload.qwChannelID, byResult, name), dwUser);
}

// Sends a kept icon to whoever asks; no rights are needed. A missing icon is only logged, so the
// asker gets no answer.
void CDemoServer::OnIconDownload(uint32_t dwUser, const std::string& record)
{
    ChannelIconDownloadCmd request;
    if (!ReadAs(record, request))
        return;
    const std::string name = IconName(request.szIconName);
    for (const auto& icon : m_channelIcons[request.qwChannelID]) {
        if (icon.first != name)
            continue;
        const uint32_t dwLength = static_cast<uint32_t>(icon.second.size());
        std::string answer = IconAnswer(protocol::VOICE_PARA_CHANNEL_ICON_DOWNLOAD, request.qwChannelID, 0, name);
        // The length goes between the common part and the data, so the receiver knows how many
        // bytes follow.
        answer.append(reinterpret_cast<const char*>(&dwLength), sizeof(dwLength));
        return Deliver(dwUser, answer + icon.second, dwUser);
    }
    Log(Name(dwUser) + " asked for an icon voice channel " + std::to_string(request.qwChannelID) + " does not have");
}

// Deletes the first icon of that name. The answer's result is 0 when it was deleted and 1
// otherwise, so a missing name and missing rights look the same to the asker.
void CDemoServer::OnIconDelete(uint32_t dwUser, const std::string& record)
{
    ChannelIconDeleteCmd request;
    if (!ReadAs(record, request))
        return;
    const std::string name = IconName(request.szIconName);
    auto& icons = m_channelIcons[request.qwChannelID];
    const auto it = std::find_if(icons.begin(), icons.end(), [&](const auto& icon) { return icon.first == name; });
    const bool bDeleted = it != icons.end() && MayChangeIcons(dwUser, request.qwChannelID);
    // Erasing is reached only with a valid iterator, as bDeleted already includes the test against
    // end().
    if (bDeleted)
        icons.erase(it);
    Deliver(dwUser, IconAnswer(protocol::VOICE_PARA_CUSTOM_ICON_DELETED, request.qwChannelID, bDeleted ? 0 : 1, name), dwUser);
}

// Passes a new icon setting on to the channel without storing it here or checking that a named
// custom icon exists. A refusal goes to the asker alone and carries no icon values from his
// request.
void CDemoServer::OnIconSet(uint32_t dwUser, const std::string& record)
{
    ChannelIconCmd request;
    if (!ReadAs(record, request))
        return;
    stChannelIconSettingCmd answer;
    answer.cmd = protocol::VOICE_CMD;
    answer.para = protocol::VOICE_PARA_CHANNEL_ICON_SETTING;
    answer.qwChannelID = request.qwChannelID;
    if (!MayChangeIcons(dwUser, request.qwChannelID)) {
        answer.byResult = kRefused;
        return Deliver(dwUser, Bytes(answer), dwUser);
    }
    answer.byIconKind = request.byIconKind;
    answer.wIconNumber = request.wIconNumber;
    memcpy(answer.szIconName, request.szIconName, sizeof(answer.szIconName));
    Log(Name(dwUser) + " set the icon of voice channel " + std::to_string(request.qwChannelID));
    // The asker is answered on his own, whether or not he sits in the channel; the loop then
    // reaches the others.
    Deliver(dwUser, Bytes(answer), dwUser);
    for (uint32_t dwOther : OthersIn(request.qwChannelID, dwUser))
        Deliver(dwOther, Bytes(answer), dwUser);
}
