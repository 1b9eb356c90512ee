/*
 * Shows a voice channel's hall, two levels of sub-channels and their members as a tree, where each
 * item points at its entry in m_channels or m_members. Counts and places are read from the channel
 * model, so the model has to change before the tree is told. Joins, moves and leaves can be queued
 * and applied in one timed batch, while server replies about creating, deleting and entering
 * channels act at once. Mouse messages drive two delayed hints through one-shot timers: the member
 * card and the full text of a clipped channel name.
 */
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"

#include "FreeUI/FreeUIInput.h"
#include "FreeUI/SkinMenu.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/RelationCmd.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {
const size_t kChannelNameChars = 40;
const size_t kNickChars = 32;
// Guests and visitors see the reception sub-channel scrolled into view.
const uint8_t kGuestPower = 6;
const UINT kTreeControlID = 1539;
const int kIconSize = 18;

using channel_context::ChannelModel;
using im_context::MyID;

// Staff kinds 1, 3 and 2 head the members in that order.
int StaffClass(uint8_t byStaffKind)
{
    switch (byStaffKind) {
    case STAFF_SUPER_ADMIN:
        return 0;
    case STAFF_OFFICIAL_ADMIN:
        return 1;
    case STAFF_CUSTOMER_SERVICE:
        return 2;
    default:
        return 3;
    }
}

// Compares without subtracting, so large unsigned ids cannot wrap: 1 against 4000000000 gives -1.
template <class T>
int Compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Channels with an order come first, by it; the others by creation time.
int CompareChannels(const SubChannel* pA, const SubChannel* pB)
{
    // False compares below true, so a missing record sorts after a found one; two missing records
    // tie and UserSortFunc falls back on their ids.
    if (!pA || !pB)
        return Compare(pA == nullptr, pB == nullptr);
    // Orders 5 and 0 give -1 whatever the creation times, orders 5 and 2 give 1, and two zero
    // orders leave the older channel first.
    if ((pA->wOrder != 0) != (pB->wOrder != 0))
        return pA->wOrder != 0 ? -1 : 1;
    if (pA->wOrder != 0)
        return Compare(pA->wOrder, pB->wOrder);
    return Compare(pA->dwCreated, pB->dwCreated);
}

// A tree without a window: every part of a window is absent.
IChannelMemberTreeHost s_noHost;
} // namespace

BEGIN_MESSAGE_MAP(CChannelMemberTree, wyCommonTreeCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND_RANGE(33151, 33423, OnMenuRange)
END_MESSAGE_MAP()

CChannelMemberTree::CChannelMemberTree(IChannelMemberTreeHost* pHost, IWYNetworkIO* pNet)
    : m_pHost(pHost ? pHost : &s_noHost), m_pNet(pNet)
{
}

CChannelMemberTree::~CChannelMemberTree()
{
    m_pendingRemovals.clear();
    m_members.clear();
    m_channels.clear();
}

int CChannelMemberTree::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return wyCommonTreeCtrl::OnCreate(lpCreateStruct);
}

void CChannelMemberTree::OnDestroy()
{
    // The timers are bound to m_hWnd, so they are stopped before the base class handles the
    // destruction. Clearing the flag matters as well: left set, it would keep ArmDeferredTimer
    // from starting a timer for a later window.
    FreeUIInput().KillTimer(m_hWnd, TIMER_DEFERRED);
    m_bDeferredTimer = false;
    for (UINT_PTR nID : {TIMER_MEMBER_TIPS, TIMER_TIPS_LEAVE, TIMER_FULL_TEXT})
        FreeUIInput().KillTimer(m_hWnd, nID);
    StopLayoutTimer();
    wyCommonTreeCtrl::OnDestroy();
}

// -- texts, images, order ------------------------------------------------------

std::wstring CChannelMemberTree::ChannelText(const CVoiceChannel& model, const SubChannel& record)
{
    // The longest text a 32-bit count can give, "(-2147483648)", takes 13 characters and the
    // terminator, so 24 are enough.
    wchar_t szCount[24];
    swprintf(szCount, 24, L"(%d)", static_cast<int>(model.GetTotalMemberCount(record)));
    return appFieldToWide(record.szName, kChannelNameChars, CP_OEMCP) + szCount;
}

std::wstring CChannelMemberTree::MemberText(const ChannelMember& member)
{
    // A member whose nickname is empty is shown by his number, so his row is not blank and still
    // has a text to sort by.
    if (member.szNickName[0] == '\0')
        return std::to_wstring(static_cast<int>(member.dwUserID));
    return appFieldToWide(member.szNickName, kNickChars, CP_OEMCP);
}

// Only kind byte 1 asks for a password; the server's other values show as
// an open sub-channel.
std::pair<int, int> CChannelMemberTree::ChannelImages(const SubChannel& record, bool bHasChildren)
{
    // The pair holds the collapsed image first and the expanded one second. The hall is decided
    // before the password, so it keeps its own image even with a password set; only an open
    // channel with children has two different images.
    if (record.wID == 0)
        return {IMAGE_HALL, IMAGE_HALL};
    if (record.byPassword == 1)
        return {IMAGE_PASSWORD, IMAGE_PASSWORD};
    return bHasChildren ? std::make_pair(static_cast<int>(IMAGE_WITH_CHILDREN), static_cast<int>(IMAGE_OPEN))
                        : std::make_pair(static_cast<int>(IMAGE_EMPTY), static_cast<int>(IMAGE_EMPTY));
}

int CChannelMemberTree::RoleIcon(const CVoiceChannel& model, const ChannelMember& member, bool bSpeakingVariant)
{
    const CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    if (!pHeads)
        return 0;
    // The speaking form needs all three: the caller asks for it, the model allows his voice, and
    // his speaking byte is exactly 1. ShowQuietRole passes false to get the plain role icon
    // whatever the other two say.
    const bool bSpeaking = bSpeakingVariant && model.IsMemberVoiceAllowed(&member) && member.bySpeaking == 1;
    const bool bRefused = member.byVoiceRefused != 0 || member.byTextRefused != 0;
    return pHeads->GetVoiceMemberIconIndex(member.byState, member.byStaffKind, member.byIconRow, member.byPower, bSpeaking, bRefused);
}

