/*
 * Runs a voice client on one worker thread: it sends the microphone's frames to a server or a peer
 * and plays the mix of the frames that come back. The owner's methods store settings under m_mutex
 * and set m_hWake; the worker reads them and brings the link, devices and timer in line. Datagrams
 * pass through OnDatagram into a jitter buffer per sender, and each Tick captures, sends, mixes
 * and plays one frame. Callbacks are copied under the lock and called after it is released. The
 * recording file has its own mutex, and nothing moves until Start has been called.
 */
#include "VoiceEngineCore.h"

#include "MuLaw.h"
#include "SoundDevices.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace {

const DWORD kPingMs = 500;
// The system's clock moves in steps of 10-16 ms: a tick a ping's period
// after the last ping may read up to a step short of it.
const DWORD kPingDueMs = kPingMs - kVoiceFrameMs;
// Serves twice: an echo with a longer round trip is ignored, and LinkDelay falls to 0 once the
// last echo is older than this.
const DWORD kEchoTimeoutMs = 3000;
const size_t kMaxTestSamples = 10 * kVoiceSampleRate;
// Bounds against a flood: senders heard at once, peer packets waiting.
const size_t kMaxSenders = 32;
const size_t kMaxPendingPackets = 64;
// A sender silent this long gives its buffer up.
const int kSenderIdleTicks = 3000 / kVoiceFrameMs;

// Gives an empty path for a variable that is unset or too long: Windows returns 0 for the first
// and the size needed, at least MAX_PATH, for the second.
std::wstring EnvironmentPath(const wchar_t* pszName)
{
    wchar_t szPath[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableW(pszName, szPath, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(szPath) : std::wstring();
}

int16_t Saturate(int32_t n)
{
    return static_cast<int16_t>(n > 32767 ? 32767 : (n < -32768 ? -32768 : n));
}

} // namespace

// What the worker thread works with. It has no lock: Start fills it before the thread runs, and
// from then on only code on the worker touches it.
struct CVoiceEngineCore::stThreadState {
    standin::CSocket socket;
    WSAEVENT hSocketEvent = WSACreateEvent();
    CWaveCapture capture;
    CWavePlayback playback;
    bool bDevicesOpen = false;
    struct stSender {
        CJitterBuffer buffer;
        int nIdleTicks = 0;
    };
    std::map<uint64_t, stSender> senders;
    std::vector<int16_t> fileSource;
    size_t nFilePos = 0;
    CVoiceWaveWriter sink;
    // Wraps at 16 bits, which the jitter buffer's comparison allows for.
    uint16_t wSequence = 0;
    // When the last ping went: by the clock, for a late thread loses ticks
    // (a waitable timer that fell behind signals once for all it missed).
    DWORD dwPingTime = 0;
    // True from the join sent to the leave sent, so each goes out once per change.
    bool bJoined = false;
    DWORD dwClipTick = 0;

    ~stThreadState()
    {
        if (hSocketEvent != WSA_INVALID_EVENT)
            WSACloseEvent(hSocketEvent);
    }
};

// m_hStop is a manual-reset event and stays set for the loop to find whenever it next waits.
// m_hWake resets itself, so several changes made in a row may cost the worker one pass.
CVoiceEngineCore::CVoiceEngineCore()
    : m_pState(new stThreadState), m_hStop(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_hWake(CreateEventW(nullptr, FALSE, FALSE, nullptr))
{
    standin::StartWinsock();
}

// The worker has to be gone before the handles it waits on are closed. A socket still pending at
// that point was never taken by the worker, so it is closed here.
CVoiceEngineCore::~CVoiceEngineCore()
{
    SetEvent(m_hStop);
    m_worker.Join();
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_pendingSocket != INVALID_SOCKET)
            closesocket(m_pendingSocket);
    }
    CloseHandle(m_hWake);
    CloseHandle(m_hStop);
}

// The source file and the sink are set up before the thread starts, because m_pState is used
// without a lock. Later calls do nothing.
void CVoiceEngineCore::Start()
{
    if (m_bStarted)
        return;
    m_bStarted = true;
    std::wstring source = EnvironmentPath(L"VORNA_VOICE_SOURCE");
    if (!source.empty() && !ReadVoiceWave(source, m_pState->fileSource))
        Log(0, "voice source is no 8 kHz mono 16-bit WAV file");
    std::wstring sink = EnvironmentPath(L"VORNA_VOICE_SINK");
    if (!sink.empty())
        m_pState->sink.Open(sink);
    m_worker.Start([this] { Loop(); });
}

