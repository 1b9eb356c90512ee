/*
 * Draws a button wholly by itself from one of four pictures, an icon and a caption, and follows
 * the mouse for the hover look. The image setters fill the plain pictures, CopyPlainBitmaps
 * duplicates them, and the colour methods rewrite the duplicates through RecolourStates, starting
 * from the plain ones. Painting reaches DrawButton either from DrawItem, which derives m_nState
 * from the system's item state, or from PaintNow, which takes m_nState as it stands. Loading
 * pictures reloads the colour scheme, so colours meant for one button have to be set after its
 * pictures.
 */
#include "FreeUI/FreeUIButton.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/WyImageDll.h"

#include "WySystem/Log.h"

IMPLEMENT_DYNAMIC(CFreeUIButton, CButton)

BEGIN_MESSAGE_MAP(CFreeUIButton, CButton)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_ENABLE()
    ON_WM_SETCURSOR()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {
// Indexed like the picture arrays and equal to the STATE_ values: index 2, pressed, tests bit 4 of
// m_nNoColorizeMask.
const int kStateBits[4] = {1, 2, 4, 8};

// The caller owns the result; null comes back when hPlain is no bitmap. hPlain must not be
// selected into another device context meanwhile, because GDI lets a bitmap sit in only one at a
// time.
HBITMAP CopyOfFormat(HBITMAP hPlain)
{
    BITMAP bm{};
    if (!::GetObjectW(hPlain, sizeof(bm), &bm))
        return nullptr;
    HBITMAP hCopy = CFreeUIHelper::CreateBitmapOfFormat(hPlain);
    HDC hSrc = ::CreateCompatibleDC(nullptr);
    HDC hDst = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOldSrc = ::SelectObject(hSrc, hPlain);
    HGDIOBJ hOldDst = ::SelectObject(hDst, hCopy);
    ::BitBlt(hDst, 0, 0, bm.bmWidth, bm.bmHeight, hSrc, 0, 0, SRCCOPY);
    ::SelectObject(hSrc, hOldSrc);
    ::SelectObject(hDst, hOldDst);
    ::DeleteDC(hSrc);
    ::DeleteDC(hDst);
    return hCopy;
}

SIZE IconSize(HICON hIcon)
{
    SIZE size = {0, 0};
    ICONINFO info{};
    if (!hIcon || !::GetIconInfo(hIcon, &info))
        return size;
    size = CFreeUIHelper::GetBitmapSize(info.hbmColor ? info.hbmColor : info.hbmMask);
    // An icon without a colour bitmap stacks its two masks in one, so a 32 by 64 mask means a 32
    // by 32 icon.
    if (!info.hbmColor)
        size.cy /= 2;
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return size;
}
} // namespace

// The system's shared hand cursor: a copy for each button cost a round
// trip to the window server, and a window of many buttons paid it for each.
CFreeUIButton::CFreeUIButton() : m_hHandCursor(::LoadCursorW(nullptr, IDC_HAND)) {}

CFreeUIButton::~CFreeUIButton()
{
    // The background is only lent; left attached, it would be deleted with the member while its
    // owner may still use it.
    m_bmpBack.Detach();
    DestroyIcons();
}

void CFreeUIButton::DestroyIcons()
{
    // SetIcon may have stored one handle in both members, and it must be destroyed only once.
    if (m_hIconHover && m_hIconHover != m_hIconNormal)
        ::DestroyIcon(m_hIconHover);
    if (m_hIconNormal)
        ::DestroyIcon(m_hIconNormal);
    m_hIconHover = m_hIconNormal = nullptr;
}

void CFreeUIButton::PreSubclassWindow()
{
    // MFC calls this for created and for subclassed controls, so both become owner-drawn. Only the
    // type bits are replaced; the other style bits stay.
    DWORD dwStyle = GetStyle();
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, (dwStyle & ~BS_TYPEMASK) | BS_OWNERDRAW);
    Invalidate();
    CButton::PreSubclassWindow();
}

