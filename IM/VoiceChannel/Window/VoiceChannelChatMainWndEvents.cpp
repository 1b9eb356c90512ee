// The bus's events that the channel window hands on to its parts: the event
// lines, the recent speakers, the whisper panel, the status row, the
// announcement pane and the left pane.
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Admin/EnterChannelInputPsdDlg.h"
#include "IM/VoiceChannel/Dice/RollDiceMgrDlg.h"
#include "IMLib/Net/ClientNetService.h"

// The leading :: reaches the free function of the same name, which the member would otherwise
// hide. The argument order differs there: the result comes first and the sub-channel id second.
void CVoiceChannelChatMainWnd::EnterSubChannelReturn(uint16_t wSubChannelID, uint8_t byResult)
{
    ::EnterSubChannelReturn(byResult, wSubChannelID, CClientNetService::GetSingleton(), *this);
}

// The free function takes the window as an extra argument, so an unqualified call would find the
// one-argument member and not compile.
void CVoiceChannelChatMainWnd::MainChannelBeDel(uint8_t byResult)
{
    ::MainChannelBeDel(byResult, *this);
}

void CVoiceChannelChatMainWnd::ShowRoomMessage(const wchar_t* pszText, int nIconKind)
{
    // The box offers nothing but OK and its result is dropped, so callers can use this for
    // telling, not for asking.
    SysMsgBox(pszText, nullptr, nIconKind, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}

void CVoiceChannelChatMainWnd::MovedToSubChannel(uint16_t wSubChannelID)
{
    // A move closes the dice manager window and puts the dice range back to 1 to 100, so a range
    // set in the previous sub-channel does not carry over into the new one.
    DestroyRollDiceMgrDlg();
    m_tree.EnterChannelSucc(wSubChannelID);
    m_dwDiceMin = 1;
    m_dwDiceMax = 100;
}

// The member and the free function take the same argument, so without the leading :: this would
// call itself without end.
void CVoiceChannelChatMainWnd::AskSubChannelPassword(uint16_t wSubChannelID)
{
    ::AskSubChannelPassword(wSubChannelID);
}

void CVoiceChannelChatMainWnd::LeaveWithRequest()
{
    ExitVoiceChannel(true);
}

void CVoiceChannelChatMainWnd::MemberEnterMyChannel(const ChannelMember* pMember, uint32_t dwUserID)
{
    m_lines.MemberEnterMyChannel(pMember, dwUserID);
}

void CVoiceChannelChatMainWnd::MemberLeaveMyChannel(const ChannelMember* pMember, uint32_t dwUserID)
{
    m_lines.MemberLeaveMyChannel(pMember, dwUserID);
}

void CVoiceChannelChatMainWnd::BeDispatchTips(uint32_t dwActor, uint16_t wTarget)
{
    m_lines.BeDispatchTips(dwActor, wTarget);
}

void CVoiceChannelChatMainWnd::ChannelDispatchTips(uint32_t dwActor, uint16_t wCount)
{
    m_lines.ChannelDispatchTips(dwActor, wCount);
}

void CVoiceChannelChatMainWnd::DeleteWhisperUser(uint32_t dwUserID)
{
    m_right.m_whisper.DeleteUserID(dwUserID);
}

void CVoiceChannelChatMainWnd::ShowCommentUpdated(uint32_t dwActor)
{
    m_lines.ShowCommentUpdatedTips(dwActor);
}

void CVoiceChannelChatMainWnd::DeleteLatestSpeaker(uint32_t dwUserID)
{
    // InWindow may give null, in which case the event is dropped here. The other two speaker
    // handlers guard in the same way.
    if (CLatestSpeakerList* pList = CLatestSpeakerList::InWindow(this))
        pList->DeleteSpeaker(dwUserID);
}

void CVoiceChannelChatMainWnd::UpdateSpeakerItem(const ChannelMember& member)
{
    // The flag is the one difference from AddLatestSpeaker, which passes false to the same list
    // method. Swapping the two values would swap what the events do.
    if (CLatestSpeakerList* pList = CLatestSpeakerList::InWindow(this))
        pList->UpdateSpeakerItem(member, true);
}

void CVoiceChannelChatMainWnd::AddLatestSpeaker(const ChannelMember& member)
{
    if (CLatestSpeakerList* pList = CLatestSpeakerList::InWindow(this))
        pList->UpdateSpeakerItem(member, false);
}

void CVoiceChannelChatMainWnd::SetSubChannelComment(const std::wstring& name, uint16_t wSubChannelID)
{
    m_right.m_comment.SetSubChannelComment(name, wSubChannelID);
}

void CVoiceChannelChatMainWnd::InitSoundControls()
{
    m_status.InitSoundControls();
}

void CVoiceChannelChatMainWnd::UpdateNetDelayIcon(bool bCached)
{
    m_status.UpdateNetDelayIcon(bCached);
}

void CVoiceChannelChatMainWnd::UpdateIntegration()
{
    m_status.UpdateIntegration();
}

void CVoiceChannelChatMainWnd::UpdateLivelyOrder()
{
    m_status.UpdateLivelyOrder();
}

void CVoiceChannelChatMainWnd::OpenChannelBoard(uint16_t wSubChannelID, uint8_t byAnswer)
{
    // This is no recursion: the extra window argument selects the three-argument overload in the
    // class, with this window as its first argument.
    OpenChannelBoard(this, wSubChannelID, byAnswer);
}

void CVoiceChannelChatMainWnd::AddManager(const ChannelMember& member)
{
    m_left.m_managerList.AddManager(member);
}

void CVoiceChannelChatMainWnd::DeleteManager(uint32_t dwUserID)
{
    // Removal goes through the left pane itself, while adding and updating a manager go straight
    // to the pane's list.
    m_left.DeleteManager(dwUserID);
}

void CVoiceChannelChatMainWnd::UpdateManagerInfor(uint32_t dwUserID)
{
    m_left.m_managerList.UpdateManagerInfor(dwUserID);
}

void CVoiceChannelChatMainWnd::ReloadManagerList()
{
    m_left.m_managerList.ReLoadMangerList();
}

void CVoiceChannelChatMainWnd::ChangeChannelModeReturn(uint16_t wSubChannelID, uint8_t byMode, uint8_t byResult, uint32_t dwChanger)
{
    m_left.ChangeChannelModeReturn(wSubChannelID, byMode, byResult, dwChanger);
}

void CVoiceChannelChatMainWnd::OnChannelModeChange(uint8_t byMode, uint32_t dwChanger)
{
    m_left.OnChannelModeChange(byMode, dwChanger);
}

void CVoiceChannelChatMainWnd::AddMicQueueReturn(uint32_t dwUserID, uint8_t byResult)
{
    m_left.AddMicQueueReturn(dwUserID, byResult);
}
