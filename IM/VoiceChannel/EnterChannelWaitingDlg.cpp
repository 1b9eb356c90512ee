/*
 * Shows one reusable waiting box with a channel's id and hands a cancel on to the owner's
 * callback. ShowFor makes the window when needed; the button and Escape meet in OnCancelClicked,
 * which does not close the box itself.
 */
#include "IM/VoiceChannel/EnterChannelWaitingDlg.h"

#include <string>
#include <utility>

BEGIN_MESSAGE_MAP(CEnterChannelWaitingDlg, CDialog)
    ON_BN_CLICKED(IDC_WAITING_CANCEL, OnCancelClicked)
END_MESSAGE_MAP()

CEnterChannelWaitingDlg::CEnterChannelWaitingDlg(std::function<void()> onCancel)
    : CDialog(IDD), m_onCancel(std::move(onCancel))
{
}

void CEnterChannelWaitingDlg::ShowFor(CWnd* pOwner, uint64_t qwChannelID)
{
    if (!GetSafeHwnd() && !Create(IDD, pOwner))
        return;
    // A box already on screen keeps its id and place.
    if (IsWindowVisible())
        return;
    const std::wstring id = L"ID:" + std::to_wstring(qwChannelID);
    SetDlgItemText(IDC_WAITING_ID, id.c_str());
    MoveWindow(0, 0, kWidth, kHeight);
    CenterWindow(CWnd::GetDesktopWindow());
    ShowWindow(SW_SHOW);
    BringWindowToTop();
}

void CEnterChannelWaitingDlg::OnCancelClicked()
{
    if (m_onCancel)
        m_onCancel();
}

// Escape gives the entry up as "取消" does.
void CEnterChannelWaitingDlg::OnCancel()
{
    OnCancelClicked();
}
