#pragma once
// The peer-to-peer file-transfer library wyP2PFileTrans as the client binds
// it by name: the export "CreateLibJingleApp" makes one library object,
// which moves files directly between two clients. The two libraries find
// each other through signalling texts made of "<iq" stanzas (attributes to,
// from, type and id) that the client relays through its server.
//
// The library calls the signalling and event interfaces on threads of its
// own. It never holds a lock of its own while it calls them, so their
// handlers may call the library back. Texts and paths are 8-bit in the
// system's ANSI code page; peers are user ids in decimal.
//
// Interfaces keep this slot order and have no virtual destructors.
#include <cstdint>

// What the library asks of the client.
struct IFileTransSignalingIO {
    // Slot 0: carry a signalling text to the peer named in its stanzas.
    virtual void ProcessXmppIqs(const char* pszText, int nLen) = 0;
    // Slot 1: reserved; the client does nothing.
    virtual void Reserved() = 0;
};

// Transfer events. Every slot starts with the transfer id and the peer.
struct IFileTransEvent {
    virtual void OnSendStart(uint32_t dwID, const char* pszPeer, const char* pszFileName, uint32_t dwSize) = 0;
    virtual void OnRecvRequest(uint32_t dwID, const char* pszPeer, const char* pszFileName, uint32_t dwSize) = 0;
    virtual void OnSendConnected(uint32_t dwID, const char* pszPeer) = 0;
    virtual void OnRecvConnected(uint32_t dwID, const char* pszPeer) = 0;
    virtual void OnSendProgress(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) = 0;
    virtual void OnRecvProgress(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) = 0;
    virtual void OnSendComplete(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) = 0;
    virtual void OnRecvComplete(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) = 0;
    virtual void OnSendLocalCancel(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) = 0;
    virtual void OnSendRemoteCancel(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) = 0;
    virtual void OnRecvLocalCancel(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) = 0;
    virtual void OnRecvRemoteCancel(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) = 0;
    virtual void OnSendError(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) = 0;
    virtual void OnRecvError(uint32_t dwID, const char* pszPeer, uint32_t dwSize, uint32_t dwDone, const char* pszFileName, uint32_t dwSpeed) = 0;
};

struct ILibJingleApp {
    virtual uint32_t GetVersion() = 0;
    // The own user id; false when already started or without interfaces.
    virtual bool Init(const char* pszUserID, IFileTransSignalingIO* pSignaling, IFileTransEvent* pEvent) = 0;
    // A signalling text from the peer, as the client received it.
    virtual void PushSignal(const char* pszText, int nLen) = 0;
    // Offers a file to a peer; the transfer id, or 0 when it cannot start.
    virtual uint32_t SendFile(const char* pszPeer, const char* pszPath) = 0;
    // Takes an offered file into pszSavePath; false when the id is no
    // waiting offer or the file cannot be made. The file is written as
    // "<pszSavePath>.part", which replaces pszSavePath only when complete:
    // a transfer that ends otherwise deletes the part and nothing else.
    virtual bool AcceptFile(uint32_t dwID, const char* pszSavePath) = 0;
    // Ends a transfer from this side: a waiting offer is refused.
    virtual void CancelFile(uint32_t dwID) = 0;
    // Ends every transfer, waits for the library's threads (while serving
    // messages sent to the calling thread) and frees the object.
    virtual void Release() = 0;
};

typedef ILibJingleApp* (*PFN_CreateLibJingleApp)();
