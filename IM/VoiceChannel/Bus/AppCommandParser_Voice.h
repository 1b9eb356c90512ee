#pragma once
// Category 0 of the command bus, the voice-channel events: the voice
// parsers have changed the model; the handlers bring the channel window,
// its member tree, the voice panel and the find window in line, through
// CVoiceEventWindows. Each sub-id is one row of a table: the event words
// its handler needs and the handler. A needed word that is null ends the
// event before the handler (true, or false for the rows that say so); a
// sub-id without a row answers true. Handlers answer false when the model
// is missing. Each record is read once by its layout; a short one is
// dropped. No state. UI thread only.
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"
#include "IM/VoiceChannel/Chat/TalkRequestThrottle.h"
#include "IMLib/AppCommand/AppCommandParser.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/Protocol/GameVoiceCmd.h"
#include "IMLib/Protocol/VoiceRecords.h"

#include <windows.h>

#include <cstdint>
#include <string>

class CMainVoiceChannel;
class IWYNetworkIO;

class CAppCommandParser_Voice : public CAppCommandParser {
public:
    // pWindows and pNet: the windows and where requests go; null takes the
    // client's windows and the main connection. The caller keeps them alive.
    explicit CAppCommandParser_Voice(CVoiceEventWindows* pWindows = nullptr, IWYNetworkIO* pNet = nullptr);

    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;

private:
    // What a row needs before its handler runs.
    enum : uint8_t {
        NEEDS_W = 1,          // without WPARAM the event ends, true
        NEEDS_W_OR_FAIL = 2,  // without WPARAM the event ends, false
        NEEDS_L = 4,          // without LPARAM the event ends, true
    };
    using Handler = bool (*)(CAppCommandParser_Voice& self, unsigned nSubId, WPARAM wParam, LPARAM lParam);
    struct stRow {
        enVoiceEvent nSubId;
        uint8_t byNeeds;
        Handler pHandler;
    };
    static const stRow s_rows[];
    static const stRow* FindRow(unsigned nSubId);
    // The row's handler for a member taking (WPARAM, LPARAM), (WPARAM) or
    // (LPARAM), or the layout its event carries (and LPARAM): the adaptor
    // reads that layout once; a shorter record is logged and ends the event,
    // true.
    template <auto F>
    static bool Call(CAppCommandParser_Voice& self, unsigned nSubId, WPARAM wParam, LPARAM lParam);
    void Send(const void* pCmd, int nLen);

    // Rows of the channel window and the panel.
    bool OnRecvChatText(WPARAM wParam, LPARAM lParam);
    bool AddListedChannel(WPARAM wParam, int nGroup, bool bFlag);
    template <void (CVoiceEventWindows::*Return)(const void*, size_t)>
    bool PassToDialog(WPARAM wParam);
    bool OnRecvRanks(const stRankCmd& cmd);
    bool OnNotifyOthersLeaveEnd(const stMemberLeftCmd& cmd);
    bool OnRecvTaggedChannelInfo(const stTaggedChannelInfoCmd& cmd, LPARAM lParam);
    bool OnReturnCollectChannel(const stFavouriteResultCmd& cmd);
    bool OnKickByTimeFailed(const KickOutByTimeCmd& cmd);
    bool OnLockIDAndMacFailed(const LockIDAndMacCmd& cmd);
    bool OnBlackListResult(const stBlackListResultCmd& cmd);
    bool OnOpenBoard(const stOpenBoardCmd& cmd);
    bool OnMusicReply(const stMusicReplyCmd& cmd);
    bool OnItemColour(const stItemColourCmd& cmd);

