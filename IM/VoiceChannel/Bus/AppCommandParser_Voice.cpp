#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"

#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoicePanelCmd.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {
const int kIconSuccess = 3;
const int kIconFailure = 4;
const uint8_t kSubChannelDeleted = 4;
const uint8_t kMovedToSubChannel = 1;
const uint8_t kEngineOne = 1;
const uint8_t kEngineTwo = 2;
// The voice tree's groups: my channels, favourites, history.
const int kGroupMine = 2, kGroupFavourites = 3, kGroupHistory = 4;

using InfoList = std::vector<VoiceChannelInfo*>;

bool In(unsigned n, std::initializer_list<unsigned> values)
{
    for (unsigned v : values)
        if (v == n)
            return true;
    return false;
}

bool InRange(unsigned n, unsigned lo, unsigned hi)
{
    return n >= lo && n <= hi;
}

// A field of the record the event carries, read within its bounds.
template <class T>
bool ReadAt(WPARAM wParam, size_t nOffset, T& out)
{
    CRecordReader in = AppEventRecordReader(wParam);
    return in.Seek(nOffset) && in.Read(out);
}

template <class T>
T FieldAt(WPARAM wParam, size_t nOffset)
{
    T value{};
    ReadAt(wParam, nOffset, value);
    return value;
}

std::string TextAt(WPARAM wParam, size_t nOffset, size_t nMax)
{
    CRecordReader in = AppEventRecordReader(wParam);
    std::string text;
    if (in.Seek(nOffset))
        in.ReadZText(text, nMax);
    return text;
}

const stAppEventRecord* Record(WPARAM wParam)
{
    return reinterpret_cast<const stAppEventRecord*>(wParam);
}

CMainVoiceChannel* Model()
{
    return CMainVoiceChannel::GetSingleton();
}

// The record of 23/19 or 23/20 and the text after it; false, logged, when
// the text does not fit.
template <class TCmd>
bool ReadComment(WPARAM wParam, TCmd& cmd, std::string& text, const char* pszWhat)
{
    CRecordReader in = AppEventRecordReader(wParam);
    if (in.Read(cmd) && in.ReadText(text, cmd.wLen, SubChannel::kAnnouncementBytes))
        return true;
    in.Reject(pszWhat);
    return false;
}

uint32_t MyID()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe ? pMe->m_id : 0;
}

int GroupOfList(uint8_t byList)
{
    switch (byList) {
    case 0:
        return kGroupMine;
    case 1:
        return kGroupFavourites;
    case 2:
        return kGroupHistory;
    default:
        return 0;
    }
}

std::wstring Oem(const std::string& text)
{
    return appAnsiToWide(text, CP_OEMCP);
}

bool ReportNoModel(const char* pszWhat, const char* pszHandler)
{
    appAssertReleaseReport(pszWhat, pszHandler, "IM/AppCommandParser_Voice", __LINE__);
    return false;
}
} // namespace

CAppCommandParser_Voice::CAppCommandParser_Voice(CVoiceEventWindows* pWindows, IWYNetworkIO* pNet)
    : m_pWindows(pWindows ? pWindows : &m_defaultWindows), m_pNet(pNet)
{
}

void CAppCommandParser_Voice::Send(const void* pCmd, int nLen)
{
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(static_cast<const stNullUserCmd*>(pCmd), nLen);
}

bool CAppCommandParser_Voice::PassesGuard(unsigned nSubId, WPARAM wParam, LPARAM lParam, bool& bResult)
{
    bResult = true;
    if (!wParam) {
        if (In(nSubId, {44, 45, 71, 73, 82})) {
            bResult = false;
            return false;
        }
        if (In(nSubId, {3, 8, 26, 49, 66, 67, 69, 70, 76, 84, 94, 118, 150, 160, 161, 162}) || InRange(nSubId, 13, 16) ||
            InRange(nSubId, 87, 89) || InRange(nSubId, 96, 99) || InRange(nSubId, 103, 106) || InRange(nSubId, 108, 110) ||
            InRange(nSubId, 112, 116))
            return false;
    }
    if (!lParam && In(nSubId, {63, 72, 120, 121}))
        return false;
    if (nSubId == VOICEEVT_CHANNEL_TRANSFERRED && FieldAt<uint8_t>(wParam, 55) != 1)
        return false;
    return true;
}

bool CAppCommandParser_Voice::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    if (nSubId > kLastSubId)
        return true;
    bool bResult = true;
    if (!PassesGuard(nSubId, wParam, lParam, bResult))
        return bResult;
    return Dispatch(nSubId, wParam, lParam);
}

