#pragma once
// The windows that belong to the channel the user is in (its settings
// windows, its order dialog, its guild page, its hover tip, its dice
// windows): each adds itself while it lives, and leaving the channel
// closes them. UI thread only.
#include <cstdint>

class IChannelOwnedWindow {
public:
    // The user leaves the channel with this id; a window that shows
    // another channel may stay.
    virtual void CloseForChannelExit(uint64_t qwChannelID) = 0;

protected:
    ~IChannelOwnedWindow() = default;
};

void AddChannelOwnedWindow(IChannelOwnedWindow& window);
void RemoveChannelOwnedWindow(IChannelOwnedWindow& window);
// Every window added, the dice manager and the dice invitation box; a
// window may remove itself while it closes.
void CloseChannelOwnedWindows(uint64_t qwChannelID);
