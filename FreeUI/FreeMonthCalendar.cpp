/*
 * Shows one month as a grid of day cells under a bar of buttons and reports month changes and day
 * clicks to the parent. OnCreate builds the cells and buttons once; changing the month refills the
 * same cells, so the hot and pressed pointers into them stay valid. Mouse moves and clicks find
 * their item through HitTest, and an arrow click runs from OnLButtonUp through OnClick and Step to
 * SetShowMonth. Marks last until the cells are refilled, so the parent has to set them again on
 * WM_FREEUI_CALENDARCHANGED.
 */
#include "FreeUI/FreeMonthCalendar.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "WySystem/Log.h"

IMPLEMENT_DYNAMIC(CFreeMonthCalendar, CWnd)

BEGIN_MESSAGE_MAP(CFreeMonthCalendar, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_ACTIVATEAPP()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

// Six weeks of seven days: a 31-day month that starts on a Saturday has 6 blanks before it and
// needs 37 cells, more than five rows hold.
const int kDayCells = 42;
const UINT kDrawCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

struct stButtonLook {
    RECT rc;
    const wchar_t* pszTip;
    // Indices into the shared calendar pictures: pressed, normal, hot; -1 none.
    int nPressed, nNormal, nHot;
};

// Indexed by E_MonthCalendarBtnType, so the rows must keep the enum's order. The third and fourth
// rectangles share x = 120, where HitTest answers with the earlier entry.
const stButtonLook kButtons[] = {
    {{4, 5, 20, 21}, L"上一年", 15, 13, 14},  {{21, 5, 37, 21}, L"上一月", 9, 7, 8},
    {{38, 5, 121, 21}, L"", -1, -1, -1},      {{120, 5, 136, 21}, L"下一月", 6, 4, 5},
    {{137, 5, 153, 21}, L"下一年", 12, 10, 11}, {{155, 3, 176, 24}, L"关闭", 3, 1, 2},
};
const int kBackgroundPicture = 0;

const wchar_t* const kWeekdayCaptions[7] = {L"日", L"一", L"二", L"三", L"四", L"五", L"六"};
// Index 0 is Sunday, while CTime::GetDayOfWeek counts Sunday as 1; GetTipText subtracts 1 for that
// reason.
const wchar_t* const kWeekdayNames[7] = {L"星期日", L"星期一", L"星期二", L"星期三", L"星期四", L"星期五", L"星期六"};

bool IsWeekend(int nDayOfWeek)
{
    return nDayOfWeek == 1 || nDayOfWeek == 7;
}

void FillAndFrame(CDC* pDC, const CRect& rc, COLORREF crFill, COLORREF crFrame)
{
    pDC->FillSolidRect(&rc, crFill);
    pDC->Draw3dRect(&rc, crFrame, crFrame);
}

void RecolourCopy(CBitmap& copy, CBitmap& plain)
{
    if (!plain.GetSafeHandle())
        return;
    // The old copy goes first so that ColorizeBitmap gets an empty object. When the plain picture
    // is missing, the copy stays as it was.
    copy.DeleteObject();
    CFreeUIHelper::ColorizeBitmap(copy, plain);
}

} // namespace

// -- day cells -------------------------------------------------------------

void CMonthCalendarDayItem::Draw(CDC* pDC, CFreeMonthCalendar* pCalendar)
{
    if (m_nState == STATE_EMPTY)
        return;
    CRect inner = m_rcItem;
    // One pixel less on each side keeps the frames of neighbouring cells apart.
    inner.DeflateRect(1, 1);
    const CTime& today = pCalendar->m_tmToday;
    // m_tmToday can carry a time of day, but the cells hold midnight, so the equality test needs
    // today's midnight. Today's colours win over a mark.
    CTime midnight(today.GetYear(), today.GetMonth(), today.GetDay(), 0, 0, 0);
    if (m_tmDay == midnight)
        FillAndFrame(pDC, inner, pCalendar->m_crTodayFill, pCalendar->m_crTodayFrame);
    else if (m_nState == STATE_MARKED)
        FillAndFrame(pDC, inner, pCalendar->m_crMarkedFill, pCalendar->m_crMarkedFrame);
    CString text;
    text.Format(L"%d", m_tmDay.GetDay());
    pDC->SetTextColor(IsWeekend(m_tmDay.GetDayOfWeek()) ? pCalendar->m_crWeekendText : pCalendar->m_crText);
    CRect rc = m_rcItem;
    pDC->DrawText(text, &rc, kDrawCentred);
}

