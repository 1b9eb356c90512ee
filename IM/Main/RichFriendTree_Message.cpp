// The friend tree's context menus, its commands and the relation
// operations: each sends its request and changes the model and the tree at
// once; a refused request shows only through the server's later events.
#include "IM/Main/RichFriendTree.h"

#include "IM/Main/FriendTreeModel.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/DataList/DataFileText.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {
using namespace friendtree;

// Ids 1 to 9 count as system groups. Id 0 does not, so a caller that passes this test still has to
// look the group up before using it.
bool IsSystemGroup(uint16_t wGroupID)
{
    return wGroupID >= 1 && wGroupID <= 9;
}

// The value is a 32-bit millisecond count that wraps, so two readings may only be compared by
// unsigned subtraction. If the first is 0xFFFFFF00 and the second 0x00000100, the difference is
// 0x200, that is 512 ms, although the second number is smaller.
uint32_t Now()
{
    CTimeCounter* pClock = CTimeCounter::GetSingleton();
    return pClock ? pClock->GetMilliseconds() : ::GetTickCount();
}

// Icons of the general image library on the menus' entries.
enum : UINT {
    ICON_CHECK = 514,
    ICON_ADD_FRIEND = 553,
    ICON_BLACK_LIST = 554,
    ICON_CHAT_RECORD = 555,
    ICON_SEE_INFO = 556,
    ICON_UNBLOCK = 558,
    ICON_REMARK = 563,
    ICON_SEND_FILE = 564,
    ICON_SEND_MESSAGE = 565,
};

stFriendMenuEntry Entry(UINT nID, const wchar_t* pszText)
{
    stFriendMenuEntry e;
    e.nID = nID;
    e.text = pszText;
    return e;
}

void SetIcons(stFriendMenu& menu, std::initializer_list<std::pair<UINT, UINT>> icons)
{
    for (const auto& icon : icons)
        menu.SetIcon(icon.first, icon.second);
}

// An id the menu does not contain is skipped, so a caller can run one list of ids over a menu
// without knowing which of them its resource holds.
void Enable(stFriendMenu& menu, UINT nID, bool bEnabled)
{
    if (stFriendMenuEntry* p = menu.Find(nID))
        p->bEnabled = bEnabled;
}

// Zero without a relation manager, which makes the order tests below treat the group as the last
// one.
int CustomGroupCount()
{
    CRelationManager* pRelation = Model();
    return pRelation ? pRelation->GetCustomGroupCount() : 0;
}
} // namespace

// -- the right click -----------------------------------------------------------

void CRichFriendTree::OnRButtonDown(UINT, CPoint point)
{
    // Covers the whole click, including the menu it opens, and is taken back at the end of the
    // handler.
    m_bRightClickRunning = 1;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // The reference has to bind to some list, so without a root the hit test runs over
    // m_lstDragCollapsed instead.
    std::list<Item*>& top = m_hRoot ? m_hRoot->m_lstChildren : m_lstDragCollapsed;
    Item* hItem = GetItemFromPoint(top, point);
    // Stored before a menu is built, because the menu functions find their user or group through
    // TargetItem. It is not reset afterwards, since the chosen command acts on it too. A click on
    // empty space stores null, and commands then fall back to the selection.
    m_hHitItem = hItem;
    if (!hItem) {
        ShowBlankMenu(ptScreen);
    } else {
        // The part that was hit picks the menu: a group node gets the group menu, a user item one
        // that depends on its parent group. An item without a user id, or a hit on no part, is
        // handled like empty space.
        const E_CursorPos part = DoSelectItem(hItem, false);
        if (part == CursorPos_Root || hItem->m_bRoot) {
            ShowGroupMenu(ptScreen);
        } else if (part && hItem->m_dwData) {
            const uint16_t wGroup = GroupOf(hItem->m_hParent);
            const uint32_t dwUserID = static_cast<uint32_t>(hItem->m_dwData);
            const CIMUser* pUser = ModelUser(dwUserID);
            if (wGroup == RELATIONGROUPID_SYSTEM_STRANGER)
                ShowStrangerMenu(ptScreen);
            else if (wGroup == RELATIONGROUPID_SYSTEM_BLACKLIST)
                ShowBlackListMenu(ptScreen);
            else if (!IsOffline() && dwUserID != Host().GetOwnID() && pUser && !IsShownOffline(pUser->m_state))
                StartChannelWait(dwUserID, ptScreen);
            else
                ShowFriendMenu(ptScreen, false);
        } else {
            ShowBlankMenu(ptScreen);
        }
    }
    if (m_hWnd)
        Invalidate();
    m_bRightClickRunning = 0;
}

// Puts the friend menu off until the user's channel is known. Either OnFriendChannelReply or
// OnChannelWaitTick opens it, whichever comes first. The user id is sent but not kept, so
// ShowFriendMenu takes the user from the target item again, while the screen point has to be
// remembered here.
void CRichFriendTree::StartChannelWait(uint32_t dwUserID, CPoint ptScreen)
{
    stAskChannelRelationUserCmd ask;
    ask.dwUserID = dwUserID;
    Send(ask);
    m_ptPendingMenu = ptScreen;
    m_bWaitingForChannel = 1;
    m_dwChannelAskedAt = Now();
    // The timer only polls. With a step of 250 ms and a limit of 2000 ms the menu comes at the
    // first tick that finds the limit reached, at about the eighth. Setting the same timer id
    // again restarts it, so a second right click does not add another timer.
    if (m_hWnd)
        SetTimer(TIMER_CHANNEL_WAIT, 250, nullptr);
}

