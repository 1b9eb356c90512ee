#pragma once
// The parser of category 13, the voice channel. It reads each record through
// the bounded reader, applies it to the voice-channel model, the channel
// information cache or the voice manager, and raises the voice events on the
// command bus: category 0, or the game category 9 while the model holds a
// game channel. Event words are borrowed for the call. A record shorter than
// its layout, or whose count or text length reaches past its end, is logged
// once and dropped before anything changes. UI thread only.
#include "IMLib/AppCommand/AppEvents_Game.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/NetParser/NetCommandParser.h"
#include "IMLib/Protocol/RecordRows.h"
#include "IMLib/Protocol/VoiceRecords.h"

#include <cstdint>

class CParserManager;
class IWYNetworkIO;

class CVoiceParser : public CNetCommandParser {
public:
    // The requests the parser sends go through pNetIO; null sends through
    // the main connection service, looked up at each send.
    explicit CVoiceParser(IWYNetworkIO* pNetIO = nullptr) : m_pNetIO(pNetIO) {}

    // Only the one-to-one talk records 1 to 3 answer true; every other
    // sub-command is handled and answers false, as is one without a handler.
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    // The sub-commands the parser models, each with its typed handler; the
    // layouts and log names come from the list (VoiceCmd.h).
    static const stRecordRow<CVoiceParser> s_handlers[];

