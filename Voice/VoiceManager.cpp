/*
 * Drives one server voice engine at a time and any number of peer talks beside it. After a
 * successful Connect a one-second timer reads the link delay and moves the engine from port to
 * port until one links, then stops itself. Clip reports come back from the engine through a
 * message-only window and lower the recording volume. Volume and device-mute calls go to the
 * device manager while there is no engine. A peer talk starts as a pending proxy or a noted
 * request handle and becomes a session, which joins a voice object to a proxy, once it is
 * accepted.
 */
#include "Voice/VoiceManager.h"

#include "IMLib/Net/WYNetworkIO.h"
#include "IMLib/P2P/TunneloProxy.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Platform/Outside/iceclientlib/ICEClient.h"
#include "Voice/DolbyVoiceEngine.h"
#include "Voice/P2PVoiceProxy.h"
#include "Voice/VOIPVoiceEngine.h"
#include "Voice/VoiceDeviceMgr.h"
#include "Voice/VoiceLog.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace {

const UINT kLinkTimerMs = 1000;
const int kLinkedLeast = 1;
const int kLinkedMost = 4999;
const uint8_t kTicksPerPort = 5;
// In steps of GetCaptureVolumeStep, so 600 is six tenths of the control's range.
const int kCaptureLevelLimit = 600;
// Size of the send buffer with its closing zero, so the longest packet that passes is 19999 bytes.
const int kLargestP2PPacket = 20000;

// The engines of the running client over the process's sound devices.
class CClientEngineFactory : public IVoiceEngineFactory {
public:
    // Type 2 gives the VOIP engine and every other number the Dolby one. The answer is null when
    // memory runs out, which SwitchEngine handles.
    IVoiceEngine* CreateEngine(int nType) override
    {
        if (nType == 2)
            return new (std::nothrow) CVOIPVoiceEngine(CVoiceDeviceMgr::Instance());
        return new (std::nothrow) CDolbyVoiceEngine(CVoiceDeviceMgr::Instance());
    }
    // IVoiceEngine has no public or virtual destructor, so the cast must name the class
    // CreateEngine made. The type passed must be the one the engine was created with.
    void DeleteEngine(IVoiceEngine* pEngine, int nType) override
    {
        if (nType == 2)
            delete static_cast<CVOIPVoiceEngine*>(pEngine);
        else
            delete static_cast<CDolbyVoiceEngine*>(pEngine);
    }
};

CClientEngineFactory& ClientEngineFactory()
{
    static CClientEngineFactory factory;
    return factory;
}

// A timer without a window carries no context, so the tick goes to the singleton and is dropped
// when there is none.
void CALLBACK LinkTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    if (CVoiceManager* pManager = CVoiceManager::GetSingleton())
        pManager->OnLinkTick();
}

const UINT WM_CLIP_REPORT = WM_APP + 1;
const wchar_t kClipWindowClass[] = L"VornaVoiceClipReport";

// The window the engines' clip reports are posted to: the manager of the
// last connect. Its reports arrive on the engine's thread.
std::atomic<HWND> s_hClipTarget{nullptr};

// Runs on the engine's thread. Posting returns at once and leaves the volume change to the thread
// that owns the window; without a target the report is dropped.
void OnEngineVolume(int nKind)
{
    if (const HWND hTarget = s_hClipTarget.load())
        ::PostMessageW(hTarget, WM_CLIP_REPORT, static_cast<WPARAM>(nKind), 0);
}

// A peer talk's voice object in peer mode: 8 without object, else the
// first failing step's result.
int SetUpPeerVoice(ICEClient* pVoice, void* pSession)
{
    if (!pVoice)
        return 8;
    ICEClient::SetPremium(true);
    // The basic engine is tried only when the full one fails, and only a failure of both ends the
    // setup here.
    if (pVoice->Init(ICECLIENT_ENGINE_FULL) != ICECLIENT_OK) {
        if (const int nResult = pVoice->Init(ICECLIENT_ENGINE_BASIC))
            return nResult;
    }
    if (const int nResult = pVoice->SetCodec(21))
        return nResult;
    pVoice->AutoTick();
    // The session is the context OnP2PVoicePacket gets back with each packet, so it must outlive
    // the voice object; DeleteSession keeps that order.
    pVoice->SetGameEncapsulation(&CVoiceManager::OnP2PVoicePacket, pSession);
    pVoice->SetP2P(true);
    pVoice->SetEchoSupression(true);
    pVoice->TalkInto(true, 1);
    return 0;
}

} // namespace

