// The flock chat window's commands: its top tool bar with the receive-mode
// and settings menus, the member menus' commands and the flock actions.
#include "IM/Flock/Chat/FlockChatMainDlg.h"

#include "IM/ChatBase/ChatIds.h"
#include "IM/ChatBase/VornaPoliceDlg.h"
#include "IM/Flock/Notices/FlockDisposeDlgs.h"
#include "IM/Flock/FlockIds.h"
#include "IM/Flock/Invite/InviteFriendToFlockDlg.h"
#include "IM/Flock/Notices/FlockNoticeOpeners.h"
#include "IM/Flock/Settings/FlockSettingDlgManager.h"
#include "IM/Flock/Settings/ManagerModifyUserFlockCardDlg.h"
#include "IM/Flock/Notices/FlockSysMsgNotifyDlg.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/FriendGroup.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <cwchar>
#include <iterator>

namespace {
const uint16_t kStateOffline = 1;
const int kIconNotice = 2055;
const int kBoxQuestion = 2;
const int kBoxNotice = 4;
const wchar_t kCaption[] = L"Vorna提示";
const uint32_t kShieldedSpeech = 0x1;
// The temporary chat's place of meeting: a flock.
const uint8_t kMetInFlock = 0;
// The receive-mode menu: the refuse-pictures entry's position.
const int kRefusePicturesPosition = 6;

// OnNotify finds a button's tip here by command id; an id without a row goes on to the base class.
struct stToolTip {
    UINT nID;
    const wchar_t* pszText;
};
const stToolTip kTopTips[] = {
    {ID_FLOCK_INVITE, L"邀请好友加入群"},
    {ID_FLOCK_MSG_SETTING, L"群消息设置"},
    {ID_FLOCK_SETTING, L"群设置"},
    {ID_FLOCK_REPORT, L"举报"},
};

// May return null, for instance while there is no relation manager, so callers test the result.
// Handlers look the flock up when they run and keep no pointer between commands.
CFlock* FindFlock(uint32_t dwFlockID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations ? pRelations->GetFlock(dwFlockID) : nullptr;
}

using im_context::MyID;
using im_context::SendToServer;

// Returns the button that closed the box. Callers that ask for consent compare it with IDOK, so
// closing the box another way counts as a no.
int Box(CWnd* pParent, const std::wstring& text, int nIcon, int nButtons)
{
    return SysMsgBox(text, pParent, nIcon, kCaption, nButtons);
}

// The channel the user is in; 0 outside any.
uint64_t CurrentChannel()
{
    const CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
    return pChannel ? pChannel->GetChannelID() : 0;
}
} // namespace

// -- the tool bar ------------------------------------------------------------------------------
void CFlockChatMainDlg::CreateTopToolBar()
{
    const int nWidth = CCommonDlgManager::GetSkinPosValue(L"FlockChatMainDlg", L"TopToolbarW");
    const int nHeight = CCommonDlgManager::GetSkinPosValue(L"FlockChatMainDlg", L"TopToolbarH");
    m_topToolBar.CreateBar(this, IDC_FLOCK_TOP_TOOLBAR, CRect(0, 0, nWidth, nHeight), {551u, 484u, 485u, 467u});
    const BYTE kText = BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    // The first number of a row is the image, an index into the four icons given to CreateBar, so
    // both lists must keep the same order. The message-settings button is one whole drop-down: a
    // click anywhere on it sends TBN_DROPDOWN and no command, which is why OnCommand has no case
    // for it. The settings button has both ways: its command opens the settings window, its
    // drop-down the menu.
    TBBUTTON buttons[4] = {
        {0, ID_FLOCK_INVITE, TBSTATE_ENABLED, kText, {}, 0, reinterpret_cast<INT_PTR>(L"邀请")},
        {1, ID_FLOCK_MSG_SETTING, TBSTATE_ENABLED, static_cast<BYTE>(kText | BTNS_WHOLEDROPDOWN), {}, 0,
         reinterpret_cast<INT_PTR>(L"消息设置")},
        {2, ID_FLOCK_SETTING, TBSTATE_ENABLED, static_cast<BYTE>(kText | BTNS_DROPDOWN), {}, 0,
         reinterpret_cast<INT_PTR>(L"群设置")},
        {3, ID_FLOCK_REPORT, TBSTATE_ENABLED, kText, {}, 0, reinterpret_cast<INT_PTR>(L"举报")},
    };
    m_topToolBar.AddButtons(4, buttons);
    m_topToolBar.LoadSkin();
}

