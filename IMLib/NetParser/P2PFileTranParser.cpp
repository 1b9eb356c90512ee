#include "IMLib/NetParser/P2PFileTranParser.h"

#include "IMLib/P2P/TunneloProxy.h"
#include "IMLib/P2P/WyP2PFileTransFacade.h"
#include "IMLib/Protocol/P2PCmd.h"
#include "IMLib/Protocol/RecordReader.h"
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
    if (!in.Read(head))
        return in.Reject("11/9 signalling");
    if (head.dwLength >= protocol::kMaxSignalText || !in.Fits(head.dwLength, 1))
        return in.Reject("11/9 signalling length");
    const char* pszText = reinterpret_cast<const char*>(in.Current());
    switch (head.byChannel) {
    case protocol::P2P_CHANNEL_FILETRANS:
        if (!pFacade) {
            appAssertReleaseReport("pFacade", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            return true;
        }
        pFacade->PushSignal(pszText, head.dwLength);
        return true;
    case protocol::P2P_CHANNEL_ENGINE:
        if (!pProxy) {
            appAssertReleaseReport("pProxy", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            return true;
        }
        pProxy->PushSignal(pszText, head.dwLength);
        return true;
    default:
        return in.Reject("11/9 channel");
    }
}
