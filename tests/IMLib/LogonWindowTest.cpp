// The logon through scripted servers on 127.0.0.1, the failure codes it
// raises, the background reconnection, the presence states and the own
// profile records, with the client library started as the shell starts it.
#define OPENSSL_SUPPRESS_DEPRECATED  // the settings files are checked with the low-level RC5 calls
#include "LogonTestKit.h"

#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AutoLoginHelper.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/LogonParser.h"
#include "IMLib/Logon/MachineIdentity.h"
#include "IMLib/Logon/PendingLogon.h"
#include "IMLib/Protocol/TimerCmd.h"
#include "ConfigFolderFixture.h"
#include "NetTestKit.h"
#include "TestNetIO.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <winsock2.h>

#include <atomic>
#include <cstring>

using namespace logontest;

namespace {
const char kAccount[] = "kestrin_user";
// Seven characters. The logins in this file pass 14 as the last argument, twice this length, in
// PasswordLogin computed and elsewhere as a literal, so a password of another length means
// changing those literals as well.
const char kPassword[] = "secret7";

// The first n bytes of a received record with its time field cleared: the
// rest must match a golden record exactly.
std::string Body(const std::string& got, size_t n)
{
    // substr stops at the end of a short record, so a truncated record gives a mismatch in the
    // comparison instead of an exception.
    std::string out = got.substr(0, n);
    // The time is the four bytes at offsets 2 to 5. The size check keeps the memset inside records
    // too short to have one.
    if (out.size() >= 6)
        memset(&out[2], 0, 4);
    return out;
}

// Builds the expected record: command and parameter in the first two bytes, zeros behind them. A
// field that a test does not fill in with Put or PutText is therefore checked to be zero. nSize
// must be at least 2.
std::string Golden(uint8_t cmd, uint8_t para, size_t nSize)
{
    std::string out(nSize, '\0');
    out[0] = static_cast<char>(cmd);
    out[1] = static_cast<char>(para);
    return out;
}

// Copies the value's bytes as they lie in memory, low byte first: Put<uint16_t>(r, 14, 6) writes
// 06 at 14 and 00 at 15. The template argument sets the field's width, so it is spelled out at the
// calls. memcpy allows odd offsets such as 29. The caller must keep nOffset plus the width inside
// the record.
template <class T>
void Put(std::string& record, size_t nOffset, T value)
{
    memcpy(&record[nOffset], &value, sizeof(value));
}

// Writes no terminator, because the zeros that Golden laid down serve as terminator and padding.
// The text must fit behind nOffset, as the string is not enlarged.
void PutText(std::string& record, size_t nOffset, const std::string& text)
{
    memcpy(&record[nOffset], text.data(), text.size());
}

// Binds to port 0 so that the system picks a free port, reads the number back and closes the
// socket without ever listening. A connection to that port is then refused, as long as no other
// program takes it in the meantime.
uint16_t ClosedPort()
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int n = sizeof(addr);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &n);
    closesocket(s);
    return ntohs(addr.sin_port);
}

// The network address text as the logon records should carry it, with the same fallback for a
// machine where the address can't be read. It is returned at its full buffer length, zeros
// included, so PutText also writes the terminator.
std::string MacText()
{
    char text[logon::kMacTextBytes] = {};
    if (!InternalGetMACaddress(text))
        memcpy(text, logon::kMacTextFallback, sizeof(text));
    text[12] = 0;
    return std::string(text, sizeof(text));
}

// Turns the scrambled identity back into letters, each taken from two bytes, so pPairs must hold 2
// * nLetters bytes. The tests compare these letters and not the pairs themselves.
std::string IdentityLetters(const uint8_t* pPairs, size_t nLetters)
{
    uint8_t key[config::kScrambleKeyBytes];
    config::GetScrambleKey(key);
    std::string out;
    for (size_t i = 0; i < nLetters; ++i)
        out += UnscrambleLogonWord(pPairs + 2 * i, key);
    return out;
}

// Fixture with three scripted servers and one client rig. SetUp brings the servers up but only
// constructs the rig; a test calls StartRig itself, so it can choose other ports first. m_pRig is
// declared last and reset in TearDown, which ends the client while the servers and its folder
// still exist.
class Logon : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_logon.Start());
        ASSERT_TRUE(m_verify.Start());
        ASSERT_TRUE(m_gateway.Start());
        m_pRig.reset(new CLogonRig(m_dir.Path()));
    }
    void TearDown() override { m_pRig.reset(); }

    // A port of 0 means the fixture's own server. A test passes another number, such as one from
    // ClosedPort, to make just that server unreachable.
    bool StartRig(uint16_t wLogonPort = 0, uint16_t wVerifyPort = 0)
    {
        return m_pRig->Start(wLogonPort ? wLogonPort : m_logon.GetPort(), wVerifyPort ? wVerifyPort : m_verify.GetPort());
    }
    CMainCharacter& Me() { return *m_pRig->m_pMainChar; }
    // Sets the values that the gateway record must repeat: 0x11223344 comes back at offset 29 of
    // 104/23 and state 6 at offset 14. It only starts the logon and does not pump, so true says
    // nothing yet about the servers' answers.
    bool PasswordLogin(const char* pszAccount = kAccount)
    {
        Me().m_passwordCheck = 0x11223344;
        Me().m_rememberLogon = 1;
        const std::string block = ProtectPassword(kPassword);
        return Me().Login(pszAccount, block.c_str(), ACCOUNT_KESTRIN_PASS, CMainCharacter::LOGIN_PASSWORD, 6,
                          2 * (sizeof(kPassword) - 1));
    }
    // Waiting for a failure as well as for success ends the pump at once when the logon breaks
    // off, and the last Online() tells the two apart. The servers may still be working through
    // their scripts on return, so callers follow with WaitDone before reading what arrived.
    bool LogOnFully()
    {
        ScriptPasswordLogon(m_logon, m_gateway);
        return PasswordLogin() && Pump([&] { return m_pRig->Online() || m_pRig->HasFailure(); }) && m_pRig->Online();
    }
    // Repeated codes are kept, so comparing the result with a vector of one element also proves
    // that no second failure event was raised.
    std::vector<unsigned> FailureCodes() const
    {
        std::vector<unsigned> codes;
        for (const stEvent& e : m_pRig->EventsOf(APPCMD_LOGON, 1))
            codes.push_back(static_cast<unsigned>(e.wParam));
        return codes;
    }

    CTempDir m_dir;
    CFakeServer m_logon, m_verify, m_gateway;
    std::unique_ptr<CLogonRig> m_pRig;
};
} // namespace

