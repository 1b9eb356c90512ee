// The flexible list and its cells on the screen: cell placement and hit
// kinds per kind and alignment (drawn into a memory DC), the layout with its
// remainder, the scroll unit, the thumb's row steps, the Shift and Ctrl
// selection rules (keys from the driven input), the notifications with
// their records, column sizing, cell tips on the driven clock, sorting, and
// a picture of a whole list against its reference.
#include "FreeUI/FreeFlexListCtrl.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"

#include "FakeInput.h"
#include "FlexListTestSupport.h"
#include "FreeUITestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Goes in as the child window's id, so the notices come back with it in idFrom; two of the notices
// also carry it as the WM_NOTIFY wParam.
const UINT kListId = 1207;
const UINT kCheckChanged = static_cast<UINT>(FREEUI_LVN_CHECKCHANGED);
// Height of the column header in pixels. Mouse points are in the list's client area, so row n of
// an unscrolled list with the default 18 pixel pitch starts at kHeader + n * 18.
const int kHeader = 22;
// Colour of the unchecked box's frame. The tests find the box in a picture by the bounds of this
// colour, so no other part of a cell may be drawn in it.
const COLORREF kBoxBorder = RGB(112, 154, 192);

// Records what the list tells its parent, copied while the record lives.
class CNotifyParent : public CWnd {
public:
    // The record is held by value because the pointer in a WM_NOTIFY is good only while the sender
    // waits for the answer.
    struct stNotice {
        WPARAM wParam;
        NMLISTVIEW record;
    };
    std::vector<stNotice> m_notices;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Whatever arrives is read as a whole NMLISTVIEW, so a child put under this parent must
        // send records of at least that size. The notice stops here with 0 and does not reach
        // CWnd's reflection.
        if (message == WM_NOTIFY) {
            m_notices.push_back({wParam, *reinterpret_cast<NMLISTVIEW*>(lParam)});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Position 1000 lies past the end of the lists used here, and InsertColumn appends in that case,
// so columns come out in the order in which they are given. A test that cares about the place sets
// nPosition itself.
stCOLUMN Column(int nType, int nWidth, const wchar_t* pszTitle = L"")
{
    stCOLUMN c;
    c.nType = nType;
    c.nWidth = nWidth;
    c.nPosition = 1000;
    c.strText = pszTitle;
    return c;
}

class FlexList : public ::testing::Test {
protected:
    // Before the fixture's list and its header are made.
    static void SetUpTestSuite() { LoadListSkins(); }
    // A fatal failure here makes gtest skip the test body but still run TearDown, which therefore
    // has to cope with a list that has no window.
    void SetUp() override
    {
        FillImageList(m_images);
        ASSERT_TRUE(CreateTestParent(m_parent, 500, 400));
    }
    // Tests that loop over cases destroy the list themselves, hence the check. The child goes
    // before its parent, and a mouse capture left by a simulated press is dropped so that it
    // cannot reach the next test.
    void TearDown() override
    {
        if (m_list.m_hWnd)
            m_list.DestroyWindow();
        m_parent.DestroyWindow();
        ::ReleaseCapture();
    }
    // May be called again in one test, but only after DeleteAllColumns and DestroyWindow, since
    // the same list object is used again. Settings such as m_nRowHeight, m_nRowGap or m_bMultiSel
    // are set before the call so that the first layout already sees them.
    void Make(int cx, int cy, const std::vector<stCOLUMN>& columns)
    {
        m_list.m_pImageList = &m_images;
        // A fatal assertion leaves only this helper, so the calling test goes on with a list that
        // has no window.
        ASSERT_TRUE(m_list.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, cx, cy), &m_parent, kListId));
        for (const stCOLUMN& c : columns)
            m_list.InsertColumn(&c);
    }
    // Rows of one text cell each, "row 0", "row 1" ...
    void AddRows(int nRows)
    {
        // The text is made from the index that InsertItem returns and not from i, so a second call
        // goes on counting: two rows added to a list of five are "row 5" and "row 6".
        for (int i = 0; i < nRows; ++i) {
            int nRow = m_list.InsertItem(m_list.CreateItem(CFreeFlexBaseItem::KIND_TEXT), -1, 0);
            m_list.SetItemText(nRow, 0, (L"row " + std::to_wstring(nRow)).c_str(), 0);
        }
    }
    // Coordinates are client ones. SendMessage returns after the list has handled the message, so
    // the state can be checked on the next line without pumping.
    void Send(UINT message, int x, int y, WPARAM wParam = 0) { m_list.SendMessage(message, wParam, MAKELPARAM(x, y)); }
    // A point on the text of row nRow (unscrolled).
    static CPoint OnRow(int nRow) { return CPoint(8, kHeader + nRow * 18 + 9); }
    // Rows come in the order in which the list keeps its selection, not sorted by index; the Shift
    // tests depend on this to see the anchor in last place. GetNextSelectedItem moves pos on and
    // sets it to null after the last one.
    std::vector<int> Selection()
    {
        std::vector<int> rows;
        CFreeFlexListCtrl::POSITION pos = m_list.GetFirstSelectedItemPosition();
        while (pos)
            rows.push_back(m_list.GetNextSelectedItem(pos));
        return rows;
    }
    void VScroll(UINT nCode, int nPos = 0) { m_list.SendMessage(WM_VSCROLL, MAKEWPARAM(nCode, nPos), 0); }

    // Declared before the list, so the driven keys, cursor and clock exist before the list is
    // constructed and are still there when it is destructed.
    CFakeInput m_input;
    // The list keeps a bare pointer to this, so it has to be declared ahead of m_list and thus
    // outlive it.
    CImageList m_images;
    CNotifyParent m_parent;
    CFreeFlexListCtrl m_list;
};

// ---------------------------------------------------------------------------
// Cells.

struct stPlaced {
    const char* name;
    // 1 is an image, 2 a text, 3 an image then a text, 4 a text then an image, 5 two images then a
    // text, 6 a check box then a text. The tests below use the plain numbers too.
    int nKind;
    int nAlign;
    // Left edges of what should show, -1 for a part that must not show.
    int nImage0, nImage1, nText, nBox;
};

// Draws one cell of 100 x 18 at the origin; the list gives the view width.
class FlexCell : public FlexList {
protected:
    // The base comes first because Make needs its parent window and image list. At 400 pixels the
    // list is wider than the usual cell of 100, so the view cuts nothing unless a test narrows it.
    void SetUp() override
    {
        FlexList::SetUp();
        Make(400, 100, {Column(2, 50)});
    }
    // The cell belongs to the caller and is not put in the list, so its rectangle is set by hand.
    // Text and image 0 are set whatever the kind is; the drawing tests then see which of them the
    // kind shows.
    std::unique_ptr<CFreeFlexBaseItem> Cell(int nKind, int nAlign, int nWidth = 100)
    {
        std::unique_ptr<CFreeFlexBaseItem> pCell(m_list.CreateItem(nKind));
        pCell->m_rect = {0, 0, nWidth, 18};
        pCell->m_nAlign = nAlign;
        pCell->SetText(m_text, 0);
        pCell->SetImage(0, 0);
        // The first argument is the image and the second the slot: image 1 goes in slot 1, so the
        // two squares differ in colour and can be told apart in a picture.
        if (nKind == CFreeFlexBaseItem::KIND_IMAGE_IMAGE_TEXT)
            pCell->SetImage(1, 1);
        return pCell;
    }
    // Draws unscrolled on a canvas that may be wider than the cell, so that pixels spilled past
    // the cell's edge would be seen. DrawItem's answer stays in m_nDrawResult until the next call.
    CPixelBuffer Draw(CFreeFlexBaseItem& cell, CImageList* pImages, int cx = 400)
    {
        CTestCanvas canvas(cx, 18);
        CPoint ptOffset(0, 0);
        m_nDrawResult = cell.DrawItem(pImages, canvas.DC(), ptOffset, &m_list);
        return canvas.Pixels();
    }
    // Expected places are built from this measured width, with the same default font that the
    // canvas draws with, instead of from a fixed number that would hold for one font only.
    int TextWidth(const wchar_t* pszText)
    {
        CTestCanvas canvas(10, 10);
        return canvas.DC().GetTextExtent(pszText, static_cast<int>(wcslen(pszText))).cx;
    }

