/*
 * Draws a strip of three picture tabs over a band made of two caps and a middle, and reports
 * clicks to the parent window. LoadSkinImage loads the plain bitmaps, ComputeTabs derives the tab
 * rectangles from them, and Draw paints the recoloured copies made afterwards. Painting, hit
 * testing and invalidation share m_rcTab, so the skin has to be loaded before the strip can react
 * to the mouse. The handlers and setters change the hover, current tab or text and invalidate the
 * tabs concerned; the drawing itself waits for OnPaint.
 */
#include "IM/VoiceChannel/Panes/ChannelManagerModeBar.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/MemDC.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Window/ChannelBitmaps.h"

#include <algorithm>

namespace {
// Left cap, middle, right cap. The skin's 124 and 125 are the search box's
// frame (a white field), so the bar's own plain band, 123, draws all three.
const UINT kBackBitmaps[3] = {123, 123, 123};
// By state (normal, hover, current), then by tab.
const UINT kTabBitmaps[3][3] = {{121, 118, 107}, {122, 119, 108}, {120, 117, 106}};
const UINT kTabIcons[3] = {443, 498, 462};
} // namespace

BEGIN_MESSAGE_MAP(CChannelManagerModeBar, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONUP()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CChannelManagerModeBar::CChannelManagerModeBar() : CDialog(IDD)
{
    m_strText[TAB_MANAGERS] = L"管理员";
    m_strText[TAB_SPEAKERS] = L"看谁说话";
    m_strText[TAB_MODE] = L"自由模式";
}

BOOL CChannelManagerModeBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadSkinImage();
    for (int i = 0; i < kTabs; ++i) {
        // The null test keeps a handle that is already held from being overwritten and lost.
        if (!m_hIcon[i] && g_AppResources.hPixbank)
            m_hIcon[i] = static_cast<HICON>(
                ::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(kTabIcons[i]), IMAGE_ICON, kIconSize, kIconSize, 0));
    }
    return TRUE;
}

void CChannelManagerModeBar::OnDestroy()
{
    // LoadImageW was called without LR_SHARED, so these icons belong to the object and have to be
    // destroyed here. Clearing the handles lets OnInitDialog load them again if the dialog is
    // created anew.
    for (HICON& hIcon : m_hIcon) {
        if (hIcon)
            ::DestroyIcon(hIcon);
        hIcon = nullptr;
    }
    CDialog::OnDestroy();
}

std::vector<stColorizeCopy> CChannelManagerModeBar::ColorizeCopies()
{
    // The pairs hold addresses of member bitmaps, so the list must not outlive this object. Three
    // band parts and 3 x 3 tab pictures give twelve pairs.
    std::vector<stColorizeCopy> copies;
    for (int i = 0; i < 3; ++i)
        copies.push_back({&m_bmpBackPlain[i], &m_bmpBack[i]});
    for (int s = 0; s < kStates; ++s) {
        for (int t = 0; t < kTabs; ++t)
            copies.push_back({&m_bmpTabPlain[s][t], &m_bmpTab[s][t]});
    }
    return copies;
}

void CChannelManagerModeBar::LoadSkinImage()
{
    HMODULE hSkin = g_AppResources.hVeneer;
    for (int i = 0; i < 3; ++i)
        LoadChannelBitmap(m_bmpBackPlain[i], hSkin, kBackBitmaps[i]);
    for (int s = 0; s < kStates; ++s) {
        for (int t = 0; t < kTabs; ++t)
            LoadChannelBitmap(m_bmpTabPlain[s][t], hSkin, kTabBitmaps[s][t]);
    }
    // A bitmap that did not load counts as 0 x 0, which keeps the later geometry defined.
    m_sizeLeft = m_bmpBackPlain[0].GetSafeHandle() ? CFreeUIHelper::GetBitmapSize(&m_bmpBackPlain[0]) : SIZE{0, 0};
    m_sizeRight = m_bmpBackPlain[2].GetSafeHandle() ? CFreeUIHelper::GetBitmapSize(&m_bmpBackPlain[2]) : SIZE{0, 0};
    // The geometry and the recolouring both start from the plain bitmaps, so they come after the
    // loading loops.
    ComputeTabs();
    CreateColorizeBitmaps();
    LoadColorizeParam();
    UpdateColorize();
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Side by side from x = 0, each at its normal bitmap's size; the common top
// offset compares the left cap's width with the first tab's, as the skins
// were drawn for.
void CChannelManagerModeBar::ComputeTabs()
{
    SIZE size[kTabs];
    for (int t = 0; t < kTabs; ++t)
        size[t] = m_bmpTabPlain[STATE_NORMAL][t].GetSafeHandle() ? CFreeUIHelper::GetBitmapSize(&m_bmpTabPlain[STATE_NORMAL][t]) : SIZE{0, 0};
    const int nTop = std::max(0, static_cast<int>(m_sizeLeft.cx - size[0].cx) / 2);
    int x = 0;
    for (int t = 0; t < kTabs; ++t) {
        // Widths of 60, 70 and 80 give the x ranges 0-60, 60-130 and 130-210. A tab without a
        // bitmap has no width, so it cannot be hit and the next one takes its place.
        m_rcTab[t] = CRect(x, nTop, x + size[t].cx, nTop + size[t].cy);
        x += size[t].cx;
    }
}

void CChannelManagerModeBar::SetModeText(const wchar_t* pszText)
{
    // A std::wstring must not be assigned a null pointer, so null becomes the empty text.
    m_strText[TAB_MODE] = pszText ? pszText : L"";
    RepaintTab(TAB_MODE);
}

void CChannelManagerModeBar::SetCurrentTab(int nTab)
{
    if (nTab < 0 || nTab >= kTabs)
        return;
    // Making a tab current also unlocks it for later clicks, even if it was not selectable before.
    m_bSelectable[nTab] = true;
    const int nOld = m_nCurrent;
    m_nCurrent = nTab;
    RepaintTab(nOld);
    RepaintTab(nTab);
}

int CChannelManagerModeBar::TabFromPoint(CPoint point) const
{
    for (int t = 0; t < kTabs; ++t) {
        // PtInRect leaves out the right and bottom edges, so a point on the border of two tabs
        // belongs to the right one.
        if (m_rcTab[t].PtInRect(point))
            return t;
    }
    return -1;
}

void CChannelManagerModeBar::RepaintTab(int nTab)
{
    // The range test lets callers pass a hover of -1, meaning no tab, without checking it first.
    if (GetSafeHwnd() && nTab >= 0 && nTab < kTabs)
        InvalidateRect(&m_rcTab[nTab], FALSE);
}

BOOL CChannelManagerModeBar::OnEraseBkgnd(CDC*)
{
    // Claiming the background as erased avoids flicker; Draw therefore has to cover the whole
    // client area itself.
    return TRUE;
}

void CChannelManagerModeBar::OnPaint()
{
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty())
        return;
    CMemDC dc(&paint, rc);
    Draw(dc, rc);
}

