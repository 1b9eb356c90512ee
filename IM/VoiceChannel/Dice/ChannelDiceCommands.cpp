/*
 * Checks the channel and the user's own member record before it opens, fills or closes dice
 * windows. The windows are reached through their Show, Get and Destroy functions, whose pointers
 * are tested before use, and history requests go out through the network singleton when there is
 * one.
 */
#include "IM/VoiceChannel/Dice/ChannelDiceCommands.h"

#include "IM/Helpers/ChannelContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Dice/DiceRangeDlg.h"
#include "IM/VoiceChannel/Dice/RollDiceActivityDlg.h"
#include "IM/VoiceChannel/Dice/RollDiceMgrDlg.h"
#include "IM/VoiceChannel/Dice/RollDiceRequests.h"
#include "IM/VoiceChannel/Dice/RollDiceWindows.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IMLib/Net/ClientNetService.h"
#include "Voice/VoiceChannel.h"

namespace {
// Sub-channel managers and above may launch.
const uint8_t kLastLaunchingPower = 4;

using channel_context::MyMember;
} // namespace

void CloseDiceWindows()
{
    DestroyRollDiceActivityDlg();
    DestroyRollDiceMgrDlg();
    ClientRollDiceWindows().CloseInvitation();
}

void OpenRollDiceManager()
{
    const ChannelMember* pMe = MyMember();
    if (!pMe)
        return;
    CChannelUserRollDiceMgrDlg* pMgr = ShowRollDiceMgrDlg();
    // A larger number is a lower rank: 4 keeps its pages, 5 has them reset, and without a window 5
    // does not ask for the history either.
    if (pMe->byPower > kLastLaunchingPower) {
        if (!pMgr || !pMgr->GetSafeHwnd())
            return;
        pMgr->ResetPages();
    }
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        SendRollDiceHistoryQuery(*pNet, DICE_HISTORY_ACTIVITIES, 0);
}

void OpenDiceRangeSetting()
{
    if (!MyMember())
        return;
    CRollDiceSettingDlg* pDlg = ShowRollDiceSettingDlg();
    // Without channel controls the dialog keeps the 1 and 100 that its own OnInitDialog wrote.
    const IChannelWindowControls* pChannel = ChannelWindowControls();
    if (pDlg && pChannel)
        pDlg->SetRange(pChannel->DiceMin(), pChannel->DiceMax());
}

bool ConfirmLeaveWithRollDice(bool bSwitch)
{
    CChannelUserRollDiceActivityDlg* pDlg = GetRollDiceActivityDlg();
    if (!pDlg || !pDlg->m_bRunning || !pDlg->IsInitiator()) {
        // Another member's activity ends for me with the channel.
        if (pDlg)
            DestroyRollDiceActivityDlg();
        else
            ClientRollDiceWindows().CloseInvitation();
        return false;
    }
    const wchar_t* pszQuestion =
        bSwitch ? L"频道内还有未结束的摇骰子活动，您确定\n要切换频道吗？\n切换频道后活动自动结束。"
                : L"频道内还有未结束的摇骰子活动，您确定\n要退出频道吗？\n退出频道后活动自动结束。";
    if (SysMsgBox(pszQuestion, nullptr, kIconQuestion, kPromptCaption, CSysMsgDlg::BUTTONS_YES_NO) != IDOK)
        return true;
    // The stop request needs the dialog's activity id, so it goes out before the window is
    // destroyed.
    pDlg->RequestStopActivity();
    DestroyRollDiceActivityDlg();
    return false;
}
