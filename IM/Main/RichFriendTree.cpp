/*
 * Shows the friend groups of the relation manager as a two-level tree: group nodes at the top,
 * users below. The model is the source of truth; methods here look a user up by ID, adjust his
 * items and usually end in AfterChange, which renews captions, counter and picture. Two indexes,
 * m_groupIndex and m_userIndex, lead from IDs to items and must change together with the tree.
 * Chats, tips, notices and head images go through Host(). Timers drive the flash of users coming
 * online and the delayed tips.
 */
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
#include <cwchar>

namespace {
using namespace friendtree;

// Set while the tree's window exists. OnDestroy and the destructor clear it only if it still
// points to their own object, so an old tree going away cannot unregister a newer one.
CRichFriendTree* g_pFriendTree = nullptr;

// Indexed by the flash phase, 0 to 3; phase 4 puts the item's own colours back.
const COLORREF kFlashColours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0), RGB(0, 128, 255)};
const COLORREF kNoItemColour = RGB(255, 255, 255);

std::wstring Decimal(uint32_t n)
{
    return std::to_wstring(n);
}

// Presence order of the lists: online, idle, busy, mute, away, the rest.
int PresenceRank(uint16_t wState)
{
    // The position in the table is the rank: state 6 gives 0 and state 4 gives 4. States not
    // listed, such as the 0 used for a user missing from the model, rank last with 5.
    static const uint16_t kOrder[] = {6, 3, 7, 5, 4};
    for (int i = 0; i < 5; ++i) {
        if (kOrder[i] == wState)
            return i;
    }
    return 5;
}

// "我的好友" first, the custom groups by their order, strangers and the
// black list last.
std::pair<int, int> GroupRank(const CFriendGroup* pGroup, uint16_t wGroupID)
{
    // Pairs compare by their first number, then by the second: a custom group of order 7 gives {1,
    // 7}, which comes after {0, n} and before the strangers' {2, 0}.
    if (wGroupID == RELATIONGROUPID_SYSTEM_STRANGER)
        return {2, 0};
    if (wGroupID == RELATIONGROUPID_SYSTEM_BLACKLIST)
        return {3, 0};
    if (wGroupID >= RELATIONGROUPID_CUSTOM_FIRST)
        return {1, pGroup ? pGroup->m_order : 0};
    return {0, wGroupID};
}

int Sign(long long n)
{
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

std::vector<uint32_t> MemberIDs(const CFriendGroup& group)
{
    std::vector<uint32_t> ids;
    for (const auto& m : group.GetUsers())
        ids.push_back(m.first);
    return ids;
}
} // namespace

CRichFriendTree* GetFriendTree()
{
    return g_pFriendTree;
}

BEGIN_MESSAGE_MAP(CRichFriendTree, wyRichTreeCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_FREEUI_RICHTREE_EDITCLOSED, OnLabelEdited)
    ON_MESSAGE(WM_FREEUI_RICHTREE_LEAFENTER, OnItemActivate)
END_MESSAGE_MAP()

CRichFriendTree::CRichFriendTree() = default;

CRichFriendTree::~CRichFriendTree()
{
    if (g_pFriendTree == this)
        g_pFriendTree = nullptr;
}

BOOL CRichFriendTree::Create(CWnd* pParent, const CRect& rc, UINT nID, CFriendTreeHost* pHost)
{
    // Stored before CreateEx, because WM_CREATE and other messages are handled inside that call
    // and may already need the host. A null pHost leaves the present one in place.
    if (pHost)
        m_pHost = pHost;
    return CreateEx(0, L"FreeRichTree", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc, pParent, nID);
}

int CRichFriendTree::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    g_pFriendTree = this;
    return wyRichTreeCtrl::OnCreate(lpCreateStruct);
}

void CRichFriendTree::OnDestroy()
{
    if (g_pFriendTree == this)
        g_pFriendTree = nullptr;
    wyRichTreeCtrl::OnDestroy();
}

void CRichFriendTree::MoveToRect(int x, int y, int cx, int cy)
{
    MoveWindow(x, y, cx, cy, TRUE);
    Invalidate();
}

bool CRichFriendTree::IsOnlineOnly() const
{
    const CUserParameter* pParam = CUserParameter::GetSingleton();
    // Without user parameters the answer is false, so the full list is shown.
    return pParam && pParam->m_nShowOnLineUser == 1;
}

bool CRichFriendTree::IsOffline()
{
    return Host().GetOwnState() == IMSTATE_OFFLINE;
}

bool CRichFriendTree::IsHiddenUser(const CIMUser* pUser) const
{
    return IsOnlineOnly() && IsShownOffline(pUser->m_state);
}

// -- items ------------------------------------------------------------------

std::wstring CRichFriendTree::UserText(uint32_t dwUserID)
{
    std::wstring name = Host().GetShowName(dwUserID);
    // A user without a show name appears under his number.
    return name.empty() ? Decimal(dwUserID) : name;
}

