// The pop-up month calendar on a window of its own: how months fill the
// 42 cells, steps between months and years within the bounds, marks, the
// owner's notices, the tip line, and what it paints.
#include "FreeUI/FreeMonthCalendar.h"
#include "FreeUI/FreeUIMessages.h"

#include "FreeUITestSupport.h"
#include "PaintSupport.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

CTime Day(int nYear, int nMonth, int nDay)
{
    return CTime(nYear, nMonth, nDay, 0, 0, 0);
}

// Every test gets a small parent window and a calendar created as a pop-up with that parent as its
// owner, so notices sent to the owner can be recorded on m_parent.
class MonthCalendar : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSkins();
        ASSERT_TRUE(CreateTestParent(m_parent, 60, 60));
        m_pCalendar = std::make_unique<CFreeMonthCalendar>(&m_parent);
        // Pinned to a fixed day before the window is created, so that nothing the calendar does
        // with today follows the date of the test run.
        m_pCalendar->m_tmToday = Day(2011, 7, 27);
        ASSERT_TRUE(m_pCalendar->CreateEx(WS_EX_TOOLWINDOW, L"FreeMonthCalendar", nullptr, WS_POPUP, 300, 300, 180, 180,
                                          m_parent.m_hWnd, nullptr));
    }
    void TearDown() override
    {
        // The calendar goes before the parent that owns it, and the handle checks skip a window
        // that was not created or is already gone.
        if (m_pCalendar->m_hWnd)
            m_pCalendar->DestroyWindow();
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }
    // Cell index of each day of the shown month; -1 for empty cells.
    std::vector<int> Days() const
    {
        std::vector<int> days;
        for (CMonthCalendarDayItem* pCell : m_pCalendar->m_vecDayItems)
            days.push_back(pCell->m_nState == CMonthCalendarDayItem::STATE_EMPTY ? -1 : pCell->m_tmDay.GetDay());
        return days;
    }
    // Presses and releases at the centre of a button. m_vecBtnItems is indexed by the enum value,
    // and SendMessage returns only after the calendar has handled each message, so its state can
    // be checked straight away.
    void Click(E_MonthCalendarBtnType nType)
    {
        CPoint pt = m_pCalendar->m_vecBtnItems[nType]->m_rcItem.CenterPoint();
        m_pCalendar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        m_pCalendar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }
    // Calls DrawCalendar on a bitmap of the client size instead of waiting for a paint message, so
    // other windows on the screen can't affect the pixels.
    CPixelBuffer Paint()
    {
        return PaintClient(*m_pCalendar, [&](CDC* pDC) { m_pCalendar->DrawCalendar(pDC); });
    }

    CWnd m_parent;
    std::unique_ptr<CFreeMonthCalendar> m_pCalendar;
};

TEST_F(MonthCalendar, MonthsFillTheCellsFromTheirFirstWeekday)
{
    struct Case {
        const char* name;
        CTime month;
        int nFirstCell;
        int nLastCell;
    };
    const Case kCases[] = {
        {"May 2011 starts on a Sunday", Day(2011, 5, 10), 0, 30},
        {"February 2015: four full rows", Day(2015, 2, 1), 0, 27},
        {"October 2011: 31 days from a Saturday", Day(2011, 10, 5), 6, 36},
        {"February 2012, a leap year, from a Wednesday", Day(2012, 2, 1), 3, 31},
    };
    for (const Case& c : kCases) {
        m_pCalendar->SetShowMonth(c.month);
        std::vector<int> days = Days();
        for (int i = 0; i < 42; ++i) {
            // October 2011 has its first day in cell 6 and its last in cell 36: cell 6 gives 6 - 6
            // + 1 = 1, cell 36 gives 31, and cells 0 to 5 and 37 to 41 must be empty.
            int nExpected = i < c.nFirstCell || i > c.nLastCell ? -1 : i - c.nFirstCell + 1;
            EXPECT_EQ(nExpected, days[i]) << c.name << ", cell " << i;
        }
        CMonthCalendarDayItem* pFirst = m_pCalendar->m_vecDayItems[c.nFirstCell];
        int nRow = c.nFirstCell / 7, nColumn = c.nFirstCell % 7;
        // Cells are 25 wide and 18 high, starting at (3, 48). For October 2011, cell 6 is row 0,
        // column 6, so its rectangle is (153, 48, 178, 66).
        EXPECT_EQ(CRect(3 + 25 * nColumn, 48 + 18 * nRow, 28 + 25 * nColumn, 66 + 18 * nRow), pFirst->m_rcItem) << c.name;
    }
    // Century years are leap years only when divisible by 400, so 2100 has a 28-day February and
    // 2000 a 29-day one.
    EXPECT_EQ(28, CFreeMonthCalendar::GetDaysOfMonth(Day(2100, 2, 1)));
    EXPECT_EQ(29, CFreeMonthCalendar::GetDaysOfMonth(Day(2000, 2, 1)));
}

