// The web page control under a virtual display: what a page shows, what
// it never loads or runs, lookup, hit testing and selection on a fixture
// page, and pages fetched from a small HTTP server of the test's own.
#include "FreeUI/WebBrowser/WebAddress.h"
#include "FreeUI/WebBrowser/WebBrowser2.h"

#include "FreeUITestSupport.h"
#include "GifProcesserTestIds.h"
#include "Support/LoopbackPeer.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// CNoticeParent keeps only notices whose idFrom is this id, so the control must be created with
// it.
const UINT kBrowserId = 1677;

// Serves scripted answers by path, one connection at a time, on its own
// thread, until destroyed; counts what was asked.
class CPageServer {
public:
    // The defaults make an answer with just a body a successful HTML page.
    struct stAnswer {
        std::string status = "200 OK";
        std::string contentType = "text/html";
        std::string body;
    };

    CPageServer()
    {
        // Started in the constructor body, when every member is ready. From the initialiser list
        // the thread could read m_bStop before it is set, since m_thread is declared ahead of it.
        m_thread = std::thread([this] {
            while (!m_bStop) {
                // The bounded wait brings the loop back to m_bStop when nobody connects; the
                // stream is then not valid and is passed over.
                CLoopbackStream client = m_listener.Accept(100);
                if (client.IsValid())
                    Answer(client);
            }
        });
    }
    ~CPageServer()
    {
        // The flag has to be set before the join, or the join would wait for ever. The members the
        // thread uses are destroyed only after it has ended.
        m_bStop = true;
        m_thread.join();
    }

    // May be called while the thread is serving. A second call for the same path replaces the
    // earlier answer.
    void Set(const std::string& path, const stAnswer& answer)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_answers[path] = answer;
    }
    std::wstring Url(const std::string& path) const
    {
        return L"http://127.0.0.1:" + std::to_wstring(m_listener.Port()) + std::wstring(path.begin(), path.end());
    }
    // Counts requests for unknown paths too, so zero means that no connection was answered at all.
    int Requests()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_nRequests;
    }
    // Returns a copy made under the lock, so the caller can read it while the thread goes on
    // adding paths.
    std::vector<std::string> Paths()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_paths;
    }

private:
    void Answer(CLoopbackStream& client)
    {
        std::string request = client.ReadUntil("\r\n\r\n", 5000);
        // For "GET /a.html HTTP/1.1" a is 3 and b is 11, so the seven characters from index 4 are
        // the path. Without a space a is npos, a + 1 wraps to 0, the second search fails as well,
        // and the path stays empty.
        size_t a = request.find(' '), b = request.find(' ', a + 1);
        std::string path = a == std::string::npos || b == std::string::npos ? "" : request.substr(a + 1, b - a - 1);
        stAnswer answer;
        {
            // The lock covers the count and the copying of the answer but not the write below, so
            // a slow client cannot hold up Set or Requests.
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_nRequests;
            m_paths.push_back(path);
            auto it = m_answers.find(path);
            if (it == m_answers.end())
                answer = {"404 Not Found", "text/html", "<p>missing</p>"};
            else
                answer = it->second;
        }
        // The length is that of the body in bytes, which tells the client where the page ends.
        // Each connection carries one answer, hence the close header.
        client.Write("HTTP/1.1 " + answer.status + "\r\nContent-Type: " + answer.contentType +
                     "\r\nContent-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body);
    }

    CLoopbackListener m_listener;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::mutex m_lock;
    std::map<std::string, stAnswer> m_answers;
    std::vector<std::string> m_paths;
    int m_nRequests = 0;
};

// Holds the address as a string of its own, so a test can read it long after the WM_NOTIFY call
// has returned.
struct stNotice {
    UINT nCode;
    std::wstring url;
    DWORD dwStatus;
};

