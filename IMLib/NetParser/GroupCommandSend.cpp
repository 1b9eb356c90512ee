/*
 * Picks the connection anew for each group request, so one set through SetGroupRequestNetIO must
 * stay alive until it is replaced or reset to null.
 */
#include "IMLib/NetParser/GroupCommandSend.h"

#include "IMLib/Net/ClientNetService.h"
#include "WySystem/Log.h"

namespace {
IWYNetworkIO* g_pRequestNet = nullptr;
}

void SetGroupRequestNetIO(IWYNetworkIO* pNet)
{
    g_pRequestNet = pNet;
}

void SendGroupCommand(const stNullUserCmd& cmd, int nLen, IWYNetworkIO* pNet)
{
    if (!pNet)
        pNet = g_pRequestNet;
    if (!pNet)
        pNet = CClientNetService::GetSingleton();
    if (!pNet) {
        appAssertReleaseReport("pNet", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    pNet->NetSendCommand(&cmd, nLen);
}
