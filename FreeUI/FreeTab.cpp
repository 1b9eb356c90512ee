/*
 * Draws a strip of tabs along the top or left edge of a window and shows the active tab's page in
 * the rest of it. Mouse handlers keep the hovered, pressed and active indices, and painting
 * derives each tab's look from those three. A click switches pages at once or starts a timed
 * slide, then tells the page's parent. Skin bitmaps are held as source and coloured copy side by
 * side; drawing uses the copies, so a load has to be followed by the colour step. Tabs have no
 * position until RecalcLayout runs with a window and at least one tab.
 */
#include "FreeUI/FreeTab.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "WySystem/Log.h"

IMPLEMENT_DYNAMIC(CFreeTab, CWnd)

BEGIN_MESSAGE_MAP(CFreeTab, CWnd)
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {

// DT_NOPREFIX keeps an ampersand in a caption as a plain character instead of an underline mark.
const UINT kCaptionFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS;
const UINT kSlideMs = 10;
const UINT kTipMs = 1000;

// The report names the line of the check that failed, not this one.
void Report(const char* pszExpr, const char* pszFunction, int nLine)
{
    appAssertReleaseReport(pszExpr, pszFunction, __FILE__, nLine);
}

// Slots 1, 3 and 5 are the coloured left, middle and right pieces that Draw uses; the sources in
// 0, 2 and 4 are not checked here.
bool SetComplete(const CFreeBitmapSet& set)
{
    if (set.size() < 6)
        return false;
    for (int i = 1; i < 6; i += 2) {
        if (!set[i] || !set[i]->GetSafeHandle())
            return false;
    }
    return true;
}

void LoadInto(CBitmap& bitmap, HINSTANCE hInst, UINT nID)
{
    // The old handle goes first because Attach expects an empty object. If the load fails the
    // bitmap stays empty, which the GetSafeHandle checks elsewhere detect.
    bitmap.DeleteObject();
    HANDLE h = AfxLoadScreenBitmap(hInst, MAKEINTRESOURCEW(nID));
    if (h)
        bitmap.Attach(static_cast<HBITMAP>(h));
}

} // namespace

// -- one tab ----------------------------------------------------------------

void CFreeTabItem::Draw(CDC* pDC, int nIndex, CFreeTab* pTab)
{
    if (!pDC || !pTab) {
        Report(!pDC ? "pDC" : "pTab", __PRETTY_FUNCTION__, __LINE__);
        return;
    }
    CRect r = m_rcItem;
    pDC->FillSolidRect(&r, RGB(255, 255, 255));
    // A pressed tab already looks active, before the release has decided whether the switch takes
    // place.
    const bool bActive = nIndex == pTab->m_nActiveTab || nIndex == pTab->m_nPressTab;
    const CFreeBitmapSet& set = bActive ? pTab->m_vecActiveBmps
                                        : (nIndex == pTab->m_nHoverTab ? pTab->m_vecHoverBmps : pTab->m_vecNormalBmps);
    if (SetComplete(set)) {
        SIZE left = CFreeUIHelper::GetBitmapSize(set[1].get());
        SIZE right = CFreeUIHelper::GetBitmapSize(set[5].get());
        // The end pieces keep their own width and the middle piece is tiled between them. A tab
        // from 0 to 100 with a left piece of 4 and a right piece of 6 gets its middle from 4 to
        // 94.
        CFreeUIHelper::DrawImage(pDC, set[1].get(), r.left, r.top);
        CFreeUIHelper::DrawImage(pDC, set[5].get(), r.right - right.cx, r.top);
        CFreeUIHelper::TileImage(set[3].get(), pDC, r.left + left.cx, r.top, r.right - right.cx, r.bottom);
    } else {
        Report("FALSE", __PRETTY_FUNCTION__, __LINE__);
    }
    DrawIconAndCaption(pDC, nIndex, pTab);
    if (!pTab->m_bShowDropDown || nIndex != pTab->m_nActiveTab)
        return;
    // Only the active tab gets this far. Pressed wins over hovered, and with neither there is no
    // button picture at all.
    CBitmap* pDrop = nullptr;
    if (pTab->m_bDropDownPressed)
        pDrop = &pTab->m_bmpDropDown;
    else if (nIndex == pTab->m_nHoverTab)
        pDrop = &pTab->m_bmpDropHover;
    if (!pDrop)
        return;
    if (!pDrop->GetSafeHandle()) {
        Report("FALSE", __PRETTY_FUNCTION__, __LINE__);
        return;
    }
    CFreeUIHelper::DrawImage(pDC, pDrop, r.right - CFreeUIHelper::GetBitmapSize(pDrop).cx, r.top);
}

