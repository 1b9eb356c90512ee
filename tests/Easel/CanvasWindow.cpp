#include "CanvasWindow.h"

BEGIN_MESSAGE_MAP(CCanvasWindow, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

BOOL CCanvasWindow::CreateShown(int nWidth, int nHeight)
{
    LPCWSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    if (!CreateEx(0, lpszClass, L"canvas", WS_POPUP, 0, 0, nWidth, nHeight, nullptr, nullptr))
        return FALSE;
    // Shown without activation: Wine then leaves the window to no window
    // manager, and destroying it does not wait for one.
    ShowWindow(SW_SHOWNOACTIVATE);
    UpdateWindow();
    return TRUE;
}

CRect CCanvasWindow::TakeUpdateRect()
{
    CRect rc;
    GetUpdateRect(rc, FALSE);
    ValidateRect(nullptr);
    return rc;
}

void CCanvasWindow::Mouse(UINT message, CPoint point)
{
    WPARAM flags = message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE ? MK_LBUTTON : 0;
    SendMessage(message, flags, MAKELPARAM(point.x, point.y));
}

void CCanvasWindow::OnPaint()
{
    CPaintDC dc(this);
    m_canvas.Present(&dc);
}
