#include "IM/Helpers/ImContext.h"

#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"

namespace im_context {
CRelationManager* Model()
{
    return CRelationManager::GetSingleton();
}

bool IsOffline()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return !pMe || pMe->m_state == IMSTATE_OFFLINE;
}
} // namespace im_context
