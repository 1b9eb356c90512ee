/*
 * Builds and tears down the client's long-lived singletons and runs the user's session on top of
 * them. StartLibrary creates the library objects first and the user objects second, and teardown
 * runs the other way, because the user objects hold pointers into the library ones.
 * BeginUserSession loads the logged-on user's settings and history, and EndUserSession saves them
 * while those objects still exist. ProcessNetCommand pumps received commands to the parsers in
 * short slices. Commands that come before the session can be parked in the delay queue, which
 * ProcessDelayMessage later feeds back through the network service.
 */
#include "IMLib/ClientApplication.h"

#include "IMBaseLib/BackgroundMessageManager.h"
#include "IMBaseLib/LocalDB/HistoryLifeCycle.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/DataList/AnimationFaceHelp.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/IMStateManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/BBNetWorkIOManager.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Net/ClientSocket.h"
#include "IMLib/NetParser/NetCommandManager.h"
#include "IMLib/P2P/P2PHost.h"
#include "IMLib/P2P/TunneloProxy.h"
#include "IMLib/P2P/WyP2PFileTransFacade.h"
#include "IMLib/SoundManager.h"
#include "IMLib/TempFile/TempFileDownloadManager.h"
#include "IMLib/TempFile/TempFileUploadManager.h"
#include "WySystem/FrameAllocator.h"
#include "WySystem/Log.h"
#include "WySystem/SystemInfo.h"
#include "WySystem/TimeCounter.h"
#include "WySystem/WyWindow.h"

#include <cstring>
#include <string>

// Seconds of the latest request, keyed by user id; static, so it is shared without an application
// object.
std::map<uint32_t, uint32_t> CClientApplication::s_requestTimes;

namespace {
const wchar_t kHideWindowClass[] = L"KestrinIM_Default";
const wchar_t kHideWindowTitle[] = L"kestrin_im";
const uint32_t kLongDelayedCommand = 0x10000;
// The presence state that keeps the event sounds silent.
const uint16_t kMuteState = 5;

// Does nothing when the instance does not exist, so teardown may name objects that were never made
// or are already gone.
template <class T>
void Remove()
{
    if (Singleton<T>::GetSingleton())
        Singleton<T>::RemoveInstance();
}

// Returns the existing instance or creates it, which makes repeated set-up calls harmless. The
// result can be null, which is why many callers test it.
template <class T>
T* Make()
{
    return Singleton<T>::GetSingleton() ? Singleton<T>::GetSingleton() : Singleton<T>::NewInstance();
}

// What the peer-to-peer bindings reach of the running client.
class CClientP2PHost : public IP2PHost {
public:
    HWND GetMainWindow() override
    {
        // The singletons are looked up on each call and not kept, because this object outlives
        // them; after teardown the answers are null or false.
        CClientApplication* pApp = CClientApplication::GetSingleton();
        return pApp ? pApp->GetMainFrame() : nullptr;
    }
    bool GetMainCharID(uint32_t& dwID) override
    {
        CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
        if (!pMainChar)
            return false;
        dwID = pMainChar->m_id;
        return true;
    }
    IWYNetworkIO* GetMainConnection() override { return CClientNetService::GetSingleton(); }
};

// Lives for the process, so it outlives the bindings that keep it.
CClientP2PHost g_p2pHost;

// The history ages its rows by the server's clock once the server has told it.
uint32_t KnownServerSeconds()
{
    // An offset of 0 counts as not yet told, and the function then returns 0 instead of a time
    // based on the local clock alone.
    const CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    return pTime && pTime->GetServerOffset() != 0 ? pTime->GetServerTime() : 0;
}

std::string AccountOf(const CMainCharBase& mainChar)
{
    // The account is a fixed-size array that may be filled to its last byte without a terminator,
    // so the length is bounded by the array.
    return std::string(mainChar.m_account, strnlen(mainChar.m_account, sizeof(mainChar.m_account)));
}

// The user's config.ini is written before his history opens, and on his
// first logon here his folder does not exist yet.
void MakeUserFolder(uint32_t dwUserID)
{
    CreateUsersFolder();
    const std::wstring folder = GetUserFolderPath(dwUserID);
    if (!folder.empty())
        CreateDirectoryW(folder.c_str(), nullptr);
}

// The temporary-file servers are logged on to as the user, and his pictures
// go into his own folder; the chat windows may not have made the managers
// yet.
void GiveTempFilesTheUser(uint32_t dwUserID)
{
    // Made here if needed, so the user id is set whether or not a chat window came first. Both
    // managers are removed again at teardown.
    CTempFileDownloadManager* pDownload = Make<CTempFileDownloadManager>();
    if (pDownload) {
        pDownload->SetUserID(dwUserID);
        pDownload->SetReceiveFolder(GetSRImagePath(dwUserID));
    }
    if (CTempFileUploadManager* pUpload = Make<CTempFileUploadManager>())
        pUpload->SetUserID(dwUserID);
}
} // namespace

