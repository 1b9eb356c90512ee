// The channel window's handler rules that need no window: the size limits
// of both views around the screen's thresholds, the tooltips (the network
// icon's by the link delay) and the favourites entries of its menus.
#include "IM/VoiceChannel/Window/ChannelWindowRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ChannelSizeLimits, TheLeastSizesGiveWayOnSmallScreens)
{
    struct Case {
        const char* pszCase;
        bool bCompact;
        CSize screen;
        CSize minTrack;
        int nMaxTrackWidth;
        CSize maxSize;
    };
    const Case kCases[] = {
        {"compact, 739 high", true, CSize(1280, 739), CSize(250, 639), 330, CSize(330, 739)},
        {"compact, 740 high", true, CSize(1280, 740), CSize(250, 640), 330, CSize(330, 740)},
        {"compact, no taller than the margin", true, CSize(1280, 100), CSize(250, 100), 330, CSize(330, 100)},
        {"classic, 869 wide", false, CSize(869, 1024), CSize(819, 650), 0, CSize(869, 1024)},
        {"classic, 870 wide", false, CSize(870, 1024), CSize(820, 650), 0, CSize(870, 1024)},
        {"classic, 871 wide", false, CSize(871, 1024), CSize(820, 650), 0, CSize(871, 1024)},
        {"classic, no wider than the margin", false, CSize(50, 1024), CSize(50, 650), 0, CSize(50, 1024)},
        {"classic, 749 high", false, CSize(1280, 749), CSize(820, 649), 0, CSize(1280, 749)},
        {"classic, 750 high", false, CSize(1280, 750), CSize(820, 650), 0, CSize(1280, 750)},
    };
    for (const Case& c : kCases) {
        const stChannelSizeLimits limits = ChannelWindowSizeLimits(c.bCompact, c.screen);
        EXPECT_EQ(c.minTrack, limits.minTrack) << c.pszCase;
        EXPECT_EQ(c.nMaxTrackWidth, limits.nMaxTrackWidth) << c.pszCase;
        EXPECT_EQ(c.maxSize, limits.maxSize) << c.pszCase;
    }
}

TEST(ChannelWindowTips, TheNetworkIconTellsTheLinkDelayAndTheButtonsTheirState)
{
    struct Case {
        int32_t nDelay;
        const wchar_t* pszTip;
    };
    const Case kCases[] = {
        {0, L"网络状况：糟糕"},   {-1, L"网络状况：糟糕"},  {1, L"网络状况：良好"},    {499, L"网络状况：良好"},
        {500, L"网络状况：一般"}, {5000, L"网络状况：一般"}, {5001, L"网络状况：糟糕"},
    };
    stChannelTipState state;
    for (const Case& c : kCases) {
        state.nLinkDelay = c.nDelay;
        EXPECT_EQ(c.pszTip, ChannelWindowTipText(1590, state)) << c.nDelay;
    }
    EXPECT_EQ(L"最大化", ChannelWindowTipText(1005, state));
    EXPECT_EQ(L"关闭麦克风", ChannelWindowTipText(1215, state));
    EXPECT_EQ(L"开启静音", ChannelWindowTipText(1216, state));
    state.bMaximised = state.bMicMuted = state.bSpeakerMuted = true;
    EXPECT_EQ(L"还原", ChannelWindowTipText(1005, state));
    EXPECT_EQ(L"开启麦克风", ChannelWindowTipText(1215, state));
    EXPECT_EQ(L"关闭静音", ChannelWindowTipText(1216, state));
    const std::vector<std::pair<UINT, std::wstring>> kFixed = {
        {33262, L"个人设置"}, {33263, L"收藏夹"}, {33264, L"频道信息"},      {33265, L"界面视图切换"},    {33266, L"帮助"},
        {1003, L"最小化"},    {1004, L"关闭语音频道界面"}, {1062, L"音频设置"}, {1310, L"退出语音频道"}, {1217, L""},
    };
    for (const auto& tip : kFixed)
        EXPECT_EQ(tip.second, ChannelWindowTipText(tip.first, state)) << tip.first;
}

std::vector<stFavouriteChannel> Channels(uint64_t qwFirst, int nCount, const wchar_t* pszPrefix)
{
    std::vector<stFavouriteChannel> channels;
    for (int n = 0; n < nCount; ++n)
        channels.push_back({qwFirst + n, pszPrefix + std::to_wstring(n)});
    return channels;
}

TEST(ChannelFavourites, TwentyFiveEntriesOverBothListsAndNoCommandFrom2249)
{
    const std::vector<stFavouriteItem> items = BuildFavouriteItems(Channels(100, 20, L"own"), Channels(200, 10, L"fav"), 203, false);
    ASSERT_EQ(26u, items.size()) << "20 own, the separator and the first 5 collected";
    EXPECT_TRUE(items[20].bSeparator);
    UINT nExpected = kFirstFavouriteCommand;
    for (const stFavouriteItem& item : items) {
        if (item.bSeparator)
            continue;
        EXPECT_EQ(nExpected++, item.nCommand);
        EXPECT_LT(item.nCommand, 2249u);
        EXPECT_EQ(item.qwChannelID == 203, item.bGrey) << "only the current channel is greyed";
    }
    EXPECT_EQ(2249u, nExpected);
    EXPECT_EQ(L"fav4", items.back().text) << "the 26th channel has no entry";

    const std::vector<stFavouriteItem> full = BuildFavouriteItems(Channels(100, 25, L"own"), Channels(200, 3, L"fav"), 0, false);
    EXPECT_EQ(25u, full.size()) << "no separator before nothing";
    EXPECT_FALSE(full.back().bSeparator);
}

TEST(ChannelFavourites, TheDropDownNamesTheIdAndAListAloneHasNoSeparator)
{
    const std::vector<stFavouriteItem> collected = BuildFavouriteItems({}, {{88001, L"演示"}}, 88001, true);
    ASSERT_EQ(1u, collected.size());
    EXPECT_EQ(L"演示(88001)", collected[0].text);
    EXPECT_EQ(kFirstFavouriteCommand, collected[0].nCommand);
    EXPECT_TRUE(collected[0].bGrey);
    const std::vector<stFavouriteItem> own = BuildFavouriteItems({{5, L"a"}, {6, L"b"}}, {}, 0, false);
    ASSERT_EQ(2u, own.size());
    EXPECT_EQ(L"b", own[1].text);
    EXPECT_FALSE(own[0].bGrey);
}

} // namespace
