// The windowless rich edit as its windows use it, under a virtual display:
// text with faces and an animated GIF on the screen, the text host's
// limits, the picture table, read-only forwarding, and a chat-length
// history scrolled to its end.
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/windowlessre/FreeRichEdit.h"

#include "FreeUITestSupport.h"
#include "GifProcesserTestIds.h"
#include "RichEditTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace {

// The parent gets this id with the control's WM_COMMAND notices, so the change test can tell them
// by it.
const UINT kEditId = 1027;
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// Gives each test its own parent window and edit, with the animation on a clock the test steps by
// hand. Pixel checks can then name the frame they expect without waiting for real time.
class RichEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is set before a picture can be inserted and taken back only after the edit is
        // gone, so no picture lives across a change of clock.
        BindImageLibrary();
        WyGifProcesser::SetAnimationClock(&m_clock);
        m_hParent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 40, 40, 320, 220, nullptr, nullptr, nullptr, nullptr);
        m_edit = std::make_unique<CFreeRichEdit>();
        ASSERT_TRUE(m_edit->Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), CWnd::FromHandle(m_hParent), kEditId));
        m_edit->Init(m_hParent);
        ASSERT_TRUE(m_edit->m_windowlessRE.IsCreated());
        // A known white ground keeps the empty places clear of the pure red, green and blue the
        // pixel checks look for.
        m_edit->SetBackgroundColor(FALSE, RGB(255, 255, 255));
        CHARFORMATW cf = {};
        // The mask names the fields that count. Bold and italic are in it while dwEffects stays
        // zero, which turns both off rather than leaving them as they were.
        cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC;
        // Character height is in twips, twenty to a point, so 180 is 9 points.
        cf.yHeight = 180;
        cf.crTextColor = RGB(0, 0, 0);
        wcscpy(cf.szFaceName, L"宋体");
        m_edit->SetDefaultCharFormat(cf);
        // Messages posted during creation are handled here, so that a recorder started in a test
        // does not count them.
        PumpPending();
    }
    void TearDown() override
    {
        // The edit is a child of m_hParent. Destroying the parent first would take the window away
        // from under the living CFreeRichEdit.
        m_edit.reset();
        ::DestroyWindow(m_hParent);
        // With the edit gone no picture should keep the animation running. One that did would
        // still need m_clock, which goes with the fixture.
        EXPECT_FALSE(WyGifProcesser::IsAnimationRunning());
        WyGifProcesser::SetAnimationClock(nullptr);
    }

    // Puts text at the end of the document. It goes through ReplaceSel, so the host's text limit
    // applies and may cut it.
    void Append(const std::wstring& text)
    {
        // An empty selection at the end makes the replacement an insertion; a selection left by an
        // earlier step would be overwritten.
        m_edit->SetSel(-1, -1);
        m_edit->ReplaceSel(text.c_str());
    }
    // Returns the index of the picture's entry in the edit's table, or -1 when the control refuses
    // it. dwUser is kept with the entry and read back through GetOleUserData.
    int AppendFace(UINT nID, LPCSTR pszType, DWORD dwUser = 0)
    {
        m_edit->SetSel(-1, -1);
        return m_edit->InsertGifFromRes(::GetModuleHandleW(nullptr), nID, pszType, dwUser);
    }
    std::wstring Text()
    {
        int n = static_cast<int>(::SendMessageW(m_edit->m_hWnd, WM_GETTEXTLENGTH, 0, 0));
        // WM_GETTEXT counts the terminating null in the buffer size, hence one character more than
        // the length. The resize below drops it again.
        std::wstring text(static_cast<size_t>(n) + 1, L'\0');
        ::SendMessageW(m_edit->m_hWnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
        text.resize(static_cast<size_t>(n));
        return text;
    }
    // Forces a full repaint and then captures. A test that must prove the edit repaints by itself
    // calls CaptureWindow directly, since this redraw would hide a missing one.
    CPixelBuffer Shot()
    {
        m_edit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PumpPending();
        return CaptureWindow(m_edit->m_hWnd);
    }
    // The picture's place on the screen, from the text services.
    CRect ObjectRect(int nObject)
    {
        // The interface comes with a reference of its own, which the Release below gives back.
        // nObject counts the objects in the document; it is not the index in the edit's picture
        // table.
        IRichEditOle* pOle = m_edit->GetIRichEditOle();
        REOBJECT reobj = {};
        reobj.cbStruct = sizeof(reobj);
        // Asking for no interfaces leaves nothing inside reobj to release.
        pOle->GetObject(nObject, &reobj, REO_GETOBJ_NO_INTERFACES);
        pOle->Release();
        CPoint pt = m_edit->PosFromChar(reobj.cp);
        // The size is fixed at 16 by 16, that of the test faces. For the taller GIFs written by
        // some tests only the top, the left and the horizontal centre hold.
        return CRect(pt.x, pt.y, pt.x + 16, pt.y + 16);
    }

    CDrivenAnimationClock m_clock;
    HWND m_hParent = nullptr;
    std::unique_ptr<CFreeRichEdit> m_edit;
};

