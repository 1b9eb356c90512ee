/*
 * Runs voice through a client object that a DLL makes on demand. EnsurePrepared loads the library
 * and creates the client; Connect then sets the server, the user and the mutes and starts the
 * client by lifting its pause. Settings made without a client are partly kept in fields and
 * applied by Prepare or Connect, and partly have no effect. Stop either pauses the client for
 * reuse or releases it, so methods test m_pClient even after preparing.
 */
#include "Voice/VOIPVoiceEngine.h"

#include "Voice/VoiceLog.h"
#include "WySystem/Log.h"

#include <windows.h>

#include <algorithm>
#include <ctime>
#include <cwchar>

namespace {

const int kLocalPortSpan = 8954;
const int kLocalPortOffset = 6046;
const int kStartFailed = 6;
// The client's answer when the local port asked for is held by another
// program: it then sits on a port of the system's choosing.
const int kLocalPortTaken = 14;
// Draws of a local port before a taken one is given up; each draw is fresh,
// so clients seeded in the same second part after their first.
const int kLocalPortDraws = 8;
// The engine mode of voice mode 0.
const int kModeZeroEngine = 5;
const int kBoxTextChars = 260;

} // namespace

// The library name is kept as a pointer and read at the first preparing, so the string must
// outlive the engine.
CVOIPVoiceEngine::CVOIPVoiceEngine(CVoiceDeviceMgr& devices, PFN_Random pfnRandom, const wchar_t* pszLibrary)
    : CSoundDeviceVoiceEngine(devices, pfnRandom, 0), m_pszLibrary(pszLibrary)
{
    // The process id parts clients started in the same second: with the
    // time alone they would all draw the same ports in the same order.
    srand(static_cast<unsigned>(time(nullptr)) ^ (static_cast<unsigned>(::GetCurrentProcessId()) << 16));
}

CVOIPVoiceEngine::~CVOIPVoiceEngine()
{
    // Members are destroyed after this body, so the library is still loaded while the client is
    // released.
    if (m_bPrepared)
        Stop(true);
}

void CVOIPVoiceEngine::EnsurePrepared()
{
    if (m_bPrepared)
        return;
    Prepare();
    // Set even when no client came out, so later calls neither try the load again nor repeat the
    // message while the flag stands.
    m_bPrepared = true;
}

void CVOIPVoiceEngine::Prepare()
{
    // Stop(true) drops the client but does not unload the library, so a later preparing can find
    // it loaded and only has to create the client.
    if (!m_pClient && !m_library.IsLoaded())
        m_library.Load(m_pszLibrary);
    if (!m_pClient && !m_library.CreatewyVoiceClientApp)
        appMessageBox(L"卡拉OK引擎模块载入失败！", L"错误！", MB_OK | MB_ICONERROR);
    if (!m_pClient && m_library.CreatewyVoiceClientApp)
        m_pClient = m_library.CreatewyVoiceClientApp();
    // SetVoiceMode may have been called before there was a client, so the kept mode is applied
    // here: 0 gives engine mode 5, while another value, such as the initial 1, gives 0.
    if (m_pClient)
        m_pClient->SetEngineMode(m_nVoiceMode == 0 ? kModeZeroEngine : 0);
}

int CVOIPVoiceEngine::Connect(const char*, uint64_t qwUserID, uint64_t)
{
    EnsurePrepared();
    if (!m_pClient)
        return kVoiceResultNoObject;
    // A running client is paused before its server changes. The flag falls first, so the early
    // returns below leave the engine marked as not running.
    if (m_bRunning) {
        m_bRunning = false;
        m_pClient->Pause(true);
    }
    int nResult = SetClientServer(m_wServerPort);
    if (nResult != 0) {
        VoiceLogF(L"VOIP引擎连接服务器失败！错误码：%d，语音服务器IP和端口[%s:%d]\n", nResult, m_szServerAddress,
                  m_wServerPort);
        return nResult;
    }
    m_pClient->SetUserID(qwUserID);
    m_pClient->SetLogging(m_nLogLevel);
    // Sent straight to the client, because SetTalkMute skips it while the user's own mute is on.
    // m_bMicMuted keeps the user's choice.
    m_bTalkMuted = true;
    m_pClient->MuteMic(true);
    nResult = m_pClient->Pause(false);
    if (nResult != 0) {
        wchar_t szText[kBoxTextChars];
        swprintf(szText, kBoxTextChars, L"引擎开启异常，错误码：%d！", nResult);
        appMessageBox(szText, L"错误", MB_OK | MB_ICONERROR);
        return kStartFailed;
    }
    // Brings in a speaker mute that was set while there was no client to take it.
    if (m_bSpeakerMuted)
        m_pClient->MuteSpeaker(true);
    m_bRunning = true;
    return kVoiceResultOK;
}