// A message-only window on the manager's thread; a report still queued
// when it goes is dropped with it.
class CClipReportWindow {
public:
    explicit CClipReportWindow(CVoiceManager& manager)
    {
        // The class is registered once per process. A second manager's attempt fails and is
        // ignored, because the window can still be created from the class already there.
        WNDCLASSEXW wc = {sizeof(wc)};
        wc.lpfnWndProc = &CClipReportWindow::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kClipWindowClass;
        ::RegisterClassExW(&wc);
        m_hWnd = ::CreateWindowExW(0, kClipWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        // Set after creation, so messages sent while the window is being made find no manager;
        // Proc gives those to DefWindowProcW anyway.
        if (m_hWnd)
            ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&manager));
    }
    ~CClipReportWindow()
    {
        // A copy, because compare_exchange_strong overwrites its first argument when it fails. The
        // target is cleared only if it is still this window, so a manager that connected later
        // keeps its reports. Clearing comes before destroying, so later reports no longer pick
        // this handle.
        HWND hMine = m_hWnd;
        s_hClipTarget.compare_exchange_strong(hMine, nullptr);
        if (m_hWnd)
            ::DestroyWindow(m_hWnd);
    }
    CClipReportWindow(const CClipReportWindow&) = delete;
    CClipReportWindow& operator=(const CClipReportWindow&) = delete;
    // The engines' reports come here from now on.
    void Target() { s_hClipTarget = m_hWnd; }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        if (uMsg != WM_CLIP_REPORT)
            return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        if (auto* pManager = reinterpret_cast<CVoiceManager*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA)))
            pManager->AdjustCaptureVolume(static_cast<int>(wParam));
        return 0;
    }

    HWND m_hWnd = nullptr;
};

CVoiceManager::CVoiceManager() : CVoiceManager(CVoiceDeviceMgr::Instance(), ClientEngineFactory()) {}

// The window receives the manager before the manager is fully built. That works because it only
// stores the address, and reports are not directed to it before Connect calls Target.
CVoiceManager::CVoiceManager(CVoiceDeviceMgr& devices, IVoiceEngineFactory& factory, TunneloProxy* pP2P)
    : m_pClipWindow(new CClipReportWindow(*this)), m_devices(devices), m_factory(factory), m_pP2P(pP2P)
{
}

// The timer stops first so that no tick meets a manager being taken down. Proxies still pending
// belong to no session, so they are released separately, once each.
CVoiceManager::~CVoiceManager()
{
    StopLinkTimer();
    RemoveAllP2PVoiceSessions();
    for (auto& pending : m_pendingProxies)
        pending.second->Release();
    if (m_pEngine)
        m_factory.DeleteEngine(m_pEngine, m_nEngineType);
}

void CVoiceManager::ClearLinkFlags()
{
    m_bChannelEntered = false;
    m_bServerInfoPending = false;
}

// Keeps an engine that already has the asked type; otherwise disconnects and deletes the old one
// and creates the new. If the very first switch fails, type 1 is tried instead: SwitchEngine(2)
// without a result leaves type 0, then calls SwitchEngine(1). Later failures leave the manager
// without an engine and the type at 0.
void CVoiceManager::SwitchEngine(int nType)
{
    if (m_pEngine && m_nEngineType != nType)
        m_pEngine->Disconnect(0, true);
    if (m_pEngine && m_nEngineType != nType) {
        m_factory.DeleteEngine(m_pEngine, m_nEngineType);
        m_pEngine = nullptr;
        m_bLinked = false;
    }
    // Changed only now, since the deletion above needs the old engine's type.
    m_nEngineType = nType;
    if (!m_pEngine) {
        m_pEngine = m_factory.CreateEngine(nType);
        // A new engine knows nothing of the preset chosen earlier, so the remembered one is
        // applied at once.
        if (m_pEngine)
            m_pEngine->SetVoiceFont(m_nVoiceFontPreset);
        else
            m_nEngineType = 0;
    }
    if (!m_bInitialised) {
        // Set before the nested call, which therefore cannot nest again.
        m_bInitialised = true;
        if (!m_pEngine)
            SwitchEngine(1);
    }
}