CString CMonthCalendarDayItem::GetTipText()
{
    CString tip;
    tip.Format(L"%s,%d-%d-%d", kWeekdayNames[m_tmDay.GetDayOfWeek() - 1], m_tmDay.GetYear(), m_tmDay.GetMonth(),
               m_tmDay.GetDay());
    return tip;
}

// -- buttons ---------------------------------------------------------------

CMonthCalendarBtnItem::~CMonthCalendarBtnItem()
{
    // The source handles are borrowed from the bitmaps given to SetImages; the destructors of
    // these members must not delete them.
    m_bmpNormalSrc.Detach();
    m_bmpHotSrc.Detach();
    m_bmpPressedSrc.Detach();
}

void CMonthCalendarBtnItem::SetImages(CBitmap& pressed, CBitmap& normal, CBitmap& hot)
{
    // Detaching first lets the pictures be replaced without deleting the borrowed ones. The
    // caller's bitmaps must outlive this button or its next SetImages.
    m_bmpPressedSrc.Detach();
    m_bmpNormalSrc.Detach();
    m_bmpHotSrc.Detach();
    m_bmpPressedSrc.Attach(pressed.GetSafeHandle());
    m_bmpNormalSrc.Attach(normal.GetSafeHandle());
    m_bmpHotSrc.Attach(hot.GetSafeHandle());
    RebuildImages();
}

void CMonthCalendarBtnItem::RebuildImages()
{
    // All three pictures or none: with one missing, the copies keep their earlier state.
    if (!m_bmpNormalSrc.GetSafeHandle() || !m_bmpHotSrc.GetSafeHandle() || !m_bmpPressedSrc.GetSafeHandle())
        return;
    RecolourCopy(m_bmpNormal, m_bmpNormalSrc);
    RecolourCopy(m_bmpHot, m_bmpHotSrc);
    RecolourCopy(m_bmpPressed, m_bmpPressedSrc);
}

BOOL CMonthCalendarBtnItem::SetShiftRGB(int, int, int)
{
    // The arguments are ignored here and in the two setters below: ColorizeBitmap is called
    // without scheme values, so a call only means that the copies are to be rebuilt.
    RebuildImages();
    return TRUE;
}

BOOL CMonthCalendarBtnItem::SetColorize(BYTE, BYTE, float)
{
    RebuildImages();
    return TRUE;
}

BOOL CMonthCalendarBtnItem::SetBright(int, int)
{
    RebuildImages();
    return TRUE;
}

void CMonthCalendarBtnItem::Draw(CDC* pDC, CFreeMonthCalendar* pCalendar)
{
    if (m_nType == MCBT_NONE)
        return;
    if (m_nType == MCBT_CAPTION) {
        CString caption;
        caption.Format(L"%d.%d", pCalendar->m_tmShow.GetYear(), pCalendar->m_tmShow.GetMonth());
        pDC->SetTextColor(pCalendar->m_crText);
        CRect rc = m_rcItem;
        pDC->DrawText(caption, &rc, kDrawCentred);
        return;
    }
    // Pressed outranks hot, and a state without a picture falls back to the normal one.
    CBitmap* pImage = &m_bmpNormal;
    if (pCalendar->m_pPressedItem == this)
        pImage = &m_bmpPressed;
    else if (pCalendar->m_pHotItem == this)
        pImage = &m_bmpHot;
    if (!pImage->GetSafeHandle())
        pImage = &m_bmpNormal;
    if (pImage->GetSafeHandle())
        CFreeUIHelper::DrawImage(pDC, pImage, m_rcItem.left, m_rcItem.top);
}

void CMonthCalendarBtnItem::OnClick(CFreeMonthCalendar* pCalendar)
{
    if (m_nType == MCBT_CLOSE) {
        pCalendar->ShowWindow(SW_HIDE);
        return;
    }
    // Step returns at once for types other than the four arrows, so a click on the caption changes
    // nothing.
    pCalendar->Step(m_nType);
}

