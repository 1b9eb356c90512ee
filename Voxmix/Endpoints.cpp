/*
 * Wraps the Core Audio endpoint calls that list active devices, read their names and get or set
 * mute and level. Capture endpoints pass through the name tests into two volume interfaces, which
 * the mute and level functions then take. Those functions accept null, so a machine without a
 * stereo mix needs no special case in them.
 */
#include "Voxmix/Endpoints.h"

#include <initguid.h>
#include <functiondiscoverykeys_devpkey.h>

namespace voxmix {

HRESULT CreateDeviceEnumerator(ComPtr<IMMDeviceEnumerator>& enumerator)
{
    return CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                            reinterpret_cast<void**>(enumerator.ReleaseAndGetAddressOf()));
}

HRESULT GetActiveEndpoints(IMMDeviceEnumerator* enumerator, EDataFlow flow, ComPtr<IMMDeviceCollection>& endpoints)
{
    return enumerator->EnumAudioEndpoints(flow, DEVICE_STATE_ACTIVE, endpoints.ReleaseAndGetAddressOf());
}

bool ReadFriendlyName(IMMDevice* endpoint, std::wstring& name)
{
    ComPtr<IPropertyStore> store;
    if (FAILED(endpoint->OpenPropertyStore(STGM_READ, &store)) || !store)
        return false;
    PROPVARIANT value;
    PropVariantInit(&value);
    bool named = SUCCEEDED(store->GetValue(PKEY_Device_FriendlyName, &value)) && value.vt == VT_LPWSTR && value.pwszVal;
    if (named)
        name = value.pwszVal;
    // Frees the string inside the value, so the name has to be copied out before this.
    PropVariantClear(&value);
    return named;
}

void FindCaptureVolumes(IMMDeviceCollection* captureEndpoints, EManagerKind kind,
                        ComPtr<IAudioEndpointVolume>& stereoMix, ComPtr<IAudioEndpointVolume>& microphone)
{
    // The stereo-mix test runs first, so a name passing both tests counts as stereo mix only.
    // ActivateOn releases the old interface before the call, so a later match drops the earlier
    // one even when its own activation fails.
    ForEachNamedEndpoint(captureEndpoints, [&](IMMDevice* endpoint, const std::wstring& name) {
        if (IsStereoMixName(name.c_str(), kind))
            ActivateOn(endpoint, stereoMix);
        else if (IsMicrophoneName(name.c_str(), kind))
            ActivateOn(endpoint, microphone);
    });
}

bool IsEndpointMute(IAudioEndpointVolume* volume)
{
    BOOL mute = TRUE;
    if (!volume || FAILED(volume->GetMute(&mute)))
        return true;
    return mute != FALSE;
}

void SetEndpointMute(IAudioEndpointVolume* volume, bool mute)
{
    if (volume)
        volume->SetMute(mute ? TRUE : FALSE, nullptr);
}

float GetEndpointLevel(IAudioEndpointVolume* volume)
{
    float level = 0.0f;
    if (!volume || FAILED(volume->GetMasterVolumeLevelScalar(&level)))
        return 0.0f;
    return level;
}

void SetEndpointLevel(IAudioEndpointVolume* volume, float level)
{
    if (volume)
        volume->SetMasterVolumeLevelScalar(level, nullptr);
}

} // namespace voxmix
