#pragma once

// One way of reaching the system's recording and playback levels. A missing
// endpoint never fails a call: setters do nothing, mute queries answer true
// and level queries 0.0.
class CVolumeManager {
public:
    virtual ~CVolumeManager() = default;

    virtual bool IsStereoMixerMute() = 0;
    virtual void SetStereoMixerMute(bool mute) = 0;
    virtual bool IsMicrophoneMute() = 0;
    virtual void SetMicrophoneMute(bool mute) = 0;
    virtual void SetCaptureMasterVolume(float level) = 0;
    virtual float GetCaptureMasterVolume() = 0;
    virtual void SetRenderMasterVolume(float level) = 0;
    virtual float GetRenderMasterVolume() = 0;
    // True when the audio device enumerator exists.
    virtual bool IsAPISupported() = 0;
};
