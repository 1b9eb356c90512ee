/*
 * Turns the server's dice records into calls on the dice windows and into dice state on my
 * sub-channel. Parse filters the sub-id and a null record, and Dispatch finds the matching row in
 * s_rows. The row's adaptor reads the typed layout, with its entries if it is a list, and calls
 * the handler. Handlers whose record names a user, channel or sub-channel mostly compare it with
 * my member record before acting. Two of them also send a state query.
 */
#include "IM/VoiceChannel/Bus/AppCommandParser_Application.h"

#include "IM/VoiceChannel/Dice/RollDiceRequests.h"
#include "IMLib/AppCommand/AppEvents_Application.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/RecordReader.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstring>
#include <string>

const wchar_t kDiceInvitationText[] = L"该频道管理员发起了摇骰子活动，您确定参加此活动吗？";

namespace {
// When Mine returns true both pointers are set; when it returns false pMe is null and must not be
// used.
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
    // May be null when the model has no sub-channel with my id, so callers test the result.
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
    // The count comes from the record, so it is checked against the remaining bytes before resize
    // allocates. A head that claims 3 entries with bytes for 2 is rejected here.
    if (!in.Fits(head.dwCount, sizeof(TEntry)))
        return in.Reject("dice list count");
    entries.resize(head.dwCount);
    // The results of these reads can be ignored, because Fits has already confirmed room for all
    // the entries.
    for (TEntry& entry : entries)
        in.Read(entry);
    return true;
}
} // namespace

CAppCommandParser_Application::CAppCommandParser_Application(IRollDiceWindows& windows, IWYNetworkIO* pNet)
    : m_windows(windows), m_pNet(pNet)
{
}

// The network object is looked up at each send, not stored, and may be null; callers test it.
IWYNetworkIO* CAppCommandParser_Application::Net() const
{
    return m_pNet ? m_pNet : CClientNetService::GetSingleton();
}

bool CAppCommandParser_Application::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    // The bound is the highest sub-id in the table, so a new record type above it needs this test
    // changed as well as a row.
    if (nSubId > APPEVT_DICE_ANNOUNCE)
        return false;
    const void* pRecord = reinterpret_cast<const void*>(wParam);
    if (pRecord)
        Dispatch(nSubId, pRecord, static_cast<size_t>(lParam));
    return true;
}

typedef CAppCommandParser_Application Self;

// Layout and handler are template arguments, so a row whose handler does not take that layout
// fails to compile. Dispatch searches by sub-id, so the order of rows has no effect.
const Self::stRow CAppCommandParser_Application::s_rows[] = {
    {APPEVT_DICE_LAUNCH_OK, &ReadRecordRow<stRollDiceLaunchOkCmd, &Self::OnLaunchOk>},
    {APPEVT_DICE_PRIZE_LIST, &ReadListRow<stRollDicePrizeListHead, stRollDicePrize, &Self::OnPrizeList>},
    {APPEVT_DICE_INVITE, &ReadRecordRow<stRollDiceInviteCmd, &Self::OnInvite>},
    {APPEVT_DICE_RESULT, &ReadRecordRow<stRollDiceResultCmd, &Self::OnResult>},
    {APPEVT_DICE_ROLL_LIST, &ReadListRow<stRollDiceRollListHead, stRollDiceRollEntry, &Self::OnRollList>},
    {APPEVT_DICE_STOP, &ReadRecordRow<stRollDiceStopCmd, &Self::OnStopAnswer>},
    {APPEVT_DICE_HISTORY_LIST, &ReadListRow<stRollDiceHistoryListHead, stRollDiceHistoryEntry, &Self::OnHistoryList>},
    {APPEVT_DICE_WINNER_LIST, &ReadListRow<stRollDiceWinnerListHead, stRollDiceWinnerEntry, &Self::OnWinnerList>},
    {APPEVT_DICE_JOIN_OK, &ReadRecordRow<stRollDiceJoinOkCmd, &Self::OnJoinOk>},
    {APPEVT_DICE_END, &ReadRecordRow<stRollDiceEndCmd, &Self::OnEnd>},
    {APPEVT_DICE_ANNOUNCE, &ReadRecordRow<stRollDiceAnnounceCmd, &Self::OnAnnounce>},
};

template <class Layout, void (CAppCommandParser_Application::*Handler)(const Layout&)>
void CAppCommandParser_Application::ReadRecordRow(CAppCommandParser_Application& parser, CRecordReader& in)
{
    // A record too short for its layout never reaches the handler, so handlers can rely on a
    // completely read structure.
    Layout cmd;
    if (in.Read(cmd))
        (parser.*Handler)(cmd);
}

template <class THead, class TEntry, void (CAppCommandParser_Application::*Handler)(const THead&, const std::vector<TEntry>&)>
void CAppCommandParser_Application::ReadListRow(CAppCommandParser_Application& parser, CRecordReader& in)
{
    THead head;
    std::vector<TEntry> entries;
    if (ReadList(in, head, entries))
        (parser.*Handler)(head, entries);
}

