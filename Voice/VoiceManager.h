#pragma once
// The one owner of the client's voice engine: it chooses and makes the
// engine (none until first use, then the ICEClient engine or the VOIP
// engine), forwards the voice operations of the windows, parsers and the
// local COM server to it, keeps the voice server's address and candidate
// ports, watches the link once a second after a connect and moves to the
// next port while no link comes up, and sends the requests of one-to-one
// talks and keeps those talks. Without an engine the volume operations go
// to the sound devices. UI thread only.
#include "Platform/Outside/VoiceCore/VoiceDevice.h"
#include "WySystem/Singleton.h"

#include <windows.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

class CClipReportWindow;
class CP2PVoiceProxy;
class CVoiceDeviceMgr;
class ICEClient;
class IVoiceEngine;
class IWYNetworkIO;
class TunneloProxy;

// How the manager makes and deletes its engines (0 none, 1 the ICEClient
// engine, 2 the VOIP engine); tests hand in scripted ones.
class IVoiceEngineFactory {
public:
    virtual IVoiceEngine* CreateEngine(int nType) = 0;
    virtual void DeleteEngine(IVoiceEngine* pEngine, int nType) = 0;

protected:
    ~IVoiceEngineFactory() = default;
};

// One talk with a peer: its voice object in peer mode (owned) and the proxy
// of its connection (owned; null without connection service).
struct stP2PVoiceSession {
    std::unique_ptr<ICEClient> pVoice;
    uint32_t dwPeerID = 0;
    CP2PVoiceProxy* pProxy = nullptr;
};

class CVoiceManager : public Singleton<CVoiceManager> {
public:
    // The process's sound devices, real engines and connection service.
    CVoiceManager();
    // Both outlive the manager; a null service means the process's own.
    CVoiceManager(CVoiceDeviceMgr& devices, IVoiceEngineFactory& factory, TunneloProxy* pP2P = nullptr);
    ~CVoiceManager() override;
    CVoiceManager(const CVoiceManager&) = delete;
    CVoiceManager& operator=(const CVoiceManager&) = delete;

    // Entering or leaving a channel ends what waited for the entry: a
    // voice-server command from now on waits for the next entry reply.
    void ClearLinkFlags();

    void SwitchEngine(int nType);
    void EnsureEngine();
    bool HasEngine() const { return m_pEngine != nullptr; }
    int GetEngineType() const { return m_nEngineType; }
    IVoiceEngine* GetEngine() const { return m_pEngine; }

    // 2 without engine; a result of 0 starts the link timer when it is off.
    // The engine starts with its talk mute on: nothing is sent until the
    // channel window opens the microphone.
    int Connect(const char* pszName, uint64_t qwUserID, uint64_t qwChannelID);
    void Disconnect(uint64_t qwChannelID);
    void SetServerAddress(const char* pszAddress);
    // Keeps the current port when the list has it; see the link tick.
    void SetVoicePorts(uint16_t wPort, const uint16_t* pPorts, uint16_t wCount);
    void AddVoicePort(uint16_t wPort);
    void ClearVoicePorts();
    // The address and ports that arrived before the channel was entered.
    void SetServerInfo();
    int SetVoiceMode(uint8_t byMode);
    int ApplyVoiceMode();

    // Forwarders: each makes the engine first; the value given is the
    // answer without one.
    void MuteMic(bool bMute);
    void Mute(bool bMute);
    void SetTalkMute(bool bMute);
    bool IsMicMuted();
    bool IsMuted();
    int32_t GetLinkDelay(uint64_t qwChannelID, bool bCached);
    bool GetLinkState(uint64_t qwChannelID);
    // The engine's link-state byte, which carries the input level (0 while
    // the microphone is closed); 0 without engine. It says nothing of the
    // link: IsConnected does.
    uint8_t GetLinkStateByte(uint64_t qwChannelID);
    // The link tick's verdict: true from the tick that saw a link delay of
    // 1 to 4999 ms until a connect, a disconnect or a tick without link.
    bool IsConnected() const { return m_bLinked; }
    void SetLogging(uint8_t byLevel);
    int GetDeviceList(device* pList, int* pCount);
    int SetDevice(const device* pCapture, const device* pOutput);
    int GetCaptureDevice(device* pOut);
    int GetOutputDevice(device* pOut);
    int StartMicTestPhase1();
    int StartMicTestPhase2();
    int StopMicTest();
    int GetTestLevel();
    int StopRecord();
    void SetServerEngineValue(uint32_t dwValue);
    bool CheckServerEngineValue();
    // Only on an engine already in use.
    void SetEngineLevel(int nLevel);
    // Kept for every new engine; the engine's answer, 0 without one.
    int SetVoiceFont(int32_t nPreset);