// Without an answer in time the menu comes without the channel; an answer
// after that finds nobody waiting and opens nothing.
void CRichFriendTree::OnChannelWaitTick()
{
    // A tick can still arrive after the reply has ended the wait, because KillTimer does not
    // remove a WM_TIMER message that is already queued.
    if (!m_bWaitingForChannel) {
        if (m_hWnd)
            KillTimer(TIMER_CHANNEL_WAIT);
        return;
    }
    if (Now() - m_dwChannelAskedAt < kChannelWaitMs)
        return;
    if (m_hWnd)
        KillTimer(TIMER_CHANNEL_WAIT);
    // The flag goes down before the menu opens, so a reply or tick that comes in while it is
    // showing cannot open a second one. The channel halves are zeroed so that ID_ENTER_CHANNEL
    // cannot use the answer to an earlier question.
    m_bWaitingForChannel = 0;
    m_dwFriendChannelLow = 0;
    m_dwFriendChannelHigh = 0;
    m_bRightClickRunning = 1;
    ShowFriendMenu(m_ptPendingMenu, false);
    m_bRightClickRunning = 0;
}

void CRichFriendTree::OnFriendChannelReply(uint32_t dwLow, uint32_t dwHigh)
{
    if (!m_bWaitingForChannel)
        return;
    // The tick checks only every 250 ms, so an answer after, say, 2100 ms can arrive before the
    // tick that would end the wait. It is treated as a timeout and its channel is dropped.
    // OnChannelWaitTick applies the same limit, so it does not return early here.
    if (Now() - m_dwChannelAskedAt >= kChannelWaitMs) {
        OnChannelWaitTick();
        return;
    }
    if (m_hWnd)
        KillTimer(TIMER_CHANNEL_WAIT);
    m_dwFriendChannelLow = dwLow;
    m_dwFriendChannelHigh = dwHigh;
    m_bRightClickRunning = 1;
    m_bWaitingForChannel = 0;
    // The channel id comes in two halves, and only both being zero means the friend is in no
    // channel. One nonzero half is enough to enable the entry.
    ShowFriendMenu(m_ptPendingMenu, dwLow != 0 || dwHigh != 0);
    m_bRightClickRunning = 0;
}

// -- menus ---------------------------------------------------------------------

void CRichFriendTree::ShowFriendMenu(CPoint ptScreen, bool bInChannel)
{
    // Emptied before the first early return, so that a menu that fails to open leaves no group ids
    // of an earlier one behind. OnMenuMoveToGroup refuses any index into an empty list.
    m_moveMenuIDs.clear();
    m_copyMenuIDs.clear();
    uint32_t dwUserID = 0;
    uint16_t wGroup = 0;
    CRelationManager* pRelation = Model();
    if (!TargetUser(dwUserID, wGroup) || !pRelation || !pRelation->GetFriendGroup(wGroup))
        return;
    stFriendMenu menu;
    stFriendMenuEntry* pMove = menu.Load(MENU_FRIEND) ? menu.FindSubMenuOf(ID_MOVE_TO_MY_FRIENDS) : nullptr;
    stFriendMenuEntry* pCopy = pMove ? menu.FindSubMenuOf(ID_COPY_TO_MY_FRIENDS) : nullptr;
    // Null here means that the resource did not load or that one of the two submenus was not
    // found. No menu is shown then, since the group entries would have nowhere to go.
    if (!pCopy)
        return;
    const bool bInMyFriends = wGroup == RELATIONGROUPID_SYSTEM_FRIEND;
    Enable(menu, ID_MOVE_TO_MY_FRIENDS, !bInMyFriends);
    Enable(menu, ID_COPY_TO_MY_FRIENDS, !bInMyFriends);
    // An entry's command id is the first id of its range plus its position in ids, and RunCommand
    // reverses this. The third move entry gets 2224 + 2 = 2226, which leads back to ids[2]. The
    // user's present group is disabled but still listed, so that positions and ids stay in step.
    // The limit of 20 entries keeps the move ids below 2244, clear of the copy range at 2274.
    auto add = [&](stFriendMenuEntry& sub, std::vector<uint16_t>& ids, UINT nFirst, const CFriendGroup& g) {
        if (ids.size() >= MENU_GROUP_ENTRIES)
            return;
        stFriendMenuEntry e = Entry(nFirst + static_cast<UINT>(ids.size()), appFieldToWide(g.m_name, sizeof(g.m_name), CP_OEMCP).c_str());
        e.bEnabled = g.m_id != wGroup;
        sub.children.push_back(e);
        ids.push_back(g.m_id);
    };
    // Strangers are offered as a target for moving only, so the two lists differ. With two custom
    // groups A and B, moving uses 2224 for the strangers, 2225 for A and 2226 for B, while copying
    // uses 2274 for A and 2275 for B.
    if (const CFriendGroup* pStrangers = pRelation->GetFriendGroup(RELATIONGROUPID_SYSTEM_STRANGER))
        add(*pMove, m_moveMenuIDs, ID_MOVE_FIRST, *pStrangers);
    for (const CFriendGroup* pGroup : CustomGroupsByOrder()) {
        add(*pMove, m_moveMenuIDs, ID_MOVE_FIRST, *pGroup);
        add(*pCopy, m_copyMenuIDs, ID_COPY_FIRST, *pGroup);
    }
    // Set after the group entries, whose count moves the lower icons.
    SetIcons(menu, {{ID_SEND_MESSAGE, ICON_SEND_MESSAGE}, {ID_SEND_FILE, ICON_SEND_FILE}, {ID_MODIFY_REMARK, ICON_REMARK},
                    {ID_ADD_TO_BLACK, ICON_BLACK_LIST}, {ID_CHAT_RECORD, ICON_CHAT_RECORD}, {ID_SEE_INFO, ICON_SEE_INFO}});
    if (IsOffline()) {
        for (UINT nID : {ID_DELETE_FRIEND, ID_MODIFY_REMARK, ID_DELETE_FROM_GROUP, ID_SEND_MESSAGE, ID_SEND_FILE, ID_ADD_TO_BLACK,
                         ID_MOVE_TO_MY_FRIENDS, ID_COPY_TO_MY_FRIENDS, ID_INVITE_TO_CHANNEL})
            Enable(menu, nID, false);
        // The group entries were added at run time with ids that depend on their number, so they
        // are disabled by counting through the lists filled above.
        for (size_t i = 0; i < m_moveMenuIDs.size(); ++i)
            Enable(menu, ID_MOVE_FIRST + static_cast<UINT>(i), false);
        for (size_t i = 0; i < m_copyMenuIDs.size(); ++i)
            Enable(menu, ID_COPY_FIRST + static_cast<UINT>(i), false);
    }
    // Inviting needs a channel of our own to invite to and a friend who is shown online and is not
    // ourselves. This only ever disables the entry, so it cannot undo the offline step above.
    const CIMUser* pUser = ModelUser(dwUserID);
    if ((pUser && IsShownOffline(pUser->m_state)) || Host().GetCurrentChannelID() == 0 || dwUserID == Host().GetOwnID())
        Enable(menu, ID_INVITE_TO_CHANNEL, false);
    Enable(menu, ID_ENTER_CHANNEL, bInChannel);
    Host().ShowMenu(this, menu, ptScreen);
}