CString CMonthCalendarBtnItem::GetTipText()
{
    // The bound keeps the index inside kButtons, which has no row for MCBT_NONE.
    return m_nType < MCBT_NONE ? CString(kButtons[m_nType].pszTip) : CString();
}

// -- the calendar ----------------------------------------------------------

CFreeMonthCalendar::CFreeMonthCalendar(CWnd* pParent)
    : m_hHandCursor(::LoadCursorW(nullptr, IDC_HAND)),
      m_hArrowCursor(::LoadCursorW(nullptr, IDC_ARROW)),
      m_tmShow(CTime::GetCurrentTime()),
      m_tmToday(m_tmShow),
      m_tmMin(1990, 1, 1, 0, 0, 0),
      m_tmMax(3000, 12, 31, 0, 0, 0),
      m_pParent(pParent)
{
    // The initialiser list copies m_tmToday from m_tmShow, so m_tmShow must stay declared before
    // it in the class.
    CFreeUIHelper::RegisterWindowClass(L"FreeMonthCalendar");
    Recolour();
}

CFreeMonthCalendar::~CFreeMonthCalendar()
{
    for (CMonthCalendarDayItem* pDay : m_vecDayItems)
        delete pDay;
    for (CMonthCalendarBtnItem* pButton : m_vecBtnItems)
        delete pButton;
    m_vecDayItems.clear();
    m_vecBtnItems.clear();
    // The background belongs to the shared skins and is only released here, not deleted.
    m_bmpBkSrc.Detach();
}

int CFreeMonthCalendar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // If a window is created again for the same object, the cells, buttons and attached pictures
    // are kept instead of being added twice.
    if (m_bCreated)
        return 0;
    // Set before the rest because SetTopBtnImage and SetMonthDay refuse to work without it.
    m_bCreated = true;
    for (int i = 0; i < kDayCells; ++i)
        m_vecDayItems.push_back(new CMonthCalendarDayItem);
    // Pushing the buttons in enum order is what lets SetTopBtnImage use the type as an index into
    // m_vecBtnItems.
    for (int i = 0; i < MCBT_NONE; ++i) {
        auto* pButton = new CMonthCalendarBtnItem;
        pButton->m_nType = static_cast<E_MonthCalendarBtnType>(i);
        pButton->m_bIsButton = TRUE;
        pButton->m_rcItem = kButtons[i].rc;
        m_vecBtnItems.push_back(pButton);
    }
    CBitmap* pictures = CFreeUIHelper::LaterControlSkins().calendarBitmaps;
    m_bmpBkSrc.Attach(pictures[kBackgroundPicture].GetSafeHandle());
    RecolourCopy(m_bmpBk, m_bmpBkSrc);
    for (int i = 0; i < MCBT_NONE; ++i) {
        const stButtonLook& look = kButtons[i];
        // An entry with -1 has no pictures; using it would read before the start of the array.
        if (look.nNormal >= 0)
            SetTopBtnImage(static_cast<E_MonthCalendarBtnType>(i), pictures[look.nPressed], pictures[look.nNormal], pictures[look.nHot]);
    }
    // Needs the cells built above. The parent gets its first WM_FREEUI_CALENDARCHANGED from here,
    // while the window is still being created.
    SetShowMonth(m_tmToday);
    return 0;
}

void CFreeMonthCalendar::Recolour()
{
    // Each colour is computed from its unchanged source, so repeated scheme changes do not add up.
    // The two text colours are copied without recolouring.
    m_crBack = CFreeUIHelper::ColorizeColor(m_crBackSrc);
    m_crBorder = CFreeUIHelper::ColorizeColor(m_crBorderSrc);
    m_crMarkedFill = CFreeUIHelper::ColorizeColor(m_crMarkedFillSrc);
    m_crMarkedFrame = CFreeUIHelper::ColorizeColor(m_crMarkedFrameSrc);
    m_crTodayFill = CFreeUIHelper::ColorizeColor(m_crTodayFillSrc);
    m_crTodayFrame = CFreeUIHelper::ColorizeColor(m_crTodayFrameSrc);
    m_crText = m_crTextSrc;
    m_crWeekendText = m_crWeekendTextSrc;
}

