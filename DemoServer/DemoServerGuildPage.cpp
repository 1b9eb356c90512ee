// The demo server's answer to the user information window's extended data
// (5/48): whether the user's guild page shows (5/49), as it does for anyone
// with a guild.
#include "DemoServer/DemoRecords.h"
#include "DemoServer/DemoServer.h"

#include "IMLib/Protocol/RelationCmd.h"
#include "IMLib/Protocol/RelationRequestCmd.h"

bool CDemoServer::OnGuildPage(uint32_t dwUser, const std::string& record)
{
    stUserIDRelationUserCmd ask(protocol::RELATION_PARA_ASK_EXTENDED_DATA);
    if (static_cast<uint8_t>(record[0]) != protocol::RELATION_CMD ||
        static_cast<uint8_t>(record[1]) != protocol::RELATION_PARA_ASK_EXTENDED_DATA || !ReadAs(record, ask))
        return false;
    if (!m_world.Find(ask.dwUserID)) {
        Log(Name(dwUser) + " asked for the guild page of " + std::to_string(ask.dwUserID) + ", who has no account");
        return true;
    }
    stGuildInfoRelationUserCmd answer;
    answer.cmd = protocol::RELATION_CMD;
    answer.para = protocol::RELATION_PARA_GUILD_INFO;
    answer.dwUserID = ask.dwUserID;
    answer.byShow = GuildsOf(ask.dwUserID).empty() ? 0 : 1;
    Deliver(dwUser, Bytes(answer), ask.dwUserID);
    return true;
}
