#pragma once
// One client instance of the peer-to-peer tests: the main frame (a
// message-only window on the test's thread) with its main connection, and
// a relay that plays the server between two instances: every 11/9 one
// sends reaches the other's category-11 parser with the sender's id in it.
#include "IMLib/Net/WYNetworkIO.h"
#include "IMLib/NetParser/P2PFileTranParser.h"
#include "IMLib/P2P/P2PHost.h"
#include "IMLib/Protocol/P2PCmd.h"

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
        static const ATOM s_class = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = &CTestClient::WndProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"VornaP2PTestFrame";
            return RegisterClassW(&wc);
        }();
        (void)s_class;
        m_hWnd = CreateWindowW(L"VornaP2PTestFrame", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CTestClient() override { DestroyWindow(m_hWnd); }

    void Link(CTestClient& other)
    {
        m_pPeer = &other;
        other.m_pPeer = this;
    }

    // IP2PHost
    HWND GetMainWindow() override { return m_hWnd; }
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

    uint32_t m_dwUserID;
    bool m_bHasMainChar;
    HWND m_hWnd = nullptr;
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
        head.dwPeerID = m_dwUserID;
        memcpy(&record[0], &head, sizeof(head));
        CP2PFileTranParser::OnRetXmppAdapterInfo(reinterpret_cast<const stNullUserCmd*>(record.data()),
                                                 static_cast<unsigned>(record.size()), m_pPeer->m_pFacade, m_pPeer->m_pProxy);
    }

    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
    {
        CTestClient* pThis = reinterpret_cast<CTestClient*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (!pThis)
            return DefWindowProcW(hWnd, nMessage, wParam, lParam);
        if (nMessage == WM_IM_SEND_NET_COMMAND) {
            pThis->OnRecord(reinterpret_cast<const stNullUserCmd*>(wParam), static_cast<int>(lParam));
            return 0;
        }
        if (nMessage >= WM_FILETRANS_SEND_START && nMessage <= WM_FILETRANS_RECV_ERROR) {
            const stFileTransEventInfo* pInfo = reinterpret_cast<const stFileTransEventInfo*>(wParam);
            stSeenEvent e = {nMessage, *pInfo, pInfo->pszFileName ? pInfo->pszFileName : ""};
            e.info.pszFileName = nullptr;
            pThis->m_events.push_back(e);
            if (pThis->m_onEvent)
                pThis->m_onEvent(e);
            return 0;
        }
        return DefWindowProcW(hWnd, nMessage, wParam, lParam);
    }
};

// Serves the test thread's messages until done() holds, or gives up after
// a bound that only a hung transfer reaches.
inline bool PumpUntil(const std::function<bool()>& done, DWORD dwLimitMs = 60000)
{
    const DWORD dwStart = GetTickCount();
    while (!done()) {
        if (GetTickCount() - dwStart > dwLimitMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}
