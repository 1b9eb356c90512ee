#pragma once
// The voice engine as the voice manager drives it. The slot order is the
// binding: nothing may be inserted or moved. Results: 0 success, 2 not
// supported or no engine, 9 no voice object, any other value the outside
// engine's error. There is no virtual destructor: an owner deletes an
// engine through its own class. UI thread only.
#include "Platform/Outside/VoiceCore/VoiceDevice.h"

#include <cstdint>

class CVoiceDeviceMgr;

const int kVoiceResultOK = 0;
const int kVoiceResultNotSupported = 2;
const int kVoiceResultNoObject = 9;

// Called by the engine when the input clips; the kind grows with how much
// of a frame did.
typedef void (*PFN_VoiceVolumeCallback)(int nKind);

class IVoiceEngine {
public:
    // The name is in the system code page; null is allowed.
    virtual int Connect(const char* pszName, uint64_t qwUserID, uint64_t qwChannelID) = 0;
    // With destroy the outside object goes and the engine is as created.
    virtual void Disconnect(uint64_t qwChannelID, bool bDestroy) = 0;
    virtual int SetCustomVoiceFont(uint32_t dwKind) = 0;
    virtual int SetVoiceFont(int32_t nPreset) = 0;
    // Moves to another port of the server at once, on a fresh local port.
    virtual void SetServer(uint16_t wPort) = 0;
    virtual void SetServerAddress(const char* pszAddress) = 0;
    virtual void SetServerPort(uint16_t wPort) = 0;
    virtual int SetVoiceMode(uint8_t byMode) = 0;
    // The speak switch: the microphone opens and closes as the user speaks.
    virtual void SetTalkMute(bool bMute) = 0;
    // The user's own microphone mute.
    virtual void MuteMic(bool bMute) = 0;
    virtual bool IsMicMuted() = 0;
    virtual void Mute(bool bMute) = 0;
    virtual bool IsMuted() = 0;
    // In ms; 1 to 4999 while linked. Cached answers the last reading while
    // there is one.
    virtual int32_t GetLinkDelay(uint64_t qwChannelID, bool bCached) = 0;
    // The engine's link-state byte, which carries the input level.
    virtual uint8_t GetLinkState(uint64_t qwChannelID) = 0;
    virtual void SetLogging(uint8_t byLevel) = 0;
    virtual void SetVolumeCallback(PFN_VoiceVolumeCallback pfn) = 0;
    virtual void SetEngineStereoMixerMute(bool bMute) = 0;
    // True when the server's engine is newer than the one installed.
    virtual bool CheckServerEngineValue() = 0;
    virtual void SetServerEngineValue(uint32_t dwValue) = 0;
    virtual void SetEngineLevel(int nLevel) = 0;
    virtual int StartMicTestPhase1() = 0;
    virtual int StartMicTestPhase2() = 0;
    virtual int StopMicTest() = 0;
    // The microphone's input level during a test.
    virtual int GetTestLevel() = 0;
    virtual void SetRecordFile(const char* pszPath) = 0;
    virtual int StartRecord() = 0;
    virtual int StopRecord() = 0;
    virtual int SetEngineParam(int nValue) = 0;
    // Fills the recording's current levels (at most nCount of them); 0
    // while a recording runs.
    virtual int SetEngineParams(int32_t* pLevels, int nCount) = 0;
    // *pCount is the room in, the devices filled out.
    virtual int GetDeviceList(device* pList, int* pCount) = 0;
    virtual int SetDevice(const device* pCapture, const device* pOutput) = 0;
    virtual int GetCaptureDevice(device* pOut) = 0;
    virtual int GetOutputDevice(device* pOut) = 0;
    virtual int GetOutputVolume() = 0;
    virtual void SetOutputVolume(int nVolume) = 0;
    virtual int GetCaptureVolume() = 0;
    virtual void SetCaptureVolume(int nVolume) = 0;
    virtual double GetCaptureVolumeStep() = 0;
    virtual double GetOutputVolumeStep() = 0;
    virtual void SetStereoMixerMute(bool bMute) = 0;
    virtual bool IsStereoMixerMute() = 0;
    virtual bool SetDeviceMicMute(bool bMute) = 0;
    virtual bool IsDeviceMicMute() = 0;
    virtual void SetMicrophoneBoost(bool bOn) = 0;
    virtual int RaiseLowCaptureVolume() = 0;
    virtual bool HasCaptureDevice() = 0;
    virtual bool HasOutputDevice() = 0;

protected:
    IVoiceEngine() = default;
    ~IVoiceEngine() = default;
    IVoiceEngine(const IVoiceEngine&) = delete;
    IVoiceEngine& operator=(const IVoiceEngine&) = delete;
};

// A server address as the engines keep it: at most 16 characters of a
// non-null text, always terminated.
typedef char VoiceServerAddress[17];

// What both engines share: the sound-device operations go to the device
// manager, local ports are drawn from the C library's generator, and the
// state of the client object (prepared, running, the three mutes, the
// server, the last link delay) with the setters of the server. What
// differs stays with each engine: how the object is made, paused and
// deleted, what the user's mute reads before preparing, the delay before
// any was measured, and the karaoke engine's voice mode, log level and
// server engine value, the channel engine's microphone test and voice font.
class CSoundDeviceVoiceEngine : public IVoiceEngine {
public:
    // Kept for the next Connect: a null address keeps the one there was.
    void SetServerAddress(const char* pszAddress) override;
    void SetServerPort(uint16_t wPort) override;
    int GetOutputVolume() override;
    void SetOutputVolume(int nVolume) override;
    int GetCaptureVolume() override;
    void SetCaptureVolume(int nVolume) override;
    double GetCaptureVolumeStep() override;
    double GetOutputVolumeStep() override;
    // The engine's own stereo-mix mute first, then the device's.
    void SetStereoMixerMute(bool bMute) override;
    bool IsStereoMixerMute() override;
    bool SetDeviceMicMute(bool bMute) override;
    bool IsDeviceMicMute() override;
    void SetMicrophoneBoost(bool bOn) override;
    int RaiseLowCaptureVolume() override;
    bool HasCaptureDevice() override;
    bool HasOutputDevice() override;

protected:
    typedef int (*PFN_Random)();
    // nNoDelay: the link delay before one is measured (the channel engine
    // -1, the karaoke engine 0).
    CSoundDeviceVoiceEngine(CVoiceDeviceMgr& devices, PFN_Random pfnRandom, int32_t nNoDelay);
    ~CSoundDeviceVoiceEngine() = default;

    // After the client object is deleted: back to the created state, not
    // prepared, the mutes as at creation, no server, no delay.
    void ForgetClient();

    // The integer part of r × span / 32767 + offset for a fresh value r of
    // the generator (0 to 32767), raised by 1 when odd.
    uint16_t DrawLocalPort(int nSpan, int nOffset);

    CVoiceDeviceMgr& m_devices;
    uint16_t m_wServerPort = 0;
    VoiceServerAddress m_szServerAddress = {};
    // Between a successful Connect and Disconnect.
    bool m_bRunning = false;
    bool m_bPrepared = false;
    // The user's own microphone mute.
    bool m_bMicMuted = false;
    // The window's talk mute, on from every Connect; the user's unmute
    // honours it.
    bool m_bTalkMuted = true;
    bool m_bSpeakerMuted = false;
    int32_t m_nLastDelay;

private:
    PFN_Random m_pfnRandom;
    const int32_t m_nNoDelay;
};
