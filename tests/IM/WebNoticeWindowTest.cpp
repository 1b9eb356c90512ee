// Web notices from HTTP servers the test plays on 127.0.0.1: the page read
// whole and converted once (a character split between reads and between
// segments is kept), error answers and refused addresses, the newest
// download winning, and the popup writing the wrapped page into its view.
#include "IM/Notice/TrayCorner.h"
#include "IM/Notice/WebHelper.h"
#include "IM/Notice/WebNoticeDlg.h"
#include "IM/Notice/WebNoticeDownload.h"
#include "Support/LoopbackPeer.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/ScopedSeam.h"
#include "Support/Window/ReferenceImage.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
// "公告" in UTF-8.
const std::string kNotice = "\xE5\x85\xAC\xE5\x91\x8A";

// Keeps Winsock started for as long as the object lives. As a fixture member it is built before a
// test body creates its server and goes after that server is gone.
struct CWinsock {
    CWinsock()
    {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~CWinsock() { ::WSACleanup(); }
};

// A one-connection HTTP server on its own thread: reads the request, then
// writes the answer in the pieces given.
class CPagedServer {
public:
    // The thread captures the pieces and the callback by value, so it doesn't depend on the
    // caller's temporaries. It also uses this object's members, which is why the destructor has to
    // join it.
    explicit CPagedServer(std::vector<std::string> pieces, std::function<void()> beforeAnswer = nullptr)
    {
        m_thread = std::thread([this, pieces, beforeAnswer] {
            CLoopbackStream client = m_listener.Accept();
            if (!client.IsValid())
                return;
            // The blank line ends the request header. The answer is held back until then, and
            // beforeAnswer can delay it further.
            client.ReadUntil("\r\n\r\n");
            if (beforeAnswer)
                beforeAnswer();
            for (const std::string& piece : pieces)
                client.Write(piece);
            // Set after the last write, so it says the answer was sent, not that the client has
            // read or handled it. Tests that expect nothing to happen pump messages a while longer
            // for that reason.
            m_bAnswered = true;
        });
    }
    ~CPagedServer()
    {
        // The listener is closed before the join so that a thread still waiting in Accept, because
        // no client came, can end.
        m_listener.Close();
        if (m_thread.joinable())
            m_thread.join();
    }
    std::wstring URL(const wchar_t* pszPath = L"/notice.html") const
    {
        return L"http://127.0.0.1:" + std::to_wstring(m_listener.Port()) + pszPath;
    }
    bool Answered() const { return m_bAnswered; }

private:
    CLoopbackListener m_listener;
    std::atomic<bool> m_bAnswered{false};
    std::thread m_thread;
};

// The length is in bytes, not characters, so callers pass the size of the UTF-8 body.
std::string Ok(size_t nLength)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(nLength) + "\r\n\r\n";
}

std::wstring Wide(const std::string& utf8)
{
    // The byte count is a sufficient upper bound, since UTF-8 never uses fewer bytes than UTF-16
    // uses units. The six bytes of kNotice shrink to two units, and the resize drops the rest.
    // Empty input converts to zero units and stays empty.
    std::wstring out(utf8.size(), L'\0');
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

class WebNoticeFetch : public ::testing::Test {
protected:
    CWinsock m_winsock;
};
} // namespace

TEST_F(WebNoticeFetch, ACharacterSplitBetweenReadsAndSegmentsIsKept)
{
    // 8191 bytes before it: the reader's 8192-byte chunk ends inside the
    // character, and so does the first segment on the wire.
    const std::string body = "<p>" + std::string(8188, 'a') + kNotice + "</p>";
    // The first piece ends after one byte of the three-byte character that starts at offset 8191,
    // and the other two bytes open the second piece.
    const size_t nCut = 8192;
    CPagedServer server({Ok(body.size()) + body.substr(0, nCut), body.substr(nCut)});
    std::wstring page;
    DWORD dwStatus = 0;
    ASSERT_EQ(EWebNoticeFetch::Ok, FetchWebNotice(server.URL(), page, dwStatus));
    EXPECT_EQ(200u, dwStatus);
    EXPECT_EQ(Wide(body), page);
    // Two characters and the four of the closing tag make six. A lost or doubly converted
    // character would change this tail.
    EXPECT_EQ(L"公告</p>", page.substr(page.size() - 6));
}

