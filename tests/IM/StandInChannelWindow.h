#pragma once
// The tests' own channel windows in place of the voice channel area's:
// while a CScopedChannelWindow lives, GetVoiceChannelWindow() gives the
// test's window and the area's other windows stay the real ones.
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"

class CScopedChannelWindow : public CVoiceChannelAreaWindows {
public:
    explicit CScopedChannelWindow(IVoiceChannelWindow& window) : m_window(window), m_registered(*this) {}
    IVoiceChannelWindow* ChannelWindow() override { return &m_window; }

private:
    IVoiceChannelWindow& m_window;
    CScopedAreaManager<IVoiceChannelWindows> m_registered;
};

// A channel window of the test's template that hears no events: there
// without its window until the test creates it; leaving does nothing.
class CStandInChannelWindow : public CSkinDialog, public IVoiceChannelWindow {
public:
    explicit CStandInChannelWindow(UINT nIDTemplate) : CSkinDialog(nIDTemplate, nullptr, ExitButton | MaximizeButton | MinimizeButton)
    {
    }
    CSkinDialog& Dialog() override { return *this; }
    void ExitVoiceChannel(bool) override {}
    void ApplyTopMostSetting() override {}
    IChannelWindowEvents* BusEvents() override { return nullptr; }
    IChannelWindowControls* Controls() override { return nullptr; }

private:
    CScopedChannelWindow m_standIn{*this};
};
