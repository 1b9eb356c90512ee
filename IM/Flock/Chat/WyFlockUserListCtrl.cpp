/*
 * Shows a flock's members as sorted rows and answers right clicks, double clicks and hovering on
 * them. A row carries its user id in the data word of the column named by m_nDataColumn, which is
 * -1 until the first row is added; lookups, sorting and mouse handlers all depend on it.
 * SetUserItem writes a row's cells, and the add and update methods call it before Sort. A right
 * click either opens a menu at once or stores a pending request that ShowUserMenu completes when
 * the member's data arrives. The user card runs on two timers, with m_nHoverRow as the row under
 * the pointer and m_nTipsRow as the row whose card is up.
 */
#include "IM/Flock/Chat/WyFlockUserListCtrl.h"

#include "FreeUI/FreeUIInput.h"
#include "FreeUI/SkinMenu.h"
#include "IM/Flock/FlockHeadImageManager.h"
#include "IM/Flock/FlockIds.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/Managers/UserTipsWindow.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cwchar>

namespace {
// The position in this array is the sorting rank, so reordering it reorders the list. A state that
// is not in it, such as offline, gets rank 6 and sorts last.
const uint16_t kStateOrder[] = {IMSTATE_ONLINE, 3, IMSTATE_BUSY, 5, IMSTATE_AWAY, IMSTATE_INVISIBLE};
const int kUnranked = sizeof(kStateOrder) / sizeof(kStateOrder[0]);
const uint16_t kShieldedPresent = 8;
const uint16_t kShieldedAbsent = 9;
const uint16_t kStrangersGroup = 2;
const uint16_t kBlackListGroup = 3;
const int kManagerShieldPosition = 5;
const int kMemberShieldPosition = 4;
const wchar_t kInviteFriend[] = L"邀请好友到我所在频道";
const wchar_t kInviteMember[] = L"邀请群友到我所在频道";

using im_context::Me;
using im_context::MyID;
using im_context::IsOffline;

CFlock* FindFlock(uint32_t dwFlockID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation ? pRelation->GetFlock(dwFlockID) : nullptr;
}

bool IsFriend(uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation && pRelation->GetFriend(dwUserID);
}

// The own presence is the logged-on user's, whatever the contact model
// still holds of him.
uint16_t StateOf(uint32_t dwUserID, const CCharBase* pUser)
{
    const CMainCharacter* pMe = Me();
    if (pMe && dwUserID == pMe->m_id)
        return pMe->m_state;
    return pUser ? pUser->m_state : static_cast<uint16_t>(IMSTATE_OFFLINE);
}

bool IsAbsent(uint16_t wState)
{
    return wState == IMSTATE_OFFLINE || wState == IMSTATE_INVISIBLE;
}

int RankOfState(uint16_t wState)
{
    for (int i = 0; i < kUnranked; ++i) {
        if (kStateOrder[i] == wState)
            return i;
    }
    return kUnranked;
}

int RankOfRole(const CFlock& flock, uint32_t dwUserID)
{
    if (flock.IsCreator(dwUserID))
        return 0;
    return flock.IsAdmin(dwUserID) ? 1 : 2;
}

int Order(bool bFirstWins)
{
    return bFirstWins ? -1 : 1;
}

int ByTextAndID(CFreeFlexBaseItem& first, CFreeFlexBaseItem& second)
{
    // Compares by character code, not by number or language: "10(10)" comes before "9(9)". The id
    // decides between equal texts.
    const int nCompare = wcscmp(first.GetText(0), second.GetText(0));
    if (nCompare != 0)
        return Order(nCompare < 0);
    return Order(static_cast<uint32_t>(first.m_dwData) < static_cast<uint32_t>(second.m_dwData));
}

// Channel id 0 means that the user is in no channel, and a missing channel object counts the same.
bool NotInAnyChannel()
{
    const CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
    return !pChannel || pChannel->GetChannelID() == 0;
}

// Nothing is returned here; the reply reaches the list later through ShowUserMenu. Without a
// network service no request is sent.
void SendMemberDataRequest(uint32_t dwFlockID, uint32_t dwUserID)
{
    CClientNetService* pNet = CClientNetService::GetSingleton();
    if (!pNet)
        return;
    stRequestFlockUserInfoGroupUserCmd cmd;
    cmd.dwFlockID = dwFlockID;
    cmd.dwUserID = dwUserID;
    pNet->NetSendCommand(&cmd, sizeof(cmd));
}

} // namespace

