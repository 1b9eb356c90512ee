/*
 * Draws the search box's hits and turns clicks, Enter and menu commands into actions, with m_nKind
 * choosing the branch in nearly each step. SetResults takes the owner and its friend target afresh
 * and then lets the base class show the ids, so the kind, the group id and m_ids have to be set
 * before it. Friends are reached through the friend target, voice and group members through the
 * owner's host. Menu commands come back from the base class through IsListCommand and
 * RunListCommand.
 */
#include "IM/ObscureSearch/ObscureSearchResault.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinMenu.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/ObscureSearch/ObscureSearchDlg.h"
#include "IM/ObscureSearch/ObscureSearchIds.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cwchar>

namespace {
// Each pair supplies SetItemIcon's first and last arguments, the item and its image.
const UINT kVoiceMenuIcons[][2] = {{1, 450}, {2, 553}, {3, 556}, {4, 446}};
const uint16_t kBlackListGroup = 3;
const wchar_t kCaption[] = L"Vorna提示";
const char kSourcePath[] = "IM/ObscureSearchResault";

using im_context::MyID;

std::wstring Decimal(uint32_t dwValue)
{
    wchar_t sz[16];
    swprintf(sz, 16, L"%u", dwValue);
    return sz;
}

// Reports a missing channel model and still returns null, so callers have to test the result.
CMainVoiceChannel* VoiceChannelOrReport()
{
    CMainVoiceChannel* pVoiceChannel = CMainVoiceChannel::GetSingleton();
    if (!pVoiceChannel)
        appAssertReleaseReport("pVoiceChannel", __func__, kSourcePath, __LINE__);
    return pVoiceChannel;
}
} // namespace

// The friend target starts as null because it comes from the owner's host, which SetResults asks
// on each showing.
CObscureSearchResault::CObscureSearchResault(CObscureSearchDlg& owner)
    : CObscureSearchListBase(IDD_OBSCURE_SEARCH_RESAULT, nullptr), m_pOwner(&owner)
{
}

void CObscureSearchResault::SetResults(CObscureSearchDlg& owner, int x, int y)
{
    m_pOwner = &owner;
    IObscureSearchHost* pHost = owner.GetHost();
    // Set before ShowIds, so the list never shows with the friend target of an earlier owner.
    // Without a host it is null and friend clicks select nothing.
    m_pFriends = pHost ? pHost->GetFriendTarget() : nullptr;
    ShowIds(x, y);
}

const wchar_t* CObscureSearchResault::TitleText() const
{
    switch (m_nKind) {
    case KIND_VOICE: return L"搜索结果";
    case KIND_FLOCK: return L"搜索群用户列表结果";
    default: return L"搜索好友列表结果";
    }
}

std::wstring CObscureSearchResault::RowText(uint32_t dwUserID) const
{
    if (m_nKind == KIND_FRIENDS)
        return FriendRowText(dwUserID);
    if (m_nKind == KIND_FLOCK) {
        CRelationManager* pRelation = CRelationManager::GetSingleton();
        const CFlock* pFlock = pRelation ? pRelation->GetFlock(m_dwFlockID) : nullptr;
        // The person may have left the group since the search ran; the empty text marks him as
        // unknown.
        if (!pFlock || !pFlock->HasUser(dwUserID))
            return std::wstring();
        return CNameStringHelper::GetFlockShowName(m_dwFlockID, dwUserID) + L"(" + Decimal(dwUserID) + L")";
    }
    CMainVoiceChannel* pVoiceChannel = VoiceChannelOrReport();
    const ChannelMember* pMember = pVoiceChannel ? pVoiceChannel->FindMember(dwUserID) : nullptr;
    if (!pMember)
        return std::wstring();
    // A member with id 1234 reads "1234" without a nickname and "Ann(1234)" with the nickname
    // "Ann".
    if (!pMember->szNickName[0])
        return Decimal(dwUserID);
    return appAnsiToWide(pMember->szNickName, CP_OEMCP) + L"(" + Decimal(dwUserID) + L")";
}

void CObscureSearchResault::DrawRowHead(CDC* pDC, uint32_t dwUserID, int nTop)
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    CBitmap head;
    if (m_nKind == KIND_VOICE) {
        pHeads->GetVoiceMemberHead(pDC, dwUserID, &head);
        // The bitmap stays without a handle when no head was delivered, and the row is then drawn
        // without one.
        if (head.GetSafeHandle())
            CFreeUIHelper::DrawImage(pDC, &head, 12, nTop + 2);
        return;
    }
    pHeads->GetHeadBitmapByID(pDC, &head, dwUserID, 0, true, false);
    if (head.GetSafeHandle())
        CFreeUIHelper::DrawImage(pDC, &head, 12, nTop + 4);
}

// The list and the box are hidden before the person is activated, so the focus change made by
// hiding cannot come after what the activation does. A click passes false and so opens no chat.
void CObscureSearchResault::OnRowClicked(uint32_t dwUserID)
{
    ShowWindow(SW_HIDE);
    if (m_pOwner->GetSafeHwnd())
        m_pOwner->HideAndRestoreFocus();
    ActivateItem(false, dwUserID);
}

void CObscureSearchResault::OpenSelectedItem()
{
    if (const uint32_t dwUserID = GetSelectedID())
        ActivateItem(true, dwUserID);
}

