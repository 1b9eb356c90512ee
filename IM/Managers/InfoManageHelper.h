#pragma once
// Opens waiting conversations, their queued messages first. The message
// queues of the chat windows come with the chat subsystem; until then the
// conversation's window, when it has one, is shown.
#include "IM/Managers/ChatManager.h"

#include <cstdint>

class CInfoManageHelper {
public:
    static void PopPrivateChatMessage(uint32_t dwUserID)
    {
        if (CChatManager* pChats = CChatManager::GetSingleton())
            pChats->OpenPrivateChatDlg(dwUserID);
    }
    static void PopFlockMessage(uint32_t dwFlockID)
    {
        if (CChatManager* pChats = CChatManager::GetSingleton())
            pChats->OpenFlockChatDlg(dwFlockID);
    }
};
