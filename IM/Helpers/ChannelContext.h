#pragma once
// What the channel's windows, panes and bus handlers ask of the client
// alike, as the voice parsers' steps do for the parsers: the channel model,
// the own member and his sub-channel in it, the cache of channel lists and
// the voice manager. The logged-on user and his id are all IM windows'
// (ImContext.h). UI thread only.
class CMainVoiceChannel;
class CVoiceChannelInfoManager;
class CVoiceManager;
struct ChannelMember;
struct SubChannel;

namespace channel_context {
// The channel model, or null.
CMainVoiceChannel* ChannelModel();
// The logged-on user's member in the channel, or null outside one.
ChannelMember* MyMember();
// The sub-channel the own member is in, or null outside one.
SubChannel* MyRoom();
// The cache of channel lists and channel cards, or null.
CVoiceChannelInfoManager* InfoCache();
// The voice manager, which holds the voice engine, or null.
CVoiceManager* Voice();
} // namespace channel_context
