// The demo server's one-to-one talks: the signalling of a talk and of its
// peer connection passes between the two users, each record naming the
// other side.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"
#include "IMLib/Protocol/P2PCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"

#include <cstring>

namespace {
const size_t kIDAfterHead = sizeof(stNullUserCmd);

// Where the peer's id sits in a record and how long the record is; 0
// for a record that is not passed.
struct stTalkLayout {
    size_t nPeerAt = 0;
    size_t nLength = 0;
};

stTalkLayout LayoutOf(const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    if (cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_P2P_TALK_REQUEST)
        return {kIDAfterHead, sizeof(stP2PTalkRequestCmd)};
    if (cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_P2P_TALK_ANSWER)
        return {kIDAfterHead, sizeof(stP2PTalkAnswerCmd)};
    if (cmd == protocol::VOICE_CMD && para == protocol::VOICE_PARA_P2P_TALK_END)
        // The reason byte comes first.
        return {kIDAfterHead + 1, sizeof(stP2PTalkEndCmd)};
    stP2PSignalCmd signal;
    if (cmd != protocol::P2P_CMD || para != protocol::P2P_PARA_SIGNAL || !ReadAs(record, signal))
        return {};
    if (signal.dwLength > protocol::kMaxSignalText || signal.dwLength > record.size() - sizeof(signal))
        return {};
    return {kIDAfterHead, sizeof(signal) + signal.dwLength};
}
} // namespace

bool CDemoServer::OnPeerTalk(uint32_t dwUser, const std::string& record)
{
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    const bool bTalk = cmd == protocol::VOICE_CMD && para >= protocol::VOICE_PARA_P2P_TALK_REQUEST &&
                       para <= protocol::VOICE_PARA_P2P_TALK_END;
    if (!bTalk && !(cmd == protocol::P2P_CMD && para == protocol::P2P_PARA_SIGNAL))
        return false;
    const stTalkLayout layout = LayoutOf(record);
    if (!layout.nLength || record.size() < layout.nLength) {
        Log(Name(dwUser) + " sent " + std::to_string(cmd) + "/" + std::to_string(para) + " shorter than it says: dropped");
        return true;
    }
    std::string out = record.substr(0, layout.nLength);
    uint32_t dwPeer = 0;
    memcpy(&dwPeer, out.data() + layout.nPeerAt, sizeof(dwPeer));
    memcpy(&out[layout.nPeerAt], &dwUser, sizeof(dwUser));
    if (!ConnectionOf(dwPeer)) {
        Log(Name(dwUser) + " sent " + std::to_string(cmd) + "/" + std::to_string(para) + " to " + std::to_string(dwPeer) +
            ", who is not logged on: dropped");
        return true;
    }
    Deliver(dwPeer, out, dwUser);
    return true;
}