// Orders two siblings: members stand before sub-channels, members go by staff class, then lower
// power value, then text, and channels by CompareChannels. The keys come from the item data rather
// than the model, so byValue must be refreshed before a sort. For example, a customer service
// member with power 9 still precedes an ordinary member with power 1. The final comparison by id
// keeps the order stable between equal entries.
int CALLBACK CChannelMemberTree::UserSortFunc(LPARAM lItem1, LPARAM lItem2, LPARAM)
{
    const auto* pA = reinterpret_cast<const wyCommonTreeCtrlItem*>(lItem1);
    const auto* pB = reinterpret_cast<const wyCommonTreeCtrlItem*>(lItem2);
    const auto* pDataA = reinterpret_cast<const stMemberTreeItemData*>(pA->m_dwData);
    const auto* pDataB = reinterpret_cast<const stMemberTreeItemData*>(pB->m_dwData);
    if (!pDataA || !pDataB)
        return Compare(pDataA == nullptr, pDataB == nullptr);
    if (pDataA->byKind != pDataB->byKind)
        return pDataA->byKind == stMemberTreeItemData::KIND_MEMBER ? -1 : 1;
    int n = 0;
    if (pDataA->byKind == stMemberTreeItemData::KIND_CHANNEL) {
        const CMainVoiceChannel* pModel = ChannelModel();
        if (pModel)
            n = CompareChannels(pModel->FindSubChannel(static_cast<uint16_t>(pDataA->dwID)),
                                pModel->FindSubChannel(static_cast<uint16_t>(pDataB->dwID)));
    } else {
        n = Compare(StaffClass(pDataA->bySecond), StaffClass(pDataB->bySecond));
        if (n == 0)
            n = Compare(pDataA->byValue, pDataB->byValue);
        if (n == 0) {
            const int nText = wcscmp(pA->m_strText.GetString(), pB->m_strText.GetString());
            n = nText < 0 ? -1 : (nText > 0 ? 1 : 0);
        }
    }
    return n != 0 ? n : Compare(pDataA->dwID, pDataB->dwID);
}

// -- building ------------------------------------------------------------------

void CChannelMemberTree::InitMemberListTree(bool bRebuild)
{
    // Builds the whole tree from the model and expects it to be empty: a hall entry left in
    // m_channels makes InsertChannelItem return null and the build stops at once. Items go in
    // unsorted and each list is sorted once when complete, which avoids a sort per insertion. With
    // bRebuild set, neither the microphone mode is applied again nor the view scrolled, so a
    // rebuild does not disturb the user.
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    wyCommonTreeCtrlItem* hHall = InsertChannelItem(CTI_ROOT, pModel->m_hall, false);
    if (!hHall)
        return;
    m_hHall = hHall;
    InsertRecordMembers(m_hHall, pModel->m_hall, bRebuild);
    for (const auto& first : pModel->m_hall.children) {
        wyCommonTreeCtrlItem* hFirst = InsertChannelItem(m_hHall, first.second, false);
        if (!hFirst)
            continue;
        for (const auto& second : first.second.children) {
            if (wyCommonTreeCtrlItem* hSecond = InsertChannelItem(hFirst, second.second, false)) {
                InsertRecordMembers(hSecond, second.second, bRebuild);
                SortChildItems(hSecond);
            }
        }
        InsertRecordMembers(hFirst, first.second, bRebuild);
        SortChildItems(hFirst);
    }
    // Set after the children are in, because MarkHasChildren leaves the hall alone and the hall
    // must stand open for its channels to show.
    m_hHall->m_bCollapsed = false;
    m_hHall->m_nImage = IMAGE_OPEN;
    SortChildItems(m_hHall);
    Refresh();
    if (bRebuild || m_wReceptionChannel == 0)
        return;
    wyCommonTreeCtrlItem* hReception = FindChannelItem(m_wReceptionChannel);
    const ChannelMember* pMe = pModel->GetMyMember();
    if (hReception && pMe && pMe->byPower > kGuestPower && GetSafeHwnd())
        ScrollToItem(hReception);
}

void CChannelMemberTree::InsertRecordMembers(wyCommonTreeCtrlItem* hChannel, const SubChannel& record, bool bSkipModeChange)
{
    // Members are added without sorting and without removing an earlier item, so a member already
    // in m_members keeps his present place and is skipped.
    for (const auto& member : record.members)
        AddUserToTree(hChannel, &member.second, false, false, bSkipModeChange);
}

void CChannelMemberTree::Forget()
{
    // Drops the handles and both maps but leaves the items themselves. Their m_dwData pointed into
    // those maps, so no item's data may be read between this call and the deletion that follows in
    // ResetItems.
    m_hHall = nullptr;
    m_hMyItem = nullptr;
    m_hCreating = nullptr;
    m_members.clear();
    m_channels.clear();
}

void CChannelMemberTree::ClearAll()
{
    ResetItems();
    // The hover handles would otherwise point at items just deleted, and a tips timer still
    // running would use them; both timer handlers test for null.
    m_hTipsItem = nullptr;
    m_hFullTextItem = nullptr;
    Refresh();
}

void CChannelMemberTree::ResetItems()
{
    Forget();
    if (m_hRoot) {
        // The top items are copied into a list of their own first, because DeleteItem may change
        // the lists being walked.
        std::list<wyCommonTreeCtrlItem*> tops = m_hRoot->m_listGroups;
        tops.insert(tops.end(), m_hRoot->m_listItems.begin(), m_hRoot->m_listItems.end());
        for (wyCommonTreeCtrlItem* p : tops)
            DeleteItem(p);
    }
}

// -- deferred updates ---------------------------------------------------------

void CChannelMemberTree::QueueNewMember(const ChannelMember& member)
{
    // A removal still waiting for this member is withdrawn, since the batch runs removals last.
    // Leave then join within one batch would otherwise end with him deleted; join then leave keeps
    // its removal and correctly ends with him gone.
    m_pendingAdds.push_back(member);
    m_pendingRemovals.erase(std::remove(m_pendingRemovals.begin(), m_pendingRemovals.end(), member.dwUserID), m_pendingRemovals.end());
    ArmDeferredTimer();
}

void CChannelMemberTree::PushPendingID(uint32_t dwUserID)
{
    m_pendingRemovals.push_back(dwUserID);
    ArmDeferredTimer();
}

void CChannelMemberTree::QueueMemberMove(uint32_t dwUserID, uint16_t wTarget)
{
    m_pendingMoves.emplace_back(dwUserID, wTarget);
    ArmDeferredTimer();
}

void CChannelMemberTree::ArmDeferredTimer()
{
    // One timer serves everything queued until it fires. Without a window the updates just wait,
    // and if SetTimer fails the flag stays false, so in both cases the next queued update tries
    // again.
    if (m_bDeferredTimer || !m_hWnd)
        return;
    m_bDeferredTimer = FreeUIInput().SetTimer(m_hWnd, TIMER_DEFERRED, kDeferredMs) != 0;
}

void CChannelMemberTree::ApplyDeferredUpdates()
{
    // Each queue is swapped into a local before it is walked, so an update queued meanwhile goes
    // to the next batch instead of disturbing the loop. Additions come first because a move needs
    // an existing item, and removals last so that a member who joined and left does not remain.
    std::deque<ChannelMember> adds;
    adds.swap(m_pendingAdds);
    for (const ChannelMember& member : adds)
        AddMemberItem(member);
    std::deque<std::pair<uint32_t, uint16_t>> moves;
    moves.swap(m_pendingMoves);
    for (const auto& move : moves)
        MoveMember(move.first, move.second);
    std::vector<uint32_t> removals;
    removals.swap(m_pendingRemovals);
    for (uint32_t dwUserID : removals)
        RemoveMemberItem(dwUserID);
}