BOOL CFreeMonthCalendar::SetShiftRGB(int, int, int)
{
    // Nothing is invalidated here, so the new colours show at the next paint.
    RecolourCopy(m_bmpBk, m_bmpBkSrc);
    for (CMonthCalendarBtnItem* pButton : m_vecBtnItems)
        pButton->SetShiftRGB(0, 0, 0);
    Recolour();
    return TRUE;
}

BOOL CFreeMonthCalendar::SetColorize(BYTE, BYTE, float)
{
    return SetShiftRGB(0, 0, 0);
}

BOOL CFreeMonthCalendar::SetBright(int, int)
{
    return SetShiftRGB(0, 0, 0);
}

void CFreeMonthCalendar::SetShowMonth(CTime tm)
{
    // The month is not checked against m_tmMin and m_tmMax here; Step does that for the arrows.
    m_tmShow = tm;
    SetMonthDay(tm);
    // SendMessage returns only after the parent has handled it, so days it marks in its handler
    // are already part of the repaint requested below.
    if (m_pParent)
        m_pParent->SendMessage(WM_FREEUI_CALENDARCHANGED);
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CFreeMonthCalendar::SetMonthDay(CTime tm)
{
    if (!WY_CHECK(m_bCreated, "0"))
        return;
    int nYear = tm.GetYear(), nMonth = tm.GetMonth();
    int nDays = GetDaysOfMonth(tm);
    // The number of blanks before day 1. For a month starting on a Wednesday, GetDayOfWeek gives 4
    // and nFirst is 3: day 1 lands in column 3 and day 5 starts the second row.
    int nFirst = CTime(nYear, nMonth, 1, 0, 0, 0).GetDayOfWeek() - 1;
    int nDay = 0;
    for (int i = 0; i < kDayCells; ++i) {
        CMonthCalendarDayItem* pCell = m_vecDayItems[i];
        int nRow = i / 7, nColumn = i % 7;
        if ((nRow == 0 && nColumn < nFirst) || nDay >= nDays) {
            // The rectangle is not reset, so HitTest can still return an empty cell; callers have
            // to look at the state.
            pCell->m_nState = CMonthCalendarDayItem::STATE_EMPTY;
            pCell->m_tmDay = CTime();
            continue;
        }
        ++nDay;
        // This also wipes a mark left from the month shown before.
        pCell->m_nState = CMonthCalendarDayItem::STATE_NORMAL;
        pCell->m_tmDay = CTime(nYear, nMonth, nDay, 0, 0, 0);
        int nLeft = m_rcDays.left + m_szDayCell.cx * nColumn, nTop = m_rcDays.top + m_szDayCell.cy * nRow;
        pCell->m_rcItem = CRect(nLeft, nTop, nLeft + m_szDayCell.cx, nTop + m_szDayCell.cy);
    }
}

void CFreeMonthCalendar::SetMarkedDays(std::vector<CTime> days)
{
    for (const CTime& tm : days) {
        for (CMonthCalendarDayItem* pCell : m_vecDayItems) {
            if (pCell->m_nState == CMonthCalendarDayItem::STATE_EMPTY)
                continue;
            // Only the calendar date counts, not the time. Days outside the shown month match no
            // cell, and marks from earlier calls stay.
            if (pCell->m_tmDay.GetYear() == tm.GetYear() && pCell->m_tmDay.GetMonth() == tm.GetMonth() &&
                pCell->m_tmDay.GetDay() == tm.GetDay()) {
                pCell->m_nState = CMonthCalendarDayItem::STATE_MARKED;
                break;
            }
        }
    }
    if (GetSafeHwnd())
        InvalidateRect(&m_rcDays, TRUE);
}

void CFreeMonthCalendar::SetTopBtnImage(E_MonthCalendarBtnType nType, CBitmap& pressed, CBitmap& normal, CBitmap& hot)
{
    if (!WY_CHECK(m_bCreated, "0") || nType >= MCBT_NONE)
        return;
    m_vecBtnItems[nType]->SetImages(pressed, normal, hot);
}

int CFreeMonthCalendar::GetDaysOfMonth(const CTime& tm)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int nYear = tm.GetYear(), nMonth = tm.GetMonth();
    // Century years are leap years only when divisible by 400: 2000 gives 29 days for February,
    // 1900 gives 28.
    bool bLeap = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
    return nMonth == 2 && bLeap ? 29 : kDays[nMonth - 1];
}