// The texts of the two switches name the mode a click leads to, not the present one: while only
// online users are shown, the entry offers to show all. The check marks do mark the present state.
// Without user parameters the menu reads as all users shown and remarks used as names.
bool CRichFriendTree::LoadViewMenu(stFriendMenu& menu, UINT nResource)
{
    if (!menu.Load(nResource))
        return false;
    const CUserParameter* pParam = CUserParameter::GetSingleton();
    const bool bOnlineOnly = pParam && pParam->m_nShowOnLineUser == 1;
    const bool bNick = pParam && pParam->m_nShowNickName == 1;
    if (stFriendMenuEntry* p = menu.Find(ID_ONLINE_ONLY))
        p->text = bOnlineOnly ? L"显示所有用户" : L"只显示在线用户";
    if (stFriendMenuEntry* p = menu.Find(ID_CONCISE_INFO))
        p->text = m_bShowDescription ? L"显示清爽模式" : L"显示经典模式";
    menu.SetIcon(Host().IsSmallHeads() ? ID_SMALL_HEAD : ID_BIG_HEAD, ICON_CHECK);
    menu.SetIcon(bNick ? ID_SHOWMODE_NICKNAME : ID_SHOWMODE_REMARK, ICON_CHECK);
    return true;
}

void CRichFriendTree::ShowGroupMenu(CPoint ptScreen)
{
    stFriendMenu menu;
    if (!LoadViewMenu(menu, MENU_GROUP))
        return;
    // Sets the entries by connection first. The steps after it only disable, so nothing that is
    // off for being offline is turned on again.
    const bool bOnline = !IsOffline();
    for (UINT nID : {ID_DELETE_GROUP, ID_GROUP_UP, ID_GROUP_DOWN, ID_RENAME_GROUP, ID_ADD_GROUP, ID_FIND_FRIEND})
        Enable(menu, nID, bOnline);
    Item* hNode = TargetGroupNode();
    CRelationManager* pRelation = Model();
    CFriendGroup* pGroup = (hNode && pRelation) ? pRelation->GetFriendGroup(GroupOf(hNode)) : nullptr;
    if (!pGroup)
        return;
    // System groups can be neither renamed, deleted nor moved. Adding a group and finding a friend
    // do not depend on the clicked group and stay as set above.
    if (pGroup->m_id <= 9) {
        for (UINT nID : {ID_DELETE_GROUP, ID_RENAME_GROUP, ID_GROUP_UP, ID_GROUP_DOWN})
            Enable(menu, nID, false);
    } else {
        // m_order counts from zero among the custom groups. With three of them, order 0 cannot go
        // up and order 2 cannot go down, since 2 + 1 >= 3. A single custom group has both entries
        // disabled.
        if (pGroup->m_order == 0)
            Enable(menu, ID_GROUP_UP, false);
        if (pGroup->m_order + 1 >= CustomGroupCount())
            Enable(menu, ID_GROUP_DOWN, false);
    }
    Host().ShowMenu(this, menu, ptScreen);
}

void CRichFriendTree::ShowBlankMenu(CPoint ptScreen)
{
    stFriendMenu menu;
    if (!LoadViewMenu(menu, MENU_BLANK))
        return;
    Enable(menu, ID_ADD_GROUP, !IsOffline());
    Host().ShowMenu(this, menu, ptScreen);
}

void CRichFriendTree::ShowOptionsMenu(CPoint ptScreen)
{
    stFriendMenu menu;
    if (!LoadViewMenu(menu, MENU_OPTIONS))
        return;
    Enable(menu, ID_FIND_FRIEND, !IsOffline());
    Host().ShowMenu(this, menu, ptScreen);
}

void CRichFriendTree::ShowStrangerMenu(CPoint ptScreen)
{
    stFriendMenu menu;
    if (!menu.Load(MENU_STRANGER))
        return;
    SetIcons(menu, {{ID_SEND_MESSAGE, ICON_SEND_MESSAGE}, {ID_STRANGER_ADD, ICON_ADD_FRIEND}, {ID_ADD_TO_BLACK, ICON_BLACK_LIST},
                    {ID_CHAT_RECORD, ICON_CHAT_RECORD}, {ID_SEE_INFO, ICON_SEE_INFO}});
    for (UINT nID : {ID_SEND_MESSAGE, ID_ADD_TO_BLACK, ID_STRANGER_ADD, ID_STRANGER_DELETE})
        Enable(menu, nID, !IsOffline());
    Host().ShowMenu(this, menu, ptScreen);
}

void CRichFriendTree::ShowBlackListMenu(CPoint ptScreen)
{
    stFriendMenu menu;
    if (!menu.Load(MENU_BLACK))
        return;
    SetIcons(menu, {{ID_BLACK_ADD, ICON_ADD_FRIEND}, {ID_BLACK_DELETE, ICON_UNBLOCK}, {ID_CHAT_RECORD, ICON_CHAT_RECORD},
                    {ID_SEE_INFO, ICON_SEE_INFO}});
    for (UINT nID : {ID_BLACK_ADD, ID_BLACK_DELETE})
        Enable(menu, nID, !IsOffline());
    Host().ShowMenu(this, menu, ptScreen);
}

