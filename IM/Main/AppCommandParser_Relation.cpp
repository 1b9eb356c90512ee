/*
 * Routes relation events to the friend tree and to the windows they concern. Parse looks the event
 * up in s_rows, whose entries unpack the two message parameters or a typed record and call a
 * handler. Handlers change the tree directly, if there is one, and leave other windows to the
 * CRelationWindows object behind m_pWindows, which can be replaced through the constructor. The
 * window side looks up its managers and dialogs on each call and does nothing when they are
 * absent.
 */
#include "IM/Main/AppCommandParser_Relation.h"

#include "IM/Main/AddUserDlgs.h"
#include "IM/Main/ModifyRemarkDlg.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Main/RichFriendTree.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/AddUserDlgManager.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserBaseInfo.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "IMLib/SoundManager.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cstring>

namespace {
// The array size is deduced from the argument, so a name that fills its field without a terminator
// is read up to the end and no further; a shorter one ends at its first zero byte.
template <size_t N>
std::string Field(const char (&sz)[N])
{
    return std::string(sz, strnlen(sz, N));
}
} // namespace

CAppCommandParser_Relation::CAppCommandParser_Relation(CRelationWindows* pWindows)
{
    // A null argument keeps the value m_pWindows was initialised with, so the handlers can use the
    // pointer without testing it.
    if (pWindows)
        m_pWindows = pWindows;
}

void CRelationWindows::ShowFriendCountLimit()
{
    SysMsgBox(L"您的好友人数已经达到上限。", nullptr, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
}

// Result 1 opens the add dialog, 2 the one asking for a verification text and 3 the refusal, which
// has no use for a group. Other values open nothing.
void CRelationWindows::PopAddUserDlg(int nResult, uint32_t dwUserID, const std::string& oemName, uint32_t dwHead, uint32_t dwGroupID)
{
    CAddUserDlgManager* pManager = CAddUserDlgManager::GetSingleton();
    if (!pManager)
        return;
    if (nResult == 1)
        pManager->PopAddUserDlg(dwUserID, oemName.c_str(), dwHead, dwGroupID);
    else if (nResult == 2)
        pManager->PopAddUserVerifyDlg(dwUserID, oemName.c_str(), dwHead, dwGroupID);
    else if (nResult == 3)
        pManager->PopAddUserRefuseDlg(dwUserID, oemName.c_str(), dwHead);
}

// Shows one notice at a time. A success that arrives while a notice is open is logged and dropped,
// not queued.
void CRelationWindows::ShowAddUserSuccess(uint32_t dwUserID, uint32_t dwHead, const std::string& oemName)
{
    // The handle is kept instead of a pointer because the dialog deletes itself with its window.
    // After that the old handle is still stored, and IsWindow tells that it no longer counts.
    if (m_hAddedNotice && ::IsWindow(m_hAddedNotice)) {
        Release_WriteLogF("the added notice of %u not shown: one is open\n", dwUserID);
        return;
    }
    auto* pDlg = new CAddUserSuccessDLg;
    pDlg->SetUserInfo(dwUserID, dwHead, oemName);
    if (!pDlg->Open())
        return;
    // Stored only after a successful Open, so a failed one does not block the next notice.
    m_hAddedNotice = pDlg->GetSafeHwnd();
    pDlg->ShowWindow(SW_SHOW);
}

void CRelationWindows::ShowSeeInfo(CIMUser* pUser, int nType)
{
    if (ISeeInfoWindowManager* pWindows = GetSeeInfoWindowManager())
        pWindows->PopSeeInforDlg(pUser, nType);
}

void CRelationWindows::SetGuildPage(uint32_t dwUserID, bool bShowFlag)
{
    if (ISeeInfoWindowManager* pWindows = GetSeeInfoWindowManager())
        pWindows->SetGuildPage(dwUserID, bShowFlag);
}

void CRelationWindows::RemarkArrived(CIMUser* pUser)
{
    if (ISeeInfoWindowManager* pWindows = GetSeeInfoWindowManager())
        pWindows->RemarkArrived(pUser);
    // The dialog object is created if need be before it is fetched, but it is refreshed only while
    // its window exists and is visible.
    CModifyRemarkDlg::CreateSingleDlg();
    CModifyRemarkDlg* pDlg = CModifyRemarkDlg::GetSingleDlg();
    if (pDlg && pDlg->m_hWnd && pDlg->IsWindowVisible())
        pDlg->RefreshRemarkInfo();
}

void CRelationWindows::PlayFriendOnlineSound()
{
    if (CSoundManager* pSound = CSoundManager::GetSingleton())
        pSound->PlayFriendOnlineSound();
}

typedef CAppCommandParser_Relation Self;

// Pairs each event id with its handler. CallAppEventRow adapts member functions, taking what the
// event carries from their parameter types; the lambdas serve events that need a cast, a fixed
// flag or a direct call to the windows.
const stAppEventRow<CAppCommandParser_Relation> CAppCommandParser_Relation::s_rows[] = {
    {RELATIONEVT_ADDED_TO_GROUP, &CallAppEventRow<&Self::OnAddedToGroup>},
    {RELATIONEVT_ADD_SUCCESS, &CallAppEventRow<&Self::OnAddUserSuccess>},
    {RELATIONEVT_ADD_REPLY, &CallAppEventRow<&Self::OnAddUserReply>},
    {RELATIONEVT_COUNT_LIMIT,
     [](Self& p, WPARAM, LPARAM) {
         p.m_pWindows->ShowFriendCountLimit();
         return true;
     }},
    {RELATIONEVT_SEE_INFO,
     [](Self& p, WPARAM w, LPARAM) {
         // The user travels as a raw pointer in WPARAM, so it must stay valid until the handler
         // returns. The two see-info events differ only in the flag passed here.
         p.OnSeeInfo(reinterpret_cast<CIMUser*>(w), false);
         return true;
     }},
    {RELATIONEVT_SEE_INFO_NO_ADD,
     [](Self& p, WPARAM w, LPARAM) {
         p.OnSeeInfo(reinterpret_cast<CIMUser*>(w), true);
         return true;
     }},
    {RELATIONEVT_STRANGER_INFO, &CallAppEventRow<&Self::OnStrangerInfo>},
    {RELATIONEVT_FRIEND_ONLINE,
     [](Self& p, WPARAM, LPARAM) {
         p.m_pWindows->PlayFriendOnlineSound();
         return true;
     }},
    {RELATIONEVT_REMARK,
     [](Self& p, WPARAM w, LPARAM) {
         p.OnReturnRemarkInfo(reinterpret_cast<CIMUser*>(w));
         return true;
     }},
    {RELATIONEVT_USER_REMOVED, &CallAppEventRow<&Self::OnUserRemoved>},
    {RELATIONEVT_FRIEND_CHANNEL, &CallAppEventRow<&Self::OnFriendChannel>},
    {RELATIONEVT_MEMBER_LEVEL, &CallAppEventRow<&Self::OnMemberLevel>},
    {RELATIONEVT_MEMBER_TIPS, &CallAppEventRow<&Self::OnMemberTipsInfo>},
    {RELATIONEVT_GROUP_ORDER, &CallAppEventRow<&Self::OnGroupOrderChanged>},
    {RELATIONEVT_GUILD_INFO, &CallAppEventRow<&Self::OnGuildInfo>},
    {RELATIONEVT_USER_LIST, &CallAppEventRow<&Self::OnUserListUpdated>},
};

bool CAppCommandParser_Relation::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    return DispatchAppEvent(s_rows, *this, nSubId, wParam, lParam);
}

