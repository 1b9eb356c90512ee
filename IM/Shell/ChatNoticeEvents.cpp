/*
 * Routes two chat events to the notice window and the tray icon.
 */
#include "IM/Shell/ChatNoticeEvents.h"

#include "IM/Notice/InfoManageHelper.h"
#include "IM/ShellServices/ShellServices.h"
#include "IMLib/AppCommand/AppEvents_Chat.h"

bool CChatNoticeEvents::Parse(unsigned nSubId, WPARAM wParam, LPARAM)
{
    // wParam points to the message, which must stay alive during the call; a null one is absorbed.
    if (nSubId == CHATEVT_SYSTEM_MESSAGE && wParam)
        CInfoManageHelper::PopSystemMessage(*reinterpret_cast<const CSystemMessageManager::SystemMessage*>(wParam));
    else if (nSubId == CHATEVT_REFRESH_NOTICES)
        GetShellServices().Tray().TestNotifyQueue();
    return true;
}
