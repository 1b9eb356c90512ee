// The guild management page against python's http.server (started by
// peers.sh) after a real logon: the query the server is asked with, the
// page shown, the links that stay in the window, and when no window opens.
#include "IM/VoiceChannel/Admin/ChannelDisciplineIds.h"
#include "IM/VoiceChannel/Personal/GuildMgrDlg.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Config/ConfigFolder.h"
#include "Voice/VoiceChannel.h"
#include "MainWindowTestBase.h"
#include "StandInChannelWindow.h"
#include "Support/TempDir.h"
#include "Support/PeerServers.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
const uint64_t kChannel = 88001;
const uint32_t kToken = 4242;

// Takes the place of the channel window, without which ShowGuildMgrDlg opens nothing. It borrows
// an existing dialog template, as only its presence matters here.
class COpenChannelWindow : public CStandInChannelWindow {
public:
    COpenChannelWindow() : CStandInChannelWindow(IDD_MEMBER_BE_KICKED) {}
};

class GuildMgr : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        // Comes before the logon, so a run without the peer servers does no further work in this
        // method.
        SKIP_WITHOUT_PEERS();
        CMainWindowTestBase::SetUp();
        if (HasFatalFailure())
            return;
        // The pages are written below the folder that the HTTP server serves, which makes them
        // reachable under /guild/.
        m_root = appAnsiToWide(PeerSetting("VORNA_HTTP_ROOT")) + L"\\guild\\";
        ::CreateDirectoryW(m_root.c_str(), nullptr);
        WriteWholeFile(m_root + L"page.html", "<html><body><p>guild page</p><a href=\"next.html\">next</a></body></html>");
        WriteWholeFile(m_root + L"next.html", "<html><body><p>next page</p></body></html>");
        m_page = "http://127.0.0.1:" + PeerSetting("VORNA_HTTP_PORT") + "/guild/page.html";
        WriteWholeFile(m_config.File(L"imsetup.ini"), "[Setup]\r\nGuildMgrPage=" + m_page + "\r\n");
        // The temporary folder is in force only while LoadParameter reads the page's address from
        // imsetup.ini; the next call takes it out again.
        SetConfigFolder(m_config.Path());
        CSysParameter::GetSingleton()->LoadParameter();
        SetConfigFolder(L"");
        CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton() ? CMainVoiceChannel::GetSingleton() : CMainVoiceChannel::NewInstance();
        pModel->m_hall.qwChannelID = kChannel;
        // The name holds Chinese characters, an ampersand and a space, each of which would break
        // the query if it went in unencoded. The model keeps it in the ANSI code page, while the
        // query needs UTF-8.
        strcpy(pModel->m_hall.szName, appWideToAnsi(L"公会&频道 一", CP_ACP).c_str());
    }
    void TearDown() override
    {
        if (CGuildMgrDlg* pDlg = CGuildMgrDlg::GetInstance())
            pDlg->DestroyWindow();
        // Not every test creates this window, so its handle is checked first.
        if (m_window.GetSafeHwnd())
            m_window.DestroyWindow();
        CMainVoiceChannel::RemoveInstance();
        CMainWindowTestBase::TearDown();
    }
    // Adds the logged-on user to the hall; GetMyMember finds the entry there. byStaffKind decides
    // the super manager flag in the query.
    static void PlaceMe(uint8_t byStaffKind)
    {
        SubChannel& hall = CMainVoiceChannel::GetSingleton()->m_hall;
        ChannelMember member(kOwnID, "alice", 1, 0, 0, 3, byStaffKind);
        hall.AddMember(member);
    }
    static std::string HttpLog() { return ReadWholeFile(appAnsiToWide(PeerSetting("VORNA_HTTP_LOG"))); }
    static bool Shows(CGuildMgrDlg& dlg, const std::wstring& text)
    {
        // The browser loads in the background, so messages are pumped until the text appears in
        // its layout.
        return PumpUntil([&] { return dlg.m_browser.GetLayout().text.find(text) != std::wstring::npos; });
    }

    CTempDir m_config;
    std::wstring m_root;
    std::string m_page;
    COpenChannelWindow m_window;
};

