// The rich display under a virtual display: a page of chat texts and an
// announcement, item marking by real clicks (plain, Ctrl and Shift), right
// clicks on marked and unmarked items, the clipboard, a double click on a
// face, which the control opens through a recording shell, and the focus a
// shown page takes only where the user is. The clipboard is read back by a
// second process, as a paste elsewhere would, and a second process holds
// the front as another program in use does.
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/ChatBase/WebRichShowCtrl.h"
#include "IMTestSupport.h"
#include "Support/ChildLines.h"
#include "Support/MessagePump.h"
#include "Support/OwnFolderChild.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <list>
#include <vector>

namespace {

const UINT kCtrlId = 1701;

class CRecordingParent : public CWnd {
public:
    std::vector<UINT> m_messages;
    int Count(UINT message) const { return static_cast<int>(std::count(m_messages.begin(), m_messages.end(), message)); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Takes the whole run of message numbers between these two, the item click among them.
        // Tests that look at the last message rely on nothing else being recorded.
        if (message >= WM_WEBRICH_CONTEXTMENU && message <= WM_WEBRICH_ITEMDBLCLICK)
            m_messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Keeps the control off the real system: pictures come from and go to the test's own folder, and
// opening a file is only noted as "file|parameters". ShellOpen answers true, so the control goes
// on as if a viewer had started.
class CTestShowCtrl : public CWebRichShowCtrl {
public:
    std::wstring m_folder;
    std::vector<std::wstring> m_opened;

protected:
    std::wstring PictureFolder() override { return m_folder; }
    bool ShellOpen(const std::wstring& file, const std::wstring& parameters) override
    {
        m_opened.push_back(file + L"|" + parameters);
        return true;
    }
};

std::wstring Chat(const std::wstring& body, COLORREF cr)
{
    CHARFORMATW format = {};
    format.cbSize = sizeof(format);
    // The height is in twentieths of a point, so 200 is 10 points.
    format.yHeight = 200;
    format.crTextColor = cr;
    wcscpy(format.szFaceName, L"SimSun");
    return FormatChatText(format, body);
}

// Changes the real keyboard state, not just one window's messages. A key pressed here stays down
// for every later click until the same key is sent with bDown false.
void Key(WORD wVk, bool bDown)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = wVk;
    input.ki.dwFlags = bDown ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &input, sizeof(INPUT));
}

class WebRichShow : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        LPCWSTR pszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(m_parent.CreateEx(WS_EX_TOPMOST, pszClass, L"", WS_POPUP | WS_CLIPCHILDREN, 100, 100, 400, 300,
                                      nullptr, nullptr));
        m_parent.ShowWindow(SW_SHOW);
        // The folder and the link setting are in place before the window exists, so no page is
        // ever built with other values. With m_bSafeLink off the link test can expect the plain
        // address.
        m_ctrl.m_folder = m_dir.Path();
        m_ctrl.m_bSafeLink = false;
        ASSERT_TRUE(m_ctrl.Create(kCtrlId, &m_parent, CRect(0, 0, 400, 300)));
        m_ctrl.ClearPage(RGB(255, 255, 255), false, true, true);
        PumpPending();
    }
    void TearDown() override
    {
        m_ctrl.DestroyWindow();
        m_parent.DestroyWindow();
    }

    // Each item is begun without ending the one before, and only the last is ended explicitly.
    // Items get the numbers 0 to nItems - 1, which are the ids that Marked() and m_nClickedItemId
    // give back.
    void ItemsPage(int nItems)
    {
        m_ctrl.ClearPage(RGB(255, 255, 255), false, true, true);
        for (int i = 0; i < nItems; ++i) {
            m_ctrl.AddListItemBegin(true);
            m_ctrl.AddTitleLine(L"item " + std::to_wstring(i), 0, 10, L"Arial", false, false, false, true, RGB(0, 0, 0));
        }
        m_ctrl.AddListItemEnd();
        m_ctrl.ShowPage();
        PumpPending();
    }
    POINT ItemPoint(int nItem)
    {
        const stWebListItem& item = m_ctrl.GetListItems()[static_cast<size_t>(nItem)];
        // Aims at the middle of the item's second character, which lies well inside its text. The
        // box is in the coordinates of the child view, so that window and not the control converts
        // it to the screen. The item must be within the visible part of the page.
        CPoint pt = m_ctrl.CharBox(item.cpMin + 1).CenterPoint();
        ::ClientToScreen(::GetWindow(m_ctrl.m_hWnd, GW_CHILD), &pt);
        return pt;
    }
    void Click(int nItem, WORD wHeld = 0)
    {
        // The count is taken before the click, so the wait ends on a new message and not on one
        // left from an earlier click.
        const size_t nBefore = m_parent.m_messages.size();
        if (wHeld)
            Key(wHeld, true);
        MouseClicksAt(ItemPoint(nItem), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(PumpUntil([&] { return m_parent.m_messages.size() > nBefore; }));
        // The key is let go only after the parent was told, so it is still down while the control
        // handles the click.
        if (wHeld)
            Key(wHeld, false);
        PumpPending();
    }
    void RightClick(int nItem)
    {
        const size_t nBefore = m_parent.m_messages.size();
        MouseClicksAt(ItemPoint(nItem), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        ASSERT_TRUE(PumpUntil([&] { return m_parent.m_messages.size() > nBefore; }));
        EXPECT_EQ(static_cast<UINT>(WM_WEBRICH_CONTEXTMENU), m_parent.m_messages.back());
    }
    // The list holds the marks as of the last collection, so it is collected anew before each
    // reading.
    std::list<int> Marked()
    {
        m_ctrl.CollectVisitedItems();
        return m_ctrl.m_listVisitedIds;
    }

    // Declared first and so destroyed last: the folder outlives the control that reads and writes
    // in it.
    CTempDir m_dir;
    CRecordingParent m_parent;
    CTestShowCtrl m_ctrl;
};

} // namespace

