/*
 * Puts the exported ICEClient class over one CVoiceEngineCore, which the object creates in its
 * constructor and deletes in its destructor. A call checks its arguments and the ready and codec
 * flags here, passes the work to the core, and turns the core's int into an ICECLIENT_ERROR. On
 * the way out, the recorded calls go through Note, where an installed recorder sees the call as
 * text and may replace the result. Init and SetCodec must both have succeeded before Pause reaches
 * the core. The extern "C" functions at the end reach the same core through a friend struct.
 */
#include "ICEClient.h"

#include "Platform/Outside/VoiceCore/SoundDevices.h"
#include "Platform/Outside/VoiceCore/VoiceEngineCore.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Shared by the objects and the static calls alike, so one recorder sees them all; null means no
// recording.
ICECLIENT_CALL_FUNCTION s_pfnRecorder = nullptr;
void* s_pRecorderContext = nullptr;

// Hands the call to a test's recorder, which may answer another result.
int Note(ICEClient* pClient, int nResult, const char* pszFormat, ...)
{
    // Without a recorder the result passes through unchanged and no text is formatted.
    if (!s_pfnRecorder)
        return nResult;
    // vsnprintf cuts a longer call text to 159 characters and a terminator, so a long server
    // address or name shortens the record, not the value used.
    char szCall[160];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szCall, sizeof(szCall), pszFormat, args);
    va_end(args);
    return s_pfnRecorder(pClient, szCall, nResult, s_pRecorderContext);
}

ICECLIENT_ERROR NoteError(ICEClient* pClient, int nResult, const char* pszCall)
{
    // The text goes in as an argument of "%s", not as the format, so a percent sign in it would be
    // recorded as it is.
    return static_cast<ICECLIENT_ERROR>(Note(pClient, nResult, "%s", pszCall));
}

// Only µ-law: 8 kHz mono is all a voice channel carries here.
const unsigned char kCodecs[] = {kVoiceCodecMuLaw, 0};

// Only a cast: the core's numbers are taken as ICECLIENT_ERROR values without any mapping.
ICECLIENT_ERROR FromCore(int nResult)
{
    return static_cast<ICECLIENT_ERROR>(nResult);
}

} // namespace

ICEClient::ICEClient() : m_pCore(new CVoiceEngineCore)
{
    Note(this, 0, "ICEClient()");
}

ICEClient::~ICEClient()
{
    // Recorded before the delete, so the recorder is called while the core still exists.
    Note(this, 0, "~ICEClient()");
    delete m_pCore;
}

ICECLIENT_ERROR ICEClient::Init(ICECLIENT_ENGINE_TYPE type)
{
    const bool bKnown = type == ICECLIENT_ENGINE_BASIC || type == ICECLIENT_ENGINE_FULL;
    // Once set, the flag stays: a later Init with an unknown type returns
    // ICECLIENT_ERROR_BAD_ARGUMENT but leaves the object ready. The recorder's answer does not
    // alter the flag either.
    m_bReady = m_bReady || bKnown;
    return FromCore(Note(this, bKnown ? ICECLIENT_OK : ICECLIENT_ERROR_BAD_ARGUMENT, "Init(%d)", type));
}

ICECLIENT_ERROR ICEClient::SetCodec(unsigned char byCodec)
{
    // Readiness is tested first, so before Init even an unknown codec gives
    // ICECLIENT_ERROR_NOT_READY.
    const int nResult = !m_bReady ? ICECLIENT_ERROR_NOT_READY
                        : byCodec != kVoiceCodecMuLaw ? ICECLIENT_ERROR_UNKNOWN_CODEC : ICECLIENT_OK;
    m_bCodec = m_bCodec || nResult == ICECLIENT_OK;
    return FromCore(Note(this, nResult, "SetCodec(%u)", byCodec));
}

const unsigned char* ICEClient::GetCodecs()
{
    Note(this, 0, "GetCodecs()");
    // A static array ended by 0; the caller must not free it.
    return kCodecs;
}

