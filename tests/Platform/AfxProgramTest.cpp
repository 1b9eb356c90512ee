// A whole framework program: entry point, application object, idle time
// and the end of the pump. It answers 0 when each step ran in order.
#include "Platform/Afx/Afx.h"

namespace {
class CProgramApp : public CWinApp {
public:
    CProgramApp() : CWinApp(L"AfxProgramTest") {}

    BOOL InitInstance() override
    {
        m_nSteps = 1;
        ::PostMessageW(nullptr, WM_APP, 0, 0);
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_APP && m_nSteps == 1)
            m_nSteps = 2;
        return CWinApp::PreTranslateMessage(pMsg);
    }
    BOOL OnIdle(LONG lCount) override
    {
        CWinApp::OnIdle(lCount);
        if (m_nSteps == 2) {
            m_nSteps = 3;
            AfxPostQuitMessage(0);
        }
        return FALSE;
    }
    int ExitInstance() override
    {
        bool bNamed = lstrcmpW(m_pszAppName, L"AfxProgramTest") == 0 && lstrcmpiW(m_pszExeName, L"Platform_AfxProgramTest") == 0;
        return (m_nSteps == 3 && bNamed && m_hInstance == ::GetModuleHandleW(nullptr)) ? 0 : 10 + m_nSteps;
    }

private:
    int m_nSteps = 0;
};

CProgramApp theApp;
} // namespace
