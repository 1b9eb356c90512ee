/*
 * Hands the version query to GetVersionExW and the mixer calls to winmm, adding the object-type
 * flags so that callers pass only the query flags. Results come back unchanged and no state is
 * kept between calls.
 */
#include "Voice/SoundSystem.h"

namespace {

class CWinSoundSystem final : public ISoundSystem {
public:
    BOOL GetVersion(OSVERSIONINFOW* pInfo) override
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        // The caller must have set dwOSVersionInfoSize, or the call fails.
        return ::GetVersionExW(pInfo);
#pragma GCC diagnostic pop
    }
    UINT MixerCount() override { return ::mixerGetNumDevs(); }
    MMRESULT MixerCaps(UINT uMixer, MIXERCAPSW* pCaps) override
    {
        return ::mixerGetDevCapsW(uMixer, pCaps, sizeof(*pCaps));
    }
    MMRESULT MixerOpen(UINT uMixer, HMIXER* phMixer) override
    {
        return ::mixerOpen(phMixer, uMixer, 0, 0, MIXER_OBJECTF_MIXER);
    }
    MMRESULT MixerClose(HMIXER hMixer) override { return ::mixerClose(hMixer); }
    MMRESULT MixerLineInfo(HMIXER hMixer, MIXERLINEW* pLine, DWORD dwFlags) override
    {
        // MIXER_OBJECTF_HMIXER says that the cast value is an open handle; without it winmm would
        // read the value as a device number.
        return ::mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(hMixer), pLine, dwFlags | MIXER_OBJECTF_HMIXER);
    }
    MMRESULT MixerLineControls(HMIXER hMixer, MIXERLINECONTROLSW* pControls, DWORD dwFlags) override
    {
        return ::mixerGetLineControlsW(reinterpret_cast<HMIXEROBJ>(hMixer), pControls, dwFlags | MIXER_OBJECTF_HMIXER);
    }
    MMRESULT MixerGetDetails(HMIXER hMixer, MIXERCONTROLDETAILS* pDetails, DWORD dwFlags) override
    {
        return ::mixerGetControlDetailsW(reinterpret_cast<HMIXEROBJ>(hMixer), pDetails, dwFlags | MIXER_OBJECTF_HMIXER);
    }
    MMRESULT MixerSetDetails(HMIXER hMixer, MIXERCONTROLDETAILS* pDetails, DWORD dwFlags) override
    {
        return ::mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(hMixer), pDetails, dwFlags | MIXER_OBJECTF_HMIXER);
    }
};

} // namespace

ISoundSystem& SystemSoundSystem()
{
    // Made at the first call and kept until the program ends, so callers may hold the reference.
    static CWinSoundSystem s_system;
    return s_system;
}
