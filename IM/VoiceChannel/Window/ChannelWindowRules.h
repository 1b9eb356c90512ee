#pragma once
// The channel window's handlers as pure rules: its size limits per view,
// the texts of its tooltips, and the favourites entries of its main menu
// and of the tool bar's "收藏" drop-down.
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <string>
#include <vector>

struct stChannelSizeLimits {
    CSize minTrack;
    // 0 where the view sets no limit.
    int nMaxTrackWidth = 0;
    CSize maxSize;
};

// screen: the full-screen width plus the frame and the full-screen height
// plus the frame and the caption.
stChannelSizeLimits ChannelWindowSizeLimits(bool bCompact, CSize screen);

// What the tips of the window's controls and tool buttons read.
struct stChannelTipState {
    bool bMaximised = false;
    bool bMicMuted = false;
    bool bSpeakerMuted = false;
    int32_t nLinkDelay = 0;
};
// The tip of the control or tool bar command; empty for any other.
std::wstring ChannelWindowTipText(UINT nID, const stChannelTipState& state);

// The first favourites entry's command and the one past the last.
const UINT kFirstFavouriteCommand = 2224;
const UINT kFavouriteCommandEnd = 2249;

struct stFavouriteChannel {
    uint64_t qwChannelID;
    std::wstring name;
};
struct stFavouriteItem {
    bool bSeparator = false;
    UINT nCommand = 0;
    uint64_t qwChannelID = 0;
    std::wstring text;
    bool bGrey = false;
};
// The user's own channels, then, after a separator when both lists have
// entries, the collected ones; commands from 2224 on and none from 2249.
// bWithID writes "name(id)"; the current channel's entries are greyed.
std::vector<stFavouriteItem> BuildFavouriteItems(const std::vector<stFavouriteChannel>& own,
                                                 const std::vector<stFavouriteChannel>& collected, uint64_t qwCurrent,
                                                 bool bWithID);