// Creates the default engine, type 1, on first use. It tries once only: after a failure the flag
// stays set, and the callers have to cope with a null engine until SwitchEngine succeeds.
void CVoiceManager::EnsureEngine()
{
    if (m_bInitialised)
        return;
    // Set before SwitchEngine, which would otherwise make its own second attempt at type 1 after a
    // failure.
    m_bInitialised = true;
    if (!m_pEngine)
        SwitchEngine(1);
}

// Answers 2 without an engine, else the engine's result. Success means only that the engine
// accepted the connect; m_bLinked turns true later, when OnLinkTick reads a delay from 1 to 4999.
// A failure leaves the timer and the clip target as they were.
int CVoiceManager::Connect(const char* pszName, uint64_t qwUserID, uint64_t qwChannelID)
{
    EnsureEngine();
    if (!m_pEngine)
        return 2;
    // The device microphone is opened and a low recording volume lifted before the engine
    // connects, so this happens even when the connect then fails.
    m_pEngine->SetDeviceMicMute(false);
    m_pEngine->RaiseLowCaptureVolume();
    m_bLinked = false;
    const int nResult = m_pEngine->Connect(pszName, qwUserID, qwChannelID);
    if (nResult != 0)
        return nResult;
    if (!m_bTimerRunning)
        StartLinkTimer();
    // The window is made the target before the callback is set, so the first report already has
    // somewhere to go.
    m_pClipWindow->Target();
    m_pEngine->SetVolumeCallback(&OnEngineVolume);
    return nResult;
}

void CVoiceManager::Disconnect(uint64_t qwChannelID)
{
    if (!m_pEngine)
        return;
    // The outside object is destroyed, but the engine itself stays for the next Connect.
    m_pEngine->Disconnect(qwChannelID, true);
    StopLinkTimer();
    m_bLinked = false;
}

void CVoiceManager::SetServerAddress(const char* pszAddress)
{
    if (m_pEngine)
        m_pEngine->SetServerAddress(pszAddress);
}

// Adds the offered ports to the candidates and decides which port the next connect uses. With
// current port 5000, wPort 7000 and a list of 5000 and 6000, the engine stays on 5000 and the
// candidates gain 6000, then 7000. If 5000 is not in the list, 7000 becomes current and the whole
// list waits. A null list counts as empty, and earlier candidates are kept.
void CVoiceManager::SetVoicePorts(uint16_t wPort, const uint16_t* pPorts, uint16_t wCount)
{
    EnsureEngine();
    if (!m_pEngine)
        return;
    bool bKeepsCurrent = false;
    for (uint16_t i = 0; i < wCount && pPorts; ++i) {
        if (pPorts[i] == m_wCurrentPort)
            bKeepsCurrent = true;
        else
            m_candidatePorts.push_back(pPorts[i]);
    }
    if (bKeepsCurrent) {
        m_pEngine->SetServerPort(m_wCurrentPort);
        m_candidatePorts.push_back(wPort);
        return;
    }
    m_wCurrentPort = wPort;
    m_pEngine->SetServerPort(wPort);
}

void CVoiceManager::AddVoicePort(uint16_t wPort)
{
    m_candidatePorts.push_back(wPort);
}

// The current port is kept, so a following SetVoicePorts can still recognise it.
void CVoiceManager::ClearVoicePorts()
{
    m_candidatePorts.clear();
    m_workingPorts.clear();
}

// Hands the pending address to an existing engine and takes the first candidate as its port. The
// candidate leaves the list, so OnLinkTick does not try it again from there; with no candidates
// the engine keeps its port.
void CVoiceManager::SetServerInfo()
{
    if (!m_pEngine)
        return;
    m_pEngine->SetServerAddress(m_strPendingServerAddress.c_str());
    if (m_candidatePorts.empty())
        return;
    m_wCurrentPort = m_candidatePorts.front();
    m_candidatePorts.pop_front();
    m_pEngine->SetServerPort(m_wCurrentPort);
}

