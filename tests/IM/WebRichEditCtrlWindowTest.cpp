// The announcement editor under a virtual display: faces and elements in
// and out as markup, the clipboard, the keys it handles itself, the resize
// check after a release, and a broken editor. What the editor holds is read
// as the markup a save would send, and as the picture a user sees.
#include "FreeUI/FreeUIMessages.h"
#include "IM/ChatBase/WebRichEditCtrl.h"
#include "IMLib/IMTimeManager.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

const UINT kCtrlId = 512;
// Thirty characters long: 5 for the opening tag, 19 for the time and 6 for the closing tag.
// Markup() cuts the same number from the front of a save.
const wchar_t kStamp[] = L"[VnT]2011-07-27 09:05:00[/VnT]";

class CRecordingParent : public CWnd {
public:
    std::vector<UINT> m_messages;
    int Count(UINT message) const { return static_cast<int>(std::count(m_messages.begin(), m_messages.end(), message)); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only these two messages are kept, so Notices() and the menu test are not disturbed by
        // ordinary window traffic.
        if (message == WM_FREEUI_VALUECHANGED || message == WM_WEBRICH_CONTEXTMENU)
            m_messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Ids counted up, so that a test can name them.
class CTestEditCtrl : public CWebRichEditCtrl {
public:
    int m_nNextId = 1;
    bool m_bIdsFail = false;
    HWND View() { return ::GetWindow(m_hWnd, GW_CHILD); }

protected:
    // Gives {E1}, {E2} and so on, so m_nNextId also tells how many ids were taken: 2 means one. A
    // failure uses up no number.
    bool NewElementId(std::wstring& id) override
    {
        if (m_bIdsFail)
            return false;
        id = L"{E" + std::to_wstring(m_nNextId++) + L"}";
        return true;
    }
};

// Gives an empty string both when the clipboard cannot be opened and when it holds no text. The
// handle stays the clipboard's, so it is locked and copied but never freed here.
std::wstring ClipboardText()
{
    std::wstring text;
    if (!::OpenClipboard(nullptr))
        return text;
    if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(::GlobalLock(h));
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return text;
}

void SetClipboard(const std::wstring& text)
{
    // A failed assertion leaves this helper only; the calling test goes on with whatever the
    // clipboard held before.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // SetClipboardData wants movable memory and takes it over when it succeeds, so there is no
    // GlobalFree. The extra character is the terminating null that readers of CF_UNICODETEXT rely
    // on.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    memcpy(::GlobalLock(h), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_UNICODETEXT, h);
    ::CloseClipboard();
}

class WebRichEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        LPCWSTR pszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(m_parent.CreateEx(WS_EX_TOPMOST, pszClass, L"", WS_POPUP | WS_CLIPCHILDREN, 100, 100, 360, 140, nullptr, nullptr));
        m_parent.ShowWindow(SW_SHOW);
        ASSERT_TRUE(m_ctrl.Create(kCtrlId, &m_parent, CRect(0, 0, 360, 140)));
        m_ctrl.InitEditPage(RGB(249, 253, 255));
        PumpPending();
        // Messages from creating and filling the page are pumped and thrown away, so that the
        // first Notices() of a test counts only what the test did.
        m_parent.m_messages.clear();
    }
    void TearDown() override
    {
        m_ctrl.DestroyWindow();
        m_parent.DestroyWindow();
    }

