/*
 * Drives a logon from the entered account to the gateway, then keeps that connection alive and the
 * user's presence current. Login picks the password or token route; each route starts an
 * asynchronous connect and records the current step in the client application. A 10 ms timer polls
 * the connect, and OnConnect or OnConnectFail reads that step to decide what to send or report.
 * All timers belong to the hidden window and come back through OnHideTimer, so nothing here
 * blocks. Once online, CheckMainConnection starts background reconnects, limited by a budget that
 * a further timer refills. Failures and presence changes leave as events on the command bus.
 */
#include "IMLib/Logon/MainCharacter.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_Logon.h"
#include "IMLib/AppCommand/AppEvents_MainChar.h"
#include "IMLib/AutoLoginHelper.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/LogonServerSelection.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/HistoryUserHelper.h"
#include "IMLib/Logon/IMStateManager.h"
#include "IMLib/Logon/LogonParser.h"
#include "IMLib/Logon/MachineIdentity.h"
#include "IMLib/Logon/PendingLogon.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/LogonCmd.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {
// __FILE__ is expanded here, in the helper, while the function name and line come from the place
// where the macro is used.
void Assert(const char* pszExpr, const char* pszFunction, int nLine)
{
    appAssertReleaseReport(pszExpr, pszFunction, __FILE__, nLine);
}
// Takes the text to report, not a condition, and tests nothing. The caller makes the check first,
// and must still handle the bad case afterwards, as Net() does by returning null.
#define LOGON_ASSERT(expr) Assert(expr, __PRETTY_FUNCTION__, __LINE__)

// Log lines with Chinese text are kept as UTF-16 and written in the system
// code page.
void LogW(const wchar_t* pszLine)
{
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    Release_WriteLogF("%s", appWideToAnsi(pszLine).c_str());
}

// Without the counter this is 0 on each call; WaitLogonRequestSpacing then computes 0 + 3000 - 0
// and waits the full 3000 ms.
uint32_t Now()
{
    CTimeCounter* pCounter = CTimeCounter::GetSingleton();
    return pCounter ? pCounter->GetMilliseconds() : 0;
}

// May return null after reporting it, so callers check the result before use.
CClientNetService* Net()
{
    CClientNetService* pNet = CClientNetService::GetSingleton();
    if (!pNet)
        LOGON_ASSERT("pClientNet");
    return pNet;
}

// Null while the application or its hidden window does not exist. Unlike StartHideTimer this
// reports nothing, so timers can be stopped at any time, the destructor included.
HWND HideWindow()
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (!pApp || !pApp->GetHideWindow())
        return nullptr;
    return pApp->GetHideWindow()->GetHwnd();
}

// The one handler for the hidden window's timers that StartHideTimer sets. Windows timers repeat
// until killed, so a method meant to run once has to stop its own timer, as OnRequestSpacingDone
// and UpdateReConnectControl do. Numbers without a case, such as 1, are ignored.
void OnHideTimer(UINT nTimer)
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar) {
        LOGON_ASSERT("pMainChar");
        return;
    }
    switch (nTimer) {
    case 0:
        pMainChar->FireStateTimer(0);
        break;
    case 2:
        pMainChar->OnLoginTimeUp();
        break;
    case 3:
        pMainChar->OnTryConnect();
        break;
    case 4:
        pMainChar->OnCheckReConnect();
        break;
    case 5:
        pMainChar->UpdateReConnectControl();
        break;
    case CHelpHideWindow::kTimerRequestSpacing:
        pMainChar->OnRequestSpacingDone();
        break;
    default:
        break;
    }
}

// Reads leading digits only: "123ab" gives 123, and null or text without digits gives 0. Since 0
// also stands for "no token", an unreadable token counts as none.
uint32_t Decimal(const char* psz)
{
    return psz ? static_cast<uint32_t>(strtoul(psz, nullptr, 10)) : 0;
}

// A connection's first record goes out once: a second success report of the
// same connection sends nothing again.
void SendFirstRecordOnce(uint8_t& bySent, const wchar_t* pszTwiceLog, const char* pszSentLog,
                         const std::function<void()>& send)
{
    if (bySent) {
        LOGON_ASSERT("0");
        LogW(pszTwiceLog);
        return;
    }
    // The flag is set only after the send returns. It is cleared again by DoPassLogin,
    // DoTokenLogin and ReLoginFormPlatform when they start a new connection.
    send();
    bySent = 1;
    Release_WriteLogF("%s", pszSentLog);
}

