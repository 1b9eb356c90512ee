// The event lines of the microphone queue.
#include "IM/VoiceChannel/Window/ChannelEventLines.h"

// The link is on the blue id run alone; the name and the text carry 0 and are plain grey.
void CChannelEventLines::ShowMicQueueLine(uint32_t dwActor, uint32_t dwUserID, const std::wstring& text)
{
    WriteManagerLine(dwActor, {{ManagerName(dwUserID), kGrey, 0}, {std::to_wstring(dwUserID), kBlue, dwUserID}, {text, kGrey, 0}});
}

void CChannelEventLines::ShowMicQueueLine(uint32_t dwActor, const std::wstring& text)
{
    // No user is named here, so the text is the single run after the actor.
    WriteManagerLine(dwActor, {{text, kGrey, 0}});
}
