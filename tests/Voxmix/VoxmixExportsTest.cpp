// Voxmix.dll as the client meets it: loaded by name, every export resolved by
// name, and on a machine without any sound device (this program's ALSA
// configuration has none).
#include "VoxmixLibrary.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
const char* const kExportNames[] = {
    "CreateNewManager",      "DestroyManager",        "IsAPISupported",       "IsStereoMixerMute",
    "SetStereoMixerMute",    "IsMicrophoneMute",      "SetMicrophoneMute",    "SetCaptureMsterVolume",
    "GetCaptureMsterVolume", "SetRenderMsterVolume",  "GetRenderMsterVolume",
};

// Calls every export but the two that make and delete the manager; without a
// manager each one does nothing and answers false or 0.0.
void ExpectNoManagerAnswers()
{
    CVoxmixLibrary& v = Voxmix();
    v.SetStereoMixerMute(1);
    v.SetMicrophoneMute(1);
    v.SetCaptureMsterVolume(0.5f);
    v.SetRenderMsterVolume(0.5f);
    EXPECT_FALSE(v.IsAPISupported());
    EXPECT_FALSE(v.IsStereoMixerMute());
    EXPECT_FALSE(v.IsMicrophoneMute());
    EXPECT_EQ(0.0f, v.GetCaptureMsterVolume());
    EXPECT_EQ(0.0f, v.GetRenderMsterVolume());
}
} // namespace

TEST(VoxmixExports, LoadByNameResolvesExactlyTheElevenExports)
{
    ASSERT_NE(nullptr, Voxmix().Module());
    EXPECT_TRUE(Voxmix().Missing().empty()) << "missing: " << ::testing::PrintToString(Voxmix().Missing());
    std::vector<std::string> exported = Voxmix().ExportedNames();
    std::vector<std::string> expected(std::begin(kExportNames), std::end(kExportNames));
    std::sort(exported.begin(), exported.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, exported);
}

TEST(VoxmixExports, EveryExportIsNeutralBeforeCreateAndAfterDestroy)
{
    ASSERT_TRUE(Voxmix().Missing().empty());
    {
        SCOPED_TRACE("before CreateNewManager");
        ExpectNoManagerAnswers();
        Voxmix().DestroyManager();
        ExpectNoManagerAnswers();
    }
    for (int kind : {1, 2}) {
        SCOPED_TRACE("after DestroyManager of kind " + std::to_string(kind));
        ASSERT_NE(nullptr, Voxmix().CreateNewManager(kind));
        Voxmix().DestroyManager();
        ExpectNoManagerAnswers();
    }
}

// With no device the enumerator still exists, so the interfaces count as
// supported, but every endpoint is missing: mutes read true, levels 0.0.
TEST(VoxmixExports, NoSoundDeviceGivesTheMissingEndpointAnswers)
{
    ASSERT_TRUE(Voxmix().Missing().empty());
    CVoxmixLibrary& v = Voxmix();
    for (int kind : {1, 2, 0}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        ASSERT_NE(nullptr, v.CreateNewManager(kind));
        EXPECT_TRUE(v.IsAPISupported());
        for (int mute : {0, 1}) {
            v.SetStereoMixerMute(mute);
            v.SetMicrophoneMute(mute);
            EXPECT_TRUE(v.IsStereoMixerMute());
            EXPECT_TRUE(v.IsMicrophoneMute());
        }
        v.SetCaptureMsterVolume(0.75f);
        v.SetRenderMsterVolume(0.75f);
        EXPECT_EQ(0.0f, v.GetCaptureMsterVolume());
        EXPECT_EQ(0.0f, v.GetRenderMsterVolume());
        v.DestroyManager();
    }
}

// The manager joins a single-threaded apartment on the caller's thread. A
// thread already in the multithreaded one cannot join; deleting the manager
// must not take that thread out of COM.
TEST(VoxmixExports, DestroyLeavesTheCallersMultithreadedApartment)
{
    ASSERT_TRUE(Voxmix().Missing().empty());
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    for (int kind : {1, 2}) {
        ASSERT_NE(nullptr, Voxmix().CreateNewManager(kind));
        EXPECT_TRUE(Voxmix().IsAPISupported());
        Voxmix().DestroyManager();
        EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_MULTITHREADED)) << "kind " << kind << " left COM";
        CoUninitialize();
    }
    CoUninitialize();
}
