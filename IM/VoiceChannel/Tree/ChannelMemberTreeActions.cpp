// What the member tree's menus, its double click and its drops do, and
// what the channel window's other member lists call with a user id: each
// builds its request and sends it without waiting; the server's answer
// comes back through the voice category. Every action does nothing
// without the model, the member, his item or a record it needs.
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"

#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Tree/MemberMenuRules.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {
const uint16_t kBlackListGroup = 3;
const uint16_t kStrangerGroup = 2;
const size_t kDeleteMemberLimit = 1000;
const size_t kReasonBytes = 40;
const size_t kNickChars = 32;
const size_t kChannelNameChars = 40;

using channel_context::ChannelModel;
using im_context::MyID;
using channel_context::MyMember;

bool IsOnBlackList(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations && pRelations->GetUserInGroup(dwUserID, kBlackListGroup) != nullptr;
}

// "【name】", or "【id】" for a channel without a name.
std::wstring FramedChannelName(const SubChannel& record)
{
    const std::wstring name = appFieldToWide(record.szName, kChannelNameChars, CP_OEMCP);
    return L"【" + (name.empty() ? std::to_wstring(record.wID) : name) + L"】";
}
} // namespace

COLORREF CChannelMemberTree::s_clrLastChosen = RGB(0, 0, 0);

// -- entering -------------------------------------------------------------------

void CChannelMemberTree::EnterChannelByChannelID(uint16_t wID)
{
    CMainVoiceChannel* pModel = ChannelModel();
    wyCommonTreeCtrlItem* hItem = FindChannelItem(wID);
    if (!pModel || !hItem)
        return;
    if (m_hMyItem && m_hMyItem->m_hParent == hItem) {
        if (hItem->m_bCollapsed)
            Expand(hItem);
        return;
    }
    if (m_pHost->KeepsDiceActivity())
        return;
    if (hItem == m_hHall) {
        EnterSubChannelNoPassWord(0);
        return;
    }
    const SubChannel* pRecord = pModel->FindSubChannel(wID);
    const ChannelMember* pMe = pModel->GetMyMember();
    if (!pRecord || !pMe)
        return;
    if (wID == pModel->m_wReceptionSubChannel) {
        stEnterSubChannelCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_RECEPTION, pModel->GetChannelID(), wID);
        const CSysParameter* pSys = CSysParameter::GetSingleton();
        cmd.wNetType = pSys ? pSys->GetNetType() : 0;
        Send(cmd, sizeof(cmd));
        return;
    }
    if (pModel->m_byMembersOnly == 1 && pMe->byPower > POWER_GUEST && pMe->byStaffKind == STAFF_NONE) {
        m_pHost->ShowNotice(L"您没有权限进入该频道！");
        return;
    }
    if (pRecord->byPassword == 0) {
        EnterSubChannelNoPassWord(wID);
    } else if (pRecord->byPassword == 1) {
        const bool bStaff = pMe->byStaffKind >= STAFF_SUPER_ADMIN && pMe->byStaffKind <= STAFF_OFFICIAL_ADMIN;
        if (pModel->IsSubChannelManager(wID, pMe->dwUserID) || bStaff)
            EnterSubChannelNoPassWord(wID);
        else
            m_pHost->AskSubChannelPassword(wID);
    }
}

void CChannelMemberTree::EnterSubChannelNoPassWord(uint16_t wID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return;
    stEnterSubChannelCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ENTER_SUB_CHANNEL, pModel->GetChannelID(), wID);
    const CSysParameter* pSys = CSysParameter::GetSingleton();
    cmd.wNetType = pSys ? pSys->GetNetType() : 0;
    Send(cmd, sizeof(cmd));
}

// -- channel commands ---------------------------------------------------------------

void CChannelMemberTree::SendSubChannelRequest(uint8_t byPara, uint16_t wID)
{
    if (const CMainVoiceChannel* pModel = ChannelModel()) {
        const stSubChannelIDCmd cmd(protocol::VOICE_CMD, byPara, pModel->GetChannelID(), wID);
        Send(cmd, sizeof(cmd));
    }
}

