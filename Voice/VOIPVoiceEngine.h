#pragma once
// The karaoke engine, over the client object of wyVoiceClientEx.dll, loaded
// by name at the first preparing (a missing library or export is shown to
// the user once per preparing, and the voice operations then answer as
// without a client). It alone records, takes an engine level, compares the
// server's engine value, reports clipping through the volume callback and
// has an output volume of its own. Every Connect turns the talk mute on
// before the client runs, whatever the user's mute was: the microphone
// opens when the window lets the user talk (or sing), and the user's unmute
// honours the talk mute. UI thread only; the client object may call
// the volume callback from its own thread.
#include "Voice/VoiceEngine.h"
#include "Voice/wyVoiceClientDll.h"

#include <cstdlib>

class CVOIPVoiceEngine final : public CSoundDeviceVoiceEngine {
public:
    // Seeds the C library's generator with the time; the generator draws
    // the local ports. The library is a file name of the program folder.
    explicit CVOIPVoiceEngine(CVoiceDeviceMgr& devices, PFN_Random pfnRandom = &rand,
                              const wchar_t* pszLibrary = L"wyVoiceClientEx.dll");
    // Deletes the client object, then frees the library.
    ~CVOIPVoiceEngine();

    // 6 when the client would not start (the user is told).
    int Connect(const char* pszName, uint64_t qwUserID, uint64_t qwChannelID) override;
    void Disconnect(uint64_t qwChannelID, bool bDestroy) override;
    int SetCustomVoiceFont(uint32_t dwKind) override;
    int SetVoiceFont(int32_t nPreset) override;
    void SetServer(uint16_t wPort) override;
    int SetVoiceMode(uint8_t byMode) override;
    void SetTalkMute(bool bMute) override;
    void MuteMic(bool bMute) override;
    bool IsMicMuted() override;
    void Mute(bool bMute) override;
    // The kept value, also before preparing.
    bool IsMuted() override;
    int32_t GetLinkDelay(uint64_t qwChannelID, bool bCached) override;
    uint8_t GetLinkState(uint64_t qwChannelID) override;
    void SetLogging(uint8_t byLevel) override;
    void SetVolumeCallback(PFN_VoiceVolumeCallback pfn) override;
    void SetEngineStereoMixerMute(bool bMute) override;
    // True when both values are known and the server's is the larger.
    bool CheckServerEngineValue() override;
    void SetServerEngineValue(uint32_t dwValue) override;
    void SetEngineLevel(int nLevel) override;
    int StartMicTestPhase1() override;
    int StartMicTestPhase2() override;
    int StopMicTest() override;
    int GetTestLevel() override;
    void SetRecordFile(const char* pszPath) override;
    int StartRecord() override;
    int StopRecord() override;
    int SetEngineParam(int nValue) override;
    int SetEngineParams(int32_t* pLevels, int nCount) override;
    int GetDeviceList(device* pList, int* pCount) override;
    int SetDevice(const device* pCapture, const device* pOutput) override;
    int GetCaptureDevice(device* pOut) override;
    int GetOutputDevice(device* pOut) override;
    // The client's own output volume: 1 without client.
    int GetOutputVolume() override;
    void SetOutputVolume(int nVolume) override;
    // A thousandth of the client's range; 0.1 without client.
    double GetOutputVolumeStep() override;

private:
    void EnsurePrepared();
    void Prepare();
    void Stop(bool bDestroy);
    // The client's SetServer at a local port drawn from the range.
    int SetClientServer(uint16_t wPort);

    IwyVoiceClient* m_pClient = nullptr;
    CwyVoiceClientDll m_library;
    const wchar_t* m_pszLibrary;
    int32_t m_nVoiceMode = 1;
    int32_t m_nLogLevel = 0;
    uint32_t m_dwServerEngineValue = 0;
};