    // Read by Cell when it builds a cell, so a test that wants another text changes this before
    // the call.
    const wchar_t* m_text = L"Ab";
    int m_nDrawResult = -1;
};

} // namespace

TEST_F(FlexCell, EachKindPlacesItsPartsByAlignmentAndAnswersHitsOnThem)
{
    // The width must exceed 4 for the right-aligned rows to mean something: there the gap of 4
    // pushes the text over the edge by 4, and a narrower text would have no part left inside the
    // cell.
    const int W = TextWidth(m_text);
    ASSERT_GT(W, 4);
    const int I = kImageSize, B = 13, G = 4, R = 100;
    enum { L_ = CFreeFlexBaseItem::ALIGN_LEFT, R_ = CFreeFlexBaseItem::ALIGN_RIGHT, C_ = CFreeFlexBaseItem::ALIGN_CENTER };
    // The gaps do not count when a group is placed right or centred.
    const stPlaced kCases[] = {
        {"image, left", 1, L_, 4, -1, -1, -1},
        {"image, right", 1, R_, R - I, -1, -1, -1},
        {"image, centred", 1, C_, (R - I) / 2, -1, -1, -1},
        {"text, left: 4 in", 2, L_, -1, -1, 4, -1},
        {"text, right: ends at the edge", 2, R_, -1, -1, R - W, -1},
        {"text, centred", 2, C_, -1, -1, (R - W) / 2, -1},
        {"image and text, left", 3, L_, 4, -1, 4 + I + G, -1},
        {"image and text, right", 3, R_, R - I - W, -1, R - W + G, -1},
        {"image and text, centred", 3, C_, (R - I - W) / 2, -1, (R - I - W) / 2 + I + G, -1},
        {"text and image, left", 4, L_, 4 + W + G, -1, 4, -1},
        {"text and image, right: the gap leaves no room for the image", 4, R_, -1, -1, R - W - I, -1},
        {"text and image, centred", 4, C_, (R - W - I) / 2 + W + G, -1, (R - W - I) / 2, -1},
        {"two images and text, left", 5, L_, 4, 4 + I + G, 4 + 2 * (I + G), -1},
        {"two images and text, right", 5, R_, R - 2 * I - W, R - I - W + G, R - W + 2 * G, -1},
        {"two images and text, centred", 5, C_, (R - 2 * I - W) / 2, (R - 2 * I - W) / 2 + I + G, (R - 2 * I - W) / 2 + 2 * (I + G), -1},
        {"check box and text, left", 6, L_, -1, -1, 4 + B + G, 4},
        {"check box and text, right", 6, R_, -1, -1, R - W + G, R - B - W},
        {"check box and text, centred", 6, C_, -1, -1, (R - B - W) / 2 + B + G, (R - B - W) / 2},
    };
    // With a text 12 wide, an image and text at the right start at 100 - 16 - 12 = 72. The image
    // takes 72 to 88, the gap moves the text to 92, and its end at 104 lies 4 past the edge, so
    // the text is cut there.
    for (const stPlaced& c : kCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CFreeFlexBaseItem> pCell = Cell(c.nKind, c.nAlign);
        CPixelBuffer shot = Draw(*pCell, &m_images);
        EXPECT_EQ(1, m_nDrawResult);
        // HitTest measures the text with the font in the DC it is given, so this one needs the
        // same default font that the cell was drawn with.
        CTestCanvas dc(10, 10);
        auto hit = [&](int x, int y) { return pCell->HitTest(&dc.DC(), x, y); };

        CRect rcImage0 = BoundsOfColour(shot, kImageColours[0]);
        CRect rcImage1 = BoundsOfColour(shot, kImageColours[1]);
        CRect rcBox = BoundsOfColour(shot, kBoxBorder);
        CRect rcText = BoundsOfText(shot);
        if (c.nImage0 >= 0) {
            // The top of 1 comes from (18 - 16) / 2, the row height less the image height, halved.
            EXPECT_EQ(CRect(c.nImage0, 1, c.nImage0 + I, 1 + I), rcImage0) << "the image, centred in the row";
            EXPECT_EQ(CFreeFlexBaseItem::HIT_IMAGE, hit(c.nImage0 + 8, 9));
        } else {
            // Reached also by the right-aligned text and image: the image would run from 100 - 16
            // + 4 = 88 to 104, and a part that does not fit is left out whole instead of being
            // clipped.
            EXPECT_TRUE(rcImage0.IsRectEmpty());
        }
        if (c.nImage1 >= 0) {
            EXPECT_EQ(CRect(c.nImage1, 1, c.nImage1 + I, 1 + I), rcImage1);
            EXPECT_EQ(CFreeFlexBaseItem::HIT_IMAGE, hit(c.nImage1 + 8, 9));
        }
        if (c.nBox >= 0) {
            // The box is 13 high in a row of 18, so (18 - 13) / 2 rounds down to a top of 2.
            EXPECT_EQ(CRect(c.nBox, 2, c.nBox + B, 2 + B), rcBox) << "the unchecked box";
            EXPECT_EQ(CFreeFlexBaseItem::HIT_CHECK, hit(c.nBox + 6, 9));
        }
        // Only a text that ends inside the cell can be checked for its full place. Glyphs may
        // start a little to the right of the measured origin, hence the slack of 2 on the left and
        // just an upper bound on the right.
        if (c.nText >= 0 && c.nText + W <= R) {
            EXPECT_GE(rcText.left, c.nText);
            EXPECT_LE(rcText.left, c.nText + 2);
            EXPECT_LE(rcText.right, c.nText + W);
            EXPECT_EQ(CFreeFlexBaseItem::HIT_TEXT, hit(c.nText + W / 2, 9));
        } else if (c.nText >= 0) {
            EXPECT_LE(rcText.right, R) << "cut at the cell's edge";
        } else {
            EXPECT_TRUE(rcText.IsRectEmpty());
        }
        // Right and bottom edges are exclusive: x = 100 and y = 18 are the first points outside a
        // cell of 100 x 18.
        EXPECT_EQ(CFreeFlexBaseItem::HIT_NONE, hit(R, 9)) << "past the cell";
        EXPECT_EQ(CFreeFlexBaseItem::HIT_NONE, hit(50, 18)) << "below it";
    }
}

