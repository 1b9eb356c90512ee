/*
 * Paints a text label over a plain colour or a piece of its parent's picture, and reports the
 * mouse coming and going. Attaching a window makes the static owner-drawn; DrawItem then composes
 * background and text off screen and copies the result over in one step. The mouse handlers share
 * m_bHovered, so one visit gives at most one enter notice. The free functions do window work that
 * the other skinned controls also use.
 */
#include "FreeUI/FreeUIStatic.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "FreeUI/FreeUIMessages.h"

IMPLEMENT_DYNAMIC(CFreeUIStatic, CStatic)

BEGIN_MESSAGE_MAP(CFreeUIStatic, CStatic)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

bool FreeUIMakeStaticOwnerDrawn(CWnd* pStatic)
{
    DWORD dwStyle = pStatic->GetStyle();
    // The type is a number in the low bits, not a set of flags, so it is compared whole: SS_RIGHT
    // is 2 and gives way to SS_OWNERDRAW, 13. SS_NOPREFIX lies outside the mask and survives for
    // DrawItem to read.
    bool bRight = (dwStyle & SS_TYPEMASK) == SS_RIGHT;
    ::SetWindowLongPtrW(pStatic->m_hWnd, GWL_STYLE, (dwStyle & ~SS_TYPEMASK) | SS_OWNERDRAW);
    pStatic->Invalidate();
    return bRight;
}

void FreeUINotifyParent(CWnd* pControl, UINT nCode)
{
    // The struct lives on this stack, so the notice must be sent, not posted. wParam is 0; the
    // parent finds the control's id in idFrom.
    NMHDR hdr = {pControl->m_hWnd, static_cast<UINT_PTR>(pControl->GetDlgCtrlID()), nCode};
    ::SendMessageW(::GetParent(pControl->m_hWnd), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
}

void FreeUICopyParentBack(CWnd* pControl, CBitmap& bmpBack, CDC* pDC, int cx, int cy)
{
    if (!bmpBack.GetSafeHandle())
        return;
    // The picture is the parent's client area: a parent with a border
    // would shift it by the border's width if window rectangles were used.
    CRect rcSelf;
    pControl->GetWindowRect(&rcSelf);
    ::MapWindowPoints(nullptr, ::GetParent(pControl->m_hWnd), reinterpret_cast<POINT*>(&rcSelf), 2);
    CDC back;
    back.CreateCompatibleDC(pDC);
    CBitmap* pOld = back.SelectObject(&bmpBack);
    // A control at (40, 12) in the parent's client area copies from (40, 12) in the picture to its
    // own origin.
    pDC->BitBlt(0, 0, cx, cy, &back, rcSelf.left, rcSelf.top, SRCCOPY);
    back.SelectObject(pOld);
}

bool FreeUICursorInWindow(CWnd* pWnd)
{
    POINT pt = {0, 0};
    CRect rc;
    FreeUIInput().GetCursorPos(&pt);
    pWnd->GetWindowRect(&rc);
    return rc.PtInRect(pt) != FALSE;
}

CFreeUIStatic::~CFreeUIStatic()
{
    // Without this the CBitmap destructor would delete a bitmap that is only on loan.
    m_bmpBack.Detach();
}

void CFreeUIStatic::SetBackBitmap(HBITMAP hBitmap)
{
    m_bmpBack.Detach();
    if (hBitmap)
        m_bmpBack.Attach(hBitmap);
}

void CFreeUIStatic::PreSubclassWindow()
{
    m_bRightAligned = FreeUIMakeStaticOwnerDrawn(this);
    CStatic::PreSubclassWindow();
}

void CFreeUIStatic::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
    CBitmap* pOldBitmap = mem.SelectObject(&bitmap);

    mem.FillSolidRect(&rc, CFreeUIHelper::ColorizeColor(m_crBack));
    FreeUICopyParentBack(this, m_bmpBack, &mem, rc.Width(), rc.Height());
    mem.SetBkMode(TRANSPARENT);
    CFont* pOldFont = mem.SelectObject(m_pFont ? m_pFont : g_pDefaultFont);
    mem.SetTextColor(m_crText);
    CString text;
    GetWindowText(text);
    UINT nFormat = DT_SINGLELINE | DT_WORD_ELLIPSIS;
    if (m_bRightAligned)
        nFormat |= DT_RIGHT;
    if (GetStyle() & SS_NOPREFIX)
        nFormat |= DT_NOPREFIX;
    // The offsets move just the left and top edges; right-aligned text still ends at the client's
    // right edge.
    CRect rcText(m_nTextX, m_nTextY, rc.Width(), rc.Height());
    mem.DrawText(text, &rcText, nFormat);
    if (pOldFont)
        mem.SelectObject(pOldFont);

    pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOldBitmap);
}

void CFreeUIStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    if (!m_bHovered) {
        m_bHovered = true;
        if (FreeUICursorInWindow(this) && m_bHoverNotify)
            FreeUINotifyParent(this, FREEUI_NM_MOUSEENTER);
    }
    CStatic::OnMouseMove(nFlags, point);
}

void CFreeUIStatic::OnMouseLeave()
{
    if (m_bHovered && m_bHoverNotify)
        FreeUINotifyParent(this, FREEUI_NM_MOUSELEAVE);
    m_bHovered = false;
}
