/*
 * Draws a row of tabs in one static control from two indexes, the hovered and the selected tab,
 * which decide the image each tab gets. SetTabCount has to come first, as it sizes the parallel
 * arrays of rectangles, texts, icons and images that the other setters index. The mouse handlers
 * change an index and invalidate the tabs concerned, and OnPaint then builds the picture from that
 * state. Each image is held twice, as loaded and as the copy that is drawn and may be recoloured.
 */
#include "IM/Skin/SkinTab.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/MemDC.h"
#include "WySystem/Log.h"

BEGIN_MESSAGE_MAP(CSkinTab, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
const int kIconSize = 16;

// The source's picture into a copy of its own size.
void PlainCopy(CBitmap& source, CBitmap& copy)
{
    copy.DeleteObject();
    if (!source.GetSafeHandle())
        return;
    SIZE size = CFreeUIHelper::GetBitmapSize(&source);
    CClientDC screen(nullptr);
    // The copy is made compatible with the screen, not with the memory DC: a new memory DC holds a
    // monochrome bitmap, and a copy made from it would lose its colours.
    copy.CreateCompatibleBitmap(&screen, size.cx, size.cy);
    CDC from, to;
    from.CreateCompatibleDC(&screen);
    to.CreateCompatibleDC(&screen);
    CBitmap* pOldFrom = from.SelectObject(&source);
    CBitmap* pOldTo = to.SelectObject(&copy);
    to.BitBlt(0, 0, size.cx, size.cy, &from, 0, 0, SRCCOPY);
    // Both bitmaps are taken out again because one still selected in a DC can neither be selected
    // into another nor deleted.
    from.SelectObject(pOldFrom);
    to.SelectObject(pOldTo);
}

void LoadPair(CBitmap& source, CBitmap& copy, HMODULE hModule, UINT nID)
{
    // Attach needs a CBitmap without a handle, so the old image goes first. When nothing loads,
    // PlainCopy leaves the copy empty as well and DrawTabImage skips it.
    source.DeleteObject();
    source.Attach(AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(nID)));
    PlainCopy(source, copy);
}

// Rectangles that merely touch, such as 0 to 10 and 10 to 20, do not meet, and an empty one meets
// nothing. A tab is therefore not drawn until SetRect has given it an area.
bool Meets(const CRect& rc, const CRect& rcUpdate)
{
    CRect rcCommon;
    return rcCommon.IntersectRect(&rc, &rcUpdate) != FALSE;
}
} // namespace

CSkinTab::CSkinTab()
{
    LoadColorizeParam();
}

CSkinTab::~CSkinTab()
{
    FreeIcons();
}

// The vector holds bare handles and would not free them itself; an entry is null for a tab without
// an icon.
void CSkinTab::FreeIcons()
{
    for (HICON hIcon : m_icons)
        if (hIcon)
            ::DestroyIcon(hIcon);
    m_icons.clear();
}

void CSkinTab::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // Without SS_NOTIFY a static control lets the mouse through to its parent, and neither
    // hovering nor clicking would reach the handlers below.
    ModifyStyle(0, SS_NOTIFY);
}

// Rectangles, icons and images start afresh too, so they must be set again. Going from 5 tabs to 3
// drops a selection of 4 but keeps one of 2.
void CSkinTab::SetTabCount(int nCount)
{
    nCount = std::max(nCount, 0);
    // Stored before the checks further down, since IsValidTab compares with it.
    m_nTabCount = nCount;
    m_rects.assign(nCount, CRect());
    FreeIcons();
    m_icons.assign(nCount, nullptr);
    m_images.clear();
    // A CBitmap cannot be copied, so each tab's set lives behind a pointer.
    for (int i = 0; i < nCount; ++i)
        m_images.push_back(std::make_unique<stTabImages>());
    m_texts.assign(nCount, CString());
    if (!IsValidTab(m_nSelectedTab))
        m_nSelectedTab = -1;
    if (!IsValidTab(m_nHoverTab))
        m_nHoverTab = -1;
}

void CSkinTab::SetRect(int nIndex, const RECT& rect)
{
    if (!WY_CHECK(IsValidTab(nIndex), "nIndex < m_nTabCount"))
        return;
    m_rects[nIndex] = rect;
}

void CSkinTab::SetText(int nIndex, LPCWSTR lpszText)
{
    if (!WY_CHECK(IsValidTab(nIndex), "nIndex < m_nTabCount"))
        return;
    m_texts[nIndex] = lpszText ? lpszText : L"";
}

CString CSkinTab::GetText(int nIndex) const
{
    return IsValidTab(nIndex) ? m_texts[nIndex] : CString();
}

CRect CSkinTab::GetTabRect(int nIndex) const
{
    return IsValidTab(nIndex) ? m_rects[nIndex] : CRect();
}

