/*
 * Gives the windows short access to the client's singletons. Each call looks its singleton up anew
 * and keeps no pointer, so the answers follow objects that are created or deleted between calls,
 * and a missing one yields null, a default or no action.
 */
#include "IM/Helpers/ImContext.h"

#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "WySystem/TimeCounter.h"

namespace im_context {
CMainCharacter* Me()
{
    return CMainCharacter::GetSingleton();
}

CRelationManager* Model()
{
    return CRelationManager::GetSingleton();
}

bool IsOffline()
{
    const CMainCharacter* pMe = Me();
    return !pMe || pMe->m_state == IMSTATE_OFFLINE;
}

bool AutoPopChat()
{
    const CMainCharacter* pMe = Me();
    return pMe && pMe->m_sysSet.baseSet.byAutoPopChat != 0;
}

uint32_t NowMs()
{
    const CTimeCounter* pClock = CTimeCounter::GetSingleton();
    return pClock ? pClock->GetMilliseconds() : 0;
}

uint32_t ServerTime()
{
    const CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    return pTime ? pTime->GetServerTime() : 0;
}

CClientNetService* Net()
{
    return CClientNetService::GetSingleton();
}

void SendToServer(const void* pRecord, size_t nLen)
{
    // The cast is unchecked: pRecord must point to a record that can be read as stNullUserCmd,
    // with nLen its full size in bytes.
    if (CClientNetService* pNet = Net())
        pNet->NetSendCommand(static_cast<const stNullUserCmd*>(pRecord), static_cast<int>(nLen));
}
} // namespace im_context
