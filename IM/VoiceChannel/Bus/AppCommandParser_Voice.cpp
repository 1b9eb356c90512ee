/*
 * Routes voice-channel events to the channel window, voice panel, member tree, microphone pane and
 * dialogs. Parse looks a sub-id up in the static row table, tests the two message words against
 * that row's needs, then runs the row's handler. Depending on the row, the words are plain values,
 * a pointer to a received record, or a pointer to a model object, and variable-length records go
 * through a bounds-checked reader. Handlers fetch windows through m_pWindows and the channel model
 * through ChannelModel() on each event, testing for null, because either may be absent. Moves and
 * leaves arrive as begin and end events: begin compares the rooms for the event line, end updates
 * the tree.
 */
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"

#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/FindWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IMBaseLib/FixedText.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEventRows.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceAdminCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceDisciplineCmd.h"
#include "IMLib/Protocol/VoicePanelCmd.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {
const int kIconSuccess = 3;
const int kIconFailure = 4;
// The one byResult on which OnReturnDelSubChannel takes the sub-channel out of the tree; any other
// value leaves everything as it was.
const uint8_t kSubChannelDeleted = 4;
// The byResult that makes OnReturnAddSubVoiceChannel refresh managers, microphone state and ticket
// links. Other results skip that refresh but still reach the window.
const uint8_t kMovedToSubChannel = 1;
// The two EngineType() values that OnRecvVoiceServer handles; it ignores the rest.
const uint8_t kEngineOne = 1;
const uint8_t kEngineTwo = 2;
// The voice tree's groups: my channels, favourites, history.
const int kGroupMine = 2, kGroupFavourites = 3, kGroupHistory = 4;

using InfoList = std::vector<VoiceChannelInfo*>;

// Reinterprets the first message word as a record pointer, with no check of its size. A zero word
// gives null, so a row that does not demand the word has to test the result itself.
const stAppEventRecord* Record(WPARAM wParam)
{
    return reinterpret_cast<const stAppEventRecord*>(wParam);
}

using channel_context::ChannelModel;
using im_context::MyID;

// The record of 23/19 or 23/20 and the text after it; false, logged, when
// the text does not fit.
template <class TCmd>
bool ReadComment(WPARAM wParam, TCmd& cmd, std::string& text, const char* pszWhat)
{
    // The command must be read first, because its wLen says how many text bytes follow. The &&
    // keeps ReadText from running on an unread length, and kAnnouncementBytes is passed as the
    // limit for that length.
    CRecordReader in = AppEventRecordReader(wParam);
    if (in.Read(cmd) && in.ReadText(text, cmd.wLen, SubChannel::kAnnouncementBytes))
        return true;
    in.Reject(pszWhat);
    return false;
}

// A name field's text; its last byte always ends it.
template <size_t N>
std::string NameText(const char (&szField)[N])
{
    // Looks at no more than N - 1 bytes, so a field without a terminator cannot run past its end:
    // a 32-byte field full of letters gives a 31-character string.
    return std::string(szField, strnlen(szField, N - 1));
}

// Maps the list kind in a record to a tree group: 0, 1 and 2 become 2, 3 and 4. Any other kind
// gives 0, which is no group, and callers must test for it before touching the panel.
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

// Converts with the system's OEM code page, so the same bytes can give different text on machines
// with other regional settings. Channel names shown in tips and boxes go through here.
std::wstring Oem(const std::string& text)
{
    return appAnsiToWide(text, CP_OEMCP);
}

// Returns false so that a handler can report and leave in one statement. Handlers that want the
// event to count as handled anyway ignore this result and return true. The handler's name is what
// tells reports apart, since __LINE__ is the line of this helper for all of them.
bool ReportNoModel(const char* pszWhat, const char* pszHandler)
{
    appAssertReleaseReport(pszWhat, pszHandler, "IM/AppCommandParser_Voice", __LINE__);
    return false;
}
} // namespace

// A null pWindows selects the built-in m_defaultWindows, so m_pWindows is never null after
// construction and handlers use it without a test. A null pNet is kept as it is and resolved at
// each Send.
CAppCommandParser_Voice::CAppCommandParser_Voice(CVoiceEventWindows* pWindows, IWYNetworkIO* pNet)
    : m_pWindows(pWindows ? pWindows : &m_defaultWindows), m_pNet(pNet)
{
}

// Sends nLen raw bytes starting at pCmd, which must begin with the stNullUserCmd header. The
// network passed to the constructor wins; otherwise the singleton is looked up again on each call,
// so it may appear after this parser does. With neither, the command is silently dropped.
void CAppCommandParser_Voice::Send(const void* pCmd, int nLen)
{
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(static_cast<const stNullUserCmd*>(pCmd), nLen);
}

// Gives a member function the plain signature the row table needs. F is a template argument, so
// each handler gets its own function and nothing has to be captured; CallAppEventRow turns the two
// words into the parameters F declares. The sub-id is dropped.
template <auto F>
bool CAppCommandParser_Voice::Call(CAppCommandParser_Voice& self, unsigned, WPARAM wParam, LPARAM lParam)
{
    return CallAppEventRow<F, true>(self, wParam, lParam);
}

// -- the rows of the category ------------------------------------------------------------

using Self = CAppCommandParser_Voice;

