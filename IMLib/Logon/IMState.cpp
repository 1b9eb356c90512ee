/*
 * Implements the own presence as state objects that accept or refuse a change, tell the server,
 * and then watch for the cause to end. A user's choice of another state while the main character's
 * state is 1, offline, starts a token logon and answers false instead of sending. The states share
 * timer 0, so an OnChange that goes ahead stops it before starting its own. The offline object
 * tears down the connection and, after a lost one, logs on again from its timer.
 */
#include "IMLib/Logon/IMState.h"

#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_Game.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/IMStateManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "WySystem/Log.h"
#include "WySystem/TimeCounter.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace {
#define STATE_ASSERT(expr) appAssertReleaseReport(expr, __PRETTY_FUNCTION__, __FILE__, __LINE__)

// Starts the logon animation of the main frame.
const UINT WM_LOGON_ANIMATION = WM_USER + 523;

// Starting the client was the user's doing: idleness counts from then at
// the earliest. (A desktop that has seen no input at all, as a fresh
// virtual display, reports the last input at tick 0.)
const DWORD g_dwStartTick = GetTickCount();

// Takes the smaller of the time since the last input and the time since the client started: at
// tick 100000, with input at 0 and a start at 90000, the idle time is 10000. If the system call
// fails the user counts as active.
uint32_t SystemInputIdle()
{
    LASTINPUTINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetLastInputInfo(&info))
        return 0;
    const DWORD dwNow = GetTickCount();
    return std::min<uint32_t>(dwNow - info.dwTime, dwNow - g_dwStartTick);
}

InputIdleSource g_pfnIdle = SystemInputIdle;

uint32_t Now()
{
    CTimeCounter* pCounter = CTimeCounter::GetSingleton();
    return pCounter ? pCounter->GetMilliseconds() : 0;
}

CMainCharacter* MainChar()
{
    CMainCharacter* p = CMainCharacter::GetSingleton();
    if (!p)
        STATE_ASSERT("pMainChar");
    return p;
}

const stSysOnlineStateSetInfo* OnlineSettings()
{
    CMainCharacter* p = CMainCharacter::GetSingleton();
    return p ? &p->m_sysSet.onlineStateSet : nullptr;
}
} // namespace

void SetInputIdleSource(InputIdleSource pfnSource)
{
    g_pfnIdle = pfnSource ? pfnSource : SystemInputIdle;
}

uint32_t GetInputIdleMilliseconds()
{
    return g_pfnIdle();
}

// Without a main character the state counts as 1, so IsOffline is true then.
uint16_t CIMStateBase::OwnState()
{
    CMainCharacter* p = CMainCharacter::GetSingleton();
    return p ? p->m_state : 1;
}

void CIMStateBase::StopTimer()
{
    StopHideTimer(0);
}

void CIMStateBase::StartTimer()
{
    StartHideTimer(0, CMainCharacter::kStateTimerMs);
}

void CIMStateBase::SendState() const
{
    stChangeStateMainCharCmd cmd;
    cmd.wState = m_wState;
    if (CMainCharacter* p = MainChar())
        p->SendNetCommand(&cmd, sizeof(cmd));
}

void CIMStateBase::LogonAgain() const
{
    CMainCharacter* p = MainChar();
    if (!p)
        return;
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (pApp && pApp->GetMainFrame())
        PostMessageW(pApp->GetMainFrame(), WM_LOGON_ANIMATION, 0, 0);
    // Without a token the logon asks for the password (failure 101); no
    // made-up token goes to the server.
    const std::string token = p->m_logonToken ? std::to_string(p->m_logonToken) : std::string();
    p->Login(p->m_logonAccount, token.c_str(), static_cast<enumAccountType>(p->m_accountType),
             CMainCharacter::LOGIN_TOKEN, m_wState, 0);
}

bool CIMOnlineState::OnChange(enChangeType eType)
{
    // Refused before anything is touched, so a running timer and the full-screen start survive a
    // repeated choice of the same state.
    if (OwnState() == m_wState)
        return false;
    m_changeType = eType;
    m_dwFullScreenStart = 0;
    StopTimer();
    if (eType != enUser) {
        STATE_ASSERT("0");
        SendState();
        return true;
    }
    EnableTimer();
    if (IsOffline()) {
        LogonAgain();
        return false;
    }
    SendState();
    return true;
}

void CIMOnlineState::OnTimer(unsigned nTimer)
{
    if (nTimer != 0)
        return;
    const stSysOnlineStateSetInfo* pSet = OnlineSettings();
    CMainCharacter* p = CMainCharacter::GetSingleton();
    if (!pSet || !p)
        return;
    // Full screen is tested before idleness and wins when both apply. A start at 5000 switches on
    // the first tick with the counter above 15000; the start is cleared first, so one full-screen
    // period asks for one change.
    if (pSet->bySwitchInFullScreen && m_dwFullScreenStart && Now() - m_dwFullScreenStart > kFullScreenDelayMs) {
        m_dwFullScreenStart = 0;
        p->ChangeState(pSet->wFullScreenState, enFullScreen);
        return;
    }
    // Whole seconds are compared: for 5 minutes, 299999 ms gives 299 and waits, 300000 ms gives
    // 300 and switches. A setting of 0 minutes turns the idle switch off.
    if (pSet->dwIdleMinutes && pSet->bySwitchWhenIdle &&
        GetInputIdleMilliseconds() / 1000 >= pSet->dwIdleMinutes * 60)
        p->ChangeState(pSet->wIdleState, enIdle);
}