SIZE CFreeUIButton::CreateFromImage(CWnd* pParent, UINT nID, HMODULE hModule, UINT nBitmapID, int x, int y, BOOL bSetImages)
{
    SIZE size = {0, 0};
    // Loaded just to be measured. If it cannot be loaded, the size stays 0 by 0 and the window is
    // created without any area.
    HBITMAP hBitmap = AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(nBitmapID));
    if (hBitmap) {
        size = CFreeUIHelper::GetBitmapSize(hBitmap);
        ::DeleteObject(hBitmap);
    }
    Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(x, y, x + size.cx, y + size.cy), pParent, nID);
    if (bSetImages)
        SetImageID(hModule, nBitmapID, nBitmapID, nBitmapID, nBitmapID, FALSE);
    return size;
}

void CFreeUIButton::CopyPlainBitmaps()
{
    for (int i = 0; i < 4; ++i) {
        m_bmpState[i].DeleteObject();
        if (m_bmpStatePlain[i].GetSafeHandle())
            m_bmpState[i].Attach(CopyOfFormat(m_bmpStatePlain[i]));
    }
}

void CFreeUIButton::RefreshKeyColor()
{
    // A button that never recolours keeps its pictures plain, so its key
    // colour stays plain too.
    if (!m_bColorizeEnabled) {
        m_crTransparentColorized = m_crTransparent;
        return;
    }
    // The key must equal the background as recolouring left it, or the blit would no longer skip
    // it. crKey counts only when the helper answers true; otherwise the colour is computed.
    COLORREF crKey = 0;
    m_crTransparentColorized =
        CFreeUIHelper::GetColorizedKeyColor(m_crTransparent, crKey) ? crKey : CFreeUIHelper::ColorizeColor(m_crTransparent);
}

void CFreeUIButton::ResizeToFirstPicture()
{
    if (!m_hWnd)
        return;
    for (int i = 0; i < 4; ++i) {
        if (m_bmpStatePlain[i].GetSafeHandle()) {
            SIZE size = CFreeUIHelper::GetBitmapSize(&m_bmpStatePlain[i]);
            SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
    }
}

void CFreeUIButton::SetImageID(HMODULE hModule, UINT nNormal, UINT nHover, UINT nDown, UINT nDisable, BOOL bResize)
{
    LoadColorizeParam();
    const UINT ids[4] = {nNormal, nHover, nDown, nDisable};
    for (int i = 0; i < 4; ++i) {
        m_bmpStatePlain[i].DeleteObject();
        m_bmpStatePlain[i].Attach(AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(ids[i])));
    }
    // Needed besides UpdateColorize, which skips the states in m_nNoColorizeMask and does nothing
    // with recolouring off: those copies stay as made here.
    CopyPlainBitmaps();
    UpdateColorize();
    // UpdateColorize refreshes the key only with recolouring on; this call covers the other case.
    RefreshKeyColor();
    if (bResize)
        ResizeToFirstPicture();
}