bool CAppCommandParser_Voice::Dispatch(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    switch (nSubId) {
    case VOICEEVT_P2P_TALK_REQUEST: return OnRecvP2PTalkRequest(static_cast<uint32_t>(wParam));
    case VOICEEVT_P2P_TALK_ANSWER: return OnRecvP2PTalkAnswer(static_cast<uint8_t>(wParam), static_cast<uint32_t>(lParam));
    case VOICEEVT_P2P_TALK_NOTIFY: return OnRecvP2PTalkNotify(static_cast<uint32_t>(wParam), static_cast<int>(lParam));
    case VOICEEVT_BOARD_TEXT: return OnRecvBoardText(wParam);
    case VOICEEVT_VOICE_BOARD: return OnRecvVoiceBoardNotify(wParam);
    case VOICEEVT_SYSTEM_NOTICE: return OnRecvSystemNotice(wParam);
    case VOICEEVT_RECEPTION_SET: return OnRecvReception(wParam, lParam, true);
    case VOICEEVT_RECEPTION_CANCELLED: return OnRecvReception(wParam, 0, false);
    case VOICEEVT_CHANNEL_ICON_SET: return OnReturnSetChannelIcon(wParam);
    case VOICEEVT_CUSTOM_ICON_UPLOADED: return OnReturnUploadCustomIcon(wParam);
    case VOICEEVT_CUSTOM_ICON_DATA: return OnRecvCustomIconData(wParam);
    case VOICEEVT_CUSTOM_ICON_DELETED: return OnReturnDeleteCustomIcon(wParam);
    case VOICEEVT_CUSTOM_ICON_LIST: return OnRecvCustomIconList(wParam);
    case VOICEEVT_GAME_CHANNEL_CREATED: return OnRecvGameChannelCreated(wParam);
    case VOICEEVT_INVITATION: return OnReturnInviteToChannel(wParam);
    case VOICEEVT_GUILD_LIST: return OnRecvGuildList(wParam);
    case VOICEEVT_MEMBER_GUILD_INFO: return OnRecvMemberGuildInfo(wParam, lParam);
    case VOICEEVT_EXTRA_INFO: return OnRecvChannelExtraInfo(wParam);
    case VOICEEVT_CREATE_SUB_CHANNEL: return OnReturnCreateSubChannel(wParam);
    case VOICEEVT_DELETE_SUB_CHANNEL: return OnReturnDelSubChannel(wParam, lParam);
    case VOICEEVT_MOVED_ME: return OnReturnAddSubVoiceChannel(wParam);
    case VOICEEVT_MEMBER_ENTERED: return OnNotifyOtherAddToChannel(wParam);
    case VOICEEVT_MEMBER_MOVE_BEGIN: return OnNotifyOtherAddToNewChannelBegin(wParam, lParam);
    case VOICEEVT_SUB_CHANNEL_CREATED: return OnNotifyAddChannel(wParam, lParam);
    case VOICEEVT_MEMBER_LEAVE_BEGIN: return OnNotifyOthersLeaveBegin(wParam);
    case VOICEEVT_SEARCH_ITEM: return OnRecvChannelSearchItem(wParam);
    case VOICEEVT_CHANNEL_COMMENT: return OnUpdateChannelComment(wParam);
    case VOICEEVT_SUB_CHANNEL_COMMENT: return OnUpdateSubChannelComment(wParam);
    case VOICEEVT_ANNOUNCEMENT: return OnReturnChannelComment(wParam);
    case VOICEEVT_CHANNEL_SETTINGS: return OnRecvChannelSettings(wParam);
    case VOICEEVT_SEARCH_LIST: return OnRecvChannelSearchList(wParam);
    case VOICEEVT_DELETE_MAIN_CHANNEL: return OnReturnDelMainChannel(wParam);
    case VOICEEVT_TRANSFER_REQUEST: return OnRecvTransferRequest(wParam);
    case VOICEEVT_TRANSFER_NOTICE: return OnRecvTransferNotice(wParam);
    case VOICEEVT_TRANSFER_RESULT: return OnReturnTransferChannel(wParam, lParam);
    case VOICEEVT_CHANNEL_TRANSFERRED: return OnRecvChannelTransferred(wParam, lParam);
    case VOICEEVT_DISPATCH_MEMBER_BEGIN: return OnReturnDispatchUserBegin(wParam, lParam);
    case VOICEEVT_DISPATCH_SUB_CHANNEL: return OnReturnDispatchChannel(wParam, lParam);
    case VOICEEVT_CHANNEL_LIST_BEGIN: return OnRecvChannelListBegin(wParam);
    case VOICEEVT_GAME_CHANNEL_LIST: return OnRecvGameChannelList(wParam);
    case VOICEEVT_MEMBER_MOVE_END: return OnNotifyOtherAddToNewChannelEnd(wParam);
    case VOICEEVT_CHANNEL_LIST_ITEMS: return OnRecvChannelListItems(wParam, lParam);
    case VOICEEVT_DISPATCH_MEMBER_END: return OnReturnDispatchUserEnd(wParam);
    case VOICEEVT_ORDER_SAVED: return OnReturnSaveChannelOrder(wParam);
    case VOICEEVT_MY_CHANNEL_ID_CHANGED: return OnUpdateChannelID(wParam);
    case VOICEEVT_CHANNEL_ID_CHANGED: return OnRecvChannelIDChanged(wParam);
    case VOICEEVT_ENTERED_ID_CHANGED: return OnRecvEnterChannelIDChanged(wParam);
    case VOICEEVT_NETWORK_EXIT: return OnRecvNetworkExit(wParam);
    case VOICEEVT_VOICE_SERVER: return OnRecvVoiceServer(wParam);
    case VOICEEVT_TAGGED_CHANNEL_LIST: return OnRecvTaggedChannelList(wParam, lParam);
    case VOICEEVT_POWER_GIVEN: return OnSetChannelMemberPowerNotify(wParam);
    case VOICEEVT_POWER_REMOVED: return OnReturnDelChannelMemberPower(wParam);
    case VOICEEVT_MEMBER_KICKED: return OnNotifyMemberKicked(wParam, lParam);
    case VOICEEVT_MEMBER_SENT_TO_HALL: return OnNotifyMemberKickedToParent(wParam);
    case VOICEEVT_KICKED_OUT: return OnNotifyKickedOut(wParam);
    case VOICEEVT_MEMBER_LOCKED: return OnNotifyMemberLocked(wParam);
    case VOICEEVT_MEMBER_STATE: return OnNotifySetChannelMemberState(wParam);
    case VOICEEVT_MEMBER_SPEAKING: return OnRecvMemberSpeakState(lParam);
    case VOICEEVT_MEMBER_STATES: return OnRecvMemberStateList(lParam);
    case VOICEEVT_EXIT_RESIDENT_GUILD: return OnRecvExitResidentGuild(wParam);
    case VOICEEVT_MEMBER_INFO: return OnRecvMemberInfoChange(lParam);
    case VOICEEVT_CHANNEL_SETTINGS_CHANGED: return OnRecvChannelInforChangeNotify(wParam, lParam);
    case VOICEEVT_SUB_SETTINGS_CHANGED: return OnRecvSubChannelInforChangeNotify(wParam, lParam);
    case VOICEEVT_PUSH_TO_TALK_ME: return OnRecvPushToTalk(wParam, false);
    case VOICEEVT_PUSH_TO_TALK_ALL: return OnRecvPushToTalk(wParam, true);
    case VOICEEVT_FACE_LENGTH_LIMITS: return OnReturnSetFaceAndLengthLimit(wParam);
    case VOICEEVT_SET_NET_TYPE_FAILED:
    case VOICEEVT_NET_TYPE_REFUSED:
    case VOICEEVT_ENGINE_SWITCH_REFUSED:
    case VOICEEVT_CHANNEL_INFO_FAIL: return OnSettingsRefused(nSubId, wParam);
    default:
        break;
    }
    bool bHandled = false;
    const bool bMicResult = DispatchMic(nSubId, wParam, lParam, bHandled);
    if (bHandled)
        return bMicResult;
    const bool bResult = DispatchInline(nSubId, wParam, lParam, bHandled);
    return bHandled ? bResult : true;
}

