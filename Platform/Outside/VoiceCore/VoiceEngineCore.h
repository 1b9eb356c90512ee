#pragma once
// The one voice core under both outside-engine stand-ins. It captures
// 20 ms frames (microphone, a WAV named by VORNA_VOICE_SOURCE, or a source
// handed in by a test), codes them as µ-law and sends them to the voice
// server over UDP or, in peer mode, to a packet function; what arrives goes
// through a short jitter buffer a sender, is mixed and played, and a tap
// sees every played frame (a test's function, a count and checksum, and a
// WAV named by VORNA_VOICE_SINK; the environment is read when the core
// starts, and a sink file another core holds open is left to it). A ping goes out every 500 ms; the link delay is
// the last round trip (at least 1 ms), 0 after 3 s without an echo.
//
// The owner calls from one thread; the core's own thread, started by
// Start, does the sound and the network. Every function handed in is
// called from that thread, never while the core holds a lock, and may call
// the core back (a microphone test's end function pauses it).
#include "JitterBuffer.h"
#include "Platform/Outside/P2PStandInKit.h"
#include "VoiceDevice.h"
#include "VoiceWire.h"
#include "WaveFile.h"

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef void (*PFN_VoiceLogLine)(int nLevel, const char* pszText, void* pContext);
typedef void (*PFN_VoicePacket)(const char* pData, int nLength, void* pContext);
typedef void (*PFN_VoiceTestEnd)(void* pContext);
// Called when the input clips; the kind grows with how much of a frame did.
typedef void (*PFN_VoiceClipped)(int nKind);
// Test seams: a source fills one frame (false: nothing to send this tick);
// a tap sees each frame as it is played.
typedef bool (*PFN_VoiceSource)(int16_t* pFrame, void* pContext);
typedef void (*PFN_VoiceTap)(const int16_t* pFrame, void* pContext);

enum VoiceCoreResult {
    VOICE_CORE_OK = 0,
    VOICE_CORE_BAD_ARGUMENT = 2,
    VOICE_CORE_NO_SERVER = 3,
    VOICE_CORE_SOCKET = 4,
    VOICE_CORE_NO_DEVICE = 11,
    VOICE_CORE_FILE = 12,
    // The local port was taken; another one was bound.
    VOICE_CORE_PORT_SWAPPED = 14,
};

struct stVoiceTapCount {
    uint32_t dwFrames;
    uint32_t dwChecksum; // a running sum over every played sample
};

class CVoiceEngineCore {
public:
    CVoiceEngineCore();
    ~CVoiceEngineCore();
    CVoiceEngineCore(const CVoiceEngineCore&) = delete;
    CVoiceEngineCore& operator=(const CVoiceEngineCore&) = delete;

    // Starts the core's thread; later calls do nothing.
    void Start();
    // Binds the local port (a taken one is swapped for a free one, answered
    // VOICE_CORE_PORT_SWAPPED) and aims at the server; a running core
    // joins there at once.
    int SetServer(const char* pszAddress, uint16_t wPort, uint16_t wLocalPort);
    void SetIdentity(uint64_t qwUserID, uint64_t qwChannelID);
    // Runs (joins the channel, opens the devices) or idles (leaves).
    int Run(bool bRun);
    bool IsRunning() const;
    // Peer mode: no server; frames go to the packet function and come in by
    // Receive. The core runs as soon as it is on.
    void SetPacketSink(PFN_VoicePacket pfn, void* pContext);
    void SetPeerMode(bool bPeer);
    void Receive(const void* pData, size_t nLength);

    void MuteMic(bool bMute);
    void MuteSpeaker(bool bMute);
    // The link delay in ms (0: no link) and the input level 0-250.
    int32_t LinkDelay() const;
    uint8_t InputLevel() const { return m_byLevel.load(); }

    void SetLog(PFN_VoiceLogLine pfn, void* pContext, int nLevel);
    // Ids among the devices of each kind; -1 is the system's default.
    int SetDevices(int32_t nOutputID, int32_t nCaptureID);
    int GetDevice(int32_t nKind, device* pOut) const;

    // Records up to 10 s; playing it back ends with the end function.
    void StartMicTest();
    void PlayMicTest(PFN_VoiceTestEnd pfn, void* pContext);
    void StopMicTest();