void CSkinTab::SetSkin(int nIndex, HMODULE hModule, UINT nNormalID, UINT nHoverID, UINT nSelectedID)
{
    LoadColorizeParam();
    if (!WY_CHECK(IsValidTab(nIndex), "false"))
        return;
    stTabImages& images = *m_images[nIndex];
    LoadPair(images.normalSrc, images.normal, hModule, nNormalID);
    LoadPair(images.hoverSrc, images.hover, hModule, nHoverID);
    LoadPair(images.selectedSrc, images.selected, hModule, nSelectedID);
    // LoadPair has just put plain copies in place, so recolouring must follow loading. With
    // colouring off, the plain copies are what is drawn.
    if (m_bColorizeEnabled) {
        CreateColorizeBitmaps();
        UpdateColorize();
    }
}

void CSkinTab::SetBkImage(HMODULE hModule, UINT nID)
{
    LoadColorizeParam();
    LoadPair(m_bmpBackSrc, m_bmpBack, hModule, nID);
    if (m_bColorizeEnabled) {
        CreateColorizeBitmaps();
        UpdateColorize();
    }
}

// The pointers lead into the sets that SetTabCount destroys, so a list taken before that call must
// not be used after it.
std::vector<stColorizeCopy> CSkinTab::ColorizeCopies()
{
    std::vector<stColorizeCopy> copies;
    for (auto& pImages : m_images) {
        copies.push_back({&pImages->normalSrc, &pImages->normal});
        copies.push_back({&pImages->hoverSrc, &pImages->hover});
        copies.push_back({&pImages->selectedSrc, &pImages->selected});
    }
    copies.push_back({&m_bmpBackSrc, &m_bmpBack});
    return copies;
}

void CSkinTab::DrawTabImage(CDC* pDC, CBitmap* pBitmap, const RECT& rcTab)
{
    if (!pBitmap || !pBitmap->GetSafeHandle())
        return;
    CRect rc(rcTab);
    if (m_nLeftCapWidth == 0 && m_nRightCapWidth == 0) {
        CFreeUIHelper::StretchImage(pBitmap, pDC, rc.left, rc.top, rc.right, rc.bottom);
        return;
    }
    SIZE size = CFreeUIHelper::GetBitmapSize(pBitmap);
    CDC dcImage;
    dcImage.CreateCompatibleDC(pDC);
    CBitmap* pOld = dcImage.SelectObject(pBitmap);
    pDC->BitBlt(rc.left, rc.top, m_nLeftCapWidth, size.cy, &dcImage, 0, 0, SRCCOPY);
    pDC->BitBlt(rc.right - m_nRightCapWidth, rc.top, m_nRightCapWidth, size.cy, &dcImage, size.cx - m_nRightCapWidth, 0, SRCCOPY);
    // With a 20 pixel wide image, caps of 5 and a tab 100 wide, the middle 10 pixels are stretched
    // over 90. When the caps use up the whole image, no middle is drawn.
    int nMiddle = size.cx - m_nLeftCapWidth - m_nRightCapWidth;
    if (nMiddle > 0)
        pDC->StretchBlt(rc.left + m_nLeftCapWidth, rc.top, rc.Width() - m_nLeftCapWidth - m_nRightCapWidth, rc.Height(), &dcImage,
                        m_nLeftCapWidth, 0, nMiddle, size.cy, SRCCOPY);
    dcImage.SelectObject(pOld);
}