// -- rows that act inline ------------------------------------------------------------

bool CAppCommandParser_Voice::DispatchInline(unsigned nSubId, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    CVoiceEventWindows& w = *m_pWindows;
    const stAppEventRecord* pRec = Record(wParam);
    const auto* pInfo = reinterpret_cast<const VoiceChannelInfo*>(wParam);
    CChannelMemberTree* pTree = w.MemberTree();
    const bool bTrees = w.IsPanelUsable() && w.IsVoiceTreeUsable();
    switch (nSubId) {
    case VOICEEVT_CHAT_TEXT:
        if (!lParam) {
            ReportNoModel("lParam", "CAppCommandParser_Voice::OnVoiceChannelChatMsg");
            return true;
        }
        w.QueueChatMessage(*reinterpret_cast<const CChatMessageManager::stP2PChatMessage*>(lParam), wParam != 0);
        return true;
    case VOICEEVT_WHISPER:
        if (lParam)
            w.RecvSecretChatMessage(static_cast<uint32_t>(wParam), *reinterpret_cast<const CChatMessageManager::stP2PChatMessage*>(lParam));
        return true;
    case VOICEEVT_CREATE_MAIN_CHANNEL:
        if (pRec)
            w.CreateMainChannelReturn(pRec->pData, pRec->nLen);
        return true;
    case VOICEEVT_OWN_CHANNEL_INFO:
    case VOICEEVT_FAVOURITE_CHANNEL_INFO:
        if (bTrees)
            w.AddChannelItem(*pInfo, nSubId == VOICEEVT_OWN_CHANNEL_INFO ? kGroupMine : kGroupFavourites, true);
        return true;
    case VOICEEVT_HISTORY_CHANNEL_INFO:
        if (bTrees)
            w.AddChannelItem(*pInfo, kGroupHistory, lParam != 0);
        return true;
    case VOICEEVT_COLLECT_CHANNEL:
        w.CollectChannelReturn(FieldAt<uint64_t>(wParam, 6), FieldAt<uint8_t>(wParam, 14));
        return true;
    case VOICEEVT_TRANSFER_USER_OFFLINE:
        w.ShowBox(L"您所转让的用户不存在或处于离线状态！", kIconFailure);
        return true;
    case VOICEEVT_SCORE:
        if (w.HasChannelWindow())
            w.UpdateIntegration(true);
        return true;
    case VOICEEVT_RANKS: {
        const CMainVoiceChannel* pModel = Model();
        if (!pModel)
            return false;
        if (FieldAt<uint32_t>(wParam, 14) == 1 && FieldAt<uint64_t>(wParam, 6) == pModel->GetChannelID() && w.HasChannelWindow())
            w.UpdateLivelyOrder(true);
        return true;
    }
    case VOICEEVT_KICK_BY_TIME_FAILED:
        if (FieldAt<uint8_t>(wParam, 24) != 1 && w.IsChannelWindowUsable())
            w.OnKickByTimeFail();
        return true;
    case VOICEEVT_OPEN_BOARD:
        if (w.IsChannelWindowUsable())
            w.OpenChannelBoard(FieldAt<uint16_t>(wParam, 14), FieldAt<uint8_t>(wParam, 16));
        return true;
    case VOICEEVT_MEMBER_COUNT:
        if (w.IsPanelUsable())
            w.RefreshChannelItem(*pInfo);
        return true;
    case VOICEEVT_GAME_CHANNEL_INFO:
        if (w.IsPanelUsable() && w.IsGameTreeUsable())
            w.UpdateGameChannelItem(*pInfo);
        return true;
    case VOICEEVT_GAME_CHANNEL_SEARCH:
        if (pRec)
            w.ChannelsClassified(pRec->pData, pRec->nLen);
        return true;
    case VOICEEVT_MEMBER_LEAVE_END:
        if (pTree)
            pTree->PushPendingID(FieldAt<uint32_t>(wParam, 14));
        return true;
    case VOICEEVT_BLACK_LIST_RESULT:
        if (w.IsChannelWindowUsable())
            w.OnAddUserToBlackListReturn(FieldAt<uint32_t>(wParam, 14), FieldAt<uint8_t>(wParam, 18));
        return true;
    case VOICEEVT_BLACK_LIST_REFUSES:
        if (pRec && pRec->nLen >= sizeof(stChannelIDCmd) && w.IsPanelUsable())
            w.BlackListUserAddChannelReturn(static_cast<const uint8_t*>(pRec->pData) + sizeof(stChannelIDCmd),
                                            pRec->nLen - sizeof(stChannelIDCmd));
        return true;
    case VOICEEVT_MUSIC_REPLY:
        if (w.IsChannelWindowUsable()) {
            if (FieldAt<uint8_t>(wParam, 16) == 8)
                w.OpenMusicFile();
            else
                w.CannotPlayMusicTips();
        }
        return true;
    case VOICEEVT_BLACK_LIST:
    case VOICEEVT_GUILD_CONTRIBUTION:
    case VOICEEVT_CUSTOM_ICON_LIST:
    case VOICEEVT_LOCKED_LIST:
    case VOICEEVT_EXTRA_SETTINGS:
        if (pRec)
            w.PassRecordToDialog(nSubId, pRec->pData, pRec->nLen);
        return true;
    case VOICEEVT_MANAGER_LIST:
        if (pRec)
            w.ManagerNamesReturn(pRec->pData, pRec->nLen);
        return true;
    case VOICEEVT_ITEM_COLOUR:
        if (pTree)
            pTree->SetChannelItemClrText(FieldAt<uint16_t>(wParam, 14), FieldAt<uint32_t>(wParam, 16));
        return true;
    case VOICEEVT_TAGGED_CHANNEL_INFO:
        if (bTrees)
            w.UpdateTaggedChannelItem(FieldAt<uint32_t>(wParam, 14), *reinterpret_cast<const VoiceChannelInfo*>(lParam));
        return true;
    case VOICEEVT_LOCK_FAILED:
        if (FieldAt<uint8_t>(wParam, 30) != 1 && w.IsChannelWindowUsable())
            w.OnLockIDAndMacFail();
        return true;
    case VOICEEVT_LEAVE_CHANNEL:
        if (w.IsChannelWindowUsable())
            w.ExitVoiceChannel(wParam != 0);
        return true;
    case VOICEEVT_HOT_CHANNELS:
        if (bTrees)
            w.RefreshFromCache();
        return true;
    case VOICEEVT_MIC_QUEUE_FULL:
        w.ShowBox(L"当前麦序已满，请稍后再试！", kIconFailure);
        return true;
    default:
        bHandled = false;
        return true;
    }
}

