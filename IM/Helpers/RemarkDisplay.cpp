/*
 * Spreads a changed remark to the open windows and then to the history database. The model must
 * hold the new remark before the call, since only the user's id is passed on. The chat manager and
 * the flock helper are each optional: without one its windows are skipped, and the user is still
 * stored.
 */
#include "IM/Helpers/RemarkDisplay.h"

#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Managers/ChatManager.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"

namespace {
void ShowInDiscussWindows(CRelationManager& relations, CChatManager& chats, uint32_t dwUserID)
{
    for (const auto& entry : chats.GetMutliChatMap()) {
        // An entry of the map can lack its window, so HasChatWnd is asked before the pointer is
        // used.
        if (relations.IsUserInDiscussGroup(dwUserID, entry.first) && HasChatWnd(entry.second))
            entry.second->UpdateUserName(dwUserID);
    }
}
} // namespace

void ShowChangedRemark(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (!pRelations || !pRelations->GetUser(dwUserID))
        return;
    if (CChatManager* pChats = CChatManager::GetSingleton()) {
        CPrivateChatDlg2* pPrivate = pChats->FindPrivateChatDlg(dwUserID);
        if (HasChatWnd(pPrivate))
            pPrivate->UpdateUserInfo();
        ShowInDiscussWindows(*pRelations, *pChats, dwUserID);
    }
    if (CFlockCmdHelper* pFlocks = CFlockCmdHelper::GetSingleton())
        pFlocks->UpdateUserInAllFlocks(dwUserID);
    SaveUserInfoToLocalDB(dwUserID);
}
