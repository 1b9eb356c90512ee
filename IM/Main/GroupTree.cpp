/*
 * Keeps a tree window in step with the relation manager's flocks and discussion groups, and turns
 * clicks and menu commands on it into chat windows and server requests. InitTree builds the
 * discussion node first and then adds each group and flock; later the Add, Update and Delete
 * methods change single items, looked up by the id in m_dwData, where 0 marks the discussion node.
 * Names, counts and icons come from the model, so the model has to change before the tree is told.
 * A right click selects the item and shows its menu, and the chosen command comes back through
 * OnCommand. A flock whose data is out of date is first requested from the server, and
 * OnFlockReply then repeats the click.
 */
#include "IM/Main/GroupTree.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Main/ContactTreeSupport.h"
#include "IM/Main/ContextMenu.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Managers/DiscussGroupWindows.h"
#include "IM/Managers/RecordsManagerWindow.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/ShellServices/ShellServices.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/Log.h"

#include <cstdio>
#include <vector>

// Menu commands are missing here because they arrive through the OnCommand override.
BEGIN_MESSAGE_MAP(CGroupTree, wyRichTreeCtrl)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_FREEUI_RICHTREE_LEAFENTER, OnItemActivate)
END_MESSAGE_MAP()

namespace {
const wchar_t kFlockLimit[] = L"群已达上限，请退出一个群再进行创建。";
const wchar_t kOfflineDiscuss[] = L"您目前是离线状态，无法创建讨论组，请上线后再尝试操作。";
const wchar_t kOffline[] = L"您目前处于离线状态，请上线后再次尝试。";

using im_context::Model;

// The number comes from the model and not from the node's children, so it is right even before the
// matching item is inserted or deleted. Without a model it shows 0.
std::wstring NodeText()
{
    CRelationManager* pRelation = Model();
    wchar_t szText[64];
    swprintf(szText, 64, L"讨论组 [%u]", pRelation ? static_cast<unsigned>(pRelation->GetDiscussGroups().size()) : 0u);
    return szText;
}

// A null name gives the bare id; any other name is left to FieldOrID.
std::wstring NameOrNumber(const char* pszName, uint32_t dwID)
{
    return pszName ? FieldOrID(pszName, dwID) : std::to_wstring(static_cast<int>(dwID));
}

// Ticks the entry of a receive mode. The four modes stand in a row from nFirstPosition, so mode 3
// with a first position of 5 ticks 5 + 3 - 1 = 7. A mode outside 1 to 4 leaves all of them without
// a tick.
void MarkMode(stContextMenu& menu, int nMode, int nFirstPosition)
{
    if (nMode >= 1 && nMode <= 4)
        menu.icons[nFirstPosition + nMode - 1] = CGroupTree::kCheckIcon;
}
} // namespace

CGroupTree::CGroupTree() = default;
CGroupTree::~CGroupTree() = default;

// -- building ---------------------------------------------------------------------------

void CGroupTree::InitTree(bool bExpandDiscussNode)
{
    // The image list is made once and kept when the tree is initialised again. The order of the
    // loop is the order of the image indexes: 0 and 1 for the discussion node, then IMAGE_FLOCK
    // (2) and IMAGE_QUIET_FLOCK (3). A changed order would need those constants changed too.
    if (!m_rootImages.GetSafeHandle()) {
        m_rootImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
        if (HMODULE hPixbank = g_AppResources.hPixbank) {
            for (UINT nID : {338u, 337u, kFlockImageID, kQuietFlockImageID})
                CFreeUIHelper::AddImageListBitmap(&m_rootImages, hPixbank, nID);
        }
        SetRootImageList(&m_rootImages);
    }
    m_hDiscussGrp = InsertRootItem(NodeText().c_str(), 0, 1, RTI_LAST);
    if (!m_hDiscussGrp)
        return;
    // Data 0 is what tells this node from a flock in the sort, in OpenItem and in the menus.
    m_hDiscussGrp->m_dwData = 0;
    Expand(m_hDiscussGrp, bExpandDiscussNode);
    CRelationManager* pRelation = Model();
    if (!pRelation)
        return;
    // The groups can only be added once m_hDiscussGrp is set, since AddDiscussGroup asserts and
    // returns without it.
    for (const auto& group : pRelation->GetDiscussGroups())
        AddDiscussGroup(group.first, group.second.m_name);
    for (const auto& flock : pRelation->GetFlocks())
        AddFlock(flock.first, flock.second.m_name);
}