void CIMOnlineState::OnFullScreen(bool bOn)
{
    if (!bOn) {
        m_dwFullScreenStart = 0;
        return;
    }
    // Only the first notice sets the start, so repeated ones don't prolong the delay. Since 0
    // means no full screen, a counter reading of 0 is stored as 1.
    if (!m_dwFullScreenStart)
        m_dwFullScreenStart = Now() ? Now() : 1;
}

bool CIMAutoReturnState::OnChange(enChangeType eType)
{
    if (OwnState() == m_wState)
        return false;
    m_changeType = eType;
    StopTimer();
    switch (eType) {
    case enUser:
        if (IsOffline()) {
            LogonAgain();
            return false;
        }
        break;
    case enIdle:
        // Only idleness needs the timer, which polls for new input; the end of full screen is
        // reported through OnFullScreen, and a user's own choice has no end to watch for.
        EnableTimer();
        break;
    case enFullScreen:
        break;
    default:
        OnOtherType(eType);
        break;
    }
    SendState();
    return true;
}

void CIMAutoReturnState::EnableTimer()
{
    if (m_changeType == enIdle)
        StartTimer();
}

void CIMAutoReturnState::OnTimer(unsigned nTimer)
{
    if (m_changeType != enIdle) {
        STATE_ASSERT("m_changeType == enIdle");
        return;
    }
    // Input within the last 3 seconds ends the state: 2999 ms counts as 2 and returns to online,
    // 3000 ms stays.
    if (GetInputIdleMilliseconds() / 1000 >= kInputWithinSeconds)
        return;
    m_changeType = enUser;
    if (CMainCharacter* p = MainChar())
        p->ChangeState(6, enUser);
}

void CIMAutoReturnState::OnFullScreen(bool bOn)
{
    // Full screen ending brings back online only if full screen caused this state; one entered by
    // the user or by idleness stays.
    if (bOn || m_changeType != enFullScreen)
        return;
    if (CMainCharacter* p = MainChar())
        p->ChangeState(6, enUser);
}

void CIMAwayState::OnOtherType(enChangeType)
{
    STATE_ASSERT("0");
}

bool CIMInvisibleState::OnChange(enChangeType eType)
{
    if (OwnState() == m_wState)
        return false;
    m_changeType = eType;
    // Not started again afterwards, as this state has no timer work of its own.
    StopTimer();
    if (eType != enUser)
        STATE_ASSERT("0");
    if (IsOffline()) {
        LogonAgain();
        return false;
    }
    SendState();
    return true;
}

bool CIMOffLineState::OnChange(enChangeType eType)
{
    const enChangeType ePrevious = m_changeType;
    m_changeType = eType;
    // Cleared on every entry, which keeps OnTimer from retrying unless the reconnection case below
    // sets it again.
    m_bAttempted = false;
    const bool bWasOffline = IsOffline();
    // A lost connection keeps retrying until a failure that forbids it.
    if (bWasOffline && ePrevious == enReConnectEnd && eType != enNoReConnect)
        m_changeType = enReConnectEnd;
    StopTimer();
    if (CClientApplication* pApp = CClientApplication::GetSingleton())
        pApp->SetLogonStep(CClientApplication::LOGON_NONE);
    CMainCharacter* p = MainChar();
    if (p)
        p->KillLoginTimer();
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        pNet->Disconnect();
    else
        STATE_ASSERT("pClientNet");
    if (CIMStateManager* pMgr = CIMStateManager::GetSingleton())
        pMgr->SetAllUsersOffline();
    else
        STATE_ASSERT("pStateMgr");
    switch (m_changeType) {
    case enUser:
    case enNoReConnect:
        break;
    case enReConnectEnd:
        EnableTimer();
        m_bAttempted = true;
        m_dwLastAttempt = Now();
        // State 1 is not remembered, so when already offline the retry keeps the last state
        // recorded, at first 6, instead of logging on as offline.
        if (p && p->m_state != 1)
            m_wRetryState = p->m_state;
        break;
    default:
        STATE_ASSERT("0");
        break;
    }
    RaiseLogonEvent(APPCMD_GAME, GAMEEVT_OFFLINE, 0, 0);
    // False if the user was offline already, although the disconnect and the event have been
    // carried out all the same.
    return !bWasOffline;
}

void CIMOffLineState::OnTimer(unsigned nTimer)
{
    // Goes on once a full 60000 ms have passed: a difference of 59999 still returns.
    if (nTimer != 0 || !m_bAttempted || Now() - m_dwLastAttempt <= kRetryMs - 1)
        return;
    CClientApplication* pApp = CClientApplication::GetSingleton();
    CMainCharacter* p = MainChar();
    if (!pApp || !p || pApp->GetLogonPhase() != 0)
        return;
    // Stamped before the token is checked, so a missing token is logged at most once per retry
    // interval and not at every tick.
    m_dwLastAttempt = Now();
    // Only a held token logs on again by itself.
    if (!p->m_logonToken) {
        Release_WriteLogF("no logon token held: no logon again\n");
        return;
    }
    if (pApp->GetMainFrame())
        PostMessageW(pApp->GetMainFrame(), WM_LOGON_ANIMATION, 0, 0);
    const std::string token = std::to_string(p->m_logonToken);
    p->Login(p->m_logonAccount, token.c_str(), static_cast<enumAccountType>(p->m_accountType),
             CMainCharacter::LOGIN_TOKEN, m_wRetryState, 0);
}
