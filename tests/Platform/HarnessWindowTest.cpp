// The window test harness itself: the message recorder, the message box
// answerer on every path a box takes, and pictures compared with their
// references (a deliberate mismatch is checked on the comparison itself,
// so the suite stays green).
#include "Platform/Afx/Afx.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/Log.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

namespace {
// A parent makes the window WS_CHILD, and Win32 then reads the menu argument as the child's id, so
// nId travels in that slot. Without a parent the same argument would be taken for a menu handle,
// so nId has to stay 0 there.
HWND MakePopup(HWND hParent = nullptr, UINT nId = 0)
{
    const DWORD dwStyle = hParent ? WS_CHILD : WS_POPUP;
    return ::CreateWindowExW(0, L"STATIC", L"", dwStyle, 0, 0, 40, 20, hParent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nId)), nullptr, nullptr);
}

// The header lives on this stack frame, which works because SendMessageW returns only after the
// window has handled the message. Posting it would leave the receiver with a dead pointer.
LRESULT Notify(HWND hParent, HWND hFrom, UINT nId, UINT nCode)
{
    NMHDR header = {hFrom, nId, nCode};
    return ::SendMessageW(hParent, WM_NOTIFY, nId, reinterpret_cast<LPARAM>(&header));
}
} // namespace

TEST(MessageRecorder, SeesPostedCommandsAndSentNotificationsOfItsWindow)
{
    HWND hParent = MakePopup(), hChild = MakePopup(hParent, 7), hOther = MakePopup();
    // Both recorders must exist before the first message goes out. This one takes no window and so
    // covers hParent and hOther alike, while the next is bound to hParent.
    CMessageRecorder all;
    CMessageRecorder parent(hParent);
    ::PostMessageW(hParent, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), reinterpret_cast<LPARAM>(hChild));
    ::PostMessageW(hOther, WM_COMMAND, MAKEWPARAM(7, BN_DOUBLECLICKED), reinterpret_cast<LPARAM>(hChild));
    Notify(hParent, hChild, 7, NM_CLICK);
    Notify(hParent, hChild, 7, NM_DBLCLK);
    Notify(hOther, hChild, 8, NM_RETURN);

    // The two commands are only posted, so they sit in the queue until these waits let them
    // through, and the counts below depend on that. The second wait is needed because the first
    // may end before the command for hOther is taken out.
    ASSERT_TRUE(parent.WaitFor(WM_COMMAND, hParent));
    ASSERT_TRUE(all.WaitFor(WM_COMMAND, hOther));
    EXPECT_EQ(1, parent.CountCommand(7, BN_CLICKED));
    EXPECT_EQ(1, parent.CountCommand(7));
    EXPECT_EQ(0, parent.CountCommand(7, BN_DOUBLECLICKED)) << "the other window's command is not the parent's";
    EXPECT_TRUE(parent.Last(WM_COMMAND)->bPosted);
    // The latest notification for an id wins: NM_CLICK came first, NM_DBLCLK second.
    EXPECT_EQ(std::optional<UINT>(NM_DBLCLK), parent.LastNotifyCode(7));
    EXPECT_FALSE(parent.Last(WM_NOTIFY)->bPosted);
    EXPECT_EQ(2, parent.Count(WM_NOTIFY));
    // Id 8 was notified to hOther alone, so the parent's recorder has no code for it and answers
    // nullopt, not 0.
    EXPECT_EQ(std::nullopt, parent.LastNotifyCode(8));

    // The thread-wide recorder saw both windows, each message once.
    EXPECT_EQ(2, all.Count(WM_COMMAND));
    // Two notifications went to hParent and one to hOther.
    EXPECT_EQ(3, all.Count(WM_NOTIFY));
    EXPECT_EQ(std::optional<UINT>(NM_RETURN), all.LastNotifyCode(8));
    EXPECT_EQ(1, all.CountCommand(7, BN_DOUBLECLICKED));
    // The child goes first, since destroying hParent would destroy it too and leave hChild a stale
    // handle.
    for (HWND h : {hChild, hParent, hOther})
        ::DestroyWindow(h);
}

