/*
 * Builds the member-list and leave requests for discussion groups on the stack and passes each
 * with its own size to SendGroupCommand, which picks the connection.
 */
#include "IMLib/NetParser/DiscussGroupCommands.h"

#include "IMLib/NetParser/GroupCommandSend.h"
#include "IMLib/Protocol/GroupUserCmd.h"

void SendRequestDiscussMembers(uint32_t dwGroupID, IWYNetworkIO* pNet)
{
    stDiscussRequestGroupUserCmd cmd(protocol::GROUPUSER_PARA_DISCUSS_MEMBERS);
    cmd.dwGroupID = dwGroupID;
    SendGroupCommand(cmd, sizeof(cmd), pNet);
}

void SendLeaveDiscussGroup(uint32_t dwGroupID, IWYNetworkIO* pNet)
{
    const stQuitDiscussGroupUserCmd cmd(dwGroupID);
    SendGroupCommand(cmd, sizeof(cmd), pNet);
}
