/*
 * Carries a logon through the servers' replies, with one handler for each command. A challenge
 * block is stored in the pending logon and answered with the account command scrambled with it or,
 * on the token path, with the logon token. An accepted logon brings a gateway, to which the main
 * connection is moved, and tickets that the main character keeps. The gateway's result then
 * switches the ciphers, and the step commands run until step 5 ends the logon. A refused logon
 * takes the user offline before its failure event is raised.
 */
#include "IMLib/Logon/LogonParser.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_Logon.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/SecureWipe.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/LogonScramble.h"
#include "IMLib/Logon/MachineIdentity.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Logon/PendingLogon.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/LogonCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
#define PARSER_ASSERT(expr) appAssertReleaseReport(expr, __PRETTY_FUNCTION__, __FILE__, __LINE__)

// Reports a missing main character but still returns null, so each caller has to test the result.
CMainCharacter* MainChar()
{
    CMainCharacter* p = CMainCharacter::GetSingleton();
    if (!p)
        PARSER_ASSERT("pMainChar");
    return p;
}

// Asks the main character for state code 1 as a change of kind enUser. The failure paths call it
// before they raise their event, so the state change is requested first.
void GoOffline()
{
    if (CMainCharacter* p = MainChar())
        p->ChangeState(1, IIMState::enUser);
}

// Without a network service the command is dropped, and callers get no result to test. nLen is the
// size of the whole command record.
void Send(const void* pCmd, int nLen)
{
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        pNet->NetSendCommand(static_cast<const stNullUserCmd*>(pCmd), nLen);
}

void LogW(const wchar_t* pszFormat, ...)
{
    // Only the format is converted to narrow text. The arguments pass unchanged, so a %s in a wide
    // format here takes a char string, as the gateway address is given.
    const std::string format = appWideToAnsi(pszFormat);
    char szLine[512];
    va_list args;
    va_start(args, pszFormat);
    // A line longer than 511 characters is cut and still ends in a zero byte.
    vsnprintf(szLine, sizeof(szLine), format.c_str(), args);
    va_end(args);
    // Passed through %s so that a percent sign in the finished line is not read as a format again.
    Release_WriteLogF("%s", szLine);
}

// A reply the running logon cannot use ends it, with the gateway-failure
// code, instead of leaving it to the time-out.
bool RefuseLogonReply(CRecordReader& in, const char* pszWhat)
{
    in.Reject(pszWhat);
    CClientApplication* pApp = CClientApplication::GetSingleton();
    // Outside phase 1 the reply is only rejected: the user's state stays as it is and no failure
    // event goes out.
    if (pApp && pApp->GetLogonPhase() == 1) {
        GoOffline();
        RaiseLogonFailure(LOGONFAIL_GATEWAY_BROKEN);
    }
    return true;
}

// Points the main connection at a gateway and keys it; the keep-alive count
// of the session it opens starts at its first keep-alive. False, with
// nothing changed, when the key offset lies outside the key block.
bool ConnectGateway(const stGatewayInfo& gateway, int nStep, const wchar_t* pszLogFormat)
{
    // The session key is read from keyBlock at this offset further down. The test stands before
    // the disconnect, so a bad offset leaves the present connection alone.
    if (gateway.byKeyOffset > protocol::kMaxSessionKeyOffset)
        return false;
    CClientNetService* pNet = CClientNetService::GetSingleton();
    if (!pNet) {
        PARSER_ASSERT("pNetService");
        return false;
    }
    pNet->Disconnect();
    pNet->GetSocket().SetAsync(true);
    pNet->m_bAsync = true;
    const std::string address = FieldText(gateway.szAddress);
    std::vector<std::string> addresses;
    std::vector<int> ports;
    SplitAddressList(addresses, address);
    SplitPortList(ports, std::to_string(gateway.wPort));
    pNet->SetAddressList(addresses, ports);
    // Installed before Connect, so the rule is in place before the first frame of the new session
    // can arrive.
    pNet->GetSocket().SetDesSwitch(IsLogonDesSwitch);
    pNet->GetSocket().Close();
    pNet->Connect();
    LogW(pszLogFormat, address.c_str(), static_cast<unsigned>(gateway.wPort));
    if (CClientApplication* pApp = CClientApplication::GetSingleton())
        pApp->SetLogonStep(nStep);
    if (CIMTimeManager* pTime = CIMTimeManager::GetSingleton())
        pTime->StopKeepAliveClock();
    // These keys belong to the new session and are set after the old one is closed. The session
    // starts under RC5; the accepted gateway result later turns it to DES.
    pNet->GetSocket().SetRc5Key(protocol::kFrameRc5Key);
    pNet->SetSessionKey(gateway.keyBlock + gateway.byKeyOffset);
    pNet->SetCipherModes(true);
    return true;
}

