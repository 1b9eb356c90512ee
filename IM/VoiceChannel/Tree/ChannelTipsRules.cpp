/*
 * Turns raw channel and member values into the text, bitmap, colour and width of the hover tips;
 * the functions keep no state, and out-of-range codes fall to a default.
 */
#include "IM/VoiceChannel/Tree/ChannelTipsRules.h"

#include "IM/VoiceChannel/Tree/ChannelTipsIds.h"

#include <algorithm>

std::wstring ChannelRankText(uint32_t dwRank)
{
    if (dwRank < 1 || dwRank > 100)
        return L"人气排名: 一般";
    return L"人气排名: " + std::to_wstring(dwRank);
}

std::wstring ChannelLineText(uint8_t byLine)
{
    switch (byLine) {
    case 0: return L"电信";
    case 1: return L"网通";
    case 2: return L"双线";
    default: return L"未知";
    }
}

UINT ChannelLineBitmap(uint8_t byLine)
{
    return byLine == 1 ? IDB_LINE_NETCOM : IDB_LINE_TELECOM;
}

std::wstring MemberIdentityText(uint8_t byRole, uint8_t byStaffKind)
{
    // A staff kind outside 1 to 3 falls through to the role, so kind 2 with role 1 still gives
    // "玩家客服".
    switch (byStaffKind) {
    case 1: return L"超管";
    case 2: return L"玩家客服";
    case 3: return L"官方管理员";
    default: break;
    }
    switch (byRole) {
    case 1: return L"频道主";
    case 2: return L"频道总管";
    case 3:
    case 4: return L"子频道管理员";
    case 5: return L"大厅管理员";
    case 6: return L"会员";
    case 7: return L"嘉宾";
    default: return L"游客";
    }
}

COLORREF MemberNickNameColour(uint8_t byStaffKind)
{
    return byStaffKind == 1 || byStaffKind == 3 ? RGB(222, 0, 255) : RGB(51, 102, 153);
}

int MemberTipsWidth(int nNickWidth, int nGuildWidth, int nCharWidth)
{
    // With nick 200, guild 120 and character width 12, the cap of 192 applies and the tip is 272
    // wide.
    const int nNames = std::min(std::max(nNickWidth, nGuildWidth), 16 * nCharWidth);
    return std::max(kMemberTipsMinWidth, nNames + 80);
}