    // The engine's, or the sound devices' without one; no engine is made.
    void SetOutputVolume(int nVolume);
    int GetOutputVolume();
    void SetCaptureVolume(int nVolume);
    int GetCaptureVolume();
    double GetOutputVolumeStep();
    double GetCaptureVolumeStep();
    bool SetStereoMixerMute(bool bMute);
    bool IsStereoMixerMute();
    bool SetDeviceMicMute(bool bMute);
    void SetMicrophoneBoost(bool bOn);
    // An engine's report that the input clips: lowers a recording volume
    // above 600 steps by 0, 50, 100 or 150 steps as the kind grows. The
    // engine's report comes on its own thread and is posted to this one.
    void AdjustCaptureVolume(int nKind);

    // Once a second while the timer runs.
    void OnLinkTick();
    bool IsLinkTimerRunning() const { return m_bTimerRunning; }
    // The channel window found no link: the link timer polls it, unless it
    // runs already.
    void PollLinkUnlessRunning();
    uint16_t GetCurrentPort() const { return m_wCurrentPort; }
    const std::list<uint16_t>& GetCandidatePorts() const { return m_candidatePorts; }
    const std::list<uint16_t>& GetWorkingPorts() const { return m_workingPorts; }
    uint8_t GetFailedTicks() const { return m_byFailedTicks; }
    UINT_PTR GetTimerID() const { return m_nTimerID; }

    // One-to-one talks. Requests are kept per peer, each with its own
    // connection and proxy, so an answer acts only on its own request.
    void RequestP2PTalk(uint32_t dwPeerID);
    // The parser of 13/1: the connection id this requester offered.
    void NoteP2PTalkRequest(uint32_t dwRequesterID, uint32_t dwHandle);
    // A request refused without an answer: its connection id is dropped.
    void ForgetP2PTalkRequest(uint32_t dwRequesterID) { m_requestHandles.erase(dwRequesterID); }
    void AckP2PTalkRequest(uint8_t byAnswer, uint32_t dwPeerID);
    void RequestEndP2PTalk(uint8_t byReason, uint32_t dwPeerID);
    // The parser of 13/2 for our own request to that peer: an acceptance
    // starts the connection and makes the talk, anything else releases the
    // proxy. False when no request to that peer is pending.
    bool OnP2PTalkAnswer(uint32_t dwPeerID, uint8_t byAnswer);
    bool HasPendingP2PRequest(uint32_t dwPeerID) const { return m_pendingProxies.count(dwPeerID) != 0; }

    bool AddP2PVoiceSession(uint32_t dwPeerID, CP2PVoiceProxy* pProxy);
    bool RemoveP2PVoiceSession(uint32_t dwPeerID);
    void RemoveAllP2PVoiceSessions();
    bool MuteP2PMic(uint32_t dwPeerID, bool bMute);
    bool MuteP2PSpeaker(uint32_t dwPeerID, bool bMute);
    // That peer's first talk, or null.
    const stP2PVoiceSession* FindP2PVoiceSession(uint32_t dwPeerID) const;

    // Packets of a talk's voice object (the context is its talk): 20000
    // bytes and more are logged and dropped, the rest go over the talk's
    // connection once it is open.
    static void OnP2PVoicePacket(const char* pData, int nLength, void* pSession);

    bool m_bInitialised = false;
    bool m_bServerInfoPending = false;
    bool m_bChannelEntered = false;
    uint32_t m_dwCurrentID = 0;
    IWYNetworkIO* m_pNetIO = nullptr;
    uint8_t m_byPendingVoiceMode = 0;
    std::string m_strPendingServerAddress;

private:
    TunneloProxy* P2PService() const;
    void StartLinkTimer();
    void StopLinkTimer();
    bool ChooseNextPort(uint16_t& wPort);
    void Send(const void* pRecord, int nLen);
    void AcceptP2PTalk(uint32_t dwPeerID, uint32_t dwHandle);
    static void DeleteSession(stP2PVoiceSession* pSession);

    bool m_bTimerRunning = false;
    bool m_bLinked = false;
    UINT_PTR m_nTimerID = 0;
    // Receives the engines' clip reports on this thread.
    std::unique_ptr<CClipReportWindow> m_pClipWindow;
    uint8_t m_byFailedTicks = 0;
    std::list<stP2PVoiceSession*> m_sessions;
    // Incoming requests: the connection id each requester offered.
    std::map<uint32_t, uint32_t> m_requestHandles;
    // Outgoing requests until their answer.
    std::map<uint32_t, CP2PVoiceProxy*> m_pendingProxies;
    uint16_t m_wCurrentPort = 0;
    std::list<uint16_t> m_candidatePorts;
    std::list<uint16_t> m_workingPorts;
    int32_t m_nVoiceFontPreset = 0;
    IVoiceEngine* m_pEngine = nullptr;
    int m_nEngineType = 0;

    CVoiceDeviceMgr& m_devices;
    IVoiceEngineFactory& m_factory;
    TunneloProxy* m_pP2P;
};