TEST(MessageRecorder, FiltersAndChildWindows)
{
    HWND hParent = MakePopup(), hChild = MakePopup(hParent, 3);
    CMessageRecorder withChildren(hParent, true);
    // Two filters work together: WM_SETTEXT is dropped outright, and WM_USER passes only with
    // wParam 1. Other messages pass the predicate, so WM_USER + 1 is still recorded.
    withChildren.Ignore({WM_SETTEXT}).Keep([](const stSeenMessage& m) { return m.nMsg != WM_USER || m.wParam == 1; });
    ::SendMessageW(hChild, WM_USER, 1, 0);
    ::SendMessageW(hChild, WM_USER, 2, 0);
    ::SetWindowTextW(hChild, L"x");
    ::PostMessageW(hParent, WM_USER + 1, 0, 0);
    // This wait is meant to fail, yet it lets the posted message through, which the count on the
    // next line needs.
    EXPECT_FALSE(withChildren.WaitFor(WM_USER + 1, hChild, 1, 50)) << "posted to the parent, not the child";
    EXPECT_EQ(1, withChildren.Count(WM_USER + 1, hParent));
    // Two WM_USER messages reached the child; the one with wParam 2 was filtered out.
    EXPECT_EQ(1, withChildren.Count(WM_USER, hChild));
    EXPECT_FALSE(withChildren.Saw(WM_SETTEXT));
    withChildren.Clear();
    EXPECT_TRUE(withChildren.Messages().empty());
    ::DestroyWindow(hParent);
}

TEST(MessageBoxAnswerer, AnswersEachKindOfBoxFromTheScript)
{
    CMessageBoxAnswerer boxes;
    // The answers are used up in the order given, so the three boxes below must open in this same
    // order.
    boxes.Then(IDYES).Then(IDRETRY).Then(IDNO);
    EXPECT_EQ(IDYES, AfxMessageBox(L"要替换它吗？", MB_YESNO));
    EXPECT_EQ(IDRETRY, appMessageBox(L"p2p模块载入失败！", L"错误！", MB_RETRYCANCEL));
    // Straight to the system: a box on the screen, pressed at once.
    EXPECT_EQ(IDNO, ::MessageBoxW(nullptr, L"真的退出 Vorna 吗？", L"Vorna", MB_YESNO | MB_ICONQUESTION));

    struct Expected {
        stShownBox::Source source;
        const wchar_t* caption;
        const wchar_t* text;
        UINT nType;
        int nAnswer;
    };
    // A null caption means it is not compared: AfxMessageBox takes no caption argument, so the
    // test has none of its own to expect.
    const Expected kExpected[] = {
        {stShownBox::AFX, nullptr, L"要替换它吗？", MB_YESNO, IDYES},
        {stShownBox::APP, L"错误！", L"p2p模块载入失败！", MB_RETRYCANCEL, IDRETRY},
        {stShownBox::WINDOW, L"Vorna", L"真的退出 Vorna 吗？", MB_YESNO, IDNO},
    };
    const std::vector<stShownBox> shown = boxes.Shown();
    // This has to stop the test, because the loop indexes kExpected by the number of boxes shown
    // and the table has three rows.
    ASSERT_EQ(3u, shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const Expected& e = kExpected[i];
        EXPECT_EQ(e.source, shown[i].source) << i;
        if (e.caption) {
            EXPECT_EQ(e.caption, shown[i].caption) << i;
        }
        EXPECT_EQ(e.text, shown[i].text) << i;
        // The mask leaves the button set and drops the icon: MB_YESNO | MB_ICONQUESTION is 0x24,
        // and masked it is 0x04, MB_YESNO.
        EXPECT_EQ(e.nType, shown[i].nType & MB_TYPEMASK) << i;
        EXPECT_EQ(e.nAnswer, shown[i].nAnswer) << i;
        EXPECT_TRUE(shown[i].bScripted) << i;
    }
}

TEST(MessageBoxAnswerer, ABoxOnAnotherThreadIsAnsweredToo)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    int nAnswer = 0;
    std::thread worker([&] { nAnswer = ::MessageBoxW(nullptr, L"另一个线程的提示", L"Vorna", MB_OKCANCEL); });
    // The worker writes nAnswer through a reference, so the join must come before the value is
    // read.
    worker.join();
    EXPECT_EQ(IDOK, nAnswer);
    const std::vector<stShownBox> shown = boxes.Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(stShownBox::WINDOW, shown[0].source);
    EXPECT_EQ(L"另一个线程的提示", shown[0].text);
    // No icon was asked for, so the type is compared whole, without the mask.
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL), shown[0].nType);
}

