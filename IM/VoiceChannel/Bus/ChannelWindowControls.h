#pragma once
// What the channel area's tips, dice dialogs and personal settings ask of
// the channel window beside the events it hears: hover points, the chat
// bar's dice range and the sound controls. The window implements it; the
// parts reach it through IVoiceChannelWindow::Controls(). UI thread only.
#include <windows.h>

#include <cstdint>

struct stVoiceChannelSysSet;
struct stVoiceChannelSysSetExtra;

class IChannelWindowControls {
public:
    // Screen points, for the hover tips: on the channel's head (any point
    // while the head has no window), in the shown member tree.
    virtual bool IsPointInChannelHead(POINT pt) const = 0;
    virtual bool IsPointInMemberTree(POINT pt) const = 0;
    // The value range of the chat bar's dice in my sub-channel.
    virtual uint32_t DiceMin() const = 0;
    virtual uint32_t DiceMax() const = 0;
    virtual void SetDiceRange(uint32_t dwMin, uint32_t dwMax) = 0;
    // The chat bar's speak button shows the settings' speak mode, laid out
    // anew.
    virtual void ShowSpeakMode(const stVoiceChannelSysSet& set, const stVoiceChannelSysSetExtra& extra) = 0;
    // The status row's speaker volume moves by the step.
    virtual void StepSpeakerVolume(int nStep) = 0;
    // The status row's microphone button shows the boost setting again.
    virtual void UpdateMicButtonIcon() = 0;

protected:
    ~IChannelWindowControls() = default;
};
