#pragma once
// Category 11: a peer's signalling relayed by the server, fed into the
// file-transfer library (channel 1) or the connection engine (channel 2).
#include "IMLib/NetParser/NetCommandParser.h"

class CWyP2PFileTransFacade;
class TunneloProxy;

class CP2PFileTranParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

    // 11/9 into the given bindings; the parser uses the singletons. A text
    // of kMaxSignalText bytes or more, or longer than the record, is refused.
    static bool OnRetXmppAdapterInfo(const stNullUserCmd* pCmd, unsigned nLen, CWyP2PFileTransFacade* pFacade, TunneloProxy* pProxy);
};
