/*
 * Paints the hot-key control itself while the base class goes on handling the keys. OnPaint hands
 * over to DrawBox, which composes background, frame, name and caret off screen from the state the
 * other handlers keep. Focus and timer messages switch m_bCaretOn, mouse messages switch m_bHover,
 * and each of them invalidates just what its flag changes. The hover slices exist twice, as plain
 * sources and as recoloured copies made from them.
 */
#include "FreeUI/SkinHotKeyCtrl.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/SkinEdit.h"

IMPLEMENT_DYNAMIC(CSkinHotKeyCtrl, CHotKeyCtrl)

BEGIN_MESSAGE_MAP(CSkinHotKeyCtrl, CHotKeyCtrl)
    ON_WM_KEYUP()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {

const UINT_PTR kCaretTimer = 1;
const UINT kCaretPhaseMs = 400;

} // namespace

CSkinHotKeyCtrl::CSkinHotKeyCtrl()
{
    UseDefaultImages();
}

CSkinHotKeyCtrl::~CSkinHotKeyCtrl()
{
    // Detach lets go of the source handles without deleting them, which the CBitmap destructors
    // would otherwise do. The recoloured copies belong to this object and are left to their
    // destructors.
    m_bmpHoverTopSrc.Detach();
    m_bmpHoverLeftSrc.Detach();
    m_bmpHoverRightSrc.Detach();
}

void CSkinHotKeyCtrl::UseDefaultImages()
{
    FreeUIAttachEditFrame(m_bmpHoverTopSrc, m_bmpHoverLeftSrc, m_bmpHoverRightSrc);
    CreateColorizeBitmaps();
    UpdateColorize();
}

void CSkinHotKeyCtrl::CreateColorizeBitmaps()
{
    CBitmap* copies[3] = {&m_bmpHoverTop, &m_bmpHoverLeft, &m_bmpHoverRight};
    CBitmap* plains[3] = {&m_bmpHoverTopSrc, &m_bmpHoverLeftSrc, &m_bmpHoverRightSrc};
    for (int i = 0; i < 3; ++i) {
        // The old copy goes first so that a scheme change starts again from the plain source. A
        // missing source leaves its copy empty, and without the top copy DrawBox falls back to the
        // plain frame.
        copies[i]->DeleteObject();
        if (plains[i]->GetSafeHandle())
            CFreeUIHelper::ColorizeBitmap(*copies[i], *plains[i]);
    }
}

void CSkinHotKeyCtrl::UpdateColorize()
{
    CreateColorizeBitmaps();
}

BOOL CSkinHotKeyCtrl::SetShiftRGB(int, int, int)
{
    CreateColorizeBitmaps();
    return TRUE;
}

BOOL CSkinHotKeyCtrl::SetColorize(BYTE, BYTE, float)
{
    return SetShiftRGB(0, 0, 0);
}

BOOL CSkinHotKeyCtrl::SetBright(int, int)
{
    CreateColorizeBitmaps();
    return TRUE;
}

void CSkinHotKeyCtrl::PreSubclassWindow()
{
    CHotKeyCtrl::PreSubclassWindow();
    // DrawBox covers the client area only, so the sunken edge around it has to go;
    // SWP_FRAMECHANGED makes the system recompute the client area.
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
}

CString CSkinHotKeyCtrl::ShownText() const
{
    CString name = GetHotKeyName();
    return name.IsEmpty() ? CString(L"无") : name;
}

// The name is drawn from x = 4, so one 40 wide and 13 high puts the caret at (46, 4)-(47, 17).
void CSkinHotKeyCtrl::GetCaretRect(RECT* pRect) const
{
    CClientDC dc(const_cast<CSkinHotKeyCtrl*>(this));
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    CSize size = dc.GetTextExtent(ShownText());
    dc.SelectObject(pOld);
    *pRect = CRect(size.cx + 6, 4, size.cx + 7, size.cy + 4);
}

void CSkinHotKeyCtrl::DrawBox(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    CDC dc;
    dc.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
    CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
    COLORREF crFrame = CFreeUIHelper::ColorizeColor(m_crBorderSrc);
    bool bEnabled = IsWindowEnabled() != FALSE;
    dc.FillSolidRect(&rc, bEnabled ? m_crBack : m_crBackDisabled);
    if (bEnabled && m_bHoverBitmaps && m_bmpHoverTop.GetSafeHandle() && m_bHover)
        FreeUIDrawHoverFrame(&dc, m_bmpHoverTop, m_bmpHoverLeft, m_bmpHoverRight, rc.Width(), rc.Height());
    else
        dc.Draw3dRect(&rc, crFrame, crFrame);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(bEnabled ? 0x000000 : m_crTextDisabled);
    CFont* pOldFont = dc.SelectObject(g_pDefaultFont);
    CString text = ShownText();
    dc.TextOut(4, 4, text);
    dc.SelectObject(pOldFont);
    if (m_bCaretOn) {
        CRect rcCaret;
        GetCaretRect(&rcCaret);
        dc.FillSolidRect(&rcCaret, 0x000000);
    }
    // The copy must come before the old bitmap is selected back, and that before the local bitmap
    // is destroyed.
    pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &dc, 0, 0, SRCCOPY);
    dc.SelectObject(pOldBitmap);
}

void CSkinHotKeyCtrl::InvalidateCaret()
{
    CRect rc;
    GetCaretRect(&rc);
    InvalidateRect(&rc, FALSE);
}

void CSkinHotKeyCtrl::OnKeyUp(UINT, UINT, UINT)
{
    // Posted rather than sent, so Default has dealt with the key before the parent reacts.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_FREEUI_VALUECHANGED);
    Default();
}

void CSkinHotKeyCtrl::OnSetFocus(CWnd* pOldWnd)
{
    // The base handler comes first: the system caret must exist before it can be hidden.
    CHotKeyCtrl::OnSetFocus(pOldWnd);
    ::HideCaret(m_hWnd);
    m_bCaretOn = true;
    InvalidateCaret();
    SetTimer(kCaretTimer, kCaretPhaseMs, nullptr);
}

void CSkinHotKeyCtrl::OnKillFocus(CWnd*)
{
    KillTimer(kCaretTimer);
    // Cleared before the repaint, or a caret in its visible phase would stay on screen.
    m_bCaretOn = false;
    InvalidateCaret();
    Default();
}

void CSkinHotKeyCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kCaretTimer) {
        m_bCaretOn = !m_bCaretOn;
        InvalidateCaret();
    }
    Default();
}

void CSkinHotKeyCtrl::OnPaint()
{
    CPaintDC dc(this);
    DrawBox(&dc);
}

BOOL CSkinHotKeyCtrl::OnEraseBkgnd(CDC*)
{
    return FALSE;
}

void CSkinHotKeyCtrl::OnMouseMove(UINT, CPoint)
{
    // Leave tracking ends with each WM_MOUSELEAVE, so it is requested again on every move.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 1};
    ::TrackMouseEvent(&tme);
    if (!m_bHover)
        Invalidate(TRUE);
    m_bHover = true;
    Default();
}

void CSkinHotKeyCtrl::OnMouseLeave()
{
    if (m_bHover)
        Invalidate(TRUE);
    m_bHover = false;
}
