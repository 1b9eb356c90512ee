/*
 * Turns the flock events of the client into window updates, notices and stored messages. Parse
 * looks the event up in s_rows, whose entry either unpacks plain numbers from wParam and lParam or
 * has Row read a record, and then calls a handler or a window directly. Handlers look up the
 * flock, its chat window and its settings window by id for each event, and update whichever of
 * them exist. The one state carried from event to event here is m_bCreating: a create result sets
 * it, and the next main data record uses it up.
 */
#include "IM/Flock/Bus/AppCommandParser_Flock.h"

#include "IM/Flock/Invite/CreateFlockDlg.h"
#include "IM/Flock/Invite/CreateFlockSuccDlg.h"
#include "IM/Flock/Invite/InviteFriendToFlockDlg.h"
#include "IM/Flock/Settings/FlockSettingDlg.h"
#include "IM/Flock/Settings/FlockSettingDlgManager.h"
#include "IM/Flock/Settings/ManagerModifyUserFlockCardDlg.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Helpers/GlimmerCheck.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/FindWindowManager.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/ShellServices/ShellServices.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/LatestGroup.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEventRows.h"
#include "IMLib/AppCommand/AppEvents_Flock.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/FlockJoinCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/SoundManager.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

namespace {
const uint8_t kHistoryOfFlock = 7;
// Width of a flock's name field in bytes. OnOwnDismissal also sends the name on as a field of this
// width.
const size_t kNameBytes = 33;
// What survives of a flock's message setting when its receive mode is reset: bits 4 to 15. A
// setting of 0x0127 keeps 0x0120, and the new mode is then put into the cleared low bits.
const uint32_t kKeptBits = 0xFFF0;
const wchar_t kCaption[] = L"Vorna提示";
const wchar_t kCreateFailed[] = L"创建群失败";
// Flash flags: the taskbar button until the window comes to the
// foreground, or on a timer.
const DWORD kFlashUntilForeground = FLASHW_TRAY | FLASHW_TIMERNOFG;
const DWORD kFlashOnTimer = FLASHW_TRAY | FLASHW_TIMER;

CFlock* FindFlock(uint32_t dwFlockID)
{
    return CFlockCmdHelper::FindFlock(dwFlockID);
}

IFlockChatWnd* ChatOf(uint32_t dwFlockID)
{
    return CFlockCmdHelper::FindChatWnd(dwFlockID);
}

// The flock's settings window while it is open and visible, or null.
CFlockSettingDlg* SettingOf(uint32_t dwFlockID)
{
    CFlockSettingDlgManager* pManager = CFlockSettingDlgManager::GetSingleton();
    CFlockSettingDlg* pDlg = pManager ? pManager->FindFlockSettingDlg(dwFlockID) : nullptr;
    // A hidden window counts as closed. OnFlockReturnMsgClew relies on this: with the window
    // hidden, the mode goes to the flock itself.
    return pDlg && pDlg->GetSafeHwnd() && pDlg->IsWindowVisible() ? pDlg : nullptr;
}

CFlockCmdHelper* Helper()
{
    return CFlockCmdHelper::GetSingleton();
}

using im_context::MyID;
using im_context::AutoPopChat;

std::wstring FlockName(const CFlock& flock)
{
    return appFieldToWide(flock.m_name, kNameBytes, CP_OEMCP);
}

void QueueNotice(uint32_t dwFlockID)
{
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    stIMInfoNotifyItem pending;
    // Asked before PushNotify below, as afterwards the new notice would itself count as pending.
    // The sound thus plays for a flock's first waiting notice and not for those that follow.
    // Without a queue nothing is pending, so the sound still plays, but the tray and the flashing
    // are left alone.
    const bool bWasPending = pQueue && pQueue->GetNotify(false, IMNOTIFY_FLOCK, dwFlockID, pending);
    if (!bWasPending) {
        if (CSoundManager* pSound = CSoundManager::GetSingleton())
            pSound->PlayFlockMsgSound();
    }
    if (!pQueue || !pQueue->PushNotify(stIMInfoNotifyItem(IMNOTIFY_FLOCK, 0, dwFlockID)))
        return;
    GetShellServices().Tray().TestNotifyQueue();
    GetMainWindowManager().AddFlashNode(IMNOTIFY_FLOCK, dwFlockID);
}

// The latest contacts put the flock first; their tree follows when that
// changed their order.
void PutIntoLatest(uint32_t dwFlockID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (pRelations && pRelations->AddToLatest(LATEST_KIND_FLOCK, dwFlockID))
        GetMainWindowManager().RefreshLatestTree();
}

} // namespace

