#pragma once
// What the sound-device manager asks of the system: the Windows version and
// the multimedia mixer, call for call as winmm takes them. The system's own
// is SystemSoundSystem(); tests hand in a mixer of their own, since the
// system's may have no source lines at all.
#include <windows.h>
#include <mmsystem.h>

class ISoundSystem {
public:
    // As GetVersionExW: the record's size field tells the plain record from
    // the extended one.
    virtual BOOL GetVersion(OSVERSIONINFOW* pInfo) = 0;

    virtual UINT MixerCount() = 0;
    virtual MMRESULT MixerCaps(UINT uMixer, MIXERCAPSW* pCaps) = 0;
    virtual MMRESULT MixerOpen(UINT uMixer, HMIXER* phMixer) = 0;
    virtual MMRESULT MixerClose(HMIXER hMixer) = 0;
    virtual MMRESULT MixerLineInfo(HMIXER hMixer, MIXERLINEW* pLine, DWORD dwFlags) = 0;
    virtual MMRESULT MixerLineControls(HMIXER hMixer, MIXERLINECONTROLSW* pControls, DWORD dwFlags) = 0;
    virtual MMRESULT MixerGetDetails(HMIXER hMixer, MIXERCONTROLDETAILS* pDetails, DWORD dwFlags) = 0;
    virtual MMRESULT MixerSetDetails(HMIXER hMixer, MIXERCONTROLDETAILS* pDetails, DWORD dwFlags) = 0;

protected:
    ~ISoundSystem() = default;
};

// The system's version call and winmm's mixer.
ISoundSystem& SystemSoundSystem();