// Gives the lower left corner of a button in screen coordinates, the point at which the two
// drop-down menus are opened.
CPoint CFlockChatMainDlg::BelowButton(UINT nButtonID)
{
    CRect rc;
    m_topToolBar.GetRect(nButtonID, &rc);
    m_topToolBar.ClientToScreen(&rc);
    return CPoint(rc.left, rc.bottom);
}

BOOL CFlockChatMainDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    // With TTF_IDISHWND set, idFrom is a window handle and not a command id, so comparing it with
    // the table would be meaningless.
    if (pHeader && pHeader->code == TTN_NEEDTEXTW && !(reinterpret_cast<NMTTDISPINFOW*>(lParam)->uFlags & TTF_IDISHWND)) {
        for (const stToolTip& tip : kTopTips) {
            if (tip.nID == pHeader->idFrom) {
                // The cast only fits the structure's type. The tip is a string literal, so the
                // pointer stays valid after this handler has returned.
                reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText = const_cast<wchar_t*>(tip.pszText);
                *pResult = 0;
                return TRUE;
            }
        }
    }
    // The notification names the bar in idFrom and the pressed button in iItem. TBDDRET_DEFAULT
    // reports the drop-down as handled, also for a button that opens no menu here.
    if (pHeader && pHeader->code == TBN_DROPDOWN && pHeader->idFrom == IDC_FLOCK_TOP_TOOLBAR) {
        const NMTOOLBARW* pBar = reinterpret_cast<const NMTOOLBARW*>(lParam);
        if (pBar->iItem == ID_FLOCK_MSG_SETTING)
            ShowReceiveModeMenu();
        else if (pBar->iItem == ID_FLOCK_SETTING)
            ShowSettingMenu();
        *pResult = TBDDRET_DEFAULT;
        return TRUE;
    }
    return CChatMainBaseDlg::OnNotify(wParam, lParam, pResult);
}

// A menu command arrives without the user it is meant for. ShowMemberMenu and ShowSettingMenu
// therefore leave the id in m_dwMenuUserID, and the handlers of the member commands take it from
// there and put it back to 0. The entries that only open a page of the settings window neither
// read nor reset it.
BOOL CFlockChatMainDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    switch (nID) {
    case ID_FLOCK_INVITE: OnInvite(); return TRUE;
    case ID_FLOCK_SETTING: OnClickedFlockSetBar(); return TRUE;
    // The settings window opens nothing while the user is offline.
    case ID_FLOCK_SEE_DATA:
    case IDC_FLOCK_TITLE_LINK:
        CFlockSettingDlgManager::OpenFlockSetting(m_dwFlockID, true, IFlockWindows::PAGE_BASE);
        return TRUE;
    case ID_FLOCK_MEMBERS:
        CFlockSettingDlgManager::OpenFlockSetting(m_dwFlockID, true, IFlockWindows::PAGE_MEMBERS);
        return TRUE;
    case ID_FLOCK_MODIFY_OWN_CARD:
        CFlockSettingDlgManager::OpenFlockSetting(m_dwFlockID, true, IFlockWindows::PAGE_CARD);
        return TRUE;
    case ID_FLOCK_REPORT: OnReport(); return TRUE;
    case ID_FLOCK_MODE_NOTIFY: CFlockCmdHelper::FlockMsgRecvAndNotify(m_dwFlockID); return TRUE;
    case ID_FLOCK_MODE_NO_NOTIFY: CFlockCmdHelper::FlockMsgRecvNotNotify(m_dwFlockID); return TRUE;
    case ID_FLOCK_MODE_COUNT_ONLY: CFlockCmdHelper::FlockMsgShiled(m_dwFlockID); return TRUE;
    case ID_FLOCK_MODE_BLOCK: CFlockCmdHelper::FlockMsgBlockEverything(m_dwFlockID); return TRUE;
    case ID_FLOCK_REFUSE_PICTURES: OnRefusePictures(); return TRUE;
    case ID_FLOCK_START_CHAT: OnMenuChatToUser(); return TRUE;
    case ID_FLOCK_SEE_INFO: OnMenuSeeUserInfo(); return TRUE;
    case ID_FLOCK_SEE_OWN_INFO: OnMenuSeeMyInfo(); return TRUE;
    case ID_FLOCK_ADD_FRIEND: OnMenuAddFriend(); return TRUE;
    case ID_FLOCK_SHIELD_MEMBER: OnMenuShieldMsg(); return TRUE;
    case ID_FLOCK_REMOVE_MEMBER: OnMenuMoveAway(); return TRUE;
    case ID_FLOCK_INVITE_TO_CHANNEL: OnMenuInviteUserToChannel(); return TRUE;
    case ID_FLOCK_QUIT: OnMenuExit(); return TRUE;
    case ID_FLOCK_DISMISS: OnMenuDisBand(); return TRUE;
    case ID_FLOCK_MODIFY_MEMBER_CARD:
        CManagerModifyUserFlockCardDlg::ShowManagerModifyCardDlg(this, MenuUser(), m_dwFlockID);
        m_dwMenuUserID = 0;
        return TRUE;
    case ID_FLOCK_TRANSFER:
        CFlockDisposeDlg::Open(m_dwFlockID);
        m_dwMenuUserID = 0;
        return TRUE;
    default: return CChatMainBaseDlg::OnCommand(wParam, lParam);
    }
}