// Runs one complete logon, then checks what each server received. Plain fields are compared byte
// for byte with golden records; the password and the identity are recovered first, as a server
// would do it.
TEST_F(Logon, PasswordLogonSendsEachStepsRecordsAndEndsOnline)
{
    ASSERT_TRUE(StartRig());
    ASSERT_TRUE(LogOnFully());
    ASSERT_TRUE(m_logon.WaitDone()) << m_logon.GetError();
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();

    const std::vector<std::string> toLogon = m_logon.Received();
    ASSERT_EQ(3u, toLogon.size());
    std::string requestIp = Golden(104, 120, 14);
    Put<uint32_t>(requestIp, 10, 20081022);
    EXPECT_EQ(requestIp, Body(toLogon[0], 14));
    EXPECT_EQ(Golden(104, 15, 6), Body(toLogon[1], 6));

    // 104/2: what the logon server reads out of it.
    const std::string& pass = toLogon[2];
    // This has to stop the test on a wrong size: the substr calls below throw when they start past
    // the end, and RecoverPassword reads through a raw pointer.
    ASSERT_EQ(149u, pass.size());
    std::string account(48, '\0');
    PutText(account, 0, kAccount);
    EXPECT_EQ(account, pass.substr(6, 48));
    // The password begins at 54, directly behind the 48-byte account at 6.
    EXPECT_EQ(kPassword, RecoverPassword(reinterpret_cast<const uint8_t*>(pass.data()) + 54, kChallenge));
    // Holds only the plain fields, compared in two windows: 87 to 110 and 136 to 148. The 25 bytes
    // between them, 111 to 135, are the scrambled identity, which is checked on its own below.
    std::string fixed = Golden(104, 2, 149);
    Put<uint16_t>(fixed, 87, 11);
    Put<uint16_t>(fixed, 89, 1);
    PutText(fixed, 98, MacText());
    Put<uint16_t>(fixed, 147, 1);
    EXPECT_EQ(fixed.substr(87, 24), pass.substr(87, 24)) << "game, zone, reserved, network address text";
    EXPECT_EQ(fixed.substr(136, 13), pass.substr(136, 13)) << "network type, reserved, client kind";
    // The identity's letters, as the server recovers them from the pairs.
    uint8_t uuid[logon::kMachineIdBytes];
    GetUUID(uuid);
    // A copy, because UnscrambleWithChallenge works in place and the received record is const.
    std::string identity = pass.substr(111, 25);
    UnscrambleWithChallenge(reinterpret_cast<uint8_t*>(&identity[0]), identity.size(), kChallenge);
    // The first byte gives the size of the whole field: itself and 12 letters of two bytes each, 1
    // + 2 * 12 = 25. The letters therefore start at offset 1.
    EXPECT_EQ(25, identity[0]);
    EXPECT_EQ(IdentityLetters(uuid + 1, 12), IdentityLetters(reinterpret_cast<const uint8_t*>(identity.data()) + 1, 12));

    const std::vector<std::string> toGateway = m_gateway.Received();
    ASSERT_EQ(3u, toGateway.size());
    const uint64_t qwMac = GetRealMACAddressQWORD();
    std::string gatewayLogon = Golden(104, 23, 33);
    Put<uint32_t>(gatewayLogon, 6, 0x5E5510A1);
    Put<uint32_t>(gatewayLogon, 10, 0x0BADF00D);
    Put<uint16_t>(gatewayLogon, 14, 6);
    Put<uint32_t>(gatewayLogon, 16, 20090915);
    // The 64-bit network address goes out as two 32-bit halves, the low one first.
    Put<uint32_t>(gatewayLogon, 20, static_cast<uint32_t>(qwMac));
    Put<uint32_t>(gatewayLogon, 24, static_cast<uint32_t>(qwMac >> 32));
    // The kind of logon. The tests expect 1 for a named account with password, 2 for a named
    // account with token, 3 for a numeric account with password and 4 for a numeric account with
    // token.
    Put<uint8_t>(gatewayLogon, 28, 1);
    Put<uint32_t>(gatewayLogon, 29, 0x11223344);
    EXPECT_EQ(gatewayLogon, Body(toGateway[0], 33));
    // 104/24 went under RC5 and 20/4 under DES: the server read both with
    // the cipher it switched to after the first.
    EXPECT_EQ(Golden(104, 24, 6), Body(toGateway[1], 6));
    EXPECT_EQ(Golden(20, 4, 6), Body(toGateway[2], 6));

    // Six progress events, 0 to 5, each once and in ascending order; a skipped or repeated step
    // changes either the count or a value.
    std::vector<stEvent> steps = m_pRig->EventsOf(APPCMD_LOGON, 0);
    ASSERT_EQ(6u, steps.size());
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(i, steps[i].wParam);
    EXPECT_FALSE(m_pRig->HasFailure());
    EXPECT_EQ(6, Me().m_state);
    // RC5 serves only for the first record after the gateway logon, so by the time the client is
    // online the sending side must have left it.
    EXPECT_FALSE(CClientNetService::GetSingleton()->GetSocket().IsSendRc5());
    const stPendingLogon& pending = GetPendingLogon();
    // The pending logon is shared state that outlives the logon itself. Comparing all 65 bytes,
    // and not just the text up to a terminator, shows that the password block was wiped
    // completely.
    EXPECT_EQ(std::string(65, '\0'), std::string(reinterpret_cast<const char*>(pending.password), 65));
}

// The same path as the logon by name, but with 104/20 in place of 104/2 and the account sent as a
// number.
TEST_F(Logon, NumericAccountLogsOnAtTheVornaLogonServer)
{
    ASSERT_TRUE(StartRig());
    // Numeric accounts have a logon server setting of their own, so it is pointed at the scripted
    // server that also answers for named accounts.
    CLogonServerSelection::Get().SetVornaLoginServer("127.0.0.1", std::to_string(m_logon.GetPort()).c_str());
    m_logon.Expect(104, 120).Expect(104, 15).Reply(Challenge(104, 16)).Expect(104, 20).Reply(LogonOK(m_gateway.GetPort()));
    m_gateway.Expect(104, 23);
    // The key position has to match the one in the reply that named the gateway, or the two sides
    // would encrypt with different keys: 5 goes with LogonOK as called here, 9 with
    // TokenGateway(..., 9) in the token logons.
    ScriptGatewayAccepts(m_gateway, SessionKeyAt(5));
    const std::string block = ProtectPassword(kPassword);
    ASSERT_TRUE(Me().Login("12345", block.c_str(), ACCOUNT_VORNA_NUMBER, CMainCharacter::LOGIN_PASSWORD, 6, 14));
    ASSERT_TRUE(Pump([&] { return m_pRig->Online() || m_pRig->HasFailure(); }));
    ASSERT_TRUE(m_pRig->Online());
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();

    const std::string number = m_logon.Received().at(2);
    ASSERT_EQ(105u, number.size());
    // Laid out like 104/2, but a 4-byte number takes the place of the 48-byte account, so what
    // follows lies 44 bytes earlier: the password at 10 instead of 54, the address text at 54
    // instead of 98, the size 105 instead of 149.
    std::string fixed = Golden(104, 20, 105);
    Put<uint32_t>(fixed, 6, 12345);
    Put<uint16_t>(fixed, 43, 11);
    Put<uint16_t>(fixed, 45, 1);
    PutText(fixed, 54, MacText());
    Put<uint16_t>(fixed, 103, 1);
    EXPECT_EQ(fixed.substr(0, 10), Body(number, 10));
    EXPECT_EQ(fixed.substr(43, 24), number.substr(43, 24));
    EXPECT_EQ(fixed.substr(92, 13), number.substr(92, 13));
    EXPECT_EQ(kPassword, RecoverPassword(reinterpret_cast<const uint8_t*>(number.data()) + 10, kChallenge));
    EXPECT_EQ(3, m_gateway.Received().at(0)[28]) << "logon kind: numeric account with password";
}

