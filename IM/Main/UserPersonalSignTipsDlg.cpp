/*
 * Draws a text in a box with the system's tooltip colours and puts it near a point. The text has
 * to be stored before PlaceAt, which measures it to size the window; OnPaint then draws it with
 * the current format.
 */
#include "IM/Main/UserPersonalSignTipsDlg.h"

#include "FreeUI/FreeUIHelper.h"

BEGIN_MESSAGE_MAP(CUserPersonalSignTipsDlg, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CUserPersonalSignTipsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Puts the default back, so a format set before the window is created is lost.
    m_nFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS;
    ModifyStyleEx(0, WS_EX_TOOLWINDOW);
    return TRUE;
}

int CUserPersonalSignTipsDlg::SetTipText(const std::wstring& text)
{
    if (text.empty())
        return 0;
    m_strText = text;
    return 1;
}

CRect CUserPersonalSignTipsDlg::PlaceRect(CPoint pt, CSize size, int nScreenRight)
{
    // With a point at x 1900, a box 192 wide and a right limit of 1920, 2092 is past the limit, so
    // the box starts at 1708 and ends at the point.
    const int x = pt.x + size.cx >= nScreenRight ? pt.x - size.cx : pt.x;
    return CRect(x, pt.y + 22, x + size.cx, pt.y + 22 + size.cy);
}

void CUserPersonalSignTipsDlg::PlaceAt(int x, int y)
{
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    CRect rcText(0, 0, MEASURE_WIDTH, 0);
    dc.DrawText(m_strText.c_str(), static_cast<int>(m_strText.size()), &rcText,
                DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
    dc.SelectObject(pOld);
    const CSize size(rcText.Width() + 2 * MARGIN, rcText.Height() + 2 * MARGIN);
    const int nScreenRight = ::GetSystemMetrics(SM_CXFULLSCREEN) + ::GetSystemMetrics(SM_CXFIXEDFRAME);
    const CRect rc = PlaceRect(CPoint(x, y), size, nScreenRight);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOACTIVATE);
}

void CUserPersonalSignTipsDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // The whole area takes the text colour first; the fill one pixel further in leaves it as a
    // border.
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_INFOTEXT));
    CRect rcInside = rc;
    rcInside.DeflateRect(1, 1);
    dc.FillSolidRect(&rcInside, ::GetSysColor(COLOR_INFOBK));
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_INFOTEXT));
    CRect rcText(MARGIN, MARGIN, rc.right, rc.bottom);
    dc.DrawText(m_strText.c_str(), static_cast<int>(m_strText.size()), &rcText, m_nFormat);
    dc.SelectObject(pOld);
}