// For friends the chat is opened here, even when there is no friend target to select in. For the
// other kinds the host gets the flag, and it is true for group members alone: Enter on a voice
// member still passes false.
void CObscureSearchResault::ActivateItem(bool bOpen, uint32_t dwUserID)
{
    if (m_nKind == KIND_FRIENDS) {
        if (m_pFriends)
            m_pFriends->SelectFriend(dwUserID);
        if (bOpen)
            CInfoManageHelper::PopPrivateChatMessage(dwUserID);
        return;
    }
    if (IObscureSearchHost* pHost = m_pOwner->GetHost())
        pHost->GoToMember(dwUserID, bOpen && m_nKind == KIND_FLOCK);
}

void CObscureSearchResault::OnRightClick(CPoint ptScreen)
{
    if (m_nKind == KIND_FRIENDS) {
        PopFriendMenu(ptScreen);
        return;
    }
    if (m_nKind == KIND_VOICE && GetSelectedID()) {
        // Raised before the menu is tracked, because tracking runs a modal loop and messages
        // handled during it must already see the flag.
        m_bMenuOpen = 1;
        PopVoiceMemberMenu(ptScreen, GetSelectedID());
    }
}

// When the list goes away by itself the search box goes with it, as after a click on a row.
void CObscureSearchResault::OnSelfHidden()
{
    if (m_pOwner->GetSafeHwnd())
        m_pOwner->HideAndRestoreFocus();
}

void CObscureSearchResault::PopVoiceMemberMenu(CPoint ptScreen, uint32_t dwMemberID)
{
    CSkinMenu menu;
    menu.LoadMenu(IDR_OBSCURE_VOICE_MENU);
    for (const auto& icon : kVoiceMenuIcons)
        menu.SetItemIcon(static_cast<int>(icon[0]), g_AppResources.hPixbank, icon[1]);
    if (dwMemberID == MyID()) {
        menu.EnableItem(ID_OBSCURE_VOICE_CHAT, true);
        menu.EnableItem(ID_OBSCURE_VOICE_ADD_FRIEND, true);
    }
    if (CMainVoiceChannel* pVoiceChannel = VoiceChannelOrReport()) {
        const ChannelMember* pMine = pVoiceChannel->GetMyMember();
        const ChannelMember* pTarget = pVoiceChannel->FindMember(dwMemberID);
        if (pMine && pTarget && pMine->wSubChannelID == pTarget->wSubChannelID)
            menu.EnableItem(ID_OBSCURE_VOICE_JOIN_ROOM, true);
    }
    // The menu is a local object, which works because TrackMenu returns after tracking has ended.
    TrackMenu(menu, ptScreen);
}

bool CObscureSearchResault::IsListCommand(UINT nID) const
{
    switch (nID) {
    case ID_OBSCURE_VOICE_CHAT: case ID_OBSCURE_VOICE_ADD_FRIEND: case ID_OBSCURE_VOICE_INFO: case ID_OBSCURE_VOICE_JOIN_ROOM: return true;
    default: return CObscureSearchListBase::IsListCommand(nID);
    }
}

// The base class is asked by its qualified name on purpose: the virtual IsListCommand also answers
// true for the four voice commands, which would then all go to OnFriendCommand.
void CObscureSearchResault::RunListCommand(UINT nID, uint32_t dwUserID)
{
    if (CObscureSearchListBase::IsListCommand(nID))
        OnFriendCommand(nID, dwUserID);
    else
        OnVoiceCommand(nID, dwUserID);
}

void CObscureSearchResault::OnVoiceCommand(UINT nID, uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const bool bSelf = dwUserID == MyID();
    switch (nID) {
    case ID_OBSCURE_VOICE_CHAT:
        // The black list is tested first, so a blocked person gives the message even if he is also
        // found as a friend. For oneself or someone who is not a friend nothing opens.
        if (pRelation && pRelation->GetUserInGroup(dwUserID, kBlackListGroup))
            SysMsgBox(L"对方在您的黑名单中，不能发起聊天。", this, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
        else if (!bSelf && pRelation && pRelation->GetFriend(dwUserID))
            CInfoManageHelper::PopPrivateChatMessage(dwUserID);
        break;
    case ID_OBSCURE_VOICE_ADD_FRIEND:
        if (bSelf) {
            SysMsgBox(L"不能添加自己为好友。", this, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
        } else if (CClientNetService* pNet = CClientNetService::GetSingleton()) {
            // The command is sent as the raw bytes of the struct, so its size and layout are what
            // the network layer receives.
            stAddRequestRelationUserCmd cmd;
            cmd.dwUserID = dwUserID;
            pNet->NetSendCommand(&cmd, static_cast<int>(sizeof(cmd)));
        }
        break;
    case ID_OBSCURE_VOICE_INFO:
        // One's own entry leads to the settings page with the basic information, another person's
        // to the information window.
        if (bSelf)
            GetSettingWindowManager().ShowSettingPage(ISettingWindowManager::PAGE_BASE_INFO, true);
        else if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
            pInfo->PopSeeInforDlgByID(dwUserID, 1);
        break;
    case ID_OBSCURE_VOICE_JOIN_ROOM:
        OnMenuChannelMemberDispatch(dwUserID);
        break;
    default:
        break;
    }
}

// Looks the member up again when the command runs, since he may have changed sub-channel or left
// while the menu was open. The host then enters the sub-channel he is in now; if he is gone,
// nothing happens.
void CObscureSearchResault::OnMenuChannelMemberDispatch(uint32_t dwMemberID)
{
    CMainVoiceChannel* pVoiceChannel = VoiceChannelOrReport();
    const ChannelMember* pMember = pVoiceChannel ? pVoiceChannel->FindMember(dwMemberID) : nullptr;
    IObscureSearchHost* pHost = m_pOwner->GetHost();
    if (pMember && pHost)
        pHost->EnterSubChannel(pMember->wSubChannelID);
}