TEST_F(WebNoticeFetch, ErrorAnswersAndRefusedAddressesGiveNoPage)
{
    {
        CPagedServer server({"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"});
        // Filled beforehand to show that a failed fetch clears the caller's page instead of
        // leaving old text in it.
        std::wstring page = L"stale";
        DWORD dwStatus = 0;
        EXPECT_EQ(EWebNoticeFetch::HttpStatus, FetchWebNotice(server.URL(), page, dwStatus));
        EXPECT_EQ(404u, dwStatus);
        EXPECT_EQ(L"", page);
    }
    {
        // FF can't occur in UTF-8. The literal is split because a and b are hex digits and would
        // be read into the escape.
        CPagedServer server({Ok(4) + "\xFF\xFE" "ab"});
        std::wstring page;
        DWORD dwStatus = 0;
        EXPECT_EQ(EWebNoticeFetch::BadText, FetchWebNotice(server.URL(), page, dwStatus)) << "not UTF-8";
        EXPECT_EQ(L"", page);
    }
    {
        // One byte above the limit, the smallest body that has to be rejected.
        const std::string big(kWebNoticeMaxBytes + 1, 'a');
        CPagedServer server({Ok(big.size()), big});
        std::wstring page;
        DWORD dwStatus = 0;
        EXPECT_EQ(EWebNoticeFetch::TooLarge, FetchWebNotice(server.URL(), page, dwStatus));
        EXPECT_EQ(L"", page);
    }
    const wchar_t* const kRefused[] = {L"file:///c:/windows/win.ini", L"ftp://127.0.0.1/notice.html",
                                       L"javascript:alert(1)", L"\\\\server\\share\\notice.html", L"c:\\notice.html"};
    for (const wchar_t* pszURL : kRefused) {
        std::wstring page;
        // Starts at 7 to show that a refused address resets the status to 0, as no server was
        // asked.
        DWORD dwStatus = 7;
        EXPECT_EQ(EWebNoticeFetch::Refused, FetchWebNotice(pszURL, page, dwStatus)) << testing::PrintToString(std::wstring(pszURL));
        EXPECT_EQ(0u, dwStatus);
    }
}

// Numbers are drawn from the shared object and compared only with each other, so the test doesn't
// depend on how many were handed out before.
TEST(WebNoticePages, OnlyTheNewestDownloadsPageIsKeptAndHandedOutOnce)
{
    CWebNoticePages& pages = CWebNoticePages::Get();
    const uint32_t dwFirst = pages.NextSequence();
    const uint32_t dwSecond = pages.NextSequence();
    // The newer page is stored first, as when an older download finishes late. The late one is
    // then turned away.
    EXPECT_TRUE(pages.Store(dwSecond, L"second"));
    EXPECT_FALSE(pages.Store(dwFirst, L"first")) << "a stale page never replaces a newer one";
    std::wstring page;
    // Asking with the old number fails and must leave the stored page in place for the call that
    // follows.
    EXPECT_FALSE(pages.Take(dwFirst, page));
    ASSERT_TRUE(pages.Take(dwSecond, page));
    EXPECT_EQ(L"second", page);
    // The successful Take emptied the store, so the same number gives nothing a second time.
    EXPECT_FALSE(pages.Take(dwSecond, page));
}

// -- the popup ---------------------------------------------------------

