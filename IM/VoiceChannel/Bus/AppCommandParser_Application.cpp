#include "IM/VoiceChannel/Bus/AppCommandParser_Application.h"

#include "IM/VoiceChannel/Dice/RollDiceRequests.h"
#include "IMLib/AppCommand/AppEvents_Application.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/RecordReader.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/StringConv.h"

#include <windows.h>

const wchar_t kDiceInvitationText[] = L"该频道管理员发起了摇骰子活动，您确定参加此活动吗？";

namespace {
struct stMine {
    CMainVoiceChannel* pModel = nullptr;
    const ChannelMember* pMe = nullptr;
};

// The current channel and my member record in it, or nothing.
bool Mine(stMine& mine)
{
    mine.pModel = CMainVoiceChannel::GetSingleton();
    mine.pMe = mine.pModel ? mine.pModel->GetMyMember() : nullptr;
    return mine.pMe != nullptr;
}

SubChannel* MySubChannel(const stMine& mine)
{
    return mine.pModel->FindSubChannel(mine.pMe->wSubChannelID);
}

void ClearDice(SubChannel* pRoom)
{
    if (!pRoom)
        return;
    pRoom->diceInitiatorId = 0;
    pRoom->diceRunning = 0;
    pRoom->diceActivityId = 0;
}

// A head of type THead, then its dwCount entries of TEntry; false when the
// record is too short for them.
template <class THead, class TEntry>
bool ReadList(CRecordReader& in, THead& head, std::vector<TEntry>& entries)
{
    if (!in.Read(head))
        return in.Reject("dice list head");
    if (!in.Fits(head.dwCount, sizeof(TEntry)))
        return in.Reject("dice list count");
    entries.resize(head.dwCount);
    for (TEntry& entry : entries)
        in.Read(entry);
    return true;
}
} // namespace

CAppCommandParser_Application::CAppCommandParser_Application(IRollDiceWindows& windows, IWYNetworkIO* pNet)
    : m_windows(windows), m_pNet(pNet)
{
}

IWYNetworkIO* CAppCommandParser_Application::Net() const
{
    return m_pNet ? m_pNet : CClientNetService::GetSingleton();
}

bool CAppCommandParser_Application::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    if (nSubId > APPEVT_DICE_ANNOUNCE)
        return false;
    const void* pRecord = reinterpret_cast<const void*>(wParam);
    if (pRecord)
        Dispatch(nSubId, pRecord, static_cast<size_t>(lParam));
    return true;
}

