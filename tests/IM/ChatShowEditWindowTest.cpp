// The message display edit under a virtual display, on the driven clock:
// pictures on their way (placeholder, arrival, giving up, a restarted
// wait, a failed download), refused picture names, trimming of old lines
// with waiting pictures and links below them, the lock, link clicks
// through the host's link notification (web links with and without the
// check page, selections across a link, channel links back to back,
// actions, right clicks), faces as text, and a view on the screen.
#include "FreeUI/windowlessre/FreeRichEditMessages.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/ChatBase/WYIMShowRichEdit.h"
#include "IM/Notice/WebHelper.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Platform/Afx/Image.h"
#include "WySystem/TimeCounter.h"

#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/ScopedSeam.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const uint32_t kOwnID = 4321;
const wchar_t kPicture[] = L"0123456789abcdef0123456789abcdef.img";
const wchar_t kOtherPicture[] = L"fedcba9876543210fedcba9876543210.img";

// Milliseconds, as the give-up test shows: it adds 100000 and calls that 100 s. SetUp restarts it
// at 1000, and time passes only where a test adds to it.
uint32_t g_now = 0;
uint32_t DrivenClock()
{
    return g_now;
}

// Whatever the view asks the shell to open lands here in click order. SetUp empties it, and tests
// clear it again between clicks so that each comparison sees one click.
std::vector<std::wstring> g_opened;
HINSTANCE WINAPI RecordShell(HWND, LPCWSTR, LPCWSTR pszFile, LPCWSTR, LPCWSTR, INT)
{
    g_opened.push_back(pszFile);
    // ShellExecute reports success with a value above 32, so 42 tells the caller that the address
    // was opened.
    return reinterpret_cast<HINSTANCE>(42);
}

class CStillClock : public IGifAnimationClock {
public:
    // Blocks until the stop event is set, so no animation tick ever comes and a face keeps its
    // frame. The event still ends the wait, which lets the waiting side finish.
    bool WaitTick(HANDLE hStop) override { return ::WaitForSingleObject(hStop, INFINITE) == WAIT_OBJECT_0; }
};

std::wstring ProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    // Keeps the trailing backslash, so a file name can be appended directly. Without any
    // backslash, npos + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// Writes an 18 x 12 PNG of one colour and returns whether the save worked. The bitmap must be
// selected out of the memory DC before that DC is deleted and before CImage takes it over; CImage
// then owns the bitmap and deletes it.
bool WritePicture(const std::wstring& path, COLORREF cr)
{
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 18, 12);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    RECT rc = {0, 0, 18, 12};
    HBRUSH hBrush = ::CreateSolidBrush(cr);
    ::FillRect(hdc, &rc, hBrush);
    ::DeleteObject(hBrush);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::ReleaseDC(nullptr, hScreen);
    CImage image;
    image.Attach(hBitmap);
    return SUCCEEDED(image.Save(path.c_str(), Gdiplus::ImageFormatPNG));
}

CHARFORMATW HeaderFormat()
{
    CHARFORMATW cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_CHARSET;
    // Twips, so 180 is a 9 point font.
    cf.yHeight = 180;
    cf.bCharSet = GB2312_CHARSET;
    wcscpy(cf.szFaceName, L"宋体");
    return cf;
}

// Puts the fixed-width font header in front of the body, because the view is fed complete chat
// texts and not bare bodies.
std::wstring Chat(const std::wstring& body)
{
    return FormatChatText(HeaderFormat(), body);
}

std::wstring PictureCode(const std::wstring& name)
{
    // The 5 after the question mark is the picture's minutes, which come back as dwMinutes in the
    // waiting list.
    return L"【i" + name + L"?5】";
}

