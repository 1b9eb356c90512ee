#pragma once
// What the voice panel's channel trees share: a channel item's text, image
// and extra line, the channel menu with its enabling rules, the head-size
// menu, and the commands both run. UI thread only.
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <string>

class IWYNetworkIO;
struct VoiceChannelInfo;

// The channel's name (OEM code page, at most 40 characters), or its id in
// decimal when it has none.
std::wstring ChannelItemText(const VoiceChannelInfo& info);
// The channel icon's index in the head-image manager's channel lists.
int ChannelItemImage(const VoiceChannelInfo& info);
// extra[0] the id, extra[1] the member count.
void FillChannelExtraInfo(const VoiceChannelInfo& info, CString* pExtra);

struct stChannelMenuState {
    bool bOnline = true;
    // The favourites hold the channel.
    bool bFavourite = false;
    // The item stands in the favourites group.
    bool bInFavourites = false;
    // The item stands in the history group: its two commands are added.
    bool bHistory = false;
};
// "进入频道", "收藏频道", "从收藏夹中删除" and "查看频道信息" (and in the
// history the two history commands) as the first pop-up of menu. Offline
// the channel commands are greyed, the history ones never; online
// "收藏频道" is greyed for a favourite and "从收藏夹中删除" outside the
// favourites.
void BuildChannelMenu(CMenu& menu, const stChannelMenuState& state);
// "显示大头像" and "显示小头像", the current one ticked.
void BuildHeadSizeMenu(CMenu& menu, bool bSmallHeads);
// The skinned copy of the menu's first pop-up at the screen point; the
// command chosen, 0 for none.
UINT TrackChannelMenu(CMenu& menu, CWnd* pOwner, CPoint ptScreen);
// The two head-size commands go to the main frame, which sets every tree;
// false for any other command.
bool RunHeadSizeCommand(UINT nID);
// The channel into the favourites, with its name and icon when known.
void CollectChannel(uint64_t qwChannelID, const VoiceChannelInfo* pInfo, IWYNetworkIO* pNet);
// Asks the server for the channel's information (28/18); the current
// channel's settings window shows the model instead, to look at.
void RequestChannelInfo(uint64_t qwChannelID, IWYNetworkIO* pNet);
