/*
 * Paints a text button and follows the mouse by polling. A mouse move starts a timer, whose ticks
 * compare the cursor with the window rectangle, set m_bHover and stop the timer once the cursor is
 * outside or the button is pressed. The press and focus handlers keep their own flags, and
 * DrawItem turns all of this state into colour, font, text offset and focus frame. The flag for a
 * painted hover is shared by the buttons of this class, not kept per button.
 */
#include "IM/Skin/TextButton.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"

BEGIN_MESSAGE_MAP(CTextButton, CButton)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {
// Set while some text button is painted as hovered.
bool s_bHoverPainted = false;
} // namespace

CTextButton::CTextButton() : m_crDisabled(::GetSysColor(COLOR_GRAYTEXT)) {}

CTextButton::~CTextButton()
{
    m_fontHover.DeleteObject();
}

void CTextButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // The type bits hold one value, not separate flags, so the whole field is cleared before
    // BS_OWNERDRAW goes in.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

CFont* CTextButton::NormalFont() const
{
    return m_pFont ? m_pFont : g_pDefaultFont;
}

// The normal font underlined, made on first use.
CFont* CTextButton::HoverFont()
{
    // The underlined copy is kept after the first hover, so m_pFont has to be set before then to
    // count here.
    if (m_fontHover.GetSafeHandle())
        return &m_fontHover;
    CFont* pNormal = NormalFont();
    LOGFONTW lf = {};
    // The fallback can itself be null, which is why DrawItem tests the font before selecting it.
    if (!pNormal || !::GetObjectW(pNormal->GetSafeHandle(), sizeof(lf), &lf))
        return pNormal;
    lf.lfUnderline = TRUE;
    m_fontHover.CreateFontIndirect(&lf);
    return &m_fontHover;
}

void CTextButton::DrawBackground(CDC* pDC, const CRect& rc)
{
    if (!m_pParentBkBitmap || !m_pParentBkBitmap->GetSafeHandle() || !GetParent()) {
        pDC->FillSolidRect(&rc, m_crBack);
        return;
    }
    CRect rcWnd, rcParent;
    GetWindowRect(&rcWnd);
    GetParent()->GetWindowRect(&rcParent);
    CDC dcBack;
    dcBack.CreateCompatibleDC(pDC);
    CBitmap* pOld = dcBack.SelectObject(m_pParentBkBitmap);
    // The image starts at the parent's window corner: a button at (130, 240) in a parent at (100,
    // 200) copies from (30, 40).
    pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &dcBack, rcWnd.left - rcParent.left, rcWnd.top - rcParent.top, SRCCOPY);
    dcBack.SelectObject(pOld);
}

void CTextButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc(lpDrawItemStruct->rcItem);
    DrawBackground(pDC, rc);
    CRect rcText = rc;
    CRect rcFocus = rc;
    rcFocus.DeflateRect(1, 1);
    CFont* pFont = NormalFont();
    COLORREF crText = m_crNormal;
    // Disabled is tested first, so such a button shows neither hover look nor focus frame,
    // whatever the flags say.
    if (lpDrawItemStruct->itemState & ODS_DISABLED) {
        crText = m_crDisabled;
    } else if (m_bHover) {
        if (m_bKeyboardFocus)
            CFreeUIHelper::DrawFocusRect(pDC, &rcFocus, m_crHover);
        if (lpDrawItemStruct->itemState & ODS_SELECTED)
            rcText.OffsetRect(1, 1);
        crText = m_crHover;
        pFont = HoverFont();
    } else if (m_bKeyboardFocus) {
        CFreeUIHelper::DrawFocusRect(pDC, &rcFocus, m_crNormal);
    }
    CString text;
    GetWindowText(text);
    rcText.DeflateRect(3, 1, 3, 1);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(crText);
    CFont* pOldFont = pFont ? pDC->SelectObject(pFont) : nullptr;
    pDC->DrawText(text, &rcText, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

BOOL CTextButton::OnEraseBkgnd(CDC*)
{
    // DrawItem paints the background itself; erasing before it would only flicker.
    return TRUE;
}

void CTextButton::OnMouseMove(UINT nFlags, CPoint point)
{
    FreeUIInput().SetTimer(m_hWnd, TIMER_HOVER, HOVER_POLL_MS);
    CButton::OnMouseMove(nFlags, point);
}

void CTextButton::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_HOVER) {
        CButton::OnTimer(nIDEvent);
        return;
    }
    POINT pt = {};
    FreeUIInput().GetCursorPos(&pt);
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    // During a press the cursor is not consulted: m_bHover keeps its value and the timer stops
    // until the next mouse move.
    if (!m_bPressed && rcWnd.PtInRect(pt)) {
        m_bHover = true;
        // Only the change to hover repaints; otherwise the button would be redrawn at each 10 ms
        // tick.
        if (!s_bHoverPainted) {
            s_bHoverPainted = true;
            Invalidate(TRUE);
        }
        return;
    }
    if (!m_bPressed)
        m_bHover = false;
    FreeUIInput().KillTimer(m_hWnd, TIMER_HOVER);
    if (s_bHoverPainted)
        Invalidate(TRUE);
    s_bHoverPainted = false;
}

void CTextButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bPressed = true;
    CButton::OnLButtonDown(nFlags, point);
}

void CTextButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bPressed = false;
    // Hover ends before the base class handles the release, so code run by the click already sees
    // IsHover as false.
    if (m_bHover) {
        m_bHover = false;
        Invalidate(TRUE);
    }
    CButton::OnLButtonUp(nFlags, point);
}

void CTextButton::OnSetFocus(CWnd* pOldWnd)
{
    // Asked once, as the focus arrives; the answer holds until the focus leaves.
    m_bKeyboardFocus = FreeUIFocusByKeyboard();
    CButton::OnSetFocus(pOldWnd);
}

void CTextButton::OnKillFocus(CWnd* pNewWnd)
{
    m_bKeyboardFocus = FALSE;
    Invalidate(TRUE);
    CButton::OnKillFocus(pNewWnd);
}

// Space is the button's own key only while its focus frame shows.
void CTextButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar != VK_SPACE) {
        CButton::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Code 0 is BN_CLICKED, so the parent sees an ordinary click, though with no button handle in
    // lParam. Posting lets the key message finish first.
    if (m_bKeyboardFocus && GetParent())
        GetParent()->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), 0);
}