// -- channel lists and searches ------------------------------------------------------

bool CAppCommandParser_Voice::OnRecvChannelListBegin(WPARAM wParam)
{
    const int nGroup = GroupOfList(FieldAt<uint8_t>(wParam, 6));
    if (nGroup && m_pWindows->IsPanelUsable() && m_pWindows->IsVoiceTreeUsable())
        m_pWindows->DeleteGroupItems(nGroup);
    return true;
}

bool CAppCommandParser_Voice::OnRecvChannelListItems(WPARAM wParam, LPARAM lParam)
{
    const auto* pList = reinterpret_cast<const InfoList*>(lParam);
    const int nGroup = GroupOfList(FieldAt<uint8_t>(wParam, 6));
    if (!pList || !nGroup || !m_pWindows->IsPanelUsable() || !m_pWindows->IsVoiceTreeUsable())
        return true;
    for (const VoiceChannelInfo* pInfo : *pList)
        if (pInfo)
            m_pWindows->AddChannelItem(*pInfo, nGroup, false);
    return true;
}

// Each entry is asked for whether or not the panel shows it.
bool CAppCommandParser_Voice::OnRecvTaggedChannelList(WPARAM wParam, LPARAM lParam)
{
    const auto* pList = reinterpret_cast<const InfoList*>(lParam);
    const uint32_t dwTag = FieldAt<uint32_t>(wParam, 6);
    for (const VoiceChannelInfo* pInfo : *pList) {
        if (!pInfo)
            continue;
        if (m_pWindows->IsPanelUsable() && m_pWindows->IsVoiceTreeUsable())
            m_pWindows->InsertChannelIfMissing(dwTag, *pInfo);
        stTaggedChannelAskCmd ask;
        ask.qwChannelID = pInfo->qwChannelID;
        ask.dwTag = dwTag;
        Send(&ask, sizeof(ask));
    }
    return true;
}

// The whole record is checked before any group is added: every group's
// channel ids must lie inside it.
bool CAppCommandParser_Voice::OnRecvGameChannelList(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    stGameChannelsCmd cmd;
    if (!CVoiceChannelInfoManager::GetSingleton() || !in.Read(cmd) || cmd.byResult != 0 || cmd.wGroupCount == 0 ||
        !m_pWindows->IsPanelUsable())
        return true;
    CRecordReader check = in;
    for (uint16_t i = 0; i < cmd.wGroupCount; ++i) {
        stGameGroupHead head;
        if (!check.Read(head) || !check.Fits(head.wChannelCount, sizeof(uint64_t)) || !check.Skip(head.wChannelCount * sizeof(uint64_t)))
            return check.Reject("13/139 game channel list"), true;
    }
    for (uint16_t i = 0; i < cmd.wGroupCount; ++i) {
        stGameGroupHead head;
        in.Read(head);
        stChannelMemberList group;
        group.dwGameID = head.wGameID;
        group.dwValue = head.dwValue;
        memcpy(group.szName, head.szName, sizeof(group.szName) - 1);
        const bool bAdded = m_pWindows->AddGameItem(group);
        for (uint16_t k = 0; k < head.wChannelCount; ++k) {
            uint64_t qwChannelID = 0;
            in.Read(qwChannelID);
            if (!bAdded)
                continue;
            if (m_pWindows->IsGameTreeUsable())
                m_pWindows->AddGameChannelItem(qwChannelID, group.dwGameID);
            stGameChannelInfoAskCmd ask;
            ask.qwChannelID = qwChannelID;
            ask.dwGameID = group.dwGameID;
            Send(&ask, sizeof(ask));
        }
    }
    return true;
}

bool CAppCommandParser_Voice::OnRecvChannelSearchItem(WPARAM wParam)
{
    const stAppEventRecord* pRec = Record(wParam);
    if (pRec)
        m_pWindows->ChannelFoundByID(pRec->pData, pRec->nLen);
    return true;
}

// A manager's new announcement of the room I sit in (the voice parser has
// stored it in the model): the pane shows it and the event line tells who.
bool CAppCommandParser_Voice::OnUpdateChannelComment(WPARAM wParam)
{
    stChannelCommentCmd cmd;
    std::string text;
    return !ReadComment(wParam, cmd, text, "23/19 channel announcement") ||
           ShowComment(cmd.qwChannelID, 0, cmd.dwReserved, text, __PRETTY_FUNCTION__);
}

bool CAppCommandParser_Voice::OnUpdateSubChannelComment(WPARAM wParam)
{
    stSubChannelCommentCmd cmd;
    std::string text;
    return !ReadComment(wParam, cmd, text, "23/20 sub-channel announcement") ||
           ShowComment(cmd.qwChannelID, cmd.wSubChannelID, cmd.dwReserved, text, __PRETTY_FUNCTION__);
}

