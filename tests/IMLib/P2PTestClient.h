#pragma once
// One client instance of the peer-to-peer tests: the main frame (a
// message-only window on the test's thread) with its main connection, and
// a relay that plays the server between two instances: every 11/9 one
// sends reaches the other's category-11 parser with the sender's id in it.
#include "IMLib/Net/FrameSendQueue.h"
#include "IMLib/Net/WYNetworkIO.h"
#include "IMLib/NetParser/P2PFileTranParser.h"
#include "IMLib/P2P/P2PHost.h"
#include "IMLib/Protocol/P2PCmd.h"
#include "Support/HiddenTestFrame.h"
#include "Support/MessagePump.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct stSeenEvent {
    UINT nMessage;
    stFileTransEventInfo info;
    std::string fileName;  // copied while the message was handled
};

class CWyP2PFileTransFacade;
class TunneloProxy;

class CTestClient : public IP2PHost, public IWYNetworkIO {
public:
    explicit CTestClient(uint32_t dwUserID, bool bHasMainChar = true) : m_dwUserID(dwUserID), m_bHasMainChar(bHasMainChar)
    {
        m_frame.On(WM_IM_SEND_NET_COMMAND, [this](WPARAM, LPARAM) {
            FrameSendQueue::Drain(m_frame.GetHwnd(), [this](const stNullUserCmd* pCmd, int nLen) { OnRecord(pCmd, nLen); });
            return LRESULT(0);
        });
        for (UINT nMessage = WM_FILETRANS_SEND_START; nMessage <= WM_FILETRANS_RECV_ERROR; ++nMessage) {
            m_frame.On(nMessage, [this, nMessage](WPARAM wParam, LPARAM) {
                OnEvent(nMessage, reinterpret_cast<const stFileTransEventInfo*>(wParam));
                return LRESULT(0);
            });
        }
    }

    void Link(CTestClient& other)
    {
        m_pPeer = &other;
        other.m_pPeer = this;
    }

    // IP2PHost
    HWND GetMainWindow() override { return m_frame.GetHwnd(); }
    bool GetMainCharID(uint32_t& dwID) override
    {
        dwID = m_dwUserID;
        return m_bHasMainChar;
    }
    IWYNetworkIO* GetMainConnection() override { return this; }

    // IWYNetworkIO: the main connection.
    void NetSendCommand(const stNullUserCmd* pCmd, int nLen) override { OnRecord(pCmd, nLen); }
    void NetSendCommandToMe(const stNullUserCmd*, int) override {}
    bool Connect() override { return true; }
    bool IsDisconnect() override { return false; }
    void Disconnect() override {}
    void DispatchReceived() override {}
    uint32_t GetPreUseTime() override { return 0; }

    // Events of one kind, in arrival order.
    std::vector<stSeenEvent> Events(UINT nMessage) const
    {
        std::vector<stSeenEvent> out;
        for (const stSeenEvent& e : m_events) {
            if (e.nMessage == nMessage)
                out.push_back(e);
        }
        return out;
    }
    bool Saw(UINT nMessage) const { return !Events(nMessage).empty(); }

    // Hands this client a 11/9 as the server does: from the user dwFromID,
    // whatever the text says. True when the parser took it.
    bool Deliver(uint32_t dwFromID, uint8_t byChannel, const std::string& text)
    {
        stP2PSignalCmd head;
        head.dwPeerID = dwFromID;
        head.byChannel = byChannel;
        head.dwLength = static_cast<uint32_t>(text.size());
        std::string record = std::string(reinterpret_cast<const char*>(&head), sizeof(head)) + text;
        return CP2PFileTranParser::OnRetXmppAdapterInfo(reinterpret_cast<const stNullUserCmd*>(record.data()),
                                                        static_cast<unsigned>(record.size()), m_pFacade, m_pProxy);
    }

    uint32_t m_dwUserID;
    bool m_bHasMainChar;
    CHiddenTestFrame m_frame;
    CTestClient* m_pPeer = nullptr;
    CWyP2PFileTransFacade* m_pFacade = nullptr;
    TunneloProxy* m_pProxy = nullptr;
    std::vector<std::string> m_sent;  // every record for the server, whole
    std::vector<stSeenEvent> m_events;
    // Runs on the UI thread for each event, after it was recorded.
    std::function<void(const stSeenEvent&)> m_onEvent;

private:
    void OnRecord(const stNullUserCmd* pCmd, int nLen)
    {
        std::string record(reinterpret_cast<const char*>(pCmd), static_cast<size_t>(nLen));
        m_sent.push_back(record);
        if (!m_pPeer || record.size() < sizeof(stP2PSignalCmd) || pCmd->para != protocol::P2P_PARA_SIGNAL)
            return;
        // The server hands it on with the sender's id in place of the peer's.
        stP2PSignalCmd head;
        memcpy(&head, record.data(), sizeof(head));
        m_pPeer->Deliver(m_dwUserID, head.byChannel, record.substr(sizeof(head)));
    }

    void OnEvent(UINT nMessage, const stFileTransEventInfo* pInfo)
    {
        stSeenEvent e = {nMessage, *pInfo, pInfo->pszFileName ? pInfo->pszFileName : ""};
        e.info.pszFileName = nullptr;
        m_events.push_back(e);
        if (m_onEvent)
            m_onEvent(e);
    }
};