TEST_F(FlexCell, ANarrowCellDropsPartsFromTheRight)
{
    const int W = TextWidth(m_text);
    struct Case {
        const char* name;
        int nKind, nWidth;
        bool bImage, bText;
    };
    // An image needs the indent of 4 and its 16 pixels, so alone it appears at width 20 and not at
    // 19. In the text and image case 10 pixels remain for an image of 16, which drops the image
    // and leaves the text.
    const Case kCases[] = {
        {"image and text narrower than the image: nothing at all", 3, 15, false, false},
        {"image and text with the room of both", 3, 4 + 16 + 4 + W, true, true},
        {"text and image too narrow for the image: the text still", 4, 4 + W + 4 + 10, false, true},
        {"image alone needs its indent", 1, 19, false, false},
        {"image alone with its indent", 1, 20, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CFreeFlexBaseItem> pCell = Cell(c.nKind, CFreeFlexBaseItem::ALIGN_LEFT, c.nWidth);
        CPixelBuffer shot = Draw(*pCell, &m_images);
        EXPECT_EQ(c.bImage, !BoundsOfColour(shot, kImageColours[0]).IsRectEmpty());
        EXPECT_EQ(c.bText, !BoundsOfText(shot).IsRectEmpty());
    }
}

TEST_F(FlexCell, TextIsCutAtTheCellOrTheViewWhicheverComesFirst)
{
    // A long text ends with an ellipsis inside the cell.
    m_text = L"A text far longer than the room a cell of a hundred pixels gives";
    std::unique_ptr<CFreeFlexBaseItem> pCell = Cell(2, CFreeFlexBaseItem::ALIGN_LEFT);
    CPixelBuffer cut = Draw(*pCell, &m_images);
    CRect rc = BoundsOfText(cut);
    EXPECT_LE(rc.right, 100);
    // An ellipsis replaces whole letters, so the text may end somewhat short of 100, but not by
    // more than about one letter and the dots.
    EXPECT_GT(rc.right, 85) << "it fills the room";
    // The format is read at each draw, so clearing the flag in the same cell gives a second
    // picture that differs from the first in the way the end is cut.
    static_cast<CFreeFlexTextItem&>(*pCell).m_text.uFormat &= ~DT_END_ELLIPSIS;
    EXPECT_NE(cut.Pixels(), Draw(*pCell, &m_images).Pixels()) << "the end is an ellipsis, not a clipped letter";

    // A right-aligned text in a cell wider than the view ends at the view.
    m_text = L"Ab";
    // The cell would put its text at 300, but the view now ends at 200. The canvas stays 400 wide,
    // so a text drawn past the view would show up in it.
    m_list.MoveWindow(0, 0, 200, 100);
    std::unique_ptr<CFreeFlexBaseItem> pWide = Cell(2, CFreeFlexBaseItem::ALIGN_RIGHT, 300);
    rc = BoundsOfText(Draw(*pWide, &m_images));
    EXPECT_LE(rc.right, 200);
    EXPECT_GE(rc.right, 200 - 3);
}

TEST_F(FlexCell, AlternativeImagesAndTheSecondImage)
{
    std::unique_ptr<CFreeFlexBaseItem> pCell = Cell(5, CFreeFlexBaseItem::ALIGN_LEFT);
    // Alternative images sit in their own slots and leave GetImage's answers as they were;
    // m_bAltImage decides which set is drawn.
    pCell->SetAltImage(2, 0);
    pCell->SetAltImage(3, 1);
    EXPECT_EQ(0, pCell->GetImage(0));
    EXPECT_EQ(1, pCell->GetImage(1));
    EXPECT_EQ(3, pCell->GetAltImage(1));
    pCell->m_bAltImage = true;
    CPixelBuffer shot = Draw(*pCell, &m_images);
    EXPECT_EQ(CRect(4, 1, 20, 17), BoundsOfColour(shot, kImageColours[2]));
    // The second image begins after the indent, the first image and the gap: 4 + 16 + 4 = 24.
    EXPECT_EQ(CRect(24, 1, 40, 17), BoundsOfColour(shot, kImageColours[3]));
    EXPECT_TRUE(BoundsOfColour(shot, kImageColours[0]).IsRectEmpty());
    EXPECT_TRUE(BoundsOfColour(shot, kImageColours[1]).IsRectEmpty());
}

TEST_F(FlexCell, AnImageTheListCannotDescribeIsMeasuredAgainLater)
{
    std::unique_ptr<CFreeFlexBaseItem> pCell = Cell(1, CFreeFlexBaseItem::ALIGN_LEFT);
    // The list holds four images, so 99 has no size to report. The size in the cell must stay 0
    // after this draw: 0 is what makes the next draw measure again.
    pCell->SetImage(99, 0);
    Draw(*pCell, &m_images);
    // A reference into the cell, so the size checked further down is the one that the second draw
    // stored.
    auto& image = static_cast<CFreeFlexImageItem&>(*pCell).m_image;
    EXPECT_EQ(0, image.cx);
    pCell->SetImage(1, 0);
    CPixelBuffer shot = Draw(*pCell, &m_images);
    EXPECT_EQ(kImageSize, image.cx);
    EXPECT_EQ(CRect(4, 1, 20, 17), BoundsOfColour(shot, kImageColours[1]));
}

TEST_F(FlexCell, WithoutAnImageListImageKindsDrawNothing)
{
    for (int nKind = 1; nKind <= 6; ++nKind) {
        SCOPED_TRACE(nKind);
        std::unique_ptr<CFreeFlexBaseItem> pCell = Cell(nKind, CFreeFlexBaseItem::ALIGN_LEFT);
        CPixelBuffer shot = Draw(*pCell, nullptr);
        // A kind that needs images answers 0 and draws none of its parts, its text included. The
        // kinds without images do not look at the list and answer 1.
        EXPECT_EQ(pCell->DrawsImages() ? 0 : 1, m_nDrawResult);
        EXPECT_EQ(pCell->DrawsImages(), BoundsOfText(shot).IsRectEmpty());
    }
}

TEST_F(FlexCell, TextHitsFollowTheFontOfTheCallersDC)
{
    std::unique_ptr<CFreeFlexBaseItem> pCell = Cell(2, CFreeFlexBaseItem::ALIGN_LEFT);
    // Three pixels past the end of the text in the default font: still in the cell, but off the
    // text. The larger font then makes the text reach this point though the cell itself has not
    // changed.
    const int x = 4 + TextWidth(m_text) + 3;
    CTestCanvas small(10, 10);
    EXPECT_EQ(CFreeFlexBaseItem::HIT_CELL, pCell->HitTest(&small.DC(), x, 9));
    CFont big;
    big.CreateFont(16, 14, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                   FF_SWISS, L"宋体");
    small.DC().SelectObject(&big);
    EXPECT_EQ(CFreeFlexBaseItem::HIT_TEXT, pCell->HitTest(&small.DC(), x, 9));
    // The big font is destroyed before the canvas, being declared after it, and GDI does not
    // delete a font that is still selected in a DC.
    small.DC().SelectObject(g_pDefaultFont);
}

TEST_F(FlexCell, OnlyCheckCellsHaveACheckAndTheirTextIsNotTheListsText)
{
    std::unique_ptr<CFreeFlexBaseItem> pText = Cell(2, 0);
    // A cell of another kind ignores the call without an error, so GetCheck stays false.
    pText->SetCheck(true);
    EXPECT_FALSE(pText->GetCheck());

    // Appended behind the column made in SetUp, so its index is 1. The row is inserted afterwards
    // and so gets a check cell in that place.
    stCOLUMN check = Column(6, 60);
    m_list.InsertColumn(&check);
    int nRow = m_list.InsertItem(m_list.CreateItem(2), -1, 0);
    m_list.SetItemText(nRow, 1, L"checked", 0);
    m_list.SetCheck(nRow, 1, true);
    EXPECT_TRUE(m_list.GetCheck(nRow, 1));
    EXPECT_EQ(CString(), m_list.GetItemText(nRow, 1));
    // The virtual GetText(0) gives null for a check cell, so code that goes through the base class
    // has to expect that. The text beside the box is reached through the check cell's own
    // GetText().
    EXPECT_EQ(nullptr, m_list.m_vecRows[nRow]->vecCells[1]->GetText(0));
    EXPECT_EQ(CString(L"checked"), CString(static_cast<CFreeFlexCheckTextItem&>(*m_list.m_vecRows[nRow]->vecCells[1]).GetText()));

    // This cell belongs to the list and keeps its place there, starting at x = 52 and not at the
    // origin, so the colour is counted over the whole width of the canvas.
    CPixelBuffer shot = Draw(*m_list.m_vecRows[nRow]->vecCells[1], &m_images);
    EXPECT_GT(shot.CountColour(CRect(0, 0, 400, 18), RGB(44, 120, 196)), 0) << "the checked box";
}

// ---------------------------------------------------------------------------
// Columns, rows and data words.

TEST_F(FlexList, ColumnsGoWhereTheirPositionSays)
{
    Make(300, 200, {});
    struct Case {
        int nPosition;
        int nExpected;
        std::vector<int> widths;
    };
    // A position below 0 is refused, one past the end appends, and others insert before the column
    // now there. Widths count up from 10 and so show the order of insertion: 13 at position 2 goes
    // before 11 and gives 12, 10, 13, 11.
    const Case kCases[] = {
        {-1, -1, {}}, {0, 0, {10}}, {5, 1, {10, 11}}, {0, 0, {12, 10, 11}}, {2, 2, {12, 10, 13, 11}},
    };
    int nWidth = 10;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.nPosition);
        stCOLUMN column = Column(2, nWidth);
        column.nPosition = c.nPosition;
        EXPECT_EQ(c.nExpected, m_list.InsertColumn(&column));
        std::vector<int> widths;
        for (const stCOLUMN& col : m_list.m_vecColumnContent)
            widths.push_back(col.nWidth);
        EXPECT_EQ(c.widths, widths);
        // A refused column uses up no width, which keeps the numbers in the table consecutive.
        if (c.nExpected >= 0)
            ++nWidth;
    }
    EXPECT_EQ(-1, m_list.InsertColumn(nullptr));
}