bool CAppCommandParser_Voice::ShowComment(uint64_t qwChannelID, uint16_t wRoom, uint32_t dwActor, const std::string& text,
                                          const char* pszHandler)
{
    CMainVoiceChannel* pModel = Model();
    if (!pModel)
        return ReportNoModel("pVoiceChannel", pszHandler);
    const ChannelMember* pMe = pModel->GetMyMember();
    if (qwChannelID != pModel->GetChannelID() || !pMe || pMe->wSubChannelID != wRoom)
        return true;
    if (m_pWindows->IsChannelWindowUsable())
        m_pWindows->SetChannelComment(text.c_str());
    if (!pModel->FindMember(dwActor))
        return false;
    m_pWindows->ShowCommentUpdated(dwActor);
    return true;
}

// The count is checked against the record before the find window reads it.
bool CAppCommandParser_Voice::OnRecvChannelSearchList(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    uint16_t wCount = 0;
    if (!in.Seek(14) || !in.Read(wCount))
        return true;
    if (!in.Fits(wCount, sizeof(uint64_t)))
        return in.Reject("13/77 channel search list"), true;
    const stAppEventRecord* pRec = Record(wParam);
    m_pWindows->ChannelsFoundByName(pRec->pData, pRec->nLen);
    return true;
}

// -- members ------------------------------------------------------------------------------

bool CAppCommandParser_Voice::OnNotifyOtherAddToChannel(WPARAM wParam)
{
    const auto& member = *reinterpret_cast<const ChannelMember*>(wParam);
    if (m_pWindows->IsChannelWindowUsable()) {
        m_pWindows->AddNewUser(member);
        m_pWindows->AddManager(member);
    }
    return true;
}

bool CAppCommandParser_Voice::OnNotifyOthersLeaveBegin(WPARAM wParam)
{
    CMainVoiceChannel* pModel = Model();
    if (!pModel)
        return ReportNoModel("pVoiceChannel", __PRETTY_FUNCTION__);
    const uint32_t dwUserID = FieldAt<uint32_t>(wParam, 14);
    const ChannelMember* pMe = pModel->GetMyMember();
    const ChannelMember* pMember = pModel->FindMember(dwUserID);
    if (!m_pWindows->IsChannelWindowUsable())
        return true;
    if (pMe && pMember && dwUserID != pMe->dwUserID && pMember->wSubChannelID == pMe->wSubChannelID)
        m_pWindows->MemberLeaveMyChannel(pMember, dwUserID);
    m_pWindows->DeleteWhisperUser(dwUserID);
    m_pWindows->DeleteManager(dwUserID);
    m_pWindows->DeleteLatestSpeaker(dwUserID);
    return true;
}

bool CAppCommandParser_Voice::OnNotifyOtherAddToNewChannelBegin(WPARAM wParam, LPARAM lParam)
{
    CMainVoiceChannel* pModel = Model();
    if (!pModel)
        return ReportNoModel("pVoiceChannel", __PRETTY_FUNCTION__);
    const auto* pMember = reinterpret_cast<const ChannelMember*>(lParam);
    const ChannelMember* pMe = pModel->GetMyMember();
    if (!pMember || !pMe || !m_pWindows->IsChannelWindowUsable())
        return true;
    const uint32_t dwUserID = FieldAt<uint32_t>(wParam, 14);
    const uint16_t wTarget = FieldAt<uint16_t>(wParam, 18);
    if (dwUserID == pMe->dwUserID)
        return true;
    if (pMember->wSubChannelID == pMe->wSubChannelID)
        m_pWindows->MemberLeaveMyChannel(pMember, dwUserID);
    else if (wTarget == pMe->wSubChannelID)
        m_pWindows->MemberEnterMyChannel(pMember, dwUserID);
    return true;
}

bool CAppCommandParser_Voice::OnNotifyOtherAddToNewChannelEnd(WPARAM wParam)
{
    CMainVoiceChannel* pModel = Model();
    if (!pModel)
        return ReportNoModel("pVoiceChannel", __PRETTY_FUNCTION__);
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    if (!pTree)
        return true;
    const uint32_t dwUserID = FieldAt<uint32_t>(wParam, 14);
    pTree->QueueMemberMove(dwUserID, FieldAt<uint16_t>(wParam, 18));
    if (const ChannelMember* pMember = pModel->FindMember(dwUserID))
        m_pWindows->AddManager(*pMember);
    m_pWindows->UpdateMicItemInfo(dwUserID);
    return true;
}

// -- sub-channels ----------------------------------------------------------------------------

bool CAppCommandParser_Voice::OnReturnCreateSubChannel(WPARAM wParam)
{
    stSubChannelResultCmd cmd;
    CRecordReader in = AppEventRecordReader(wParam);
    if (CChannelMemberTree* pTree = m_pWindows->MemberTree())
        if (in.Read(cmd))
            pTree->CreateSubChannelReturn(cmd.wSubChannelID, cmd.byResult);
    return true;
}

bool CAppCommandParser_Voice::OnReturnDelSubChannel(WPARAM wParam, LPARAM lParam)
{
    stSubChannelResultCmd cmd;
    CRecordReader in = AppEventRecordReader(wParam);
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    if (!pTree || !in.Read(cmd) || cmd.byResult != kSubChannelDeleted)
        return true;
    if (static_cast<uint16_t>(lParam) == cmd.wSubChannelID && lParam != 0)
        pTree->m_wReceptionChannel = 0;
    CMainVoiceChannel* pModel = Model();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (pMe && pMe->wSubChannelID == cmd.wSubChannelID)
        m_pWindows->ResetPlayMusic();
    pTree->DelSubChannelSucc(cmd.wSubChannelID);
    return true;
}

bool CAppCommandParser_Voice::OnReturnAddSubVoiceChannel(WPARAM wParam)
{
    CMainVoiceChannel* pModel = Model();
    if (!pModel)
        return ReportNoModel("pVoiceChannel", __PRETTY_FUNCTION__);
    const uint16_t wTarget = FieldAt<uint16_t>(wParam, 14);
    const uint8_t byResult = FieldAt<uint8_t>(wParam, 16);
    if (!m_pWindows->IsChannelWindowUsable())
        return true;
    if (byResult == kMovedToSubChannel) {
        m_pWindows->ReloadManagerList();
        m_pWindows->CheckGrabMicState();
        m_pWindows->UpdateMicItemInfo(MyID());
        m_pWindows->StopMicTimer();
        if (const SubChannel* pTarget = pModel->FindSubChannel(wTarget))
            m_pWindows->SetTicketLinks(pTarget->byTicketSwitch == 0);
        m_pWindows->ResetPlayMusic();
        if (CChannelMemberTree* pTree = m_pWindows->MemberTree())
            pTree->ResetMicAllItemsSpeakState();
    }
    m_pWindows->EnterSubChannelReturn(wTarget, byResult);
    return true;
}