// Puts the smaller id first and data 0 behind everything. With A = 7 and B = 5 the result is 1 and
// A goes behind; with A = 5 and B = 0 it is -1, so the flock stays in front of the discussion
// node. Equal ids get no result of their own; the Add methods look for an existing item first,
// which keeps ids unique within a level.
int CALLBACK CGroupTree::MyCompareProc(LPARAM lItemA, LPARAM lItemB, LPARAM lParamSort)
{
    if (!lParamSort)
        appAssertReleaseReport("lParamSort", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    const uint32_t dwA = static_cast<uint32_t>(reinterpret_cast<wyRichTreeCtrlItem*>(lItemA)->m_dwData);
    const uint32_t dwB = static_cast<uint32_t>(reinterpret_cast<wyRichTreeCtrlItem*>(lItemB)->m_dwData);
    if (dwA == 0 || (dwB != 0 && dwB < dwA))
        return 1;
    return -1;
}

// Sorts the direct children of pParent, RTI_ROOT standing for the top level. The tree itself goes
// along as lParam because MyCompareProc asserts that it is not null.
void CGroupTree::SortLevel(wyRichTreeCtrlItem* pParent)
{
    TVSORTCB sort = {};
    sort.hParent = reinterpret_cast<HTREEITEM>(pParent);
    sort.lpfnCompare = &CGroupTree::MyCompareProc;
    sort.lParam = reinterpret_cast<LPARAM>(this);
    SortChildrenCB(&sort);
}

// A linear search that returns the first match. At the top level the id 0 finds the discussion
// node, so callers looking for a flock have to rule out 0 themselves.
wyRichTreeCtrlItem* CGroupTree::FindItem(wyRichTreeCtrlItem* pParent, uint32_t dwID)
{
    for (wyRichTreeCtrlItem* pItem = GetChildItem(pParent); pItem; pItem = GetNextItem(pItem, true))
        if (static_cast<uint32_t>(pItem->m_dwData) == dwID)
            return pItem;
    return nullptr;
}

void CGroupTree::UpdateDiscussRootText()
{
    if (m_hDiscussGrp)
        SetItemText(m_hDiscussGrp, NodeText().c_str());
}

// Adds the group, or renames its item when the id is already there, so a repeated notice makes no
// second item. The node's count is refreshed in both cases.
void CGroupTree::AddDiscussGroup(uint32_t dwGroupID, const char* pszName)
{
    const std::wstring text = NameOrNumber(pszName, dwGroupID);
    if (!m_hDiscussGrp) {
        appAssertReleaseReport("m_hDiscussGrp", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    UpdateDiscussRootText();
    if (wyRichTreeCtrlItem* pItem = FindItem(m_hDiscussGrp, dwGroupID)) {
        SetItemText(pItem, text.c_str());
        InvalidateEffective();
        return;
    }
    // The first group icon in both views.
    wyRichTreeCtrlItem* pItem = InsertItem(text.c_str(), L"", 0, 0, m_hDiscussGrp, RTI_LAST);
    if (!pItem)
        return;
    pItem->m_dwData = dwGroupID;
    // The new item was appended at the end; with a single child there is nothing to order.
    if (m_hDiscussGrp->m_lstChildren.size() > 1)
        SortLevel(m_hDiscussGrp);
    InvalidateEffective();
}

// Needs the group in the model as well as in the tree; when either is missing nothing changes.
void CGroupTree::UpdateDiscussGroupText(uint32_t dwGroupID)
{
    CRelationManager* pRelation = Model();
    CDiscussGroup* pGroup = pRelation ? pRelation->GetDiscussGroup(dwGroupID) : nullptr;
    wyRichTreeCtrlItem* pItem = m_hDiscussGrp ? FindItem(m_hDiscussGrp, dwGroupID) : nullptr;
    if (!pGroup || !pItem)
        return;
    // The tree draws its items' texts only when it paints.
    SetItemText(pItem, FieldOrID(pGroup->m_name, dwGroupID).c_str());
    InvalidateEffective();
}

// The node's text is refreshed even when no item was found. Its count drops only if the model has
// already let go of the group.
void CGroupTree::DeleteDiscussGroup(uint32_t dwGroupID)
{
    if (wyRichTreeCtrlItem* pItem = m_hDiscussGrp ? FindItem(m_hDiscussGrp, dwGroupID) : nullptr)
        DeleteItem(pItem);
    UpdateDiscussRootText();
    InvalidateEffective();
}

// Adds a flock at the top level, or only renames the item when the id is already there; its icon
// is then left to UpdateFlockIcons.
void CGroupTree::AddFlock(uint32_t dwFlockID, const char* pszName)
{
    const std::wstring text = NameOrNumber(pszName, dwFlockID);
    if (wyRichTreeCtrlItem* pItem = FindItem(RTI_ROOT, dwFlockID)) {
        SetItemText(pItem, text.c_str());
        return;
    }
    const int nImage = FlockImage(FlockByID(dwFlockID));
    // Inserting at the front keeps the discussion node last even before the level is sorted.
    wyRichTreeCtrlItem* pItem = InsertRootItem(text.c_str(), nImage, nImage, RTI_FIRST);
    if (!pItem)
        return;
    pItem->m_dwData = dwFlockID;
    // The map is keyed by the item pointer, so each entry has to go together with its item;
    // DeleteFlock sees to that.
    m_flockItems[pItem] = dwFlockID;
    if (m_hRoot && m_hRoot->m_lstChildren.size() > 1)
        SortLevel(RTI_ROOT);
    InvalidateEffective();
}

void CGroupTree::DeleteFlock(uint32_t dwFlockID)
{
    // Without the test for 0 the search would find the discussion node, and the node would be
    // deleted with all its groups.
    wyRichTreeCtrlItem* pItem = dwFlockID ? FindItem(RTI_ROOT, dwFlockID) : nullptr;
    if (!pItem)
        return;
    // Erased while the pointer is still valid as a key; after DeleteItem the map would hold a
    // dangling one.
    m_flockItems.erase(pItem);
    DeleteItem(pItem);
    InvalidateEffective();
}

void CGroupTree::UpdateFlockText(uint32_t dwFlockID)
{
    CFlock* pFlock = FlockByID(dwFlockID);
    wyRichTreeCtrlItem* pItem = dwFlockID ? FindItem(RTI_ROOT, dwFlockID) : nullptr;
    if (pFlock && pItem)
        SetItemText(pItem, FieldOrID(pFlock->m_name, dwFlockID).c_str());
}

// Sets the icon of each flock again from its receive mode and repaints once at the end. A flock of
// the model that has no item yet is passed over.
void CGroupTree::UpdateFlockIcons()
{
    CRelationManager* pRelation = Model();
    if (!pRelation)
        return;
    for (const auto& flock : pRelation->GetFlocks()) {
        wyRichTreeCtrlItem* pItem = FindItem(RTI_ROOT, flock.first);
        if (!pItem)
            continue;
        const int nImage = FlockImage(&flock.second);
        SetItemRootImage(pItem, nImage, nImage);
    }
    InvalidateEffective();
}

// A flock is quiet when bit 0 is clear and at least one of bits 1 to 3 is set. So 2, 4 and 8 give
// the quiet image, while 0, 1 and 3 give the normal one, as does a null flock.
int CGroupTree::FlockImage(const CFlock* pFlock)
{
    // A flock whose mode nobody kept still notifies of its messages.
    const uint32_t dwMode = pFlock ? pFlock->m_msgSetting : 0;
    return !(dwMode & 1) && (dwMode & 0xE) ? IMAGE_QUIET_FLOCK : IMAGE_FLOCK;
}

// -- opening ------------------------------------------------------------------------------

void CGroupTree::PopFlockChatDlg(wyRichTreeCtrlItem* pItem)
{
    // A null item and the discussion node both end here quietly. An item whose flock the model
    // doesn't know is reported instead, because the tree and the model have then drifted apart.
    const uint32_t dwFlockID = pItem ? static_cast<uint32_t>(pItem->m_dwData) : 0;
    if (!dwFlockID)
        return;
    CRelationManager* pRelation = Model();
    if (!pRelation || !pRelation->GetFlock(dwFlockID)) {
        appAssertReleaseReport("pFlock", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    CInfoManageHelper::PopFlockMessage(dwFlockID);
}

// The item's parent decides what is opened: a top-level item is a flock, or the discussion node,
// which opens nothing and gives false; anything below is a discussion group.
bool CGroupTree::OpenItem(wyRichTreeCtrlItem* pItem)
{
    if (!pItem || im_context::IsOffline())
        return false;
    if (GetParentItem(pItem) == RTI_ROOT) {
        if (!pItem->m_dwData)
            return false;
        PopFlockChatDlg(pItem);
        return true;
    }
    if (pItem->m_dwData)
        CInfoManageHelper::PopDiscussMessage(static_cast<uint32_t>(pItem->m_dwData));
    return true;
}

// Finds the item under a client point, or null. While the tree has no root yet, an empty list is
// searched instead.
wyRichTreeCtrlItem* CGroupTree::ItemAt(CPoint point)
{
    std::list<wyRichTreeCtrlItem*> none;
    return GetItemFromPoint(m_hRoot ? m_hRoot->m_lstChildren : none, point);
}

void CGroupTree::OnLButtonDblClk(UINT, CPoint point)
{
    // A double click that hits no item opens the selected one.
    wyRichTreeCtrlItem* pItem = ItemAt(point);
    OpenItem(pItem ? pItem : m_hSelItem);
}

LRESULT CGroupTree::OnItemActivate(WPARAM, LPARAM)
{
    OpenItem(m_hSelItem);
    return 0;
}

// -- menus ------------------------------------------------------------------------------------

void CGroupTree::OnRButtonDown(UINT, CPoint point)
{
    RightClick(point);
}

void CGroupTree::ShowPageMenu(CPoint ptScreen)
{
    stContextMenu menu;
    menu.nResource = MENU_BLANK;
    menu.ptScreen = ptScreen;
    // The two view entries stand at positions 2 (big heads) and 3 (small heads); the tick goes to
    // the current one.
    menu.icons[m_nViewMode == VIEW_SMALL ? 3 : 2] = kCheckIcon;
    const bool bOffline = im_context::IsOffline();
    for (UINT nID : {ID_FIND_FLOCK, ID_CREATE_FLOCK, ID_CREATE_DISCUSS})
        menu.Gray(nID, bOffline);
    ShowContextMenu(menu, this);
}

// Picks the menu by what lies under the point: empty space, a discussion group, the discussion
// node or a flock. The item is selected before its menu opens, because OnCommand falls back on the
// selection when no item is hovered.
void CGroupTree::RightClick(CPoint point)
{
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    wyRichTreeCtrlItem* pItem = ItemAt(point);
    if (!pItem) {
        ShowPageMenu(ptScreen);
        return;
    }
    const bool bOffline = im_context::IsOffline();
    stContextMenu menu;
    menu.ptScreen = ptScreen;
    if (GetParentItem(pItem) != RTI_ROOT) {
        SelectItem(pItem);
        menu.nResource = MENU_DISCUSS;
        CRelationManager* pRelation = Model();
        CDiscussGroup* pGroup = pRelation ? pRelation->GetDiscussGroup(static_cast<uint32_t>(pItem->m_dwData)) : nullptr;
        // The modes of this menu start at position 5, so mode 1 ticks 5 and mode 4 ticks 8. An
        // unknown group passes 0 and gets no tick.
        MarkMode(menu, pGroup ? static_cast<int>(pGroup->m_msgSetting) : 0, 5);
        for (UINT nID : {ID_DISCUSS_SEND, ID_DISCUSS_RENAME, ID_DISCUSS_QUIT})
            menu.Gray(nID, bOffline);
    } else if (!pItem->m_dwData) {
        SelectItem(pItem);
        menu.nResource = MENU_DISCUSS_NODE;
        menu.Gray(ID_CREATE_DISCUSS, bOffline);
    } else {
        SelectItem(pItem);
        // Both points are handed over: the screen point places the menu, the client point is kept
        // for repeating the click after a server reply.
        ShowFlockMenu(pItem, point, ptScreen);
        return;
    }
    ShowContextMenu(menu, this);
}

void CGroupTree::ShowFlockMenu(wyRichTreeCtrlItem* pItem, CPoint point, CPoint ptScreen)
{
    const uint32_t dwFlockID = static_cast<uint32_t>(pItem->m_dwData);
    CFlock* pFlock = FlockByID(dwFlockID);
    if (!pFlock)
        return;
    // The menu needs a current member list, since the own role picks the resource, and a known
    // receive mode for its tick. Whatever is missing is requested, possibly both at once, and no
    // menu is shown for now.
    const bool bStale = pFlock->m_version != pFlock->m_serverVersion;
    const int nLevel = pFlock->GetFlockLevel();
    const bool bNoLevel = nLevel < 1 || nLevel > 4;
    if (bStale || bNoLevel) {
        if (bStale) {
            const stRequestFlockMembersCmd members(dwFlockID, pFlock->m_version);
            im_context::SendToServer(&members, sizeof(members));
        }
        if (bNoLevel) {
            const stFlockIDCmd mode(44, dwFlockID);
            im_context::SendToServer(&mode, sizeof(mode));
        }
        // Only one flock is waited for at a time. A right click on another outdated flock replaces
        // it, and OnFlockReply then ignores the reply for the first.
        m_dwWaitingFlock = dwFlockID;
        m_ptWaiting = point;
        // The callback captures nothing and looks the panel up again when the reply comes, as the
        // tree may have lost its window by then.
        AwaitFlockReply(dwFlockID, [](uint32_t dwReplied, uint32_t) {
            CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton();
            if (pPanel && pPanel->m_flockPage.m_groupTree.GetSafeHwnd())
                pPanel->m_flockPage.m_groupTree.OnFlockReply(dwReplied);
        });
        return;
    }
    const uint32_t dwOwnID = im_context::MyID();
    const bool bOffline = im_context::IsOffline();
    stContextMenu menu;
    menu.ptScreen = ptScreen;
    // This is the list for an ordinary member; the creator and administrator branches replace it.
    // The creator gets dismiss and transfer in place of quit. The mode, picture and records
    // entries are in none of the lists and are not greyed here.
    std::vector<UINT> grayed = {ID_FLOCK_SEND, ID_FLOCK_INFO, ID_FLOCK_CARD, ID_FLOCK_QUIT};
    if (pFlock->IsCreator(dwOwnID)) {
        menu.nResource = MENU_CREATOR;
        grayed = {ID_FLOCK_SEND, ID_FLOCK_INFO, ID_FLOCK_MEMBERS, ID_FLOCK_CARD, ID_FLOCK_DISMISS, ID_FLOCK_TRANSFER};
    } else if (pFlock->IsAdmin(dwOwnID)) {
        menu.nResource = MENU_ADMIN;
        grayed = {ID_FLOCK_SEND, ID_FLOCK_INFO, ID_FLOCK_MEMBERS, ID_FLOCK_CARD, ID_FLOCK_QUIT};
    } else {
        menu.nResource = MENU_MEMBER;
    }
    // Positions: 1 send, 2 information, 3 the mode sub-menu, 4-7 the modes,
    // 8 separator, 9 pictures blocked, then the rest; the card entry follows
    // member management where there is one.
    MarkMode(menu, nLevel, 4);
    if (CFlockCmdHelper::RefusesPictures(*pFlock))
        menu.icons[9] = kCheckIcon;
    menu.icons[2] = kInfoIcon;
    menu.icons[menu.nResource == MENU_MEMBER ? 10 : 11] = kCardIcon;
    for (UINT nID : grayed)
        menu.Gray(nID, bOffline);
    ShowContextMenu(menu, this);
}

// Goes on only for the flock last waited for, so late or foreign replies don't pop up a menu.
void CGroupTree::OnFlockReply(uint32_t dwFlockID)
{
    if (!m_dwWaitingFlock || m_dwWaitingFlock != dwFlockID)
        return;
    // Cleared before the click is repeated, because RightClick may start a new wait, which
    // clearing afterwards would wipe out. The repeated click tests the point afresh, so the menu
    // belongs to the item that lies there now.
    m_dwWaitingFlock = 0;
    RightClick(m_ptWaiting);
}

// -- commands ---------------------------------------------------------------------------------

void CGroupTree::CreateFlock(CWnd* pOwner)
{
    // Every flock in the model counts towards the limit: with 19 the request goes out, with 20 the
    // box appears. Without a model there is nothing to count and the request is sent.
    CRelationManager* pRelation = Model();
    if (pRelation && pRelation->GetFlocks().size() >= kMaxFlocks) {
        NotifyBox(pOwner, kFlockLimit);
        return;
    }
    const stFlockIDCmd create(1, 0);
    im_context::SendToServer(&create, sizeof(create));
}

void CGroupTree::CreateDiscussGroup(CWnd* pOwner)
{
    if (im_context::IsOffline()) {
        NotifyBox(pOwner, kOfflineDiscuss);
        // Hands the focus back to the owner once the box is closed.
        if (pOwner && pOwner->GetSafeHwnd())
            pOwner->SetFocus();
        return;
    }
    GetDiscussGroupWindows().SelectContactPerson(pOwner, 0, 0);
}

void CGroupTree::FindFlock(CWnd* pOwner)
{
    if (im_context::IsOffline())
        NotifyBox(pOwner, kOffline);
    // The find window comes with the search subsystem.
}

BOOL CGroupTree::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    // The hovered item goes before the selected one. The id is 0 when there is neither, and also
    // for the discussion node, so the commands below have to cope with 0.
    wyRichTreeCtrlItem* pItem = m_hHoverItem ? m_hHoverItem : m_hSelItem;
    const uint32_t dwID = pItem ? static_cast<uint32_t>(pItem->m_dwData) : 0;
    switch (nID) {
    case ID_CREATE_FLOCK:
        CreateFlock(this);
        return TRUE;
    case ID_CREATE_DISCUSS:
        CreateDiscussGroup(this);
        return TRUE;
    case ID_FIND_FLOCK:
        FindFlock(this);
        return TRUE;
    case ID_FLOCK_SEND:
        // The state is tested again here, since the connection can be lost while the menu is open.
        if (!im_context::IsOffline())
            PopFlockChatDlg(pItem);
        return TRUE;
    case ID_FLOCK_QUIT:
        AskAndQuitFlock(this, dwID);
        return TRUE;
    case ID_BLOCK_PICTURES:
        CFlockCmdHelper::ToggleRefusePictures(dwID);
        return TRUE;
    case ID_FLOCK_NOTIFY:
    case ID_FLOCK_NO_NOTIFY:
    case ID_FLOCK_COUNT_ONLY:
    case ID_FLOCK_BLOCK:
        RunFlockModeCommand(nID, dwID);
        return TRUE;
    case ID_FLOCK_INFO:
    case ID_FLOCK_MEMBERS:
    case ID_FLOCK_CARD:
    case ID_FLOCK_TRANSFER:
        RunFlockSettingCommand(nID, dwID);
        return TRUE;
    case ID_TOGGLE_EXPAND:
        if (m_hSelItem && GetParentItem(m_hSelItem) == RTI_ROOT)
            Expand(m_hSelItem, IsExpend(m_hSelItem));
        return TRUE;
    case ID_BIG_HEADS:
        // Asks for a change only when the other view is current. The request goes to the shell
        // services; the tree doesn't switch its own view here.
        if (m_nViewMode == VIEW_SMALL)
            GetShellServices().RequestHeadMode(false);
        return TRUE;
    case ID_SMALL_HEADS:
        if (m_nViewMode != VIEW_SMALL)
            GetShellServices().RequestHeadMode(true);
        return TRUE;
    case ID_DISCUSS_QUIT:
    case ID_DISCUSS_NOTIFY:
    case ID_DISCUSS_NO_NOTIFY:
    case ID_DISCUSS_COUNT_ONLY:
    case ID_DISCUSS_BLOCK:
        RunDiscussGroupCommand(nID, dwID, this);
        return TRUE;
    case ID_DISCUSS_RENAME:
        if (!dwID)
            appAssertReleaseReport("gpID != 0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        else
            GetDiscussGroupWindows().ModifyDisGrpName(this, dwID);
        return TRUE;
    case ID_FLOCK_RECORDS:
        // The first argument is the kind of conversation, 2 for a flock and 1 for a discussion
        // group below. Id 0 names no conversation and opens nothing.
        if (dwID)
            GetRecordsManagerWindow().ShowConversation(2, dwID);
        return TRUE;
    case ID_DISCUSS_RECORDS:
        if (dwID)
            GetRecordsManagerWindow().ShowConversation(1, dwID);
        return TRUE;
    default:
        // The flock transfer opens a window of the flock subsystem still
        // to come.
        return wyRichTreeCtrl::OnCommand(wParam, lParam);
    }
}
