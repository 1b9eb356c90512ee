/*
 * Lists the channel's staff and managers in a single column, each row carrying the user's id as
 * item data, through which the sort, the menu and the row updates find the user in the model
 * again. ReLoadMangerList rebuilds the rows from the staff table and the power records of the hall
 * and its sub-channels; AddManager, DeleteManager and UpdateManagerInfor change the rows of one
 * user. CompareUsers decides the order. A right click opens a menu whose commands go to the owner
 * window, and a double click locates the user in the member tree.
 */
#include "IM/VoiceChannel/Panes/ChannelManagerList.h"

#include "FreeUI/SkinMenu.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"
#include "IM/VoiceChannel/Panes/ChannelLeftPaneIds.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {
const size_t kNickChars = 32;
const int kColumn = 0;
// Menu positions (1-based, separators counted) and their icons.
const UINT kMenuIcons[][2] = {{1, 450}, {3, 553}, {4, 556}, {10, 448}};

using channel_context::ChannelModel;

// Staff kinds 1, 3, 2 in that order.
int StaffRank(uint8_t byKind)
{
    // The lower rank sorts first, and a kind other than these two gets rank 1.
    return byKind == STAFF_CUSTOMER_SERVICE ? 3 : (byKind == STAFF_OFFICIAL_ADMIN ? 2 : 1);
}

int CompareIDs(uint32_t a, uint32_t b)
{
    // The ids are compared, not subtracted, because an unsigned difference wraps: 1 - 3000000000
    // gives 1294967297, which would read as greater.
    return a < b ? -1 : (b < a ? 1 : 0);
}

std::string MasterName(const stChannelMaster& master)
{
    // The length is bounded by the field's size, so a nickname that fills it without a terminating
    // zero is not read past its end.
    const std::string nick(master.szNickName, strnlen(master.szNickName, sizeof(master.szNickName)));
    return nick.empty() ? std::to_string(static_cast<int>(master.dwUserID)) : nick;
}

uint32_t RowUser(const void* pRow)
{
    return static_cast<uint32_t>(static_cast<const stFLEXROW*>(pRow)->nData);
}
} // namespace

BEGIN_MESSAGE_MAP(CChannelManagerList, CFreeFlexListCtrl)
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

std::wstring CChannelManagerList::RowText(const char* pszNickName, uint32_t dwUserID)
{
    // The name is read as a field of kNickChars bytes. An empty one is replaced by the id, so user
    // 12345 without a nickname shows as "12345(12345)".
    std::wstring nick = appFieldToWide(pszNickName, kNickChars, CP_OEMCP);
    if (nick.empty())
        nick = std::to_wstring(static_cast<int>(dwUserID));
    return nick + L"(" + std::to_wstring(dwUserID) + L")";
}