// Chat text and announcement are treated differently. In the chat text <world> is plain text and
// must appear as typed; in the announcement tags are read, <BR> becomes a carriage return in the
// layout, and the script and the foreign image leave nothing behind.
TEST_F(WebRichShow, ChatTextsAndAnAnnouncementShowAsTheyWillBeSeen)
{
    m_ctrl.ClearPage(RGB(255, 255, 255), false, true, true);
    m_ctrl.AddListItemBegin(true);
    m_ctrl.AddTitleLine(L"Alice  10:00:01", 0, 9, L"Arial", false, false, false, true, RGB(0, 128, 0));
    m_ctrl.AddMsgUBB(Chat(L"hello 【/5】 <world>", RGB(0, 0, 0)), 0);
    m_ctrl.AddListItemBegin(true);
    m_ctrl.AddTitleLine(L"Bob  10:00:02", 0, 9, L"Arial", false, false, false, true, RGB(0, 0, 255));
    m_ctrl.AddMsgUBB(Chat(L"see www.example.test now", RGB(200, 0, 0)), 0);
    m_ctrl.AddListItemEnd();
    m_ctrl.AddSpliter();
    m_ctrl.AddVornaFormatString(L"<B>公告</B><BR>[S]5(0_0/)[/S] line<img src=x onerror=alert(1)>"
                                L"<script>alert(2)</script>end",
                                0, 10, L"SimSun", RGB(0, 0, 0), false, false, false, false);
    m_ctrl.ShowPage();
    PumpPending();
    const std::wstring text = m_ctrl.GetLayout().text;
    // The spaces next to the face come out as no-break spaces, so a search for an ordinary space
    // would not match.
    EXPECT_NE(std::wstring::npos, text.find(L"hello\u00a0")) << appWideToAnsi(text, CP_UTF8);
    EXPECT_NE(std::wstring::npos, text.find(L"\u00a0<world>"));
    EXPECT_NE(std::wstring::npos, text.find(L"公告\r"));
    EXPECT_EQ(std::wstring::npos, text.find(L"alert"));
    // Both faces are shown from the face library; the link is one.
    ASSERT_EQ(2u, m_ctrl.GetLayout().pictures.size());
    EXPECT_TRUE(m_ctrl.GetLayout().pictures[0].bShown);
    ASSERT_EQ(1u, m_ctrl.GetLayout().links.size());
    EXPECT_EQ(L"http://www.example.test", m_ctrl.GetLayout().links[0].href);
    m_ctrl.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_ctrl.m_hWnd), L"WebRichShowPage", {40, 400}));
}