TEST_F(FlexList, RowsAreBuiltFromTheColumnKindsAndGoWhereAsked)
{
    Make(300, 200, {Column(2, 50), Column(6, 50), Column(1, 20), Column(0, 20)});
    struct Case {
        const char* name;
        int nRow, nCol, nExpected;
        std::vector<std::wstring> texts;
    };
    // The answer to a successful insert is the index of the last row and not of the new one:
    // inserting before row 1 of three rows gives 3. Only after an append do the two agree, which
    // is what AddRows relies on.
    const Case kCases[] = {
        {"appends with -1", -1, 0, 0, {L"a"}},
        {"appends past the end", 9, 0, 1, {L"a", L"b"}},
        {"appends with any negative row", -5, 0, 2, {L"a", L"b", L"c"}},
        {"inserts before row 1", 1, 0, 3, {L"a", L"d", L"b", L"c"}},
        {"refuses a column past the end", 0, 4, -1, {L"a", L"d", L"b", L"c"}},
        {"refuses a negative column", 0, -1, -1, {L"a", L"d", L"b", L"c"}},
    };
    const wchar_t* kNames[] = {L"a", L"b", L"c", L"d", L"e", L"f"};
    int nName = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CFreeFlexBaseItem* pItem = m_list.CreateItem(2);
        pItem->SetText(kNames[nName++], 0);
        EXPECT_EQ(c.nExpected, m_list.InsertItem(pItem, c.nRow, c.nCol));
        std::vector<std::wstring> texts;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            texts.push_back(m_list.GetItemText(i, 0).GetString());
        EXPECT_EQ(c.texts, texts);
    }
    const stFLEXROW& row = *m_list.m_vecRows[0];
    // The caller supplies the cell for one column; the cells of the other columns are made by the
    // insert itself from each column's kind.
    EXPECT_EQ(6, row.vecCells[1]->m_nType);
    EXPECT_EQ(1, row.vecCells[2]->m_nType);
    EXPECT_EQ(nullptr, row.vecCells[3]) << "kind 0 makes no cell";
    EXPECT_EQ(nullptr, m_list.CreateItem(7));
    // Cells lie side by side, each widened by the pad.
    EXPECT_EQ(CRect(2, 0, 54, 18), CRect(row.vecCells[0]->m_rect));
    // A cell starts at 2 plus the widths before it and ends at its start plus its own width plus
    // 2. The second runs from 2 + 50 = 52 to 52 + 50 + 2 = 104, so neighbours overlap by 2 pixels.
    EXPECT_EQ(CRect(52, 0, 104, 18), CRect(row.vecCells[1]->m_rect));
    EXPECT_EQ(CRect(102, 18, 124, 36), CRect(m_list.m_vecRows[1]->vecCells[2]->m_rect));
}

TEST_F(FlexList, RowsKeepTheirPlacesThroughInsertsDeletesAndSizeChanges)
{
    Make(300, 400, {Column(2, 50), Column(2, 60)});
    // Height, gap and width are read from the list at each call, so one check serves before and
    // after the owner changes them. The content height counts a gap after the last row too.
    auto expectPlaced = [&](const char* step) {
        SCOPED_TRACE(step);
        const int nPitch = m_list.m_nRowHeight + m_list.m_nRowGap;
        const int nFirst = m_list.m_vecColumnContent[0].nWidth;
        for (int i = 0; i < m_list.GetItemCount(); ++i) {
            const stFLEXROW& row = *m_list.m_vecRows[i];
            EXPECT_EQ(CRect(2, i * nPitch, 2 + nFirst + 2, i * nPitch + m_list.m_nRowHeight), CRect(row.vecCells[0]->m_rect)) << i;
            EXPECT_EQ(2 + nFirst, row.vecCells[1]->m_rect.left) << i;
        }
        EXPECT_EQ(m_list.GetItemCount() * nPitch, m_list.m_nContentHeight);
    };
    AddRows(5);
    expectPlaced("appended");
    m_list.InsertItem(m_list.CreateItem(2), 1, 0);
    expectPlaced("inserted in the middle");
    m_list.DeleteItem(3);
    expectPlaced("deleted in the middle");
    // Setting the fields moves nothing by itself. The next insert has to place the old rows anew
    // as well as the added one: with a pitch of 22 row 3 moves from 54 to 66.
    m_list.m_nRowHeight = 20;
    m_list.m_nRowGap = 2;
    m_list.InsertItem(m_list.CreateItem(2), -1, 0);
    expectPlaced("appended after the owner changed the sizes");
    // A width written straight into the column needs RecalcLayout to reach the cells, whereas
    // SetColumnWidth below lays the rows out itself.
    m_list.m_vecColumnContent[0].nWidth = 70;
    m_list.RecalcLayout();
    expectPlaced("laid out after a width changed");
    m_list.SetColumnWidth(0, 40);
    expectPlaced("a width set");
}

TEST_F(FlexList, DataWordsHoldPointers)
{
    Make(300, 200, {Column(2, 50), Column(2, 50)});
    AddRows(2);
    // Wider than 32 bits, so a step that stores or returns the word as an int would lose the upper
    // digits and fail the comparison.
    const INT_PTR kWide = static_cast<INT_PTR>(0x123456789ABLL);
    EXPECT_EQ(-1, m_list.GetItemData(1, -1)) << "a row starts with -1";
    EXPECT_TRUE(m_list.SetItemData(1, kWide, -1));
    // Column -1 means the row's own word and 0 upwards the word of a cell. The value differs by 1
    // to show that writing one leaves the other alone.
    EXPECT_TRUE(m_list.SetItemData(1, kWide + 1, 1));
    EXPECT_EQ(kWide, m_list.GetItemData(1, -1));
    EXPECT_EQ(kWide + 1, m_list.GetItemData(1, 1));
    EXPECT_FALSE(m_list.SetItemData(2, kWide, -1));
    EXPECT_FALSE(m_list.SetItemData(0, kWide, 2));
    // A place out of range reads as -1, the same as a word that was not set, so a caller cannot
    // tell the two apart by the value.
    EXPECT_EQ(-1, m_list.GetItemData(0, 5));
    EXPECT_EQ(-1, m_list.GetItemData(-1, -1));
}

// ---------------------------------------------------------------------------
// Layout and scrolling.