void ICEClient::AutoTick()
{
    Note(this, 0, "AutoTick()");
    m_pCore->Start();
}

// The relay carries one speaker's frames to the others only, so no echo of
// one's own voice comes back to cancel; talking into the line is the only
// mode there is.
void ICEClient::SetEchoSupression(bool bOn)
{
    Note(this, 0, "SetEchoSupression(%d)", bOn);
}

void ICEClient::TalkInto(bool bOn, int nMode)
{
    Note(this, 0, "TalkInto(%d,%d)", bOn, nMode);
}

ICECLIENT_ERROR ICEClient::Pause(bool bPause)
{
    // Pause(false) becomes Run(true). Until Init and SetCodec have succeeded the core is not
    // called, not even to idle.
    const int nResult = !m_bReady || !m_bCodec ? ICECLIENT_ERROR_NOT_READY : m_pCore->Run(!bPause);
    return NoteError(this, nResult, bPause ? "Pause(1)" : "Pause(0)");
}

ICECLIENT_ERROR ICEClient::SetServer(const char* pszAddress, uint16_t wPort, uint16_t wLocalPort)
{
    const int nResult = m_pCore->SetServer(pszAddress, wPort, wLocalPort);
    // A null address is recorded as "(null)", because %s must not be given a null pointer; the
    // core still receives the null itself.
    return FromCore(Note(this, nResult, "SetServer(%s,%u,%u)", pszAddress ? pszAddress : "(null)", wPort, wLocalPort));
}

void ICEClient::SetName(const char* pszName)
{
    Note(this, 0, "SetName(%s)", pszName ? pszName : "(null)");
    // At most 63 characters are copied. The array starts zeroed and its last byte is not written
    // here, so the name stays terminated; null keeps the former name.
    if (pszName)
        strncpy(m_szName, pszName, sizeof(m_szName) - 1);
}

void ICEClient::SetID(uint64_t qwUserID, uint16_t wSubChannel)
{
    Note(this, 0, "SetID(%llu,%u)", static_cast<unsigned long long>(qwUserID), wSubChannel);
    m_pCore->SetIdentity(qwUserID, wSubChannel);
}

void ICEClient::MuteMic(bool bMute)
{
    Note(this, 0, "MuteMic(%d)", bMute);
    m_pCore->MuteMic(bMute);
}

void ICEClient::Mute(bool bMute)
{
    Note(this, 0, "Mute(%d)", bMute);
    m_pCore->MuteSpeaker(bMute);
}

ICEClient::stat ICEClient::GetStats()
{
    stat s;
    // Clears the reserved and tail bytes too, since the whole record is returned by value.
    memset(&s, 0, sizeof(s));
    s.delay = m_pCore->LinkDelay();
    s.linkstate = m_pCore->InputLevel();
    Note(this, 0, "GetStats()");
    return s;
}

ICECLIENT_ERROR ICEClient::GetDeviceList(device* pList, int* pCount)
{
    // *pCount is the capacity on entry, so it must be set before the call; 0 is accepted. The
    // method is static, hence the null client in the record.
    if (!pList || !pCount || *pCount < 0)
        return NoteError(nullptr, ICECLIENT_ERROR_BAD_ARGUMENT, "GetDeviceList()");
    ListSoundDevices(pList, pCount);
    return NoteError(nullptr, ICECLIENT_OK, "GetDeviceList()");
}

ICECLIENT_ERROR ICEClient::SetDevice(const device* pPlayback, const device* pRecording)
{
    if (!pPlayback || !pRecording)
        return NoteError(this, ICECLIENT_ERROR_BAD_ARGUMENT, "SetDevice()");
    // Only the id of each record is used, so the caller need not fill in the other fields.
    return FromCore(Note(this, m_pCore->SetDevices(pPlayback->id, pRecording->id), "SetDevice(%d,%d)", pPlayback->id,
                         pRecording->id));
}