void CChannelMemberTree::CreateSubChannel(uint16_t wParent)
{
    wyCommonTreeCtrlItem* hFocused = FindChannelItem(wParent);
    if (!ChannelModel() || !hFocused)
        return;
    SubChannel created;
    if (m_pHost->RunCreateSubChannel(wParent, created))
        BeginCreateSubChannel(hFocused, created);
}

void CChannelMemberTree::DeleteSubChannel(uint16_t wID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const SubChannel* pRecord = pModel ? pModel->FindSubChannel(wID) : nullptr;
    if (!pRecord || wID == 0)
        return;
    const std::wstring name = appFieldToWide(pRecord->szName, kChannelNameChars, CP_OEMCP);
    if (!m_pHost->Ask(L"您确定要删除频道吗？\n频道名称：" + (name.empty() ? std::to_wstring(wID) : name), kIconNotice))
        return;
    // The record may have gone while the question was open.
    pRecord = pModel->FindSubChannel(wID);
    if (!pRecord)
        return;
    if (pModel->GetTotalMemberCount(*pRecord) > kDeleteMemberLimit) {
        m_pHost->ShowNotice(L"该频道当前在线人数过多，删除频道操作失败。");
        return;
    }
    SendSubChannelRequest(protocol::VOICE_PARA_DELETE_SUB_CHANNEL_ASK, wID);
}

void CChannelMemberTree::SetAllPushToTalk(uint16_t wID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = MyMember();
    if (!pMe || !(pModel->IsSubChannelManager(wID, pMe->dwUserID) || pMe->byStaffKind == STAFF_SUPER_ADMIN))
        return;
    if (wID != pMe->wSubChannelID) {
        m_pHost->ShowNotice(L"您必须进入用户所在频道，才可将频道中所有人设为按键说话。");
        return;
    }
    const stPushToTalkAllCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_PUSH_TO_TALK_EVERYBODY, pModel->GetChannelID(), wID);
    Send(cmd, sizeof(cmd));
}

void CChannelMemberTree::ToggleTextPermission(uint16_t wID, uint8_t byBit)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const SubChannel* pRecord = pModel ? pModel->FindSubChannel(wID) : nullptr;
    if (!pRecord)
        return;
    stTextPermissionCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_TEXT_PERMISSION, pRecord->qwChannelID, wID);
    cmd.byPermission = static_cast<uint8_t>((pRecord->byTextPermission & 0x03) ^ byBit);
    Send(cmd, sizeof(cmd));
}

void CChannelMemberTree::SetResidentGuild()
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pModel || !pMainChar)
        return;
    if (pMainChar->m_guildID != 0 &&
        !m_pHost->Ask(L"如果更换常驻公会，您在原常驻公会的会员贡献将清空，您确定要更换？", kIconQuestion))
        return;
    stResidentGuildCmd cmd;
    cmd.qwChannelID = pModel->GetChannelID();
    Send(cmd, sizeof(cmd));
}

void CChannelMemberTree::ToggleReception(uint16_t wID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return;
    SendSubChannelRequest(wID == pModel->m_wReceptionSubChannel ? protocol::VOICE_PARA_CLEAR_RECEPTION : protocol::VOICE_PARA_SET_RECEPTION,
                          wID);
}

void CChannelMemberTree::ChooseChannelColour(uint16_t wID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    COLORREF clr = s_clrLastChosen;
    if (!pModel || !m_pHost->ChooseColour(clr))
        return;
    s_clrLastChosen = clr;
    stItemColourCmd cmd;
    cmd.cmd = protocol::VOICE_CMD;
    cmd.para = protocol::VOICE_PARA_SET_ITEM_COLOUR;
    cmd.qwChannelID = pModel->GetChannelID();
    cmd.wSubChannelID = wID;
    cmd.dwColour = clr;
    Send(cmd, sizeof(cmd));
}

// -- people ------------------------------------------------------------------------

void CChannelMemberTree::BeginChannelSecretChat(uint32_t dwUserID)
{
    if (!ChannelModel() || dwUserID == MyID())
        return;
    if (IsOnBlackList(dwUserID)) {
        m_pHost->ShowNotice(L"对方在您的黑名单中，不能发起聊天。");
        return;
    }
    m_pHost->StartWhisper(dwUserID);
}

