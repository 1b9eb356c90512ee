#pragma once
// What the channel's windows, panes and bus handlers ask of the client
// alike, as the voice parsers' steps do for the parsers: the channel model
// and the logged-on user's id. UI thread only.
#include <cstdint>

class CMainVoiceChannel;

namespace channel_context {
// The channel model, or null.
CMainVoiceChannel* Model();
// The logged-on user's id, 0 without one.
uint32_t MyID();
} // namespace channel_context