ICECLIENT_ERROR ICEClient::GetCaptureDevice(device* pOut)
{
    return NoteError(this, m_pCore->GetDevice(VOICE_DEVICE_RECORDING, pOut), "GetCaptureDevice()");
}

ICECLIENT_ERROR ICEClient::GetOutputDevice(device* pOut)
{
    return NoteError(this, m_pCore->GetDevice(VOICE_DEVICE_PLAYBACK, pOut), "GetOutputDevice()");
}

ICECLIENT_ERROR ICEClient::StartMicTestPhase1()
{
    m_pCore->StartMicTest();
    return NoteError(this, ICECLIENT_OK, "StartMicTestPhase1()");
}

ICECLIENT_ERROR ICEClient::StartMicTestPhase2(ICECLIENT_MICTEST_MODE mode, ICECLIENT_MICTEST_END pfnEnd, void* pContext)
{
    // Another mode stops here: the core is not called and pfnEnd is not handed on.
    if (mode != ICECLIENT_MICTEST_PLAYBACK)
        return NoteError(this, ICECLIENT_ERROR_BAD_ARGUMENT, "StartMicTestPhase2()");
    m_pCore->PlayMicTest(pfnEnd, pContext);
    return NoteError(this, ICECLIENT_OK, "StartMicTestPhase2(0)");
}

ICECLIENT_ERROR ICEClient::StopMicTest()
{
    m_pCore->StopMicTest();
    return NoteError(this, ICECLIENT_OK, "StopMicTest()");
}

// Voice fonts are kept; the µ-law path carries the voice as it is.
ICECLIENT_ERROR ICEClient::SetVoiceFont(ICECLIENT_VOICEFONT_PRESET preset)
{
    m_preset = preset;
    return FromCore(Note(this, ICECLIENT_OK, "SetVoiceFont(%d)", preset));
}

ICECLIENT_ERROR ICEClient::SetCustomVoiceFont(voicefont font)
{
    m_font = font;
    return FromCore(Note(this, ICECLIENT_OK, "SetCustomVoiceFont(%.2f,%.2f)", font.fPitch, font.fFormant));
}

void ICEClient::SetLogging(ICECLIENT_LOG_FUNCTION pfn, void* pContext, int nLevel)
{
    Note(this, 0, "SetLogging(%d)", nLevel);
    m_pCore->SetLog(pfn, pContext, nLevel);
}

// Every object carries the same voice; there is no premium tier.
void ICEClient::SetPremium(bool) {}

void ICEClient::SetP2P(bool bPeer)
{
    // Peer mode, the packet function and incoming capsules go straight to the core and are not
    // recorded.
    m_pCore->SetPeerMode(bPeer);
}

void ICEClient::SetGameEncapsulation(ICECLIENT_PACKET_FUNCTION pfn, void* pContext)
{
    m_pCore->SetPacketSink(pfn, pContext);
}

void ICEClient::ReceiveCapsule(const char* pData, int nLength)
{
    // The sign is checked before the cast, as a length of -1 would become a huge size_t.
    if (pData && nLength > 0)
        m_pCore->Receive(pData, static_cast<size_t>(nLength));
}

// A friend of ICEClient, so the exported functions below can reach the private core; a null client
// gives a null core.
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

void ICEClientStandIn_SetRecorder(ICECLIENT_CALL_FUNCTION pfn, void* pContext)
{
    s_pfnRecorder = pfn;
    s_pRecorderContext = pContext;
}

void ICEClientStandIn_GetTap(ICEClient* pClient, uint32_t* pdwFrames, uint32_t* pdwChecksum)
{
    CVoiceEngineCore* pCore = ICEClientStandIn::Core(pClient);
    if (!pCore || !pdwFrames || !pdwChecksum)
        return;
    // Both numbers come from one TapCount call. When a pointer is null, neither output is written.
    const stVoiceTapCount count = pCore->TapCount();
    *pdwFrames = count.dwFrames;
    *pdwChecksum = count.dwChecksum;
}