void CRichFriendTree::FillUserItem(Item* hItem, CIMUser* pUser, bool bText)
{
    // bText false leaves the name alone. Since the name is a sort key, callers passing true may
    // have to sort the group afterwards.
    if (bText)
        SetItemText(hItem, UserText(pUser->m_id).c_str());
    SetItemDescription(hItem, appFieldToWide(pUser->m_signature, sizeof(pUser->m_signature), CP_OEMCP).c_str());
    const int nHead = Host().GetHeadIndex(pUser->m_id, pUser->m_state);
    hItem->m_nBigImage = nHead;
    hItem->m_nSmallImage = nHead;
}

CRichFriendTree::Item* CRichFriendTree::InsertUserItem(Item* hGroup, CIMUser* pUser)
{
    const int nHead = Host().GetHeadIndex(pUser->m_id, pUser->m_state);
    Item* hItem = InsertItem(UserText(pUser->m_id).c_str(), appFieldToWide(pUser->m_signature, sizeof(pUser->m_signature), CP_OEMCP).c_str(),
                             nHead, nHead, hGroup, RTI_LAST);
    // Nothing is indexed when the insertion fails, so m_userIndex holds only items that exist.
    if (!hItem)
        return nullptr;
    hItem->m_dwData = pUser->m_id;
    // A user can be in several groups and then has one entry per group, each pairing his item with
    // its group node. emplace does not detect duplicates; callers check with FindUserItem first.
    m_userIndex.emplace(pUser->m_id, std::make_pair(hItem, hGroup));
    return hItem;
}

CRichFriendTree::Item* CRichFriendTree::FindUserItem(uint32_t dwUserID, Item* hGroup) const
{
    auto range = m_userIndex.equal_range(dwUserID);
    for (auto it = range.first; it != range.second; ++it) {
        // The ID alone is ambiguous for a user in several groups; the group node picks the right
        // item. A null group matches nothing.
        if (it->second.second == hGroup)
            return it->second.first;
    }
    return nullptr;
}

CRichFriendTree::Item* CRichFriendTree::FindGroupNode(uint16_t wGroupID) const
{
    auto it = m_groupIndex.find(wGroupID);
    return it == m_groupIndex.end() ? nullptr : it->second;
}

// Drops the pointers to an item held outside the tree. It has to run before DeleteItem, or the
// tips, the hit item and the index would keep pointing to freed memory.
void CRichFriendTree::ForgetItem(Item* hItem)
{
    if (m_hTipsItem == hItem)
        m_hTipsItem = nullptr;
    if (m_hHitItem == hItem)
        m_hHitItem = nullptr;
    for (auto it = m_userIndex.begin(); it != m_userIndex.end();) {
        // The second test makes this work for group nodes as well: forgetting one removes the
        // entries of the users below it.
        if (it->second.first == hItem || it->second.second == hItem)
            it = m_userIndex.erase(it);
        else
            ++it;
    }
}

// Does nothing if the user is not in that group or hGroup is null, so callers can pass the result
// of FindGroupNode unchecked.
void CRichFriendTree::RemoveUserItem(uint32_t dwUserID, Item* hGroup)
{
    Item* hItem = FindUserItem(dwUserID, hGroup);
    if (!hItem)
        return;
    ForgetItem(hItem);
    DeleteItem(hItem);
}

CRichFriendTree::Item* CRichFriendTree::InsertGroupNode(uint16_t wGroupID, const wchar_t* pszCaption)
{
    Item* hNode = InsertRootItem(pszCaption, 0, 1, RTI_LAST);
    if (!hNode)
        return nullptr;
    hNode->m_dwData = wGroupID;
    // Overwrites an existing entry for the same ID, so callers make sure first that the group has
    // no node.
    m_groupIndex[wGroupID] = hNode;
    return hNode;
}

CRichFriendTree::Item* CRichFriendTree::FindOrAddGroupNode(const char* pszName, uint16_t wGroupID)
{
    Item* hNode = FindGroupNode(wGroupID);
    if (!hNode) {
        // Only a starting caption: UpdateGroupCaptions below replaces it with name and counts when
        // the model knows the group.
        const std::wstring caption = pszName ? appFieldToWide(pszName, 33, CP_OEMCP) : L"未命名";
        hNode = InsertGroupNode(wGroupID, caption.c_str());
    }
    UpdateGroupCaptions();
    return hNode;
}

CRichFriendTree::Item* CRichFriendTree::InsertNewGroupNode(uint16_t wGroupID)
{
    Item* hStrangers = FindGroupNode(RELATIONGROUPID_SYSTEM_STRANGER);
    Item* hAfter = RTI_LAST;
    // A new group goes directly before the strangers. If they are the first node it becomes the
    // first one itself, and if they have no node it goes to the end.
    if (hStrangers) {
        Item* hPrev = GetNextItem(hStrangers, false);
        hAfter = hPrev ? hPrev : RTI_FIRST;
    }
    // The caption stays empty until UpdateGroupCaptions next runs.
    Item* hNode = InsertRootItem(L"", 0, 1, hAfter);
    if (!hNode)
        return nullptr;
    hNode->m_dwData = wGroupID;
    m_groupIndex[wGroupID] = hNode;
    return hNode;
}