// The bounding box of a colour's pixels in a capture; empty when absent.
CRect ColourBox(const CPixelBuffer& shot, COLORREF colour)
{
    // Starts inside out, so that the first matching pixel sets all four sides. Right and bottom
    // lie one past the last pixel: a single pixel at (3, 4) gives 3, 4, 4, 5, which is 1 by 1.
    CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = 0; y < shot.Height(); ++y) {
        for (int x = 0; x < shot.Width(); ++x) {
            if (shot.Pixel(x, y) != colour)
                continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    // Without a match the box is still inside out and its width would be meaningless, so an empty
    // one is returned and a size check fails plainly.
    return box.left == INT_MAX ? CRect() : box;
}

TEST_F(WebRichShow, WidePicturesShowAtMostTheirCapWideWithTheirAspectKept)
{
    // The files lie in the control's picture folder under the names the chat texts use after the
    // leading i. Pure red and pure blue occur nowhere else on the page, so ColourBox() finds just
    // the pictures.
    WriteWholeFile(m_dir.File(L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.img"), SolidBitmapFile(500, 60, RGB(255, 0, 0)));
    WriteWholeFile(m_dir.File(L"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.img"), SolidBitmapFile(100, 30, RGB(0, 0, 255)));
    m_ctrl.ClearPage(RGB(255, 255, 255), false, true, true);
    m_ctrl.AddListItemBegin(true);
    m_ctrl.AddMsgUBB(Chat(L"【iaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.img?1】", 0), 0);
    m_ctrl.AddMsgUBB(Chat(L"【ibbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.img?1】", 0), 0);
    m_ctrl.AddListItemEnd();
    m_ctrl.ShowPage();
    PumpPending();
    ASSERT_EQ(2u, m_ctrl.GetLayout().pictures.size());
    EXPECT_TRUE(m_ctrl.GetLayout().pictures[0].bShown);
    m_ctrl.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    const CPixelBuffer shot = CaptureWindow(m_ctrl.m_hWnd);
    // The wide one is halved from 500 by 60 to 250 by 30. The small one is under the cap and keeps
    // its 100 by 30, so both end up equally high.
    const CRect wide = ColourBox(shot, RGB(255, 0, 0)), small = ColourBox(shot, RGB(0, 0, 255));
    // The text services place objects in hundredths of a millimetre: a
    // pixel either way is their rounding.
    EXPECT_NEAR(250, wide.Width(), 1);
    EXPECT_NEAR(30, wide.Height(), 1);
    EXPECT_NEAR(100, small.Width(), 1);
    EXPECT_NEAR(30, small.Height(), 1);
}

TEST_F(WebRichShow, ClicksMarkItemsAsTheOwnerCollectsThem)
{
    ItemsPage(6);
    Click(1);
    EXPECT_EQ((std::list<int>{1}), Marked());
    EXPECT_EQ(1, m_ctrl.m_nClickedItemId);
    EXPECT_EQ(static_cast<UINT>(WM_WEBRICH_ITEMCLICK), m_parent.m_messages.back());
    Click(3, VK_CONTROL);
    EXPECT_EQ((std::list<int>{1, 3}), Marked());
    // Item 4 is not expected: with 1 and 3 marked, Shift on 5 marks 5 and fills in 2 between the
    // others, but not the stretch from 3 to 5.
    Click(5, VK_SHIFT);
    EXPECT_EQ((std::list<int>{1, 2, 3, 5}), Marked());
    // A plain click drops all earlier marks.
    Click(0);
    EXPECT_EQ((std::list<int>{0}), Marked());

    // A right click on a marked item keeps the marks, on another marks it alone.
    Click(2, VK_CONTROL);
    RightClick(2);
    EXPECT_EQ((std::list<int>{0, 2}), Marked());
    RightClick(4);
    EXPECT_EQ((std::list<int>{4}), Marked());
    EXPECT_EQ(4, m_ctrl.m_nClickedItemId);
}

TEST_F(WebRichShow, TheSelectionGoesToTheClipboardWithItsOffsets)
{
    m_ctrl.ClearPage(RGB(255, 255, 255), false, true, true);
    m_ctrl.AddListItemBegin(true);
    m_ctrl.AddVornaFormatString(L"copy <b>me</b><script>evil()</script>", 0, 10, L"Arial", 0, false, false, false, false);
    m_ctrl.AddListItemEnd();
    m_ctrl.ShowPage();
    PumpPending();
    m_ctrl.SetSel(0, -1);
    // The selection must be captured first; SetClipboardHtml() is given no text and works from
    // what the control holds.
    m_ctrl.CaptureSelection();
    m_ctrl.SetClipboardHtml();
    // Another program pastes it: the reading half runs in a child.
    ::SetEnvironmentVariableW(L"VORNA_CLIPBOARD_CHILD", L"1");
    CChildLines reader;
    // The child is this same test program, limited to the reading test. It inherits the
    // environment as it is at the start, so the variable is set just around this call and later
    // children do not see it.
    const bool bStarted = reader.Start(L"\"" + ModulePath(nullptr) + L"\" --gtest_filter=ClipboardReader.*");
    ::SetEnvironmentVariableW(L"VORNA_CLIPBOARD_CHILD", nullptr);
    ASSERT_TRUE(bStarted);
    std::string line, output;
    // Read to the end before waiting for the exit; a child whose output nobody reads could block
    // on a full pipe and never finish.
    while (reader.ReadLine(line))
        output += line + "\n";
    DWORD dwCode = ~0u;
    ASSERT_TRUE(reader.WaitForExit(&dwCode));
    EXPECT_EQ(0u, dwCode) << output;
    // An exit code of 0 is not enough, since a skipped test or a filter that matches nothing gives
    // it too. Only this line shows that the reading really ran.
    EXPECT_NE(std::string::npos, output.find("[       OK ] ClipboardReader.PastesTheSelectionWithValidOffsets")) << output;
}

// The half of the case above that reads the clipboard in its own process.
TEST(ClipboardReader, PastesTheSelectionWithValidOffsets)
{
    if (!std::getenv("VORNA_CLIPBOARD_CHILD"))
        GTEST_SKIP() << "runs only as the child of the case above";
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE hHtml = ::GetClipboardData(::RegisterClipboardFormatW(L"HTML Format"));
    HANDLE hText = ::GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(nullptr, hHtml);
    ASSERT_NE(nullptr, hText);
    // Copied while the clipboard is open, because the memory belongs to it and may go once it is
    // closed.
    const std::string html = static_cast<const char*>(::GlobalLock(hHtml));
    ::GlobalUnlock(hHtml);
    const std::wstring plain = static_cast<const wchar_t*>(::GlobalLock(hText));
    ::GlobalUnlock(hText);
    ::CloseClipboard();
    EXPECT_NE(std::wstring::npos, plain.find(L"copy me"));
    // Reads the eight digits behind a key of the header. Leading zeros do no harm, as stoul reads
    // decimal by default.
    auto offset = [&](const char* pszKey) { return std::stoul(html.substr(html.find(pszKey) + strlen(pszKey), 8)); };
    EXPECT_EQ(0u, html.find("Version:0.9\r\n"));
    EXPECT_EQ(html.find("<html>"), offset("StartHTML:"));
    // Offsets count bytes from the very start, header included, so the end equals the size of the
    // byte string.
    EXPECT_EQ(html.size(), offset("EndHTML:"));
    const size_t nStart = offset("StartFragment:"), nEnd = offset("EndFragment:");
    // The marker is 20 characters long, and the fragment begins directly behind it.
    EXPECT_EQ("<!--StartFragment-->", html.substr(nStart - 20, 20));
    // The search starts at nEnd, so a difference of 0 means the closing marker stands exactly
    // there.
    EXPECT_EQ(0u, html.find("<!--EndFragment-->", nEnd) - nEnd);
    // Only "me" is looked for, because the bold tag separates it from "copy" in the markup; the
    // plain text has the two together.
    EXPECT_NE(std::string::npos, html.substr(nStart, nEnd - nStart).find("me"));
    EXPECT_EQ(std::string::npos, html.find("evil"));
}

TEST_F(WebRichShow, ADoubleClickOnAFaceOpensItsPicture)
{
    m_ctrl.ClearPage(RGB(255, 255, 255), false, true, true);
    m_ctrl.AddListItemBegin(true);
    m_ctrl.AddMsgUBB(Chat(L"【/5】", 0), 0);
    m_ctrl.AddListItemEnd();
    m_ctrl.ShowPage();
    PumpPending();
    ASSERT_EQ(1u, m_ctrl.GetLayout().pictures.size());
    CPoint pt = m_ctrl.CharBox(m_ctrl.GetLayout().pictures[0].cp).CenterPoint();
    ::ClientToScreen(::GetWindow(m_ctrl.m_hWnd, GW_CHILD), &pt);
    MouseClicksAt(pt, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 2);
    ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(WM_WEBRICH_ITEMDBLCLICK) > 0; }));
    // Face 5 is written to the test folder under its resource number, 1005, and that copy is what
    // gets opened.
    const std::wstring file = m_dir.File(L"Vorna表情_1005.gif");
    ASSERT_EQ(1u, m_ctrl.m_opened.size());
    EXPECT_EQ(file + L"|", m_ctrl.m_opened[0]);
    std::ifstream gif(file.c_str(), std::ios::binary);
    char head[4] = {};
    gif.read(head, 4);
    // Both kinds of GIF, 87a and 89a, begin with these four bytes, so a real picture was written
    // and not an empty file.
    EXPECT_EQ("GIF8", std::string(head, 4));
}

