/*
 * Shows the recent contacts as one flat level of items built from the relation model's latest
 * group. Each item carries a serial number that leads through m_keys to its stLatestKey, and
 * sorting, look-ups, menus and commands all go through that key. Kind 1 is a user, 2 a discussion
 * group, 3 a flock and 4 a temporary chat with a user. Removals change the model first and then
 * rebuild the tree with UpdateTree, which invalidates item and key pointers held before. A right
 * click fixes the item in m_hHoverItem, and OnCommand later acts on that item.
 */
#include "IM/Main/LatestTree.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Main/ContactTreeSupport.h"
#include "IM/Main/ContextMenu.h"
#include "IM/Main/FriendSortOrder.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Managers/DiscussGroupWindows.h"
#include "IM/Managers/RecordsManagerWindow.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/ShellServices/ShellServices.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "WySystem/Log.h"

#include <cstring>
#include <vector>

BEGIN_MESSAGE_MAP(CLatestTree, wyRichTreeCtrl)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_FREEUI_RICHTREE_LEAFENTER, OnItemActivate)
END_MESSAGE_MAP()

namespace {
const wchar_t kBlackListRefusal[] = L"该联系人在您的黑名单中，不能发起会话！";
const wchar_t kAskRemoveUser[] = L"确定要从最近联系人列表中删除该最近联系人？";
const wchar_t kAskRemoveDiscuss[] = L"确定要从最近联系人列表中删除该讨论组？";
const wchar_t kAskRemoveFlock[] = L"确定要从最近联系人列表中删除群？";
const wchar_t kAskDismiss[] = L"真的要解散该群吗？";

using im_context::Model;

CIMUser* UserOf(uint32_t dwUserID)
{
    CRelationManager* pRelation = Model();
    return pRelation ? pRelation->GetUser(dwUserID) : nullptr;
}

std::wstring UserText(uint32_t dwUserID)
{
    std::wstring text = CNameStringHelper::GetUIShowName(dwUserID);
    // A user without a name to show appears as his number: 10001 becomes "10001".
    return text.empty() ? std::to_wstring(dwUserID) : text;
}

std::wstring GroupText(uint8_t byKind, uint32_t dwID)
{
    CRelationManager* pRelation = Model();
    // Whatever is not kind 2 is looked up as a flock, so callers must sort out the user kinds
    // beforehand. A group the model does not know is passed on as a null name along with its ID.
    if (byKind == 2) {
        CDiscussGroup* pGroup = pRelation ? pRelation->GetDiscussGroup(dwID) : nullptr;
        return FieldOrID(pGroup ? pGroup->m_name : nullptr, dwID);
    }
    CFlock* pFlock = pRelation ? pRelation->GetFlock(dwID) : nullptr;
    return FieldOrID(pFlock ? pFlock->m_name : nullptr, dwID);
}

std::wstring SignatureOf(uint32_t dwUserID)
{
    CIMUser* pUser = UserOf(dwUserID);
    return pUser ? FieldOrID(pUser->m_signature, 0) : std::wstring();
}

// The check mark of a receive mode 1 to 4 sits at position mode + 4.
void MarkMode(stContextMenu& menu, int nMode)
{
    // A mode outside 1 to 4 leaves the menu without a mark; ShowItemMenu passes 0 for a discussion
    // group it cannot find. Mode 1 marks position 5 and mode 4 position 8.
    if (nMode >= 1 && nMode <= 4)
        menu.icons[nMode + 4] = CLatestTree::kCheckIcon;
}
} // namespace

CLatestTree::CLatestTree() = default;
CLatestTree::~CLatestTree() = default;

// -- building and sorting ------------------------------------------------------------

void CLatestTree::UpdateTree()
{
    // The first child is fetched anew each time round, since the one just deleted can no longer
    // lead to its neighbour.
    while (wyRichTreeCtrlItem* pItem = GetChildItem(RTI_ROOT))
        DeleteItem(pItem);
    // The hover item was among those deleted; left set, the next command would use a dangling
    // pointer.
    m_hHoverItem = nullptr;
    // Clearing the keys also restarts the serials at 0, which is right only because no item is
    // left that refers to an old one.
    m_keys.clear();
    CRelationManager* pRelation = Model();
    if (!pRelation)
        return;
    const CLatestGroup::ItemList entries = pRelation->GetLatestGroup().GetItems();
    for (const stLatestItem& entry : entries)
        InsertEntry(entry.byKind, entry.dwID, entry.wIndex, entry.pObject);
    InvalidateEffective();
}