void CChannelMemberTree::BeginConversation(uint32_t dwUserID)
{
    if (!ChannelModel() || dwUserID == MyID())
        return;
    if (IsOnBlackList(dwUserID)) {
        m_pHost->ShowNotice(L"对方在您的黑名单中，不能发起聊天。");
        return;
    }
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    const bool bKnown = pRelations && (pRelations->GetFriend(dwUserID) || pRelations->GetUserInGroup(dwUserID, kStrangerGroup));
    if (!bKnown) {
        if (m_pHost->Ask(L"对方不是您的好友，不能发起会话，要添加对方为好友吗？", kIconQuestion)) {
            stAddRequestRelationUserCmd cmd;
            cmd.dwUserID = dwUserID;
            Send(cmd, sizeof(cmd));
        }
        return;
    }
    m_pHost->OpenPrivateChat(dwUserID);
}

void CChannelMemberTree::AddFriend(uint32_t dwUserID)
{
    if (!ChannelModel())
        return;
    if (dwUserID == MyID()) {
        m_pHost->ShowNotice(L"不能添加自己为好友。");
        return;
    }
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (pRelations && pRelations->GetFriend(dwUserID)) {
        m_pHost->ShowNotice(L"对方已是您的好友。");
        return;
    }
    stAddRequestRelationUserCmd cmd;
    cmd.dwUserID = dwUserID;
    Send(cmd, sizeof(cmd));
}

void CChannelMemberTree::ShowMemberInfo(uint32_t dwUserID)
{
    if (ChannelModel())
        m_pHost->ShowUserInfo(dwUserID, dwUserID == MyID());
}

void CChannelMemberTree::CopyMemberNickname(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMember = pModel ? pModel->FindMember(dwUserID) : nullptr;
    if (!pMember || !::OpenClipboard(GetSafeHwnd()))
        return;
    ::EmptyClipboard();
    const std::wstring nick = appFieldToWide(pMember->szNickName, kNickChars, CP_OEMCP);
    if (HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, (nick.size() + 1) * sizeof(wchar_t))) {
        if (void* p = ::GlobalLock(hText)) {
            memcpy(p, nick.c_str(), (nick.size() + 1) * sizeof(wchar_t));
            ::GlobalUnlock(hText);
            if (!::SetClipboardData(CF_UNICODETEXT, hText))
                ::GlobalFree(hText);
        } else {
            ::GlobalFree(hText);
        }
    }
    ::CloseClipboard();
}

// -- roles ----------------------------------------------------------------------------

void CChannelMemberTree::SetChannelMemberPower(uint32_t dwUserID, uint8_t byPower)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMember = pModel ? pModel->FindMember(dwUserID) : nullptr;
    if (!pMember || byPower == POWER_OWNER)
        return;
    stGivePowerCmd cmd;
    cmd.qwChannelID = pModel->GetChannelID();
    cmd.dwUserID = dwUserID;
    cmd.byPower = byPower;
    cmd.wSubChannelID = pMember->wSubChannelID;
    Send(cmd, sizeof(cmd));
}

void CChannelMemberTree::DelChannelMemberPower(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMember = pModel ? pModel->FindMember(dwUserID) : nullptr;
    if (!pMember)
        return;
    stRemovePowerCmd cmd;
    cmd.qwChannelID = pModel->GetChannelID();
    cmd.dwUserID = dwUserID;
    cmd.wSubChannelID = pMember->wSubChannelID;
    Send(cmd, sizeof(cmd));
}

void CChannelMemberTree::RevokeMembership(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = MyMember();
    if (!pModel || !FindMemberItem(dwUserID))
        return;
    if (!pModel->HasNoPower(dwUserID)) {
        const bool bTop = pMe && (protocol::IsGeneralManager(pMe->byPower) || pMe->byStaffKind == STAFF_SUPER_ADMIN);
        if (!bTop) {
            m_pHost->ShowNotice(L"该成员在其他子频道具有管理员身份，必须撤销其管理员资格后才能进行此操作！");
            return;
        }
        if (!m_pHost->Ask(L"撤销该成员的会员资格将会剥夺其在其他子频道的管理员身份,确定继续吗？", kIconQuestion))
            return;
    }
    DelChannelMemberPower(dwUserID);
}

// -- kicks and locks ----------------------------------------------------------------------