// Gives a gateway that cannot be used the same ending as an unreadable reply: offline and the
// gateway-failure event, if the logon is still running.
bool RefuseGateway(CRecordReader& in)
{
    return RefuseLogonReply(in, "session key outside the key block");
}

// The two-bytes-per-character password of the pending logon, as the field
// of the logon request: a length byte and the bytes, scrambled with the
// server's block. Left zero when the password is longer than the field.
void BuildPasswordField(uint8_t (&field)[33], const stPendingLogon& pending)
{
    memset(field, 0, sizeof(field));
    uint8_t plain[64];
    memcpy(plain, pending.password, sizeof(plain));
    uint32_t nLen = sizeof(plain);
    // The pending password is held enciphered under the process's session key. Direction 0
    // deciphers this local copy and leaves the pending one as it is.
    EncryptLogonField(plain, nLen, sizeof(plain), 0, GetLogonSessionKey());
    const uint8_t n = pending.byPasswordBytes;
    // The count is in bytes, two to a character. A password of 8 characters gives field[0] = 16
    // and 16 bytes after it; one of 17 characters counts 34 and leaves the field zero.
    if (n <= 32) {
        field[0] = n;
        memcpy(field + 1, plain, n);
        // Covers the length byte and the used bytes; the rest of the field stays zero.
        ScrambleWithChallenge(field, n + 1u, pending.challenge);
    }
    // Runs on both paths, because the copy was deciphered even when the password did not fit.
    SecureWipe(plain, sizeof(plain));
}

// Needs this logon's challenge in pending, since the password and the machine identity are both
// scrambled with it. Without system settings the game, zone and net type keep the values the
// record was built with.
void FillIdentity(stLogonIdentityFields& id, const stPendingLogon& pending)
{
    BuildPasswordField(id.password, pending);
    if (CSysParameter* pSys = CSysParameter::GetSingleton()) {
        id.wGame = static_cast<uint16_t>(pSys->GetGame());
        id.wZone = static_cast<uint16_t>(pSys->GetZone());
        id.wNetType = pSys->GetNetType();
    }
    if (!InternalGetMACaddress(id.szMac))
        memcpy(id.szMac, logon::kMacTextFallback, sizeof(id.szMac));
    // An address takes twelve hex digits, while the fallback text has thirteen characters; this
    // cuts both to the same length.
    id.szMac[12] = 0;
    uint8_t uuid[logon::kMachineIdBytes] = {};
    GetUUID(uuid);
    // GetUUID wrote the count of scrambled bytes, 26, here; the request carries the size of its
    // own field instead. The scrambling has to come after this, as it covers the first byte too.
    uuid[0] = sizeof(id.uuid);
    memcpy(id.uuid, uuid, sizeof(id.uuid));
    ScrambleWithChallenge(id.uuid, sizeof(id.uuid), pending.challenge);
    id.wClientKind = 1;
}
} // namespace

bool IsLogonDesSwitch(const uint8_t* pCmd, uint32_t nLen)
{
    if (nLen < 2 || pCmd[0] != protocol::LOGON_CMD)
        return false;
    if (pCmd[1] == protocol::LOGON_PARA_RECONNECT_OK)
        return true;
    // Byte 6 is the gateway's result. The length test comes first, so a short frame is never read
    // past its end, and a result other than 0 leaves the cipher as it is.
    return pCmd[1] == protocol::LOGON_PARA_GATEWAY_RESULT && nLen >= sizeof(stLogonByteCmd) && pCmd[6] == 0;
}

