#pragma once
// The engine of ordinary voice channels, over one ICEClient object of
// iceclientlib (bound late; without the library there is no voice object
// and the voice operations answer 9). Nothing is prepared at creation: the
// first Connect, device or microphone-test operation makes the object,
// starts it and leaves it paused, and prepared stays set even when that
// failed. Running lies between a successful Connect and Disconnect;
// Disconnect with destroy deletes the object and returns the engine to
// its created state, the voice font kept.
//
// The engine log ("IceClientLogFile.log") and the microphone test's record
// are shared by the whole process.
#include "Voice/VoiceEngine.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

class ICEClient;

// Where SetLogging writes the outside engine's lines: the program's log
// folder, which the crash report reads too.
std::wstring VoiceEngineLogPath();

class CDolbyVoiceEngine final : public CSoundDeviceVoiceEngine {
public:
    // The generator draws the local ports.
    explicit CDolbyVoiceEngine(CVoiceDeviceMgr& devices, PFN_Random pfnRandom = &rand);
    ~CDolbyVoiceEngine();

    int Connect(const char* pszName, uint64_t qwUserID, uint64_t qwChannelID) override;
    void Disconnect(uint64_t qwChannelID, bool bDestroy) override;
    int SetCustomVoiceFont(uint32_t dwKind) override;
    // Kept and applied; answers 2 all the same.
    int SetVoiceFont(int32_t nPreset) override;
    void SetServer(uint16_t wPort) override;
    int SetVoiceMode(uint8_t byMode) override;
    // On from every connect. Kept, and applied unless the user's own mute
    // is on or a microphone test runs; the user's unmute honours it.
    void SetTalkMute(bool bMute) override;
    void MuteMic(bool bMute) override;
    // True before the first preparing.
    bool IsMicMuted() override;
    void Mute(bool bMute) override;
    bool IsMuted() override;
    int32_t GetLinkDelay(uint64_t qwChannelID, bool bCached) override;
    uint8_t GetLinkState(uint64_t qwChannelID) override;
    // Sets the level for the whole process, and logs this engine's object.
    void SetLogging(uint8_t byLevel) override;
    void SetVolumeCallback(PFN_VoiceVolumeCallback pfn) override;
    void SetEngineStereoMixerMute(bool bMute) override;
    bool CheckServerEngineValue() override;
    void SetServerEngineValue(uint32_t dwValue) override;
    void SetEngineLevel(int nLevel) override;
    // Phase 1 records, phase 2 plays back and pauses the object again at
    // its end when the engine was not running.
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

private:
    void EnsurePrepared();
    int Prepare();
    int StartObject();

    std::unique_ptr<ICEClient> m_pClient;
    bool m_bMicTest = false;
    int32_t m_nVoiceFont = 0;
};
