// wyVoiceClientEx.dll: the karaoke engine's client object over the voice
// core. It runs its processing from creation; slot 3 joins and leaves.
#include "wyVoiceClientEx.h"

#include "Platform/Outside/VoiceCore/SoundDevices.h"
#include "Platform/Outside/VoiceCore/VoiceEngineCore.h"

#include <atomic>
#include <cstring>
#include <string>

namespace {

// The engine generation this library speaks, as the server compares it.
std::atomic<uint32_t> s_dwServerEngineValue{1};
// A test's failure for the next start.
std::atomic<int> s_nNextStartFailure{0};
// GetOutputVolumeRange reports these bounds, while SetOutputVolume hands its value to the core as
// given.
const int kVolumeMin = 0;
const int kVolumeMax = 100;

// The slots are thin: they forward to m_core, keep a value in a member, or do nothing. The slot
// order comes from IwyVoiceClient, so reordering the overrides here does not disturb callers.
// Core() is not virtual and therefore takes no slot.
class CwyVoiceClient final : public IwyVoiceClient {
public:
    // Starting the core here means that Pause only has to switch it between running and not
    // running.
    CwyVoiceClient() { m_core.Start(); }

    // A zero nDelete leaves the object alive and usable. Any other value frees it inside this
    // library, with the same runtime that allocated it, and the pointer is dead afterwards.
    void Release(int nDelete) override
    {
        if (nDelete)
            delete this;
    }
    void SetEngineMode(int nMode) override { m_nEngineMode = nMode; }
    void Unused2() override {}
    int Pause(bool bPause) override
    {
        // Only a start consumes the planned failure; a pause leaves it waiting. The exchange
        // clears it in one step, so two clients starting at once cannot both get it. With 7
        // planned, the next Pause(false) answers 7 without touching the core, and the one after it
        // reaches Run(true).
        if (!bPause) {
            if (const int nFailure = s_nNextStartFailure.exchange(0))
                return nFailure;
        }
        return m_core.Run(!bPause);
    }
    int SetServer(const char* pszAddress, uint16_t wPort, uint16_t wLocalPort) override
    {
        return m_core.SetServer(pszAddress, wPort, wLocalPort);
    }
    void Unused5() override {}
    void SetUserID(uint64_t qwUserID) override { m_core.SetIdentity(qwUserID, 0); }
    void MuteMic(bool bMute) override { m_core.MuteMic(bMute); }
    void MuteSpeaker(bool bMute) override { m_core.MuteSpeaker(bMute); }
    void Unused9() override {}
    void Unused10() override {}
    void Unused11() override {}
    void Unused12() override {}
    int GetOutputDevice(device* pOut) override { return m_core.GetDevice(VOICE_DEVICE_PLAYBACK, pOut); }
    int GetDeviceList(device* pList, int* pCount) override
    {
        // The count is read as well as written, so the caller must set it before the call.
        if (!pList || !pCount || *pCount < 0)
            return VOICE_CORE_BAD_ARGUMENT;
        ListSoundDevices(pList, pCount);
        return VOICE_CORE_OK;
    }
    stwyVoiceStats* GetStats(void* pBuffer) override
    {
        // Without a buffer the answer points to m_stats, which the next such call overwrites. A
        // caller's buffer must hold the whole structure, since all of it is cleared first.
        stwyVoiceStats* pStats = pBuffer ? static_cast<stwyVoiceStats*>(pBuffer) : &m_stats;
        memset(pStats, 0, sizeof(*pStats));
        pStats->delay = m_core.LinkDelay();
        pStats->linkstate = m_core.InputLevel();
        return pStats;
    }
    int StartMicTest() override
    {
        m_core.StartMicTest();
        return VOICE_CORE_OK;
    }
    // Integer division brings the core's 0-250 down to 0-25, so 137 becomes 13.
    int GetTestLevel() override { return m_core.InputLevel() / 10; }
    void Unused18() override {}
    int StopMicTest() override
    {
        m_core.StopMicTest();
        return VOICE_CORE_OK;
    }
    void Unused20() override {}
    void SetLogging(int nLevel) override { m_nLogLevel = nLevel; }
    int GetCaptureDevice(device* pOut) override { return m_core.GetDevice(VOICE_DEVICE_RECORDING, pOut); }
    int SetDevice(const device* pCapture, const device* pOutput) override
    {
        if (!pCapture || !pOutput)
            return VOICE_CORE_BAD_ARGUMENT;
        // The core takes the output id first, the reverse of this slot's parameters.
        return m_core.SetDevices(pOutput->id, pCapture->id);
    }
    void Unused24() override {}
    void Unused25() override {}
    void Unused26() override {}
    void SetRecordFile(const char* pszPath) override
    {
        // The path is in the system code page.
        std::wstring path;
        if (pszPath) {
            int n = MultiByteToWideChar(CP_ACP, 0, pszPath, -1, nullptr, 0);
            // The count includes the terminator: "a.wav" gives 6, an empty text 1 and a failed
            // conversion 0. Null, empty, unconvertible and overlong paths therefore all reach the
            // core as an empty path.
            if (n > 1 && n <= MAX_PATH) {
                path.resize(static_cast<size_t>(n));
                MultiByteToWideChar(CP_ACP, 0, pszPath, -1, &path[0], n);
                // The conversion writes the terminator too, so it is cut off to keep it out of the
                // string's length.
                path.resize(static_cast<size_t>(n - 1));
            }
        }
        m_core.SetRecordFile(path);
    }
    int StartRecord() override { return m_core.StartRecord(); }
    int StopRecord() override { return m_core.StopRecord(); }
    // The engine has no tunable parameters; the values are kept.
    int SetEngineParam(int nValue) override
    {
        m_nParam = nValue;
        return VOICE_CORE_OK;
    }
    // This slot reads rather than sets: the core fills pLevels with the recording levels.
    int SetEngineParams(int32_t* pLevels, int nCount) override { return m_core.GetRecordLevels(pLevels, nCount); }
    int SetVoiceMode(int nMode) override
    {
        m_nVoiceMode = nMode;
        return VOICE_CORE_OK;
    }
    void SetVolumeCallback(PFN_wyVolumeCallback pfn) override { m_core.SetClipFunction(pfn); }
    // The engine mixes no stereo input of its own.
    void SetStereoMixerMute(bool bMute) override { m_bStereoMute = bMute; }
    void SetEngineLevel(int nLevel) override { m_nEngineLevel = nLevel; }
    void Unused36() override {}
    uint32_t GetServerEngineValue() override { return s_dwServerEngineValue.load(); }
    void SetOutputVolume(int nVolume) override { m_core.SetOutputVolume(nVolume); }
    int GetOutputVolume() override { return m_core.OutputVolume(); }
    void GetOutputVolumeRange(int* pnMin, int* pnMax) override
    {
        if (pnMin)
            *pnMin = kVolumeMin;
        if (pnMax)
            *pnMax = kVolumeMax;
    }