// -- items ----------------------------------------------------------------------

wyCommonTreeCtrlItem* CChannelMemberTree::InsertChannelItem(wyCommonTreeCtrlItem* hParent, const SubChannel& record, bool bSort)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel || !hParent)
        return nullptr;
    // A channel id has at most one item; a second insertion returns null, which callers must take
    // as "nothing added" and not as the existing item.
    if (m_channels.count(record.wID))
        return nullptr;
    const std::pair<int, int> images = ChannelImages(record, !record.members.empty() || !record.children.empty());
    // ChannelImages gives the collapsed image first, while the expanded one is passed first here,
    // hence the swapped pair.
    wyCommonTreeCtrlItem* hItem = InsertRootItem(ChannelText(*pModel, record).c_str(), images.second, images.first, hParent);
    if (!hItem)
        return nullptr;
    // The item keeps a pointer to this map entry, not a copy, so the entry has to exist for as
    // long as the item's data may be read. byValue holds the password kind, which the image
    // helpers below consult.
    stMemberTreeItemData& data = m_channels[record.wID];
    data.byKind = stMemberTreeItemData::KIND_CHANNEL;
    data.byValue = record.byPassword;
    data.dwID = record.wID;
    data.pItem = hItem;
    hItem->m_dwData = reinterpret_cast<DWORD_PTR>(&data);
    MarkHasChildren(hParent);
    // Id 0 means that no reception channel is set and is also the hall's id, so it is excluded.
    // The reception channel gets its own colour and is opened together with its parent, otherwise
    // scrolling to it would lead to a hidden row.
    if (record.wID != 0 && record.wID == m_wReceptionChannel) {
        hItem->m_clrText = kReceptionColour;
        hItem->m_bCollapsed = false;
        if (hParent != CTI_ROOT)
            hParent->m_bCollapsed = false;
    } else {
        hItem->m_clrText = record.dwItemColour;
    }
    if (bSort && hParent != CTI_ROOT)
        ResortParent(hItem);
    return hItem;
}

void CChannelMemberTree::AddSubChannelItem(const SubChannel& record)
{
    // Level 2 channels hang directly under the hall, deeper ones under wParentID. If the parent
    // has no item the channel is left out of the tree.
    wyCommonTreeCtrlItem* hParent = record.byLevel == 2 ? m_hHall : FindChannelItem(record.wParentID);
    if (hParent)
        InsertChannelItem(hParent, record, true);
}

bool CChannelMemberTree::IsSubChannelItem(const wyCommonTreeCtrlItem* hItem) const
{
    // The hall is a channel with id 0 and gives false here, which is how it escapes the image
    // changes of MarkHasChildren and MarkIfEmpty.
    const stMemberTreeItemData* pData = ItemData(hItem);
    return pData && pData->byKind == stMemberTreeItemData::KIND_CHANNEL && pData->dwID != 0;
}

void CChannelMemberTree::MarkHasChildren(wyCommonTreeCtrlItem* hChannel)
{
    const stMemberTreeItemData* pData = ItemData(hChannel);
    // A password channel (kind 1) keeps its lock image with or without children. The pointer is
    // used only after IsSubChannelItem has shown it is not null.
    if (IsSubChannelItem(hChannel) && pData->byValue != 1) {
        hChannel->m_nCollapsedImage = IMAGE_WITH_CHILDREN;
        hChannel->m_nExpandedImage = IMAGE_OPEN;
    }
}

void CChannelMemberTree::MarkIfEmpty(wyCommonTreeCtrlItem* hChannel)
{
    const stMemberTreeItemData* pData = ItemData(hChannel);
    // Looks at the item's own lists and not the model, so it has to run after the departing item
    // has been deleted.
    if (IsSubChannelItem(hChannel) && pData->byValue != 1 && hChannel->m_listItems.empty() && hChannel->m_listGroups.empty()) {
        hChannel->m_nCollapsedImage = IMAGE_EMPTY;
        hChannel->m_nExpandedImage = IMAGE_EMPTY;
    }
}

void CChannelMemberTree::AddUserToTree(wyCommonTreeCtrlItem* hChannel, const ChannelMember* pMember, bool bSort, bool bRemoveFirst,
                                       bool bSkipModeChange)
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel || !pMember || !hChannel)
        return;
    // The old item is removed before the duplicate test, so a known member is placed afresh.
    // Without bRemoveFirst the test below leaves him where he is.
    if (bRemoveFirst)
        RemoveMemberItem(pMember->dwUserID);
    if (m_members.count(pMember->dwUserID))
        return;
    // A re-sort is needed only when he may stand above the first member.
    bool bResort = false;
    if (bSort && hChannel != CTI_ROOT) {
        const stMemberTreeItemData* pFirst = hChannel->m_listItems.empty() ? nullptr : ItemData(hChannel->m_listItems.front());
        // A staff member always causes a sort. Otherwise the first member's power decides: joining
        // with 3 where the first has 5 sorts the list if 3 is below POWER_VISITOR, joining with 5
        // where the first has 3 does not.
        bResort = (pMember->byStaffKind >= STAFF_SUPER_ADMIN && pMember->byStaffKind <= STAFF_OFFICIAL_ADMIN) ||
                  (pMember->byPower < POWER_VISITOR && pFirst && pFirst->byValue > pMember->byPower);
    }
    wyCommonTreeCtrlItem* hItem = InsertItem(COMMONTREE_MASK_TEXT | COMMONTREE_MASK_IMAGE | COMMONTREE_MASK_HEAD,
                                             MemberText(*pMember).c_str(), -1, RoleIcon(*pModel, *pMember, true), true, hChannel);
    if (!hItem)
        return;
    // As with channels, the item points into the map. Power and staff kind are stored as sort
    // keys, so UserSortFunc need not look the member up.
    stMemberTreeItemData& data = m_members[pMember->dwUserID];
    data.byKind = stMemberTreeItemData::KIND_MEMBER;
    data.byValue = pMember->byPower;
    data.bySecond = pMember->byStaffKind;
    data.dwID = pMember->dwUserID;
    data.pItem = hItem;
    hItem->m_dwData = reinterpret_cast<DWORD_PTR>(&data);
    if (pModel->IsMemberSpeaking(pMember))
        hItem->m_nImage = IMAGE_SPEAKING;
    MarkHasChildren(hChannel);
    if (bResort)
        SortChildItems(hChannel);
    // The rest concerns the user's own item: it is remembered, and his channel's microphone mode
    // is applied to the window. Level 1 means the hall, whose record is taken directly instead of
    // by sub-channel id.
    if (pMember->dwUserID != MyID())
        return;
    m_hMyItem = hItem;
    if (bSkipModeChange)
        return;
    const SubChannel* pRecord = pMember->byLevel == 1 ? &pModel->m_hall : pModel->FindSubChannel(pMember->wSubChannelID);
    if (pRecord)
        m_pHost->ApplyChannelMode(pRecord->byMicMode);
}