// One row per sub-id: the id, the words that must be non-zero, and the handler. Parse enforces the
// needs before the call, so a handler behind NEEDS_W or NEEDS_L may dereference that word at once,
// while a row with 0 must cope with zero words itself. Changing a row's needs therefore means
// checking its handler. Only the first row with a given id is reached.
const CAppCommandParser_Voice::stRow CAppCommandParser_Voice::s_rows[] = {
    // One-to-one talks: the event words are the values themselves.
    {VOICEEVT_P2P_TALK_REQUEST, 0, [](Self& p, unsigned, WPARAM w, LPARAM) { return p.OnRecvP2PTalkRequest(static_cast<uint32_t>(w)); }},
    {VOICEEVT_P2P_TALK_ANSWER, 0,
     [](Self& p, unsigned, WPARAM w, LPARAM l) { return p.OnRecvP2PTalkAnswer(static_cast<uint8_t>(w), static_cast<uint32_t>(l)); }},
    {VOICEEVT_P2P_TALK_NOTIFY, 0,
     [](Self& p, unsigned, WPARAM w, LPARAM l) { return p.OnRecvP2PTalkNotify(static_cast<uint32_t>(w), static_cast<int>(l)); }},
    // Board texts, notices, reception, icons, invitations and guilds.
    {VOICEEVT_BOARD_TEXT, 0, &Call<&Self::OnRecvBoardText>},
    {VOICEEVT_VOICE_BOARD, 0, &Call<&Self::OnRecvVoiceBoardNotify>},
    {VOICEEVT_SYSTEM_NOTICE, NEEDS_W, &Call<&Self::OnRecvSystemNotice>},
    {VOICEEVT_RECEPTION_SET, NEEDS_W, &Call<&Self::OnRecvReceptionSet>},
    {VOICEEVT_RECEPTION_CANCELLED, NEEDS_W, &Call<&Self::OnRecvReceptionCancelled>},
    {VOICEEVT_CHANNEL_ICON_SET, NEEDS_W, &Call<&Self::OnReturnSetChannelIcon>},
    {VOICEEVT_CUSTOM_ICON_UPLOADED, NEEDS_W, &Call<&Self::OnReturnUploadCustomIcon>},
    {VOICEEVT_CUSTOM_ICON_DATA, NEEDS_W, &Call<&Self::OnRecvCustomIconData>},
    {VOICEEVT_CUSTOM_ICON_DELETED, NEEDS_W, &Call<&Self::OnReturnDeleteCustomIcon>},
    {VOICEEVT_CUSTOM_ICON_LIST, NEEDS_W, &Call<&Self::OnRecvCustomIconList>},
    {VOICEEVT_GAME_CHANNEL_CREATED, NEEDS_W, &Call<&Self::OnRecvGameChannelCreated>},
    {VOICEEVT_INVITATION, NEEDS_W, &Call<&Self::OnReturnInviteToChannel>},
    {VOICEEVT_GUILD_LIST, NEEDS_W, &Call<&Self::OnRecvGuildList>},
    {VOICEEVT_MEMBER_GUILD_INFO, NEEDS_W, &Call<&Self::OnRecvMemberGuildInfo>},
    {VOICEEVT_EXTRA_INFO, NEEDS_W, &Call<&Self::OnRecvChannelExtraInfo>},
    // Sub-channels and members.
    {VOICEEVT_CREATE_SUB_CHANNEL, 0, &Call<&Self::OnReturnCreateSubChannel>},
    {VOICEEVT_DELETE_SUB_CHANNEL, 0, &Call<&Self::OnReturnDelSubChannel>},
    {VOICEEVT_MOVED_ME, 0, &Call<&Self::OnReturnAddSubVoiceChannel>},
    {VOICEEVT_MEMBER_ENTERED, NEEDS_W, &Call<&Self::OnNotifyOtherAddToChannel>},
    {VOICEEVT_MEMBER_MOVE_BEGIN, 0, &Call<&Self::OnNotifyOtherAddToNewChannelBegin>},
    {VOICEEVT_MEMBER_MOVE_END, 0, &Call<&Self::OnNotifyOtherAddToNewChannelEnd>},
    {VOICEEVT_SUB_CHANNEL_CREATED, 0, &Call<&Self::OnNotifyAddChannel>},
    {VOICEEVT_MEMBER_LEAVE_BEGIN, 0, &Call<&Self::OnNotifyOthersLeaveBegin>},
    {VOICEEVT_MEMBER_LEAVE_END, 0, &Call<&Self::OnNotifyOthersLeaveEnd>},
    // Announcements and settings.
    {VOICEEVT_CHANNEL_COMMENT, NEEDS_W_OR_FAIL, &Call<&Self::OnUpdateChannelComment>},
    {VOICEEVT_SUB_CHANNEL_COMMENT, NEEDS_W_OR_FAIL, &Call<&Self::OnUpdateSubChannelComment>},
    {VOICEEVT_ANNOUNCEMENT, 0, &Call<&Self::OnReturnChannelComment>},
    {VOICEEVT_CHANNEL_SETTINGS, 0, &Call<&Self::OnRecvChannelSettings>},
    {VOICEEVT_CHANNEL_SETTINGS_CHANGED, 0, &Call<&Self::OnRecvChannelInforChangeNotify>},
    {VOICEEVT_SUB_SETTINGS_CHANGED, 0, &Call<&Self::OnRecvSubChannelInforChangeNotify>},
    {VOICEEVT_PUSH_TO_TALK_ME, NEEDS_W, [](Self& p, unsigned, WPARAM w, LPARAM) { return p.OnRecvPushToTalk(w, false); }},
    {VOICEEVT_PUSH_TO_TALK_ALL, NEEDS_W, [](Self& p, unsigned, WPARAM w, LPARAM) { return p.OnRecvPushToTalk(w, true); }},
    {VOICEEVT_FACE_LENGTH_LIMITS, NEEDS_W, &Call<&Self::OnReturnSetFaceAndLengthLimit>},
    {VOICEEVT_SET_NET_TYPE_FAILED, NEEDS_W, &Call<&Self::OnNetTypeFailed>},
    {VOICEEVT_NET_TYPE_REFUSED, 0, &Call<&Self::OnNetTypeRefused>},
    {VOICEEVT_ENGINE_SWITCH_REFUSED, 0, &Call<&Self::OnEngineSwitchRefused>},
    {VOICEEVT_CHANNEL_INFO_FAIL, NEEDS_W, &Call<&Self::OnChannelInfoFailed>},
    // Searches and channel lists.
    {VOICEEVT_SEARCH_ITEM, 0, &Call<&Self::OnRecvChannelSearchItem>},
    {VOICEEVT_SEARCH_LIST, 0, &Call<&Self::OnRecvChannelSearchList>},
    {VOICEEVT_CHANNEL_LIST_BEGIN, NEEDS_W, &Call<&Self::OnRecvChannelListBegin>},
    {VOICEEVT_CHANNEL_LIST_ITEMS, NEEDS_W, &Call<&Self::OnRecvChannelListItems>},
    {VOICEEVT_TAGGED_CHANNEL_LIST, NEEDS_L, &Call<&Self::OnRecvTaggedChannelList>},
    {VOICEEVT_GAME_CHANNEL_LIST, 0, &Call<&Self::OnRecvGameChannelList>},
    {VOICEEVT_OWN_CHANNEL_INFO, NEEDS_W, [](Self& p, unsigned, WPARAM w, LPARAM) { return p.AddListedChannel(w, kGroupMine, true); }},
    {VOICEEVT_FAVOURITE_CHANNEL_INFO, NEEDS_W,
     [](Self& p, unsigned, WPARAM w, LPARAM) { return p.AddListedChannel(w, kGroupFavourites, true); }},
    {VOICEEVT_HISTORY_CHANNEL_INFO, NEEDS_W,
     [](Self& p, unsigned, WPARAM w, LPARAM l) { return p.AddListedChannel(w, kGroupHistory, l != 0); }},
    {VOICEEVT_TAGGED_CHANNEL_INFO, NEEDS_L, &Call<&Self::OnRecvTaggedChannelInfo>},
    {VOICEEVT_MEMBER_COUNT, NEEDS_W,
     [](Self& p, unsigned, WPARAM w, LPARAM) {
         // Here the word points at a channel info and not at an event record; NEEDS_W has already
         // ruled out null.
         if (IVoicePanelEvents* pPanel = p.m_pWindows->Panel())
             pPanel->RefreshChannelItem(*reinterpret_cast<const VoiceChannelInfo*>(w));
         return true;
     }},
    {VOICEEVT_GAME_CHANNEL_INFO, NEEDS_W,
     [](Self& p, unsigned, WPARAM w, LPARAM) {
         if (IVoicePanelEvents* pPanel = p.m_pWindows->Panel())
             pPanel->UpdateGameChannelItem(*reinterpret_cast<const VoiceChannelInfo*>(w));
         return true;
     }},
    {VOICEEVT_GAME_CHANNEL_SEARCH, 0,
     [](Self& p, unsigned, WPARAM w, LPARAM) {
         // This row demands no words, so the record is tested here before its data and length are
         // read.
         if (const stAppEventRecord* pRec = Record(w))
             p.m_pWindows->FindWindow().OnChannelsClassified(pRec->pData, pRec->nLen);
         return true;
     }},
    {VOICEEVT_HOT_CHANNELS, 0,
     [](Self& p, unsigned, WPARAM, LPARAM) {
         if (IVoicePanelEvents* pPanel = p.m_pWindows->Panel())
             pPanel->RefreshFromCache();
         return true;
     }},
    {VOICEEVT_COLLECT_CHANNEL, NEEDS_W, &Call<&Self::OnReturnCollectChannel>},
    // The main channel and its owner.
    {VOICEEVT_CREATE_MAIN_CHANNEL, NEEDS_W,
     [](Self& p, unsigned, WPARAM w, LPARAM) {
         // No null test is needed, because NEEDS_W stops a zero word in Parse. Data and length are
         // passed on unread, which leaves the parsing to the receiver.
         const stAppEventRecord* pRec = Record(w);
         p.m_pWindows->CreateMainChannelReturn(pRec->pData, pRec->nLen);
         return true;
     }},
    {VOICEEVT_DELETE_MAIN_CHANNEL, 0, &Call<&Self::OnReturnDelMainChannel>},
    {VOICEEVT_TRANSFER_REQUEST, 0, &Call<&Self::OnRecvTransferRequest>},
    {VOICEEVT_TRANSFER_NOTICE, 0, &Call<&Self::OnRecvTransferNotice>},
    {VOICEEVT_TRANSFER_RESULT, 0, &Call<&Self::OnReturnTransferChannel>},
    {VOICEEVT_CHANNEL_TRANSFERRED, 0, &Call<&Self::OnRecvChannelTransferred>},
    {VOICEEVT_TRANSFER_USER_OFFLINE, 0,
     [](Self& p, unsigned, WPARAM, LPARAM) { return p.m_pWindows->ShowBox(L"您所转让的用户不存在或处于离线状态！", kIconFailure), true; }},
    {VOICEEVT_ORDER_SAVED, 0, &Call<&Self::OnReturnSaveChannelOrder>},
    {VOICEEVT_SCORE, 0,
     [](Self& p, unsigned, WPARAM, LPARAM) {
         if (IChannelWindowEvents* pWnd = p.m_pWindows->ChannelWindow())
             pWnd->UpdateIntegration();
         return true;
     }},
    {VOICEEVT_RANKS, 0, &Call<&Self::OnRecvRanks>},
    // Managers moving members.
    {VOICEEVT_DISPATCH_MEMBER_BEGIN, 0, &Call<&Self::OnReturnDispatchUserBegin>},
    {VOICEEVT_DISPATCH_MEMBER_END, 0, &Call<&Self::OnReturnDispatchUserEnd>},
    {VOICEEVT_DISPATCH_SUB_CHANNEL, 0, &Call<&Self::OnReturnDispatchChannel>},
    // Channel ids and the loss of the channel.
    {VOICEEVT_MY_CHANNEL_ID_CHANGED, 0, &Call<&Self::OnUpdateChannelID>},
    {VOICEEVT_CHANNEL_ID_CHANGED, NEEDS_W, &Call<&Self::OnRecvChannelIDChanged>},
    {VOICEEVT_ENTERED_ID_CHANGED, NEEDS_W, &Call<&Self::OnRecvEnterChannelIDChanged>},
    {VOICEEVT_NETWORK_EXIT, NEEDS_W, &Call<&Self::OnRecvNetworkExit>},
    {VOICEEVT_VOICE_SERVER, 0, &Call<&Self::OnRecvVoiceServer>},
    {VOICEEVT_LEAVE_CHANNEL, 0,
     [](Self& p, unsigned, WPARAM w, LPARAM) {
         // The first word is a plain flag here, not a pointer, and is handed to ExitVoiceChannel
         // as a bool.
         if (IChannelWindowEvents* pWnd = p.m_pWindows->ChannelWindow())
             pWnd->ExitVoiceChannel(w != 0);
         return true;
     }},
    // Managers acting on members.
    {VOICEEVT_POWER_GIVEN, 0, &Call<&Self::OnSetChannelMemberPowerNotify>},
    {VOICEEVT_POWER_REMOVED, 0, &Call<&Self::OnReturnDelChannelMemberPower>},
    {VOICEEVT_MEMBER_KICKED, 0, &Call<&Self::OnNotifyMemberKicked>},
    {VOICEEVT_MEMBER_SENT_TO_HALL, 0, &Call<&Self::OnNotifyMemberKickedToParent>},
    {VOICEEVT_KICKED_OUT, 0, &Call<&Self::OnNotifyKickedOut>},
    {VOICEEVT_MEMBER_LOCKED, 0, &Call<&Self::OnNotifyMemberLocked>},
    {VOICEEVT_MEMBER_STATE, 0, &Call<&Self::OnNotifySetChannelMemberState>},
    {VOICEEVT_MEMBER_SPEAKING, NEEDS_L, &Call<&Self::OnRecvMemberSpeakState>},
    {VOICEEVT_MEMBER_STATES, 0, &Call<&Self::OnRecvMemberStateList>},
    {VOICEEVT_EXIT_RESIDENT_GUILD, NEEDS_W, &Call<&Self::OnRecvExitResidentGuild>},
    {VOICEEVT_MEMBER_INFO, 0, &Call<&Self::OnRecvMemberInfoChange>},
    {VOICEEVT_KICK_BY_TIME_FAILED, 0, &Call<&Self::OnKickByTimeFailed>},
    {VOICEEVT_LOCK_FAILED, 0, &Call<&Self::OnLockIDAndMacFailed>},
    {VOICEEVT_BLACK_LIST_RESULT, 0, &Call<&Self::OnBlackListResult>},
    {VOICEEVT_BLACK_LIST_REFUSES, 0,
     [](Self& p, unsigned, WPARAM w, LPARAM) {
         const stAppEventRecord* pRec = Record(w);
         IVoicePanelEvents* pPanel = p.m_pWindows->Panel();
         // A record too short for the channel id is ignored. This test also keeps the subtraction
         // below from wrapping around, as nLen is at least sizeof(stChannelIDCmd) once it has
         // passed.
         if (!pRec || pRec->nLen < sizeof(stChannelIDCmd) || !pPanel)
             return true;
         // After the channel id: the manager who blocked the user.
         const uint8_t* pManager = static_cast<const uint8_t*>(pRec->pData) + sizeof(stChannelIDCmd);
         // The manager's details are optional. When the bytes left after the id are too few for a
         // stBlackListInfo, the panel still learns of the refusal but gets null for the manager.
         const bool bNamed = pRec->nLen - sizeof(stChannelIDCmd) >= sizeof(stBlackListInfo);
         pPanel->BlackListUserAddChannelReturn(bNamed ? reinterpret_cast<const stBlackListInfo*>(pManager) : nullptr);
         return true;
     }},
    // Lists the open dialogs read whole.
    {VOICEEVT_BLACK_LIST, 0, [](Self& p, unsigned, WPARAM w, LPARAM) { return p.PassToDialog<&CVoiceEventWindows::BlackListReturn>(w); }},
    {VOICEEVT_GUILD_CONTRIBUTION, 0,
     [](Self& p, unsigned, WPARAM w, LPARAM) { return p.PassToDialog<&CVoiceEventWindows::ContributionReturn>(w); }},
    {VOICEEVT_LOCKED_LIST, 0, [](Self& p, unsigned, WPARAM w, LPARAM) { return p.PassToDialog<&CVoiceEventWindows::LockedListReturn>(w); }},
    {VOICEEVT_EXTRA_SETTINGS, NEEDS_W,
     [](Self& p, unsigned, WPARAM w, LPARAM) { return p.PassToDialog<&CVoiceEventWindows::ExtraSettingsReturn>(w); }},
    {VOICEEVT_MANAGER_LIST, NEEDS_W,
     [](Self& p, unsigned, WPARAM w, LPARAM) {
         const stAppEventRecord* pRec = Record(w);
         p.m_pWindows->ManagerNamesReturn(pRec->pData, pRec->nLen);
         return true;
     }},
    // The channel window's own rows.
    {VOICEEVT_CHAT_TEXT, 0, &Call<&Self::OnRecvChatText>},
    {VOICEEVT_WHISPER, 0,
     [](Self& p, unsigned, WPARAM w, LPARAM l) {
         IChannelWindowEvents* pWnd = p.m_pWindows->ChannelWindow();
         // The message pointer is in the second word and the user id in the first, so it is l that
         // has to be tested; the row demands neither.
         if (l && pWnd)
             pWnd->RecvSecretChatMessage(static_cast<uint32_t>(w), *reinterpret_cast<const CChatMessageManager::stP2PChatMessage*>(l));
         return true;
     }},
    {VOICEEVT_OPEN_BOARD, NEEDS_W, &Call<&Self::OnOpenBoard>},
    {VOICEEVT_MUSIC_REPLY, NEEDS_W, &Call<&Self::OnMusicReply>},
    {VOICEEVT_ITEM_COLOUR, NEEDS_W, &Call<&Self::OnItemColour>},
    // The microphone queue (AppCommandParser_VoiceMic.cpp).
    {VOICEEVT_MIC_MODE, 0, &Call<&Self::OnReturnChangeMicMode>},
    {VOICEEVT_MIC_QUEUE_REQUEST, 0, &Call<&Self::OnReturnRequestAddMicQueue>},
    {VOICEEVT_MIC_QUEUE_JOINED, 0, &Call<&Self::OnNotifyJoinMicQueue>},
    {VOICEEVT_MIC_QUEUE_LEFT, 0, &Call<&Self::OnRecvDelMicQueueNotify>},
    {VOICEEVT_MIC_QUEUE_LIST, 0, &Call<&Self::OnRecvMicQueueList>},
    {VOICEEVT_SUB_CHANNEL_MODE, 0, &Call<&Self::OnRecvSubChannelModeChange>},
    {VOICEEVT_MIC_QUEUE_ADDED, 0, &Call<&Self::OnRecvAddUserToMicList>},
    {VOICEEVT_MIC_QUEUE_LEFT_ME, 0, [](Self& p, unsigned, WPARAM, LPARAM) { return p.OnReturnCancelMicQueue(); }},
    {VOICEEVT_GRAB_MIC, NEEDS_W, &Call<&Self::OnRecvGrabMicSwitch>},
    {VOICEEVT_CONTROLLED_MIC, NEEDS_W, &Call<&Self::OnRecvControlMicSwitch>},
    {VOICEEVT_MIC_TIME_ADDED, NEEDS_W_OR_FAIL, &Call<&Self::OnRecvAddMicTime>},
    {VOICEEVT_MIC_QUEUE_MOVED, NEEDS_L, &Call<&Self::OnRecvMoveMicQueue>},
    {VOICEEVT_MIC_QUEUE_CLEAR_BEGIN, NEEDS_W_OR_FAIL, &Call<&Self::OnRecvClearMicQueueBegin>},
    {VOICEEVT_MIC_TURN, 0, &Call<&Self::OnRecvMicTurnStart>},
    {VOICEEVT_MIC_QUEUE_CLEARED, NEEDS_W_OR_FAIL, &Call<&Self::OnRecvClearMicQueue>},
    {VOICEEVT_MIC_QUEUE_FULL, 0,
     [](Self& p, unsigned, WPARAM, LPARAM) { return p.m_pWindows->ShowBox(L"当前麦序已满，请稍后再试！", kIconFailure), true; }},
};

