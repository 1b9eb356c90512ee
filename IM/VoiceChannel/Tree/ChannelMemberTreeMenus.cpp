// The member tree's menus: which one opens on a right click, how its items
// look, and what each command does with the item the menu opened for.
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"

#include "FreeUI/SkinMenu.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/VoiceChannel/Tree/MemberMenuRules.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"
#include "IM/Skin/AppResources.h"

namespace {
// The member menu's icons: the skinned menu's index keys and the icons of
// the program's images.
const UINT kMemberMenuIcons[][2] = {{1, 450}, {4, 553}, {5, 556}, {33, 689}, {34, 690}, {37, 562}, {38, 445}};

using channel_context::ChannelModel;

// A channel command needs an entry here as well as a case in OnChannelCommand. An ID missing from
// this list is handed to OnMemberCommand and treated as a member command.
bool IsChannelCommand(UINT nID)
{
    for (UINT n : {ID_CHANNEL_ENTER_ROOM, ID_CHANNEL_INFO, ID_CHANNEL_BROADCAST, ID_CHANNEL_CREATE_SUB, ID_CHANNEL_DELETE,
                   ID_CHANNEL_ALL_PUSH_TO_TALK, ID_CHANNEL_VISITOR_TEXT, ID_CHANNEL_EVERYBODY_TEXT, ID_CHANNEL_DISPATCH,
                   ID_CHANNEL_RESIDENT_GUILD, ID_CHANNEL_RECEPTION, ID_CHANNEL_COLOUR, ID_CHANNEL_ORDER})
        if (n == nID)
            return true;
    return false;
}

uint64_t MyResidentGuild()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe ? pMe->m_guildID : 0;
}
} // namespace

// Stores both targets without opening a menu, so that a following OnMenuCommand acts on them.
// PopMenuAt, by contrast, sets just the one that fits the item it hit and leaves the other as it
// was.
void CChannelMemberTree::SetMenuTarget(uint16_t wChannel, uint32_t dwMember)
{
    m_wMenuChannel = wChannel;
    m_dwMenuMember = dwMember;
}

bool CChannelMemberTree::LoadMemberMenu(CSkinMenu& menu)
{
    if (!menu.LoadMenu(IDR_MEMBER_TREE_MEMBER_MENU))
        return false;
    // Icons are attached by index key, so a change to the menu's keys must be matched in the
    // table: {4, 553} gives the entry with key 4 icon 553.
    for (const auto& icon : kMemberMenuIcons)
        menu.SetItemIcon(static_cast<int>(icon[0]), g_AppResources.hPixbank, icon[1]);
    return true;
}

// Items that the look doesn't list keep the state and text the menu resource gave them, so this
// has to run after LoadMenu.
void CChannelMemberTree::ApplyLook(CSkinMenu& menu, const stMenuLook& look)
{
    for (const auto& item : look.enabled)
        menu.EnableItem(item.first, !item.second);
    for (const auto& text : look.texts)
        menu.SetItemText(text.first, text.second.c_str());
}

void CChannelMemberTree::OnRButtonUp(UINT nFlags, CPoint point)
{
    HideChannelFullText(true);
    wyCommonTreeCtrl::OnRButtonUp(nFlags, point);
    // This stays the last step because the tree may be gone by the time the menu closes.
    PopMenuAt(point);
}

void CChannelMemberTree::PopMenuAt(CPoint point)
{
    wyCommonTreeCtrlItem* hItem = HitTest(point);
    if (!hItem)
        return;
    // A right click on empty space has returned by now, with both menu targets unchanged.
    ClickItem(hItem, false);
    const stMemberTreeItemData* pData = ItemData(hItem);
    if (!pData)
        return;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    if (pData->byKind == stMemberTreeItemData::KIND_MEMBER) {
        m_dwMenuMember = pData->dwID;
        PopUserMenu(ptScreen);
        return;
    }
    m_wMenuChannel = static_cast<uint16_t>(pData->dwID);
    // The parent tells the level: a top item hangs under m_hRoot or CTI_ROOT, the next level under
    // m_hHall, and anything deeper takes the last branch. The method names run one step off the
    // menu kinds: First opens CHANNEL_MENU_HALL, Second CHANNEL_MENU_FIRST and Third
    // CHANNEL_MENU_SECOND.
    if (hItem->m_hParent == m_hRoot || hItem->m_hParent == CTI_ROOT)
        PopFirstChannelMemu(ptScreen);
    else if (hItem->m_hParent == m_hHall)
        PopSecondChannelMemu(ptScreen);
    else
        PopThirdChannelMenu(ptScreen);
}