bool CAppCommandParser_Voice::OnNotifyAddChannel(WPARAM wParam, LPARAM lParam)
{
    CMainVoiceChannel* pModel = Model();
    if (!pModel)
        return ReportNoModel("pVoiceChannel", __PRETTY_FUNCTION__);
    const auto* pRecord = reinterpret_cast<const SubChannel*>(lParam);
    const ChannelMember* pMe = pModel->GetMyMember();
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    if (!pMe || !pTree || !pRecord)
        return true;
    pTree->AddSubChannelItem(*pRecord);
    const SubChannel* pMine = pModel->FindSubChannel(pMe->wSubChannelID);
    const uint8_t byMyLevel = pMine ? pMine->byLevel : pMe->byLevel;
    if (pRecord->byLevel == byMyLevel + 1)
        m_pWindows->ShowSubChannelCreated(FieldAt<uint32_t>(wParam, 55), Oem(TextAt(wParam, 14, SubChannel::kNameBytes - 1)));
    return true;
}

// -- managers moving members -------------------------------------------------------------------

bool CAppCommandParser_Voice::OnReturnDispatchUserBegin(WPARAM wParam, LPARAM lParam)
{
    stDispatchMemberCmd cmd;
    CRecordReader in = AppEventRecordReader(wParam);
    if (!in.Read(cmd))
        return true;
    if (cmd.byResult != 0) {
        if (m_pWindows->IsChannelWindowUsable())
            m_pWindows->DispatchMemberFail(cmd.dwUserID, cmd.wSubChannelID, cmd.byResult);
        return true;
    }
    const auto* pMoved = reinterpret_cast<const ChannelMember*>(lParam);
    if (!pMoved)
        return ReportNoModel("pMoveUser", __PRETTY_FUNCTION__), true;
    CMainVoiceChannel* pModel = Model();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (pMe && pMoved->wSubChannelID == pMe->wSubChannelID && cmd.dwUserID != pMe->dwUserID && m_pWindows->IsChannelWindowUsable())
        m_pWindows->MemberLeaveMyChannel(pMoved, cmd.dwUserID);
    return true;
}

void CAppCommandParser_Voice::ApplyMyArrival(uint32_t dwActor, uint16_t wTarget, uint8_t byGrabMic, uint8_t byControlled,
                                             uint32_t dwHolder)
{
    CMainVoiceChannel* pModel = Model();
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    if (!pModel || !pTree)
        return;
    pTree->RequestUpdateChannelInfor(wTarget);
    if (dwActor != MyID())
        m_pWindows->BeDispatchTips(dwActor, wTarget);
    m_pWindows->ResetPlayMusic();
    if (SubChannel* pTarget = pModel->FindSubChannel(wTarget)) {
        pTarget->byGrabMicAllowed = byGrabMic;
        pTarget->byControlledMic = byControlled;
        pTarget->dwMicHolder = dwHolder;
    }
    m_pWindows->CheckGrabMicState();
    m_pWindows->UpdateMicItemInfo(MyID());
    m_pWindows->StopMicTimer();
}

bool CAppCommandParser_Voice::OnReturnDispatchUserEnd(WPARAM wParam)
{
    CMainVoiceChannel* pModel = Model();
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    stDispatchMemberCmd cmd;
    CRecordReader in = AppEventRecordReader(wParam);
    if (!pModel || !pTree || !in.Read(cmd))
        return true;
    pTree->MoveMember(cmd.dwUserID, cmd.wSubChannelID);
    const uint32_t dwMe = MyID();
    if (cmd.dwUserID == dwMe) {
        // The target's microphone settings follow the record when it has them.
        uint8_t byGrabMic = 0, byControlled = 0;
        uint32_t dwHolder = 0;
        const SubChannel* pTarget = pModel->FindSubChannel(cmd.wSubChannelID);
        if (pTarget) {
            byGrabMic = pTarget->byGrabMicAllowed;
            byControlled = pTarget->byControlledMic;
            dwHolder = pTarget->dwMicHolder;
        }
        ReadAt(wParam, 26, byGrabMic);
        ReadAt(wParam, 27, byControlled);
        ReadAt(wParam, 28, dwHolder);
        ApplyMyArrival(cmd.dwActorID, cmd.wSubChannelID, byGrabMic, byControlled, dwHolder);
        m_pWindows->ReloadManagerList();
        if (pModel->GetMyMember())
            pTree->ResetMicAllItemsSpeakState();
        if (pTarget)
            m_pWindows->SetTicketLinks(pTarget->byTicketSwitch == 0);
    }
    if (const ChannelMember* pMoved = pModel->FindMember(cmd.dwUserID)) {
        m_pWindows->AddManager(*pMoved);
        const ChannelMember* pMe = pModel->GetMyMember();
        if (pMe && pMe->wSubChannelID == cmd.wSubChannelID && cmd.dwUserID != dwMe)
            m_pWindows->MemberEnterMyChannel(pMoved, cmd.dwUserID);
    }
    return true;
}