void CRichFriendTree::DeleteGroupNode(uint16_t wGroupID)
{
    Item* hNode = FindGroupNode(wGroupID);
    if (!hNode)
        return;
    // Deleting the node takes its children with it, so each child is forgotten first; otherwise
    // m_hTipsItem or m_hHitItem could still point to one of them.
    for (Item* pChild : hNode->m_lstChildren)
        ForgetItem(pChild);
    ForgetItem(hNode);
    m_groupIndex.erase(wGroupID);
    DeleteItem(hNode);
}

void CRichFriendTree::SortGroup(Item* hGroup)
{
    if (!hGroup)
        return;
    TVSORTCB sort = {};
    sort.hParent = reinterpret_cast<HTREEITEM>(hGroup);
    sort.lpfnCompare = &CRichFriendTree::CompareUsers;
    SortChildrenCB(&sort);
}

// Orders by presence, then by displayed name, then by ID. The ID settles equal names, so the order
// does not change from one sort to the next. A user in state 6 named "Zoe" comes before one in
// state 7 named "Amy", because names count only within the same presence.
int CALLBACK CRichFriendTree::CompareUsers(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    const Item* a = reinterpret_cast<const Item*>(lParam1);
    const Item* b = reinterpret_cast<const Item*>(lParam2);
    const uint32_t idA = static_cast<uint32_t>(a->m_dwData);
    const uint32_t idB = static_cast<uint32_t>(b->m_dwData);
    const CIMUser* pA = ModelUser(idA);
    const CIMUser* pB = ModelUser(idB);
    const int rA = PresenceRank(pA ? pA->m_state : 0);
    const int rB = PresenceRank(pB ? pB->m_state : 0);
    if (rA != rB)
        return rA < rB ? -1 : 1;
    const int nText = Sign(wcscmp(a->m_strText.GetString(), b->m_strText.GetString()));
    if (nText)
        return nText;
    return idA == idB ? 0 : (idA < idB ? -1 : 1);
}

int CALLBACK CRichFriendTree::CompareGroups(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    const uint16_t idA = GroupOf(reinterpret_cast<const Item*>(lParam1));
    const uint16_t idB = GroupOf(reinterpret_cast<const Item*>(lParam2));
    CRelationManager* pRelation = Model();
    // A group missing from the model counts as order 0 among the custom ones; equal ranks are
    // settled by ID.
    const auto rA = GroupRank(pRelation ? pRelation->GetFriendGroup(idA) : nullptr, idA);
    const auto rB = GroupRank(pRelation ? pRelation->GetFriendGroup(idB) : nullptr, idB);
    if (rA != rB)
        return rA < rB ? -1 : 1;
    return idA == idB ? 0 : (idA < idB ? -1 : 1);
}

// -- building -------------------------------------------------------------

void CRichFriendTree::BuildGroup(uint16_t wGroupID, const wchar_t* pszName)
{
    CRelationManager* pRelation = Model();
    CFriendGroup* pGroup = pRelation ? pRelation->GetFriendGroup(wGroupID) : nullptr;
    Item* hNode = FindGroupNode(wGroupID);
    // A given name wins; with a null one the caption comes from the model's group.
    if (!hNode)
        hNode = pszName ? InsertGroupNode(wGroupID, pszName) : FindOrAddGroupNode(pGroup ? pGroup->m_name : nullptr, wGroupID);
    UpdateGroupCaptions();
    if (!pGroup || !hNode)
        return;
    // AddUser skips hidden users and those already in the node, so building a group again only
    // adds the missing ones.
    for (const auto& m : pGroup->GetUsers())
        AddUser(hNode, m.second);
    SortGroup(hNode);
}

void CRichFriendTree::InitTree()
{
    BuildGroup(RELATIONGROUPID_SYSTEM_FRIEND, L"我的好友");
    for (const CFriendGroup* pGroup : CustomGroupsByOrder())
        BuildGroup(pGroup->m_id, nullptr);
    // On a first build only the friends and custom groups exist at this point; strangers and black
    // list are then appended behind them. On a later call they take part in the sort, and
    // GroupRank keeps them last.
    TVSORTCB sort = {};
    sort.hParent = TVI_ROOT;
    sort.lpfnCompare = &CRichFriendTree::CompareGroups;
    SortChildrenCB(&sort);
    BuildGroup(RELATIONGROUPID_SYSTEM_STRANGER, L"陌生人");
    if (!FindGroupNode(RELATIONGROUPID_SYSTEM_BLACKLIST))
        BuildGroup(RELATIONGROUPID_SYSTEM_BLACKLIST, L"黑名单");
    // Has to come after all groups are built, because it goes through m_groupIndex.
    RestoreGroupExpandState();
    const CUserParameter* pParam = CUserParameter::GetSingleton();
    // The signature line is shown by default when there are no user parameters.
    m_bShowDescription = !pParam || pParam->m_nClassicsMode == 1;
    m_nViewMode = Host().IsSmallHeads() ? VIEW_SMALL : VIEW_BIG;
    AfterChange();
    if (m_hWnd)
        Invalidate();
}

