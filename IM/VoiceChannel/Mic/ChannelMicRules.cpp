/*
 * Turns the member, the sub-channel and the model into enabled flags for the microphone buttons
 * and menu, and seconds into a caption. The functions keep no state, so callers ask again whenever
 * an input changes. The two button rules also ask the model whether the member's voice is allowed;
 * the menu rule does not.
 */
#include "IM/VoiceChannel/Mic/ChannelMicRules.h"

#include "IM/VoiceChannel/Mic/ChannelMicListIds.h"

#include <cstdio>

namespace {
const uint8_t kPowerGuest = 7;
const uint8_t kPowerVisitor = 8;
const uint8_t kStaffSuper = 1;
// Bits of a sub-channel's extra information: guests, visitors may not grab.
const uint32_t kGuestsMayNotGrab = 0x01;
const uint32_t kVisitorsMayNotGrab = 0x02;

bool IsBarredByRole(const ChannelMember& me, const SubChannel& room)
{
    // Tested first, so staff of kind 1 are not barred even with power 7 or 8.
    if (me.byStaffKind == kStaffSuper)
        return false;
    return (me.byPower == kPowerGuest && (room.dwExtraInfo & kGuestsMayNotGrab) != 0) ||
           (me.byPower == kPowerVisitor && (room.dwExtraInfo & kVisitorsMayNotGrab) != 0);
}

bool IsInQueue(const SubChannel& room, uint32_t dwUserID)
{
    for (uint32_t id : room.micQueue)
        if (id == dwUserID)
            return true;
    return false;
}
} // namespace

bool HasMicPower(const ChannelMember& me)
{
    return (me.byPower >= 1 && me.byPower <= 5) || me.byStaffKind == kStaffSuper;
}

bool IsGrabButtonEnabled(const CVoiceChannel& model, const ChannelMember& me, const SubChannel& room, bool bQueued, bool bGrabDelay)
{
    const bool bLeaveOnly = !room.byGrabMicAllowed || IsInQueue(room, me.dwUserID) || !model.IsMemberVoiceAllowed(&me) ||
                            IsBarredByRole(me, room);
    // When joining is ruled out, the button serves only a queued user, and not during the delay.
    // Otherwise only delay and queued together disable it, so an unqueued user keeps it during the
    // delay.
    if (bLeaveOnly)
        return bQueued && !bGrabDelay;
    return !(bGrabDelay && bQueued);
}

bool IsControlButtonEnabled(const CVoiceChannel& model, const ChannelMember& me)
{
    if (me.byPower >= 1 && me.byPower <= 5 && model.IsMemberVoiceAllowed(&me))
        return true;
    return me.byStaffKind == kStaffSuper;
}

stMenuLook MicMenuLook(const ChannelMember& me, uint32_t dwRowUser, int nRow, int nRows, bool bQueued)
{
    stMenuLook look;
    look.enabled[ID_MIC_GRAB] = !bQueued;
    const bool bMine = dwRowUser == me.dwUserID;
    look.enabled[ID_MIC_LEAVE] = bMine;
    look.enabled[ID_MIC_WHISPER] = !bMine;
    look.enabled[ID_MIC_ADD_FRIEND] = !bMine;
    look.enabled[ID_MIC_MEMBER_INFO] = true;
    look.enabled[ID_MIC_LOCATE] = true;
    const bool bPower = HasMicPower(me);
    look.enabled[ID_MIC_DOUBLE_TIME] = bPower && nRow == 0;
    // With 4 rows, row 1 can move down only, row 2 up or down, row 3 up only. Row 0 does neither,
    // and row 1 cannot move up into its place.
    look.enabled[ID_MIC_MOVE_UP] = bPower && nRow >= 2;
    look.enabled[ID_MIC_MOVE_DOWN] = bPower && nRow != 0 && nRow != nRows - 1;
    look.enabled[ID_MIC_TO_SECOND] = bPower && nRow >= 2 && nRows >= 3;
    look.enabled[ID_MIC_REMOVE] = bPower;
    look.enabled[ID_MIC_CLEAR] = bPower;
    return look;
}

std::wstring MicTimeText(uint32_t dwSecondsLeft)
{
    wchar_t sz[64] = {};
    // 125 gives 2 minutes 5 seconds, 60 gives 1 minute 0 seconds, 59 only seconds.
    if (dwSecondsLeft >= 60)
        swprintf(sz, 64, L"麦序：%u分%u秒", dwSecondsLeft / 60, dwSecondsLeft % 60);
    else if (dwSecondsLeft > 0)
        swprintf(sz, 64, L"麦序：%u秒", dwSecondsLeft);
    else
        return L"麦序";
    return sz;
}
