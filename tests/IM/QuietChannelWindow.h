/*
 * Stands in for the channel window wherever the voice events need one, so that they run without
 * any real window. Calls that report something end in empty bodies, while the accessors hand out
 * the event lines and member tree given at construction. Test windows derive from it and override
 * just the calls they want to observe. The objects passed in are shared with the test, which sees
 * through them what the events changed.
 */
#pragma once
// A channel window for the voice events' tests that takes every event and
// does nothing; a test overrides those it records. Its event lines and
// member tree are the test's.
#include "IM/VoiceChannel/Bus/ChannelWindowEvents.h"

#include <gtest/gtest.h>

class CQuietChannelWindow : public IChannelWindowEvents {
public:
    // Without a tree the test's windows answer MemberTree() themselves.
    CQuietChannelWindow(CChannelEventLines& lines, CChannelMemberTree* pTree) : m_lines(lines), m_pTree(pTree) {}
    // Virtual, so that a derived test window deleted through a pointer to this class runs its own
    // destructor.
    virtual ~CQuietChannelWindow() = default;

    CChannelEventLines& EventLines() override { return m_lines; }
    // Needs a tree from the constructor. A test that passes null must override this, and the
    // expectation says so in the test's output.
    CChannelMemberTree& MemberTree() override
    {
        EXPECT_TRUE(m_pTree) << "the test's windows answer the tree";
        return *m_pTree;
    }
    // There is no microphone list here. A test of events that work on one must override this with
    // its own pane.
    CChannelMicListDlg* MicPane() override { return nullptr; }
    // From here on a call leaves no trace, so a test that expects one has to override and record
    // it, and a test that expects none must do the same to notice it. The override keyword makes
    // the compiler reject a signature that differs from the interface, so a changed event has to
    // be changed here too.
    void ExitVoiceChannel(bool) override {}
    void HideEnterWaitBox() override {}
    void ReturnFromEntry() override {}
    void StartEntryRetryTimer() override {}
    void SetRoomName() override {}
    void UpdateChannelHead() override {}
    void RecvChannelBoardTextMsg(uint32_t, const char*, uint16_t) override {}
    void RecvChannelChatBarRollDiceMsg(uint16_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void SetTicketLinks(bool) override {}
    void StopPlayMusic() override {}
    void StartInitTimer() override {}
    void StartRankTimer() override {}
    void ShowChannelRestored() override {}
    void SetChannelComment(const char*) override {}
    void ShowTextSpeedTips(uint16_t, uint32_t) override {}
    void ShowTextChatLimitTips(uint8_t, uint32_t) override {}
    void RecvChannelVoiceBoardNotify(uint32_t, const char*, uint8_t) override {}
    void ShowSubChannelCreatedTips(uint32_t, const std::wstring&) override {}
    void ShowGrabMicRightTips(uint32_t, uint16_t, uint32_t) override {}
    void EnterSubChannelReturn(uint16_t, uint8_t) override {}
    void MainChannelBeDel(uint8_t) override {}
    void AddNewUser(const ChannelMember&) override {}
    void MemberEnterMyChannel(const ChannelMember*, uint32_t) override {}
    void MemberLeaveMyChannel(const ChannelMember*, uint32_t) override {}
    void BeDispatchTips(uint32_t, uint16_t) override {}
    void ChannelDispatchTips(uint32_t, uint16_t) override {}
    void DeleteLatestSpeaker(uint32_t) override {}
    void DeleteWhisperUser(uint32_t) override {}
    void UpdateSpeakerItem(const ChannelMember&) override {}
    void AddLatestSpeaker(const ChannelMember&) override {}
    void QueueChatMessage(const CChatMessageManager::stP2PChatMessage&, bool) override {}
    void RecvSecretChatMessage(uint32_t, const CChatMessageManager::stP2PChatMessage&) override {}
    void ShowSystemNotice(const std::wstring&) override {}
    void ShowCommentUpdated(uint32_t) override {}
    void SetSubChannelComment(const std::wstring&, uint16_t) override {}
    void InitSoundControls() override {}
    void UpdateNetDelayIcon(bool) override {}
    void StopVoiceRecord() override {}
    void UpdateIntegration() override {}
    void UpdateLivelyOrder() override {}
    void OpenChannelBoard(uint16_t, uint8_t) override {}
    void OpenMusicFile() override {}
    void CannotPlayMusicTips() override {}
    void ResetPlayMusic() override {}
    void NotifySetMemberPower(uint32_t, const stChannelMaster&, uint8_t) override {}
    void ReturnDelMemberPower(uint32_t, uint32_t, uint8_t, uint16_t) override {}
    void MemberBeKicked(uint32_t, uint32_t, uint16_t, const std::string&, uint32_t) override {}
    void OnMemberStateChange(const ChannelMember*, uint32_t, uint8_t, uint8_t) override {}
    void ReturnExitResidentGuild(uint32_t) override {}
    void OnKickByTimeFail() override {}
    void OnLockIDAndMacFail() override {}
    void OnAddUserToBlackListReturn(uint32_t, uint8_t) override {}
    void UpdataChannelInfor(uint16_t) override {}
    void AddManager(const ChannelMember&) override {}
    void DeleteManager(uint32_t) override {}
    void ReloadManagerList() override {}
    void UpdateManagerInfor(uint32_t) override {}
    void ChangeChannelModeReturn(uint16_t, uint8_t, uint8_t, uint32_t) override {}
    void OnChannelModeChange(uint8_t, uint32_t) override {}
    void AddMicQueueReturn(uint32_t, uint8_t) override {}

private:
    // Held by reference and not owned: the lines must outlive this window.
    CChannelEventLines& m_lines;
    // Not owned either, and never deleted here. It may be null when a derived class answers
    // MemberTree() itself.
    CChannelMemberTree* m_pTree;
};