// The default for m_showMenu. The chosen command goes to pOwner, and TrackPopupMenu returns only
// after the menu has closed.
void TrackFlockMenu(const stFlockMemberMenu& menu, CWnd* pOwner)
{
    CSkinMenu skin;
    if (!skin.LoadMenu(menu.nMenu))
        return;
    for (UINT nID : menu.grayed)
        skin.EnableItem(nID, true);
    // An empty text keeps the caption from the menu resource, as in the own user's menu, where
    // none is set.
    if (!menu.channelText.empty())
        skin.SetItemText(ID_FLOCK_INVITE_TO_CHANNEL, menu.channelText.c_str());
    // Position 0 means no mark, so the first entry of a menu cannot carry one.
    for (int nPosition : {menu.nShieldPosition, menu.nSecondMark}) {
        if (nPosition)
            skin.SetItemIcon(nPosition, g_AppResources.hPixbank, IDI_FLOCK_SHIELD_MARK);
    }
    if (CMenu* pPopup = skin.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, menu.ptScreen.x, menu.ptScreen.y, pOwner);
}
BEGIN_MESSAGE_MAP(CWyFlockUserListCtrl, CFreeFlexListCtrl)
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CWyFlockUserListCtrl::CWyFlockUserListCtrl() : m_showMenu(TrackFlockMenu)
{
    // The pane above the list is its header.
    m_bShowHeader = false;
    m_bCellTips = true;
    // The columns are wider than the pane; the names fit, and a sideways
    // bar would only cover the last row.
    m_bHScrollAllowed = false;
}

CWyFlockUserListCtrl::~CWyFlockUserListCtrl()
{
    // The card calls back into the list that opened it.
    if (m_bTipsShown)
        GetUserTipsWindow().HideTips();
}

// -- rows ------------------------------------------------------------------------

void CWyFlockUserListCtrl::InitList()
{
    if (!WY_CHECK(GetSafeHwnd() && ::GetParent(m_hWnd), "GetParent()"))
        return;
    if (CFlockHeadImageManager* pHeads = CFlockHeadImageManager::GetSingleton())
        m_pImageList = pHeads->GetImageList(true);
    // The list may be initialized again, so the rows go first, then the columns. Resetting
    // m_nDataColumn makes FindUserRow answer -1 until AddUser sets it again. The list is left
    // empty, to be filled by InternalAddFlockUser or InternalUpdateUserList.
    DeleteAllItems();
    m_nDataColumn = -1;
    DeleteAllColumns();
    stCOLUMN role;
    role.strText = L"头像";
    role.nWidth = 28;
    role.nPosition = COLUMN_ROLE;
    role.nType = CFreeFlexBaseItem::KIND_IMAGE;
    InsertColumn(&role);
    stCOLUMN member;
    member.strText = L"成员列表";
    member.nWidth = 185;
    member.nPosition = COLUMN_MEMBER;
    member.nType = CFreeFlexBaseItem::KIND_IMAGE_TEXT;
    InsertColumn(&member);
}

// A linear search that AddUser runs for every new row, so filling an empty list with 200 members
// takes 0 + 1 + ... + 199 = 19900 comparisons.
int CWyFlockUserListCtrl::FindUserRow(uint32_t dwUserID)
{
    if (m_nDataColumn < 0)
        return -1;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (static_cast<uint32_t>(GetItemData(i, m_nDataColumn)) == dwUserID)
            return i;
    }
    return -1;
}

void CWyFlockUserListCtrl::Sort()
{
    // The comparer is static, so the list goes along as its data to supply the flock id. It must
    // be given the member column, whose cells hold the user ids it reads.
    SortItems(S_ListCompare, this, COLUMN_MEMBER);
    Invalidate(FALSE);
}

