/*
 * Draws a button as link text and tracks hover by polling. A mouse move starts a 10 ms timer; its
 * ticks test the cursor position, set or clear m_bHot, and stop the timer once the cursor has left
 * or the button is pressed. DrawItem turns m_bHot, m_bFocusFrame and the system's item state into
 * colours, underline and frame, while OnSetCursor uses m_bHot to show the hand. s_bHotLink is
 * shared by all link buttons and limits the timer's repaints to changes between hot and normal.
 */
#include "FreeUI/LinkButton.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIStatic.h"

#include <algorithm>

bool CLinkButton::s_bHotLink = false;

BEGIN_MESSAGE_MAP(CLinkButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_TIMER()
    ON_WM_CREATE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// The system's shared hand cursor, never destroyed: a copy of its own for
// each button took 2 ms under Wine, 8 ms of the logon window's four links.
CLinkButton::CLinkButton() : m_hCursor(::LoadCursorW(nullptr, IDC_HAND)), m_crDisabled(::GetSysColor(COLOR_GRAYTEXT)) {}

CLinkButton::~CLinkButton()
{
    m_bmpBack.Detach();
}

CFont* CLinkButton::CurrentFont()
{
    return m_pFont ? m_pFont : g_pDefaultFont;
}

void CLinkButton::SetBackBitmap(HBITMAP hBitmap)
{
    m_bmpBack.Detach();
    if (hBitmap)
        m_bmpBack.Attach(hBitmap);
}

void CLinkButton::SizeToText(int nMaxWidth)
{
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(CurrentFont());
    CSize size = dc.GetTextExtent(text);
    if (pOld)
        dc.SelectObject(pOld);
    // The 6 extra pixels match the 3-pixel side insets in DrawItem: a caption of 80 x 13 gives a
    // window of 86 x 16, whose text rectangle is again 80 wide.
    int width = nMaxWidth == -1 ? size.cx : std::min<int>(size.cx, nMaxWidth);
    SetWindowPos(nullptr, 0, 0, width + 6, size.cy + 3, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLinkButton::MoveToRect(CWnd* pWndInsertAfter, int nLeft, int nTop, int nWidth, int nHeight)
{
    // A rectangle at 20 with width 100 gives a window from 17, 106 wide, so the inset puts the
    // text back at 20. Without pWndInsertAfter the z-order is left alone.
    SetWindowPos(pWndInsertAfter, nLeft - 3, nTop, nWidth + 6, nHeight, pWndInsertAfter ? SWP_NOACTIVATE : SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLinkButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pTarget = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(pTarget);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pTarget, rc.Width(), rc.Height());
    CBitmap* pOldBitmap = mem.SelectObject(&bitmap);
    CDC* pDC = &mem;

    if (m_bmpBack.GetSafeHandle())
        FreeUICopyParentBack(this, m_bmpBack, pDC, rc.Width(), rc.Height());
    else
        pDC->FillSolidRect(&rc, CFreeUIHelper::ColorizeColor(m_crBack));
    pDC->SetBkMode(TRANSPARENT);
    CString text;
    GetWindowText(text);
    CFont* pFont = CurrentFont();
    CFont* pOldFont = pDC->SelectObject(pFont);
    CRect rcText = rc;
    rcText.DeflateRect(3, 1);
    const UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_WORD_ELLIPSIS;

    if (lpDrawItemStruct->itemState & ODS_DISABLED) {
        CRect rcEmboss = rc;
        rcEmboss.left += 2;
        // DT_VCENTER halves the vertical shift: with a height of 20 the centre moves from 10 to
        // 11, so the highlight sits 2 pixels right and 1 down behind the grey text.
        rcEmboss.top += 2;
        pDC->SetTextColor(::GetSysColor(COLOR_3DHILIGHT));
        pDC->DrawText(text, &rcEmboss, nFormat);
        pDC->SetTextColor(m_crDisabled);
        pDC->DrawText(text, &rc, nFormat);
    } else {
        if (m_bHot) {
            if (m_bFocusFrame) {
                CRect rcFocus = rc;
                rcFocus.DeflateRect(1, 1);
                CFreeUIHelper::DrawFocusRect(pDC, &rcFocus, m_crLink);
            }
            if (lpDrawItemStruct->itemState & ODS_SELECTED)
                rcText.OffsetRect(1, 1);
            pDC->SetTextColor(m_crLink);
            if (m_bUnderlineHot) {
                // Built from the current font at the first hot paint and then kept, so a later
                // change of m_pFont reaches hot text only if m_fontUnderline is deleted first.
                if (!m_fontUnderline.GetSafeHandle() && pFont) {
                    LOGFONTW lf{};
                    pFont->GetLogFont(&lf);
                    lf.lfUnderline = TRUE;
                    m_fontUnderline.CreateFontIndirect(&lf);
                }
                if (m_fontUnderline.GetSafeHandle())
                    pDC->SelectObject(&m_fontUnderline);
            }
        } else {
            if (m_bFocusFrame) {
                CRect rcFocus = rc;
                rcFocus.DeflateRect(1, 1);
                CFreeUIHelper::DrawFocusRect(pDC, &rcFocus, m_crText);
            }
            pDC->SetTextColor(m_crText);
            pDC->SelectObject(pFont);
        }
        pDC->DrawText(text, &rcText, nFormat);
    }
    if (pOldFont)
        pDC->SelectObject(pOldFont);
    pTarget->BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // bitmap is destroyed before mem, and GDI does not delete a bitmap that is still selected into
    // a DC.
    mem.SelectObject(pOldBitmap);
}

void CLinkButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // Setting the same timer id again restarts its interval and does not add a second timer.
    SetTimer(TIMER_HOT, 10);
    CButton::OnMouseMove(nFlags, point);
}

void CLinkButton::OnTimer(UINT_PTR nIDEvent)
{
    if (m_bPressed) {
        KillTimer(TIMER_HOT);
        if (s_bHotLink)
            Invalidate();
        s_bHotLink = false;
        return;
    }
    if (FreeUICursorInWindow(this)) {
        m_bHot = true;
        // Without this test each 10 ms tick would repaint.
        if (!s_bHotLink) {
            s_bHotLink = true;
            Invalidate();
        }
        CButton::OnTimer(nIDEvent);
        return;
    }
    m_bHot = false;
    KillTimer(TIMER_HOT);
    if (s_bHotLink)
        Invalidate();
    s_bHotLink = false;
}

void CLinkButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bPressed = true;
    CButton::OnLButtonDown(nFlags, point);
}

void CLinkButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The state is reset before the base call, because that call lets the system button send the
    // click, and the parent's handler then finds the link back to normal.
    m_bPressed = false;
    if (m_bHot) {
        m_bHot = false;
        Invalidate();
    }
    CButton::OnLButtonUp(nFlags, point);
}

