// The list header without its list: the divider reports a mouse move sends,
// the hot column, and the header as drawn into a memory DC from the shared
// skins, plain and recoloured.
#include "FreeUI/FreeListHeaderCtrl.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"

#include "FlexListTestSupport.h"
#include "FreeUITestSupport.h"
#include "Support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The WPARAM and LPARAM of one divider message: 1 with the column whose right end the mouse is at,
// or 0 with -1 for no divider.
typedef std::pair<WPARAM, LPARAM> Report;

// Column boundaries at 100, 200 and 300 from the header's left.
std::vector<stCOLUMN> Columns(std::initializer_list<int> widths)
{
    std::vector<stCOLUMN> columns;
    for (int w : widths) {
        stCOLUMN c;
        c.nWidth = w;
        c.strText = L"Name";
        columns.push_back(c);
    }
    return columns;
}

class ListHeader : public ::testing::Test {
protected:
    // Before the fixture's header is made.
    static void SetUpTestSuite() { LoadListSkins(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_sink.CreateEx(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr));
        m_header.SetHeaderRect(CRect(0, 0, 400, 100));
    }
    void TearDown() override { m_sink.DestroyWindow(); }

    // The divider reports one move sends, and whether the hot column changed.
    std::vector<Report> Move(int x, int y, int nXOffset = 0, bool* pChanged = nullptr)
    {
        // The recorder lives for one call, so the result holds this move's reports only. The
        // header itself is kept between calls, and its hot column and last report affect what the
        // next move sends.
        CMessageRecorder recorder(m_sink.m_hWnd);
        bool bChanged = m_header.TrackMouse(m_columns, m_sink.m_hWnd, x, y, nXOffset);
        if (pChanged)
            *pChanged = bChanged;
        std::vector<Report> reports;
        for (const stSeenMessage& m : recorder.Messages()) {
            if (m.nMsg == WM_FREEUI_HEADERDIVIDER)
                reports.push_back({m.wParam, m.lParam});
        }
        return reports;
    }

    // The recoloured copy that is drawn.
    CPixelBuffer Picture(int nPicture)
    {
        return CPixelBuffer::FromBitmap(static_cast<HBITMAP>(m_header.m_bmpCopy[nPicture].GetSafeHandle()));
    }

    CWnd m_sink;
    CFreeListHeaderCtrl m_header;
    std::vector<stCOLUMN> m_columns = Columns({100, 100, 100});
};

// The report that no divider is under the mouse.
const Report kOff = {0, -1};

} // namespace

TEST_F(ListHeader, TakesItsHeightAndDividerWidthFromTheRightEdgePicture)
{
    EXPECT_EQ(22, m_header.m_nHeaderHeight);
    EXPECT_EQ(2, m_header.m_nDividerWidth);
    // SetUp asked for a height of 100, and only the 22 of the picture is kept.
    EXPECT_EQ(CRect(0, 0, 400, 22), CRect(m_header.m_rcHeader)) << "the header keeps its own height";
}

