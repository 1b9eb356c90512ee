/*
 * Answers the voice category about private chats and voice calls out of the chat manager; while
 * there is no manager, there is no call and no chat.
 */
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"

#include "IM/Managers/ChatManager.h"
#include "IM/Notice/InfoManageHelper.h"

bool CVoiceEventWindows::IsInVoiceCall()
{
    const CChatManager* pChats = CChatManager::GetSingleton();
    return pChats && pChats->m_inVoiceCall;
}

void CVoiceEventWindows::PopPrivateChat(uint32_t dwUserID)
{
    CInfoManageHelper::PopPrivateChatMessage(dwUserID);
}

CPrivateChatDlg2* CVoiceEventWindows::PrivateChat(uint32_t dwUserID)
{
    const CChatManager* pChats = CChatManager::GetSingleton();
    CPrivateChatDlg2* pChat = pChats ? pChats->FindPrivateChatDlg(dwUserID) : nullptr;
    return HasChatWnd(pChat) ? pChat : nullptr;
}

void CVoiceEventWindows::BringChatForward(CPrivateChatDlg2& chat)
{
    CWnd* pWnd = chat.GetChatWnd();
    // SW_RESTORE would bring a maximized window back to its normal size, so a zoomed one is shown
    // maximized.
    pWnd->ShowWindow(pWnd->IsZoomed() ? SW_SHOWMAXIMIZED : SW_RESTORE);
    pWnd->SetFocus();
}