    // The markup a save sends, without its stamp.
    std::wstring Markup()
    {
        // A refused save gives "(none)", which a test can tell from an empty body.
        std::wstring out;
        if (!m_ctrl.GetContentByVornaFormat(out))
            return L"(none)";
        // The closing tag must start at 24, as 24 + 6 = 30. If it is missing, npos + 6 wraps round
        // to 5 and the check fails as well.
        EXPECT_EQ(30u, out.find(L"[/VnT]") + 6) << appWideToAnsi(out, CP_UTF8);
        // The smaller of the two lengths keeps substr from throwing when the text is shorter than
        // a stamp.
        return out.substr(std::min<size_t>(out.size(), 30));
    }
    // Calls the control's filter directly and dispatches nothing. TRUE means the control kept the
    // key; after FALSE the view still does not get it, so any change seen then was made inside
    // PreTranslateMessage.
    BOOL Key(UINT nKey, UINT message = WM_KEYDOWN)
    {
        MSG msg = {m_ctrl.View(), message, nKey, 0, 0, {0, 0}};
        return m_ctrl.PreTranslateMessage(&msg);
    }
    BOOL Mouse(UINT message, CPoint pt)
    {
        MSG msg = {m_ctrl.View(), message, 0, MAKELPARAM(pt.x, pt.y), 0, {0, 0}};
        return m_ctrl.PreTranslateMessage(&msg);
    }
    long End() { return static_cast<long>(::SendMessageW(m_ctrl.View(), WM_GETTEXTLENGTH, 0, 0)); }
    // Pumps first, so that posted notices arrive, then counts and clears. Each call therefore
    // reports only what came since the one before.
    int Notices()
    {
        PumpPending();
        const int n = m_parent.Count(WM_FREEUI_VALUECHANGED);
        m_parent.m_messages.clear();
        return n;
    }

    CRecordingParent m_parent;
    CTestEditCtrl m_ctrl;
};

} // namespace

// Face 5 is shown from resource 1005, while 2010 is used as it stands. The tag carries the
// resource number less 1000, so they are saved as 5 and 1010.
TEST_F(WebRichEdit, FaceNumbersBecomeTheirResourcesAndTagsCarryThemLessAThousand)
{
    m_ctrl.InsertSysFace(5);
    m_ctrl.InsertSysFace(2010);
    const std::wstring body = m_ctrl.GetBodyHtml();
    EXPECT_NE(std::wstring::npos, body.find(L"Smileset.dll/GIF/1005\"")) << appWideToAnsi(body, CP_UTF8);
    EXPECT_NE(std::wstring::npos, body.find(L"Smileset.dll/GIF/2010\""));
    EXPECT_EQ(2ul, m_ctrl.GetSysFaceNumInContent());
    EXPECT_EQ(L"[S]5(0_0/)[/S][S]1010(0_0/)[/S]", Markup());
    EXPECT_EQ(2, Notices()) << "each insertion tells the parent";
}

TEST_F(WebRichEdit, MarkupReadBackWritesTheSameTagsAndDropsItsStamp)
{
    // The picture's address has parentheses of its own, so the reading must not take the first
    // one, "(b)", for the size "(40_30/)".
    const std::wstring body = L"a[S]3(24_24/)[/S][I]http://pic.test/a(b).gif(40_30/)[/I][M]http://v.test/m.wmv(320_240/)[/M]z";
    m_ctrl.SetContentByVornaFormat(kStamp + body);
    EXPECT_EQ(body, Markup());
    EXPECT_EQ(0, Notices()) << "filling the editor is not an edit";
    m_ctrl.InsertFlash(L"http://flash.invalid/x.swf", 10, 10);
    EXPECT_NE(std::wstring::npos, Markup().find(L"[不支持的Flash地址：http://flash.invalid/x.swf]"))
        << "the Flash check is on";
    // The element is not inserted again: turning the check off changes what the next save writes
    // for the same Flash, so the check works on saving and not on insertion.
    m_ctrl.m_bCheckFlash = false;
    EXPECT_NE(std::wstring::npos, Markup().find(L"[F]http://flash.invalid/x.swf(10_10/)[/F]"));
}

TEST_F(WebRichEdit, CopiedPictureKeepsItsIdWhenPastedBack)
{
    m_ctrl.InsertPicture(L"http://pic.test/a.gif", 40, 30);
    m_ctrl.SetSel(0, End());
    m_ctrl.Copy();
    const std::wstring copied = ClipboardText();
    EXPECT_NE(std::wstring::npos, copied.find(L"id={E1}")) << appWideToAnsi(copied, CP_UTF8);
    // The caret goes behind the picture; with the selection still in place the paste would replace
    // it and one picture would remain.
    m_ctrl.SetSel(End(), End());
    m_ctrl.Paste();
    EXPECT_EQ(L"[I]http://pic.test/a.gif(40_30/)[/I][I]http://pic.test/a.gif(40_30/)[/I]", Markup());
    EXPECT_EQ(2, m_ctrl.m_nNextId) << "the pasted copy made no new element";
}