void CRichFriendTree::RestoreGroupExpandState()
{
    const CUserParameter* pParam = CUserParameter::GetSingleton();
    // Without user parameters every group is collapsed.
    for (const auto& g : m_groupIndex)
        Expand(g.second, pParam && pParam->GetGroupExpandState(g.first) != 0);
}

void CRichFriendTree::SaveGroupExpandState()
{
    CUserParameter* pParam = CUserParameter::GetSingleton();
    if (!WY_CHECK(pParam, "pUserParameter"))
        return;
    CRelationManager* pRelation = Model();
    if (!pRelation)
        return;
    // Goes by the model's groups and skips those without a node, so their stored state stays as it
    // was.
    for (const auto& g : pRelation->GetFriendGroups()) {
        if (Item* hNode = FindGroupNode(g.first))
            pParam->SetGroupExpandState(g.first, hNode->m_bCollapsed ? 0 : 1);
    }
}

// -- updates ------------------------------------------------------------------

CRichFriendTree::Item* CRichFriendTree::AddUser(Item* hGroup, CIMUser* pUser)
{
    if (!hGroup || !pUser)
        return hGroup;
    // The same group node is returned whether the user was added, was hidden or was there already,
    // so the result does not tell if an item was inserted.
    if (IsHiddenUser(pUser) || FindUserItem(pUser->m_id, hGroup))
        return hGroup;
    InsertUserItem(hGroup, pUser);
    AfterChange();
    return hGroup;
}

void CRichFriendTree::AddNewUser(uint16_t wGroupID, uint32_t dwUserID)
{
    Item* hNode = FindGroupNode(wGroupID);
    CIMUser* pUser = ModelUser(dwUserID);
    if (!hNode || !pUser || IsHiddenUser(pUser))
        return;
    // The flash entry is taken off before the items change; ReflashWhenUnread at the end puts it
    // back if a chat is still unread.
    Host().FriendFlashNode_Remove(dwUserID);
    if (!FindUserItem(dwUserID, hNode))
        InsertUserItem(hNode, pUser);
    // Joining a regular group ends the user's time as a stranger or in the black list, so those
    // items go. Items in other regular groups stay.
    if (wGroupID != RELATIONGROUPID_SYSTEM_STRANGER && wGroupID != RELATIONGROUPID_SYSTEM_BLACKLIST) {
        RemoveUserItem(dwUserID, FindGroupNode(RELATIONGROUPID_SYSTEM_STRANGER));
        RemoveUserItem(dwUserID, FindGroupNode(RELATIONGROUPID_SYSTEM_BLACKLIST));
    }
    SortGroup(hNode);
    AfterChange();
    ReflashWhenUnread(dwUserID);
}

void CRichFriendTree::ReflashWhenUnread(uint32_t dwUserID)
{
    if (Host().HasUnreadChat(dwUserID))
        Host().FriendFlashNode_Add(dwUserID);
}

void CRichFriendTree::UpdateState(uint32_t dwUserID, bool bResort)
{
    CIMUser* pUser = ModelUser(dwUserID);
    CRelationManager* pRelation = Model();
    if (!pUser || !pRelation)
        return;
    std::vector<Item*> nodes;
    for (Item* p = GetChildItem(RTI_ROOT); p; p = GetNextItem(p, true))
        nodes.push_back(p);
    for (Item* hNode : nodes) {
        Item* hItem = FindUserItem(dwUserID, hNode);
        // Three cases per group: an item that must now be hidden is removed, an existing one is
        // refreshed, and in online-only mode a missing one is inserted where the model lists the
        // user as a member.
        if (hItem && IsHiddenUser(pUser)) {
            RemoveUserItem(dwUserID, hNode);
        } else if (hItem) {
            FillUserItem(hItem, pUser, false);
            InvalidateItem(hItem);
        } else if (IsOnlineOnly() && !IsShownOffline(pUser->m_state) && pRelation->GetUserInGroup(dwUserID, GroupOf(hNode))) {
            InsertUserItem(hNode, pUser);
        }
        if (bResort)
            SortGroup(hNode);
    }
    // Only the step from a state shown as offline to online counts as coming online. This follows
    // the loop because StartOnlineFlash reads the colours of the items, which may have been
    // inserted just now.
    if (pUser->m_state == IMSTATE_ONLINE && IsShownOffline(pUser->m_prevState)) {
        StartOnlineFlash(dwUserID);
        // The notice is for friends only and never for the own account, while the flash does its
        // own checks.
        if (pRelation->GetFriend(dwUserID) && dwUserID != Host().GetOwnID() && Host().AreOnlineNoticesAllowed())
            Host().ShowOnlineNotice(dwUserID);
    }
    AfterChange();
}