// The client's part of every gateway logon record: the state to take on,
// the machine's MAC address and the kind of logon.
template <class T>
void FillClientPart(T& logon, uint16_t wState, uint8_t byLogonKind)
{
    // The 48-bit address is cut into two 32-bit fields: 00-11-22-33-44-55 is 0x001122334455, so
    // the low part is 0x22334455 and the high part 0x0011. Both are 0 when no adapter answers.
    const uint64_t qwMac = GetRealMACAddressQWORD();
    logon.wState = wState;
    logon.dwMacLow = static_cast<uint32_t>(qwMac);
    logon.dwMacHigh = static_cast<uint32_t>(qwMac >> 32);
    logon.byLogonKind = byLogonKind;
}
} // namespace

void StartHideTimer(UINT nTimer, UINT nMilliseconds)
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (!pApp || !pApp->GetHideWindow()) {
        LOGON_ASSERT("pApp");
        return;
    }
    // The handler is in place before the timer starts. Starting a number that is already running
    // replaces it and begins its period anew, which is how UpDateLoginTimer gives each connection
    // step a fresh 60 seconds.
    pApp->GetHideWindow()->SetTimerHandler(nTimer, OnHideTimer);
    SetTimer(pApp->GetHideWindow()->GetHwnd(), nTimer, nMilliseconds, nullptr);
}

void StopHideTimer(UINT nTimer)
{
    if (HWND hWnd = HideWindow())
        KillTimer(hWnd, nTimer);
}

// A time-out (107) or an unreachable server (105, 106) gives false, so a network fault does not
// cost the user the stored token.
bool LogonFailureForgetsSavedLogon(unsigned nCode)
{
    return nCode == 101 || nCode == 102 || nCode == 104;
}

void RaiseLogonEvent(unsigned nCategory, CAppSubId subId, WPARAM wParam, LPARAM lParam)
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (!pApp) {
        LOGON_ASSERT("pApp");
        return;
    }
    RaiseAppCommand(pApp->GetCommandBus(), nCategory, subId.Get(), wParam, lParam);
}

void RaiseLogonFailure(unsigned nCode)
{
    RaiseLogonEvent(APPCMD_LOGON, LOGONEVT_FAIL, nCode, 0);
}

CMainCharacter::CMainCharacter() = default;

// Timer 1 is not used by this class. A new timer has to be stopped here as well, or its handler
// would go on firing and find no main character.
CMainCharacter::~CMainCharacter()
{
    StopHideTimer(0);
    StopHideTimer(2);
    StopHideTimer(3);
    StopHideTimer(4);
    StopHideTimer(5);
    StopHideTimer(CHelpHideWindow::kTimerRequestSpacing);
}

// Writes the entry of m_logonAccount with m_accountType, so both must already describe the right
// account when a setter calls this. Login fills them before it calls SetLogonToken for that
// reason.
void CMainCharacter::RewriteSavedLogon()
{
    CAutoLoginHelper::LoadLoginFile();
    CAutoLoginHelper::SaveLoginFile(m_autoLogon != 0, m_rememberLogon != 0, m_logonAccount, m_logonToken,
                                    static_cast<enumAccountType>(m_accountType));
}

void CMainCharacter::SetLogonToken(uint32_t dwToken)
{
    if (dwToken == m_logonToken)
        return;
    m_logonToken = dwToken;
    RewriteSavedLogon();
}

void CMainCharacter::SetAutoLogon(uint8_t byAutoLogon)
{
    if (byAutoLogon == m_autoLogon)
        return;
    m_autoLogon = byAutoLogon;
    RewriteSavedLogon();
}

// Looks up the token stored for pszAccount instead of using m_logonToken, which may still belong
// to the account logged on before. With no stored token (0) only the member changes and the file
// stays as it is.
void CMainCharacter::SetAutoLogon(uint8_t byAutoLogon, const char* pszAccount)
{
    m_autoLogon = byAutoLogon;
    const uint32_t dwToken = CAutoLoginHelper::GetSavedToken(pszAccount);
    if (dwToken)
        CAutoLoginHelper::SaveLoginFile(m_autoLogon != 0, m_rememberLogon != 0, pszAccount, dwToken,
                                        static_cast<enumAccountType>(m_accountType));
}