// Rebuilds the rows from scratch. The flock is looked up before anything is deleted, so an unknown
// flock leaves the old rows standing. Sorting waits until the end, since sorting per member would
// repeat the work for each row.
bool CWyFlockUserListCtrl::InternalAddFlockUser()
{
    CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return false;
    DeleteAllItems();
    for (const auto& entry : pFlock->GetMembers())
        AddUser(entry.first, false);
    Sort();
    return true;
}

// Refreshes the rows that exist and adds members that have none, but drops nobody. Rows of
// departed members go through RemoveUser or through the right pane's UpdateUserOnlineStatus.
bool CWyFlockUserListCtrl::InternalUpdateUserList()
{
    if (!CRelationManager::GetSingleton())
        return false;
    CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return false;
    for (const auto& entry : pFlock->GetMembers())
        UpdateUser(&entry.second, false);
    Sort();
    return true;
}

// Returns false without a change if the user already has a row, which keeps ids unique in the
// list.
bool CWyFlockUserListCtrl::AddUser(uint32_t dwUserID, bool bSort)
{
    if (FindUserRow(dwUserID) >= 0)
        return false;
    CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return false;
    const stFlockUser* pMember = pFlock->GetMember(dwUserID);
    if (!WY_CHECK(pMember, "pUser"))
        return false;
    const int nRow = InsertItem(CreateItem(CFreeFlexBaseItem::KIND_IMAGE), -1, COLUMN_ROLE);
    if (nRow < 0)
        return false;
    m_nDataColumn = COLUMN_MEMBER;
    // The id must be in the cell before Sort runs, because S_ListCompare identifies users by it
    // alone.
    SetItemData(nRow, dwUserID, m_nDataColumn);
    SetUserItem(nRow, *pMember);
    if (bSort)
        Sort();
    return true;
}

// Rewrites the member's row, or adds one if he has none. With bSort false the row keeps its place
// and is only repainted, so a caller updating many members can sort once at the end.
bool CWyFlockUserListCtrl::UpdateUser(const stFlockUser* pMember, bool bSort)
{
    if (!WY_CHECK(pMember && pMember->pUser, "pUser"))
        return false;
    if (!WY_CHECK(FindFlock(m_dwFlockID), "pFlock"))
        return false;
    const uint32_t dwUserID = pMember->pUser->m_id;
    bool bFound = false;
    for (int i = 0; m_nDataColumn >= 0 && i < GetItemCount(); ++i) {
        if (static_cast<uint32_t>(GetItemData(i, m_nDataColumn)) != dwUserID)
            continue;
        SetUserItem(i, *pMember);
        bFound = true;
    }
    if (!bFound)
        return AddUser(dwUserID, bSort);
    if (bSort)
        Sort();
    else
        Invalidate(FALSE);
    return true;
}

void CWyFlockUserListCtrl::RemoveUser(uint32_t dwUserID)
{
    const int nRow = FindUserRow(dwUserID);
    if (nRow < 0)
        return;
    DeleteItem(nRow);
    // After the deletion the same index belongs to the next row, so a card for the removed user
    // must not stay tied to it.
    if (m_nTipsRow == nRow || m_nHoverRow == nRow)
        HideTips();
    Invalidate(FALSE);
}

void CWyFlockUserListCtrl::SelectUser(uint32_t dwUserID)
{
    const int nRow = FindUserRow(dwUserID);
    if (nRow < 0)
        return;
    ClearSelVec();
    PushSelCell(nRow);
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nTop = m_vecRows[nRow]->nTop;
    const int nArea = rcClient.Height();
    // Scrolls only if the row is not wholly in view. With rows of 25, a view of 200, content of
    // 1000, no remainder and offset 0, a row at 540 moves the offset to 540. A row at 950 gets
    // 800, the largest offset that still fills the view.
    if (nTop < m_nVOffset || nTop + m_nRowHeight > m_nVOffset + nArea) {
        const int nMaxOffset = std::max(0, m_nRemainder + m_nContentHeight - nArea);
        m_nVOffset = std::min(nTop, nMaxOffset);
        // The scroll bar counts in scroll units, not pixels: offset 540 with a unit of 27 gives
        // position 20. The lower bound of 1 prevents a division by zero.
        SetScrollPos(SB_VERT, m_nVOffset / std::max(1, m_nScrollUnit));
    }
    Invalidate(FALSE);
}

