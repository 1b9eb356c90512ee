/*
 * Takes a peer's signalling text out of the relayed record and pushes it to the file-transfer
 * facade or the tunnel proxy, as byChannel says. Before anything is handed on, the length is
 * checked against the limit and the record, and the sender named in the text against the peer id
 * in the head.
 */
#include "IMLib/NetParser/P2PFileTranParser.h"

#include "IMLib/P2P/SignalingRelay.h"
#include "IMLib/P2P/TunneloProxy.h"
#include "IMLib/P2P/WyP2PFileTransFacade.h"
#include "IMLib/Protocol/P2PCmd.h"
#include "IMLib/Protocol/RecordRows.h"
#include "WySystem/Log.h"

bool CP2PFileTranParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    if (pCmd->para != protocol::P2P_PARA_SIGNAL)
        return false;
    return OnRetXmppAdapterInfo(pCmd, nLen, CWyP2PFileTransFacade::GetSingleton(), TunneloProxy::GetSingleton());
}

bool CP2PFileTranParser::OnRetXmppAdapterInfo(const stNullUserCmd* pCmd, unsigned nLen, CWyP2PFileTransFacade* pFacade,
                                              TunneloProxy* pProxy)
{
    CRecordReader in(pCmd, nLen);
    stP2PSignalCmd head;
    if (!ReadListed<protocol::P2P_CMD, protocol::P2P_PARA_SIGNAL>(in, head))
        return false;
    // The limit itself is already too long: a text may have at most kMaxSignalText - 1 bytes. This
    // must precede IsSignalFromPeer, which reads dwLength bytes from the text.
    if (head.dwLength >= protocol::kMaxSignalText || !in.Fits(head.dwLength, 1))
        return in.Reject("length");
    const char* pszText = reinterpret_cast<const char*>(in.Current());
    // The head's peer id is the sender as the server knows him; a text that
    // names another is not handed on, so no one speaks for a friend.
    const bool bFromPeer = IsSignalFromPeer(pszText, head.dwLength, head.dwPeerID);
    switch (head.byChannel) {
    case protocol::P2P_CHANNEL_FILETRANS:
        // A missing binding is reported and the command still counts as handled; the text is
        // dropped, not kept for later.
        if (!pFacade) {
            appAssertReleaseReport("pFacade", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            return true;
        }
        if (!bFromPeer)
            return in.Reject("sender");
        pFacade->PushSignal(pszText, head.dwLength);
        return true;
    case protocol::P2P_CHANNEL_ENGINE:
        if (!pProxy) {
            appAssertReleaseReport("pProxy", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            return true;
        }
        if (!bFromPeer)
            return in.Reject("sender");
        pProxy->PushSignal(pszText, head.dwLength);
        return true;
    default:
        return in.Reject("channel");
    }
}
