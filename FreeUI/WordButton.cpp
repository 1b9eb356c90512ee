/*
 * Paints a caption itself and lets mouse messages drive its look. The handlers set m_nState and
 * invalidate the window; the WM_PAINT that follows runs DrawButton, which takes the text's place
 * and colour from that state. With m_bEffects off the mouse handlers return at once and leave the
 * state alone.
 */
#include "FreeUI/WordButton.h"

#include "FreeUI/FreeUIHelper.h"

IMPLEMENT_DYNAMIC(CWordButton, CStatic)

BEGIN_MESSAGE_MAP(CWordButton, CStatic)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEHOVER()
END_MESSAGE_MAP()

namespace {

const COLORREF kDisabledText = 0xAAAAAA;

} // namespace

CWordButton::CWordButton() : m_pFont(g_pDefaultFont)
{
}

COLORREF CWordButton::CaptionColor() const
{
    switch (m_nState) {
    case STATE_HOVER:
    case STATE_PRESSED: return m_crHoverText;
    case STATE_DISABLED: return kDisabledText;
    default: return m_crText;
    }
}

void CWordButton::SetText(const wchar_t* pszText)
{
    m_strText = pszText;
    if (m_hWnd)
        SetWindowText(pszText);
}

void CWordButton::SetEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
    m_nState = bEnabled ? STATE_NORMAL : STATE_DISABLED;
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CWordButton::DrawButton(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    if (m_nState == STATE_PRESSED) {
        // Only the left and top edges move by 2, so the centre moves by 1: in a 100 x 20 client
        // area the text centres on (50, 10) normally and on (51, 11) while pressed.
        m_rcText = CRect(rc.left + 2, rc.top + 2, rc.right, rc.bottom);
    } else {
        m_rcText = rc;
        m_rcText.DeflateRect(1, 1);
    }
    pDC->FillSolidRect(&rc, CFreeUIHelper::ColorizeColor(m_crBack));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(CaptionColor());
    // The second choice serves a button constructed while g_pDefaultFont was still null.
    CFont* pOld = pDC->SelectObject(m_pFont ? m_pFont : g_pDefaultFont);
    CRect rcText = m_rcText;
    pDC->DrawText(m_strText, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(pOld);
}

void CWordButton::OnPaint()
{
    CPaintDC dc(this);
    DrawButton(&dc);
}

void CWordButton::OnMouseMove(UINT, CPoint)
{
    if (!m_bEffects)
        return;
    // No new hover is asked for during a press, since OnMouseHover would replace the pressed look.
    if (m_nState != STATE_PRESSED) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
        ::TrackMouseEvent(&tme);
    }
    Default();
}

void CWordButton::OnMouseHover(UINT, CPoint)
{
    if (!m_bEffects)
        return;
    m_nState = STATE_HOVER;
    Invalidate(TRUE);
}

void CWordButton::OnMouseLeave()
{
    if (!m_bEffects)
        return;
    m_nState = STATE_NORMAL;
    Invalidate(FALSE);
}

void CWordButton::OnLButtonDown(UINT, CPoint)
{
    if (!m_bEffects)
        return;
    // Set before Default(), which may run the parent's click handler inside the call.
    m_nState = STATE_PRESSED;
    Invalidate(FALSE);
    Default();
}

void CWordButton::OnLButtonUp(UINT, CPoint)
{
    if (!m_bEffects)
        return;
    m_nState = STATE_RELEASED;
    Invalidate(FALSE);
    Default();
}
