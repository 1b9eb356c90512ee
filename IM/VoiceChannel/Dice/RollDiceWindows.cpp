/*
 * Carries incoming dice events to the windows they concern. It holds no window pointers: each call
 * asks for the window it needs at that moment. Updates for a window that isn't there are dropped,
 * while OpenAsInitiator, OpenJoined and Invite bring one up. On the invitation path, Invite shows
 * the box, its acceptance leads to JoinActivity, and the server's reply to the join arrives later
 * as a separate call.
 */
#include "IM/VoiceChannel/Dice/RollDiceWindows.h"

#include "IM/MsgBox/SysMsgCanDelDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/VoiceChannel/Window/ChannelEventLines.h"
#include "IM/VoiceChannel/Dice/RollDiceActivityDlg.h"
#include "IM/VoiceChannel/Dice/RollDiceCheckDetail.h"
#include "IM/VoiceChannel/Dice/RollDiceMgrDlg.h"
#include "IM/VoiceChannel/Dice/RollDiceRequests.h"
#include "IMLib/Net/ClientNetService.h"

namespace {
// OK of the invitation box: the join goes out, and the window of an
// earlier activity goes.
void JoinActivity(uint32_t dwActivityID)
{
    CClientNetService* pNet = CClientNetService::GetSingleton();
    // The order matters: if the join can't be sent, the earlier activity's window stays open.
    if (pNet && SendRollDiceJoin(*pNet, dwActivityID))
        DestroyRollDiceActivityDlg();
}

class CClientRollDiceWindows : public IRollDiceWindows {
public:
    void OpenAsInitiator(uint32_t dwActivityID, uint32_t dwInitiatorID) override
    {
        // The earlier window goes first, so this activity doesn't start in a window still holding
        // the other one's state.
        DestroyRollDiceActivityDlg();
        CChannelUserRollDiceActivityDlg* pDlg = ShowRollDiceActivityDlg();
        if (!pDlg)
            return;
        pDlg->m_nActivityId = dwActivityID;
        pDlg->m_nInitiatorId = dwInitiatorID;
        pDlg->m_bIsInitiator = true;
        // Comes last, when the ids and the initiator flag are in place.
        pDlg->LayoutDice();
    }
    void CloseManager() override { DestroyRollDiceMgrDlg(); }
    void FillPrizeList(const std::vector<stRollDicePrize>& prizes) override
    {
        if (CChannelUserRollDiceActivityDlg* pDlg = GetRollDiceActivityDlg())
            pDlg->OnRecvPrizeList(prizes);
    }
    void Invite(uint32_t dwActivityID) override
    {
        DestroyRollDiceActivityDlg();
        CSysMsgCanDelDlg* pBox = ShowSysMsgCanDelDlg();
        pBox->AddMsgText(kDiceInvitationText);
        pBox->SetTitle(L"Vorna提示");
        // The box carries the activity id because JoinActivity is a plain function that gets the
        // id as its argument and remembers nothing itself. Nothing is sent until the user accepts.
        pBox->m_dwValue = dwActivityID;
        pBox->m_onAccept = JoinActivity;
    }
    void UpdateJoinLink() override
    {
        if (CChannelUserRollDiceMgrDlg* pMgr = GetRollDiceMgrDlg())
            pMgr->UpdateJoinLink();
    }
    void ShowRollResult(uint32_t dwPoints, bool bWon) override
    {
        CChannelUserRollDiceActivityDlg* pDlg = GetRollDiceActivityDlg();
        if (!pDlg)
            return;
        // The points are set before the win state, the same order as in OpenJoined.
        pDlg->SetRollResult(dwPoints);
        pDlg->SetRollState(bWon);
    }
    void FillRollList(const std::vector<stRollDiceRollEntry>& rolls) override
    {
        if (CChannelUserRollDiceActivityDlg* pDlg = GetRollDiceActivityDlg())
            pDlg->OnRecvRollRecords(rolls);
    }
    // The reply to a stop request. It shares the ended state and the winner count with
    // ActivityEnded, but refreshes the stop button where that one finishes the roll.
    void StopAnswered(uint32_t dwWinners) override
    {
        CChannelUserRollDiceActivityDlg* pDlg = GetRollDiceActivityDlg();
        if (!pDlg)
            return;
        pDlg->SetActivityEnded();
        pDlg->ShowActivityEnd(dwWinners);
        pDlg->UpdateStopButton();
    }
    void CloseInvitation() override
    {
        // Ends the box with the close-box code, so it doesn't count as an OK.
        if (CSysMsgCanDelDlg* pBox = GetSysMsgCanDelDlg())
            pBox->EndDialog(CSysMsgDlg::IDCLOSEBOX);
    }
    void FillHistory(const std::vector<stRollDiceHistoryEntry>& activities) override
    {
        CChannelUserRollDiceMgrDlg* pMgr = GetRollDiceMgrDlg();
        // The manager can exist while its history page has no window; the entries are dropped
        // then.
        if (pMgr && pMgr->HistoryPage().GetSafeHwnd())
            pMgr->HistoryPage().OnRecvHistory(activities);
    }
    void FillWinners(const std::vector<stRollDiceWinnerEntry>& winners) override
    {
        if (CChannelUserRollDiceCheckDetail* pDetail = GetRollDiceCheckDetail())
            pDetail->OnRecvDetail(winners);
    }
    void OpenJoined(uint32_t dwActivityID, bool bRolled, uint32_t dwPoints, bool bWon) override
    {
        // No earlier window is destroyed here, unlike in OpenAsInitiator: on the invitation path
        // JoinActivity has already done it.
        CChannelUserRollDiceActivityDlg* pDlg = ShowRollDiceActivityDlg();
        if (!pDlg)
            return;
        pDlg->m_nActivityId = dwActivityID;
        // dwPoints counts only when bRolled is set. A member who joins without having rolled gets
        // the roll enabled and no result shown, whatever dwPoints holds.
        if (bRolled)
            pDlg->SetRollResult(dwPoints);
        else
            pDlg->AllowRollAgain();
        pDlg->SetRollState(bWon);
    }
    void ActivityEnded(uint32_t dwWinners) override
    {
        CChannelUserRollDiceActivityDlg* pDlg = GetRollDiceActivityDlg();
        if (!pDlg)
            return;
        pDlg->SetActivityEnded();
        // Comes between marking the activity as ended and showing the winners, so the roll is
        // finished before the outcome appears.
        pDlg->OnRollFinished();
        pDlg->ShowActivityEnd(dwWinners);
    }
    void LaunchAllowed(uint32_t dwTicket) override
    {
        CChannelUserRollDiceMgrDlg* pMgr = GetRollDiceMgrDlg();
        if (!pMgr)
            return;
        // LaunchActivity needs the page's edits, so it is skipped when the page has no window.
        if (pMgr->SettingPage().GetSafeHwnd())
            pMgr->SettingPage().LaunchActivity(dwTicket);
        // Runs whether or not the launch went out: the check has been answered, so there is
        // nothing left to wait for.
        pMgr->StopLaunchTimer();
    }
    void LaunchRefused() override
    {
        // The wait ends before the message goes up, so its five seconds can't run out behind the
        // box. The message appears even when the manager has been closed meanwhile.
        if (CChannelUserRollDiceMgrDlg* pMgr = GetRollDiceMgrDlg())
            pMgr->StopLaunchTimer();
        SysMsgBox(L"摇骰子活动发起失败，频道内有还未结束的活动。请在本次活动结束后再尝试。", nullptr, kIconNotice,
                  kPromptCaption, CSysMsgDlg::BUTTONS_OK);
    }
    void Announce(uint32_t dwInitiatorID, const std::wstring& nickName) override
    {
        // Without a usable channel window there is no place for the line, and the announcement is
        // dropped.
        if (IChannelWindowEvents* pChannel = UsableChannelWindowEvents())
            pChannel->EventLines().ShowRollDiceActivityTips(dwInitiatorID, nickName);
    }
};
} // namespace

IRollDiceWindows& ClientRollDiceWindows()
{
    // Made on the first call and kept until the program ends, so callers may hold the reference.
    // It has no data members, so nothing carries over between calls.
    static CClientRollDiceWindows windows;
    return windows;
}
