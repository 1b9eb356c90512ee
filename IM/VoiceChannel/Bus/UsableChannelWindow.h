#pragma once
// The channel window as the bus handlers and the area's parts may call it:
// only while it exists and has its window; null otherwise.
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Bus/ChannelWindowEvents.h"

inline IChannelWindowEvents* UsableChannelWindowEvents()
{
    IVoiceChannelWindow* pWindow = UsableVoiceChannelWindow();
    return pWindow ? pWindow->BusEvents() : nullptr;
}