TEST(MessageBoxAnswerer, ABoxNobodyScriptedFailsTheTestWithTheQuietAnswer)
{
    int nAnswer = 0;
    // No answerer of the test's own: the program's guard takes the box.
    EXPECT_NONFATAL_FAILURE(nAnswer = appMessageBox(L"Delete these records?", L"Vorna", MB_YESNO), "Delete these records?");
    EXPECT_EQ(IDNO, nAnswer);
    {
        CMessageBoxAnswerer boxes;
        // One answer for two boxes: the AfxMessageBox call uses it up, so the system box after it
        // finds the script empty.
        boxes.Then(IDOK);
        EXPECT_EQ(IDOK, AfxMessageBox(L"scripted", MB_OKCANCEL));
        // The box's own thread or the watching one may take it first.
        EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(nAnswer = ::MessageBoxW(nullptr, L"One box too many", L"Vorna", MB_OKCANCEL),
                                               "nobody scripted");
        EXPECT_EQ(IDCANCEL, nAnswer);
        ASSERT_EQ(2u, boxes.Shown().size());
        // A box without a script is still recorded, in its place after the scripted one, and only
        // the flag tells them apart.
        EXPECT_FALSE(boxes.Shown()[1].bScripted);
    }

    struct Case {
        UINT nType;
        int nQuiet;
    };
    // Where the box has a Cancel button the quiet answer is IDCANCEL, even for MB_YESNOCANCEL,
    // which also offers No. Without one it is IDNO for yes/no, IDIGNORE for abort/retry/ignore and
    // IDOK for a lone OK.
    const Case kCases[] = {{MB_OK, IDOK},
                           {MB_OKCANCEL, IDCANCEL},
                           {MB_YESNO | MB_ICONWARNING, IDNO},
                           {MB_YESNOCANCEL, IDCANCEL},
                           {MB_RETRYCANCEL, IDCANCEL},
                           {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE}};
    for (const Case& c : kCases)
        EXPECT_EQ(c.nQuiet, CMessageBoxAnswerer::QuietAnswer(c.nType)) << c.nType;
}

namespace {
// Pixels are 0xRRGGBB here, red in the high byte. COLORREF has the opposite order, so RGB() values
// must not be mixed with what At() returns.
const uint32_t kFill = 0x336699;

CPixelBuffer Picture()
{
    CPixelBuffer picture(20, 10, kFill);
    picture.At(3, 4) = 0x3B6699;  // red off by 8
    return picture;
}
} // namespace

TEST(ReferenceImage, ComparisonCountsPixelsBeyondTheTolerance)
{
    const CPixelBuffer expected(20, 10, kFill);
    CPixelBuffer actual = Picture();
    actual.At(10, 2) = 0x3366C1;  // blue off by 40
    struct Case {
        int nChannel;
        int nDiffering;
    };
    // The tolerance is inclusive. The pixel off by 8 counts at 7 and no longer at 8; the one off
    // by 40 counts at 39 and no longer at 40.
    for (const Case& c : {Case{0, 2}, Case{7, 2}, Case{8, 1}, Case{39, 1}, Case{40, 0}}) {
        const stImageComparison result = CompareImages(expected, actual, c.nChannel);
        EXPECT_TRUE(result.bSameSize);
        EXPECT_EQ(c.nDiffering, result.nDiffering) << c.nChannel;
        // The largest difference is reported whatever the tolerance, so it stays 40 even when no
        // pixel counts as differing.
        EXPECT_EQ(40, result.nLargest);
        // The second number is how many differing pixels are allowed: with 0 the match needs a
        // count of 0, with 2 each of these cases passes.
        EXPECT_EQ(c.nDiffering == 0, result.Matches({c.nChannel, 0})) << c.nChannel;
        EXPECT_TRUE(result.Matches({c.nChannel, 2})) << c.nChannel;
    }
    const stImageComparison result = CompareImages(expected, actual, 8);
    // Only a pixel beyond the tolerance is painted pure red. The one off by 8 is within it and
    // must not be.
    EXPECT_EQ(0xFF0000u, result.diff.At(10, 2));
    EXPECT_NE(0xFF0000u, result.diff.At(3, 4));
    EXPECT_NE(kFill, result.diff.At(0, 0)) << "the rest is faded";

    // Another size never matches, whatever the tolerance.
    const stImageComparison wider = CompareImages(expected, CPixelBuffer(21, 10, kFill), 255);
    EXPECT_FALSE(wider.bSameSize);
    // The one extra column is 10 pixels high, and each of them counts as differing.
    EXPECT_EQ(10, wider.nDiffering);
    EXPECT_FALSE(wider.Matches({255, 1000}));
    // A pixel that exists in one picture only is magenta, which keeps it apart from the red of a
    // colour mismatch.
    EXPECT_EQ(0xFF00FFu, wider.diff.At(20, 0));
}

