// Voxmix.dll on Wine's own audio endpoints, over ALSA null devices named
// Microphone, StereoMix and Speaker (this program's ALSA configuration).
// What Wine implements works as it does for real (mutes, stream levels); what
// it lacks (endpoint master levels, device topology) fails inside the library
// with Wine's HRESULT and the export answers as for a missing object.
#include "VoxmixLibrary.h"

#include <windows.h>
#include <initguid.h>
#include <devicetopology.h>
#include <endpointvolume.h>
#include <functiondiscoverykeys_devpkey.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <cstdio>

using Microsoft::WRL::ComPtr;

namespace {
const wchar_t kAlsaDriverKey[] = L"Software\\Wine\\Drivers\\winealsa.drv";

std::string Hex(HRESULT hr)
{
    char text[16];
    snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// Shows in the test's output what the platform answered to a call the
// library makes.
void Report(const char* call, HRESULT hr)
{
    ::testing::Test::RecordProperty(call, Hex(hr));
    printf("[   INFO   ] %s: %s\n", call, Hex(hr).c_str());
}

// Wine's ALSA driver lists, besides "default", the ALSA devices named in these
// values; it reads them when the process first enumerates endpoints.
void ListAlsaDevices(bool list)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kAlsaDriverKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr))
        return;
    static const wchar_t inputs[] = L"Microphone\0StereoMix\0";
    static const wchar_t outputs[] = L"Speaker\0";
    if (list) {
        RegSetValueExW(key, L"ALSAInputDevices", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(inputs), sizeof(inputs));
        RegSetValueExW(key, L"ALSAOutputDevices", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(outputs), sizeof(outputs));
    } else {
        RegDeleteValueW(key, L"ALSAInputDevices");
        RegDeleteValueW(key, L"ALSAOutputDevices");
    }
    RegCloseKey(key);
}

// The active endpoint of this flow whose friendly name contains the word.
ComPtr<IMMDevice> FindEndpoint(EDataFlow flow, const wchar_t* word)
{
    ComPtr<IMMDeviceEnumerator> enumerator;
    ComPtr<IMMDeviceCollection> endpoints;
    UINT count = 0;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, IID_PPV_ARGS(&enumerator))) ||
        FAILED(enumerator->EnumAudioEndpoints(flow, DEVICE_STATE_ACTIVE, &endpoints)) ||
        FAILED(endpoints->GetCount(&count)))
        return nullptr;
    for (UINT i = 0; i < count; ++i) {
        ComPtr<IMMDevice> endpoint;
        ComPtr<IPropertyStore> store;
        PROPVARIANT name;
        PropVariantInit(&name);
        if (SUCCEEDED(endpoints->Item(i, &endpoint)) && SUCCEEDED(endpoint->OpenPropertyStore(STGM_READ, &store)) &&
            SUCCEEDED(store->GetValue(PKEY_Device_FriendlyName, &name)) && name.vt == VT_LPWSTR &&
            wcsstr(name.pwszVal, word)) {
            PropVariantClear(&name);
            return endpoint;
        }
        PropVariantClear(&name);
    }
    return nullptr;
}

class VoxmixNullDevices : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ListAlsaDevices(true);
        CoInitialize(nullptr);
        s_available = FindEndpoint(eCapture, L"Microphone") && FindEndpoint(eCapture, L"Stereo") &&
                      FindEndpoint(eRender, L"Speaker");
    }
    static void TearDownTestSuite()
    {
        CoUninitialize();
        ListAlsaDevices(false);
    }
    void SetUp() override
    {
        ASSERT_TRUE(Voxmix().Missing().empty());
        if (!s_available)
            GTEST_SKIP() << "Wine shows no ALSA null devices here (no ALSA driver, or another audio driver won)";
    }
    void TearDown() override { Voxmix().DestroyManager(); }

    static bool s_available;
};
bool VoxmixNullDevices::s_available = false;

TEST_F(VoxmixNullDevices, MutesReachWineEndpoints)
{
    CVoxmixLibrary& v = Voxmix();
    for (int kind : {1, 2}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        ASSERT_NE(nullptr, v.CreateNewManager(kind));
        EXPECT_TRUE(v.IsAPISupported());
        for (int mute : {1, 0, 1}) {
            v.SetMicrophoneMute(mute);
            v.SetStereoMixerMute(mute);
            EXPECT_EQ(mute != 0, v.IsMicrophoneMute());
            EXPECT_EQ(mute != 0, v.IsStereoMixerMute());
        }
        v.DestroyManager();
    }
}

// The Windows 6.1 manager sets endpoint master levels, which Wine does not
// implement; the level then stays where Wine keeps it.
TEST_F(VoxmixNullDevices, EndpointLevelsFollowWhatWineImplements)
{
    ComPtr<IAudioEndpointVolume> probe;
    ASSERT_HRESULT_SUCCEEDED(FindEndpoint(eCapture, L"Microphone")->Activate(
        __uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(probe.GetAddressOf())));
    HRESULT setter = probe->SetMasterVolumeLevelScalar(0.25f, nullptr);
    Report("IAudioEndpointVolume::SetMasterVolumeLevelScalar", setter);

    CVoxmixLibrary& v = Voxmix();
    ASSERT_NE(nullptr, v.CreateNewManager(1));
    float capture = v.GetCaptureMsterVolume(), render = v.GetRenderMsterVolume();
    v.SetCaptureMsterVolume(0.25f);
    v.SetRenderMsterVolume(0.25f);
    EXPECT_EQ(SUCCEEDED(setter) ? 0.25f : capture, v.GetCaptureMsterVolume()) << "setter " << Hex(setter);
    EXPECT_EQ(SUCCEEDED(setter) ? 0.25f : render, v.GetRenderMsterVolume()) << "setter " << Hex(setter);
}

// The Windows 6.0 manager sets the default streams' simple volumes, which Wine
// implements.
TEST_F(VoxmixNullDevices, StreamLevelsWorkOnWine)
{
    CVoxmixLibrary& v = Voxmix();
    ASSERT_NE(nullptr, v.CreateNewManager(2));
    for (float level : {0.25f, 0.75f}) {
        v.SetCaptureMsterVolume(level);
        v.SetRenderMsterVolume(level);
        EXPECT_EQ(level, v.GetCaptureMsterVolume());
        EXPECT_EQ(level, v.GetRenderMsterVolume());
    }
}

// Without a device topology no microphone line is found; setting the stereo
// mix still works.
TEST_F(VoxmixNullDevices, StereoMixWorksWithoutWineTopology)
{
    ComPtr<IDeviceTopology> topology;
    HRESULT hr = FindEndpoint(eRender, L"Speaker")->Activate(__uuidof(IDeviceTopology), CLSCTX_ALL, nullptr,
                                                             reinterpret_cast<void**>(topology.GetAddressOf()));
    Report("IMMDevice::Activate(IDeviceTopology)", hr);

    CVoxmixLibrary& v = Voxmix();
    ASSERT_NE(nullptr, v.CreateNewManager(1));
    v.SetStereoMixerMute(0);
    EXPECT_FALSE(v.IsStereoMixerMute());
    v.SetStereoMixerMute(1);
    EXPECT_TRUE(v.IsStereoMixerMute());
}
} // namespace