    // A recording of what is played and what is captured, as a WAV file.
    int SetRecordFile(const std::wstring& path);
    int StartRecord();
    int StopRecord();
    // The peaks of the last frames written to the recording, newest first,
    // scaled so that a full-scale frame reads 52500; an error while no
    // recording runs.
    int GetRecordLevels(int32_t* pLevels, int nCount) const;
    static const int kRecordLevels = 10;

    void SetClipFunction(PFN_VoiceClipped pfn);
    // 0-100, applied to what is played.
    void SetOutputVolume(int nVolume);
    int OutputVolume() const { return m_nVolume.load(); }

    void SetSource(PFN_VoiceSource pfn, void* pContext);
    void SetTap(PFN_VoiceTap pfn, void* pContext);
    stVoiceTapCount TapCount() const;

private:
    enum MicTest { TEST_NONE, TEST_RECORDING, TEST_PLAYING };

    // What the owner set, read at once under the lock.
    struct stOwnerState {
        bool bRunning, bPeer, bMicMuted, bSpeakerMuted, bOwnSource;
        MicTest test;
        PFN_VoiceClipped pfnClipped;
    };
    stOwnerState OwnerState() const;

    void Loop();
    // A frame's period while there is sound to capture or play (a
    // microphone test, a capture source, a sender heard), a ping's while
    // the core runs in a channel with none, 0 while it idles: the thread
    // then wakes only for the owner and the network.
    int TickPeriod();
    void Tick();
    void ReceiveAll();
    void OnDatagram(const uint8_t* pData, size_t nLength);
    bool Capture(int16_t* pFrame);
    void SendFrame(const int16_t* pFrame);
    bool MixPlayback(int16_t* pFrame);
    void Play(const int16_t* pFrame);
    void SendControl(uint8_t byKind, uint32_t dwTime);
    void SendPing();
    void SendDatagram(const void* pData, size_t nLength);
    void UpdateDevices(bool bActive);
    void UpdateLink(bool bRunning);
    void EndMicTestPlay();
    void TakePendingSocket();
    void Log(int nLevel, const char* pszFormat, ...);

    mutable std::mutex m_mutex;
    // Guarded by m_mutex.
    SOCKET m_pendingSocket = INVALID_SOCKET;
    bool m_bSocketPending = false;
    sockaddr_in m_server = {};
    bool m_bHasServer = false;
    uint64_t m_qwUserID = 0;
    uint64_t m_qwChannelID = 0;
    bool m_bRunning = false;
    bool m_bPeer = false;
    bool m_bMicMuted = false;
    bool m_bSpeakerMuted = false;
    PFN_VoicePacket m_pfnPacket = nullptr;
    void* m_pPacketContext = nullptr;
    PFN_VoiceLogLine m_pfnLog = nullptr;
    void* m_pLogContext = nullptr;
    int m_nLogLevel = 0;
    PFN_VoiceClipped m_pfnClipped = nullptr;
    PFN_VoiceSource m_pfnSource = nullptr;
    void* m_pSourceContext = nullptr;
    PFN_VoiceTap m_pfnTap = nullptr;
    void* m_pTapContext = nullptr;
    int32_t m_nOutputID = -1;
    int32_t m_nCaptureID = -1;
    bool m_bDevicesChanged = false;
    MicTest m_test = TEST_NONE;
    PFN_VoiceTestEnd m_pfnTestEnd = nullptr;
    void* m_pTestContext = nullptr;
    std::vector<int16_t> m_testSound;
    size_t m_nTestPlayed = 0;
    std::vector<std::vector<uint8_t>> m_received;
    std::wstring m_recordPath;
    stVoiceTapCount m_tap = {};

    std::atomic<int32_t> m_nDelay{0};
    // When the last echo came (GetTickCount64), 0 before the first.
    std::atomic<ULONGLONG> m_qwLastEcho{0};
    std::atomic<uint8_t> m_byLevel{0};
    std::atomic<int> m_nVolume{100};

    // The recording is written by the core's thread and opened and closed
    // by the owner's.
    mutable std::mutex m_recordMutex;
    CVoiceWaveWriter m_record;
    int32_t m_recordLevels[kRecordLevels] = {};

    // The core's thread alone touches these.
    struct stThreadState;
    std::unique_ptr<stThreadState> m_pState;

    HANDLE m_hStop;
    HANDLE m_hWake;
    bool m_bStarted = false;
    standin::CWorker m_worker;
};