void CLatestTree::InsertEntry(uint8_t byKind, uint32_t dwID, uint16_t wOrder, void* pObject)
{
    if (byKind < 1 || byKind > 4 || !pObject)
        return;
    stLatestKey key;
    // The serial is the number of keys so far: 0, 1, 2 and on. It stays unique as long as keys are
    // not erased one by one without a rebuild; RemoveEntry erases one but calls UpdateTree right
    // after.
    key.dwSerial = static_cast<uint32_t>(m_keys.size());
    key.dwID = dwID;
    std::wstring text, description;
    int nImage = 0;
    if (byKind == 1 || byKind == 4) {
        CIMUser* pUser = UserOf(dwID);
        // A user missing from the model is treated as state 1, which gives a key word without the
        // online mark.
        const uint16_t wState = pUser ? pUser->m_state : 1;
        key.dwKeyWord = stLatestKey::MakeKeyWord(byKind, wState != 1, wOrder);
        text = UserText(dwID);
        description = SignatureOf(dwID);
        nImage = UserHeadIndex(dwID, wState);
    } else {
        key.dwKeyWord = stLatestKey::MakeKeyWord(byKind, false, wOrder);
        text = GroupText(byKind, dwID);
        nImage = byKind == 2 ? IMAGE_DISCUSS : IMAGE_FLOCK;
    }
    wyRichTreeCtrlItem* pItem = InsertItem(text.c_str(), description.c_str(), nImage, nImage, RTI_ROOT, RTI_LAST);
    if (!pItem)
        return;
    pItem->m_dwData = key.dwSerial;
    // The key must be stored before Resort, because CompareItems finds it through the item's
    // serial and treats items without a key as equal.
    m_keys[key.dwSerial] = key;
    Resort();
}

void CLatestTree::SetSortMode(uint8_t byMode)
{
    // Choosing the current mode again costs no sort and no repaint.
    if (byMode == m_bySortMode)
        return;
    m_bySortMode = byMode;
    Resort();
}

void CLatestTree::Resort()
{
    // Another mode value leaves the items in their present order; the repaint below happens
    // regardless.
    if (m_bySortMode == SORT_BY_TIME || m_bySortMode == SORT_BY_PRESENCE) {
        TVSORTCB sort = {};
        sort.hParent = reinterpret_cast<HTREEITEM>(RTI_ROOT);
        sort.lpfnCompare = &CLatestTree::CompareItems;
        SortChildrenCB(&sort);
    }
    InvalidateEffective();
}

int CALLBACK CLatestTree::CompareItems(LPARAM lItemA, LPARAM lItemB, LPARAM lTree)
{
    // The first two arguments are read as item pointers and the third as the tree itself, not as
    // the lParam values a common tree control passes to its callback.
    CLatestTree* pTree = reinterpret_cast<CLatestTree*>(lTree);
    const stLatestKey* pA = pTree->KeyOf(reinterpret_cast<wyRichTreeCtrlItem*>(lItemA));
    const stLatestKey* pB = pTree->KeyOf(reinterpret_cast<wyRichTreeCtrlItem*>(lItemB));
    if (!pA || !pB)
        return 0;
    return pTree->m_bySortMode == SORT_BY_PRESENCE ? CompareByPresence(*pA, *pB) : CompareByTime(*pA, *pB);
}

int CLatestTree::CompareByTime(const stLatestKey& a, const stLatestKey& b)
{
    // The larger Order() comes first: 7 stands above 3. Kind and presence play no part in this
    // mode.
    return a.Order() > b.Order() ? -1 : 1;
}