void CChannelMemberTree::PopFirstChannelMemu(CPoint ptScreen)
{
    PopChannelMenu(CHANNEL_MENU_HALL, ptScreen);
}

void CChannelMemberTree::PopSecondChannelMemu(CPoint ptScreen)
{
    PopChannelMenu(CHANNEL_MENU_FIRST, ptScreen);
}

void CChannelMemberTree::PopThirdChannelMenu(CPoint ptScreen)
{
    PopChannelMenu(CHANNEL_MENU_SECOND, ptScreen);
}

// Builds the menu afresh from the model each time, so its look follows the state at the moment of
// opening. Nothing opens without a model, without the user's own member record, or when the stored
// channel can't be found in the model.
void CChannelMemberTree::PopChannelMenu(int nKind, CPoint ptScreen)
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    const SubChannel* pChannel = pModel ? pModel->FindSubChannel(m_wMenuChannel) : nullptr;
    if (!pMe || !pChannel)
        return;
    CSkinMenu menu;
    if (!menu.LoadMenu(IDR_MEMBER_TREE_CHANNEL_MENU))
        return;
    ApplyLook(menu, ChannelMenuLook(*pModel, *pMe, *pChannel, static_cast<enChannelMenu>(nKind), m_byCreateAllowed != 0, MyResidentGuild()));
    TrackModal(menu, ptScreen);
}

void CChannelMemberTree::TrackModal(CSkinMenu& menu, CPoint ptScreen)
{
    // The tree can be destroyed while the menu is up. This weak pointer lives on the stack and
    // expires with m_life, so m_bMenuOpen is written back only if the tree still exists. For the
    // same reason callers make TrackModal their last step and touch no member after it.
    const std::weak_ptr<char> life = m_life;
    m_bMenuOpen = true;
    m_pHost->TrackMenu(menu, *this, ptScreen);
    if (!life.expired())
        m_bMenuOpen = false;
}

// Needs the target's item in the tree as well as its record in the model, since the look also
// depends on the item's byValue. A user for whom IsStealthedStaff holds gets no member menu.
void CChannelMemberTree::PopUserMenu(CPoint ptScreen)
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    const ChannelMember* pTarget = pModel ? pModel->FindMember(m_dwMenuMember) : nullptr;
    const wyCommonTreeCtrlItem* hItem = FindMemberItem(m_dwMenuMember);
    if (!pMe || !pTarget || !hItem || IsStealthedStaff(*pModel, *pMe))
        return;
    TrackMemberMenu(MemberMenuLook(*pModel, *pMe, *pTarget, ItemData(hItem)->byValue), ptScreen);
}

void CChannelMemberTree::TrackMemberMenu(const stMenuLook& look, CPoint ptScreen)
{
    CSkinMenu menu;
    if (!LoadMemberMenu(menu))
        return;
    ApplyLook(menu, look);
    TrackModal(menu, ptScreen);
}

// The target is stored first because PopUserMenu reads it from m_dwMenuMember. If the member has
// an item but PopUserMenu declines, the reduced menu isn't tried. Without an item, the reduced
// look depends only on whether the ID is the user's own, and ID 0 opens nothing.
void CChannelMemberTree::PopLinkMenu(uint32_t dwUserID, CPoint ptScreen)
{
    m_dwMenuMember = dwUserID;
    if (FindMemberItem(dwUserID)) {
        PopUserMenu(ptScreen);
        return;
    }
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!dwUserID || !pMe || IsStealthedStaff(*pModel, *pMe))
        return;
    TrackMemberMenu(ReducedMemberMenuLook(dwUserID == pMe->dwUserID), ptScreen);
}

void CChannelMemberTree::OnMenuRange(UINT nID)
{
    OnMenuCommand(nID);
}

void CChannelMemberTree::OnMenuCommand(UINT nID)
{
    if (IsChannelCommand(nID))
        OnChannelCommand(nID);
    else
        OnMemberCommand(nID);
}

