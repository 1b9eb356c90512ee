/*
 * Fetches the own user and the presence manager from the parser host at each call and keeps
 * neither, so a change of user needs no reset here.
 */
#include "IMLib/NetParser/ParserPeople.h"

#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserStateManager.h"
#include "IMLib/NetParser/ChatParserSteps.h"

CMainCharBase* GetOwnUser()
{
    return GetHistoryMainChar();
}

uint32_t GetOwnID()
{
    CMainCharBase* pOwn = GetOwnUser();
    return pOwn ? pOwn->m_id : 0;
}

void SetPresence(CCharBase* pPerson, uint16_t wState)
{
    if (!pPerson)
        return;
    if (CUserStateManager* pStates = GetHistoryStateManager()) {
        pStates->ChangeUserState(pPerson, wState);
        return;
    }
    pPerson->ChangeState(wState);
}
