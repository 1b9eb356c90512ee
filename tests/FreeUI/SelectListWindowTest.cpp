// The navigation list on a window of its own: the hover row kept as the
// list view's focus state, selection, what each row paints, separators,
// presses on the empty part, and the colour reset.
#include "FreeUI/SkinSelectList.h"
#include "FreeUI/FreeUIHelper.h"

#include "FreeUITestSupport.h"
#include "PaintSupport.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

namespace {

// Sends mouse messages to a CSkinSelectList on a test parent and reads back its item states, its
// colour fields and the pixels it paints. The fixture fills one column with four rows; InRow turns
// a row into a mouse point, Move sends that point, Focused tells which row carries the hover, and
// Paint collects the drawn rows in a buffer. Row rectangles, mouse points and buffer pixels all
// share the list's client coordinates, so they are compared without conversion.
const int kRows = 4;
const int kWidth = 100;

class SelectList : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSkins();
        ASSERT_TRUE(CreateTestParent(m_parent, 140, 180));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_OWNERDRAWFIXED,
                                  CRect(10, 10, 10 + kWidth, 170), &m_parent, 401));
        m_list.InsertColumn(0, L"", LVCFMT_CENTER, kWidth);
        const wchar_t* captions[kRows] = {L"常规", L"安全", L"声音", L"热键"};
        for (int i = 0; i < kRows; ++i)
            m_list.InsertItem(i, captions[i]);
    }
    // Runs even when an assertion stopped SetUp, hence the handle checks. The list goes before the
    // parent that owns its window.
    void TearDown() override
    {
        if (m_list.m_hWnd)
            m_list.DestroyWindow();
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }
    CPoint InRow(int nRow) const
    {
        CRect rc;
        m_list.GetItemRect(nRow, &rc, LVIR_BOUNDS);
        return rc.CenterPoint();
    }
    // The search starts before the first row because of the -1, and the answer is -1 again when no
    // row has the focus state.
    int Focused() const { return static_cast<int>(m_list.SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)); }
    // The rows as the list draws them, one under the other.
    CPixelBuffer Paint()
    {
        CRect rcLast;
        m_list.GetItemRect(kRows - 1, &rcLast, LVIR_BOUNDS);
        // Two lines more than the rows need, so that the line at rcLast.bottom can be read as
        // well.
        return PaintWith(kWidth, rcLast.bottom + 2, [&](CDC* pDC) {
            for (int i = 0; i < kRows; ++i) {
                // itemState stays 0, so DrawItem has to learn from the control itself which row is
                // selected or hovered.
                DRAWITEMSTRUCT draw{};
                draw.CtlType = ODT_LISTVIEW;
                draw.itemID = i;
                draw.itemAction = ODA_DRAWENTIRE;
                draw.hDC = pDC->GetSafeHdc();
                m_list.GetItemRect(i, &draw.rcItem, LVIR_BOUNDS);
                m_list.DrawItem(&draw);
            }
        });
    }
    void Move(CPoint pt) { m_list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y)); }

    // The list recolours at construction, so the image library comes first.
    struct CSkinsFirst {
        // Members are built in declaration order, so this one must stay above m_list; the call in
        // SetUp comes only after the whole fixture exists.
        CSkinsFirst() { TestSkins(); }
    } m_skins;
    CWnd m_parent;
    CSkinSelectList m_list;
};

TEST_F(SelectList, HoverFollowsTheMouseAndLeavesWithIt)
{
    Move(InRow(1));
    EXPECT_EQ(1, Focused());
    Move(InRow(3));
    EXPECT_EQ(3, Focused()) << "the hover moves from row to row";
    // Still inside the list, whose box is 160 high, but under its last row.
    Move(CPoint(50, 150));
    EXPECT_EQ(-1, Focused()) << "below the rows no row is hovered";
    Move(InRow(2));
    m_list.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(-1, Focused());
}