// Takes a dotted IPv4 address only, since inet_pton resolves no names. The socket is made and
// bound on the caller's thread, so errors come back at once, and is then left for the worker to
// pick up.
int CVoiceEngineCore::SetServer(const char* pszAddress, uint16_t wPort, uint16_t wLocalPort)
{
    sockaddr_in server = {};
    server.sin_family = AF_INET;
    server.sin_port = htons(wPort);
    if (!pszAddress || !*pszAddress || wPort == 0 || inet_pton(AF_INET, pszAddress, &server.sin_addr) != 1) {
        Log(0, "voice server address refused");
        return VOICE_CORE_NO_SERVER;
    }
    standin::CSocket s(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (!s.IsValid())
        return VOICE_CORE_SOCKET;
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_port = htons(wLocalPort);
    int nResult = VOICE_CORE_OK;
    if (bind(s.Get(), reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
        // Only a port already in use gets a second try, with port 0, which lets the system choose.
        // VOICE_CORE_PORT_SWAPPED therefore still means a working socket.
        if (WSAGetLastError() != WSAEADDRINUSE)
            return VOICE_CORE_SOCKET;
        local.sin_port = 0;
        if (bind(s.Get(), reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0)
            return VOICE_CORE_SOCKET;
        Log(1, "local port %u taken, another one bound", wLocalPort);
        nResult = VOICE_CORE_PORT_SWAPPED;
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // A second call may come before the worker took the first socket; that one has no other
        // owner and is closed here.
        if (m_pendingSocket != INVALID_SOCKET)
            closesocket(m_pendingSocket);
        m_pendingSocket = s.Release();
        m_bSocketPending = true;
        m_server = server;
        m_bHasServer = true;
    }
    Log(1, "voice server %s:%u", pszAddress, wPort);
    SetEvent(m_hWake);
    return nResult;
}

// The ids are read as each datagram is built, so a change shows in the next one; the call itself
// sends nothing.
void CVoiceEngineCore::SetIdentity(uint64_t qwUserID, uint64_t qwChannelID)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_qwUserID = qwUserID;
    m_qwChannelID = qwChannelID;
}

// Only stores the wish; the worker sends the join or leave on its next pass through TickPeriod.
// Starting needs a server or peer mode, while stopping is accepted in any state.
int CVoiceEngineCore::Run(bool bRun)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (bRun && !m_bHasServer && !m_bPeer)
            return VOICE_CORE_NO_SERVER;
        m_bRunning = bRun;
    }
    SetEvent(m_hWake);
    return VOICE_CORE_OK;
}

bool CVoiceEngineCore::IsRunning() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_bRunning || m_bPeer;
}

// The worker calls a copy of the pointer outside the lock, so a call already under way can still
// use the old context after this returns.
void CVoiceEngineCore::SetPacketSink(PFN_VoicePacket pfn, void* pContext)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_pfnPacket = pfn;
    m_pPacketContext = pContext;
}

// In peer mode outgoing datagrams go to the packet sink instead of the socket, Receive accepts
// packets, and frames are taken whatever channel they name.
void CVoiceEngineCore::SetPeerMode(bool bPeer)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_bPeer = bPeer;
    }
    SetEvent(m_hWake);
}

// Lets another thread hand in a peer's packet. The bytes are copied, so the caller's buffer need
// only last for the call, and the worker handles them in ReceiveAll. Packets are dropped outside
// peer mode and while 64 are already waiting.
void CVoiceEngineCore::Receive(const void* pData, size_t nLength)
{
    if (!VoiceDatagramCheck(pData, nLength))
        return;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_bPeer || m_received.size() >= kMaxPendingPackets)
            return;
        const uint8_t* p = static_cast<const uint8_t*>(pData);
        m_received.emplace_back(p, p + nLength);
    }
    SetEvent(m_hWake);
}

void CVoiceEngineCore::MuteMic(bool bMute)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_bMicMuted = bMute;
}

void CVoiceEngineCore::MuteSpeaker(bool bMute)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_bSpeakerMuted = bMute;
}

// 0 means that no echo came or that the last one is too old: 2900 ms after an echo the delay is
// still given, 3100 ms after it the result is 0. A measured delay is at least 1, so the two can't
// be confused.
int32_t CVoiceEngineCore::LinkDelay() const
{
    const ULONGLONG qwLast = m_qwLastEcho.load();
    if (qwLast == 0 || GetTickCount64() - qwLast > kEchoTimeoutMs)
        return 0;
    return m_nDelay.load();
}

