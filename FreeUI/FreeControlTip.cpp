/*
 * Sizes a small text window to its text, places it under the cursor and paints it. ShowTip
 * measures m_strText in the shared default font and OnPaint draws with that same font, so the text
 * must be set before ShowTip is called.
 */
#include "FreeUI/FreeControlTip.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"

BEGIN_MESSAGE_MAP(CFreeControlTip, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
const int kBelowCursor = 22;
}

CFreeControlTip::CFreeControlTip()
{
    CFreeUIHelper::RegisterWindowClass(L"FreeTip");
}

void CFreeControlTip::ShowTip()
{
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    CRect rc(0, 0, m_nMaxWidth, 0);
    dc.DrawText(m_strText, &rc, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOFULLWIDTHCHARBREAK);
    POINT pt = {0, 0};
    FreeUIInput().GetCursorPos(&pt);
    // OnPaint takes this height margin of 6 off again, 1 + 2 pixels at the top and at the bottom;
    // across it takes 4, which leaves 2 spare.
    MoveWindow(pt.x, pt.y + kBelowCursor, rc.Width() + 6, rc.Height() + 6, TRUE);
    if (pOld)
        dc.SelectObject(pOld);
}

void CFreeControlTip::MoveToCursor()
{
    CRect rc;
    GetClientRect(&rc);
    POINT pt = {0, 0};
    FreeUIInput().GetCursorPos(&pt);
    // The client size can serve as the window size because the frame is painted inside the client
    // area; a real border would shrink the tip at each call.
    MoveWindow(pt.x, pt.y + kBelowCursor, rc.Width(), rc.Height(), TRUE);
}

int CFreeControlTip::OnCreate(LPCREATESTRUCT)
{
    int nResult = static_cast<int>(Default());
    ModifyStyleEx(0, WS_EX_TOOLWINDOW, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    SetForegroundWindow();
    return nResult;
}

void CFreeControlTip::OnPaint()
{
    CPaintDC dc(this);
    dc.SelectStockObject(NULL_BRUSH);
    CRect rc;
    GetClientRect(&rc);
    COLORREF crFrame = ::GetSysColor(COLOR_INFOTEXT);
    dc.Draw3dRect(&rc, crFrame, crFrame);
    rc.DeflateRect(1, 1);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_INFOBK));
    rc.DeflateRect(1, 2);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    dc.SetBkMode(OPAQUE);
    dc.DrawText(m_strText, &rc, m_uFormat);
    if (pOld)
        dc.SelectObject(pOld);
}