int CVoiceManager::SetVoiceMode(uint8_t byMode)
{
    return m_pEngine ? m_pEngine->SetVoiceMode(byMode) : 2;
}

int CVoiceManager::ApplyVoiceMode()
{
    return SetVoiceMode(m_byPendingVoiceMode);
}

void CVoiceManager::MuteMic(bool bMute)
{
    EnsureEngine();
    if (m_pEngine)
        m_pEngine->MuteMic(bMute);
}

void CVoiceManager::Mute(bool bMute)
{
    EnsureEngine();
    if (m_pEngine)
        m_pEngine->Mute(bMute);
}

void CVoiceManager::SetTalkMute(bool bMute)
{
    EnsureEngine();
    if (m_pEngine)
        m_pEngine->SetTalkMute(bMute);
}

bool CVoiceManager::IsMicMuted()
{
    EnsureEngine();
    return m_pEngine && m_pEngine->IsMicMuted();
}

bool CVoiceManager::IsMuted()
{
    EnsureEngine();
    return m_pEngine && m_pEngine->IsMuted();
}

int32_t CVoiceManager::GetLinkDelay(uint64_t qwChannelID, bool bCached)
{
    EnsureEngine();
    return m_pEngine ? m_pEngine->GetLinkDelay(qwChannelID, bCached) : 0;
}

bool CVoiceManager::GetLinkState(uint64_t qwChannelID)
{
    return GetLinkStateByte(qwChannelID) != 0;
}

uint8_t CVoiceManager::GetLinkStateByte(uint64_t qwChannelID)
{
    EnsureEngine();
    return m_pEngine ? m_pEngine->GetLinkState(qwChannelID) : 0;
}

void CVoiceManager::SetLogging(uint8_t byLevel)
{
    EnsureEngine();
    if (m_pEngine)
        m_pEngine->SetLogging(byLevel);
}

int CVoiceManager::GetDeviceList(device* pList, int* pCount)
{
    EnsureEngine();
    return m_pEngine ? m_pEngine->GetDeviceList(pList, pCount) : 2;
}

int CVoiceManager::SetDevice(const device* pCapture, const device* pOutput)
{
    EnsureEngine();
    return m_pEngine ? m_pEngine->SetDevice(pCapture, pOutput) : 2;
}

int CVoiceManager::GetCaptureDevice(device* pOut)
{
    EnsureEngine();
    return m_pEngine ? m_pEngine->GetCaptureDevice(pOut) : 2;
}

int CVoiceManager::GetOutputDevice(device* pOut)
{
    EnsureEngine();
    return m_pEngine ? m_pEngine->GetOutputDevice(pOut) : 2;
}

int CVoiceManager::StartMicTestPhase1()
{
    EnsureEngine();
    return m_pEngine ? m_pEngine->StartMicTestPhase1() : 2;
}

int CVoiceManager::StartMicTestPhase2()
{
    EnsureEngine();
    return m_pEngine ? m_pEngine->StartMicTestPhase2() : 2;
}

int CVoiceManager::StopMicTest()
{
    EnsureEngine();
    return m_pEngine ? m_pEngine->StopMicTest() : 2;
}

int CVoiceManager::GetTestLevel()
{
    EnsureEngine();
    return m_pEngine ? m_pEngine->GetTestLevel() : 0;
}

int CVoiceManager::StopRecord()
{
    EnsureEngine();
    return m_pEngine ? m_pEngine->StopRecord() : 2;
}

void CVoiceManager::SetServerEngineValue(uint32_t dwValue)
{
    EnsureEngine();
    if (m_pEngine)
        m_pEngine->SetServerEngineValue(dwValue);
}

bool CVoiceManager::CheckServerEngineValue()
{
    EnsureEngine();
    return m_pEngine && m_pEngine->CheckServerEngineValue();
}

// Never creates an engine: a level given before there is one is dropped, not remembered.
void CVoiceManager::SetEngineLevel(int nLevel)
{
    if (m_bInitialised && m_pEngine)
        m_pEngine->SetEngineLevel(nLevel);
}