// -- commands -----------------------------------------------------------------

BOOL CRichFriendTree::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A menu command has lParam 0 and a high word of 0, whereas controls pass their window handle
    // in lParam and accelerators set the high word to 1. Such a command counts as handled even if
    // RunCommand does not know the id, so it does not reach the base class.
    if (lParam == 0 && HIWORD(wParam) == 0) {
        RunCommand(LOWORD(wParam));
        return TRUE;
    }
    return wyRichTreeCtrl::OnCommand(wParam, lParam);
}

// The current group node is the last resort, so group commands still have a target when nothing
// was clicked or selected. The result can be null.
CRichFriendTree::Item* CRichFriendTree::TargetItem() const
{
    return m_hHitItem ? m_hHitItem : (m_hSelItem ? m_hSelItem : m_hCurRoot);
}

// The group is that of the item's parent, not a property of the user: the same user can stand
// under several groups, and the command must act on the place that was clicked. On false both
// outputs are left as they were.
bool CRichFriendTree::TargetUser(uint32_t& dwUserID, uint16_t& wGroupID) const
{
    Item* hItem = TargetItem();
    if (!hItem || hItem->m_bRoot || !hItem->m_dwData || !hItem->m_hParent)
        return false;
    dwUserID = static_cast<uint32_t>(hItem->m_dwData);
    wGroupID = GroupOf(hItem->m_hParent);
    return true;
}

CRichFriendTree::Item* CRichFriendTree::TargetGroupNode() const
{
    Item* hItem = TargetItem();
    return (hItem && hItem->m_bRoot) ? hItem : nullptr;
}

void CRichFriendTree::RunCommand(UINT nID)
{
    // A disabled entry reflects the connection at the time the menu was built, and the command may
    // arrive after it was lost. These commands are then dropped without a message.
    static const UINT kNeedOnline[] = {ID_DELETE_FRIEND, ID_ADD_GROUP, ID_DELETE_GROUP, ID_RENAME_GROUP, ID_COPY_FRIEND_DLG,
                                       ID_MOVE_FRIEND_DLG, ID_DELETE_FROM_GROUP, ID_ADD_TO_BLACK, ID_STRANGER_ADD,
                                       ID_STRANGER_DELETE, ID_BLACK_ADD, ID_BLACK_DELETE, ID_GROUP_UP, ID_GROUP_DOWN};
    if (std::find(std::begin(kNeedOnline), std::end(kNeedOnline), nID) != std::end(kNeedOnline) && IsOffline())
        return;
    // The range takes one id more than the menus hand out, 2224 to 2244. The extra index 20 is
    // always beyond the list of at most 20 groups, so OnMenuMoveToGroup turns it away.
    if (nID >= ID_MOVE_FIRST && nID < ID_MOVE_FIRST + MENU_GROUP_ENTRIES + 1) {
        OnMenuMoveToGroup(true, nID - ID_MOVE_FIRST, false);
        return;
    }
    if (nID >= ID_COPY_FIRST && nID < ID_COPY_FIRST + MENU_GROUP_ENTRIES + 1) {
        OnMenuMoveToGroup(false, nID - ID_COPY_FIRST, false);
        return;
    }
    uint32_t dwUserID = 0;
    uint16_t wGroup = 0;
    const bool bUser = TargetUser(dwUserID, wGroup);
    switch (nID) {
    case ID_DELETE_FRIEND: OnMenuDeleteFriend(); break;
    case ID_ADD_GROUP: OnMenuAddGroup(); break;
    case ID_DELETE_GROUP: OnMenuDeleteGroup(); break;
    case ID_RENAME_GROUP: OnMenuRenameGroup(); break;
    case ID_GROUP_UP: OnMenuMoveGroup(true); break;
    case ID_GROUP_DOWN: OnMenuMoveGroup(false); break;
    case ID_DELETE_FROM_GROUP: OnMenuDeleteFromGroup(); break;
    case ID_STRANGER_DELETE: OnMenuStrangerDelete(); break;
    case ID_BLACK_DELETE: OnMenuBlackDelete(); break;
    case ID_MOVE_TO_MY_FRIENDS: OnMenuMoveToGroup(true, 0, true); break;
    case ID_COPY_TO_MY_FRIENDS: OnMenuMoveToGroup(false, 0, true); break;
    case ID_INVITE_TO_CHANNEL: OnMenuInviteToChannel(); break;
    case ID_SHOWMODE_REMARK: OnMenuShowMode(0); break;
    case ID_SHOWMODE_NICKNAME: OnMenuShowMode(1); break;
    case ID_ONLINE_ONLY: OnMenuOnlineOnly(); break;
    case ID_CONCISE_INFO: Host().ToggleConciseInfo(); break;
    case ID_BIG_HEAD:
        if (Host().IsSmallHeads())
            Host().SetTreeShowMode(false);
        break;
    case ID_SMALL_HEAD:
        if (!Host().IsSmallHeads())
            Host().SetTreeShowMode(true);
        break;
    // Kept out of the silent list above because this command tells the user why it does nothing
    // while offline.
    case ID_FIND_FRIEND:
        if (IsOffline())
            Host().Notify(this, L"您目前处于离线状态，请上线后再次尝试。");
        else
            Host().ShowFindUser();
        break;
    case ID_ENTER_CHANNEL:
        // The high half is widened before the shift, as shifting a 32-bit value by 32 is
        // undefined. Low 5 and high 1 give 0x100000005. After a timeout both halves are zero and
        // the command does nothing.
        if (m_dwFriendChannelLow || m_dwFriendChannelHigh)
            Host().EnterVoiceChannel((static_cast<uint64_t>(m_dwFriendChannelHigh) << 32) | m_dwFriendChannelLow);
        break;
    // The commands from here on need a user. With a group node or nothing as the target they are
    // ignored.
    default:
        if (!bUser)
            break;
        switch (nID) {
        case ID_SEND_MESSAGE: Host().OpenPrivateChat(dwUserID); break;
        case ID_SEND_FILE: Host().OpenPrivateChat(dwUserID); Host().SendFileTo(dwUserID); break;
        case ID_MODIFY_REMARK: Host().OpenRemarkDialog(dwUserID); Host().RefreshLatestTree(); break;
        case ID_SEE_INFO: Host().SeeInformation(dwUserID); break;
        case ID_CHAT_RECORD: Host().ShowChatRecords(dwUserID); break;
        case ID_COPY_FRIEND_DLG: Host().RunMoveDialog(wGroup, dwUserID, false); break;
        case ID_MOVE_FRIEND_DLG: Host().RunMoveDialog(wGroup, dwUserID, true); break;
        case ID_ADD_TO_BLACK: AddToBlackSheet(dwUserID); break;
        // The parent group is checked again, so the command has an effect only on an item that
        // really stands under the strangers. ID_BLACK_ADD does the same for the black list.
        case ID_STRANGER_ADD:
            if (wGroup == RELATIONGROUPID_SYSTEM_STRANGER)
                RequestAddToGroup(dwUserID, 0);
            break;
        case ID_BLACK_ADD:
            if (wGroup == RELATIONGROUPID_SYSTEM_BLACKLIST)
                RequestAddToGroup(dwUserID, 0);
            break;
        default:
            break;
        }
    }
}