namespace {
const UINT kLinkClick = 0x0B00;
// The header has to be the first member: GetClickedLink receives a reference to it and casts back
// to the whole struct.
struct stTestLink {
    NMHDR header;
    const wchar_t* pszURL;
};

std::vector<std::wstring> g_opened;
// Records the address and returns 42, a value above 32, so the caller sees a successful open.
HINSTANCE WINAPI RecordOpen(HWND, LPCWSTR, LPCWSTR pszFile, LPCWSTR, LPCWSTR, INT)
{
    g_opened.push_back(pszFile);
    return reinterpret_cast<HINSTANCE>(42);
}

// Kept outside the view, because the popup creates the view through the maker and tests need the
// record without holding the view itself.
struct stViewLog {
    std::vector<std::wstring> navigated;
    std::vector<std::wstring> written;
    int nSilent = 0;
    int nRefresh = 0;
};
stViewLog g_view;

// Stands in for the web page control. It creates a real STATIC child window, so the popup has a
// valid handle to work with, but only records what it is told to show.
class CRecordingView : public IWebNoticeView {
public:
    bool Create(UINT nID, CWnd* pParent, const RECT& rc) override
    {
        return m_wnd.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE, rc, pParent, nID) != FALSE;
    }
    void Navigate(const wchar_t* pszURL) override { g_view.navigated.push_back(pszURL); }
    void SetSilent() override { ++g_view.nSilent; }
    bool WriteDocument(const std::wstring& html) override
    {
        g_view.written.push_back(html);
        return true;
    }
    void Refresh() override { ++g_view.nRefresh; }
    HWND GetSafeHwnd() const override { return m_wnd.GetSafeHwnd(); }
    // The test's link notice: code kLinkClick, the address after the header.
    const wchar_t* GetClickedLink(const NMHDR& header) const override
    {
        // The cast is made only when the code matches, since another notice would not have an
        // address behind its header.
        return header.code == kLinkClick ? reinterpret_cast<const stTestLink&>(header).pszURL : nullptr;
    }

private:
    CWnd m_wnd;
};

std::unique_ptr<IWebNoticeView> MakeRecordingView()
{
    return std::make_unique<CRecordingView>();
}

// A screen of 800 by 600 with the taskbar in its lowest 30 pixels, so the popup's final place
// doesn't depend on the machine running the test.
stTrayScreen BottomTaskbar()
{
    stTrayScreen screen;
    screen.rcTaskbar = {0, 570, 800, 600};
    screen.cxScreen = 800;
    screen.cyScreen = 600;
    return screen;
}

// Cuts each character to one byte, which is right only for ASCII. The server addresses passed in
// are ASCII.
std::string Narrow(const std::wstring& url)
{
    return std::string(url.begin(), url.end());
}

class WebNoticePopup : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        // The log is global, so entries of an earlier test would otherwise be counted in this one.
        g_view = stViewLog();
    }
    // Runs before the fixture's members are destroyed, so a popup left open, even by a failed
    // assertion, is closed while the replaced view maker and screen source are still set. Pumping
    // then handles the messages that are left.
    void TearDown() override
    {
        if (CWebNoticeDlg* p = CWebNoticeDlg::GetInstance())
            p->DestroyWindow();
        PumpPending();
    }

    CWinsock m_winsock;
    CScopedSeam<CWebNoticeDlg::PFN_MAKEVIEW> m_view{CWebNoticeDlg::SetViewMaker, MakeRecordingView};
    CScopedSeam<PFN_GETTRAYSCREEN> m_screen{SetTrayScreenSource, BottomTaskbar};
};
} // namespace

