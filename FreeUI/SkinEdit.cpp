#include "FreeUI/SkinEdit.h"

#include "FreeUI/EditLine.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/MemDC.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSkinEdit, CEdit)

BEGIN_MESSAGE_MAP(CSkinEdit, CEdit)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_SIZE()
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(EN_CHANGE, OnEnChange)
    ON_WM_MOUSELEAVE()
    ON_WM_KILLFOCUS()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_NCHITTEST()
    ON_MESSAGE(WM_SETFONT, OnFontChanged)
END_MESSAGE_MAP()

void FreeUIAttachEditFrame(CBitmap& top, CBitmap& left, CBitmap& right)
{
    CBitmap* pieces[3] = {&top, &left, &right};
    for (int i = 0; i < 3; ++i) {
        pieces[i]->Detach();
        pieces[i]->Attach(g_DefaultControlSkins.editFrameBitmaps[i].GetSafeHandle());
    }
}

void FreeUIDrawHoverFrame(CDC* pDC, CBitmap& top, CBitmap& left, CBitmap& right, int w, int h)
{
    CFreeUIHelper::TileImage(&top, pDC, 1, 0, w - 1, 2);
    CFreeUIHelper::TileImage(&left, pDC, 0, 1, 2, h - 1);
    CFreeUIHelper::TileImage(&right, pDC, w - 2, 1, w, h - 1);
    CFreeUIHelper::TileImage(&top, pDC, 1, h - 2, w - 1, h);
}

CSkinEdit::CSkinEdit()
{
    m_brBack.CreateSolidBrush(m_crBack);
    LoadColorizeParam();
    RecolourColours();
    UseDefaultImages();
}

CSkinEdit::~CSkinEdit()
{
    m_bmpHoverTopSrc.Detach();
    m_bmpHoverLeftSrc.Detach();
    m_bmpHoverRightSrc.Detach();
}

std::vector<stColorizeCopy> CSkinEdit::ColorizeCopies()
{
    return {{&m_bmpHoverTopSrc, &m_bmpHoverTop}, {&m_bmpHoverLeftSrc, &m_bmpHoverLeft}, {&m_bmpHoverRightSrc, &m_bmpHoverRight}};
}

void CSkinEdit::UseDefaultImages()
{
    FreeUIAttachEditFrame(m_bmpHoverTopSrc, m_bmpHoverLeftSrc, m_bmpHoverRightSrc);
    CreateColorizeBitmaps();
    UpdateColorize();
}

BOOL CSkinEdit::PreCreateWindow(CREATESTRUCTW& cs)
{
    cs.style &= ~WS_BORDER;
    m_bCreating = true;
    return CEdit::PreCreateWindow(cs);
}

void CSkinEdit::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    // The frame is recomputed at once, so the system border is gone.
    ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    SetFont(g_pDefaultFont, TRUE);
    ResetTextRect();
    // A window being created sends its own first WM_NCCALCSIZE to this
    // procedure.
    m_bFramePending = !m_bCreating;
    m_bCreating = false;
}