void CAppCommandParser_Application::Dispatch(unsigned nSubId, const void* pRecord, size_t nLen)
{
    stMine mine;
    if (!Mine(mine))
        return;
    CRecordReader in(pRecord, nLen);
    switch (nSubId) {
    case APPEVT_DICE_LAUNCH_OK: {
        stRollDiceLaunchOkCmd cmd;
        if (in.Read(cmd))
            OnLaunchOk(cmd);
        return;
    }
    case APPEVT_DICE_PRIZE_LIST: {
        stRollDicePrizeListHead head;
        std::vector<stRollDicePrize> prizes;
        if (ReadList(in, head, prizes) && head.dwSubChannelID == mine.pMe->wSubChannelID && head.dwUserID == mine.pMe->dwUserID)
            m_windows.FillPrizeList(prizes);
        return;
    }
    case APPEVT_DICE_INVITE: {
        stRollDiceInviteCmd cmd;
        if (in.Read(cmd))
            OnInvite(cmd);
        return;
    }
    case APPEVT_DICE_RESULT: {
        stRollDiceResultCmd cmd;
        if (in.Read(cmd) && cmd.dwUserID == mine.pMe->dwUserID)
            m_windows.ShowRollResult(cmd.dwPoints, cmd.byWon != 0);
        return;
    }
    case APPEVT_DICE_ROLL_LIST: {
        stRollDiceRollListHead head;
        std::vector<stRollDiceRollEntry> rolls;
        if (ReadList(in, head, rolls) && head.qwChannelID == mine.pModel->GetChannelID() && head.dwSubChannelID == mine.pMe->wSubChannelID)
            m_windows.FillRollList(rolls);
        return;
    }
    case APPEVT_DICE_STOP: {
        stRollDiceStopCmd cmd;
        if (in.Read(cmd))
            OnStopAnswer(cmd);
        return;
    }
    case APPEVT_DICE_HISTORY_LIST: {
        stRollDiceHistoryListHead head;
        std::vector<stRollDiceHistoryEntry> activities;
        if (ReadList(in, head, activities) && head.qwChannelID == mine.pModel->GetChannelID() && head.dwUserID == mine.pMe->dwUserID)
            m_windows.FillHistory(activities);
        return;
    }
    case APPEVT_DICE_WINNER_LIST: {
        stRollDiceWinnerListHead head;
        std::vector<stRollDiceWinnerEntry> winners;
        if (ReadList(in, head, winners) && head.dwUserID == mine.pMe->dwUserID)
            m_windows.FillWinners(winners);
        return;
    }
    case APPEVT_DICE_JOIN_OK: {
        stRollDiceJoinOkCmd cmd;
        if (in.Read(cmd))
            OnJoinOk(cmd);
        return;
    }
    case APPEVT_DICE_END: {
        stRollDiceEndCmd cmd;
        if (in.Read(cmd))
            m_windows.ActivityEnded(cmd.dwWinners);
        return;
    }
    case APPEVT_DICE_ANNOUNCE: {
        stRollDiceAnnounceCmd cmd;
        if (!in.Read(cmd))
            return;
        cmd.szNickName[sizeof(cmd.szNickName) - 1] = 0;
        m_windows.Announce(cmd.dwInitiatorID, appAnsiToWide(cmd.szNickName, CP_OEMCP));
        return;
    }
    default:
        return;
    }
}

void CAppCommandParser_Application::OnLaunchOk(const stRollDiceLaunchOkCmd& cmd)
{
    stMine mine;
    if (!Mine(mine) || cmd.dwInitiatorID != mine.pMe->dwUserID)
        return;
    m_windows.OpenAsInitiator(cmd.dwActivityID, cmd.dwInitiatorID);
    if (IWYNetworkIO* pNet = Net())
        SendRollDiceStateQuery(*pNet, cmd.dwActivityID);
    if (SubChannel* pRoom = MySubChannel(mine)) {
        pRoom->diceRunning = 1;
        pRoom->diceInitiatorId = mine.pMe->dwUserID;
        pRoom->diceActivityId = cmd.dwActivityID;
    }
    m_windows.CloseManager();
}

void CAppCommandParser_Application::OnInvite(const stRollDiceInviteCmd& cmd)
{
    stMine mine;
    if (!Mine(mine) || cmd.qwChannelID != mine.pModel->GetChannelID() || cmd.dwSubChannelID != mine.pMe->wSubChannelID)
        return;
    if (SubChannel* pRoom = MySubChannel(mine)) {
        pRoom->diceRunning = 1;
        pRoom->diceActivityId = cmd.dwActivityID;
    }
    m_windows.Invite(cmd.dwActivityID);
    m_windows.UpdateJoinLink();
}

void CAppCommandParser_Application::OnStopAnswer(const stRollDiceStopCmd& cmd)
{
    stMine mine;
    if (!Mine(mine) || cmd.byResult != 1)
        return;
    m_windows.StopAnswered(cmd.dwWinners);
    ClearDice(MySubChannel(mine));
    m_windows.UpdateJoinLink();
    m_windows.CloseInvitation();
}

void CAppCommandParser_Application::OnJoinOk(const stRollDiceJoinOkCmd& cmd)
{
    m_windows.OpenJoined(cmd.dwActivityID, cmd.byRolled == 1, cmd.dwPoints, cmd.byWon != 0);
    if (IWYNetworkIO* pNet = Net())
        SendRollDiceStateQuery(*pNet, cmd.dwActivityID);
}