// Checks both pictures in the first frame, then steps the clock and checks that the GIF has
// changed while the still picture has not.
TEST_F(RichEdit, TextWithFacesAndAnAnimatedGifShowsEachFrame)
{
    Append(L"你好，Vorna ");
    ASSERT_EQ(0, AppendFace(IDR_TEST_STILL, "PNG"));
    Append(L" 表情\r\n第二行 ");
    ASSERT_EQ(1, AppendFace(IDR_TEST_FACE, "GIF"));
    Append(L" 动画");
    m_clock.AwaitThread();

    CPixelBuffer first = Shot();
    // Both places are used for the second frame too, because a frame change moves nothing in the
    // text.
    CRect rcStill = ObjectRect(0), rcGif = ObjectRect(1);
    EXPECT_EQ(Rgb(kBlue), Rgb(first.Pixel(rcStill.CenterPoint().x, rcStill.CenterPoint().y)));
    EXPECT_EQ(Rgb(kRed), Rgb(first.Pixel(rcGif.CenterPoint().x, rcGif.CenterPoint().y)));
    EXPECT_TRUE(MatchesReference(first, L"RichEdit_faces_frame0", {24, 40}));

    // The face's frames last 100 ms: two ticks of the animation.
    CMessageRecorder recorder(m_edit->m_hWnd);
    m_clock.Step();
    m_clock.Step();
    // Two waits are needed: the update message only announces the new frame, and the pending flag
    // drops once the paint has been done. A capture between them could still show red.
    ASSERT_TRUE(recorder.WaitFor(WM_FREEUI_RE_UPDATEGIF, m_edit->m_hWnd));
    ASSERT_TRUE(PumpUntil([&] { return !m_edit->m_bRepaintPending; }));
    // Captured without a forced redraw, so the green can only come from the edit's own repaint.
    CPixelBuffer second = CaptureWindow(m_edit->m_hWnd);
    EXPECT_EQ(Rgb(kGreen), Rgb(second.Pixel(rcGif.CenterPoint().x, rcGif.CenterPoint().y)));
    EXPECT_EQ(Rgb(kBlue), Rgb(second.Pixel(rcStill.CenterPoint().x, rcStill.CenterPoint().y)));
    EXPECT_TRUE(MatchesReference(second, L"RichEdit_faces_frame1", {24, 40}));
}

// In the first case 7,995 of 8,000 characters are taken, so five of the ten fit: \"01234\" goes
// in, and the last six characters read \"a01234\". A full control takes nothing and keeps its tail
// of filler.
TEST_F(RichEdit, HostCutsReplacementsAtTheTextLimit)
{
    struct Case {
        const char* name;
        long nLimit;
        int nExisting;
        std::wstring insert;
        size_t nExpectedLength;
        std::wstring expectedTail;
        long nExpectedLimit;
    };
    const Case kCases[] = {
        {"room for five of ten", 8000, 7995, L"0123456789", 8000, L"a01234", 8000},
        {"full", 8000, 8000, L"0123456789", 8000, L"aaa", 8000},
        {"fits", 8000, 10, L"0123456789", 20, L"a0123456789", 8000},
        {"0 means 65,536", 0, 0, L"0123456789", 10, L"0123456789", 65536},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The text of the case before is removed first, or its length would count against the new
        // limit.
        m_edit->SetSel(0, -1);
        m_edit->Clear();
        m_edit->LimitText(c.nLimit);
        // The limit is checked in the host and through the public getter, as a limit of 0 has to
        // read 65,536 in both.
        EXPECT_EQ(c.nExpectedLimit, m_edit->m_windowlessRE.GetHost()->m_cchTextMost);
        EXPECT_EQ(c.nExpectedLimit, m_edit->GetLimitText());
        // The filler itself fits within the limit in each case, so only the second insertion can
        // be cut.
        Append(std::wstring(static_cast<size_t>(c.nExisting), L'a'));
        Append(c.insert);
        std::wstring text = Text();
        EXPECT_EQ(c.nExpectedLength, text.size());
        EXPECT_EQ(c.expectedTail, text.substr(text.size() - c.expectedTail.size()));
    }
}