// Writes the role, name and head picture of one row. It neither sorts nor repaints, which is left
// to the callers.
void CWyFlockUserListCtrl::SetUserItem(int nRow, const stFlockUser& member)
{
    const uint32_t dwUserID = member.pUser ? member.pUser->m_id : 0;
    CFlock* pFlock = FindFlock(m_dwFlockID);
    const uint32_t dwOwnID = MyID();
    const uint16_t wState = StateOf(dwUserID, member.pUser);
    if (member.dwMask == FLOCKMASK_CREATOR) {
        SetItemImage(nRow, COLUMN_ROLE, IMAGE_CREATOR, 0);
        SetItemString(nRow, COLUMN_ROLE, L"创建者");
    } else if (member.dwMask == FLOCKMASK_ADMIN) {
        SetItemImage(nRow, COLUMN_ROLE, IMAGE_ADMIN, 0);
        SetItemString(nRow, COLUMN_ROLE, L"管理员");
    } else {
        // The ordinary case also writes the empty picture and text, so that a member who loses his
        // role does not keep the old ones.
        SetItemImage(nRow, COLUMN_ROLE, IMAGE_NONE, 0);
        SetItemString(nRow, COLUMN_ROLE, L"");
    }
    // This text is also what ByTextAndID compares, so a change in its format changes the order of
    // members with equal state and role.
    std::wstring name = CNameStringHelper::GetFlockMemberShowName(member);
    if (name.empty())
        name = std::to_wstring(dwUserID);
    name += L"(" + std::to_wstring(dwUserID) + L")";
    m_clrCellText = kNameColor;
    SetItemText(nRow, COLUMN_MEMBER, name.c_str(), 0);
    // The head picture normally follows the state. A user with the flock's flag bit 0 gets 8 if
    // present and 9 if absent, so a busy one gets 8 and an offline one 9. The own user keeps the
    // invisible picture while invisible, even if flagged.
    uint16_t wHeadState = wState;
    if (dwUserID == dwOwnID && wState == IMSTATE_INVISIBLE)
        wHeadState = IMSTATE_INVISIBLE;
    else if (pFlock && pFlock->TestUserFlagBit0(dwUserID))
        wHeadState = IsAbsent(wState) ? kShieldedAbsent : kShieldedPresent;
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    SetItemImage(nRow, COLUMN_MEMBER, pHeads ? pHeads->GetUserHeadIndex(dwUserID, wHeadState) : 0, 0);
}