// Returns true when a connect has been started, not when the user is logged on; the outcome
// arrives later through the timers and the command bus. False means that no attempt was started.
bool CMainCharacter::Login(const char* pszAccount, const char* pszPassword, enumAccountType eType, enLoginMode eMode,
                           uint16_t wInitialState, uint32_t nPasswordLength)
{
    if (!pszAccount) {
        LOGON_ASSERT("szAccount");
        return false;
    }
    if (!pszPassword && eMode == LOGIN_PASSWORD)
        LOGON_ASSERT("pass");
    // Provisional: DoPassLogin clears it again when the history knows the account name behind the
    // number.
    m_numericAccount = eType != ACCOUNT_KESTRIN_PASS;
    // False here means the same account is already being logged on, so a second click does not
    // restart the attempt.
    if (!SaveAccountInfo(pszAccount, eType))
        return false;
    // The local copy stays valid if pszAccount points into one of the member buffers overwritten
    // below.
    const std::string account(pszAccount);
    appCopyText(m_logonAccount, account.c_str(), protocol::kAccountBytes);
    m_accountType = eType;
    m_initialState = wInitialState;
    CClientNetService* pNet = Net();
    if (!pNet)
        return false;
    pNet->GetSocket().SetChunkLog(true);

    stLocalProxyData proxy;
    if (CSysParameter* pSys = CSysParameter::GetSingleton())
        pSys->GetProxyHelper().GetCurProxyData(proxy);
    // The proxy is set on both branches, because the socket outlives a logon and would otherwise
    // keep a proxy the user has since switched off.
    if (proxy.nType != 0)
        pNet->GetSocket().SetProxy(proxy.nType, proxy.strHost.c_str(), proxy.nPort, proxy.strUser.c_str(),
                                   proxy.strPassword.c_str(), proxy.strDomain.c_str());
    else
        pNet->GetSocket().SetProxy(0, "", 0, "", "", "");

    switch (eMode) {
    case LOGIN_PASSWORD: {
        // A stored token wins over the typed password: when there is one, password mode goes to
        // the verify server and pszPassword is not used.
        const uint32_t dwToken = CAutoLoginHelper::GetSavedToken(account.c_str());
        if (!dwToken)
            return pszPassword && DoPassLogin(m_numericAccount != 0, account.c_str(), pszPassword, nPasswordLength);
        SetLogonToken(dwToken);
        return DoTokenLogin(account.c_str(), std::to_string(dwToken).c_str());
    }
    case LOGIN_TOKEN:
        if (pszPassword && *pszPassword)
            return DoTokenLogin(account.c_str(), pszPassword);
        RaiseLogonFailure(LOGONFAIL_NO_TOKEN);
        return false;
    default:
        LOGON_ASSERT("0");
        return false;
    }
}

// Settles m_account, the Kestrin name, before a logon. For a number the name comes from the
// history, and m_account keeps its old content when the history has none. If a logon phase is
// active, the same account returns false, while a different one first moves the present user to
// state 1.
bool CMainCharacter::SaveAccountInfo(const char* pszAccount, enumAccountType eType)
{
    if (!pszAccount)
        return false;
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (!pApp)
        LOGON_ASSERT("pClientApp");
    const bool bBusy = pApp && pApp->GetLogonPhase() != 0;
    std::string kestrin;
    if (eType == ACCOUNT_VORNA_NUMBER) {
        const uint32_t dwID = Decimal(pszAccount);
        CHistoryUserHelper::GetHistoryUserKestrinAccountByID(dwID, kestrin, true);
        if (bBusy) {
            if (dwID == m_id)
                return false;
            ChangeState(1, IIMState::enUser);
        }
    } else {
        kestrin = pszAccount;
        if (bBusy) {
            if (strcmp(m_logonAccount, pszAccount) == 0)
                return false;
            ChangeState(1, IIMState::enUser);
        }
    }
    if (!kestrin.empty())
        appCopyText(m_account, kestrin.c_str(), protocol::kAccountBytes);
    return true;
}

// Encodes two facts in one number: 1 name with password, 2 name with token, 3 number with
// password, 4 number with token. It reads m_numericAccount and m_logonToken, so both must be
// settled before the call.
uint8_t CMainCharacter::LogonKind() const
{
    const bool bToken = m_logonToken != 0;
    if (m_numericAccount)
        return bToken ? 4 : 3;
    return bToken ? 2 : 1;
}