// How many times the thread has joined its apartment: leaves until it is
// out, then joins as often again.
int ApartmentJoins()
{
    // CoInitializeEx answers S_OK only when the thread was in no apartment, and S_FALSE when it
    // had joined already. A thread joined twice gives S_FALSE, S_FALSE, S_OK, which counts 2. It
    // must be a single-threaded apartment, the kind joined again below.
    int nJoins = 0;
    for (;;) {
        // This join is only a probe and is undone at once. When it was not the first, a second
        // CoUninitialize removes one of the joins being counted.
        HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ::CoUninitialize();
        if (hr == S_OK)
            break;
        ::CoUninitialize();
        ++nJoins;
    }
    // The joins are put back, so that the thread leaves with the count it came with and later
    // CoUninitialize calls still have their partners.
    for (int i = 0; i < nJoins; ++i)
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return nJoins;
}

// Loading a PNG and a GIF must leave the join count as it was: a join without its leave would
// raise it, a leave too many would lower it.
TEST_F(RichEdit, PicturesLeaveTheApartmentAsTheyFoundIt)
{
    const int nJoins = ApartmentJoins();
    ASSERT_EQ(0, AppendFace(IDR_TEST_STILL, "PNG"));
    ASSERT_EQ(1, AppendFace(IDR_TEST_FACE, "GIF"));
    EXPECT_EQ(nJoins, ApartmentJoins());
}

