// The microphone pane as the voice category of the bus reaches it.
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"

#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/VoiceChannel/Mic/ChannelMicListDlg.h"

CChannelMicListDlg* CVoiceEventWindows::MicPane()
{
    CVoiceChannelChatMainDlg* pWnd = UsableChannelWindow();
    CChannelMicListDlg* pPane = pWnd ? pWnd->MicPane() : nullptr;
    return pPane && pPane->GetSafeHwnd() ? pPane : nullptr;
}

void CVoiceEventWindows::CheckGrabMicState()
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->CheckGrabMicState();
}

void CVoiceEventWindows::CheckControlMicState()
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->CheckControlMicState();
}

void CVoiceEventWindows::UpdateMicItemInfo(uint32_t dwUserID)
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->UpdateMicItemInfo(dwUserID);
}

void CVoiceEventWindows::ResetMicItemSpeakState(uint32_t dwUserID)
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->ResetMicItemSpeakState(dwUserID);
}

void CVoiceEventWindows::AddMicMember(uint32_t dwUserID)
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->AddMicMember(dwUserID);
}

void CVoiceEventWindows::RemoveMicMember(uint32_t dwUserID)
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->RemoveMicMember(dwUserID);
}

void CVoiceEventWindows::ClearMicQueue()
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->ClearMicQueue();
}

void CVoiceEventWindows::UpdateMicListState()
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->UpdateMicListState();
}

void CVoiceEventWindows::UpdateMicItemsInRange(uint32_t dwFrom, uint32_t dwTo)
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->UpdateItemsInRange(dwFrom, dwTo);
}

void CVoiceEventWindows::StartGrabMicDelay()
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->StartGrabMicDelay();
}

void CVoiceEventWindows::StartMicTimer()
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->StartMicTimer();
}

void CVoiceEventWindows::StopMicTimer()
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->StopMicTimer();
}

void CVoiceEventWindows::RestartMicTimer()
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->RestartMicTimer();
}

bool CVoiceEventWindows::IsMicTimerRunning()
{
    CChannelMicListDlg* pPane = MicPane();
    return pPane && pPane->IsMicTimerRunning();
}

void CVoiceEventWindows::UpdateMicTimeText(uint32_t dwSeconds)
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->UpdateMicTimeText(dwSeconds);
}

void CVoiceEventWindows::RefreshMicTimeText()
{
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->RefreshMicTimeText();
}