void CChannelManagerList::EnsureColumn()
{
    m_bShowHeader = false;
    // The column is made once, so each method that may be the first to fill the list can call
    // this.
    if (!m_vecColumnContent.empty())
        return;
    CRect rc(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetViewRect(&rc);
    stCOLUMN column;
    column.strText = L"管理员列表";
    // Without a window the view is 0 wide and the margin would make the width negative, hence the
    // lower bound of 0.
    column.nWidth = std::max(0, static_cast<int>(rc.Width()) - kColumnMargin);
    column.nPosition = kColumn;
    column.nType = CFreeFlexBaseItem::KIND_IMAGE_TEXT;
    InsertColumn(&column);
}

void CChannelManagerList::AddRow(const std::wstring& text, int nIcon, uint32_t dwUserID)
{
    const int nRow = InsertItem(CreateItem(CFreeFlexBaseItem::KIND_IMAGE_TEXT), -1, kColumn);
    if (nRow < 0)
        return;
    SetItemImage(nRow, kColumn, nIcon, 0);
    SetItemText(nRow, kColumn, text.c_str(), 0);
    // DeleteManager, UpdateManagerInfor, the comparison and the mouse handlers identify the row by
    // this id, not by its text or index.
    SetItemData(nRow, dwUserID, -1);
}

void CChannelManagerList::SetMemberRow(int nRow, const ChannelMember& member)
{
    // The model is used here unchecked, so callers must have made sure that there is one.
    SetItemImage(nRow, kColumn, CChannelMemberTree::RoleIcon(*ChannelModel(), member, false), 0);
    SetItemText(nRow, kColumn, RowText(member.szNickName, member.dwUserID).c_str(), 0);
    SetItemData(nRow, member.dwUserID, -1);
}

void CChannelManagerList::Sort()
{
    if (GetItemCount() >= 2)
        SortItems(S_ListCompare, nullptr, -1);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CChannelManagerList::ReLoadMangerList()
{
    EnsureColumn();
    DeleteAllItems();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    for (const auto& staff : pModel->m_staffKinds) {
        // Staff without a member record in the model get no row, since name and icon come from
        // that record.
        if (const ChannelMember* pMember = pModel->FindMember(staff.first)) {
            // The row is appended empty and then filled as the last one, so SetMemberRow stays the
            // one place that builds a member's text and icon.
            AddRow(L"", 0, pMember->dwUserID);
            SetMemberRow(GetItemCount() - 1, *pMember);
        }
    }
    // Staff are skipped here because the loop above deals with them; one who also holds a
    // manager's power would otherwise be listed twice.
    auto addManagers = [&](const SubChannel& record) {
        for (const auto& entry : record.managers) {
            const stChannelMaster& master = entry.second;
            // The power list's records of plain members and guests are no
            // managers.
            if (pModel->m_staffKinds.count(master.dwUserID) || master.byPower < POWER_OWNER || master.byPower > POWER_HALL_MANAGER)
                continue;
            // A manager without a member record still gets a row, with the name from the power
            // record and icon 0.
            const ChannelMember* pMember = pModel->FindMember(master.dwUserID);
            AddRow(appAnsiToWide(MasterName(master), CP_OEMCP) + L"(" + std::to_wstring(master.dwUserID) + L")",
                   pMember ? CChannelMemberTree::RoleIcon(*pModel, *pMember, false) : 0, master.dwUserID);
        }
    };
    // The hall and two levels of sub-channels below it are visited.
    addManagers(pModel->m_hall);
    for (const auto& first : pModel->m_hall.children) {
        addManagers(first.second);
        for (const auto& second : first.second.children)
            addManagers(second.second);
    }
    if (GetItemCount() >= 2) {
        SortItems(S_ListCompare, nullptr, -1);
        RecalcLayout();
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CChannelManagerList::ResetManagerList()
{
    DeleteAllItems();
    EnsureColumn();
    ReLoadMangerList();
}

void CChannelManagerList::AddManager(const ChannelMember& member)
{
    EnsureColumn();
    const bool bStaff = member.byStaffKind >= STAFF_SUPER_ADMIN && member.byStaffKind <= STAFF_OFFICIAL_ADMIN;
    const bool bManager = protocol::IsManager(member.byPower);
    // Someone who is not staff and now has plain member power has lost the post, so the row goes.
    // Other powers that are neither member nor manager leave the list unchanged.
    if (!bStaff && member.byPower == POWER_MEMBER) {
        DeleteManager(member.dwUserID);
        return;
    }
    if ((!bStaff && !bManager) || !ChannelModel())
        return;
    // Removing the old row first lets the same path serve a new manager and a changed one, without
    // adding a second row for a user listed once.
    DeleteManager(member.dwUserID);
    AddRow(L"", 0, member.dwUserID);
    SetMemberRow(GetItemCount() - 1, member);
    Sort();
}

int CChannelManagerList::DeleteManager(uint32_t dwUserID)
{
    // The search ends at the first match, as deleting shifts the indices after it. The result is
    // the number of rows left, whether or not one was found.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (static_cast<uint32_t>(GetItemData(i, -1)) == dwUserID) {
            DeleteItem(i);
            break;
        }
    }
    return GetItemCount();
}

void CChannelManagerList::UpdateManagerInfor(uint32_t dwUserID)
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (static_cast<uint32_t>(GetItemData(i, -1)) != dwUserID)
            continue;
        // A user the model does not know keeps the old row. Otherwise the list is sorted again,
        // because a changed name or power can move the row.
        if (const ChannelMember* pMember = pModel->FindMember(dwUserID)) {
            SetMemberRow(i, *pMember);
            Sort();
        }
    }
}

std::vector<uint32_t> CChannelManagerList::RowUsers()
{
    std::vector<uint32_t> users;
    for (int i = 0; i < GetItemCount(); ++i)
        users.push_back(static_cast<uint32_t>(GetItemData(i, -1)));
    return users;
}

int CChannelManagerList::S_ListCompare(void* pFirst, void* pSecond, void*)
{
    // The callback receives only the two rows, as SortItems is given a null argument, so the model
    // is fetched from the channel context.
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return -1;
    return CompareUsers(*pModel, RowUser(pFirst), RowUser(pSecond));
}

// Staff come first, by rank; then the others by power, where the lower number is the higher post,
// by name and at last by id. The id makes the order definite: only equal ids compare as 0.
int CChannelManagerList::CompareUsers(CVoiceChannel& model, uint32_t a, uint32_t b)
{
    const auto staffA = model.m_staffKinds.find(a);
    const auto staffB = model.m_staffKinds.find(b);
    const bool bStaffA = staffA != model.m_staffKinds.end();
    const bool bStaffB = staffB != model.m_staffKinds.end();
    if (bStaffA && bStaffB) {
        const int nA = StaffRank(staffA->second), nB = StaffRank(staffB->second);
        return nA != nB ? (nA < nB ? -1 : 1) : CompareIDs(a, b);
    }
    if (bStaffA != bStaffB)
        return bStaffA ? -1 : 1;
    const stChannelMaster* pA = model.FindSubChannelMemberInfo(a);
    const stChannelMaster* pB = model.FindSubChannelMemberInfo(b);
    // A user with a power record goes before one without; if both lack it, the ids decide.
    if (!pA || !pB)
        return pA ? -1 : (pB ? 1 : CompareIDs(a, b));
    if (pA->byPower != pB->byPower)
        return pA->byPower < pB->byPower ? -1 : 1;
    // The names are compared as code page bytes, so case counts: "Bo" goes before "al", since 66
    // is less than 97.
    const int nName = MasterName(*pA).compare(MasterName(*pB));
    return nName != 0 ? (nName < 0 ? -1 : 1) : CompareIDs(a, b);
}

