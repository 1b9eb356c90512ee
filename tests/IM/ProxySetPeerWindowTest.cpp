// The proxy settings dialog's connect test through real proxies on
// 127.0.0.1 (dante for SOCKS5, tinyproxy for HTTP CONNECT, started by
// peers.sh) to the logon server of the settings, a proxy that never
// answers on a shortened give-up timer, and the dialog's rules.
#include "IM/Logon/LogonIds.h"
#include "IM/Logon/ProxySetDlg.h"
#include "IMTestSupport.h"
#include "LogonTestKit.h"
#include "Support/PeerServers.h"
#include "Support/ScreenOrder.h"
#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <memory>

using namespace logontest;

namespace {
// Drives the proxy settings dialog with the messages its controls would send, and checks the
// outcome in its controls, its message box and the stored proxy settings. The fixture starts a
// local server in the role of the logon server, builds the client rig on its port and then creates
// the dialog modeless, so the test itself pumps messages. Choose and Fill set up a proxy, and
// RunTest starts the connect test and waits for its box. One parameterised test goes through real
// proxies, while the others cover the timeout, the enabling rules, the stored records, the open
// type list and the mapping helpers.
class CTestProxyDlg : public CProxySetDlg {
public:
    CTestProxyDlg() : CProxySetDlg(nullptr) {}
    // Left empty so that the object outlives its window and m_pDlg remains its single owner.
    void PostNcDestroy() override {}
};

class ProxySet : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        // The server has to be listening first, since the rig is given its port for both
        // arguments.
        ASSERT_TRUE(m_target.Start());
        m_pRig.reset(new CLogonRig(m_dir.Path()));
        ASSERT_TRUE(m_pRig->Start(m_target.GetPort(), m_target.GetPort()));
        // The combo box recolours itself when made: after the resources.
        m_pDlg.reset(new CTestProxyDlg);
        ASSERT_TRUE(m_pDlg->Create(IDD_PROXY_SET, nullptr));
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion stopped SetUp early, so the dialog may not exist
        // yet. The window is destroyed before its object, and both before the rig.
        if (m_pDlg && m_pDlg->GetSafeHwnd())
            m_pDlg->DestroyWindow();
        m_pDlg.reset();
        m_pRig.reset();
    }
    void Choose(int nIndex)
    {
        // SetCurSel sends no CBN_SELCHANGE, so the notification is sent by hand. Without it the
        // dialog would not react to the new type.
        m_pDlg->m_cmbType.SetCurSel(nIndex);
        m_pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROXY_TYPE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(m_pDlg->m_cmbType.m_hWnd));
    }
    void Fill(UINT nID, const std::string& text)
    {
        // Pumping afterwards lets posted messages be handled before the caller looks at the state
        // of the test button.
        m_pDlg->GetDlgItem(nID)->SetWindowText(appAnsiToWide(text).c_str());
        PumpPending();
    }
    bool TestEnabled() { return m_pDlg->GetDlgItem(IDC_PROXY_TEST)->IsWindowEnabled() != FALSE; }
    // Clicks "测试" and waits for its box.
    std::wstring RunTest(CMessageBoxAnswerer& answers)
    {
        // The test must still be running when this call returns, with the button disabled against
        // a second click. The caller queues the box's answer beforehand.
        m_pDlg->SendMessage(WM_COMMAND, IDC_PROXY_TEST);
        EXPECT_TRUE(m_pDlg->IsTesting());
        EXPECT_FALSE(TestEnabled());
        // Pumping keeps the dialog's timer and window messages moving while waiting. After 20
        // seconds the returned text matches no expected message, so the caller's comparison fails
        // instead of hanging.
        if (!PumpUntil([&] { return !answers.Shown().empty(); }, 20000))
            return L"(no box)";
        EXPECT_FALSE(m_pDlg->IsTesting());
        return answers.Shown()[0].text;
    }

    // Members are destroyed in reverse order, so the folder and the server outlast the rig that
    // uses them.
    CTempDir m_dir;
    CFakeServer m_target;
    std::unique_ptr<CLogonRig> m_pRig;
    std::unique_ptr<CTestProxyDlg> m_pDlg;
};