// Content mode 1 draws the caption alone, 0 the image alone, and other values draw both. Mode 1 is
// handled first because it needs no image list.
void CFreeTabItem::DrawIconAndCaption(CDC* pDC, int nIndex, CFreeTab* pTab)
{
    const CRect r = m_rcItem;
    if (pTab->m_nContentMode == 1) {
        CFont* pOld = pDC->SelectObject(g_pDefaultFont);
        CSize text = pDC->GetTextExtent(m_strCaption, m_strCaption.GetLength());
        CRect rcText(r.left + (r.Width() - text.cx) / 2, r.top + (r.Height() - text.cy) / 2, 0, 0);
        rcText.right = rcText.left + text.cx;
        rcText.bottom = rcText.top + text.cy;
        pDC->SetBkMode(TRANSPARENT);
        pDC->DrawText(m_strCaption, &rcText, kCaptionFormat);
        pDC->SelectObject(pOld);
        return;
    }
    IMAGEINFO info = {};
    // The size is taken from the active image whichever image is drawn later, so the images of a
    // tab should be equally large. Without a usable list or active image, modes other than 1 draw
    // no caption either.
    CImageList* pList = pTab->m_pItemImgsList.get();
    if (!pList || !pList->GetSafeHandle() || !::ImageList_GetImageInfo(pList->GetSafeHandle(), m_nActiveImage, &info))
        return;
    const int cx = info.rcImage.right - info.rcImage.left, cy = info.rcImage.bottom - info.rcImage.top;
    int nImage = m_nImage;
    if (nIndex == pTab->m_nActiveTab || nIndex == pTab->m_nPressTab)
        nImage = m_nActiveImage;
    else if (nIndex == pTab->m_nHoverTab)
        nImage = m_nHoverImage;
    const int y = r.top + (r.Height() - cy) / 2;
    if (pTab->m_nContentMode == 0) {
        ::ImageList_Draw(pList->GetSafeHandle(), nImage, pDC->GetSafeHdc(), r.left + (r.Width() - cx) / 2, y, ILD_NORMAL);
        return;
    }
    CFont* pOld = pDC->SelectObject(g_pDefaultFont);
    CSize text = pDC->GetTextExtent(m_strCaption, m_strCaption.GetLength());
    // Image, a gap of 2 and caption are centred as one block. In a tab 100 wide with an image of
    // 16 and a text of 40, the image starts at 21 and the text runs from 39 to 79, leaving 21 on
    // both sides.
    int x = r.left + (r.Width() - text.cx - cx - 2) / 2;
    ::ImageList_Draw(pList->GetSafeHandle(), nImage, pDC->GetSafeHdc(), x, y, ILD_NORMAL);
    CRect rcText(x + cx + 2, r.top + (r.Height() - text.cy) / 2, x + cx + 2 + text.cx, r.top + (r.Height() - text.cy) / 2 + text.cy);
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(m_strCaption, &rcText, kCaptionFormat);
    // The shared font must be out of the DC again before the caller goes on with it.
    pDC->SelectObject(pOld);
}

// Tells only the drop-down strip at the right edge from the rest of the tab. It doesn't check that
// the point lies in the tab at all; OnLButtonDown finds the tab with TabFromPoint first. Without a
// coloured drop-down bitmap the whole tab counts as TAB_HIT_TAB.
E_TAB_HIT_TYPE CFreeTabItem::HitTest(const CPoint& pt, CFreeTab* pTab)
{
    if (!pTab) {
        Report("pTab", __PRETTY_FUNCTION__, __LINE__);
        return TAB_HIT_NONE;
    }
    if (!pTab->m_bmpDropDown.GetSafeHandle())
        return TAB_HIT_TAB;
    CRect rcDrop(m_rcItem.right - CFreeUIHelper::GetBitmapSize(&pTab->m_bmpDropDown).cx, m_rcItem.top, m_rcItem.right,
                 m_rcItem.bottom);
    return rcDrop.PtInRect(pt) ? TAB_HIT_DROPDOWN : TAB_HIT_TAB;
}

