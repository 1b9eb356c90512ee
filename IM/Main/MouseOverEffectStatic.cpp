/*
 * Draws a line of text whose background and icon depend on the mouse. The setters load source
 * bitmaps, from which the colorize base makes the coloured copies that are drawn. The mouse
 * handlers only keep the hover and pressed flags and ask for a repaint; DrawItem builds the whole
 * picture in memory from them. DrawItem also stores the icon's rectangle, which OnMouseMove needs
 * to tell whether the pointer is on the icon.
 */
#include "IM/Main/MouseOverEffectStatic.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"

BEGIN_MESSAGE_MAP(CMouseOverEffectStatic, CFreeUIStatic)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
const UINT kIconID = 718;
const int kIconSize = 14;
const COLORREF kIconFrame = RGB(140, 160, 200);

// The caller owns the bitmap. LR_CREATEDIBSECTION keeps the resource's own pixel format instead of
// converting it to the display's.
HBITMAP LoadSkinBitmap(HMODULE hModule, UINT nID)
{
    return hModule ? static_cast<HBITMAP>(::LoadImageW(hModule, MAKEINTRESOURCEW(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))
                   : nullptr;
}
} // namespace

CMouseOverEffectStatic::CMouseOverEffectStatic()
{
    LoadColorizeParam();
}

CMouseOverEffectStatic::~CMouseOverEffectStatic()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CMouseOverEffectStatic::LoadSet(CBitmap (&sources)[3], HMODULE hModule, UINT nLeft, UINT nMiddle, UINT nRight)
{
    // The arguments come as left, middle, right but are stored with the middle first, the order
    // DrawSet relies on.
    const UINT ids[3] = {nMiddle, nLeft, nRight};
    for (int i = 0; i < 3; ++i) {
        // Attach needs an empty CBitmap, so the earlier bitmap goes first. A slice that fails to
        // load leaves its place empty, and DrawSet then skips the whole set.
        sources[i].DeleteObject();
        if (HBITMAP h = LoadSkinBitmap(hModule, ids[i]))
            sources[i].Attach(h);
    }
    // The copies are made anew after each change of the sources, because DrawItem uses the copies
    // only.
    CreateColorizeBitmaps();
    UpdateColorize();
}

void CMouseOverEffectStatic::SetHoverImages(HMODULE hModule, UINT nLeft, UINT nMiddle, UINT nRight)
{
    LoadSet(m_bmpHoverSrc, hModule, nLeft, nMiddle, nRight);
}

void CMouseOverEffectStatic::SetPressedImages(HMODULE hModule)
{
    LoadSet(m_bmpPressedSrc, hModule, 443, 444, 445);
}

void CMouseOverEffectStatic::SetIcon(HMODULE hModule)
{
    // An icon loaded without LR_SHARED belongs to this object, so the old one is destroyed before
    // its handle is replaced.
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    m_hIcon = hModule ? static_cast<HICON>(::LoadImageW(hModule, MAKEINTRESOURCEW(kIconID), IMAGE_ICON, kIconSize, kIconSize, 0))
                      : nullptr;
    m_sizeIcon = {kIconSize, kIconSize};
}

// Pairs each source with its coloured copy. The pointers lead to members, so they are good only as
// long as this control lives.
std::vector<stColorizeCopy> CMouseOverEffectStatic::ColorizeCopies()
{
    std::vector<stColorizeCopy> pairs;
    for (int i = 0; i < 3; ++i) {
        pairs.push_back({&m_bmpHoverSrc[i], &m_bmpHover[i]});
        pairs.push_back({&m_bmpPressedSrc[i], &m_bmpPressed[i]});
    }
    return pairs;
}

void CMouseOverEffectStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    // Entered once for each visit of the pointer, so the parent gets one enter notice and not one
    // for each move.
    if (!m_bHovered) {
        m_bHovered = true;
        Invalidate(FALSE);
        if (m_bHoverNotify)
            FreeUINotifyParent(this, FREEUI_NM_MOUSEENTER);
    }
    if (m_bIconMode && m_sizeIcon.cx > 0) {
        const bool bIn = m_rcIcon.PtInRect(point) != FALSE;
        // Repaints only when the pointer crosses the icon's border, as only the frame around the
        // icon changes.
        if (bIn != m_bIconHovered) {
            m_bIconHovered = bIn;
            Invalidate(FALSE);
        }
    }
    Default();
    (void)nFlags;
}

void CMouseOverEffectStatic::OnMouseLeave()
{
    if (m_bHovered) {
        Invalidate(FALSE);
        if (m_bHoverNotify)
            FreeUINotifyParent(this, FREEUI_NM_MOUSELEAVE);
    }
    m_bHovered = false;
    // The button may be released outside the line, where OnLButtonUp does not see it, so leaving
    // also ends the pressed look.
    m_bPressed = false;
}