void CRichFriendTree::UpdateUserName(uint32_t dwUserID)
{
    const std::wstring text = UserText(dwUserID);
    auto range = m_userIndex.equal_range(dwUserID);
    std::vector<Item*> nodes;
    for (auto it = range.first; it != range.second; ++it) {
        SetItemText(it->second.first, text.c_str());
        nodes.push_back(it->second.second);
    }
    // The name is a sort key, so every group that holds the user is sorted again, but only after
    // all his items have the new text.
    for (Item* hNode : nodes)
        SortGroup(hNode);
    AfterChange();
}

void CRichFriendTree::RefreshUserItem(uint32_t dwUserID, bool bResort)
{
    CIMUser* pUser = ModelUser(dwUserID);
    if (!pUser)
        return;
    auto range = m_userIndex.equal_range(dwUserID);
    std::vector<Item*> nodes;
    for (auto it = range.first; it != range.second; ++it) {
        FillUserItem(it->second.first, pUser, true);
        nodes.push_back(it->second.second);
    }
    if (bResort) {
        for (Item* hNode : nodes)
            SortGroup(hNode);
    }
    AfterChange();
}

void CRichFriendTree::UpdateSign(uint32_t dwUserID)
{
    CIMUser* pUser = ModelUser(dwUserID);
    if (!pUser)
        return;
    auto range = m_userIndex.equal_range(dwUserID);
    for (auto it = range.first; it != range.second; ++it)
        SetItemDescription(it->second.first, appFieldToWide(pUser->m_signature, sizeof(pUser->m_signature), CP_OEMCP).c_str());
    // No sorting here: the signature is not a sort key.
    MarkForRepaint();
}

void CRichFriendTree::UpdateHeadImage(uint32_t dwUserID)
{
    CIMUser* pUser = ModelUser(dwUserID);
    if (!pUser)
        return;
    auto range = m_userIndex.equal_range(dwUserID);
    for (auto it = range.first; it != range.second; ++it) {
        // Renews the signature along with the head; false keeps the displayed name as it is.
        FillUserItem(it->second.first, pUser, false);
        InvalidateItem(it->second.first);
    }
}

void CRichFriendTree::DeleteItemsWhere(bool (*pred)(CRichFriendTree&, Item*))
{
    // Collected first and removed afterwards, because RemoveUserItem erases from m_userIndex and
    // would invalidate the iterator of this loop.
    std::vector<std::pair<uint32_t, Item*>> doomed;
    for (const auto& e : m_userIndex) {
        if (pred(*this, e.second.first))
            doomed.emplace_back(e.first, e.second.second);
    }
    for (const auto& d : doomed)
        RemoveUserItem(d.first, d.second);
}

void CRichFriendTree::UpdateTree()
{
    if (IsOnlineOnly()) {
        DeleteItemsWhere([](CRichFriendTree&, Item* p) {
            const CIMUser* pUser = ModelUser(static_cast<uint32_t>(p->m_dwData));
            // A user missing from the model is kept here, as his state is unknown.
            return pUser && IsShownOffline(pUser->m_state);
        });
    } else {
        for (const auto& e : m_userIndex) {
            const CIMUser* pUser = ModelUser(e.first);
            // Head 0 stands in for a user the model no longer has.
            const int nHead = pUser ? Host().GetHeadIndex(e.first, pUser->m_state) : 0;
            e.second.first->m_nBigImage = nHead;
            e.second.first->m_nSmallImage = nHead;
        }
    }
    SortGroup(GetChildItem(RTI_ROOT));
    AfterChange();
}

void CRichFriendTree::RefreshAllItems()
{
    for (const auto& e : m_userIndex) {
        if (CIMUser* pUser = ModelUser(e.first))
            FillUserItem(e.second.first, pUser, true);
    }
    UpdateGroupCaptions();
    UpdateContactCounter();
    SortGroup(GetChildItem(RTI_ROOT));
    MarkForRepaint();
}

void CRichFriendTree::ChangeShowModeByState()
{
    // Changing to online-only just removes items. The other direction has to bring back the users
    // who were hidden, which the rest of the method does.
    if (IsOnlineOnly()) {
        UpdateTree();
        return;
    }
    CRelationManager* pRelation = Model();
    if (!pRelation)
        return;
    // Group and member IDs are copied first, so the second loop does not walk the model's
    // containers while AddNewUser calls out to the host.
    std::vector<std::pair<uint16_t, std::vector<uint32_t>>> groups;
    for (const auto& g : pRelation->GetFriendGroups()) {
        if (g.first >= RELATIONGROUPID_CUSTOM_FIRST)
            FindOrAddGroupNode(g.second.m_name, g.first);
        groups.emplace_back(g.first, MemberIDs(g.second));
    }
    for (const auto& g : groups) {
        for (uint32_t dwUserID : g.second) {
            const CIMUser* pUser = ModelUser(dwUserID);
            // Users not shown as offline were visible in online-only mode too, so only the offline
            // ones have to be added. AddNewUser ignores groups without a node and does not insert
            // a user twice.
            if (pUser && IsShownOffline(pUser->m_state))
                AddNewUser(g.first, dwUserID);
        }
    }
    MarkForRepaint();
}