void CChannelMemberTree::KickFromChannel(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel || !ItemData(FindMemberItem(dwUserID)))
        return;
    stKickMemberCmd cmd;
    cmd.qwChannelID = pModel->GetChannelID();
    cmd.dwUserID = dwUserID;
    Send(cmd, sizeof(cmd));
}

void CChannelMemberTree::KickFromChannelByTime(uint32_t dwUserID)
{
    if (const CMainVoiceChannel* pModel = ChannelModel())
        m_pHost->RunKickByTime(dwUserID, pModel->GetChannelID());
}

void CChannelMemberTree::KickFromRoom(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const wyCommonTreeCtrlItem* hItem = FindMemberItem(dwUserID);
    const stMemberTreeItemData* pChannel = hItem ? ItemData(hItem->m_hParent) : nullptr;
    if (!pModel || !pChannel || pChannel->dwID == 0)
        return;
    const uint16_t wRoom = static_cast<uint16_t>(pChannel->dwID);
    std::string reason;
    if (!m_pHost->RunKickReason(reason))
        return;
    if (reason.empty()) {
        stKickMemberCmd cmd;
        cmd.qwChannelID = pModel->GetChannelID();
        cmd.dwUserID = dwUserID;
        cmd.wSubChannelID = wRoom;
        Send(cmd, sizeof(cmd));
        return;
    }
    stKickWithReasonCmd cmd;
    cmd.qwChannelID = pModel->GetChannelID();
    cmd.dwUserID = dwUserID;
    cmd.wSubChannelID = wRoom;
    memcpy(cmd.szReason, reason.data(), std::min(reason.size(), kReasonBytes));
    Send(cmd, sizeof(cmd));
}

void CChannelMemberTree::LockMemberID(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return;
    const int nMode = pModel->HasNoPower(dwUserID) ? 0 : pModel->IsHallManager(MyID()) ? 2 : 1;
    if (!m_pHost->RunLockConfirm(dwUserID, nMode))
        return;
    const ChannelMember* pMember = pModel->FindMember(dwUserID);
    if (pMember && (pMember->byPower == POWER_GENERAL_MANAGER || pMember->byPower == POWER_HALL_MANAGER))
        DelChannelMemberPower(dwUserID);
}

void CChannelMemberTree::LockMemberIDAndMAC(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return;
    if (!pModel->HasNoPower(dwUserID)) {
        if (pModel->IsHallManager(MyID())) {
            m_pHost->ShowNotice(L"您的权限不够。");
            return;
        }
        if (!m_pHost->Ask(L"对方有管理员身份，确定冻结吗？", kIconQuestion))
            return;
    }
    m_pHost->RunLockIDAndMac(dwUserID, pModel->GetChannelID());
}

// -- bans and refusals ---------------------------------------------------------------------

void CChannelMemberTree::SendMemberState(const ChannelMember& member, uint8_t byState)
{
    stSetMemberStateCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_SET_MEMBER_STATE, ChannelModel()->GetChannelID(), member.wSubChannelID);
    cmd.dwUserID = member.dwUserID;
    cmd.byState = byState;
    Send(cmd, sizeof(cmd));
}

void CChannelMemberTree::ForbidSpeak(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    if (const ChannelMember* pMember = pModel ? pModel->FindMember(dwUserID) : nullptr)
        SendMemberState(*pMember, VoiceBanToggled(pMember->byState));
}

void CChannelMemberTree::ForbidTextChat(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    if (const ChannelMember* pMember = pModel ? pModel->FindMember(dwUserID) : nullptr)
        SendMemberState(*pMember, TextBanToggled(pMember->byState));
}

void CChannelMemberTree::RefuseContactVoice(uint32_t dwUserID)
{
    CMainVoiceChannel* pModel = ChannelModel();
    ChannelMember* pMember = pModel ? pModel->FindMember(dwUserID) : nullptr;
    if (!pMember)
        return;
    stRefuseVoiceCmd cmd;
    cmd.qwChannelID = pModel->GetChannelID();
    cmd.dwUserID = dwUserID;
    if (pModel->IsVoiceRefused(dwUserID)) {
        pMember->byVoiceRefused = 0;
        pModel->RemoveRefusedContact(dwUserID, 0);
    } else {
        pMember->byVoiceRefused = 1;
        pMember->bySpeaking = 0;
        pModel->AddRefusedContact(dwUserID, 0);
        cmd.byRefuse = 1;
    }
    Send(cmd, sizeof(cmd));
    UpdateMemberItem(*pMember, false);
    if (m_pHost->IsChannelWindowOpen())
        m_pHost->RefreshMemberRows(dwUserID);
}