class ShowEdit : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        LoadAppResources();
        ::LoadLibraryW((ProgramFolder() + L"Smileset.dll").c_str());
        ::OleInitialize(nullptr);
        // Static, so the folder outlives this function: the configuration path set below must stay
        // valid for all tests of the suite.
        static CTempDir s_config;
        ::CreateDirectoryW(s_config.File(L"data").c_str(), nullptr);
        // Face 5 has two shortcuts; the view shows the first.
        WriteWholeFile(s_config.File(L"data\\animationface.xml"),
                       "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<AnimationFace>\n"
                       "  <Faces base=\"0\" num=\"95\" facewidth=\"26\" faceheight=\"26\">"
                       "<Face transstr=\"/wx\" faceid=\"5\"/><Face transstr=\"/ku\" faceid=\"5\"/></Faces>\n"
                       "  <Faces base=\"101\" num=\"58\" facewidth=\"25\" faceheight=\"25\"><Face transstr=\"b\" faceid=\"101\"/></Faces>\n"
                       "  <Faces base=\"200\" num=\"52\" facewidth=\"25\" faceheight=\"25\"><Face transstr=\"c\" faceid=\"200\"/></Faces>\n"
                       "</AnimationFace>\n");
        // LinkClicks gets its check page from this entry once it has loaded CSysParameter; the
        // other tests run without those settings.
        WriteWholeFile(s_config.File(L"imsetup.ini"), "[Setup]\r\nSafeSiteCheckPage=http://check.example/s\r\n");
        SetConfigFolder(s_config.Path());
    }

    void SetUp() override
    {
        // Loading the face library in SetUpTestSuite is not checked there, so a missing DLL stops
        // each test here instead of showing up later as missing faces.
        ASSERT_NE(nullptr, ::GetModuleHandleW(L"Smileset.dll"));
        WyGifProcesser::SetAnimationClock(&m_clock);
        g_now = 1000;
        // The driven clock is installed before the counter exists and removed in TearDown only
        // after the counter is gone, so the counter has no chance to read another time source.
        CTimeCounter::SetClockSource(DrivenClock);
        CTimeCounter::NewInstance();
        CMainCharacter::NewInstance()->m_id = kOwnID;
        // Moves the user folders into the test's temporary directory. The picture folder created
        // below is where tests later drop a file to let a waiting picture arrive.
        SetUserPathRoot(m_dir.Path());
        CreateUsersFolder();
        ::CreateDirectoryW(GetUserFolderPath(kOwnID).c_str(), nullptr);
        ::CreateDirectoryW(GetSRImagePath(kOwnID).c_str(), nullptr);
        m_hParent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 40, 40, 360, 220, nullptr, nullptr, nullptr, nullptr);
        m_view = std::make_unique<CWYIMShowRichEdit>();
        ASSERT_TRUE(m_view->Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 360, 220), CWnd::FromHandle(m_hParent), 1001));
        m_view->Init(m_hParent);
        // Raises the limit to 4194304 characters, so that the long tests are shortened by the
        // view's own trimming and not by the edit's text limit.
        m_view->LimitText(1 << 22);
        m_view->SetReadOnly(TRUE);
        m_view->SetBackgroundColor(FALSE, RGB(255, 255, 255));
        // The callback writes into the fixture, which outlives the view because TearDown destroys
        // the view first.
        m_view->m_enterChannel = [this](uint64_t q) { m_channels.push_back(q); };
        g_opened.clear();
        PumpPending();
    }

    void TearDown() override
    {
        // The view goes first, while its parent window, the user folder and the singletons it may
        // use still exist.
        m_view.reset();
        ::DestroyWindow(m_hParent);
        SetUserPathRoot(L"");
        CMainCharacter::RemoveInstance();
        CTimeCounter::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        WyGifProcesser::SetAnimationClock(nullptr);
    }

    // One message as the chat windows write it.
    void Message(const std::wstring& name, const std::wstring& body, CWYIMShowRichEdit::WaitImageList* pWaiting = nullptr)
    {
        // Takes the waiting pictures when the caller does not ask for them, so AddMsgUBB gets a
        // valid list either way. The view also keeps its own list, which WaitingImages() returns.
        CWYIMShowRichEdit::WaitImageList waiting;
        m_view->BeginInsertMsg();
        m_view->SetIndent(100);
        m_view->InsertMsgText(name + L" 12:34:56", 0xFF0000, false);
        m_view->InsertNewLine();
        m_view->AddMsgUBB(Chat(body), pWaiting ? pWaiting : &waiting, 300);
        m_view->InsertNewLine();
        m_view->EndInsertMsg(3);
    }
    // Encodes the whole content back into a chat text, pictures and faces as their codes, and cuts
    // off the font header. FlatText, in contrast, returns the plain window text.
    std::wstring Body()
    {
        std::wstring text;
        m_view->GetEncodeUBB(text, 0, -1);
        return GetChatTextBody(text);
    }
    // A picture, face or icon takes one character position in the edit, so a range of one
    // character yields its whole code.
    std::wstring CodeAt(long nPos)
    {
        std::wstring text;
        m_view->GetEncodeUBB(text, nPos, nPos + 1);
        return GetChatTextBody(text);
    }
    // Sent and not posted, so the handler has finished when this returns and the result can be
    // checked at once, without a real timer.
    void Timer(UINT_PTR nID) { m_view->SendMessage(WM_TIMER, nID, 0); }
    // Plays the host that passes on a link notification. Only the mouse message and the character
    // range are filled in, so the view has to find the link from the range.
    void Click(UINT message, long nStart, long nEnd)
    {
        ENLINK link = {};
        link.msg = message;
        link.chrg.cpMin = nStart;
        link.chrg.cpMax = nEnd;
        m_view->SendMessage(WM_FREEUI_RE_NOTIFY, EN_LINK, reinterpret_cast<LPARAM>(&link));
    }
    // The stored record of the link whose text is given.
    const CWYIMShowRichEdit::stLinkInfo* LinkOf(const std::wstring& text)
    {
        // The first entry wins when two links share a text. The search uses the recorded text,
        // which can differ from the shown one: LinkClicks shows 操作 but finds it as "act".
        for (const auto& entry : m_view->Links()) {
            if (entry.second.strText == text)
                return &entry.second;
        }
        return nullptr;
    }
    void ClickLink(const std::wstring& text, UINT message = WM_LBUTTONUP)
    {
        const CWYIMShowRichEdit::stLinkInfo* pLink = LinkOf(text);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_NE(nullptr, pLink) << text.c_str();
        Click(message, pLink->nStart, pLink->nStart + pLink->nLength);
    }
    std::wstring FlatText()
    {
        const int nLength = m_view->GetWindowTextLength();
        // One extra character for the terminating NUL that GetWindowText writes; the resize below
        // drops it again.
        std::wstring text(static_cast<size_t>(nLength) + 1, L'\0');
        m_view->GetWindowText(&text[0], nLength + 1);
        text.resize(static_cast<size_t>(nLength));
        return text;
    }
    // Vertical scroll offset in pixels; 0 is the very top.
    int ScrollPos()
    {
        POINT pt = {0, 0};
        m_view->SendMessage(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&pt));
        return pt.y;
    }

    CStillClock m_clock;
    CTempDir m_dir;
    HWND m_hParent = nullptr;
    std::unique_ptr<CWYIMShowRichEdit> m_view;
    std::vector<uint64_t> m_channels;
    // Redirects the shell call for the life of the fixture, so link clicks are recorded and start
    // no browser.
    CScopedSeam<PFN_SHELLEXECUTEW> m_shell{SetShellExecuteForOpenURL, RecordShell};
};

