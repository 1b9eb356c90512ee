/*
 * Stands in for a real voice engine without sound or network: setters store their arguments in
 * public fields, and getters give back those fields or fixed answers. A test gets hold of the
 * engine through the factory's m_pLast, sets the answers it wants, lets the voice manager work and
 * then reads the fields. Calls whose order matters are also written as text to one list, in the
 * order they come. The factory makes and deletes the engines and clears its pointer when the
 * newest one goes, so a test must look at the engine before it is deleted.
 */
#pragma once
// A voice engine whose answers the test sets and whose calls it reads: the
// link delay each reading gives, the input level its microphone hears, the
// ports it was aimed at, the volumes and mutes. Made and deleted by its factory, which the voice manager is given.
#include "Voice/VoiceEngine.h"
#include "Voice/VoiceManager.h"

#include <string>
#include <vector>

class CScriptedVoiceEngine final : public IVoiceEngine {
public:
    explicit CScriptedVoiceEngine(int nType) : m_nType(nType) {}
    ~CScriptedVoiceEngine() = default;

    // The arguments are ignored and the scripted result is returned, 0 unless the test sets
    // another. The call is listed even when that result stands for a failure.
    int Connect(const char*, uint64_t, uint64_t) override
    {
        m_calls.push_back("Connect");
        return m_nConnectResult;
    }
    void Disconnect(uint64_t, bool) override { m_calls.push_back("Disconnect"); }
    int SetCustomVoiceFont(uint32_t) override { return 2; }
    // The preset is stored whatever the answer is, so a test can script a refusal and still see
    // which font was asked for.
    int SetVoiceFont(int32_t nPreset) override
    {
        m_nVoiceFont = nPreset;
        return m_nFontAnswer;
    }
    void SetServer(uint16_t wPort) override { m_servers.push_back(wPort); }
    // A null address is stored as an empty text, because a std::string must not be assigned from a
    // null pointer.
    void SetServerAddress(const char* pszAddress) override { m_address = pszAddress ? pszAddress : ""; }
    void SetServerPort(uint16_t wPort) override { m_serverPorts.push_back(wPort); }
    int SetVoiceMode(uint8_t byMode) override
    {
        m_byVoiceMode = byMode;
        return 0;
    }
    // This mute and MuteMic's are two separate flags. IsMicMuted tells of the second alone, while
    // GetLinkState reads 0 if either is set.
    void SetTalkMute(bool bMute) override { m_bTalkMuted = bMute; }
    void MuteMic(bool bMute) override { m_bMicMuted = bMute; }
    bool IsMicMuted() override { return m_bMicMuted; }
    void Mute(bool bMute) override { m_bMuted = bMute; }
    bool IsMuted() override { return m_bMuted; }
    int32_t GetLinkDelay(uint64_t, bool) override { return m_nLinkDelay; }
    // The input level, as the engines measure it: nothing while the
    // microphone is shut.
    uint8_t GetLinkState(uint64_t) override { return m_bTalkMuted || m_bMicMuted ? 0 : m_byLinkState; }
    void SetLogging(uint8_t) override {}
    // The engine itself makes no use of the callback; it is kept so that a test can call it
    // through m_pfnVolume.
    void SetVolumeCallback(PFN_VoiceVolumeCallback pfn) override { m_pfnVolume = pfn; }
    void SetEngineStereoMixerMute(bool) override {}
    bool CheckServerEngineValue() override { return false; }
    void SetServerEngineValue(uint32_t) override {}
    void SetEngineLevel(int) override {}
    int StartMicTestPhase1() override
    {
        m_calls.push_back("StartMicTestPhase1");
        return 0;
    }
    int StartMicTestPhase2() override
    {
        m_calls.push_back("StartMicTestPhase2");
        return 0;
    }
    int StopMicTest() override
    {
        m_calls.push_back("StopMicTest");
        return 0;
    }
    int GetTestLevel() override { return m_nTestLevel; }
    void SetRecordFile(const char* pszPath) override { m_recordFile = pszPath ? pszPath : ""; }
    int StartRecord() override
    {
        m_calls.push_back("StartRecord");
        return m_nRecordAnswer;
    }
    int StopRecord() override
    {
        m_calls.push_back("StopRecord");
        return 0;
    }
    int SetEngineParam(int) override { return 0; }
    // Copies at most ten levels, the size of the scripted array: for a count of 12 the last two
    // entries stay as the caller left them. The levels are filled in whatever m_nLevelsAnswer
    // says.
    int SetEngineParams(int32_t* pLevels, int nCount) override
    {
        for (int i = 0; i < nCount && i < 10; ++i)
            pLevels[i] = m_nRecordLevels[i];
        return m_nLevelsAnswer;
    }
    // The count is the room in the list on entry and the number filled on return: with three
    // devices and a count of 2, two are copied and the count stays 2. With one device it becomes
    // 1. A null count is answered by 2 before the list is touched.
    int GetDeviceList(device* pList, int* pCount) override
    {
        if (!pCount)
            return 2;
        int nFilled = 0;
        for (const device& entry : m_devices) {
            if (nFilled == *pCount)
                break;
            pList[nFilled++] = entry;
        }
        *pCount = nFilled;
        return 0;
    }
    // A null device is noted as -1, which keeps it apart from the id 0 that both fields start
    // with. The counter shows a repeated choice of the same devices too.
    int SetDevice(const device* pCapture, const device* pOutput) override
    {
        m_nCaptureDevice = pCapture ? pCapture->id : -1;
        m_nOutputDevice = pOutput ? pOutput->id : -1;
        ++m_nDeviceSets;
        return 0;
    }
    // Writes the id and nothing else, so the other fields of the caller's record keep what they
    // held.
    int GetCaptureDevice(device* pOut) override
    {
        pOut->id = m_nCaptureDevice;
        return 0;
    }
    int GetOutputDevice(device* pOut) override
    {
        pOut->id = m_nOutputDevice;
        return 0;
    }
    int GetOutputVolume() override { return m_nOutputVolume; }
    void SetOutputVolume(int nVolume) override { m_nOutputVolume = nVolume; }
    int GetCaptureVolume() override { return m_nCaptureVolume; }
    // The counter tells a volume set again to the same value from one not set at all.
    void SetCaptureVolume(int nVolume) override
    {
        m_nCaptureVolume = nVolume;
        ++m_nCaptureVolumeSets;
    }
    double GetCaptureVolumeStep() override { return m_dCaptureStep; }
    double GetOutputVolumeStep() override { return m_dOutputStep; }
    void SetStereoMixerMute(bool bMute) override { m_bStereoMixMuted = bMute; }
    bool IsStereoMixerMute() override { return m_bStereoMixMuted; }
    // The argument is part of the listed text, so one comparison checks both the value and its
    // place among the other calls.
    bool SetDeviceMicMute(bool bMute) override
    {
        m_calls.push_back(bMute ? "SetDeviceMicMute(1)" : "SetDeviceMicMute(0)");
        return true;
    }
    bool IsDeviceMicMute() override { return false; }
    void SetMicrophoneBoost(bool) override {}
    // Just the request is listed; m_nCaptureVolume stays as it was.
    int RaiseLowCaptureVolume() override
    {
        m_calls.push_back("RaiseLowCaptureVolume");
        return 0;
    }
    bool HasCaptureDevice() override { return true; }
    bool HasOutputDevice() override { return true; }