void CFreeUIButton::SetImageFile(LPCWSTR lpszNormal, LPCWSTR lpszHover, LPCWSTR lpszDown, LPCWSTR lpszDisable, BOOL bResize)
{
    LoadColorizeParam();
    const LPCWSTR paths[4] = {lpszNormal, lpszHover, lpszDown, lpszDisable};
    for (int i = 0; i < 4; ++i) {
        m_bmpStatePlain[i].DeleteObject();
        if (paths[i])
            m_bmpStatePlain[i].Attach(::LoadImageW(nullptr, paths[i], IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    }
    CopyPlainBitmaps();
    UpdateColorize();
    RefreshKeyColor();
    if (bResize)
        ResizeToFirstPicture();
}

void CFreeUIButton::SetImage(CBitmap& bmpNormal, CBitmap& bmpHover, CBitmap& bmpDown, CBitmap& bmpDisable, BOOL bResize)
{
    if (!bmpNormal.GetSafeHandle())
        appAssertReleaseReport("bmpNormal.GetSafeHandle()", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    if (!bmpHover.GetSafeHandle())
        appAssertReleaseReport("bmpHover.GetSafeHandle()", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    if (!bmpDown.GetSafeHandle())
        appAssertReleaseReport("bmpDown.GetSafeHandle()", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    if (!bmpDisable.GetSafeHandle())
        appAssertReleaseReport("bmpDisable.GetSafeHandle()", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    LoadColorizeParam();
    CBitmap* sources[4] = {&bmpNormal, &bmpHover, &bmpDown, &bmpDisable};
    for (int i = 0; i < 4; ++i) {
        m_bmpStatePlain[i].DeleteObject();
        // Detach empties the source, so one object passed for two states serves the first only.
        if (sources[i]->GetSafeHandle())
            m_bmpStatePlain[i].Attach(sources[i]->Detach());
    }
    CopyPlainBitmaps();
    UpdateColorize();
    RefreshKeyColor();
    if (bResize && m_bmpStatePlain[3].GetSafeHandle())
        ResizeToFirstPicture();
}

void CFreeUIButton::SetIcon(HMODULE hModule, UINT nNormalIcon, UINT nHoverIcon)
{
    DestroyIcons();
    // Zero sizes without LR_DEFAULTSIZE keep the resource's own size. The icon is not loaded as
    // shared, so this button has to destroy it.
    m_hIconNormal = static_cast<HICON>(::LoadImageW(hModule, MAKEINTRESOURCEW(nNormalIcon), IMAGE_ICON, 0, 0, 0));
    m_hIconHover = nHoverIcon == nNormalIcon
                       ? m_hIconNormal
                       : static_cast<HICON>(::LoadImageW(hModule, MAKEINTRESOURCEW(nHoverIcon), IMAGE_ICON, 0, 0, 0));
}

// The other button must not be this one, since each picture is deleted before its source is read.
// m_nNoColorizeMask and m_bTransparent are not copied; the owner has to set them alike for the
// same look.
void CFreeUIButton::CopyImagesFrom(const CFreeUIButton& other)
{
    for (int i = 0; i < 4; ++i) {
        m_bmpStatePlain[i].DeleteObject();
        m_bmpState[i].DeleteObject();
        if (other.m_bmpStatePlain[i].GetSafeHandle())
            m_bmpStatePlain[i].Attach(CopyOfFormat(other.m_bmpStatePlain[i]));
        if (other.m_bmpState[i].GetSafeHandle())
            m_bmpState[i].Attach(CopyOfFormat(other.m_bmpState[i]));
    }
    m_colorizeParam = other.m_colorizeParam;
    m_crTransparent = other.m_crTransparent;
    m_crTransparentColorized = other.m_crTransparentColorized;
}

void CFreeUIButton::SetTextPos(int x, int y)
{
    m_nTextX = x;
    m_nTextY = y;
    Invalidate();
}

void CFreeUIButton::RecalcContentPos()
{
    CRect rc;
    GetClientRect(&rc);
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(m_pFont ? m_pFont : g_pDefaultFont);
    CSize sizeText = dc.GetTextExtent(text);
    if (pOld)
        dc.SelectObject(pOld);
    // The hover icon alone sets the rectangle; DrawButton stretches the normal icon into the same
    // one.
    SIZE sizeIcon = IconSize(m_hIconHover);
    if (m_hIconHover) {
        // Icon and caption are centred as one block. With a width of 100, text 40 and icon 16
        // wide, left is 22; the later shift of 2 puts the icon at 20 to 36 and the caption at 38.
        int left = (rc.Width() - sizeText.cx - sizeIcon.cx) / 2;
        int v = sizeText.cy < sizeIcon.cy ? rc.Height() - sizeIcon.cy : rc.Height() - sizeText.cy;
        int top = v / 2;
        m_rcIcon = {left, top, left + sizeIcon.cx, top + sizeIcon.cy};
    }
    // Without a caption the icon keeps the exact centre and the text position stays as it was.
    if (text.IsEmpty())
        return;
    if (m_hIconHover) {
        ::OffsetRect(&m_rcIcon, -2, 0);
        m_nTextX = m_rcIcon.right + 2;
    } else {
        m_nTextX = (rc.Width() - sizeText.cx) / 2;
    }
    m_nTextY = (rc.Height() - sizeText.cy) / 2;
}

void CFreeUIButton::SetTransparentColor(COLORREF crColor, BOOL bTransparent)
{
    m_crTransparent = crColor;
    m_bTransparent = bTransparent != FALSE;
    RefreshKeyColor();
}

void CFreeUIButton::SetButtonState(int nState)
{
    m_nState = nState;
    // Clearing the hover mark lets the next mouse move start a hover afresh; the other states
    // leave it alone.
    if (nState == STATE_NORMAL)
        m_bHovered = false;
    PaintNow();
}

void CFreeUIButton::SetBackBitmap(HBITMAP hBitmap)
{
    // Compared before Detach, which forgets the old handle. The lender keeps ownership and must
    // keep the bitmap alive until another one, or null, is set.
    const bool bNew = m_bmpBack.GetSafeHandle() != hBitmap;
    m_bmpBack.Detach();
    if (hBitmap)
        m_bmpBack.Attach(hBitmap);
    // A parent lends its frame anew once it was made again at a new size:
    // a button moved before that drew on the old, freed one (black).
    if (bNew && m_hWnd)
        Invalidate(FALSE);
}

void CFreeUIButton::PaintNow()
{
    if (!m_hWnd)
        return;
    // Draws without waiting for WM_PAINT. DrawItem would work out m_nState again and show hover
    // only on a focused button, so a state set by code or by the mouse appears through this path.
    CClientDC dc(this);
    DrawButton(&dc);
}

void CFreeUIButton::DrawStatePicture(CDC* pDC, int nIndex)
{
    CBitmap& picture = m_bmpState[nIndex];
    if (!picture.GetSafeHandle())
        return;
    SIZE size = CFreeUIHelper::GetBitmapSize(&picture);
    CDC src;
    src.CreateCompatibleDC(pDC);
    src.SetStretchBltMode(COLORONCOLOR);
    CBitmap* pOld = src.SelectObject(&picture);
    if (m_bTransparent) {
        // A state left out of recolouring still has its plain background: with mask 4 the pressed
        // picture uses m_crTransparent and the others use the recoloured key.
        COLORREF crKey = (m_nNoColorizeMask & kStateBits[nIndex]) ? m_crTransparent : m_crTransparentColorized;
        pDC->TransparentBlt(0, 0, size.cx, size.cy, &src, 0, 0, size.cx, size.cy, crKey);
    } else {
        pDC->BitBlt(0, 0, size.cx, size.cy, &src, 0, 0, SRCCOPY);
    }
    src.SelectObject(pOld);
}

void CFreeUIButton::DrawButton(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    mem.SetStretchBltMode(COLORONCOLOR);
    CBitmap bitmap;
    // Made from pDC, because a fresh memory context holds a monochrome bitmap and one compatible
    // with mem would be monochrome too.
    bitmap.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
    CBitmap* pOldBitmap = mem.SelectObject(&bitmap);

    if (m_bmpBack.GetSafeHandle())
        FreeUICopyParentBack(this, m_bmpBack, &mem, rc.Width(), rc.Height());
    else
        mem.FillSolidRect(&rc, m_crLight);

    mem.SetBkMode(TRANSPARENT);
    CFont* pOldFont = mem.SelectObject(m_pFont ? m_pFont : g_pDefaultFont);
    CString text;
    GetWindowText(text);
    CSize sizeText = mem.GetTextExtent(text);
    CRect rcText(m_nTextX, m_nTextY, m_nTextX + sizeText.cx, m_nTextY + sizeText.cy);
    const UINT nFormat = DT_SINGLELINE | DT_VCENTER;
    int cxIcon = m_rcIcon.right - m_rcIcon.left, cyIcon = m_rcIcon.bottom - m_rcIcon.top;

    switch (m_nState) {
    case STATE_NORMAL:
        DrawStatePicture(&mem, 0);
        if (m_hIconNormal)
            ::DrawIconEx(mem, m_rcIcon.left, m_rcIcon.top, m_hIconNormal, cxIcon, cyIcon, 0, nullptr, DI_NORMAL);
        mem.SetTextColor(m_crText);
        mem.DrawText(text, &rcText, nFormat);
        break;
    case STATE_HOVER:
        DrawStatePicture(&mem, 1);
        if (m_hIconHover)
            ::DrawIconEx(mem, m_rcIcon.left, m_rcIcon.top, m_hIconHover, cxIcon, cyIcon, 0, nullptr, DI_NORMAL);
        mem.SetTextColor(m_crText);
        mem.DrawText(text, &rcText, nFormat);
        break;
    case STATE_PRESSED:
        DrawStatePicture(&mem, 2);
        // The pressed caption is black, or light over an icon.
        mem.SetTextColor(RGB(0, 0, 0));
        if (m_hIconNormal) {
            ::DrawIconEx(mem, m_rcIcon.left, m_rcIcon.top, m_hIconNormal, cxIcon, cyIcon, 0, nullptr, DI_NORMAL);
            mem.SetTextColor(m_crLight);
        }
        rcText.OffsetRect(1, 1);
        mem.DrawText(text, &rcText, nFormat);
        break;
    case STATE_DISABLED:
        DrawStatePicture(&mem, 3);
        // There is no icon of its own for this state; the normal one is drawn.
        if (m_hIconNormal) {
            ::DrawIconEx(mem, m_rcIcon.left, m_rcIcon.top, m_hIconNormal, cxIcon, cyIcon, 0, nullptr, DI_NORMAL);
            mem.SetTextColor(m_crText);
            mem.DrawText(text, &rcText, nFormat);
        }
        mem.SetTextColor(m_crDisabledText);
        mem.DrawText(text, &rcText, nFormat);
        break;
    default:
        break;
    }
    if (pOldFont)
        mem.SelectObject(pOldFont);
    pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // Selected out because the bitmap is destroyed before mem, and GDI does not delete a bitmap
    // that is still selected.
    mem.SelectObject(pOldBitmap);
}

void CFreeUIButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    UINT s = lpDrawItemStruct->itemState;
    m_nState = STATE_NORMAL;
    // Pressed and hover need the focus: ODS_SELECTED alone gives normal, together with ODS_FOCUS
    // it gives pressed. ODS_DISABLED is tested last and overrides both.
    if (s & ODS_FOCUS) {
        m_bFocused = true;
        if (s & ODS_SELECTED)
            m_nState = STATE_PRESSED;
        else if (m_bHovered)
            m_nState = STATE_HOVER;
    } else {
        m_bFocused = false;
    }
    if (s & ODS_DISABLED) {
        m_nState = STATE_DISABLED;
        // A window created disabled gets no WM_ENABLE, so the flag is learnt here; OnEnable sets
        // it again.
        m_bEnabled = false;
    }
    DrawButton(CDC::FromHandle(lpDrawItemStruct->hDC));
}

BOOL CFreeUIButton::OnEraseBkgnd(CDC*)
{
    // DrawButton covers the whole client area, so erasing first would only flicker.
    return TRUE;
}

void CFreeUIButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // WM_MOUSELEAVE ends the request, so it is made anew with each move.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    if (!m_bHovered && m_bEnabled) {
        m_bHovered = true;
        m_nState = STATE_HOVER;
        // The cursor may have left by the time the message is handled. The parent then hears of no
        // entry, and the timer started below can take the hover back.
        if (FreeUICursorInWindow(this)) {
            if (m_bHoverNotify)
                FreeUINotifyParent(this, FREEUI_NM_MOUSEENTER);
            PaintNow();
            SetTimer(TIMER_HOVER, 10);
            return;
        }
        Invalidate();
        SetTimer(TIMER_HOVER, 10);
    }
    CButton::OnMouseMove(nFlags, point);
}

// Ends the hover by polling the cursor, since OnMouseLeave only tells the parent. With
// m_bResetOnLeave off the hover state remains after the cursor has gone.
void CFreeUIButton::OnTimer(UINT_PTR nIDEvent)
{
    if (!FreeUICursorInWindow(this) && m_bHovered && m_bEnabled && m_bResetOnLeave) {
        KillTimer(TIMER_HOVER);
        m_bHovered = false;
        m_nState = STATE_NORMAL;
        PaintNow();
    }
    CButton::OnTimer(nIDEvent);
}

void CFreeUIButton::OnMouseLeave()
{
    if (m_bHoverNotify)
        FreeUINotifyParent(this, FREEUI_NM_MOUSELEAVE);
}

void CFreeUIButton::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    // OnMouseMove and OnTimer test this flag, so a disabled button neither begins nor ends a
    // hover.
    m_bEnabled = bEnable != FALSE;
}

BOOL CFreeUIButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_bHandCursor && m_hHandCursor) {
        ::SetCursor(m_hHandCursor);
        // TRUE stops further handling, which would put the class cursor back.
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

// Calls fn with the plain picture, its copy and a context for each state that has a plain picture
// and no bit in the mask. The copy is already selected into the context, so drawing there changes
// the copy; fn must leave it selected.
template <class Fn>
void CFreeUIButton::RecolourStates(Fn fn)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetStretchBltMode(COLORONCOLOR);
    for (int i = 0; i < 4; ++i) {
        if ((m_nNoColorizeMask & kStateBits[i]) || !m_bmpStatePlain[i].GetSafeHandle())
            continue;
        if (!m_bmpState[i].GetSafeHandle())
            m_bmpState[i].Attach(CopyOfFormat(m_bmpStatePlain[i]));
        CBitmap* pOld = dc.SelectObject(&m_bmpState[i]);
        fn(m_bmpStatePlain[i], m_bmpState[i], dc);
        dc.SelectObject(pOld);
    }
}

BOOL CFreeUIButton::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    if (!m_bColorizeEnabled)
        return FALSE;
    m_colorizeParam.nShiftR = nShiftR;
    m_colorizeParam.nShiftG = nShiftG;
    m_colorizeParam.nShiftB = nShiftB;
    RecolourStates([&](CBitmap& plain, CBitmap&, CDC& dc) { g_wyImageDll.ShiftRGBHBITMAP(plain, dc, nShiftR, nShiftG, nShiftB); });
    return TRUE;
}

