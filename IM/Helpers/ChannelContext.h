#pragma once
// What the channel's windows, panes and bus handlers ask of the client
// alike, as the voice parsers' steps do for the parsers: the channel model,
// the own member in it and the cache of channel lists. The logged-on user
// and his id are the IM windows' alike (ImContext.h). UI thread only.
class CMainVoiceChannel;
class CVoiceChannelInfoManager;
struct ChannelMember;

namespace channel_context {
// The channel model, or null.
CMainVoiceChannel* Model();
// The logged-on user's member in the channel, or null outside one.
ChannelMember* MyMember();
// The cache of channel lists and channel cards, or null.
CVoiceChannelInfoManager* InfoCache();
} // namespace channel_context
