// The window each system message opens, fresh or re-opened from the
// records viewer, and the order of showing and storing.
#include "IM/Notice/InfoManageHelper.h"

#include "IM/Managers/ChatManager.h"
#include "IM/Managers/ServerWindowBudget.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/MessageHintBoxDlg.h"
#include "IM/Notice/SysMsgPayload.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

namespace {
typedef CSystemMessageManager::SystemMessage SystemMessage;

const size_t kChannelNameBytes = 41;

// Fresh messages may be answered; re-opened ones show what they said.
enum enPath { PATH_LIVE, PATH_REOPEN };

ISysMsgWindows* g_pWindows = nullptr;


// The types whose window is a modal box: they are stored before it opens.
bool OpensBox(uint16_t wType)
{
    switch (wType) {
    case 4: case 7: case 8: case 9: case 11: case 17: case 100: case 203: case 300:
        return true;
    default:
        return false;
    }
}

std::wstring Wide(const std::string& text)
{
    return appAnsiToWide(text, CP_OEMCP);
}

void SendQuestionAnswer(uint32_t dwFlockID, uint8_t byAnswer)
{
    CClientNetService* pNet = CClientNetService::GetSingleton();
    if (!pNet)
        return;
    stFlockQuestionAnswerGroupUserCmd cmd;
    cmd.dwFlockID = dwFlockID;
    cmd.byAnswer = byAnswer;
    pNet->NetSendCommand(&cmd, sizeof(cmd));
}

bool AdministersFlock(uint32_t dwFlockID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    CFlock* pFlock = pRelations ? pRelations->GetFlock(dwFlockID) : nullptr;
    return pFlock && pMe && pFlock->IsAdmin(pMe->m_id);
}

// The server's question about a flock, answered yes or no. A payload too
// short for its group id opens nothing (checked before it is stored). The
// answer goes when the user gives it: whether he administers the flock is
// looked at then.
bool AskFlockQuestion(ISysMsgWindows& windows, const SystemMessage& msg, enPath path)
{
    const CSysMsgPayload data(msg);
    const bool bEmpty = msg.GetDataCount() == 0;
    if (bEmpty && path == PATH_REOPEN) {
        appAssertReleaseReport("pMsg->GetDataCount() > 0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    uint32_t dwFlockID = 0;
    if (bEmpty)
        appAssertReleaseReport("nDataCount > 0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    else
        data.DWord(0, dwFlockID);
    windows.AskBox(Wide(msg.text), CSysMsgDlg::BUTTONS_OK_CANCEL, 2, "flock question", [bEmpty, dwFlockID, path](int nAnswer) {
        if (bEmpty)
            return;
        if (path == PATH_LIVE)
            SendQuestionAnswer(dwFlockID, nAnswer == IDOK ? stFlockQuestionAnswerGroupUserCmd::ANSWER_YES
                                                          : stFlockQuestionAnswerGroupUserCmd::ANSWER_NO);
        else if (nAnswer == IDOK && !AdministersFlock(dwFlockID))
            SendQuestionAnswer(dwFlockID, stFlockQuestionAnswerGroupUserCmd::ANSWER_YES);
    });
    return true;
}

bool QuestionPayloadFits(const SystemMessage& msg)
{
    return msg.type != 11 || msg.GetDataCount() == 0 || CSysMsgPayload(msg).Holds(0, 4);
}

bool OpenFriendDialog(ISysMsgWindows& windows, const SystemMessage& msg, enPath path)
{
    const CSysMsgPayload data(msg);
    uint32_t dwUserID = 0, dwValue = 0, dwHead = 0;
    uint16_t wValue = 0;
    uint8_t byResult = 0;
    std::string name, text;
    switch (msg.type) {
    case 102: {
        stFriendRefusal refusal;
        if (!ReadFriendRefusal(data, refusal))
            return false;
        windows.ShowVerifyRefused(refusal.name, refusal.reason, refusal.dwUserID, refusal.dwValue);
        return true;
    }
    case 103:
        if (!data.DWord(0, dwUserID))
            return false;
        windows.ShowBuddyAddedBuddy(dwUserID, msg.sourceId);
        return true;
    case 104:
        if (!data.DWord(6, dwUserID) || !data.Field(10, 33, name) || !data.Byte(76, byResult) || !data.DWord(77, dwHead) ||
            !data.Word(81, wValue))
            return false;
        windows.ShowVerifyAccepted(name, byResult, dwUserID, dwHead, wValue);
        return true;
    case 105:
        if (!data.Field(10, 33, name) || !data.Field(43, 33, text) || !data.DWord(76, dwHead) || !data.Word(80, wValue))
            return false;
        windows.ShowVerifyRequest(msg.sourceId, dwHead, name, text, path == PATH_LIVE, wValue);
        return true;
    case 106:
        if (!data.DWord(6, dwUserID) || !data.Field(10, 33, name) || !data.DWord(43, dwValue))
            return false;
        windows.ShowAddedByOther(dwUserID, dwValue, name);
        return true;
    default:
        return false;
    }
}

// A newly opened chat window is drawn at once and takes the focus; every
// one comes to the front with its invitation.
void BringChatForward(CWnd& wnd, bool bOpened)
{
    if (bOpened) {
        wnd.RedrawWindow();
        wnd.SetFocus();
    }
    wnd.SetForegroundWindow();
}

// The inviter's chat window, found or opened, shows the invitation line
// and comes to the front.
template <class TDlg>
void AddInvitationLine(TDlg* (CChatManager::*pfnFind)(uint32_t) const, bool (CChatManager::*pfnOpen)(uint32_t),
                       void (TDlg::*pfnLine)(uint32_t, uint64_t, const std::string&), uint32_t dwInviterID, uint64_t qwChannelID,
                       const std::string& channelName)
{
    CChatManager* pChats = CChatManager::GetSingleton();
    if (!pChats)
        return;
    TDlg* pDlg = (pChats->*pfnFind)(dwInviterID);
    const bool bOpened = !pDlg || !pDlg->GetChatWnd()->IsWindowVisible();
    if (bOpened && !(pChats->*pfnOpen)(dwInviterID))
        return;
    pDlg = (pChats->*pfnFind)(dwInviterID);
    (pDlg->*pfnLine)(dwInviterID, qwChannelID, channelName);
    BringChatForward(*pDlg->GetChatWnd(), bOpened);
}

// An invitation into a voice channel goes to the inviter's chat: the
// private chat of a friend, the temporary chat of someone met in a group.
bool ShowChannelInvitation(const SystemMessage& msg)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (!pRelations)
        return false;
    const CSysMsgPayload data(msg);
    uint64_t qwChannelID = 0;
    uint32_t dwInviterID = 0;
    uint8_t byMetInGroup = 0;
    std::string channelName;
    if (!data.QWord(6, qwChannelID) || !data.DWord(14, dwInviterID) || !data.Field(22, kChannelNameBytes, channelName) ||
        !data.Byte(64, byMetInGroup) || !data.Holds(65, 4))
        return false;
    CIMUser* pInviter = pRelations->GetUser(dwInviterID);
    if (!pInviter || pInviter->m_id != dwInviterID)
        return true;
    const uint32_t dwKind = byMetInGroup ? IMNOTIFY_TEMPCHAT : IMNOTIFY_PRIVATE;
    CMessageHintBoxDlg* pHintBox = CMessageHintBoxDlg::GetSingleton();
    if (pHintBox && pHintBox->GetSafeHwnd())
        pHintBox->OpenHintItem(dwKind, dwInviterID);
    if (dwKind == IMNOTIFY_PRIVATE)
        AddInvitationLine(&CChatManager::FindPrivateChatDlg, &CChatManager::OpenPrivateChatDlg,
                          &CPrivateChatDlg2::ShowFriendInviteToEnterChannel, dwInviterID, qwChannelID, channelName);
    else
        AddInvitationLine(&CChatManager::FindTempChatDlg, &CChatManager::OpenTempChatDlg, &CTempChatMainDlg::ShowInviteToEnterChannel,
                          dwInviterID, qwChannelID, channelName);
    return true;
}

// The group notices whose data carries two names: the dialog reads them
// as the text does, so both must be there.
bool NamesFit(const SystemMessage& msg)
{
    const CSysMsgPayload data(msg);
    std::string first, second;
    switch (msg.type) {
    case 12: case 16:
        return data.Holds(0, 5) && data.TwoPrefixed(5, first, second);
    case 14:
        return data.Holds(0, 10) && data.TwoPrefixed(10, first, second);
    case 15:
        return data.Holds(0, 4) && data.TwoPrefixed(4, first, second);
    case 19:
        return data.Holds(0, 8) && data.TwoPrefixed(8, first, second);
    default:
        return true;
    }
}

bool OpenFlockDialog(ISysMsgWindows& windows, const SystemMessage& msg, enPath path)
{
    if (!NamesFit(msg))
        return false;
    const CSysMsgPayload data(msg);
    uint32_t g = 0;
    const bool bLive = path == PATH_LIVE;
    switch (msg.type) {
    case 1: case 2: case 3: {
        // Type 2 names no group: its data may be empty.
        if (!data.DWord(0, g) && msg.type != 2)
            return false;
        const int nResult = msg.type == 1 ? 1 : msg.type == 2 ? 3 : 2;
        windows.ShowFlockDisposeResult(g, msg.sourceId, nResult);
        return true;
    }
    case 5:
        if (!data.Holds(0, 5))
            return false;
        windows.ShowFlockSysMsg(msg, 0, 7);
        return true;
    case 6:
        windows.ShowFlockSysMsg(msg, 0, 11);
        return true;
    case 10:
        if (!ReadOfferedFlock(data, g))
            return false;
        windows.ShowFlockDisposeAnswer(g, msg.sourceId, bLive);
        return true;
    case 12:
        windows.ShowFlockSysMsg(msg, bLive ? 1 : 0, 1);
        return true;
    case 13:
        windows.ShowFlockJoinRequest(msg, bLive);
        return true;
    case 14: case 15: case 16: case 19: case 21: {
        const int nKind = msg.type == 14 ? 2 : msg.type == 15 ? 8 : msg.type == 16 ? 4 : msg.type == 19 ? 5 : 12;
        windows.ShowFlockSysMsg(msg, 1, nKind);
        return true;
    }
    case 18:
        windows.ShowFlockJoined(msg.sourceId);
        return true;
    case 20:
        if (!data.Holds(0, 5))
            return false;
        windows.ShowGroupFull(msg);
        return true;
    default:
        return false;
    }
}

bool OpenChannelDialog(ISysMsgWindows& windows, const SystemMessage& msg, enPath path)
{
    const CSysMsgPayload data(msg);
    switch (msg.type) {
    case 200: {
        uint64_t qwChannelID = 0;
        if (!data.QWord(0, qwChannelID))
            return false;
        windows.ShowChannelTransferRequest(msg.sourceId, msg.text, qwChannelID, path == PATH_LIVE);
        return true;
    }
    case 201:
        if (!data.Holds(0, 9))
            return false;
        windows.ShowChannelTransferResult(msg);
        return true;
    case 202:
        return ShowChannelInvitation(msg);
    case 203:
        windows.AskBox(L"欢迎使用KestrinVorna，系统检测到您的频道昵称与用户账号相同，为了使您有更好的产品体验，建议您修改频道昵称。您是否需要修改频道昵称？",
                       CSysMsgDlg::BUTTONS_YES_NO, 2, "channel nickname", [](int nAnswer) {
                           if (nAnswer == IDOK && g_pWindows)
                               g_pWindows->ShowChannelUserSettings();
                       });
        return true;
    default:
        return false;
    }
}

// Opens the type's window; false when the message opens nothing.
bool OpenWindow(ISysMsgWindows& windows, const SystemMessage& msg, enPath path)
{
    switch (msg.type) {
    case 4:
        windows.ShowBox(L"对方不在线。", CSysMsgDlg::BUTTONS_OK, 4);
        return true;
    case 7: case 8: case 9: case 17: case 300:
        windows.ShowBox(Wide(msg.text), CSysMsgDlg::BUTTONS_OK, 4);
        return true;
    case 11:
        return AskFlockQuestion(windows, msg, path);
    case 100:
        windows.ShowBox(L"身份验证还没加", CSysMsgDlg::BUTTONS_OK, 4);
        return true;
    case 102: case 103: case 104: case 105: case 106:
        return OpenFriendDialog(windows, msg, path);
    case 200: case 201: case 202: case 203:
        return OpenChannelDialog(windows, msg, path);
    case 302:
        windows.ShowSystemText(msg.text);
        return true;
    default:
        return OpenFlockDialog(windows, msg, path);
    }
}

// The windows each type of message opened as it arrived. While one of them
// is on screen a later message of the type waits in the tray's queue: a
// server repeating a message buries nobody in its windows.
std::map<uint16_t, std::vector<HWND>> g_liveWindows;

BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

std::vector<HWND> ThreadWindows()
{
    std::vector<HWND> windows;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    std::sort(windows.begin(), windows.end());
    return windows;
}

bool HasLiveWindow(uint16_t wType)
{
    std::map<uint16_t, std::vector<HWND>>::iterator it = g_liveWindows.find(wType);
    if (it == g_liveWindows.end())
        return false;
    std::vector<HWND>& windows = it->second;
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](HWND h) { return !::IsWindowVisible(h); }), windows.end());
    if (!windows.empty())
        return true;
    g_liveWindows.erase(it);
    return false;
}