using Self = CAppCommandParser_Flock;

// A short record ends its event, true, as every event but the receive mode
// and an emoticon without its message answers.
template <auto F>
bool Row(Self& self, WPARAM wParam, LPARAM lParam)
{
    return CallAppEventRow<F, true>(self, wParam, lParam);
}

// One row for each event. Row serves the events that bring a record; the lambdas serve those whose
// wParam and lParam hold the values themselves, in most cases the flock in wParam and a member in
// lParam. The bool is the answer to the event, so a lambda around a void handler returns true by
// itself.
const stAppEventRow<CAppCommandParser_Flock> CAppCommandParser_Flock::s_rows[] = {
    {FLOCKEVT_CREATE_RESULT,
     [](Self& p, WPARAM w, LPARAM) {
         p.OnCreateResult(static_cast<uint8_t>(w));
         return true;
     }},
    {FLOCKEVT_MAIN_DATA, &Row<&Self::OnFlockCreateSucc>},
    {FLOCKEVT_JOIN_RULE, &Row<&Self::OnJoinRule>},
    {FLOCKEVT_SEARCH_RESULT,
     [](Self&, WPARAM w, LPARAM) {
         GetFindWindowManager().OnFlockFindEvent(FLOCKEVT_SEARCH_RESULT, w);
         return true;
     }},
    {FLOCKEVT_SORTED_SEARCH_RESULT,
     [](Self&, WPARAM w, LPARAM) {
         GetFindWindowManager().OnFlockFindEvent(FLOCKEVT_SORTED_SEARCH_RESULT, w);
         return true;
     }},
    {FLOCKEVT_MEMBER_REMOVED, &Row<&Self::OnMemberRemoved>},
    {FLOCKEVT_FLOCK_DATA, &Row<&Self::OnFlockData>},
    {FLOCKEVT_RECEIVE_MODE,
     [](Self& p, WPARAM w, LPARAM l) { return p.OnFlockReturnMsgClew(static_cast<uint32_t>(w), static_cast<uint32_t>(l)); }},
    {FLOCKEVT_MEMBER_LEFT,
     [](Self& p, WPARAM w, LPARAM l) {
         p.OnMemberLeft(static_cast<uint32_t>(w), static_cast<uint32_t>(l));
         return true;
     }},
    {FLOCKEVT_MEMBER_CHANGED,
     [](Self& p, WPARAM w, LPARAM l) {
         p.OnMemberChanged(static_cast<uint32_t>(w), static_cast<uint32_t>(l));
         return true;
     }},
    {FLOCKEVT_MEMBERS_ADDED, &Row<&Self::OnMembersAdded>},
    {FLOCKEVT_TRANSFERRED,
     [](Self&, WPARAM w, LPARAM l) {
         // The change code is fixed here, 1 for a transfer and 2 for a demotion below, while
         // OnRightsChanged passes the record's mask through the same parameter.
         if (IFlockChatWnd* pChat = ChatOf(static_cast<uint32_t>(w)))
             pChat->OnUserChange(static_cast<uint32_t>(l), 1);
         return true;
     }},
    {FLOCKEVT_MEMBER_DEMOTED,
     [](Self&, WPARAM w, LPARAM l) {
         if (IFlockChatWnd* pChat = ChatOf(static_cast<uint32_t>(w)))
             pChat->OnUserChange(static_cast<uint32_t>(l), 2);
         return true;
     }},
    {FLOCKEVT_RIGHTS_CHANGED, &Row<&Self::OnRightsChanged>},
    {FLOCKEVT_FLOCK_ADDED,
     [](Self&, WPARAM w, LPARAM l) {
         // For this event lParam is a pointer to characters, not a number.
         if (CFlockCmdHelper* pHelper = Helper())
             pHelper->AddFlock(static_cast<uint32_t>(w), reinterpret_cast<const char*>(l));
         return true;
     }},
    {FLOCKEVT_DISMISSED,
     [](Self&, WPARAM w, LPARAM) {
         if (CFlockCmdHelper* pHelper = Helper())
             pHelper->DelFlock(static_cast<uint32_t>(w));
         return true;
     }},
    {FLOCKEVT_OWN_DISMISSAL,
     [](Self& p, WPARAM w, LPARAM) {
         p.OnOwnDismissal(static_cast<uint32_t>(w));
         return true;
     }},
    {FLOCKEVT_MEMBER_STATES,
     [](Self&, WPARAM w, LPARAM l) {
         if (CFlockCmdHelper* pHelper = Helper()) {
             // The member list is refreshed before the reply's callback is popped; the low byte of
             // lParam says which reply it is.
             pHelper->RefreshFlockUserList(static_cast<uint32_t>(w));
             pHelper->PopReplyCallBack(static_cast<uint8_t>(l), static_cast<uint32_t>(w));
         }
         return true;
     }},
    {FLOCKEVT_MEMBER_LIST,
     [](Self&, WPARAM w, LPARAM l) {
         if (CFlockCmdHelper* pHelper = Helper()) {
             pHelper->FillFlockUserList(static_cast<uint32_t>(w));
             pHelper->PopReplyCallBack(static_cast<uint8_t>(l), static_cast<uint32_t>(w));
         }
         return true;
     }},
    {FLOCKEVT_INFO_NOTICE,
     [](Self& p, WPARAM w, LPARAM) {
         p.m_notices.ShowInfoNotice(L"管理员人数已达上限！", 6, static_cast<uint32_t>(w), L"设置群权限失败");
         return true;
     }},
    {FLOCKEVT_MESSAGE_NEW,
     [](Self& p, WPARAM w, LPARAM l) {
         p.OnFlockMessageNew(static_cast<uint32_t>(w), static_cast<uint32_t>(l));
         return true;
     }},
    {FLOCKEVT_PICTURE_COUNT, &Row<&Self::OnPictureCount>},
    {FLOCKEVT_MEMBER_PRESENCE,
     [](Self& p, WPARAM w, LPARAM) {
         p.OnMemberPresence(static_cast<uint32_t>(w));
         return true;
     }},
    {FLOCKEVT_MEMBER_ID_CHANGED,
     [](Self&, WPARAM w, LPARAM) {
         if (IFlockChatWnd* pChat = ChatOf(static_cast<uint32_t>(w)))
             pChat->LoadUserList(0);
         return true;
     }},
    {FLOCKEVT_MAGIC_FACE, &Row<&Self::OnFlockPlayMagicFace>},
    {FLOCKEVT_MEMBER_MENU, &Row<&Self::OnMemberMenu>},
    {FLOCKEVT_PICTURES_ALLOWED, &Row<&Self::OnPicturesAllowed>},
    {FLOCKEVT_OWN_CARD,
     [](Self&, WPARAM w, LPARAM) {
         if (CFlockSettingDlg* pSetting = SettingOf(static_cast<uint32_t>(w)))
             pSetting->UpdateCardInfo();
         return true;
     }},
    {FLOCKEVT_MEMBER_CARD,
     [](Self&, WPARAM w, LPARAM l) {
         CManagerModifyUserFlockCardDlg* pCard = CManagerModifyUserFlockCardDlg::GetInstance();
         // There is one card window for all flocks, and it may be showing someone else, so both
         // the flock and the member must match before it is refreshed.
         if (pCard && pCard->GetSafeHwnd() && pCard->GetFlockID() == static_cast<uint32_t>(w) &&
             pCard->GetUserID() == static_cast<uint32_t>(l))
             pCard->UpdateCardInfo();
         return true;
     }},
    {FLOCKEVT_RIGHTS_APPLY,
     [](Self&, WPARAM w, LPARAM) {
         if (CFlockSettingDlg* pSetting = SettingOf(static_cast<uint32_t>(w)))
             pSetting->ApplyMemberRights();
         return true;
     }},
};

