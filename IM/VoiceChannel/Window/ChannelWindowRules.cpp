#include "IM/VoiceChannel/Window/ChannelWindowRules.h"

#include "IM/VoiceChannel/Window/ChannelStatusRules.h"

#include <cwchar>

namespace {
const int kCompactMinWidth = 250;
const int kCompactMaxWidth = 330;
const int kCompactMinHeight = 640;
const int kClassicMinWidth = 820;
const int kClassicMinHeight = 650;
const int kWidthMargin = 50;
const int kHeightMargin = 100;

// The least size when the screen has room for it and the margin; else the
// screen less the margin, or the screen itself when it is no larger.
int LeastOf(int nLeast, int nScreen, int nMargin)
{
    if (nScreen >= nLeast + nMargin)
        return nLeast;
    return nScreen > nMargin ? nScreen - nMargin : nScreen;
}

const wchar_t* NetTip(int32_t nDelay)
{
    switch (NetStateOfDelay(nDelay)) {
    case NET_STATE_GOOD:
        return L"网络状况：良好";
    case NET_STATE_SLOW:
        return L"网络状况：一般";
    default:
        return L"网络状况：糟糕";
    }
}

std::wstring ItemText(const stFavouriteChannel& channel, bool bWithID)
{
    if (!bWithID)
        return channel.name;
    wchar_t sz[32];
    swprintf(sz, 32, L"(%llu)", static_cast<unsigned long long>(channel.qwChannelID));
    return channel.name + sz;
}
} // namespace

stChannelSizeLimits ChannelWindowSizeLimits(bool bCompact, CSize screen)
{
    stChannelSizeLimits limits;
    if (bCompact) {
        limits.minTrack = CSize(kCompactMinWidth, LeastOf(kCompactMinHeight, screen.cy, kHeightMargin));
        limits.nMaxTrackWidth = kCompactMaxWidth;
        limits.maxSize = CSize(kCompactMaxWidth, screen.cy);
        return limits;
    }
    limits.minTrack = CSize(LeastOf(kClassicMinWidth, screen.cx, kWidthMargin), LeastOf(kClassicMinHeight, screen.cy, kHeightMargin));
    limits.maxSize = screen;
    return limits;
}

std::wstring ChannelWindowTipText(UINT nID, const stChannelTipState& state)
{
    switch (nID) {
    case 33262:
        return L"个人设置";
    case 33263:
        return L"收藏夹";
    case 33264:
        return L"频道信息";
    case 33265:
        return L"界面视图切换";
    case 33266:
        return L"帮助";
    case 1003:
        return L"最小化";
    case 1004:
        return L"关闭语音频道界面";
    case 1005:
        return state.bMaximised ? L"还原" : L"最大化";
    case 1062:
        return L"音频设置";
    case 1215:
        return state.bMicMuted ? L"开启麦克风" : L"关闭麦克风";
    case 1216:
        return state.bSpeakerMuted ? L"关闭静音" : L"开启静音";
    case 1310:
        return L"退出语音频道";
    case 1590:
        return NetTip(state.nLinkDelay);
    default:
        return std::wstring();
    }
}

std::vector<stFavouriteItem> BuildFavouriteItems(const std::vector<stFavouriteChannel>& own,
                                                 const std::vector<stFavouriteChannel>& collected, uint64_t qwCurrent,
                                                 bool bWithID)
{
    std::vector<stFavouriteItem> items;
    UINT nCommand = kFirstFavouriteCommand;
    const auto add = [&](const stFavouriteChannel& channel) {
        if (nCommand >= kFavouriteCommandEnd)
            return;
        stFavouriteItem item;
        item.nCommand = nCommand++;
        item.qwChannelID = channel.qwChannelID;
        item.text = ItemText(channel, bWithID);
        item.bGrey = channel.qwChannelID == qwCurrent;
        items.push_back(item);
    };
    for (const stFavouriteChannel& channel : own)
        add(channel);
    if (!collected.empty() && !items.empty() && nCommand < kFavouriteCommandEnd) {
        stFavouriteItem separator;
        separator.bSeparator = true;
        items.push_back(separator);
    }
    for (const stFavouriteChannel& channel : collected)
        add(channel);
    return items;
}
