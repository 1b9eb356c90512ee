/*
 * Keeps a list of tabs, each with a label, a button rectangle and a page pointer, and switches
 * between their pages. Inserting or removing a tab updates m_vecTabs and m_nTabCount together,
 * calls OnTabsChanged, then RecalcLayout, which works out the button rectangles and one shared
 * page rectangle from the active index. The mouse handlers turn a point into a tab index, and a
 * click ends in SetActiveTab, which lays out or slides and then gives the new page the focus.
 * Buttons are drawn from the stored rectangles, so a new height, border or visibility shows only
 * after the next RecalcLayout.
 */
#include "FreeUI/wyTabWnd.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/MemDC.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(wyTabWnd, CWnd)

BEGIN_MESSAGE_MAP(wyTabWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {

// The expression and function name tell the failed checks apart, since the line number passed on
// is the one inside this helper.
void Report(const char* pszExpr, const char* pszFunction)
{
    appAssertReleaseReport(pszExpr, pszFunction, __FILE__, __LINE__);
}

} // namespace

// Maps into the page's parent because that need not be the tab window. A page without a parent
// gives a null target, which MapWindowPoints takes as the screen, matching what MoveWindow expects
// for a top-level window.
void FreeUIPlaceTabPage(CWnd* pPage, const RECT* rect, wyTabWnd* pTabWnd)
{
    if (!pPage || !pPage->m_hWnd || !rect || !pTabWnd)
        return;
    // Mapped in a copy: RecalcLayout hands the same m_rcPage to one page after another, so it must
    // stay unchanged.
    CRect rc = *rect;
    ::MapWindowPoints(pTabWnd->m_hWnd, ::GetParent(pPage->m_hWnd), reinterpret_cast<POINT*>(&rc), 2);
    pPage->MoveWindow(&rc, TRUE);
}

wyTabWnd::wyTabWnd() = default;

// Still calls GetWnd on the pages, so the page objects must outlive this window unless
// DetachAllTab was called first.
wyTabWnd::~wyTabWnd()
{
    CleanUp();
}

BOOL wyTabWnd::Create(CWnd* pParent, UINT nID, const RECT& rect)
{
    // The class has no background brush; OnPaint fills the whole client area itself.
    LPCWSTR pszClass = AfxRegisterWndClass(0);
    if (!CWnd::Create(pszClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, pParent, nID))
        return FALSE;
    // A system cursor loaded with a null instance is shared, so it is never destroyed here.
    m_hHandCursor = ::LoadCursorW(nullptr, IDC_HAND);
    return TRUE;
}

// Null for a bad index, a tab without a page, or a page whose window does not exist, so callers
// can pass -1 and test only the result.
CWnd* wyTabWnd::PageWnd(int nIndex) const
{
    if (!IsValid(nIndex) || !m_vecTabs[nIndex]->pPage)
        return nullptr;
    CWnd* pWnd = m_vecTabs[nIndex]->pPage->GetWnd();
    return pWnd && pWnd->m_hWnd ? pWnd : nullptr;
}

// Takes g_pDefaultFont on first use unless m_pFont is already set, and keeps it from then on. The
// font is borrowed, not deleted here.
CFont* wyTabWnd::Font()
{
    if (!m_pFont)
        m_pFont = g_pDefaultFont;
    return m_pFont;
}

void wyTabWnd::InsertTab(IChildTabWnd* pPage, UINT nLabelID, int nIndex, UINT nData, bool)
{
    if (!pPage) {
        Report("pNewWnd", __PRETTY_FUNCTION__);
        return;
    }
    CWnd* pWnd = pPage->GetWnd();
    // A page window with control ID -1 is refused; a page that has no window yet is let through.
    if (pWnd && pWnd->m_hWnd && pWnd->GetDlgCtrlID() == -1) {
        Report("FALSE", __PRETTY_FUNCTION__);
        return;
    }
    CString label;
    label.LoadString(nLabelID);
    InsertTab(pPage, label, nIndex, nData, true);
}

void wyTabWnd::InsertTab(IChildTabWnd* pPage, LPCWSTR lpszTabLabel, int nIndex, UINT nData, bool bActivate)
{
    if (!pPage)
        Report("pNewWnd", __PRETTY_FUNCTION__);
    if (!lpszTabLabel)
        Report("lpszTabLabel != NULL", __PRETTY_FUNCTION__);
    if (m_hWnd && !IsWindowVisible())
        ShowWindow(SW_SHOW);
    // Any index outside the list appends: with 3 tabs, both -1 and 7 become 3.
    if (nIndex < 0 || nIndex > m_nTabCount)
        nIndex = m_nTabCount;
    auto pInfo = std::make_unique<TabInfo>();
    pInfo->strLabel = lpszTabLabel ? lpszTabLabel : L"";
    pInfo->nData = nData;
    pInfo->pPage = pPage;
    m_vecTabs.insert(m_vecTabs.begin() + nIndex, std::move(pInfo));
    ++m_nTabCount;
    // Called once the list and the count agree again but before the layout, so an override sees
    // the new tab with its button rectangle still empty.
    OnTabsChanged();
    RecalcLayout(bActivate);
    if (bActivate)
        SetActiveTab(nIndex);
    if (CWnd* pActive = PageWnd(m_nActiveTab))
        pActive->BringWindowToTop();
}

int wyTabWnd::RemoveTab(int nIndex, int nRelayout)
{
    if (nIndex < 0 || nIndex >= m_nTabCount)
        return 0;
    // The last remaining tab goes through RemoveAllTabs, which also destroys its page window. In
    // the other cases only the TabInfo is freed and the page window is left as it is.
    if (m_nTabCount == 1) {
        RemoveAllTabs();
        return 1;
    }
    m_vecTabs.erase(m_vecTabs.begin() + nIndex);
    --m_nTabCount;
    int nNext = -1;
    if (m_nActiveTab > nIndex) {
        // The same page stays active one place further up.
        --m_nActiveTab;
    } else if (m_nActiveTab == nIndex) {
        // With 3 tabs, removing active tab 1 picks min(1, 1) = 1, the tab that moved into its
        // place; removing active tab 2 picks min(2, 1) = 1, the new last.
        nNext = std::min(nIndex, m_nTabCount - 1);
        // Without this reset, SetActiveTab would find nNext equal to the active index in the first
        // of those cases and return without showing the page.
        m_nActiveTab = -1;
    }
    OnTabsChanged();
    if (nRelayout)
        RecalcLayout(true);
    if (nNext != -1)
        SetActiveTab(nNext);
    return 1;
}

void wyTabWnd::RemoveAllTabs()
{
    // Runs backwards so that tab i is always the last element when pop_back drops it. m_nTabCount
    // keeps its old value until the loop ends, because PageWnd checks the index against it.
    for (int i = m_nTabCount - 1; i >= 0; --i) {
        if (CWnd* pWnd = PageWnd(i))
            pWnd->DestroyWindow();
        m_vecTabs.pop_back();
    }
    m_nActiveTab = -1;
    m_nTabCount = 0;
    OnTabsChanged();
    RecalcLayout(true);
}

// Forgets the tabs without touching their windows, for an owner that goes on using the pages. It
// neither lays out nor repaints.
void wyTabWnd::DetachAllTab()
{
    m_vecTabs.clear();
    m_nActiveTab = -1;
    m_nTabCount = 0;
}

// Destroys the page windows like RemoveAllTabs, but calls neither OnTabsChanged nor RecalcLayout;
// from the destructor, a derived override could no longer be reached.
void wyTabWnd::CleanUp()
{
    for (int i = 0; i < m_nTabCount; ++i) {
        if (CWnd* pWnd = PageWnd(i))
            pWnd->DestroyWindow();
    }
    DetachAllTab();
}

int wyTabWnd::ShowTab(int nIndex)
{
    if (!IsValid(nIndex))
        return 0;
    if (m_vecTabs[nIndex]->bVisible)
        return 1;
    // Counted before the flag is set, or the tab being shown would count itself.
    const bool bNoneVisible = GetVisibleTabsNum() == 0;
    m_vecTabs[nIndex]->bVisible = TRUE;
    RecalcLayout(true);
    // If other tabs were visible, this passes the index that is already active and SetActiveTab
    // returns at once, so the current page stays.
    SetActiveTab(bNoneVisible ? nIndex : m_nActiveTab);
    return 1;
}

int wyTabWnd::GetVisibleTabsNum() const
{
    int n = 0;
    for (const auto& pTab : m_vecTabs)
        n += pTab->bVisible ? 1 : 0;
    return n;
}

// Returns -1 between buttons too: they are laid out h + 1 apart, which leaves a one-pixel gap.
int wyTabWnd::GetTabFromPoint(CPoint& point) const
{
    for (int i = 0; i < m_nTabCount; ++i) {
        if (m_vecTabs[i]->bVisible && m_vecTabs[i]->rcButton.PtInRect(point))
            return i;
    }
    return -1;
}

// A hidden tab gives 0 and an empty rect; a bad index gives 0 and leaves rect unchanged.
int wyTabWnd::GetTabRect(int nIndex, CRect& rect) const
{
    if (!IsValid(nIndex))
        return 0;
    if (!m_vecTabs[nIndex]->bVisible) {
        rect.SetRectEmpty();
        return 0;
    }
    rect = m_vecTabs[nIndex]->rcButton;
    return 1;
}

// Does nothing for -1 or a hidden tab, so the mouse handlers pass old and new indices unchecked.
// UpdateWindow paints at once instead of waiting for the queue.
void wyTabWnd::InvalidateTab(int nIndex)
{
    CRect rc;
    if (!GetTabRect(nIndex, rc))
        return;
    InvalidateRect(&rc, TRUE);
    UpdateWindow();
}

// Compares the page interface pointers, not their windows, and gives -1 for null or an unknown
// page.
int wyTabWnd::GetTabItemIDByWnd(IChildTabWnd* pPage) const
{
    if (!pPage)
        return -1;
    for (int i = 0; i < m_nTabCount; ++i) {
        if (m_vecTabs[i]->pPage == pPage)
            return i;
    }
    return -1;
}

// Stacks buttons from the top down to the active one, and places the rest against the bottom edge.
// Example: client 200 x 300, border 0, height 24, three visible tabs, tab 1 active. The inner area
// is 1 to 299; buttons 0 and 1 start at 1 and 26, the page runs from 51 to 299 - 25 + 1 = 275, and
// button 2 starts at 276. With no visible active tab the buttons simply stack from the top.
void wyTabWnd::RecalcLayout(bool bRedraw)
{
    if (!m_hWnd || m_nButtonHeight == 0)
        return;
    const int h = m_nButtonHeight;
    CRect inner;
    GetClientRect(&inner);
    inner.DeflateRect(m_nBorder + 1, m_nBorder + 1);
    m_rcPage = inner;
    if (GetVisibleTabsNum() > 0) {
        m_rcPage.top += 1;
        m_rcPage.bottom -= 1;
        int y = inner.top;
        for (int i = 0; i < m_nTabCount; ++i) {
            TabInfo& tab = *m_vecTabs[i];
            tab.rcButton.SetRect(inner.left, y, inner.right + 1, y + h);
            if (!tab.bVisible) {
                // An empty rectangle keeps a hidden tab from being drawn, and y is not advanced,
                // so it takes no space.
                tab.rcButton.SetRectEmpty();
                continue;
            }
            if (i != m_nActiveTab) {
                y += h + 1;
                continue;
            }
            int nAfter = 0;
            for (int j = i + 1; j < m_nTabCount; ++j)
                nAfter += m_vecTabs[j]->bVisible ? 1 : 0;
            m_rcPage.top = y + h + 1;
            m_rcPage.bottom = inner.bottom - (h + 1) * nAfter + 1;
            y = m_rcPage.bottom + 1;
        }
    }
    // Pages that are not active get the rectangle as well, so they are already in place when
    // shown.
    for (const auto& pTab : m_vecTabs) {
        if (pTab->bVisible && pTab->pPage)
            pTab->pPage->SetTabRect(&m_rcPage, this);
    }
    if (bRedraw && GetParent())
        GetParent()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

int wyTabWnd::SetActiveTab(int nIndex)
{
    if (!IsValid(nIndex))
        return 0;
    if (nIndex == m_nActiveTab)
        return 1;
    const int nOld = m_nActiveTab;
    CWnd* pOld = PageWnd(nOld);
    // Set before the layout below, since RecalcLayout opens the page gap after the active index.
    m_nActiveTab = nIndex;
    CWnd* pNew = PageWnd(nIndex);
    if (!m_vecTabs[nIndex]->pPage) {
        Report("FALSE", __PRETTY_FUNCTION__);
        return 0;
    }
    // No old page window means there is nothing to slide over, as for the first tab or after
    // RemoveTab reset the index.
    if (!pOld) {
        RecalcLayout(true);
        if (pNew) {
            pNew->ShowWindow(SW_SHOW);
            pNew->SetFocus();
            pNew->BringWindowToTop();
        }
    } else {
        Slide(nIndex, nOld);
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return 1;
}

// Needs a live window on the old page. Going from tab 0 to 2 moves buttons 1 and 2 up while the
// old page loses height at its bottom; going from 2 to 0 moves them down while it shrinks from the
// top. The call returns only when the whole movement is over.
void wyTabWnd::Slide(int nNew, int nOld)
{
    CWnd* pOld = PageWnd(nOld);
    IChildTabWnd* pOldPage = m_vecTabs[nOld]->pPage;
    const int d = nNew < nOld ? SLIDE_STEP : -SLIDE_STEP;
    CRect r;
    pOld->GetWindowRect(&r);
    ScreenToClient(&r);
    // Whole steps only: a page 250 high gives 250 / 60 = 4 steps, and RecalcLayout below settles
    // the last 10 pixels.
    const int nSteps = std::abs(r.Height() / d);
    const int nFirst = nNew < nOld ? nNew + 1 : nOld + 1;
    const int nLast = nNew < nOld ? nOld : nNew;
    // While child windows are clipped out, buttons could not be painted across the area of the
    // pages. The style goes before the DC is taken and comes back after the inner block has
    // released it.
    ModifyStyle(WS_CLIPCHILDREN, 0, SWP_NOREDRAW);
    {
        CClientDC dc(this);
        CFont* pOldFont = dc.SelectObject(Font());
        dc.SetBkMode(TRANSPARENT);
        for (int step = 0; step < nSteps; ++step) {
            if (nNew < nOld)
                r.top += d;
            else
                r.bottom += d;
            pOldPage->SetTabRect(&r, this);
            for (int i = nFirst; i <= nLast; ++i) {
                if (!m_vecTabs[i]->bVisible)
                    continue;
                m_vecTabs[i]->rcButton.OffsetRect(0, d);
                DrawTabButton(dc, i);
            }
            ::Sleep(1);
        }
        dc.SelectObject(pOldFont);
    }
    ModifyStyle(0, WS_CLIPCHILDREN, SWP_NOREDRAW);
    pOld->ShowWindow(SW_HIDE);
    // Replaces the shifted button rectangles with exact ones; the active index is already the new
    // tab.
    RecalcLayout(true);
    if (CWnd* pNew = PageWnd(nNew)) {
        pNew->ShowWindow(SW_SHOWNORMAL);
        pNew->SetFocus();
        pNew->BringWindowToTop();
        pNew->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }
}

void wyTabWnd::DrawTabButton(CDC& dc, int nIndex)
{
    if (!IsValid(nIndex)) {
        Report("pTab", __PRETTY_FUNCTION__);
        return;
    }
    const TabInfo& tab = *m_vecTabs[nIndex];
    CRect rc = tab.rcButton;
    if (rc.IsRectEmpty())
        return;
    // Pressed wins over hover and hover over active, so the active tab shows the hover images
    // while the mouse is on it.
    CBitmap* pSet = m_bmpNormal;
    if (nIndex == m_nPressedTab)
        pSet = m_bmpActive;
    else if (nIndex == m_nHoverTab)
        pSet = m_bmpHover;
    else if (nIndex == m_nActiveTab)
        pSet = m_bmpActive;
    // The end images keep their width and the middle is tiled between them: for a button from 1 to
    // 200 with ends 5 wide, from 6 to 195. If one of the three is missing, the button gets a flat
    // fill instead.
    if (pSet[0].GetSafeHandle() && pSet[1].GetSafeHandle() && pSet[2].GetSafeHandle()) {
        SIZE left = CFreeUIHelper::GetBitmapSize(&pSet[0]);
        SIZE right = CFreeUIHelper::GetBitmapSize(&pSet[2]);
        CFreeUIHelper::DrawImage(&dc, &pSet[0], rc.left, rc.top);
        CFreeUIHelper::DrawImage(&dc, &pSet[2], rc.right - right.cx, rc.top);
        CFreeUIHelper::TileImage(&pSet[1], &dc, rc.left + left.cx, rc.top, rc.right - right.cx, rc.bottom);
    } else {
        dc.FillSolidRect(&rc, m_clrBackground);
    }
    UINT uAlign = DT_CENTER;
    if (m_nTextAlign == 0)
        uAlign = DT_LEFT;
    else if (m_nTextAlign == 2)
        uAlign = DT_RIGHT;
    COLORREF crOld = dc.SetTextColor(m_clrText);
    CFont* pOldFont = dc.SelectObject(Font());
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(tab.strLabel, &rc, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | uAlign);
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOldFont);
    dc.SetTextColor(crOld);
}

void wyTabWnd::SetTabImages(HINSTANCE hInst, UINT nNormalLeft, UINT nNormalMid, UINT nNormalRight, UINT nHoverLeft,
                            UINT nHoverMid, UINT nHoverRight, UINT nActiveLeft, UINT nActiveMid, UINT nActiveRight)
{
    LoadColorizeParam();
    const UINT ids[9] = {nNormalLeft, nNormalMid, nNormalRight, nHoverLeft, nHoverMid, nHoverRight, nActiveLeft, nActiveMid, nActiveRight};
    CBitmap* sets[3] = {m_bmpNormalSrc, m_bmpHoverSrc, m_bmpActiveSrc};
    for (int i = 0; i < 9; ++i) {
        // i / 3 picks the set and i % 3 the part: i = 5 is the right end of the hover set.
        CBitmap& bitmap = sets[i / 3][i % 3];
        // Attach needs an empty CBitmap, so the old one is freed first; this lets the images be
        // set again.
        bitmap.DeleteObject();
        if (HANDLE h = AfxLoadScreenBitmap(hInst, MAKEINTRESOURCEW(ids[i])))
            bitmap.Attach(static_cast<HBITMAP>(h));
    }
    CreateColorizeBitmaps();
    UpdateColorize();
}

// Pairs each loaded source bitmap with the one DrawTabButton paints from. The pointers lead into
// this object, so they are valid only as long as it lives.
std::vector<stColorizeCopy> wyTabWnd::ColorizeCopies()
{
    std::vector<stColorizeCopy> pairs;
    for (int i = 0; i < 3; ++i) {
        pairs.push_back({&m_bmpNormalSrc[i], &m_bmpNormal[i]});
        pairs.push_back({&m_bmpHoverSrc[i], &m_bmpHover[i]});
        pairs.push_back({&m_bmpActiveSrc[i], &m_bmpActive[i]});
    }
    return pairs;
}

void wyTabWnd::OnPaint()
{
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    CMemDC dc(&paint, rc);
    dc.FillRect(&rc, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))));
    if (m_nBorder > 0) {
        const int b = m_nBorder;
        CBrush* pOld = dc.SelectObject(CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
        if (!pOld)
            Report("pOldBrush != NULL", __PRETTY_FUNCTION__);
        dc.PatBlt(0, 0, b, rc.Height(), PATCOPY);
        dc.PatBlt(0, 0, rc.Width(), b, PATCOPY);
        dc.PatBlt(rc.Width() - b - 1, 0, b + 1, rc.Height(), PATCOPY);
        dc.PatBlt(0, rc.Height() - b, rc.Width(), b, PATCOPY);
        if (pOld)
            dc.SelectObject(pOld);
    }
    dc.SetBkMode(TRANSPARENT);
    if (GetVisibleTabsNum() > 0) {
        for (int i = 0; i < m_nTabCount; ++i)
            DrawTabButton(dc, i);
    }
    if (IsValid(m_nActiveTab) && m_vecTabs[m_nActiveTab]->bVisible) {
        // The page is a child window that this paint does not cover, so it is queued for its own
        // repaint.
        if (CWnd* pPage = PageWnd(m_nActiveTab))
            pPage->Invalidate(TRUE);
    }
}

