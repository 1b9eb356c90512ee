/*
 * Shows a channel's managers with role, ID and nickname and lets the user revoke or contact them.
 * BuildList takes the roles from the channel's record and the nicknames from the members present;
 * the IDs of absent ones go to the server, and OnRecvManagerList puts the names it sends in place
 * of the numbers shown meanwhile. Menu commands find their user through the selected row. A
 * derived page chooses the roles, the menu's look and the double click, and must set the channel
 * IDs before BuildList sends its request.
 */
#include "IM/VoiceChannel/ChannelManagerInforDlg.h"

#include "FreeUI/SkinMenu.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/ChannelLeftPaneIds.h"
#include "IM/VoiceChannel/ChannelMemberTree.h"
#include "IM/VoiceChannel/MemberTreeMenuIds.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/VoiceListCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <vector>

namespace {
const CRect kListRect(10, 10, 360, 300);
// Menu positions (1-based) and their icons.
const UINT kMenuIcons[][2] = {{1, 450}, {3, 553}, {4, 556}, {10, 448}};

// The length stops at nField, since a nickname may fill its field without a terminator.
std::wstring NickText(const char* psz, size_t nField)
{
    return appAnsiToWide(std::string(psz, strnlen(psz, nField)), CP_ACP);
}

bool IsRevoke(UINT nID)
{
    return nID == ID_MEMBER_REVOKE_GENERAL || nID == ID_MEMBER_REVOKE_HALL_MANAGER || nID == ID_MEMBER_REVOKE_SUB_MANAGER;
}

// The main channel's page leaves out those whose power is a sub-channel manager's, inherited or
// not.
bool KeepsMainRole(uint8_t byRole)
{
    return byRole != POWER_SUB_MANAGER && byRole != POWER_INHERITED_SUB_MANAGER;
}
} // namespace

BEGIN_MESSAGE_MAP(CChannelManagerPageBase, CChannelListPageDlg)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CChannelManagerPageBase::OnInitDialog()
{
    CChannelListPageDlg::OnInitDialog();
    // Sizes that arrive before this line are ignored by PlaceList, since the list has no window
    // yet.
    CreateList(IDC_MANAGER_PAGE_LIST, kListRect);
    m_list.InitColumns(m_layout.pszIDTitle, m_layout.nIDWidth, m_layout.pszNickTitle, m_layout.nNickWidth);
    return TRUE;
}

void CChannelManagerPageBase::OnSize(UINT nType, int cx, int cy)
{
    CChannelListPageDlg::OnSize(nType, cx, cy);
    PlaceList(cx, cy, m_layout.nTop, m_layout.nLessHeight);
    // With nTop 10, nLessHeight 35 and a page 400 high, the list ends at 375 and the hint starts
    // at 377.
    PlaceAtBottom(IDC_LISTPAGE_HINT, 15, cy, m_layout.nLessHeight - 12);
}

// Rebuilds the rows from the record; pfnKeep decides by role who gets one. Without the head image
// manager the list stays empty and no request goes out.
void CChannelManagerPageBase::BuildList(const SubChannel& record, const CVoiceChannel& model, bool (*pfnKeep)(uint8_t))
{
    m_list.DeleteAllItems();
    if (!CHeadImageManager::GetSingleton())
        return;
    std::vector<uint32_t> absent;
    for (const auto& entry : record.powers)
        if (pfnKeep(entry.second))
            AddRow(model, entry.first, entry.second, absent);
    SendManagerPage(absent);
    // One sort after the loop, since AddRoleRow does no sorting itself.
    m_list.SortRows();
}

void CChannelManagerPageBase::AddRow(const CVoiceChannel& model, uint32_t dwUserID, uint8_t byRole, std::vector<uint32_t>& absent)
{
    if (const ChannelMember* pMember = model.FindMember(dwUserID)) {
        m_list.AddRoleRow(dwUserID, byRole, pMember->byIconRow == 1, NickText(pMember->szNickName, sizeof(pMember->szNickName)));
        return;
    }
    // The ID stands in the nickname column until the server sends the name.
    m_list.AddRoleRow(dwUserID, byRole, false, std::to_wstring(dwUserID));
    absent.push_back(dwUserID);
}

// Sent with n = 0 too: the server answers the page every time it is built.
void CChannelManagerPageBase::SendManagerPage(const std::vector<uint32_t>& absent)
{
    ManagerPageCmd head(m_qwChannelID, m_wSubChannelID);
    head.dwCount = static_cast<uint32_t>(absent.size());
    // Head and IDs go out as one record: two absent managers add 8 bytes behind the head.
    std::vector<uint8_t> record(sizeof(head) + absent.size() * sizeof(uint32_t));
    memcpy(record.data(), &head, sizeof(head));
    if (!absent.empty())
        memcpy(record.data() + sizeof(head), absent.data(), absent.size() * sizeof(uint32_t));
    Send(record.data(), static_cast<int>(record.size()));
}