TEST_F(WebNoticePopup, ThePageIsWrappedWrittenAndSlidesIn)
{
    const std::string body = "<b>" + kNotice + "</b>";
    CPagedServer server({Ok(body.size()) + body});
    CWebNoticeDlg::PopWebNotice(Narrow(server.URL()));
    CWebNoticeDlg* pDlg = CWebNoticeDlg::GetInstance();
    ASSERT_TRUE(pDlg);
    EXPECT_EQ(std::vector<std::wstring>(2, L"about:blank"), g_view.navigated) << "made blank, and blank again for the notice";
    EXPECT_FALSE(pDlg->m_bSlideTimer) << "nothing slides before the page is there";
    // Messages must be pumped here, as the page reaches the view after PopWebNotice has returned.
    ASSERT_TRUE(PumpUntil([] { return !g_view.written.empty(); }));
    ASSERT_EQ(1u, g_view.written.size());
    EXPECT_EQ(CWebNoticeDlg::WrapPage(L"<b>公告</b>"), g_view.written[0]);
    // Finding the text at position 0 fixes the exact start of the wrapper around the page, which
    // the comparison with WrapPage alone would not do.
    EXPECT_EQ(0u, g_view.written[0].find(L"<HTML><meta http-equiv=Content-Tpe content=\"text/html;charset=utf-8\"><body "
                                         L"oncontextmenu=\"return false;\" onpaste=\"return false;\" leftmargin=\"0\" "
                                         L"topmargin=\"0\" style=\"width:100%; border-width=0;border-style:none\" "
                                         L"scroll=\"no\"><b>公告</b></body></HTML>"));
    EXPECT_GE(g_view.nRefresh, 1);
    EXPECT_TRUE(pDlg->m_bSlideTimer);
    // Timer messages are sent by hand so the slide finishes without real waiting. The limit of 400
    // ends the loop if the timer never stops.
    for (int i = 0; i < 400 && pDlg->m_bSlideTimer; ++i)
        pDlg->SendMessage(WM_TIMER, CTraySlideDlg::TIMER_SLIDE, 0);
    CRect rc;
    pDlg->GetWindowRect(&rc);
    // The popup rests two pixels inside the free area: 800 - 2 = 798 on the right and 570 - 2 =
    // 568 above the taskbar.
    EXPECT_EQ(798, rc.right);
    EXPECT_EQ(568, rc.bottom);
    EXPECT_FALSE(pDlg->m_bCloseTimer) << "a web notice stays until closed";
    pDlg->SendMessage(WM_CLOSE, 0, 0);
    PumpPending();
    EXPECT_EQ(nullptr, CWebNoticeDlg::GetInstance());
}

TEST_F(WebNoticePopup, AnErrorAnswerWritesNothing)
{
    CPagedServer server({"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"});
    CWebNoticeDlg::PopWebNotice(Narrow(server.URL()));
    CWebNoticeDlg* pDlg = CWebNoticeDlg::GetInstance();
    ASSERT_TRUE(pDlg);
    // The starting place is taken before messages are pumped, so a move caused by the error answer
    // would show in the comparison at the end.
    const CRect rcStart = [&] {
        CRect rc;
        pDlg->GetWindowRect(&rc);
        return rc;
    }();
    ASSERT_TRUE(PumpUntil([&] { return server.Answered(); }));
    // The answer has been sent but perhaps not yet handled, so the popup gets another 300 ms in
    // which it could wrongly react.
    PumpFor(300);
    EXPECT_TRUE(g_view.written.empty());
    EXPECT_FALSE(pDlg->m_bSlideTimer) << "it stays hidden at the corner";
    CRect rc;
    pDlg->GetWindowRect(&rc);
    EXPECT_EQ(rcStart, rc);
}