bool CAppCommandParser_Flock::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    return DispatchAppEvent(s_rows, *this, nSubId, wParam, lParam);
}

// -- creating a flock --------------------------------------------------------------------
void CAppCommandParser_Flock::OnCreateResult(uint8_t byResult)
{
    switch (byResult) {
    // Both of these answers open the creation dialog. The refusals below show a notice, and an
    // unknown result is ignored.
    case protocol::FLOCK_CREATE_ALLOWED:
    case protocol::FLOCK_CREATE_AGAIN: CCreateFlockDlg::ShowCreateFlockDlg(); break;
    case 2: m_notices.ShowInfoNotice(L"您所创建的群数目已达上限。", 3, 0, kCaption); break;
    case 3: m_notices.ShowInfoNotice(L"您没有创建群的权限", 2, 0, kCreateFailed); break;
    // Shows nothing yet: the flag makes OnFlockCreateSucc take the next main data record as that
    // of the new flock.
    case 4: m_bCreating = true; break;
    case 5: m_notices.ShowInfoNotice(L"服务内部错误！", 4, 0, kCreateFailed); break;
    case 6: m_notices.ShowInfoNotice(L"您的积分不够！", 5, 0, kCreateFailed); break;
    default: break;
    }
}

void CAppCommandParser_Flock::OnFlockCreateSucc(const stGroupMainDataGroupUserCmd& cmd)
{
    // Main data that only refreshes a flock the user has opens nothing.
    if (!m_bCreating)
        return;
    // Cleared before the window is made, so one creation opens at most one success window and
    // later main data counts as a refresh again.
    m_bCreating = false;
    if (CCreateFlockSuccDlg* pDlg = CCreateFlockSuccDlg::CreateAndShowDlg(cmd.dwFlockID))
        pDlg->SetInfomation(&cmd);
}