// The parameters come as user in WPARAM and group in LPARAM, but the tree takes the group first.
void CAppCommandParser_Relation::OnAddedToGroup(WPARAM wParam, LPARAM lParam)
{
    if (CRichFriendTree* pTree = GetFriendTree())
        pTree->AddNewUser(static_cast<uint16_t>(lParam), static_cast<uint32_t>(wParam));
}

void CAppCommandParser_Relation::OnStrangerInfo(WPARAM wParam)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // Only chats with strangers are refreshed here; a friend is skipped. With no relation model
    // the user is taken for a stranger.
    if (!pRelation || !pRelation->GetFriend(static_cast<uint32_t>(wParam)))
        m_pWindows->RefreshStrangerChats(static_cast<uint32_t>(wParam));
}

// Removal has two independent effects: the user leaves the tree, if one exists, and a visible chat
// with him is closed in any case.
void CAppCommandParser_Relation::OnUserRemoved(WPARAM wParam)
{
    if (CRichFriendTree* pTree = GetFriendTree())
        pTree->DeleteUser(static_cast<uint32_t>(wParam));
    m_pWindows->CloseVisibleChat(static_cast<uint32_t>(wParam));
}

void CAppCommandParser_Relation::OnAddUserReply(const stAddReplyRelationUserCmd& cmd)
{
    // The result comes from the record, so values outside 1 to 3 are dropped before the name is
    // unpacked. PopAddUserDlg gives a dialog to each of the three that pass.
    if (cmd.byResult < 1 || cmd.byResult > 3)
        return;
    m_pWindows->PopAddUserDlg(cmd.byResult, cmd.dwUserID, Field(cmd.szName), cmd.dwHeadNumber, cmd.dwGroupID);
}

void CAppCommandParser_Relation::OnAddUserSuccess(const stAddSucceededRelationUserCmd& cmd)
{
    m_pWindows->ShowAddUserSuccess(cmd.dwUserID, cmd.dwHeadNumber, Field(cmd.szName));
}

void CAppCommandParser_Relation::OnSeeInfo(CIMUser* pUser, bool bNoAddButton)
{
    if (!WY_CHECK(pUser, "pUser"))
        return;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const bool bFriend = pRelation && pRelation->GetFriend(pUser->m_id);
    // The type is 2 when the add button is to be left out, else 1 for a friend and 0 for a
    // stranger. The flag wins over friendship: a friend with the flag set still gives 2.
    m_pWindows->ShowSeeInfo(pUser, bNoAddButton ? 2 : (bFriend ? 1 : 0));
}