// The preset is remembered even without an engine, and 0 is answered then, because SwitchEngine
// applies it to the next engine it creates.
int CVoiceManager::SetVoiceFont(int32_t nPreset)
{
    m_nVoiceFontPreset = nPreset;
    return m_pEngine ? m_pEngine->SetVoiceFont(nPreset) : 0;
}

// Without an engine the device manager is used directly, here and in the volume and device-mute
// calls below, so reading or setting a volume does not bring an engine into being.
void CVoiceManager::SetOutputVolume(int nVolume)
{
    if (m_pEngine)
        m_pEngine->SetOutputVolume(nVolume);
    else
        m_devices.SetOutputVolume(nVolume);
}

int CVoiceManager::GetOutputVolume()
{
    return m_pEngine ? m_pEngine->GetOutputVolume() : m_devices.GetOutputVolume();
}

void CVoiceManager::SetCaptureVolume(int nVolume)
{
    if (m_pEngine)
        m_pEngine->SetCaptureVolume(nVolume);
    else
        m_devices.SetCaptureVolume(nVolume);
}

int CVoiceManager::GetCaptureVolume()
{
    return m_pEngine ? m_pEngine->GetCaptureVolume() : m_devices.GetCaptureVolume();
}

double CVoiceManager::GetOutputVolumeStep()
{
    return m_pEngine ? m_pEngine->GetOutputVolumeStep() : m_devices.GetOutputVolumeStep();
}

double CVoiceManager::GetCaptureVolumeStep()
{
    return m_pEngine ? m_pEngine->GetCaptureVolumeStep() : m_devices.GetCaptureVolumeStep();
}

bool CVoiceManager::SetStereoMixerMute(bool bMute)
{
    if (!m_pEngine)
        return m_devices.SetMixerStereoMixerMute(bMute);
    // The engine's call returns nothing, so true here says only that the request was passed on;
    // without an engine the device manager's own result is returned.
    m_pEngine->SetStereoMixerMute(bMute);
    return true;
}

bool CVoiceManager::IsStereoMixerMute()
{
    return m_pEngine ? m_pEngine->IsStereoMixerMute() : m_devices.IsMixerStereoMixerMute();
}

bool CVoiceManager::SetDeviceMicMute(bool bMute)
{
    return m_pEngine ? m_pEngine->SetDeviceMicMute(bMute) : m_devices.SetMicrophoneMute(bMute);
}

void CVoiceManager::SetMicrophoneBoost(bool bOn)
{
    if (m_pEngine)
        m_pEngine->SetMicrophoneBoost(bOn);
    else
        m_devices.SetMicrophoneBoost(bOn);
}

// Lowers the recording volume after a clip report, by more for a higher kind, but only above level
// 600. With a step of 65.535 and a volume of 50000 the level is 762; kind 2 takes off 100, and 662
// steps give 43384.
void CVoiceManager::AdjustCaptureVolume(int nKind)
{
    const double dStep = GetCaptureVolumeStep();
    if (dStep <= 0)
        return;
    const int nLevel = static_cast<int>(GetCaptureVolume() / dStep);
    if (nLevel <= kCaptureLevelLimit)
        return;
    static const int kLowering[] = {0, 50, 100};
    // Kinds outside 0 to 2, negative ones included, take off 150. The level is at least 601 here,
    // so the result cannot fall below 451.
    const int nLower = nKind >= 0 && nKind < 3 ? kLowering[nKind] : 150;
    SetCaptureVolume(static_cast<int>(dStep * (nLevel - nLower)));
}