// -- the bar ------------------------------------------------------------------

CFreeTab::CFreeTab()
{
    CFreeUIHelper::RegisterWindowClass(L"FreeTab");
    LoadColorizeParam();
}

CFreeTab::~CFreeTab()
{
    if (m_tip.m_hWnd)
        m_tip.DestroyWindow();
}

// Null for an index out of range, which lets the setters below ignore a bad index quietly.
CFreeTabItem* CFreeTab::GetTab(int nIndex) const
{
    return IsValid(nIndex) ? m_vecTabs[nIndex].get() : nullptr;
}

// Adds the tab at the end; the last argument is not used. The layout is redone because automatic
// tab sizes depend on the number of tabs.
bool CFreeTab::InsertTab(CWnd* pWnd, LPCWSTR lpszCaption, int)
{
    if (!pWnd)
        Report("pWnd", __PRETTY_FUNCTION__, __LINE__);
    auto pItem = std::make_unique<CFreeTabItem>();
    pItem->m_pWnd = pWnd;
    pItem->m_strCaption = lpszCaption ? lpszCaption : L"";
    m_vecTabs.push_back(std::move(pItem));
    RecalcLayout();
    return true;
}

void CFreeTab::SetTabDescption(LPCWSTR lpszText, int nIndex)
{
    if (CFreeTabItem* pItem = GetTab(nIndex))
        pItem->m_strDescription = lpszText ? lpszText : L"";
}

void CFreeTab::SetTabImage(int nImage, int nActiveImage, int nHoverImage, int nIndex)
{
    CFreeTabItem* pItem = GetTab(nIndex);
    if (!pItem)
        return;
    pItem->m_nImage = nImage;
    pItem->m_nActiveImage = nActiveImage;
    pItem->m_nHoverImage = nHoverImage;
}

void CFreeTab::SetImageList(CImageList* pList)
{
    // The list is kept by pointer and read again at each colour change, so it has to outlive its
    // use by this bar.
    m_pItemImgsSrc = pList;
    RebuildImageList();
}

void CFreeTab::RebuildImageList()
{
    if (!m_pItemImgsSrc)
        return;
    // The copy is made afresh from the source each time, so successive colour changes don't add up
    // on an already coloured list.
    m_pItemImgsList = std::make_unique<CImageList>();
    // Before the window exists this is a DC of the screen, so an image list can be set before
    // creation.
    CClientDC dc(m_hWnd ? this : nullptr);
    CFreeUIHelper::GetColorizeImageList(&dc, m_pItemImgsSrc, m_pItemImgsList.get());
}

// Also reports a bad index, so it belongs where an active tab is expected; use IsValid for a plain
// question.
bool CFreeTab::CheckActive() const
{
    if (!IsValid(m_nActiveTab)) {
        Report("(m_nActiveTab >= 0) && (m_nActiveTab < static_cast<int>(m_vecTabs.size()))", __PRETTY_FUNCTION__,
               __LINE__);
        return false;
    }
    return true;
}

void CFreeTab::RecalcLayout()
{
    if (m_vecTabs.empty() || !m_hWnd)
        return;
    CRect q;
    GetClientRect(&q);
    const int n = GetTabCount();
    if (m_bHorizontal) {
        // A width of -1 shares the client width evenly, and the last tab takes the rounding
        // remainder. With 100 pixels and 3 tabs, w is 33 and the tabs run 0-33, 33-66 and 66-100.
        // With a fixed width, too, the last tab ends at the client edge.
        int w = m_nTabWidth == -1 ? q.Width() / n : m_nTabWidth;
        for (int i = 0; i < n; ++i)
            m_vecTabs[i]->m_rcItem.SetRect(q.left + i * w, q.top, i == n - 1 ? q.right : q.left + (i + 1) * w, q.top + m_nTabHeight);
    } else {
        // The vertical strip swaps the roles: the height may be -1 for an even share, while
        // m_nTabWidth is the thickness of the strip.
        int h = m_nTabHeight == -1 ? q.Height() / n : m_nTabHeight;
        for (int i = 0; i < n; ++i)
            m_vecTabs[i]->m_rcItem.SetRect(q.left, q.top + i * h, q.left + m_nTabWidth, i == n - 1 ? q.bottom : q.top + (i + 1) * h);
    }
    // The page has to follow every layout change, since its rectangle depends on the client size.
    if (!CheckActive())
        return;
    CWnd* pPage = m_vecTabs[m_nActiveTab]->m_pWnd;
    if (pPage && pPage->m_hWnd) {
        CRect rc;
        GetTabWndRect(&rc);
        PlacePage(pPage, rc);
    }
}

