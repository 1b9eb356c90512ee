#include "IM/VoiceChannel/Dice/RollDiceHistoryPage.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Dice/RollDiceCheckDetail.h"
#include "IM/VoiceChannel/Dice/RollDiceListRows.h"
#include "IM/VoiceChannel/Dice/RollDiceRequests.h"
#include "IMLib/Net/ClientNetService.h"

#include <cstdio>

namespace {
enum { COLUMN_TIME, COLUMN_INITIATOR, COLUMN_WINNERS };
} // namespace

BEGIN_MESSAGE_MAP(CChannelUserRollDiceHistory, CDialog)
    ON_WM_PAINT()
    ON_NOTIFY(NM_DBLCLK, IDC_ROLLDICE_LIST, OnListDblClk)
END_MESSAGE_MAP()

CChannelUserRollDiceHistory::CChannelUserRollDiceHistory() : CDialog(IDD, nullptr)
{
}

BOOL CChannelUserRollDiceHistory::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(20, 1, 500, 300), this, IDC_ROLLDICE_LIST);
    AddDiceColumns(m_list, {190, 190, 80}, {L"发起时间", L"发起人", L"中奖人数"});
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CChannelUserRollDiceHistory::OnRecvHistory(const std::vector<stRollDiceHistoryEntry>& activities)
{
    m_list.DeleteAllItems();
    for (const stRollDiceHistoryEntry& activity : activities) {
        wchar_t szWho[64], szWinners[16];
        swprintf(szWho, 64, L"%ls(%u)",
                 DiceFieldText(activity.szNickName, sizeof(activity.szNickName), CP_ACP, 32).c_str(),
                 activity.dwInitiatorID);
        swprintf(szWinners, 16, L"%u个", activity.dwWinners);
        const int nRow = AddDiceRow(m_list, {DiceTimeText(activity.dwLaunched), szWho, szWinners}, kTextColour);
        m_list.SetItemData(nRow, static_cast<INT_PTR>(activity.dwActivityID), -1);
    }
}

void CChannelUserRollDiceHistory::QueryDetail()
{
    CFreeFlexListCtrl::POSITION pos = m_list.GetFirstSelectedItemPosition();
    const int nRow = pos ? m_list.GetNextSelectedItem(pos) : -1;
    if (nRow < 0) {
        SysMsgBox(L"请选择要查询的记录。", this, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    const uint32_t dwActivityID = static_cast<uint32_t>(m_list.GetItemData(nRow, -1));
    if (CChannelUserRollDiceCheckDetail* pDetail = ShowRollDiceCheckDetail())
        pDetail->SetActivity(static_cast<LPCWSTR>(m_list.GetItemText(nRow, COLUMN_INITIATOR)),
                             static_cast<LPCWSTR>(m_list.GetItemText(nRow, COLUMN_TIME)));
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        SendRollDiceHistoryQuery(*pNet, DICE_HISTORY_WINNERS, dwActivityID);
}

void CChannelUserRollDiceHistory::OnListDblClk(NMHDR* pNotify, LRESULT* pResult)
{
    *pResult = 0;
    if (reinterpret_cast<NMLISTVIEW*>(pNotify)->iItem >= 0)
        QueryDetail();
}

void CChannelUserRollDiceHistory::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, CFreeUIHelper::ColorizeColor(RGB(255, 255, 255)));
    CRect rcList;
    m_list.GetWindowRect(&rcList);
    ScreenToClient(&rcList);
    rcList.InflateRect(1, 1);
    CBrush frame(CFreeUIHelper::ColorizeColor(kFrameColour));
    dc.FrameRect(&rcList, &frame);
}
