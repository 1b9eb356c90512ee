#pragma once
// What the network tests share: a main frame that answers the receive
// thread's messages as the shell's does, the bounded pump, and record
// builders.
#include "IMLib/ClientApplication.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Net/FrameSendQueue.h"
#include "IMLib/NetParser/NetCommandManager.h"
#include "Support/HiddenTestFrame.h"
#include "Support/MessagePump.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

inline std::string Cmd(uint8_t cmd, uint8_t para, const std::string& body = "")
{
    return std::string{static_cast<char>(cmd), static_cast<char>(para), 0, 0, 0, 0} + body;
}

inline const stNullUserCmd* AsCmd(const std::string& record)
{
    return reinterpret_cast<const stNullUserCmd*>(record.data());
}

// The shell's hidden main frame as the network tests need it: it drains
// the main queue on WM_NET_COMMANDS, answers WM_NET_TIME_PROBE with a
// keep-alive and sends the records queued for it (WM_USER+500) on the main
// connection.
// Count() tells how often each arrived.
class CTestMainFrame : public CHiddenTestFrame {
public:
    CTestMainFrame()
    {
        On(WM_NET_COMMANDS, [this](WPARAM, LPARAM) {
            CClientApplication* pApp = CClientApplication::GetSingleton();
            if (m_bUsePump && pApp)
                pApp->ProcessNetCommand();
            else if (CClientNetService::GetSingleton())
                CClientNetService::GetSingleton()->GetReceiveQueue()->ParaseCommand();
            return LRESULT(0);
        });
        On(WM_USER + 500, [this](WPARAM, LPARAM) {
            FrameSendQueue::Drain(GetHwnd(), [](const stNullUserCmd* pCmd, int nLen) {
                if (CClientNetService::GetSingleton())
                    CClientNetService::GetSingleton()->NetSendCommand(pCmd, nLen);
            });
            return LRESULT(0);
        });
        On(WM_NET_TIME_PROBE, [](WPARAM, LPARAM) {
            if (CIMTimeManager::GetSingleton())
                CIMTimeManager::GetSingleton()->SendKeepAlive();
            return LRESULT(0);
        });
    }

    // Drains through the application's pump when set, else the queue itself.
    bool m_bUsePump = false;
};

// Keeps every command of its category, with the thread that parsed it.
class CKeepingParser : public CNetCommandParser {
public:
    struct stSeen {
        std::string record;
        DWORD dwThread;
    };
    explicit CKeepingParser(std::vector<stSeen>* pSeen) : m_pSeen(pSeen) {}
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override
    {
        m_pSeen->push_back({std::string(reinterpret_cast<const char*>(pCmd), nLen), GetCurrentThreadId()});
        if (m_onParse)
            m_onParse(pCmd, nLen);
        return true;
    }
    std::function<void(const stNullUserCmd*, unsigned)> m_onParse;

private:
    std::vector<stSeen>* m_pSeen;
};
