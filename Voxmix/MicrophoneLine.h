#pragma once
#include <windows.h>
#include <devicetopology.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

// The microphone's playback line: the level and mute of the microphone input
// as the sound card mixes it into what the speakers play (and so into what the
// stereo mix records). It is found in the topology behind a speaker endpoint.
namespace voxmix {

// Searches the topology behind a speaker endpoint: its connector 0, the
// adapter connector joined to it, and upstream from that part. The level is
// taken only while none is held; a mute found later replaces an earlier one.
HRESULT FindMicrophoneLine(IMMDevice* speaker, Microsoft::WRL::ComPtr<IAudioVolumeLevel>& level,
                           Microsoft::WRL::ComPtr<IAudioMute>& mute);

// Walks upstream from one part: a part named like the microphone gives the
// level and, among the parts it feeds, the mute. The first failure ends the
// walk and is returned; a part with no incoming parts ends only its branch.
HRESULT WalkParts(IPart* part, Microsoft::WRL::ComPtr<IAudioVolumeLevel>& level,
                  Microsoft::WRL::ComPtr<IAudioMute>& mute);

// Makes the microphone audible in the mix: while the stereo mix is being
// unmuted, raises every channel below half of its maximum (in dB) to half of
// it; then unmutes the line whatever the stereo mix does.
void OpenMicrophoneLine(IAudioVolumeLevel* level, IAudioMute* mute, bool stereoMixMuted);

} // namespace voxmix