CClientApplication::CClientApplication() : m_pDelayQueue(new CSafeStreamQueue(kDelayQueueBytes))
{
    m_parsers.CreateParsers();
}

// The session ends first, because saving needs the main character and the parameter objects. The
// parsers are cleared only after the network service is gone, since its receive queue points to
// them.
CClientApplication::~CClientApplication()
{
    EndUserSession();
    if (IsLibraryStarted()) {
        DestroyUserObjects();
        DestroyLibraryObjects();
        m_byFlags &= ~FLAG_LIBRARY;
    }
    m_pDelayQueue.reset();
    m_parsers.ClearParsers();
    m_pHideWindow.reset();
}

int CClientApplication::StartLibrary()
{
    // A second start tears everything down and builds it anew, so no object keeps state from the
    // earlier run.
    if (IsLibraryStarted()) {
        EndUserSession();
        DestroyUserObjects();
        DestroyLibraryObjects();
        m_byFlags &= ~FLAG_LIBRARY;
    }
    CreateLibraryObjects();
    CreateUserObjects();
    m_byFlags |= FLAG_LIBRARY;
    ClearLogFiles();
    WriteLogSystemInfo();
    return 1;
}

uint32_t CClientApplication::ReadFrameSize(const wchar_t* pszProfile)
{
    // A missing entry gives the default size. The result is held between kMinFrameSize and
    // kMaxFrameSize, both of which are allowed values.
    const UINT nSize = GetPrivateProfileIntW(L"Setting", L"FrameSize", kDefaultFrameSize, pszProfile);
    if (nSize >= kMaxFrameSize)
        return kMaxFrameSize;
    if (nSize <= kMinFrameSize)
        return kMinFrameSize;
    return nSize;
}

void CClientApplication::CreateLibraryObjects()
{
    // The frame allocator comes up before every other object and is destroyed after them all in
    // DestroyLibraryObjects.
    FrameAllocator::init(ReadFrameSize());
    Make<CTimeCounter>();
    Make<CRelationManager>();
    Make<CSystemMessageManager>();
    Make<CBackgroundMessageManager>();
    Make<CIMInfoNotifyQueue>();
    CMainCharacter* pMainChar = Make<CMainCharacter>();
    if (CSysParameter* pSys = Make<CSysParameter>())
        pSys->LoadParameter();
    CIMTimeManager* pTime = Make<CIMTimeManager>();
    CClientNetService* pNet = Make<CClientNetService>();
    pNet->Init();
    // The queue borrows the parser manager, a member of this application, so the network service
    // must be removed before the parsers are cleared.
    pNet->GetReceiveQueue()->m_pParserManager = &m_parsers;
    pTime->SetNetworkIO(pNet);
    // The presence manager puts its handler on the hidden window's timer.
    CreateHideWindow();
    CIMStateManager* pStates = Make<CIMStateManager>();
    // The tables and parsers reach the user and the presence of others
    // through the session, from the logon's data phase on.
    SetHistorySession(pMainChar, pStates);
    SetServerSecondsSource(KnownServerSeconds);
}