TEST_F(GuildMgr, TheQueryIsEncodedAndOnlyAKindOneMemberIsASuperManager)
{
    const std::wstring query = L"?channelid=88001&userid=80001234&channelname=%E5%85%AC%E4%BC%9A%26%E9%A2%91%E9%81%93%20%E4%B8%80"
                               L"&power=3&supperflag=";
    PlaceMe(0);
    ChannelMember* pMe = CMainVoiceChannel::GetSingleton()->GetMyMember();
    ASSERT_NE(nullptr, pMe);
    // Kinds 2 and 3 are staff kinds above 1 and still give flag 0, so a test for "at least 1" in
    // the dialog would fail here.
    for (uint8_t byKind : {1, 2, 3, 0}) {
        // Changes the member in the hall directly; a new dialog object then builds its address
        // from the changed entry. No window is created for this.
        pMe->byStaffKind = byKind;
        const CGuildMgrDlg dlg(kChannel, kOwnID, 3, kToken);
        EXPECT_EQ(appAnsiToWide(m_page) + query + (byKind == 1 ? L"1" : L"0") + L"&token=4242", dlg.PageAddress()) << int(byKind);
    }
}

TEST_F(GuildMgr, TheGrantOpensThePageWithItsQueryAndLinksStayInTheWindow)
{
    ASSERT_TRUE(m_window.Create(IDD_MEMBER_BE_KICKED, CWnd::GetDesktopWindow()));
    PlaceMe(1);
    ASSERT_EQ(1, ShowGuildMgrDlg(static_cast<uint32_t>(kChannel), 0, kOwnID, 3, kToken));
    CGuildMgrDlg* pDlg = CGuildMgrDlg::GetInstance();
    ASSERT_NE(nullptr, pDlg);
    EXPECT_TRUE(Shows(*pDlg, L"guild page"));
    const std::string request = "\"GET /guild/page.html?channelid=88001&userid=80001234&channelname=%E5%85%AC%E4%BC%9A%26%E9%A2%91%E9%81%93%20"
                                "%E4%B8%80&power=3&supperflag=1&token=4242 HTTP/";
    // The server's log proves that the query went over the wire as built, still encoded, and not
    // only that the address looked right in the dialog.
    EXPECT_NE(std::string::npos, HttpLog().find(request)) << HttpLog();
    CString title;
    pDlg->GetWindowText(title);
    EXPECT_EQ(L"公会管理—测试版", std::wstring(title));
    PumpPending();
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(pDlg->m_hWnd), L"GuildMgr_window", {8, 40}));

    // A second grant only raises the window.
    EXPECT_EQ(1, ShowGuildMgrDlg(99, 0, kOwnID, 1, 7));
    // The second call names channel 99 but returns 1 with the same window, and the log shows that
    // no page was requested for that channel.
    EXPECT_EQ(pDlg, CGuildMgrDlg::GetInstance());
    EXPECT_EQ(std::string::npos, HttpLog().find("channelid=99"));

    // A web link goes on in the window; another scheme goes nowhere.
    const std::wstring next = appAnsiToWide(m_page.substr(0, m_page.rfind('/') + 1)) + L"next.html";
    // The script link goes first and must do nothing; the web link after it shows that the window
    // still follows links.
    for (const std::wstring& href : {std::wstring(L"javascript:alert(1)"), next}) {
        stNMWebBrowser notice = {};
        notice.hdr.hwndFrom = pDlg->m_browser.GetSafeHwnd();
        notice.hdr.idFrom = IDC_GUILD_BROWSER;
        notice.hdr.code = WBN_LINKCLICK;
        notice.pszUrl = href.c_str();
        // SendMessage returns only after the notice has been handled, so the pointers to the local
        // notice and address stay valid.
        pDlg->SendMessage(WM_NOTIFY, IDC_GUILD_BROWSER, reinterpret_cast<LPARAM>(&notice));
    }
    EXPECT_TRUE(Shows(*pDlg, L"next page"));
    EXPECT_EQ(next, pDlg->m_browser.GetLocationURL());
}

TEST_F(GuildMgr, NothingOpensWithoutTheChannelWindowAndAnotherChannelShowsABlankPage)
{
    PlaceMe(2);
    // Being a member of the channel is not enough: without the channel window the call returns 0
    // and creates no dialog.
    EXPECT_EQ(0, ShowGuildMgrDlg(static_cast<uint32_t>(kChannel), 0, kOwnID, 3, kToken));
    EXPECT_EQ(nullptr, CGuildMgrDlg::GetInstance());
    ASSERT_TRUE(m_window.Create(IDD_MEMBER_BE_KICKED, CWnd::GetDesktopWindow()));
    // Channel 12345 is not the 88001 in the model, so the window does open, but with a blank page
    // instead of a query about a channel the user is not in.
    ASSERT_EQ(1, ShowGuildMgrDlg(12345, 0, kOwnID, 3, kToken));
    ASSERT_NE(nullptr, CGuildMgrDlg::GetInstance());
    EXPECT_EQ(L"about:blank", CGuildMgrDlg::GetInstance()->PageAddress());
}
} // namespace
