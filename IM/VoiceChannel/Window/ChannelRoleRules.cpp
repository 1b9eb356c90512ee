/*
 * Decides what a removed role does to a member and supplies the texts for roles, bans and kicks.
 * RoleRemovalOutcome picks a helper by the member's present power; the helper weighs the room of
 * the removal, his own room and his entry there. The functions keep no state and change nothing
 * themselves: the caller applies the outcome.
 */
#include "IM/VoiceChannel/Window/ChannelRoleRules.h"

#include "Voice/VoiceChannel.h"

namespace {
// Leaves bRevoke false, so the room's entry is the part that changes. With both arguments 0 his
// power stays and no line is told, but the outcome is still not a stop.
stRoleRemoval Set6(uint8_t byNewPower, uint8_t byLine)
{
    stRoleRemoval r;
    r.byNewPower = byNewPower;
    r.byLine = byLine;
    return r;
}

stRoleRemoval Revoke(uint8_t byNewPower, uint8_t byLine)
{
    stRoleRemoval r = Set6(byNewPower, byLine);
    r.bRevoke = true;
    return r;
}

bool IsSubManagerEntry(uint8_t byEntry)
{
    return byEntry == POWER_SUB_MANAGER || byEntry == POWER_INHERITED_SUB_MANAGER;
}

stRoleRemoval OfSubManager(uint16_t wSub, uint16_t wHis, uint8_t byEntry)
{
    // Sitting in 7 and losing the role in 12, he becomes a member if he has an entry in 12; with
    // no entry there his power stays. A removal in 7 itself needs no entry.
    if (wSub != 0)
        return wSub == wHis || byEntry != 0 ? Set6(POWER_MEMBER, 3) : Set6(0, 0);
    // In the hall just a hall manager entry counts. The line is told wherever he sits, but his
    // power drops only when he is in the hall.
    if (byEntry == POWER_HALL_MANAGER)
        return Set6(wHis == 0 ? POWER_MEMBER : 0, 5);
    return Set6(0, 0);
}

stRoleRemoval OfHallManager(uint16_t wSub, uint16_t wHis, uint8_t byEntry)
{
    if (wSub == 0)
        return Set6(POWER_MEMBER, 5);
    // Losing a sub-channel entry in 7 makes him a member if he sits in 7. If he sits elsewhere he
    // keeps his power and the line alone is told.
    if (byEntry == POWER_SUB_MANAGER)
        return Set6(wSub == wHis ? POWER_MEMBER : 0, 3);
    return Set6(0, 0);
}

stRoleRemoval OfMember(uint16_t wSub, uint16_t wHis, uint8_t byEntry)
{
    // The manager entries are tested before the general test for an entry, which would otherwise
    // turn them into a full revoke.
    if (IsSubManagerEntry(byEntry))
        return wSub != 0 ? Set6(POWER_MEMBER, 3) : Set6(0, 0);
    if (byEntry == POWER_HALL_MANAGER)
        return wSub == 0 ? Set6(POWER_MEMBER, 5) : Set6(0, 0);
    if (byEntry != 0)
        return Revoke(0, 0);
    return wSub == wHis ? Revoke(POWER_VISITOR, 6) : Revoke(0, 0);
}
} // namespace

stRoleRemoval RoleRemovalOutcome(uint8_t byPresent, uint16_t wSubChannel, uint16_t wHisSubChannel, uint8_t byEntry)
{
    switch (byPresent) {
    case POWER_GENERAL_MANAGER:
        return Set6(POWER_MEMBER, 2);
    case POWER_SUB_MANAGER:
    case POWER_INHERITED_SUB_MANAGER:
        return OfSubManager(wSubChannel, wHisSubChannel, byEntry);
    case POWER_HALL_MANAGER:
        return OfHallManager(wSubChannel, wHisSubChannel, byEntry);
    case POWER_MEMBER:
        return OfMember(wSubChannel, wHisSubChannel, byEntry);
    case POWER_GUEST:
        return wSubChannel == wHisSubChannel ? Revoke(POWER_VISITOR, 7) : Revoke(0, 0);
    // A power with no role to lose stops the caller, unlike the 0, 0 outcomes above, which still
    // carry a change of entry.
    default: {
        stRoleRemoval stop;
        stop.bStop = true;
        return stop;
    }
    }
}

std::wstring RoleName(uint8_t byPower)
{
    switch (byPower) {
    case POWER_GENERAL_MANAGER:
        return L"频道总管";
    case POWER_SUB_MANAGER:
    case POWER_INHERITED_SUB_MANAGER:
        return L"频道管理员";
    case POWER_HALL_MANAGER:
        return L"大厅管理员";
    case POWER_MEMBER:
        return L"会员";
    case POWER_GUEST:
        return L"嘉宾";
    default:
        return std::wstring();
    }
}

std::wstring GrantFailureText(uint8_t byPower, uint8_t byResult)
{
    const std::wstring role = RoleName(byPower);
    if (role.empty())
        return role;
    // For a member, result 5 puts the words for "places taken" before the failure text; other
    // results give the failure text alone.
    return std::wstring(byResult == 5 ? L"人数已满，" : L"") + L"提升" + role + L"失败!";
}

stStateChangeText StateChangeTexts(uint8_t byNew, uint8_t byOld)
{
    struct stRow {
        uint8_t byNew, byOld;
        const wchar_t *pszOwn, *pszVerb, *pszObject;
    };
    // Read from the rows, 1 has no ban, 3 bans speech, 4 bans typing and 2 bans both. Each row
    // changes one ban, so pairs such as 1 and 2 or 3 and 4, which would change two, are not
    // listed.
    static const stRow kRows[] = {
        {1, 3, L"解除了禁止发言状态", L"允许", L"发言"}, {1, 4, L"解除了禁止打字状态", L"允许", L"打字"},
        {2, 3, L"禁止打字", L"禁止", L"打字"},           {2, 4, L"禁止发言", L"禁止", L"发言"},
        {3, 2, L"解除了禁止打字状态", L"允许", L"打字"}, {3, 1, L"禁止发言", L"禁止", L"发言"},
        {4, 2, L"解除了禁止发言状态", L"允许", L"发言"}, {4, 1, L"禁止打字", L"禁止", L"打字"},
    };
    for (const stRow& row : kRows) {
        if (row.byNew == byNew && row.byOld == byOld)
            return {row.pszOwn, row.pszVerb, row.pszObject};
    }
    return {};
}

std::wstring KickBanText(uint32_t dwSeconds)
{
    // The division drops the rest: 150 seconds read as 2 minutes.
    return L"[" + std::to_wstring(dwSeconds / 60) + L"]分钟内无法进入。";
}