// Orders by state, then role, then the own user, then text and id. An online admin therefore
// stands above the own user if he is an online ordinary member, while among online ordinary
// members the own user comes first.
int CWyFlockUserListCtrl::S_ListCompare(void* pFirst, void* pSecond, void* pData)
{
    CFreeFlexBaseItem* pFirstCell = static_cast<CFreeFlexBaseItem*>(pFirst);
    CFreeFlexBaseItem* pSecondCell = static_cast<CFreeFlexBaseItem*>(pSecond);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const uint32_t dwFirst = pFirstCell ? static_cast<uint32_t>(pFirstCell->m_dwData) : 0;
    const uint32_t dwSecond = pSecondCell ? static_cast<uint32_t>(pSecondCell->m_dwData) : 0;
    const CIMUser* pFirstUser = pRelation && pFirstCell ? pRelation->GetUser(dwFirst) : nullptr;
    const CIMUser* pSecondUser = pRelation && pSecondCell ? pRelation->GetUser(dwSecond) : nullptr;
    if (!WY_CHECK(pFirstUser && pSecondUser, "pFirstUser && pSecondUser"))
        return -1;
    const CWyFlockUserListCtrl* pList = static_cast<const CWyFlockUserListCtrl*>(pData);
    const CFlock* pFlock = pList ? FindFlock(pList->m_dwFlockID) : nullptr;
    if (!WY_CHECK(pFlock, "pFlock"))
        return -1;
    const uint32_t dwOwnID = MyID();
    uint16_t wFirst = StateOf(dwFirst, pFirstUser);
    uint16_t wSecond = StateOf(dwSecond, pSecondUser);
    // Another user's invisibility is sorted as offline, so his place does not give it away. The
    // own invisible user keeps rank 5, just ahead of the offline ones at 6.
    if (dwFirst != dwOwnID && wFirst == IMSTATE_INVISIBLE)
        wFirst = IMSTATE_OFFLINE;
    if (dwSecond != dwOwnID && wSecond == IMSTATE_INVISIBLE)
        wSecond = IMSTATE_OFFLINE;
    if (wFirst != wSecond) {
        const int nFirst = RankOfState(wFirst);
        const int nSecond = RankOfState(wSecond);
        // Two different states can share rank 6 by both being absent from the array; role and text
        // then decide between them.
        if (nFirst != nSecond)
            return Order(nFirst < nSecond);
    }
    const int nFirstRole = RankOfRole(*pFlock, dwFirst);
    const int nSecondRole = RankOfRole(*pFlock, dwSecond);
    if (nFirstRole != nSecondRole)
        return Order(nFirstRole < nSecondRole);
    if (wFirst == wSecond && (dwFirst == dwOwnID) != (dwSecond == dwOwnID))
        return Order(dwFirst == dwOwnID);
    return ByTextAndID(*pFirstCell, *pSecondCell);
}

// -- menus -----------------------------------------------------------------------

void CWyFlockUserListCtrl::PopMenu(const stFlockMemberMenu& menu)
{
    // Building a menu and showing it are separate, so m_showMenu can be replaced without touching
    // the rules about entries. An empty one shows nothing.
    if (m_showMenu)
        m_showMenu(menu, m_pActualParent);
}

// Being offline is the only thing that grays entries here. The creator's menu has dismiss and
// transfer to gray where an ordinary member's has quit.
void CWyFlockUserListCtrl::BuildOwnMenu(bool bCreator, stFlockMemberMenu& menu) const
{
    menu.nMenu = bCreator ? IDR_FLOCK_CREATOR_SELF_MENU : IDR_FLOCK_SELF_MENU;
    if (!IsOffline())
        return;
    menu.grayed = {ID_FLOCK_MODIFY_OWN_CARD, ID_FLOCK_SEE_OWN_INFO};
    menu.grayed.insert(bCreator ? ID_FLOCK_DISMISS : ID_FLOCK_QUIT);
    if (bCreator)
        menu.grayed.insert(ID_FLOCK_TRANSFER);
}

// The caller must have checked member.pUser. bCardEditable matters only while online, since the
// offline case grays card editing anyway.
void CWyFlockUserListCtrl::BuildManagerMenu(const stFlockUser& member, bool bOffline, bool bCardEditable,
                                            stFlockMemberMenu& menu) const
{
    const uint32_t dwUserID = member.pUser->m_id;
    const bool bFriend = IsFriend(dwUserID);
    menu.nMenu = IDR_FLOCK_MANAGER_MENU;
    menu.channelText = bFriend ? kInviteFriend : kInviteMember;
    if (member.dwFlagBits & 1)
        menu.nShieldPosition = kManagerShieldPosition;
    // This set already contains every entry the tests below could gray, so the method can return
    // here.
    if (bOffline) {
        menu.grayed = {ID_FLOCK_START_CHAT,    ID_FLOCK_SEE_INFO,      ID_FLOCK_ADD_FRIEND,       ID_FLOCK_MODIFY_MEMBER_CARD,
                       ID_FLOCK_SHIELD_MEMBER, ID_FLOCK_REMOVE_MEMBER, ID_FLOCK_INVITE_TO_CHANNEL};
        return;
    }
    if (bFriend)
        menu.grayed.insert(ID_FLOCK_ADD_FRIEND);
    // An invitation needs both sides: the member must be present and the own user must be in a
    // channel.
    if (IsAbsent(member.pUser->m_state) || NotInAnyChannel())
        menu.grayed.insert(ID_FLOCK_INVITE_TO_CHANNEL);
    if (!bCardEditable)
        menu.grayed.insert(ID_FLOCK_MODIFY_MEMBER_CARD);
}