// Setting the whole text raises the limit to the text's length, here from 10 to 25, where a
// replacement would be cut at 10.
TEST_F(RichEdit, LongerSetTextRaisesTheHostLimit)
{
    m_edit->LimitText(10);
    std::wstring text(25, L'z');
    ::SendMessageW(m_edit->m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    EXPECT_EQ(25, m_edit->m_windowlessRE.GetHost()->m_cchTextMost);
}

// Six pictures take indexes 0 to 5. Removed ones wait in a list that is used from its back: 5
// returns first, then 3, and with the list empty the next picture gets the new index 6.
TEST_F(RichEdit, RemovedIndexesAreReusedLastFirst)
{
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(i, AppendFace(IDR_TEST_STILL, "PNG", 100 + i));
    m_edit->RemoveOleData(3);
    m_edit->RemoveOleData(5);
    // Removing 3 a second time must not list it twice, or two later pictures would be given the
    // same entry.
    m_edit->RemoveOleData(3);
    EXPECT_EQ((std::list<DWORD>{3, 5}), m_edit->m_lstFreeOleIndexes);
    EXPECT_EQ(nullptr, m_edit->GetOleProcesser(3));
    EXPECT_EQ(0u, m_edit->GetOleUserData(3));
    EXPECT_EQ(5, AppendFace(IDR_TEST_STILL, "PNG", 200));
    EXPECT_EQ(3, AppendFace(IDR_TEST_STILL, "PNG", 201));
    EXPECT_EQ(6, AppendFace(IDR_TEST_STILL, "PNG", 202));
    // The reused entry carries the new picture's user data, not the 103 of the one removed.
    EXPECT_EQ(201u, m_edit->GetOleUserData(3));

    // Without recycling a removed index is not listed, so the next picture goes behind index 6
    // although 1 is empty.
    m_edit->m_bRecycleOleIndex = false;
    m_edit->RemoveOleData(1);
    EXPECT_TRUE(m_edit->m_lstFreeOleIndexes.empty());
    EXPECT_EQ(7, AppendFace(IDR_TEST_STILL, "PNG", 203));
    // The count is of insertions, 6 + 3 + 1, and removals do not lower it.
    EXPECT_EQ(10, m_edit->m_nInsertedObjCount);
}

// A picture takes up one character, so a control holding 5 of 5 refuses it. The entry made for it
// stays in the table, but emptied and listed as free, and the insertion is not counted.
TEST_F(RichEdit, FullControlRefusesPicturesAndEmptiesTheirEntry)
{
    m_edit->LimitText(5);
    Append(L"12345");
    EXPECT_EQ(-1, AppendFace(IDR_TEST_STILL, "PNG", 7));
    ASSERT_EQ(1u, m_edit->m_vecOleDatas.size());
    EXPECT_EQ(nullptr, m_edit->m_vecOleDatas[0].m_pGifProcesser);
    EXPECT_EQ((std::list<DWORD>{0}), m_edit->m_lstFreeOleIndexes);
    EXPECT_EQ(0, m_edit->m_nInsertedObjCount);

    m_edit->LimitText(100);
    // The refused picture's index 0 is handed out again, with user data 8 in place of 7.
    EXPECT_EQ(0, AppendFace(IDR_TEST_STILL, "PNG", 8));
    EXPECT_EQ(8u, m_edit->GetOleUserData(0));
}

// Only the plain character goes to the parent; 3, 1 and 24 are what Ctrl+C, Ctrl+A and Ctrl+X send
// as WM_CHAR, and they are not forwarded. The start of an IME composition is told by a message of
// its own.
TEST_F(RichEdit, ReadOnlyViewForwardsTypingToItsParent)
{
    Append(L"abc");
    m_edit->SetReadOnly(TRUE);
    m_edit->SetSel(-1, -1);
    CMessageRecorder recorder(m_hParent);
    for (WPARAM ch : {WPARAM('x'), WPARAM(3), WPARAM(1), WPARAM(24)})
        ::SendMessageW(m_edit->m_hWnd, WM_CHAR, ch, 1);
    ::SendMessageW(m_edit->m_hWnd, WM_IME_STARTCOMPOSITION, 0, 0);
    // The character is posted to the parent, so it is recorded only once the queue has been
    // pumped.
    PumpPending();
    // An assertion that ends the test, because the lines below dereference the recorded message.
    ASSERT_EQ(1, recorder.Count(WM_FREEUI_RE_CHAR));
    EXPECT_EQ(WPARAM('x'), recorder.Last(WM_FREEUI_RE_CHAR)->wParam);
    EXPECT_TRUE(recorder.Last(WM_FREEUI_RE_CHAR)->bPosted);
    EXPECT_EQ(1, recorder.Count(WM_FREEUI_RE_IMECOMPOSITION));
    EXPECT_EQ(L"abc", Text());

    m_edit->SetReadOnly(FALSE);
    m_edit->SetSel(-1, -1);
    ::SendMessageW(m_edit->m_hWnd, WM_CHAR, 'x', 1);
    PumpPending();
    // The count is still the 1 from the read-only part: once editable, the control keeps the
    // character for itself.
    EXPECT_EQ(1, recorder.Count(WM_FREEUI_RE_CHAR));
    EXPECT_EQ(L"abcx", Text());
}

// The text services' notices come in a message of the control's own: a
// WM_CUT (EN_CHANGE's number) still cuts.
TEST_F(RichEdit, ChangesReachTheOwnerAndCutStillCuts)
{
    CMessageRecorder recorder(m_hParent);
    Append(L"hello");
    // At least one notice is asked for, as the number per insertion is not part of the rule.
    EXPECT_GE(recorder.CountCommand(kEditId, EN_CHANGE), 1);
    // Selects \"he\", so the cut leaves \"llo\".
    m_edit->SetSel(0, 2);
    ::SendMessageW(m_edit->m_hWnd, WM_CUT, 0, 0);
    EXPECT_EQ(L"llo", Text());
}

TEST_F(RichEdit, PaintOfALineMissingFromTheTableRebuildsItAndDraws)
{
    Append(L"a ");
    ASSERT_EQ(0, AppendFace(IDR_TEST_STILL, "PNG"));
    Shot();
    m_edit->m_mapLineObjHeight.clear();
    m_edit->m_bRepaintPending = true;
    CPixelBuffer shot = Shot();
    CPoint centre = ObjectRect(0).CenterPoint();
    EXPECT_EQ(Rgb(kBlue), Rgb(shot.Pixel(centre.x, centre.y)));
    EXPECT_FALSE(m_edit->m_bRepaintPending);
    EXPECT_EQ(1u, m_edit->m_mapLineObjHeight.count(0));
}

// A paint takes the pictures from the table the last rebuild made; a
// picture replaced by text of its length must go even when the owner
// switched the change notices off.
TEST_F(RichEdit, PictureReplacedByTextOfItsLengthIsNoLongerDrawn)
{
    struct Case {
        const char* name;
        DWORD dwEventMask;
    };
    const Case kCases[] = {{"notified", ENM_CHANGE | ENM_LINK}, {"silent", 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Notices are on again while a case is set up, so the silent case mutes only the
        // replacement under test.
        m_edit->SetEventMask(ENM_CHANGE | ENM_LINK);
        m_edit->SetSel(0, -1);
        m_edit->Clear();
        Append(L"x ");
        ASSERT_EQ(0, AppendFace(IDR_TEST_STILL, "PNG"));
        Append(L" y ");
        ASSERT_EQ(1, AppendFace(IDR_TEST_STILL, "PNG"));
        CRect rcFirst = ObjectRect(0);
        CPixelBuffer before = Shot();
        // Without the picture on the screen beforehand, the check that it has gone would prove
        // nothing.
        ASSERT_EQ(Rgb(kBlue), Rgb(before.Pixel(rcFirst.CenterPoint().x, rcFirst.CenterPoint().y)));

        m_edit->SetEventMask(c.dwEventMask);
        // \"x \" fills positions 0 and 1, so the first picture is the character from 2 to 3. One
        // underscore in its place keeps the text length, and no position after it moves.
        m_edit->SetSel(2, 3);
        m_edit->ReplaceSel(L"_");
        CPixelBuffer after = Shot();
        // The second picture is now the document's first object, and it must still be drawn.
        CRect rcLeft = ObjectRect(0);
        EXPECT_NE(Rgb(kBlue), Rgb(after.Pixel(rcFirst.CenterPoint().x, rcFirst.CenterPoint().y)));
        EXPECT_EQ(Rgb(kBlue), Rgb(after.Pixel(rcLeft.CenterPoint().x, rcLeft.CenterPoint().y)));
    }
}

// The scroll paints the whole view before it returns, once: the text
// services' own view change does not paint it first.
TEST_F(RichEdit, ScrollPaintsTheViewOnceBeforeItReturns)
{
    // Forty lines put the picture below the view, so it can be seen only after scrolling to the
    // bottom.
    m_edit->StartInsertMsg();
    for (int i = 0; i < 40; ++i)
        Append(L"line " + std::to_wstring(i) + L"\r\n");
    ASSERT_EQ(0, AppendFace(IDR_TEST_STILL, "PNG"));
    m_edit->EndInsertMsg();
    // Paints left over from the batch are done before recording starts, or they would be counted
    // as the scroll's.
    PumpPending();
    CMessageRecorder recorder(m_edit->m_hWnd);
    ::SendMessageW(m_edit->m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
    // The message is sent and nothing is pumped before this check, so the one paint must have
    // happened inside the scroll. The empty update region then shows that no second one is due.
    EXPECT_EQ(1, recorder.Count(WM_FREEUI_RE_CUSTOMPAINT));
    EXPECT_FALSE(::GetUpdateRect(m_edit->m_hWnd, nullptr, FALSE));
    CRect rc = ObjectRect(0);
    CPixelBuffer shot = CaptureWindow(m_edit->m_hWnd);
    EXPECT_EQ(Rgb(kBlue), Rgb(shot.Pixel(rc.CenterPoint().x, rc.CenterPoint().y)));
}

// Between start and end of a batch even a forced redraw leaves the picture out. An animation
// update is answered with -1 and does not mark a repaint as pending.
TEST_F(RichEdit, BatchPaintsNothingAndIgnoresAnimationUntilItEnds)
{
    m_edit->StartInsertMsg();
    Append(L"a ");
    ASSERT_EQ(0, AppendFace(IDR_TEST_STILL, "PNG"));
    EXPECT_EQ(-1, ::SendMessageW(m_edit->m_hWnd, WM_FREEUI_RE_UPDATEGIF, 0, 0));
    EXPECT_FALSE(m_edit->m_bRepaintPending);
    // The text services know the picture's place although nothing has been painted, so the same
    // point serves before and after the batch ends.
    CPoint centre = ObjectRect(0).CenterPoint();
    CPixelBuffer during = Shot();
    EXPECT_NE(Rgb(kBlue), Rgb(during.Pixel(centre.x, centre.y)));
    m_edit->EndInsertMsg();
    CPixelBuffer after = Shot();
    EXPECT_EQ(Rgb(kBlue), Rgb(after.Pixel(centre.x, centre.y)));
}

TEST_F(RichEdit, SelectionOutlinesOnePictureAndInvertsAPictureInARange)
{
    Append(L"x ");
    ASSERT_EQ(0, AppendFace(IDR_TEST_STILL, "PNG"));
    Append(L" y");
    IRichEditOle* pOle = m_edit->GetIRichEditOle();
    REOBJECT reobj = {};
    reobj.cbStruct = sizeof(reobj);
    pOle->GetObject(0, &reobj, REO_GETOBJ_NO_INTERFACES);
    pOle->Release();
    CRect rc = ObjectRect(0);

    // Selecting exactly the picture's one character draws a black outline at its corner and leaves
    // its inside blue.
    m_edit->SetSel(reobj.cp, reobj.cp + 1);
    CPixelBuffer one = Shot();
    EXPECT_EQ(Rgb(RGB(0, 0, 0)), Rgb(one.Pixel(rc.left, rc.top)));
    EXPECT_EQ(Rgb(kBlue), Rgb(one.Pixel(rc.CenterPoint().x, rc.CenterPoint().y)));

    // Inside a larger selection the picture is inverted: blue (0, 0, 255) becomes yellow (255,
    // 255, 0).
    m_edit->SetSel(0, -1);
    CPixelBuffer all = Shot();
    EXPECT_EQ(Rgb(RGB(255, 255, 0)), Rgb(all.Pixel(rc.CenterPoint().x, rc.CenterPoint().y)));
}

TEST_F(RichEdit, PicturesOfOneEditableLineMeetAtTheirBottoms)
{
    CTempDir folder;
    // Both frames have the same colour, so the checks hold whichever frame is showing.
    ASSERT_TRUE(WriteTwoFrameGif(folder.File(L"tall.gif"), kBlue, kBlue, 0, 16, 40));
    ASSERT_TRUE(WriteTwoFrameGif(folder.File(L"small.gif"), kRed, kRed, 0, 16, 20));
    Append(L"x");
    m_edit->SetSel(-1, -1);
    ASSERT_EQ(0, m_edit->InsertGif(folder.File(L"tall.gif").c_str(), 0));
    m_edit->SetSel(-1, -1);
    ASSERT_EQ(1, m_edit->InsertGif(folder.File(L"small.gif").c_str(), 0));
    m_edit->UpdateOleLineHeights();
    EXPECT_EQ(40, m_edit->m_mapLineObjHeight[0]);
    CPixelBuffer shot = Shot();
    CRect tall = ObjectRect(0), small = ObjectRect(1);
    // The tall picture covers rows top to top + 39. The small one, 20 high and set on the same
    // bottom, covers nBottom - 19 to nBottom, so nBottom - 21 is already above it.
    int nBottom = tall.top + 39;
    EXPECT_EQ(Rgb(kBlue), Rgb(shot.Pixel(tall.CenterPoint().x, nBottom)));
    EXPECT_EQ(Rgb(kRed), Rgb(shot.Pixel(small.CenterPoint().x, nBottom)));
    EXPECT_EQ(Rgb(kRed), Rgb(shot.Pixel(small.CenterPoint().x, nBottom - 19)));
    EXPECT_NE(Rgb(kRed), Rgb(shot.Pixel(small.CenterPoint().x, nBottom - 21)));
    m_clock.AwaitThread();
}

// Deleting whole lines takes their pictures' entries, and the line table
// of the pictures after them matches one read from the document anew.
TEST_F(RichEdit, DeletedLinesTakeTheirPicturesAndMoveTheRestBack)
{
    CTempDir folder;
    ASSERT_TRUE(WriteTwoFrameGif(folder.File(L"tall.gif"), kBlue, kBlue, 0, 16, 40));
    ASSERT_TRUE(WriteTwoFrameGif(folder.File(L"small.gif"), kRed, kRed, 0, 16, 20));
    // Even lines get the small picture and odd lines the tall one, with user data 100 to 105. A
    // picture credited to the wrong line then shows as a wrong height.
    for (DWORD i = 0; i < 6; ++i) {
        Append(L"line " + std::to_wstring(i));
        m_edit->SetSel(-1, -1);
        ASSERT_GE(m_edit->InsertGif(folder.File(i % 2 ? L"tall.gif" : L"small.gif").c_str(), 100 + i), 0);
        Append(L"\r\n");
    }
    m_edit->UpdateOleLineHeights();
    m_edit->DeleteLines(m_edit->LineIndex(1), m_edit->LineIndex(4));

    HDC hdc = ::GetDC(nullptr);
    const int nLogY = ::GetDeviceCaps(hdc, LOGPIXELSY);
    ::ReleaseDC(nullptr, hdc);
    std::map<long, int> heights;
    std::vector<DWORD> users;
    IRichEditOle* pOle = m_edit->GetIRichEditOle();
    ASSERT_NE(nullptr, pOle);
    for (int i = 0; i < pOle->GetObjectCount(); ++i) {
        REOBJECT reobj = {};
        reobj.cbStruct = sizeof(reobj);
        ASSERT_EQ(S_OK, pOle->GetObject(i, &reobj, REO_GETOBJ_NO_INTERFACES));
        // A line seen for the first time starts at 0, and the maximum keeps the tallest of its
        // pictures.
        int& nTallest = heights[m_edit->LineFromChar(reobj.cp)];
        // Object sizes are in hundredths of a millimetre, 2,540 to the inch. At 96 dots per inch a
        // height of 1,058 gives 40 pixels.
        nTallest = std::max(nTallest, ::MulDiv(reobj.sizel.cy, nLogY, 2540));
        // The object's dwUser holds the index of its table entry; the value given at insertion is
        // kept in that entry.
        users.push_back(m_edit->GetOleUserData(reobj.dwUser));
    }
    pOle->Release();
    EXPECT_EQ((std::vector<DWORD>{100, 104, 105}), users);
    const auto table = [&] { return std::map<long, int>(m_edit->m_mapLineObjHeight.begin(), m_edit->m_mapLineObjHeight.end()); };
    // Compared before the full update, this tests the table as DeleteLines left it. The same check
    // after the update shows that reading the document anew agrees.
    EXPECT_EQ(heights, table());
    m_edit->UpdateOleLineHeights();
    EXPECT_EQ(heights, table());
    // Entries are counted by their picture rather than by the table's size, since a removed entry
    // may stay in the table empty.
    EXPECT_EQ(3, std::count_if(m_edit->m_vecOleDatas.begin(), m_edit->m_vecOleDatas.end(),
                               [](const stOleData& entry) { return entry.m_pGifProcesser != nullptr; }));
    m_clock.AwaitThread();
}

// Lines of a chat history pass 65,535 pixels: the thumb's position is
// taken whole, not from the 16 bits of the scroll message.
TEST_F(RichEdit, ChatLengthHistoryScrollsToItsEndAndToWhereTheThumbIs)
{
    const int kLines = 5000;
    // A line has up to 18 characters with its break, so 5,000 lines pass the 65,536 that a limit
    // of 0 would give; the end would be cut off.
    m_edit->LimitText(1 << 20);
    m_edit->StartInsertMsg();
    for (int i = 0; i < kLines; ++i)
        Append((i ? L"\r\n" : L"") + std::wstring(L"第") + std::to_wstring(i) + L"行 line " + std::to_wstring(i));
    m_edit->EndInsertMsg();
    ::SendMessageW(m_edit->m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
    Shot();
    CRect rcView;
    m_edit->GetViewRect(&rcView);
    CPoint ptLast = m_edit->PosFromChar(m_edit->LineIndex(kLines - 1));
    EXPECT_TRUE(rcView.PtInRect(ptLast)) << ptLast.y;
    EXPECT_EQ(kLines - 1, m_edit->LineFromChar(m_edit->CharFromPos(CPoint(2, rcView.bottom - 8))));
    ASSERT_TRUE(m_edit->m_vBar.m_bVisible);
    EXPECT_TRUE(m_edit->IsScrollAtEnd(SB_VERT)) << "the bar follows the batch";

    // Drag the thumb to the middle of its track.
    SCROLLINFO si = m_edit->m_vBar.m_si;
    CRect rcThumb = m_edit->GetPartRect(SB_THUMBTRACK, si, false);
    CRect rcBar = m_edit->m_vBar.m_rcBar;
    CPoint from = rcThumb.CenterPoint();
    CPoint to(from.x, rcBar.top + rcBar.Height() / 2);
    ::SendMessageW(m_edit->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    ::SendMessageW(m_edit->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    ::SendMessageW(m_edit->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    Shot();
    const SCROLLINFO& after = m_edit->m_vBar.m_si;
    // The furthest position is nMax less one page, so the fraction runs from 0 at the top to 1 at
    // the end.
    double fraction = static_cast<double>(after.nPos) / (after.nMax - static_cast<int>(after.nPage));
    EXPECT_GT(fraction, 0.3);
    EXPECT_LT(fraction, 0.7);
    int nTopLine = m_edit->LineFromChar(m_edit->CharFromPos(CPoint(2, 2)));
    int nShownLines = m_edit->LineFromChar(m_edit->CharFromPos(CPoint(2, rcView.bottom - 2))) - nTopLine;
    EXPECT_NEAR(fraction * (kLines - nShownLines), nTopLine, 3) << "bar " << after.nPos << " of " << after.nMax;
}

TEST_F(RichEdit, OptionsChangeOnlyTheirOwnStyleBits)
{
    CTxtWinHost* pHost = m_edit->m_windowlessRE.GetHost();
    DWORD dwOptions = m_edit->GetOptions();
    EXPECT_TRUE(dwOptions & ECO_AUTOVSCROLL);
    // A set replaces the options as a whole. Multiline and the scroll bar are window styles with
    // no option of their own, so they must survive it.
    m_edit->SetOptions(ECOOP_SET, dwOptions & ~ECO_AUTOVSCROLL);
    EXPECT_FALSE(pHost->m_dwStyle & ES_AUTOVSCROLL);
    EXPECT_TRUE(pHost->m_dwStyle & ES_MULTILINE);
    EXPECT_TRUE(pHost->m_dwStyle & WS_VSCROLL);
    EXPECT_FALSE(m_edit->GetOptions() & ECO_SELECTIONBAR) << "a set never keeps the selection bar";
    EXPECT_EQ(0, pHost->m_lSelBarWidth);
    m_edit->SetOptions(ECOOP_OR, ECO_SELECTIONBAR | ECO_AUTOWORDSELECTION);
    EXPECT_FALSE(m_edit->GetOptions() & ECO_SELECTIONBAR) << "nor does an or switch it on";
    EXPECT_TRUE(m_edit->GetOptions() & ECO_AUTOWORDSELECTION);
    // The edit starts out editable, so flipping the option switches read-only on, and the host's
    // style has to follow.
    m_edit->SetOptions(ECOOP_XOR, ECO_READONLY);
    EXPECT_TRUE(pHost->m_dwStyle & ES_READONLY);
}

TEST_F(RichEdit, HiddenBarRepaintsTheWindowOnceOnTheNextQuery)
{
    CTxtWinHost* pHost = m_edit->m_windowlessRE.GetHost();
    Shot();
    pHost->TxShowScrollBar(SB_VERT, FALSE);
    DWORD dwBars = 0;
    // Each pass validates the window first, so an update region found afterwards comes from the
    // query itself. Only the first query after hiding the bar may leave one.
    for (bool bRepaints : {true, false}) {
        ::ValidateRect(m_edit->m_hWnd, nullptr);
        EXPECT_EQ(S_OK, pHost->TxGetScrollBars(&dwBars));
        RECT rc = {};
        EXPECT_EQ(bRepaints, ::GetUpdateRect(m_edit->m_hWnd, &rc, FALSE) != FALSE);
    }
    // A hidden bar is still reported, so the text services go on treating the text as scrollable.
    EXPECT_EQ(static_cast<DWORD>(WS_VSCROLL | ES_AUTOVSCROLL), dwBars);
}

TEST_F(RichEdit, EscapeInADialogClosesTheParent)
{
    // A dialog sends WM_GETDLGCODE with the waiting message in lParam before it hands out the key;
    // the test sends the two in that order.
    MSG msg = {m_edit->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0};
    ::SendMessageW(m_edit->m_hWnd, WM_GETDLGCODE, VK_ESCAPE, reinterpret_cast<LPARAM>(&msg));
    ::SendMessageW(m_edit->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    // Taken without dispatching: the parent would close.
    MSG posted = {};
    EXPECT_TRUE(::PeekMessageW(&posted, m_hParent, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

} // namespace