void wyTabWnd::OnSize(UINT, int, int)
{
    Default();
    RecalcLayout(true);
    if (CWnd* pPage = PageWnd(m_nActiveTab))
        pPage->Invalidate(TRUE);
}

// Passes the focus on to the active page, so that keyboard input reaches it and not the tab
// window.
void wyTabWnd::OnSetFocus(CWnd*)
{
    Default();
    if (!IsValid(m_nActiveTab))
        return;
    if (CWnd* pPage = PageWnd(m_nActiveTab))
        pPage->SetFocus();
    else
        Report("FALSE", __PRETTY_FUNCTION__);
}

void wyTabWnd::OnLButtonDown(UINT, CPoint point)
{
    Default();
    int i = GetTabFromPoint(point);
    if (i != m_nPressedTab) {
        int nOld = m_nPressedTab;
        m_nPressedTab = i;
        InvalidateTab(nOld);
        InvalidateTab(i);
    }
    // Capture brings the button-up here even when the mouse is released outside the window;
    // OnLButtonUp ends it.
    SetCapture();
}

// The tab under the release point counts: the active one gets WM_FREEUI_TABRECLICK, another one is
// first offered to the parent.
void wyTabWnd::OnLButtonUp(UINT, CPoint point)
{
    ::ReleaseCapture();
    Default();
    int i = GetTabFromPoint(point);
    if (i != -1 && i == m_nActiveTab) {
        if (CWnd* pPage = PageWnd(i))
            pPage->SendMessage(WM_FREEUI_TABRECLICK, 0, 0);
    } else if (i != -1) {
        if (GetParent()->SendMessage(WM_FREEUI_TABCHANGING, 0, i) != -1)
            SetActiveTab(i);
    }
    int nPressed = m_nPressedTab;
    // Cleared after the switch, so a pressed tab keeps its active look during the slide.
    m_nPressedTab = -1;
    InvalidateTab(nPressed);
}

void wyTabWnd::OnMouseMove(UINT, CPoint point)
{
    // A leave request is used up once WM_MOUSELEAVE is sent, so each move renews it; otherwise the
    // hover look would stick after the mouse left.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    int i = GetTabFromPoint(point);
    if (i != m_nHoverTab) {
        int nOld = m_nHoverTab;
        m_nHoverTab = i;
        InvalidateTab(nOld);
        InvalidateTab(i);
    }
    Default();
}

void wyTabWnd::OnMouseLeave()
{
    int nOld = m_nHoverTab;
    m_nHoverTab = -1;
    InvalidateTab(nOld);
}

BOOL wyTabWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    if (m_nHoverTab != -1 && m_hHandCursor) {
        ::SetCursor(m_hHandCursor);
        // TRUE ends the processing; going on to Default could replace the hand cursor.
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}
