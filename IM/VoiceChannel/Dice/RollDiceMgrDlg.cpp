#include "IM/VoiceChannel/Dice/RollDiceMgrDlg.h"

#include "IM/Helpers/ChannelContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Dice/RollDiceActivityDlg.h"
#include "IM/VoiceChannel/Dice/RollDiceRequests.h"
#include "IM/VoiceChannel/Dice/SingleDiceWindow.h"
#include "IMLib/Net/ClientNetService.h"
#include "Voice/VoiceChannel.h"

namespace {
const wchar_t kTitle[] = L"摇骰子";
const int kTabWidth = 72;
const int kTabHeight = 24;
const int kButtonWidth = 62;
const int kButtonHeight = 25;

CChannelUserRollDiceMgrDlg*& ThePointer()
{
    static CChannelUserRollDiceMgrDlg* pDlg = nullptr;
    return pDlg;
}

using channel_context::MyRoom;
} // namespace

IMPLEMENT_DYNAMIC(CChannelUserRollDiceMgrDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CChannelUserRollDiceMgrDlg, CSkinDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_ROLLDICE_LAUNCH, OnLaunch)
    ON_BN_CLICKED(IDC_ROLLDICE_JOIN, OnJoin)
    ON_BN_CLICKED(IDC_ROLLDICE_DETAIL, OnDetail)
    ON_MESSAGE(WM_SKINTAB_CLICKED, OnTabClicked)
END_MESSAGE_MAP()

CChannelUserRollDiceMgrDlg::CChannelUserRollDiceMgrDlg() : CSkinDialog(IDD, nullptr, ExitButton | MinimizeButton)
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->AddDialog(this);
}

CChannelUserRollDiceMgrDlg::~CChannelUserRollDiceMgrDlg()
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->RemoveDialog(this);
}

void CChannelUserRollDiceMgrDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ROLLDICE_TABS, m_tabs);
    DDX_Control(pDX, IDC_ROLLDICE_JOIN, m_lnkJoin);
}

BOOL CChannelUserRollDiceMgrDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    ModifyStyle(0, WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    if (m_bManagerMode) {
        m_setting.Create(CChannelUserRollDiceSettingDlg::IDD, this);
        m_history.Create(CChannelUserRollDiceHistory::IDD, this);
    } else {
        m_history.Create(CChannelUserRollDiceHistory::IDD, this);
    }
    m_lnkJoin.MoveWindow(10, 408, 60, 15);
    CreateButtons();
    BuildTabs();
    if (m_bManagerMode)
        ShowSettingPage();
    else
        ShowHistoryPage();
    SetCaptionText(kTitle);
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::GetDesktopWindow());
    UpdateJoinLink();
    return TRUE;
}

void CChannelUserRollDiceMgrDlg::CreateButtons()
{
    struct stButton {
        CFreeUIButton* pButton;
        UINT nID;
        const wchar_t* pszText;
    };
    const stButton kButtons[] = {
        {&m_btnDismiss, IDC_ROLLDICE_CLOSE, L"关闭"},
        {&m_btnLaunch, IDC_ROLLDICE_LAUNCH, L"发起活动"},
        {&m_btnDetail, IDC_ROLLDICE_DETAIL, L"查看详细"},
    };
    for (const stButton& button : kButtons) {
        button.pButton->CreateFromImage(this, button.nID, g_AppResources.hPanelset, 333, 0, 0, FALSE);
        LoadPushButtonImages(*button.pButton);
        button.pButton->SetWindowText(button.pszText);
        button.pButton->SetTextPos(10, 5);
    }
    m_btnDetail.ShowWindow(SW_HIDE);
    OnSize(SIZE_RESTORED, 0, 0);
}

void CChannelUserRollDiceMgrDlg::BuildTabs()
{
    const int nTabs = m_bManagerMode ? 2 : 1;
    m_tabs.SetTabCount(nTabs);
    for (int i = 0; i < nTabs; ++i) {
        m_tabs.SetRect(i, CRect(i * kTabWidth, 0, (i + 1) * kTabWidth, kTabHeight));
        m_tabs.SetSkin(i, g_AppResources.hPanelset, 184, 185, 183);
    }
    if (m_bManagerMode) {
        m_tabs.SetText(0, L"功能设置");
        m_tabs.SetText(1, L"历史记录");
    } else {
        m_tabs.SetText(0, L"历史记录");
    }
    m_tabs.m_nSelectedTab = 0;
    m_tabs.SetWindowPos(nullptr, m_nLeftMargin + 10, m_nTopMargin + 4, nTabs * kTabWidth, kTabHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE);
    m_tabs.Invalidate();
}

CRect CChannelUserRollDiceMgrDlg::PageRect(int nTopOffset, int nWidth) const
{
    const int x = m_nLeftMargin, y = m_nTopMargin + nTopOffset;
    return CRect(x, y, x + nWidth - m_nRightMargin, y + 350 - m_nBottomMargin);
}