// -- the menus ---------------------------------------------------------------------------------
void CFlockChatMainDlg::ShowReceiveModeMenu()
{
    // Without a flock or without a menu callback nothing opens.
    const CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!pFlock || !m_showMenu)
        return;
    stFlockMemberMenu menu;
    menu.nMenu = IDR_FLOCK_RECV_MODE_MENU;
    const int nMode = pFlock->GetFlockLevel();
    // The receive mode itself serves as the position of the entry to mark, so the menu's mode
    // entries have to stand in the order of the FLOCKMSG_ values. A mode outside that range gives
    // 0. The refuse-pictures mark is separate and can be set along with any mode.
    menu.nShieldPosition = nMode >= FLOCKMSG_RECV_AND_NOTIFY && nMode <= FLOCKMSG_BLOCK ? nMode : 0;
    menu.nSecondMark = CFlockCmdHelper::RefusesPictures(*pFlock) ? kRefusePicturesPosition : 0;
    menu.ptScreen = BelowButton(ID_FLOCK_MSG_SETTING);
    m_showMenu(menu, this);
}

void CFlockChatMainDlg::ShowSettingMenu()
{
    const CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!pFlock || !m_showMenu)
        return;
    const uint32_t dwOwnID = MyID();
    // The menu is about the user himself, so a command chosen from it that asks MenuUser() gets
    // the own id and not one left by an earlier member menu.
    m_dwMenuUserID = dwOwnID;
    const bool bOffline = IsOffline();
    stFlockMemberMenu menu;
    // The creator is tested before the admin, so a user who counts as both gets the creator's
    // menu. Offline, entries are grayed and not removed; the creator's list has transfer and
    // dismissal where the other two have quitting.
    if (pFlock->IsCreator(dwOwnID)) {
        menu.nMenu = IDR_FLOCK_CREATOR_SETTING_MENU;
        if (bOffline)
            menu.grayed = {ID_FLOCK_SEE_DATA, ID_FLOCK_MODIFY_OWN_CARD, ID_FLOCK_MEMBERS, ID_FLOCK_TRANSFER, ID_FLOCK_DISMISS};
    } else if (pFlock->IsAdmin(dwOwnID)) {
        menu.nMenu = IDR_FLOCK_ADMIN_SETTING_MENU;
        if (bOffline)
            menu.grayed = {ID_FLOCK_SEE_DATA, ID_FLOCK_MODIFY_OWN_CARD, ID_FLOCK_MEMBERS, ID_FLOCK_QUIT};
    } else {
        menu.nMenu = IDR_FLOCK_MEMBER_SETTING_MENU;
        if (bOffline)
            menu.grayed = {ID_FLOCK_SEE_DATA, ID_FLOCK_MODIFY_OWN_CARD, ID_FLOCK_QUIT};
    }
    menu.ptScreen = BelowButton(ID_FLOCK_SETTING);
    m_showMenu(menu, this);
}

