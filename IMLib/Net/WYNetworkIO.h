#pragma once
// The network input/output interface of the main connection service and of
// every secondary connection.
#include "IMLib/Protocol/NullUserCmd.h"

#include <cstdint>

class IWYNetworkIO {
public:
    virtual ~IWYNetworkIO() = default;
    // Sends a command record of nLen bytes (more than 6); the sender stamps
    // its time field with the server time.
    virtual void NetSendCommand(const stNullUserCmd& cmd, int nLen) { NetSendCommand(&cmd, nLen); }
    virtual void NetSendCommand(const stNullUserCmd* pCmd, int nLen) = 0;
    // Loops a record back into the connection's own receive path, unchanged.
    virtual void NetSendCommandToMe(const stNullUserCmd& cmd, int nLen) { NetSendCommandToMe(&cmd, nLen); }
    virtual void NetSendCommandToMe(const stNullUserCmd* pCmd, int nLen) = 0;
    virtual bool Connect() = 0;
    virtual bool IsDisconnect() = 0;
    virtual void Disconnect() = 0;
    // Parses what the connection received.
    virtual void DispatchReceived() = 0;
    // Milliseconds of CTimeCounter at the connection's last use.
    virtual uint32_t GetPreUseTime() = 0;
};