int CLatestTree::CompareByPresence(const stLatestKey& a, const stLatestKey& b)
{
    // Kinds are grouped in ascending order: users, discussion groups, flocks, temporary chats.
    // Within a kind of users the lower presence rank leads, then the larger key word, then the
    // larger ID.
    if (a.Kind() != b.Kind())
        return a.Kind() < b.Kind() ? -1 : 1;
    const bool bUsers = a.Kind() == 1 || a.Kind() == 4;
    if (bUsers) {
        // The state is read from the model at each comparison, not from the key, so a changed
        // presence takes effect at the next Resort. A user the model does not know ranks 5.
        CIMUser* pA = UserOf(a.dwID);
        CIMUser* pB = UserOf(b.dwID);
        const int nRankA = pA ? PresenceRank(pA->m_state) : 5;
        const int nRankB = pB ? PresenceRank(pB->m_state) : 5;
        if (nRankA != nRankB)
            return nRankA < nRankB ? -1 : 1;
    }
    // Both kinds are equal by now, so the key words can differ only in what else MakeKeyWord put
    // in, the online mark and the order.
    if (a.dwKeyWord != b.dwKeyWord)
        return a.dwKeyWord > b.dwKeyWord ? -1 : 1;
    return a.dwID > b.dwID ? -1 : 1;
}

// -- look-ups --------------------------------------------------------------------------

const stLatestKey* CLatestTree::KeyOf(wyRichTreeCtrlItem* pItem) const
{
    // RTI_ROOT is a marker value and not an item, so its m_dwData must not be read. The pointer
    // returned points into m_keys and is good until that key is erased or UpdateTree clears the
    // map.
    if (!pItem || pItem == RTI_ROOT)
        return nullptr;
    auto it = m_keys.find(static_cast<uint32_t>(pItem->m_dwData));
    return it == m_keys.end() ? nullptr : &it->second;
}

wyRichTreeCtrlItem* CLatestTree::FindItem(uint32_t dwID, uint8_t byKind)
{
    for (wyRichTreeCtrlItem* pItem = GetChildItem(RTI_ROOT); pItem; pItem = GetNextItem(pItem, true)) {
        const stLatestKey* pKey = KeyOf(pItem);
        // The kind must match too, because a user and a flock may carry the same number. The
        // search walks the whole level, so its cost grows with the list.
        if (pKey && pKey->dwID == dwID && pKey->Kind() == byKind)
            return pItem;
    }
    return nullptr;
}

wyRichTreeCtrlItem* CLatestTree::CommandItem()
{
    // The item of the last right click goes before the selected one, so a menu command hits the
    // entry its menu was opened for.
    return m_hHoverItem ? m_hHoverItem : m_hSelItem;
}

// -- updates -----------------------------------------------------------------------------

void CLatestTree::UpdateState(uint32_t dwUserID, bool bResort)
{
    CIMUser* pUser = UserOf(dwUserID);
    // Just the kind 1 entry is looked for; a temporary chat with the same user keeps its image and
    // key.
    wyRichTreeCtrlItem* pItem = pUser ? FindItem(dwUserID, 1) : nullptr;
    if (!pItem)
        return;
    // FindItem answers only items that have a key, so the subscript finds the existing entry and
    // does not insert an empty one.
    stLatestKey& key = m_keys[static_cast<uint32_t>(pItem->m_dwData)];
    const bool bOnline = pUser->m_state != 1 && pUser->m_state != 2;
    // The old order goes into the new key word, so a change of presence does not move the entry
    // when sorting by time.
    key.dwKeyWord = stLatestKey::MakeKeyWord(1, bOnline, key.Order());
    const int nImage = UserHeadIndex(dwUserID, pUser->m_state);
    SetItemBigImage(pItem, nImage);
    SetItemSmallImage(pItem, nImage);
    // Callers that refresh many users pass false and sort once at the end instead of once per
    // user.
    if (bResort)
        Resort();
}

void CLatestTree::RefreshUserItem(uint32_t dwUserID)
{
    // Renews the key and the images without sorting. It does nothing for a user missing from the
    // model, but the text below is still set and may then be the bare number.
    UpdateState(dwUserID, false);
    if (wyRichTreeCtrlItem* pItem = FindItem(dwUserID, 1))
        SetItemText(pItem, UserText(dwUserID).c_str());
}

void CLatestTree::UpdateUserName(uint32_t dwID, uint8_t byKind)
{
    wyRichTreeCtrlItem* pItem = FindItem(dwID, byKind);
    // A temporary chat whose user is not in the model keeps its old text instead of dropping to a
    // number.
    if (!pItem || (byKind == 4 && !UserOf(dwID)))
        return;
    const std::wstring text = byKind == 1 || byKind == 4 ? UserText(dwID) : GroupText(byKind, dwID);
    SetItemText(pItem, text.c_str());
    Resort();
}