void CAppCommandParser_Flock::OnJoinRule(const stReturnFlockVerifyTypeGroupUserCmd& rule, const stAppEventRecord& record)
{
    // The three receivers are independent: the settings window, a waiting invitation and the find
    // windows may all want the same rule.
    if (CFlockSettingDlg* pSetting = SettingOf(rule.dwFlockID))
        pSetting->UpdateAddWayDlgInfo(rule.dwFlockID, rule.byRule);
    // Only an invitation that asked for the rule takes it.
    CInviteFriendToFlockDlg* pInvite = CInviteFriendToFlockDlg::s_tSingleDialog;
    if (pInvite && pInvite->GetSafeHwnd() && pInvite->IsWaiting())
        pInvite->RecvFlockVerifyType(rule.dwFlockID, rule.byRule);
    // This one gets the address of the whole record, not the parsed rule the other two are given.
    GetFindWindowManager().OnFlockFindEvent(FLOCKEVT_JOIN_RULE, reinterpret_cast<WPARAM>(&record));
}

// -- members -------------------------------------------------------------------------------
void CAppCommandParser_Flock::OnMemberRemoved(const stMemberLeftGroupUserCmd& cmd)
{
    CFlockCmdHelper* pHelper = Helper();
    if (!pHelper)
        return;
    // When the own user was removed the whole flock goes, so there is no member list or chat line
    // left to update.
    if (cmd.dwUserID == MyID()) {
        pHelper->DelFlock(cmd.dwFlockID);
        return;
    }
    pHelper->DelFlockUser(cmd.dwFlockID, cmd.dwUserID);
    // The true and the operator's id tell the chat window that somebody removed the member.
    // OnMemberLeft passes false and 0 for a member who left by choice.
    if (IFlockChatWnd* pChat = ChatOf(cmd.dwFlockID))
        pChat->RemoveUser(cmd.dwUserID, true, cmd.dwOperatorID);
}