    // One-to-one talks (AppCommandParser_VoiceTalk.cpp).
    bool OnRecvP2PTalkRequest(uint32_t dwRequester);
    bool OnRecvP2PTalkAnswer(uint8_t byAnswer, uint32_t dwPeer);
    bool OnRecvP2PTalkNotify(uint32_t dwPeer, int nKind);
    // Board texts, notices, reception, channel icons, invitations and
    // guilds (AppCommandParser_VoiceNotices.cpp).
    bool OnRecvBoardText(WPARAM wParam);
    bool OnRecvVoiceBoardNotify(WPARAM wParam);
    bool OnRecvSystemNotice(WPARAM wParam);
    bool OnRecvReceptionSet(const stReceptionCmd& cmd, LPARAM lParam);
    bool OnRecvReceptionCancelled(const stReceptionCmd& cmd);
    bool ShowReceptionTips(const stReceptionCmd& cmd, uint16_t wFormer, bool bSet);
    bool OnReturnSetChannelIcon(const stChannelIconSettingCmd& cmd);
    bool OnReturnUploadCustomIcon(WPARAM wParam);
    bool OnRecvCustomIconData(WPARAM wParam);
    bool OnReturnDeleteCustomIcon(WPARAM wParam);
    bool OnRecvCustomIconList(const stChannelIDCmd& head, const stAppEventRecord& record);
    bool OnRecvGameChannelCreated(const stGameChannelCreatedCmd& cmd);
    bool OnReturnInviteToChannel(const stInvitationCmd& cmd);
    bool OnRecvGuildList(const stGuildListCmd& cmd, const stAppEventRecord& record);
    bool OnRecvMemberGuildInfo(const stMemberChannelCmd& cmd, LPARAM lParam);
    bool OnRecvChannelExtraInfo(const stChannelExtraInfoCmd& cmd);
    // The boxes of a refused icon setting or upload, results 1 to 6.
    void ShowIconRefusal(uint8_t byResult);
    // Channel lists and searches.
    bool OnRecvChannelListBegin(const stChannelListCmd& cmd);
    bool OnRecvChannelListItems(const stChannelListCmd& cmd, LPARAM lParam);
    bool OnRecvTaggedChannelList(const stTaggedChannelsCmd& cmd, LPARAM lParam);
    bool OnRecvGameChannelList(WPARAM wParam);
    bool OnRecvChannelSearchItem(WPARAM wParam);
    bool OnRecvChannelSearchList(WPARAM wParam);
    // Announcements.
    bool OnUpdateChannelComment(WPARAM wParam);
    bool OnUpdateSubChannelComment(WPARAM wParam);
    // The pane and the event line of an announcement read from its record.
    bool ShowComment(uint64_t qwChannelID, uint16_t wRoom, uint32_t dwActor, const std::string& text, const char* pszHandler);
    // The settings windows (AppCommandParser_VoiceSettingsWindow.cpp).
    bool OnReturnChannelComment(WPARAM wParam);
    bool OnRecvChannelSettings(WPARAM wParam);
    bool OpenSubChannelSettings(CMainVoiceChannel& model, const SubChannel& room);
    // Members.
    bool OnNotifyOtherAddToChannel(WPARAM wParam);
    bool OnNotifyOthersLeaveBegin(const stMemberLeftCmd& cmd);
    bool OnNotifyOtherAddToNewChannelBegin(const stMemberMovedCmd& cmd, LPARAM lParam);
    bool OnNotifyOtherAddToNewChannelEnd(const stMemberMovedCmd& cmd);
    // Managers acting on members (AppCommandParser_VoiceRoles.cpp).
    bool OnSetChannelMemberPowerNotify(const stPowerGivenCmd& cmd);
    bool OnReturnDelChannelMemberPower(const stPowerRemovedCmd& cmd);
    bool OnNotifyMemberKicked(const stMemberKickedCmd& cmd, LPARAM lParam);
    bool OnNotifyMemberKickedToParent(WPARAM wParam);
    bool OnNotifyKickedOut(const stKickedOutCmd& cmd);
    bool OnNotifyMemberLocked(const stMemberRemovedCmd& cmd);
    bool OnNotifySetChannelMemberState(const stMemberStateCmd& cmd);
    bool OnRecvMemberSpeakState(LPARAM lParam);
    bool OnRecvMemberStateList(LPARAM lParam);
    bool OnRecvExitResidentGuild(const stMemberChannelEndedCmd& cmd);
    bool OnRecvMemberInfoChange(LPARAM lParam);
    // Settings a manager changed (AppCommandParser_VoiceSettings.cpp).
    bool OnRecvChannelInforChangeNotify(const stChannelSettingsCmd& cmd, LPARAM lParam);
    bool OnRecvSubChannelInforChangeNotify(const stSubChannelSettingsCmd& cmd, LPARAM lParam);
    bool OnRecvPushToTalk(WPARAM wParam, bool bEverybody);
    bool OnReturnSetFaceAndLengthLimit(const stFaceLengthLimitsCmd& cmd);
    // 99, 102, 122 and 26: boxes of refused settings requests.
    bool OnChannelInfoFailed(const stChannelIDCmd& head);
    bool OnNetTypeFailed(const stNetTypeFailedCmd& cmd);
    bool OnNetTypeRefused(const stSettingRefusedCmd& cmd);
    bool OnEngineSwitchRefused(const stSettingRefusedCmd& cmd);
    bool ShowRefusal(const wchar_t* pszText);
    // Sub-channels.
    bool OnReturnCreateSubChannel(WPARAM wParam);
    bool OnReturnDelSubChannel(WPARAM wParam, LPARAM lParam);
    bool OnReturnAddSubVoiceChannel(const stMovedMeCmd& cmd);
    bool OnNotifyAddChannel(const stSubChannelCreatedCmd& cmd, LPARAM lParam);
    // Managers moving members.
    bool OnReturnDispatchUserBegin(WPARAM wParam, LPARAM lParam);
    bool OnReturnDispatchUserEnd(WPARAM wParam);
    bool OnReturnDispatchChannel(WPARAM wParam, LPARAM lParam);
    // The main channel.
    bool OnReturnDelMainChannel(WPARAM wParam);
    bool OnRecvTransferRequest(const stTransferOfferedCmd& cmd);
    bool OnRecvTransferNotice(const stTransferNoticeCmd& cmd);
    bool OnReturnTransferChannel(WPARAM wParam, LPARAM lParam);
    bool OnRecvChannelTransferred(const stBecameOwnerCmd& cmd, LPARAM lParam);
    bool OnReturnSaveChannelOrder(const stOrderSavedCmd& cmd);
    // Channel ids and the loss of the channel.
    bool OnUpdateChannelID(const stChannelIDChangedCmd& cmd);
    bool OnRecvChannelIDChanged(const stChannelIDChangedCmd& cmd);
    bool OnRecvEnterChannelIDChanged(const stChannelIDCmd& cmd);
    bool OnRecvNetworkExit(const stChannelIDCmd& cmd);
    bool OnRecvVoiceServer(WPARAM wParam);

