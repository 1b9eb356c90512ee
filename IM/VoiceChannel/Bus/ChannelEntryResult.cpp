/*
 * Turns the result byte of an entry request into steps on an IChannelEntryHost, so the decisions
 * here touch no window themselves. EnterChannelReturn ends early for the results that keep the
 * entry or need no action; what is left gives the entry up through LeaveEntry and then shows the
 * text from RefusalText. The model is used only to decide whether a time-out is tried again.
 * SendEnterRequestAgain builds the repeated request from the shell state.
 */
#include "IM/VoiceChannel/Bus/ChannelEntryResult.h"

#include "IM/ShellServices/ShellState.h"
#include "IMLib/Net/WYNetworkIO.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "Voice/VoiceChannel.h"

namespace {
enum : uint8_t {
    ENTER_OK = 1,
    ENTER_FULL = 2,
    ENTER_NO_RIGHT = 3,
    ENTER_WRONG_PASSWORD = 4,
    ENTER_NO_CHANNEL = 5,
    ENTER_PASSWORD_NEEDED = 7,
    ENTER_ALREADY_IN = 8,
    ENTER_NOTHING = 9,
    ENTER_ID_FROZEN = 10,
    ENTER_MAC_FROZEN = 11,
    ENTER_BARRED = 12,
    ENTER_NETWORK = 13,
    ENTER_TIMED_OUT = 14,
};

// The box of a refusal that leaves the channel window; null for results
// that do something else.
const wchar_t* RefusalText(uint8_t byResult)
{
    // A byte without its own case, such as 0 or 6, gets the general failure text, so the caller
    // has something to show for an unknown result too.
    switch (byResult) {
    case ENTER_FULL:
        return L"该频道人数已达上限！";
    case ENTER_NO_RIGHT:
        return L"您没有权限进入该频道！";
    case ENTER_WRONG_PASSWORD:
        return L"密码错误！";
    case ENTER_NO_CHANNEL:
        return L"您查找的频道不存在！";
    case ENTER_ID_FROZEN:
        return L"您的Vorna号被该频道冻结，暂时无法进入该频道！";
    case ENTER_MAC_FROZEN:
        return L"您的MAC地址被该频道冻结，暂时无法进入该频道。";
    case ENTER_BARRED:
        return L"您被暂时禁止进入该频道。";
    case ENTER_NETWORK:
        return L"由于网络异常，您暂时无法进入该频道，请稍后再试。";
    case ENTER_TIMED_OUT:
        return L"进入频道超时，请稍后再试！";
    default:
        return L"进入频道失败！";
    }
}

} // namespace

void LeaveEntry(IChannelEntryHost& host)
{
    host.HideEnterWaitBox();
    host.LeaveWithoutRequest();
}

void EnterChannelReturn(uint8_t byResult, uint64_t qwChannelID, CMainVoiceChannel* pModel, IChannelEntryHost& host)
{
    switch (byResult) {
    case ENTER_OK:
        host.ShowChannelWindow();
        return;
    case ENTER_PASSWORD_NEEDED:
        host.ShowChannelWindow();
        host.AskMainChannelPassword(qwChannelID);
        return;
    case ENTER_ALREADY_IN:
        host.ShowEntryMessage(L"您已经在该频道中！");
        return;
    case ENTER_NOTHING:
        return;
    case ENTER_TIMED_OUT:
        // The id test keeps a late answer for another channel from using up this entry's tries.
        // From a count of 0, five time-outs raise it to 5 and start the timer each time; the sixth
        // fails the test and is handled as a refusal.
        if (pModel && pModel->GetChannelID() == qwChannelID && pModel->m_byEnterRetries < kMaxEntryRetries) {
            ++pModel->m_byEnterRetries;
            host.StartEntryRetryTimer();
            return;
        }
        break;
    default:
        break;
    }
    // The wait box goes and the channel is left before the refusal is shown.
    LeaveEntry(host);
    host.ShowEntryMessage(RefusalText(byResult));
    if (byResult == ENTER_NO_CHANNEL)
        host.ForgetChannel(qwChannelID);
}

void SendEnterRequestAgain(IWYNetworkIO& net, uint64_t qwChannelID)
{
    const stShellState& state = GetShellState();
    // The state is read at each sending, so the choice of command and the invisible flag are those
    // held now, not a copy kept from the first request.
    if (state.bEnterAskedHow) {
        stEnterChannelHiddenCmd cmd;
        cmd.qwChannelID = qwChannelID;
        cmd.byInvisible = state.bEnterInvisibly ? 1 : 0;
        net.NetSendCommand(&cmd, sizeof(cmd));
        return;
    }
    stEnterChannelCmd cmd;
    cmd.qwChannelID = qwChannelID;
    net.NetSendCommand(&cmd, sizeof(cmd));
}