void CWyFlockUserListCtrl::BuildMemberMenu(const stFlockUser& member, bool bOffline, stFlockMemberMenu& menu) const
{
    const uint32_t dwUserID = member.pUser->m_id;
    const bool bFriend = IsFriend(dwUserID);
    menu.nMenu = IDR_FLOCK_MEMBER_MENU;
    menu.channelText = bFriend ? kInviteFriend : kInviteMember;
    // The shield entry sits at position 4 in this menu and at 5 in the manager's, so each builder
    // uses its own constant.
    if (member.dwFlagBits & 1)
        menu.nShieldPosition = kMemberShieldPosition;
    if (bOffline) {
        menu.grayed = {ID_FLOCK_START_CHAT, ID_FLOCK_SEE_INFO, ID_FLOCK_ADD_FRIEND, ID_FLOCK_SHIELD_MEMBER,
                       ID_FLOCK_INVITE_TO_CHANNEL};
        return;
    }
    if (bFriend)
        menu.grayed.insert(ID_FLOCK_ADD_FRIEND);
    if (IsAbsent(member.pUser->m_state) || NotInAnyChannel())
        menu.grayed.insert(ID_FLOCK_INVITE_TO_CHANNEL);
}

void CWyFlockUserListCtrl::OnRButtonDown(UINT, CPoint point)
{
    if (!WY_CHECK(m_pActualParent, "m_pActualParent"))
        return;
    // A new right click, even on empty space, drops the menu still waiting for an earlier member's
    // data.
    m_bPendingMenu = false;
    SetFocus();
    stFLEXHITTEST hit = {point, CFreeFlexBaseItem::HIT_NONE, -1, -1};
    const int nRow = HitTest(&hit);
    if (nRow < 0)
        return;
    ClearSelVec();
    PushSelCell(nRow);
    Invalidate(FALSE);
    CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    const uint32_t dwUserID = static_cast<uint32_t>(GetItemData(nRow, m_nDataColumn));
    const stFlockUser* pMember = pFlock->GetMember(dwUserID);
    if (!WY_CHECK(pMember && pMember->pUser, "pUser"))
        return;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    const uint32_t dwOwnID = MyID();
    const bool bOffline = IsOffline();
    stFlockMemberMenu menu;
    menu.ptScreen = ptScreen;
    // Tested before the manager rights, because a creator or admin who clicks his own row needs
    // the menu about himself.
    if (dwUserID == dwOwnID) {
        BuildOwnMenu(pFlock->IsCreator(dwOwnID), menu);
        PopMenu(menu);
    } else if (pFlock->IsCreator(dwOwnID) || pFlock->IsAdmin(dwOwnID)) {
        // Offline no reply would come, so the menu opens at once with its entries grayed.
        if (bOffline) {
            BuildManagerMenu(*pMember, true, false, menu);
            PopMenu(menu);
        } else {
            // The menu waits for the member's data: whether his card may be edited.
            m_dwPendingUser = dwUserID;
            // Kept in screen coordinates, so the menu opens where the click was even if the window
            // moves before the reply.
            m_ptPending = ptScreen;
            // The pending fields are complete before the request goes out, so that the reply finds
            // them set.
            m_bPendingMenu = true;
            SendMemberDataRequest(m_dwFlockID, dwUserID);
        }
    } else {
        BuildMemberMenu(*pMember, bOffline, menu);
        PopMenu(menu);
    }
    // For a menu shown directly this message follows its closing; for a pending one it is sent
    // before the menu appears.
    if (m_pActualParent->GetSafeHwnd())
        m_pActualParent->SendMessage(WM_MEMBER_MENU, m_dwFlockID, dwUserID);
}

