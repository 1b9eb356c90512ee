#pragma once
// The parsers that carry the logon forward: category 104 (logon server and
// gateway) and category 20 (token-verify server). They store what the
// servers return in the main character and the main connection, send the
// next logon command, point the connection at the gateway, switch the
// cipher modes and raise the logon events of category 1.
#include "IMLib/NetParser/NetCommandParser.h"

#include <cstdint>

class CRecordReader;

// The receive thread's rule: the frames after a gateway acceptance (104/6
// result 0) or an accepted reconnection (104/18) come under DES.
bool IsLogonDesSwitch(const uint8_t* pCmd, uint32_t nLen);

class CLogonParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    static bool OnLogonFailed(CRecordReader& in);
    static bool OnLogonOK(CRecordReader& in);
    static bool OnLogonGatewaySuccess(CRecordReader& in);
    static bool OnLogonStep(CRecordReader& in);
    static bool OnAddress(CRecordReader& in);
    static bool OnUseKestrin(CRecordReader& in);
};

class CTokenLogonParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    static bool OnLogonVerifyServerFailed(CRecordReader& in);
    static bool OnLogonVerifyServerOk(CRecordReader& in);
    static bool OnRetVerifyTokenInfo(CRecordReader& in);
    static bool OnRetGateWayInfoSucess_old(CRecordReader& in);
    static bool OnRetGateWayInfoFail(CRecordReader& in);
    static bool OnRetGateWayInfoSucess(CRecordReader& in);
};
