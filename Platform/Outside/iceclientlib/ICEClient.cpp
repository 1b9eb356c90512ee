#include "ICEClient.h"

#include "Platform/Outside/VoiceCore/SoundDevices.h"
#include "Platform/Outside/VoiceCore/VoiceEngineCore.h"

#include <cstring>

namespace {

// Only µ-law: 8 kHz mono is all a voice channel carries here.
const unsigned char kCodecs[] = {kVoiceCodecMuLaw, 0};

ICECLIENT_ERROR FromCore(int nResult)
{
    return static_cast<ICECLIENT_ERROR>(nResult);
}

} // namespace

ICEClient::ICEClient() : m_pCore(new CVoiceEngineCore) {}

ICEClient::~ICEClient()
{
    delete m_pCore;
}

ICECLIENT_ERROR ICEClient::Init(ICECLIENT_ENGINE_TYPE type)
{
    if (type != ICECLIENT_ENGINE_BASIC && type != ICECLIENT_ENGINE_FULL)
        return ICECLIENT_ERROR_BAD_ARGUMENT;
    m_bReady = true;
    return ICECLIENT_OK;
}

ICECLIENT_ERROR ICEClient::SetCodec(unsigned char byCodec)
{
    if (!m_bReady)
        return ICECLIENT_ERROR_NOT_READY;
    if (byCodec != kVoiceCodecMuLaw)
        return ICECLIENT_ERROR_UNKNOWN_CODEC;
    m_bCodec = true;
    return ICECLIENT_OK;
}

const unsigned char* ICEClient::GetCodecs()
{
    return kCodecs;
}

void ICEClient::AutoTick()
{
    m_pCore->Start();
}

// The relay carries one speaker's frames to the others only, so no echo of
// one's own voice comes back to cancel; talking into the line is the only
// mode there is.
void ICEClient::SetEchoSupression(bool) {}
void ICEClient::TalkInto(bool, int) {}

ICECLIENT_ERROR ICEClient::Pause(bool bPause)
{
    if (!m_bReady || !m_bCodec)
        return ICECLIENT_ERROR_NOT_READY;
    return FromCore(m_pCore->Run(!bPause));
}

ICECLIENT_ERROR ICEClient::SetServer(const char* pszAddress, uint16_t wPort, uint16_t wLocalPort)
{
    return FromCore(m_pCore->SetServer(pszAddress, wPort, wLocalPort));
}

void ICEClient::SetName(const char* pszName)
{
    if (pszName)
        strncpy(m_szName, pszName, sizeof(m_szName) - 1);
}

void ICEClient::SetID(uint64_t qwUserID, uint16_t wSubChannel)
{
    m_pCore->SetIdentity(qwUserID, wSubChannel);
}

void ICEClient::MuteMic(bool bMute)
{
    m_pCore->MuteMic(bMute);
}

void ICEClient::Mute(bool bMute)
{
    m_pCore->MuteSpeaker(bMute);
}

ICEClient::stat ICEClient::GetStats()
{
    stat s;
    memset(&s, 0, sizeof(s));
    s.delay = m_pCore->LinkDelay();
    s.linkstate = m_pCore->InputLevel();
    return s;
}

ICECLIENT_ERROR ICEClient::GetDeviceList(device* pList, int* pCount)
{
    if (!pList || !pCount || *pCount < 0)
        return ICECLIENT_ERROR_BAD_ARGUMENT;
    ListSoundDevices(pList, pCount);
    return ICECLIENT_OK;
}

ICECLIENT_ERROR ICEClient::SetDevice(const device* pPlayback, const device* pRecording)
{
    if (!pPlayback || !pRecording)
        return ICECLIENT_ERROR_BAD_ARGUMENT;
    return FromCore(m_pCore->SetDevices(pPlayback->id, pRecording->id));
}

ICECLIENT_ERROR ICEClient::GetCaptureDevice(device* pOut)
{
    return FromCore(m_pCore->GetDevice(VOICE_DEVICE_RECORDING, pOut));
}

ICECLIENT_ERROR ICEClient::GetOutputDevice(device* pOut)
{
    return FromCore(m_pCore->GetDevice(VOICE_DEVICE_PLAYBACK, pOut));
}

ICECLIENT_ERROR ICEClient::StartMicTestPhase1()
{
    m_pCore->StartMicTest();
    return ICECLIENT_OK;
}

ICECLIENT_ERROR ICEClient::StartMicTestPhase2(ICECLIENT_MICTEST_MODE mode, ICECLIENT_MICTEST_END pfnEnd, void* pContext)
{
    if (mode != ICECLIENT_MICTEST_PLAYBACK)
        return ICECLIENT_ERROR_BAD_ARGUMENT;
    m_pCore->PlayMicTest(pfnEnd, pContext);
    return ICECLIENT_OK;
}

ICECLIENT_ERROR ICEClient::StopMicTest()
{
    m_pCore->StopMicTest();
    return ICECLIENT_OK;
}

// Voice fonts are kept; the µ-law path carries the voice as it is.
ICECLIENT_ERROR ICEClient::SetVoiceFont(ICECLIENT_VOICEFONT_PRESET preset)
{
    m_preset = preset;
    return ICECLIENT_OK;
}

ICECLIENT_ERROR ICEClient::SetCustomVoiceFont(voicefont font)
{
    m_font = font;
    return ICECLIENT_OK;
}

void ICEClient::SetLogging(ICECLIENT_LOG_FUNCTION pfn, void* pContext, int nLevel)
{
    m_pCore->SetLog(pfn, pContext, nLevel);
}

// Every object carries the same voice; there is no premium tier.
void ICEClient::SetPremium(bool) {}

void ICEClient::SetP2P(bool bPeer)
{
    m_pCore->SetPeerMode(bPeer);
}

void ICEClient::SetGameEncapsulation(ICECLIENT_PACKET_FUNCTION pfn, void* pContext)
{
    m_pCore->SetPacketSink(pfn, pContext);
}

void ICEClient::ReceiveCapsule(const char* pData, int nLength)
{
    if (pData && nLength > 0)
        m_pCore->Receive(pData, static_cast<size_t>(nLength));
}

struct ICEClientStandIn {
    static CVoiceEngineCore* Core(ICEClient* pClient) { return pClient ? pClient->m_pCore : nullptr; }
};

void ICEClientStandIn_SetSource(ICEClient* pClient, ICECLIENT_SOURCE_FUNCTION pfn, void* pContext)
{
    if (CVoiceEngineCore* pCore = ICEClientStandIn::Core(pClient))
        pCore->SetSource(pfn, pContext);
}

void ICEClientStandIn_SetTap(ICEClient* pClient, ICECLIENT_TAP_FUNCTION pfn, void* pContext)
{
    if (CVoiceEngineCore* pCore = ICEClientStandIn::Core(pClient))
        pCore->SetTap(pfn, pContext);
}

void ICEClientStandIn_GetTap(ICEClient* pClient, uint32_t* pdwFrames, uint32_t* pdwChecksum)
{
    CVoiceEngineCore* pCore = ICEClientStandIn::Core(pClient);
    if (!pCore || !pdwFrames || !pdwChecksum)
        return;
    const stVoiceTapCount count = pCore->TapCount();
    *pdwFrames = count.dwFrames;
    *pdwChecksum = count.dwChecksum;
}