TEST_F(WebNoticePopup, AnEarlierSlowPageNeverReplacesTheNewerOne)
{
    // Declared before the server whose thread reads it, so it still exists when that server's
    // destructor joins the thread.
    std::atomic<bool> bRelease{false};
    const std::string slow = "slow";
    CPagedServer slowServer({Ok(slow.size()) + slow}, [&] {
        // Waits at most 1000 times 5 ms, about five seconds, so a test that stops early without
        // setting bRelease doesn't hang in the join.
        for (int i = 0; i < 1000 && !bRelease; ++i)
            ::Sleep(5);
    });
    const std::string fast = "fast";
    CPagedServer fastServer({Ok(fast.size()) + fast});
    CWebNoticeDlg::PopWebNotice(Narrow(slowServer.URL()));
    ASSERT_TRUE(CWebNoticeDlg::GetInstance());
    CWebNoticeDlg::PopWebNotice(Narrow(fastServer.URL()));
    ASSERT_TRUE(PumpUntil([] { return !g_view.written.empty(); }));
    // The slow answer is let go only after the fast page has been written, which fixes the order
    // the test is about.
    bRelease = true;
    ASSERT_TRUE(PumpUntil([&] { return slowServer.Answered(); }));
    PumpFor(300);
    // Still one entry: the late page was neither added nor written over the newer one.
    ASSERT_EQ(1u, g_view.written.size());
    EXPECT_EQ(CWebNoticeDlg::WrapPage(L"fast"), g_view.written[0]);
}

TEST_F(WebNoticePopup, ClickedLinksOpenOnlyWebAddresses)
{
    g_opened.clear();
    // The setter returns the function it replaced, which is put back by hand further down.
    const PFN_SHELLEXECUTEW pfnOld = SetShellExecuteForOpenURL(RecordOpen);
    // No page is waited for; the address only serves to bring up the popup that receives the
    // notices.
    CWebNoticeDlg::PopWebNotice("http://127.0.0.1:1/never");
    CWebNoticeDlg* pDlg = CWebNoticeDlg::GetInstance();
    ASSERT_TRUE(pDlg);
    for (const wchar_t* pszURL : {L"https://news.vorna.example/a", L"file:///c:/windows/notepad.exe"}) {
        // The notice carries the view's own handle and id as its sender. It may live on the stack
        // because SendMessage returns only after it has been handled.
        stTestLink link = {{pDlg->GetView()->GetSafeHwnd(), IDC_WEB_NOTICE_BROWSER, kLinkClick}, pszURL};
        pDlg->SendMessage(WM_NOTIFY, IDC_WEB_NOTICE_BROWSER, reinterpret_cast<LPARAM>(&link));
    }
    SetShellExecuteForOpenURL(pfnOld);
    // Both links were sent through the same path, but only the https one may arrive at the shell.
    EXPECT_EQ(std::vector<std::wstring>{L"https://news.vorna.example/a"}, g_opened);
}

TEST_F(WebNoticePopup, LooksAsItsReferenceInTheWebPageControl)
{
    // Drops the recording view for this test, so the popup builds its own control and the picture
    // shows real page output.
    CWebNoticeDlg::SetViewMaker(nullptr);
    const std::string body = "<p><b>" + kNotice + "</b> 22:00</p>";
    CPagedServer server({Ok(body.size()) + body});
    CWebNoticeDlg::PopWebNotice(Narrow(server.URL()));
    CWebNoticeDlg* pDlg = CWebNoticeDlg::GetInstance();
    ASSERT_TRUE(pDlg);
    ASSERT_TRUE(pDlg->GetView() && pDlg->GetView()->GetSafeHwnd()) << "the client's web page control";
    // g_view stays empty without the recording view, so the start of the slide is the sign that
    // the page has arrived.
    ASSERT_TRUE(PumpUntil([&] { return pDlg->m_bSlideTimer; })) << "the page arrived";
    for (int i = 0; i < 400 && pDlg->m_bSlideTimer; ++i)
        pDlg->SendMessage(WM_TIMER, CTraySlideDlg::TIMER_SLIDE, 0);
    PumpFor(100);
    // Paints the popup and its child windows at once, so the capture doesn't pick up a stale or
    // half-drawn picture.
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    const CPixelBuffer shot = CaptureWindow(pDlg->GetSafeHwnd());
    EXPECT_TRUE(MatchesReference(shot, L"WebNotice_page", {8, 40}));
}
