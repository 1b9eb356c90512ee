/*
 * Lists a channel's members and runs the commands of their context menu. Creating the page sends
 * the query, and each answer reaches OnRecvVIPList, which appends rows to m_list and sorts the
 * whole list. Menu commands act on the first selected row: taking back a role sends a request and
 * leaves the row alone, and RemoveMemberRow deletes it later.
 */
#include "IM/VoiceChannel/Settings/ChannelVIPInfoDlg.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/VoiceChannel/Settings/ChannelListPageRules.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/VoiceListCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const CRect kListRect(10, 10, 360, 300);
// Menu positions (1-based) and their icons.
const UINT kMenuIcons[][2] = {{1, 450}, {3, 553}, {4, 556}, {9, 448}};
} // namespace

BEGIN_MESSAGE_MAP(CChannelVIPInfoDlg, CChannelRolePageDlg)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CChannelVIPInfoDlg::OnInitDialog()
{
    CChannelRolePageDlg::OnInitDialog();
    // The list and its columns are set up before the query goes out, because the answers add their
    // rows to it.
    CreateList(IDC_VIP_PAGE_LIST, kListRect);
    m_list.InitColumns(L"Vorna号", 120, L"频道内昵称", 235);
    const VIPListQueryCmd query(m_qwChannelID);
    Send(&query, sizeof(query));
    return TRUE;
}

void CChannelVIPInfoDlg::OnSize(UINT nType, int cx, int cy)
{
    CChannelRolePageDlg::OnSize(nType, cx, cy);
    PlaceList(cx, cy, 10, 35);
    PlaceAtBottom(IDC_LISTPAGE_HINT, 15, cy, 20);
}

void CChannelVIPInfoDlg::OnRecvVIPList(const void* pRecord, size_t nLen)
{
    if (!pRecord || !CHeadImageManager::GetSingleton())
        return;
    CRecordReader in(pRecord, nLen);
    stVIPListCmd head;
    // The count comes from the record itself, so it is tested against the bytes present before any
    // row is added. The reads in the loop rely on this and do not test their results.
    if (!in.Read(head) || !in.Fits(head.dwCount, sizeof(stVIPListEntry))) {
        in.Reject("27/2 member list");
        return;
    }
    for (uint32_t i = 0; i < head.dwCount; ++i) {
        stVIPListEntry entry;
        in.Read(entry);
        m_list.AddRoleRow(entry.dwUserID, entry.byPower, false, appFieldToWide(entry.szNickName, sizeof(entry.szNickName), CP_ACP));
    }
    // Sorted once after the loop, so rows from earlier answers and new ones end up in one order.
    m_list.SortRows();
}

void CChannelVIPInfoDlg::RemoveMemberRow(uint32_t dwUserID)
{
    const int nRow = m_list.FindUserRow(dwUserID);
    if (nRow >= 0)
        m_list.DeleteItem(nRow);
}

// Super managers and official administrators watching invisibly get no menu.
void CChannelVIPInfoDlg::PopMenu()
{
    stListMenuTarget target;
    if (MenuTarget(target))
        TrackRoleMenu(IDR_CHANNEL_VIP_MENU, kMenuIcons, MemberPageMenuLook(target));
}

void CChannelVIPInfoDlg::OnRowDoubleClick(uint32_t dwUserID)
{
    channel_list_actions::BeginConversation(Host(), dwUserID);
}

BOOL CChannelVIPInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const int nRow = m_list.FirstSelectedRow();
    // lParam is 0 for a menu command and holds the window handle for a control's notification.
    // Notifications, and commands without a selected row, go to the base class.
    if (lParam != 0 || nRow < 0)
        return CChannelRolePageDlg::OnCommand(wParam, lParam);
    const uint32_t dwUserID = m_list.RowUser(nRow);
    // A row without a user id swallows the command, so no request goes out for user 0.
    if (dwUserID == 0)
        return TRUE;
    if (nID == ID_VIP_REVOKE_MEMBER || nID == ID_VIP_REVOKE_GUEST) {
        // Both menu entries send the same record, which is filled with just the channel and the
        // user.
        DelMemberPowerCmd cmd;
        cmd.qwChannelID = m_qwChannelID;
        cmd.dwUserID = dwUserID;
        Send(&cmd, sizeof(cmd));
        EnableHostOK();
        return TRUE;
    }
    // Tried after the page's own commands; what it does not recognise goes on to the base class.
    if (channel_list_actions::RunContactCommand(Host(), nID, dwUserID))
        return TRUE;
    return CChannelRolePageDlg::OnCommand(wParam, lParam);
}