    CVoiceEngineCore& Core() { return m_core; }

private:
    // Being private, it leaves Release as the way to free a client.
    ~CwyVoiceClient() = default;

    CVoiceEngineCore m_core;
    stwyVoiceStats m_stats = {};
    int m_nEngineMode = 0;
    int m_nLogLevel = 0;
    int m_nParam = 0;
    int m_nVoiceMode = 1;
    int m_nEngineLevel = 0;
    bool m_bStereoMute = false;
};

} // namespace

extern "C" __declspec(dllexport) IwyVoiceClient* CreatewyVoiceClientApp()
{
    return new CwyVoiceClient;
}

extern "C" __declspec(dllexport) void wyVoiceStandIn_SetSource(IwyVoiceClient* pClient, PFN_wyVoiceSource pfn, void* pContext)
{
    if (pClient)
        static_cast<CwyVoiceClient*>(pClient)->Core().SetSource(pfn, pContext);
}

extern "C" __declspec(dllexport) void wyVoiceStandIn_SetTap(IwyVoiceClient* pClient, PFN_wyVoiceTap pfn, void* pContext)
{
    if (pClient)
        static_cast<CwyVoiceClient*>(pClient)->Core().SetTap(pfn, pContext);
}

// A later call replaces a failure not yet consumed: after 3 and then 5, the next start answers 5.
extern "C" __declspec(dllexport) void wyVoiceStandIn_FailNextStart(int nResult)
{
    s_nNextStartFailure = nResult;
}

// Clients that already exist answer the new value too, since slot 37 loads it on each call.
extern "C" __declspec(dllexport) void wyVoiceStandIn_SetServerEngineValue(uint32_t dwValue)
{
    s_dwServerEngineValue = dwValue;
}