// Searches from the top and stops at the first match; an id without a row gives null, which Parse
// treats as nothing to do.
const CAppCommandParser_Voice::stRow* CAppCommandParser_Voice::FindRow(unsigned nSubId)
{
    for (const stRow& row : s_rows)
        if (row.nSubId == nSubId)
            return &row;
    return nullptr;
}

// Runs the row for one event. The result is true for an event that is handled or simply ignored,
// including an unknown sub-id and a required word that is zero; false comes from a NEEDS_W_OR_FAIL
// row without its first word or from the handler itself.
bool CAppCommandParser_Voice::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    const stRow* pRow = FindRow(nSubId);
    if (!pRow)
        return true;
    // Comes before the quieter test below so that these rows answer false: VOICEEVT_MIC_TIME_ADDED
    // with a zero first word returns false, while VOICEEVT_GRAB_MIC with the same word returns
    // true. Neither handler runs.
    if (!wParam && (pRow->byNeeds & NEEDS_W_OR_FAIL))
        return false;
    if ((!wParam && (pRow->byNeeds & NEEDS_W)) || (!lParam && (pRow->byNeeds & NEEDS_L)))
        return true;
    return pRow->pHandler(*this, nSubId, wParam, lParam);
}

// -- rows that act on the channel window or the panel ------------------------------------

