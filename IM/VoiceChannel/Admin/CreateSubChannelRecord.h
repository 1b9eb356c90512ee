#pragma once
// The request that creates a sub-channel (23/16) and the record the member
// tree keeps of it until the server answers, built from what the create
// dialog holds: the name through the sensitive-word filter, 8-bit in the
// OEM code page and cut to 40 bytes on a character boundary, the password
// cut to 32; the announcement markup (stamp included) through the
// abusive-word filter and in UTF-8. An announcement over 1054 UTF-8 bytes
// is refused rather than cut inside a character or a tag. UI thread only.
#include "IMLib/Protocol/Voice2Cmd.h"
#include "Voice/VoiceChannel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CreateSubChannel {
// The member limits the new record keeps until the server tells its own.
const uint16_t kSecondLevelMemberLimit = 1000;
const uint16_t kThirdLevelMemberLimit = 500;

struct stInput {
    std::wstring name;       // as typed, before the filter
    std::wstring password;   // empty: none
    std::wstring comment;    // the editor's markup with its stamp
    unsigned long nSysFaces = 0;
};

enum enCheck { CREATE_OK, CREATE_NAME_EMPTY, CREATE_TOO_MANY_FACES, CREATE_TOO_LONG, CREATE_BAD_LEVEL };

// The record, 223 + n bytes, under the parent record (its level + 1 and
// its own id); empty unless the answer is CREATE_OK. A parent of level 0
// or 255 gives CREATE_BAD_LEVEL: no request can name the new level.
enCheck BuildCmd(const stInput& input, const SubChannel& parent, uint64_t qwChannelID, std::vector<uint8_t>& record);

// What the tree keeps of a request that went out: parent, level, password
// flag, the local member limit of its level (0 for any other), name,
// announcement, text permission 3 and the channel.
SubChannel SentRecord(const std::vector<uint8_t>& record);
} // namespace CreateSubChannel
