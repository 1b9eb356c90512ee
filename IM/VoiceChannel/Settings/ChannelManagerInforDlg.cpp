/*
 * Builds the rows of a manager page from a channel record's role entries and turns the page's menu
 * choices into requests to the server. BuildList adds the rows, collecting the users the model
 * does not know, and SendManagerPage asks for their nicknames. OnRecvManagerList later writes the
 * answer into the rows by user id, so rows may have moved or gone in between. The requests carry
 * m_qwChannelID and m_wSubChannelID, which must be set before BuildList runs.
 */
#include "IM/VoiceChannel/Settings/ChannelManagerInforDlg.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/VoiceChannel/Panes/ChannelLeftPaneIds.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/VoiceListCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <vector>

namespace {
const CRect kListRect(10, 10, 360, 300);
// Menu positions (1-based) and their icons.
const UINT kMenuIcons[][2] = {{1, 450}, {3, 553}, {4, 556}, {10, 448}};

// The three commands differ only in the menu: each ends in the same Revoke, whose record names the
// user and the channel but no role.
bool IsRevoke(UINT nID)
{
    return nID == ID_MEMBER_REVOKE_GENERAL || nID == ID_MEMBER_REVOKE_HALL_MANAGER || nID == ID_MEMBER_REVOKE_SUB_MANAGER;
}

// Takes the byte by value from the role map, so a role unknown here passes and gets a row; just
// the two sub-channel manager roles are held back.
bool KeepsMainRole(uint8_t byRole)
{
    return byRole != POWER_SUB_MANAGER && byRole != POWER_INHERITED_SUB_MANAGER;
}
} // namespace

BEGIN_MESSAGE_MAP(CChannelManagerPageBase, CChannelRolePageDlg)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CChannelManagerPageBase::OnInitDialog()
{
    // The list window must exist before its columns are set, and AddRoleRow refuses rows until
    // both columns are there, so no list can be loaded before this has run.
    CChannelRolePageDlg::OnInitDialog();
    CreateList(IDC_MANAGER_PAGE_LIST, kListRect);
    m_list.InitColumns(m_layout.pszIDTitle, m_layout.nIDWidth, m_layout.pszNickTitle, m_layout.nNickWidth);
    return TRUE;
}

void CChannelManagerPageBase::OnSize(UINT nType, int cx, int cy)
{
    CChannelRolePageDlg::OnSize(nType, cx, cy);
    PlaceList(cx, cy, m_layout.nTop, m_layout.nLessHeight);
    PlaceAtBottom(IDC_LISTPAGE_HINT, 15, cy, m_layout.nLessHeight - 12);
}

void CChannelManagerPageBase::BuildList(const SubChannel& record, const CVoiceChannel& model, bool (*pfnKeep)(uint8_t))
{
    m_list.DeleteAllItems();
    // Without the head-image manager the page stays empty and nothing is asked of the server, as
    // the old rows are already gone.
    if (!CHeadImageManager::GetSingleton())
        return;
    std::vector<uint32_t> absent;
    for (const auto& entry : record.powers)
        if (pfnKeep(entry.second))
            AddRow(model, entry.first, entry.second, absent);
    // The request goes out before the sort; the answer is matched by user id, so the order of the
    // rows does not matter to it.
    SendManagerPage(absent);
    m_list.SortRows();
}

void CChannelManagerPageBase::AddRow(const CVoiceChannel& model, uint32_t dwUserID, uint8_t byRole, std::vector<uint32_t>& absent)
{
    if (const ChannelMember* pMember = model.FindMember(dwUserID)) {
        m_list.AddRoleRow(dwUserID, byRole, pMember->byIconRow == 1, appFieldToWide(pMember->szNickName, sizeof(pMember->szNickName), CP_ACP));
        return;
    }
    // The id stands in as the nickname until the server's answer replaces it, and stays there if
    // the answer has no entry for the user.
    m_list.AddRoleRow(dwUserID, byRole, false, std::to_wstring(dwUserID));
    absent.push_back(dwUserID);
}

// Sent with n = 0 too: the server answers the page every time it is built.
void CChannelManagerPageBase::SendManagerPage(const std::vector<uint32_t>& absent)
{
    ManagerPageCmd head(m_qwChannelID, m_wSubChannelID);
    head.dwCount = static_cast<uint32_t>(absent.size());
    // One block holds the head and then four bytes for each id: three absent users add 12 bytes
    // and set dwCount to 3.
    std::vector<uint8_t> record(sizeof(head) + absent.size() * sizeof(uint32_t));
    memcpy(record.data(), &head, sizeof(head));
    // With no absent users data() may be null, and memcpy must not be given a null pointer even
    // for zero bytes.
    if (!absent.empty())
        memcpy(record.data() + sizeof(head), absent.data(), absent.size() * sizeof(uint32_t));
    Send(record.data(), static_cast<int>(record.size()));
}

void CChannelManagerPageBase::OnRecvManagerList(const void* pRecord, size_t nLen)
{
    CRecordReader in(pRecord, nLen);
    stManagerNamesCmd head;
    // The count comes from the record, so it is checked against the bytes that are left before the
    // loop; that is why the reads inside the loop need no check of their own.
    if (!in.Read(head) || !in.Fits(head.dwCount, sizeof(stManagerNameEntry))) {
        in.Reject("13/176 manager names");
        return;
    }
    for (uint32_t i = 0; i < head.dwCount; ++i) {
        stManagerNameEntry entry;
        in.Read(entry);
        // Looked up anew for each entry, since a sort may have moved the row and DeleteManager may
        // have removed it since the request.
        const int nRow = m_list.FindUserRow(entry.dwUserID);
        if (nRow >= 0)
            m_list.SetItemText(nRow, CChannelRoleList::COLUMN_NICK, appFieldToWide(entry.szNickName, sizeof(entry.szNickName), CP_ACP).c_str(), 0);
    }
    if (m_list.GetSafeHwnd())
        m_list.Invalidate(FALSE);
}

void CChannelManagerPageBase::DeleteManager(uint32_t dwUserID)
{
    const int nRow = m_list.FindUserRow(dwUserID);
    if (nRow >= 0)
        m_list.DeleteItem(nRow);
}

void CChannelManagerPageBase::PopMenu()
{
    stListMenuTarget target;
    stMenuLook look;
    if (MenuTarget(target) && MenuLook(target, look))
        TrackRoleMenu(IDR_CHANNEL_MANAGER_MENU, kMenuIcons, look);
}

BOOL CChannelManagerPageBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const int nRow = m_list.FirstSelectedRow();
    // Menu commands arrive with lParam 0, while a control's notice carries its window handle.
    // Without a selected row there is no user to act on, so both cases go to the base class.
    if (lParam != 0 || nRow < 0)
        return CChannelRolePageDlg::OnCommand(wParam, lParam);
    const uint32_t dwUserID = m_list.RowUser(nRow);
    if (IsRevoke(nID)) {
        Revoke(dwUserID);
        return TRUE;
    }
    if (channel_list_actions::RunContactCommand(Host(), nID, dwUserID))
        return TRUE;
    return CChannelRolePageDlg::OnCommand(wParam, lParam);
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
    // Set before BuildList, because the request it sends reads both ids from the members.
    m_qwChannelID = pRecord->GetChannelID();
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