void CFreeMonthCalendar::Step(E_MonthCalendarBtnType nType)
{
    int nYear = m_tmShow.GetYear(), nMonth = m_tmShow.GetMonth();
    bool bForward = nType == MCBT_NEXT_MONTH || nType == MCBT_NEXT_YEAR;
    switch (nType) {
    case MCBT_PREV_YEAR: --nYear; break;
    case MCBT_NEXT_YEAR: ++nYear; break;
    case MCBT_PREV_MONTH:
        // Going back from January makes the month 0, which becomes December of the year before;
        // the forward case wraps at 13 in the same way.
        if (--nMonth == 0) {
            nMonth = 12;
            --nYear;
        }
        break;
    case MCBT_NEXT_MONTH:
        if (++nMonth == 13) {
            nMonth = 1;
            ++nYear;
        }
        break;
    default: return;
    }
    // The day is kept within the target month: 31 January steps to February.
    int nDays = GetDaysOfMonth(CTime(nYear, nMonth, 1, 0, 0, 0));
    // The shortened day is what m_tmShow then holds, so stepping from 31 January over a 28-day
    // February arrives at 28 March.
    int nDay = m_tmShow.GetDay() < nDays ? m_tmShow.GetDay() : nDays;
    CTime target(nYear, nMonth, nDay, 0, 0, 0);
    // Only the limit in the direction of travel is tested, so a month set beyond one limit can
    // still be stepped back towards the range.
    if (bForward ? m_tmMax < target : target < m_tmMin)
        return;
    SetShowMonth(target);
}

CMonthCalendarItemBase* CFreeMonthCalendar::HitTest(CPoint point) const
{
    if (m_rcDays.PtInRect(point)) {
        // PtInRect leaves out the right and bottom edges, so a pixel on the border of two
        // adjoining cells belongs to just one of them.
        for (CMonthCalendarDayItem* pCell : m_vecDayItems) {
            if (pCell->m_rcItem.PtInRect(point))
                return pCell;
        }
        return nullptr;
    }
    if (m_rcTopBar.PtInRect(point)) {
        for (CMonthCalendarBtnItem* pButton : m_vecBtnItems) {
            if (pButton->m_rcItem.PtInRect(point))
                return pButton;
        }
    }
    return nullptr;
}

void CFreeMonthCalendar::InvalidateItem(CMonthCalendarItemBase* pItem)
{
    // Null is accepted so that callers can pass a previous hot or pressed item without a test.
    if (pItem)
        InvalidateRect(&pItem->m_rcItem, TRUE);
}

void CFreeMonthCalendar::DrawCalendar(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    CDC dc;
    dc.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
    CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
    if (m_bmpBk.GetSafeHandle())
        CFreeUIHelper::DrawImage(&dc, &m_bmpBk, 0, 0);
    else
        FillAndFrame(&dc, rc, m_crBack, m_crBorder);
    dc.SetBkMode(TRANSPARENT);
    CFont* pOldFont = dc.SelectObject(g_pDefaultFont);
    for (CMonthCalendarBtnItem* pButton : m_vecBtnItems)
        pButton->Draw(&dc, this);
    // Columns 0 and 6 are Sunday and Saturday, the same order in which SetMonthDay places the
    // days.
    for (int i = 0; i < 7; ++i) {
        int nLeft = m_rcWeekHeader.left + m_szWeekCell.cx * i;
        CRect rcCell(nLeft, m_rcWeekHeader.top, nLeft + m_szWeekCell.cx, m_rcWeekHeader.top + m_szWeekCell.cy);
        dc.SetTextColor(i == 0 || i == 6 ? m_crWeekendText : m_crText);
        dc.DrawText(kWeekdayCaptions[i], &rcCell, kDrawCentred);
    }
    for (CMonthCalendarDayItem* pCell : m_vecDayItems)
        pCell->Draw(&dc, this);
    dc.SetTextColor(m_crText);
    CRect rcTip = m_rcTip;
    dc.DrawText(m_strTip, &rcTip, kDrawCentred);
    dc.SelectObject(pOldFont);
    pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &dc, 0, 0, SRCCOPY);
    // GDI does not delete a bitmap that is still selected, and bitmap is destroyed before dc, so
    // the old one goes back in first.
    dc.SelectObject(pOldBitmap);
}

