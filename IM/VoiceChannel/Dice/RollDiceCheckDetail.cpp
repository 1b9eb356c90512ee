#include "IM/VoiceChannel/Dice/RollDiceCheckDetail.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Dice/RollDiceListRows.h"
#include "IM/VoiceChannel/Dice/SingleDiceWindow.h"

#include <cstdio>

namespace {
const wchar_t kTitle[] = L"Vorna摇骰子—历史记录";

CChannelUserRollDiceCheckDetail*& ThePointer()
{
    static CChannelUserRollDiceCheckDetail* pDlg = nullptr;
    return pDlg;
}

struct stLabelPlace {
    int nID;
    int x, y, cx, cy;
};
const stLabelPlace kLabels[] = {
    {IDC_ROLLDICE_INITIATOR_LABEL, 20, 45, 80, 15}, {IDC_ROLLDICE_TIME_LABEL, 270, 45, 80, 15},
    {IDC_ROLLDICE_WINNERS_LABEL, 20, 70, 80, 15},   {IDC_ROLLDICE_INITIATOR, 70, 45, 200, 15},
    {IDC_ROLLDICE_TIME, 310, 45, 150, 15},
};
} // namespace

IMPLEMENT_DYNAMIC(CChannelUserRollDiceCheckDetail, CSkinDialog)

BEGIN_MESSAGE_MAP(CChannelUserRollDiceCheckDetail, CSkinDialog)
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CChannelUserRollDiceCheckDetail::CChannelUserRollDiceCheckDetail()
    : CSkinDialog(IDD, nullptr, ExitButton | MinimizeButton)
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->AddDialog(this);
}

CChannelUserRollDiceCheckDetail::~CChannelUserRollDiceCheckDetail()
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->RemoveDialog(this);
}

BOOL CChannelUserRollDiceCheckDetail::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    for (const stLabelPlace& label : kLabels) {
        CWnd* pLabel = GetDlgItem(label.nID);
        pLabel->MoveWindow(label.x, label.y, label.cx, label.cy);
        pLabel->SetFont(g_pDefaultFont);
    }
    m_list.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(20, 90, 520, 230), this, IDC_ROLLDICE_LIST);
    AddDiceColumns(m_list, {190, 120, 190}, {L"频道昵称", L"Vorna号", L"奖品"});
    SetCaptionText(kTitle);
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::GetDesktopWindow());
    return TRUE;
}

void CChannelUserRollDiceCheckDetail::SetActivity(const std::wstring& initiator, const std::wstring& time)
{
    SetDlgItemText(IDC_ROLLDICE_INITIATOR, initiator.c_str());
    SetDlgItemText(IDC_ROLLDICE_TIME, time.c_str());
}

void CChannelUserRollDiceCheckDetail::OnRecvDetail(const std::vector<stRollDiceWinnerEntry>& winners)
{
    m_list.DeleteAllItems();
    for (const stRollDiceWinnerEntry& winner : winners) {
        wchar_t szID[16];
        swprintf(szID, 16, L"%u", winner.dwUserID);
        AddDiceRow(m_list,
                   {DiceFieldText(winner.szNickName, sizeof(winner.szNickName), CP_OEMCP, 32), szID,
                    DiceFieldText(winner.szPrize, sizeof(winner.szPrize), CP_OEMCP, 32)},
                   kTextColour);
    }
}

void CChannelUserRollDiceCheckDetail::OnDrawClient()
{
    CSkinDialog::OnDrawClient();
    CBrush frame(CFreeUIHelper::ColorizeColor(kFrameColour));
    CRect rc(19, 89, 19 + 502, 89 + 145);
    m_MemDC.FrameRect(&rc, &frame);
}

HBRUSH CChannelUserRollDiceCheckDetail::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC) {
        if (HBRUSH hBrush = FrameBrushFor(pDC, pWnd))
            return hBrush;
    }
    return CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CChannelUserRollDiceCheckDetail::OnCancel()
{
    DestroyWindow();
}

void CChannelUserRollDiceCheckDetail::OnDestroy()
{
    if (ThePointer() == this)
        ThePointer() = nullptr;
    CSkinDialog::OnDestroy();
}

void CChannelUserRollDiceCheckDetail::PostNcDestroy()
{
    delete this;
}

CChannelUserRollDiceCheckDetail* ShowRollDiceCheckDetail()
{
    return ShowSingleDiceWindow(ThePointer());
}

CChannelUserRollDiceCheckDetail* GetRollDiceCheckDetail()
{
    return UsableSingleDiceWindow(ThePointer());
}