// Converts a rectangle from the bar's client coordinates to those of the page's real parent, which
// is what MoveWindow expects. Pages may be siblings of the bar rather than its children; for a
// child nothing changes.
void CFreeTab::_GetChildActualPos(CWnd* pChildWnd, RECT* lprcChildWnd)
{
    if (!pChildWnd || !lprcChildWnd) {
        Report(!pChildWnd ? "pChildWnd" : "lprcChildWnd", __PRETTY_FUNCTION__, __LINE__);
        return;
    }
    HWND hParent = ::GetParent(pChildWnd->m_hWnd);
    if (hParent == m_hWnd)
        return;
    ::MapWindowPoints(m_hWnd, hParent, reinterpret_cast<POINT*>(lprcChildWnd), 2);
}

void CFreeTab::PlacePage(CWnd* pPage, const CRect& rcInBar)
{
    CRect rc = rcInBar;
    _GetChildActualPos(pPage, &rc);
    pPage->MoveWindow(&rc, TRUE);
}

// Switches from code, without a slide and without WM_FREEUI_TAB_ACTIVATED. -1 selects the first
// tab; another bad index returns 0 and changes nothing. Passing the active index again still
// shows, focuses and places its page, but doesn't repaint the strip.
int CFreeTab::SetActiveTab(int nIndex)
{
    if (nIndex == -1)
        nIndex = 0;
    if (!IsValid(nIndex))
        return 0;
    CRect rc;
    GetTabWndRect(&rc);
    CFreeTabItem* pNew = m_vecTabs[nIndex].get();
    if (nIndex != m_nActiveTab && IsValid(m_nActiveTab)) {
        CWnd* pOld = m_vecTabs[m_nActiveTab]->m_pWnd;
        if (pOld && pOld->m_hWnd)
            pOld->ShowWindow(SW_HIDE);
    }
    // A tab whose page has no window yet can still become active; only the page handling is
    // skipped.
    if (pNew->m_pWnd && pNew->m_pWnd->m_hWnd) {
        pNew->m_pWnd->ShowWindow(SW_SHOWNORMAL);
        pNew->m_pWnd->SetFocus();
        PlacePage(pNew->m_pWnd, rc);
    }
    if (nIndex != m_nActiveTab) {
        m_nActiveTab = nIndex;
        Invalidate(TRUE);
    }
    return 1;
}

CWnd* CFreeTab::GetActiveWnd()
{
    if (!CheckActive())
        return nullptr;
    return m_vecTabs[m_nActiveTab]->m_pWnd;
}

// For -1 the active tab is used. With a bad index or no loaded drop-down bitmap, lpRect is left as
// the caller had it.
void CFreeTab::GetDropDownRect(RECT* lpRect, int nIndex)
{
    if (!lpRect) {
        Report("lpRect", __PRETTY_FUNCTION__, __LINE__);
        return;
    }
    if (nIndex == -1)
        nIndex = m_nActiveTab;
    if (!IsValid(nIndex) || !m_bmpDropDownSrc.GetSafeHandle())
        return;
    const CRect& r = m_vecTabs[nIndex]->m_rcItem;
    ::SetRect(lpRect, r.right - CFreeUIHelper::GetBitmapSize(&m_bmpDropDownSrc).cx, r.top, r.right, r.bottom);
}

