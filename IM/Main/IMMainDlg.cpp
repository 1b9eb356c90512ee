#include "IM/Main/IMMainDlg.h"

#include "IM/Main/IMFriendDlg.h"
#include "IM/Shell/Ntray.h"
#include "IM/Shell/ShellState.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/MainCharCmd.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CIMMainDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
const int kScreenInset = 5;
} // namespace

CIMDlg* GetBuddyListWindow()
{
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    CIMDlg* pBuddy = pMain ? pMain->GetBuddyList() : nullptr;
    return pBuddy && ::IsWindow(pBuddy->GetSafeHwnd()) ? pBuddy : nullptr;
}

CIMMainDlg::CIMMainDlg() : CDialog(IDD) {}

CIMMainDlg::~CIMMainDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

CIMDlg* CIMMainDlg::GetIMDlg()
{
    CIMMainDlg* pMain = GetSingleton();
    return pMain ? &pMain->m_imDlg : nullptr;
}

CIMMainDlg* CIMMainDlg::CreateMainDlg()
{
    CIMMainDlg* pMain = GetSingleton();
    if (pMain && !pMain->GetSafeHwnd()) {
        delete pMain;
        pMain = nullptr;
    }
    if (!pMain) {
        pMain = NewInstance();
        if (!pMain || !pMain->Create(IDD, nullptr)) {
            delete pMain;
            return nullptr;
        }
        pMain->EnableWindow(TRUE);
        pMain->ModifyStyleEx(0, WS_EX_TOOLWINDOW);
        // The window is made when the logon completes: the contact panel's
        // batches wait from now on.
        if (CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton())
            if (pPanel->GetSafeHwnd())
                pPanel->StartBatchHoldTimer();
    }
    if (GetShellState().bStartedForGame)
        return pMain;
    pMain->SetForegroundWindow();
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    const bool bTopMost = pMainChar && pMainChar->m_sysSet.baseSet.byTopMost;
    ::SetWindowPos(pMain->GetSafeHwnd(), bTopMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pMain->ShowWindow(SW_SHOW);
    pMain->BringWindowToTop();
    return pMain;
}

HRGN CIMMainDlg::CreateWindowRegion(int cx, int cy)
{
    const POINT points[] = {{0, 4}, {4, 0}, {cx - 4, 0}, {cx, 4}, {cx, cy - 5}, {cx - 5, cy}, {5, cy}, {0, cy - 5}};
    return ::CreatePolygonRgn(points, static_cast<int>(sizeof(points) / sizeof(points[0])), WINDING);
}

CRect CIMMainDlg::PlaceFromSaved(const CRect& rcSaved, const CPoint& ptTemplate, const SIZE& screen)
{
    const int cx = std::max<int>(rcSaved.Width(), kMinWidth);
    const int cy = std::max<int>(rcSaved.Height(), kMinHeight);
    const bool bInside = rcSaved.left > kScreenInset && rcSaved.left < screen.cx - kScreenInset && rcSaved.top > kScreenInset &&
                         rcSaved.top < screen.cy - kScreenInset;
    const CPoint pt = bInside ? rcSaved.TopLeft() : ptTemplate;
    return CRect(pt.x, pt.y, pt.x + cx, pt.y + cy);
}

BOOL CIMMainDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect rcTemplate;
    GetWindowRect(&rcTemplate);
    m_imDlg.Create(CIMDlg::IDD, this);
    m_imDlg.EnableWindow(TRUE);
    m_imDlg.ShowWindow(SW_SHOW);
    CRect rcSaved;
    if (CSysParameter* pSys = CSysParameter::GetSingleton())
        rcSaved.SetRect(pSys->GetMainPosX(), pSys->GetMainPosY(), pSys->GetMainPosX() + pSys->GetMainPosCX(),
                        pSys->GetMainPosY() + pSys->GetMainPosCY());
    const SIZE screen = {::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN)};
    const CRect rc = PlaceFromSaved(rcSaved, rcTemplate.TopLeft(), screen);
    SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CIMMainDlg::OnGetMinMaxInfo(MINMAXINFO* pInfo)
{
    pInfo->ptMaxSize.x = ::GetSystemMetrics(SM_CXFULLSCREEN) + ::GetSystemMetrics(SM_CXFIXEDFRAME);
    pInfo->ptMaxSize.y = ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYFIXEDFRAME) + ::GetSystemMetrics(SM_CYCAPTION);
    pInfo->ptMinTrackSize.x = kMinWidth;
    pInfo->ptMinTrackSize.y = kMinTrackHeight;
}

void CIMMainDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (cx == 0 && cy == 0)
        return;
    if (m_imDlg.GetSafeHwnd())
        m_imDlg.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowRgn(CreateWindowRegion(cx, cy), TRUE);
    if (nType != SIZE_MAXIMIZED)
        return;
    // An odd difference first makes the window one pixel larger.
    int nWidth = cx, nHeight = cy;
    int dx = ::GetSystemMetrics(SM_CXFULLSCREEN) - nWidth;
    int dy = ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYCAPTION) - nHeight;
    if (dx & 1) {
        ++nWidth;
        --dx;
    }
    if (dy & 1) {
        ++nHeight;
        --dy;
    }
    SetWindowPos(nullptr, dx / 2, dy / 2, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CIMMainDlg::OnPaint()
{
    ValidateRect(nullptr);
}

void CIMMainDlg::RefreshAfterRelogon()
{
    if (m_imDlg.GetSafeHwnd()) {
        m_imDlg.RefreshInfo();
        m_imDlg.Invalidate();
    }
    CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton();
    if (!pPanel || !pPanel->GetSafeHwnd())
        return;
    pPanel->RefreshAllFriendItems();
    pPanel->RefreshLatestTree();
    pPanel->StartBatchHoldTimer();
}

void CIMMainDlg::ShowMainDlg()
{
    if (!GetSafeHwnd())
        return;
    SetForegroundWindow();
    ShowWindow(SW_SHOWNORMAL);
    BringWindowToTop();
}

void CIMMainDlg::QuitApp(int)
{
    if (CMainCharacter* pMainChar = CMainCharacter::GetSingleton()) {
        stNullUserCmd logoff(protocol::MAINCHAR_CMD, 50);
        pMainChar->SendNetCommand(&logoff, sizeof(logoff));
    }
    g_TrayIcon.RemoveIcon();
    if (GetSafeHwnd())
        DestroyWindow();
    ::PostQuitMessage(0);
}