struct Route {
    const char* name;
    int nIndex;
    // The three variables are names to look up when the test runs, not the values themselves. A
    // null user or password name leaves that box untouched.
    const char* portVar;
    const char* userVar;
    const char* passwordVar;
};

const Route kRoutes[] = {
    {"Socks5ThroughDante", CProxySetDlg::INDEX_SOCKS5, "VORNA_DANTE_PORT", nullptr, nullptr},
    {"HttpThroughTinyproxy", CProxySetDlg::INDEX_HTTP, "VORNA_TINYPROXY_PORT", "VORNA_TINYPROXY_USER",
     "VORNA_TINYPROXY_PASSWORD"},
};

// ProxySet already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ProxyRoute : public ProxySet, public ::testing::WithParamInterface<Route> {};
} // namespace

TEST_P(ProxyRoute, TestReachesTheLogonServerThroughTheProxy)
{
    SKIP_WITHOUT_PEERS();
    const Route& r = GetParam();
    Choose(r.nIndex);
    Fill(IDC_PROXY_HOST, "127.0.0.1");
    Fill(IDC_PROXY_PORT, std::to_string(PeerPort(r.portVar)));
    if (r.userVar)
        Fill(IDC_PROXY_USER, PeerSetting(r.userVar));
    if (r.passwordVar)
        Fill(IDC_PROXY_PASSWORD, PeerSetting(r.passwordVar));
    // The connection is scripted before the click. WaitDone then confirms from the server's side
    // what the success box claims.
    m_target.Accept();
    CMessageBoxAnswerer answers;
    answers.Then(IDOK);
    EXPECT_EQ(L"连接代理服务器成功。", RunTest(answers));
    EXPECT_TRUE(m_target.WaitDone()) << "the proxy reached the logon server";
    EXPECT_TRUE(TestEnabled());
}

// The route's name becomes the end of the test name, as in
// Proxies/ProxyRoute.TestReachesTheLogonServerThroughTheProxy/Socks5ThroughDante, so it may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Proxies, ProxyRoute, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& info) { return info.param.name; });

TEST_F(ProxySet, ProxyThatNeverAnswersFailsWhenTheTimerGivesUp)
{
    CFakeServer silent;
    ASSERT_TRUE(silent.Start());
    // The connection itself succeeds but no reply is scripted, which leaves the give-up timer to
    // end the test. Its 300 ms must be set before the click and stay well below RunTest's 20
    // seconds.
    silent.Accept();
    m_pDlg->m_nGiveUpMs = 300;
    Choose(CProxySetDlg::INDEX_SOCKS5);
    Fill(IDC_PROXY_HOST, "127.0.0.1");
    Fill(IDC_PROXY_PORT, std::to_string(silent.GetPort()));
    CMessageBoxAnswerer answers;
    answers.Then(IDOK);
    EXPECT_EQ(L"无法连接到代理服务器！", RunTest(answers));
}

TEST_F(ProxySet, TestNeedsAnAddressAndAPortAndOnlyHttpHasADomain)
{
    Choose(CProxySetDlg::INDEX_NONE);
    EXPECT_FALSE(m_pDlg->GetDlgItem(IDC_PROXY_HOST)->IsWindowEnabled());
    EXPECT_FALSE(TestEnabled());
    Choose(CProxySetDlg::INDEX_SOCKS5);
    EXPECT_TRUE(m_pDlg->GetDlgItem(IDC_PROXY_HOST)->IsWindowEnabled());
    EXPECT_FALSE(m_pDlg->GetDlgItem(IDC_PROXY_DOMAIN)->IsWindowEnabled());
    Fill(IDC_PROXY_HOST, "127.0.0.1");
    // An address alone is not enough; the button comes on once the port is filled too.
    EXPECT_FALSE(TestEnabled());
    Fill(IDC_PROXY_PORT, "1080");
    EXPECT_TRUE(TestEnabled());
    Choose(CProxySetDlg::INDEX_HTTP);
    EXPECT_TRUE(m_pDlg->GetDlgItem(IDC_PROXY_DOMAIN)->IsWindowEnabled());
    Choose(CProxySetDlg::INDEX_BROWSER);
    EXPECT_FALSE(m_pDlg->GetDlgItem(IDC_PROXY_HOST)->IsWindowEnabled());
    EXPECT_FALSE(TestEnabled());
}