void CWyFlockUserListCtrl::ShowUserMenu(uint32_t dwUserID, bool bCardEditable)
{
    // Accepts only the reply for the latest right click. After clicks on A and then B, the reply
    // for A is ignored and the one for B opens its menu.
    if (!m_bPendingMenu || dwUserID != m_dwPendingUser)
        return;
    CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    // Looked up again because the member may have left the flock while the request was under way.
    const stFlockUser* pMember = pFlock->GetMember(dwUserID);
    if (!WY_CHECK(pMember && pMember->pUser, "pUser"))
        return;
    // Cleared before the menu opens, so a repeated reply does not open a second one.
    m_bPendingMenu = false;
    stFlockMemberMenu menu;
    menu.ptScreen = m_ptPending;
    BuildManagerMenu(*pMember, false, bCardEditable, menu);
    PopMenu(menu);
}

// -- double click ----------------------------------------------------------------

void CWyFlockUserListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Works from the selected row and not from the point, which lets GoToMember send a double
    // click at position 0 right after selecting a user.
    POSITION pos = GetFirstSelectedItemPosition();
    const int nRow = pos ? GetNextSelectedItem(pos) : -1;
    if (nRow < 0 || m_nDataColumn < 0)
        return;
    const uint32_t dwUserID = static_cast<uint32_t>(GetItemData(nRow, m_nDataColumn));
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // The black list is tested first, so it blocks the chat even if the user would also pass one
    // of the tests below.
    if (pRelation && pRelation->GetUserInGroup(dwUserID, kBlackListGroup)) {
        SysMsgBox(L"对方在您的黑名单中，不能发起聊天。", this, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
        return;
    }
    if (dwUserID == MyID()) {
        GetSettingWindowManager().ShowSettingPage(ISettingWindowManager::PAGE_BASE_INFO, true);
    } else if (pRelation && (pRelation->GetFriend(dwUserID) || pRelation->GetUserInGroup(dwUserID, kStrangersGroup))) {
        CInfoManageHelper::PopPrivateChatMessage(dwUserID);
    } else if (pRelation) {
        // A user who is neither a friend nor in the strangers group is first entered for temporary
        // chat together with this flock's id; the chat window is opened after that.
        pRelation->AddUserToTempChat(dwUserID, m_dwFlockID, 0);
        CInfoManageHelper::PopTempChatMessage(dwUserID);
    }
    CFreeFlexListCtrl::OnLButtonDblClk(nFlags, point);
}

// -- the user card ---------------------------------------------------------------

void CWyFlockUserListCtrl::RestartTimer(UINT_PTR nID)
{
    FreeUIInput().KillTimer(m_hWnd, nID);
    FreeUIInput().SetTimer(m_hWnd, nID, TIPS_MS);
}

void CWyFlockUserListCtrl::StopTimer(UINT_PTR nID)
{
    FreeUIInput().KillTimer(m_hWnd, nID);
}

// Resets the rows even if no card is up, so a show timer that is still running finds no hover row
// and does nothing.
void CWyFlockUserListCtrl::HideTips()
{
    if (m_bTipsShown)
        GetUserTipsWindow().HideTips();
    m_bTipsShown = false;
    m_nHoverRow = -1;
    m_nTipsRow = -1;
}

void CWyFlockUserListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CFreeFlexListCtrl::OnMouseMove(nFlags, point);
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    m_bMouseLeft = false;
    const int nRow = ItemFromPoint(point);
    if (nRow >= 0 && m_nDataColumn >= 0 && GetItemData(nRow, m_nDataColumn) != 0) {
        // The card for this row is already up, so only the hide timer starts over and the card is
        // not rebuilt.
        if (nRow == m_nTipsRow) {
            RestartTimer(TIMER_HIDE_TIPS);
            return;
        }
        if (!GetUserTipsWindow().MayShowTips())
            return;
        if (m_bTipsShown)
            GetUserTipsWindow().HideTips();
        m_nTipsRow = -1;
        // Each move over a row without a card restarts the delay, so the card appears only once
        // the pointer has rested for TIPS_MS.
        RestartTimer(TIMER_SHOW_TIPS);
        // Set as soon as the card is scheduled, not when it appears. The flag therefore means a
        // card is pending or visible.
        m_bTipsShown = true;
        m_nHoverRow = nRow;
        return;
    }
    if (m_bTipsShown) {
        // Clearing the hover row lets the hide timer close the card, and stops a show timer still
        // running from opening one.
        m_nHoverRow = -1;
        RestartTimer(TIMER_HIDE_TIPS);
    }
}