// With bDestroy false the client is only paused and can be started again by Connect. With true it
// is released, and log level and voice mode return to their initial values, so they must be set
// again before the next preparing.
void CVOIPVoiceEngine::Stop(bool bDestroy)
{
    m_bRunning = false;
    if (!m_pClient)
        return;
    if (!bDestroy) {
        m_pClient->Pause(true);
        return;
    }
    m_pClient->Release(1);
    m_pClient = nullptr;
    ForgetClient();
    m_nLogLevel = 0;
    m_nVoiceMode = 1;
}

void CVOIPVoiceEngine::Disconnect(uint64_t, bool bDestroy)
{
    if (m_bPrepared)
        Stop(bDestroy);
}

// Answers success and changes nothing, so a caller setting a font sees no error.
int CVOIPVoiceEngine::SetCustomVoiceFont(uint32_t)
{
    return kVoiceResultOK;
}

int CVOIPVoiceEngine::SetVoiceFont(int32_t)
{
    return kVoiceResultOK;
}

void CVOIPVoiceEngine::SetServer(uint16_t wPort)
{
    // Changes the client's target only: the result is dropped, and m_wServerPort, which Connect
    // goes by, stays as it was.
    if (m_pClient)
        SetClientServer(wPort);
}

// Another Vorna on the machine, or an engine made again in the same second,
// draws the port this one drew; a taken port is drawn again so the link
// stays on one of the range rather than failing.
int CVOIPVoiceEngine::SetClientServer(uint16_t wPort)
{
    // Starting with the taken code makes the loop run at least once. Another result, good or bad,
    // ends it at once; after eight taken ports the caller gets 14.
    int nResult = kLocalPortTaken;
    for (int nDraw = 0; nDraw < kLocalPortDraws && nResult == kLocalPortTaken; ++nDraw)
        nResult = m_pClient->SetServer(m_szServerAddress, wPort, DrawLocalPort(kLocalPortSpan, kLocalPortOffset));
    return nResult;
}

int CVOIPVoiceEngine::SetVoiceMode(uint8_t byMode)
{
    // Kept even when the answer is "not supported", since Prepare derives the engine mode from it.
    m_nVoiceMode = byMode;
    if (m_bPrepared && m_pClient)
        return m_pClient->SetVoiceMode(byMode);
    return kVoiceResultNotSupported;
}

void CVOIPVoiceEngine::SetTalkMute(bool bMute)
{
    m_bTalkMuted = bMute;
    // The microphone opens only when both mutes are off. While the user's mute is on, the new talk
    // state is just kept, and MuteMic(false) applies it later.
    if (m_bPrepared && m_pClient && !m_bMicMuted)
        m_pClient->MuteMic(bMute);
}

void CVOIPVoiceEngine::MuteMic(bool bMute)
{
    m_bMicMuted = bMute;
    if (m_bPrepared && m_pClient)
        m_pClient->MuteMic(bMute || m_bTalkMuted);
}

bool CVOIPVoiceEngine::IsMicMuted()
{
    return m_bPrepared ? m_bMicMuted : true;
}

void CVOIPVoiceEngine::Mute(bool bMute)
{
    m_bSpeakerMuted = bMute;
    if (m_bPrepared && m_pClient)
        m_pClient->MuteSpeaker(bMute);
}

bool CVOIPVoiceEngine::IsMuted()
{
    return m_bSpeakerMuted;
}

int32_t CVOIPVoiceEngine::GetLinkDelay(uint64_t, bool bCached)
{
    if (!m_pClient)
        return 0;
    // A cached delay below 1 counts as not measured: 0 asks the client again, while 45 is returned
    // as it is. GetLinkState refreshes the same value.
    if (!bCached || m_nLastDelay < 1) {
        stwyVoiceStats stats;
        m_nLastDelay = m_pClient->GetStats(&stats)->delay;
    }
    return m_nLastDelay;
}

uint8_t CVOIPVoiceEngine::GetLinkState(uint64_t)
{
    if (!m_pClient)
        return 0;
    stwyVoiceStats buffer;
    // The answer is read through the returned pointer, not from the buffer handed in.
    const stwyVoiceStats* pStats = m_pClient->GetStats(&buffer);
    m_nLastDelay = pStats->delay;
    return pStats->linkstate;
}

// Given to the client at the next Connect.
void CVOIPVoiceEngine::SetLogging(uint8_t byLevel)
{
    m_nLogLevel = byLevel;
}

