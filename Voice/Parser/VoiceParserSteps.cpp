/*
 * Small steps the voice record handlers build on: finding the current channel model, choosing
 * between the voice and game event categories, and supplying the server clock, the engine choice
 * and the connection to send on. The singletons are fetched anew at each call and no pointer is
 * kept, so a model that goes away between two steps shows up as null at the next lookup. A missing
 * model, clock or own member is answered with null, false, 0 or the channel engine.
 */
#include "Voice/Parser/VoiceParserSteps.h"

#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/NetParser/RecordText.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceManager.h"
#include "WySystem/Log.h"

namespace {
// Speak flags that keep the engine level from being applied: push-to-talk
// with the hot key or with a mouse button.
const uint32_t kPushToTalkFlags = 0x08 | 0x80;
} // namespace

namespace voice_parser {

CMainVoiceChannel* ReportedModel()
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pModel)
        appAssertReleaseReport("pVoiceChannel", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    return pModel;
}

// Null means either no model or a model that holds another channel; callers cannot tell the two
// apart, and neither is reported.
CMainVoiceChannel* ForCurrent(uint64_t qwChannelID)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    return pModel && pModel->GetChannelID() == qwChannelID ? pModel : nullptr;
}

bool IsGame()
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    return pModel && pModel->IsGameChannel();
}

ChannelMember* MyMember()
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    return pModel ? pModel->GetMyMember() : nullptr;
}

void RaiseVoice(const CRecordReader& in, enVoiceEvent nSubId, LPARAM lParam)
{
    RaiseRecordEvent(APPCMD_VOICE, nSubId, RecordStart(in), in.Size(), lParam);
}

void RaiseGame(const CRecordReader& in, enGameEvent nSubId, LPARAM lParam)
{
    RaiseRecordEvent(APPCMD_GAME, nSubId, RecordStart(in), in.Size(), lParam);
}

void RaiseVoiceWords(enVoiceEvent nSubId, WPARAM wParam, LPARAM lParam)
{
    RaiseParserEvent(APPCMD_VOICE, nSubId, wParam, lParam);
}

void RaiseGameWords(enGameEvent nSubId, WPARAM wParam, LPARAM lParam)
{
    RaiseParserEvent(APPCMD_GAME, nSubId, wParam, lParam);
}

// The channel type is tested at the moment of the raise, so a handler that changes the model first
// also changes the route.
void RaiseRouted(const CRecordReader& in, enVoiceEvent nVoice, enGameEvent nGame, LPARAM lParam)
{
    if (IsGame())
        RaiseGame(in, nGame, lParam);
    else
        RaiseVoice(in, nVoice, lParam);
}

uint32_t ServerNow()
{
    const CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    return pTime ? pTime->GetServerTime() : 0;
}

int EngineForHall()
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // Both hall fields must be nonzero: flag 1 with mode 0 still gives engine 1.
    return pModel && pModel->m_hall.byVoiceFlag && pModel->m_hall.byVoiceMode ? kKaraokeEngine : kChannelEngine;
}

void ApplyKaraokeSettings(CVoiceManager& voice, const CMainCharacter& mainChar)
{
    const stSysSet& settings = mainChar.m_sysSet;
    // The mask is 0x88 and either bit is enough: option bits 0x81 leave 0x80, so the level is
    // skipped. The volume below is set in both cases.
    if (!(settings.voiceChannelSet.dwOptionBits & kPushToTalkFlags))
        voice.SetEngineLevel(settings.voiceChannelSetExtra.byVoiceLevel);
    voice.SetOutputVolume(static_cast<int>(settings.voiceChannelSetExtra.dwValue));
}

IWYNetworkIO* NetIO(IWYNetworkIO* pNetIO)
{
    return pNetIO ? pNetIO : CClientNetService::GetSingleton();
}

} // namespace voice_parser