void CLatestTree::UpdateSign(uint32_t dwUserID)
{
    bool bChanged = false;
    for (wyRichTreeCtrlItem* pItem = GetChildItem(RTI_ROOT); pItem; pItem = GetNextItem(pItem, true)) {
        const stLatestKey* pKey = KeyOf(pItem);
        // The loop goes on after a match because the same user may have both a kind 1 and a kind 4
        // entry.
        if (!pKey || pKey->dwID != dwUserID || (pKey->Kind() != 1 && pKey->Kind() != 4))
            continue;
        SetItemDescription(pItem, SignatureOf(dwUserID).c_str());
        bChanged = true;
    }
    // One repaint at the end serves however many entries changed, and none is made when the user
    // is not listed.
    if (bChanged)
        InvalidateEffective();
}

void CLatestTree::UpdateHeadImage(uint32_t dwUserID)
{
    CIMUser* pUser = UserOf(dwUserID);
    wyRichTreeCtrlItem* pItem = pUser ? FindItem(dwUserID, 1) : nullptr;
    if (!pItem)
        return;
    const int nImage = UserHeadIndex(dwUserID, pUser->m_state);
    SetItemBigImage(pItem, nImage);
    SetItemSmallImage(pItem, nImage);
    // The image has no part in the order, but Resort also ends with the repaint that shows it.
    Resort();
}

void CLatestTree::UpdateAllHeads()
{
    for (wyRichTreeCtrlItem* pItem = GetChildItem(RTI_ROOT); pItem; pItem = GetNextItem(pItem, true)) {
        const stLatestKey* pKey = KeyOf(pItem);
        if (!pKey || pKey->Kind() != 1)
            continue;
        CIMUser* pUser = UserOf(pKey->dwID);
        // A user missing from the model gets image 0. The order stays as it is, since no key
        // changes here.
        const int nImage = pUser ? UserHeadIndex(pKey->dwID, pUser->m_state) : 0;
        SetItemBigImage(pItem, nImage);
        SetItemSmallImage(pItem, nImage);
        InvalidateItem(pItem);
    }
    InvalidateEffective();
}

void CLatestTree::DeleteLatestItem(uint8_t byKind, uint32_t dwID)
{
    if (byKind < 1 || byKind > 4)
        return;
    // The model must lose the entry before the rebuild; UpdateTree reads the model and would
    // otherwise bring the entry back.
    if (CRelationManager* pRelation = Model())
        pRelation->RemoveFromLatest(byKind, dwID);
    UpdateTree();
}

// -- opening --------------------------------------------------------------------------

bool CLatestTree::OpenItem(wyRichTreeCtrlItem* pItem)
{
    const stLatestKey* pKey = KeyOf(pItem);
    if (!pKey)
        return false;
    // Copied because pKey points into m_keys and would dangle if opening the chat led to a rebuild
    // of the tree.
    const uint32_t dwID = pKey->dwID;
    switch (pKey->Kind()) {
    case 1: {
        CRelationManager* pRelation = Model();
        // Group 3 is the black list: the user is told why no conversation opens, and the unread
        // messages are not fetched.
        if (pRelation && pRelation->GetUserGroupID(dwID) == 3) {
            NotifyBox(nullptr, kBlackListRefusal);
            return false;
        }
        CInfoManageHelper::PopPrivateChatMessage(dwID);
        return true;
    }
    case 3:
        // Group conversations need the connection, whereas private ones open offline as well.
        if (im_context::IsOffline())
            return false;
        CInfoManageHelper::PopFlockMessage(dwID);
        return true;
    case 2:
        // Discussion-group chats come with the group chat windows.
        return !im_context::IsOffline();
    case 4:
        CInfoManageHelper::PopPrivateChatMessage(dwID);
        return true;
    default:
        return false;
    }
}