void CAppCommandParser_Flock::OnMemberLeft(uint32_t dwFlockID, uint32_t dwUserID)
{
    CFlockCmdHelper* pHelper = Helper();
    if (!pHelper)
        return;
    if (dwUserID != MyID()) {
        pHelper->DelFlockUser(dwFlockID, dwUserID);
        if (IFlockChatWnd* pChat = ChatOf(dwFlockID))
            pChat->RemoveUser(dwUserID, false, 0);
        return;
    }
    wchar_t szText[128] = {};
    // The text is made while the flock can still be found, as its name comes from there. Without
    // the flock the id stands in for the name, as in "12345(12345)".
    if (const CFlock* pFlock = FindFlock(dwFlockID))
        swprintf(szText, 128, L"您已成功退出群：%ls(%u)。", FlockName(*pFlock).c_str(), dwFlockID);
    else
        swprintf(szText, 128, L"您已成功退出群：%u(%u)。", dwFlockID, dwFlockID);
    CSystemMessageManager::SystemMessage msg;
    msg.text = appWideToAnsi(szText, CP_OEMCP);
    msg.sourceId = dwFlockID;
    msg.SetData(sizeof(dwFlockID), &dwFlockID);
    m_notices.ShowSysMsg(msg, 6);
    // Comes last because the message above needs the flock's name.
    pHelper->DelFlock(dwFlockID);
}

void CAppCommandParser_Flock::OnMemberChanged(uint32_t dwFlockID, uint32_t dwUserID)
{
    if (CFlockCmdHelper* pHelper = Helper())
        pHelper->UpdateFlockUser(dwFlockID, dwUserID);
    CChatManager* pChats = CChatManager::GetSingleton();
    if (!pChats)
        return;
    // The member may also have a private or a temporary chat open. Both are refreshed by user id,
    // whichever flock the event names.
    CPrivateChatDlg2* pPrivate = pChats->FindPrivateChatDlg(dwUserID);
    if (HasChatWnd(pPrivate))
        pPrivate->UpdateUserInfo();
    CTempChatMainDlg* pTemp = pChats->FindTempChatDlg(dwUserID);
    if (HasChatWnd(pTemp))
        pTemp->UpdateUserInfo();
}

void CAppCommandParser_Flock::OnMembersAdded(const stMembersAddedGroupUserCmd& head, const stAppEventRecord& record)
{
    CFlockCmdHelper* pHelper = Helper();
    if (!pHelper)
        return;
    CRecordReader in(record.pData, record.nLen);
    // The reader starts at the beginning of the record, whose head has already been parsed, so the
    // head is passed over to reach the entries.
    in.Skip(sizeof(head));
    // The count is the server's word: only the entries the record holds
    // are read.
    const uint32_t dwCount = std::min<uint32_t>(head.dwCount, static_cast<uint32_t>(in.Remaining() / sizeof(stMemberAddedEntry)));
    // The first byte of byRest tells how the members came in: 1 means without an invitation,
    // anything else counts as invited.
    const bool bInvited = head.byRest[0] != 1;
    uint32_t dwOperatorID = 0;
    // The operator's id starts at the second byte of byRest, where it need not be aligned, so it
    // is copied out instead of being read through a pointer.
    memcpy(&dwOperatorID, head.byRest + 1, sizeof(dwOperatorID));
    for (uint32_t i = 0; i < dwCount; ++i) {
        stMemberAddedEntry entry;
        in.Read(entry);
        // A member the helper does not add is left out of the chat window too, which keeps the two
        // lists in step.
        if (!pHelper->AddFlockUser(head.dwFlockID, entry.dwUserID))
            continue;
        if (IFlockChatWnd* pChat = ChatOf(head.dwFlockID))
            pChat->AddUser(entry.dwUserID, bInvited, dwOperatorID);
    }
}

