/*
 * Builds the request for a new sub-channel and reads the same bytes back as the record the tree
 * shows meanwhile. BuildCmd checks input and parent before it fills the command, then appends the
 * announcement and a zero byte. SentRecord works from that finished record, so the tree gets name
 * and text as filtered and cut, not as typed.
 */
#include "IM/VoiceChannel/Admin/CreateSubChannelRecord.h"

#include "IM/VoiceChannel/Chat/ChannelCommentRules.h"
#include "Voice/PhraseFilter.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace CreateSubChannel {

namespace {
const size_t kNameBytes = 40;
const size_t kPasswordBytes = 32;

void Wipe(std::string& text)
{
    if (!text.empty())
        ::SecureZeroMemory(&text[0], text.size());
}

// Takes the new channel's level, not its parent's: a channel made under level 1 has level 2 and
// gets 1000.
uint16_t LocalMemberLimit(uint8_t byLevel)
{
    switch (byLevel) {
    case 2: return kSecondLevelMemberLimit;
    case 3: return kThirdLevelMemberLimit;
    default: return 0;
    }
}
} // namespace

enCheck BuildCmd(const stInput& input, const SubChannel& parent, uint64_t qwChannelID, std::vector<uint8_t>& record)
{
    record.clear();
    if (input.name.empty())
        return CREATE_NAME_EMPTY;
    if (input.nSysFaces > ChannelComment::kMaxFaces)
        return CREATE_TOO_MANY_FACES;
    std::wstring comment = input.comment;
    std::wstring name = input.name;
    if (const CPhraseFilter* pFilter = CPhraseFilter::GetSingleton()) {
        pFilter->FilterAbusiveWords(comment);
        pFilter->FilterSensitiveWords(name);
    }
    const std::string utf8 = appWideToAnsi(comment, CP_UTF8);
    // Measured after the filter, on the very bytes that would be sent; an answer other than
    // SAVE_OK counts as too long.
    if (ChannelComment::CheckSave(0, comment, utf8) != ChannelComment::SAVE_OK)
        return CREATE_TOO_LONG;
    // The level is one byte: 255 + 1 would wrap to 0 in the cast below.
    if (parent.byLevel == 0 || parent.byLevel == 255)
        return CREATE_BAD_LEVEL;

    CreateSubChannelCmd cmd;
    cmd.qwChannelID = qwChannelID;
    const std::string oemName = appWideToAnsiCut(name, kNameBytes, CP_OEMCP);
    memcpy(cmd.szName, oemName.data(), oemName.size());
    if (!input.password.empty()) {
        cmd.byPassword = 1;
        std::string oemPassword = appWideToAnsiCut(input.password, kPasswordBytes, CP_OEMCP);
        memcpy(cmd.szPassword, oemPassword.data(), oemPassword.size());
        Wipe(oemPassword);
    }
    cmd.byLevel = static_cast<uint8_t>(parent.byLevel + 1);
    cmd.wParentID = parent.wID;
    // Counts the zero byte that the zero-filled record leaves after the text.
    cmd.wLen = static_cast<uint16_t>(utf8.size() + 1);
    record.assign(sizeof(cmd) + utf8.size() + 1, 0);
    memcpy(record.data(), &cmd, sizeof(cmd));
    memcpy(record.data() + sizeof(cmd), utf8.data(), utf8.size());
    ::SecureZeroMemory(cmd.szPassword, sizeof(cmd.szPassword));
    return CREATE_OK;
}

SubChannel SentRecord(const std::vector<uint8_t>& record)
{
    SubChannel created;
    CreateSubChannelCmd cmd;
    // A record too short for the struct, an empty one included, gives a default SubChannel.
    if (record.size() < sizeof(cmd))
        return created;
    memcpy(&cmd, record.data(), sizeof(cmd));
    created.wParentID = cmd.wParentID;
    created.byLevel = cmd.byLevel;
    created.byPassword = cmd.byPassword;
    created.wMemberLimit = LocalMemberLimit(cmd.byLevel);
    memcpy(created.szName, cmd.szName, sizeof(created.szName));
    // What follows the struct includes the zero byte, so a 5-byte text copies 6 bytes and ends
    // itself. The cap keeps a longer tail inside the field, and the zero written at kMaxBytes then
    // ends it.
    const size_t nText = std::min<size_t>(record.size() - sizeof(cmd), ChannelComment::kMaxBytes);
    memcpy(created.szAnnouncement, record.data() + sizeof(cmd), nText);
    created.szAnnouncement[ChannelComment::kMaxBytes] = '\0';
    created.byTextPermission = SubChannel::kDefaultTextPermission;
    created.qwChannelID = cmd.qwChannelID;
    ::SecureZeroMemory(cmd.szPassword, sizeof(cmd.szPassword));
    return created;
}
} // namespace CreateSubChannel