TEST_F(FlexList, TheLastRowEndsTheRemainderAboveTheBottom)
{
    struct Case {
        int nRowHeight, nGap, nRemainder, nEnd;
    };
    // A row area 100 high.
    const Case kCases[] = {{18, 0, 10, 270}, {18, 2, 0, 300}, {16, 1, 15, 255}};
    // For a pitch of 18 the area of 100 leaves 100 % 18 = 10. Adding that to the 360 pixels of
    // content gives a range of 370 and an end of 370 - 100 = 270, which is 15 whole rows; without
    // the remainder the end would be 260 and cut through a row.
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nRowHeight) + "+" + std::to_string(c.nGap));
        m_list.m_nRowHeight = c.nRowHeight;
        m_list.m_nRowGap = c.nGap;
        Make(200, kHeader + 100, {Column(2, 100)});
        AddRows(20);
        const int nPitch = c.nRowHeight + c.nGap;
        EXPECT_EQ(c.nRemainder, m_list.m_nRemainder);
        EXPECT_EQ(20 * nPitch, m_list.m_nContentHeight);
        EXPECT_TRUE(m_list.m_vBar.m_bVisible);
        EXPECT_FALSE(m_list.m_hBar.m_bVisible);
        EXPECT_EQ(20 * nPitch + c.nRemainder, m_list.m_vBar.m_si.nMax);
        EXPECT_EQ(100u, m_list.m_vBar.m_si.nPage);

        VScroll(SB_BOTTOM);
        EXPECT_EQ(c.nEnd, m_list.m_nVOffset);
        EXPECT_EQ(0, m_list.m_nVOffset % nPitch) << "a whole number of rows";
        CRect rcLast;
        m_list.GetItemRect(19, &rcLast);
        // GetItemRect counts from the top of the row area and not from the header. For 18 + 0 the
        // last row starts at 19 * 18 - 270 = 72 and ends at 90, which is 10 above the bottom.
        EXPECT_EQ(100 - c.nRemainder - c.nGap, rcLast.bottom);
        EXPECT_EQ(c.nEnd, m_list.m_vBar.m_si.nPos);

        VScroll(SB_LINEDOWN);
        EXPECT_EQ(c.nEnd, m_list.m_nVOffset) << "no further than the end";
        VScroll(SB_LINEUP);
        EXPECT_EQ(c.nEnd - nPitch, m_list.m_nVOffset);
        VScroll(SB_PAGEUP);
        // A page is the full height of the row area and is not rounded to rows: 270 - 18 - 100 =
        // 152 is not a multiple of 18. Only the line steps are one pitch long.
        EXPECT_EQ(c.nEnd - nPitch - 100, m_list.m_nVOffset);
        VScroll(SB_TOP);
        EXPECT_EQ(0, m_list.m_nVOffset);
        VScroll(SB_PAGEDOWN);
        EXPECT_EQ(100, m_list.m_nVOffset);
        VScroll(SB_LINEUP);
        EXPECT_EQ(100 - nPitch, m_list.m_nVOffset);

        // Rows that fit bring the view back to the top.
        while (m_list.GetItemCount() > 3)
            m_list.DeleteItem(0);
        EXPECT_EQ(0, m_list.m_nVOffset);
        EXPECT_FALSE(m_list.m_vBar.m_bVisible);
        // The same list object serves the next case, whose expected heights count just its own 20
        // rows, so columns, rows and window all have to be gone by then.
        m_list.DeleteAllColumns();
        m_list.DestroyWindow();
    }
}

TEST_F(FlexList, TheScrollUnitDoublesToKeepBarValuesInSixteenBits)
{
    struct Case {
        const char* name;
        int nRows;
        bool bBeforeWindow;
        int nUnit;
    };
    // The unit doubles until the content divided by it is no more than 30,000. For 180,000 pixels,
    // 2 gives 90,000 and 4 gives 45,000, both too much; 8 gives 22,500. WM_VSCROLL carries the
    // thumb's position in 16 bits, which is why the values are kept small.
    const Case kCases[] = {
        {"18,000 pixels", 1000, false, 1},
        {"36,000 pixels", 2000, false, 2},
        {"180,000 pixels before the first layout", 10000, true, 8},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Set back by hand so that the unit checked below comes from this case's rows and not from
        // the case before.
        m_list.m_nScrollUnit = 1;
        if (c.bBeforeWindow) {
            // Rows added while there is no window must be taken up by the first layout, which has
            // to go from 1 to 8 in one go.
            stCOLUMN column = Column(2, 100);
            m_list.InsertColumn(&column);
            for (int i = 0; i < c.nRows; ++i)
                m_list.InsertItem(m_list.CreateItem(2), -1, 0);
            ASSERT_TRUE(m_list.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, kHeader + 100), &m_parent, kListId));
        } else {
            Make(200, kHeader + 100, {Column(2, 100)});
            AddRows(c.nRows);
        }
        EXPECT_EQ(c.nUnit, m_list.m_nScrollUnit);
        // Content and remainder are divided separately, each rounding down: 180,000 / 8 + 10 / 8 =
        // 22,500 + 1.
        EXPECT_EQ(c.nRows * 18 / c.nUnit + 10 / c.nUnit, m_list.m_vBar.m_si.nMax);
        EXPECT_LE(m_list.m_vBar.m_si.nMax, 30000 + 10);
        VScroll(SB_BOTTOM);
        // The offset itself stays in pixels and is exact whatever the unit: 180,000 + 10 - 100 =
        // 179,910, while the bar shows 179,910 / 8 = 22,488.
        EXPECT_EQ(c.nRows * 18 + 10 - 100, m_list.m_nVOffset);
        EXPECT_EQ(m_list.m_nVOffset / c.nUnit, m_list.m_vBar.m_si.nPos);
        m_list.DeleteAllColumns();
        m_list.DestroyWindow();
    }
}

TEST_F(FlexList, TheThumbMovesTheContentInWholeRowsAfterAQuarterRow)
{
    Make(200, kHeader + 100, {Column(2, 100)});
    AddRows(20);
    struct Step {
        int nPos, nOffset, nAccum;
    };
    // A quarter of 18 is 4; each row step owes the rest of the pitch.
    const Step kSteps[] = {
        {3, 0, 3}, {4, 18, -14}, {20, 18, 2}, {22, 36, -14}, {19, 18, 1},
        {260, 270, 0},  // the end resets what is owed
        {0, 0, 0},      // and so does the top
    };
    // The steps build on each other and must stay in this order. Position 4 makes the sum 4, so
    // the view moves one row and 4 - 18 = -14 is kept; at 20 the sum is 2, at 22 it is 4 and a
    // second row follows. Going back to 19 gives -14 - 3 = -17, which moves one row up and leaves
    // 1.
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.nPos);
        VScroll(SB_THUMBTRACK, s.nPos);
        EXPECT_EQ(s.nOffset, m_list.m_nVOffset);
        EXPECT_EQ(s.nAccum, m_list.m_nThumbAccum);
        EXPECT_EQ(s.nPos, m_list.m_vBar.m_si.nPos) << "the thumb follows the mouse";
    }
}

TEST_F(FlexList, HorizontalScrollingKeepsTheContentInReach)
{
    Make(200, kHeader + 100, {Column(2, 150), Column(2, 150)});
    AddRows(2);
    // The columns are 300 wide in a view of 200, so the offset can go from 0 to 100. A line is 10
    // pixels, and steps past either end stop at the end.
    EXPECT_TRUE(m_list.m_hBar.m_bVisible);
    EXPECT_EQ(300, m_list.m_hBar.m_si.nMax);
    auto hscroll = [&](UINT nCode, int nPos = 0) { m_list.SendMessage(WM_HSCROLL, MAKEWPARAM(nCode, nPos), 0); };
    hscroll(SB_LINERIGHT);
    EXPECT_EQ(10, m_list.m_nHOffset);
    hscroll(SB_RIGHT);
    EXPECT_EQ(100, m_list.m_nHOffset);
    hscroll(SB_LINERIGHT);
    EXPECT_EQ(100, m_list.m_nHOffset);
    hscroll(SB_PAGELEFT);
    EXPECT_EQ(0, m_list.m_nHOffset);
    hscroll(SB_THUMBTRACK, 40);
    EXPECT_EQ(40, m_list.m_nHOffset);
    // The point is a client one and HitTest adds the scroll offset itself: x = 20 with an offset
    // of 40 is 60 in the content, still in column 0.
    stFLEXHITTEST hit = {{20, kHeader + 9}, 0, -1, -1};
    EXPECT_EQ(0, m_list.HitTest(&hit));
    EXPECT_EQ(0, hit.nColumn);
    hit.pt.x = 120;
    m_list.HitTest(&hit);
    EXPECT_EQ(1, hit.nColumn) << "120 + 40 lies in the second column";

    m_list.ResetScrollBars(SB_HORZ);
    EXPECT_FALSE(m_list.m_hBar.m_bVisible);
    EXPECT_FALSE(m_list.m_bHScrollAllowed);
}

// ---------------------------------------------------------------------------
// Selection.