void CAppCommandParser_Application::Dispatch(unsigned nSubId, const void* pRecord, size_t nLen)
{
    // Without a channel or a member record of mine every dice record is dropped here, even for
    // handlers that make no such check themselves. The others call Mine again because the adaptors
    // pass them the record alone.
    stMine mine;
    if (!Mine(mine))
        return;
    CRecordReader in(pRecord, nLen);
    for (const stRow& row : s_rows) {
        // The first match ends the search. A sub-id within the bound but without a row does
        // nothing, and Parse still answers true.
        if (row.nSubId == nSubId)
            return row.pfnRead(*this, in);
    }
}

void CAppCommandParser_Application::OnPrizeList(const stRollDicePrizeListHead& head, const std::vector<stRollDicePrize>& prizes)
{
    stMine mine;
    if (Mine(mine) && head.dwSubChannelID == mine.pMe->wSubChannelID && head.dwUserID == mine.pMe->dwUserID)
        m_windows.FillPrizeList(prizes);
}

void CAppCommandParser_Application::OnResult(const stRollDiceResultCmd& cmd)
{
    stMine mine;
    if (Mine(mine) && cmd.dwUserID == mine.pMe->dwUserID)
        m_windows.ShowRollResult(cmd.dwPoints, cmd.byWon != 0);
}

void CAppCommandParser_Application::OnRollList(const stRollDiceRollListHead& head, const std::vector<stRollDiceRollEntry>& rolls)
{
    stMine mine;
    // This list names no user: it is for everyone in the sub-channel, so channel and sub-channel
    // are compared instead.
    if (Mine(mine) && head.qwChannelID == mine.pModel->GetChannelID() && head.dwSubChannelID == mine.pMe->wSubChannelID)
        m_windows.FillRollList(rolls);
}

void CAppCommandParser_Application::OnHistoryList(const stRollDiceHistoryListHead& head,
                                                  const std::vector<stRollDiceHistoryEntry>& activities)
{
    stMine mine;
    if (Mine(mine) && head.qwChannelID == mine.pModel->GetChannelID() && head.dwUserID == mine.pMe->dwUserID)
        m_windows.FillHistory(activities);
}

void CAppCommandParser_Application::OnWinnerList(const stRollDiceWinnerListHead& head, const std::vector<stRollDiceWinnerEntry>& winners)
{
    stMine mine;
    if (Mine(mine) && head.dwUserID == mine.pMe->dwUserID)
        m_windows.FillWinners(winners);
}

void CAppCommandParser_Application::OnEnd(const stRollDiceEndCmd& cmd)
{
    m_windows.ActivityEnded(cmd.dwWinners);
}

void CAppCommandParser_Application::OnAnnounce(const stRollDiceAnnounceCmd& cmd)
{
    // At most one byte less than the field is taken, so a nickname without a terminator cannot
    // lead the read past the array.
    const std::string nick(cmd.szNickName, strnlen(cmd.szNickName, sizeof(cmd.szNickName) - 1));
    m_windows.Announce(cmd.dwInitiatorID, appAnsiToWide(nick.c_str(), CP_OEMCP));
}

void CAppCommandParser_Application::OnLaunchOk(const stRollDiceLaunchOkCmd& cmd)
{
    stMine mine;
    // A launch by another user is ignored; this handler serves the initiator.
    if (!Mine(mine) || cmd.dwInitiatorID != mine.pMe->dwUserID)
        return;
    m_windows.OpenAsInitiator(cmd.dwActivityID, cmd.dwInitiatorID);
    if (IWYNetworkIO* pNet = Net())
        SendRollDiceStateQuery(*pNet, cmd.dwActivityID);
    // The room's state is marked even when no network object was there to send the query. If the
    // room is not found, the windows are still updated.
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
    // The room is marked as running before the windows are told, so code reached through Invite or
    // UpdateJoinLink already finds the new activity.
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
    // A result other than 1 leaves the activity, the room's state and the windows as they are.
    if (!Mine(mine) || cmd.byResult != 1)
        return;
    m_windows.StopAnswered(cmd.dwWinners);
    // Cleared before the join link is updated, so an update that looks at the room finds no
    // running activity.
    ClearDice(MySubChannel(mine));
    m_windows.UpdateJoinLink();
    m_windows.CloseInvitation();
}

void CAppCommandParser_Application::OnJoinOk(const stRollDiceJoinOkCmd& cmd)
{
    // The two flags are read differently: byRolled counts only when it is exactly 1, byWon when it
    // is not 0. A value of 2 would mean not rolled in the first and won in the second.
    m_windows.OpenJoined(cmd.dwActivityID, cmd.byRolled == 1, cmd.dwPoints, cmd.byWon != 0);
    if (IWYNetworkIO* pNet = Net())
        SendRollDiceStateQuery(*pNet, cmd.dwActivityID);
}
