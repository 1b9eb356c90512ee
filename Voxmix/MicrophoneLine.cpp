/*
 * Finds the volume and mute controls of the microphone line inside a speaker's device topology and
 * opens that line. The search crosses from the speaker endpoint to the adapter and walks against
 * the signal flow, depth first. A part named as a microphone gives the volume, and the parts
 * directly after it give the mute. Either control can stay null although the search succeeds, and
 * OpenMicrophoneLine accepts that.
 */
#include "Voxmix/MicrophoneLine.h"

#include "Voxmix/Endpoints.h"
#include "Voxmix/NameTests.h"

namespace voxmix {

namespace {
// Listing the parts of a part that has none answers this.
const HRESULT kNoParts = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

// The part's name, freed with the COM allocator.
class CPartName {
public:
    CPartName() = default;
    ~CPartName() { CoTaskMemFree(m_name); }
    CPartName(const CPartName&) = delete;
    CPartName& operator=(const CPartName&) = delete;

    // Call once per object: a second read would overwrite the pointer without freeing the first
    // name.
    HRESULT Read(IPart* part) { return part->GetName(&m_name); }
    const wchar_t* Get() const { return m_name; }

private:
    LPWSTR m_name = nullptr;
};

HRESULT TakeMuteAmongOutgoing(IPart* part, ComPtr<IAudioMute>& mute)
{
    ComPtr<IPartsList> outgoing;
    HRESULT hr = part->EnumPartsOutgoing(&outgoing);
    if (hr == kNoParts)
        return S_OK;
    if (FAILED(hr))
        return hr;
    UINT count = 0;
    if (FAILED(hr = outgoing->GetCount(&count)))
        return hr;
    for (UINT i = 0; i < count; ++i) {
        ComPtr<IPart> next;
        CPartName name;
        if (FAILED(hr = outgoing->GetPart(i, &next)) || FAILED(hr = name.Read(next.Get())))
            return hr;
        // No early exit: with several mute parts the last one is kept.
        if (IsMutePartName(name.Get()) && FAILED(hr = ActivateOn(next.Get(), mute)))
            return hr;
    }
    return S_OK;
}
} // namespace

HRESULT WalkParts(IPart* part, ComPtr<IAudioVolumeLevel>& level, ComPtr<IAudioMute>& mute)
{
    CPartName name;
    HRESULT hr = name.Read(part);
    if (FAILED(hr))
        return hr;
    if (IsMicrophonePartName(name.Get())) {
        // The first microphone part reached keeps the level, while a later one can still replace
        // the mute.
        if (!level && FAILED(hr = ActivateOn(part, level)))
            return hr;
        if (FAILED(hr = TakeMuteAmongOutgoing(part, mute)))
            return hr;
    }
    ComPtr<IPartsList> incoming;
    hr = part->EnumPartsIncoming(&incoming);
    // A part with nothing before it ends its branch normally; passed up as an error, it would stop
    // the whole walk.
    if (hr == kNoParts)
        return S_OK;
    if (FAILED(hr))
        return hr;
    UINT count = 0;
    if (FAILED(hr = incoming->GetCount(&count)))
        return hr;
    for (UINT i = 0; i < count; ++i) {
        ComPtr<IPart> next;
        if (FAILED(hr = incoming->GetPart(i, &next)) || FAILED(hr = WalkParts(next.Get(), level, mute)))
            return hr;
    }
    return S_OK;
}

HRESULT FindMicrophoneLine(IMMDevice* speaker, ComPtr<IAudioVolumeLevel>& level, ComPtr<IAudioMute>& mute)
{
    ComPtr<IDeviceTopology> topology;
    ComPtr<IConnector> endpointSide, adapterSide;
    ComPtr<IPart> start;
    HRESULT hr;
    // An endpoint's topology holds just its connector; the volume and mute parts lie in the
    // adapter's topology on the other side.
    if (FAILED(hr = ActivateOn(speaker, topology)) || FAILED(hr = topology->GetConnector(0, &endpointSide)) ||
        FAILED(hr = endpointSide->GetConnectedTo(&adapterSide)) || FAILED(hr = adapterSide.As(&start)))
        return hr;
    return WalkParts(start.Get(), level, mute);
}

void OpenMicrophoneLine(IAudioVolumeLevel* level, IAudioMute* mute, bool stereoMixMuted)
{
    UINT channels = 0;
    if (!stereoMixMuted && level && SUCCEEDED(level->GetChannelCount(&channels))) {
        for (UINT channel = 0; channel < channels; ++channel) {
            float minDb = 0, maxDb = 0, stepDb = 0, db = 0;
            if (FAILED(level->GetLevelRange(channel, &minDb, &maxDb, &stepDb)) || FAILED(level->GetLevel(channel, &db)))
                continue;
            // Raises only: with a maximum of 12 dB, a channel at -10 goes to 6 and one at 8 stays.
            if (db < maxDb / 2)
                level->SetLevel(channel, maxDb / 2, nullptr);
        }
    }
    // Runs even when a muted stereo mix has left the levels untouched.
    if (mute)
        mute->SetMute(FALSE, nullptr);
}

} // namespace voxmix