// Each known command ends in true, even when its handler refuses the reply. False means only that
// there is no case for the para.
bool CLogonParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    switch (pCmd->para) {
    case protocol::LOGON_PARA_FAILED:
        return OnLogonFailed(in);
    case protocol::LOGON_PARA_OK:
        return OnLogonOK(in);
    case protocol::LOGON_PARA_GATEWAY_RESULT:
        return OnLogonGatewaySuccess(in);
    case protocol::LOGON_PARA_STEP:
        return OnLogonStep(in);
    case protocol::LOGON_PARA_SERVER_ERROR:
        LogW(L"服务器内部错误\n");
        return true;
    case protocol::LOGON_PARA_KICKED:
        RaiseLogonEvent(APPCMD_LOGON, LOGONEVT_KICKED, 0, 0);
        return true;
    case protocol::LOGON_PARA_ADDRESS:
        return OnAddress(in);
    case protocol::LOGON_PARA_RECONNECT_OK:
        // An accepted reconnection leaves RC5 for DES; IsLogonDesSwitch names the same command to
        // the receive side.
        if (CClientNetService* pNet = CClientNetService::GetSingleton())
            pNet->SetCipherModes(false);
        LogW(L"*************************服务器验证通过，后台断线重连成功*************************\n");
        return true;
    case protocol::LOGON_PARA_RECONNECT_REFUSED:
        if (CMainCharacter* p = CMainCharacter::GetSingleton())
            p->EndReConnect();
        LogW(L"*************************服务器验证失败，后台断线重连失败*************************\n");
        return true;
    case protocol::LOGON_PARA_USE_KESTRIN:
        return OnUseKestrin(in);
    default:
        return false;
    }
}

bool CLogonParser::OnLogonFailed(CRecordReader& in)
{
    stLogonCodeCmd rec;
    if (!in.Read(rec))
        return RefuseLogonReply(in, "logon failed");
    // Wiped before the failure event goes out, so nothing a listener stores for a next logon can
    // be erased here.
    GetPendingLogon().WipeSecrets();
    GoOffline();
    Release_WriteLogF("logon fail error code :[%d]\n", rec.byCode);
    RaiseLogonFailure(rec.byCode);
    return true;
}

bool CLogonParser::OnLogonOK(CRecordReader& in)
{
    // Done before the read, so the secrets go even when the reply turns out to be unreadable.
    GetPendingLogon().WipeSecrets();
    stLogonOKCmd rec;
    if (!in.Read(rec))
        return RefuseLogonReply(in, "logon ok");
    // Nothing from the reply is stored until the connection has been moved; a refused gateway
    // leaves the main character's tickets untouched.
    if (!ConnectGateway(rec.gateway, CClientApplication::LOGON_GATEWAY_PASSWORD,
                        L"account verify ok , connect gateway:[%s:%u]\n"))
        return RefuseGateway(in);
    CMainCharacter* p = MainChar();
    if (!p)
        return true;
    p->m_gatewayTicket = rec.dwGatewayTicket;
    p->m_sessionValue = rec.dwSessionValue;
    p->UpDataAsyncConnectTimer();
    return true;
}

bool CLogonParser::OnLogonGatewaySuccess(CRecordReader& in)
{
    stLogonByteCmd rec;
    if (!in.Read(rec))
        return RefuseLogonReply(in, "gateway result");
    switch (rec.byValue) {
    case 0: {
        // The confirmation still goes under RC5; all after it under DES.
        stNullUserCmd confirm(protocol::LOGON_CMD, protocol::LOGON_PARA_GATEWAY_CONFIRM);
        Send(&confirm, sizeof(confirm));
        LogW(L"LOGINGATEWAY_CONFRIM 登录验证确认\n");
        if (CClientNetService* pNet = CClientNetService::GetSingleton()) {
            pNet->SetCipherModes(false);
            pNet->GetSocket().SetRc5Key(protocol::kFrameRc5Key);
        }
        return true;
    }
    case 1:
        GoOffline();
        if (CClientApplication* pApp = CClientApplication::GetSingleton())
            pApp->SetLogonStep(CClientApplication::LOGON_NONE);
        RaiseLogonFailure(LOGONFAIL_GATEWAY_REFUSED);
        return true;
    // A result other than 0 or 1 is reported and changes nothing: the logon stays at its present
    // step and no event is raised.
    default:
        PARSER_ASSERT("0");
        return true;
    }
}