void CChannelMemberTree::OnChannelCommand(UINT nID)
{
    const uint16_t wChannel = m_wMenuChannel;
    CMainVoiceChannel* pModel = ChannelModel();
    switch (nID) {
    case ID_CHANNEL_ENTER_ROOM:
        if (m_hFocusRoot || !m_vecSelItems.empty())
            EnterChannelByChannelID(wChannel);
        break;
    case ID_CHANNEL_INFO:
        SendSubChannelRequest(protocol::VOICE_PARA_CHANNEL_INFO_ASK, wChannel);
        break;
    case ID_CHANNEL_BROADCAST:
        SendSubChannelRequest(protocol::VOICE_PARA_BROADCAST, wChannel);
        break;
    case ID_CHANNEL_CREATE_SUB:
        CreateSubChannel(wChannel);
        break;
    case ID_CHANNEL_DELETE:
        DeleteSubChannel(wChannel);
        break;
    case ID_CHANNEL_ALL_PUSH_TO_TALK:
        SetAllPushToTalk(wChannel);
        break;
    case ID_CHANNEL_VISITOR_TEXT:
        ToggleTextPermission(wChannel, 0x01);
        break;
    case ID_CHANNEL_EVERYBODY_TEXT:
        ToggleTextPermission(wChannel, 0x02);
        break;
    case ID_CHANNEL_DISPATCH: {
        // The user's own channel is found as the parent of the user's own tree item, so without
        // that item the command does nothing. It also does nothing when the clicked channel has no
        // members.
        const stMemberTreeItemData* pMine = m_hMyItem ? ItemData(m_hMyItem->m_hParent) : nullptr;
        if (pModel && pMine && pModel->GetSubChannelMemberCount(wChannel) > 0)
            DispatchChannel(static_cast<uint16_t>(pMine->dwID), wChannel);
        break;
    }
    case ID_CHANNEL_RESIDENT_GUILD:
        SetResidentGuild();
        break;
    case ID_CHANNEL_RECEPTION:
        ToggleReception(wChannel);
        break;
    case ID_CHANNEL_COLOUR:
        ChooseChannelColour(wChannel);
        break;
    case ID_CHANNEL_ORDER:
        // The order window gets the model's channel ID, not the sub channel the menu opened for.
        if (pModel)
            m_pHost->OpenChannelOrder(pModel->GetChannelID());
        break;
    default:
        break;
    }
}

void CChannelMemberTree::OnMemberCommand(UINT nID)
{
    const uint32_t t = m_dwMenuMember;
    switch (nID) {
    case ID_MEMBER_SECRET_CHAT: BeginChannelSecretChat(t); break;
    case ID_MEMBER_CONVERSATION: BeginConversation(t); break;
    case ID_MEMBER_ADD_FRIEND: AddFriend(t); break;
    case ID_MEMBER_INFO: ShowMemberInfo(t); break;
    case ID_MEMBER_COPY_NICK: CopyMemberNickname(t); break;
    case ID_MEMBER_OWN_NICK: m_pHost->OpenPersonalSettings(); break;
    case ID_MEMBER_MAKE_GUEST: SetChannelMemberPower(t, POWER_GUEST); break;
    case ID_MEMBER_MAKE_MEMBER: SetChannelMemberPower(t, POWER_MEMBER); break;
    case ID_MEMBER_MAKE_GENERAL: SetChannelMemberPower(t, POWER_GENERAL_MANAGER); break;
    case ID_MEMBER_MAKE_HALL_MANAGER: SetChannelMemberPower(t, POWER_HALL_MANAGER); break;
    case ID_MEMBER_MAKE_SUB_MANAGER: SetChannelMemberPower(t, POWER_SUB_MANAGER); break;
    // These four share one call because it takes just the user ID, not which power is being
    // withdrawn; ending a membership goes its own way.
    case ID_MEMBER_REVOKE_GUEST:
    case ID_MEMBER_REVOKE_GENERAL:
    case ID_MEMBER_REVOKE_HALL_MANAGER:
    case ID_MEMBER_REVOKE_SUB_MANAGER: DelChannelMemberPower(t); break;
    case ID_MEMBER_REVOKE_MEMBER: RevokeMembership(t); break;
    case ID_MEMBER_KICK: KickFromChannel(t); break;
    case ID_MEMBER_KICK_BY_TIME: KickFromChannelByTime(t); break;
    case ID_MEMBER_KICK_FROM_ROOM: KickFromRoom(t); break;
    case ID_MEMBER_BLACK_LIST: LockMemberID(t); break;
    case ID_MEMBER_FORBID_SPEAK: ForbidSpeak(t); break;
    case ID_MEMBER_FORBID_TEXT: ForbidTextChat(t); break;
    case ID_MEMBER_REFUSE_VOICE: RefuseContactVoice(t); break;
    case ID_MEMBER_REFUSE_TEXT: RefuseContactText(t); break;
    case ID_MEMBER_PUSH_TO_TALK: SetMemberCtrlSpeaker(t); break;
    case ID_MEMBER_MIC_QUEUE: AddToMicQueue(t); break;
    case ID_MEMBER_DISPATCH: MemberDispatch(t); break;
    default: break;
    }
}