// The client area less the strip, in the bar's own coordinates. A horizontal bar of 300 by 200
// with tabs 24 high gives 0, 24, 300, 200.
void CFreeTab::GetTabWndRect(RECT* lprcTabWnd)
{
    if (!lprcTabWnd) {
        Report("lprcTabWnd", __PRETTY_FUNCTION__, __LINE__);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    if (m_bHorizontal)
        ::SetRect(lprcTabWnd, 0, m_nTabHeight, rc.Width(), rc.Height());
    else
        ::SetRect(lprcTabWnd, m_nTabWidth, 0, rc.Width(), rc.Height());
}

// -- skins --------------------------------------------------------------------

void CFreeTab::LoadBitmapSet(CFreeBitmapSet& set, HINSTANCE hInst, UINT idLeft, UINT idMiddle, UINT idRight)
{
    // The set alternates source and coloured copy: 0 and 1 left, 2 and 3 middle, 4 and 5 right.
    // Existing bitmap objects are reused on a reload, and only the sources are filled here.
    if (set.size() != 6) {
        set.clear();
        for (int i = 0; i < 6; ++i)
            set.push_back(std::make_unique<CBitmap>());
    }
    LoadInto(*set[0], hInst, idLeft);
    LoadInto(*set[2], hInst, idMiddle);
    LoadInto(*set[4], hInst, idRight);
}

void CFreeTab::CopyBitmapFromOld(CFreeBitmapSet& set)
{
    if (set.size() >= 7)
        Report("vec.size() < 7", __PRETTY_FUNCTION__, __LINE__);
}

void CFreeTab::LoadNormalTabBitmaps(HINSTANCE hInst)
{
    LoadColorizeParam();
    LoadBitmapSet(m_vecNormalBmps, hInst, 391, 388, 394);
    // Has to follow the load, which leaves the copies in the odd slots untouched.
    UpdateColorize();
}

void CFreeTab::LoadActiveTabBitmaps(HINSTANCE hInst)
{
    LoadColorizeParam();
    LoadBitmapSet(m_vecActiveBmps, hInst, 393, 387, 390);
    UpdateColorize();
}

void CFreeTab::LoadHoverTabBitmaps(HINSTANCE hInst)
{
    LoadColorizeParam();
    LoadBitmapSet(m_vecHoverBmps, hInst, 392, 389, 395);
    UpdateColorize();
}

void CFreeTab::LoadSkinBitmaps(HINSTANCE hInst)
{
    LoadColorizeParam();
    LoadInto(m_bmpDropHoverSrc, hInst, 406);
    LoadInto(m_bmpDropDownSrc, hInst, 405);
    // The copies of the previous skin are dropped before new ones are made from the sources just
    // loaded.
    m_bmpDropHover.DeleteObject();
    m_bmpDropDown.DeleteObject();
    CreateColorizeBitmaps();
    UpdateColorize();
}

// Gives the colour code each source together with the copy it belongs to. The pointers refer into
// the sets and hold only as long as those bitmaps exist. A set not loaded yet is empty and adds no
// pairs; the two drop-down pairs are always present.
std::vector<stColorizeCopy> CFreeTab::ColorizeCopies()
{
    std::vector<stColorizeCopy> pairs;
    for (CFreeBitmapSet* pSet : {&m_vecNormalBmps, &m_vecHoverBmps, &m_vecActiveBmps}) {
        for (size_t i = 0; i + 1 < pSet->size(); i += 2)
            pairs.push_back({(*pSet)[i].get(), (*pSet)[i + 1].get()});
    }
    pairs.push_back({&m_bmpDropHoverSrc, &m_bmpDropHover});
    pairs.push_back({&m_bmpDropDownSrc, &m_bmpDropDown});
    return pairs;
}

BOOL CFreeTab::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    BOOL bDone = CFreeColorizeCopies::SetShiftRGB(nShiftR, nShiftG, nShiftB);
    // The tab images are not among the pairs from ColorizeCopies, so each colour setter has to
    // rebuild them itself. This happens whatever the base call returned.
    RebuildImageList();
    return bDone;
}

BOOL CFreeTab::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    BOOL bDone = CFreeColorizeCopies::SetColorize(byHue, bySaturation, fAmount);
    RebuildImageList();
    return bDone;
}

BOOL CFreeTab::SetBright(int nBright, int nContrast)
{
    BOOL bDone = CFreeColorizeCopies::SetBright(nBright, nContrast);
    RebuildImageList();
    return bDone;
}

// -- painting and the mouse ---------------------------------------------------

BOOL CFreeTab::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area, so erasing first would only cause flicker.
    return TRUE;
}