// A step keeps the day of the month when the target month has it and otherwise takes that month's
// last day. A step that would leave the bounds changes nothing and tells the owner nothing.
TEST_F(MonthCalendar, StepsKeepTheDayInsideTheTargetMonthAndStayWithinBounds)
{
    struct Case {
        CTime from;
        E_MonthCalendarBtnType button;
        CTime to;
    };
    // 31 January steps to 28 February in 2011 but to the 29th in 2012. December and January also
    // carry the year over, and 29 February lands on the 28th when the neighbouring year isn't a
    // leap year.
    const Case kCases[] = {
        {Day(2011, 1, 31), MCBT_NEXT_MONTH, Day(2011, 2, 28)}, {Day(2012, 1, 31), MCBT_NEXT_MONTH, Day(2012, 2, 29)},
        {Day(2011, 3, 31), MCBT_PREV_MONTH, Day(2011, 2, 28)}, {Day(2011, 12, 15), MCBT_NEXT_MONTH, Day(2012, 1, 15)},
        {Day(2011, 1, 15), MCBT_PREV_MONTH, Day(2010, 12, 15)}, {Day(2012, 2, 29), MCBT_NEXT_YEAR, Day(2013, 2, 28)},
        {Day(2012, 2, 29), MCBT_PREV_YEAR, Day(2011, 2, 28)}, {Day(2011, 7, 27), MCBT_NEXT_YEAR, Day(2012, 7, 27)},
    };
    for (const Case& c : kCases) {
        m_pCalendar->SetShowMonth(c.from);
        Click(c.button);
        EXPECT_EQ(c.to.GetTime(), m_pCalendar->m_tmShow.GetTime())
            << c.from.GetYear() << "-" << c.from.GetMonth() << "-" << c.from.GetDay() << " button " << c.button << " gave "
            << m_pCalendar->m_tmShow.GetYear() << "-" << m_pCalendar->m_tmShow.GetMonth() << "-" << m_pCalendar->m_tmShow.GetDay();
    }

    // The bounds are set only now because the steps above reach 2012 and 2013, which this maximum
    // would refuse.
    m_pCalendar->m_tmMin = Day(2008, 1, 1);
    m_pCalendar->m_tmMax = Day(2011, 7, 27);
    // Each target equals its start. From 1 July 2011 the next month would be 1 August, past the
    // maximum of 27 July; from 31 December 2008 the previous year would be 2007, before the
    // minimum.
    const Case kRefused[] = {
        {Day(2011, 7, 1), MCBT_NEXT_MONTH, Day(2011, 7, 1)}, {Day(2011, 1, 1), MCBT_NEXT_YEAR, Day(2011, 1, 1)},
        {Day(2008, 1, 20), MCBT_PREV_MONTH, Day(2008, 1, 20)}, {Day(2008, 12, 31), MCBT_PREV_YEAR, Day(2008, 12, 31)},
    };
    for (const Case& c : kRefused) {
        m_pCalendar->SetShowMonth(c.from);
        // A new recorder for each case, made after SetShowMonth, so that only messages caused by
        // the click count.
        CMessageRecorder recorder(m_parent.m_hWnd);
        Click(c.button);
        EXPECT_EQ(c.to.GetTime(), m_pCalendar->m_tmShow.GetTime()) << "button " << c.button;
        EXPECT_FALSE(recorder.Saw(WM_FREEUI_CALENDARCHANGED)) << "button " << c.button;
    }
}