TEST_F(FlexList, ClicksSelectByTheShiftAndCtrlRules)
{
    struct Step {
        std::vector<int> keys;
        int nRow;
        std::vector<int> selection;
    };
    struct Sequence {
        const char* name;
        bool bMulti;
        std::vector<Step> steps;
    };
    const std::vector<int> none, shift = {VK_SHIFT}, ctrl = {VK_CONTROL}, both = {VK_SHIFT, VK_CONTROL};
    // The selection is compared in order, with the anchor at the end. After 5, Shift on 2 gives 2,
    // 3, 4, 5; Ctrl and Shift on 8 then adds 6, 7, 8 and moves 5 to the end again. Ctrl on row 3,
    // already selected, does not take it out; Ctrl on 9 puts 9 last.
    const Sequence kSequences[] = {
        {"Shift ranges keep the anchor last; Ctrl-Shift adds a range",
         true,
         {{none, 5, {5}},
          {shift, 2, {2, 3, 4, 5}},
          {both, 8, {2, 3, 4, 6, 7, 8, 5}},
          {ctrl, 3, {2, 3, 4, 6, 7, 8, 5}},
          {ctrl, 9, {2, 3, 4, 6, 7, 8, 5, 9}},
          {none, 1, {1}}}},
        {"a second Shift click replaces the range",
         true,
         {{none, 5, {5}}, {shift, 2, {2, 3, 4, 5}}, {shift, 8, {6, 7, 8, 5}}, {shift, 5, {5}}}},
        {"Shift with nothing selected selects the row", true, {{shift, 4, {4}}, {shift, 6, {5, 6, 4}}}},
        {"single selection ignores the keys", false, {{none, 5, {5}}, {shift, 2, {2}}, {ctrl, 7, {7}}}},
    };
    for (const Sequence& seq : kSequences) {
        SCOPED_TRACE(seq.name);
        m_list.m_bMultiSel = seq.bMulti;
        Make(200, kHeader + 200, {Column(2, 100)});
        AddRows(10);
        for (const Step& step : seq.steps) {
            SCOPED_TRACE(step.nRow);
            // Keys stay held in the driven input until released, so those of the step before have
            // to go first.
            m_input.ReleaseAll();
            for (int key : step.keys)
                m_input.Hold(key);
            CPoint pt = OnRow(step.nRow);
            // No press is sent: a click selects when the button comes up.
            Send(WM_LBUTTONUP, pt.x, pt.y);
            EXPECT_EQ(step.selection, Selection());
            // The list keeps the selection twice, as an ordered list and as a flag in each row,
            // and both have to agree after every click.
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(std::count(step.selection.begin(), step.selection.end(), i) > 0, m_list.m_vecRows[i]->bSelected);
        }
        m_input.ReleaseAll();
        m_list.DeleteAllColumns();
        m_list.DestroyWindow();
    }
}

TEST_F(FlexList, SelectionPositionsSurviveDeletesAndSorts)
{
    m_list.m_bMultiSel = true;
    Make(200, kHeader + 200, {Column(2, 100)});
    AddRows(6);
    m_list.SetCurSel(4);
    // PushSelCell looks at the keys: with Ctrl held it adds row 1 behind row 4 instead of
    // replacing it.
    m_input.Hold(VK_CONTROL);
    m_list.PushSelCell(1);
    m_input.ReleaseAll();
    EXPECT_EQ((std::vector<int>{4, 1}), Selection());
    // Deleting row 0 moves the rows below it up by one, so the stored selection 4, 1 becomes 3, 0
    // with its order kept.
    m_list.DeleteItem(0);
    EXPECT_EQ((std::vector<int>{3, 0}), Selection());
    m_list.RemoveSelCell(3);
    EXPECT_EQ((std::vector<int>{0}), Selection());

    CFreeFlexListCtrl::POSITION pos = m_list.GetFirstSelectedItemPosition();
    EXPECT_EQ(0, m_list.GetNextSelectedItem(pos));
    // The position is null once the last selected row has been handed out, and asking again with
    // null answers -1, so a loop may test either.
    EXPECT_EQ(nullptr, pos);
    EXPECT_EQ(-1, m_list.GetNextSelectedItem(pos));
    // One row has been deleted, so the five left end at index 4 and 5 is refused.
    EXPECT_FALSE(m_list.SetCurSel(5));
    m_list.DeleteAllItems();
    EXPECT_EQ(nullptr, m_list.GetFirstSelectedItemPosition());
}

// ---------------------------------------------------------------------------
// Notifications.