BOOL CLinkButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_bHot && m_hCursor) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CLinkButton::OnSetFocus(CWnd* pOldWnd)
{
    bool bNavigating = (::GetKeyState(VK_TAB) < 0 || ::GetKeyState(VK_LEFT) < 0 || ::GetKeyState(VK_RIGHT) < 0 ||
                        ::GetKeyState(VK_UP) < 0 || ::GetKeyState(VK_DOWN) < 0);
    // Alt is ruled out because Alt+Tab brings the focus back without any navigation inside the
    // window.
    if (bNavigating && ::GetKeyState(VK_MENU) >= 0)
        m_bFocusFrame = true;
    CButton::OnSetFocus(pOldWnd);
}

void CLinkButton::OnKillFocus(CWnd* pNewWnd)
{
    m_bFocusFrame = false;
    Invalidate();
    CButton::OnKillFocus(pNewWnd);
}

int CLinkButton::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CButton::OnCreate(lpCreateStruct);
}

BOOL CLinkButton::OnEraseBkgnd(CDC*)
{
    // DrawItem covers the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CLinkButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    HWND hParent = ::GetParent(m_hWnd);
    // The posted command has notification code 0, which is BN_CLICKED, and no control handle in
    // lParam. Returning here keeps the system button from treating the space as a press of its
    // own, which would give a second click.
    if (nChar == VK_SPACE && hParent && m_bFocusFrame) {
        ::PostMessageW(hParent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), 0);
        return;
    }
    CButton::OnKeyDown(nChar, nRepCnt, nFlags);
}