TEST_F(ListHeader, ADividerReachesEightPixelsEitherSideOfABoundary)
{
    struct Case {
        const char* name;
        int x, y, nXOffset;
        std::vector<Report> reports;
        int nHot;
    };
    // Columns count from 0 and a divider belongs to the column on its left. At x 208 the boundary
    // at 200 is 8 away, so divider 1 is reported although the mouse is already over column 2,
    // which becomes hot. An offset of -50 moves that boundary to 150, so 158 is the last x that
    // reaches it. The left edge of column 0 has no divider, and y 22 is the first row below the
    // header.
    const Case kCases[] = {
        {"8 right of the boundary of columns 1 and 2", 208, 10, 0, {{1, 1}}, 2},
        {"9 right of it", 209, 10, 0, {kOff}, 2},
        {"8 left of it", 192, 10, 0, {{1, 1}}, 1},
        {"9 left of it", 191, 10, 0, {kOff}, 1},
        {"on the boundary", 200, 10, 0, {{1, 1}}, 2},
        {"near the left edge of the first column", 3, 10, 0, {kOff}, 0},
        {"the right end of the last column", 295, 10, 0, {{1, 2}}, 2},
        {"past the last column", 350, 10, 0, {}, -1},
        {"below the header", 208, 22, 0, {}, -1},
        {"scrolled: 8 right of the shifted boundary", 158, 10, -50, {{1, 1}}, 2},
        {"scrolled: 9 right of it", 159, 10, -50, {kOff}, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new header for each case, because a report can depend on what the last move reported.
        CFreeListHeaderCtrl header;
        header.SetHeaderRect(CRect(0, 0, 400, 100));
        CMessageRecorder recorder(m_sink.m_hWnd);
        header.TrackMouse(m_columns, m_sink.m_hWnd, c.x, c.y, c.nXOffset);
        std::vector<Report> reports;
        // All messages are taken, not only divider reports, so anything else sent to the window
        // fails the case.
        for (const stSeenMessage& m : recorder.Messages())
            reports.push_back({m.wParam, m.lParam});
        EXPECT_EQ(c.reports, reports);
        EXPECT_EQ(c.nHot, header.m_nHotColumn);
        EXPECT_EQ(!c.reports.empty() && c.reports[0].first == 1, header.m_bOverDivider);
    }
}

TEST_F(ListHeader, LeavingADividerIsReportedOnlyWhenTheLastReportSaidOn)
{
    bool bChanged = false;
    EXPECT_EQ(std::vector<Report>{kOff}, Move(50, 10, 0, &bChanged)) << "middle of column 0";
    EXPECT_TRUE(bChanged);
    // Passing column 0 on the way to column 2 says nothing more while no
    // divider was reported.
    EXPECT_EQ(std::vector<Report>{kOff}, Move(250, 10, 0, &bChanged));
    EXPECT_TRUE(bChanged);
    EXPECT_EQ((std::vector<Report>{{1, 0}}), Move(95, 10, 0, &bChanged)) << "on the divider of column 0";
    EXPECT_TRUE(bChanged);
    // The last move left divider 0 on. Now column 0 is passed first and sends an off report for
    // it, then the middle of column 2 sends its own, which makes two. The earlier move to 250 sent
    // one, since no divider was on.
    EXPECT_EQ((std::vector<Report>{kOff, kOff}), Move(250, 10, 0, &bChanged)) << "column 0 passed while on, then the middle";
    // The middle of a column reports off on each move, even when the hot column stays the same.
    EXPECT_EQ(std::vector<Report>{kOff}, Move(251, 10, 0, &bChanged));
    EXPECT_FALSE(bChanged) << "the same hot column";
    // Past the last column at 300 nothing is reported, but the hot column goes from 2 to -1, which
    // counts as a change. The next move stays at -1 and is no change.
    EXPECT_EQ(std::vector<Report>{}, Move(350, 10, 0, &bChanged));
    EXPECT_TRUE(bChanged);
    EXPECT_EQ(-1, m_header.m_nHotColumn);
    EXPECT_EQ(std::vector<Report>{}, Move(360, 10, 0, &bChanged));
    EXPECT_FALSE(bChanged);
}

TEST_F(ListHeader, DrawsSkinPiecesTitlesAndTheSortArrow)
{
    // Column 1 is 101 wide, so whole tiles of the hot background would run
    // into column 2.
    m_columns = Columns({100, 101, 100});
    m_header.SetHeaderRect(CRect(0, 0, 320, 22));
    // The state is set directly instead of through TrackMouse, so the drawing is tested apart from
    // the mouse handling. Column 1 covers x 100 to 201 and column 2 covers 201 to 301, which the
    // sample points below rely on.
    m_header.m_nHotColumn = 1;
    m_header.m_nSortColumn = 2;
    m_header.m_bShowSortArrow = true;
    CTestCanvas canvas(320, 22);
    m_header.DrawHeader(&canvas.DC(), m_columns, 0);
    CPixelBuffer shot = canvas.Pixels();

    CPixelBuffer back = Picture(CFreeListHeaderCtrl::PIC_BACK);
    CPixelBuffer hotBack = Picture(CFreeListHeaderCtrl::PIC_HOT_BACK);
    CPixelBuffer edge = Picture(CFreeListHeaderCtrl::PIC_RIGHT);
    const COLORREF clrArrow = Picture(CFreeListHeaderCtrl::PIC_ASCENDING).Pixel(4, 4);
    // If the two backgrounds looked alike, the checks for the hot column would prove nothing, so
    // the test stops here.
    ASSERT_NE(back.Pixel(0, 10), hotBack.Pixel(0, 10));
    EXPECT_EQ(back.Pixel(0, 10), shot.Pixel(302, 10)) << "the background past the columns";
    EXPECT_EQ(back.Pixel(0, 2), shot.Pixel(10, 2)) << "a plain column";
    EXPECT_EQ(hotBack.Pixel(0, 2), shot.Pixel(150, 2)) << "the hot column";
    // The hot column ends at 201; a background tile running over would show at 203.
    EXPECT_EQ(back.Pixel(0, 2), shot.Pixel(203, 2)) << "the hot background stays inside its column";
    // The edge picture is two pixels wide and column 0 ends at 100, so its two pixel columns land
    // on 98 and 99.
    EXPECT_EQ(edge.Pixel(0, 10), shot.Pixel(98, 10)) << "a right edge ends the column";
    EXPECT_EQ(edge.Pixel(1, 10), shot.Pixel(99, 10));
    EXPECT_NE(back.Pixel(0, 10), edge.Pixel(0, 10));

    // The ascending arrow: 9 x 5, 16 from the column's right end, centred;
    // its corners are the key colour and show the header through.
    CRect rcArrow = BoundsOfColour(shot, clrArrow);
    // Column 2 ends at 301, and 301 - 16 = 285.
    EXPECT_EQ(285, rcArrow.left);
    EXPECT_GE(rcArrow.top, 7);
    EXPECT_LE(rcArrow.bottom, 12);
    // No pixel of the key colour may remain in the arrow's 9 x 5 box, and the box's top left
    // corner must show the background of the same row.
    EXPECT_EQ(0, shot.CountColour(CRect(285, 7, 294, 12), RGB(254, 254, 254)));
    EXPECT_EQ(back.Pixel(0, 7), shot.Pixel(285, 7));

    CRect rcTitle = BoundsOfText(shot);
    EXPECT_GE(rcTitle.left, 6);
    EXPECT_GE(rcTitle.top, 3);
    EXPECT_LE(rcTitle.bottom, 20);
}

TEST_F(ListHeader, ANarrowHeaderShowsNoSortArrow)
{
    struct Case {
        int nHeaderWidth;
        bool bArrow;
    };
    // The header's own width decides, not the column's: the column is 30 wide in both cases, and
    // the arrow goes between a header width of 10 and 11.
    for (const Case& c : {Case{11, true}, Case{10, false}}) {
        SCOPED_TRACE(c.nHeaderWidth);
        m_columns = Columns({30});
        // Without a title, no text pixel can be taken for one of the arrow.
        m_columns[0].strText.Empty();
        m_header.SetHeaderRect(CRect(0, 0, c.nHeaderWidth, 22));
        m_header.m_bShowSortArrow = true;
        // Wider than the header, with room for the arrow at 30 - 16 = 14 up to x 23.
        CTestCanvas canvas(40, 22);
        m_header.DrawHeader(&canvas.DC(), m_columns, 0);
        EXPECT_EQ(c.bArrow, !BoundsOfColour(canvas.Pixels(), Picture(CFreeListHeaderCtrl::PIC_ASCENDING).Pixel(4, 4)).IsRectEmpty());
    }
}

TEST_F(ListHeader, RecolouringFollowsTheSchemeUntilDisabled)
{
    CPixelBuffer plain = Picture(CFreeListHeaderCtrl::PIC_HOT_BACK);
    EXPECT_TRUE(m_header.SetColorize(160, 200, 1.0f));
    EXPECT_TRUE(m_header.m_bColorizeOnly);
    CPixelBuffer tinted = Picture(CFreeListHeaderCtrl::PIC_HOT_BACK);
    EXPECT_NE(plain.Pixel(0, 10), tinted.Pixel(0, 10));
    // The key colour goes through the same recolouring as the pictures, so that it still matches
    // their transparent pixels. The next check makes sure that the scheme really changed it.
    EXPECT_EQ(m_header.GetColorizedColor(RGB(254, 254, 254)), m_header.m_clrKeyDraw);
    EXPECT_NE(RGB(254, 254, 254), m_header.m_clrKeyDraw);
    m_header.UpdateColorize();
    EXPECT_FALSE(m_header.m_bColorizeOnly);

    m_header.DisableColorize();
    CPixelBuffer off = Picture(CFreeListHeaderCtrl::PIC_HOT_BACK);
    EXPECT_EQ(plain.Pixel(0, 10), off.Pixel(0, 10)) << "plain copies again";
    EXPECT_EQ(RGB(254, 254, 254), m_header.m_clrKeyDraw);
    // Once recolouring is disabled, all three setters refuse, and the pictures must stay plain.
    EXPECT_FALSE(m_header.SetColorize(160, 200, 1.0f));
    EXPECT_FALSE(m_header.SetShiftRGB(10, 10, 10));
    EXPECT_FALSE(m_header.SetBright(20, 20));
    CPixelBuffer after = Picture(CFreeListHeaderCtrl::PIC_HOT_BACK);
    EXPECT_EQ(plain.Pixel(0, 10), after.Pixel(0, 10));
}

TEST_F(ListHeader, WithoutTheSharedSkinsTheHeaderHasNoHeight)
{
    // Takes the handles out of the shared bitmaps to act out missing skins. These are globals that
    // other headers are made from, so the same handles have to go back in the same order.
    CBitmap* shared = g_DefaultControlSkins.headerBitmaps;
    HGDIOBJ saved[8];
    for (int i = 0; i < 8; ++i)
        saved[i] = shared[i].Detach();
    {
        // The inner scope makes the header while the bitmaps are empty and destroys it before they
        // are filled again. The checks in it are EXPECT, since an early return would leave the
        // shared skins empty for later tests.
        CFreeListHeaderCtrl header;
        EXPECT_EQ(0, header.m_nHeaderHeight);
        EXPECT_EQ(0, header.m_nDividerWidth);
        EXPECT_FALSE(header.SetShiftRGB(10, 10, 10));
        EXPECT_FALSE(header.SetColorize(160, 200, 1.0f));
        CTestCanvas canvas(100, 22);
        // Has no check of its own: drawing with no pictures only has to return.
        header.DrawHeader(&canvas.DC(), m_columns, 0);
    }
    for (int i = 0; i < 8; ++i)
        shared[i].Attach(saved[i]);
}