// The gateway sends all six steps although the user has cancelled. Steps 0 to 4 are still
// reported, step 5 is held back and the client never comes online, so it is left to the time limit
// to end the attempt.
TEST_F(Logon, LastStepAfterTheUserCancelledRaisesNothingAndTimesOut)
{
    ASSERT_TRUE(StartRig());
    m_logon.Expect(104, 120).Expect(104, 15).Reply(Challenge(104, 16)).Expect(104, 2).Reply(LogonOK(m_gateway.GetPort()));
    const stFrameCipherSpec des = stFrameCipherSpec::Des(SessionKeyAt(5).data());
    m_gateway.Expect(104, 23).UseReceiveCipherAfter(104, 24, des).Reply(ByteReply(104, 6, 0)).UseSendCipher(des);
    for (uint8_t step = 0; step <= 5; ++step)
        m_gateway.Reply(ByteReply(104, 7, step));
    // Only 104/24 is expected here. The 20/4 that follows in a completed logon is left out,
    // because this one stops before its end.
    m_gateway.Expect(104, 24);
    ASSERT_TRUE(PasswordLogin());
    // Set after Login but before the first Pump, so the logon is already running while the answers
    // are still to be handled.
    Me().m_logonCancelled = 1;
    ASSERT_TRUE(Pump([&] { return m_pRig->EventsOf(APPCMD_LOGON, 0).size() == 5; }));
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    // The condition never holds, so this simply pumps for 100 ms and gives an unwanted sixth event
    // the chance to show up. Other tests use the same form to prove that nothing more happens.
    Pump([] { return false; }, 100);
    EXPECT_EQ(5u, m_pRig->EventsOf(APPCMD_LOGON, 0).size()) << "steps 0 to 4 only";
    EXPECT_EQ(CClientApplication::LOGON_DATA, m_pRig->Step());
    // Timer 2 is the time limit of a logon. Firing it by hand ends the attempt with code 107 and
    // the offline state 1.
    m_pRig->FireTimer(2);
    EXPECT_EQ(std::vector<unsigned>{107}, FailureCodes());
    EXPECT_EQ(1, Me().m_state);
}

TEST_F(Logon, NumberWithoutAPassAccountIsToldToLogOnAsKestrin)
{
    ASSERT_TRUE(StartRig());
    CLogonServerSelection::Get().SetVornaLoginServer("127.0.0.1", std::to_string(m_logon.GetPort()).c_str());
    // Holds the server's script just before its answer. The script runs beside the test thread,
    // hence the atomic; the test can count exactly three records before it lets the answer go.
    std::atomic<bool> bGo(false);
    std::string useKestrin = Golden(104, 21, 55);
    PutText(useKestrin, 6, "pass_name");
    m_logon.Expect(104, 120).Expect(104, 15).Reply(Challenge(104, 16)).Expect(104, 20).Do([&] {
        while (!bGo)
            Sleep(1);
    });
    // The answer makes the client connect a second time and begin again with 104/120, now ending
    // in 104/2 with the account name it was given.
    m_logon.Reply(useKestrin).Accept().Expect(104, 120).Expect(104, 15).Reply(Challenge(104, 16)).Expect(104, 2);
    const std::string block = ProtectPassword(kPassword);
    ASSERT_TRUE(Me().Login("12345", block.c_str(), ACCOUNT_VORNA_NUMBER, CMainCharacter::LOGIN_PASSWORD, 6, 14));
    ASSERT_TRUE(Pump([&] { return m_logon.Received().size() == 3; }));
    // The second request for a challenge waits 3 s after the first on the
    // hidden window's timer, while the thread goes on pumping.
    bGo = true;
    ASSERT_TRUE(Pump([&] { return m_logon.Received().size() >= 4; })) << m_logon.GetError();
    // 104/120 of the second connection is the fourth record. The count has to stay there, because
    // 104/15 is still held back by the request spacing.
    Pump([] { return false; }, 300);
    EXPECT_EQ(4u, m_logon.Received().size());
    // The test clock and the timer are separate: moving the clock makes the request due, and
    // firing the timer makes the client look. Then 104/15 and 104/2 bring the count from 4 to 6.
    Clock() += CMainCharacter::kRequestSpacingMs;
    m_pRig->FireTimer(CHelpHideWindow::kTimerRequestSpacing);
    ASSERT_TRUE(Pump([&] { return m_logon.Received().size() == 6; })) << m_logon.GetError();
    ASSERT_TRUE(m_logon.WaitDone()) << m_logon.GetError();
    // The number has been replaced: the account type is now 0, and the name from the 104/21 answer
    // is the account.
    EXPECT_EQ(0u, Me().m_accountType);
    EXPECT_STREQ("pass_name", Me().m_account);
    std::string account(48, '\0');
    PutText(account, 0, "pass_name");
    EXPECT_EQ(account, m_logon.Received().at(5).substr(6, 48));
    // State 1 is offline. Choosing it ends the half-finished logon before the fixture takes the
    // client down.
    Me().ChangeState(1, IIMState::enUser);
}

TEST_F(Logon, LoginWhileOnlineRefusesTheSameAccountAndLeavesForAnother)
{
    ASSERT_TRUE(StartRig());
    ASSERT_TRUE(LogOnFully());
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    EXPECT_FALSE(PasswordLogin(kAccount));
    EXPECT_TRUE(m_pRig->Online());
    // Lets the spacing since the first logon's request run out, so the next one is not held back
    // by it.
    Clock() += CMainCharacter::kRequestSpacingMs;
    m_logon.Accept().Expect(104, 120);
    EXPECT_TRUE(PasswordLogin("another_user"));
    // In these events the third value is the new state and the fourth the old one: from 6 to
    // offline 1.
    EXPECT_EQ((std::vector<stEvent>{{2, 0, 1, 6}}), m_pRig->EventsOf(APPCMD_MAINCHAR, 0)) << "offline first";
    EXPECT_EQ(CClientApplication::LOGON_SERVER, m_pRig->Step());
    // Three records from the first logon plus the 104/120 of the second.
    ASSERT_TRUE(Pump([&] { return m_logon.Received().size() >= 4; }));
    ASSERT_TRUE(m_logon.WaitDone()) << m_logon.GetError();
    Me().ChangeState(1, IIMState::enUser);
}

TEST_F(Logon, EachLogonsKeepAlivesCountFromThatLogon)
{
    ASSERT_TRUE(StartRig());
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    // What the main frame's 10 s timer does once a logon has completed.
    const auto TickAfter = [&](uint32_t dwMs) {
        Clock() += dwMs;
        pTime->OnKeepAliveTimer();
    };
    // The count is the 64-bit value at offset 6. A record too short for it yields ~0, which
    // matches none of the expected counts, so the check fails without reading past the end.
    const auto LastCount = [&] {
        const std::string got = m_gateway.Received().back();
        uint64_t qwCount = ~0ull;
        if (got.size() >= sizeof(stKeepAliveCmd))
            memcpy(&qwCount, &got[6], sizeof(qwCount));
        return qwCount;
    };
    // The second round would show a count carried over from the first: it too must begin at 0.
    for (const char* pszLogon : {"first", "second"}) {
        const bool bFirst = pszLogon[0] == 'f';
        // The first logon's connections are closed by then, so both servers have to take a new one
        // before their scripts are repeated.
        if (!bFirst) {
            m_logon.Accept();
            m_gateway.Accept();
        }
        ScriptPasswordLogon(m_logon, m_gateway);
        m_gateway.Expect(2, 4);
        ASSERT_TRUE(PasswordLogin());
        ASSERT_TRUE(Pump([&] { return m_pRig->Online() || m_pRig->HasFailure(); }));
        ASSERT_TRUE(m_pRig->Online()) << pszLogon;
        // The count starts with the first keep-alive and not with the logon. The 7 s before it are
        // not counted, so it carries 0, and the one sent 10 s later carries 10.
        TickAfter(7000);
        ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
        EXPECT_EQ(0u, LastCount()) << pszLogon << " logon's first keep-alive";
        m_gateway.Expect(2, 4);
        TickAfter(10000);
        ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
        EXPECT_EQ(10u, LastCount()) << pszLogon;
        if (bFirst)
            Me().ChangeState(1, IIMState::enUser);
    }
    // A 2/2 in the session sets the base and the start it counts from.
    stKeepAliveBaseCmd base;
    base.dwBase = 500;
    // The start lies 5000 ms back and the base is 500, so the next keep-alive must carry 500 +
    // 5000 / 1000 = 505. TickAfter(0) below sends it without moving the clock any further.
    base.dwStartTick = CTimeCounter::GetSingleton()->GetMilliseconds() - 5000;
    m_gateway.Reply(base).Flush().Expect(2, 4);
    // Waits until the client has applied the new base; a keep-alive sent earlier would still use
    // the old one.
    ASSERT_TRUE(Pump([&] { return Me().m_sessionValue == base.dwStartTick; }));
    TickAfter(0);
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    EXPECT_EQ(505u, LastCount());
    Me().ChangeState(1, IIMState::enUser);
}