void CFlockChatMainDlg::ShowMemberMenu(uint32_t dwUserID)
{
    const CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock") || !m_showMenu)
        return;
    // Stored before the menu opens, because the chosen command comes back through OnCommand with
    // nothing but its own id. A menu closed without a choice leaves the id standing until the next
    // menu overwrites it.
    m_dwMenuUserID = dwUserID;
    const uint32_t dwOwnID = MyID();
    stFlockMemberMenu menu;
    // The clicked user is compared with the own id first, and only then does the own role count. A
    // creator who clicks himself gets the creator's self menu, a creator or admin who clicks
    // someone else the manager menu, and a plain member who clicks someone else the member menu.
    if (dwUserID == dwOwnID)
        menu.nMenu = pFlock->IsCreator(dwOwnID) ? IDR_FLOCK_CREATOR_SELF_MENU : IDR_FLOCK_SELF_MENU;
    else if (pFlock->IsCreator(dwOwnID) || pFlock->IsAdmin(dwOwnID))
        menu.nMenu = IDR_FLOCK_MANAGER_MENU;
    else
        menu.nMenu = IDR_FLOCK_MEMBER_MENU;
    ::GetCursorPos(&menu.ptScreen);
    m_showMenu(menu, this);
}

// -- the tool bar's commands ------------------------------------------------------------------------
bool CFlockChatMainDlg::IsOffline() const
{
    return im_context::IsOffline();
}

void CFlockChatMainDlg::OnInvite()
{
    // Offline the click is answered with a notice in the chat and not with a box, and the flock is
    // not even looked up.
    if (IsOffline()) {
        AddNotice(L" 您目前处于离线状态，无法发起邀请，请上线后再次尝试。", kIconNotice);
        return;
    }
    const CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    // The limit itself already counts as full: with a limit of 200, a flock of 199 members opens
    // the invite dialog and one of 200 gets the box.
    if (pFlock->GetMembers().size() < pFlock->m_memberLimit) {
        CInviteFriendToFlockDlg::ShowFor(m_dwFlockID);
        return;
    }
    wchar_t szText[128] = {};
    swprintf(szText, 128, L"群人数已满%d人，无法继续邀请用户加入群。", static_cast<int>(pFlock->m_memberLimit));
    Box(this, szText, kBoxNotice, CSysMsgDlg::BUTTONS_OK);
}

void CFlockChatMainDlg::OnClickedFlockSetBar()
{
    if (IsOffline()) {
        AddNotice(L" 您目前处于离线状态，无法查看或修改群设置，请上线后再次尝试。", kIconNotice);
        return;
    }
    CFlockSettingDlgManager::OpenFlockSetting(m_dwFlockID, true, IFlockWindows::PAGE_BASE);
}

void CFlockChatMainDlg::OnReport()
{
    if (IsOffline()) {
        AddNotice(L" 您目前处于离线状态，无法举报他人，请上线后再次尝试。", kIconNotice);
        return;
    }
    // The report dialog lives on the stack, so DoModal has to return before this handler does.
    CVornaPoliceDlg report(this, 1, m_dwFlockID);
    report.DoModal();
}

void CFlockChatMainDlg::OnRefusePictures()
{
    if (!WY_CHECK(FindFlock(m_dwFlockID), "pFlock"))
        return;
    // The setting is switched in the helper. The menu's mark needs no update here, as
    // ShowReceiveModeMenu reads the state again at the next opening.
    CFlockCmdHelper::ToggleRefusePictures(m_dwFlockID);
}

// -- the member commands -----------------------------------------------------------------------------
uint32_t CFlockChatMainDlg::MenuUser()
{
    // The check does not hold the caller up: an id of 0 is returned like any other, and what
    // follows has to cope with it.
    WY_CHECK(m_dwMenuUserID != 0, "m_dwMenuUserID != 0");
    return m_dwMenuUserID;
}

void CFlockChatMainDlg::OnMenuChatToUser()
{
    // The id is reset only after the chat was opened, since MenuUser() reads the member itself.
    ChatToUser(MenuUser());
    m_dwMenuUserID = 0;
}