void CMouseOverEffectStatic::OnLButtonDown(UINT, CPoint)
{
    if (!m_bPressed) {
        m_bPressed = true;
        Invalidate(FALSE);
    }
    Default();
}

void CMouseOverEffectStatic::OnLButtonUp(UINT, CPoint)
{
    if (m_bPressed) {
        m_bPressed = false;
        Invalidate(FALSE);
    }
    Default();
}

void CMouseOverEffectStatic::DrawSet(CDC& dc, CBitmap (&set)[3], int cx, int cy)
{
    if (!set[0].GetSafeHandle() || !set[1].GetSafeHandle() || !set[2].GetSafeHandle())
        return;
    const SIZE left = CFreeUIHelper::GetBitmapSize(&set[1]);
    const SIZE right = CFreeUIHelper::GetBitmapSize(&set[2]);
    CFreeUIHelper::DrawImage(&dc, &set[1], 0, 0);
    CFreeUIHelper::DrawImage(&dc, &set[2], cx - right.cx, 0);
    CFreeUIHelper::StretchImage(&set[0], &dc, left.cx, 0, cx - right.cx, cy);
}

void CMouseOverEffectStatic::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CRect rc;
    GetClientRect(&rc);
    const int cx = rc.Width(), cy = rc.Height();
    CDC* pTarget = CDC::FromHandle(lpDrawItemStruct->hDC);
    // Everything is drawn into a memory bitmap and copied to the screen in one step, so that the
    // layers do not flicker.
    CDC dc;
    dc.CreateCompatibleDC(pTarget);
    CBitmap buffer;
    buffer.CreateCompatibleBitmap(pTarget, cx, cy);
    CBitmap* pOldBmp = dc.SelectObject(&buffer);
    dc.FillSolidRect(0, 0, cx, cy, m_crBack);
    FreeUICopyParentBack(this, m_bmpBack, &dc, cx, cy);
    if (m_bHovered)
        DrawSet(dc, m_bmpHover, cx, cy);
    // Drawn after the hover set, so that the pressed look lies on top when both flags are set.
    if (m_bPressed)
        DrawSet(dc, m_bmpPressed, cx, cy);

    dc.SetBkMode(TRANSPARENT);
    CFont* pOldFont = dc.SelectObject(m_pFont ? m_pFont : g_pDefaultFont);
    dc.SetTextColor(m_crText);
    CString text;
    GetWindowText(text);
    UINT nFormat = m_nTextFormat;
    if (GetStyle() & SS_NOPREFIX)
        nFormat |= DT_NOPREFIX;
    TEXTMETRICW tm{};
    dc.GetTextMetrics(&tm);
    // Centres one line of text by the font's height: 20 high with a 14 high font starts at 3. In
    // icon mode the right edge moves in by the icon and 2 more, from 200 to 184 for an icon of 14.
    CRect rcText(m_nTextX + 2, (cy - tm.tmHeight) / 2, cx, cy);
    if (m_bIconMode)
        rcText.right = cx - m_sizeIcon.cx - 2;
    dc.DrawText(text, rcText, nFormat);
    if (m_bIconMode && (m_bHovered || m_bPressed) && m_sizeIcon.cx > 0) {
        CRect rcCalc = rcText;
        // DT_CALCRECT draws nothing and only shrinks the copy to the size of the text.
        dc.DrawText(text, rcCalc, nFormat | DT_CALCRECT);
        // Puts the icon's left edge at the middle of the space left by the text. With the text
        // area from 2 to 184 and a text 82 wide, 100 are free, so x is 184 - 50 + 1 = 135. A text
        // that fills the area gives 185, and the icon then ends at 199.
        const int x = rcText.right - (rcText.Width() - rcCalc.Width()) / 2 + 1;
        const int y = (cy - m_sizeIcon.cy) / 2 - 1;
        m_rcIcon.SetRect(x, y, x + m_sizeIcon.cx, y + m_sizeIcon.cy);
        if (m_hIcon)
            ::DrawIconEx(dc.GetSafeHdc(), x, y, m_hIcon, m_sizeIcon.cx, m_sizeIcon.cy, 0, nullptr, DI_NORMAL);
        if (m_bIconHovered) {
            const COLORREF cr = ColorizeColor(kIconFrame);
            CRect rcFrame = m_rcIcon;
            rcFrame.InflateRect(1, 1);
            dc.Draw3dRect(rcFrame, cr, cr);
        }
    }
    dc.SelectObject(pOldFont);
    pTarget->BitBlt(0, 0, cx, cy, &dc, 0, 0, SRCCOPY);
    // The buffer must stay selected until BitBlt has read it, and must be out of the DC before
    // both are destroyed, since GDI does not delete a selected bitmap.
    dc.SelectObject(pOldBmp);
}