TEST(ReferenceImage, AMismatchFailsAndWritesTheActualAndTheDiffPicture)
{
    CTempDir dir;
    stReferenceFiles files;
    files.reference = dir.File(L"ref\\probe.png");
    files.outFolder = dir.File(L"diffs");
    files.name = L"probe";
    const std::wstring actualPath = dir.File(L"diffs\\probe.actual.png"), diffPath = dir.File(L"diffs\\probe.diff.png");
    const CPixelBuffer reference(20, 10, kFill);

    ::testing::AssertionResult missing = MatchesReferenceFile(reference, files, {});
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string::npos, std::string(missing.message()).find("update-reference-images"));

    // With the flag set the call writes the reference instead of failing for want of one. It has
    // to be cleared again, so that the later calls compare.
    files.bUpdate = true;
    EXPECT_TRUE(MatchesReferenceFile(reference, files, {}));
    files.bUpdate = false;
    CPixelBuffer loaded;
    ASSERT_TRUE(LoadPng(files.reference, &loaded));
    EXPECT_EQ(reference.Pixels(), loaded.Pixels()) << "PNG keeps every pixel";

    ::testing::AssertionResult mismatch = MatchesReferenceFile(Picture(), files, {});
    EXPECT_FALSE(mismatch);
    const std::string message = mismatch.message();
    // The empty tolerance allows no offset and no differing pixel, so the single changed pixel of
    // Picture() is enough to fail.
    EXPECT_NE(std::string::npos, message.find("1 pixels off by more than 0")) << message;
    EXPECT_NE(std::string::npos, message.find("probe.diff.png")) << message;
    CPixelBuffer written, diff;
    ASSERT_TRUE(LoadPng(actualPath, &written));
    EXPECT_EQ(Picture().Pixels(), written.Pixels());
    ASSERT_TRUE(LoadPng(diffPath, &diff));
    EXPECT_EQ(0xFF0000u, diff.At(3, 4));

    // Within the tolerance it matches, and the pictures of the mismatch go.
    EXPECT_TRUE(MatchesReferenceFile(Picture(), files, {8, 0}));
    // Either limit alone lets the picture through: 8 covers the size of the offset, and 1 covers
    // the number of pixels that have one.
    EXPECT_TRUE(MatchesReferenceFile(Picture(), files, {0, 1}));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(actualPath.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(diffPath.c_str()));
}

namespace {
// A small window of fills, a frame and a line of text in the CJK face.
class CPaintedWnd : public CWnd {
public:
    // OnPaint selects this font, so it must be created before the window first paints.
    CFont m_font;

protected:
    afx_msg void OnPaint()
    {
        // Constructing the paint DC validates the update region; without it WM_PAINT would keep
        // coming.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(241, 247, 252));
        dc.FillSolidRect(4, 4, 24, 24, RGB(10, 52, 74));
        CFont* pOld = dc.SelectObject(&m_font);
        // FillSolidRect leaves its colour behind as the background colour, so opaque text would
        // stand on a dark box.
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.TextOut(36, 9, CString(L"Vorna 窗口"));
        // The font must not stay selected in a DC when it is deleted.
        dc.SelectObject(pOld);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()
} // namespace

TEST(ReferenceImage, APaintedWindowMatchesItsReference)
{
    CPaintedWnd wnd;
    // Smoothing is switched off so that glyph edges carry no blended colours into the comparison.
    wnd.m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, FF_SWISS, L"宋体");
    // A class registered with 0 has no background brush, so OnPaint fills the whole client area
    // itself. The 120 x 34 includes the border.
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_BORDER, 30, 30, 120, 34, nullptr, nullptr));
    wnd.ShowWindow(SW_SHOWNOACTIVATE);
    // This sends WM_PAINT at once, so the window is painted before it is captured.
    wnd.UpdateWindow();
    const CPixelBuffer shot = CaptureWindow(wnd.m_hWnd);
    ASSERT_EQ(120, shot.Width());
    ASSERT_EQ(34, shot.Height());
    EXPECT_EQ(RGB(10, 52, 74), shot.Pixel(10, 10));
    EXPECT_TRUE(MatchesReference(shot, L"HarnessPaintedWindow"));
    // The window goes while m_font is still alive, before the destructors run.
    wnd.DestroyWindow();
}