void CMainCharacter::StartConnect(const std::vector<std::string>& addresses, const std::vector<int>& ports)
{
    CClientNetService* pNet = Net();
    if (!pNet)
        return;
    // The old connection is dropped before the socket's mode and addresses change. The
    // asynchronous mode is held twice, in the socket and in m_bAsync; the two are set together
    // here and cleared together once the connect has ended.
    pNet->Disconnect();
    pNet->GetSocket().SetAsync(true);
    pNet->m_bAsync = true;
    pNet->GetSocket().SetDesSwitch(IsLogonDesSwitch);
    pNet->SetAddressList(addresses, ports);
    pNet->GetSocket().Close();
    pNet->Connect();
}

// Starts the password logon on one of two server sets. A number whose name is in the history is
// turned into a name logon, so with no token its kind goes from 3 to 1 and it uses the system
// parameters' login address instead of the Vorna one.
bool CMainCharacter::DoPassLogin(bool bNumeric, const char* pszAccount, const char* pszPassword, uint32_t nLength)
{
    if (!pszAccount || !pszPassword) {
        LOGON_ASSERT(!pszAccount ? "szAccount" : "pass");
        return false;
    }
    std::string account(pszAccount);
    if (bNumeric) {
        std::string kestrin;
        CHistoryUserHelper::GetHistoryUserKestrinAccountByID(Decimal(pszAccount), kestrin, true);
        if (!kestrin.empty()) {
            bNumeric = false;
            appCopyText(m_account, kestrin.c_str(), protocol::kAccountBytes);
            account = m_account;
        }
    } else if (_stricmp(m_account, pszAccount) != 0) {
        LOGON_ASSERT("stricmp(GetKestrinAccountName(), szAccount) == 0");
    }
    // Must precede LogonKind(), which reads this member.
    m_numericAccount = bNumeric;
    m_logonKind = LogonKind();
    m_firstStepSent = 0;
    m_gatewayStepSent = 0;

    std::vector<std::string> addresses;
    std::vector<int> ports;
    if (bNumeric) {
        const CLogonServerSelection& servers = CLogonServerSelection::Get();
        SplitAddressList(addresses, servers.GetVornaLoginAddress());
        SplitPortList(ports, servers.GetVornaLoginPort());
    } else if (CSysParameter* pSys = CSysParameter::GetSingleton()) {
        SplitAddressList(addresses, pSys->GetLoginAddress());
        SplitPortList(ports, pSys->GetLoginPort());
    }
    StartConnect(addresses, ports);
    // OnConnect and OnConnectFail choose their branch by this step, so it is set before the poll
    // timer can report a result.
    if (CClientApplication* pApp = CClientApplication::GetSingleton())
        pApp->SetLogonStep(CClientApplication::LOGON_SERVER);
    Release_WriteLogF("connect platform server\n");

    // The password is parked here because the connection is not up yet. Filling it after
    // StartConnect is in time, since the result is only picked up by timer 3 once this method has
    // returned.
    stPendingLogon& pending = GetPendingLogon();
    pending.strAccount = account;
    // Copies the fixed block size whatever nLength says, so the caller's buffer must hold at least
    // kPasswordBytes.
    memcpy(pending.password, pszPassword, stPendingLogon::kPasswordBytes);
    pending.byPasswordBytes = static_cast<uint8_t>(nLength & 0xFF);
    // One star for every two bytes of length, at most 127: a length of 16 gives 8 stars.
    pending.strStars.assign(std::min<uint32_t>(nLength / 2, 127), '*');

    UpDateLoginTimer();
    UpDataAsyncConnectTimer();
    return true;
}