void CVoiceEngineCore::SetLog(PFN_VoiceLogLine pfn, void* pContext, int nLevel)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_pfnLog = pfn;
    m_pLogContext = pContext;
    m_nLogLevel = nLevel;
}

// Id -1 isn't probed, so the default is accepted even on a machine without devices. Success means
// that the choice is stored; the worker closes the old devices and opens the new ones later, and
// logs a failure there.
int CVoiceEngineCore::SetDevices(int32_t nOutputID, int32_t nCaptureID)
{
    device probe;
    if ((nOutputID != -1 && !DescribeSoundDevice(VOICE_DEVICE_PLAYBACK, nOutputID, probe)) ||
        (nCaptureID != -1 && !DescribeSoundDevice(VOICE_DEVICE_RECORDING, nCaptureID, probe)))
        return VOICE_CORE_NO_DEVICE;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_nOutputID = nOutputID;
        m_nCaptureID = nCaptureID;
        m_bDevicesChanged = true;
    }
    SetEvent(m_hWake);
    return VOICE_CORE_OK;
}

int CVoiceEngineCore::GetDevice(int32_t nKind, device* pOut) const
{
    if (!pOut)
        return VOICE_CORE_BAD_ARGUMENT;
    int32_t nID = -1;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        nID = nKind == VOICE_DEVICE_RECORDING ? m_nCaptureID : m_nOutputID;
    }
    return DescribeSoundDevice(nKind, nID, *pOut) ? VOICE_CORE_OK : VOICE_CORE_NO_DEVICE;
}

// Starts with an empty sound. An end callback still waiting from an earlier playing is dropped
// without being called.
void CVoiceEngineCore::StartMicTest()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_test = TEST_RECORDING;
        m_testSound.clear();
        m_pfnTestEnd = nullptr;
    }
    SetEvent(m_hWake);
}

// Plays the recorded sound from its start. pfn is called once, on the worker, when the sound runs
// out; with nothing recorded that is the next tick. StopMicTest or StartMicTest before then
// cancels it.
void CVoiceEngineCore::PlayMicTest(PFN_VoiceTestEnd pfn, void* pContext)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_test = TEST_PLAYING;
        m_nTestPlayed = 0;
        m_pfnTestEnd = pfn;
        m_pTestContext = pContext;
    }
    SetEvent(m_hWake);
}

void CVoiceEngineCore::StopMicTest()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_test = TEST_NONE;
        m_pfnTestEnd = nullptr;
        m_testSound.clear();
    }
    SetEvent(m_hWake);
}

// A recording already running keeps its file, as the path is read only by StartRecord. An empty
// path is stored too, and makes the next StartRecord refuse.
int CVoiceEngineCore::SetRecordFile(const std::wstring& path)
{
    std::lock_guard<std::mutex> guard(m_recordMutex);
    m_recordPath = path;
    return path.empty() ? VOICE_CORE_BAD_ARGUMENT : VOICE_CORE_OK;
}

int CVoiceEngineCore::StartRecord()
{
    std::lock_guard<std::mutex> guard(m_recordMutex);
    if (m_recordPath.empty())
        return VOICE_CORE_BAD_ARGUMENT;
    return m_record.Open(m_recordPath) ? VOICE_CORE_OK : VOICE_CORE_FILE;
}

int CVoiceEngineCore::StopRecord()
{
    std::lock_guard<std::mutex> guard(m_recordMutex);
    if (!m_record.IsOpen())
        return VOICE_CORE_FILE;
    m_record.Close();
    // Cleared so that the next recording doesn't begin with the levels of this one.
    std::fill(m_recordLevels, m_recordLevels + kRecordLevels, 0);
    return VOICE_CORE_OK;
}

// The newest level comes first. Entries beyond kRecordLevels are filled with 0, so the caller may
// ask for more than are kept.
int CVoiceEngineCore::GetRecordLevels(int32_t* pLevels, int nCount) const
{
    std::lock_guard<std::mutex> guard(m_recordMutex);
    if (!pLevels || nCount <= 0 || !m_record.IsOpen())
        return VOICE_CORE_FILE;
    for (int i = 0; i < nCount; ++i)
        pLevels[i] = i < kRecordLevels ? m_recordLevels[i] : 0;
    return VOICE_CORE_OK;
}

