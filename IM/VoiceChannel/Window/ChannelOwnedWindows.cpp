/*
 * Keeps a list of the windows to close when the user leaves a channel. It holds plain pointers and
 * owns none, so a window must remove itself before it is destroyed.
 */
#include "IM/VoiceChannel/Window/ChannelOwnedWindows.h"

#include "IM/VoiceChannel/Dice/RollDiceWindows.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<IChannelOwnedWindow*>& Windows()
{
    static std::vector<IChannelOwnedWindow*> windows;
    return windows;
}
} // namespace

void AddChannelOwnedWindow(IChannelOwnedWindow& window)
{
    std::vector<IChannelOwnedWindow*>& windows = Windows();
    // Adding a window twice leaves one entry, so one removal is enough.
    if (std::find(windows.begin(), windows.end(), &window) == windows.end())
        windows.push_back(&window);
}

void RemoveChannelOwnedWindow(IChannelOwnedWindow& window)
{
    std::vector<IChannelOwnedWindow*>& windows = Windows();
    windows.erase(std::remove(windows.begin(), windows.end(), &window), windows.end());
}

void CloseChannelOwnedWindows(uint64_t qwChannelID)
{
    // A copy, for the windows that remove themselves as they close.
    const std::vector<IChannelOwnedWindow*> windows = Windows();
    for (IChannelOwnedWindow* pWindow : windows) {
        // Closing one window may take another off the list. The copied pointer is looked up in the
        // present list before it is used, as its window may be gone.
        const std::vector<IChannelOwnedWindow*>& now = Windows();
        if (std::find(now.begin(), now.end(), pWindow) != now.end())
            pWindow->CloseForChannelExit(qwChannelID);
    }
    IRollDiceWindows& dice = ClientRollDiceWindows();
    dice.CloseManager();
    dice.CloseInvitation();
}
