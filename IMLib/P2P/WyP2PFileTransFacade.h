#pragma once
// Files sent from user to user directly, through the outside library
// wyP2PFileTrans, bound at run time. The facade starts the library for the
// logged-on user, hands it the chat windows' send, accept and cancel
// requests, relays its signalling to the peer through the server (channel
// 1 of 11/9) and turns its transfer events into messages to the main frame
// (WM_FILETRANS_*). Its own operations run on the UI thread; the library's
// callbacks come on the library's threads.
#include "IMLib/P2P/SignalingRelay.h"
#include "Platform/Outside/wyP2PFileTrans/wyP2PFileTrans.h"
#include "WySystem/DllBase.h"
#include "WySystem/Lock.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class IP2PHost;
class CWyP2PFileTransFacade;

// Binds "wyP2PFileTrans.dll" and its export "CreateLibJingleApp".
class CWyP2PFileTransDll : public CDllBase {
public:
    bool Load(const wchar_t* pszFileName) override;
    PFN_CreateLibJingleApp m_pCreateLibJingleApp = nullptr;
};

class CIMSignalingAdapter : public IFileTransSignalingIO {
public:
    CIMSignalingAdapter() : m_relay(1) {}
    void SetHost(IP2PHost* pHost) { m_relay.SetHost(pHost); }
    void ProcessXmppIqs(const char* pszText, int nLen) override { m_relay.ProcessXmppIqs(pszText, nLen); }
    void Reserved() override {}
    void TransformAdapterIq(const std::string& stanza, bool bSelfClosing) { m_relay.TransformAdapterIq(stanza, bSelfClosing); }

private:
    CSignalingRelay m_relay;
};

// Turns each library event into one synchronous message to the main frame.
// An offered file whose name is no bare file name is refused at once and
// never reaches the windows.
class CFileTransEvent : public IFileTransEvent {
public:
    explicit CFileTransEvent(CWyP2PFileTransFacade* pFacade) : m_pFacade(pFacade) {}

    void OnSendStart(uint32_t dwID, const char* pszPeer, const char* pszFileName, uint32_t dwSize) override;
    void OnRecvRequest(uint32_t dwID, const char* pszPeer, const char* pszFileName, uint32_t dwSize) override;
    void OnSendConnected(uint32_t dwID, const char* pszPeer) override;
    void OnRecvConnected(uint32_t dwID, const char* pszPeer) override;
    void OnSendProgress(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) override;
    void OnRecvProgress(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) override;
    void OnSendComplete(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) override;
    void OnRecvComplete(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) override;
    void OnSendLocalCancel(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) override;
    void OnSendRemoteCancel(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) override;
    void OnRecvLocalCancel(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) override;
    void OnRecvRemoteCancel(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) override;
    void OnSendError(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) override;
    void OnRecvError(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) override;

private:
    void Post(UINT nMessage, uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed);

    CWyP2PFileTransFacade* m_pFacade;
    // Offers refused for their name: their later events stay here too.
    std::set<uint32_t> m_refused;
    zLock m_refusedLock;
};

class CWyP2PFileTransFacade : public Singleton<CWyP2PFileTransFacade> {
public:
    // Binds "wyP2PFileTrans.dll" (or another file, for tests). When it
    // cannot be loaded a message box says so, once, and every later library
    // call is skipped.
    CWyP2PFileTransFacade();
    explicit CWyP2PFileTransFacade(const wchar_t* pszLibrary);
    ~CWyP2PFileTransFacade() override;
    CWyP2PFileTransFacade(const CWyP2PFileTransFacade&) = delete;
    CWyP2PFileTransFacade& operator=(const CWyP2PFileTransFacade&) = delete;

    // Before any other call; the host outlives the facade.
    void SetHost(IP2PHost* pHost);
    IP2PHost* GetHost() const { return m_pHost; }

    // Makes and starts the library object once, for the main character.
    void Init();
    // Announces the sender to the peer (11/9 with no text) and offers the
    // file; the transfer id, or 0 for peer 0 or without the library.
    uint32_t SendFile(uint32_t dwPeerID, const char* pszPath);
    // A file accepted here is marked, once it is complete, as one from the
    // Internet zone (its "Zone.Identifier" stream says ZoneId=3).
    bool AcceptFile(uint32_t dwTransID, const char* pszSavePath);
    void CancelFile(uint32_t dwTransID);
    // The library's thread, as a receive ends: marks a complete file and
    // forgets the transfer's path.
    void EndReceive(uint32_t dwTransID, bool bComplete);
    // A peer's signalling text from 11/9 on channel 1.
    void PushSignal(const char* pszText, uint32_t nLen);

    bool IsLibraryLoaded() const { return m_dll.m_pCreateLibJingleApp != nullptr; }
    bool HasLibraryObject() const { return m_pLibrary != nullptr; }

    // Where an offered file goes: the receive folder (ending in a
    // backslash) and the offered name, or empty when the name is no bare
    // file name. The chat windows accept files only into such paths.
    static std::string MakeReceivePath(const std::string& folder, const char* pszFileName);

private:
    ILibJingleApp* m_pLibrary = nullptr;
    CWyP2PFileTransDll m_dll;
    CIMSignalingAdapter m_adapter;
    CFileTransEvent m_event;
    IP2PHost* m_pHost = nullptr;
    // Accepted receives by transfer id: AcceptFile adds on the UI thread,
    // the library's end events take them away on its threads.
    std::map<uint32_t, std::string> m_savePaths;
    zLock m_savePathLock;
};