void CVoiceEngineCore::SetClipFunction(PFN_VoiceClipped pfn)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_pfnClipped = pfn;
}

void CVoiceEngineCore::SetOutputVolume(int nVolume)
{
    m_nVolume = nVolume < 0 ? 0 : (nVolume > 100 ? 100 : nVolume);
}

// A source set here comes before the source file and the recording device. The wake lets the
// worker work out its tick period again, since a source alone is reason enough to tick at frame
// pace.
void CVoiceEngineCore::SetSource(PFN_VoiceSource pfn, void* pContext)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_pfnSource = pfn;
        m_pSourceContext = pContext;
    }
    SetEvent(m_hWake);
}

void CVoiceEngineCore::SetTap(PFN_VoiceTap pfn, void* pContext)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_pfnTap = pfn;
    m_pTapContext = pContext;
}

stVoiceTapCount CVoiceEngineCore::TapCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_tap;
}

// Must be called without m_mutex held, because it locks it. Lines above the level set are dropped
// before any formatting, and longer ones are cut to 511 characters.
void CVoiceEngineCore::Log(int nLevel, const char* pszFormat, ...)
{
    PFN_VoiceLogLine pfn = nullptr;
    void* pContext = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (nLevel > m_nLogLevel)
            return;
        pfn = m_pfnLog;
        pContext = m_pLogContext;
    }
    if (!pfn)
        return;
    char szLine[512];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szLine, sizeof(szLine), pszFormat, args);
    va_end(args);
    pfn(nLevel, szLine, pContext);
}

// Each pass adopts a new socket, lets TickPeriod apply the owner's settings, waits, drains what
// arrived and ticks if the timer fired. Settings are thus applied before every wait, which is why
// the setters only need to wake the thread.
void CVoiceEngineCore::Loop()
{
    HANDLE hTimer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    int nArmedMs = 0;
    stThreadState& st = *m_pState;
    for (;;) {
        TakePendingSocket();
        // The timer is set again only when its period changes, so frames
        // keep their pace through the packets that wake the thread.
        const int nPeriodMs = TickPeriod();
        if (nPeriodMs != nArmedMs) {
            nArmedMs = nPeriodMs;
            LARGE_INTEGER due;
            // A negative due time is relative, in units of 100 ns: 500 ms gives -5000000.
            due.QuadPart = -10000LL * nPeriodMs;
            if (nPeriodMs > 0)
                SetWaitableTimer(hTimer, &due, nPeriodMs, nullptr, nullptr, FALSE);
            else
                CancelWaitableTimer(hTimer);
        }
        // The order is a priority, as the wait reports the lowest signalled index: stopping comes
        // before everything, and a due tick isn't held up by a stream of packets.
        HANDLE handles[] = {m_hStop, hTimer, m_hWake, st.hSocketEvent};
        DWORD dwWait = WaitForMultipleObjects(4, handles, FALSE, INFINITE);
        if (dwWait == WAIT_OBJECT_0)
            break;
        // A WSACreateEvent event stays set until reset. Resetting before the socket is drained
        // means that a datagram arriving in between signals again and isn't overlooked.
        if (dwWait == WAIT_OBJECT_0 + 3)
            WSAResetEvent(st.hSocketEvent);
        // Runs on every wake and before Tick, so the mix can use frames that came in just before
        // it.
        ReceiveAll();
        if (dwWait == WAIT_OBJECT_0 + 1)
            Tick();
    }
    // The leave needs the socket, and the devices are closed on the thread that opened them, so
    // this is done here and not in the destructor.
    UpdateLink(false);
    UpdateDevices(false);
    st.sink.Close();
    CloseHandle(hTimer);
}

void CVoiceEngineCore::TakePendingSocket()
{
    SOCKET s = INVALID_SOCKET;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_bSocketPending)
            return;
        s = m_pendingSocket;
        m_pendingSocket = INVALID_SOCKET;
        m_bSocketPending = false;
    }
    stThreadState& st = *m_pState;
    const bool bWasJoined = st.bJoined;
    // Comes before the socket is replaced, because the leave goes out through the old one. It also
    // clears the senders and the delay of the old link.
    UpdateLink(false);
    st.socket.Reset(s);
    // This also makes the socket non-blocking, which ReceiveAll relies on to end its loop when
    // nothing is left to read.
    WSAEventSelect(st.socket.Get(), st.hSocketEvent, FD_READ);
    if (bWasJoined)
        UpdateLink(true);
}