wyCommonTreeCtrlItem* CChannelMemberTree::ChannelItemOf(const ChannelMember& member) const
{
    return member.byLevel == 1 ? m_hHall : FindChannelItem(member.wSubChannelID);
}

void CChannelMemberTree::AddMemberItem(const ChannelMember& member)
{
    // The channel is looked up before anything is removed, so a member whose channel has no item
    // keeps his old item, if he has one.
    wyCommonTreeCtrlItem* hChannel = ChannelItemOf(member);
    if (!hChannel)
        return;
    AddUserToTree(hChannel, &member, true, true, false);
    UpdateChannelText(member.wSubChannelID);
}

void CChannelMemberTree::RemoveMemberItem(uint32_t dwUserID)
{
    wyCommonTreeCtrlItem* hItem = FindMemberItem(dwUserID);
    if (!hItem)
        return;
    // The parent and its data are fetched now, as they cannot be reached through hItem once it is
    // deleted.
    wyCommonTreeCtrlItem* hChannel = hItem->m_hParent;
    const stMemberTreeItemData* pChannel = ItemData(hChannel);
    // Handles to the item are cleared before it is deleted. When AddUserToTree re-adds the user
    // himself, it sets m_hMyItem again to the new item.
    if (hItem == m_hMyItem)
        m_hMyItem = nullptr;
    if (hItem == m_hTipsItem)
        m_hTipsItem = nullptr;
    DeleteItem(hItem);
    m_members.erase(dwUserID);
    if (pChannel) {
        // The count shown comes from the model, so the text is right only if the model already
        // knows he has gone. The recent speakers are touched only when he leaves the channel the
        // user is in, with the channel window open.
        UpdateChannelText(static_cast<uint16_t>(pChannel->dwID));
        const CMainVoiceChannel* pModel = ChannelModel();
        const ChannelMember* pMe = pModel ? const_cast<CMainVoiceChannel*>(pModel)->GetMyMember() : nullptr;
        if (pMe && pMe->wSubChannelID == pChannel->dwID && m_pHost->IsChannelWindowOpen())
            m_pHost->RemoveRecentSpeaker(dwUserID);
    }
    MarkIfEmpty(hChannel);
    RequestRelayout();
}

bool CChannelMemberTree::MoveMember(uint32_t dwUserID, uint16_t wTarget)
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return false;
    // When the user himself changes channel, those who spoke last are marked silent first, because
    // the recent speaker list is emptied right after and would no longer tell whose icons to
    // reset.
    if (dwUserID == MyID() && m_pHost->IsChannelWindowOpen()) {
        for (uint32_t dwSpeaker : m_pHost->RecentSpeakers()) {
            if (ChannelMember* pSpeaker = pModel->FindMember(dwSpeaker)) {
                pSpeaker->bySpeaking = 0;
                UpdateMemberItem(*pSpeaker, false);
            }
        }
        m_pHost->ClearRecentSpeakers();
        m_pHost->CloseDiceWindows(true);
    }
    // A member without an item counts as moved and gives true; false is left for a missing model
    // or an item that does not stand in a channel.
    wyCommonTreeCtrlItem* hItem = FindMemberItem(dwUserID);
    if (!hItem)
        return true;
    if (!ItemData(hItem->m_hParent))
        return false;
    // wTarget only decides whether he is placed or dropped. AddMemberItem takes the actual channel
    // from the model's record, so the model must hold his new place before this call. If the
    // target has no item or the model no longer knows him, his item is removed.
    wyCommonTreeCtrlItem* hTarget = wTarget == 0 ? m_hHall : FindChannelItem(wTarget);
    const ChannelMember* pMember = pModel->FindMember(dwUserID);
    if (hTarget && pMember)
        AddMemberItem(*pMember);
    else
        RemoveMemberItem(dwUserID);
    return true;
}

bool CChannelMemberTree::RemoveChannelItemByID(uint16_t wID)
{
    // Returns whether the user himself was among the members moved out, which DelSubChannelSucc
    // uses to ask for the receiving channel's details. The hall and unknown ids give false and
    // change nothing.
    wyCommonTreeCtrlItem* hItem = FindChannelItem(wID);
    if (!hItem || wID == 0)
        return false;
    wyCommonTreeCtrlItem* hParent = hItem->m_hParent;
    const stMemberTreeItemData* pParent = ItemData(hParent);
    // Members go one step up. With channel 12 inside channel 5, removing 12 sends its members to
    // 5, while removing 5 sends its own and those of 12 to the hall, 0.
    const uint16_t wTo = hParent == m_hHall || !pParent ? 0 : static_cast<uint16_t>(pParent->dwID);
    const uint32_t dwMe = MyID();
    bool bMeMoved = false;
    auto moveMembers = [&](wyCommonTreeCtrlItem* hChannel) {
        // The ids are collected first because MoveMember deletes items from the very list that
        // would be walked.
        std::vector<uint32_t> users;
        for (wyCommonTreeCtrlItem* p : hChannel->m_listItems)
            if (const stMemberTreeItemData* pData = ItemData(p))
                users.push_back(pData->dwID);
        for (uint32_t dwUserID : users) {
            bMeMoved = bMeMoved || dwUserID == dwMe;
            MoveMember(dwUserID, wTo);
        }
    };
    if (hParent == m_hHall) {
        std::list<wyCommonTreeCtrlItem*> children = hItem->m_listGroups;
        for (wyCommonTreeCtrlItem* hChild : children) {
            moveMembers(hChild);
            if (const stMemberTreeItemData* pChild = ItemData(hChild))
                m_channels.erase(static_cast<uint16_t>(pChild->dwID));
        }
    }
    moveMembers(hItem);
    // Anything the moves could not place goes with the item.
    for (wyCommonTreeCtrlItem* p : hItem->m_listItems)
        if (const stMemberTreeItemData* pData = ItemData(p))
            m_members.erase(pData->dwID);
    for (wyCommonTreeCtrlItem* hChild : hItem->m_listGroups)
        if (const stMemberTreeItemData* pChild = ItemData(hChild))
            m_channels.erase(static_cast<uint16_t>(pChild->dwID));
    m_channels.erase(wID);
    if (m_hCreating == hItem)
        m_hCreating = nullptr;
    DeleteItem(hItem);
    // Only now is the item out of its parent's lists, so the parent can be tested for emptiness.
    MarkIfEmpty(hParent);
    RequestRelayout();
    return bMeMoved;
}

