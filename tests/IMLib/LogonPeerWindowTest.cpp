// A whole password logon through real proxies on 127.0.0.1 (dante for SOCKS5,
// tinyproxy for HTTP CONNECT), started around this program by peers.sh: the
// logon server and the gateway are both reached through the proxy chosen in
// the saved proxy settings.
#include "LogonTestKit.h"

#include "Support/PeerServers.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

using namespace logontest;

namespace {
// The Var fields hold names of settings that are looked up when the test runs, not the values
// themselves. A null user or password name means that an empty text is used.
struct ProxyRoute {
    const char* name;
    int nType;
    const char* portVar;
    const char* userVar;
    const char* passwordVar;
    bool bWrongPassword;
};

// The last route has the right user name but no password setting, as the test puts in a fixed
// wrong password instead.
const ProxyRoute kRoutes[] = {
    {"Socks5", 3, "VORNA_DANTE_PORT", nullptr, nullptr, false},
    {"HttpConnect", 4, "VORNA_TINYPROXY_PORT", "VORNA_TINYPROXY_USER", "VORNA_TINYPROXY_PASSWORD", false},
    {"HttpConnectWrongPassword", 4, "VORNA_TINYPROXY_PORT", "VORNA_TINYPROXY_USER", nullptr, true},
};

class LogonThroughProxy : public ::testing::TestWithParam<ProxyRoute> {};
} // namespace

TEST_P(LogonThroughProxy, PasswordLogonReachesTheGatewayThroughTheProxy)
{
    SKIP_WITHOUT_PEERS();
    const ProxyRoute& route = GetParam();
    CFakeServer logon, gateway;
    ASSERT_TRUE(logon.Start());
    ASSERT_TRUE(gateway.Start());
    CTempDir dir;
    CLogonRig rig(dir.Path());
    // One scripted server plays both the logon and the verify server, so both are given the same
    // port.
    ASSERT_TRUE(rig.Start(logon.GetPort(), logon.GetPort()));
    const std::string user = route.userVar ? PeerSetting(route.userVar) : "";
    const std::string password = route.bWrongPassword ? "not-the-password"
                                                      : (route.passwordVar ? PeerSetting(route.passwordVar) : "");
    // This has to come after Start, which sets m_pSys, and before Login, which opens the first
    // connection.
    rig.m_pSys->GetProxyHelper().SetProxyData(route.nType, "127.0.0.1", PeerPort(route.portVar),
                                              user.c_str(), password.c_str(), "");
    // With a wrong password no connection should get past the proxy, so the servers are given no
    // script.
    if (!route.bWrongPassword)
        ScriptPasswordLogon(logon, gateway);

    // The block is 65 bytes long and may contain zero bytes; c_str() passes on only its address,
    // so the string must outlive the call.
    const std::string block = ProtectPassword("secret7");
    ASSERT_TRUE(rig.m_pMainChar->Login("kestrin_user", block.c_str(), ACCOUNT_KESTRIN_PASS,
                                       CMainCharacter::LOGIN_PASSWORD, 6, 14));
    // Waiting for either outcome ends the wait as soon as a failure is reported, instead of
    // running until the time limit.
    ASSERT_TRUE(Pump([&] { return rig.Online() || rig.HasFailure(); }));
    if (route.bWrongPassword) {
        // The proxy refuses: the logon server was never reached.
        EXPECT_EQ(1u, rig.EventsOf(APPCMD_LOGON, 1).size());
        EXPECT_EQ(105u, rig.EventsOf(APPCMD_LOGON, 1).at(0).wParam);
        EXPECT_TRUE(logon.Received().empty());
        return;
    }
    EXPECT_TRUE(rig.Online());
    ASSERT_TRUE(logon.WaitDone()) << logon.GetError();
    ASSERT_TRUE(gateway.WaitDone()) << gateway.GetError();
    // The scripted gateway sends steps 0 to 5, and the recorder must hold one event for each of
    // the six.
    EXPECT_EQ(6u, rig.EventsOf(APPCMD_LOGON, 0).size());
}

// The route's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Proxies, LogonThroughProxy, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<ProxyRoute>& info) { return info.param.name; });