TEST_F(MonthCalendar, MarksLastUntilTheMonthChangesAndPressesReachTheOwner)
{
    m_pCalendar->SetShowMonth(Day(2011, 7, 1));
    m_pCalendar->SetMarkedDays({Day(2011, 7, 4), Day(2011, 8, 4), CTime(2011, 7, 20, 15, 30, 0)});
    // Looks a day up by its number among the filled cells, and gives -1 when the shown month has
    // no such day.
    auto stateOf = [&](int nDay) {
        for (CMonthCalendarDayItem* pCell : m_pCalendar->m_vecDayItems) {
            if (pCell->m_nState != CMonthCalendarDayItem::STATE_EMPTY && pCell->m_tmDay.GetDay() == nDay)
                return pCell->m_nState;
        }
        return -1;
    };
    EXPECT_EQ(CMonthCalendarDayItem::STATE_MARKED, stateOf(4));
    EXPECT_EQ(CMonthCalendarDayItem::STATE_MARKED, stateOf(20)) << "a mark at any hour of the day";
    EXPECT_EQ(CMonthCalendarDayItem::STATE_NORMAL, stateOf(5));

    CMessageRecorder recorder(m_parent.m_hWnd);
    // July 2011 starts on a Friday: cell 0 is empty, cell 8 is the 4th.
    m_pCalendar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 55));
    // The point (10, 55) lies inside cell 0, which spans x 3 to 28 and y 48 to 66.
    EXPECT_FALSE(recorder.Saw(WM_FREEUI_CALENDARDAYCLICK)) << "an empty cell sends nothing";
    CRect rc4 = m_pCalendar->m_vecDayItems[8]->m_rcItem;
    // Only the button press is sent, so the day notice must come on the press without waiting for
    // the release.
    m_pCalendar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc4.left + 5, rc4.top + 5));
    const stSeenMessage* pClick = recorder.Last(WM_FREEUI_CALENDARDAYCLICK);
    ASSERT_NE(nullptr, pClick);
    // The notice carries the address of the calendar's own cell item, not a copy of the date.
    EXPECT_EQ(reinterpret_cast<WPARAM>(m_pCalendar->m_vecDayItems[8]), pClick->wParam);

    // 4 August was in the list of marks, yet August must come up without any: a change of month
    // drops the marks instead of matching them again.
    Click(MCBT_NEXT_MONTH);
    EXPECT_TRUE(recorder.Saw(WM_FREEUI_CALENDARCHANGED));
    for (CMonthCalendarDayItem* pCell : m_pCalendar->m_vecDayItems)
        EXPECT_NE(CMonthCalendarDayItem::STATE_MARKED, pCell->m_nState);
}

TEST_F(MonthCalendar, TipLineNamesTheWeekdayAndDateOrTheButton)
{
    m_pCalendar->SetShowMonth(Day(2011, 7, 1));
    // The 27th: July 2011 starts in cell 5, so cell 31.
    CRect rc = m_pCalendar->m_vecDayItems[31]->m_rcItem;
    // Cell 31 is row 4, column 3, and columns start on Sunday, so the tip must name a Wednesday.
    m_pCalendar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rc.left + 3, rc.top + 3));
    EXPECT_EQ(CString(L"星期三,2011-7-27"), m_pCalendar->m_strTip);
    CPoint pt = m_pCalendar->m_vecBtnItems[MCBT_NEXT_YEAR]->m_rcItem.CenterPoint();
    m_pCalendar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(CString(L"下一年"), m_pCalendar->m_strTip);
    // The tip still holds the button's text here, so an empty line afterwards shows that moving
    // onto an empty cell clears it.
    m_pCalendar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 55));
    EXPECT_TRUE(m_pCalendar->m_strTip.IsEmpty()) << "an empty cell clears the tip";
}

TEST_F(MonthCalendar, PaintsLikeTheReference)
{
    m_pCalendar->SetShowMonth(Day(2011, 7, 1));
    m_pCalendar->SetMarkedDays({Day(2011, 7, 4), Day(2011, 7, 27)});
    CRect rc = m_pCalendar->m_vecDayItems[31]->m_rcItem;
    // With the pointer moved here, the 27th is today, marked and under the pointer all at once, so
    // the picture covers how those looks combine.
    m_pCalendar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rc.left + 3, rc.top + 3));
    EXPECT_TRUE(MatchesReference(Paint(), L"MonthCalendar_july"));
}

} // namespace