TEST_F(Logon, EveryGatewayInformationStartsTheKeepAliveCountAgain)
{
    ASSERT_TRUE(StartRig());
    CRecordingNetIO keepAlives;
    // Keep-alives go into the recorder for this test, so their content can be read without any
    // server.
    CIMTimeManager::GetSingleton()->SetNetworkIO(&keepAlives);
    stTokenGatewayOldCmd old = {};
    old.cmd = protocol::TOKEN_CMD;
    old.para = protocol::TOKEN_PARA_GATEWAY_OLD;
    FillGateway(old.gateway, m_gateway.GetPort(), 3);
    CLogonParser logon;
    CTokenLogonParser token;
    const struct {
        const char* name;
        CNetCommandParser* pParser;
        std::string record;
    } kCases[] = {
        {"104/4", &logon, LogonOK(m_gateway.GetPort())},
        {"20/7", &token, std::string(reinterpret_cast<const char*>(&old), sizeof(old))},
        {"20/12", &token, TokenGateway(m_gateway.GetPort())},
    };
    // Each record goes straight to its parser. The 30 s put before each case would turn up in the
    // count if that record did not restart it; the 4 s after it must not be counted either.
    for (const auto& c : kCases) {
        Clock() += 30000;
        ASSERT_TRUE(c.pParser->ParaseCommand(reinterpret_cast<const stNullUserCmd*>(c.record.data()),
                                             static_cast<unsigned>(c.record.size())));
        Clock() += 4000;
        CIMTimeManager::GetSingleton()->SendKeepAlive();
        stKeepAliveCmd sent;
        ASSERT_EQ(sizeof(sent), keepAlives.m_sent.back().size());
        memcpy(&sent, keepAlives.m_sent.back().data(), sizeof(sent));
        EXPECT_EQ(0u, sent.qwElapsed) << c.name;
    }
    // The time manager is a singleton and the recorder a local of this test, so the manager must
    // be given the real network service again before the recorder is destroyed.
    CIMTimeManager::GetSingleton()->SetNetworkIO(CClientNetService::GetSingleton());
    Me().ChangeState(1, IIMState::enUser);
}

TEST_F(Logon, ASecondConnectSuccessOnTheSameStepSendsNothingMore)
{
    ASSERT_TRUE(StartRig());
    // The script stops before any challenge is sent, which leaves the logon waiting on one step
    // with exactly two records out.
    m_logon.Expect(104, 120).Expect(104, 15);
    ASSERT_TRUE(PasswordLogin());
    ASSERT_TRUE(Pump([&] { return m_logon.Received().size() >= 2; }));
    ASSERT_TRUE(m_logon.WaitDone()) << m_logon.GetError();
    CClientNetService::GetSingleton()->m_bAsync = true;
    // Calls the connect handler directly, as if the same connection had been reported a second
    // time. The client must log this and must not send 104/120 and 104/15 again.
    const std::string logged = LoggedBy([&] { Me().OnTryConnect(); });
    EXPECT_NE(std::string::npos, logged.find(appWideToAnsi(L"连接平台多次OnConnect"))) << logged;
    Pump([] { return false; }, 200);
    EXPECT_EQ(2u, m_logon.Received().size());
    Me().ChangeState(1, IIMState::enUser);
}

// One way into the token logon. name becomes part of the test's name, so it may hold only letters
// and digits and must be unique. wState is the state asked for, expected both in the gateway
// record and as the final state.
struct TokenCase {
    const char* name;
    const char* account;
    enumAccountType eType;
    CMainCharacter::enLoginMode eMode;
    uint16_t wState;
};

class TokenLogon : public Logon, public ::testing::WithParamInterface<TokenCase> {};

// The first case logs on in password mode and must pick up the token from the settings file; the
// second hands the token over as text.
const TokenCase kTokenCases[] = {
    {"KestrinWithSavedToken", kAccount, ACCOUNT_KESTRIN_PASS, CMainCharacter::LOGIN_PASSWORD, 6},
    {"NumberWithTokenText", "12345", ACCOUNT_VORNA_NUMBER, CMainCharacter::LOGIN_TOKEN, 7},
};

TEST_P(TokenLogon, VerifiesTheTokenAndLogsOnAtTheNamedGateway)
{
    const TokenCase& c = GetParam();
    const bool bNumber = c.eType == ACCOUNT_VORNA_NUMBER;
    ASSERT_TRUE(StartRig());
    // Written before Login, because the password-mode case has to find token 777 there. The other
    // case passes the same number as text, so both expect 777 in the record.
    CAutoLoginHelper::SaveLoginFile(false, true, c.account, 777, c.eType);
    m_verify.Expect(20, 1).Reply(Challenge(20, 3)).Expect(20, bNumber ? 10 : 6);
    stTokenCmd token = {};
    token.cmd = 20;
    token.para = 5;
    // Differs from the 777 that was sent, so the last check can tell the returned token from the
    // old one.
    token.dwToken = 888;
    m_verify.Reply(token).Reply(TokenGateway(m_gateway.GetPort(), 9));
    m_gateway.Expect(20, bNumber ? 13 : 14);
    ScriptGatewayAccepts(m_gateway, SessionKeyAt(9));

    const std::string block = ProtectPassword(kPassword);
    Me().m_rememberLogon = 1;
    ASSERT_TRUE(Me().Login(c.account, c.eMode == CMainCharacter::LOGIN_TOKEN ? "777" : block.c_str(), c.eType,
                           c.eMode, c.wState, c.eMode == CMainCharacter::LOGIN_TOKEN ? 0 : 14));
    ASSERT_TRUE(Pump([&] { return m_pRig->Online() || m_pRig->HasFailure(); }));
    ASSERT_TRUE(m_pRig->Online());
    ASSERT_TRUE(m_verify.WaitDone()) << m_verify.GetError();
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    EXPECT_TRUE(m_logon.Received().empty()) << "the password never goes out";

    const std::vector<std::string> toVerify = m_verify.Received();
    ASSERT_EQ(2u, toVerify.size());
    // For a numeric account the 48-byte name field stays zero; the number itself follows only in
    // 20/10.
    std::string verify = Golden(20, 1, 58);
    if (!bNumber)
        PutText(verify, 6, c.account);
    Put<uint32_t>(verify, 54, 20081022);
    EXPECT_EQ(verify, Body(toVerify[0], 58));
    // The numeric form is 44 bytes shorter, 26 against 70, and its token and later fields move up
    // by as much: 58 to 14, 62 to 18, 66 to 22. The named form must leave 6 to 57 zero, so the
    // name is not repeated there.
    std::string tokenLogon = Golden(20, bNumber ? 10 : 6, bNumber ? 26 : 70);
    if (bNumber) {
        Put<uint32_t>(tokenLogon, 10, 12345);
        Put<uint32_t>(tokenLogon, 14, 777);
        Put<uint32_t>(tokenLogon, 18, 11);
        Put<uint32_t>(tokenLogon, 22, 20081022);
    } else {
        Put<uint32_t>(tokenLogon, 58, 777);
        Put<uint32_t>(tokenLogon, 62, 11);
        Put<uint32_t>(tokenLogon, 66, 20081022);
    }
    EXPECT_EQ(tokenLogon, Body(toVerify[1], tokenLogon.size()));

    const uint64_t qwMac = GetRealMACAddressQWORD();
    // Again two forms 44 bytes apart: the named one has the account text at 10 and the state at
    // 58, the numeric one has a 4-byte number at 10 and the state at 14.
    std::string gatewayLogon;
    if (bNumber) {
        gatewayLogon = Golden(20, 13, 31);
        Put<uint32_t>(gatewayLogon, 6, 0x7E81F100);
        Put<uint32_t>(gatewayLogon, 10, 0x6A7E0001);
        Put<uint16_t>(gatewayLogon, 14, c.wState);
        Put<uint32_t>(gatewayLogon, 18, 20090915);
        Put<uint32_t>(gatewayLogon, 22, static_cast<uint32_t>(qwMac));
        Put<uint32_t>(gatewayLogon, 26, static_cast<uint32_t>(qwMac >> 32));
        Put<uint8_t>(gatewayLogon, 30, 4);
    } else {
        gatewayLogon = Golden(20, 14, 75);
        Put<uint32_t>(gatewayLogon, 6, 0x7E81F100);
        PutText(gatewayLogon, 10, c.account);
        Put<uint16_t>(gatewayLogon, 58, c.wState);
        Put<uint32_t>(gatewayLogon, 62, 20090915);
        Put<uint32_t>(gatewayLogon, 66, static_cast<uint32_t>(qwMac));
        Put<uint32_t>(gatewayLogon, 70, static_cast<uint32_t>(qwMac >> 32));
        Put<uint8_t>(gatewayLogon, 74, 2);
    }
    EXPECT_EQ(gatewayLogon, Body(m_gateway.Received()[0], gatewayLogon.size()));
    EXPECT_EQ(c.wState, Me().m_state);
    EXPECT_EQ(888u, Me().m_logonToken) << "the token the server returned is held for the next logon";
}

