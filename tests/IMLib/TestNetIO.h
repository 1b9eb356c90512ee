/*
 * Copies the bytes of each command into one of two lists, one for sends and one for loop-backs, so
 * a test can inspect them after the caller's command is gone. The link reports itself connected
 * throughout and delivers nothing.
 */
#pragma once
// A network interface that keeps what is sent through it.
#include "IMLib/Net/WYNetworkIO.h"

#include <string>
#include <vector>

class CRecordingNetIO : public IWYNetworkIO {
public:
    void NetSendCommand(const stNullUserCmd* pCmd, int nLen) override
    {
        m_sent.emplace_back(reinterpret_cast<const char*>(pCmd), nLen);
    }
    void NetSendCommandToMe(const stNullUserCmd* pCmd, int nLen) override
    {
        m_looped.emplace_back(reinterpret_cast<const char*>(pCmd), nLen);
    }
    bool Connect() override { return true; }
    bool IsDisconnect() override { return false; }
    void Disconnect() override {}
    void DispatchReceived() override {}
    uint32_t GetPreUseTime() override { return 0; }

    std::vector<std::string> m_sent;
    std::vector<std::string> m_looped;
};
