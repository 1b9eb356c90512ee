/*
 * Runs peer-to-peer file transfers through a library bound at run time. The library object is made
 * on the first send or on a peer's empty signal, and is handed the signalling adapter and the
 * event object. Requests go down from the facade to the library; its events come back through
 * CFileTransEvent, which sends them to the main window as synchronous messages. Two locked
 * containers steer the receiving side: ids of refused offers, whose events are dropped, and save
 * paths of accepted files, needed when a receive ends. SetHost has to come before the first send
 * or signal.
 */
#include "IMLib/P2P/WyP2PFileTransFacade.h"

#include "IMLib/Net/WYNetworkIO.h"
#include "IMLib/P2P/P2PHost.h"
#include "IMLib/Protocol/P2PCmd.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Reads leading decimal digits, so "1204" gives 1204; null or text without a number gives 0.
uint32_t PeerNumber(const char* pszPeer)
{
    return pszPeer ? static_cast<uint32_t>(strtoul(pszPeer, nullptr, 10)) : 0;
}

// The longest value, 4294967295, takes 10 digits and a NUL, well within the 32 bytes.
void DecimalText(uint32_t dwID, char (&szOut)[32])
{
    memset(szOut, 0, sizeof(szOut));
    snprintf(szOut, sizeof(szOut), "%u", dwID);
}

// The mark of a file that came from the Internet zone: the shell, Office
// and the script hosts then warn before they open or run it.
const char kInternetZone[] = "[ZoneTransfer]\r\nZoneId=3\r\n";

bool MarkFromInternet(const std::string& path)
{
    // The suffix names an alternate data stream of the file, so the file's own content stays
    // untouched. On a file system without such streams the open fails and the result is false.
    HANDLE h = CreateFileA((path + ":Zone.Identifier").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    // The array's size counts its closing NUL, which must not go into the stream: 27 - 1 = 26
    // bytes.
    const DWORD dwLength = static_cast<DWORD>(sizeof(kInternetZone) - 1);
    const bool bOk = WriteFile(h, kInternetZone, dwLength, &dwWritten, nullptr) && dwWritten == dwLength;
    CloseHandle(h);
    return bOk;
}
} // namespace

bool CWyP2PFileTransDll::Load(const wchar_t* pszFileName)
{
    // Cleared first, so a failed load leaves null, which Init and IsLibraryLoaded test for.
    m_pCreateLibJingleApp = nullptr;
    if (!LoadModule(pszFileName))
        return false;
    return Resolve(m_pCreateLibJingleApp, "CreateLibJingleApp");
}

void CFileTransEvent::Post(UINT nMessage, uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone,
                           const char* pszFileName, uint32_t dwSpeed)
{
    {
        // Held only for the lookup: SendMessageW below blocks until the window's thread has
        // handled the message, and no lock may be held that long.
        CSafeLock guard(&m_refusedLock);
        if (m_refused.count(dwID))
            return;
    }
    IP2PHost* pHost = m_pFacade->GetHost();
    HWND hWnd = pHost ? pHost->GetMainWindow() : nullptr;
    if (!hWnd)
        return;
    // The structure and the name it points to are only lent for the length of the call, so a
    // handler that needs them later must copy them. Note that the speed comes before the name
    // here, unlike in the parameters.
    stFileTransEventInfo info = {PeerNumber(pszPeer), dwID, dwSize, dwDone, dwSpeed, pszFileName};
    SendMessageW(hWnd, nMessage, reinterpret_cast<WPARAM>(&info), 0);
}

void CFileTransEvent::OnSendStart(uint32_t dwID, const char* pszPeer, const char* pszFileName, uint32_t dwSize)
{
    Post(WM_FILETRANS_SEND_START, dwID, pszPeer, dwSize, 0, pszFileName, 0);
}

void CFileTransEvent::OnRecvRequest(uint32_t dwID, const char* pszPeer, const char* pszFileName, uint32_t dwSize)
{
    // The name comes from the peer and becomes part of a path.
    if (!appIsBareFileNameA(pszFileName)) {
        Release_WriteLogF("p2p: refused the offered file name of %s\n", pszPeer ? pszPeer : "");
        {
            // Recorded before the cancel, because the cancel itself can raise an event for this
            // id, and Post must already know to drop it.
            CSafeLock guard(&m_refusedLock);
            m_refused.insert(dwID);
        }
        m_pFacade->CancelFile(dwID);
        return;
    }
    Post(WM_FILETRANS_RECV_REQUEST, dwID, pszPeer, dwSize, 0, pszFileName, 0);
}