void CVOIPVoiceEngine::SetVolumeCallback(PFN_VoiceVolumeCallback pfn)
{
    // The callback is not kept here: without a client the call has no effect, so it must come
    // after preparing.
    if (m_pClient)
        m_pClient->SetVolumeCallback(pfn);
}

void CVOIPVoiceEngine::SetEngineStereoMixerMute(bool bMute)
{
    if (m_pClient)
        m_pClient->SetStereoMixerMute(bMute);
}

bool CVOIPVoiceEngine::CheckServerEngineValue()
{
    if (!m_pClient)
        return false;
    const uint32_t dwInstalled = m_pClient->GetServerEngineValue();
    // Zero means unknown on either side. With 12 from the server, an installed 10 gives true, an
    // installed 12 or 0 false.
    return m_dwServerEngineValue != 0 && dwInstalled != 0 && m_dwServerEngineValue > dwInstalled;
}

void CVOIPVoiceEngine::SetServerEngineValue(uint32_t dwValue)
{
    m_dwServerEngineValue = dwValue;
}

void CVOIPVoiceEngine::SetEngineLevel(int nLevel)
{
    if (m_pClient)
        m_pClient->SetEngineLevel(nLevel);
}

int CVOIPVoiceEngine::StartMicTestPhase1()
{
    // Prepares on demand, so a microphone test needs no Connect before it.
    EnsurePrepared();
    return m_pClient ? m_pClient->StartMicTest() : kVoiceResultNoObject;
}

int CVOIPVoiceEngine::StartMicTestPhase2()
{
    EnsurePrepared();
    return kVoiceResultNotSupported;
}

int CVOIPVoiceEngine::StopMicTest()
{
    EnsurePrepared();
    return m_pClient ? m_pClient->StopMicTest() : kVoiceResultNoObject;
}

int CVOIPVoiceEngine::GetTestLevel()
{
    EnsurePrepared();
    return m_pClient ? m_pClient->GetTestLevel() : 0;
}

void CVOIPVoiceEngine::SetRecordFile(const char* pszPath)
{
    EnsurePrepared();
    if (m_pClient)
        m_pClient->SetRecordFile(pszPath);
}

int CVOIPVoiceEngine::StartRecord()
{
    EnsurePrepared();
    return m_pClient ? m_pClient->StartRecord() : kVoiceResultNotSupported;
}

int CVOIPVoiceEngine::StopRecord()
{
    EnsurePrepared();
    return m_pClient ? m_pClient->StopRecord() : kVoiceResultNotSupported;
}

int CVOIPVoiceEngine::SetEngineParam(int nValue)
{
    EnsurePrepared();
    return m_pClient ? m_pClient->SetEngineParam(nValue) : kVoiceResultNotSupported;
}

int CVOIPVoiceEngine::SetEngineParams(int32_t* pLevels, int nCount)
{
    EnsurePrepared();
    return m_pClient ? m_pClient->SetEngineParams(pLevels, nCount) : kVoiceResultNotSupported;
}

int CVOIPVoiceEngine::GetDeviceList(device* pList, int* pCount)
{
    EnsurePrepared();
    return m_pClient ? m_pClient->GetDeviceList(pList, pCount) : kVoiceResultNoObject;
}

int CVOIPVoiceEngine::SetDevice(const device* pCapture, const device* pOutput)
{
    EnsurePrepared();
    return m_pClient ? m_pClient->SetDevice(pCapture, pOutput) : kVoiceResultNoObject;
}

int CVOIPVoiceEngine::GetCaptureDevice(device* pOut)
{
    EnsurePrepared();
    return m_pClient ? m_pClient->GetCaptureDevice(pOut) : kVoiceResultNoObject;
}

int CVOIPVoiceEngine::GetOutputDevice(device* pOut)
{
    EnsurePrepared();
    return m_pClient ? m_pClient->GetOutputDevice(pOut) : kVoiceResultNoObject;
}

int CVOIPVoiceEngine::GetOutputVolume()
{
    // Does not prepare, so asking for the volume never loads the library.
    return m_pClient ? m_pClient->GetOutputVolume() : 1;
}

void CVOIPVoiceEngine::SetOutputVolume(int nVolume)
{
    if (m_pClient)
        m_pClient->SetOutputVolume(nVolume);
}

double CVOIPVoiceEngine::GetOutputVolumeStep()
{
    int nMin = 0, nMax = 100;
    if (m_pClient)
        m_pClient->GetOutputVolumeRange(&nMin, &nMax);
    // The limits are ordered first, so a range reported backwards still gives a positive step. The
    // preset 0 to 100 gives 0.1.
    return (std::max(nMin, nMax) - std::min(nMin, nMax)) / 1000.0;
}