bool CAppCommandParser_Voice::OnRecvChatText(WPARAM wParam, LPARAM lParam)
{
    // The message is in the second word and the first is only a flag. The row demands nothing, so
    // a missing message gets this far, is reported, and still counts as handled.
    if (!lParam) {
        ReportNoModel("lParam", "CAppCommandParser_Voice::OnVoiceChannelChatMsg");
        return true;
    }
    if (IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow())
        pWnd->QueueChatMessage(*reinterpret_cast<const CChatMessageManager::stP2PChatMessage*>(lParam), wParam != 0);
    return true;
}

// Shared by the own, favourite and history rows, which all demand the first word, so it is
// dereferenced untested. Own and favourite channels pass bFlag as true; a history channel passes
// whether the second word was non-zero.
bool CAppCommandParser_Voice::AddListedChannel(WPARAM wParam, int nGroup, bool bFlag)
{
    if (IVoicePanelEvents* pPanel = m_pWindows->Panel())
        pPanel->AddChannelItem(*reinterpret_cast<const VoiceChannelInfo*>(wParam), static_cast<uint32_t>(nGroup), bFlag);
    return true;
}

// Hands a whole record, unread, to the dialog function chosen at compile time by the template
// argument. Some rows using it do not demand the word, hence the null test. The length goes along
// because nothing here compares it with what the dialog expects.
template <void (CVoiceEventWindows::*Return)(const void*, size_t)>
bool CAppCommandParser_Voice::PassToDialog(WPARAM wParam)
{
    if (const stAppEventRecord* pRec = Record(wParam))
        (m_pWindows->*Return)(pRec->pData, pRec->nLen);
    return true;
}

// The second half of a leave. OnNotifyOthersLeaveBegin has its own event for the window's lists,
// so only the tree is told here, and the model is not needed.
bool CAppCommandParser_Voice::OnNotifyOthersLeaveEnd(const stMemberLeftCmd& cmd)
{
    if (CChannelMemberTree* pTree = m_pWindows->MemberTree())
        pTree->PushPendingID(cmd.dwUserID);
    return true;
}

// The tag comes from the record and the channel info from the second word, which NEEDS_L
// guarantees to be non-zero.
bool CAppCommandParser_Voice::OnRecvTaggedChannelInfo(const stTaggedChannelInfoCmd& cmd, LPARAM lParam)
{
    if (IVoicePanelEvents* pPanel = m_pWindows->Panel())
        pPanel->UpdateTaggedChannelItem(cmd.dwTag, *reinterpret_cast<const VoiceChannelInfo*>(lParam));
    return true;
}

bool CAppCommandParser_Voice::OnReturnCollectChannel(const stFavouriteResultCmd& cmd)
{
    m_pWindows->CollectChannelReturn(cmd.qwChannelID, cmd.byResult);
    return true;
}

// A byFlag of 1 is not a failure and is passed over; any other value is reported to the window if
// there is one.
bool CAppCommandParser_Voice::OnKickByTimeFailed(const KickOutByTimeCmd& cmd)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    if (cmd.byFlag != 1 && pWnd)
        pWnd->OnKickByTimeFail();
    return true;
}

// Follows the same rule as OnKickByTimeFailed: only a byFlag other than 1 reaches the window.
bool CAppCommandParser_Voice::OnLockIDAndMacFailed(const LockIDAndMacCmd& cmd)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    if (cmd.byFlag != 1 && pWnd)
        pWnd->OnLockIDAndMacFail();
    return true;
}

bool CAppCommandParser_Voice::OnBlackListResult(const stBlackListResultCmd& cmd)
{
    if (IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow())
        pWnd->OnAddUserToBlackListReturn(cmd.dwUserID, cmd.byResult);
    return true;
}

bool CAppCommandParser_Voice::OnOpenBoard(const stOpenBoardCmd& cmd)
{
    if (IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow())
        pWnd->OpenChannelBoard(cmd.wSubChannelID, cmd.byAnswer);
    return true;
}

bool CAppCommandParser_Voice::OnMusicReply(const stMusicReplyCmd& cmd)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    if (!pWnd)
        return true;
    // Any answer other than MUSIC_ALLOWED counts as a refusal, so an unknown value shows the tip
    // and does not open a file.
    if (cmd.byAnswer == protocol::MUSIC_ALLOWED)
        pWnd->OpenMusicFile();
    else
        pWnd->CannotPlayMusicTips();
    return true;
}

bool CAppCommandParser_Voice::OnItemColour(const stItemColourCmd& cmd)
{
    if (CChannelMemberTree* pTree = m_pWindows->MemberTree())
        pTree->SetChannelItemClrText(cmd.wSubChannelID, cmd.dwColour);
    return true;
}

bool CAppCommandParser_Voice::OnRecvRanks(const stRankCmd& cmd)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    const CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return false;
    if (cmd.dwKind == protocol::RANK_POPULARITY && cmd.qwChannelID == pModel->GetChannelID() &&
        pWnd)
        pWnd->UpdateLivelyOrder();
    return true;
}

// -- channel lists and searches ------------------------------------------------------

bool CAppCommandParser_Voice::OnRecvChannelListBegin(const stChannelListCmd& cmd)
{
    // Empties the group so that the items event can fill it afresh. An unknown kind maps to group
    // 0 and must not reach the panel.
    const int nGroup = GroupOfList(cmd.byKind);
    IVoicePanelEvents* pPanel = m_pWindows->Panel();
    if (nGroup && pPanel)
        pPanel->DeleteGroupItems(static_cast<uint32_t>(nGroup));
    return true;
}

// Adds a batch of channels to the group that OnRecvChannelListBegin emptied. The vector and its
// entries are only read here, not kept or freed.
bool CAppCommandParser_Voice::OnRecvChannelListItems(const stChannelListCmd& cmd, LPARAM lParam)
{
    const auto* pList = reinterpret_cast<const InfoList*>(lParam);
    const int nGroup = GroupOfList(cmd.byKind);
    IVoicePanelEvents* pPanel = m_pWindows->Panel();
    // Parse has checked only the first word for this row, so the list pointer in the second is
    // tested here along with the group and the panel.
    if (!pList || !nGroup || !pPanel)
        return true;
    for (const VoiceChannelInfo* pInfo : *pList)
        if (pInfo)
            pPanel->AddChannelItem(*pInfo, static_cast<uint32_t>(nGroup), false);
    return true;
}

