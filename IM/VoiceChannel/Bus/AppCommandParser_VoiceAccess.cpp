/*
 * Carries the stages of entering a voice channel, and a changed engine value, to the panel, the
 * channel window, the member tree and the notice queues. Parse hands the sub-id to the row table,
 * whose adaptor calls the matching handler. The handlers look up windows and singletons afresh on
 * every call and skip the steps whose target is missing. They read the channel model as it stands,
 * so its data must be filled in before the event is raised. The one flag kept here lasts for the
 * whole run and limits the first-entry message to one successful delivery.
 */
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceAccess.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Panel/VoiceChannelPanelDlg.h"
#include "IM/VoiceChannel/Bus/ChannelEntryResult.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"
#include "IM/ShellServices/ShellState.h"
#include "IMBaseLib/BackgroundMessageManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Chat.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceManager.h"

#include <cstdio>
#include <cstring>

namespace {
// The background notice of a changed engine value: kind 1, id 0, shown as
// notice item kind 5 with id 1.
const uint32_t kEngineValueKind = 1;

// Set once the first-entry message of this run was added.
bool s_bFirstEntryNoted = false;

// Whether the user logged on with his Vorna number.
bool AccountIsUserID(const CMainCharacter& me)
{
    char szID[16];
    snprintf(szID, sizeof(szID), "%u", me.m_id);
    // The comparison is textual: id 12345 matches the account "12345" but not "012345". The bound
    // is the size of the account field, so reading stops there even if the field is full and has
    // no terminator.
    return strncmp(me.m_account, szID, sizeof(me.m_account)) == 0;
}

void NoteFirstEntry()
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // The flag is set only after a successful delivery, so a failed one is tried again at the next
    // entry.
    if (s_bFirstEntryNoted || !pMe || !AccountIsUserID(*pMe))
        return;
    CSystemMessageManager::SystemMessage msg;
    msg.type = CAppCommandParser_VoiceAccess::kFirstEntryMessage;
    msg.localTime = MessageLocalDate(im_context::ServerTime());
    if (AddAndDeliverSystemMessage(msg))
        s_bFirstEntryNoted = true;
}
} // namespace

typedef CAppCommandParser_VoiceAccess Self;

// Only the entry reply passes a record to its handler; the other handlers take no arguments, so
// nothing from WPARAM or LPARAM reaches them.
const stAppEventRow<CAppCommandParser_VoiceAccess> CAppCommandParser_VoiceAccess::s_rows[] = {
    {VOICEACCESSEVT_ENTER_RETURN, &CallAppEventRow<&Self::OnEnterChannelReturn>},
    {VOICEACCESSEVT_ENTER_DONE, &CallAppEventRow<&Self::OnEnterChannelDone>},
    {VOICEACCESSEVT_ENTER_READY, &CallAppEventRow<&Self::OnEnterChannelReady>},
    {VOICEACCESSEVT_MEMBERS_CLEARED, &CallAppEventRow<&Self::OnMembersCleared>},
    {VOICEACCESSEVT_RESTORED, &CallAppEventRow<&Self::OnRestored>},
    {VOICEACCESSEVT_ENGINE_VALUE, &CallAppEventRow<&Self::OnEngineValueChanged>},
};

bool CAppCommandParser_VoiceAccess::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    // The answer is false whether or not a row matched, so callers cannot tell from it that the
    // event was handled.
    DispatchAppEvent(s_rows, *this, nSubId, wParam, lParam);
    return false;
}

void CAppCommandParser_VoiceAccess::OnMembersCleared()
{
    if (CChannelMemberTree* pTree = UsableMemberTree())
        pTree->ClearAll();
}

void CAppCommandParser_VoiceAccess::OnRestored()
{
    if (CChannelMemberTree* pTree = UsableMemberTree())
        pTree->InitMemberListTree(true);
    if (IChannelWindowEvents* pWnd = UsableChannelWindowEvents())
        pWnd->ShowChannelRestored();
}

void CAppCommandParser_VoiceAccess::OnEnterChannelReturn(const stEnterReplyCmd& reply)
{
    // The panel object can exist without its window, hence the check of the handle as well.
    // Without a window the result still gets processed, with a null panel.
    CVoiceChannelPanelDlg* pPanel = CVoiceChannelPanelDlg::GetSingleton();
    if (pPanel && pPanel->GetSafeHwnd())
        pPanel->EnterChannelReturn(reply.byResult, reply.qwChannelID);
    else
        EnterChannelReturnOver(nullptr, reply.byResult, reply.qwChannelID);
}

void CAppCommandParser_VoiceAccess::OnEnterChannelDone()
{
    // Copies the shell's setting at this moment; a later change of the setting does not alter the
    // value stored here.
    if (CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton())
        pModel->m_byStealthEntry = GetShellState().bEnterInvisibly ? 1 : 0;
    if (IChannelWindowEvents* pWnd = UsableChannelWindowEvents()) {
        // The base data are in: the title names the channel and its line
        // from now on, not only once the entry completes.
        pWnd->SetRoomName();
        pWnd->StartRankTimer();
    }
    if (CChannelMemberTree* pTree = UsableMemberTree()) {
        pTree->ResetItems();
        if (const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton())
            pTree->m_wReceptionChannel = pModel->m_wReceptionSubChannel;
    }
}

void CAppCommandParser_VoiceAccess::OnEnterChannelReady()
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    // SetTimer with the same window and id replaces the running timer, so entering another channel
    // restarts these two instead of adding more.
    if (const HWND hFrame = pApp ? pApp->GetMainFrame() : nullptr) {
        ::SetTimer(hFrame, kReportTimer, kChannelTimerMs, nullptr);
        ::SetTimer(hFrame, kRefreshTimer, kChannelTimerMs, nullptr);
    }
    IChannelWindowEvents* pWnd = UsableChannelWindowEvents();
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // The hall's limits and announcement need both window and model; the two calls after this
    // block need the window alone.
    if (pWnd && pModel) {
        pWnd->ShowTextSpeedTips(pModel->m_hall.wTextInterval, 0);
        pWnd->ShowTextChatLimitTips(pModel->m_hall.byTextPermission, 0);
        pWnd->SetChannelComment(pModel->m_hall.szAnnouncement);
    }
    if (pWnd) {
        pWnd->ReturnFromEntry();
        pWnd->StartInitTimer();
    }
    NoteFirstEntry();
}

void CAppCommandParser_VoiceAccess::OnEngineValueChanged()
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    CBackgroundMessageManager* pBackground = CBackgroundMessageManager::GetSingleton();
    // The order matters: the message is pushed only once the value check has passed, and a failed
    // push ends the handler before any notice item or refresh.
    if (!pVoice || !pVoice->CheckServerEngineValue() || !pBackground || !pBackground->PushMessage(kEngineValueKind, 0))
        return;
    if (CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton())
        pQueue->PushNotify(stIMInfoNotifyItem(IMNOTIFY_BACKGROUND, 0, 1));
    // Raised even when there is no notify queue, since the background message has been stored by
    // now.
    RaiseParserEvent(APPCMD_CHAT, CHATEVT_REFRESH_NOTICES, 0, 0);
}