void CChannelMemberTree::ForgetChannelMembers(uint16_t wID)
{
    wyCommonTreeCtrlItem* hChannel = FindChannelItem(wID);
    if (!hChannel)
        return;
    // Walks a copy, since DeleteItem may change the channel's list. The channel itself stays, and
    // its text is refreshed once at the end instead of once per member.
    std::list<wyCommonTreeCtrlItem*> items = hChannel->m_listItems;
    for (wyCommonTreeCtrlItem* p : items) {
        if (const stMemberTreeItemData* pData = ItemData(p)) {
            if (p == m_hMyItem)
                m_hMyItem = nullptr;
            m_members.erase(pData->dwID);
        }
        DeleteItem(p);
    }
    UpdateChannelText(wID);
}

// -- refreshing -------------------------------------------------------------------

void CChannelMemberTree::UpdateMemberItem(const ChannelMember& member, bool bSort)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    auto found = m_members.find(member.dwUserID);
    if (!pModel || found == m_members.end())
        return;
    wyCommonTreeCtrlItem* hItem = found->second.pItem;
    // An image of -1 leaves the speaking mark off. The power is copied into the item data because
    // it is a sort key; with bSort false the row is repainted but keeps its place.
    hItem->m_nImage = pModel->IsMemberSpeaking(&member) ? IMAGE_SPEAKING : -1;
    hItem->m_nHeadImage = RoleIcon(*pModel, member, true);
    found->second.byValue = member.byPower;
    if (GetSafeHwnd())
        InvalidateItem(hItem);
    if (bSort)
        ResortParent(hItem);
}

wyCommonTreeCtrlItem* CChannelMemberTree::ItemAndMember(uint32_t dwUserID, const ChannelMember*& pMember) const
{
    // Gives both the item and the member or neither: pMember is null whenever the result is. A
    // found pair also proves that the model exists, which ShowQuietRole relies on when it uses the
    // model untested.
    const CMainVoiceChannel* pModel = ChannelModel();
    wyCommonTreeCtrlItem* hItem = FindMemberItem(dwUserID);
    pMember = pModel && hItem ? pModel->FindMember(dwUserID) : nullptr;
    return pMember ? hItem : nullptr;
}

// The speaking mark while he speaks; the role icon without its speaking form.
void CChannelMemberTree::ShowQuietRole(wyCommonTreeCtrlItem* hItem, const ChannelMember& member)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    hItem->m_nImage = pModel->IsMemberSpeaking(&member) ? IMAGE_SPEAKING : -1;
    hItem->m_nHeadImage = RoleIcon(*pModel, member, false);
}

void CChannelMemberTree::UpdataMemberBaseInfor(uint32_t dwUserID)
{
    const ChannelMember* pMember = nullptr;
    if (wyCommonTreeCtrlItem* hItem = ItemAndMember(dwUserID, pMember)) {
        // The name is a sort key, so the siblings are sorted again, which also repaints the tree.
        hItem->m_strText = MemberText(*pMember).c_str();
        ResortParent(hItem);
    }
}

void CChannelMemberTree::ResetMicItemSpeakState(uint32_t dwUserID)
{
    const ChannelMember* pMember = nullptr;
    if (wyCommonTreeCtrlItem* hItem = ItemAndMember(dwUserID, pMember)) {
        ShowQuietRole(hItem, *pMember);
        ResortParent(hItem);
    }
}

void CChannelMemberTree::ResetMicAllItemsSpeakState()
{
    // The icons are no sort key, so the loop only changes images and the tree is repainted once
    // afterwards.
    for (uint32_t dwUserID : m_pHost->RecentSpeakers()) {
        const ChannelMember* pMember = nullptr;
        if (wyCommonTreeCtrlItem* hItem = ItemAndMember(dwUserID, pMember))
            ShowQuietRole(hItem, *pMember);
    }
    Refresh();
}

void CChannelMemberTree::UpdataChannelInfor(uint16_t wID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    auto found = m_channels.find(wID);
    const SubChannel* pRecord = pModel ? pModel->FindSubChannel(wID) : nullptr;
    if (found == m_channels.end() || !pRecord)
        return;
    wyCommonTreeCtrlItem* hItem = found->second.pItem;
    // The stored password kind is updated with the images, otherwise a later MarkHasChildren or
    // MarkIfEmpty would act on the old kind and overwrite or keep the lock wrongly. Whether there
    // are children is read from the tree's own lists here, and from the record at insertion.
    found->second.byValue = pRecord->byPassword;
    hItem->m_strText = ChannelText(*pModel, *pRecord).c_str();
    const std::pair<int, int> images = ChannelImages(*pRecord, !hItem->m_listItems.empty() || !hItem->m_listGroups.empty());
    hItem->m_nCollapsedImage = images.first;
    hItem->m_nExpandedImage = images.second;
    ResortParent(hItem);
}

void CChannelMemberTree::UpdateChannelText(uint16_t wID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return;
    // Rewrites the channel's text and those of its ancestors by following wParentID, until the
    // hall or an unknown parent ends the walk. For channel 12 under 5 under the hall, the order is
    // 12, 5, 0.
    for (const SubChannel* pRecord = pModel->FindSubChannel(wID); pRecord;
         pRecord = pRecord->wID == 0 ? nullptr : pModel->FindSubChannel(pRecord->wParentID)) {
        if (wyCommonTreeCtrlItem* hItem = FindChannelItem(pRecord->wID)) {
            hItem->m_strText = ChannelText(*pModel, *pRecord).c_str();
            if (GetSafeHwnd())
                InvalidateItem(hItem);
        }
    }
}

void CChannelMemberTree::SetChannelItemClrText(uint16_t wID, COLORREF clr)
{
    if (wyCommonTreeCtrlItem* hItem = FindChannelItem(wID)) {
        hItem->m_clrText = clr;
        if (GetSafeHwnd())
            InvalidateItem(hItem);
    }
}

void CChannelMemberTree::SortChildItems(wyCommonTreeCtrlItem* hItem)
{
    if (hItem)
        SortChildrenCB(hItem, UserSortFunc);
}

void CChannelMemberTree::SortAllItems()
{
    // Only channels hold children, so going through m_channels reaches each list that needs
    // sorting.
    for (auto& channel : m_channels)
        SortChildItems(channel.second.pItem);
    Refresh();
}

void CChannelMemberTree::ResortParent(wyCommonTreeCtrlItem* hItem)
{
    wyCommonTreeCtrlItem* hParent = hItem ? hItem->m_hParent : nullptr;
    if (!hParent)
        return;
    // The hall has no siblings to sort among, but its text may have changed.
    if (hParent != m_hRoot)
        SortChildItems(hParent);
    Refresh();
}

void CChannelMemberTree::Refresh()
{
    if (GetSafeHwnd())
        Invalidate();
}

void CChannelMemberTree::RequestRelayout()
{
    MarkLayoutChanged();
}

void CChannelMemberTree::OnItemExpand(wyCommonTreeCtrlItem* hItem)
{
    // The hall, the item directly below the hidden root, is opened again at once, so it cannot
    // stay collapsed.
    if (hItem && hItem->m_hParent == m_hRoot)
        hItem->m_bCollapsed = false;
}