// Picks the kind of chat by the relation to the user. Nothing happens for the own id; a
// blacklisted user gets a box and no chat; friends and users of the stranger group get the private
// chat; everyone else gets a temporary chat. The blacklist has to be tested before the other
// groups, so that a blacklisted user never reaches one of the chat windows.
void CFlockChatMainDlg::ChatToUser(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (!pRelations || dwUserID == MyID())
        return;
    const uint16_t wGroup = pRelations->GetUserGroupID(dwUserID);
    if (wGroup == RELATIONGROUPID_SYSTEM_BLACKLIST) {
        Box(this, L"对方在您的黑名单中，不能发起聊天。", kBoxNotice, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    if (pRelations->IsInFriendGroups(dwUserID) || wGroup == RELATIONGROUPID_SYSTEM_STRANGER) {
        CInfoManageHelper::PopPrivateChatMessage(dwUserID);
        return;
    }
    // The user is entered as a temporary contact, with this flock as the place of meeting, before
    // the window for that contact is asked for. Keep this order.
    pRelations->AddUserToTempChat(dwUserID, m_dwFlockID, kMetInFlock);
    CInfoManageHelper::PopTempChatMessage(dwUserID);
}

void CFlockChatMainDlg::OnMenuSeeUserInfo()
{
    // Without an info window manager nothing opens, but the id is reset all the same.
    if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
        pInfo->PopFlockMemberInfoDlg(MenuUser(), m_dwFlockID);
    m_dwMenuUserID = 0;
}

void CFlockChatMainDlg::OnMenuSeeMyInfo()
{
    GetSettingWindowManager().ShowSettingPage(ISettingWindowManager::PAGE_BASE_INFO, true);
    m_dwMenuUserID = 0;
}

void CFlockChatMainDlg::OnMenuAddFriend()
{
    // The id is taken and reset before the first return, so both ways out leave 0 behind.
    const uint32_t dwUserID = MenuUser();
    m_dwMenuUserID = 0;
    if (dwUserID == MyID()) {
        Box(this, L"不能添加自己为好友。", kBoxNotice, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    // This only sends the request; no relation is changed here.
    stAddRequestRelationUserCmd cmd;
    cmd.dwUserID = dwUserID;
    SendToServer(&cmd, sizeof(cmd));
}

// Switches the shield of one member on or off. The exclusive or turns only the lowest bit: flags
// of 4 become 5, and the next call makes them 4 again. The shield is kept on this side: the
// member's row is refreshed and the record saved to the local database, but no command goes to the
// server from here.
void CFlockChatMainDlg::OnMenuShieldMsg()
{
    const uint32_t dwUserID = MenuUser();
    m_dwMenuUserID = 0;
    CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    stFlockUser* pMember = pFlock->GetMember(dwUserID);
    if (!WY_CHECK(pMember, "pUser"))
        return;
    // The network core drops the flock messages of a shielded member.
    pMember->dwFlagBits ^= kShieldedSpeech;
    m_right.m_members.m_userList.UpdateUser(pMember, false);
    SaveFlockUserToLocalDB(m_dwFlockID, dwUserID, true);
}

// Asks before a member is removed. The creator can't be removed at all, and an admin only by the
// creator; both cases end in a box. The user must be known to the relation manager as well,
// because the question shows the nickname, as in "Ann(1001)" for user 1001.
void CFlockChatMainDlg::OnMenuMoveAway()
{
    const uint32_t dwUserID = MenuUser();
    m_dwMenuUserID = 0;
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CFlock* pFlock = FindFlock(m_dwFlockID);
    CIMUser* pUser = pRelations ? pRelations->GetUser(dwUserID) : nullptr;
    if (!pUser || !pFlock)
        return;
    if (pFlock->IsCreator(dwUserID)) {
        Box(this, L"您不能移除群主。", kBoxNotice, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    if (pFlock->IsAdmin(dwUserID) && !pFlock->IsCreator(MyID())) {
        Box(this, L"您不能移除管理员！", kBoxNotice, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    // The nickname is a field of fixed size, so its size is passed along with it.
    const std::wstring name = appFieldToWide(pUser->m_nickName, sizeof(pUser->m_nickName), CP_OEMCP);
    wchar_t szText[160] = {};
    swprintf(szText, 160, L"真的要移除成员%ls(%u)吗？", name.c_str(), dwUserID);
    CSystemMessageManager::SystemMessage msg;
    msg.text = appWideToAnsi(szText, CP_OEMCP);
    // The question carries what the removal needs: the member as the source and the flock's id as
    // attached data. This method sends nothing itself.
    msg.sourceId = dwUserID;
    msg.SetData(sizeof(m_dwFlockID), &m_dwFlockID);
    // The question answers the server itself; this window waits for it.
    auto* pDlg = new CFlockSysMsgNotifyDlg(this);
    pDlg->SetSysMsg(&msg, true, CFlockSysMsgNotifyDlg::KIND_REMOVE_MEMBER);
    if (!pDlg->Create(IDD_FLOCK_SYSMSG_NOTIFY, this))
        return;
    // Disabled only once the question's window exists. Done earlier, a failed Create would leave
    // the chat window locked with no question to answer.
    EnableWindow(FALSE);
    pDlg->ShowWindow(SW_SHOWNORMAL);
}

void CFlockChatMainDlg::OnMenuInviteUserToChannel()
{
    const uint32_t dwUserID = m_dwMenuUserID;
    m_dwMenuUserID = 0;
    // Unlike MenuUser(), this check ends the command when no member was chosen.
    if (!WY_CHECK(dwUserID != 0, "m_dwMenuUserID != 0"))
        return;
    const CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
    const uint64_t qwChannel = CurrentChannel();
    // An invitation needs a channel to invite to; a user who is in none sends nothing.
    if (!pChannel || qwChannel == 0)
        return;
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    const bool bFriend = pRelations && pRelations->IsInFriendGroups(dwUserID);
    stInviteFriendToChannelCmd cmd;
    // The 64-bit channel id travels as two halves: 0x0000000500000007 gives 7 as the low and 5 as
    // the high part.
    cmd.dwChannelLow = static_cast<uint32_t>(qwChannel);
    cmd.dwChannelHigh = static_cast<uint32_t>(qwChannel >> 32);
    cmd.dwOwnID = MyID();
    cmd.dwFriendID = dwUserID;
    // Copies at most one byte less than the field holds, and no terminator. The zero behind the
    // name has to be in the command already.
    memcpy(cmd.szChannelName, pChannel->m_hall.szName, strnlen(pChannel->m_hall.szName, sizeof(cmd.szChannelName) - 1));
    // A member who is no friend is invited through the flock.
    cmd.byZero2 = bFriend ? 0 : 1;
    // Both fields carry values in spite of their names: for a member who is no friend, in flock
    // 7001, byZero2 is 1 and dwZero is 7001, while for a friend both are 0.
    cmd.dwZero = bFriend ? 0 : m_dwFlockID;
    SendToServer(&cmd, sizeof(cmd));
}

// Only sends the request to leave; the flock and this window are left as they are here. Quitting
// and dismissing use the same command layout and differ only in the parameter given to its
// constructor.
void CFlockChatMainDlg::OnMenuExit()
{
    m_dwMenuUserID = 0;
    if (Box(this, L"真的要退出该群吗？", kBoxQuestion, CSysMsgDlg::BUTTONS_OK_CANCEL) != IDOK)
        return;
    stFlockLeaveGroupUserCmd cmd(protocol::GROUPUSER_PARA_QUIT);
    cmd.dwFlockID = m_dwFlockID;
    SendToServer(&cmd, sizeof(cmd));
}

// Works as OnMenuExit does, with the dismiss parameter: without IDOK nothing is sent, and the
// flock is not removed on this side.
void CFlockChatMainDlg::OnMenuDisBand()
{
    m_dwMenuUserID = 0;
    if (Box(this, L"真的要解散该群吗？", kBoxQuestion, CSysMsgDlg::BUTTONS_OK_CANCEL) != IDOK)
        return;
    stFlockLeaveGroupUserCmd cmd(protocol::GROUPUSER_PARA_DISMISS);
    cmd.dwFlockID = m_dwFlockID;
    SendToServer(&cmd, sizeof(cmd));
}