// Each entry is asked for whether or not the panel shows it.
bool CAppCommandParser_Voice::OnRecvTaggedChannelList(const stTaggedChannelsCmd& cmd, LPARAM lParam)
{
    // Not tested for null, because the row's NEEDS_L already guarantees it. Single entries may
    // still be null and are skipped in the loop.
    const auto* pList = reinterpret_cast<const InfoList*>(lParam);
    const uint32_t dwTag = cmd.dwCategoryID;
    for (const VoiceChannelInfo* pInfo : *pList) {
        if (!pInfo)
            continue;
        if (IVoicePanelEvents* pPanel = m_pWindows->Panel())
            pPanel->InsertChannelIfMissing(dwTag, *pInfo);
        // One request goes out per listed channel, carrying the tag as well as the id;
        // OnRecvTaggedChannelInfo likewise needs a tag to place its entry.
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
    IVoicePanelEvents* pPanel = m_pWindows->Panel();
    // Goes on only with byResult 0, at least one group and a panel to show them. The info manager
    // is not used below; it merely has to exist.
    if (!CVoiceChannelInfoManager::GetSingleton() || !in.Read(cmd) || cmd.byResult != 0 || cmd.wGroupCount == 0 || !pPanel)
        return true;
    // A copy of the reader walks the groups while the original stays at the first one, ready for
    // the second pass.
    CRecordReader check = in;
    for (uint16_t i = 0; i < cmd.wGroupCount; ++i) {
        stGameGroupHead head;
        // Fits tests the count before Skip moves on by that many ids: a head with wChannelCount 3
        // needs 24 more bytes. One bad group rejects the whole record, so the panel never shows
        // part of a list.
        if (!check.Read(head) || !check.Fits(head.wChannelCount, sizeof(uint64_t)) || !check.Skip(head.wChannelCount * sizeof(uint64_t)))
            return check.Reject("entries"), true;
    }
    for (uint16_t i = 0; i < cmd.wGroupCount; ++i) {
        stGameGroupHead head;
        // The result can be ignored here and for the ids below, since the first pass has walked
        // the same bytes in the same order.
        in.Read(head);
        stChannelMemberList group;
        group.dwGameID = head.wGameID;
        group.dwValue = head.dwValue;
        // Copies all but the last byte, which keeps the value the struct was created with.
        memcpy(group.szName, head.szName, sizeof(group.szName) - 1);
        const bool bAdded = pPanel->AddGameItem(group);
        for (uint16_t k = 0; k < head.wChannelCount; ++k) {
            uint64_t qwChannelID = 0;
            // The id is read even when the panel did not add the group. Skipping the read would
            // leave the reader among the ids, and the next head would be taken from the wrong
            // place.
            in.Read(qwChannelID);
            if (!bAdded)
                continue;
            pPanel->AddGameChannelItem(qwChannelID, group.dwGameID);
            // The panel item is created first from the bare id, then its details are asked for
            // with the same channel and game ids.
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
    // The row demands no words, so a zero one arrives here and is ignored.
    const stAppEventRecord* pRec = Record(wParam);
    if (pRec)
        m_pWindows->FindWindow().OnChannelFoundByID(pRec->pData, pRec->nLen);
    return true;
}

// A manager's new announcement of the room I sit in (the voice parser has
// stored it in the model): the pane shows it and the event line tells who.
bool CAppCommandParser_Voice::OnUpdateChannelComment(WPARAM wParam)
{
    stChannelCommentCmd cmd;
    std::string text;
    // A record that cannot be read has been logged by ReadComment and counts as handled, so the
    // answer is true; otherwise ShowComment decides. Room 0 stands for the channel itself, and
    // dwReserved carries the id of the user who changed the text.
    return !ReadComment(wParam, cmd, text, "text") ||
           ShowComment(cmd.qwChannelID, 0, cmd.dwReserved, text, __PRETTY_FUNCTION__);
}

bool CAppCommandParser_Voice::OnUpdateSubChannelComment(WPARAM wParam)
{
    stSubChannelCommentCmd cmd;
    std::string text;
    // Works as for the channel's own text, except that the room is the sub-channel named in the
    // record.
    return !ReadComment(wParam, cmd, text, "text") ||
           ShowComment(cmd.qwChannelID, cmd.wSubChannelID, cmd.dwReserved, text, __PRETTY_FUNCTION__);
}

bool CAppCommandParser_Voice::ShowComment(uint64_t qwChannelID, uint16_t wRoom, uint32_t dwActor, const std::string& text,
                                          const char* pszHandler)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return ReportNoModel("pVoiceChannel", pszHandler);
    const ChannelMember* pMe = pModel->GetMyMember();
    if (qwChannelID != pModel->GetChannelID() || !pMe || pMe->wSubChannelID != wRoom)
        return true;
    // The text is set before the author is looked up, so the pane is current even when the author
    // is unknown and no event line can be shown.
    if (pWnd)
        pWnd->SetChannelComment(text.c_str());
    if (!pModel->FindMember(dwActor))
        return false;
    if (pWnd)
        pWnd->ShowCommentUpdated(dwActor);
    return true;
}

// The count is checked against the record before the find window reads it.
bool CAppCommandParser_Voice::OnRecvChannelSearchList(WPARAM wParam)
{
    CRecordReader in = AppEventRecordReader(wParam);
    stChannelSearchListCmd cmd;
    if (!in.Read(cmd))
        return true;
    // A count of 2 needs 16 bytes after the command. A larger count than the record holds is
    // logged and dropped.
    if (!in.Fits(cmd.wCount, sizeof(uint64_t)))
        return in.Reject("entries"), true;
    // The find window gets the record from its start, not from where the reader stopped, so it
    // parses the command again. Using pRec without a test relies on the successful read from the
    // same word above.
    const stAppEventRecord* pRec = Record(wParam);
    m_pWindows->FindWindow().OnChannelsFoundByName(pRec->pData, pRec->nLen);
    return true;
}

// -- members ------------------------------------------------------------------------------

bool CAppCommandParser_Voice::OnNotifyOtherAddToChannel(WPARAM wParam)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    // The first word points at the member itself, not at a record, and NEEDS_W keeps it from being
    // null.
    const auto& member = *reinterpret_cast<const ChannelMember*>(wParam);
    if (pWnd) {
        pWnd->AddNewUser(member);
        pWnd->AddManager(member);
    }
    return true;
}

bool CAppCommandParser_Voice::OnNotifyOthersLeaveBegin(const stMemberLeftCmd& cmd)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return ReportNoModel("pVoiceChannel", __PRETTY_FUNCTION__);
    const uint32_t dwUserID = cmd.dwUserID;
    const ChannelMember* pMe = pModel->GetMyMember();
    const ChannelMember* pMember = pModel->FindMember(dwUserID);
    if (!pWnd)
        return true;
    // Shown only for somebody else who shares my sub-channel; being in the same main channel is
    // not enough.
    if (pMe && pMember && dwUserID != pMe->dwUserID && pMember->wSubChannelID == pMe->wSubChannelID)
        pWnd->MemberLeaveMyChannel(pMember, dwUserID);
    // These three run whether or not the member was found, so an id the model no longer knows is
    // still cleared from the window's lists.
    pWnd->DeleteWhisperUser(dwUserID);
    pWnd->DeleteManager(dwUserID);
    pWnd->DeleteLatestSpeaker(dwUserID);
    return true;
}

bool CAppCommandParser_Voice::OnNotifyOtherAddToNewChannelBegin(const stMemberMovedCmd& cmd, LPARAM lParam)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return ReportNoModel("pVoiceChannel", __PRETTY_FUNCTION__);
    // This member still carries the sub-channel being left, while cmd.wSubChannelID is the one
    // being entered. Both are needed to tell leaving from entering.
    const auto* pMember = reinterpret_cast<const ChannelMember*>(lParam);
    const ChannelMember* pMe = pModel->GetMyMember();
    if (!pMember || !pMe || !pWnd)
        return true;
    // My own move is handled by OnReturnAddSubVoiceChannel and must not produce a line about
    // another member.
    if (cmd.dwUserID == pMe->dwUserID)
        return true;
    // With me in 5, a move from 5 to 7 shows a leave, from 3 to 5 an entry, and from 3 to 7
    // nothing. The leave is tested first, so a move from 5 to 5 would count as one.
    if (pMember->wSubChannelID == pMe->wSubChannelID)
        pWnd->MemberLeaveMyChannel(pMember, cmd.dwUserID);
    else if (cmd.wSubChannelID == pMe->wSubChannelID)
        pWnd->MemberEnterMyChannel(pMember, cmd.dwUserID);
    return true;
}

