#pragma once
#include "Voxmix/NameTests.h"

#include <windows.h>
#include <devicetopology.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <string>

// Small steps over the audio endpoint interfaces shared by both managers.
// A step that fails leaves what it would have produced null.
namespace voxmix {
using Microsoft::WRL::ComPtr;

HRESULT CreateDeviceEnumerator(ComPtr<IMMDeviceEnumerator>& enumerator);
HRESULT GetActiveEndpoints(IMMDeviceEnumerator* enumerator, EDataFlow flow, ComPtr<IMMDeviceCollection>& endpoints);

// Activates interface T of an endpoint or of a topology part.
template <class T>
HRESULT ActivateOn(IMMDevice* endpoint, ComPtr<T>& out)
{
    return endpoint->Activate(__uuidof(T), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(out.ReleaseAndGetAddressOf()));
}
template <class T>
HRESULT ActivateOn(IPart* part, ComPtr<T>& out)
{
    return part->Activate(CLSCTX_ALL, __uuidof(T), reinterpret_cast<void**>(out.ReleaseAndGetAddressOf()));
}

// The friendly name from the endpoint's property store; false when it has none.
bool ReadFriendlyName(IMMDevice* endpoint, std::wstring& name);

// Calls fn(endpoint, name) for each endpoint of the collection that has a
// friendly name, in the collection's order.
template <class Fn>
void ForEachNamedEndpoint(IMMDeviceCollection* endpoints, Fn fn)
{
    UINT count = 0;
    if (FAILED(endpoints->GetCount(&count)))
        return;
    for (UINT i = 0; i < count; ++i) {
        ComPtr<IMMDevice> endpoint;
        std::wstring name;
        if (FAILED(endpoints->Item(i, &endpoint)) || !endpoint || !ReadFriendlyName(endpoint.Get(), name))
            continue;
        fn(endpoint.Get(), name);
    }
}

// Finds the stereo-mix and microphone endpoints among the capture endpoints;
// a later match replaces an earlier one.
void FindCaptureVolumes(IMMDeviceCollection* captureEndpoints, EManagerKind kind,
                        ComPtr<IAudioEndpointVolume>& stereoMix, ComPtr<IAudioEndpointVolume>& microphone);

// Mute state of an endpoint; true when it is missing or cannot be read.
bool IsEndpointMute(IAudioEndpointVolume* volume);
void SetEndpointMute(IAudioEndpointVolume* volume, bool mute);
// Level of an endpoint from 0.0 to 1.0; 0.0 when missing or unreadable.
float GetEndpointLevel(IAudioEndpointVolume* volume);
void SetEndpointLevel(IAudioEndpointVolume* volume, float level);
} // namespace voxmix