BOOL CFreeUIButton::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    if (!m_bColorizeEnabled)
        return FALSE;
    m_colorizeParam.byHue = byHue;
    m_colorizeParam.bySaturation = bySaturation;
    m_colorizeParam.fAmount = fAmount;
    m_bColorizeOnly = true;
    RecolourStates([&](CBitmap& plain, CBitmap&, CDC& dc) { g_wyImageDll.ColorizeHBITMAP(plain, dc, byHue, bySaturation, fAmount); });
    RefreshKeyColor();
    return TRUE;
}

BOOL CFreeUIButton::SetBright(int nBright, int nContrast)
{
    if (!m_bColorizeEnabled)
        return FALSE;
    m_colorizeParam.nBright = nBright;
    m_colorizeParam.nContrast = nContrast;
    const stCOLORIZEPARAM& p = m_colorizeParam;
    RecolourStates([&](CBitmap& plain, CBitmap& copy, CDC& dc) {
        // Colour first, then brightness on the result: in the other order, recolouring from the
        // plain picture would overwrite the brightened copy.
        g_wyImageDll.ColorizeHBITMAP(plain, dc, p.byHue, p.bySaturation, p.fAmount);
        g_wyImageDll.Brighten(copy, dc, nBright, nContrast);
    });
    RefreshKeyColor();
    return TRUE;
}