INSTANTIATE_TEST_SUITE_P(Accounts, TokenLogon, ::testing::ValuesIn(kTokenCases),
                         [](const ::testing::TestParamInfo<TokenCase>& info) { return info.param.name; });

struct FailureCase {
    const char* name;
    unsigned nCode;
    // An empty function is not the same as one that does nothing. With nullptr the test scripts a
    // logon server that falls silent after 104/15 and then lets the time limit strike; a lambda
    // with an empty body leaves the servers unscripted.
    std::function<void(Logon&)> script;
    bool bTokenLogon;
    // Used only when bTokenLogon is set. An empty text is turned down by Login itself with 101,
    // whereas "0" gets as far as the verify server's challenge and ends with 104.
    const char* token;
};

// The table's lambdas are not members of the fixture and cannot reach its protected servers, so
// these accessors open them. The lambdas take a Logon&, as FailureCase is declared before this
// class, and cast it back.
class LogonFailure : public Logon, public ::testing::WithParamInterface<FailureCase> {
public:
    CFakeServer& LogonServer() { return m_logon; }
    CFakeServer& VerifyServer() { return m_verify; }
    CFakeServer& Gateway() { return m_gateway; }
    void FireTimer(UINT nTimer) { m_pRig->FireTimer(nTimer); }
};

std::string Truncated(const std::string& record, size_t n)
{
    return record.substr(0, n);
}

// nCode is the value the single failure event must carry. A password refusal passes on the
// server's own byte, here 4, while a refusal by the verify server becomes 103 whatever the 3 in
// this answer.
const FailureCase kFailures[] = {
    {"LogonServerUnreachable", 105, [](Logon&) {}, false, nullptr},
    {"VerifyServerUnreachable", 106, [](Logon&) {}, true, "777"},
    {"NoStepInTime", 107, nullptr, false, nullptr},
    {"PasswordRefused", 4,
     [](Logon& t) {
         static_cast<LogonFailure&>(t).LogonServer().Expect(104, 120).Expect(104, 15).Reply(Challenge(104, 16))
             .Expect(104, 2).Reply(ByteReply(104, 3, 4));
     }, false, nullptr},
    {"VerifyRefused", 103,
     [](Logon& t) { static_cast<LogonFailure&>(t).VerifyServer().Expect(20, 1).Reply(ByteReply(20, 2, 3)); }, true, "777"},
    {"NoGatewayNamed", 102,
     [](Logon& t) {
         // Built from a list of bytes, so the zeros stay in the record; text in quotes would be
         // cut off at the first one.
         static_cast<LogonFailure&>(t).VerifyServer().Expect(20, 1).Reply(Challenge(20, 3)).Expect(20, 6)
             .Reply(std::string{20, 8, 0, 0, 0, 0, 0, 0, 0, 0, 2});
     }, true, "777"},
    {"VerifiedWithoutToken", 104,
     [](Logon& t) { static_cast<LogonFailure&>(t).VerifyServer().Expect(20, 1).Reply(Challenge(20, 3)); }, true, "0"},
    {"GatewayRefused", 108,
     [](Logon& t) {
         LogonFailure& f = static_cast<LogonFailure&>(t);
         f.LogonServer().Expect(104, 120).Expect(104, 15).Reply(Challenge(104, 16)).Expect(104, 2)
             .Reply(LogonOK(f.Gateway().GetPort()));
         // The same 104/6 answer that lets the client in when its byte is 0, as in the cancelled
         // logon above, refuses it with 1.
         f.Gateway().Expect(104, 23).Reply(ByteReply(104, 6, 1));
     }, false, nullptr},
    {"SessionKeyOutsideKeyBlock", 103,
     [](Logon& t) {
         LogonFailure& f = static_cast<LogonFailure&>(t);
         f.LogonServer().Expect(104, 120).Expect(104, 15).Reply(Challenge(104, 16)).Expect(104, 2)
             .Reply(LogonOK(f.Gateway().GetPort(), 51));
     }, false, nullptr},
    {"ShortGatewayReply", 103,
     [](Logon& t) {
         LogonFailure& f = static_cast<LogonFailure&>(t);
         // The reply is right up to its 90th byte and then breaks off. The client must reject it
         // for its length and not connect to the gateway it names.
         f.LogonServer().Expect(104, 120).Expect(104, 15).Reply(Challenge(104, 16)).Expect(104, 2)
             .Reply(Truncated(LogonOK(f.Gateway().GetPort()), 90));
     }, false, nullptr},
    {"TokenLogonWithoutToken", 101, [](Logon&) {}, true, ""},
};