// Only steps 0 and 5 change anything here. Other values, even those above 5, are just passed on in
// the step event.
bool CLogonParser::OnLogonStep(CRecordReader& in)
{
    static const wchar_t* const kLines[] = {
        L"LOGINSTEP_BEGIN 登录初始数据阶段\n",       L"LOGINSTEP_IM_BEGIN 登录初始数据阶段\n",
        L"LOGINSTEP_IM_DONE 登录初始数据阶段\n",     L"LOGINSTEP_VOICE_BEGIN 登录初始数据阶段\n",
        L"LOGINSTEP_VOICE_END 登录初始数据阶段\n",   L"LOGINSTEP_DONE 登录成功阶段\n",
    };
    stLogonByteCmd rec;
    if (!in.Read(rec))
        return RefuseLogonReply(in, "logon step");
    const uint8_t byStep = rec.byValue;
    // kLines has six entries, so 5 is the last valid index; a higher step is not logged.
    if (byStep <= 5)
        LogW(kLines[byStep]);
    if (byStep == 0) {
        if (CClientApplication* pApp = CClientApplication::GetSingleton())
            pApp->SetLogonStep(CClientApplication::LOGON_DATA);
    } else if (byStep == 5) {
        CMainCharacter* p = MainChar();
        // A logon the user cancelled ends by its time-out.
        if (p && p->m_logonCancelled)
            return true;
        // The progress flag is cleared and the timer stopped before the event below, so a listener
        // of step 5 finds the logon finished.
        if (p) {
            p->m_logonInProgress = 0;
            p->m_logonCancelled = 0;
            p->KillLoginTimer();
        }
        // Goes out under the token category after a password logon too, and also when there is no
        // main character.
        stNullUserCmd done(protocol::TOKEN_CMD, protocol::TOKEN_PARA_DONE);
        Send(&done, sizeof(done));
        if (CClientNetService* pNet = CClientNetService::GetSingleton())
            pNet->GetSocket().SetChunkLog(false);
    }
    RaiseLogonEvent(APPCMD_LOGON, LOGONEVT_STEP, byStep, 0);
    return true;
}

bool CLogonParser::OnAddress(CRecordReader& in)
{
    stLogonChallengeCmd rec;
    if (!in.Read(rec))
        return RefuseLogonReply(in, "address reply");
    Release_WriteLogF("server return my ip\n");
    stPendingLogon& pending = GetPendingLogon();
    // Stored first, because FillIdentity scrambles with this copy.
    memcpy(pending.challenge, rec.block, sizeof(pending.challenge));
    CMainCharacter* p = MainChar();
    if (p && p->m_numericAccount) {
        stNumberLogonCmd cmd;
        // Parsing stops at the first character that is not a digit: 12345x gives 12345, and a text
        // that starts with a letter gives account 0.
        cmd.dwAccount = static_cast<uint32_t>(strtoul(pending.strAccount.c_str(), nullptr, 10));
        FillIdentity(cmd.id, pending);
        Send(&cmd, sizeof(cmd));
        // Overwrites the very buffer that was passed to Send, so the network service must be done
        // with it when Send returns.
        SecureWipe(&cmd, sizeof(cmd));
    } else {
        // Also taken when there is no main character; the account then goes as text.
        stPassLogonCmd cmd;
        appCopyText(cmd.szAccount, pending.strAccount.c_str(), protocol::kAccountBytes);
        FillIdentity(cmd.id, pending);
        Send(&cmd, sizeof(cmd));
        SecureWipe(&cmd, sizeof(cmd));
    }
    Release_WriteLogF("send a && p\n");
    return true;
}

bool CLogonParser::OnUseKestrin(CRecordReader& in)
{
    stUseKestrinCmd rec;
    if (!in.Read(rec))
        return RefuseLogonReply(in, "use a Kestrin account");
    CMainCharacter* p = MainChar();
    if (!p)
        return true;
    const std::string account = FieldText(rec.szAccount);
    // Flag 1 only replaces the stored account name. Any other value hands the name to
    // ReLoginFormPlatform and leaves the stored one unchanged here.
    if (rec.byFlag == 1)
        appCopyText(p->m_account, account.c_str(), protocol::kAccountBytes);
    else
        p->ReLoginFormPlatform(account.c_str());
    return true;
}

bool CTokenLogonParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    switch (pCmd->para) {
    case protocol::TOKEN_PARA_VERIFY_FAILED:
        return OnLogonVerifyServerFailed(in);
    case protocol::TOKEN_PARA_VERIFY_OK:
        return OnLogonVerifyServerOk(in);
    case protocol::TOKEN_PARA_TOKEN:
        return OnRetVerifyTokenInfo(in);
    case protocol::TOKEN_PARA_GATEWAY_OLD:
        return OnRetGateWayInfoSucess_old(in);
    case protocol::TOKEN_PARA_GATEWAY_FAILED:
        return OnRetGateWayInfoFail(in);
    case protocol::TOKEN_PARA_GATEWAY:
        return OnRetGateWayInfoSucess(in);
    default:
        return false;
    }
}

bool CTokenLogonParser::OnLogonVerifyServerFailed(CRecordReader& in)
{
    stLogonCodeCmd rec;
    if (!in.Read(rec))
        return RefuseLogonReply(in, "verify failed");
    GoOffline();
    Release_WriteLogF("logon verify server fail error code:[%d]!\n", rec.byCode);
    // This server's codes are raised with 100 added, those of the logon server as they come: code
    // 3 is raised as 103 here and as 3 in OnLogonFailed.
    RaiseLogonFailure(100u + rec.byCode);
    return true;
}

