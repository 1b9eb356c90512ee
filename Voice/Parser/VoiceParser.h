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

#include <cstdint>

class CParserManager;
class CRecordReader;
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
    typedef bool (CVoiceParser::*Handler)(CRecordReader& in);
    struct stHandlerRow {
        uint8_t para;
        Handler pfn;
    };
    static const stHandlerRow s_handlers[];

    // One-to-one talks.
    bool OnTalkRequest(CRecordReader& in);
    bool OnTalkAnswer(CRecordReader& in);
    bool OnTalkNotice(CRecordReader& in);
    // Channels and sub-channels.
    bool OnCreateSubChannelResult(CRecordReader& in);
    bool OnDeleteSubChannelResult(CRecordReader& in);
    bool OnSubChannelCreated(CRecordReader& in);
    bool OnDeleteMainChannelResult(CRecordReader& in);
    // Members.
    bool OnMemberEntered(CRecordReader& in);
    bool OnMovedMe(CRecordReader& in);
    bool OnMemberMoved(CRecordReader& in);
    bool OnMemberLeft(CRecordReader& in);
    bool OnDispatchMember(CRecordReader& in);
    bool OnDispatchSubChannel(CRecordReader& in);
    bool OnUserIDReplaced(CRecordReader& in);
    bool OnMemberChannel(CRecordReader& in);
    bool OnMemberChannelEnded(CRecordReader& in);
    // Text.
    bool OnText(CRecordReader& in);
    bool OnWhisper(CRecordReader& in);
    // Ownership.
    bool OnTransferResult(CRecordReader& in);
    bool OnBecameOwner(CRecordReader& in);
    // Settings.
    bool OnChannelSettings(CRecordReader& in);
    bool OnSubChannelSettings(CRecordReader& in);
    bool OnExtraSettings(CRecordReader& in);
    bool OnFaceLengthLimits(CRecordReader& in);
    bool OnVoiceMode(CRecordReader& in);
    bool OnMusicReply(CRecordReader& in);
    bool OnScore(CRecordReader& in);
    bool OnRanks(CRecordReader& in);
    bool OnChannelIcon(CRecordReader& in);
    bool OnReceptionSet(CRecordReader& in);
    bool OnReceptionCancelled(CRecordReader& in);
    bool OnItemColour(CRecordReader& in);
    // Roles and states.
    bool OnPowerGiven(CRecordReader& in);
    bool OnPowerRemoved(CRecordReader& in);
    bool OnMemberInfo(CRecordReader& in);
    bool OnMemberState(CRecordReader& in);
    bool OnSpeaking(CRecordReader& in);
    bool OnMemberStates(CRecordReader& in);
    // Removals.
    bool OnMemberKicked(CRecordReader& in);
    bool OnKickedOut(CRecordReader& in);
    bool OnMemberLocked(CRecordReader& in);
    bool OnNetworkExit(CRecordReader& in);
    // The voice server.
    bool OnVoiceServer(CRecordReader& in);
    // The microphone queue of my sub-channel.
    bool OnMicMode(CRecordReader& in);
    bool OnMicQueueResult(CRecordReader& in);
    bool OnMicQueueLeftMe(CRecordReader& in);
    bool OnMicQueueJoined(CRecordReader& in);
    bool OnMicQueueAdded(CRecordReader& in);
    bool OnMicQueueLeft(CRecordReader& in);
    bool OnMicQueueList(CRecordReader& in);
    bool OnControlledMic(CRecordReader& in);
    bool OnGrabMic(CRecordReader& in);
    bool OnMicTimeAdded(CRecordReader& in);
    bool OnMicQueueMoved(CRecordReader& in);
    bool OnMicQueueCleared(CRecordReader& in);
    bool OnMicTurn(CRecordReader& in);
    // Channel lists and information, into the cache.
    bool OnChannelList(CRecordReader& in);
    bool OnListedChannelInfo(CRecordReader& in);
    bool OnGameChannelInfo(CRecordReader& in);
    bool OnTaggedChannelInfo(CRecordReader& in);
    bool OnMemberCount(CRecordReader& in);
    bool OnFavouriteResult(CRecordReader& in);
    bool OnGameChannels(CRecordReader& in);
    bool OnHotChannels(CRecordReader& in);
    bool OnTaggedChannels(CRecordReader& in);
    bool OnOrderSaved(CRecordReader& in);
    bool OnInvitation(CRecordReader& in);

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