bool CMainCharacter::DoTokenLogin(const char* pszAccount, const char* pszToken)
{
    if (!pszAccount || !pszToken) {
        LOGON_ASSERT(!pszAccount ? "account" : "token");
        return false;
    }
    if (!m_numericAccount && _stricmp(m_account, pszAccount) != 0)
        LOGON_ASSERT("stricmp(GetKestrinAccountName(), account) == 0");
    // The token is taken on before LogonKind() runs, so that the kind comes out as 2 or 4.
    m_logonToken = Decimal(pszToken);
    m_logonKind = LogonKind();
    m_firstStepSent = 0;
    m_gatewayStepSent = 0;

    std::string address, port;
    CLogonServerSelection& servers = CLogonServerSelection::Get();
    servers.PickVerifyServer(address, port);
    servers.SaveVerifyServerIndex();
    Release_WriteLogF("Verify address : %s \n", address.c_str());
    std::vector<std::string> addresses;
    std::vector<int> ports;
    SplitAddressList(addresses, address);
    SplitPortList(ports, port);
    m_verifyConnected = 0;
    StartConnect(addresses, ports);
    if (CClientApplication* pApp = CClientApplication::GetSingleton())
        pApp->SetLogonStep(CClientApplication::LOGON_VERIFY);
    UpDateLoginTimer();
    UpDataAsyncConnectTimer();
    Release_WriteLogF("asyn connect verify server\n");
    return true;
}

// Second try after a number logon failed: the same user logs on by name at the platform server.
// Only the account of the pending logon is replaced; the password parked by DoPassLogin stays for
// use on the new connection.
void CMainCharacter::ReLoginFormPlatform(const char* pszAccount)
{
    if (!pszAccount) {
        LOGON_ASSERT("account");
        return;
    }
    // Copied first, because pszAccount may point at m_account, which is overwritten below.
    const std::string account(pszAccount);
    m_numericAccount = 0;
    appCopyText(m_account, account.c_str(), protocol::kAccountBytes);
    m_accountType = ACCOUNT_KESTRIN_PASS;
    // Both flags are cleared, or OnConnect would take the new connection for a repeated report and
    // send nothing.
    m_firstStepSent = 0;
    m_gatewayStepSent = 0;
    CSysParameter* pSys = CSysParameter::GetSingleton();
    if (!pSys)
        LOGON_ASSERT("pSysParm");
    std::vector<std::string> addresses;
    std::vector<int> ports;
    if (pSys) {
        SplitAddressList(addresses, pSys->GetLoginAddress());
        SplitPortList(ports, pSys->GetLoginPort());
    }
    StartConnect(addresses, ports);
    if (CClientApplication* pApp = CClientApplication::GetSingleton())
        pApp->SetLogonStep(CClientApplication::LOGON_SERVER);
    LogW(L"Vorna号登陆失败，重新连接平台登陆服务器\n");
    GetPendingLogon().strAccount = account;
    UpDateLoginTimer();
    UpDataAsyncConnectTimer();
}

void CMainCharacter::UpDateLoginTimer()
{
    StartHideTimer(2, kLoginTimeMs);
}

// Ends all waiting of a logon: the time-out, a delayed challenge request and the connect poll.
void CMainCharacter::KillLoginTimer()
{
    StopHideTimer(2);
    StopHideTimer(CHelpHideWindow::kTimerRequestSpacing);
    KillAsyncConnectTimer();
}

void CMainCharacter::UpDataAsyncConnectTimer()
{
    StartHideTimer(3, kConnectPollMs);
    Release_WriteLogF("start asyn timer\n");
}

void CMainCharacter::KillAsyncConnectTimer()
{
    // Without the window there is no timer to stop, and the log line would be untrue.
    if (!HideWindow())
        return;
    StopHideTimer(3);
    Release_WriteLogF("close asyn timer\n");
}

void CMainCharacter::WaitLogonRequestSpacing()
{
    const uint32_t dwNow = Now();
    // The signed difference tells whether time is left: last request at 10000 and now 11200 gives
    // 10000 + 3000 - 11200 = 1800 ms to wait, while now 14000 gives -1000 and the request goes out
    // at once.
    const int32_t nWait = static_cast<int32_t>(m_dwLastChallengeRequest + kRequestSpacingMs - dwNow);
    m_dwLastChallengeRequest = dwNow;
    if (nWait <= 0) {
        SendChallengeRequest();
        return;
    }
    // The wait runs on a timer rather than in a sleep, so the logon window
    // answers and can cancel while it lasts.
    StartHideTimer(CHelpHideWindow::kTimerRequestSpacing, static_cast<UINT>(nWait));
}

void CMainCharacter::OnRequestSpacingDone()
{
    StopHideTimer(CHelpHideWindow::kTimerRequestSpacing);
    CClientApplication* pApp = CClientApplication::GetSingleton();
    // The user may have cancelled, or the logon may have moved to another server, during the wait;
    // the request belongs to the logon server's connection only.
    if (m_logonCancelled || !pApp || pApp->GetLogonStep() != CClientApplication::LOGON_SERVER)
        return;
    SendChallengeRequest();
}

