#pragma once
// What the voice category of the command bus and the voice channel area's
// own parts tell the channel window; the shell and the other areas reach
// it as IVoiceChannelWindow (IM/Managers/VoiceChannelWindows.h). The window
// implements both; the bus reaches this one through
// CVoiceEventWindows::ChannelWindow() only while the window has its
// window, so none of these asks again. UI thread only.
#include "IMBaseLib/ChatMessage.h"

#include <cstdint>
#include <string>

class CChannelEventLines;
class CChannelMemberTree;
class CChannelMicListDlg;
struct ChannelMember;
struct stChannelMaster;

class IChannelWindowEvents {
public:
    // -- its parts ----------------------------------------------------------------
    virtual CChannelEventLines& EventLines() = 0;
    virtual CChannelMemberTree& MemberTree() = 0;
    // The left pane's microphone pane; null while it has none.
    virtual CChannelMicListDlg* MicPane() = 0;

    // -- the entry and the exit ------------------------------------------------------
    // As IVoiceChannelWindow::ExitVoiceChannel, for the bus.
    virtual void ExitVoiceChannel(bool bSendRequest) = 0;
    // The entering-channel wait box closes and the window takes input again.
    virtual void HideEnterWaitBox() = 0;
    // The wait box closes; the window is enabled and in front.
    virtual void ReturnFromEntry() = 0;
    // Timer 13: the entry request goes again in 3 s.
    virtual void StartEntryRetryTimer() = 0;
    // The title shows the model's channel id, name and line again.
    virtual void SetRoomName() = 0;
    // The channel's head shows the model's icon again.
    virtual void UpdateChannelHead() = 0;
    // The second of two calls starts the window's finishing timer.
    virtual void StartInitTimer() = 0;
    virtual void StartRankTimer() = 0;
    // The line that the server restored the channel after a network fault.
    virtual void ShowChannelRestored() = 0;

    // -- my moves ---------------------------------------------------------------------
    // The server's result byte of my entering the sub-channel, and of the
    // deletion of the main channel (or of the notice that it was deleted).
    virtual void EnterSubChannelReturn(uint16_t wSubChannelID, uint8_t byResult) = 0;
    virtual void MainChannelBeDel(uint8_t byResult) = 0;

    // -- members coming and going ---------------------------------------------------
    // A member entered the channel: his line when he came into my sub-channel.
    virtual void AddNewUser(const ChannelMember& member) = 0;
    // The event lines of a member who came into or left my sub-channel; the
    // member may be gone from the model already.
    virtual void MemberEnterMyChannel(const ChannelMember* pMember, uint32_t dwUserID) = 0;
    virtual void MemberLeaveMyChannel(const ChannelMember* pMember, uint32_t dwUserID) = 0;
    // The actor moved me to the sub-channel; he moved that many into mine.
    virtual void BeDispatchTips(uint32_t dwActor, uint16_t wTarget) = 0;
    virtual void ChannelDispatchTips(uint32_t dwActor, uint16_t wCount) = 0;
    // The member's row in the recent speakers goes; shows his role and name
    // again; comes to the top as he speaks in my sub-channel.
    virtual void DeleteLatestSpeaker(uint32_t dwUserID) = 0;
    // A member left the channel: the whisper panel no longer offers him.
    virtual void DeleteWhisperUser(uint32_t dwUserID) = 0;
    virtual void UpdateSpeakerItem(const ChannelMember& member) = 0;
    virtual void AddLatestSpeaker(const ChannelMember& member) = 0;

    // -- text ---------------------------------------------------------------------
    // A channel message: at once when bShowNow (mine, or staff's), else
    // through the display queue.
    virtual void QueueChatMessage(const CChatMessageManager::stP2PChatMessage& msg, bool bShowNow) = 0;
    // A whisper addressed to dwReceiver; the window flashes unless it is in
    // front.
    virtual void RecvSecretChatMessage(uint32_t dwReceiver, const CChatMessageManager::stP2PChatMessage& msg) = 0;
    // The system's notice, a chat text with its font header.
    virtual void ShowSystemNotice(const std::wstring& chatText) = 0;
    // The announcement the server reported (UTF-8) goes to the announcement
    // pane; the event line that the member changed it.
    virtual void SetChannelComment(const char* pszUtf8) = 0;
    virtual void ShowCommentUpdated(uint32_t dwActor) = 0;
    // The channel's text interval in seconds and its text permission bits as
    // notice lines, each with the manager who set it (0: the channel's own).
    virtual void ShowTextSpeedTips(uint16_t wSeconds, uint32_t dwManager) = 0;
    virtual void ShowTextChatLimitTips(uint8_t byPermission, uint32_t dwManager) = 0;
    // The announcement pane's bar shows the (sub-)channel's new name.
    virtual void SetSubChannelComment(const std::wstring& name, uint16_t wSubChannelID) = 0;
    // A board text of my sub-channel from the member: the 8-bit text of the
    // stated length, which the caller has checked lies inside the record.
    virtual void RecvChannelBoardTextMsg(uint32_t dwActor, const char* pszText, uint16_t wLen) = 0;
    // A dice roll shown in the chat bar: a public roll of the sub-channel
    // or a whisper roll (dwWhisper) between the sender and the receiver.
    virtual void RecvChannelChatBarRollDiceMsg(uint16_t wSubChannelID, uint32_t dwPoints, uint32_t dwMin, uint32_t dwMax,
                                               uint32_t dwSender, uint32_t dwWhisper, uint32_t dwReceiver) = 0;
    // The message area turns channel ticket texts into links (the ticket
    // switch of my sub-channel is on) or not.
    virtual void SetTicketLinks(bool bOn) = 0;