LRESULT CSkinEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_bFramePending) {
        m_bFramePending = false;
        FreeUIRecalcEditLine(m_hWnd);
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

void CSkinEdit::ResetTextRect()
{
    if (!m_hWnd)
        return;
    // A single-line edit takes no formatting rectangle, only margins.
    SetMargins(4, 2);
    CRect rc;
    GetClientRect(&rc);
    rc.left += 4;
    rc.top += 3;
    rc.right -= 2;
    rc.bottom -= 4;
    SetRect(&rc);
}

void CSkinEdit::AdjustWidth(int nWidth)
{
    if (!m_bAutoWidth)
        return;
    int cx = std::max(std::min(nWidth + 10, m_nMaxWidth), 20);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const int cy = rcWindow.Height();
    CWnd* pParent = GetParent();
    if (pParent)
        pParent->ScreenToClient(&rcWindow);
    MoveWindow(rcWindow.left, rcWindow.top, cx, cy, TRUE);
}

bool CSkinEdit::PaintsItsBands() const
{
    return !(GetStyle() & ES_MULTILINE);
}

void CSkinEdit::OnPaint()
{
    CPaintDC dc(this);
    if (!PaintsItsBands()) {
        DrawEdit(&dc);
        return;
    }
    // The bands and the frame are drawn with the text, so whatever repaints
    // the text (a hover, a focus change, a new colour) repaints them too.
    CWindowDC box(this);
    DrawEdit(&box);
}

void CSkinEdit::OnNcPaint()
{
    // A multi-line edit's scroll bars are the system's.
    if (!PaintsItsBands()) {
        CEdit::OnNcPaint();
        return;
    }
    CWindowDC box(this);
    // The client area is the text's own, painted with the caret hidden.
    CRect rcClient;
    GetClientRect(&rcClient);
    rcClient.OffsetRect(FreeUIClientOrigin(m_hWnd));
    box.ExcludeClipRect(&rcClient);
    DrawEdit(&box);
}

void CSkinEdit::DrawEdit(CDC* pDC)
{
    CRect rc;
    CPoint ptText(0, 0);
    if (PaintsItsBands()) {
        GetWindowRect(&rc);
        rc.OffsetRect(-rc.TopLeft());
        ptText = FreeUIClientOrigin(m_hWnd);
    } else {
        GetClientRect(&rc);
    }
    CMemDC mem(pDC, rc);
    mem.FillSolidRect(&rc, m_crBack);
    // The edit draws its text into the same bitmap, at the client area's
    // place. It fills all it may draw on with its background and leaves its
    // clipping behind, so the frame goes on top of the text, on the DC as
    // it was.
    int nSaved = ::SaveDC(mem.GetSafeHdc());
    ::SetViewportOrgEx(mem.GetSafeHdc(), ptText.x, ptText.y, nullptr);
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(mem.GetSafeHdc()), 0);
    ::RestoreDC(mem.GetSafeHdc(), nSaved);
    if (m_bDrawBorder) {
        if (!IsWindowEnabled()) {
            mem.Draw3dRect(&rc, m_crBorderDisabled, m_crBorderDisabled);
        } else {
            if (m_bKeyboardFocus) {
                CRect rcFocus = rc;
                rcFocus.DeflateRect(1, 1);
                CFreeUIHelper::DrawFocusRect(&mem, &rcFocus, m_crBorder);
            }
            if (m_bHoverBitmaps && m_bmpHoverTop.GetSafeHandle() && m_bHover)
                FreeUIDrawHoverFrame(&mem, m_bmpHoverTop, m_bmpHoverLeft, m_bmpHoverRight, rc.Width(), rc.Height());
            else
                mem.Draw3dRect(&rc, m_crBorder, m_crBorder);
        }
    }
}

BOOL CSkinEdit::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CSkinEdit::OnSetFocus(CWnd* pOldWnd)
{
    m_bKeyboardFocus = FreeUIFocusByKeyboard();
    // The edit itself repaints only its text on a focus change.
    if (m_bKeyboardFocus)
        Invalidate(TRUE);
    CEdit::OnSetFocus(pOldWnd);
}

void CSkinEdit::OnKillFocus(CWnd* pNewWnd)
{
    m_bKeyboardFocus = false;
    Invalidate(TRUE);
    CEdit::OnKillFocus(pNewWnd);
}

void CSkinEdit::OnMouseMove(UINT nFlags, CPoint point)
{
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 1};
    ::TrackMouseEvent(&tme);
    if (!m_bHover) {
        Invalidate(TRUE);
        if (m_bNotifyHover)
            FreeUINotifyParent(this, FREEUI_NM_MOUSEENTER);
    }
    m_bHover = true;
    CEdit::OnMouseMove(nFlags, point);
}

void CSkinEdit::OnMouseLeave()
{
    if (m_bHover) {
        Invalidate(TRUE);
        if (m_bNotifyHover)
            FreeUINotifyParent(this, FREEUI_NM_MOUSELEAVE);
    }
    m_bHover = false;
}

void CSkinEdit::OnSize(UINT nType, int cx, int cy)
{
    CEdit::OnSize(nType, cx, cy);
    ResetTextRect();
}

void CSkinEdit::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    CEdit::OnNcCalcSize(bCalcValidRects, lpncsp);
    FreeUICentreEditLine(m_hWnd, lpncsp->rgrc[0]);
}

LRESULT CSkinEdit::OnNcHitTest(CPoint point)
{
    return FreeUIEditLineHitTest(m_hWnd, point, CEdit::OnNcHitTest(point));
}

LRESULT CSkinEdit::OnFontChanged(WPARAM wParam, LPARAM lParam)
{
    LRESULT nResult = DefWindowProc(WM_SETFONT, wParam, lParam);
    FreeUIRecalcEditLine(m_hWnd);
    ResetTextRect();
    return nResult;
}

HBRUSH CSkinEdit::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(m_crText);
    pDC->SetBkColor(m_crBack);
    return static_cast<HBRUSH>(m_brBack.GetSafeHandle());
}

// EN_CHANGE, not EN_UPDATE: the system sends the update for a text set
// while the box was hidden only when it is first shown, long after its
// owner set it, and that would count as the user's change.
void CSkinEdit::OnEnChange()
{
    ::PostMessageW(::GetParent(m_hWnd), WM_FREEUI_VALUECHANGED, 0, 0);
}

void CSkinEdit::RecolourColours()
{
    m_crBorder = ColorizeColor(m_crBorderSrc);
    m_crBorderDisabled = ColorizeColor(m_crBorderDisabledSrc);
}