// -- results of requests ------------------------------------------------------------

void CChannelMemberTree::BeginCreateSubChannel(wyCommonTreeCtrlItem* hParent, const SubChannel& record)
{
    // Keeps the parent and the record until the server answers, since the reply carries only an id
    // and a result. The permission flag stays 0 meanwhile and CreateSubChannelReturn sets it back.
    m_hCreating = hParent;
    m_creating = record;
    m_byCreateAllowed = 0;
}

void CChannelMemberTree::CreateSubChannelReturn(uint16_t wID, uint8_t byResult)
{
    CMainVoiceChannel* pModel = ChannelModel();
    switch (byResult) {
    case 3:
        m_pHost->ShowNotice(L"您暂时没有创建语音频道的权限。");
        break;
    case 2:
        m_pHost->ShowNotice(L"您创建的子频道总数已达上限。");
        break;
    case 5:
        m_pHost->ShowNotice(L"创建子频道失败。");
        break;
    case 4:
        // Forget and RemoveChannelItemByID clear m_hCreating, so a success arriving after the tree
        // was emptied or the parent removed adds nothing.
        if (pModel && m_hCreating) {
            m_creating.wID = wID;
            m_creating.dwCreated = im_context::ServerTime();
            if (m_creating.byLevel == 2 || m_creating.byLevel == 3)
                m_creating.wMemberLimit = kSubChannelMemberLimit;
            m_creating.qwChannelID = pModel->GetChannelID();
            // The record goes into the model first and is looked up again, so the item is built
            // from what the model stores.
            pModel->AddSubChannel(m_creating, true);
            if (const SubChannel* pAdded = pModel->FindSubChannel(wID))
                InsertChannelItem(m_hCreating, *pAdded, true);
            const ChannelMember* pMe = pModel->GetMyMember();
            // Announced only when the new channel lies one level below the user's own, as with a
            // level 2 channel while he is in the hall at level 1.
            if (m_pHost->IsChannelWindowOpen() && pMe && m_creating.byLevel == pMe->byLevel + 1)
                m_pHost->ShowSubChannelCreated(pMe->dwUserID, appFieldToWide(m_creating.szName, kChannelNameChars, CP_OEMCP));
        }
        break;
    default:
        break;
    }
    // Runs for every result, unknown ones included, so a failed request does not block the next
    // one.
    m_creating = SubChannel();
    m_hCreating = nullptr;
    m_byCreateAllowed = 1;
}

void CChannelMemberTree::DelSubChannelSucc(uint16_t wID)
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    m_pHost->CloseDiceWindows(false);
    const SubChannel* pRecord = pModel->FindSubChannel(wID);
    wyCommonTreeCtrlItem* hItem = FindChannelItem(wID);
    // If the user sits in the channel being deleted, he gets the text rules of its parent, where
    // he is about to land. This must precede the removal, which takes the record and the item
    // away.
    if (pRecord && hItem && m_hMyItem && m_hMyItem->m_hParent == hItem && m_pHost->IsChannelWindowOpen()) {
        const SubChannel* pReceiver = pModel->FindSubChannel(pRecord->wParentID);
        if (pReceiver)
            m_pHost->ShowTextTips(pReceiver->wTextInterval, pReceiver->byTextPermission);
    }
    // The parent's id is worked out while the item still exists; a missing item gives 0.
    const stMemberTreeItemData* pParent = hItem ? ItemData(hItem->m_hParent) : nullptr;
    const uint16_t wParent = !pParent || hItem->m_hParent == m_hHall ? 0 : static_cast<uint16_t>(pParent->dwID);
    // The model goes first, because the item moves that follow read each member's place from it.
    pModel->RemoveSubChannel(wID);
    if (RemoveChannelItemByID(wID))
        RequestUpdateChannelInfor(wParent);
}

void CChannelMemberTree::EnterChannelSucc(uint16_t wID)
{
    CMainVoiceChannel* pModel = ChannelModel();
    // Without an item of his own the user is not in the tree yet, so there is nothing to move or
    // open.
    if (!pModel || !m_hMyItem)
        return;
    if (const SubChannel* pRecord = pModel->FindSubChannel(wID)) {
        RequestUpdateChannelInfor(wID);
        if (m_pHost->IsChannelWindowOpen())
            m_pHost->ShowTextTips(pRecord->wTextInterval, pRecord->byTextPermission);
    }
    if (!m_hMyItem->m_hParent)
        return;
    MoveMember(MyID(), wID);
    // MoveMember replaces the user's item or drops it, so m_hMyItem is read again and may be null.
    // The channel entered is then opened so that he can see himself in it.
    if (m_hMyItem && m_hMyItem->m_hParent && m_hMyItem->m_hParent != m_hRoot)
        m_hMyItem->m_hParent->m_bCollapsed = false;
    Refresh();
}

void CChannelMemberTree::Send(const stNullUserCmd& cmd, int nLen)
{
    // The network object given at construction wins over the global service; with neither, the
    // command is dropped silently. The length must be that of the full command, since cmd is seen
    // here only as its base type.
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(&cmd, nLen);
}

void CChannelMemberTree::RequestMicList(uint16_t wID)
{
    if (const CMainVoiceChannel* pModel = ChannelModel()) {
        const stSubChannelIDCmd ask(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_ASK, pModel->GetChannelID(), wID);
        Send(ask, sizeof(ask));
    }
}

void CChannelMemberTree::RequestUpdateChannelInfor(uint16_t wID)
{
    if (const CMainVoiceChannel* pModel = ChannelModel()) {
        const stSubChannelIDCmd ask(protocol::VOICE2_CMD, protocol::VOICE2_PARA_ASK_SUB_CHANNEL, pModel->GetChannelID(), wID);
        Send(ask, sizeof(ask));
    }
}

// -- lookups ----------------------------------------------------------------------------

wyCommonTreeCtrlItem* CChannelMemberTree::FindChannelItem(uint16_t wID) const
{
    auto found = m_channels.find(wID);
    return found == m_channels.end() ? nullptr : found->second.pItem;
}

wyCommonTreeCtrlItem* CChannelMemberTree::FindMemberItem(uint32_t dwUserID) const
{
    auto found = m_members.find(dwUserID);
    return found == m_members.end() ? nullptr : found->second.pItem;
}

const stMemberTreeItemData* CChannelMemberTree::ItemData(const wyCommonTreeCtrlItem* hItem) const
{
    // The hidden root and the CTI_ROOT marker stand for no channel or member and are sorted out
    // before m_dwData is read. A null result therefore also tells callers that an item's parent is
    // not a channel.
    if (!hItem || hItem == CTI_ROOT || hItem == m_hRoot)
        return nullptr;
    return reinterpret_cast<const stMemberTreeItemData*>(hItem->m_dwData);
}