// In the first case the closing stamp tag starts at 24 and the stamp is dropped. Ten digits in
// front move it to 34, past the limit of 30, and the whole text stays. Markup() removes only the
// stamp the save itself adds, so a pasted one remains visible.
TEST_F(WebRichEdit, ClipboardTextIsMarkupOnlyWithItsStampWords)
{
    struct Case {
        const char* name;
        std::wstring clipboard;
        std::wstring markup;
    };
    const Case kCases[] = {
        {"stamp before index 30 dropped", std::wstring(kStamp) + L"hi[S]3(0_0/)[/S]", L"hi[S]3(0_0/)[/S]"},
        {"stamp at index 30 kept as text", L"0123456789" + std::wstring(kStamp) + L"x",
         L"0123456789" + std::wstring(kStamp) + L"x"},
        {"html keeps bold", L"<b>bold</b> plain", L"<b>bold</b> plain"},
        {"html drops what it did not make", L"a<img src=x onerror=alert(1)><script>alert(2)</script>"
                                            L"<style>p{}</style><OBJECT id={E9} type=\"application/x-shockwave-flash\"></OBJECT>b",
         L"ab"},
        {"tags without a stamp stay text", L"[S]3(0_0/)[/S]", L"[S]3(0_0/)[/S]"},
    };
    for (const Case& c : kCases) {
        // All cases share one editor, so it is emptied before each paste.
        m_ctrl.SetContentByVornaFormat(L"");
        SetClipboard(c.clipboard);
        m_ctrl.Paste();
        EXPECT_EQ(c.markup, Markup()) << c.name;
    }
    EXPECT_EQ(0ul, m_ctrl.GetSysFaceNumInContent()) << "a typed tag is no face";
}

TEST_F(WebRichEdit, EnterPutsALineBreakAndNothingWhenReadOnly)
{
    m_ctrl.SetContentByVornaFormat(L"ab");
    m_ctrl.SetSel(1, 1);
    EXPECT_TRUE(Key(VK_RETURN)) << "the browser never sees Enter";
    EXPECT_EQ(L"a<br>b", m_ctrl.GetBodyHtml());
    EXPECT_EQ(1, Notices());
    m_ctrl.SetReadOnly(true);
    // A read-only editor still swallows Enter: the return value is the same, only the body stays
    // as it was.
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_EQ(L"a<br>b", m_ctrl.GetBodyHtml());
    m_ctrl.InsertSysFace(1);
    EXPECT_EQ(0ul, m_ctrl.GetSysFaceNumInContent()) << "read-only takes no insertion";
    EXPECT_FALSE(Key('A')) << "other keys go on";
    // One notice has come since the last count, although the body did not change and no face went
    // in. A notice is thus no proof of an edit.
    EXPECT_EQ(1, Notices());
}

TEST_F(WebRichEdit, BackspaceRemovesTheSelectedPicture)
{
    m_ctrl.SetContentByVornaFormat(L"x[I]http://pic.test/a.gif(40_30/)[/I]y");
    // A picture takes one character position, so 1 to 2 selects exactly what stands between x and
    // y.
    m_ctrl.SetSel(1, 2);
    // FALSE lets the key go on, yet the picture is already gone, because the filter removes it
    // before returning.
    EXPECT_FALSE(Key(VK_BACK));
    EXPECT_EQ(L"xy", Markup());
}