void CRichFriendTree::ApplyNameMode()
{
    for (const auto& e : m_userIndex) {
        // A user who has left the model keeps his old text instead of falling back to his number.
        if (ModelUser(e.first))
            SetItemText(e.second.first, UserText(e.first).c_str());
    }
    MarkForRepaint();
}

void CRichFriendTree::SetSmallHeads(bool bSmall)
{
    m_nViewMode = bSmall ? VIEW_SMALL : VIEW_BIG;
    MarkForRepaint();
}

void CRichFriendTree::SetClassicMode(bool bClassic)
{
    m_bShowDescription = bClassic;
    MarkForRepaint();
}

void CRichFriendTree::SelectUser(uint32_t dwUserID)
{
    // A user in several groups is selected in the topmost one; without an item the selection stays
    // unchanged.
    for (Item* hNode = GetChildItem(RTI_ROOT); hNode; hNode = GetNextItem(hNode, true)) {
        if (Item* hItem = FindUserItem(dwUserID, hNode)) {
            SelectItem(hItem);
            return;
        }
    }
}

void CRichFriendTree::DeleteUser(uint32_t dwUserID)
{
    // The group nodes are copied first, because RemoveUserItem erases the very entries this range
    // runs over.
    std::vector<Item*> nodes;
    auto range = m_userIndex.equal_range(dwUserID);
    for (auto it = range.first; it != range.second; ++it)
        nodes.push_back(it->second.second);
    for (Item* hNode : nodes) {
        // A chat with a stranger is temporary and is closed together with his item.
        if (GroupOf(hNode) == RELATIONGROUPID_SYSTEM_STRANGER)
            Host().CloseTempChat(dwUserID);
        RemoveUserItem(dwUserID, hNode);
    }
    AfterChange();
    Host().RefreshLatestTree();
}

void CRichFriendTree::RemoveUserFromGroupNode(uint32_t dwUserID, uint16_t wGroupID)
{
    RemoveUserItem(dwUserID, FindGroupNode(wGroupID));
    // Runs even if the user had no item in the tree, for example because online-only mode hid him.
    if (wGroupID == RELATIONGROUPID_SYSTEM_STRANGER)
        Host().CloseTempChat(dwUserID);
    AfterChange();
    Host().RefreshLatestTree();
}

void CRichFriendTree::SortTree()
{
    TVSORTCB sort = {};
    sort.hParent = TVI_ROOT;
    sort.lpfnCompare = &CRichFriendTree::CompareGroups;
    SortChildrenCB(&sort);
    MarkForRepaint();
}

void CRichFriendTree::ResortAllGroups()
{
    for (Item* hNode = GetChildItem(RTI_ROOT); hNode; hNode = GetNextItem(hNode, true))
        SortGroup(hNode);
    MarkForRepaint();
}

void CRichFriendTree::UpdateGroupCaptions()
{
    CRelationManager* pRelation = Model();
    if (!pRelation)
        return;
    for (const auto& g : pRelation->GetFriendGroups()) {
        Item* hNode = FindGroupNode(g.first);
        if (!hNode)
            continue;
        wchar_t szCounts[32];
        // Three of twelve members online gives " [3/12]". Both numbers come from the model, so
        // hidden users count towards the total in online-only mode too.
        swprintf(szCounts, 32, L" [%d/%d]", g.second.GetOnlineCount(), static_cast<int>(g.second.GetUsers().size()));
        SetItemText(hNode, (appFieldToWide(g.second.m_name, sizeof(g.second.m_name), CP_OEMCP) + szCounts).c_str());
    }
}

void CRichFriendTree::UpdateContactCounter()
{
    CRelationManager* pRelation = Model();
    if (!pRelation)
        return;
    int nOnline = 0;
    int nTotal = 0;
    for (const auto& g : pRelation->GetFriendGroups()) {
        // The black list does not count as contacts. The other groups are simply added up, so a
        // user in two of them counts twice.
        if (g.first == RELATIONGROUPID_SYSTEM_BLACKLIST)
            continue;
        nOnline += g.second.GetOnlineCount();
        nTotal += static_cast<int>(g.second.GetUsers().size());
    }
    Host().SetContactTabCount(nOnline, nTotal);
}