void CClientApplication::CreateUserObjects()
{
    if (CUserParameter* pUser = Make<CUserParameter>())
        pUser->SetConfigPathSource(GetUserConfigPath);
    Make<CSkinParameter>();
    if (CBBNetWorkIOManager* pSecondary = Make<CBBNetWorkIOManager>())
        pSecondary->Init(&m_parsers);
    if (TunneloProxy* pProxy = Make<TunneloProxy>())
        pProxy->SetHost(&g_p2pHost);
    // The sound manager receives the main character made by CreateLibraryObjects, so this function
    // has to run after that one.
    if (CSoundManager* pSound = Make<CSoundManager>())
        pSound->SetMainChar(CMainCharacter::GetSingleton());
}

void CClientApplication::StartFileTransfer()
{
    // An existing facade already has its host, so a second call changes nothing. BeginUserSession
    // calls this as well, in case nobody did before.
    if (CWyP2PFileTransFacade::GetSingleton())
        return;
    if (CWyP2PFileTransFacade* pFacade = Make<CWyP2PFileTransFacade>())
        pFacade->SetHost(&g_p2pHost);
}

void CClientApplication::DestroyUserObjects()
{
    // The temporary-file workers use the secondary connections: they stop
    // before those go.
    Remove<CTempFileUploadManager>();
    Remove<CTempFileDownloadManager>();
    Remove<CUserParameter>();
    Remove<CSkinParameter>();
    Remove<CBBNetWorkIOManager>();
    Remove<CSoundManager>();
    Remove<TunneloProxy>();
    Remove<CWyP2PFileTransFacade>();
}

void CClientApplication::CreateHideWindow()
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.hInstance = m_hInstance ? m_hInstance : GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(2));
    wc.lpszClassName = kHideWindowClass;
    CWyWindowManager::RegisterClassW(&wc);
    // The wrapper object survives DestroyHideWindow, so a restart of the library reuses it and
    // only creates a new window.
    if (!m_pHideWindow)
        m_pHideWindow.reset(new CHelpHideWindow);
    m_pHideWindow->CreateEx(0, kHideWindowClass, kHideWindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, wc.hInstance, nullptr);
    m_pHideWindow->ShowWindow(SW_HIDE);
    // The window manager is given a plain pointer; m_pHideWindow stays the owner and must outlive
    // the entry.
    Make<CWyWindowManager>()->AddWindow(m_pHideWindow->GetHwnd(), m_pHideWindow.get());
    SetTimer(m_pHideWindow->GetHwnd(), CHelpHideWindow::kTimerPresenceCheck, kPresenceTimerMs, nullptr);
}

void CClientApplication::DestroyHideWindow()
{
    // The manager goes first, so its borrowed pointer is dropped before the window is destroyed.
    // The wrapper itself is kept for the next CreateHideWindow.
    Remove<CWyWindowManager>();
    if (m_pHideWindow)
        m_pHideWindow->Destroy();
}

void CClientApplication::DestroyLibraryObjects()
{
    // The temporary-file workers use the secondary connections and the main
    // frame: they stop before either goes.
    Remove<CTempFileUploadManager>();
    Remove<CTempFileDownloadManager>();
    // The history's pointers and the clock source are withdrawn before the objects behind them are
    // removed.
    SetHistorySession(nullptr, nullptr);
    SetServerSecondsSource(nullptr);
    // The time manager is removed later than the network service, so it must give up its pointer
    // to that service now.
    if (CIMTimeManager* pTime = CIMTimeManager::GetSingleton())
        pTime->SetNetworkIO(nullptr);
    Remove<CMainCharacter>();
    Remove<CClientNetService>();
    Remove<CIMStateManager>();
    Remove<CIMTimeManager>();
    Remove<CSysParameter>();
    DestroyHideWindow();
    Remove<CRelationManager>();
    Remove<CIMInfoNotifyQueue>();
    Remove<CBackgroundMessageManager>();
    Remove<CSystemMessageManager>();
    Remove<CTimeCounter>();
    FrameAllocator::destroy();
}

