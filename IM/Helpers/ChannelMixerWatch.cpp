/*
 * Holds one open mixer handle per device that accepts the target window, dropping the old set
 * before a new one is opened.
 */
#include "IM/Helpers/ChannelMixerWatch.h"

void CChannelMixerWatch::Open(HWND hTarget)
{
    Close();
    const UINT nDevices = ::mixerGetNumDevs();
    for (UINT nDevice = 0; nDevice < nDevices; ++nDevice) {
        HMIXER hMixer = nullptr;
        if (::mixerOpen(&hMixer, nDevice, reinterpret_cast<DWORD_PTR>(hTarget), 0, CALLBACK_WINDOW | MIXER_OBJECTF_MIXER) ==
            MMSYSERR_NOERROR)
            m_mixers.push_back(hMixer);
    }
}

void CChannelMixerWatch::Close()
{
    for (HMIXER hMixer : m_mixers)
        ::mixerClose(hMixer);
    // Emptying the list keeps a second Close from closing handles twice.
    m_mixers.clear();
}