void CAppCommandParser_Flock::OnRightsChanged(const stMemberRoleGroupUserCmd& cmd)
{
    const uint32_t dwOwnID = MyID();
    const CFlock* pFlock = FindFlock(cmd.dwFlockID);
    // The box is for the flock's creator, about other members. Everyone else, and the creator's
    // own change, gets just the chat window's update below.
    if (cmd.dwUserID != dwOwnID && pFlock && pFlock->IsCreator(dwOwnID)) {
        CRelationManager* pRelations = CRelationManager::GetSingleton();
        CIMUser* pUser = pRelations ? pRelations->GetUser(cmd.dwUserID) : nullptr;
        std::wstring name = pUser ? appFieldToWide(pUser->m_info.szName, sizeof(pUser->m_info.szName), CP_OEMCP) : std::wstring();
        // A user who is not known or has an empty name is shown by id, so the text reads like
        // "10001(10001)".
        if (name.empty())
            name = std::to_wstring(cmd.dwUserID);
        wchar_t szText[160] = {};
        // Any mask other than 0 is announced as a promotion to administrator, 0 as the loss of
        // that role.
        swprintf(szText, 160, cmd.dwMask ? L"%ls(%u)已升级为本群管理员！" : L"%ls(%u)已被取消管理员身份！", name.c_str(),
                 cmd.dwUserID);
        m_notices.ShowBox(szText, nullptr);
    }
    // Outside the condition above, so the open chat window learns of the change whoever the own
    // user is. It is looked up after the box, not kept across it.
    if (IFlockChatWnd* pChat = ChatOf(cmd.dwFlockID))
        pChat->OnUserChange(cmd.dwUserID, static_cast<int>(cmd.dwMask));
}

void CAppCommandParser_Flock::OnMemberPresence(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    // Done before the managers are tested, so the main window is updated even when no chat can be.
    GetMainWindowManager().UpdateMemberPresence(dwUserID);
    CChatManager* pChats = CChatManager::GetSingleton();
    if (!pChats || !pRelations)
        return;
    // The event names a user but no group, so the open discussion groups are gone through. A list
    // is reloaded where the user belongs to that group; the map's key is the group's id.
    for (const auto& entry : pChats->GetMutliChatMap()) {
        if (HasChatWnd(entry.second) && pRelations->IsUserInDiscussGroup(dwUserID, entry.first))
            entry.second->LoadUserList();
    }
}

void CAppCommandParser_Flock::OnMemberMenu(const stRequestFlockUserInfoGroupUserCmd& cmd)
{
    // A record with this byte set opens no menu. The second one does not prevent the menu; whether
    // it is 0 is passed on as a flag.
    if (cmd.byReserved1 != 0)
        return;
    if (IFlockChatWnd* pChat = ChatOf(cmd.dwFlockID))
        pChat->ShowUserMenu(cmd.dwUserID, cmd.byReserved2 == 0);
}

// -- the flock -------------------------------------------------------------------------------
void CAppCommandParser_Flock::OnFlockData(const stFlockInfoGroupUserCmd& info)
{
    // May be null. The settings and chat windows then still take the record's contents, while the
    // chat title and the name in the main window are left as they are.
    const CFlock* pFlock = FindFlock(info.dwFlockID);
    if (CFlockSettingDlg* pSetting = SettingOf(info.dwFlockID)) {
        pSetting->UpdateBaseDlgInfo(&info);
        pSetting->LoadTitle();
    }
    if (IFlockChatWnd* pChat = ChatOf(info.dwFlockID)) {
        // The announcement may fill its field without a terminating zero. strnlen stops at the
        // field's end, and the string copy supplies the zero that SetAnnouncement's plain pointer
        // needs.
        const std::string text(info.szAnnouncement, strnlen(info.szAnnouncement, sizeof(info.szAnnouncement)));
        pChat->SetAnnouncement(text.c_str());
        if (pFlock)
            pChat->LoadTitle();
    }
    if (pFlock)
        GetMainWindowManager().UpdateFlockName(info.dwFlockID);
}