// -- requests -----------------------------------------------------------------------

void CRichFriendTree::SendDeleteFriend(uint32_t dwUserID, uint16_t wGroupID)
{
    stDeleteFriendRelationUserCmd cmd;
    cmd.dwUserID = dwUserID;
    cmd.wGroupID = wGroupID;
    Send(cmd);
}

void CRichFriendTree::SendUserRecord(uint8_t byPara, uint32_t dwUserID)
{
    stUserIDRelationUserCmd cmd(byPara);
    cmd.dwUserID = dwUserID;
    Send(cmd);
}

// Sends the name, then gives the model and the tree the copy in cmd.szName rather than pszName. If
// CopyOemText shortened it, all three hold the same shortened name.
void CRichFriendTree::SendGroupName(uint16_t wGroupID, const char* pszName)
{
    stSetGroupRelationUserCmd cmd;
    cmd.wGroupID = wGroupID;
    CopyOemText(cmd.szName, pszName);
    Send(cmd);
    if (CRelationManager* pRelation = Model())
        pRelation->AddFriendGroup(wGroupID, cmd.szName);
    FindOrAddGroupNode(cmd.szName, wGroupID);
}

// -- relation operations ---------------------------------------------------------------

void CRichFriendTree::AfterUserRemoved(uint32_t dwUserID)
{
    DeleteUser(dwUserID);
    ClearRemark(dwUserID);
}

void CRichFriendTree::OnMenuDeleteFriend()
{
    uint32_t dwUserID = 0;
    uint16_t wGroup = 0;
    if (!TargetUser(dwUserID, wGroup))
        return;
    // TargetUser has succeeded, so the target is not null. The item is used only for the
    // question's text; from the answer on the code works with the copied user id, as the nodes are
    // about to be deleted.
    Item* hItem = TargetItem();
    if (!Host().Ask(this, L"真的要删除 " + std::wstring(hItem->m_strText.GetString()) + L"吗？"))
        return;
    Host().RemoveChatNotices(dwUserID);
    if (ModelUser(dwUserID))
        Host().FriendFlashNode_Remove(dwUserID);
    Host().CloseChat(dwUserID, 1);
    SendDeleteFriend(dwUserID, 0);
    if (CRelationManager* pRelation = Model())
        pRelation->DeleteUser(dwUserID);
    DeleteUser(dwUserID);
    ClearRemark(dwUserID);
    Host().RefreshLatestTree();
}

// Deletes without a question, so a caller that wants one must ask first. Offline it does nothing
// and reports nothing. Unlike the menu command it also takes the user off the latest list, and it
// does not clear the remark.
void CRichFriendTree::DeleteFriend(uint32_t dwUserID)
{
    if (IsOffline())
        return;
    Host().RemoveChatNotices(dwUserID);
    Host().FriendFlashNode_Remove(dwUserID);
    Host().CloseChat(dwUserID, 1);
    SendDeleteFriend(dwUserID, 0);
    if (CRelationManager* pRelation = Model()) {
        pRelation->DeleteUser(dwUserID);
        pRelation->RemoveFromLatest(1, dwUserID);
    }
    DeleteUser(dwUserID);
    Host().RefreshLatestTree();
}

// True only if the user confirmed and the move was carried out. On false nothing was sent or
// changed.
bool CRichFriendTree::AddToBlackSheet(uint32_t dwUserID)
{
    CRelationManager* pRelation = Model();
    if (!pRelation || !pRelation->GetUser(dwUserID))
        return false;
    if (!Host().Ask(this, L"您真的要把 " + UserText(dwUserID) + L"加入到黑名单吗？"))
        return false;
    SendUserRecord(protocol::RELATION_PARA_BLACK_LIST, dwUserID);
    pRelation->MoveUserToBlackList(dwUserID);
    Host().RemoveChatNotices(dwUserID);
    Host().FriendFlashNode_Remove(dwUserID);
    // The old nodes must go before the black list node is added: DeleteUser gets only the user id
    // and could not tell the new node from the old ones.
    DeleteUser(dwUserID);
    ClearRemark(dwUserID);
    AddNewUser(RELATIONGROUPID_SYSTEM_BLACKLIST, dwUserID);
    Host().CloseChat(dwUserID, 0);
    return true;
}