bool CAppCommandParser_Voice::OnNotifyOtherAddToNewChannelEnd(const stMemberMovedCmd& cmd)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return ReportNoModel("pVoiceChannel", __PRETTY_FUNCTION__);
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    if (!pTree || !pWnd)
        return true;
    // The tree takes the move from the ids alone, so it is queued even if the model does not find
    // the member; only the manager update depends on that lookup.
    pTree->QueueMemberMove(cmd.dwUserID, cmd.wSubChannelID);
    if (const ChannelMember* pMember = pModel->FindMember(cmd.dwUserID))
        pWnd->AddManager(*pMember);
    if (pMic)
        pMic->UpdateMicItemInfo(cmd.dwUserID);
    return true;
}

// -- sub-channels ----------------------------------------------------------------------------

bool CAppCommandParser_Voice::OnReturnCreateSubChannel(WPARAM wParam)
{
    stSubChannelResultCmd cmd;
    CRecordReader in = AppEventRecordReader(wParam);
    // Every result is passed on, success or not, and the tree decides what to do with it. Without
    // a tree the record is not even read.
    if (CChannelMemberTree* pTree = m_pWindows->MemberTree())
        if (in.Read(cmd))
            pTree->CreateSubChannelReturn(cmd.wSubChannelID, cmd.byResult);
    return true;
}

bool CAppCommandParser_Voice::OnReturnDelSubChannel(WPARAM wParam, LPARAM lParam)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    stSubChannelResultCmd cmd;
    CRecordReader in = AppEventRecordReader(wParam);
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    // The read comes before the test of byResult in the chain, so the result is never looked at in
    // an unread command.
    if (!pTree || !pWnd || !in.Read(cmd) || cmd.byResult != kSubChannelDeleted)
        return true;
    // The second word is compared by its low 16 bits but tested for zero as a whole. Zero means
    // there is no reception channel to clear, even if the record names sub-channel 0.
    if (static_cast<uint16_t>(lParam) == cmd.wSubChannelID && lParam != 0)
        pTree->m_wReceptionChannel = 0;
    // A missing model is tolerated here: only the music reset needs it, and the tree must drop the
    // sub-channel regardless.
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (pMe && pMe->wSubChannelID == cmd.wSubChannelID)
        pWnd->ResetPlayMusic();
    pTree->DelSubChannelSucc(cmd.wSubChannelID);
    return true;
}

// The answer to my own move between sub-channels. On success the manager list, microphone pane,
// ticket links, music and speaking marks are brought over to the new room; the window is told the
// result in either case.
bool CAppCommandParser_Voice::OnReturnAddSubVoiceChannel(const stMovedMeCmd& cmd)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return ReportNoModel("pVoiceChannel", __PRETTY_FUNCTION__);
    if (!pWnd)
        return true;
    const uint16_t wTarget = cmd.wSubChannelID;
    if (cmd.byResult == kMovedToSubChannel) {
        pWnd->ReloadManagerList();
        if (pMic) {
            pMic->CheckGrabMicState();
            pMic->UpdateMicItemInfo(MyID());
            pMic->StopMicTimer();
        }
        // The links are on when byTicketSwitch is 0, so the field works as an off switch. A target
        // the model does not know leaves the links as they are.
        if (const SubChannel* pTarget = pModel->FindSubChannel(wTarget))
            pWnd->SetTicketLinks(pTarget->byTicketSwitch == 0);
        pWnd->ResetPlayMusic();
        if (CChannelMemberTree* pTree = m_pWindows->MemberTree())
            pTree->ResetMicAllItemsSpeakState();
    }
    // Stands outside the success branch so that a refused move also reaches the window, and comes
    // last so that a successful one finds the refresh done.
    pWnd->EnterSubChannelReturn(wTarget, cmd.byResult);
    return true;
}

bool CAppCommandParser_Voice::OnNotifyAddChannel(const stSubChannelCreatedCmd& cmd, LPARAM lParam)
{
    CMainVoiceChannel* pModel = ChannelModel();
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
    // The creator travels in the word after the name.
    if (pRecord->byLevel != byMyLevel + 1)
        return true;
    if (IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow())
        pWnd->ShowSubChannelCreatedTips(cmd.dwReserved, Oem(NameText(cmd.szName)));
    return true;
}

// -- managers moving members -------------------------------------------------------------------

bool CAppCommandParser_Voice::OnReturnDispatchUserBegin(WPARAM wParam, LPARAM lParam)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    stDispatchMemberCmd cmd;
    CRecordReader in = AppEventRecordReader(wParam);
    if (!in.Read(cmd))
        return true;
    // Anything but 0 is a failure. It is reported only while the channel window is open, though
    // the call itself goes to m_pWindows.
    if (cmd.byResult != 0) {
        if (pWnd)
            m_pWindows->DispatchMemberFail(cmd.dwUserID, cmd.wSubChannelID, cmd.byResult);
        return true;
    }
    // The second word holds the member as it was before the move, so its sub-channel is the one
    // being left. If it is zero, that is reported but the event still counts as handled.
    const auto* pMoved = reinterpret_cast<const ChannelMember*>(lParam);
    if (!pMoved)
        return ReportNoModel("pMoveUser", __PRETTY_FUNCTION__), true;
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    // Only another member leaving my sub-channel is shown. My own move is dealt with in
    // OnReturnDispatchUserEnd.
    if (pMe && pMoved->wSubChannelID == pMe->wSubChannelID && cmd.dwUserID != pMe->dwUserID && pWnd)
        pWnd->MemberLeaveMyChannel(pMoved, cmd.dwUserID);
    return true;
}

// What has to happen when a manager moves me, alone or with a whole sub-channel; both dispatch
// handlers call it. It does nothing unless model, tree and window are all there. The three
// microphone values are those the target sub-channel is to have from now on.
void CAppCommandParser_Voice::ApplyMyArrival(uint32_t dwActor, uint16_t wTarget, uint8_t byGrabMic, uint8_t byControlled,
                                             uint32_t dwHolder)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    if (!pModel || !pTree || !pWnd)
        return;
    pTree->RequestUpdateChannelInfor(wTarget);
    if (dwActor != MyID())
        pWnd->BeDispatchTips(dwActor, wTarget);
    pWnd->ResetPlayMusic();
    // The model gets the new microphone settings before the pane is asked to check its state, so
    // the calls below run against the new room's values and not the old ones.
    if (SubChannel* pTarget = pModel->FindSubChannel(wTarget)) {
        pTarget->byGrabMicAllowed = byGrabMic;
        pTarget->byControlledMic = byControlled;
        pTarget->dwMicHolder = dwHolder;
    }
    if (pMic) {
        pMic->CheckGrabMicState();
        pMic->UpdateMicItemInfo(MyID());
        pMic->StopMicTimer();
    }
}