// The owner window: keeps the notices of the control.
class CNoticeParent : public CWnd {
public:
    std::vector<stNotice> m_notices;
    int Count(UINT nCode) const
    {
        return static_cast<int>(std::count_if(m_notices.begin(), m_notices.end(), [=](const stNotice& n) { return n.nCode == nCode; }));
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            // Only the common header may be read before the id is checked, since notices from
            // other controls carry other structures. A null address is kept as an empty string.
            const stNMWebBrowser* pNm = reinterpret_cast<const stNMWebBrowser*>(lParam);
            if (pNm->hdr.idFrom == kBrowserId)
                m_notices.push_back({pNm->hdr.code, pNm->pszUrl ? pNm->pszUrl : L"", pNm->dwStatus});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

std::string Gbk(const std::wstring& text)
{
    // With -1 as the length the count includes the final null. Two Chinese characters give n = 5,
    // and the resize below leaves their 4 bytes.
    int n = ::WideCharToMultiByte(936, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(936, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

bool WritePicture(const std::wstring& path, int cx, int cy, COLORREF cr)
{
    return SavePng(CPixelBuffer(cx, cy, PixelOfColour(cr)), path);
}

std::string ReadFileBytes(const std::wstring& path)
{
    return ReadWholeFile(path);
}

// Knows one face, as the records viewer knows the faces of its module.
class CFaceBrowser : public CWebBrowser2 {
protected:
    bool FindResourcePicture(const std::wstring& src, HMODULE& hModule, UINT& nResID, LPCSTR& pszType) override
    {
        // Answers for this one name alone, so "face:2" on a test page finds no picture. The null
        // module handle means the test program itself, which carries the picture as a PNG
        // resource.
        if (src != L"face:1")
            return false;
        hModule = ::GetModuleHandleW(nullptr);
        nResID = IDR_TEST_STILL;
        pszType = "PNG";
        return true;
    }
};

class WebBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        BindImageLibrary();
        // Winsock has to be up before a test makes a listener. Servers are locals of the test
        // bodies, so they are gone before TearDown calls WSACleanup.
        WSADATA wsa;
        ASSERT_EQ(0, ::WSAStartup(MAKEWORD(2, 2), &wsa));
        ASSERT_TRUE(CreateTestParent(m_parent, 420, 320));
        m_parent.ShowWindow(SW_SHOWNOACTIVATE);
        m_browser = std::make_unique<CFaceBrowser>();
        ASSERT_TRUE(m_browser->Create(kBrowserId, &m_parent, CRect(0, 0, 420, 320)));
        // Lets pages name pictures by a bare file name, such as face.png, once a test has written
        // them to the temporary folder.
        m_browser->AddPictureFolder(m_dir.Path());
        PumpPending();
    }
    void TearDown() override
    {
        // The control is deleted while its parent window still exists, and Winsock is released
        // last.
        m_browser.reset();
        m_parent.DestroyWindow();
        ::WSACleanup();
    }

    // Replaces the whole page and pumps the waiting messages, so layout and notices are up to date
    // on return. A failed ASSERT leaves only this function; the calling test goes on.
    void Show(const std::wstring& html)
    {
        CWebDocument* pDoc = m_browser->GetDocument();
        ASSERT_NE(nullptr, pDoc);
        pDoc->Clear();
        pDoc->Write(html.c_str());
        pDoc->Close();
        PumpPending();
    }
    std::wstring Text() const { return m_browser->GetLayout().text; }
    // Notices pile up during a test, so one received earlier satisfies the wait at once. Clear
    // m_notices before waiting for a second notice of the same code.
    bool WaitNotice(UINT nCode)
    {
        return PumpUntil([&] { return m_parent.Count(nCode) > 0; });
    }
    CPixelBuffer Shot()
    {
        // The child windows are included because the page is shown by a view window inside the
        // control. The redraw is forced, so the capture cannot hold an older picture.
        m_browser->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return CaptureWindow(m_browser->m_hWnd);
    }
    // Gives a point in the coordinates HitTest takes. cp is an index into Text(), and the
    // character has to be scrolled into view for a mouse message to reach it.
    CPoint Middle(long cp)
    {
        CRect rc = m_browser->CharBox(cp);
        return rc.CenterPoint();
    }
    // Returns -1 when the text is absent, as npos is cut down to a long. Callers add an offset to
    // the result, so they must look for text that is on the page.
    long Find(const std::wstring& what) const { return static_cast<long>(Text().find(what)); }

    CTempDir m_dir;
    CNoticeParent m_parent;
    std::unique_ptr<CWebBrowser2> m_browser;
};

} // namespace

TEST_F(WebBrowser, EverySupportedElementRenders)
{
    ASSERT_TRUE(WritePicture(m_dir.File(L"red.png"), 24, 16, RGB(220, 0, 0)));
    Show(L"<html><body>"
         L"<p>Plain <b>bold</b> <i>italic</i> <u>underline</u> "
         L"<font face=\"Arial\" size=\"5\" color=\"#008000\">big green</font></p>"
         L"<p style=\"color:#0000ff;font-size:12pt\">styled line<br>second line</p>"
         L"<ul><li>first</li><li>second</li></ul>"
         L"<ol><li>one</li><li>two</li></ol>"
         L"<hr>"
         L"<table><tr><th>Name</th><td>Value</td></tr><tr><td>a</td><td>b</td></tr></table>"
         L"<p>A <a href=\"http://example.test/x\">link</a> and a picture <img src=\"" + m_dir.File(L"red.png") + L"\"></p>"
         L"<p>中文段落</p>"
         L"</body></html>");
    std::wstring text = Text();
    EXPECT_NE(std::wstring::npos, text.find(L"Plain bold italic underline big green\r"));
    EXPECT_NE(std::wstring::npos, text.find(L"styled line\rsecond line\r"));
    // List markers are real characters of the text and count in every position: a bullet or a
    // number with its dot, then a space. Table cells end up parted by tabs and rows by \r.
    EXPECT_NE(std::wstring::npos, text.find(L"\x2022 first\r\x2022 second\r"));
    EXPECT_NE(std::wstring::npos, text.find(L"1. one\r2. two\r"));
    EXPECT_NE(std::wstring::npos, text.find(L"Name\tValue\ra\tb\r"));
    EXPECT_NE(std::wstring::npos, text.find(L"中文段落"));
    // The page has one img tag but the list holds two entries, so an index into pictures does not
    // count img tags alone.
    ASSERT_EQ(2u, m_browser->GetLayout().pictures.size());
    EXPECT_TRUE(m_browser->GetLayout().pictures[1].bShown);
    ASSERT_EQ(1u, m_browser->GetLayout().links.size());
    EXPECT_EQ(L"http://example.test/x", m_browser->GetLayout().links[0].href);
    // The text services count characters as the layout does.
    GETTEXTLENGTHEX gtl = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    HWND hView = ::GetWindow(m_browser->m_hWnd, GW_CHILD);
    // 1200 is the UTF-16 code page. Without GTL_USECRLF a paragraph end counts as one character,
    // like the single \r in the layout text, so the two lengths can be equal.
    EXPECT_EQ(static_cast<LRESULT>(text.size()), ::SendMessageW(hView, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl), 0));

    CPixelBuffer shot = Shot();
    // More than 192 of the picture's 384 pixels must have the exact colour, which proves it was
    // drawn without tying the test to its place.
    EXPECT_GT(shot.CountColour(CRect(0, 0, 420, 320), RGB(220, 0, 0)), 24 * 16 / 2);
    EXPECT_TRUE(MatchesReference(shot, L"WebBrowserElements", {40, 400}));
}

TEST_F(WebBrowser, StyleSheetRulesOfTheBareListTagsTakeTheMarkersAway)
{
    // A rule counts only when its selector is a bare li or ul, alone or in a comma list, in upper
    // or lower case. A descendant selector, a class selector and a rule without its closing brace
    // leave the markers, as does a list style other than none.
    struct {
        const wchar_t* pszSheet;
        bool bMarkers;
    } cases[] = {
        {L"", true},
        {L"li{list-style-type:none;border:1px solid #ffffff}", false},
        {L"p, LI { color:red; List-Style-Type:none }", false},
        {L"ul{list-style-type:none}", false},
        {L"ul li{list-style-type:none}", true},
        {L".li{list-style-type:none}", true},
        {L"li{list-style-type:disc}", true},
        {L"li{list-style-type:none", true},
    };
    for (const auto& c : cases) {
        Show(std::wstring(L"<html><head><style>") + c.pszSheet + L"</style></head><body><ul><li>first</li></ul></body></html>");
        // The index of the case is added to the failure text, since the sheet itself would not
        // appear there.
        EXPECT_EQ(c.bMarkers, Text().find(L"\x2022 first") != std::wstring::npos) << static_cast<int>(&c - cases);
    }
}

TEST_F(WebBrowser, LookupHitTestingAndSelectionOnAFixturePage)
{
    ASSERT_TRUE(WritePicture(m_dir.File(L"face.png"), 20, 20, RGB(0, 160, 0)));
    Show(L"<ul style=\"list-style-type:none\">"
         L"<li id=\"0\"><p id=\"title\"><b>Alice</b> 10:00</p></li>"
         L"<li id=\"7\"><p>see <a href=\"http://example.test/page\">the page</a> "
         L"<img src=\"face.png\"> done <img src=\"face:1\"></p></li>"
         L"<li>plain item</li></ul>");
    stWebElement element;
    ASSERT_TRUE(m_browser->FindElementById(L"title", element));
    EXPECT_EQ(L"p", element.tag);
    // cpMin and cpMax index the layout text, with cpMax one past the end: "Alice 10:00" spans 11
    // characters.
    EXPECT_EQ(L"Alice 10:00", Text().substr(static_cast<size_t>(element.cpMin), static_cast<size_t>(element.cpMax - element.cpMin)));
    EXPECT_FALSE(m_browser->FindElementById(L"missing", element));
    ASSERT_EQ(3u, m_browser->GetListItems().size());

    // Held by reference, so no other page may be written while the checks below use it.
    const stWebLayout& layout = m_browser->GetLayout();
    ASSERT_EQ(2u, layout.pictures.size());
    ASSERT_TRUE(layout.pictures[0].bShown);
    ASSERT_TRUE(layout.pictures[1].bShown);
    stWebHit picture = m_browser->HitTest(Middle(layout.pictures[0].cp));
    EXPECT_EQ(L"face.png", picture.pictureSrc);
    // nItemNumber comes from the id of the li, here 7, while nItem further down is the zero-based
    // place in the list, 1 for this same item.
    EXPECT_EQ(7, picture.nItemNumber);
    EXPECT_EQ(L"face:1", m_browser->HitTest(Middle(layout.pictures[1].cp)).pictureSrc);

    // Two characters on is the "e" of "the", well inside the link rather than at its edge.
    stWebHit link = m_browser->HitTest(Middle(Find(L"the page") + 2));
    EXPECT_EQ(L"http://example.test/page", link.linkHref);
    EXPECT_EQ(L"", link.pictureSrc);
    EXPECT_EQ(1, link.nItem);

    stWebHit title = m_browser->HitTest(Middle(Find(L"Alice") + 1));
    EXPECT_EQ(0, title.nItemNumber);
    EXPECT_EQ(L"", title.linkHref);
    stWebHit plain = m_browser->HitTest(Middle(Find(L"plain item") + 1));
    EXPECT_EQ(2, plain.nItem);
    // This li has no id, so it has a place in the list but no number.
    EXPECT_EQ(-1, plain.nItemNumber);
    CRect rcClient;
    m_browser->GetClientRect(&rcClient);
    // The corner lies below the short page, and a point on no item gives -1 instead of the nearest
    // item.
    EXPECT_EQ(-1, m_browser->HitTest(CPoint(rcClient.right - 2, rcClient.bottom - 2)).nItem);

    long cpStart = Find(L"Alice");
    // " done" has five characters, so the end is one past its last letter.
    long cpEnd = Find(L" done") + 5;
    m_browser->SetSel(cpStart, cpEnd);
    // The \r between paragraphs becomes \r\n. The picture adds no text, so the spaces before and
    // after it meet as two.
    EXPECT_EQ(L"Alice 10:00\r\nsee the page  done", m_browser->GetSelectionText());
    std::wstring html = m_browser->GetSelectionHtml();
    // The HTML is built anew from the formatting: the b tag comes back as a span with a style, and
    // the paragraph break as a br.
    EXPECT_NE(std::wstring::npos, html.find(L"font-weight:bold\">Alice</span>")) << html;
    EXPECT_NE(std::wstring::npos, html.find(L"<a href=\"http://example.test/page\"><span")) << html;
    EXPECT_NE(std::wstring::npos, html.find(L"<img src=\"face.png\">")) << html;
    EXPECT_NE(std::wstring::npos, html.find(L"<br>")) << html;
    EXPECT_TRUE(m_browser->HitTest(Middle(Find(L"see") + 1)).bInSelection);
    EXPECT_FALSE(m_browser->ScrollIntoView(L"missing"));
}

TEST_F(WebBrowser, ItemsScrollIntoViewAndShowTheirMark)
{
    std::wstring page = L"<ul style=\"list-style-type:none\">";
    for (int i = 0; i < 80; ++i)
        page += L"<li id=\"" + std::to_wstring(i) + L"\">item " + std::to_wstring(i) + L"</li>";
    Show(page + L"</ul>");
    ASSERT_EQ(80u, m_browser->GetListItems().size());
    CRect rcClient;
    m_browser->GetClientRect(&rcClient);
    // Each id equals the item's index, so this entry is the one ScrollIntoView finds as "40". The
    // reference is used to the end of the test, which therefore writes no second page.
    const stWebListItem& item = m_browser->GetListItems()[40];
    EXPECT_GT(m_browser->CharBox(item.cpMin).top, rcClient.bottom);

    ASSERT_TRUE(m_browser->ScrollIntoView(L"40"));
    PumpPending();
    CRect rcTop = m_browser->CharBox(item.cpMin);
    EXPECT_GE(rcTop.top, 0);
    EXPECT_LT(rcTop.top, rcTop.Height());
    ASSERT_TRUE(m_browser->ScrollIntoView(L"40", true));
    PumpPending();
    // cpMax is one past the item, so its last character is at cpMax - 1. With a client bottom of
    // 320 and a line height of 16 the box has to end between 289 and 320.
    CRect rcBottom = m_browser->CharBox(item.cpMax - 1);
    EXPECT_LE(rcBottom.bottom, rcClient.bottom);
    EXPECT_GT(rcBottom.bottom, rcClient.bottom - 2 * rcBottom.Height());

    m_browser->SetRangeMark(item.cpMin, item.cpMax, RGB(255, 255, 0));
    CRect rcMarked = m_browser->CharBox(item.cpMin);
    // Widened to the right edge: more than half of this strip must be yellow, so a mark behind the
    // short text alone would fail.
    rcMarked.right = rcClient.right;
    CPixelBuffer marked = Shot();
    EXPECT_GT(marked.CountColour(rcMarked, RGB(255, 255, 0)), rcMarked.Width() * rcMarked.Height() / 2);
    // Starts one pixel lower to allow for the edge of the mark, then checks that no following item
    // is coloured.
    EXPECT_EQ(0, marked.CountColour(CRect(0, rcMarked.bottom + 1, rcClient.right, rcClient.bottom), RGB(255, 255, 0)));
    // CLR_NONE takes the mark away again.
    m_browser->SetRangeMark(item.cpMin, item.cpMax, CLR_NONE);
    EXPECT_EQ(0, Shot().CountColour(rcClient, RGB(255, 255, 0)));
}

TEST_F(WebBrowser, ClickOnALinkOnlyTellsTheOwner)
{
    Show(L"<p>go <a href=\"http://example.test/next.html\">next</a> <a href=\"vorna://join_channel:id=5\">join</a> "
         L"<a href=\"file:///C:/windows/win.ini\">file</a> <a href=\"/relative.html\">relative</a></p>");
    // Of the four anchors only the web address and the vorna one become links; the file address
    // and the relative one on this written page do not.
    ASSERT_EQ(2u, m_browser->GetLayout().links.size());
    EXPECT_EQ(L"vorna://join_channel:id=5", m_browser->GetLayout().links[1].href);
    CPoint pt = Middle(Find(L"next") + 1);
    // The mouse messages go to the inner view. The point is measured in the control and passed on
    // unchanged, which relies on the view starting at the control's corner.
    HWND hView = ::GetWindow(m_browser->m_hWnd, GW_CHILD);
    ::SendMessageW(hView, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    ::SendMessageW(hView, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    PumpPending();
    // Asserted rather than expected, because the iterator found below is dereferenced without a
    // check.
    ASSERT_EQ(1, m_parent.Count(WBN_LINKCLICK));
    auto it = std::find_if(m_parent.m_notices.begin(), m_parent.m_notices.end(), [](const stNotice& n) { return n.nCode == WBN_LINKCLICK; });
    EXPECT_EQ(L"http://example.test/next.html", it->url);
    EXPECT_EQ(1, m_parent.Count(WBN_CLICK));
    // The address is still that of a written page, so the click was reported but not followed.
    EXPECT_EQ(L"about:blank", m_browser->GetLocationURL());
}

TEST_F(WebBrowser, ScriptFramesObjectsAndFilePicturesShowNothing)
{
    // Stands behind the script, frame, object, embed and form addresses only to count requests; no
    // answer is set for any of them.
    CPageServer server;
    // This file really exists, so its absence from the page comes from the form of its address and
    // not from a missing file.
    ASSERT_TRUE(WritePicture(m_dir.File(L"ok.png"), 8, 8, RGB(0, 0, 200)));
    std::wstring outside = L"C:\\windows\\system32\\x.png";
    std::wstring fileUrl = L"file:///" + m_dir.File(L"ok.png");
    std::wstring escape = m_dir.Path() + L"..\\x.png";
    Show(L"<html><head><script src=\"" + server.Url("/head.js") + L"\"></script></head>"
         L"<body onload=\"document.title='ran'\">"
         L"<p>before</p>"
         L"<script>document.write('SCRIPT RAN')</script>"
         L"<iframe src=\"" + server.Url("/frame.html") + L"\">frame text</iframe>"
         L"<object data=\"" + server.Url("/object.swf") + L"\"><param name=\"movie\" value=\"x\">object text</object>"
         L"<embed src=\"" + server.Url("/embed.swf") + L"\">"
         L"<applet code=\"x.class\">applet text</applet>"
         L"<form action=\"" + server.Url("/form") + L"\"><input value=\"input text\"><textarea>area text</textarea>kept</form>"
         L"<img src=\"" + fileUrl + L"\"><img src=\"" + outside + L"\"><img src=\"" + escape + L"\">"
         L"<img src=\"res://Smileset.dll/GIF/2000\"><img src=\"face:2\"><img src=\"data:image/png;base64,AAAA\">"
         L"<a href=\"javascript:alert(1)\">not a link</a>"
         L"<p onclick=\"alert(1)\">after</p></body></html>");
    // The fallback text of frame, object and applet goes with its element, as do the input and
    // textarea contents. Loose text in the form stays, and the javascript anchor keeps its words
    // but gives no link.
    EXPECT_EQ(L"before\rkept\rnot a link\rafter", Text());
    EXPECT_TRUE(m_browser->GetLayout().pictures.empty());
    EXPECT_TRUE(m_browser->GetLayout().links.empty());
    // Gives a request started in the background time to arrive before the count is read.
    PumpFor(200);
    EXPECT_EQ(0, server.Requests());
    EXPECT_FALSE(m_browser->Navigate(fileUrl.c_str()));
    EXPECT_FALSE(m_browser->Navigate(L"javascript:alert(1)"));
    // One error for each refused address. Nothing is pumped in between, so the notice arrives
    // during the Navigate call itself.
    EXPECT_EQ(2, m_parent.Count(WBN_NAVIGATEERROR));
}

TEST_F(WebBrowser, AWholePageWrappedIntoTheNoticeDocumentShowsItsBody)
{
    const std::wstring head = L"<HTML><meta http-equiv=Content-Tpe content=\"text/html;charset=utf-8\">"
                              L"<body oncontextmenu=\"return false;\" onpaste=\"return false;\" leftmargin=\"0\" topmargin=\"0\" "
                              L"style=\"width:100%; border-width=0;border-style:none\" scroll=\"no\">";
    // A full page with its own html, head and body lands inside a body that is already open. Its
    // title, style and script must not show up as text.
    const std::wstring page = L"<html><head><title>标题</title><style>p{color:red}</style>"
                              L"<script>alert(1)</script></head><body><p>系统公告：今晚维护</p></body></html>";
    CWebDocument* pDoc = m_browser->GetDocument();
    ASSERT_NE(nullptr, pDoc);
    pDoc->Clear();
    pDoc->Write(head.c_str());
    // Successive writes add to one document until Close, so tags opened in one piece may be closed
    // in another.
    pDoc->Write(page.c_str());
    pDoc->Write(L"</body></HTML>");
    pDoc->Close();
    // Read without pumping messages: the layout has to be ready when Close returns.
    EXPECT_EQ(L"系统公告：今晚维护", Text());
}

TEST_F(WebBrowser, TenMegabytePagesAreCutAtTheCap)
{
    std::string line = "<p>" + std::string(60, 'x') + " " + std::string(60, 'y') + "</p>";
    std::string body;
    while (body.size() < 10 * 1024 * 1024)
        body += line;
    Show(std::wstring(body.begin(), body.end()).c_str());
    EXPECT_TRUE(m_browser->GetLayout().bCut);
    EXPECT_LE(Text().size(), CWebBrowser2::kMaxShownChars);
    // A line of source is 128 characters and shows fewer, so the cut must fall within one line of
    // the cap. This catches a page cut far too early.
    EXPECT_GT(Text().size(), CWebBrowser2::kMaxShownChars - line.size());

    // A fetched page stops at its byte cap, cut inside a word: the last
    // paragraph shown is the one the cap cut.
    CPageServer server;
    std::string small = "<p>" + std::string(200, 'a') + "</p>";
    std::string page;
    while (page.size() < 10 * 1024 * 1024)
        page += small;
    // END comes after ten megabytes, so seeing it would mean that the whole body was taken.
    server.Set("/big.html", {"200 OK", "text/html; charset=utf-8", page + "<p>END</p>"});
    ASSERT_TRUE(m_browser->Navigate(server.Url("/big.html").c_str()));
    ASSERT_TRUE(WaitNotice(WBN_DOCUMENTCOMPLETE));
    EXPECT_EQ(std::wstring::npos, Text().find(L"END"));
    EXPECT_TRUE(m_browser->GetLayout().bCut);
}

TEST_F(WebBrowser, NavigateShowsAServedPageWithItsPictures)
{
    CPageServer server;
    ASSERT_TRUE(WritePicture(m_dir.File(L"served.png"), 12, 12, RGB(200, 0, 200)));
    // Noise does not compress: the picture is larger than the cap.
    CPixelBuffer noise(1400, 1100);
    // The fixed seed gives the same picture on every run. Unsigned overflow simply wraps, and the
    // shift drops the weakest low bits of the sequence while leaving the top byte of the pixel
    // zero.
    uint32_t seed = 12345;
    for (int y = 0; y < noise.Height(); ++y) {
        for (int x = 0; x < noise.Width(); ++x) {
            seed = seed * 1103515245 + 12345;
            noise.At(x, y) = seed >> 8;
        }
    }
    ASSERT_TRUE(SavePng(noise, m_dir.File(L"huge.png")));
    std::string huge = ReadFileBytes(m_dir.File(L"huge.png"));
    // Guards the test itself: if the cap were raised above this file's size, the check on the
    // third picture would prove nothing.
    ASSERT_GT(huge.size(), CWebBrowser2::kMaxPictureBytes);
    // The body is sent as code page 936 bytes, so its text comes out right only if the charset in
    // the header is followed. The three pictures are one beside the page, one answered with 404
    // and one above the cap.
    server.Set("/notice/page.html", {"200 OK", "text/html; charset=gb2312",
                                     Gbk(L"<p>系统公告</p><p><img src=\"pic.png\"><img src=\"/missing.png\"><img src=\"huge.png\"></p>")});
    server.Set("/notice/pic.png", {"200 OK", "image/png", ReadFileBytes(m_dir.File(L"served.png"))});
    server.Set("/notice/huge.png", {"200 OK", "image/png", huge});
    ASSERT_TRUE(m_browser->Navigate(server.Url("/notice/page.html").c_str()));
    // Navigate returns before anything is fetched, and the page is still empty.
    EXPECT_EQ(L"", Text());
    ASSERT_TRUE(WaitNotice(WBN_DOCUMENTCOMPLETE));
    EXPECT_EQ(server.Url("/notice/page.html"), m_browser->GetLocationURL());
    EXPECT_EQ(0u, Text().find(L"系统公告\r"));
    // The document can be complete while its pictures are still on the way, so they need a wait of
    // their own.
    ASSERT_TRUE(PumpUntil([&] { return m_browser->GetPendingPictures() == 0; }));
    // Pictures that fail to load keep their entry with bShown false, unlike those with a refused
    // address, which get no entry.
    ASSERT_EQ(3u, m_browser->GetLayout().pictures.size());
    EXPECT_TRUE(m_browser->GetLayout().pictures[0].bShown);
    EXPECT_FALSE(m_browser->GetLayout().pictures[1].bShown);
    EXPECT_FALSE(m_browser->GetLayout().pictures[2].bShown);
    EXPECT_GT(Shot().CountColour(CRect(0, 0, 420, 320), RGB(200, 0, 200)), 12 * 12 / 2);
}

TEST_F(WebBrowser, NotFoundAndAClosedPortEndCleanly)
{
    CPageServer server;
    ASSERT_TRUE(m_browser->Navigate(server.Url("/nothing.html").c_str()));
    ASSERT_TRUE(WaitNotice(WBN_NAVIGATEERROR));
    // A notice that carries the server's status; the text of the 404 page is not shown and the
    // address does not change.
    EXPECT_EQ(404u, m_parent.m_notices.back().dwStatus);
    EXPECT_EQ(L"", Text());
    EXPECT_EQ(L"about:blank", m_browser->GetLocationURL());

    // The listener gives up its port at the end of the block, which leaves a port number where
    // nothing listens.
    uint16_t nClosedPort = 0;
    {
        CLoopbackListener listener;
        nClosedPort = listener.Port();
    }
    // Without this the wait below would be met by the 404 notice from the first half.
    m_parent.m_notices.clear();
    std::wstring url = L"http://127.0.0.1:" + std::to_wstring(nClosedPort) + L"/page.html";
    ASSERT_TRUE(m_browser->Navigate(url.c_str()));
    ASSERT_TRUE(WaitNotice(WBN_NAVIGATEERROR));
    // No HTTP answer was received, so there is no status to report.
    EXPECT_EQ(0u, m_parent.m_notices.back().dwStatus);
    EXPECT_EQ(0, m_parent.Count(WBN_DOCUMENTCOMPLETE));
}

TEST_F(WebBrowser, AStalePageNeverWins)
{
    CPageServer server;
    server.Set("/old.html", {"200 OK", "text/html", "<p>old page</p>"});
    ASSERT_TRUE(m_browser->Navigate(server.Url("/old.html").c_str()));
    // Written while the fetch is under way; from here on the fetched page must be dropped.
    Show(L"<p>written later</p>");
    // Makes sure the old page was really asked for, then leaves its answer time to arrive.
    // Checking at once could pass merely because the answer was late.
    ASSERT_TRUE(PumpUntil([&] { return server.Requests() == 1; }));
    PumpFor(300);
    EXPECT_EQ(L"written later", Text());
    EXPECT_EQ(0, m_parent.Count(WBN_DOCUMENTCOMPLETE));
}

TEST_F(WebBrowser, AControlDestroyedWhileItsPageIsFetchedHearsNothingMore)
{
    // A bare listener instead of CPageServer, because the answer has to be held back until the
    // control is gone.
    CLoopbackListener slow;
    std::wstring url = L"http://127.0.0.1:" + std::to_wstring(slow.Port()) + L"/slow.html";
    ASSERT_TRUE(m_browser->Navigate(url.c_str()));
    CLoopbackStream client = slow.Accept();
    ASSERT_TRUE(client.IsValid());
    EXPECT_NE(std::string::npos, client.ReadUntil("\r\n\r\n").find("GET /slow.html HTTP/1.1"));
    // Deleted after its request was read and before it was answered. Notices sent up to this point
    // are cleared, so only later ones can fail the test.
    m_browser.reset();
    m_parent.m_notices.clear();
    // A complete and valid answer: "<p>late</p>" is 11 bytes, as the header says.
    client.Write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 11\r\nConnection: close\r\n\r\n<p>late</p>");
    // The close seen on this side shows that the fetch let go of its connection.
    EXPECT_TRUE(client.WaitForClose());
    PumpFor(200);
    EXPECT_TRUE(m_parent.m_notices.empty());
}

TEST(WebAddress, PicturesStayInsideTheirFolders)
{
    CTempDir dir;
    ASSERT_TRUE(::CreateDirectoryW(dir.File(L"sub").c_str(), nullptr));
    WriteWholeFile(dir.File(L"face.png"), "x");
    WriteWholeFile(dir.File(L"sub\\face.png"), "x");
    // The first folder does not exist, so a relative name has to be looked for in the second one
    // as well.
    std::vector<std::wstring> folders = {L"C:\\no-such-folder", dir.Path()};
    struct stCase {
        const char* pszName;
        std::wstring src;
        std::wstring expected;
    };
    const std::wstring root = dir.Path();
    // A relative name must belong to an existing file, while an absolute path only has to lie
    // inside a folder: a.gif is never created. "sub\..\..\x.png" begins with the folder's path but
    // climbs two levels from sub and ends outside, so comparing the start of the text would not be
    // enough.
    const stCase kCases[] = {
        {"relative", L"face.png", root + L"face.png"},
        {"slashes", L"sub/face.png", root + L"sub\\face.png"},
        {"absolute inside", root + L"a.gif", root + L"a.gif"},
        {"climbing out", L"..\\secret.png", L""},
        {"climbing out inside", root + L"sub\\..\\..\\x.png", L""},
        {"other folder", L"C:\\windows\\win.ini", L""},
        {"file scheme", L"file:///" + root + L"a.gif", L""},
        {"unc", L"\\\\server\\share\\a.gif", L""},
        {"device", L"\\\\?\\" + root + L"a.gif", L""},
        {"stream", root + L"a.gif:hidden", L""},
        {"folder itself", root, L""},
        {"relative missing", L"none.png", L""},
    };
    for (const stCase& c : kCases)
        EXPECT_EQ(c.expected, WebAddress::LocalPicture(c.src, folders)) << c.pszName;
}

TEST(WebAddress, ReferencesResolveAgainstTheirPage)
{
    const std::wstring base = L"http://host:8080/dir/page.html?x=1";
    struct stCase {
        std::wstring ref;
        std::wstring expected;
    };
    // A plain name replaces the last part of the base path along with its query, a leading slash
    // starts at the host, and two slashes take only the scheme from the base. Schemes other than
    // web ones give an empty string.
    const stCase kCases[] = {
        {L"pic.gif", L"http://host:8080/dir/pic.gif"},
        {L"/root.gif", L"http://host:8080/root.gif"},
        {L"https://other/x.gif", L"https://other/x.gif"},
        {L"//cdn/x.gif", L"http://cdn/x.gif"},
        {L"file:///c:/x.gif", L""},
        {L"javascript:x", L""},
    };
    for (const stCase& c : kCases)
        EXPECT_EQ(c.expected, WebAddress::ResolveWeb(base, c.ref)) << std::string(c.ref.begin(), c.ref.end());
    // Backslashes count as slashes, both after the scheme and within the path.
    EXPECT_EQ(L"http://host:8080/animation/a.action", WebAddress::NormaliseWeb(L"http:\\\\host:8080\\animation/a.action"));
    EXPECT_EQ(L"", WebAddress::NormaliseWeb(L"ftp://host/x"));
    EXPECT_EQ(936u, WebAddress::CodePageOfContentType(L"text/html; charset=GB2312", CP_UTF8));
    // The second argument is the code page used when the header names no charset.
    EXPECT_EQ(static_cast<UINT>(CP_UTF8), WebAddress::CodePageOfContentType(L"text/html", CP_UTF8));
    // The last two bytes begin a three-byte UTF-8 character that never ends, as when a page is cut
    // at its cap; they are dropped and not shown as a wrong character.
    EXPECT_EQ(L"ab", WebAddress::Decode(std::string("ab\xE4\xB8", 4), CP_UTF8));
}
