#pragma once
// What the voice parsers' handlers share: the model and the channel test,
// the game routing, the raising of events with the received record, and the
// server clock that stamps what the parsers build.
#include "IMLib/AppCommand/AppEvents_Game.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/Net/WYNetworkIO.h"
#include "IMLib/NetParser/RecordText.h"

#include <windows.h>

#include <cstdint>

class CMainCharacter;
class CMainVoiceChannel;
class CVoiceManager;
class IWYNetworkIO;
struct ChannelMember;

namespace voice_parser {

// Engines of the voice manager: the channel engine, and the karaoke engine
// of a hall that offers karaoke and is in karaoke mode.
const int kChannelEngine = 1;
const int kKaraokeEngine = 2;

// The model, or null (reported as "pVoiceChannel").
CMainVoiceChannel* ReportedModel();
// The model when the record's channel is the one it holds; else null, and
// the record is for another channel.
CMainVoiceChannel* ForCurrent(uint64_t qwChannelID);
// Reads the whole record (a short one is refused) and gives the model when
// the record is for its channel.
template <class T>
CMainVoiceChannel* ReadForCurrent(CRecordReader& in, T& cmd, const char* pszWhat)
{
    return ReadRecord(in, cmd, pszWhat) ? ForCurrent(cmd.qwChannelID) : nullptr;
}
// While the model holds a game channel the game category hears the events.
bool IsGame();

// The logged-on user's own member in the channel, or null.
ChannelMember* MyMember();

// The record the reader reads, whole, as WPARAM.
void RaiseVoice(const CRecordReader& in, enVoiceEvent nSubId, LPARAM lParam = 0);
void RaiseGame(const CRecordReader& in, enGameEvent nSubId, LPARAM lParam = 0);
// An event without the record.
void RaiseVoiceWords(enVoiceEvent nSubId, WPARAM wParam, LPARAM lParam);
void RaiseGameWords(enGameEvent nSubId, WPARAM wParam, LPARAM lParam);
// The game event while in a game channel, the voice event otherwise.
void RaiseRouted(const CRecordReader& in, enVoiceEvent nVoice, enGameEvent nGame, LPARAM lParam = 0);

// Server seconds now; 0 without a time manager.
uint32_t ServerNow();

// The engine the hall's voice settings ask for.
int EngineForHall();
// After a connect on the karaoke engine: the own voice level (unless the
// user talks by a key or a mouse button) and the output volume.
void ApplyKaraokeSettings(CVoiceManager& voice, const CMainCharacter& mainChar);

// pNetIO, or the main connection service when it is null; null when neither
// is there.
IWYNetworkIO* NetIO(IWYNetworkIO* pNetIO);
template <class T>
void SendRequest(IWYNetworkIO* pNetIO, const T& cmd)
{
    if (IWYNetworkIO* pIO = NetIO(pNetIO))
        pIO->NetSendCommand(&cmd, static_cast<int>(sizeof(T)));
}

} // namespace voice_parser