void CFreeMonthCalendar::OnPaint()
{
    CPaintDC dc(this);
    DrawCalendar(&dc);
}

BOOL CFreeMonthCalendar::OnEraseBkgnd(CDC*)
{
    // Painting copies the whole client area from the off-screen bitmap, so erasing beforehand
    // would only cause flicker.
    return FALSE;
}

void CFreeMonthCalendar::OnMouseMove(UINT, CPoint point)
{
    CMonthCalendarItemBase* pHit = HitTest(point);
    if (pHit == m_pHotItem) {
        Default();
        return;
    }
    CMonthCalendarItemBase* pOld = m_pHotItem;
    // Invalidating only queues a paint, so the old item and the new one are both drawn with the
    // pointer set here.
    m_pHotItem = pHit;
    InvalidateItem(pOld);
    if (!pHit) {
        m_strTip.Empty();
    } else {
        InvalidateItem(pHit);
        // This flag stands in for a type check: the static_cast to a day cell is valid only for
        // items that are not buttons.
        if (!pHit->m_bIsButton) {
            auto* pCell = static_cast<CMonthCalendarDayItem*>(pHit);
            // An empty cell has no date for GetTipText to format, so it is handled before that
            // call.
            if (pCell->m_nState == CMonthCalendarDayItem::STATE_EMPTY) {
                m_strTip.Empty();
                Default();
                return;
            }
            ::SetCursor(pCell->m_nState == CMonthCalendarDayItem::STATE_MARKED ? m_hHandCursor : m_hArrowCursor);
        }
        m_strTip = pHit->GetTipText();
    }
    InvalidateRect(&m_rcTip, TRUE);
    Default();
}

BOOL CFreeMonthCalendar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_pHotItem || m_pHotItem->m_bIsButton)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    if (static_cast<CMonthCalendarDayItem*>(m_pHotItem)->m_nState == CMonthCalendarDayItem::STATE_MARKED)
        ::SetCursor(m_hHandCursor);
    // TRUE stops further cursor handling, which would otherwise replace the cursor OnMouseMove
    // chose for the day cell.
    return TRUE;
}

void CFreeMonthCalendar::OnLButtonDown(UINT, CPoint point)
{
    CMonthCalendarItemBase* pHit = HitTest(point);
    if (pHit) {
        CMonthCalendarItemBase* pOld = m_pPressedItem;
        // A second press on the item still recorded as pressed clears it; this can happen when the
        // release did not reach this window, as OnLButtonUp resets the pointer.
        m_pPressedItem = pHit == pOld ? nullptr : pHit;
        InvalidateItem(pHit);
        if (pOld != pHit)
            InvalidateItem(pOld);
        // Days are reported on the press, not the release. WPARAM carries the cell itself, which
        // the calendar owns and refills on a month change, so a parent must copy the date to keep
        // it.
        if (!pHit->m_bIsButton && static_cast<CMonthCalendarDayItem*>(pHit)->m_nState != CMonthCalendarDayItem::STATE_EMPTY &&
            m_pParent)
            m_pParent->SendMessage(WM_FREEUI_CALENDARDAYCLICK, reinterpret_cast<WPARAM>(pHit));
    }
    Default();
}

void CFreeMonthCalendar::OnLButtonUp(UINT, CPoint point)
{
    // The item under the release point gets the click; m_pPressedItem only steers the drawing.
    if (CMonthCalendarItemBase* pHit = HitTest(point))
        pHit->OnClick(this);
    CMonthCalendarItemBase* pOld = m_pPressedItem;
    m_pPressedItem = nullptr;
    InvalidateItem(pOld);
    Default();
}

void CFreeMonthCalendar::OnActivateApp(BOOL bActive, DWORD)
{
    if (!WY_CHECK(m_pParent, "m_pParent"))
        return;
    Default();
    // Switching to another application only hides the calendar; the window and its month remain
    // and can be shown again.
    if (!bActive)
        ShowWindow(SW_HIDE);
}

void CFreeMonthCalendar::OnKillFocus(CWnd*)
{
    Default();
    // Losing the focus closes it like a popup, so whoever shows the calendar must also give it the
    // focus for this to work.
    ShowWindow(SW_HIDE);
}
