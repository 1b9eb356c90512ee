/*
 * Lists the users the server names for the channel, with their power and nickname, and lets the
 * viewer contact them or revoke that power. The page asks for the list while it is being created,
 * so m_qwChannelID must be set before OnInitDialog; OnRecvVIPList turns the answer into rows. Each
 * row carries its user and role: the menu is built from them, and OnCommand takes the user from
 * the selected row. Revoking sends a request and leaves the row, which RemoveMemberRow takes out.
 */
#include "IM/VoiceChannel/ChannelVIPInfoDlg.h"

#include "FreeUI/SkinMenu.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/ChannelListPageRules.h"
#include "IM/VoiceChannel/ChannelMemberTree.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/VoiceListCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const CRect kListRect(10, 10, 360, 300);
// Menu positions (1-based) and their icons.
const UINT kMenuIcons[][2] = {{1, 450}, {3, 553}, {4, 556}, {9, 448}};
} // namespace

BEGIN_MESSAGE_MAP(CChannelVIPInfoDlg, CChannelListPageDlg)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CChannelVIPInfoDlg::OnInitDialog()
{
    CChannelListPageDlg::OnInitDialog();
    CreateList(IDC_VIP_PAGE_LIST, kListRect);
    m_list.InitColumns(L"Vorna号", 120, L"频道内昵称", 235);
    // Sent once the list and its columns exist, because the answer is written straight into them.
    const VIPListQueryCmd query(m_qwChannelID);
    Send(&query, sizeof(query));
    return TRUE;
}

void CChannelVIPInfoDlg::OnSize(UINT nType, int cx, int cy)
{
    CChannelListPageDlg::OnSize(nType, cx, cy);
    PlaceList(cx, cy, 10, 35);
    // In a page 400 high the list ends at 375 and the hint starts at 380.
    PlaceAtBottom(IDC_LISTPAGE_HINT, 15, cy, 20);
}

void CChannelVIPInfoDlg::OnRecvVIPList(const void* pRecord, size_t nLen)
{
    if (!pRecord || !CHeadImageManager::GetSingleton())
        return;
    CRecordReader in(pRecord, nLen);
    stVIPListCmd head;
    // Guards the loop: the announced count has to fit in the record, so the entries are read
    // without a check on each.
    if (!in.Read(head) || !in.Fits(head.dwCount, sizeof(stVIPListEntry))) {
        in.Reject("27/2 member list");
        return;
    }
    for (uint32_t i = 0; i < head.dwCount; ++i) {
        stVIPListEntry entry;
        in.Read(entry);
        // A nickname may fill its field without a terminator, so the length stops at the field's
        // size.
        const std::string nick(entry.szNickName, strnlen(entry.szNickName, sizeof(entry.szNickName)));
        m_list.AddRoleRow(entry.dwUserID, entry.byPower, false, appAnsiToWide(nick, CP_ACP));
    }
    // Sorted once after the whole batch, as the rows are added in the server's order.
    m_list.SortRows();
}

void CChannelVIPInfoDlg::RemoveMemberRow(uint32_t dwUserID)
{
    const int nRow = m_list.FindUserRow(dwUserID);
    if (nRow >= 0)
        m_list.DeleteItem(nRow);
}

BOOL CChannelVIPInfoDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (!pHeader || pHeader->idFrom != IDC_VIP_PAGE_LIST)
        return CChannelListPageDlg::OnNotify(wParam, lParam, pResult);
    const auto* pList = reinterpret_cast<const NMLISTVIEW*>(lParam);
    switch (pHeader->code) {
    case LVN_COLUMNCLICK: m_list.OnColumnClick(pList->iSubItem); break;
    case NM_RCLICK: PopMenu(); break;
    case NM_DBLCLK:
        // iItem is -1 when the double click misses the rows.
        if (pList->iItem >= 0 && pList->iItem < m_list.GetItemCount())
            channel_list_actions::BeginConversation(Host(), m_list.RowUser(pList->iItem));
        break;
    default: return CChannelListPageDlg::OnNotify(wParam, lParam, pResult);
    }
    *pResult = 0;
    return TRUE;
}

// Super managers and official administrators watching invisibly get no menu.
void CChannelVIPInfoDlg::PopMenu()
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pModel) {
        appAssertReleaseReport("pVoiceChannel", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    const ChannelMember* pMe = pModel->GetMyMember();
    if (!pMe || pModel->IsViewerRestricted(pMe))
        return;
    const int nRow = m_list.FirstSelectedRow();
    if (nRow < 0)
        return;
    stListMenuTarget target;
    target.pMe = pMe;
    target.dwUserID = m_list.RowUser(nRow);
    target.byRole = m_list.RowRole(nRow);
    // Whether the user is in the channel at this moment comes from the model; the row does not
    // hold it.
    target.bPresent = pModel->FindMember(target.dwUserID) != nullptr;
    CSkinMenu menu;
    if (!menu.LoadMenu(IDR_CHANNEL_VIP_MENU))
        return;
    // Done before ApplyLook, while the positions are still those of the loaded menu.
    for (const auto& icon : kMenuIcons)
        menu.SetItemIcon(static_cast<int>(icon[0]), g_AppResources.hPixbank, icon[1]);
    CChannelMemberTree::ApplyLook(menu, MemberPageMenuLook(target));
    POINT pt;
    ::GetCursorPos(&pt);
    Host().TrackMenu(menu, *this, pt);
}

BOOL CChannelVIPInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const int nRow = m_list.FirstSelectedRow();
    // Handled here are menu commands, whose lParam is 0, and only with a row selected; the rest
    // goes to the base class.
    if (lParam != 0 || nRow < 0)
        return CChannelListPageDlg::OnCommand(wParam, lParam);
    const uint32_t dwUserID = m_list.RowUser(nRow);
    // A row with user ID 0 swallows the command, so neither a revoke nor a contact command runs
    // for it.
    if (dwUserID == 0)
        return TRUE;
    if (nID == ID_VIP_REVOKE_MEMBER || nID == ID_VIP_REVOKE_GUEST) {
        DelMemberPowerCmd cmd;
        cmd.qwChannelID = m_qwChannelID;
        cmd.dwUserID = dwUserID;
        Send(&cmd, sizeof(cmd));
        EnableHostOK();
        return TRUE;
    }
    if (channel_list_actions::RunContactCommand(Host(), nID, dwUserID))
        return TRUE;
    return CChannelListPageDlg::OnCommand(wParam, lParam);
}