void CFileTransEvent::OnSendConnected(uint32_t dwID, const char* pszPeer)
{
    // The connected events carry no size and a null file name; handlers must know the transfer by
    // its id.
    Post(WM_FILETRANS_SEND_CONNECTED, dwID, pszPeer, 0, 0, nullptr, 0);
}

void CFileTransEvent::OnRecvConnected(uint32_t dwID, const char* pszPeer)
{
    Post(WM_FILETRANS_RECV_CONNECTED, dwID, pszPeer, 0, 0, nullptr, 0);
}

#define FILETRANS_EVENT(Name, Message)                                                                                    \
    void CFileTransEvent::Name(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, \
                               uint32_t dwSpeed)                                                                          \
    {                                                                                                                     \
        Post(Message, dwID, pszPeer, dwSize, dwDone, pszFileName, dwSpeed);                                               \
    }

// A receive that ends lets its saved path go; a complete one marks the
// file first, so whoever is told of it finds it marked.
#define FILETRANS_RECV_END_EVENT(Name, Message, bComplete)                                                                \
    void CFileTransEvent::Name(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, \
                               uint32_t dwSpeed)                                                                          \
    {                                                                                                                     \
        m_pFacade->EndReceive(dwID, bComplete);                                                                           \
        Post(Message, dwID, pszPeer, dwSize, dwDone, pszFileName, dwSpeed);                                               \
    }

// Send events use the plain form even when they end a transfer, since only accepted receives have
// an entry in m_savePaths.
FILETRANS_EVENT(OnSendProgress, WM_FILETRANS_SEND_PROGRESS)
FILETRANS_EVENT(OnRecvProgress, WM_FILETRANS_RECV_PROGRESS)
FILETRANS_EVENT(OnSendComplete, WM_FILETRANS_SEND_COMPLETE)
FILETRANS_RECV_END_EVENT(OnRecvComplete, WM_FILETRANS_RECV_COMPLETE, true)
FILETRANS_EVENT(OnSendLocalCancel, WM_FILETRANS_SEND_LOCAL_CANCEL)
FILETRANS_EVENT(OnSendRemoteCancel, WM_FILETRANS_SEND_REMOTE_CANCEL)
FILETRANS_RECV_END_EVENT(OnRecvLocalCancel, WM_FILETRANS_RECV_LOCAL_CANCEL, false)
FILETRANS_RECV_END_EVENT(OnRecvRemoteCancel, WM_FILETRANS_RECV_REMOTE_CANCEL, false)
FILETRANS_EVENT(OnSendError, WM_FILETRANS_SEND_ERROR)
FILETRANS_RECV_END_EVENT(OnRecvError, WM_FILETRANS_RECV_ERROR, false)

#undef FILETRANS_EVENT
#undef FILETRANS_RECV_END_EVENT

CWyP2PFileTransFacade::CWyP2PFileTransFacade() : CWyP2PFileTransFacade(L"wyP2PFileTrans.dll") {}

// A failed load still leaves a usable object: the factory pointer stays null, so Init returns at
// its first check.
CWyP2PFileTransFacade::CWyP2PFileTransFacade(const wchar_t* pszLibrary) : m_event(this)
{
    if (!m_dll.Load(pszLibrary))
        appMessageBox(L"p2p模块载入失败！", L"错误！", MB_OK);
}

CWyP2PFileTransFacade::~CWyP2PFileTransFacade()
{
    // Released in the body, while the DLL wrapper, the adapter and the event object are still
    // alive; members are destroyed only afterwards.
    if (m_pLibrary && m_dll.IsLoaded())
        m_pLibrary->Release();
    m_pLibrary = nullptr;
}

void CWyP2PFileTransFacade::SetHost(IP2PHost* pHost)
{
    m_pHost = pHost;
    m_adapter.SetHost(pHost);
}