// The common last step of changes to users. Captions and counter both depend on presence and
// membership, so they are renewed together before the repaint.
void CRichFriendTree::AfterChange()
{
    UpdateGroupCaptions();
    UpdateContactCounter();
    MarkForRepaint();
}

void CRichFriendTree::MarkForRepaint()
{
    InvalidateEffective();
}

void CRichFriendTree::ToggleCollapseAll()
{
    if (m_bAllCollapsed) {
        UnCollapseAll();
        m_bAllCollapsed = 0;
        return;
    }
    m_lstDragCollapsed.clear();
    // Without a root, the list emptied just above serves as an empty set of nodes.
    CollapseAll(m_hRoot ? m_hRoot->m_lstChildren : m_lstDragCollapsed);
    if (m_hWnd)
        Invalidate();
    m_bAllCollapsed = 1;
}

// -- the online flash --------------------------------------------------------

void CRichFriendTree::StartOnlineFlash(uint32_t dwUserID)
{
    CRelationManager* pRelation = Model();
    // A user who is already flashing is not started again: the colours saved below would then be a
    // flash colour, and the item would keep it at the end.
    if (!Host().AreOnlineNoticesAllowed() || !pRelation || !pRelation->GetFriend(dwUserID) || m_onlineFlash.count(dwUserID))
        return;
    // White is kept as the colour to restore when the user has no item at this moment.
    stFlashEntry entry = {kNoItemColour, kNoItemColour, 0, 0};
    for (Item* hNode = GetChildItem(RTI_ROOT); hNode; hNode = GetNextItem(hNode, true)) {
        if (Item* hItem = FindUserItem(dwUserID, hNode)) {
            // One pair of colours is saved per user; with several items the last one found sets
            // it, and at the end all his items get that pair.
            entry.clrText = hItem->m_clrText;
            entry.clrDescription = hItem->m_clrDescription;
        }
    }
    m_onlineFlash[dwUserID] = entry;
    // All flashes share one timer. It is started only for the first of them; later users join the
    // running one.
    if (m_bFlashIdle) {
        m_bFlashIdle = 0;
        if (m_hWnd)
            SetTimer(TIMER_FLASH, kFlashStepMs, nullptr);
    }
}

void CRichFriendTree::SetUserColours(uint32_t dwUserID, COLORREF clrText, COLORREF clrDescription)
{
    auto range = m_userIndex.equal_range(dwUserID);
    for (auto it = range.first; it != range.second; ++it) {
        it->second.first->m_clrText = clrText;
        it->second.first->m_clrDescription = clrDescription;
    }
}

// A phase acts on the first tick of its 500 ms, so each colour shows for
// 500 ms from the flash's first tick on.
void CRichFriendTree::OnFlashTick()
{
    for (auto it = m_onlineFlash.begin(); it != m_onlineFlash.end();) {
        stFlashEntry& e = it->second;
        bool bDone = false;
        // Phases 0 to 3 set red, green, yellow and blue. On the fifth turn the saved colours
        // return and the entry is removed, so with 500 ms per phase a flash lasts about 2000 ms.
        if (e.nElapsed == 0) {
            if (e.byPhase < 4) {
                SetUserColours(it->first, kFlashColours[e.byPhase], kFlashColours[e.byPhase]);
            } else {
                SetUserColours(it->first, e.clrText, e.clrDescription);
                bDone = true;
            }
            ++e.byPhase;
        }
        // Returns to 0 when a phase is over, which lets the next tick act. The step should divide
        // the phase evenly: a step of 200 in a phase of 500 would run 200, 400, 100, 300, 0 and
        // take 1000 ms.
        e.nElapsed = (e.nElapsed + kFlashStepMs) % kFlashPhaseMs;
        // erase returns the next entry, so the loop can drop a finished flash and go on.
        it = bDone ? m_onlineFlash.erase(it) : std::next(it);
    }
    if (m_onlineFlash.empty()) {
        // Must be set when the timer stops, or StartOnlineFlash would take it for running and not
        // start it again.
        m_bFlashIdle = 1;
        if (m_hWnd)
            KillTimer(TIMER_FLASH);
    }
    if (m_hWnd)
        Invalidate();
}

void CRichFriendTree::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_FLASH:
        OnFlashTick();
        return;
    case TIMER_CHANNEL_WAIT:
        OnChannelWaitTick();
        return;
    case TIMER_TIPS:
        KillTimer(TIMER_TIPS);
        // A second has passed since the hover began: ForgetItem may have cleared the item in the
        // meantime, or the tree may have been hidden.
        if (m_hTipsItem && !m_bRightClickRunning && IsWindowVisible()) {
            CRect rc;
            GetActualClient(m_hTipsItem, rc);
            ClientToScreen(&rc);
            Host().ShowUserTips(static_cast<uint32_t>(m_hTipsItem->m_dwData), rc);
            m_bTipsShown = 1;
        }
        return;
    case TIMER_TIPS_HIDE:
        KillTimer(TIMER_TIPS_HIDE);
        Host().HideTips();
        m_bTipsShown = 0;
        // Clearing the item lets the same user bring up the tips again on the next hover.
        m_hTipsItem = nullptr;
        return;
    default:
        wyRichTreeCtrl::OnTimer(nIDEvent);
    }
}

