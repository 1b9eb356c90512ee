#pragma once
// Every mixer device of the machine opened with a window as the target of
// its change notices (MM_MIXM_CONTROL_CHANGE), so that the channel
// window's sliders follow volume changes made elsewhere; a device that
// does not open is skipped. Closed with the object. UI thread only.
#include <windows.h>
#include <mmsystem.h>

#include <vector>

class CChannelMixerWatch {
public:
    CChannelMixerWatch() = default;
    CChannelMixerWatch(const CChannelMixerWatch&) = delete;
    CChannelMixerWatch& operator=(const CChannelMixerWatch&) = delete;
    ~CChannelMixerWatch() { Close(); }

    // Closes what was open before.
    void Open(HWND hTarget);
    void Close();
    // The devices that opened.
    size_t Count() const { return m_mixers.size(); }

private:
    std::vector<HMIXER> m_mixers;
};