void CFreeTab::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // The strip is composed in memory and copied in one go, so half-drawn tabs never reach the
    // screen.
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.FillSolidRect(&rc, RGB(255, 255, 255));
    for (int i = 0; i < GetTabCount(); ++i)
        m_vecTabs[i]->Draw(&mem, i, this);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // A bitmap can't be deleted while selected in a DC, and the local bitmap is destroyed before
    // the memory DC.
    mem.SelectObject(pOld);
}

void CFreeTab::OnSize(UINT, int, int)
{
    Default();
    RecalcLayout();
}

int CFreeTab::TabFromPoint(const CPoint& pt) const
{
    for (int i = 0; i < GetTabCount(); ++i) {
        // PtInRect leaves out the right and bottom edges, so a shared border belongs to one tab:
        // with tabs 0-33 and 33-66, x = 33 is in the second.
        if (m_vecTabs[i]->m_rcItem.PtInRect(pt))
            return i;
    }
    return -1;
}

void CFreeTab::InvalidateTab(int nIndex)
{
    // Callers rely on this check and pass -1 freely for "no tab".
    if (IsValid(nIndex))
        InvalidateRect(&m_vecTabs[nIndex]->m_rcItem, TRUE);
}

void CFreeTab::OnMouseMove(UINT, CPoint point)
{
    Default();
    // A leave request is used up once WM_MOUSELEAVE arrives, so it is renewed with each move.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 1};
    ::TrackMouseEvent(&tme);
    _TestInvalidateTab(&point);
}

void CFreeTab::OnMouseLeave()
{
    // The message carries no position. A cursor outside the tabs yields -1 below, which clears the
    // hover look and the tip.
    POINT pt = FreeUICursorInClient(m_hWnd);
    _TestInvalidateTab(&pt);
}

void CFreeTab::_TestInvalidateTab(POINT* lpPoint)
{
    if (!lpPoint) {
        Report("lpPoint", __PRETTY_FUNCTION__, __LINE__);
        return;
    }
    int t = TabFromPoint(*lpPoint);
    if (t == -1) {
        HideTip();
    }
    if (t != m_nHoverTab) {
        // Both the tab left and the tab entered change their look. m_nHoverTab is stored only at
        // the end because the old index is needed here.
        InvalidateTab(m_nHoverTab);
        InvalidateTab(t);
        if (t != m_nTipTab)
            ArmTip(t);
    } else if (t == m_nActiveTab && m_bShowDropDown) {
        InvalidateTab(t);
    }
    m_nHoverTab = t;
}

// An ordinary press captures the mouse so that the release arrives even outside the bar. A press
// on the active tab's drop-down button is handled completely here, with no capture. On an inactive
// tab the same spot sends nothing and leaves m_nPressTab set, so OnLButtonUp can take the release
// as a click on the tab.
void CFreeTab::OnLButtonDown(UINT, CPoint point)
{
    Default();
    m_nPressTab = TabFromPoint(point);
    if (!IsValid(m_nPressTab)) {
        SetCapture();
        return;
    }
    HideTip();
    CFreeTabItem* pItem = m_vecTabs[m_nPressTab].get();
    InvalidateTab(m_nPressTab);
    if (!m_bShowDropDown || pItem->HitTest(point, this) != TAB_HIT_DROPDOWN) {
        SetCapture();
        return;
    }
    m_bDropDownPressed = true;
    if (m_nPressTab == m_nActiveTab && pItem->m_pWnd && pItem->m_pWnd->m_hWnd) {
        // Drawn pressed while the owner handles the press (shows its menu).
        UpdateWindow();
        if (HWND hParent = ::GetParent(pItem->m_pWnd->m_hWnd))
            ::SendMessageW(hParent, WM_FREEUI_TAB_DROPDOWN, 0, 0);
    }
    // SendMessageW returns only when the owner has finished, so the button can go back to its
    // normal look now.
    m_bDropDownPressed = false;
    POINT pt = FreeUICursorInClient(m_hWnd);
    CRect rcDrop;
    GetDropDownRect(&rcDrop, m_nActiveTab);
    // The cursor may have moved while the owner was busy, so its position is read anew. If it is
    // still on the button, the press is forgotten and OnLButtonUp ignores a release; clearing the
    // hover index makes the next move count as entering the tab.
    if (m_nPressTab == m_nActiveTab && rcDrop.PtInRect(pt)) {
        m_nPressTab = -1;
        m_nHoverTab = -1;
    }
    InvalidateTab(m_nActiveTab);
}