void CWyFlockUserListCtrl::OnMouseLeave()
{
    CFreeFlexListCtrl::OnMouseLeave();
    m_bMouseLeft = true;
    // If the card window reports itself visible, the list stops its hide timer and leaves the card
    // open. Otherwise the timer clears the pending state.
    if (GetUserTipsWindow().IsTipsVisible(true))
        StopTimer(TIMER_HIDE_TIPS);
    else if (m_bTipsShown)
        RestartTimer(TIMER_HIDE_TIPS);
    StopTimer(TIMER_SHOW_TIPS);
}

void CWyFlockUserListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_SHOW_TIPS) {
        StopTimer(TIMER_SHOW_TIPS);
        // The pointer may have left the rows, or the list may have been hidden, since the timer
        // was set.
        if (m_nHoverRow >= 0 && IsWindowVisible())
            ShowUserInfoTips();
        return;
    }
    if (nIDEvent == TIMER_HIDE_TIPS) {
        StopTimer(TIMER_HIDE_TIPS);
        if (m_nHoverRow < 0 || m_bMouseLeft)
            HideTips();
        return;
    }
    CFreeFlexListCtrl::OnTimer(nIDEvent);
}

void CWyFlockUserListCtrl::ShowUserInfoTips()
{
    IUserTipsWindow& tips = GetUserTipsWindow();
    // The upper bound matters because rows can be deleted during the delay, which leaves the
    // stored index past the end.
    if (!tips.MayShowTips() || m_nHoverRow < 0 || m_nHoverRow >= GetItemCount() || tips.IsTipsVisible(false))
        return;
    CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    const uint32_t dwUserID = static_cast<uint32_t>(GetItemData(m_nHoverRow, m_nDataColumn));
    if (!WY_CHECK(pFlock->GetMember(dwUserID), "pFlockUser"))
        return;
    CRect rcRow;
    GetItemRect(m_nHoverRow, &rcRow);
    ClientToScreen(&rcRow);
    CRect rcList;
    GetWindowRect(&rcList);
    const int nWidth = 265;
    CPoint pt(rcList.right, rcRow.top);
    // The card goes to the right of the list unless it would pass the screen edge. With limits of
    // 1920 + 3 = 1923, a list ending at 1600 gives 1865 and fits. One from 1510 to 1700 gives
    // 1965, so the card goes to 1510 - 265 = 1245.
    if (pt.x + nWidth >= ::GetSystemMetrics(SM_CXFULLSCREEN) + ::GetSystemMetrics(SM_CXDLGFRAME))
        pt.x = rcList.left - nWidth;
    // The handle is captured by value so that both callbacks can ask whether the window still
    // exists before they use the list.
    const HWND hList = m_hWnd;
    auto isOverList = [hList](POINT ptScreen) {
        RECT rc;
        return ::IsWindow(hList) && ::GetWindowRect(hList, &rc) && ::PtInRect(&rc, ptScreen);
    };
    auto onHidden = [this, hList] {
        if (::IsWindow(hList)) {
            m_bTipsShown = false;
            m_nTipsRow = -1;
        }
    };
    // Recorded only if the card really opened. A refused card leaves m_nTipsRow at -1, so the next
    // move over the row schedules it again.
    if (tips.ShowFlockMemberTips(this, dwUserID, m_dwFlockID, pt, isOverList, onHidden))
        m_nTipsRow = m_nHoverRow;
}