bool CAppCommandParser_Voice::OnReturnDispatchChannel(WPARAM wParam, LPARAM lParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    stDispatchSubChannelCmd cmd;
    if (!in.Read(cmd) || !in.Fits(cmd.wCount, sizeof(stMemberStateEntry)))
        return in.Reject("13/94 dispatch sub-channel"), true;
    const uint32_t dwActor = FieldAt<uint32_t>(wParam, 14);
    const uint16_t wSource = FieldAt<uint16_t>(wParam, 18);
    const uint16_t wTarget = cmd.wSubChannelID;
    CMainVoiceChannel* pModel = Model();
    if (lParam == 0) {
        if (cmd.byResult == 0) {
            const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
            if (pMe && pMe->wSubChannelID == wTarget && cmd.wCount > 0)
                m_pWindows->ChannelDispatchTips(dwActor, cmd.wCount);
        } else if (m_pWindows->IsChannelWindowUsable()) {
            m_pWindows->DispatchChannelFail(wSource, wTarget, cmd.byResult);
        }
        return true;
    }
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    const SubChannel* pSource = pModel ? pModel->FindSubChannel(wSource) : nullptr;
    SubChannel* pTargetRecord = pModel ? pModel->FindSubChannel(wTarget) : nullptr;
    if (!pTree || !pSource || !pTargetRecord)
        return true;
    pTree->ForgetChannelMembers(wSource);
    if (wyCommonTreeCtrlItem* hSource = pTree->FindChannelItem(wSource)) {
        for (const auto& member : pSource->members)
            pTree->AddUserToTree(hSource, &member.second, false, false, false);
        pTree->SortChildItems(hSource);
    }
    if (wyCommonTreeCtrlItem* hTarget = pTree->FindChannelItem(wTarget)) {
        for (uint16_t i = 0; i < cmd.wCount; ++i) {
            stMemberStateEntry entry;
            in.Read(entry);
            if (const ChannelMember* pMember = pModel->FindMember(entry.dwUserID))
                pTree->AddUserToTree(hTarget, pMember, false, true, false);
            m_pWindows->UpdateMicItemInfo(entry.dwUserID);
            if (entry.dwUserID != MyID())
                continue;
            ApplyMyArrival(dwActor, wTarget, FieldAt<uint8_t>(wParam, 22), FieldAt<uint8_t>(wParam, 23), FieldAt<uint32_t>(wParam, 24));
            m_pWindows->SetTicketLinks(pTargetRecord->byTicketSwitch == 0);
        }
        pTree->SortChildItems(hTarget);
    }
    pTree->UpdateChannelText(wSource);
    pTree->UpdateChannelText(wTarget);
    m_pWindows->ReloadManagerList();
    return true;
}

// -- the main channel ---------------------------------------------------------------------------

void CAppCommandParser_Voice::RemoveFromChannelGroups(uint64_t qwChannelID)
{
    if (!m_pWindows->IsPanelUsable())
        return;
    for (int nGroup : {kGroupMine, kGroupFavourites, kGroupHistory})
        m_pWindows->RemoveChannelFromTree(qwChannelID, nGroup);
}

bool CAppCommandParser_Voice::OnReturnDelMainChannel(WPARAM wParam)
{
    CMainVoiceChannel* pModel = Model();
    if (!pModel)
        return ReportNoModel("pVoiceChannel", __PRETTY_FUNCTION__);
    stDeleteMainChannelResultCmd cmd;
    CRecordReader in = AppEventRecordReader(wParam);
    if (!in.Read(cmd))
        return true;
    m_pWindows->CloseDeletedChannelDialogs(cmd.qwChannelID);
    const bool bGone = cmd.byResult == 1 || cmd.byResult == 6;
    if (cmd.qwChannelID == pModel->GetChannelID()) {
        if (m_pWindows->IsChannelWindowUsable())
            m_pWindows->MainChannelBeDel(cmd.byResult);
        else if (bGone || cmd.byResult == 7)
            pModel->Reset();
        if (bGone)
            RemoveFromChannelGroups(cmd.qwChannelID);
        return true;
    }
    if (bGone)
        RemoveFromChannelGroups(cmd.qwChannelID);
    switch (cmd.byResult) {
    case 1:
        m_pWindows->ShowBox(L"删除频道成功！", kIconSuccess);
        break;
    case 2:
        m_pWindows->ShowBox(L"权限不足，删除频道失败！", kIconFailure);
        break;
    case 3:
        m_pWindows->ShowBox(L"创建7天内不能删除！", kIconFailure);
        break;
    case 4:
        m_pWindows->ShowBox(L"被删除的频道不存在！", kIconFailure);
        break;
    case 5:
        m_pWindows->ShowBox(L"删除频道失败！", kIconFailure);
        break;
    default:
        break;
    }
    return true;
}

bool CAppCommandParser_Voice::OnRecvTransferRequest(WPARAM wParam)
{
    uint64_t qwChannelID = 0;
    if (ReadAt(wParam, 6, qwChannelID))
        m_pWindows->ShowTransferConfirm(qwChannelID, TextAt(wParam, 51, SubChannel::kNameBytes - 1),
                                        TextAt(wParam, 18, ChannelMember::kNickBytes - 1), FieldAt<uint32_t>(wParam, 14));
    return true;
}

bool CAppCommandParser_Voice::OnRecvTransferNotice(WPARAM wParam)
{
    uint64_t qwChannelID = 0;
    uint32_t dwUserID = 0;
    if (!ReadAt(wParam, 6, qwChannelID) || !ReadAt(wParam, 14, dwUserID))
        return true;
    const CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    if (pInfos && pInfos->IsChannelInCategory(qwChannelID, CVoiceChannelInfoManager::CATEGORY_MINE))
        return false;
    m_pWindows->AddTransferNotice(dwUserID, TextAt(wParam, 18, 255), qwChannelID);
    return true;
}

bool CAppCommandParser_Voice::OnReturnTransferChannel(WPARAM wParam, LPARAM lParam)
{
    stTransferResultCmd cmd;
    CRecordReader in = AppEventRecordReader(wParam);
    if (!in.Read(cmd))
        return true;
    if (cmd.byKind == 8) {
        m_pWindows->ShowBox(L"该频道已被冻结，不能执行转让操作。", kIconFailure);
        return true;
    }
    if (cmd.byKind != 1 && cmd.byKind != 7)
        return true;
    CMainVoiceChannel* pModel = Model();
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    if (pModel && pTree && cmd.qwChannelID == pModel->GetChannelID()) {
        if (const auto* pOld = reinterpret_cast<const ChannelMember*>(lParam)) {
            m_pWindows->DeleteManager(pOld->dwUserID);
            pTree->UpdateMemberItem(*pOld, true);
        }
        if (const ChannelMember* pNew = pModel->FindMember(cmd.dwNewOwner)) {
            m_pWindows->AddManager(*pNew);
            pTree->UpdateMemberItem(*pNew, true);
            m_pWindows->UpdateSpeakerItem(*pNew);
        }
    }
    if (cmd.byKind == 7 && m_pWindows->IsPanelUsable())
        m_pWindows->RemoveChannelFromTree(cmd.qwChannelID, kGroupMine);
    return true;
}