TEST_F(FlexList, EachNotificationCarriesItsRecord)
{
    struct stMessage {
        UINT nMsg;
        int x, y;
    };
    struct Case {
        const char* name;
        std::vector<stMessage> messages;
        UINT nCode;  // 0: no notice
        WPARAM wParam;
        int nItem, nSubItem;
        // Says for the mouse notices what lies under the point: 3 a text, 1 the cell beside its
        // text, 0 no row.
        LPARAM lParam;
        std::vector<int> selection;
    };
    // Row 2's text and check box; rows end at 22 + 5 x 18.
    const CPoint text = OnRow(2), box(110, kHeader + 2 * 18 + 9);
    // Row 2 has its middle at 22 + 36 + 9 = 67. The check cell starts at 2 + 100 = 102, and the
    // indent of 4 puts its box at 106 to 119, so x = 110 is on it. A right press selects its row,
    // but a double click or a click on the box does not.
    const Case kCases[] = {
        {"right press on a text", {{WM_RBUTTONDOWN, text.x, text.y}}, NM_RCLICK, 0, 2, 0, 3, {2}},
        {"right press on a row off its text", {{WM_RBUTTONDOWN, 80, text.y}}, NM_RCLICK, 0, 2, 0, 1, {2}},
        {"right press below the rows", {{WM_RBUTTONDOWN, 50, 150}}, NM_RCLICK, 0, -1, -1, 0, {}},
        {"right press on the header", {{WM_RBUTTONDOWN, 50, 10}}, 0, 0, 0, 0, 0, {}},
        {"double click on a text", {{WM_LBUTTONDBLCLK, text.x, text.y}}, NM_DBLCLK, 0, 2, 0, 3, {}},
        {"a click on a check box", {{WM_LBUTTONDOWN, box.x, box.y}, {WM_LBUTTONUP, box.x, box.y}}, kCheckChanged, kListId, 2, 1, 0, {}},
        {"a click on a column title", {{WM_MOUSEMOVE, 150, 10}, {WM_LBUTTONDOWN, 150, 10}, {WM_LBUTTONUP, 150, 10}}, LVN_COLUMNCLICK, kListId, -1, 1, 0, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Make(300, 200, {Column(2, 100), Column(6, 100)});
        AddRows(5);
        // Drops what building the list may have sent, so that the count of one below covers the
        // messages of the case alone.
        m_parent.m_notices.clear();
        for (const stMessage& m : c.messages)
            Send(m.nMsg, m.x, m.y);
        EXPECT_EQ(c.selection, Selection());
        if (c.nCode == 0) {
            EXPECT_TRUE(m_parent.m_notices.empty());
        } else {
            ASSERT_EQ(1u, m_parent.m_notices.size());
            const CNotifyParent::stNotice& n = m_parent.m_notices[0];
            const stMessage& last = c.messages.back();
            // The mouse notices pass 0 as wParam while the check and column ones pass the list's
            // id. The id in the record's header is filled in for both, so a parent should go by
            // that.
            EXPECT_EQ(c.wParam, n.wParam);
            EXPECT_EQ(m_list.m_hWnd, n.record.hdr.hwndFrom);
            EXPECT_EQ(kListId, n.record.hdr.idFrom);
            EXPECT_EQ(c.nCode, n.record.hdr.code);
            EXPECT_EQ(c.nItem, n.record.iItem);
            EXPECT_EQ(c.nSubItem, n.record.iSubItem);
            EXPECT_EQ(c.lParam, n.record.lParam);
            EXPECT_EQ(last.x, n.record.ptAction.x);
            EXPECT_EQ(last.y, n.record.ptAction.y);
            EXPECT_EQ(0u, n.record.uNewState | n.record.uOldState | n.record.uChanged);
        }
        if (c.nCode == kCheckChanged) {
            EXPECT_TRUE(m_list.GetCheck(2, 1)) << "the box toggled";
            // The toggle hangs on the button coming up: a second release without a press turns the
            // box off again.
            Send(WM_LBUTTONUP, box.x, box.y);
            EXPECT_FALSE(m_list.GetCheck(2, 1));
        }
        if (c.nCode == LVN_COLUMNCLICK) {
            EXPECT_EQ(1, m_list.m_header.m_nSortColumn);
        }
        m_list.DeleteAllColumns();
        m_list.DestroyWindow();
    }
}

TEST_F(FlexList, DraggingADividerSizesItsColumn)
{
    Make(300, 200, {Column(2, 100), Column(2, 100)});
    AddRows(2);
    // The divider is taken a little to the left of the column's end at 200; x = 96 further down
    // does the same for column 0.
    Send(WM_MOUSEMOVE, 196, 10);
    EXPECT_EQ(1, m_list.m_nSizingColumn) << "the divider at the right of column 1";
    Send(WM_LBUTTONDOWN, 196, 10);
    EXPECT_TRUE(m_list.m_bSizing);
    Send(WM_MOUSEMOVE, 250, 10);
    // The width is the mouse's x less the column's start: 250 - 100 = 150. At x = 60 this would be
    // -40, and it is held at 1 so that the column does not vanish.
    EXPECT_EQ(150, m_list.m_vecColumnContent[1].nWidth);
    EXPECT_EQ(2 + 100 + 150 + 2, m_list.m_vecRows[0]->vecCells[1]->m_rect.right) << "laid out at once";
    Send(WM_MOUSEMOVE, 60, 10);
    EXPECT_EQ(1, m_list.m_vecColumnContent[1].nWidth) << "left of the column's start";
    Send(WM_LBUTTONUP, 60, 10);
    EXPECT_FALSE(m_list.m_bSizing);
    // After the release a move over the header must leave the width as it is.
    Send(WM_MOUSEMOVE, 180, 10);
    EXPECT_EQ(1, m_list.m_vecColumnContent[1].nWidth);

    // Without the sizing cursor the header's reports are ignored.
    HCURSOR hCursor = g_hDefaultHandCursor;
    // The cursor is a global shared with other tests, so it is put back at the end. The checks in
    // between do not return early, so that line is reached even when one fails.
    g_hDefaultHandCursor = nullptr;
    // Cleared by hand: column 1 was left here by the drag, and with -1 in place a report for
    // column 0 at x = 96 would be noticed.
    m_list.m_nSizingColumn = -1;
    Send(WM_MOUSEMOVE, 96, 10);
    EXPECT_EQ(-1, m_list.m_nSizingColumn);
    g_hDefaultHandCursor = hCursor;
}

TEST_F(FlexList, ACellTipShowsAfterTheMouseRestsAndGoesWhenItLeaves)
{
    m_list.m_bCellTips = true;
    Make(300, 200, {Column(2, 100), Column(2, 100)});
    AddRows(3);
    m_list.SetItemString(1, 0, L"第二行的提示");
    const CPoint text = OnRow(1);
    HWND hList = m_list.m_hWnd;
    // The driven cursor is placed as well as the message sent, so that the cursor's position and
    // the message name the same point when the tip comes up.
    m_input.PlaceCursor(hList, text);

    Send(WM_MOUSEMOVE, text.x, text.y);
    EXPECT_EQ(1000u, m_input.Interval(hList, CFreeFlexListCtrl::TIMER_CELL_TIP));
    // One millisecond short of the delay nothing may show; the next one fires the timer, which is
    // then stopped and does not run on while the tip is up.
    m_input.Advance(999);
    EXPECT_EQ(nullptr, m_list.m_tip.m_hWnd);
    m_input.Advance(1);
    ASSERT_NE(nullptr, m_list.m_tip.m_hWnd);
    EXPECT_TRUE(m_list.m_tip.IsWindowVisible());
    EXPECT_EQ(CString(L"第二行的提示"), m_list.m_tip.m_strText);
    EXPECT_FALSE(m_input.Armed(hList, CFreeFlexListCtrl::TIMER_CELL_TIP));

    // Within the same cell it follows the cursor.
    m_input.PlaceCursor(hList, CPoint(text.x + 3, text.y));
    Send(WM_MOUSEMOVE, text.x + 3, text.y);
    EXPECT_TRUE(m_list.m_tip.IsWindowVisible());
    EXPECT_FALSE(m_input.Armed(hList, CFreeFlexListCtrl::TIMER_CELL_TIP));
    CRect rcTip;
    m_list.m_tip.GetWindowRect(&rcTip);
    CPoint ptScreen(text.x + 3, text.y);
    m_list.ClientToScreen(&ptScreen);
    EXPECT_EQ(ptScreen.x, rcTip.left);

    // On the cell but off its text, and in a cell without a tip.
    Send(WM_MOUSEMOVE, 80, text.y);
    // Only the text counts for the tip: x = 80 is still inside the cell, which ends at 104, yet
    // the tip is hidden.
    EXPECT_FALSE(m_list.m_tip.IsWindowVisible());
    Send(WM_MOUSEMOVE, text.x, OnRow(2).y);
    EXPECT_FALSE(m_input.Armed(hList, CFreeFlexListCtrl::TIMER_CELL_TIP));

    Send(WM_MOUSEMOVE, text.x, text.y);
    EXPECT_TRUE(m_input.Armed(hList, CFreeFlexListCtrl::TIMER_CELL_TIP));
    // Leaving the list while the delay is running stops the timer, so no tip can come up after the
    // mouse has gone.
    m_list.SendMessage(WM_MOUSELEAVE);
    EXPECT_FALSE(m_input.Armed(hList, CFreeFlexListCtrl::TIMER_CELL_TIP));
    m_list.m_tip.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Sorting and hit tests.

namespace {
// By the first letter only, so that ties show the order kept.
int ByFirstLetter(void* pFirst, void* pSecond, void* pData)
{
    // The caller's counter shows that the data pointer is handed through unchanged. With a column
    // given, the two items are that column's cells, and both must have a text because it is read
    // without a check for null.
    ++*static_cast<int*>(pData);
    wchar_t a = static_cast<CFreeFlexBaseItem*>(pFirst)->GetText(0)[0];
    wchar_t b = static_cast<CFreeFlexBaseItem*>(pSecond)->GetText(0)[0];
    return a - b;
}

// With column -1 the items are whole rows. Taking the first from the second sorts downwards, and
// the cast to int is good for the small numbers used here, not for words that hold pointers.
int ByRowData(void* pFirst, void* pSecond, void*)
{
    return static_cast<int>(static_cast<stFLEXROW*>(pSecond)->nData - static_cast<stFLEXROW*>(pFirst)->nData);
}
} // namespace

TEST_F(FlexList, SortingKeepsTheOrderOfEqualRows)
{
    // Enough rows that an unstable sort reorders ties: "b00", "a01", "b02" ...
    const int kRows = 60;
    Make(300, 200, {Column(2, 100)});
    // Odd numbers get an "a" and even ones a "b", so 7 is "a07". The number records the place
    // before sorting, and the comparison by first letter does not look at it.
    auto name = [](int i) {
        wchar_t sz[8];
        swprintf(sz, 8, L"%c%02d", i % 2 ? L'a' : L'b', i);
        return std::wstring(sz);
    };
    for (int i = 0; i < kRows; ++i) {
        m_list.InsertItem(m_list.CreateItem(2), -1, 0);
        m_list.SetItemText(i, 0, name(i).c_str(), 0);
        m_list.SetItemData(i, i % 3, -1);
    }
    m_list.SetCurSel(2);
    int nCalls = 0;
    EXPECT_TRUE(m_list.SortItems(ByFirstLetter, &nCalls, 0));
    EXPECT_GT(nCalls, 0);
    std::vector<std::wstring> expected, texts;
    // The 30 odd rows come first and then the 30 even ones, both in the order in which they were
    // added, which only a stable sort gives.
    for (int i = 1; i < kRows; i += 2)
        expected.push_back(name(i));
    for (int i = 0; i < kRows; i += 2)
        expected.push_back(name(i));
    for (int i = 0; i < kRows; ++i)
        texts.push_back(m_list.GetItemText(i, 0).GetString());
    EXPECT_EQ(expected, texts);
    // "b02" was selected at index 2. After the 30 "a" rows it follows "b00", so it stands at 30 +
    // 1 = 31.
    EXPECT_EQ((std::vector<int>{kRows / 2 + 1}), Selection()) << "the selected row moved with its place";
    EXPECT_EQ((kRows / 2 + 1) * 18, m_list.m_vecRows[kRows / 2 + 1]->vecCells[0]->m_rect.top) << "laid out again";

    // Any other column compares whole rows; ties keep the order of the sort before.
    EXPECT_TRUE(m_list.SortItems(ByRowData, nullptr, -1));
    std::vector<std::wstring> byData;
    // The data is i % 3 and sorts downwards, so 2 comes first. Within one value the rows follow
    // the order left by the first sort: a05, a11 and so on, then b02, b08.
    for (INT_PTR nData : {2, 1, 0}) {
        for (const std::wstring& text : expected) {
            if (std::stoi(text.substr(1)) % 3 == nData)
                byData.push_back(text);
        }
    }
    texts.clear();
    for (int i = 0; i < kRows; ++i)
        texts.push_back(m_list.GetItemText(i, 0).GetString());
    EXPECT_EQ(byData, texts);
}

TEST_F(FlexList, HitTestsOutsideTheRowsAnswerNoRow)
{
    Make(300, 200, {Column(2, 100)});
    // The sevens are marks that show which fields a call writes. An empty list overwrites the row
    // with -1, whereas a point on the header leaves the record as it was.
    stFLEXHITTEST hit = {{50, 50}, 7, 7, 7};
    EXPECT_EQ(-1, m_list.HitTest(&hit)) << "an empty list";
    EXPECT_EQ(-1, hit.nRow);
    AddRows(2);
    hit = {{50, 10}, 7, 7, 7};
    EXPECT_EQ(-1, m_list.HitTest(&hit)) << "on the header";
    EXPECT_EQ(7, hit.nRow) << "the record is left alone";
    // Row 1 spans y = 40 to 58, and x = 95 is in the cell but well past its short text, so the hit
    // is on the cell only.
    hit = {{95, kHeader + 18 + 9}, 7, 7, 7};
    EXPECT_EQ(1, m_list.HitTest(&hit));
    EXPECT_EQ(0, hit.nColumn);
    EXPECT_EQ(CFreeFlexBaseItem::HIT_CELL, hit.nHitKind);
    EXPECT_EQ(-1, m_list.HitTest(nullptr));
    // Two rows end at 22 + 36 = 58, so y = 59 is just below the last one.
    EXPECT_EQ(-1, m_list.ItemFromPoint(CPoint(50, kHeader + 2 * 18 + 1)));
}

TEST_F(FlexList, TheListsColoursFollowTheSchemeUntilItStops)
{
    Make(300, 200, {Column(2, 100)});
    COLORREF clrSel = m_list.m_clrSelDraw;
    // The colours used for drawing are worked out from the base colours and kept beside them, so
    // the base ones stay unchanged and can be brought back.
    EXPECT_TRUE(m_list.SetColorize(20, 200, 1.0f));
    EXPECT_NE(clrSel, m_list.m_clrSelDraw);
    EXPECT_EQ(m_list.ColorizeColor(m_list.m_clrGrid), m_list.m_clrGridDraw);
    // Ends the scheme for the list and its header: the drawing colours become the base ones, and
    // later calls to SetColorize or SetBright answer false and change nothing.
    m_list.UpdateColors();
    EXPECT_EQ(m_list.m_clrSel, m_list.m_clrSelDraw);
    EXPECT_EQ(m_list.m_clrGrid, m_list.m_clrGridDraw);
    EXPECT_FALSE(m_list.m_header.m_bColorizeEnabled);
    EXPECT_FALSE(m_list.SetColorize(20, 200, 1.0f));
    EXPECT_FALSE(m_list.SetBright(10, 10));
    EXPECT_EQ(m_list.m_clrSel, m_list.m_clrSelDraw);
}

// ---------------------------------------------------------------------------
// The whole list on the screen.

TEST_F(FlexList, AListOfEveryCellKindMatchesItsPicture)
{
    m_parent.MoveWindow(40, 40, 360, 190);
    m_list.m_bGridLines = true;
    m_list.m_bAlternateRows = true;
    // Stripes cover the grid's lines but in the gaps between rows.
    m_list.m_nRowGap = 1;
    m_list.m_header.m_bShowSortArrow = true;
    // The four widths add up to 360, the width of the list. Between them the columns cover the
    // kinds that combine parts; the single kinds 1 and 2 are checked in the cell tests.
    Make(360, 190, {Column(3, 110, L"名称"), Column(6, 70, L"状态"), Column(5, 80, L"图标"), Column(4, 100, L"说明")});
    const wchar_t* kNames[] = {L"张三", L"李四", L"王五", L"Alice", L"Bob", L"赵六", L"Carol", L"钱七"};
    // The remainders are chosen so that images, checks and texts vary from row to row: row 0 is
    // checked with images 0, 1 and 2, row 1 is unchecked with 1, 2 and 3.
    for (int i = 0; i < 8; ++i) {
        int nRow = m_list.InsertItem(m_list.CreateItem(3), -1, 0);
        m_list.SetItemText(nRow, 0, kNames[i], 0);
        m_list.SetItemImage(nRow, 0, i % 4, 0);
        m_list.SetItemText(nRow, 1, i % 2 ? L"在线" : L"离开", 0);
        m_list.SetCheck(nRow, 1, i % 3 == 0);
        m_list.SetItemImage(nRow, 2, (i + 1) % 4, 0);
        m_list.SetItemImage(nRow, 2, (i + 2) % 4, 1);
        m_list.SetItemText(nRow, 2, L"2", 0);
        m_list.SetItemText(nRow, 3, L"备注", 0);
        m_list.SetItemImage(nRow, 3, 3, 0);
    }
    // Alignment belongs to the single cell, so one row can differ from the rest of its column.
    m_list.m_vecRows[2]->vecCells[0]->m_nAlign = CFreeFlexBaseItem::ALIGN_CENTER;
    m_list.m_vecRows[3]->vecCells[3]->m_nAlign = CFreeFlexBaseItem::ALIGN_RIGHT;
    m_list.SetCurSel(1);
    // The window has to be visible to be painted and captured, but it must not take the focus from
    // what is running.
    m_parent.ShowWindow(SW_SHOWNOACTIVATE);
    auto shot = [&] {
        // The repaint is forced to finish here, and messages it leaves behind are pumped before
        // the capture, so the picture does not catch a half-drawn list.
        m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PumpPending();
        return CaptureWindow(m_list.m_hWnd);
    };
    CPixelBuffer rows = shot();
    EXPECT_TRUE(MatchesReference(rows, L"FlexList_rows", {8, 40}));

    // Each change shows with the next paint, however many came before it.
    const CRect rcName(20, kHeader, 110, kHeader + 18);
    CPixelBuffer before = rows;
    // There are two rounds because a list that repaints only after its first change would pass
    // with one. The image is the same in the second round, so the difference there has to come
    // from the text.
    for (const wchar_t* pszName : {L"改名", L"再改一次"}) {
        SCOPED_TRACE(CStringA(pszName).GetString());
        m_list.SetItemText(0, 0, pszName, 0);
        m_list.SetItemImage(0, 0, 1, 0);
        // No redraw is asked for here, unlike in shot: the setters must have invalidated the list
        // themselves for the new text to appear.
        PumpPending();
        CPixelBuffer after = CaptureWindow(m_list.m_hWnd);
        int nChanged = 0;
        for (int y = rcName.top; y < rcName.bottom; ++y) {
            for (int x = rcName.left; x < rcName.right; ++x)
                nChanged += before.Pixel(x, y) != after.Pixel(x, y);
        }
        EXPECT_GT(nChanged, 10);
        before = after;
    }

    // Without an image list the image cells are left out and the rest drawn.
    m_list.m_pImageList = nullptr;
    CPixelBuffer bare = shot();
    for (COLORREF c : kImageColours)
        EXPECT_EQ(0, bare.CountColour(CRect(0, 0, 360, 190), c));
    // x from 110 to 180 is the second column, 70 wide after the first column's 110. Its check
    // boxes do not come from the image list, so they must still be there.
    EXPECT_GT(bare.CountColour(CRect(110, kHeader, 180, 190), kBoxBorder), 0) << "the check cells";
    m_parent.ShowWindow(SW_HIDE);
}