void CRichFriendTree::MoveToStranger(uint32_t dwUserID)
{
    CRelationManager* pRelation = Model();
    if (!pRelation || !pRelation->GetUser(dwUserID))
        return;
    if (!Host().Ask(this, L"真的要删除 " + UserText(dwUserID) + L"吗？"))
        return;
    Host().FriendFlashNode_Remove(dwUserID);
    // The server is asked to delete the friend from all groups, while the model keeps him as a
    // stranger. That is why his old nodes are removed and one is added under the strangers.
    SendDeleteFriend(dwUserID, 0);
    pRelation->MoveUserToStranger(dwUserID);
    DeleteUser(dwUserID);
    ClearRemark(dwUserID);
    AddNewUser(RELATIONGROUPID_SYSTEM_STRANGER, dwUserID);
    ReflashWhenUnread(dwUserID);
}

// Does not check whether the user is already in the target group; MoveOrCopyToGroup and
// OnMenuDeleteGroup do so before calling. The model is changed before the tree, because AddNewUser
// is given only ids. A copy leaves the source node in place, and the flash is looked at again once
// the new node exists.
void CRichFriendTree::MoveOrCopyFriend(uint32_t dwUserID, uint16_t wSource, uint16_t wTarget, bool bMove)
{
    stMoveFriendRelationUserCmd cmd;
    cmd.wSourceGroupID = wSource;
    cmd.wTargetGroupID = wTarget;
    cmd.dwUserID = dwUserID;
    cmd.byMode = bMove ? protocol::MOVE_MODE_MOVE : protocol::MOVE_MODE_COPY;
    Send(cmd);
    if (CRelationManager* pRelation = Model()) {
        if (bMove)
            pRelation->MoveFriendUser(dwUserID, wSource, wTarget);
        else
            pRelation->CopyFriendUser(dwUserID, wSource, wTarget);
    }
    Host().FriendFlashNode_Remove(dwUserID);
    if (bMove)
        RemoveUserFromGroupNode(dwUserID, wSource);
    AddNewUser(wTarget, dwUserID);
    ReflashWhenUnread(dwUserID);
    MarkForRepaint();
}

// Only sends the request. Model and tree stay as they are, so the user remains where he was after
// this call.
void CRichFriendTree::RequestAddToGroup(uint32_t dwUserID, uint16_t wTarget)
{
    stAddRequestRelationUserCmd cmd;
    cmd.dwUserID = dwUserID;
    cmd.dwGroupID = wTarget;
    Send(cmd);
}

// The server keeps the black list too: the move goes to it as a 5/5 from
// the black list to the strangers, or the next logon would undo it.
void CRichFriendTree::MoveBlackToStranger(uint32_t dwUserID)
{
    stMoveFriendRelationUserCmd cmd;
    cmd.wSourceGroupID = RELATIONGROUPID_SYSTEM_BLACKLIST;
    cmd.wTargetGroupID = RELATIONGROUPID_SYSTEM_STRANGER;
    cmd.dwUserID = dwUserID;
    cmd.byMode = protocol::MOVE_MODE_MOVE;
    Send(cmd);
    if (CRelationManager* pRelation = Model())
        pRelation->MoveFriendUser(dwUserID, RELATIONGROUPID_SYSTEM_BLACKLIST, RELATIONGROUPID_SYSTEM_STRANGER);
    RemoveUserFromGroupNode(dwUserID, RELATIONGROUPID_SYSTEM_BLACKLIST);
    AddNewUser(RELATIONGROUPID_SYSTEM_STRANGER, dwUserID);
}

void CRichFriendTree::MoveOrCopyToGroup(uint16_t wTarget, uint32_t dwUserID, uint16_t wSource, bool bMove)
{
    CRelationManager* pRelation = Model();
    if (!pRelation)
        return;
    // Checked before any request goes out, so a target that already holds the user causes a notice
    // and nothing else.
    if (CIMUser* pUser = pRelation->GetUserInGroup(dwUserID, wTarget)) {
        wchar_t szText[128];
        swprintf(szText, 128, L"%ls已经存在于该分组中！", pUser->GetShowAccountW().c_str());
        Host().Notify(this, szText);
        return;
    }
    // The source decides first. From strangers or the black list into a friend group the user has
    // to be requested, not moved. Only the black list has a direct way to the strangers. From a
    // friend group to the strangers means deleting the friend, question included. bMove therefore
    // counts only in the last branch, between friend groups.
    if (wSource == RELATIONGROUPID_SYSTEM_STRANGER) {
        RequestAddToGroup(dwUserID, wTarget);
    } else if (wSource == RELATIONGROUPID_SYSTEM_BLACKLIST) {
        if (wTarget == RELATIONGROUPID_SYSTEM_STRANGER)
            MoveBlackToStranger(dwUserID);
        else
            RequestAddToGroup(dwUserID, wTarget);
    } else if (wTarget == RELATIONGROUPID_SYSTEM_STRANGER) {
        MoveToStranger(dwUserID);
    } else {
        MoveOrCopyFriend(dwUserID, wSource, wTarget, bMove);
    }
}

void CRichFriendTree::OnMenuMoveToGroup(bool bMove, size_t nIndex, bool bMyFriends)
{
    uint32_t dwUserID = 0;
    uint16_t wSource = 0;
    if (!TargetUser(dwUserID, wSource))
        return;
    const std::vector<uint16_t>& ids = bMove ? m_moveMenuIDs : m_copyMenuIDs;
    // The index refers to the list filled by the last friend menu. For my friends it is ignored,
    // and ids is then not read at all, so an empty list does no harm.
    if (!bMyFriends && nIndex >= ids.size())
        return;
    MoveOrCopyToGroup(bMyFriends ? static_cast<uint16_t>(RELATIONGROUPID_SYSTEM_FRIEND) : ids[nIndex], dwUserID, wSource, bMove);
}