int CClientApplication::BeginUserSession()
{
    if (IsUserSessionBegun())
        return 1;
    // A session begun before the shell finished its start still sends files.
    StartFileTransfer();
    if (CMainCharacter* pMainChar = CMainCharacter::GetSingleton())
        LoadUserSession(*pMainChar);
    // Set only after loading, so commands that arrive while the user's data is being loaded can
    // still be parked. It is set even when there is no main character.
    m_byFlags |= FLAG_SESSION;
    return 1;
}

void CClientApplication::LoadUserSession(CMainCharacter& mainChar)
{
    const uint32_t dwUserID = mainChar.m_id;
    const std::string account = AccountOf(mainChar);
    MakeUserFolder(dwUserID);
    // The user is added to the logon history and the file is saved at once, not only when the
    // session ends.
    if (CSysParameter* pSys = CSysParameter::GetSingleton()) {
        pSys->AddHistoryUser(account.c_str(), dwUserID);
        pSys->SaveConfigFile(true);
    }
    CUserParameter* pUser = CUserParameter::GetSingleton();
    // Must come before the default state is read further down, since that state belongs to the
    // parameters loaded here.
    if (pUser)
        pUser->LoadUserParameter(dwUserID, mainChar.m_initialState);
    if (CSkinParameter* pSkin = CSkinParameter::GetSingleton())
        pSkin->LoadSkinParameter();
    CAnimationFaceHelp::GetSingleton(&mainChar);
    OpenLocalDB(mainChar);
    // Only ever switches the sounds off; with any other default state the setting stays as it is.
    if (pUser && pUser->GetDefaultState() == kMuteState)
        mainChar.m_sysSet.voiceSetExtra.byAllSoundsOff = 1;
    GiveTempFilesTheUser(dwUserID);
}

void CClientApplication::EndUserSession()
{
    // Makes a second call harmless: the destructor and a restart both call this without knowing
    // whether a session is open.
    if (!IsUserSessionBegun())
        return;
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (pMainChar) {
        StopHideTimer(CHelpHideWindow::kTimerState);
        SaveMainCharSetting(*pMainChar);
        SaveAllToLocalDB(*pMainChar);
    }
    // Without a main character the account is passed as null. The temporary string behind c_str()
    // lives until the call has returned.
    if (CUserParameter* pUser = CUserParameter::GetSingleton())
        pUser->SaveUserParameter(pMainChar ? AccountOf(*pMainChar).c_str() : nullptr);
    if (CSysParameter* pSys = CSysParameter::GetSingleton())
        pSys->SaveConfigFile(false);
    m_byFlags &= ~FLAG_SESSION;
}

int CClientApplication::GetLogonPhase() const
{
    // Relies on the order of the logon steps: every step from LOGON_SERVER to LOGON_DATA, both
    // included, counts as phase 1. Online is 2 and all else is 0.
    if (m_nLogonStep >= LOGON_SERVER && m_nLogonStep <= LOGON_DATA)
        return 1;
    return m_nLogonStep == LOGON_ONLINE ? 2 : 0;
}