// One round of the port search. A link ends the polling, and m_bLinked then keeps its value until
// a connect, a disconnect or an engine change clears it, or the timer is started again.
void CVoiceManager::OnLinkTick()
{
    if (!m_pEngine) {
        StopLinkTimer();
        m_bLinked = false;
        return;
    }
    // Asks for a fresh reading; a cached one could still show the delay measured on an earlier
    // port.
    const int32_t nDelay = m_pEngine->GetLinkDelay(0, false);
    m_bLinked = nDelay >= kLinkedLeast && nDelay <= kLinkedMost;
    if (m_bLinked) {
        // Each port is remembered once, so the rotation in ChooseNextPort gives all working ports
        // equal turns.
        if (std::find(m_workingPorts.begin(), m_workingPorts.end(), m_wCurrentPort) == m_workingPorts.end())
            m_workingPorts.push_back(m_wCurrentPort);
        StopLinkTimer();
        return;
    }
    // From a fresh start five failed ticks count up from 0 to 5 and the sixth changes the port,
    // about six seconds in.
    if (m_byFailedTicks < kTicksPerPort) {
        ++m_byFailedTicks;
        return;
    }
    m_byFailedTicks = 0;
    uint16_t wPort = 0;
    if (!ChooseNextPort(wPort)) {
        StopLinkTimer();
        VoiceLogF(L"没有任何可用语音端口\n");
        return;
    }
    m_wCurrentPort = wPort;
    // SetServer moves the engine at once, whereas SetServerPort would only store the port for the
    // next Connect.
    m_pEngine->SetServer(wPort);
    // Starting from 1, not 0, gives each later port five ticks: four that count and a fifth that
    // moves on.
    m_byFailedTicks = 1;
}

// Untried candidates come first and are used up. After them the working ports go round: from 5000,
// 6000 the answer is 5000 and the list becomes 6000, 5000. False, with wPort untouched, when both
// lists are empty.
bool CVoiceManager::ChooseNextPort(uint16_t& wPort)
{
    if (!m_candidatePorts.empty()) {
        wPort = m_candidatePorts.front();
        m_candidatePorts.pop_front();
        return true;
    }
    if (m_workingPorts.empty())
        return false;
    wPort = m_workingPorts.front();
    m_workingPorts.splice(m_workingPorts.end(), m_workingPorts, m_workingPorts.begin());
    return true;
}

void CVoiceManager::PollLinkUnlessRunning()
{
    if (!m_bTimerRunning)
        StartLinkTimer();
}

// Call it only while no timer runs, as both callers check; a second timer would overwrite the id
// needed to stop the first.
void CVoiceManager::StartLinkTimer()
{
    m_bTimerRunning = true;
    m_byFailedTicks = 0;
    // Without a window Windows ignores the id passed in and picks its own, so the returned one
    // must be kept for KillTimer.
    m_nTimerID = ::SetTimer(nullptr, 1, kLinkTimerMs, &LinkTimerProc);
}

// May be called when no timer runs: the zero id skips KillTimer and the fields are simply reset.
void CVoiceManager::StopLinkTimer()
{
    if (m_nTimerID)
        ::KillTimer(nullptr, m_nTimerID);
    m_nTimerID = 0;
    m_bTimerRunning = false;
    m_byFailedTicks = 0;
}

// A service given at construction takes precedence over the process's own. The result can be null,
// so callers check it.
TunneloProxy* CVoiceManager::P2PService() const
{
    return m_pP2P ? m_pP2P : TunneloProxy::GetSingleton();
}

// The record must begin with the stNullUserCmd header, and nLen is its whole size. Without a
// network object the record is dropped after the report, and the caller is not told.
void CVoiceManager::Send(const void* pRecord, int nLen)
{
    if (!m_pNetIO) {
        appAssertReleaseReport("m_pNetIO != NULL", __PRETTY_FUNCTION__, "Voice/VoiceManager", __LINE__);
        return;
    }
    m_pNetIO->NetSendCommand(static_cast<const stNullUserCmd*>(pRecord), nLen);
}

// Opens a talk from this side. The proxy waits in m_pendingProxies, which owns it until the
// answer, the end of the request or a newer request to the same peer. Without a connection service
// nothing is sent.
void CVoiceManager::RequestP2PTalk(uint32_t dwPeerID)
{
    TunneloProxy* pService = P2PService();
    if (!pService)
        return;
    CP2PVoiceProxy* pProxy = new CP2PVoiceProxy(m_pP2P, 0);
    const std::string peer = std::to_string(dwPeerID);
    // The proxy starts with handle 0 because its real one comes from this registration; the same
    // number goes to the peer as the connection id.
    pProxy->m_handle = pService->RegisterP2PConnection(peer.c_str(), pProxy);
    // A second request to the same peer replaces the first.
    auto it = m_pendingProxies.find(dwPeerID);
    if (it != m_pendingProxies.end()) {
        it->second->Release();
        m_pendingProxies.erase(it);
    }
    m_pendingProxies[dwPeerID] = pProxy;
    m_dwCurrentID = dwPeerID;
    stP2PTalkRequestCmd cmd;
    cmd.dwPeerID = dwPeerID;
    cmd.dwConnectionID = pProxy->m_handle;
    Send(&cmd, sizeof(cmd));
}