void CRichFriendTree::OnMenuDeleteFromGroup()
{
    uint32_t dwUserID = 0;
    uint16_t wGroup = 0;
    CRelationManager* pRelation = Model();
    if (!TargetUser(dwUserID, wGroup) || !pRelation)
        return;
    Item* hItem = TargetItem();
    if (!Host().Ask(this, L"真的要从组中删除 " + std::wstring(hItem->m_strText.GetString()) + L"吗？"))
        return;
    Host().FriendFlashNode_Remove(dwUserID);
    Host().CloseChat(dwUserID, 1);
    SendDeleteFriend(dwUserID, wGroup);
    pRelation->DelUserFromFriendGroup(dwUserID, wGroup);
    // Asked after the removal, since before it the user would still be found through this very
    // group. If he remains in another group, only this node goes and his remark stays; otherwise
    // all his nodes and the remark are cleared.
    if (pRelation->GetFriend(dwUserID)) {
        RemoveUserItem(dwUserID, FindGroupNode(wGroup));
        ReflashWhenUnread(dwUserID);
    } else {
        AfterUserRemoved(dwUserID);
    }
    AfterChange();
    Host().RefreshLatestTree();
}

void CRichFriendTree::OnMenuStrangerDelete()
{
    uint32_t dwUserID = 0;
    uint16_t wGroup = 0;
    CRelationManager* pRelation = Model();
    if (!TargetUser(dwUserID, wGroup) || wGroup != RELATIONGROUPID_SYSTEM_STRANGER || !pRelation)
        return;
    // Taking out a stranger asks no question and sends no delete request. A record goes out only
    // if AfterUserRemoved comes to clear a remark.
    Host().FriendFlashNode_Remove(dwUserID);
    Host().RemoveChatNotices(dwUserID);
    Host().CloseChat(dwUserID, 1);
    pRelation->DelUserFromFriendGroup(dwUserID, RELATIONGROUPID_SYSTEM_STRANGER);
    if (pRelation->GetFriend(dwUserID))
        RemoveUserItem(dwUserID, FindGroupNode(RELATIONGROUPID_SYSTEM_STRANGER));
    else
        AfterUserRemoved(dwUserID);
    AfterChange();
    Host().RefreshLatestTree();
}

// The server keeps the black list: taking someone off it is a 5/4 with
// group 3, or the next logon would put him back.
void CRichFriendTree::OnMenuBlackDelete()
{
    uint32_t dwUserID = 0;
    uint16_t wGroup = 0;
    CRelationManager* pRelation = Model();
    if (!TargetUser(dwUserID, wGroup) || wGroup != RELATIONGROUPID_SYSTEM_BLACKLIST || !pRelation)
        return;
    SendDeleteFriend(dwUserID, RELATIONGROUPID_SYSTEM_BLACKLIST);
    pRelation->DelUserFromFriendGroup(dwUserID, RELATIONGROUPID_SYSTEM_BLACKLIST);
    if (pRelation->GetFriend(dwUserID)) {
        RemoveUserItem(dwUserID, FindGroupNode(RELATIONGROUPID_SYSTEM_BLACKLIST));
    } else {
        DeleteUser(dwUserID);
        // Done before the refresh below, so that the latest tree is refreshed from a list without
        // him.
        pRelation->RemoveFromLatest(1, dwUserID);
    }
    AfterChange();
    Host().RefreshLatestTree();
}

// Needs the user in the model, so whether a caller runs it before or after removing him decides if
// a record is sent. The record carries just the user id and is sent even if the remarks were
// already empty. The name is updated last, because the one displayed may have been the remark.
void CRichFriendTree::ClearRemark(uint32_t dwUserID)
{
    CIMUser* pUser = ModelUser(dwUserID);
    if (!pUser)
        return;
    memset(pUser->m_remarkName, 0, sizeof(pUser->m_remarkName));
    memset(pUser->m_remarkPhone, 0, sizeof(pUser->m_remarkPhone));
    memset(pUser->m_remarkMail, 0, sizeof(pUser->m_remarkMail));
    memset(pUser->m_remarkOther, 0, sizeof(pUser->m_remarkOther));
    stUserRemarkInfoRelationUserCmd cmd;
    cmd.dwUserID = dwUserID;
    Send(cmd);
    Host().RemarkChanged(dwUserID);
    UpdateUserName(dwUserID);
}

// -- groups --------------------------------------------------------------------------

void CRichFriendTree::OnMenuAddGroup()
{
    CRelationManager* pRelation = Model();
    if (!pRelation)
        return;
    if (pRelation->GetCustomGroupCount() >= CRelationManager::CUSTOM_GROUP_SLOTS) {
        Host().Notify(this, L"对不起，最大只能创建15个自定义分组！");
        return;
    }
    uint16_t wGroupID = 0;
    // Takes the lowest free id and stops once one is found, with 0 standing for none. If the first
    // and third ids are in use, the second is taken, so ids of deleted groups are used again.
    for (uint16_t i = 0; i < CRelationManager::CUSTOM_GROUP_SLOTS && !wGroupID; ++i) {
        if (!pRelation->IsCustomGroupUsed(RELATIONGROUPID_CUSTOM_FIRST + i))
            wGroupID = RELATIONGROUPID_CUSTOM_FIRST + i;
    }
    if (!wGroupID)
        return;
    // The group is created in full, at the server, in the model and in the tree, before it has a
    // name. The label edit then delivers the name through OnLabelEdited, which sends the same kind
    // of record again with the same id.
    stSetGroupRelationUserCmd cmd;
    cmd.wGroupID = wGroupID;
    Send(cmd);
    pRelation->AddFriendGroup(wGroupID, "");
    Item* hNode = InsertNewGroupNode(wGroupID);
    if (!WY_CHECK(hNode, "hRoot"))
        return;
    MarkForRepaint();
    if (m_hWnd)
        EditLabel(hNode);
}

void CRichFriendTree::OnMenuRenameGroup()
{
    Item* hNode = TargetGroupNode();
    CRelationManager* pRelation = Model();
    if (!hNode || !pRelation)
        return;
    if (IsSystemGroup(GroupOf(hNode))) {
        Host().Notify(this, L"系统分组不能改名。");
        return;
    }
    CFriendGroup* pGroup = pRelation->GetFriendGroup(GroupOf(hNode));
    if (!pGroup)
        return;
    // The edit starts from the plain name in the model and not from the caption the node shows,
    // because OnLabelEdited takes the item's whole text as the new name.
    SetItemText(hNode, appFieldToWide(pGroup->m_name, sizeof(pGroup->m_name), CP_OEMCP).c_str());
    if (m_hWnd)
        EditLabel(hNode);
}