    // One-to-one talks.
    bool OnTalkRequest(const stP2PTalkRequestCmd& cmd, CRecordReader& in);
    bool OnTalkAnswer(const stP2PTalkAnswerCmd& cmd, CRecordReader& in);
    bool OnTalkNotice(const stP2PTalkEndCmd& cmd, CRecordReader& in);
    // Channels and sub-channels.
    bool OnCreateSubChannelResult(const stSubChannelResultCmd& cmd, CRecordReader& in);
    bool OnDeleteSubChannelResult(const stSubChannelResultCmd& cmd, CRecordReader& in);
    bool OnSubChannelCreated(const stSubChannelCreatedCmd& cmd, CRecordReader& in);
    bool OnDeleteMainChannelResult(const stDeleteMainChannelResultCmd& cmd, CRecordReader& in);
    // Members.
    bool OnMemberEntered(const stMemberEnteredCmd& cmd, CRecordReader& in);
    bool OnMovedMe(const stMovedMeCmd& cmd, CRecordReader& in);
    bool OnMemberMoved(const stMemberMovedCmd& cmd, CRecordReader& in);
    bool OnMemberLeft(const stMemberLeftCmd& cmd, CRecordReader& in);
    bool OnDispatchMember(const stDispatchMemberCmd& cmd, CRecordReader& in);
    bool OnDispatchSubChannel(const stDispatchSubChannelCmd& cmd, CRecordReader& in);
    bool OnUserIDReplaced(const stUserIDReplacedCmd& cmd, CRecordReader& in);
    bool OnMemberChannel(const stMemberChannelCmd& cmd, CRecordReader& in);
    bool OnMemberChannelEnded(const stMemberChannelEndedCmd& cmd, CRecordReader& in);
    // Text.
    bool OnText(const stChannelTextCmd& cmd, CRecordReader& in);
    bool OnWhisper(const stWhisperCmd& cmd, CRecordReader& in);
    // Ownership.
    bool OnTransferResult(const stTransferResultCmd& cmd, CRecordReader& in);
    bool OnBecameOwner(const stBecameOwnerCmd& cmd, CRecordReader& in);
    // Settings.
    bool OnChannelSettings(const stChannelSettingsCmd& cmd, CRecordReader& in);
    bool OnSubChannelSettings(const stSubChannelSettingsCmd& cmd, CRecordReader& in);
    bool OnExtraSettings(const stExtraSettingsCmd& cmd, CRecordReader& in);
    bool OnFaceLengthLimits(const stFaceLengthLimitsCmd& cmd, CRecordReader& in);
    bool OnVoiceMode(const stVoiceModeCmd& cmd, CRecordReader& in);
    bool OnMusicReply(const stMusicReplyCmd& cmd, CRecordReader& in);
    bool OnScore(const stScoreCmd& cmd, CRecordReader& in);
    bool OnRanks(const stRankCmd& cmd, CRecordReader& in);
    bool OnChannelIcon(const stChannelIconSettingCmd& cmd, CRecordReader& in);
    bool OnReceptionSet(const stReceptionCmd& cmd, CRecordReader& in);
    bool OnReceptionCancelled(const stReceptionCmd& cmd, CRecordReader& in);
    bool OnItemColour(const stItemColourCmd& cmd, CRecordReader& in);
    // Roles and states.
    bool OnPowerGiven(const stPowerGivenCmd& cmd, CRecordReader& in);
    bool OnPowerRemoved(const stPowerRemovedCmd& cmd, CRecordReader& in);
    bool OnMemberInfo(const stMemberInfoCmd& cmd, CRecordReader& in);
    bool OnMemberState(const stMemberStateCmd& cmd, CRecordReader& in);
    bool OnSpeaking(const stSpeakingCmd& cmd, CRecordReader& in);
    bool OnMemberStates(const stMemberStatesCmd& cmd, CRecordReader& in);
    // Removals.
    bool OnMemberKicked(const stMemberKickedCmd& cmd, CRecordReader& in);
    bool OnKickedOut(const stMemberRemovedCmd& cmd, CRecordReader& in);
    bool OnMemberLocked(const stMemberRemovedCmd& cmd, CRecordReader& in);
    bool OnNetworkExit(const stChannelIDCmd& cmd, CRecordReader& in);
    // The voice server.
    bool OnVoiceServer(const stVoiceServerCmd& cmd, CRecordReader& in);
    // The microphone queue of my sub-channel.
    bool OnMicMode(const stMicModeCmd& cmd, CRecordReader& in);
    bool OnMicQueueResult(const stMicQueueResultCmd& cmd, CRecordReader& in);
    bool OnMicQueueLeftMe(const stSubChannelIDCmd& cmd, CRecordReader& in);
    bool OnMicQueueJoined(const stMicQueueJoinedCmd& cmd, CRecordReader& in);
    bool OnMicQueueAdded(const stMicQueueUserCmd& cmd, CRecordReader& in);
    bool OnMicQueueLeft(const stMicQueueUserCmd& cmd, CRecordReader& in);
    bool OnMicQueueList(const stMicQueueListCmd& cmd, CRecordReader& in);
    bool OnControlledMic(const stControlledMicCmd& cmd, CRecordReader& in);
    bool OnGrabMic(const stGrabMicCmd& cmd, CRecordReader& in);
    bool OnMicTimeAdded(const stMicTimeAddedCmd& cmd, CRecordReader& in);
    bool OnMicQueueMoved(const stMicQueueMovedCmd& cmd, CRecordReader& in);
    bool OnMicQueueCleared(const stMicQueueClearedCmd& cmd, CRecordReader& in);
    bool OnMicTurn(const stSubChannelIDCmd& cmd, CRecordReader& in);
    // Channel lists and information, into the cache.
    bool OnChannelList(const stChannelListCmd& cmd, CRecordReader& in);
    bool OnListedChannelInfo(const stChannelInfoCmd& cmd, CRecordReader& in);
    bool OnGameChannelInfo(const stGameChannelInfoCmd& cmd, CRecordReader& in);
    bool OnTaggedChannelInfo(const stTaggedChannelInfoCmd& cmd, CRecordReader& in);
    bool OnMemberCount(const stMemberCountCmd& cmd, CRecordReader& in);
    bool OnFavouriteResult(const stFavouriteResultCmd& cmd, CRecordReader& in);
    bool OnGameChannels(const stGameChannelsCmd& cmd, CRecordReader& in);
    bool OnHotChannels(const stHotChannelsCmd& cmd, CRecordReader& in);
    bool OnTaggedChannels(const stTaggedChannelsCmd& cmd, CRecordReader& in);
    bool OnOrderSaved(const stOrderSavedCmd& cmd, CRecordReader& in);
    bool OnInvitation(const stInvitationCmd& cmd, CRecordReader& in);

    // A member joins the queue of my sub-channel at the position the server
    // gave (from 1): appended when that is its end, else the queue is out of
    // step. Who put him there (himself for 13/85) must be a member too.
    struct stQueueJoin {
        uint64_t qwChannelID;
        uint16_t wSubChannelID;
        uint32_t dwActorID;
        uint32_t dwUserID;
        uint16_t wPosition;
    };
    bool JoinMicQueue(CRecordReader& in, const stQueueJoin& join, enVoiceEvent nVoice, enGameEvent nGame);
    // A queue notice that does not match the local queue: the whole queue
    // is asked for (13/87) and nothing else happens.
    void AskForMicQueue(uint64_t qwChannelID, uint16_t wSubChannelID);
    void Send(const stNullUserCmd& cmd, size_t nLen);
    template <class T>
    void Send(const T& cmd)
    {
        Send(cmd, sizeof(T));
    }

    IWYNetworkIO* m_pNetIO;
};

// Gives the parser manager the voice parsers, once the voice singletons
// exist.
void RegisterVoiceParsers(CParserManager& parsers);