TEST_P(LogonFailure, EndsOfflineWithOneFailureEventOfItsCode)
{
    const FailureCase& c = GetParam();
    // Codes 105 and 106 are the two where a server cannot be reached, so the port is chosen by the
    // code. A new case with one of these codes gets a closed port as well.
    ASSERT_TRUE(StartRig(c.nCode == 105 ? ClosedPort() : 0, c.nCode == 106 ? ClosedPort() : 0));
    if (c.script)
        c.script(*this);
    else
        m_logon.Expect(104, 120).Expect(104, 15);
    const std::string block = ProtectPassword(kPassword);
    const bool bStarted = c.bTokenLogon
                              ? Me().Login(kAccount, c.token, ACCOUNT_KESTRIN_PASS, CMainCharacter::LOGIN_TOKEN, 6, 0)
                              : Me().Login(kAccount, block.c_str(), ACCOUNT_KESTRIN_PASS, CMainCharacter::LOGIN_PASSWORD,
                                           6, 14);
    // Only 101 is decided within Login, before anything is sent. With the other codes Login
    // reports success and the failure comes later as an event.
    EXPECT_EQ(c.nCode != 101, bStarted);
    if (!c.script) {
        // Both requests must have arrived before the clock moves, so that the time limit strikes a
        // logon that is waiting for its challenge.
        ASSERT_TRUE(Pump([&] { return m_logon.Received().size() == 2; }));
        Clock() += CMainCharacter::kLoginTimeMs;
        FireTimer(2);
    }
    ASSERT_TRUE(Pump([&] { return m_pRig->HasFailure(); })) << "no failure event";
    Pump([] { return false; }, 100);
    EXPECT_EQ(std::vector<unsigned>{c.nCode}, FailureCodes());
    EXPECT_EQ(1, Me().m_state);
    EXPECT_EQ(0, m_pRig->Step());
    // With 101 no connection was ever opened, so there is none to check.
    if (bStarted) {
        EXPECT_TRUE(CClientNetService::GetSingleton()->IsDisconnect());
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, LogonFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// 101, 102 and 104 are raised in the table above for no token, no gateway named and a challenge
// met without a token; these drop the saved logon. Unreachable servers, the time limit, 103, 108
// and the password refusal 4 keep it.
TEST(LogonFailureCodes, OnlyRefusalsForgetTheSavedLogon)
{
    const struct {
        unsigned nCode;
        bool bForget;
    } kCases[] = {{101, true}, {102, true}, {104, true}, {105, false}, {106, false},
                  {107, false}, {108, false}, {103, false}, {4, false}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.bForget, LogonFailureForgetsSavedLogon(c.nCode)) << c.nCode;
}

TEST_F(Logon, LostGatewayIsReconnectedInTheBackgroundAndComesBackOnline)
{
    ASSERT_TRUE(StartRig());
    ASSERT_TRUE(LogOnFully());
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    // The scripted logon doesn't set the user's number, so the test does. The reconnection record
    // must repeat it at offset 10.
    Me().m_id = 5001;
    std::vector<CKeepingParser::stSeen> seen;
    // Takes over command 4, so the 4/1 record sent after the reconnection ends up in seen. Its
    // arrival there shows that the client reads DES on the new connection.
    m_pRig->m_pApp->GetParserManager().SetParser(4, new CKeepingParser(&seen));
    // A new keep-alive base also renews the value the reconnection carries.
    stKeepAliveBaseCmd base;
    base.dwStartTick = 0x22222222;
    m_gateway.Reply(base).Flush();
    ASSERT_TRUE(Pump([&] { return Me().m_sessionValue == 0x22222222; }));
    const std::vector<uint8_t> key = SessionKeyAt(5);
    const stFrameCipherSpec des = stFrameCipherSpec::Des(key.data());
    // The order carries the check: 104/17 arrives in the clear, the server reads DES after it,
    // answers 104/18 still in the clear, and only then sends under DES.
    m_gateway.Close().Accept().UseReceiveCipherAfter(104, 17, des).Expect(104, 17)
        .Reply(std::string{104, 18, 0, 0, 0, 0, 0, 0}).UseSendCipher(des).Reply(Cmd(4, 1, "back on line")).Expect(3, 2);

    ASSERT_TRUE(Pump([&] { return !seen.empty(); })) << m_gateway.GetError();
    EXPECT_EQ(CMainCharacter::RECONNECT_IDLE, Me().m_reconnectState);
    EXPECT_TRUE(m_pRig->Online());
    EXPECT_TRUE(Me().ChangeState(4, IIMState::enUser));
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();

    const std::vector<std::string> got = m_gateway.Received();
    // Three records from the logon, then 104/17 as the fourth and the state change 3/2 as the
    // fifth.
    ASSERT_EQ(5u, got.size());
    std::string reconnect = Golden(104, 17, 14);
    Put<uint32_t>(reconnect, 6, 0x22222222);
    Put<uint32_t>(reconnect, 10, 5001);
    EXPECT_EQ(reconnect, Body(got[3], 14));
    std::string state = Golden(3, 2, 8);
    Put<uint16_t>(state, 6, 4);
    EXPECT_EQ(state, Body(got[4], 8)) << "sent under DES after the reconnection";
}

TEST_F(Logon, UnreachableGatewayAfterADropEndsOfflineWhenTheAttemptsAreUsedUp)
{
    ASSERT_TRUE(StartRig());
    ASSERT_TRUE(LogOnFully());
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    CClientNetService* pNet = CClientNetService::GetSingleton();
    // Must come before the connection is closed, so that the reconnection already finds the closed
    // port and none of its attempts can succeed.
    pNet->SetAddressList({"127.0.0.1"}, {ClosedPort()});
    m_gateway.Close();
    ASSERT_TRUE(Pump([&] { return Me().m_reconnectState == CMainCharacter::RECONNECT_RUNNING; }));
    // Each poll of the reconnect timer is one attempt.
    for (int i = 0; i < 10 && Me().m_state != 1; ++i) {
        m_pRig->FireTimer(4);
        Pump([&] { return Me().m_state == 1; }, 50);
    }
    EXPECT_EQ(1, Me().m_state);
    EXPECT_EQ(CMainCharacter::RECONNECT_GIVEN_UP, Me().m_reconnectState);
    EXPECT_EQ(IIMState::enReConnectEnd, CIMStateManager::GetSingleton()->GetOffline().GetChangeType());
    EXPECT_FALSE(m_pRig->HasFailure()) << "a lost connection is no logon failure";
    m_pRig->FireTimer(5);
    EXPECT_EQ(CMainCharacter::kReconnectAttempts, Me().m_reconnectLeft) << "the budget comes back after 30 s";
    EXPECT_EQ(CMainCharacter::RECONNECT_IDLE, Me().m_reconnectState);
}

// The parameter is the token held when the gateway turns the reconnection down with 104/19; 0
// stands for none.
class ReconnectRefused : public Logon, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ReconnectRefused, OfflineLogsOnAgainAfterAMinuteOnlyWithAHeldToken)
{
    const uint32_t dwToken = GetParam();
    ASSERT_TRUE(StartRig());
    ASSERT_TRUE(LogOnFully());
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    Me().m_logonToken = dwToken;
    m_gateway.Close().Accept().Expect(104, 17).Reply(std::string{104, 19, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(Pump([&] { return Me().m_state == 1; }));
    EXPECT_EQ(IIMState::enReConnectEnd, CIMStateManager::GetSingleton()->GetOffline().GetChangeType());
    // Scripted only when a token is held. Without one the verify server must receive nothing at
    // all.
    if (dwToken)
        m_verify.Expect(20, 1);

    // Tests both sides of the limit: one millisecond short of it the timer must do nothing, and
    // with that millisecond added it must act.
    Clock() += CIMOffLineState::kRetryMs - 1;
    m_pRig->FireTimer(0);
    EXPECT_EQ(0, m_pRig->Step()) << "not before a minute has passed";
    Clock() += 1;
    m_pRig->FireTimer(0);
    if (!dwToken) {
        EXPECT_EQ(0, m_pRig->Step());
        EXPECT_TRUE(m_verify.Received().empty());
        EXPECT_FALSE(m_pRig->HasFailure());
        return;
    }
    EXPECT_EQ(CClientApplication::LOGON_VERIFY, m_pRig->Step());
    ASSERT_TRUE(Pump([&] { return !m_verify.Received().empty(); }));
    ASSERT_TRUE(m_verify.WaitDone()) << m_verify.GetError();
    EXPECT_EQ(6, Me().m_initialState) << "the state held before the connection broke";
}

INSTANTIATE_TEST_SUITE_P(Token, ReconnectRefused, ::testing::Values(4242u, 0u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return info.param ? std::string("Held") : std::string("None");
                         });

// Presence and the own records need no logon: the main connection is
// pointed straight at a scripted server that keeps what arrives.
class OwnUser : public Logon {
protected:
    void SetUp() override
    {
        Logon::SetUp();
        ASSERT_TRUE(StartRig());
        CClientNetService* pNet = CClientNetService::GetSingleton();
        pNet->SetAddressList({"127.0.0.1"}, {m_gateway.GetPort()});
        ASSERT_TRUE(pNet->Connect());
        Me().m_id = 5001;
    }
    // Picks the 3/2 records out of what the gateway received and reads the 16-bit state at offset
    // 6. The size check comes first, so shorter records are skipped and not read past their end.
    std::vector<uint16_t> StatesSent()
    {
        std::vector<uint16_t> states;
        for (const std::string& r : m_gateway.Received()) {
            if (r.size() >= 8 && r[0] == 3 && r[1] == 2) {
                uint16_t w;
                memcpy(&w, &r[6], 2);
                states.push_back(w);
            }
        }
        return states;
    }
    // Puts the client into state 6 with ResetState, which sends no record and raises no event, so
    // the tests see only later changes. The last input is set to now, or idle time could already
    // have built up.
    void BeOnline()
    {
        LastInput() = Clock();
        Me().ResetState(6);
        Me().EnableStateTimer(true);
    }
    stSysOnlineStateSetInfo& Settings() { return Me().m_sysSet.onlineStateSet; }
    // Timer 0 drives the presence states. It is fired once however far the clock jumps, so a long
    // step is still a single check.
    void Tick(uint32_t dwMs)
    {
        Clock() += dwMs;
        m_pRig->FireTimer(0);
    }
};

TEST_F(OwnUser, IdleForTheSetMinutesGoesAwayAndInputComesBack)
{
    // The first value switches the idle check on, 5 is the idle time in minutes, 4 the state to
    // take when idle and 7 the state for full screen.
    Settings() = {1, 1, {}, 5, 4, 7};
    m_gateway.Expect(3, 2).Expect(3, 2);
    BeOnline();
    // 5 * 60000 - 1000 is 299 s, one second short of the limit; the next tick makes it 300 s and
    // the state changes to 4.
    Tick(5 * 60000 - 1000);
    EXPECT_EQ(6, Me().m_state);
    Tick(1000);
    EXPECT_EQ(4, Me().m_state);
    EXPECT_EQ(IIMState::enIdle, CIMStateManager::GetSingleton()->GetCurrentState()->GetChangeType());
    Tick(3000);
    EXPECT_EQ(4, Me().m_state) << "still no input";
    LastInput() = Clock();
    Tick(1000);
    EXPECT_EQ(6, Me().m_state);
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    EXPECT_EQ((std::vector<uint16_t>{4, 6}), StatesSent());
    EXPECT_EQ((std::vector<stEvent>{{2, 0, 4, 6}, {2, 0, 6, 4}}), m_pRig->EventsOf(APPCMD_MAINCHAR, 0));
}

TEST_F(OwnUser, IdleSwitchOffKeepsOnline)
{
    Settings() = {0, 1, {}, 5, 4, 7};
    BeOnline();
    // A full hour without input, twelve times the five minutes set, and still no change, since the
    // first setting is 0.
    Tick(3600000);
    EXPECT_EQ(6, Me().m_state);
    EXPECT_TRUE(m_pRig->EventsOf(APPCMD_MAINCHAR, 0).empty());
}

TEST_F(OwnUser, FullScreenOverTenSecondsGoesBusyUntilItEnds)
{
    Settings() = {1, 1, {}, 5, 4, 7};
    m_gateway.Expect(3, 2).Expect(3, 2);
    BeOnline();
    Me().OnChangeFullScreen(true);
    // 9 s of full screen are not enough; the next tick makes it 11 s, past the ten, and the state
    // becomes 7.
    Tick(9000);
    EXPECT_EQ(6, Me().m_state);
    Tick(2000);
    EXPECT_EQ(7, Me().m_state);
    // The return to 6 happens within this call, without waiting for a timer tick.
    Me().OnChangeFullScreen(false);
    EXPECT_EQ(6, Me().m_state);
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    EXPECT_EQ((std::vector<uint16_t>{7, 6}), StatesSent());
}

TEST_F(OwnUser, ChangingIntoThePresentStateSendsNothing)
{
    // Only one 3/2 is scripted for three calls: choosing 4 again and choosing the unknown 3 must
    // both return false and send nothing.
    m_gateway.Expect(3, 2);
    BeOnline();
    EXPECT_TRUE(Me().ChangeState(4, IIMState::enUser));
    EXPECT_FALSE(Me().ChangeState(4, IIMState::enUser));
    EXPECT_FALSE(Me().ChangeState(3, IIMState::enUser)) << "no state object for 3";
    EXPECT_EQ(4, Me().m_state);
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    Pump([] { return false; }, 100);
    EXPECT_EQ(std::vector<uint16_t>{4}, StatesSent());
}

TEST_F(OwnUser, ChoosingAStateWhileOfflineStartsATokenLogonOnlyWithAToken)
{
    Me().ResetState(1);
    appCopyText(Me().m_logonAccount, kAccount);
    appCopyText(Me().m_account, kAccount);
    // ChangeState returns false here in both halves, since the client is still offline when it
    // returns. With a token it has started a logon all the same and kept the wanted state 7 in
    // m_initialState.
    EXPECT_FALSE(Me().ChangeState(7, IIMState::enUser));
    EXPECT_EQ(1, Me().m_state);
    EXPECT_EQ(0, m_pRig->Step());
    EXPECT_EQ(std::vector<unsigned>{101}, FailureCodes()) << "the password is asked for";

    Me().m_logonToken = 55;
    EXPECT_FALSE(Me().ChangeState(7, IIMState::enUser));
    EXPECT_EQ(1, Me().m_state);
    EXPECT_EQ(CClientApplication::LOGON_VERIFY, m_pRig->Step());
    EXPECT_EQ(7, Me().m_initialState);
    Me().ChangeState(1, IIMState::enUser);
}

TEST_F(OwnUser, ProfileRecordsMatchTheirGoldenBytes)
{
    // The script fixes the order of the records. The two 6/37 at the end both come from one change
    // of the nickname, one for each group that is to be told.
    m_gateway.Expect(3, 40).Expect(3, 44).Expect(3, 12).Expect(3, 27).Expect(6, 37).Expect(6, 37);
    CMainCharacter& me = Me();
    appCopyText(me.m_info.szName, "Full Name");
    appCopyText(me.m_nickName, "nick");
    me.m_info.wLevel = 0x0203;
    appCopyText(me.m_signature, "mood");
    appCopyText(me.m_info.szBlog, "http://home");
    me.m_info.bySex = 1;
    me.m_info.byAge = 30;
    me.m_info.byStar = 5;
    me.m_info.byShengXiao = 9;
    appCopyText(me.m_info.szBirthday, "1990-01-02");
    appCopyText(me.m_info.szCountry, "CN");
    appCopyText(me.m_info.szProvince, "Prov");
    appCopyText(me.m_info.szCity, "City");
    // 25 digits for a field that carries 21: the record must hold the first 21 at offsets 7 to 27,
    // with the phone number starting right behind at 28.
    const std::string mobile = "1234567890123456789012345";
    appCopyText(me.m_info.szCell, mobile.c_str());
    appCopyText(me.m_info.szPhone, "phone");
    appCopyText(me.m_info.szMail, "a@b");
    me.m_info.dwLanguage = 0x01020304;
    appCopyText(me.m_info.szProfession, "job");
    appCopyText(me.m_info.szUniversity, "uni");
    // Fills the array to its last byte and leaves no terminator, so the sending side has to limit
    // the text itself. The record must carry 255 letters, from 200 to 454, and zeros from 455 up
    // to the next field at 458.
    memset(me.m_info.szMyWord, 'w', sizeof(me.m_info.szMyWord));
    appCopyText(me.m_info.szHighSchool, "high");
    appCopyText(me.m_info.szCompany, "co");
    appCopyText(me.m_info.szFirstGame, "g1");
    appCopyText(me.m_info.szSecondGame, "g2");
    const uint8_t privacy[7] = {2, 1, 1, 0, 1, 0, 1};
    memcpy(me.m_privacy, privacy, sizeof(privacy));
    appCopyText(me.m_channelNickName, "chan nick");
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // Three groups for the nickname change: in 11 the user's flag bit is set and no record goes
    // out, in 12 it is not set, and 13 does not list the user. Records are expected for 12 and 13.
    pRelation->AddFlock(11, "shown");
    pRelation->AddUserToFlock(11, 5001, 0, "card", true);
    pRelation->GetFlock(11)->SetUserFlagBit1(5001, true);
    pRelation->AddFlock(12, "hidden");
    pRelation->AddUserToFlock(12, 5001, 0, "card", false);
    pRelation->AddFlock(13, "not a member");

    EXPECT_TRUE(me.SendUserBaseInfo());
    EXPECT_TRUE(me.SendUserDetailInfo());
    EXPECT_TRUE(me.SendUserSettings());
    EXPECT_TRUE(me.SendChannelUserInfo(0, 0));
    // The nickname is already "nick", so this call must send nothing; only the change to "new
    // nick" produces the two 6/37 records.
    me.SetNickName("nick");
    me.SetNickName("new nick");
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    EXPECT_STREQ("new nick", me.m_nickName);

    std::string base = Golden(3, 40, 674);
    Put<uint32_t>(base, 6, 5001);
    PutText(base, 10, "Full Name");
    PutText(base, 43, "nick");
    Put<uint16_t>(base, 76, 0x0203);
    PutText(base, 78, "mood");
    PutText(base, 179, "http://home");
    base[308] = 1, base[309] = 30, base[310] = 5, base[311] = 9;
    PutText(base, 312, "1990-01-02");
    PutText(base, 345, "CN");
    PutText(base, 474, "Prov");
    PutText(base, 539, "City");
    std::string detail = Golden(3, 44, 614);
    detail[6] = 1;
    PutText(detail, 7, mobile.substr(0, 21));
    PutText(detail, 28, "phone");
    PutText(detail, 61, "a@b");
    Put<uint32_t>(detail, 142, 0x01020304);
    PutText(detail, 146, "job");
    PutText(detail, 167, "uni");
    PutText(detail, 200, std::string(255, 'w'));
    PutText(detail, 458, "high");
    PutText(detail, 491, "co");
    PutText(detail, 532, "g1");
    PutText(detail, 573, "g2");
    std::string settings = Golden(3, 12, 17);
    settings[6] = 1, settings[7] = 1, settings[8] = 1, settings[9] = 0, settings[10] = 1, settings[11] = 0;
    Put<uint32_t>(settings, 12, 2);
    settings[16] = 1;
    std::string card = Golden(3, 27, 148);
    PutText(card, 14, "chan nick");
    std::string flock12 = Golden(6, 37, 52), flock13 = Golden(6, 37, 52);
    Put<uint32_t>(flock12, 6, 12);
    Put<uint32_t>(flock13, 6, 13);
    for (std::string* p : {&flock12, &flock13}) {
        Put<uint32_t>(*p, 10, 5001);
        PutText(*p, 14, "new nick");
    }
    const std::vector<std::string> got = m_gateway.Received();
    ASSERT_EQ(6u, got.size());
    const std::string* golden[] = {&base, &detail, &settings, &card, &flock12, &flock13};
    // Compared as hex text, so a failure shows which bytes differ, and only up to the golden
    // record's size.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(ToHex(*golden[i]), ToHex(Body(got[i], golden[i]->size()))) << i;
}

TEST_F(OwnUser, MainDataIsAppliedWithItsConversions)
{
    stUserMainDataMainCharCmd rec;
    rec.dwUserID = 5001;
    strcpy(rec.szNickName, "nick");
    // A head number of 0 must come out as 1.
    rec.dwHeadNumber = 0;
    rec.wOnlineTime = 19;
    // The top bit of the 16 is set, so widening it with a sign would give 0xFFFF8005; the value
    // must arrive as 0x8005.
    rec.wNameColorFlags = 0x8005;
    rec.byDisplayMode = 1;
    strcpy(rec.szUserDefHead, "..\\..\\evil.png");
    EXPECT_FALSE(Me().ApplyMainData(nullptr));
    ASSERT_TRUE(Me().ApplyMainData(&rec));
    EXPECT_EQ(1u, Me().m_headNumber);
    EXPECT_EQ(1u, Me().m_onlineDays);
    EXPECT_EQ(0x8005u, Me().m_info.dwNameColorFlags);
    EXPECT_EQ(1u, Me().m_displayMode);
    EXPECT_STREQ("nick", Me().m_nickName);
    EXPECT_STREQ("", Me().m_userDefHead) << "a name that climbs out of the folder is refused";
    // The same record applied again with a plain file name shows that only the name with the path
    // was turned down.
    strcpy(rec.szUserDefHead, "head.png");
    Me().ApplyMainData(&rec);
    EXPECT_STREQ("head.png", Me().m_userDefHead);
}

TEST_F(OwnUser, PresenceShownByAMessageTimesOutToThePreviousState)
{
    CIMUser* pUser = CRelationManager::GetSingleton()->AddUserToFriendGroup(1, 77);
    ASSERT_NE(nullptr, pUser);
    // The message made the user look online with 6, while 1 is the state to fall back to.
    // AddUserTick starts the time at the present clock, so the change must come at exactly
    // kTimeOutMs and not a millisecond earlier.
    pUser->m_state = 6;
    pUser->m_prevState = 1;
    CIMStateManager::GetSingleton()->AddUserTick(77);
    Clock() += CUserStateManager::kTimeOutMs - 1;
    m_pRig->FireTimer(CHelpHideWindow::kTimerPresenceCheck);
    EXPECT_EQ(6, pUser->m_state);
    Clock() += 1;
    m_pRig->FireTimer(CHelpHideWindow::kTimerPresenceCheck);
    EXPECT_EQ(1, pUser->m_state);
    // Here the third value is the number of the user whose presence changed, 77, and not a state
    // as in the events with 0.
    EXPECT_EQ((std::vector<stEvent>{{2, 6, 77, 0}}), m_pRig->EventsOf(APPCMD_MAINCHAR, 6));
}