bool CAppCommandParser_Voice::OnReturnDispatchUserEnd(WPARAM wParam)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CMainVoiceChannel* pModel = ChannelModel();
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    stDispatchMemberCmd cmd;
    CRecordReader in = AppEventRecordReader(wParam);
    if (!pModel || !pTree || !pWnd || !in.Read(cmd))
        return true;
    // The microphone tail is optional: a record that ends after the command is still valid, and
    // bTail remembers which form came.
    stDispatchMemberMicTail tail;
    const bool bTail = in.Read(tail);
    pTree->MoveMember(cmd.dwUserID, cmd.wSubChannelID);
    const uint32_t dwMe = MyID();
    if (cmd.dwUserID == dwMe) {
        // The target's microphone settings follow the record when it has them.
        const SubChannel* pTarget = pModel->FindSubChannel(cmd.wSubChannelID);
        // Without a tail the target's current settings are used, so ApplyMyArrival writes back
        // what the model already holds. If the target is unknown too, the tail's initial values
        // are passed, but ApplyMyArrival then finds no sub-channel to store them in.
        if (pTarget && !bTail) {
            tail.byGrabMicAllowed = pTarget->byGrabMicAllowed;
            tail.byControlledMic = pTarget->byControlledMic;
            tail.dwMicHolder = pTarget->dwMicHolder;
        }
        // The arrival is applied before the manager list is reloaded and the speaking marks are
        // cleared, so both of those follow the change of room.
        ApplyMyArrival(cmd.dwActorID, cmd.wSubChannelID, tail.byGrabMicAllowed, tail.byControlledMic, tail.dwMicHolder);
        pWnd->ReloadManagerList();
        if (pModel->GetMyMember())
            pTree->ResetMicAllItemsSpeakState();
        if (pTarget)
            pWnd->SetTicketLinks(pTarget->byTicketSwitch == 0);
    }
    // Runs for me as well as for others: the manager entry is refreshed for whoever moved, while
    // the entry line below is kept for other members who land in my sub-channel.
    if (const ChannelMember* pMoved = pModel->FindMember(cmd.dwUserID)) {
        pWnd->AddManager(*pMoved);
        const ChannelMember* pMe = pModel->GetMyMember();
        if (pMe && pMe->wSubChannelID == cmd.wSubChannelID && cmd.dwUserID != dwMe)
            pWnd->MemberEnterMyChannel(pMoved, cmd.dwUserID);
    }
    return true;
}

bool CAppCommandParser_Voice::OnReturnDispatchChannel(WPARAM wParam, LPARAM lParam)
{
    IChannelMicEvents* pMic = m_pWindows->MicPane();
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    CRecordReader in = AppEventRecordReader(wParam);
    stDispatchSubChannelCmd cmd;
    // A failed read and a count larger than the record are rejected together, before either phase
    // below uses the count. Three entries need three times sizeof(stMemberStateEntry).
    if (!in.Read(cmd) || !in.Fits(cmd.wCount, sizeof(stMemberStateEntry)))
        return in.Reject("sub-channel"), true;
    const uint32_t dwActor = cmd.dwActorID;
    const uint16_t wSource = cmd.wSourceID;
    const uint16_t wTarget = cmd.wSubChannelID;
    CMainVoiceChannel* pModel = ChannelModel();
    // The second word separates two phases. Zero only announces the move or its failure; non-zero
    // means the tree is to be rebuilt from the model.
    if (lParam == 0) {
        if (cmd.byResult == 0) {
            const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
            // Members already in the target are told how many are coming and who sent them. An
            // empty move shows nothing.
            if (pWnd && pMe && pMe->wSubChannelID == wTarget && cmd.wCount > 0)
                pWnd->ChannelDispatchTips(dwActor, cmd.wCount);
        } else if (pWnd) {
            m_pWindows->DispatchChannelFail(wSource, wTarget, cmd.byResult);
        }
        return true;
    }
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    const SubChannel* pSource = pModel ? pModel->FindSubChannel(wSource) : nullptr;
    SubChannel* pTargetRecord = pModel ? pModel->FindSubChannel(wTarget) : nullptr;
    // Both sub-channels must be in the model before the tree is touched, so a move with an unknown
    // end changes nothing.
    if (!pTree || !pWnd || !pSource || !pTargetRecord)
        return true;
    // The tree forgets the source's members first, and those the model still lists there are then
    // added back. Whoever was moved away is therefore gone without being removed one by one.
    pTree->ForgetChannelMembers(wSource);
    if (wyCommonTreeCtrlItem* hSource = pTree->FindChannelItem(wSource)) {
        for (const auto& member : pSource->members)
            pTree->AddUserToTree(hSource, &member.second, false, false, false);
        pTree->SortChildItems(hSource);
    }
    // The entries are read only if the target has a tree item. Without one, the arrival steps for
    // me are skipped as well.
    if (wyCommonTreeCtrlItem* hTarget = pTree->FindChannelItem(wTarget)) {
        for (uint16_t i = 0; i < cmd.wCount; ++i) {
            stMemberStateEntry entry;
            // The result can be ignored, because Fits has already shown that wCount entries lie in
            // the record.
            in.Read(entry);
            // A user the model does not know gets no tree item, but the microphone pane is still
            // told and the rest of the loop still runs.
            if (const ChannelMember* pMember = pModel->FindMember(entry.dwUserID))
                pTree->AddUserToTree(hTarget, pMember, false, true, false);
            if (pMic)
                pMic->UpdateMicItemInfo(entry.dwUserID);
            if (entry.dwUserID != MyID())
                continue;
            // Reached only for my own entry. The record carries a single set of microphone
            // settings, that of the target, so it applies whatever my place in the list.
            ApplyMyArrival(dwActor, wTarget, cmd.byGrabMicAllowed, cmd.byControlledMic, cmd.dwMicHolder);
            pWnd->SetTicketLinks(pTargetRecord->byTicketSwitch == 0);
        }
        // Sorting once after the loop puts all added members in order without sorting for each
        // one.
        pTree->SortChildItems(hTarget);
    }
    // Both labels are refreshed even if one of the items was not found above.
    pTree->UpdateChannelText(wSource);
    pTree->UpdateChannelText(wTarget);
    pWnd->ReloadManagerList();
    return true;
}

// -- the main channel ---------------------------------------------------------------------------

void CAppCommandParser_Voice::RemoveFromChannelGroups(uint64_t qwChannelID)
{
    // The channel may be listed in several groups at once, so removal is attempted in each of the
    // three and not just the first that has it.
    IVoicePanelEvents* pPanel = m_pWindows->Panel();
    if (!pPanel)
        return;
    for (int nGroup : {kGroupMine, kGroupFavourites, kGroupHistory})
        pPanel->RemoveChannelFromTree(qwChannelID, static_cast<uint32_t>(nGroup));
}

bool CAppCommandParser_Voice::OnReturnDelMainChannel(WPARAM wParam)
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return ReportNoModel("pVoiceChannel", __PRETTY_FUNCTION__);
    stDeleteMainChannelResultCmd cmd;
    CRecordReader in = AppEventRecordReader(wParam);
    if (!in.Read(cmd))
        return true;
    // Done before the result is examined, so the dialogs for this channel close on a failed
    // deletion too.
    m_pWindows->CloseDeletedChannelDialogs(cmd.qwChannelID);
    // Results 1 and 6 both mean the channel no longer exists and must leave the lists. Of these
    // only 1 has a message of its own in the switch below.
    const bool bGone = cmd.byResult == 1 || cmd.byResult == 6;
    if (cmd.qwChannelID == pModel->GetChannelID()) {
        if (IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow())
            pWnd->MainChannelBeDel(cmd.byResult);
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

bool CAppCommandParser_Voice::OnRecvTransferRequest(const stTransferOfferedCmd& cmd)
{
    m_pWindows->ShowTransferConfirm(cmd.qwChannelID, NameText(cmd.szChannelName), NameText(cmd.szReceiverName), cmd.dwReceiverID);
    return true;
}

bool CAppCommandParser_Voice::OnRecvTransferNotice(const stTransferNoticeCmd& cmd)
{
    // A channel already listed as mine needs no notice; the answer is then false. Without an info
    // manager this cannot be checked, and the notice is added.
    const CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    if (pInfos && pInfos->IsChannelInCategory(cmd.qwChannelID, CVoiceChannelInfoManager::CATEGORY_MINE))
        return false;
    m_pWindows->AddTransferNotice(cmd.dwOwnerID, FieldText(cmd.szOwnerName), cmd.qwChannelID);
    return true;
}

bool CAppCommandParser_Voice::OnReturnTransferChannel(WPARAM wParam, LPARAM lParam)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    stTransferResultCmd cmd;
    CRecordReader in = AppEventRecordReader(wParam);
    if (!in.Read(cmd))
        return true;
    // A frozen channel is answered with a box and nothing else. Of the other kinds only 1 and 7 go
    // on to update the windows.
    if (cmd.byKind == 8) {
        m_pWindows->ShowBox(L"该频道已被冻结，不能执行转让操作。", kIconFailure);
        return true;
    }
    if (cmd.byKind != 1 && cmd.byKind != 7)
        return true;
    CMainVoiceChannel* pModel = ChannelModel();
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    if (pModel && pTree && pWnd && cmd.qwChannelID == pModel->GetChannelID()) {
        // The second word is the former owner and may be zero. The manager entry is taken away
        // before the new owner's is added, so the list does not show both.
        if (const auto* pOld = reinterpret_cast<const ChannelMember*>(lParam)) {
            pWnd->DeleteManager(pOld->dwUserID);
            pTree->UpdateMemberItem(*pOld, true);
        }
        // The new owner may not be in the channel, in which case there is no item to update.
        if (const ChannelMember* pNew = pModel->FindMember(cmd.dwNewOwner)) {
            pWnd->AddManager(*pNew);
            pTree->UpdateMemberItem(*pNew, true);
            pWnd->UpdateSpeakerItem(*pNew);
        }
    }
    IVoicePanelEvents* pPanel = m_pWindows->Panel();
    // Only kind 7 takes the channel out of my group; kind 1 leaves the list as it is.
    if (cmd.byKind == 7 && pPanel)
        pPanel->RemoveChannelFromTree(cmd.qwChannelID, kGroupMine);
    return true;
}