void CFreeTab::OnLButtonUp(UINT, CPoint point)
{
    // Every press but one on a drop-down button captures the mouse; the
    // release of a drop-down press is no click.
    const bool bCaptured = ::GetCapture() == m_hWnd;
    ::ReleaseCapture();
    Default();
    m_bDropDownPressed = false;
    if (!bCaptured && m_nPressTab == -1)
        return;
    // Leaving the pressed tab before the release cancels the click. The hover index serves as the
    // current tab because mouse moves keep it up to date.
    if (m_nPressTab != -1 && m_nPressTab != m_nHoverTab) {
        HideTip();
        InvalidateTab(m_nPressTab);
        m_nPressTab = -1;
        return;
    }
    int t = TabFromPoint(point);
    // Keeps the tab drawn as active while the messages below are handled; it is cleared at the
    // end.
    m_nPressTab = t;
    if (t == -1)
        return;
    HideTip();
    CFreeTabItem* pItem = m_vecTabs[t].get();
    if (t == m_nActiveTab) {
        ::SendMessageW(pItem->m_pWnd ? pItem->m_pWnd->m_hWnd : nullptr, WM_FREEUI_TAB_RECLICK, 0, 0);
    } else {
        if (!CheckActive())
            return;
        // The old index is saved because it is needed for the page switch and for repainting after
        // m_nActiveTab has changed.
        int nOld = m_nActiveTab;
        if (m_bAnimate)
            StartSlide(nOld, t);
        else
            _SwitchActiveTab(t, nOld);
        // The strip shows the new tab as active at once, even if its page is still to slide in.
        // The parent is likewise told at the start of a slide, with the tab index in lParam,
        // whereas a second click on the active tab goes to the page itself.
        m_nActiveTab = t;
        InvalidateTab(nOld);
        InvalidateTab(t);
        if (pItem->m_pWnd && pItem->m_pWnd->m_hWnd) {
            if (HWND hParent = ::GetParent(pItem->m_pWnd->m_hWnd))
                ::SendMessageW(hParent, WM_FREEUI_TAB_ACTIVATED, 0, t);
        }
    }
    m_nPressTab = -1;
    InvalidateTab(t);
}

// Exchanges the pages only; m_nActiveTab is left to the caller. It also ends a slide, where it
// puts the new page exactly in place.
void CFreeTab::_SwitchActiveTab(int nNew, int nOld)
{
    if (!IsValid(nNew) || !IsValid(nOld)) {
        Report("FALSE", __PRETTY_FUNCTION__, __LINE__);
        return;
    }
    CWnd* pNew = m_vecTabs[nNew]->m_pWnd;
    CWnd* pOld = m_vecTabs[nOld]->m_pWnd;
    if (pNew && pNew->m_hWnd) {
        pNew->ShowWindow(SW_SHOWNORMAL);
        pNew->SetFocus();
        CRect rc;
        GetTabWndRect(&rc);
        PlacePage(pNew, rc);
    }
    // The old page is hidden after the new one is shown, so the area isn't bare in between. Two
    // tabs may share one page, which must then stay visible.
    if (pOld && pOld->m_hWnd && pOld != pNew)
        pOld->ShowWindow(SW_HIDE);
}

void CFreeTab::StartSlide(int nFrom, int nTo)
{
    if (m_bAnimating)
        return;
    // From here the slide runs on timer ticks: each one lets _DoAnimation draw a step from the
    // offset kept in the members.
    FreeUIInput().SetTimer(m_hWnd, TIMER_SLIDE, kSlideMs);
    m_nAnimFrom = nFrom;
    m_nAnimTo = nTo;
    m_nAnimOffset = 0;
    m_bAnimating = true;
}

