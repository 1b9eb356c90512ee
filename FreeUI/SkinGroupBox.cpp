/*
 * Draws a group box as a one-pixel frame with its caption on the top line, and can create one
 * around a given rectangle, behind its sibling controls.
 */
#include "FreeUI/SkinGroupBox.h"

#include "FreeUI/FreeUIHelper.h"

IMPLEMENT_DYNAMIC(CSkinGroupBox, CButton)

BEGIN_MESSAGE_MAP(CSkinGroupBox, CButton)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CSkinGroupBox::CreateFrameAround(const CRect& rcInside, CWnd* pParent, UINT nID)
{
    CRect rc = rcInside;
    // The frame is drawn on the window's own edge, so one more pixel on each side keeps it outside
    // rcInside.
    rc.InflateRect(1, 1);
    if (!Create(L"", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, rc, pParent, nID))
        return FALSE;
    ::SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

void CSkinGroupBox::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    COLORREF crFrame = CFreeUIHelper::ColorizeColor(m_crFrameSrc);
    dc.Draw3dRect(&rc, crFrame, crFrame);
    CFont* pOld = dc.SelectObject(m_pFont ? m_pFont : g_pDefaultFont);
    // TextOut fills behind the letters with this colour, which interrupts the frame line under the
    // caption.
    dc.SetBkColor(m_crTextBack);
    dc.SetTextColor(m_crText);
    CString text;
    GetWindowText(text);
    // The top rows of the caption fall above the client area, so the text
    // straddles the frame's top line.
    dc.TextOut(5, -5, text, text.GetLength());
    dc.SelectObject(pOld);
}
