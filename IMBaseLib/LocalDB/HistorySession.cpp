/*
 * Keeps what the history tables need of the session in file-level variables that start out null or
 * false. The pointers are borrowed and never freed here, so the session must clear them before
 * their objects go.
 */
#include "IMBaseLib/LocalDB/HistorySession.h"

#include <ctime>

namespace {
CMainCharBase* g_pMainChar = nullptr;
CUserStateManager* g_pStates = nullptr;
ServerSecondsSource g_pfnServerSeconds = nullptr;
} // namespace

bool CCheckedTables::ms_checked[CCheckedTables::KIND_COUNT] = {};

void SetHistorySession(CMainCharBase* pMainChar, CUserStateManager* pStates)
{
    g_pMainChar = pMainChar;
    g_pStates = pStates;
}

CMainCharBase* GetHistoryMainChar()
{
    return g_pMainChar;
}

CUserStateManager* GetHistoryStateManager()
{
    return g_pStates;
}

void SetServerSecondsSource(ServerSecondsSource pfnSource)
{
    g_pfnServerSeconds = pfnSource;
}

uint32_t GetServerSeconds()
{
    // The source is asked once per call, so the zero test and the returned value use the same
    // reading.
    const uint32_t dwServer = g_pfnServerSeconds ? g_pfnServerSeconds() : 0;
    return dwServer ? dwServer : static_cast<uint32_t>(time(nullptr));
}

bool CCheckedTables::IsChecked(Kind kind)
{
    return ms_checked[kind];
}

void CCheckedTables::SetChecked(Kind kind)
{
    ms_checked[kind] = true;
}

void CCheckedTables::Forget()
{
    for (bool& b : ms_checked)
        b = false;
}