void CChannelMemberTree::LocateMember(uint32_t dwUserID)
{
    if (wyCommonTreeCtrlItem* hItem = FindMemberItem(dwUserID))
        SelectItem(hItem);
}

void CChannelMemberTree::LocateMemberChannel(uint32_t dwUserID)
{
    wyCommonTreeCtrlItem* hItem = FindMemberItem(dwUserID);
    // A member whose parent is no channel is ignored, so the root is never selected.
    if (!hItem || !ItemData(hItem->m_hParent))
        return;
    wyCommonTreeCtrlItem* hChannel = hItem->m_hParent;
    SelectItem(hChannel);
    if (hChannel->m_bCollapsed)
        Expand(hChannel);
}

// -- hover tips -------------------------------------------------------------------------

void CChannelMemberTree::RestartTimer(UINT_PTR nID, UINT nMs)
{
    // Stopping the timer first makes the full delay count from now, so repeated mouse moves keep
    // pushing the moment back.
    FreeUIInput().KillTimer(m_hWnd, nID);
    FreeUIInput().SetTimer(m_hWnd, nID, nMs);
}

void CChannelMemberTree::HideMemberTips()
{
    if (CChannelMemberInforTipsDlg* pTips = CChannelMemberInforTipsDlg::GetSingleton())
        pTips->HideTips();
}

void CChannelMemberTree::OnMouseMove(UINT nFlags, CPoint point)
{
    wyCommonTreeCtrl::OnMouseMove(nFlags, point);
    // The first mouse move makes the card, so later code can rely on GetSingleton alone; if that
    // fails, the next move tries again.
    if (!CChannelMemberInforTipsDlg::GetSingleton() && GetChannelMemberInforTipsDlg())
        HideMemberTips();
    m_bMouseLeft = false;
    wyCommonTreeCtrlItem* hHit = HitTest(point);
    // Channel items carry m_bRoot and member items do not, which splits the hit into the two kinds
    // of hint.
    wyCommonTreeCtrlItem* hMember = hHit && !hHit->m_bRoot ? hHit : nullptr;
    wyCommonTreeCtrlItem* hChannel = hHit && hHit->m_bRoot ? hHit : nullptr;
    if (hMember) {
        // A different member, or none pending, hides the card and starts the delay anew. Moving on
        // within the same member only pushes back the leave timer, whose handler keeps the card
        // while the cursor is still on a member.
        if (hMember != m_hTipsItem || !m_bTipsPending) {
            HideMemberTips();
            RestartTimer(TIMER_MEMBER_TIPS, kTipsDelayMs);
            m_bTipsPending = true;
            m_hTipsItem = hMember;
        } else {
            RestartTimer(TIMER_TIPS_LEAVE, kTipsLeaveMs);
        }
        if (m_bFullTextPending)
            HideChannelFullText(false);
    } else if (hChannel) {
        if (m_bTipsPending)
            RestartTimer(TIMER_TIPS_LEAVE, kTipsLeaveMs);
        if (hChannel != m_hFullTextItem || !m_bFullTextPending) {
            // The forced hide also clears m_hFullTextItem, so the new channel is stored only after
            // it. No timer starts for a name that fits.
            HideChannelFullText(true);
            if (!hChannel->m_bTextFits) {
                RestartTimer(TIMER_FULL_TEXT, kTipsDelayMs);
                m_bFullTextPending = true;
            }
            m_hFullTextItem = hChannel;
        } else {
            HideChannelFullText(false);
        }
    } else {
        // Over empty space the card goes at once if a channel was hovered, otherwise after the
        // leave delay, which gives the cursor time to reach the card.
        if (m_bTipsPending && m_hHoverRoot) {
            HideMemberTips();
            m_bTipsPending = false;
        } else if (m_bTipsPending) {
            RestartTimer(TIMER_TIPS_LEAVE, kTipsLeaveMs);
        }
        HideChannelFullText(true);
    }
}

void CChannelMemberTree::OnMouseLeave()
{
    wyCommonTreeCtrl::OnMouseLeave();
    m_bMouseLeft = true;
    const CChannelMemberInforTipsDlg* pTips = CChannelMemberInforTipsDlg::GetSingleton();
    // When the cursor has gone onto the card itself, the leave timer is stopped so that the tree
    // does not hide it; the card then watches the cursor on its own.
    if (pTips && pTips->IsShown() && pTips->ContainsCursor()) {
        FreeUIInput().KillTimer(m_hWnd, TIMER_TIPS_LEAVE);
        return;
    }
    if (m_bTipsPending)
        RestartTimer(TIMER_TIPS_LEAVE, kTipsLeaveMs);
    if (m_bFullTextPending)
        HideChannelFullText(true);
}

BOOL CChannelMemberTree::OnMouseWheel(UINT, short zDelta, CPoint)
{
    HideChannelFullText(true);
    // Scrolls one line per message whatever the distance: 120 gives one line up and -240 a single
    // line down. The full text is hidden first because the row beneath it moves away.
    SendMessage(WM_VSCROLL, zDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return TRUE;
}

void CChannelMemberTree::OnLButtonUp(UINT nFlags, CPoint point)
{
    HideChannelFullText(true);
    wyCommonTreeCtrl::OnLButtonUp(nFlags, point);
}

void CChannelMemberTree::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_DEFERRED:
        // The timers handled here are one-shot, so each is stopped first. The flag is cleared
        // before the updates are applied, letting anything queued during them start a new timer.
        FreeUIInput().KillTimer(m_hWnd, TIMER_DEFERRED);
        m_bDeferredTimer = false;
        ApplyDeferredUpdates();
        return;
    case TIMER_MEMBER_TIPS:
        FreeUIInput().KillTimer(m_hWnd, TIMER_MEMBER_TIPS);
        // Conditions may have changed during the delay: an open menu, a removed item or a hidden
        // tree each cancel the card.
        if (!m_bMenuOpen && m_hTipsItem && IsWindowVisible())
            ShowMemberTips();
        return;
    case TIMER_TIPS_LEAVE:
        FreeUIInput().KillTimer(m_hWnd, TIMER_TIPS_LEAVE);
        // The card stays if the cursor is back on a member inside the tree. Otherwise the pending
        // state is cleared too, so returning to the same member starts the delay again.
        if (!m_hHoverItem || m_hHoverItem->m_bRoot || m_bMouseLeft) {
            HideMemberTips();
            m_bTipsPending = false;
            m_hTipsItem = nullptr;
        }
        return;
    case TIMER_FULL_TEXT:
        FreeUIInput().KillTimer(m_hWnd, TIMER_FULL_TEXT);
        if (!m_bMenuOpen && m_hFullTextItem && IsWindowVisible())
            ShowChannelFullText();
        return;
    default:
        wyCommonTreeCtrl::OnTimer(nIDEvent);
    }
}

