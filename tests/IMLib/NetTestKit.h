#pragma once
// What the network tests share: a main frame that answers the receive
// thread's messages as the shell's does, a message pump with a guard, and
// record builders.
#include "IMLib/ClientApplication.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/NetParser/NetCommandManager.h"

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

// A message-only window standing in for the shell's hidden main frame: it
// drains the main queue on WM_USER+100, answers WM_USER+101 with a
// keep-alive and sends the record of a WM_USER+500 on the main connection.
class CTestMainFrame {
public:
    CTestMainFrame()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VornaTestMainFrame";
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CTestMainFrame() { DestroyWindow(m_hWnd); }
    CTestMainFrame(const CTestMainFrame&) = delete;
    CTestMainFrame& operator=(const CTestMainFrame&) = delete;

    HWND GetHwnd() const { return m_hWnd; }

    int m_nCommandPosts = 0;
    int m_nProbePosts = 0;
    int m_nSendRequests = 0;
    // Drains through the application's pump when set, else the queue itself.
    bool m_bUsePump = false;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        CTestMainFrame* pThis = reinterpret_cast<CTestMainFrame*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (pThis && uMsg == WM_NET_COMMANDS) {
            ++pThis->m_nCommandPosts;
            CClientApplication* pApp = CClientApplication::GetSingleton();
            if (pThis->m_bUsePump && pApp)
                pApp->ProcessNetCommand();
            else if (CClientNetService::GetSingleton())
                CClientNetService::GetSingleton()->GetReceiveQueue()->ParaseCommand();
            return 0;
        }
        if (pThis && uMsg == WM_USER + 500) {
            ++pThis->m_nSendRequests;
            if (CClientNetService::GetSingleton())
                CClientNetService::GetSingleton()->NetSendCommand(reinterpret_cast<const stNullUserCmd*>(wParam),
                                                                  static_cast<int>(lParam));
            return 0;
        }
        if (pThis && uMsg == WM_NET_TIME_PROBE) {
            ++pThis->m_nProbePosts;
            if (CIMTimeManager::GetSingleton())
                CIMTimeManager::GetSingleton()->SendKeepAlive();
            return 0;
        }
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }

    HWND m_hWnd;
};

// Runs the thread's messages until done() holds; false when the guard of
// nMilliseconds passes first (the test then fails instead of hanging).
inline bool PumpUntil(const std::function<bool()>& done, DWORD nMilliseconds = 10000)
{
    const DWORD dwStart = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        if (GetTickCount() - dwStart > nMilliseconds)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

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
