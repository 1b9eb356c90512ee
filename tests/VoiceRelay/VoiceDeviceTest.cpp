// The voice engine on the sound devices the machine has: none at all, or
// the null device of each kind (VORNA_EXPECT_DEVICES tells which). Both
// list what is there, and both run and idle.
#include "Platform/Outside/iceclientlib/Binding/ICEClientBinding.h"
#include "Platform/Outside/iceclientlib/ICEClient.h"
#include "DemoServer/Kit/VoiceRelay.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int ExpectedDevices()
{
    const char* psz = getenv("VORNA_EXPECT_DEVICES");
    return psz ? atoi(psz) : -1;
}

TEST(VoiceDeviceTest, ListsWhatTheMachineHasAndRunsEitherWay)
{
    ASSERT_TRUE(ICEClientBind());
    const int nExpected = ExpectedDevices();
    ASSERT_GE(nExpected, 0) << "VORNA_EXPECT_DEVICES unset";

    device list[10] = {};
    int nCount = 10;
    ASSERT_EQ(ICEClient::GetDeviceList(list, &nCount), ICECLIENT_OK);
    int nRecording = 0, nPlayback = 0;
    for (int i = 0; i < nCount; ++i) {
        nRecording += list[i].kind == VOICE_DEVICE_RECORDING ? 1 : 0;
        nPlayback += list[i].kind == VOICE_DEVICE_PLAYBACK ? 1 : 0;
        EXPECT_NE(list[i].name[0], '\0');
    }
    EXPECT_EQ(nRecording, nExpected);
    EXPECT_EQ(nPlayback, nExpected);
    EXPECT_EQ(nCount, 2 * nExpected);
    int nNone = 0;
    EXPECT_EQ(ICEClient::GetDeviceList(list, &nNone), ICECLIENT_OK);
    EXPECT_EQ(nNone, 0);

    CVoiceRelay relay;
    ASSERT_TRUE(relay.Start({0}));
    ICEClient client;
    ASSERT_EQ(client.Init(ICECLIENT_ENGINE_FULL), ICECLIENT_OK);
    ASSERT_EQ(client.SetCodec(21), ICECLIENT_OK);
    client.AutoTick();
    device capture = {}, output = {};
    const ICECLIENT_ERROR expected = nExpected ? ICECLIENT_OK : ICECLIENT_ERROR_NO_DEVICE;
    EXPECT_EQ(client.GetCaptureDevice(&capture), expected);
    EXPECT_EQ(client.GetOutputDevice(&output), expected);
    if (nExpected) {
        EXPECT_EQ(capture.kind, VOICE_DEVICE_RECORDING);
        EXPECT_EQ(output.kind, VOICE_DEVICE_PLAYBACK);
        EXPECT_EQ(client.SetDevice(&output, &capture), ICECLIENT_OK);
    }
    device missing = {};
    missing.id = 5;
    EXPECT_EQ(client.SetDevice(&missing, &missing), ICECLIENT_ERROR_NO_DEVICE);

    // Running opens whatever devices there are; the link shows the object
    // turns over on them.
    ASSERT_EQ(client.SetServer("127.0.0.1", relay.Ports()[0], 0), ICECLIENT_OK);
    client.SetID(7, 0);
    EXPECT_EQ(client.Pause(false), ICECLIENT_OK);
    const DWORD dwStart = GetTickCount();
    while (client.GetStats().delay == 0 && GetTickCount() - dwStart < 30000)
        Sleep(20);
    EXPECT_GT(client.GetStats().delay, 0);
    EXPECT_EQ(client.Pause(true), ICECLIENT_OK);
}

} // namespace
