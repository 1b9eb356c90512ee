#pragma once
// Leaving the channel the user is in, the steps beside closing the channel
// window: the leave request, the voice, the stereo mix the karaoke box
// opened, the windows that belong to the channel, the channel's new member
// count for the trees and the cache, the model, the main window's channel
// line and the main frame's hourly channel timers. UI thread only.
#include "IMLib/Protocol/VoiceCmd.h"

class CMainVoiceChannel;
class IWYNetworkIO;
struct VoiceChannelInfo;

// Game voice channels have ids above this one.
const uint64_t kLastVoiceChannelID = 300000000000ull;

// 13/39 for the channels up to kLastVoiceChannelID, 16/29 above it.
stChannelIDCmd LeaveChannelRecord(uint64_t qwChannelID);

// bSendRequest: the leave request goes out and the channel's count is
// given back. bKaraoke: the "卡拉OK" box is ticked, so the stereo mix is
// muted again, through the engine or, without one, the sound devices.
void LeaveVoiceChannel(IWYNetworkIO* pNet, bool bSendRequest, bool bKaraoke);

// The channel as the voice panel's trees and the information cache show
// it, with that member count.
void TellChannelMemberCount(const CMainVoiceChannel& model, uint32_t dwMemberCount);

// The channel's id, name and icon as the information records carry them.
VoiceChannelInfo ChannelInfoOf(const CMainVoiceChannel& model);