void CChannelManagerModeBar::Draw(CDC& dc, const CRect& rc)
{
    // The band needs all three parts; if one is missing, plain white fills the area instead.
    if (m_bmpBack[0].GetSafeHandle() && m_bmpBack[1].GetSafeHandle() && m_bmpBack[2].GetSafeHandle()) {
        CFreeUIHelper::DrawImage(&dc, &m_bmpBack[0], 0, 0);
        // A right cap shorter than the bar would leave the buffer's black
        // under it: it takes the bar's height, as the middle does.
        CFreeUIHelper::StretchImage(&m_bmpBack[2], &dc, rc.right - m_sizeRight.cx, 0, rc.right, rc.bottom);
        // The middle fills what the caps leave: in a bar 240 wide with caps of 10, it runs from 10
        // to 230.
        CFreeUIHelper::StretchImage(&m_bmpBack[1], &dc, m_sizeLeft.cx, 0, rc.right - m_sizeRight.cx, rc.bottom);
    } else {
        dc.FillSolidRect(&rc, RGB(255, 255, 255));
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_crText);
    CFont* pOldFont = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    for (int t = 0; t < kTabs; ++t) {
        // The current state wins over hover, so the current tab does not change under the cursor.
        const int nState = t == m_nCurrent ? STATE_CURRENT : (t == m_nHover ? STATE_HOVER : STATE_NORMAL);
        const CRect& rcTab = m_rcTab[t];
        if (m_bmpTab[nState][t].GetSafeHandle())
            CFreeUIHelper::DrawImage(&dc, &m_bmpTab[nState][t], rcTab.left, rcTab.top);
        if (m_hIcon[t])
            ::DrawIconEx(dc.GetSafeHdc(), rcTab.left + kIconX, (rcTab.Height() - kIconSize) / 2, m_hIcon[t], kIconSize, kIconSize, 0, nullptr,
                         DI_NORMAL);
        dc.TextOut(rcTab.left + kTextX, (rcTab.Height() - kTextHeight) / 2, m_strText[t].c_str(), static_cast<int>(m_strText[t].size()));
    }
    if (pOldFont)
        dc.SelectObject(pOldFont);
}

void CChannelManagerModeBar::OnMouseMove(UINT, CPoint point)
{
    // Windows drops a leave request once WM_MOUSELEAVE has been sent, so it is made again on the
    // first move after each leave. If the request fails, the flag stays false and the next move
    // retries.
    if (!m_bTracking) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
        m_bTracking = ::TrackMouseEvent(&track) != FALSE;
    }
    const int nHover = TabFromPoint(point);
    if (nHover == m_nHover)
        return;
    const int nOld = m_nHover;
    m_nHover = nHover;
    RepaintTab(nOld);
    RepaintTab(nHover);
}

void CChannelManagerModeBar::OnMouseLeave()
{
    m_bTracking = false;
    const int nOld = m_nHover;
    m_nHover = -1;
    RepaintTab(nOld);
}

void CChannelManagerModeBar::OnLButtonUp(UINT, CPoint point)
{
    const int nTab = TabFromPoint(point);
    // SendMessage returns after the parent has handled the release. By then the parent may have
    // called SetCurrentTab or destroyed this window, so the window and the current tab are tested
    // afterwards.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_TAB_RELEASED, static_cast<WPARAM>(nTab), 0);
    if (!::IsWindow(m_hWnd) || nTab < 0 || nTab == m_nCurrent || !m_bSelectable[nTab])
        return;
    const int nOld = m_nCurrent;
    m_nCurrent = nTab;
    RepaintTab(nOld);
    RepaintTab(nTab);
}
