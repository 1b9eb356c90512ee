#pragma once
// The one send path of the group requests: the given connection, else the
// main connection service. With neither the request is reported and lost.
#include "IMLib/Protocol/NullUserCmd.h"

class IWYNetworkIO;

void SendGroupCommand(const stNullUserCmd& cmd, int nLen, IWYNetworkIO* pNet);
