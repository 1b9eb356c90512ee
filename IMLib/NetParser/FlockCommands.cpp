/*
 * Builds the flock data and member-list requests on the stack and passes each with its full size
 * to SendGroupCommand, which picks the connection.
 */
#include "IMLib/NetParser/FlockCommands.h"

#include "IMLib/NetParser/GroupCommandSend.h"
#include "IMLib/Protocol/GroupUserCmd.h"

void SendRequestFlockInfo(uint32_t dwFlockID, IWYNetworkIO* pNet)
{
    stRequestFlockGroupUserCmd cmd;
    cmd.dwFlockID = dwFlockID;
    SendGroupCommand(cmd, sizeof(cmd), pNet);
}

void SendRequestFlockMembers(uint32_t dwFlockID, uint32_t dwVersion, IWYNetworkIO* pNet)
{
    stRequestFlockMembersGroupUserCmd cmd;
    cmd.dwFlockID = dwFlockID;
    cmd.dwVersion = dwVersion;
    SendGroupCommand(cmd, sizeof(cmd), pNet);
}