// Joins when the owner made the core run, leaves when it stopped it.
void CVoiceEngineCore::UpdateLink(bool bRunning)
{
    stThreadState& st = *m_pState;
    // Acts only on a change, so it can be called on every pass. Without a socket bJoined stays
    // false, and the join goes out on a pass after one has been adopted.
    if (bRunning == st.bJoined || !st.socket.IsValid())
        return;
    st.bJoined = bRunning;
    SendControl(bRunning ? VOICE_JOIN : VOICE_LEAVE, GetTickCount());
    if (bRunning) {
        // An immediate ping gives a delay without waiting out the first ping period.
        SendPing();
        return;
    }
    // LinkDelay reads 0 from here on instead of keeping the old value until it times out.
    m_qwLastEcho = 0;
    m_nDelay = 0;
    st.senders.clear();
}

// Opens the devices while there is something to run and closes them otherwise. A new choice of
// devices closes them first and, if active, opens the chosen ones in the same call.
void CVoiceEngineCore::UpdateDevices(bool bActive)
{
    stThreadState& st = *m_pState;
    bool bChanged = false;
    bool bOwnSource = false;
    int32_t nOutputID = -1;
    int32_t nCaptureID = -1;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        bChanged = m_bDevicesChanged;
        m_bDevicesChanged = false;
        bOwnSource = m_pfnSource != nullptr;
        nOutputID = m_nOutputID;
        nCaptureID = m_nCaptureID;
    }
    if (bChanged || !bActive) {
        st.capture.Close();
        st.playback.Close();
        st.bDevicesOpen = false;
    }
    if (!bActive || st.bDevicesOpen)
        return;
    // Marks the attempt, not its success: a device that won't open is tried again after a new
    // choice or an idle spell, not on every tick.
    st.bDevicesOpen = true;
    // The recording device is left alone when a source function or a source file supplies the
    // input.
    if (!bOwnSource && st.fileSource.empty() && waveInGetNumDevs() > 0 && !st.capture.Open(nCaptureID))
        Log(0, "recording device %d did not open", nCaptureID);
    if (waveOutGetNumDevs() > 0 && !st.playback.Open(nOutputID))
        Log(0, "playback device %d did not open", nOutputID);
}

void CVoiceEngineCore::ReceiveAll()
{
    std::vector<std::vector<uint8_t>> received;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Swapping empties the queue in one short step, so threads calling Receive don't wait
        // while the packets are handled.
        received.swap(m_received);
    }
    for (const auto& packet : received)
        OnDatagram(packet.data(), packet.size());
    stThreadState& st = *m_pState;
    if (!st.socket.IsValid())
        return;
    sockaddr_in server;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        server = m_server;
    }
    uint8_t buffer[kVoiceMaxDatagram + 1];
    for (;;) {
        sockaddr_in from = {};
        int nFrom = sizeof(from);
        int n = recvfrom(st.socket.Get(), reinterpret_cast<char*>(buffer), sizeof(buffer), 0,
                         reinterpret_cast<sockaddr*>(&from), &nFrom);
        // With the socket drained, recvfrom fails on this non-blocking socket, and that is the
        // usual way out.
        if (n < 0) {
            // A datagram larger than any of ours is refused whole.
            if (WSAGetLastError() == WSAEMSGSIZE)
                continue;
            return;
        }
        // Only the voice server speaks to this socket.
        if (from.sin_addr.s_addr != server.sin_addr.s_addr || from.sin_port != server.sin_port)
            continue;
        OnDatagram(buffer, static_cast<size_t>(n));
    }
}

