// The demo server's magic emoticons: 4/5 to a contact and 6/95 into a
// flock pass to those logged on with the sender filled in, their text cut
// at its NUL.
#include "DemoServer/DemoServer.h"
#include "DemoServer/DemoRecords.h"

#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"

#include <cstring>

namespace {
// The longest text a receiving client takes, its NUL included.
const size_t kMaxMagicText = 1024;

// The text after a head of the record up to and with its NUL; empty when
// the record holds none within the bound.
std::string MagicText(const std::string& record, size_t nHead)
{
    if (record.size() <= nHead)
        return std::string();
    const size_t nEnd = record.find('\0', nHead);
    if (nEnd == std::string::npos || nEnd - nHead + 1 > kMaxMagicText)
        return std::string();
    return record.substr(nHead, nEnd - nHead + 1);
}
} // namespace

void CDemoServer::PassMagicFace(uint32_t dwUser, const std::string& record)
{
    stSendGlimmerUserCmd head;
    const std::string text = ReadAs(record, head) ? MagicText(record, sizeof(head)) : std::string();
    if (text.empty() || !IsLoggedOn(head.dwPeerID)) {
        Log(Name(dwUser) + ": a magic emoticon for " + std::to_string(head.dwPeerID) + " dropped");
        return;
    }
    stPlayMagicFaceChatUserCmd out;
    out.dwTimestamp = head.dwTimestamp;
    out.dwSenderID = dwUser;
    out.wTextLen = static_cast<uint16_t>(text.size());
    Deliver(head.dwPeerID, Bytes(out) + text, dwUser);
}

bool CDemoServer::PassFlockMagicFace(uint32_t dwUser, const std::string& record)
{
    if (static_cast<uint8_t>(record[1]) != protocol::GROUPUSER_PARA_MAGIC_FACE)
        return false;
    stSendFlockGlimmerUserCmd head;
    stDemoTeam team;
    const std::string text = ReadAs(record, head) ? MagicText(record, sizeof(head)) : std::string();
    if (text.empty() || !FlockOf(dwUser, head.dwFlockID, team)) {
        Log(Name(dwUser) + ": a magic emoticon for flock " + std::to_string(head.dwFlockID) + " dropped");
        return true;
    }
    head.dwSenderID = dwUser;
    head.wTextLen = static_cast<uint16_t>(text.size());
    for (uint32_t dwMember : team.members) {
        if (dwMember != dwUser)
            Deliver(dwMember, Bytes(head) + text, dwUser);
    }
    return true;
}