// Remembers the connection id of an incoming request for AckP2PTalkRequest; a newer request from
// the same user overwrites it.
void CVoiceManager::NoteP2PTalkRequest(uint32_t dwRequesterID, uint32_t dwHandle)
{
    m_requestHandles[dwRequesterID] = dwHandle;
}

void CVoiceManager::AckP2PTalkRequest(uint8_t byAnswer, uint32_t dwPeerID)
{
    auto it = m_requestHandles.find(dwPeerID);
    // Only a request this peer made can be accepted, and only with its own
    // connection id.
    if (it != m_requestHandles.end()) {
        // Copied before its entry is erased. The entry goes whatever the answer is, so a noted
        // request can be accepted only once.
        const uint32_t dwHandle = it->second;
        m_requestHandles.erase(it);
        if (byAnswer == protocol::P2P_TALK_ACCEPTED)
            AcceptP2PTalk(dwPeerID, dwHandle);
    }
    // Sent after AcceptP2PTalk, so this side is already waiting for the connection when the
    // requester learns of the answer.
    stP2PTalkAnswerCmd cmd;
    cmd.dwRequesterID = dwPeerID;
    cmd.byAnswer = byAnswer;
    Send(&cmd, sizeof(cmd));
}

void CVoiceManager::AcceptP2PTalk(uint32_t dwPeerID, uint32_t dwHandle)
{
    m_dwCurrentID = dwPeerID;
    TunneloProxy* pService = P2PService();
    // Without a service the session is still added, but with no proxy, and OnP2PVoicePacket then
    // drops what its voice object produces.
    CP2PVoiceProxy* pProxy = pService ? new CP2PVoiceProxy(m_pP2P, dwHandle) : nullptr;
    // The talk's voice object is joined to the proxy before anything can
    // arrive for it.
    AddP2PVoiceSession(dwPeerID, pProxy);
    if (pProxy)
        pService->WaitingForP2PConnection(dwHandle, pProxy);
}

// Handles the peer's answer to RequestP2PTalk. False means no request to that peer was pending; a
// refusal still answers true.
bool CVoiceManager::OnP2PTalkAnswer(uint32_t dwPeerID, uint8_t byAnswer)
{
    auto it = m_pendingProxies.find(dwPeerID);
    if (it == m_pendingProxies.end())
        return false;
    CP2PVoiceProxy* pProxy = it->second;
    // Out of the map first: from here the proxy is either released or handed to the session, so
    // the map must not release it again.
    m_pendingProxies.erase(it);
    if (byAnswer != protocol::P2P_TALK_ACCEPTED) {
        pProxy->Release();
        return true;
    }
    // The voice object is joined to the proxy before packets can flow.
    AddP2PVoiceSession(dwPeerID, pProxy);
    pProxy->ICEConnectionRun();
    return true;
}

// Withdraws a pending request in either direction and tells the peer. A session already running is
// not touched; RemoveP2PVoiceSession ends that.
void CVoiceManager::RequestEndP2PTalk(uint8_t byReason, uint32_t dwPeerID)
{
    auto it = m_pendingProxies.find(dwPeerID);
    if (it != m_pendingProxies.end()) {
        it->second->Release();
        m_pendingProxies.erase(it);
    }
    m_requestHandles.erase(dwPeerID);
    stP2PTalkEndCmd cmd;
    cmd.byReason = byReason;
    cmd.dwPeerID = dwPeerID;
    Send(&cmd, sizeof(cmd));
}