// Common end of both routes, socket and peer. An echo updates the link delay, a frame goes to its
// sender's jitter buffer, and other kinds are ignored.
void CVoiceEngineCore::OnDatagram(const uint8_t* pData, size_t nLength)
{
    const stVoiceDatagram* pHead = VoiceDatagramCheck(pData, nLength);
    if (!pHead)
        return;
    bool bListening = false;
    bool bPeer = false;
    uint64_t qwUserID = 0;
    uint64_t qwChannelID = 0;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        bListening = m_bRunning || m_bPeer;
        bPeer = m_bPeer;
        qwUserID = m_qwUserID;
        qwChannelID = m_qwChannelID;
    }
    if (!bListening)
        return;
    if (pHead->byKind == VOICE_ECHO) {
        if (pHead->qwUserID != qwUserID)
            return;
        // Unsigned subtraction survives the wrap of the tick count: sent at 0xFFFFFFF0 and back at
        // 0x10 gives 32 ms. A time ahead of the clock becomes a huge value and is dropped below.
        const DWORD dwRound = GetTickCount() - pHead->dwTime;
        if (dwRound > kEchoTimeoutMs)
            return;
        m_nDelay = dwRound < 1 ? 1 : static_cast<int32_t>(dwRound);
        m_qwLastEcho = GetTickCount64();
        return;
    }
    if (pHead->byKind != VOICE_FRAME || (!bPeer && pHead->qwChannelID != qwChannelID))
        return;
    stThreadState& st = *m_pState;
    auto it = st.senders.find(pHead->qwUserID);
    if (it == st.senders.end()) {
        // A further sender is heard only after MixPlayback has dropped an idle one.
        if (st.senders.size() >= kMaxSenders)
            return;
        it = st.senders.emplace(pHead->qwUserID, stThreadState::stSender()).first;
    }
    it->second.buffer.Push(pHead->wSequence, pData + sizeof(stVoiceDatagram));
    it->second.nIdleTicks = 0;
}

// Takes one frame from the first input there is: the source function, the source file, then the
// device. False means that no frame is ready for this tick.
bool CVoiceEngineCore::Capture(int16_t* pFrame)
{
    PFN_VoiceSource pfn = nullptr;
    void* pContext = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        pfn = m_pfnSource;
        pContext = m_pSourceContext;
    }
    if (pfn)
        return pfn(pFrame, pContext);
    stThreadState& st = *m_pState;
    if (!st.fileSource.empty()) {
        for (size_t i = 0; i < kVoiceFrameSamples; ++i) {
            pFrame[i] = st.fileSource[st.nFilePos];
            // The file plays in a loop; its end may fall inside a frame, which then goes on with
            // the file's beginning.
            st.nFilePos = (st.nFilePos + 1) % st.fileSource.size();
        }
        return true;
    }
    if (!st.capture.Read(pFrame))
        return false;
    // A backlog from a late tick is dropped: the newest frame is sent.
    int16_t later[kVoiceFrameSamples];
    while (st.capture.Read(later))
        memcpy(pFrame, later, sizeof(later));
    return true;
}

void CVoiceEngineCore::SendFrame(const int16_t* pFrame)
{
    stThreadState& st = *m_pState;
    uint8_t datagram[kVoiceMaxDatagram];
    stVoiceDatagram head = {};
    head.byKind = VOICE_FRAME;
    head.byCodec = kVoiceCodecMuLaw;
    // Counts only frames sent, so a muted spell leaves no gap in the sequence and the receiver
    // doesn't take it for loss.
    head.wSequence = st.wSequence++;
    head.dwTime = GetTickCount();
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        head.qwChannelID = m_qwChannelID;
        head.qwUserID = m_qwUserID;
    }
    memcpy(datagram, &head, sizeof(head));
    MuLawEncodeFrame(pFrame, datagram + sizeof(head), kVoiceFrameSamples);
    SendDatagram(datagram, sizeof(datagram));
}

void CVoiceEngineCore::SendControl(uint8_t byKind, uint32_t dwTime)
{
    stVoiceDatagram head = {};
    head.byKind = byKind;
    head.dwTime = dwTime;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        head.qwChannelID = m_qwChannelID;
        head.qwUserID = m_qwUserID;
    }
    SendDatagram(&head, sizeof(head));
}

// The same time is sent and remembered: the echo brings it back for the round trip, and Tick
// measures from it when the next ping is due.
void CVoiceEngineCore::SendPing()
{
    m_pState->dwPingTime = GetTickCount();
    SendControl(VOICE_PING, m_pState->dwPingTime);
}

// Picks the way out for frames and control packets alike: the packet sink in peer mode, the socket
// otherwise. Without a sink or a socket the datagram is dropped, and a failed send isn't reported.
void CVoiceEngineCore::SendDatagram(const void* pData, size_t nLength)
{
    PFN_VoicePacket pfn = nullptr;
    void* pContext = nullptr;
    bool bPeer = false;
    sockaddr_in server;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        bPeer = m_bPeer;
        pfn = m_pfnPacket;
        pContext = m_pPacketContext;
        server = m_server;
    }
    if (bPeer) {
        if (pfn)
            pfn(static_cast<const char*>(pData), static_cast<int>(nLength), pContext);
        return;
    }
    stThreadState& st = *m_pState;
    if (st.socket.IsValid())
        sendto(st.socket.Get(), static_cast<const char*>(pData), static_cast<int>(nLength), 0,
               reinterpret_cast<const sockaddr*>(&server), sizeof(server));
}