TEST_F(ShowEdit, WaitingPictureIsReplacedWhenItArrivesElseGivenUp)
{
    CWYIMShowRichEdit::WaitImageList waiting;
    Message(L"小明", L"看" + PictureCode(kPicture), &waiting);
    ASSERT_EQ(1u, waiting.size());
    // The picture is entered twice: in the caller's list, which tells what to fetch, and in the
    // view's own list, which the timers work through.
    ASSERT_EQ(1u, m_view->WaitingImages().size());
    EXPECT_EQ(kPicture, waiting[0].strName);
    EXPECT_EQ(5u, waiting[0].dwMinutes);
    const long nPos = waiting[0].nPos;
    // Icon 2000 marks a picture that is still awaited; 2051 is the broken picture shown after
    // giving up.
    EXPECT_EQ(L"【/2000】", CodeAt(nPos));

    Timer(CWYIMShowRichEdit::TIMER_CHECK);
    EXPECT_EQ(1u, m_view->WaitingImages().size()) << "the file is not there yet";
    ASSERT_TRUE(WritePicture(GetSRImagePath(kOwnID) + kPicture, RGB(200, 40, 40)));
    Timer(CWYIMShowRichEdit::TIMER_CHECK);
    EXPECT_TRUE(m_view->WaitingImages().empty());
    // The code at the same position now begins with the picture marker, so the icon was swapped in
    // place, one character for another.
    EXPECT_EQ(0u, CodeAt(nPos).find(L"【i")) << CodeAt(nPos).c_str();

    // A second wait restarts the first one's 120 s.
    Message(L"小明", PictureCode(kOtherPicture) + L"和" + L"【i" + std::wstring(L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.img") + L"?1】");
    ASSERT_EQ(2u, m_view->WaitingImages().size());
    // Both positions stay usable to the end of the test: later messages are added below them, and
    // swapping an icon keeps the text length.
    const long nFirst = m_view->WaitingImages().front().nPos;
    const long nSecond = m_view->WaitingImages().back().nPos;
    g_now += 100000;
    CWYIMShowRichEdit::WaitImageList later;
    Message(L"小明", PictureCode(L"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.img"), &later);
    // The first two pictures were added at 1000 and the third at 101000, so the clock now reads
    // 131000. Counted from the first wait, 120 s would be over; counted from the last, only 30 s
    // have passed.
    g_now += 30000;
    Timer(CWYIMShowRichEdit::TIMER_GIVE_UP);
    EXPECT_EQ(3u, m_view->WaitingImages().size()) << "130 s after the first, 30 s after the last";
    // Now 221000, exactly 120 s after the third picture was added. One tick gives up just one
    // picture, the oldest, so two remain and the second still shows icon 2000.
    g_now += 90000;
    Timer(CWYIMShowRichEdit::TIMER_GIVE_UP);
    ASSERT_EQ(2u, m_view->WaitingImages().size());
    EXPECT_EQ(L"【/2051】", CodeAt(nFirst));
    EXPECT_EQ(L"【/2000】", CodeAt(nSecond));
}

TEST_F(ShowEdit, FailedDownloadGivesUpEveryPlaceholderOfItsName)
{
    CWYIMShowRichEdit::WaitImageList waiting;
    // The same name stands first and third with another between them, so stopping at the first
    // match or giving up the whole list would both be noticed.
    Message(L"小明", PictureCode(kPicture) + L"x" + PictureCode(kOtherPicture) + PictureCode(kPicture), &waiting);
    ASSERT_EQ(3u, waiting.size());
    m_view->OnWaitImageFail(kPicture);
    ASSERT_EQ(1u, m_view->WaitingImages().size());
    EXPECT_EQ(kOtherPicture, m_view->WaitingImages().front().strName);
    // The positions noted at insertion still hold although two entries left the view's list, since
    // each icon was replaced by one of the same length.
    EXPECT_EQ(L"【/2051】", CodeAt(waiting[0].nPos));
    EXPECT_EQ(L"【/2000】", CodeAt(waiting[1].nPos));
    EXPECT_EQ(L"【/2051】", CodeAt(waiting[2].nPos));
}

// A received picture code names a file only with a digest name and minutes.
TEST_F(ShowEdit, PictureNamesThatAreNoFilesShowTheBrokenIcon)
{
    // In turn: a relative path, a drive path, a network share, upper-case hex digits, and minutes
    // that are no number. Each must yield the broken icon and no waiting entry, so nothing is
    // fetched or looked for under that name.
    const wchar_t* const kNames[] = {L"..\\..\\boot.ini?1", L"C:\\x.img?1", L"\\\\host\\share\\a.img?1",
                                     L"0123456789ABCDEF0123456789ABCDEF.img?1", L"0123456789abcdef0123456789abcdef.img?x"};
    for (const wchar_t* pszName : kNames) {
        m_view->ClearScreen();
        CWYIMShowRichEdit::WaitImageList waiting;
        m_view->BeginInsertMsg();
        m_view->AddMsgUBB(Chat(L"【i" + std::wstring(pszName) + L"】"), &waiting, 300);
        m_view->EndInsertMsg(3);
        EXPECT_TRUE(waiting.empty()) << pszName;
        EXPECT_EQ(L"【/2051】", Body()) << pszName;
    }
    m_view->ClearScreen();
    // With this flag a well-formed name whose file is absent gets icon 2001 at once and is not
    // waited for, unlike the default, which shows 2000 and waits.
    m_view->m_bMarkMissingPictures = true;
    m_view->BeginInsertMsg();
    CWYIMShowRichEdit::WaitImageList waiting;
    m_view->AddMsgUBB(Chat(PictureCode(kPicture)), &waiting, 300);
    m_view->EndInsertMsg(3);
    EXPECT_TRUE(waiting.empty());
    EXPECT_EQ(L"【/2001】", Body());
}

TEST_F(ShowEdit, TrimmingKeepsWaitingPicturesLinksAndTheVisibleText)
{
    for (int i = 0; i < 400; ++i) {
        m_view->BeginInsertMsg();
        m_view->InsertMsgText(L"line " + std::to_wstring(i), 0, false);
        m_view->InsertNewLine();
        m_view->EndInsertMsg(3);
    }
    CWYIMShowRichEdit::WaitImageList waiting;
    Message(L"小明", PictureCode(kPicture) + L" http://a.example/x", &waiting);
    ASSERT_EQ(1u, waiting.size());
    for (int i = 402; i < 799; ++i) {
        m_view->BeginInsertMsg();
        m_view->InsertMsgText(L"line " + std::to_wstring(i), 0, false);
        m_view->InsertNewLine();
        m_view->EndInsertMsg(3);
    }
    PumpPending();
    ASSERT_LE(m_view->GetLineCount(), CWYIMShowRichEdit::kMaxLines);
    m_view->m_bLocked = true;
    // Scrolling by hand works while locked. Three pages up from the end put the visible part well
    // below the lines that will be trimmed, so those same lines can stay on the screen.
    m_view->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    for (int i = 0; i < 3; ++i)
        m_view->SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
    const int nTopBefore = m_view->CharFromPos(CPoint(5, 5));
    const long nLineBefore = m_view->LineFromChar(nTopBefore);
    const long nPosBefore = m_view->WaitingImages().front().nPos;
    // All four lines go into one insertion, so the limit is checked against the finished block
    // when it ends.
    m_view->BeginInsertMsg();
    for (int i = 799; i < 803; ++i) {
        m_view->InsertMsgText(L"line " + std::to_wstring(i), 0, false);
        m_view->InsertNewLine();
    }
    m_view->EndInsertMsg(1);
    PumpPending();

    const std::wstring text = FlatText();
    EXPECT_EQ(0u, text.find(L"line 0\r")) << "line 0 stays";
    EXPECT_EQ(std::wstring::npos, text.find(L"line 1\r"));
    EXPECT_EQ(std::wstring::npos, text.find(L"line 299\r"));
    EXPECT_NE(std::wstring::npos, text.find(L"line 300\r"));
    EXPECT_NE(std::wstring::npos, text.find(L"line 802\r"));
    ASSERT_EQ(1u, m_view->WaitingImages().size());
    const long nPos = m_view->WaitingImages().front().nPos;
    EXPECT_LT(nPos, nPosBefore);
    EXPECT_EQ(L"【/2000】", CodeAt(nPos));
    // Locked, mode 1 included: the lines on the screen are the same ones.
    const int nTopAfter = m_view->CharFromPos(CPoint(5, 5));
    EXPECT_EQ(nLineBefore - (CWYIMShowRichEdit::kTrimToLine - 1), m_view->LineFromChar(nTopAfter));

    ASSERT_TRUE(WritePicture(GetSRImagePath(kOwnID) + kPicture, RGB(40, 160, 40)));
    m_view->CheckImage();
    EXPECT_TRUE(m_view->WaitingImages().empty());
    EXPECT_EQ(0u, CodeAt(nPos).find(L"【i"));
    // Without the check page the recorded address is the link itself. The click succeeds only if
    // the link's stored start was moved by the trimming as well.
    m_view->m_bSafeSiteLinks = false;
    ClickLink(L"http://a.example/x");
    EXPECT_EQ((std::vector<std::wstring>{L"http://a.example/x"}), g_opened);
}

TEST_F(ShowEdit, LockedViewNeverScrolls)
{
    for (int i = 0; i < 40; ++i)
        Message(L"小明", L"消息 " + std::to_wstring(i));
    PumpPending();
    const int nBottom = ScrollPos();
    ASSERT_GT(nBottom, 0);
    m_view->OnLockScreen();
    EXPECT_TRUE(m_view->m_bLocked);
    EXPECT_NE(std::wstring::npos, FlatText().find(L"您已选择了【锁屏】操作。"));
    // Starts from offset 0, where any automatic scrolling caused by the six insertions below shows
    // up as a non-zero offset.
    m_view->SendMessage(WM_VSCROLL, SB_TOP, 0);
    for (int i = 0; i < 5; ++i) {
        m_view->BeginInsertMsg();
        m_view->InsertMsgText(L"more", 0, false);
        m_view->InsertNewLine();
        m_view->EndInsertMsg(1);
    }
    m_view->AddSysMsg(L"通知", 2055);
    PumpPending();
    EXPECT_EQ(0, ScrollPos());
    m_view->OnLockScreen();
    PumpPending();
    EXPECT_FALSE(m_view->m_bLocked);
    EXPECT_NE(std::wstring::npos, FlatText().find(L"您已取消了【锁屏】操作。"));
    // The end lies lower than before the lock, because both notices, five lines and the system
    // message were added meanwhile.
    EXPECT_GT(ScrollPos(), nBottom) << "unlocking scrolls to the end";
}

TEST_F(ShowEdit, LinkClicks)
{
    Message(L"小明", L"看 http://a.example/x?q=1 和 www.b.example 与 file:///c:/boot.ini 频道vn://123vn://456");
    std::vector<std::wstring> actions;
    CWYIMShowRichEdit::stLinkInfo action;
    action.strText = L"act";
    action.dwParam = 7;
    action.kind = CWYIMShowRichEdit::LINK_ACTION;
    // The action receives the recorded text and parameter, not the shown text, so a click must log
    // act/7.
    action.action = [&](const std::wstring& text, uint32_t dwParam) { actions.push_back(text + L"/" + std::to_wstring(dwParam)); };
    m_view->InsertMsgText(L"操作", 0xFF0000, false, true, &action);
    EXPECT_NE(std::wstring::npos, FlatText().find(L"频道123 456"));

    struct Case {
        const char* name;
        const wchar_t* link;
        bool bSafeSite;
        std::vector<std::wstring> opened;
    };
    // Through the check page the whole address becomes one query value, so its own reserved
    // characters are escaped: ":" to %3A, "/" to %2F, "?" to %3F and "=" to %3D. A file link is
    // never opened directly, but it may be handed to the check page.
    const Case kCases[] = {
        {"direct", L"http://a.example/x?q=1", false, {L"http://a.example/x?q=1"}},
        {"through the check page", L"http://a.example/x?q=1", true, {L"http://check.example/s?url=http%3A%2F%2Fa.example%2Fx%3Fq%3D1"}},
        {"www without its scheme", L"www.b.example", false, {L"http://www.b.example"}},
        {"file link from a peer", L"file:///c:/boot.ini", false, {}},
        {"file link through the check page", L"file:///c:/boot.ini", true, {L"http://check.example/s?url=file%3A%2F%2F%2Fc%3A%2Fboot.ini"}},
    };
    // Loads the settings with the check page from imsetup.ini. Removing the instance after the
    // loop creates the state without settings that the next click needs.
    CSysParameter* pSys = Singleton<CSysParameter>::NewInstance();
    pSys->LoadParameter();
    for (const Case& c : kCases) {
        g_opened.clear();
        m_view->m_bSafeSiteLinks = c.bSafeSite;
        ClickLink(c.link);
        EXPECT_EQ(c.opened, g_opened) << c.name;
    }
    Singleton<CSysParameter>::RemoveInstance();

    // Without settings the check page is "about:blank", no web address:
    // the link opens itself.
    g_opened.clear();
    m_view->m_bSafeSiteLinks = true;
    ClickLink(L"http://a.example/x?q=1");
    EXPECT_EQ((std::vector<std::wstring>{L"http://a.example/x?q=1"}), g_opened);

    // Selecting across the link does not open it.
    g_opened.clear();
    const CWYIMShowRichEdit::stLinkInfo* pWeb = LinkOf(L"http://a.example/x?q=1");
    // Selects from two characters before the link to three inside it, as a drag that ends on the
    // link would leave it.
    m_view->SetSel(pWeb->nStart - 2, pWeb->nStart + 3);
    ClickLink(L"http://a.example/x?q=1");
    EXPECT_TRUE(g_opened.empty());
    // Collapses the selection again; otherwise the clicks that follow could also be taken for the
    // end of a drag.
    m_view->SetSel(0, 0);

    // Clicked in reverse order, so each link must deliver its own number and not one that depends
    // on its place in the text.
    ClickLink(L"456");
    ClickLink(L"123");
    EXPECT_EQ((std::vector<uint64_t>{456, 123}), m_channels);
    ClickLink(L"act");
    EXPECT_EQ((std::vector<std::wstring>{L"act/7"}), actions);

    // A right click runs actions only.
    g_opened.clear();
    ClickLink(L"http://a.example/x?q=1", WM_RBUTTONDOWN);
    ClickLink(L"act", WM_RBUTTONDOWN);
    EXPECT_TRUE(g_opened.empty());
    // One run came from the left click above and one from this right click.
    EXPECT_EQ(2u, actions.size());
    // A click where no link was recorded does nothing.
    Click(WM_LBUTTONUP, 0, 2);
    EXPECT_TRUE(g_opened.empty());
}

TEST_F(ShowEdit, LinkRunsCarryTheirIdAsLocale)
{
    m_view->AddMsgParseLink(L"a http://a.example/ b", 0, false, false);
    const CWYIMShowRichEdit::stLinkInfo* pLink = LinkOf(L"http://a.example/");
    ASSERT_NE(nullptr, pLink);
    // The link's formatting is read through the selection, so exactly the link's range is
    // selected; plain text beside it would make the result mixed.
    m_view->SetSel(pLink->nStart, pLink->nStart + pLink->nLength);
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_LCID | CFM_LINK;
    m_view->GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_LINK);
    ASSERT_EQ(1u, m_view->Links().size());
    // The run's locale field holds the key of the link table, which ties the formatted text to its
    // record.
    EXPECT_EQ(m_view->Links().begin()->first, cf.lcid);

    const uint32_t dwNext = CWYIMShowRichEdit::NextLinkID();
    // Uses up the ids to 65536. If dwNext is 2, the loop makes 65534 calls that return 3 to 65536,
    // and the next call must give 1, not 0. The counter belongs to the class and not to one view.
    for (uint32_t i = dwNext; i < 65536; ++i)
        CWYIMShowRichEdit::NextLinkID();
    EXPECT_EQ(1u, CWYIMShowRichEdit::NextLinkID()) << "ids wrap after 65536";
}

TEST_F(ShowEdit, FacesAsTextShowTheirFirstShortcut)
{
    m_view->m_bFacesAsPictures = false;
    // Face 5 has a shortcut, 2055 is an icon and not a face, and 99 lies between the configured
    // groups 0 to 94 and 101 to 158, so it leaves no text at all.
    Message(L"小明", L"a【/5】b【/2055】c【/99】");
    const std::wstring text = FlatText();
    EXPECT_NE(std::wstring::npos, text.find(L"a[表情：/wx]b")) << text.c_str();
    EXPECT_NE(std::wstring::npos, text.find(L"c\r")) << "face 99 is in no group";
    EXPECT_NE(std::wstring::npos, Body().find(L"]b【/2055】c")) << "icons stay icons";
    m_view->m_bFacesAsPictures = true;
    m_view->ClearScreen();
    Message(L"小明", L"【/5】");
    // As a picture, the face encodes back to its code; shown as text it would come back as the
    // plain words.
    EXPECT_NE(std::wstring::npos, Body().find(L"【/5】"));
}

TEST_F(ShowEdit, ViewOnTheScreen)
{
    m_view->InsertThinTopLine();
    Message(L"小明", L"你好【/5】今天一起玩吗？");
    CWYIMShowRichEdit::WaitImageList waiting;
    Message(L"我", L"看这张图" + PictureCode(kPicture), &waiting);
    m_view->AddSysMsg(L"对方已经离线。", 2055);
    Message(L"小明", L"网址 http://a.example/ 频道vn://123");
    PumpPending();
    ::RedrawWindow(m_hParent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Handles what the forced redraw has queued before the window is captured. The still animation
    // clock keeps face 5 on one frame, so the picture is the same in every run.
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_hParent), L"ShowEdit_view", {8, 40}));
}