void CMainCharacter::SendChallengeRequest()
{
    stNullUserCmd challenge(protocol::LOGON_CMD, protocol::LOGON_PARA_REQUEST_CHALLENGE);
    SendNetCommand(&challenge, sizeof(challenge));
}

void CMainCharacter::SendNetCommand(const void* pCmd, int nLen)
{
    if (CClientNetService* pNet = Net())
        pNet->NetSendCommand(static_cast<const stNullUserCmd*>(pCmd), nLen);
}

// Runs every 10 ms while a connect is open and does nothing until it is decided. The poll is then
// stopped and the socket set back to synchronous before the result is handled, so that the first
// records go out in normal mode.
void CMainCharacter::OnTryConnect()
{
    CClientNetService* pNet = Net();
    if (!pNet)
        return;
    const enAsyncConnectStep eStep = pNet->TryAsyncConnect();
    if (eStep == ASYNC_CONNECT_PENDING)
        return;
    KillAsyncConnectTimer();
    pNet->GetSocket().SetAsync(false);
    pNet->m_bAsync = false;
    if (eStep == ASYNC_CONNECT_DONE) {
        Release_WriteLogF("asyn connect success!\n");
        OnConnect();
    } else {
        LogW(L"asyn connect fail！\n");
        OnConnectFail();
    }
}

void CMainCharacter::OnConnect()
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (!pApp) {
        LOGON_ASSERT("pApp");
        return;
    }
    switch (pApp->GetLogonStep()) {
    case CClientApplication::LOGON_SERVER:
        // The platform and verify steps share m_firstStepSent, as a logon begins with one or the
        // other. The gateway has its own flag, because its connection follows within the same
        // logon and must still send its record.
        SendFirstRecordOnce(m_firstStepSent, L"连接平台多次OnConnect\n", "send to platform requestIp \n", [&] {
            Release_WriteLogF("connect  platform success\n");
            stLogonRequestIpCmd request;
            SendNetCommand(&request, sizeof(request));
            WaitLogonRequestSpacing();
        });
        return;
    case CClientApplication::LOGON_VERIFY:
        SendFirstRecordOnce(m_firstStepSent, L"连接验证服务器多次OnConnect\n", "send to verify token logon \n", [&] {
            m_verifyConnected = 1;
            Release_WriteLogF("connect verify server success\n");
            stVerifyTokenCmd verify;
            appCopyText(verify.szAccount, m_account, protocol::kAccountBytes);
            SendNetCommand(&verify, sizeof(verify));
        });
        return;
    case CClientApplication::LOGON_GATEWAY_PASSWORD:
        Release_WriteLogF("platform type connect gateway success\n");
        SendFirstRecordOnce(m_gatewayStepSent, L"平台方式连接网关多次OnConnect\n",
                            "platform type send to gateway logongateway \n", [&] {
                                stGatewayLogonCmd logon;
                                logon.dwSessionValue = m_sessionValue;
                                logon.dwGatewayTicket = m_gatewayTicket;
                                logon.dwPasswordCheck = m_passwordCheck;
                                FillClientPart(logon, m_initialState, m_logonKind);
                                SendNetCommand(&logon, sizeof(logon));
                            });
        return;
    case CClientApplication::LOGON_GATEWAY_TOKEN:
        Release_WriteLogF("verify type connect gateway success\n");
        SendFirstRecordOnce(m_gatewayStepSent, L"token方式连接网关多次OnConnect\n",
                            "verify type send to gateway logongateway \n", [&] { SendTokenGatewayLogon(); });
        return;
    default:
        LOGON_ASSERT("0");
        return;
    }
}

// Both records carry the verify ticket and the same client part, which the generic lambda fills.
// They differ in how they name the user: a number logon adds the gateway ticket, a Kestrin logon
// the account text.
void CMainCharacter::SendTokenGatewayLogon()
{
    CSysParameter* pSys = CSysParameter::GetSingleton();
    const uint16_t wNetType = pSys ? pSys->GetNetType() : 0;
    auto send = [&](auto& logon) {
        logon.dwVerifyTicket = m_verifyTicket;
        logon.client.wNetType = wNetType;
        FillClientPart(logon.client, m_initialState, m_logonKind);
        SendNetCommand(&logon, sizeof(logon));
    };
    if (m_accountType != ACCOUNT_KESTRIN_PASS) {
        stTokenGatewayNumberCmd logon;
        logon.dwGatewayTicket = m_gatewayTicket;
        send(logon);
    } else {
        stTokenGatewayKestrinCmd logon;
        appCopyText(logon.szAccount, m_logonAccount, protocol::kAccountBytes);
        send(logon);
    }
}