void CChannelMemberTree::RefuseContactText(uint32_t dwUserID)
{
    CMainVoiceChannel* pModel = ChannelModel();
    ChannelMember* pMember = pModel ? pModel->FindMember(dwUserID) : nullptr;
    if (!pMember)
        return;
    if (pModel->IsTextRefused(dwUserID)) {
        pMember->byTextRefused = 0;
        pModel->RemoveRefusedContact(dwUserID, 1);
    } else {
        pMember->byTextRefused = 1;
        pModel->AddRefusedContact(dwUserID, 1);
    }
    UpdateMemberItem(*pMember, false);
    if (m_pHost->IsChannelWindowOpen())
        m_pHost->RefreshMemberRows(dwUserID);
}

// -- push-to-talk, queue, moves ---------------------------------------------------------------

void CChannelMemberTree::SetMemberCtrlSpeaker(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = MyMember();
    const ChannelMember* pMember = pModel ? pModel->FindMember(dwUserID) : nullptr;
    if (!pMe || !pMember)
        return;
    if (!pModel->IsSubChannelManager(pMember->wSubChannelID, pMe->dwUserID) && pMe->byStaffKind != STAFF_SUPER_ADMIN)
        return;
    if (pMember->wSubChannelID != pMe->wSubChannelID) {
        m_pHost->ShowNotice(L"您必须进入用户所在频道，才可将其设为按键说话。");
        return;
    }
    stPushToTalkOneCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_PUSH_TO_TALK_ONE, pModel->GetChannelID(), pMember->wSubChannelID);
    cmd.dwUserID = dwUserID;
    Send(cmd, sizeof(cmd));
}

void CChannelMemberTree::AddToMicQueue(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMember = pModel ? pModel->FindMember(dwUserID) : nullptr;
    if (!pMember)
        return;
    stAddToMicQueueCmd cmd;
    cmd.qwChannelID = pModel->GetChannelID();
    cmd.dwUserID = dwUserID;
    cmd.wSubChannelID = pMember->wSubChannelID;
    Send(cmd, sizeof(cmd));
}

void CChannelMemberTree::MemberDispatch(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const stMemberTreeItemData* pMine = m_hMyItem ? ItemData(m_hMyItem->m_hParent) : nullptr;
    if (!pModel || !pMine)
        return;
    stDispatchMemberAskCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_DISPATCH_MEMBER_ASK, pModel->GetChannelID(),
                               static_cast<uint16_t>(pMine->dwID));
    cmd.dwUserID = dwUserID;
    Send(cmd, sizeof(cmd));
}

void CChannelMemberTree::DispatchChannel(uint16_t wDestination, uint16_t wSource)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    const SubChannel* pTo = pModel ? pModel->FindSubChannel(wDestination) : nullptr;
    const SubChannel* pFrom = pModel ? pModel->FindSubChannel(wSource) : nullptr;
    if (!pTo || !pFrom || !MyMember())
        return;
    if (!m_pHost->Ask(L"您确定要将频道\n" + FramedChannelName(*pFrom) + L"\n中的用户调度到频道\n" + FramedChannelName(*pTo) + L"\n 吗？",
                      kIconNotice))
        return;
    stDispatchSubChannelAskCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_DISPATCH_SUB_CHANNEL_ASK, pModel->GetChannelID(), wSource);
    cmd.wDestinationID = wDestination;
    Send(cmd, sizeof(cmd));
}

void CChannelMemberTree::DispatchMemberFail(uint16_t wChannel, uint32_t dwUserID, uint8_t byResult)
{
    const wyCommonTreeCtrlItem* hChannel = FindChannelItem(wChannel);
    const CMainVoiceChannel* pModel = ChannelModel();
    if (!hChannel)
        return;
    const SubChannel* pRecord = pModel ? pModel->FindSubChannel(wChannel) : nullptr;
    if (byResult == 1) {
        m_pHost->ShowNotice(L"频道" + (pRecord ? appFieldToWide(pRecord->szName, kChannelNameChars, CP_OEMCP) : std::wstring()) + L"人数已到达上限");
    } else if (byResult == 2) {
        if (const wyCommonTreeCtrlItem* hUser = FindMemberItem(dwUserID))
            m_pHost->ShowNotice(L"您对用户" + std::wstring(hUser->m_strText.GetString()) + L"没有调度权限");
    } else {
        m_pHost->ShowNotice(L"成员调度失败！");
    }
}