void CFreeUIButton::UpdateColorize()
{
    if (!m_bColorizeEnabled)
        return;
    const stCOLORIZEPARAM& p = m_colorizeParam;
    // Read before the flag is cleared below: the first UpdateColorize after SetColorize only
    // colours, the next one brightens as well.
    bool bBright = !m_bColorizeOnly;
    RecolourStates([&](CBitmap& plain, CBitmap& copy, CDC& dc) {
        g_wyImageDll.ColorizeHBITMAP(plain, dc, p.byHue, p.bySaturation, p.fAmount);
        if (bBright)
            g_wyImageDll.Brighten(copy, dc, p.nBright, p.nContrast);
    });
    m_bColorizeOnly = false;
    RefreshKeyColor();
}

void CFreeUIButton::CreateColorizeBitmaps()
{
    if (!m_bColorizeEnabled || !m_bmpStatePlain[0].GetSafeHandle())
        return;
    SIZE size = CFreeUIHelper::GetBitmapSize(&m_bmpStatePlain[0]);
    CClientDC screen(nullptr);
    // All copies take the size of the normal picture and hold no image yet, so a recolouring step
    // has to follow.
    for (CBitmap& copy : m_bmpState) {
        copy.DeleteObject();
        copy.CreateCompatibleBitmap(&screen, size.cx, size.cy);
    }
}

void CFreeUIButton::LoadColorizeParam()
{
    // Overwrites what SetColorize, SetBright or SetShiftRGB stored; with recolouring off the
    // stored values stay.
    if (m_bColorizeEnabled)
        m_colorizeParam = CFreeUIHelper::GetColorizeParam();
}