// Failures at the first server end the logon at once with their own code. Gateway failures are
// only logged, so the user hears of them through timer 2 as LOGONFAIL_TIME_UP.
void CMainCharacter::OnConnectFail()
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    if (!pApp) {
        LOGON_ASSERT("pApp");
        return;
    }
    switch (pApp->GetLogonStep()) {
    case CClientApplication::LOGON_SERVER:
        ChangeState(1, IIMState::enUser);
        RaiseLogonFailure(LOGONFAIL_LOGON_UNREACHABLE);
        Release_WriteLogF("connect platform fail\n");
        return;
    case CClientApplication::LOGON_VERIFY:
        ChangeState(1, IIMState::enUser);
        RaiseLogonFailure(LOGONFAIL_VERIFY_UNREACHABLE);
        Release_WriteLogF("connect verify fail\n");
        return;
    case CClientApplication::LOGON_GATEWAY_PASSWORD:
        // The logon time-out ends the attempt.
        Release_WriteLogF("platform type connect gateway fail\n");
        return;
    case CClientApplication::LOGON_GATEWAY_TOKEN:
        Release_WriteLogF("verify type connect gateway fail\n");
        return;
    default:
        LOGON_ASSERT("0");
        return;
    }
}

void CMainCharacter::OnLoginTimeUp()
{
    ChangeState(1, IIMState::enUser);
    Release_WriteLogF("Login TimeUp\n");
    RaiseLogonFailure(LOGONFAIL_TIME_UP);
}

// True while background reconnection may still go on: not refused, not given up, and with attempts
// left.
bool CMainCharacter::IsReConnecting() const
{
    return (m_reconnectState == RECONNECT_IDLE || m_reconnectState == RECONNECT_RUNNING) && m_reconnectLeft > 0;
}

void CMainCharacter::TryReConnect()
{
    // A running attempt is left to its poll timer. CheckMainConnection calls this repeatedly while
    // the connection is down, and would otherwise restart the connect each time.
    if (m_reconnectState == RECONNECT_GIVEN_UP || m_reconnectState == RECONNECT_RUNNING)
        return;
    // The 30-second window opens with the first attempt and is not extended by later ones; when it
    // ends, UpdateReConnectControl restores the budget.
    if (!m_reconnectControl) {
        m_reconnectControl = 1;
        StartHideTimer(5, kReconnectControlMs);
    }
    m_reconnectState = RECONNECT_RUNNING;
    if (m_reconnectLeft > 0 && --m_reconnectLeft == 0) {
        StopHideTimer(4);
        m_reconnectState = RECONNECT_GIVEN_UP;
    }
    CClientNetService* pNet = Net();
    if (!pNet)
        return;
    // Same preparation as StartConnect but without an address list, so the connect relies on the
    // addresses the net service already has.
    pNet->Disconnect();
    pNet->GetSocket().SetAsync(true);
    pNet->m_bAsync = true;
    pNet->GetSocket().SetDesSwitch(IsLogonDesSwitch);
    pNet->Connect();
    StartHideTimer(4, kReconnectPollMs);
}

void CMainCharacter::OnCheckReConnect()
{
    CClientNetService* pNet = Net();
    if (!pNet)
        return;
    if (pNet->TryAsyncConnect() == ASYNC_CONNECT_DONE) {
        pNet->GetSocket().SetAsync(false);
        pNet->m_bAsync = false;
        // The session value from the logon and the user's id let the server match the new
        // connection to the session, so no new logon is run.
        stReconnectCmd reconnect;
        reconnect.dwSessionValue = m_sessionValue;
        reconnect.dwUserID = m_id;
        SendNetCommand(&reconnect, sizeof(reconnect));
        StopHideTimer(4);
        m_reconnectState = RECONNECT_IDLE;
        LogW(L"*************************后台断线重连后，向服务器发送验证消息*************************\n");
    }
    // Polls draw on the same budget as attempts. From 5, TryReConnect leaves 4, and four polls one
    // second apart bring it to 0, so an unanswered connect is given up after about four seconds.
    if (m_reconnectLeft > 0 && --m_reconnectLeft == 0) {
        StopHideTimer(4);
        m_reconnectState = RECONNECT_GIVEN_UP;
    }
}