TEST_F(ProxySet, SwitchingTypesShowsEachTypesStoredRecordAndOkStoresTheChoice)
{
    CProxyHelper& proxy = m_pRig->m_pSys->GetProxyHelper();
    proxy.SetProxyData(LOCAL_PROXY_HTTP, "web.proxy", 8080, "u", "p", "dom");
    proxy.SetProxyData(LOCAL_PROXY_NONE, nullptr, 0, nullptr, nullptr, nullptr);
    Choose(CProxySetDlg::INDEX_SOCKS5);
    // This text belongs to the SOCKS5 choice. After the switch the host box has to show the stored
    // "web.proxy" instead.
    Fill(IDC_PROXY_HOST, "typed.for.socks");
    Choose(CProxySetDlg::INDEX_HTTP);
    CString host;
    m_pDlg->GetDlgItem(IDC_PROXY_HOST)->GetWindowText(host);
    EXPECT_EQ(CString(L"web.proxy"), host);
    Choose(CProxySetDlg::INDEX_BROWSER);
    m_pDlg->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(LOCAL_PROXY_SYSTEM, proxy.GetCurProxyType());
}

TEST_F(ProxySet, TypeListOpensOverTheDialog)
{
    m_pDlg->SetWindowPos(nullptr, 60, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_pDlg->ShowWindow(SW_SHOW);
    m_pDlg->SetForegroundWindow();
    Choose(CProxySetDlg::INDEX_SOCKS5);
    ASSERT_TRUE(OpenDropListOverDialog(m_pDlg->m_cmbType, *m_pDlg));
    CRect rcDlg;
    // Read after the move to 60, 60, so that the captured area matches where the dialog now
    // stands.
    m_pDlg->GetWindowRect(&rcDlg);
    EXPECT_TRUE(MatchesReference(CaptureScreen(rcDlg), L"ProxySet_typeOpen", {24, 400}));
    m_pDlg->m_cmbType.HideDropList(false);
}

TEST_F(ProxySet, BrowserValueTakesItsHttpEntryElseThePlainForm)
{
    struct Case {
        const char* value;
        // A value without a scheme list comes back whole, even without a port. In a list the http
        // entry is found at any position and in any letter case, "https=" does not count as it,
        // and a list without one gives an empty text.
        const char* entry;
    } const kCases[] = {
        {"proxy.lan:3128", "proxy.lan:3128"},
        {"http=web:8080;https=secure:8443", "web:8080"},
        {"https=secure:8443;HTTP=web:80", "web:80"},
        {"ftp=f:21;https=s:443", ""},
        {"nocolon", "nocolon"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.entry, CProxyHelper::HttpEntryOf(c.value)) << c.value;
    // SOCKS4 has no index of its own here and falls back to 0, while the system type maps to 3 and
    // index 2 maps to HTTP.
    EXPECT_EQ(0, CProxySetDlg::IndexOfType(LOCAL_PROXY_SOCKS4));
    EXPECT_EQ(3, CProxySetDlg::IndexOfType(LOCAL_PROXY_SYSTEM));
    EXPECT_EQ(LOCAL_PROXY_HTTP, CProxySetDlg::TypeOfIndex(2));
}