void CAppCommandParser_Relation::OnReturnRemarkInfo(CIMUser* pUser)
{
    if (!WY_CHECK(pUser, "pUser"))
        return;
    // The windows are told first, then the tree redraws the name under which the user is listed.
    m_pWindows->RemarkArrived(pUser);
    if (CRichFriendTree* pTree = GetFriendTree())
        pTree->UpdateUserName(pUser->m_id);
}

void CAppCommandParser_Relation::OnFriendChannel(const stFriendChannelRelationUserCmd& cmd, const stAppEventRecord& record)
{
    CRecordReader in(record.pData, record.nLen);
    // The channel name has no field in the struct; it is the text that follows it, so the fixed
    // part is skipped and the rest of the record read as the name.
    in.Skip(sizeof(cmd));
    std::string name;
    in.ReadText(name, in.Remaining(), 40);
    m_pWindows->SetTipsChannel(cmd.dwUserID, cmd.dwChannelLow, cmd.dwChannelHigh, name);
    if (CRichFriendTree* pTree = GetFriendTree())
        pTree->OnFriendChannelReply(cmd.dwChannelLow, cmd.dwChannelHigh);
}

namespace {
// The channel member card while it is up showing this member of the channel.
CChannelMemberInforTipsDlg* MemberCardShowing(uint32_t dwUserID)
{
    // Gives null unless the card is shown, shows this user, and the user is still found in the
    // channel. The last test matters when a reply arrives after the member has left.
    CChannelMemberInforTipsDlg* pTips = GetVoiceChannelWindows().MemberCard();
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pTips || !pTips->IsShown() || !pTips->ShowsMember(dwUserID) || !pModel || !pModel->FindMember(dwUserID))
        return nullptr;
    return pTips;
}
} // namespace

void CRelationWindows::SetMemberLevel(uint32_t dwUserID, uint16_t wLevel)
{
    if (CChannelMemberInforTipsDlg* pTips = MemberCardShowing(dwUserID))
        pTips->SetMemberLevel(wLevel);
}

// A reply can belong to the channel member card or to the general user tips. Whether the card is
// shown decides, not whose card it is.
void CRelationWindows::SetMemberTips(uint32_t dwUserID, uint16_t wLevel, uint8_t byExtraIcon, const void* pRecord, size_t nLen)
{
    const CChannelMemberInforTipsDlg* pCard = GetVoiceChannelWindows().MemberCard();
    if (pCard && pCard->IsShown()) {
        if (CChannelMemberInforTipsDlg* pTips = MemberCardShowing(dwUserID)) {
            pTips->SetMemberLevel(wLevel);
            pTips->SetMedalVisible(byExtraIcon != 0);
        }
        // Returns even when the card shows someone else: the reply is then dropped and not passed
        // to the user tips.
        return;
    }
    CUserInforTipsDlg::OnMemberTipsReply(dwUserID, pRecord, nLen);
}

void CAppCommandParser_Relation::OnMemberLevel(const stMemberLevelRelationUserCmd& cmd)
{
    m_pWindows->SetMemberLevel(cmd.dwUserID, cmd.wLevel);
}

void CAppCommandParser_Relation::OnMemberTipsInfo(const stMemberTipsRelationUserCmd& cmd, const stAppEventRecord& record)
{
    // Both the decoded fields and the raw record are passed on, since the card needs only level
    // and icon while the user tips take the whole record.
    m_pWindows->SetMemberTips(cmd.dwUserID, cmd.wLevel, cmd.byExtraIcon, record.pData, record.nLen);
}

// The parser changed the groups' order already.
void CAppCommandParser_Relation::OnGroupOrderChanged(const stGroupOrderChangedRelationUserCmd&)
{
    if (CRichFriendTree* pTree = GetFriendTree())
        pTree->SortTree();
}

void CAppCommandParser_Relation::OnGuildInfo(const stGuildInfoRelationUserCmd& cmd)
{
    // Only the value 1 shows the page; 0 and all other values count as not shown.
    m_pWindows->SetGuildPage(cmd.dwUserID, cmd.byShow == 1);
}

// The count is clamped to the entries the record holds.
void CAppCommandParser_Relation::OnUserListUpdated(const stUserBaseInfoListRelationUserCmd& head, const stAppEventRecord& record)
{
    // Expects a record at least as long as the head, as the unsigned difference would wrap
    // otherwise. The division drops an incomplete last entry: with room for 3 whole entries and a
    // stated count of 5, 3 are read.
    const size_t nFit = (record.nLen - sizeof(head)) / sizeof(stUserBaseInfo);
    const size_t nCount = std::min<size_t>(head.wCount, nFit);
    if (nCount == 0)
        return;
    CRecordReader in(record.pData, record.nLen);
    in.Skip(sizeof(head));
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < nCount; ++i) {
        stUserBaseInfo info;
        // The whole entry is read although only the id is used, because reading is what moves on
        // to the next entry.
        in.Read(info);
        ids.push_back(info.dwUserID);
    }
    // The ids are handed over in one batch, in record order and with duplicates kept; an empty
    // list never gets here.
    m_pWindows->QueueUserListUpdates(ids);
}
