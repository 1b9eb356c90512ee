// Leaving a channel beside closing its window: the leave request of an
// ordinary and of a game voice channel, the stereo mix muted again when the
// karaoke box was ticked, with no voice engine made, and the model emptied.
#include "IM/VoiceChannel/Window/ChannelLeave.h"
#include "IMLib/TestNetIO.h"
#include "Voice/FakeSoundSystem.h"
#include "Voice/ScriptedVoiceEngine.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceDeviceMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A card whose stereo mix is a recording source with a mute of its own.
stFakeMixer StereoMixCard()
{
    stFakeDestination waveIn;
    waveIn.line = {MIXERLINE_COMPONENTTYPE_DST_WAVEIN, L"Recording Control", {FakeControl(MIXERCONTROL_CONTROLTYPE_VOLUME, 32767)}};
    waveIn.sources = {{MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY, L"立体声混音", {FakeControl(MIXERCONTROL_CONTROLTYPE_MUTE, 0)}}};
    return {L"Card", {waveIn}};
}

class ChannelLeave : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_system.m_mixers = {StereoMixCard()};
        m_pVoice.reset(new CVoiceManager(m_devices, m_engines));
        m_pModel = CMainVoiceChannel::NewInstance();
    }
    void TearDown() override
    {
        CMainVoiceChannel::RemoveInstance();
        m_pVoice.reset();
    }
    DWORD StereoMixMute() { return m_system.m_mixers[0].destinations[0].sources[0].controls[0].dwValue; }

    CFakeSoundSystem m_system;
    CVoiceDeviceMgr m_devices{m_system};
    CScriptedEngineFactory m_engines;
    std::unique_ptr<CVoiceManager> m_pVoice;
    CMainVoiceChannel* m_pModel = nullptr;
    CRecordingNetIO m_net;
};

TEST_F(ChannelLeave, GameVoiceChannelsLeaveWithTheirOwnRecord)
{
    struct Case {
        uint64_t qwID;
        std::string head;
    };
    const Case kCases[] = {
        {1, std::string("\x0D\x27", 2)},
        {300000000000ull, std::string("\x0D\x27", 2)},
        {300000000001ull, std::string("\x10\x1D", 2)},
    };
    for (const Case& c : kCases) {
        m_pModel->m_hall.qwChannelID = c.qwID;
        m_net.m_sent.clear();
        LeaveVoiceChannel(&m_net, true, false);
        ASSERT_EQ(1u, m_net.m_sent.size()) << c.qwID;
        const std::string id(reinterpret_cast<const char*>(&c.qwID), 8);
        EXPECT_EQ(c.head + std::string(4, '\0') + id, m_net.m_sent[0]) << c.qwID;
        EXPECT_EQ(0u, m_pModel->GetChannelID()) << "the model is emptied";
    }
    m_pModel->m_hall.qwChannelID = 5;
    m_net.m_sent.clear();
    LeaveVoiceChannel(&m_net, false, false);
    EXPECT_TRUE(m_net.m_sent.empty()) << "a leave without the request";
}

TEST_F(ChannelLeave, KaraokeMutesTheStereoMixWithoutAnEngine)
{
    ASSERT_TRUE(m_devices.SetMixerStereoMixerMute(false));
    ASSERT_EQ(0u, StereoMixMute());
    LeaveVoiceChannel(&m_net, true, false);
    EXPECT_EQ(0u, StereoMixMute()) << "the box was not ticked";
    LeaveVoiceChannel(&m_net, true, true);
    EXPECT_EQ(1u, StereoMixMute());
    EXPECT_EQ(0, m_engines.m_nCreated) << "leaving makes no engine";
}

} // namespace