bool CAppCommandParser_Flock::OnFlockReturnMsgClew(uint32_t dwFlockID, uint32_t dwMode)
{
    // A visible settings window shows the server's mode; the flock keeps
    // its own until the window saves.
    if (CFlockSettingDlg* pSetting = SettingOf(dwFlockID)) {
        pSetting->UpdateNotifySetDlgInfo(dwFlockID, static_cast<uint8_t>(dwMode));
    } else if (CFlock* pFlock = FindFlock(dwFlockID)) {
        const int nOld = pFlock->GetFlockLevel();
        const bool bKnownMode = dwMode >= 1 && dwMode <= 4;
        // The flock's mode is replaced when the new one is from 1 to 4 and differs, or when
        // neither is usable. With mode 3 over 2 the flock takes 3; with 9 over 2 it keeps 2; with
        // 9 over 0 it falls back to receiving with notice.
        if (!bKnownMode && (nOld < 1 || nOld > 4))
            pFlock->m_msgSetting = (pFlock->m_msgSetting & kKeptBits) | FLOCKMSG_RECV_AND_NOTIFY;
        else if (bKnownMode && static_cast<int>(dwMode) != nOld)
            pFlock->SetFlockLevel(static_cast<int>(dwMode));
    } else {
        appAssertReleaseReport("pFlock", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    }
    // Popped in all three cases above, even when the flock was not found.
    if (CFlockCmdHelper* pHelper = Helper())
        pHelper->PopReplyCallBack(CFlockCmdHelper::REPLY_MEMBER_LIST, dwFlockID);
    // The table's row hands this on, so the receive mode answers false whatever was done.
    return false;
}

void CAppCommandParser_Flock::OnOwnDismissal(uint32_t dwFlockID)
{
    const CFlock* pFlock = FindFlock(dwFlockID);
    std::string name = pFlock ? std::string(pFlock->m_name, strnlen(pFlock->m_name, kNameBytes)) : std::string();
    // A flock that is gone or has no name is shown by its id.
    if (name.empty())
        name = std::to_string(dwFlockID);
    char szField[kNameBytes] = {};
    // Copies at most 32 bytes into the zeroed field, so a longer name is cut and the last byte
    // stays 0.
    strncpy(szField, name.c_str(), kNameBytes - 1);
    // The width of the field, not the length of the name. The message's data is thus 4 bytes of
    // flock id, 1 of width and 33 of name, 38 in all.
    const uint8_t byLength = kNameBytes;
    CSystemMessageManager::SystemMessage msg;
    msg.sourceId = MyID();
    msg.SetData(sizeof(dwFlockID), &dwFlockID);
    msg.AppendData(sizeof(byLength), &byLength);
    msg.AppendData(sizeof(szField), szField);
    m_notices.ShowSysMsg(msg, 10);
}

void CAppCommandParser_Flock::OnPicturesAllowed(const stFlockFlagGroupUserCmd& cmd)
{
    // Sending is allowed for a flag of exactly 1; any other value turns it off. The chat window
    // also gets the record's value, the settings window just the flag.
    if (IFlockChatWnd* pChat = ChatOf(cmd.dwFlockID))
        pChat->SetEnableSendPic(cmd.dwValue, cmd.byFlag == 1);
    if (CFlockSettingDlg* pSetting = SettingOf(cmd.dwFlockID))
        pSetting->UpdateEnableSendPic(cmd.byFlag == 1);
}

// -- messages -------------------------------------------------------------------------------
void CAppCommandParser_Flock::OnFlockMessageNew(uint32_t dwFlockID, uint32_t dwNumber)
{
    // Done first, so the flock moves up among the latest contacts whatever its receive mode, and
    // even if the message is not found below.
    PutIntoLatest(dwFlockID);
    CFlock* pFlock = FindFlock(dwFlockID);
    if (!pFlock) {
        appAssertReleaseReport("pFlock", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    // The event brings just a number, so the message must already be in the flock's index; without
    // it there is nothing to show.
    const stChatMessage* pMsg = pFlock->m_msgIndex.FindMsg(dwNumber);
    if (!pMsg)
        return;
    const int nMode = pFlock->GetFlockLevel();
    IFlockChatWnd* pDlg = ChatOf(dwFlockID);
    // A visible window comes before the receive mode: the message is shown there even for a
    // shielded flock, and the mode merely chooses how the button flashes.
    if (pDlg && pDlg->GetChatWnd()->IsWindowVisible()) {
        if (pDlg->PushMsg(*pMsg))
            GetShellServices().FlashWindowTimes(pDlg->GetChatWnd(),
                                                nMode == FLOCKMSG_SHIELD ? kFlashOnTimer : kFlashUntilForeground);
        SaveMsgCacheToLocalDB(dwFlockID, kHistoryOfFlock);
        return;
    }
    // Stored without a sound, a notice or flashing.
    if (nMode == FLOCKMSG_RECV_NOT_NOTIFY) {
        SaveMsgCacheToLocalDB(dwFlockID, kHistoryOfFlock);
        return;
    }
    if (nMode == FLOCKMSG_SHIELD) {
        // A shielded message is noted by its number, and the flock's text in the main window is
        // updated instead of a notice being queued.
        pFlock->m_pending.push_back(dwNumber);
        GetMainWindowManager().UpdateFlockText(dwFlockID);
        return;
    }
    // Past this test the flock wants notices and the user lets chats open by themselves.
    // Everything else waits as a notice.
    if (nMode != FLOCKMSG_RECV_AND_NOTIFY || !AutoPopChat()) {
        QueueNotice(dwFlockID);
        return;
    }
    // A window found here exists but is hidden, as the visible case returned above. It is popped
    // up first and then given the message.
    if (pDlg) {
        CInfoManageHelper::PopFlockMessage(dwFlockID);
        if (pDlg->PushMsg(*pMsg))
            GetShellServices().FlashWindowTimes(pDlg->GetChatWnd(), kFlashUntilForeground);
        SaveMsgCacheToLocalDB(dwFlockID, kHistoryOfFlock);
        return;
    }
    // A new window asks for its members and shows the cached messages,
    // this one among them, 100 ms after it opened.
    CInfoManageHelper::PopFlockMessage(dwFlockID);
    // There was no window before, so the one just opened has to be looked up. If none was made,
    // nothing flashes.
    if (IFlockChatWnd* pNew = ChatOf(dwFlockID))
        GetShellServices().FlashWindowTimes(pNew->GetChatWnd(), kFlashUntilForeground);
}

void CAppCommandParser_Flock::OnPictureCount(const stFlockPictureCountGroupUserCmd& count)
{
    // The count is the user's, for every flock window.
    CChatManager* pChats = CChatManager::GetSingleton();
    if (!pChats)
        return;
    for (const auto& entry : pChats->GetFlockChatMap())
        entry.second->SetTodayPictureCount(count.wCount);
}

bool CAppCommandParser_Flock::OnFlockPlayMagicFace(const stGroupChatMsgGroupUserCmd& head, LPARAM lParam)
{
    // The record in wParam names the flock and the sender; the message itself is found by the
    // number in lParam.
    const uint32_t dwNumber = static_cast<uint32_t>(lParam);
    CFlock* pFlock = FindFlock(head.dwGroupID);
    const stChatMessage* pMsg = pFlock ? pFlock->m_msgIndex.FindMsg(dwNumber) : nullptr;
    // Covers an unknown flock as well as an unknown message, and is the one case in which this
    // event answers false.
    if (!pMsg)
        return false;
    IFlockChatWnd* pChat = ChatOf(head.dwGroupID);
    // An open chat window is not required: without one the emoticon is still passed on, with no
    // view to go with it.
    PlayReceivedGlimmer(*pMsg, head.dwSenderID, head.dwGroupID, dwNumber, pChat ? pChat->GetRecordView() : nullptr);
    return true;
}