void CSkinTab::DrawTabIcon(CDC* pDC, int nIndex)
{
    HICON hIcon = nIndex < static_cast<int>(m_icons.size()) ? m_icons[nIndex] : nullptr;
    if (!hIcon)
        return;
    const CRect& rc = m_rects[nIndex];
    POINT pt = {0, 0};
    if (m_nIconMode == ICON_CENTER_TOP)
        pt = {(rc.right - rc.left - 15) / 2, rc.top + 4};
    else if (m_nIconMode == ICON_LEFT)
        pt = {rc.left + 2, (rc.bottom - rc.top - 15) / 2};
    ::DrawIconEx(pDC->m_hDC, pt.x, pt.y, hIcon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
}

void CSkinTab::DrawTabText(CDC* pDC, int nIndex)
{
    // The selected tab keeps the normal text colour even under the mouse.
    bool bHoverColour = m_bHoverTextColor && nIndex == m_nHoverTab && nIndex != m_nSelectedTab;
    pDC->SetTextColor(bHoverColour ? m_crHoverText : m_crText);
    CFont* pFont = m_pFont ? m_pFont : g_pDefaultFont;
    CFont* pOldFont = pFont ? pDC->SelectObject(pFont) : nullptr;
    CRect rc = m_rects[nIndex];
    pDC->DrawText(m_texts[nIndex], &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

// A tab shows its icon only while its text is empty.
void CSkinTab::DrawTab(CDC* pDC, int nIndex, CBitmap* pImage)
{
    DrawTabImage(pDC, pImage, m_rects[nIndex]);
    if (!m_texts[nIndex].IsEmpty())
        DrawTabText(pDC, nIndex);
    else
        DrawTabIcon(pDC, nIndex);
}

void CSkinTab::OnPaint()
{
    CPaintDC dc(this);
    CRect rcUpdate = dc.m_ps.rcPaint;
    CRect rcClient;
    GetClientRect(&rcClient);
    CMemDC memDC(&dc, rcClient);
    memDC.SetBkMode(TRANSPARENT);
    // The two window corners give the offset into the parent's picture: a strip 10 right of and 40
    // below the parent's corner copies from (10, 40).
    if (m_pParentBkBitmap && m_pParentBkBitmap->GetSafeHandle() && GetParent()) {
        CRect rcWnd, rcParent;
        GetWindowRect(&rcWnd);
        GetParent()->GetWindowRect(&rcParent);
        CDC dcBack;
        dcBack.CreateCompatibleDC(&dc);
        CBitmap* pOld = dcBack.SelectObject(m_pParentBkBitmap);
        memDC.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &dcBack, rcWnd.left - rcParent.left, rcWnd.top - rcParent.top, SRCCOPY);
        dcBack.SelectObject(pOld);
    }
    if (m_bmpBack.GetSafeHandle())
        CFreeUIHelper::StretchImage(&m_bmpBack, &memDC, 0, 0, rcClient.right, rcClient.bottom);
    for (int i = 0; i < m_nTabCount; ++i)
        if (Meets(m_rects[i], rcUpdate))
            DrawTab(&memDC, i, i == m_nHoverTab ? &m_images[i]->hover : &m_images[i]->normal);
    // Drawn last, so the selected look covers the normal or hover one just painted there, and lies
    // on top where tabs overlap.
    if (IsValidTab(m_nSelectedTab) && Meets(m_rects[m_nSelectedTab], rcUpdate))
        DrawTab(&memDC, m_nSelectedTab, &m_images[m_nSelectedTab]->selected);
}

// Erasing is refused because OnPaint covers the ground itself; erasing first would flicker.
BOOL CSkinTab::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// The right and bottom edges do not belong to a tab: with tabs at 0 to 60 and 60 to 120, x = 60
// hits the second. Where tabs overlap, the lowest index wins.
int CSkinTab::TabAt(CPoint point) const
{
    for (int i = 0; i < m_nTabCount; ++i)
        if (m_rects[i].PtInRect(point))
            return i;
    return -1;
}

// An index of -1 is ignored, so callers may pass the previous tab without checking that there was
// one.
void CSkinTab::InvalidateTab(int nIndex)
{
    if (IsValidTab(nIndex))
        InvalidateRect(&m_rects[nIndex], TRUE);
}

void CSkinTab::OnMouseMove(UINT nFlags, CPoint point)
{
    // A leave request is used up once WM_MOUSELEAVE has come, so it is renewed on each move.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    int nTab = TabAt(point);
    // Over a gap between tabs the last hovered tab stays lit; leaving the control clears it.
    if (nTab >= 0 && nTab != m_nHoverTab) {
        InvalidateTab(m_nHoverTab);
        m_nHoverTab = nTab;
        InvalidateTab(m_nHoverTab);
    }
    CStatic::OnMouseMove(nFlags, point);
}

BOOL CSkinTab::PreTranslateMessage(MSG* pMsg)
{
    // The message map has no entry for WM_MOUSELEAVE, so it is caught here. The window check
    // matters because MFC also offers this method the messages of child windows.
    if (pMsg->message == WM_MOUSELEAVE && pMsg->hwnd == m_hWnd) {
        m_nHoverTab = -1;
        Invalidate(TRUE);
    }
    return CStatic::PreTranslateMessage(pMsg);
}

void CSkinTab::OnLButtonDown(UINT nFlags, CPoint point)
{
    int nTab = TabAt(point);
    CWnd* pParent = GetParent();
    if (nTab >= 0) {
        // The old tab is invalidated before the index moves on, or it would keep its selected
        // look. The parent is told even when the tab was already selected.
        InvalidateTab(m_nSelectedTab);
        m_nSelectedTab = nTab;
        InvalidateTab(m_nSelectedTab);
        if (pParent)
            pParent->PostMessage(WM_SKINTAB_CLICKED, 0, nTab);
    } else if (pParent && !pParent->IsZoomed()) {
        pParent->PostMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
    }
    CStatic::OnLButtonDown(nFlags, point);
}