    // The microphone queue (AppCommandParser_VoiceMic.cpp).
    bool OnReturnRequestAddMicQueue(const stMicQueueResultCmd& cmd, LPARAM lParam);
    bool OnNotifyJoinMicQueue(const stMicQueueJoinedCmd& cmd, LPARAM lParam);
    bool OnReturnCancelMicQueue();
    bool OnRecvAddUserToMicList(const stMicQueueUserCmd& cmd, LPARAM lParam);
    bool OnRecvDelMicQueueNotify(const stMicQueueUserCmd& cmd, LPARAM lParam);
    bool OnRecvMicQueueList(WPARAM wParam, LPARAM lParam);
    bool OnRecvMicTurnStart(WPARAM wParam, LPARAM lParam);
    bool OnRecvAddMicTime(const stMicTimeAddedCmd& cmd);
    bool OnRecvMoveMicQueue(const stMicQueueMovedCmd& cmd);
    bool OnRecvClearMicQueueBegin(LPARAM lParam);
    bool OnRecvClearMicQueue(const stMicQueueClearedCmd& cmd, LPARAM lParam);
    bool OnRecvGrabMicSwitch(WPARAM wParam, LPARAM lParam);
    bool OnRecvControlMicSwitch(WPARAM wParam, LPARAM lParam);
    bool OnReturnChangeMicMode(const stMicModeCmd& cmd);
    bool OnRecvSubChannelModeChange(WPARAM wParam, LPARAM lParam);
    // The turn timer of the pane starts afresh.
    void RestartTurn();

    // My move into a sub-channel, shared by the dispatches.
    void ApplyMyArrival(uint32_t dwActor, uint16_t wTarget, uint8_t byGrabMic, uint8_t byControlled, uint32_t dwHolder);
    void RemoveFromChannelGroups(uint64_t qwChannelID);

    CTalkRequestThrottle m_talkThrottle;
    CVoiceEventWindows m_defaultWindows;
    CVoiceEventWindows* m_pWindows;
    IWYNetworkIO* m_pNet;
};