    const int m_nType;
    int m_nConnectResult = 0;
    int32_t m_nLinkDelay = 0;
    uint8_t m_byLinkState = 0;
    int m_nFontAnswer = 2;
    // Starts at -1 so that a font set to 0 can be told from none set.
    int32_t m_nVoiceFont = -1;
    uint8_t m_byVoiceMode = 0;
    bool m_bTalkMuted = false, m_bMicMuted = false, m_bMuted = false, m_bStereoMixMuted = false;
    int m_nOutputVolume = 0, m_nCaptureVolume = 0, m_nCaptureVolumeSets = 0;
    int m_nTestLevel = 0;
    std::string m_recordFile;
    int m_nRecordAnswer = 0, m_nLevelsAnswer = 0;
    int32_t m_nRecordLevels[10] = {};
    std::vector<device> m_devices;
    int32_t m_nCaptureDevice = 0, m_nOutputDevice = 0, m_nDeviceSets = 0;
    double m_dCaptureStep = 65.535, m_dOutputStep = 65.535;
    PFN_VoiceVolumeCallback m_pfnVolume = nullptr;
    std::string m_address;
    std::vector<uint16_t> m_servers, m_serverPorts;
    // Holds the calls that add their text here, oldest first. Volumes, mutes, ports and devices
    // are found in their own fields instead.
    std::vector<std::string> m_calls;
};

// Makes scripted engines and keeps the one alive for the test to script.
class CScriptedEngineFactory : public IVoiceEngineFactory {
public:
    // The engine is owned by whoever asked for it, until it comes back through DeleteEngine. A
    // second call moves m_pLast to the new engine, so a test that scripts two must keep the first
    // pointer itself.
    IVoiceEngine* CreateEngine(int nType) override
    {
        m_pLast = new CScriptedVoiceEngine(nType);
        ++m_nCreated;
        return m_pLast;
    }
    void DeleteEngine(IVoiceEngine* pEngine, int) override
    {
        // Cleared just when the newest engine goes, so the test finds null and not a dead pointer.
        // Deleting an older engine leaves the newest one reachable.
        if (pEngine == m_pLast)
            m_pLast = nullptr;
        // The cast holds because CreateEngine makes no other type; an engine from elsewhere must
        // not be passed in.
        delete static_cast<CScriptedVoiceEngine*>(pEngine);
    }

    CScriptedVoiceEngine* m_pLast = nullptr;
    // Counts creations and is not lowered by deletions, so it also shows an engine that was
    // replaced.
    int m_nCreated = 0;
};