void CChannelMemberTree::ShowMemberTips()
{
    CMainVoiceChannel* pModel = ChannelModel();
    CChannelMemberInforTipsDlg* pTips = CChannelMemberInforTipsDlg::GetSingleton();
    const stMemberTreeItemData* pData = ItemData(m_hTipsItem);
    // A card already showing is left as it is, so the one for another member must be hidden first,
    // as OnMouseMove does.
    if (!pModel || !pTips || pTips->IsShown() || !pData)
        return;
    const ChannelMember* pMember = pModel->FindMember(pData->dwID);
    if (!pMember)
        return;
    // Level and medal are known locally only for the user himself and his friends. For anyone else
    // the card opens with level 1 and no medal while a request goes to the server.
    uint16_t wLevel = 1;
    bool bExtraIcon = false;
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pFriend = pRelations ? pRelations->GetFriend(pMember->dwUserID) : nullptr;
    if (pMe && pMember->dwUserID == pMe->m_id) {
        wLevel = pMe->m_info.wLevel;
        bExtraIcon = pMe->m_info.byBetaMedal != 0;
    } else if (pFriend) {
        wLevel = pFriend->m_info.wLevel;
        bExtraIcon = pFriend->m_info.byBetaMedal != 0;
    } else {
        stUserInfoRequestCmd ask;
        ask.dwUserID = pMember->dwUserID;
        Send(ask, sizeof(ask));
    }
    pTips->SetMemberLevel(wLevel);
    pTips->SetMedalVisible(bExtraIcon);
    pTips->SetMemberInfo(pMember->dwUserID, pMember->byPower, pMember->byStaffKind, appFieldToWide(pMember->szNickName, kNickChars, CP_OEMCP));
    // The card is shared by all members, so the previous member's guild is blanked before the
    // request for this one's details is sent.
    pTips->SetGuildInfo(0, std::wstring(), 0);
    stMemberTipsRequestCmd tips;
    tips.dwUserID = pMember->dwUserID;
    Send(tips, sizeof(tips));
    // The size is read only after the layout, as the card's height and width are members that the
    // layout may change.
    pTips->AdjustLayout();
    RECT rc;
    GetActualClient(m_hTipsItem, rc);
    ClientToScreen(&rc);
    const SIZE size = pTips->TipsSize();
    // The card goes to the left of the row if it fits, overlapping it by 2 pixels, else to the
    // right. With a card 235 wide, a row starting at 300 gives x = 300 - 235 + 2 = 67, while one
    // starting at 100 puts the card at the row's right edge.
    const POINT pt = rc.left >= size.cx ? POINT{rc.left - size.cx + 2, rc.top} : POINT{rc.right, rc.top};
    pTips->ShowAt(pt, m_pHost->IsCompactView());
}

// Laid over the item's text, two pixels wider on each side, in the
// item's highlight.
void CChannelMemberTree::ShowChannelFullText()
{
    // The cursor may have moved on during the delay, so the text appears only if this channel is
    // still the hovered one.
    if (!m_hFullTextItem || m_hHoverRoot != m_hFullTextItem || m_pHost->IsCompactView())
        return;
    CWnd* pWindow = m_pHost->TipsParent();
    if (!pWindow)
        return;
    m_strFullText = m_hFullTextItem->m_strText.GetString();
    // The window is made on first use and then reused; its small starting size is replaced by
    // SetWindowPos below.
    if (!m_fullText.GetSafeHwnd() && !m_fullText.Create(pWindow, CRect(0, 0, 40, 15)))
        return;
    m_fullText.m_strText = m_strFullText;
    m_fullText.m_crText = m_hFullTextItem->m_clrText;
    m_fullText.m_crBack = m_hFullTextItem->m_bSelected ? m_clrSel : m_clrHover;
    RECT rcItem;
    GetActualClient(m_hFullTextItem, rcItem);
    // Adds up what is drawn before the text. With the row at 100, no left margin, an indent of 10,
    // an 18 pixel button and a pad of 2, x is 100 + 10 + 18 + 4 = 132; a text 80 wide then gives a
    // window from 130 to 214.
    const int x = rcItem.left + m_metrics.nRootLeft + m_hFullTextItem->m_nIndent + m_metrics.nRootButtonWidth + 2 * m_metrics.nPad;
    CRect rc(x - 2, rcItem.top, x + m_hFullTextItem->m_sizeText.cx + 2, rcItem.bottom);
    ClientToScreen(&rc);
    // Neither this call nor ShowWindow activates the window, so the keyboard focus stays where it
    // was.
    m_fullText.SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOACTIVATE);
    m_fullText.Invalidate(FALSE);
    m_fullText.ShowWindow(SW_SHOWNOACTIVATE);
}

void CChannelMemberTree::HideChannelFullText(bool bForced)
{
    // An unforced call keeps the text while the cursor is in the tree and not on a member, so
    // moving along the same channel does not make it flicker. A forced call also stops the timer
    // that would bring it up.
    if (!bForced && m_hFullTextItem && m_hHoverItem == nullptr && !m_bMouseLeft)
        return;
    if (m_fullText.GetSafeHwnd() && m_fullText.IsWindowVisible())
        m_fullText.ShowWindow(SW_HIDE);
    m_strFullText.clear();
    m_bFullTextPending = false;
    m_hFullTextItem = nullptr;
    if (bForced)
        FreeUIInput().KillTimer(m_hWnd, TIMER_FULL_TEXT);
}


bool CreateMemberTree(CChannelMemberTree& tree, CWnd* pParent, const CRect& rc)
{
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton()) {
        pHeads->InitVoiceMemberIcons();
        CImageList* pIcons = pHeads->GetVoiceMemberIconList();
        tree.m_pImageList = pIcons;
        // Each icon added takes the next index, so the order of the loop decides which image a
        // channel index shows. Without the head image manager the tree is created with no images
        // at all.
        tree.m_channelImages.Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 0, 5);
        // Hall, with children (closed and open), password, empty.
        for (int nIcon : {0, 1, 1, 2, 1}) {
            if (HICON hIcon = pIcons->ExtractIcon(nIcon)) {
                // The image list keeps its own copy, so the extracted icon is still owned here and
                // has to be destroyed.
                tree.m_channelImages.Add(hIcon);
                ::DestroyIcon(hIcon);
            }
        }
        tree.SetImageList(&tree.m_channelImages);
    }
    // The metrics are set before the window exists, so its first layout already uses them. A
    // channel row is the icon plus padding above and below: with a pad of 2, 18 + 4 = 22 pixels.
    tree.m_metrics.nImageWidth = tree.m_metrics.nImageHeight = kIconSize;
    tree.m_metrics.nRootButtonWidth = tree.m_metrics.nRootButtonHeight = kIconSize;
    tree.m_metrics.nRootHeight = kIconSize + 2 * tree.m_metrics.nPad;
    if (!tree.CreateEx(0, L"FreeCommonTree", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, rc, pParent, kTreeControlID))
        return false;
    tree.ResetScrollBarImage();
    return true;
}