// The edit allows 8 CJK characters by width; the name is cut to its
// 32-byte field on a character boundary.
LRESULT CRichFriendTree::OnLabelEdited(WPARAM wParam, LPARAM)
{
    Item* hNode = reinterpret_cast<Item*>(wParam);
    if (!hNode)
        return 0;
    char szName[33] = {};
    const std::string name = appWideToAnsi(hNode->m_strText.GetString(), CP_OEMCP);
    CopyOemText(szName, name.c_str());
    if (CRelationManager* pRelation = Model())
        pRelation->AddFriendGroup(GroupOf(hNode), szName);
    SendGroupName(GroupOf(hNode), szName);
    // The node still holds the text as typed, so the captions are rebuilt from the stored names.
    UpdateGroupCaptions();
    return 0;
}

void CRichFriendTree::OnMenuDeleteGroup()
{
    Item* hNode = TargetGroupNode();
    CRelationManager* pRelation = Model();
    if (!hNode || !pRelation)
        return;
    const uint16_t wGroupID = GroupOf(hNode);
    if (IsSystemGroup(wGroupID)) {
        Host().Notify(this, L"系统分组不能删除。");
        return;
    }
    CFriendGroup* pGroup = pRelation->GetFriendGroup(wGroupID);
    if (!pGroup)
        return;
    // The ids are copied first because the loop below takes users out of this very group, which
    // would disturb an iteration over its own container.
    std::vector<uint32_t> members;
    for (const auto& m : pGroup->GetUsers())
        members.push_back(m.first);
    // An empty group is deleted without a question, as no contact is affected.
    if (!members.empty() &&
        !Host().Ask(this, L"您确定要删除该组吗？\n删除后该组内联系人将自动移至系统默认\n分组“我的好友”。"))
        return;
    for (uint32_t dwUserID : members) {
        // Someone who is already in my friends is only taken out of this group, as a move would
        // enter him there twice. Everyone else is moved there. So no member is lost when the group
        // goes.
        if (pRelation->GetUserInGroup(dwUserID, RELATIONGROUPID_SYSTEM_FRIEND)) {
            SendDeleteFriend(dwUserID, wGroupID);
            pRelation->DelUserFromFriendGroup(dwUserID, wGroupID);
            RemoveUserItem(dwUserID, hNode);
        } else {
            MoveOrCopyFriend(dwUserID, wGroupID, RELATIONGROUPID_SYSTEM_FRIEND, true);
        }
    }
    stDeleteGroupRelationUserCmd cmd;
    cmd.wGroupID = wGroupID;
    Send(cmd);
    // The group is deleted after its members have left it. From here on pGroup and hNode must be
    // taken as gone, and only the copied id is used.
    pRelation->DeleteFriendGroup(wGroupID);
    DeleteGroupNode(wGroupID);
    AfterChange();
}

void CRichFriendTree::OnMenuMoveGroup(bool bUp)
{
    Item* hNode = TargetGroupNode();
    CRelationManager* pRelation = Model();
    CFriendGroup* pGroup = (hNode && pRelation) ? pRelation->GetFriendGroup(GroupOf(hNode)) : nullptr;
    if (!pGroup || pGroup->m_id < RELATIONGROUPID_CUSTOM_FIRST)
        return;
    const int n = pGroup->m_order;
    // The same limits as in the group menu, tested again because the order may have changed since
    // the menu was built. With three groups, order 1 can become 0 or 2, while order 2 going down
    // is refused.
    if (bUp ? n <= 0 : n + 1 >= CustomGroupCount())
        return;
    stGroupOrderRelationUserCmd cmd;
    cmd.wGroupID = pGroup->m_id;
    cmd.byCurrentOrder = static_cast<uint8_t>(n);
    cmd.byNewOrder = static_cast<uint8_t>(bUp ? n - 1 : n + 1);
    // Only the request is sent. The order in the model and the position in the tree are not
    // changed here.
    Send(cmd);
}

void CRichFriendTree::OnMenuInviteToChannel()
{
    uint32_t dwUserID = 0;
    uint16_t wGroup = 0;
    const uint64_t qwChannel = Host().GetCurrentChannelID();
    if (!TargetUser(dwUserID, wGroup) || qwChannel == 0)
        return;
    stInviteFriendToChannelCmd cmd;
    // Splits the 64-bit channel id into the halves the record carries: 0x100000005 becomes low 5
    // and high 1, the reverse of what ID_ENTER_CHANNEL puts together.
    cmd.dwChannelLow = static_cast<uint32_t>(qwChannel);
    cmd.dwChannelHigh = static_cast<uint32_t>(qwChannel >> 32);
    cmd.dwOwnID = Host().GetOwnID();
    cmd.dwFriendID = dwUserID;
    CopyOemText(cmd.szChannelName, Host().GetCurrentChannelName().c_str());
    Send(cmd);
}

void CRichFriendTree::OnMenuShowMode(int nNickName)
{
    CUserParameter* pParam = CUserParameter::GetSingleton();
    // Choosing the mode that is already active ends here, which saves renaming every item.
    if (!pParam || pParam->m_nShowNickName == nNickName)
        return;
    // Stored before ApplyNameMode, which takes no argument and so depends on the setting.
    pParam->m_nShowNickName = nNickName;
    ApplyNameMode();
    Host().RefreshLatestTree();
}

void CRichFriendTree::OnMenuOnlineOnly()
{
    CUserParameter* pParam = CUserParameter::GetSingleton();
    if (!pParam)
        return;
    // Any value other than 1 counts as off and becomes 1, as in LoadViewMenu. The setting has to
    // be flipped before the call, which applies the new state.
    pParam->m_nShowOnLineUser = pParam->m_nShowOnLineUser == 1 ? 0 : 1;
    ChangeShowModeByState();
}