// Takes at most one frame from each sender and adds them up. False means that nobody had a frame,
// and the caller then plays nothing.
bool CVoiceEngineCore::MixPlayback(int16_t* pFrame)
{
    stThreadState& st = *m_pState;
    int32_t mix[kVoiceFrameSamples] = {};
    bool bAny = false;
    for (auto it = st.senders.begin(); it != st.senders.end();) {
        uint8_t codes[kVoiceFrameBytes];
        if (it->second.buffer.Pop(codes)) {
            int16_t samples[kVoiceFrameSamples];
            MuLawDecodeFrame(codes, samples, kVoiceFrameSamples);
            for (size_t i = 0; i < kVoiceFrameSamples; ++i)
                mix[i] += samples[i];
            // Counts ticks without a frame to play, and OnDatagram sets the count back on arrival.
            // With 20 ms frames the limit is 3000 / 20 = 150 ticks.
            bAny = true;
        } else if (++it->second.nIdleTicks > kSenderIdleTicks) {
            it = st.senders.erase(it);
            continue;
        }
        ++it;
    }
    if (!bAny)
        return false;
    const int nVolume = m_nVolume.load();
    // The volume is applied to the 32-bit sum before it is limited: 30000 + 10000 at 50 percent
    // gives 20000, while limiting first would give 16383. With 32 senders at most, the product
    // stays far inside 32 bits.
    for (size_t i = 0; i < kVoiceFrameSamples; ++i)
        pFrame[i] = Saturate(mix[i] * nVolume / 100);
    return true;
}

// Counts the frame for TapCount, whether or not a tap is set, then passes it to the tap, the sink
// file and the device in that order.
void CVoiceEngineCore::Play(const int16_t* pFrame)
{
    PFN_VoiceTap pfn = nullptr;
    void* pContext = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        pfn = m_pfnTap;
        pContext = m_pTapContext;
        ++m_tap.dwFrames;
        for (size_t i = 0; i < kVoiceFrameSamples; ++i)
            m_tap.dwChecksum += static_cast<uint16_t>(pFrame[i]);
    }
    if (pfn)
        pfn(pFrame, pContext);
    stThreadState& st = *m_pState;
    st.sink.Write(pFrame, kVoiceFrameSamples);
    st.playback.Write(pFrame);
}

// The test is over in the stored state before pfn is called, and the lock is free, so the callback
// may start another test.
void CVoiceEngineCore::EndMicTestPlay()
{
    PFN_VoiceTestEnd pfn = nullptr;
    void* pContext = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        pfn = m_pfnTestEnd;
        pContext = m_pTestContext;
        m_pfnTestEnd = nullptr;
        m_test = TEST_NONE;
        m_testSound.clear();
    }
    if (pfn)
        pfn(pContext);
}

// One copy under one lock, so that a whole pass decides on settings that belong together.
CVoiceEngineCore::stOwnerState CVoiceEngineCore::OwnerState() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return {m_bRunning, m_bPeer, m_bMicMuted, m_bSpeakerMuted, m_pfnSource != nullptr, m_test, m_pfnClipped};
}

// Applies the settings first, because the period depends on whether the recording device opened.
// The result is a frame's length while there is sound to handle, the ping period while the link is
// only kept up, and 0 to switch the timer off until something wakes the thread.
int CVoiceEngineCore::TickPeriod()
{
    const stOwnerState owner = OwnerState();
    UpdateLink(owner.bRunning && !owner.bPeer);
    UpdateDevices(owner.bRunning || owner.bPeer || owner.test != TEST_NONE);
    const stThreadState& st = *m_pState;
    const bool bCapturing =
        (owner.bRunning || owner.bPeer) && (owner.bOwnSource || !st.fileSource.empty() || st.capture.IsOpen());
    // Remaining senders keep the ticks coming, which both plays their frames and lets their idle
    // count run out.
    if (owner.test != TEST_NONE || bCapturing || !st.senders.empty())
        return kVoiceFrameMs;
    return owner.bRunning && !owner.bPeer ? static_cast<int>(kPingMs) : 0;
}

