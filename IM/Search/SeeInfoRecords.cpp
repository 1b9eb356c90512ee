/*
 * Fills one protocol record per call on the stack and hands its raw bytes to im_context, keeping
 * nothing between calls and returning nothing to the caller. The two relation requests that differ
 * just in their parameter share SendUserID, and each function ends in Send.
 */
#include "IM/Search/SeeInfoRecords.h"

#include "IM/Helpers/ImContext.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/Protocol/GuildRequestCmd.h"
#include "IMLib/Protocol/RelationCmd.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "IMLib/Protocol/UserInfoRequestCmd.h"

namespace {
// sizeof is taken from the static type T, so a record must be passed as its own type; through a
// base reference its tail would be left out.
template <class T>
void Send(const T& record)
{
    im_context::SendToServer(&record, sizeof(record));
}

// byPara picks the request; the layout stays the same.
void SendUserID(uint8_t byPara, uint32_t dwUserID)
{
    stUserIDRelationUserCmd cmd(byPara);
    cmd.dwUserID = dwUserID;
    Send(cmd);
}
} // namespace

namespace seeinfo {
void SendUserData(uint32_t dwUserID, uint32_t dwMode)
{
    stRequestUserInfoCmd cmd;
    cmd.dwUserID = dwUserID;
    cmd.dwKind = dwMode;
    Send(cmd);
}

void SendAskRemark(uint32_t dwUserID)
{
    SendUserID(protocol::RELATION_PARA_ASK_REMARK, dwUserID);
}

void SendExtendedData(uint32_t dwUserID)
{
    SendUserID(protocol::RELATION_PARA_ASK_EXTENDED_DATA, dwUserID);
}

void SendAddFriend(uint32_t dwUserID)
{
    stAddRequestRelationUserCmd cmd;
    cmd.dwUserID = dwUserID;
    Send(cmd);
}

void SendAskFlockCard(uint32_t dwFlockID, uint32_t dwUserID)
{
    stAskFlockCardCmd cmd;
    cmd.dwFlockID = dwFlockID;
    cmd.dwUserID = dwUserID;
    Send(cmd);
}

void SendGuildInfo(uint32_t dwUserID)
{
    stGuildOfUserCmd cmd;
    cmd.dwUserID = dwUserID;
    Send(cmd);
}

void SendGuildMembership(uint32_t dwUserID)
{
    stGuildCardCmd cmd;
    cmd.dwUserID = dwUserID;
    Send(cmd);
}
} // namespace seeinfo