void CChannelMemberTree::DisPatchChannelFail(uint16_t wFirst, uint16_t wSecond, uint8_t byResult)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    if (!FindChannelItem(wFirst) || !FindChannelItem(wSecond))
        return;
    const SubChannel* pSecond = pModel ? pModel->FindSubChannel(wSecond) : nullptr;
    if (byResult == 1)
        m_pHost->ShowNotice(L"频道" + (pSecond ? appFieldToWide(pSecond->szName, kChannelNameChars, CP_OEMCP) : std::wstring()) + L"人数已到达上限");
    else if (byResult == 2)
        m_pHost->ShowNotice(L"您没有调度权限");
    else
        m_pHost->ShowNotice(L"频道调度失败！");
}

// -- the mouse ---------------------------------------------------------------------------------

bool CChannelMemberTree::MayPress(const wyCommonTreeCtrlItem* hItem) const
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    const stMemberTreeItemData* pData = ItemData(hItem);
    if (!pMe || !pData)
        return false;
    if (pData->byKind == stMemberTreeItemData::KIND_CHANNEL)
        return MayDragChannel(*pModel, *pMe, static_cast<uint16_t>(pData->dwID));
    return MayDragMember(*pModel, *pMe, pModel->FindMember(pData->dwID), pData->byValue);
}

void CChannelMemberTree::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    if (MayPress(HitTest(point))) {
        wyCommonTreeCtrl::OnLButtonDown(nFlags, point);
        return;
    }
    m_vecDragItems.clear();
    CFreeScrollWnd::OnLButtonDown(nFlags, point);
}

void CChannelMemberTree::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    wyCommonTreeCtrl::OnLButtonDblClk(nFlags, point);
    wyCommonTreeCtrlItem* hItem = HitTest(point);
    const stMemberTreeItemData* pData = ItemData(hItem);
    if (!pData || !m_hMyItem)
        return;
    if (pData->byKind == stMemberTreeItemData::KIND_CHANNEL) {
        if (GetCursorPosEnum(hItem) != CCP_ROOTBUTTON)
            EnterChannelByChannelID(static_cast<uint16_t>(pData->dwID));
    } else if (hItem != m_hMyItem) {
        BeginConversation(pData->dwID);
    }
}

void CChannelMemberTree::OnDragItemToRoot(wyCommonTreeCtrlItem* hRoot, std::vector<wyCommonTreeCtrlItem*>& items)
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    const stMemberTreeItemData* pTarget = ItemData(hRoot);
    const stMemberTreeItemData* pDragged = items.empty() ? nullptr : ItemData(items.front());
    if (!pMe || !pTarget || !pDragged || pTarget->byKind != stMemberTreeItemData::KIND_CHANNEL)
        return;
    const uint16_t wTarget = static_cast<uint16_t>(pTarget->dwID);
    if (pDragged->byKind == stMemberTreeItemData::KIND_CHANNEL) {
        const uint16_t wSource = static_cast<uint16_t>(pDragged->dwID);
        const enDropAction action = ChannelDropAction(*pModel, *pMe, wSource, wTarget);
        if (action == DROP_DISPATCH)
            DispatchChannel(wTarget, wSource);
        else if (action == DROP_REFUSED)
            m_pHost->ShowNotice(L"此次调度操作超出了您的权限管理范围，调度失败！");
        return;
    }
    const enDropAction action = MemberDropAction(*pModel, *pMe, pModel->FindMember(pDragged->dwID), wTarget);
    if (action == DROP_DISPATCH) {
        stDispatchMemberAskCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_DISPATCH_MEMBER_ASK, pModel->GetChannelID(), wTarget);
        cmd.dwUserID = pDragged->dwID;
        Send(cmd, sizeof(cmd));
    } else if (action == DROP_REFUSED) {
        m_pHost->ShowNotice(L"此次调度操作超出了您的权限管理范围，调度失败！");
    }
}
