/*
 * Owns one presence object per state and decides which is current, handing each change to the
 * target object and falling back when it refuses. It also puts timed-out users back to their
 * previous state and hooks the presence check to the hidden window's timer.
 */
#include "IMLib/Logon/IMStateManager.h"

#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_MainChar.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"

namespace {
void OnPresenceCheckTimer(UINT)
{
    if (CIMStateManager* pMgr = CIMStateManager::GetSingleton())
        pMgr->OnCheckTimer();
}
} // namespace

// The library start runs timer 1 of the hidden window; its ticks re-check
// the presence of users shown online only because a message came.
CIMStateManager::CIMStateManager()
{
    // Done once, at construction: the application and its hidden window must exist by then, or no
    // handler is set here.
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (pApp && pApp->GetHideWindow())
        pApp->GetHideWindow()->SetTimerHandler(CHelpHideWindow::kTimerPresenceCheck, OnPresenceCheckTimer);
}
CIMStateManager::~CIMStateManager() = default;

void CIMStateManager::OnUserTimeOut(uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelation ? pRelation->GetUser(dwUserID) : nullptr;
    if (!pUser)
        return;
    ChangeUserState(pUser, pUser->m_prevState);
    RaiseLogonEvent(APPCMD_MAINCHAR, MAINCHAREVT_USER_STATE, dwUserID, 0);
}

uint32_t CIMStateManager::GetReCheckInterval() const
{
    CSysParameter* pSys = CSysParameter::GetSingleton();
    // The setting times 60000, so 5 gives 300000.
    return pSys ? static_cast<uint32_t>(pSys->GetReCheckInterval()) * 60000u : 0;
}

IIMState* CIMStateManager::GetState(uint16_t wState)
{
    switch (wState) {
    case 1:
        return &m_offline;
    case 2:
        return &m_invisible;
    case 4:
        return &m_away;
    case 6:
        return &m_online;
    case 7:
        return &m_busy;
    default:
        return nullptr;
    }
}

bool CIMStateManager::OnChangeIMState(uint16_t wState, IIMState::enChangeType eType)
{
    IIMState* pState = GetState(wState);
    // A number without an object, such as 3 or 5, is refused while m_pCurrent is still untouched.
    if (!pState)
        return false;
    m_pCurrent = pState;
    if (m_pCurrent->OnChange(eType))
        return true;
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar) {
        appAssertReleaseReport("pMainChar", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    // After a refusal the current object follows the main character's state again. Choosing online
    // while that state is 1 starts a logon and returns false, so the offline object stays current
    // meanwhile.
    m_pCurrent = GetState(pMainChar->m_state);
    return false;
}