// Opens the message's window and keeps what it opened under its type.
bool OpenLiveWindow(ISysMsgWindows& windows, const SystemMessage& msg)
{
    const std::vector<HWND> before = ThreadWindows();
    const bool bOpened = OpenWindow(windows, msg, PATH_LIVE);
    const std::vector<HWND> after = ThreadWindows();
    std::vector<HWND> opened;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(opened));
    if (!opened.empty())
        g_liveWindows[msg.type] = opened;
    return bOpened;
}
} // namespace

ISysMsgWindows* CInfoManageHelper::SetWindows(ISysMsgWindows* pWindows)
{
    ISysMsgWindows* pOld = g_pWindows;
    g_pWindows = pWindows;
    return pOld;
}

ISysMsgWindows* CInfoManageHelper::GetWindows()
{
    return g_pWindows;
}

void CInfoManageHelper::PopSystemMessage(const SystemMessage& msg)
{
    if (msg.type >= 1 && msg.type <= 11) {
        CMessageHintBoxDlg* pHintBox = CMessageHintBoxDlg::GetSingleton();
        if (pHintBox && pHintBox->GetSafeHwnd() && pHintBox->IsWindowVisible())
            pHintBox->RefreshHintBox();
    }
    if (!g_pWindows)
        return;
    if (HasLiveWindow(msg.type) || !CServerWindowBudget::Get().Admit(CServerWindowBudget::WINDOW_SYSTEM_MESSAGE)) {
        CServerWindowBudget::LeaveInTray(IMNOTIFY_SYSTEM, msg.type, kNotifyNoSource);
        return;
    }
    if (OpensBox(msg.type)) {
        if (!QuestionPayloadFits(msg))
            return;
        SaveSysMsgToLocalDB(msg);
        OpenWindow(*g_pWindows, msg, PATH_LIVE);
        return;
    }
    if (OpenLiveWindow(*g_pWindows, msg))
        SaveSysMsgToLocalDB(msg);
}

void CInfoManageHelper::ReopenSystemMessage(const SystemMessage& msg)
{
    if (g_pWindows && QuestionPayloadFits(msg))
        OpenWindow(*g_pWindows, msg, PATH_REOPEN);
}