TEST_F(SelectList, RowsPaintSelectionHoverAndSeparators)
{
    m_list.m_bSeparators = true;
    // Selection on row 2 and hover on row 1 leave row 0 plain for comparison.
    m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    Move(InRow(1));
    CPixelBuffer image = Paint();
    CRect rc0, rc1, rc2;
    m_list.GetItemRect(0, &rc0, LVIR_BOUNDS);
    m_list.GetItemRect(1, &rc1, LVIR_BOUNDS);
    m_list.GetItemRect(2, &rc2, LVIR_BOUNDS);
    EXPECT_EQ(m_list.m_crSelFill, image.Pixel(3, rc2.top + 3)) << "the selected block";
    EXPECT_NE(m_list.m_crSelFill, image.Pixel(0, rc2.top)) << "with cut corners";
    EXPECT_EQ(m_list.m_crRowBack, image.Pixel(3, rc0.top + 3));
    EXPECT_EQ(RGB(0, 255, 0), image.Pixel(kWidth - 1, rc0.top + 3)) << "the last column is left alone";
    // Captions (smoothed, so judged by their tint): black for plain rows,
    // blue for the hover row.
    auto bluish = [&](const CRect& rc) {
        int n = 0;
        for (int y = rc.top + 1; y < rc.bottom - 1; ++y) {
            for (int x = 0; x < kWidth - 1; ++x) {
                COLORREF c = image.Pixel(x, y);
                // Counts a pixel whose blue exceeds its red by more than 100. Black and grey give
                // 0, and the untinted row background 0xFAF7EB gives only 250 - 235 = 15.
                n += GetBValue(c) - GetRValue(c) > 100;
            }
        }
        return n;
    };
    EXPECT_EQ(0, bluish(rc0));
    EXPECT_GT(bluish(rc1), 0);
    EXPECT_LT(image.CountColour(CRect(0, rc0.top + 1, kWidth - 1, rc0.bottom - 1), m_list.m_crRowBack),
              (kWidth - 1) * (rc0.Height() - 2)) << "a caption is written";
    int nLines = 0;
    // Walks down one pixel column, adding 1 wherever the separator colour is met exactly.
    for (int y = 0; y < image.Height(); ++y)
        nLines += image.Pixel(50, y) == m_list.m_crLine;
    EXPECT_EQ(kRows, nLines) << "one line under each row";
    CRect rcLast;
    m_list.GetItemRect(kRows - 1, &rcLast, LVIR_BOUNDS);
    EXPECT_EQ(RGB(255, 255, 255), image.Pixel(50, rcLast.bottom)) << "and a white one under the last";
    EXPECT_TRUE(MatchesReference(image, L"SelectList_rows"));
}

TEST_F(SelectList, PressOnARowSelectsItAndBelowTheRowsReachesTheParent)
{
    CPoint pt = InRow(1);
    m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    m_list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(LVIS_SELECTED, m_list.GetItemState(1, LVIS_SELECTED));
    // Clears what the first press left in the queue, so the recorder sees only the second.
    PumpPending();
    CMessageRecorder recorder(m_parent.m_hWnd);
    m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 150));
    m_list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 150));
    PumpPending();
    const stSeenMessage* pPress = recorder.Last(WM_LBUTTONDOWN, m_parent.m_hWnd);
    ASSERT_NE(nullptr, pPress);
    EXPECT_TRUE(pPress->bPosted);
    // The point stays in list coordinates: with the list at (10, 10), the parent's own would be
    // (50, 160).
    EXPECT_EQ(MAKELPARAM(40, 150), pPress->lParam);
}

TEST_F(SelectList, UpdateColorsRestoresTheRowBackground)
{
    // A value that differs from the default, so that the reset shows.
    m_list.m_crRowBackSrc = RGB(1, 2, 3);
    m_list.UpdateColors();
    EXPECT_EQ(0xFAF7EBu, m_list.m_crRowBackSrc);
}

TEST_F(SelectList, ColourSettersRecolourTheFourColoursByTheListsOwnRecord)
{
    CTestColorizeManager manager;
    EXPECT_TRUE(m_list.SetColorize(160, 200, 1.0f));
    EXPECT_TRUE(m_list.m_bColorizeOnly);
    EXPECT_EQ(m_list.ColorizeColor(0xF0D8BA), m_list.m_crSelFill);
    EXPECT_NE(CFreeUIHelper::ColorizeColor(0xF0D8BA), m_list.m_crSelFill) << "not by the manager's record";
    EXPECT_EQ(m_list.ColorizeColor(0xF3E4A5), m_list.m_crLine);
    EXPECT_EQ(m_list.ColorizeColor(0xFAF7EB), m_list.m_crRowBack);

    // Kept from before the shift, since the shift must not change it.
    const COLORREF crTinted = m_list.m_crSelFill;
    EXPECT_TRUE(m_list.SetShiftRGB(40, 0, 0));
    EXPECT_EQ(crTinted, m_list.m_crSelFill) << "shifts leave colours alone";
    EXPECT_TRUE(m_list.SetBright(30, 0));
    EXPECT_EQ(30, m_list.m_colorizeParam.nBright);
    // The expected colour is worked out after the brightness change, so it reflects the updated
    // record.
    EXPECT_EQ(m_list.ColorizeColor(0xF0D8BA), m_list.m_crSelFill);
}

} // namespace