bool CAppCommandParser_Voice::OnRecvChannelTransferred(WPARAM wParam, LPARAM lParam)
{
    const uint64_t qwChannelID = FieldAt<uint64_t>(wParam, 6);
    CMainVoiceChannel* pModel = Model();
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    if (pModel && pTree && qwChannelID == pModel->GetChannelID()) {
        if (const ChannelMember* pMe = pModel->GetMyMember()) {
            m_pWindows->AddManager(*pMe);
            pTree->UpdateMemberItem(*pMe, true);
            m_pWindows->UpdateSpeakerItem(*pMe);
        }
        if (const auto* pOld = reinterpret_cast<const ChannelMember*>(lParam)) {
            m_pWindows->DeleteManager(pOld->dwUserID);
            pTree->UpdateMemberItem(*pOld, true);
        }
    }
    CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    const VoiceChannelInfo* pInfo = pInfos ? pInfos->FindChannelInfo(qwChannelID) : nullptr;
    if (pInfo && m_pWindows->IsPanelUsable())
        m_pWindows->AddChannelItem(*pInfo, kGroupMine, false);
    return true;
}

bool CAppCommandParser_Voice::OnReturnSaveChannelOrder(WPARAM wParam)
{
    const CMainVoiceChannel* pModel = Model();
    if (!pModel)
        return false;
    const bool bSaved = FieldAt<uint8_t>(wParam, 14) == 1;
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    if (bSaved && pTree)
        pTree->SortAllItems();
    if (pModel->m_dwOwner == MyID())
        m_pWindows->SaveOrderReturn(bSaved);
    return true;
}

// -- channel ids and the loss of the channel --------------------------------------------------------

bool CAppCommandParser_Voice::OnUpdateChannelID(WPARAM wParam)
{
    CMainVoiceChannel* pModel = Model();
    if (!pModel)
        return ReportNoModel("pMainVoiceChannel", __PRETTY_FUNCTION__);
    const uint64_t qwOld = FieldAt<uint64_t>(wParam, 6), qwNew = FieldAt<uint64_t>(wParam, 14);
    m_pWindows->CloseSettingsDialogFor(qwOld);
    if (pModel->m_dwOwner != MyID()) {
        CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
        if (pInfos)
            pInfos->ChangeChannelID(qwOld, qwNew);
        if (m_pWindows->IsPanelUsable())
            m_pWindows->UpdateChannelID(qwOld, qwNew);
        if (pInfos)
            pInfos->RemoveChannelInfo(qwOld);
    }
    if (qwOld != pModel->GetChannelID())
        return true;
    m_pWindows->ExitVoiceChannel(true);
    wchar_t szText[160];
    swprintf(szText, 160, L"您所在频道的频道ID已被更改，\n您被退出当前频道。\n新的频道号：%llu", static_cast<unsigned long long>(qwNew));
    m_pWindows->ShowBox(szText, kIconFailure);
    return true;
}

bool CAppCommandParser_Voice::OnRecvChannelIDChanged(WPARAM wParam)
{
    const uint64_t qwOld = FieldAt<uint64_t>(wParam, 6), qwNew = FieldAt<uint64_t>(wParam, 14);
    if (qwOld == qwNew)
        return true;
    CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    if (pInfos)
        pInfos->ChangeChannelID(qwOld, qwNew);
    if (m_pWindows->IsPanelUsable())
        m_pWindows->UpdateChannelID(qwOld, qwNew);
    if (pInfos)
        pInfos->RemoveChannelInfo(qwOld);
    return true;
}

bool CAppCommandParser_Voice::OnRecvEnterChannelIDChanged(WPARAM wParam)
{
    const uint64_t qwNew = FieldAt<uint64_t>(wParam, 6);
    if (m_pWindows->IsChannelWindowUsable()) {
        m_pWindows->ReturnFromEntry();
        m_pWindows->ExitVoiceChannel(false);
    }
    wchar_t szText[160];
    swprintf(szText, 160, L"您要进入的频道ID已更改为%llu， \n点击“确定”进入频道。", static_cast<unsigned long long>(qwNew));
    if (m_pWindows->ShowBox(szText, kIconFailure) != IDOK)
        return true;
    m_pWindows->EnterVoiceChannel(qwNew, 0);
    if (m_pWindows->IsPanelUsable())
        m_pWindows->RemoveChannelFromGroup(kGroupHistory, m_pWindows->PendingChannelID());
    return true;
}

bool CAppCommandParser_Voice::OnRecvNetworkExit(WPARAM wParam)
{
    const CMainVoiceChannel* pModel = Model();
    if (!pModel || FieldAt<uint64_t>(wParam, 6) != pModel->GetChannelID() || !m_pWindows->IsChannelWindowUsable())
        return true;
    const std::wstring text = L"由于网络异常，您已经退出了频道：" +
                              Oem(std::string(pModel->m_hall.szName, strnlen(pModel->m_hall.szName, SubChannel::kNameBytes - 1)));
    m_pWindows->ExitVoiceChannel(false);
    m_pWindows->ShowBox(text, kIconFailure);
    return true;
}

bool CAppCommandParser_Voice::OnRecvVoiceServer(WPARAM)
{
    if (!m_pWindows->IsChannelWindowUsable())
        return true;
    switch (m_pWindows->EngineType()) {
    case kEngineOne:
        m_pWindows->InitSoundControls();
        m_pWindows->UpdateNetDelayIcon(false);
        m_pWindows->StopVoiceRecord();
        break;
    case kEngineTwo:
        m_pWindows->SwitchEngine(kEngineTwo);
        m_pWindows->InitSoundControls();
        m_pWindows->UpdateNetDelayIcon(false);
        break;
    default:
        break;
    }
    return true;
}
