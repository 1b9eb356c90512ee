/*
 * Gives the hover tips their common window handling: CreateTips must come first, since showing and
 * hiding do nothing without a window, and ShowTipsAt starts a timer that HideTipsNow stops.
 */
#include "IM/VoiceChannel/Tree/ChannelTipsWndBase.h"

#include "FreeUI/FreeUIInput.h"
#include "IMLib/Net/ClientNetService.h"

CChannelTipsWndBase::CChannelTipsWndBase(UINT nIDTemplate, IWYNetworkIO* pNet)
    : CDialog(nIDTemplate), m_pNet(pNet), m_nIDTemplate(nIDTemplate)
{
}

BOOL CChannelTipsWndBase::CreateTips()
{
    return CDialog::Create(m_nIDTemplate, nullptr);
}

bool CChannelTipsWndBase::IsTipsShown() const
{
    return GetSafeHwnd() && IsWindowVisible();
}

bool CChannelTipsWndBase::IsCursorOnTips() const
{
    POINT pt;
    CRect rc;
    if (!GetSafeHwnd() || !FreeUIInput().GetCursorPos(&pt))
        return false;
    GetWindowRect(&rc);
    return rc.PtInRect(pt) != FALSE;
}

void CChannelTipsWndBase::ShowTipsAt(POINT pt, UINT nCheckMs)
{
    if (!GetSafeHwnd())
        return;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    // Setting the same timer ID again restarts it, so a repeated call renews the wait instead of
    // adding a second timer.
    FreeUIInput().SetTimer(m_hWnd, TIMER_HIDE, nCheckMs);
    ShowWindow(SW_SHOWNOACTIVATE);
}

void CChannelTipsWndBase::HideTipsNow()
{
    if (!GetSafeHwnd())
        return;
    FreeUIInput().KillTimer(m_hWnd, TIMER_HIDE);
    ShowWindow(SW_HIDE);
}

void CChannelTipsWndBase::Send(const void* pRecord, int nLen)
{
    // The connection given to the constructor wins over the global one; with neither, the record
    // is dropped.
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(static_cast<const stNullUserCmd*>(pRecord), nLen);
}

void CChannelTipsWndBase::SetOctagonRegion(int w, int h)
{
    const POINT corners[8] = {{0, 3}, {3, 0}, {w - 3, 0}, {w, 3}, {w, h - 4}, {w - 4, h}, {4, h}, {0, h - 4}};
    // After a successful SetWindowRgn the system owns the region, so it must not be deleted here.
    if (HRGN hRegion = ::CreatePolygonRgn(corners, 8, WINDING))
        SetWindowRgn(hRegion, TRUE);
}