stMenuLook CChannelManagerList::MenuLook(const CVoiceChannel& model, const ChannelMember& me, const ChannelMember& t)
{
    const bool bMe = t.dwUserID == me.dwUserID;
    const bool bSuper = me.byStaffKind == STAFF_SUPER_ADMIN;
    stMenuLook look;
    for (unsigned nID : {ID_MEMBER_SECRET_CHAT, ID_MEMBER_CONVERSATION, ID_MANAGER_ADD_FRIEND, ID_MEMBER_INFO})
        look.enabled[nID] = !bMe;
    // Each of the three revoke commands asks for a different power of the target, so at most one
    // is enabled. A super admin passes the checks on my own power, but not those on the target.
    look.enabled[ID_MEMBER_REVOKE_GENERAL] = !bMe && (me.byPower == POWER_OWNER || bSuper) && t.byPower == POWER_GENERAL_MANAGER;
    // Lower numbers are higher posts, so <= admits the named post and those above it. Here
    // CanManageMember must agree as well, even for a super admin.
    look.enabled[ID_MEMBER_REVOKE_SUB_MANAGER] = !bMe && t.byLevel != 1 && t.byPower == POWER_SUB_MANAGER &&
                                                 (me.byPower <= POWER_INHERITED_SUB_MANAGER || bSuper) && model.CanManageMember(&t, &me);
    look.enabled[ID_MEMBER_REVOKE_HALL_MANAGER] =
        !bMe && t.byLevel == 1 && t.byPower == POWER_HALL_MANAGER && (me.byPower <= POWER_GENERAL_MANAGER || bSuper);
    return look;
}

void CChannelManagerList::OnRButtonDown(UINT, CPoint point)
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    const ChannelMember* pMe = pModel->GetMyMember();
    if (!pMe || IsStealthedStaff(*pModel, *pMe))
        return;
    SetFocus();
    const int nRow = ItemFromPoint(point);
    if (nRow < 0)
        return;
    SetCurSel(nRow);
    // The id is copied because the menu runs its own message loop, during which the model may
    // change; after it the member pointers are not used again.
    const uint32_t dwUserID = static_cast<uint32_t>(GetItemData(nRow, -1));
    const ChannelMember* pTarget = pModel->FindMember(dwUserID);
    // The menu needs both a power record and a member record, so a manager listed without the
    // latter gets none.
    if (!pModel->FindSubChannelMemberInfo(dwUserID) || !pTarget)
        return;
    CSkinMenu menu;
    if (!menu.LoadMenu(IDR_CHANNEL_MANAGER_MENU))
        return;
    for (const auto& icon : kMenuIcons)
        menu.SetItemIcon(static_cast<int>(icon[0]), g_AppResources.hPixbank, icon[1]);
    CChannelMemberTree::ApplyLook(menu, MenuLook(*pModel, *pMe, *pTarget));
    CWnd* pOwner = m_pOwner ? m_pOwner : GetParent();
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, pOwner);
    // TrackPopupMenu posts the chosen WM_COMMAND, while this message is sent at once, so the owner
    // learns the user before it handles the command. It is sent even when the menu was dismissed.
    if (pOwner && ::IsWindow(pOwner->GetSafeHwnd()))
        pOwner->SendMessage(WM_MENU_TARGET, dwUserID, 0);
}

void CChannelManagerList::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    // The capture brings the button-up here even if the mouse has left the list by then.
    SetCapture();
    CFreeFlexListCtrl::OnLButtonDown(nFlags, point);
    if (ItemFromPoint(point) >= 0)
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
}

void CChannelManagerList::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The capture may have passed to another window since the press, so it is released only while
    // this list holds it.
    if (GetCapture() == this)
        ReleaseCapture();
    CFreeFlexListCtrl::OnLButtonUp(nFlags, point);
}

void CChannelManagerList::OnLButtonDblClk(UINT, CPoint point)
{
    // A double click beside the rows, or without a usable member tree, does nothing.
    const int nRow = ItemFromPoint(point);
    if (nRow < 0)
        return;
    if (CChannelMemberTree* pTree = UsableMemberTree())
        pTree->LocateMember(static_cast<uint32_t>(GetItemData(nRow, -1)));
}
