/*
 * Judges the two typed numbers without touching any window, and builds the command that sends an
 * accepted range for my channel and sub-channel.
 */
#include "IM/VoiceChannel/Dice/DiceRangeRules.h"

#include "IMLib/Net/WYNetworkIO.h"
#include "IMLib/Protocol/DiceCmd.h"
#include "Voice/VoiceChannel.h"

#include <cwchar>

stDiceRangeCheck CheckDiceRange(const std::wstring& minText, const std::wstring& maxText)
{
    stDiceRangeCheck check;
    if (minText.empty() || maxText.empty()) {
        check.bClearMin = minText.empty();
        check.bClearMax = maxText.empty();
        check.message = check.bClearMin && check.bClearMax ? L"最小值和最大值不能为空。"
                        : check.bClearMin                ? L"最小值不能为空。"
                                                         : L"最大值不能为空。";
        return check;
    }
    // Text without leading digits converts to 0 and so fails the first test. "1" and "2" pass,
    // while "5" and "5" are refused, since the maximum must be larger. The numbers are filled in
    // even when refused, so callers must look at the message first; the clear flags stay false
    // here and the typed text remains.
    check.nMin = static_cast<uint32_t>(wcstoul(minText.c_str(), nullptr, 10));
    check.nMax = static_cast<uint32_t>(wcstoul(maxText.c_str(), nullptr, 10));
    if (check.nMin < 1)
        check.message = L"最小值必须大于0。";
    else if (check.nMax <= check.nMin)
        check.message = L"最大值必须大于最小值。";
    return check;
}

bool SendDiceRangeSet(IWYNetworkIO& net, uint32_t nMin, uint32_t nMax)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!pMe)
        return false;
    stDiceRangeSetCmd cmd;
    cmd.qwChannelID = pModel->GetChannelID();
    cmd.wSubChannelID = pMe->wSubChannelID;
    cmd.dwMin = nMin;
    cmd.dwMax = nMax;
    net.NetSendCommand(&cmd, sizeof(cmd));
    return true;
}