void CChannelManagerPageBase::OnRecvManagerList(const void* pRecord, size_t nLen)
{
    CRecordReader in(pRecord, nLen);
    stManagerNamesCmd head;
    // The announced count is checked against the record's size here, so the reads in the loop
    // below need no check of their own.
    if (!in.Read(head) || !in.Fits(head.dwCount, sizeof(stManagerNameEntry))) {
        in.Reject("13/176 manager names");
        return;
    }
    for (uint32_t i = 0; i < head.dwCount; ++i) {
        stManagerNameEntry entry;
        in.Read(entry);
        // A manager whose row was deleted while the request was under way is skipped.
        const int nRow = m_list.FindUserRow(entry.dwUserID);
        if (nRow >= 0)
            m_list.SetItemText(nRow, CChannelRoleList::COLUMN_NICK, NickText(entry.szNickName, sizeof(entry.szNickName)).c_str(), 0);
    }
    if (m_list.GetSafeHwnd())
        m_list.Invalidate(FALSE);
}

// Revoke sends its request and leaves the row standing; the row goes when this is called.
void CChannelManagerPageBase::DeleteManager(uint32_t dwUserID)
{
    const int nRow = m_list.FindUserRow(dwUserID);
    if (nRow >= 0)
        m_list.DeleteItem(nRow);
}

BOOL CChannelManagerPageBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (!pHeader || pHeader->idFrom != IDC_MANAGER_PAGE_LIST)
        return CChannelListPageDlg::OnNotify(wParam, lParam, pResult);
    const auto* pList = reinterpret_cast<const NMLISTVIEW*>(lParam);
    switch (pHeader->code) {
    case LVN_COLUMNCLICK: m_list.OnColumnClick(pList->iSubItem); break;
    case NM_RCLICK: PopMenu(); break;
    case NM_DBLCLK:
        // A double click on the empty area carries iItem -1.
        if (pList->iItem >= 0 && pList->iItem < m_list.GetItemCount())
            OnRowDoubleClick(m_list.RowUser(pList->iItem));
        break;
    default: return CChannelListPageDlg::OnNotify(wParam, lParam, pResult);
    }
    *pResult = 0;
    return TRUE;
}

void CChannelManagerPageBase::PopMenu()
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
    // OnCommand finds its user through the selection, so the selection has to be the row the menu
    // is built for.
    m_list.SetCurSel(nRow);
    stListMenuTarget target;
    target.pMe = pMe;
    target.dwUserID = m_list.RowUser(nRow);
    target.byRole = m_list.RowRole(nRow);
    target.bPresent = pModel->FindMember(target.dwUserID) != nullptr;
    stMenuLook look;
    if (!MenuLook(target, look))
        return;
    CSkinMenu menu;
    if (!menu.LoadMenu(IDR_CHANNEL_MANAGER_MENU))
        return;
    // Icons go by position, so they are set while the menu still stands as loaded, before
    // ApplyLook.
    for (const auto& icon : kMenuIcons)
        menu.SetItemIcon(static_cast<int>(icon[0]), g_AppResources.hPixbank, icon[1]);
    CChannelMemberTree::ApplyLook(menu, look);
    POINT pt;
    ::GetCursorPos(&pt);
    Host().TrackMenu(menu, *this, pt);
}

BOOL CChannelManagerPageBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const int nRow = m_list.FirstSelectedRow();
    // lParam is 0 for a menu command; a control's notification carries its window there and goes
    // to the base class, as does a command with no row selected.
    if (lParam != 0 || nRow < 0)
        return CChannelListPageDlg::OnCommand(wParam, lParam);
    const uint32_t dwUserID = m_list.RowUser(nRow);
    if (IsRevoke(nID)) {
        Revoke(dwUserID);
        return TRUE;
    }
    if (channel_list_actions::RunContactCommand(Host(), nID, dwUserID))
        return TRUE;
    return CChannelListPageDlg::OnCommand(wParam, lParam);
}

void CChannelManagerPageBase::Revoke(uint32_t dwUserID)
{
    DelMemberPowerCmd cmd;
    cmd.qwChannelID = m_qwChannelID;
    cmd.dwUserID = dwUserID;
    cmd.wSubChannelID = m_wSubChannelID;
    Send(&cmd, sizeof(cmd));
    EnableHostOK();
}

// -- the main channel's page ----------------------------------------------------

CChannelManagerInforDlg::CChannelManagerInforDlg()
    : CChannelManagerPageBase(IDD, {L"Vorna号", 120, L"频道内昵称", 235, 10, 35})
{
}

void CChannelManagerInforDlg::LoadManagerList(const CMainVoiceChannel* pRecord)
{
    if (!pRecord || !m_list.GetSafeHwnd())
        return;
    m_qwChannelID = pRecord->GetChannelID();
    // Both IDs are set before BuildList, which puts them in its request; the 0 goes into this
    // page's revokes too.
    m_wSubChannelID = 0;
    BuildList(pRecord->m_hall, *pRecord, KeepsMainRole);
}

bool CChannelManagerInforDlg::MenuLook(const stListMenuTarget& target, stMenuLook& look)
{
    look = ManagerPageMenuLook(target);
    return true;
}

void CChannelManagerInforDlg::OnRowDoubleClick(uint32_t dwUserID)
{
    channel_list_actions::BeginConversation(Host(), dwUserID);
}