void CLatestTree::OnLButtonDblClk(UINT, CPoint point)
{
    std::list<wyRichTreeCtrlItem*> none;
    // Without a root the hit test runs over an empty list. A double click on free space gives
    // null, which OpenItem turns into false through KeyOf.
    wyRichTreeCtrlItem* pItem = GetItemFromPoint(m_hRoot ? m_hRoot->m_lstChildren : none, point);
    OpenItem(pItem);
}

LRESULT CLatestTree::OnItemActivate(WPARAM, LPARAM)
{
    // Takes the selected item and not CommandItem, since an earlier right click may have left
    // another item in m_hHoverItem.
    OpenItem(m_hSelItem);
    return 0;
}

// -- menus ------------------------------------------------------------------------------

void CLatestTree::OnRButtonDown(UINT nFlags, CPoint point)
{
    // The work sits in RightClick so that OnFlockReply can replay a click without a mouse message.
    RightClick(nFlags, point);
}

void CLatestTree::RightClick(UINT nFlags, CPoint point)
{
    m_bRightClickRunning = true;
    CPoint ptScreen = point;
    // Both forms of the point are needed: the screen point places the menu, and the client point
    // is kept for a replay if a flock's data must be fetched first.
    ClientToScreen(&ptScreen);
    std::list<wyRichTreeCtrlItem*> none;
    CPoint ptHit = point;
    wyRichTreeCtrlItem* pItem = GetItemFromPoint(m_hRoot ? m_hRoot->m_lstChildren : none, ptHit);
    const E_CursorPos part = pItem ? DoSelectItem(pItem, false) : CursorPos_Item;
    // The entry's menu opens on its name or head alone. A click elsewhere in its row, or below the
    // list, gives the options of the whole list.
    if (!pItem || (part != CursorPos_Name && part != CursorPos_Image)) {
        ShowOptionsMenu(ptScreen);
    } else if (const stLatestKey* pKey = KeyOf(pItem)) {
        // Set before the menu opens, because the command it sends comes back through OnCommand and
        // CommandItem.
        m_hHoverItem = pItem;
        ShowItemMenu(*pKey, nFlags, point, ptScreen);
    }
    m_bRightClickRunning = false;
}

void CLatestTree::ShowOptionsMenu(CPoint ptScreen)
{
    stContextMenu menu;
    menu.nResource = MENU_OPTIONS;
    menu.ptScreen = ptScreen;
    // Positions 2 and 3 are the big and small heads, 5 and 6 the sort by time and by presence. One
    // of each pair gets the mark.
    menu.icons[m_nViewMode == VIEW_SMALL ? 3 : 2] = kCheckIcon;
    menu.icons[m_bySortMode == SORT_BY_PRESENCE ? 6 : 5] = kCheckIcon;
    const bool bOffline = im_context::IsOffline();
    // Changing the head size is not grayed, so it works offline too.
    for (UINT nID : {ID_SORT_BY_TIME, ID_SORT_BY_PRESENCE, ID_CLEAR_ALL})
        menu.Gray(nID, bOffline);
    ShowContextMenu(menu, this);
}

void CLatestTree::ShowItemMenu(const stLatestKey& key, UINT nFlags, CPoint point, CPoint ptScreen)
{
    stContextMenu menu;
    menu.ptScreen = ptScreen;
    const bool bOffline = im_context::IsOffline();
    switch (key.Kind()) {
    case 1: {
        CRelationManager* pRelation = Model();
        // Group 2 holds strangers and 3 the black list. Any other number, including the 0 used
        // when there is no model, gets the friend menu.
        const uint16_t wGroup = pRelation ? pRelation->GetUserGroupID(key.dwID) : 0;
        if (wGroup == 2) {
            menu.nResource = MENU_STRANGER;
            for (UINT nID : {ID_SEND_MESSAGE, ID_ADD_FRIEND, ID_REMOVE_STRANGER_ENTRY, ID_ADD_TO_BLACK})
                menu.Gray(nID, bOffline);
        } else if (wGroup == 3) {
            menu.nResource = MENU_BLACK;
            for (UINT nID : {ID_BLACK_ADD_FRIEND, ID_REMOVE_BLACK_ENTRY})
                menu.Gray(nID, bOffline);
        } else {
            menu.nResource = MENU_FRIEND;
            for (UINT nID : {ID_SEND_MESSAGE, ID_SEND_FILE, ID_ADD_TO_BLACK, ID_MODIFY_REMARK, ID_REMOVE_FRIEND_ENTRY})
                menu.Gray(nID, bOffline);
        }
        break;
    }
    case 2: {
        menu.nResource = MENU_DISCUSS;
        CRelationManager* pRelation = Model();
        CDiscussGroup* pGroup = pRelation ? pRelation->GetDiscussGroup(key.dwID) : nullptr;
        MarkMode(menu, pGroup ? static_cast<int>(pGroup->m_msgSetting) : 0);
        for (UINT nID : {ID_DISCUSS_SEND, ID_DISCUSS_RENAME, ID_REMOVE_GROUP_ENTRY})
            menu.Gray(nID, bOffline);
        break;
    }
    case 3:
        // Returns without reaching the common ShowContextMenu, because the flock menu is shown by
        // its own method, perhaps only after a reply from the server.
        ShowFlockMenu(key.dwID, nFlags, point, ptScreen);
        return;
    case 4:
        menu.nResource = MENU_TEMPCHAT;
        for (UINT nID : {ID_SEND_MESSAGE, ID_ADD_FRIEND, ID_REMOVE_STRANGER_ENTRY, ID_ADD_TO_BLACK})
            menu.Gray(nID, bOffline);
        break;
    default:
        return;
    }
    ShowContextMenu(menu, this);
}