// Takes over the proxy, which may be null. True says the session is in the list, not that its
// voice object works: the setup result is not looked at, and the object may even be missing, which
// is why the mute calls check it.
bool CVoiceManager::AddP2PVoiceSession(uint32_t dwPeerID, CP2PVoiceProxy* pProxy)
{
    stP2PVoiceSession* pSession = new (std::nothrow) stP2PVoiceSession;
    if (!pSession)
        return false;
    pSession->pVoice.reset(new (std::nothrow) ICEClient);
    pSession->dwPeerID = dwPeerID;
    pSession->pProxy = pProxy;
    // Joined before the object runs: its first packet already finds the proxy.
    if (pSession->pVoice && pProxy)
        pProxy->m_pVoice = pSession->pVoice.get();
    SetUpPeerVoice(pSession->pVoice.get(), pSession);
    m_sessions.push_back(pSession);
    return true;
}

// The caller must already have taken the session out of m_sessions, as both removers do, because
// the record is freed here.
void CVoiceManager::DeleteSession(stP2PVoiceSession* pSession)
{
    // The connection service may be delivering into the voice object, and
    // the voice object's thread may be sending through the proxy.
    // First no delivery into the voice object, then no packet out of it;
    // only then may the proxy and the record go.
    if (pSession->pProxy)
        pSession->pProxy->ReleaseConnection();
    pSession->pVoice.reset();
    if (pSession->pProxy)
        pSession->pProxy->Release();
    delete pSession;
}

// Removes the first session of that peer; false when there is none.
bool CVoiceManager::RemoveP2PVoiceSession(uint32_t dwPeerID)
{
    auto it = std::find_if(m_sessions.begin(), m_sessions.end(), [&](stP2PVoiceSession* p) { return p->dwPeerID == dwPeerID; });
    if (it == m_sessions.end())
        return false;
    stP2PVoiceSession* pSession = *it;
    m_sessions.erase(it);
    DeleteSession(pSession);
    return true;
}

void CVoiceManager::RemoveAllP2PVoiceSessions()
{
    std::list<stP2PVoiceSession*> sessions;
    // The member list is emptied before the first deletion, so a lookup made meanwhile cannot find
    // a session that is half gone.
    sessions.swap(m_sessions);
    for (stP2PVoiceSession* pSession : sessions)
        DeleteSession(pSession);
}

// The pointer stays the manager's and is valid only until that session is removed.
const stP2PVoiceSession* CVoiceManager::FindP2PVoiceSession(uint32_t dwPeerID) const
{
    for (const stP2PVoiceSession* pSession : m_sessions) {
        if (pSession->dwPeerID == dwPeerID)
            return pSession;
    }
    return nullptr;
}

// False when the peer has no session or its session has no voice object; the same holds for
// MuteP2PSpeaker.
bool CVoiceManager::MuteP2PMic(uint32_t dwPeerID, bool bMute)
{
    const stP2PVoiceSession* pSession = FindP2PVoiceSession(dwPeerID);
    if (!pSession || !pSession->pVoice)
        return false;
    pSession->pVoice->MuteMic(bMute);
    return true;
}

bool CVoiceManager::MuteP2PSpeaker(uint32_t dwPeerID, bool bMute)
{
    const stP2PVoiceSession* pSession = FindP2PVoiceSession(dwPeerID);
    if (!pSession || !pSession->pVoice)
        return false;
    pSession->pVoice->Mute(bMute);
    return true;
}

// Carries a packet from a talk's voice object to its proxy. The context is the session given in
// SetUpPeerVoice.
void CVoiceManager::OnP2PVoicePacket(const char* pData, int nLength, void* pContext)
{
    const stP2PVoiceSession* pSession = static_cast<const stP2PVoiceSession*>(pContext);
    if (!pSession)
        return;
    // Equal is refused as well, since the buffer needs one byte for the zero: a length of 19999
    // puts it at index 19999, the last.
    if (nLength >= kLargestP2PPacket) {
        VoiceLogF(L"ICE回调越界：%d\n", nLength);
        return;
    }
    if (!pData || nLength < 0)
        return;
    char buffer[kLargestP2PPacket];
    memcpy(buffer, pData, static_cast<size_t>(nLength));
    buffer[nLength] = 0;
    if (pSession->pProxy)
        pSession->pProxy->Send(buffer, nLength);
}