void CFreeTab::_DoAnimation()
{
    if (!IsValid(m_nAnimFrom) || !IsValid(m_nAnimTo)) {
        Report("FALSE", __PRETTY_FUNCTION__, __LINE__);
        return;
    }
    CWnd* pOld = m_vecTabs[m_nAnimFrom]->m_pWnd;
    CWnd* pNew = m_vecTabs[m_nAnimTo]->m_pWnd;
    if (!pOld || !pOld->m_hWnd || !pNew || !pNew->m_hWnd)
        return;
    CRect p;
    GetTabWndRect(&p);
    const int w = p.Width(), k = m_nAnimOffset;
    // Each tick moves the pages by a fifth of the width. With w = 500 the steps are drawn at 0,
    // 100, 200, 300 and 400; at 500 the test 500 < 600 holds and the slide ends.
    if (w < k + w / 5) {
        FreeUIInput().KillTimer(m_hWnd, TIMER_SLIDE);
        // Needs both indices, so it has to come before they are reset.
        _SwitchActiveTab(m_nAnimTo, m_nAnimFrom);
        m_nAnimFrom = m_nAnimTo = -1;
        m_nAnimOffset = 0;
        m_bAnimating = false;
        return;
    }
    CRect rcOld, rcNew;
    // Towards a lower index the pages move right, otherwise left. With the page area from 0 to 500
    // and k = 100, the old page is at 100 to 600 and the new one at -400 to 100; the other way
    // they are at -100 to 400 and 400 to 900.
    if (m_nAnimTo < m_nAnimFrom) {
        rcOld.SetRect(p.left + k, p.top, p.left + w + k, p.bottom);
        rcNew.SetRect(k - w, p.top, k, p.bottom);
    } else {
        rcOld.SetRect(p.left - k, p.top, p.right - k, p.bottom);
        rcNew.SetRect(p.right - k, p.top, p.right - k + w, p.bottom);
    }
    PlacePage(pOld, rcOld);
    PlacePage(pNew, rcNew);
    // Shown only after it has been placed, so it doesn't flash up at its former position. The
    // focus is taken once, on the first step.
    if (!pNew->IsWindowVisible()) {
        pNew->ShowWindow(SW_SHOWNORMAL);
        pNew->SetFocus();
    }
    m_nAnimOffset += w / 5;
}

// -- the description tip ------------------------------------------------------

void CFreeTab::HideTip()
{
    if (m_tip.m_hWnd && m_tip.IsWindowVisible())
        m_tip.ShowWindow(SW_HIDE);
    // With no tab noted, a show timer that still fires displays nothing.
    m_nTipTab = -1;
}

// Called when the hovered tab changes, not on moves within a tab, so the delay counts from
// entering the tab.
void CFreeTab::ArmTip(int nIndex)
{
    HideTip();
    if (!IsValid(nIndex))
        return;
    m_nTipTab = nIndex;
    FreeUIInput().SetTimer(m_hWnd, TIMER_TIP_SHOW, kTipMs);
}

void CFreeTab::_ForceShowTip()
{
    if (m_bDropDownPressed || !IsValid(m_nTipTab)) {
        HideTip();
        return;
    }
    // The tip window is created on first use and afterwards only hidden and shown.
    if (!m_tip.m_hWnd)
        m_tip.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"FreeTip", L"", WS_POPUP | WS_CHILD, 0, 0, 0, 0, m_hWnd, nullptr);
    const CString& text = m_vecTabs[m_nTipTab]->m_strDescription;
    if (!text.IsEmpty()) {
        // The focus is put back afterwards in case showing the tip moves it; typing in the page
        // must not be interrupted.
        HWND hFocus = ::GetFocus();
        m_tip.m_strText = text;
        m_tip.ShowTip();
        m_tip.ShowWindow(SW_SHOWNOACTIVATE);
        if (hFocus)
            ::SetFocus(hFocus);
    }
    // The one-time show delay gives way to the watch timer. For a tab without a description no tip
    // is visible, so the watch ends at its first tick.
    FreeUIInput().KillTimer(m_hWnd, TIMER_TIP_SHOW);
    FreeUIInput().SetTimer(m_hWnd, TIMER_TIP_WATCH, kTipMs);
}

void CFreeTab::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_SLIDE:
        _DoAnimation();
        break;
    case TIMER_TIP_SHOW:
        _ForceShowTip();
        break;
    case TIMER_TIP_WATCH:
        // A check by cursor position closes the tip even if no mouse message reports that the
        // cursor has left the tabs.
        if (TabFromPoint(FreeUICursorInClient(m_hWnd)) == -1)
            HideTip();
        // The watch stops itself once the tip is gone, whoever hid it.
        if (!m_tip.m_hWnd || !m_tip.IsWindowVisible())
            FreeUIInput().KillTimer(m_hWnd, TIMER_TIP_WATCH);
        break;
    default:
        break;
    }
    Default();
}