void CLatestTree::ShowFlockMenu(uint32_t dwFlockID, UINT nFlags, CPoint point, CPoint ptScreen)
{
    CFlock* pFlock = FlockByID(dwFlockID);
    if (!pFlock)
        return;
    // The menu depends on the own role in the flock, so stale data is fetched first. The click is
    // stored, and the menu appears when OnFlockReply repeats it.
    if (pFlock->m_version != pFlock->m_serverVersion) {
        const stRequestFlockMembersCmd members(dwFlockID, pFlock->m_version);
        im_context::SendToServer(&members, sizeof(members));
        const stFlockIDCmd mode(44, dwFlockID);
        im_context::SendToServer(&mode, sizeof(mode));
        // There is room for one waiting click: a right click on a second outdated flock replaces
        // the first, whose reply then opens no menu.
        m_waiting.dwFlockID = dwFlockID;
        m_waiting.nFlags = nFlags;
        m_waiting.point = point;
        // The callback finds the tree through the panel instead of capturing this, so a reply that
        // comes after the window is gone does nothing.
        AwaitFlockReply(dwFlockID, [](uint32_t dwReplied, uint32_t) {
            CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton();
            if (pPanel && pPanel->m_latestPage.m_latestTree.GetSafeHwnd())
                pPanel->m_latestPage.m_latestTree.OnFlockReply(dwReplied);
        });
        return;
    }
    const uint32_t dwOwnID = im_context::MyID();
    const bool bOffline = im_context::IsOffline();
    stContextMenu menu;
    menu.ptScreen = ptScreen;
    std::vector<UINT> grayed;
    // The creator is tested before the admins and gets the fullest menu; dismissing and
    // transferring the flock are listed for him alone.
    if (pFlock->IsCreator(dwOwnID)) {
        menu.nResource = MENU_FLOCK_CREATOR;
        grayed = {ID_FLOCK_SEND, ID_FLOCK_INFO, ID_FLOCK_MEMBERS, ID_FLOCK_CARD, ID_FLOCK_DISMISS, ID_FLOCK_TRANSFER,
                  ID_REMOVE_GROUP_ENTRY};
    } else if (pFlock->IsAdmin(dwOwnID)) {
        menu.nResource = MENU_FLOCK_ADMIN;
        grayed = {ID_FLOCK_SEND, ID_FLOCK_INFO, ID_FLOCK_MEMBERS, ID_FLOCK_CARD, ID_REMOVE_GROUP_ENTRY};
    } else {
        menu.nResource = MENU_FLOCK_MEMBER;
        grayed = {ID_FLOCK_SEND, ID_FLOCK_INFO, ID_FLOCK_CARD, ID_REMOVE_GROUP_ENTRY};
    }
    MarkMode(menu, pFlock->GetFlockLevel());
    // The mark for refused pictures sits at position 10 of the creator and admin menus; the member
    // menu gets none.
    if (menu.nResource != MENU_FLOCK_MEMBER && CFlockCmdHelper::RefusesPictures(*pFlock))
        menu.icons[10] = kCheckIcon;
    for (UINT nID : grayed)
        menu.Gray(nID, bOffline);
    ShowContextMenu(menu, this);
}