    // -- the status row, broadcasts and music -------------------------------------
    virtual void InitSoundControls() = 0;
    // The delay icon from the last measure (bCached) or a new one.
    virtual void UpdateNetDelayIcon(bool bCached) = 0;
    virtual void StopVoiceRecord() = 0;
    // The score and the popularity rank of the status row again.
    virtual void UpdateIntegration() = 0;
    virtual void UpdateLivelyOrder() = 0;
    // The server's answer whether I may broadcast to the sub-channel.
    virtual void OpenChannelBoard(uint16_t wSubChannelID, uint8_t byAnswer) = 0;
    // A voice broadcast's state: its value, text and kind (1 started, 2
    // ended, 3 refused, 4 failed).
    virtual void RecvChannelVoiceBoardNotify(uint32_t dwValue, const char* pszText, uint8_t byKind) = 0;
    // The server allowed my music (the file dialog) or refused it (a notice).
    virtual void OpenMusicFile() = 0;
    virtual void CannotPlayMusicTips() = 0;
    // My sub-channel changed: its music button as without music.
    virtual void ResetPlayMusic() = 0;
    // The channel's background music stops.
    virtual void StopPlayMusic() = 0;

    // -- roles, kicks and refusals ----------------------------------------------------
    virtual void NotifySetMemberPower(uint32_t dwActor, const stChannelMaster& master, uint8_t byResult) = 0;
    virtual void ReturnDelMemberPower(uint32_t dwActor, uint32_t dwUserID, uint8_t byResult, uint16_t wSubChannelID) = 0;
    // reason: 8-bit text, empty for none; a ban in seconds, 0 none.
    virtual void MemberBeKicked(uint32_t dwActor, uint32_t dwUserID, uint16_t wSubChannelID, const std::string& reason,
                                uint32_t dwBanSeconds) = 0;
    // Before the model stores the new state; a member of my sub-channel.
    virtual void OnMemberStateChange(const ChannelMember* pMember, uint32_t dwActor, uint8_t byNew, uint8_t byOld) = 0;
    virtual void ReturnExitResidentGuild(uint32_t dwUserID) = 0;
    virtual void OnKickByTimeFail() = 0;
    virtual void OnLockIDAndMacFail() = 0;
    // The server's answer to putting the user on the channel's black list.
    virtual void OnAddUserToBlackListReturn(uint32_t dwUserID, uint8_t byResult) = 0;

    // -- settings -----------------------------------------------------------------
    // The (sub-)channel's settings are in the model: its item in the member
    // tree follows, and for the main channel (0) the title.
    virtual void UpdataChannelInfor(uint16_t wSubChannelID) = 0;
    // The event line of a sub-channel that the member created.
    virtual void ShowSubChannelCreatedTips(uint32_t dwCreator, const std::wstring& name) = 0;
    // A manager changed a sub-channel's extra information (grab-mic and
    // dice rights); the model holds the new word, the argument the old one.
    virtual void ShowGrabMicRightTips(uint32_t dwManager, uint16_t wSubChannelID, uint32_t dwPrevious) = 0;

    // -- the left pane --------------------------------------------------------------
    // The manager list takes the member, loses him, or reloads from the model.
    virtual void AddManager(const ChannelMember& member) = 0;
    virtual void DeleteManager(uint32_t dwUserID) = 0;
    virtual void ReloadManagerList() = 0;
    // The manager list's rows of the user show his nickname and icon again.
    virtual void UpdateManagerInfor(uint32_t dwUserID) = 0;
    // The server's answer to a mode change of the sub-channel, and a mode
    // to show (changer 0: as found).
    virtual void ChangeChannelModeReturn(uint16_t wSubChannelID, uint8_t byMode, uint8_t byResult, uint32_t dwChanger) = 0;
    virtual void OnChannelModeChange(uint8_t byMode, uint32_t dwChanger) = 0;
    virtual void AddMicQueueReturn(uint32_t dwUserID, uint8_t byResult) = 0;

protected:
    ~IChannelWindowEvents() = default;
};