TEST_F(WebRichEdit, ReleaseChecksTheSizeAfterItsTimerAndOnlyAResizeTells)
{
    m_ctrl.SetContentByVornaFormat(L"[I]http://pic.test/a.gif(40_30/)[/I]");
    m_ctrl.SetSel(0, 1);
    const HWND hView = m_ctrl.View();
    POINT ptObject = {0, 0};
    ::SendMessageW(hView, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&ptObject), 0);
    Notices();

    Mouse(WM_LBUTTONUP, CPoint(ptObject.x + 10, ptObject.y + 10));
    // KillTimer succeeds only if the timer was running. It also stops the real one, so the
    // WM_TIMER sent by hand below is the only check that runs.
    EXPECT_TRUE(::KillTimer(m_ctrl.m_hWnd, CWebRichEditCtrl::TIMER_RESIZE)) << "a release starts timer 1";
    m_ctrl.SendMessage(WM_TIMER, CWebRichEditCtrl::TIMER_RESIZE);
    EXPECT_EQ(0, Notices()) << "a click without resizing";

    // The picture is 40 wide, so its last column is 39 from its left edge. Releasing at 60 gives a
    // width of 60; the check at the end leaves the height open.
    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, CPoint(ptObject.x + 39, ptObject.y + 10))) << "a press on the right edge resizes";
    Mouse(WM_LBUTTONUP, CPoint(ptObject.x + 60, ptObject.y + 40));
    m_ctrl.SendMessage(WM_TIMER, CWebRichEditCtrl::TIMER_RESIZE);
    EXPECT_FALSE(::KillTimer(m_ctrl.m_hWnd, CWebRichEditCtrl::TIMER_RESIZE)) << "the timer stops when it fired";
    EXPECT_EQ(1, Notices());
    const std::wstring markup = Markup();
    EXPECT_EQ(0u, markup.find(L"[I]http://pic.test/a.gif(60_")) << appWideToAnsi(markup, CP_UTF8);
}

TEST_F(WebRichEdit, RightButtonTellsTheParentOfTheMenu)
{
    Mouse(WM_RBUTTONDOWN, CPoint(5, 5));
    Mouse(WM_RBUTTONUP, CPoint(5, 5));
    PumpPending();
    EXPECT_EQ(2, m_parent.Count(WM_WEBRICH_CONTEXTMENU));
}

TEST_F(WebRichEdit, AfterAPageItCannotHoldEveryCallIsIgnored)
{
    m_ctrl.SetContentByVornaFormat(L"kept");
    std::wstring page;
    // Words of five characters are added until the text is 101 to 105 over the limit, which is
    // what breaks the editor.
    while (page.size() <= CWebBrowser2::kMaxShownChars + 100)
        page += L"word ";
    m_ctrl.WritePage(page);
    EXPECT_TRUE(m_ctrl.m_bBroken);
    std::wstring out = L"untouched";
    EXPECT_FALSE(m_ctrl.GetContentByVornaFormat(out));
    EXPECT_EQ(L"untouched", out);
    m_ctrl.InsertSysFace(5);
    m_ctrl.SetContentByVornaFormat(L"[S]5(0_0/)[/S]");
    EXPECT_EQ(0ul, m_ctrl.GetSysFaceNumInContent());
    // A working editor answers TRUE to Enter even when read-only; a broken one no longer takes the
    // key.
    EXPECT_FALSE(Key(VK_RETURN));
}

TEST_F(WebRichEdit, WithoutIdsNothingIsInserted)
{
    m_ctrl.m_bIdsFail = true;
    m_ctrl.InsertPicture(L"http://pic.test/a.gif", 40, 30);
    m_ctrl.SetContentByVornaFormat(L"a[I]http://pic.test/a.gif(40_30/)[/I]b");
    // The text before the picture was already in and stays; the b behind it is never reached.
    EXPECT_EQ(L"a", Markup()) << "the reading stops where no id came";
}

TEST_F(WebRichEdit, EditedContentLooksAsItWillBeSaved)
{
    m_ctrl.SetContentByVornaFormat(L"<b>频道公告</b> welcome<br>[S]5(0_0/)[/S] see [I]http://pic.test/a.gif(40_30/)[/I]"
                                   L" and [F]http://flash.test/x.swf(60_30/)[/F]");
    // Painted at once and with its children, since the content is drawn by the child view and the
    // capture must not find an old picture.
    m_ctrl.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_ctrl.m_hWnd), L"WebRichEditContent", {40, 400}));
}