// Does one frame's work: capture and measure, then the microphone test or the send and mix, then
// play, record and ping. The settings are read again because they may have changed since
// TickPeriod.
void CVoiceEngineCore::Tick()
{
    stThreadState& st = *m_pState;
    const stOwnerState owner = OwnerState();
    const bool bRunning = owner.bRunning, bPeer = owner.bPeer, bMicMuted = owner.bMicMuted,
               bSpeakerMuted = owner.bSpeakerMuted;
    const MicTest test = owner.test;
    const PFN_VoiceClipped pfnClipped = owner.pfnClipped;
    UpdateLink(bRunning && !bPeer);
    UpdateDevices(bRunning || bPeer || test != TEST_NONE);

    int16_t input[kVoiceFrameSamples] = {};
    const bool bInput = (bRunning || bPeer || test == TEST_RECORDING) && Capture(input);
    int nPeak = 0;
    int nClipped = 0;
    for (size_t i = 0; bInput && i < kVoiceFrameSamples; ++i) {
        // The sample is widened to int first, so -32768 gives 32768 without overflow.
        const int n = input[i] < 0 ? -input[i] : input[i];
        nPeak = n > nPeak ? n : nPeak;
        nClipped += n >= 32700 ? 1 : 0;
    }
    // Scales the peak to 0-250, which fits the byte: 16384 gives 125. A muted microphone shows 0.
    m_byLevel = static_cast<uint8_t>(bInput && !bMicMuted ? nPeak * 250 / 32768 : 0);
    // At most one report every 500 ms, however many frames clip.
    if (nClipped > 0 && pfnClipped && GetTickCount() - st.dwClipTick >= 500) {
        st.dwClipTick = GetTickCount();
        // Grades by the number of clipped samples in the frame: 3 give 0, 10 give 1, 40 give 2,
        // and 64 or more give 3.
        pfnClipped(nClipped < 4 ? 0 : (nClipped < 16 ? 1 : (nClipped < 64 ? 2 : 3)));
    }

    int16_t output[kVoiceFrameSamples] = {};
    bool bOutput = false;
    if (test == TEST_RECORDING && bInput) {
        std::lock_guard<std::mutex> guard(m_mutex);
        // The test is checked again under the lock: StopMicTest may have come since the settings
        // were read, and its cleared sound must stay empty.
        if (m_test == TEST_RECORDING && m_testSound.size() < kMaxTestSamples)
            m_testSound.insert(m_testSound.end(), input, input + kVoiceFrameSamples);
    } else if (test == TEST_PLAYING) {
        bool bEnd = false;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            // Ends when less than a full frame is left. A sound that StopMicTest has just cleared
            // has size 0, so this also keeps the copy from reading past it.
            bEnd = m_nTestPlayed + kVoiceFrameSamples > m_testSound.size();
            if (!bEnd) {
                memcpy(output, &m_testSound[m_nTestPlayed], sizeof(output));
                m_nTestPlayed += kVoiceFrameSamples;
            }
        }
        if (bEnd)
            EndMicTestPlay();
        bOutput = !bEnd;
    } else {
        if (bInput && (bRunning || bPeer) && !bMicMuted)
            SendFrame(input);
        bOutput = MixPlayback(output);
    }
    // The mix is made even when the speaker is muted, so the jitter buffers keep draining and
    // sound resumes at the present.
    if (bOutput && !bSpeakerMuted)
        Play(output);

    {
        std::lock_guard<std::mutex> guard(m_recordMutex);
        if (m_record.IsOpen() && (bInput || bOutput)) {
            int16_t mixed[kVoiceFrameSamples];
            // The recording joins both sides: a muted microphone counts as silence, while the
            // others are recorded even when the speaker is muted.
            for (size_t i = 0; i < kVoiceFrameSamples; ++i)
                mixed[i] = Saturate(int32_t(bMicMuted ? 0 : input[i]) + output[i]);
            m_record.Write(mixed, kVoiceFrameSamples);
            int32_t nPeak = 0;
            for (int16_t sample : mixed)
                nPeak = std::max(nPeak, std::abs(int32_t(sample)));
            // Moves each level one place on and drops the oldest; copying from the back is needed
            // because the ranges overlap.
            std::copy_backward(m_recordLevels, m_recordLevels + kRecordLevels - 1, m_recordLevels + kRecordLevels);
            // A peak of 16384 gives 26250. The largest product, 32768 * 52500, still fits 32 bits.
            m_recordLevels[0] = nPeak * 52500 / 32768;
        }
    }
    // The unsigned difference stays right when the tick count wraps.
    if (bRunning && !bPeer && GetTickCount() - st.dwPingTime >= kPingDueMs)
        SendPing();
}
