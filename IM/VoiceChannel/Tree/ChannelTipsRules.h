#pragma once
// What the two hover tips show, as pure rules: the texts of the channel
// tip's rows and the member tip's identity, colour and width.
#include <windows.h>

#include <cstdint>
#include <string>

// "人气排名: %d" for ranks 1 to 100, else "人气排名: 一般".
std::wstring ChannelRankText(uint32_t dwRank);
// 0 "电信", 1 "网通", 2 "双线", any other "未知".
std::wstring ChannelLineText(uint8_t byLine);
// The 12 x 12 mark beside the line: netcom's own, the telecom one else.
UINT ChannelLineBitmap(uint8_t byLine);

// The member's identity in the channel: the staff kind first, then the role.
std::wstring MemberIdentityText(uint8_t byRole, uint8_t byStaffKind);
// Super managers and official administrators are named in pink.
COLORREF MemberNickNameColour(uint8_t byStaffKind);

const int kMemberTipsMinWidth = 235;
const int kMemberTipsBaseHeight = 131;
// The extra row of a member's contribution to the channel's own guild.
const int kMemberTipsContributionRow = 18;
// The tip's width: the wider of the two names, at most sixteen "你", with
// the labels' room, never below the minimum.
int MemberTipsWidth(int nNickWidth, int nGuildWidth, int nCharWidth);