// RECONNECT_REFUSED makes IsReConnecting false, so CheckMainConnection starts no further attempt
// until the state is reset to idle.
void CMainCharacter::EndReConnect()
{
    if (!HideWindow())
        LOGON_ASSERT("pApp");
    StopHideTimer(4);
    m_reconnectState = RECONNECT_REFUSED;
    ChangeState(1, IIMState::enReConnectEnd);
}

// Ends the 30-second window: any running poll stops, and even a given-up or refused state returns
// to idle with 5 attempts.
void CMainCharacter::UpdateReConnectControl()
{
    StopHideTimer(4);
    StopHideTimer(5);
    m_reconnectControl = 0;
    m_reconnectState = RECONNECT_IDLE;
    m_reconnectLeft = kReconnectAttempts;
}

void CMainCharacter::CheckMainConnection()
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    CClientNetService* pNet = CClientNetService::GetSingleton();
    // Acts only on a connection that broke while online; a break during the logon is left to the
    // logon's own steps and time-out.
    if (!pApp || !pNet || pApp->GetLogonStep() != CClientApplication::LOGON_ONLINE || !pNet->IsDisconnect())
        return;
    if (IsReConnecting()) {
        TryReConnect();
        return;
    }
    ChangeState(1, IIMState::enReConnectEnd);
    LogW(L"*************************后台断线重连次数太多，断开网络连接*************************\n");
}

// Sets the state directly: the manager is not asked for consent and no event is raised, unlike in
// ChangeState. The previous state is overwritten too, and the old state's timer is stopped.
void CMainCharacter::ResetState(uint16_t wState)
{
    m_state = m_prevState = wState;
    CIMStateManager* pMgr = CIMStateManager::GetSingleton();
    if (!pMgr)
        LOGON_ASSERT("pMgr");
    else
        pMgr->SetCurrentState(pMgr->GetState(wState));
    StopHideTimer(0);
}

bool CMainCharacter::ChangeState(uint16_t wState, IIMState::enChangeType eType)
{
    CIMStateManager* pMgr = CIMStateManager::GetSingleton();
    if (!pMgr) {
        LOGON_ASSERT("NULL != CIMStateManager::GetSingleton()");
        return false;
    }
    // The state manager can refuse the change; then m_state stays, no event is raised and the
    // caller gets false.
    if (!pMgr->OnChangeIMState(wState, eType))
        return false;
    const uint16_t wPrevious = m_state;
    m_prevState = m_state;
    // The members are updated before the event, so listeners that read m_state already see the new
    // value. The old one travels as the event's second parameter: going from 6 to 1 raises (1, 6).
    m_state = wState;
    pMgr->ChangeUserStateByID(m_id, wState);
    RaiseLogonEvent(APPCMD_MAINCHAR, MAINCHAREVT_STATE_CHANGE, wState, wPrevious);
    return true;
}

// Switching on is left to the current state, which starts its own timer; switching off stops timer
// 0 whatever the state.
void CMainCharacter::EnableStateTimer(bool bEnable)
{
    if (!bEnable) {
        StopHideTimer(0);
        return;
    }
    CIMStateManager* pMgr = CIMStateManager::GetSingleton();
    if (pMgr && pMgr->GetCurrentState())
        pMgr->GetCurrentState()->EnableTimer();
}

void CMainCharacter::FireStateTimer(unsigned nTimer)
{
    CIMStateManager* pMgr = CIMStateManager::GetSingleton();
    if (pMgr && pMgr->GetCurrentState())
        pMgr->GetCurrentState()->OnTimer(nTimer);
}

void CMainCharacter::OnChangeFullScreen(bool bOn)
{
    CIMStateManager* pMgr = CIMStateManager::GetSingleton();
    if (pMgr && pMgr->GetCurrentState())
        pMgr->GetCurrentState()->OnFullScreen(bOn);
}

namespace main_character {
// Because 0 means that no main character exists, callers must not take it for a real user's id.
uint32_t MyID()
{
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    return pSelf ? pSelf->m_id : 0;
}
} // namespace main_character
