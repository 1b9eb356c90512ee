#pragma once
// What the voice parsers' handlers share: the model and the channel test,
// the game routing, the raising of events with the received record, and the
// clocks that stamp what the parsers build.
#include "IMBaseLib/IMDateTime.h"
#include "IMLib/AppCommand/AppEvents_Game.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"

#include <windows.h>

#include <cstdint>

class CMainVoiceChannel;
class CRecordReader;
struct ChannelMember;

namespace voice_parser {

// The model, or null (reported as "pVoiceChannel").
CMainVoiceChannel* Model();
// The model when the record's channel is the one it holds; else null, and
// the record is for another channel.
CMainVoiceChannel* ForCurrent(uint64_t qwChannelID);
// While the model holds a game channel the game category hears the events.
bool IsGame();

// The logged-on user's id, 0 without one.
uint32_t MyID();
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

// Server seconds now (0 without a time manager) and the local time now.
uint32_t ServerNow();
stIMDateTime LocalNow();

} // namespace voice_parser