bool CAppCommandParser_Voice::OnRecvChannelTransferred(const stBecameOwnerCmd& cmd, LPARAM lParam)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    if (cmd.byResult != protocol::OWNER_RESULT_DONE)
        return true;
    const uint64_t qwChannelID = cmd.qwChannelID;
    CMainVoiceChannel* pModel = ChannelModel();
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    if (pModel && pTree && pWnd && qwChannelID == pModel->GetChannelID()) {
        if (const ChannelMember* pMe = pModel->GetMyMember()) {
            pWnd->AddManager(*pMe);
            pTree->UpdateMemberItem(*pMe, true);
            pWnd->UpdateSpeakerItem(*pMe);
        }
        // Zero is allowed here and means there is no former owner to update; my own entry has been
        // refreshed by then.
        if (const auto* pOld = reinterpret_cast<const ChannelMember*>(lParam)) {
            pWnd->DeleteManager(pOld->dwUserID);
            pTree->UpdateMemberItem(*pOld, true);
        }
    }
    CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    const VoiceChannelInfo* pInfo = pInfos ? pInfos->FindChannelInfo(qwChannelID) : nullptr;
    IVoicePanelEvents* pPanel = m_pWindows->Panel();
    if (pInfo && pPanel)
        pPanel->AddChannelItem(*pInfo, kGroupMine, false);
    return true;
}

// The tree is sorted again for everyone once the order is saved, but only the owner hears the
// result, success or failure. Without a model the answer is false.
bool CAppCommandParser_Voice::OnReturnSaveChannelOrder(const stOrderSavedCmd& cmd)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return false;
    const bool bSaved = cmd.byResult == protocol::ORDER_RESULT_SAVED;
    CChannelMemberTree* pTree = m_pWindows->MemberTree();
    if (bSaved && pTree)
        pTree->SortAllItems();
    if (pModel->m_dwOwner == MyID())
        m_pWindows->SaveOrderReturn(bSaved);
    return true;
}

// -- channel ids and the loss of the channel --------------------------------------------------------

bool CAppCommandParser_Voice::OnUpdateChannelID(const stChannelIDChangedCmd& cmd)
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return ReportNoModel("pMainVoiceChannel", __PRETTY_FUNCTION__);
    const uint64_t qwOld = cmd.qwChannelID, qwNew = cmd.qwNewChannelID;
    m_pWindows->CloseSettingsDialogFor(qwOld);
    if (pModel->m_dwOwner != MyID()) {
        CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
        if (pInfos)
            pInfos->ChangeChannelID(qwOld, qwNew);
        if (IVoicePanelEvents* pPanel = m_pWindows->Panel())
            pPanel->UpdateChannelID(qwOld, qwNew);
        if (pInfos)
            pInfos->RemoveChannelInfo(qwOld);
    }
    if (qwOld != pModel->GetChannelID())
        return true;
    if (IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow())
        pWnd->ExitVoiceChannel(true);
    wchar_t szText[160];
    // A 64-bit id has at most 20 digits, so the text fits well within 160 characters. The cast
    // matches the type that %llu expects.
    swprintf(szText, 160, L"您所在频道的频道ID已被更改，\n您被退出当前频道。\n新的频道号：%llu", static_cast<unsigned long long>(qwNew));
    m_pWindows->ShowBox(szText, kIconFailure);
    return true;
}

bool CAppCommandParser_Voice::OnRecvChannelIDChanged(const stChannelIDChangedCmd& cmd)
{
    const uint64_t qwOld = cmd.qwChannelID, qwNew = cmd.qwNewChannelID;
    // With equal ids the last step would remove the info of a channel whose id has not changed, so
    // such a record is ignored.
    if (qwOld == qwNew)
        return true;
    CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    if (pInfos)
        pInfos->ChangeChannelID(qwOld, qwNew);
    if (IVoicePanelEvents* pPanel = m_pWindows->Panel())
        pPanel->UpdateChannelID(qwOld, qwNew);
    if (pInfos)
        pInfos->RemoveChannelInfo(qwOld);
    return true;
}

bool CAppCommandParser_Voice::OnRecvEnterChannelIDChanged(const stChannelIDCmd& cmd)
{
    // The record names the channel by its new id.
    const uint64_t qwNew = cmd.qwChannelID;
    // The attempt to enter under the old id is undone before the question is asked, so a refusal
    // leaves nothing half entered.
    if (IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow()) {
        pWnd->ReturnFromEntry();
        pWnd->ExitVoiceChannel(false);
    }
    wchar_t szText[160];
    swprintf(szText, 160, L"您要进入的频道ID已更改为%llu， \n点击“确定”进入频道。", static_cast<unsigned long long>(qwNew));
    // The callback holds a copy of this pointer and of the new id, not the parser or the record,
    // which may be gone when the user answers. The windows object itself must still exist by then.
    CVoiceEventWindows* pWindows = m_pWindows;
    pWindows->AskBox(szText, kIconFailure, "channel id changed", [pWindows, qwNew](int nAnswer) {
        // Any answer but OK, closing the box included, leaves the user outside the channel and the
        // history untouched.
        if (nAnswer != IDOK)
            return;
        pWindows->EnterVoiceChannel(qwNew, 0);
        // PendingChannelID is asked for when the user answers and after EnterVoiceChannel has been
        // called, not when the box is opened. Moving this line changes which moment's value is
        // used.
        if (IVoicePanelEvents* pPanel = pWindows->Panel())
            pPanel->RemoveChannelFromTree(pWindows->PendingChannelID(), kGroupHistory);
    });
    return true;
}

bool CAppCommandParser_Voice::OnRecvNetworkExit(const stChannelIDCmd& cmd)
{
    const CMainVoiceChannel* pModel = ChannelModel();
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    if (!pModel || cmd.qwChannelID != pModel->GetChannelID() || !pWnd)
        return true;
    // The name is copied out of the model before the channel is left, so the box does not depend
    // on what leaving does to the model. The length is capped at kNameBytes - 1 in case the field
    // has no terminator.
    const std::wstring text = L"由于网络异常，您已经退出了频道：" +
                              Oem(std::string(pModel->m_hall.szName, strnlen(pModel->m_hall.szName, SubChannel::kNameBytes - 1)));
    pWnd->ExitVoiceChannel(false);
    m_pWindows->ShowBox(text, kIconFailure);
    return true;
}

// Sets up the sound controls again for the engine in use. The message word is ignored; the engine
// type comes from m_pWindows, and a type other than the two known ones does nothing.
bool CAppCommandParser_Voice::OnRecvVoiceServer(WPARAM)
{
    IChannelWindowEvents* pWnd = m_pWindows->ChannelWindow();
    if (!pWnd)
        return true;
    switch (m_pWindows->EngineType()) {
    case kEngineOne:
        pWnd->InitSoundControls();
        pWnd->UpdateNetDelayIcon(false);
        pWnd->StopVoiceRecord();
        break;
    case kEngineTwo:
        // The engine is switched before the controls are set up, so that they are initialised
        // against the engine that will serve them. The other case needs no switch but stops the
        // voice recording.
        m_pWindows->SwitchEngine(kEngineTwo);
        pWnd->InitSoundControls();
        pWnd->UpdateNetDelayIcon(false);
        break;
    default:
        break;
    }
    return true;
}