TEST_F(ShowEdit, ContextMenuOffersClearAndLockWithExtras)
{
    Message(L"小明", L"文字");
    CMenu frame;
    m_view->BuildContextMenu(frame, CPoint(300, 200));
    CMenu* pPopup = frame.GetSubMenu(0);
    ASSERT_NE(nullptr, pPopup);
    EXPECT_EQ(5, pPopup->GetMenuItemCount());
    EXPECT_TRUE(pPopup->GetMenuState(CWYIMShowRichEdit::ID_COPY, MF_BYCOMMAND) & MF_GRAYED) << "nothing selected";
    // The menu is checked by position here: the lock command is the third entry.
    EXPECT_EQ(static_cast<UINT>(CWYIMShowRichEdit::ID_LOCK_SCREEN), pPopup->GetMenuItemID(2));
    frame.DestroyMenu();

    m_view->m_bMenuExtras = false;
    // A selection of two characters is enough to enable copying, which was grayed above.
    m_view->SetSel(0, 2);
    CMenu plain;
    m_view->BuildContextMenu(plain, CPoint(300, 200));
    EXPECT_EQ(3, plain.GetSubMenu(0)->GetMenuItemCount());
    EXPECT_FALSE(plain.GetSubMenu(0)->GetMenuState(CWYIMShowRichEdit::ID_COPY, MF_BYCOMMAND) & MF_GRAYED);
    plain.DestroyMenu();

    m_view->SendMessage(WM_COMMAND, CWYIMShowRichEdit::ID_CLEAR_SCREEN);
    EXPECT_EQ(0, m_view->GetTextLength());
    // Clearing must drop the link records with the text, or a later click could hit a record whose
    // range now belongs to other text.
    EXPECT_TRUE(m_view->Links().empty());
}

} // namespace