void CChannelUserRollDiceMgrDlg::ShowSettingPage()
{
    if (!m_setting.GetSafeHwnd())
        m_setting.Create(CChannelUserRollDiceSettingDlg::IDD, this);
    if (m_history.GetSafeHwnd())
        m_history.ShowWindow(SW_HIDE);
    const CRect rc = PageRect(30, 505);
    m_setting.SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
    m_btnLaunch.ShowWindow(SW_SHOW);
    m_btnDetail.ShowWindow(SW_HIDE);
}

void CChannelUserRollDiceMgrDlg::ShowHistoryPage()
{
    if (!m_history.GetSafeHwnd())
        m_history.Create(CChannelUserRollDiceHistory::IDD, this);
    if (m_setting.GetSafeHwnd())
        m_setting.ShowWindow(SW_HIDE);
    const CRect rc = PageRect(45, m_bManagerMode ? 505 : 495);
    m_history.SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
    m_btnLaunch.ShowWindow(SW_HIDE);
    m_btnDetail.ShowWindow(SW_SHOW);
}

void CChannelUserRollDiceMgrDlg::ResetPages()
{
    m_bManagerMode = false;
    if (!GetSafeHwnd())
        return;
    if (m_setting.GetSafeHwnd())
        m_setting.DestroyWindow();
    BuildTabs();
    ShowHistoryPage();
}

void CChannelUserRollDiceMgrDlg::UpdateJoinLink()
{
    const SubChannel* pRoom = MyRoom();
    m_lnkJoin.ShowWindow(pRoom && pRoom->diceRunning ? SW_SHOW : SW_HIDE);
}

LRESULT CChannelUserRollDiceMgrDlg::OnTabClicked(WPARAM, LPARAM lParam)
{
    if (m_bManagerMode && lParam == 0)
        ShowSettingPage();
    else
        ShowHistoryPage();
    return 0;
}

void CChannelUserRollDiceMgrDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    if (!m_btnDismiss.GetSafeHwnd())
        return;
    m_btnDismiss.MoveWindow(440, 402, kButtonWidth, kButtonHeight);
    m_btnLaunch.MoveWindow(360, 402, kButtonWidth, kButtonHeight);
    m_btnDetail.MoveWindow(360, 402, kButtonWidth, kButtonHeight);
}

void CChannelUserRollDiceMgrDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    for (CFreeUIButton* pButton : {&m_btnDismiss, &m_btnLaunch, &m_btnDetail}) {
        if (pButton->GetSafeHwnd())
            LoadPushButtonImages(*pButton);
    }
}

void CChannelUserRollDiceMgrDlg::OnLaunch()
{
    if (!m_setting.GetSafeHwnd() || !m_setting.Validate())
        return;
    SetTimer(TIMER_LAUNCH, kLaunchWaitMs, nullptr);
    m_bLaunchTimer = true;
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        SendRollDiceLaunchCheck(*pNet);
}

void CChannelUserRollDiceMgrDlg::StopLaunchTimer()
{
    KillTimer(TIMER_LAUNCH);
    m_bLaunchTimer = false;
}

void CChannelUserRollDiceMgrDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_LAUNCH) {
        CSkinDialog::OnTimer(nIDEvent);
        return;
    }
    StopLaunchTimer();
    if (GetRollDiceActivityDlg())
        return;
    SysMsgBox(L"网络异常，活动发起失败。\n请稍后再进行尝试。", nullptr, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}

void CChannelUserRollDiceMgrDlg::OnJoin()
{
    const SubChannel* pRoom = MyRoom();
    if (!pRoom || pRoom->diceRunning != 1)
        return;
    if (GetRollDiceActivityDlg()) {
        ShowRollDiceActivityDlg();
        return;
    }
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        SendRollDiceJoin(*pNet, pRoom->diceActivityId);
}

void CChannelUserRollDiceMgrDlg::OnDetail()
{
    if (m_history.GetSafeHwnd())
        m_history.QueryDetail();
}

void CChannelUserRollDiceMgrDlg::OnCancel()
{
    DestroyWindow();
}

void CChannelUserRollDiceMgrDlg::OnDestroy()
{
    if (ThePointer() == this)
        ThePointer() = nullptr;
    CSkinDialog::OnDestroy();
}

void CChannelUserRollDiceMgrDlg::PostNcDestroy()
{
    delete this;
}

void CChannelUserRollDiceMgrDlg::ColourChildren(const CColourChange& change)
{
    CSkinDialog::ColourChildren(change);
    ColourSkinnedChildren(m_setting, change);
}

CChannelUserRollDiceMgrDlg* ShowRollDiceMgrDlg()
{
    return ShowSingleDiceWindow(ThePointer());
}

CChannelUserRollDiceMgrDlg* GetRollDiceMgrDlg()
{
    return UsableSingleDiceWindow(ThePointer());
}

void DestroyRollDiceMgrDlg()
{
    DestroySingleDiceWindow(ThePointer());
}