bool CTokenLogonParser::OnLogonVerifyServerOk(CRecordReader& in)
{
    stLogonChallengeCmd rec;
    if (!in.Read(rec))
        return RefuseLogonReply(in, "verify ok");
    Release_WriteLogF("verify server return my ip\n");
    stPendingLogon& pending = GetPendingLogon();
    memcpy(pending.challenge, rec.block, sizeof(pending.challenge));
    CMainCharacter* p = MainChar();
    if (!p)
        return true;
    // Zero stands for no token. Neither command below can be filled without one, so the logon ends
    // at once.
    if (!p->m_logonToken) {
        GoOffline();
        RaiseLogonFailure(LOGONFAIL_UNKNOWN);
        PARSER_ASSERT("0");
        return true;
    }
    // Only a report: the logon goes on, as the commands below take the game from the main
    // character and not from the settings.
    if (!CSysParameter::GetSingleton())
        PARSER_ASSERT("pSysParm");
    // Every account type but ACCOUNT_KESTRIN_PASS goes by number. For that one only the token and
    // the game are filled in, with no account.
    if (p->m_accountType != ACCOUNT_KESTRIN_PASS) {
        stNumberTokenLogonCmd cmd;
        cmd.dwAccount = static_cast<uint32_t>(strtoul(p->m_logonAccount, nullptr, 10));
        cmd.dwToken = p->m_logonToken;
        cmd.dwGame = p->m_gameID;
        Send(&cmd, sizeof(cmd));
    } else {
        stKestrinTokenLogonCmd cmd;
        cmd.dwToken = p->m_logonToken;
        cmd.dwGame = p->m_gameID;
        Send(&cmd, sizeof(cmd));
    }
    // From here on the logon rests on the token, so the pending secrets are dropped.
    pending.WipeSecrets();
    Release_WriteLogF("send a && token\n");
    return true;
}

// Only stores the token; OnLogonVerifyServerOk is the handler that sends it.
bool CTokenLogonParser::OnRetVerifyTokenInfo(CRecordReader& in)
{
    stTokenCmd rec;
    if (!in.Read(rec))
        return RefuseLogonReply(in, "token");
    if (CMainCharacter* p = MainChar())
        p->SetLogonToken(rec.dwToken);
    Release_WriteLogF("server return token\n");
    return true;
}

// Replaces the verify ticket alone. m_gatewayTicket keeps the value it had, while
// OnRetGateWayInfoSucess sets both.
bool CTokenLogonParser::OnRetGateWayInfoSucess_old(CRecordReader& in)
{
    stTokenGatewayOldCmd rec;
    if (!in.Read(rec))
        return RefuseLogonReply(in, "gateway (old)");
    if (!ConnectGateway(rec.gateway, CClientApplication::LOGON_GATEWAY_TOKEN,
                        L"OLD verify token success ready to connect gateway：[%s:%u]\n"))
        return RefuseGateway(in);
    CMainCharacter* p = MainChar();
    if (!p)
        return true;
    p->m_verifyTicket = rec.dwVerifyTicket;
    p->UpDataAsyncConnectTimer();
    return true;
}

bool CTokenLogonParser::OnRetGateWayInfoFail(CRecordReader& in)
{
    stTokenGatewayFailedCmd rec;
    if (!in.Read(rec))
        return RefuseLogonReply(in, "no gateway");
    GoOffline();
    Release_WriteLogF("token type retgateway fail! error code:[%u]\n", static_cast<unsigned>(rec.byCode));
    // Numbered as in OnLogonVerifyServerFailed, so a listener cannot tell from the code alone
    // which of the two replies came.
    RaiseLogonFailure(100u + rec.byCode);
    return true;
}

bool CTokenLogonParser::OnRetGateWayInfoSucess(CRecordReader& in)
{
    stTokenGatewayCmd rec;
    if (!in.Read(rec))
        return RefuseLogonReply(in, "gateway");
    if (!ConnectGateway(rec.gateway, CClientApplication::LOGON_GATEWAY_TOKEN,
                        L"verify token success ready to connect gateway：[%s:%u]\n"))
        return RefuseGateway(in);
    CMainCharacter* p = MainChar();
    if (!p)
        return true;
    // As in OnLogonOK, the tickets are stored once the gateway is taken and before the connect
    // timer is updated.
    p->m_gatewayTicket = rec.dwGatewayTicket;
    p->m_verifyTicket = rec.dwVerifyTicket;
    p->UpDataAsyncConnectTimer();
    return true;
}
