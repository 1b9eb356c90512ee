#pragma once
// The one send path of the parsers' group requests: the given connection,
// else the one set for requests, else the main connection service. With
// none the request is reported and lost.
#include "IMLib/Protocol/NullUserCmd.h"

class IWYNetworkIO;

void SendGroupCommand(const stNullUserCmd& cmd, int nLen, IWYNetworkIO* pNet);

// Not owned; null goes back to the main connection service.
void SetGroupRequestNetIO(IWYNetworkIO* pNet);