void CWyP2PFileTransFacade::Init()
{
    // Makes repeated calls harmless, which lets SendFile and PushSignal call Init freely.
    if (m_pLibrary || !m_dll.m_pCreateLibJingleApp)
        return;
    // Without a main character the library is not made yet, so a later
    // call can still start it for the user.
    uint32_t dwOwnID = 0;
    if (!m_pHost || !m_pHost->GetMainCharID(dwOwnID)) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    m_pLibrary = m_dll.m_pCreateLibJingleApp();
    if (!m_pLibrary)
        return;
    char szOwnID[32];
    DecimalText(dwOwnID, szOwnID);
    // The library gets pointers to two members of this facade, which is why the facade must
    // outlive the library object and cannot be copied.
    m_pLibrary->Init(szOwnID, &m_adapter, &m_event);
}

uint32_t CWyP2PFileTransFacade::SendFile(uint32_t dwPeerID, const char* pszPath)
{
    // May leave m_pLibrary null, so it is tested again below before the file is offered.
    Init();
    stP2PSignalCmd announce;
    announce.dwPeerID = dwPeerID;
    announce.byChannel = protocol::P2P_CHANNEL_FILETRANS;
    // Sent before the offer: on the peer's side an empty signal makes PushSignal start the
    // library, ready for the signalling that follows.
    if (IWYNetworkIO* pNetIO = m_pHost ? m_pHost->GetMainConnection() : nullptr)
        pNetIO->NetSendCommand(announce, sizeof(announce));
    if (!m_pLibrary || dwPeerID == 0)
        return 0;
    char szPeer[32];
    DecimalText(dwPeerID, szPeer);
    return m_pLibrary->SendFile(szPeer, pszPath);
}

bool CWyP2PFileTransFacade::AcceptFile(uint32_t dwTransID, const char* pszSavePath)
{
    if (!m_pLibrary) {
        appAssertReleaseReport("m_pLibJingleApp", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    // Kept before the library starts: the receive may end before it returns.
    {
        // The lock ends before the library is called, because EndReceive takes it on the library's
        // thread. An id still in the map is turned down: a second accept of transfer 7 returns
        // false and leaves the first one's path in place.
        CSafeLock guard(&m_savePathLock);
        if (m_savePaths.count(dwTransID))
            return false;
        m_savePaths[dwTransID] = pszSavePath ? pszSavePath : "";
    }
    if (m_pLibrary->AcceptFile(dwTransID, pszSavePath))
        return true;
    // The library refused, so no end event can be relied on to remove the entry; left behind, it
    // would block a later accept of the same id. If EndReceive already took it, the erase does
    // nothing.
    CSafeLock guard(&m_savePathLock);
    m_savePaths.erase(dwTransID);
    return false;
}

void CWyP2PFileTransFacade::EndReceive(uint32_t dwTransID, bool bComplete)
{
    std::string path;
    {
        CSafeLock guard(&m_savePathLock);
        // No entry means the transfer was never accepted here or has already ended, so a repeated
        // end event does nothing.
        auto it = m_savePaths.find(dwTransID);
        if (it == m_savePaths.end())
            return;
        // The path is moved out under the lock so that the file is written without holding it.
        path.swap(it->second);
        m_savePaths.erase(it);
    }
    // A failed mark is only logged; the completion message still goes to the window.
    if (bComplete && !MarkFromInternet(path))
        Release_WriteLogF("p2p: the received file %s could not be marked as from the Internet\n", path.c_str());
}

// Also called from OnRecvRequest to refuse an offer. It leaves m_savePaths alone: the entry of an
// accepted file goes when the library reports the end of the receive.
void CWyP2PFileTransFacade::CancelFile(uint32_t dwTransID)
{
    if (!m_pLibrary) {
        appAssertReleaseReport("m_pLibJingleApp", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    m_pLibrary->CancelFile(dwTransID);
}

void CWyP2PFileTransFacade::PushSignal(const char* pszText, uint32_t nLen)
{
    // An empty signal is the peer's announcement from SendFile. Text does not start the library,
    // and is dropped while there is none.
    if (nLen == 0) {
        Init();
        return;
    }
    if (m_pLibrary)
        m_pLibrary->PushSignal(pszText, static_cast<int>(nLen));
}

std::string CWyP2PFileTransFacade::MakeReceivePath(const std::string& folder, const char* pszFileName)
{
    // Applies the same name test as OnRecvRequest, so a name with a path in it cannot lead out of
    // the folder.
    if (folder.empty() || !appIsBareFileNameA(pszFileName))
        return std::string();
    // Joined without a separator: "C:\in\" and "a.txt" give "C:\in\a.txt", but "C:\in" would give
    // "C:\ina.txt".
    return folder + pszFileName;
}