int CClientApplication::ProcessNetCommand()
{
    if (!IsLibraryStarted())
        return 0;
    CClientNetService* pNet = CClientNetService::GetSingleton();
    if (!pNet)
        return 0;
    // A broken connection while online is the reconnection policy's matter;
    // what it received waits until then.
    if (m_nLogonStep == LOGON_ONLINE && pNet->IsDisconnect())
        return 0;
    // A parser may run a message loop of its own, for example for a dialog, and WM_NET_COMMANDS
    // would then call this function again. The nested call returns 0 and leaves the queue to the
    // outer one.
    if (m_bPumping)
        return 0;
    m_bPumping = true;
    // Clears the flag on every way out, an exception included; if it stayed set, no command would
    // be processed again.
    struct Reset {
        bool& b;
        ~Reset() { b = false; }
    } reset{m_bPumping};
    // The queue gets a slice of kPumpSliceMs. If it reports that it did not finish, a message is
    // posted to the main frame to come back, so window messages get their turn in between.
    if (!pNet->GetReceiveQueue()->ParaseCommand(kPumpSliceMs))
        ::PostMessageW(m_hMainFrame, WM_NET_COMMANDS, 0, 0);
    if (CBBNetWorkIOManager* pSecondary = CBBNetWorkIOManager::GetSingleton())
        pSecondary->DispatchAll();
    return 1;
}

// True means the queue took the command. False leaves it with the caller: the session has begun,
// the queue is gone, the command is null or empty, or the push failed.
bool CClientApplication::ParkDelayedCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    if (IsUserSessionBegun() || !m_pDelayQueue || !pCmd || nLen == 0)
        return false;
    m_pDelayQueue->Lock();
    const bool bParked = m_pDelayQueue->Push(pCmd, nLen);
    m_pDelayQueue->Unlock();
    return bParked;
}

void CClientApplication::ProcessDelayMessage()
{
    if (!m_pDelayQueue)
        return;
    CClientNetService* pNet = CClientNetService::GetSingleton();
    for (;;) {
        SetFrameAllocator scope;
        CStreamQueue::stMsg msg = {};
        void* pCopy = nullptr;
        m_pDelayQueue->Lock();
        const int nResult = m_pDelayQueue->Pop(msg, UINT32_MAX);
        // The bytes are copied while the lock is held, because msg.pData belongs to the queue and
        // another thread may push as soon as it is released.
        if (nResult == CStreamQueue::Pop_Done && msg.nLength > 0) {
            pCopy = FrameAllocator::alloc(msg.nLength);
            if (pCopy)
                memcpy(pCopy, msg.pData, msg.nLength);
        }
        // Released before the command is delivered, so nothing that delivery sets off has to wait
        // for this lock.
        m_pDelayQueue->Unlock();
        if (nResult != CStreamQueue::Pop_Done)
            break;
        // An empty entry or a failed allocation loses only this one command; the loop goes on with
        // the next.
        if (!pCopy)
            continue;
        // Only logged, not refused: a command of 65536 bytes passes silently, one of 65537 is
        // noted, and both are delivered.
        if (msg.nLength > kLongDelayedCommand)
            Release_WriteLogF("CClientApplication::ProcessDelayMessage. msg.size is %d\n", static_cast<int>(msg.nLength));
        if (pNet)
            pNet->NetSendCommandToMe(static_cast<const stNullUserCmd*>(pCopy), static_cast<int>(msg.nLength));
        FrameAllocator::_free(pCopy);
    }
    // The queue serves once. After it is drained, ParkDelayedCommand returns false for the rest of
    // this object's life, and another call here returns at once.
    m_pDelayQueue.reset();
}

void CClientApplication::SetUserRequestTime(uint32_t dwUserID)
{
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    CTimeCounter* pCounter = CTimeCounter::GetSingleton();
    // A later request overwrites the earlier time. Without a time manager the local counter is
    // used in whole seconds, so 5999 milliseconds give 5; with neither clock the time is 0.
    s_requestTimes[dwUserID] = pTime ? pTime->GetServerTime() : (pCounter ? pCounter->GetMilliseconds() / 1000 : 0);
}

bool CClientApplication::GetUserRequestTime(uint32_t dwUserID, uint32_t& dwTime)
{
    // Looked up with find, because operator[] would add an entry for a user who was never asked
    // about. dwTime is left alone when false is returned.
    std::map<uint32_t, uint32_t>::const_iterator it = s_requestTimes.find(dwUserID);
    if (it == s_requestTimes.end())
        return false;
    dwTime = it->second;
    return true;
}
