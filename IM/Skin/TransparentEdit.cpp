/*
 * Makes an edit look transparent by painting a copy of the parent's image behind its text.
 * SetBkImage cuts out the patch for the edit's place and size at that moment, OnEraseBkgnd paints
 * it, and CtlColor supplies a hollow brush so that it stays visible. Text changes pass through
 * OnEnUpdate, which may resize the edit and then repaints all of it. Mouse moves and leaves share
 * one flag, so the parent hears of an entry once.
 */
#include "IM/Skin/TransparentEdit.h"

#include "FreeUI/FreeUIInput.h"
#include "FreeUI/FreeUIMessages.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CTransparentEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_ERASEBKGND()
    ON_CONTROL_REFLECT(EN_UPDATE, OnEnUpdate)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {
const int kMinWidth = 20;
const int kTextPadding = 10;
} // namespace

// The edit's place relative to the parent's window rectangle, where the
// parent's image starts.
CRect CTransparentEdit::RectInParent() const
{
    CRect rc, rcParent;
    GetWindowRect(&rc);
    if (GetParent())
        GetParent()->GetWindowRect(&rcParent);
    rc.OffsetRect(-rcParent.left, -rcParent.top);
    return rc;
}

void CTransparentEdit::SetBkImage(HBITMAP hParentImage)
{
    // The old patch goes first, so a null image simply removes the background.
    m_bmpBack.DeleteObject();
    if (!hParentImage)
        return;
    CRect rc = RectInParent();
    CRect rcClient;
    GetClientRect(&rcClient);
    // The bitmap is made from the screen DC because a fresh memory DC would give a monochrome one.
    CClientDC screen(nullptr);
    m_bmpBack.CreateCompatibleBitmap(&screen, rcClient.Width(), rcClient.Height());
    CDC from, to;
    from.CreateCompatibleDC(&screen);
    to.CreateCompatibleDC(&screen);
    HGDIOBJ hOldFrom = from.SelectObject(hParentImage);
    CBitmap* pOldTo = to.SelectObject(&m_bmpBack);
    to.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &from, rc.left, rc.top, SRCCOPY);
    // The caller's image is released from the DC here; a bitmap can be selected into only one DC
    // at a time.
    from.SelectObject(hOldFrom);
    to.SelectObject(pOldTo);
    Invalidate(TRUE);
}

void CTransparentEdit::AutoFitWidth()
{
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    // A new DC has the system font, so the edit's own font is selected before measuring.
    HGDIOBJ hOldFont = dc.SelectObject(reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    SIZE size = {};
    ::GetTextExtentPoint32W(dc.m_hDC, text.GetString(), text.GetLength(), &size);
    dc.SelectObject(hOldFont);
    // Text of 100 pixels gives 110, empty text gives 10 and is raised to 20. The minimum also wins
    // over a smaller m_nMaxWidth.
    int nWidth = std::max(kMinWidth, std::min<int>(size.cx + kTextPadding, m_nMaxWidth));
    CRect rc = RectInParent();
    CRect rcClient;
    GetClientRect(&rcClient);
    MoveWindow(rc.left, rc.top, nWidth, rcClient.Height(), TRUE);
}

HBRUSH CTransparentEdit::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(m_crText);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CTransparentEdit::OnEraseBkgnd(CDC* pDC)
{
    if (!m_bmpBack.GetSafeHandle())
        return TRUE;
    CRect rc;
    GetClientRect(&rc);
    CDC dcBack;
    dcBack.CreateCompatibleDC(pDC);
    CBitmap* pOld = dcBack.SelectObject(&m_bmpBack);
    pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &dcBack, 0, 0, SRCCOPY);
    dcBack.SelectObject(pOld);
    return TRUE;
}

void CTransparentEdit::OnEnUpdate()
{
    // EN_UPDATE comes before the changed text is drawn, so the new width is in place in time.
    if (m_bAutoWidth)
        AutoFitWidth();
    Invalidate(TRUE);
}

void CTransparentEdit::NotifyParent(UINT nCode)
{
    if (!m_bNotifyHover || !GetParent())
        return;
    // wParam is 0, so the parent has to take the control's id from the header.
    NMHDR hdr = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), nCode};
    GetParent()->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
}

void CTransparentEdit::OnMouseMove(UINT nFlags, CPoint point)
{
    // A leave request is used up by one WM_MOUSELEAVE, so it is renewed with each move.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    if (!m_bMouseInside) {
        m_bMouseInside = true;
        CRect rcWnd;
        GetWindowRect(&rcWnd);
        POINT ptScreen = point;
        ClientToScreen(&ptScreen);
        if (rcWnd.PtInRect(ptScreen))
            NotifyParent(FREEUI_NM_MOUSEENTER);
    }
    CEdit::OnMouseMove(nFlags, point);
}

void CTransparentEdit::OnMouseLeave()
{
    if (m_bMouseInside)
        NotifyParent(FREEUI_NM_MOUSELEAVE);
    m_bMouseInside = false;
}
