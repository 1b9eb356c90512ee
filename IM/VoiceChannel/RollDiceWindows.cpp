/*
 * Provides the client's side of the dice windows: a message box for the invitation, and empty
 * methods for the rest of the interface. Accepting the invitation leads to JoinActivity, which
 * sends the join request for the activity.
 */
#include "IM/VoiceChannel/RollDiceWindows.h"

#include "IM/MsgBox/SysMsgCanDelDlg.h"
#include "IM/VoiceChannel/RollDiceRequests.h"
#include "IMLib/Net/ClientNetService.h"

namespace {
void JoinActivity(uint32_t dwActivityID)
{
    // Without a network service the acceptance sends nothing.
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        SendRollDiceJoin(*pNet, dwActivityID);
}

// The invitation box asks and joins; the activity, manager and winners
// windows are not part of the client yet, so what is theirs changes
// nothing.
class CClientRollDiceWindows : public IRollDiceWindows {
public:
    void Invite(uint32_t dwActivityID) override
    {
        CSysMsgCanDelDlg* pBox = ShowSysMsgCanDelDlg();
        pBox->AddMsgText(kDiceInvitationText);
        pBox->SetTitle(L"Vorna提示");
        // The activity's id is kept in the box beside the callback, because JoinActivity is a
        // plain function with no state of its own.
        pBox->m_dwValue = dwActivityID;
        pBox->m_onAccept = JoinActivity;
    }
    void CloseInvitation() override
    {
        // Without an open box there is nothing to close.
        if (CSysMsgCanDelDlg* pBox = GetSysMsgCanDelDlg())
            pBox->EndDialog(CSysMsgDlg::IDCLOSEBOX);
    }

    void OpenAsInitiator(uint32_t, uint32_t) override {}
    void CloseManager() override {}
    void FillPrizeList(const std::vector<stRollDicePrize>&) override {}
    void UpdateJoinLink() override {}
    void ShowRollResult(uint32_t, bool) override {}
    void FillRollList(const std::vector<stRollDiceRollEntry>&) override {}
    void StopAnswered(uint32_t) override {}
    void FillHistory(const std::vector<stRollDiceHistoryEntry>&) override {}
    void FillWinners(const std::vector<stRollDiceWinnerEntry>&) override {}
    void OpenJoined(uint32_t, bool, uint32_t, bool) override {}
    void ActivityEnded(uint32_t) override {}
    void Announce(uint32_t, const std::wstring&) override {}
};
} // namespace

IRollDiceWindows& ClientRollDiceWindows()
{
    // Made at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static CClientRollDiceWindows windows;
    return windows;
}
