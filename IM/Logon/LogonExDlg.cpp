#include "IM/Logon/LogonExDlg.h"

#include "IM/Logon/LogonIds.h"
#include "IM/Shell/Ntray.h"
#include "IM/Shell/ShellMessages.h"
#include "IM/Shell/ShellState.h"
#include "WySystem/Log.h"

CLogonExDlg* CLogonExDlg::s_pInstance = nullptr;

BEGIN_MESSAGE_MAP(CLogonExDlg, CWnd)
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_LOGON_SHOW, OnShowLogon)
    ON_COMMAND(ID_LOGON_TRAY_CLOSE, OnTrayClose)
END_MESSAGE_MAP()

namespace {
void EndClient()
{
    g_TrayIcon.RemoveIcon();
    ::PostQuitMessage(0);
}
} // namespace

CLogonExDlg::CLogonExDlg()
{
    s_pInstance = this;
}

CLogonExDlg::~CLogonExDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void CLogonExDlg::PostNcDestroy()
{
    delete this;
}

CLogonExDlg* CLogonExDlg::ShowLogonDlg()
{
    if (s_pInstance) {
        s_pInstance->PostMessage(WM_LOGON_SHOW);
        return s_pInstance;
    }
    CLogonExDlg* pDlg = new CLogonExDlg;
    CString title;
    title.LoadString(IDS_LOGON_TITLE);
    LPCWSTR pszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    if (!pDlg->CreateEx(0, pszClass, title, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, kWidth, kHeight,
                        nullptr, nullptr)) {
        delete pDlg;
        return nullptr;
    }
    if (!GetShellState().bStartedForGame)
        pDlg->PostMessage(WM_LOGON_SHOW);
    return pDlg;
}

void CLogonExDlg::CloseLogonDlg()
{
    if (s_pInstance && s_pInstance->GetSafeHwnd())
        s_pInstance->DestroyWindow();
}

void CLogonExDlg::TryAutoLogin() {}

void CLogonExDlg::FillHistoryUserCombo() {}

void CLogonExDlg::ShowTrayMenu()
{
    HMENU hMenu = ::LoadMenuW(AfxFindResourceHandle(MAKEINTRESOURCEW(IDR_LOGON_TRAY_MENU), RT_MENU),
                              MAKEINTRESOURCEW(IDR_LOGON_TRAY_MENU));
    if (!hMenu)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    ::TrackPopupMenu(::GetSubMenu(hMenu, 0), TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
    ::DestroyMenu(hMenu);
}

LRESULT CLogonExDlg::OnShowLogon(WPARAM, LPARAM)
{
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
    SetFocus();
    Release_WriteLogF("The logon window is shown\n");
    return 0;
}

void CLogonExDlg::OnPaint()
{
    PAINTSTRUCT ps;
    CDC* pDC = BeginPaint(&ps);
    CRect rc;
    GetClientRect(&rc);
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(L"Vorna", &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(&ps);
}

void CLogonExDlg::OnClose()
{
    DestroyWindow();
    EndClient();
}

void CLogonExDlg::OnTrayClose()
{
    EndClient();
}
