#pragma once
// The channel window as the bus handlers and the area's parts may call it:
// its events only while it exists and has its window, its controls while
// it exists; null otherwise.
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Bus/ChannelWindowControls.h"
#include "IM/VoiceChannel/Bus/ChannelWindowEvents.h"

inline IChannelWindowEvents* UsableChannelWindowEvents()
{
    IVoiceChannelWindow* pWindow = UsableVoiceChannelWindow();
    return pWindow ? pWindow->BusEvents() : nullptr;
}

inline IChannelWindowControls* ChannelWindowControls()
{
    IVoiceChannelWindow* pWindow = GetVoiceChannelWindow();
    return pWindow ? pWindow->Controls() : nullptr;
}

// The same only while it has its window.
inline IChannelWindowControls* UsableChannelWindowControls()
{
    IVoiceChannelWindow* pWindow = UsableVoiceChannelWindow();
    return pWindow ? pWindow->Controls() : nullptr;
}