void CLatestTree::OnFlockReply(uint32_t dwFlockID)
{
    // An ID of 0 means that no click is waiting, so late replies and those for other flocks open
    // nothing.
    if (!m_waiting.dwFlockID || m_waiting.dwFlockID != dwFlockID)
        return;
    const stWaitingClick click = m_waiting;
    // Cleared before the replay, because RightClick may reach ShowFlockMenu again and store a new
    // waiting click, which a later reset would wipe out.
    m_waiting = stWaitingClick();
    CFlock* pFlock = FlockByID(dwFlockID);
    if (pFlock)
        pFlock->m_serverVersion = pFlock->m_version;
    RightClick(click.nFlags, click.point);
}

// -- commands ---------------------------------------------------------------------------

BOOL CLatestTree::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    // Commands for the whole list come first, as they must work without a selected or hovered
    // item.
    switch (nID) {
    case ID_CLEAR_ALL:
        if (CRelationManager* pRelation = Model()) {
            // The loop runs over a copy, since RemoveFromLatest changes the group's own list. The
            // tree is rebuilt once, after the last removal.
            const CLatestGroup::ItemList entries = pRelation->GetLatestGroup().GetItems();
            for (const stLatestItem& entry : entries)
                pRelation->RemoveFromLatest(entry.byKind, entry.dwID);
        }
        UpdateTree();
        return TRUE;
    case ID_SORT_BY_TIME:
        SetSortMode(SORT_BY_TIME);
        return TRUE;
    case ID_SORT_BY_PRESENCE:
        SetSortMode(SORT_BY_PRESENCE);
        return TRUE;
    case ID_BIG_HEADS:
        // The view mode is not changed here. The request goes out through the shell services, and
        // asking for the mode already shown sends nothing.
        if (m_nViewMode == VIEW_SMALL)
            GetShellServices().RequestHeadMode(false);
        return TRUE;
    case ID_SMALL_HEADS:
        if (m_nViewMode != VIEW_SMALL)
            GetShellServices().RequestHeadMode(true);
        return TRUE;
    default:
        break;
    }
    wyRichTreeCtrlItem* pItem = CommandItem();
    const stLatestKey* pKey = KeyOf(pItem);
    if (!pItem) {
        appAssertReleaseReport("hItem", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return wyRichTreeCtrl::OnCommand(wParam, lParam);
    }
    // An item without a key has nothing to act on; the command counts as handled.
    if (!pKey)
        return TRUE;
    RunItemCommand(nID, *pKey, pItem);
    return TRUE;
}