void CRichFriendTree::OnMouseMove(UINT nFlags, CPoint point)
{
    // The base class goes first, so that the hover item read below belongs to this mouse position.
    wyRichTreeCtrl::OnMouseMove(nFlags, point);
    Item* hHover = m_hHoverItem;
    // Only a change to another user counts. Without the last test each move over the same item
    // would restart the wait, and the tips would appear only once the mouse rests.
    if (hHover && !hHover->m_bRoot && hHover != m_hTipsItem) {
        const E_CursorPos part = GetCursorPosEnum(hHover);
        if (part == CursorPos_Description || part == CursorPos_Image) {
            Host().HideTips();
            m_hTipsItem = hHover;
            // Setting the timer again with the same ID restarts it, so moving quickly across
            // several users shows the tips of the last one only.
            SetTimer(TIMER_TIPS, 1000, nullptr);
        }
    } else if (!hHover && m_bTipsShown) {
        SetTimer(TIMER_TIPS_HIDE, 1000, nullptr);
    }
}

// -- opening and dropping ---------------------------------------------------------

void CRichFriendTree::OnLButtonDblClk(UINT, CPoint point)
{
    // Without a root m_lstDragCollapsed is searched instead, as the reference needs some list to
    // bind to.
    std::list<Item*>& top = m_hRoot ? m_hRoot->m_lstChildren : m_lstDragCollapsed;
    OpenUserItem(GetItemFromPoint(top, point));
    Invalidate();
}

LRESULT CRichFriendTree::OnItemActivate(WPARAM wParam, LPARAM)
{
    OpenUserItem(reinterpret_cast<Item*>(wParam));
    return 0;
}

void CRichFriendTree::OpenUserItem(Item* hItem)
{
    // Group nodes and items without a user ID do not open anything.
    if (!hItem || hItem->m_bRoot || hItem->m_dwData == 0)
        return;
    const uint32_t dwUserID = static_cast<uint32_t>(hItem->m_dwData);
    // The group of the clicked item decides, so the notice appears only when the user is opened
    // from the black list node.
    if (hItem->m_hParent && GroupOf(hItem->m_hParent) == RELATIONGROUPID_SYSTEM_BLACKLIST) {
        Host().Notify(this, Decimal(dwUserID) + L"在您的黑名单中，不能发起会话。");
        return;
    }
    Host().OpenPrivateChat(dwUserID);
}

// Chooses the action by source and target group. The item itself is not moved here; the method
// called for the pair takes care of the change. Drops on the item's own group are ignored without
// a message.
void CRichFriendTree::OnDragItemToRoot(Item* hTargetRoot, Item* hDraggedItem)
{
    if (!hTargetRoot || !hDraggedItem || !hDraggedItem->m_hParent || hDraggedItem->m_hParent == hTargetRoot)
        return;
    const uint16_t wSource = GroupOf(hDraggedItem->m_hParent);
    const uint16_t wTarget = GroupOf(hTargetRoot);
    if (wSource == wTarget)
        return;
    const uint32_t dwUserID = static_cast<uint32_t>(hDraggedItem->m_dwData);
    // Checked before anything else that could start a change: while the own state is offline, all
    // moves between groups end in this notice.
    if (IsOffline()) {
        Host().Notify(this, L"用户转移失败。");
        return;
    }
    // A user has at most one item per group, so a second one is refused here.
    if (FindUserItem(dwUserID, hTargetRoot)) {
        Host().Notify(this, L"用户已存在于该分组中！");
        return;
    }
    // From the strangers, the black list is reached directly, while any other group goes through
    // RequestAddToGroup, because the user is not yet in a regular group.
    if (wSource == RELATIONGROUPID_SYSTEM_STRANGER) {
        if (wTarget == RELATIONGROUPID_SYSTEM_BLACKLIST)
            AddToBlackSheet(dwUserID);
        else
            RequestAddToGroup(dwUserID, wTarget);
    } else if (wSource == RELATIONGROUPID_SYSTEM_BLACKLIST) {
        if (wTarget == RELATIONGROUPID_SYSTEM_STRANGER)
            MoveBlackToStranger(dwUserID);
        else
            RequestAddToGroup(dwUserID, wTarget);
    } else if (wTarget == RELATIONGROUPID_SYSTEM_STRANGER) {
        MoveToStranger(dwUserID);
    } else if (wTarget == RELATIONGROUPID_SYSTEM_BLACKLIST) {
        AddToBlackSheet(dwUserID);
    } else {
        // Left over are moves between two regular groups, for example from "我的好友" to a custom one.
        MoveOrCopyFriend(dwUserID, wSource, wTarget, true);
    }
}