// The window in front when a page is shown: the window of the page takes
// the focus into it; another window, of this program or of another, keeps
// the front and its focus (the user typing there types on).
TEST_F(WebRichShow, APageTakesTheFocusOnlyInTheWindowInFront)
{
    CWnd own;
    ASSERT_TRUE(own.CreateEx(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE | WS_BORDER, 520, 100, 200, 40, nullptr, nullptr));
    CChildLines other;
    HWND hOther = nullptr;
    const struct {
        const char* name;
        // A function and not a handle, so that each window comes to the front just before its own
        // page is shown, and the child starts only when its case is reached.
        std::function<HWND()> front;  // makes the window in front
        bool bPageFocused;
    } kCases[] = {
        {"the page's window", [&] { return m_parent.m_hWnd; }, true},
        {"another window of this program", [&] { return own.m_hWnd; }, false},
        {"a window of another program",
         [&] {
             ::SetEnvironmentVariableW(L"VORNA_FRONT_CHILD", L"1");
             const bool bStarted = other.Start(L"\"" + ModulePath(nullptr) + L"\" --gtest_filter=FrontHolder.*");
             ::SetEnvironmentVariableW(L"VORNA_FRONT_CHILD", nullptr);
             std::string line;
             // The child's test framework prints lines of its own first, so reading goes on until
             // "front " and takes the number behind it. If the child ends without that line,
             // hOther stays null and the assertion in the loop reports it.
             while (bStarted && !hOther && other.ReadLine(line))
                 if (line.compare(0, 6, "front ") == 0)
                     hOther = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(line.substr(6))));
             return hOther;
         },
         false},
    };
    for (const auto& c : kCases) {
        const HWND hFront = c.front();
        ASSERT_NE(nullptr, hFront) << c.name;
        // The child brings its own window forward. SetFocus works only on windows of the calling
        // thread and would do nothing for it.
        if (hFront != hOther) {
            ::SetForegroundWindow(hFront);
            ::SetFocus(hFront);
        }
        ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == hFront; })) << c.name;
        // GetFocus knows only this thread's focus, so it is normally null while another program is
        // in front. It must then be the same after the page is shown.
        const HWND hFocusBefore = ::GetFocus();
        ItemsPage(3);
        EXPECT_EQ(hFront, ::GetForegroundWindow()) << c.name;
        const HWND hFocus = ::GetFocus();
        // The focus may be on the control itself or on the view inside it; both count as in the
        // page.
        const bool bInPage = hFocus && (hFocus == m_ctrl.m_hWnd || ::IsChild(m_ctrl.m_hWnd, hFocus));
        EXPECT_EQ(c.bPageFocused, bInPage) << c.name;
        if (!c.bPageFocused) {
            EXPECT_EQ(hFocusBefore, hFocus) << c.name;
        }
    }
    ::PostMessageW(hOther, WM_CLOSE, 0, 0);
    // The child leaves its wait when WM_CLOSE destroys its window; the exit code then tells
    // whether its own checks held.
    DWORD dwCode = ~0u;
    ASSERT_TRUE(other.WaitForExit(&dwCode));
    EXPECT_EQ(0u, dwCode);
    own.DestroyWindow();
}

// The other program of the case above: its window takes the front and
// keeps it until it is closed.
TEST(FrontHolder, HoldsTheFrontUntilClosed)
{
    if (!std::getenv("VORNA_FRONT_CHILD"))
        GTEST_SKIP() << "runs only as the child of the case above";
    CWnd front;
    ASSERT_TRUE(front.CreateEx(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE | WS_BORDER, 520, 200, 200, 40, nullptr, nullptr));
    ::SetForegroundWindow(front.m_hWnd);
    front.SetFocus();
    // The handle is printed only after the window is really in front, so the parent can rely on
    // that as soon as it has read the line.
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == front.m_hWnd; }));
    printf("front %llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(front.m_hWnd)));
    // Output to a pipe is held back in a buffer. Without the flush the parent would wait for the
    // line while this process waits to be closed.
    fflush(stdout);
    // Pumping lets the edit window handle WM_CLOSE and destroy itself, which ends the wait.
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(front.m_hWnd); }));
}