void CLatestTree::RunItemCommand(UINT nID, const stLatestKey& keyIn, wyRichTreeCtrlItem* pItem)
{
    // A copy is needed because keyIn refers into m_keys, and removing the entry erases it there
    // while the rest of the call still reads the ID.
    const stLatestKey key = keyIn;
    const uint8_t byKind = key.Kind();
    const bool bUser = byKind == 1 || byKind == 4;
    // Each case tests the kind again, so a command that does not fit the entry ends without
    // effect.
    switch (nID) {
    case ID_SEND_MESSAGE:
        if (bUser)
            CInfoManageHelper::PopPrivateChatMessage(key.dwID);
        return;
    case ID_SEND_FILE:
        // The file goes through the chat window once it opened.
        if (byKind == 1)
            CInfoManageHelper::PopPrivateChatMessage(key.dwID);
        return;
    case ID_SEE_INFO:
        if (bUser) {
            if (ISeeInfoWindowManager* pWindows = GetSeeInfoWindowManager())
                pWindows->PopSeeInforDlgByID(key.dwID, 1);
        }
        return;
    case ID_REMOVE_FRIEND_ENTRY:
    case ID_REMOVE_STRANGER_ENTRY:
    case ID_REMOVE_BLACK_ENTRY:
        // The three menus have their own command numbers but share this removal, which takes the
        // entry off the recent list and leaves the contact's group alone.
        if (bUser)
            RemoveEntry(key);
        return;
    case ID_REMOVE_GROUP_ENTRY:
        if (byKind >= 1 && byKind <= 3)
            RemoveEntry(key);
        return;
    case ID_DISCUSS_SEND:
        if (byKind == 2 && !im_context::IsOffline())
            OpenItem(pItem);
        return;
    case ID_DISCUSS_QUIT:
    case ID_DISCUSS_NOTIFY:
    case ID_DISCUSS_NO_NOTIFY:
    case ID_DISCUSS_COUNT_ONLY:
    case ID_DISCUSS_BLOCK:
        if (byKind == 2)
            RunDiscussGroupCommand(nID, key.dwID, this);
        return;
    case ID_DISCUSS_RENAME:
        if (byKind == 2)
            GetDiscussGroupWindows().ModifyDisGrpName(this, key.dwID);
        return;
    case ID_FLOCK_SEND:
        if (byKind == 3 && !im_context::IsOffline())
            CInfoManageHelper::PopFlockMessage(key.dwID);
        return;
    case ID_FLOCK_DISMISS:
        // The command goes out only after the user confirms. The entry stays in the tree, as
        // nothing here removes it.
        if (byKind == 3 && AskOkCancel(this, kAskDismiss)) {
            const stFlockIDCmd dismiss(31, key.dwID);
            im_context::SendToServer(&dismiss, sizeof(dismiss));
        }
        return;
    case ID_FLOCK_QUIT:
        if (byKind == 3)
            AskAndQuitFlock(this, key.dwID);
        return;
    case ID_BLOCK_PICTURES:
        if (byKind == 3)
            CFlockCmdHelper::ToggleRefusePictures(key.dwID);
        return;
    case ID_FLOCK_NOTIFY:
    case ID_FLOCK_NO_NOTIFY:
    case ID_FLOCK_COUNT_ONLY:
    case ID_FLOCK_BLOCK:
        if (byKind == 3)
            RunFlockModeCommand(nID, key.dwID);
        return;
    case ID_FLOCK_INFO:
    case ID_FLOCK_MEMBERS:
    case ID_FLOCK_CARD:
    case ID_FLOCK_TRANSFER:
        if (byKind == 3)
            RunFlockSettingCommand(nID, key.dwID);
        return;
    case ID_ADD_FRIEND:
    case ID_BLACK_ADD_FRIEND:
        if (bUser)
            OnMenuStrange_AddFriend(key.dwID);
        return;
    case ID_USER_RECORDS:
        // The first argument tells the kinds of conversation apart: 0 for a user, 1 for a
        // discussion group and 2 for a flock.
        if (bUser)
            GetRecordsManagerWindow().ShowConversation(0, key.dwID);
        return;
    case ID_DISCUSS_RECORDS:
        if (byKind == 2)
            GetRecordsManagerWindow().ShowConversation(1, key.dwID);
        return;
    case ID_FLOCK_RECORDS:
        if (byKind == 3)
            GetRecordsManagerWindow().ShowConversation(2, key.dwID);
        return;
    default:
        // The rest open windows of the chat, flock and search subsystems.
        return;
    }
}

void CLatestTree::OnMenuStrange_AddFriend(uint32_t dwUserID)
{
    stAddRequestRelationUserCmd request;
    // This just sends the request; neither the tree nor the model changes here.
    request.dwUserID = dwUserID;
    im_context::SendToServer(&request, sizeof(request));
}

void CLatestTree::RemoveEntry(const stLatestKey& key)
{
    const uint8_t byKind = key.Kind();
    // Kinds 1 and 4 share the question about a contact. Cancelling leaves the key, the model and
    // the tree untouched.
    const wchar_t* pszQuestion = byKind == 2 ? kAskRemoveDiscuss : byKind == 3 ? kAskRemoveFlock : kAskRemoveUser;
    if (!AskOkCancel(this, pszQuestion))
        return;
    // The caller must pass a copy of the key: a reference into m_keys would dangle after this
    // line, yet dwID is read below.
    m_keys.erase(key.dwSerial);
    if (CRelationManager* pRelation = Model())
        pRelation->RemoveFromLatest(byKind, key.dwID);
    // Rebuilding also renumbers the serials, which closes the gap left by the erased key.
    UpdateTree();
}
