// Voice between people as sound: three real clients in the demo channel,
// each with a sound card of its own on the test's PulseAudio server (a
// tone into its microphone, its speaker recorded), their voices carried by
// Wine's audio driver, the client's engine and the demo server's relay. Each recording
// is judged by the tone's frequency: Alice speaks at 440 Hz, Carol at
// 880 Hz; Bob listens.
#include "DemoSessionRig.h"
#include "PulseSoundRig.h"
#include "VoiceRelay.h"

#include <gtest/gtest.h>

namespace {

const int kAliceHz = 440, kCarolHz = 880;
const uint32_t kCarol = 10003;
// A member tree's rows are 20 pixels high from the hall's at 9; the hall's
// members follow it (its resident first), then "开黑房间".
int RoomRowY(int nHallMembers)
{
    return 9 + 20 * (nHallMembers + 1);
}

// The speak key of the default settings, as the user's finger holds it.
void HoldSpeakKey(bool bDown)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_CONTROL;
    input.ki.dwFlags = bDown ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &input, sizeof(input));
}

class DemoVoiceSound : public DemoSession {
protected:
    void SetUp() override
    {
        DemoSession::SetUp();
        ASSERT_TRUE(m_relay.Start({0}));
        m_server.SetVoiceRelay(m_relay);
        ASSERT_TRUE(m_sound.Start()) << "the sound server did not start at " << CPulseSoundRig::ServerFolder();
    }
    void TearDown() override
    {
        HoldSpeakKey(false);
        DemoSession::TearDown();
        m_relay.Stop();
    }
    // The user logged on, in the hall of the demo channel, his card holding
    // his sound; null, with the failure reported, otherwise.
    HWND EnterWithCard(CDemoClient& client, const std::string& card, const wchar_t* pszAccount, const wchar_t* pszPassword)
    {
        if (!m_sound.AddCard(card) || !LogOnUser(client, pszAccount, pszPassword))
            return nullptr;
        const HWND hChannel = EnterDemoChannelByLink(client, appWideToAnsi(pszAccount).c_str());
        if (hChannel && !m_sound.Route(card)) {
            ADD_FAILURE() << "the streams of " << card << " did not open\n" << m_sound.Streams();
            return nullptr;
        }
        return hChannel;
    }
    // A double click on "开黑房间" in his tree, until the server moved him.
    bool MoveToTeamRoom(HWND hChannel, const char* pszLine, int nHallMembers)
    {
        const HWND hMembers = FindDescendant(hChannel, 1539);
        return hMembers && WaitUntil([&] {
                   if (ServerLogged(pszLine))
                       return true;
                   ::PostMessageW(hMembers, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, RoomRowY(nHallMembers)));
                   ::Sleep(500);
                   return false;
               });
    }
    // Until the tone sounds in most of the last second of the card's
    // speaker.
    bool Hears(const std::string& card, int nHertz)
    {
        return WaitUntil([&] { return ToneShare(m_sound.LastSecond(card), nHertz) > 0.6; });
    }
    // Until the tone has not sounded for a whole second.
    bool Stopped(const std::string& card, int nHertz)
    {
        return WaitUntil([&] {
            const std::vector<int16_t> last = m_sound.LastSecond(card);
            return !last.empty() && ToneShare(last, nHertz) == 0;
        });
    }
    // The share of the card's speaker since the mark in which the tone
    // sounds.
    double ShareSince(const std::string& card, size_t nMark, int nHertz)
    {
        return ToneShare(m_sound.Samples(card, nMark, m_sound.RecordedSamples(card)), nHertz);
    }

    CVoiceRelay m_relay;
    CPulseSoundRig m_sound;
};

} // namespace

// In push-to-talk with the key up nothing leaves a client however loud his
// microphone is; each press, the first and every later one, is heard in
// his room only, and each release silences him again. After Bob moves to
// Carol's room he hears her, and Alice no more.
TEST_F(DemoVoiceSound, EachRoomHearsItsOwnAndThePushToTalkKeyOpensTheMicrophoneAtEveryPress)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server), carol(m_temp, L"Carol", m_server);
    ASSERT_NE(nullptr, EnterWithCard(alice, "alice", L"alice", L"alice123"));
    const HWND hBob = EnterWithCard(bob, "bob", L"bob", L"bob123");
    ASSERT_NE(nullptr, hBob);
    const HWND hCarol = EnterWithCard(carol, "carol", L"carol", L"carol123");
    ASSERT_NE(nullptr, hCarol);
    // Carol sees the resident, Alice, Bob and herself in the hall.
    ASSERT_TRUE(MoveToTeamRoom(hCarol, "carol (10003) entered sub-channel 1 of voice channel 88001", 4)) << ServerLog();
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 38, kCarol, 0}); })) << "Bob is told of her move";

    // Each tone starts after its client entered; nobody holds the key.
    ASSERT_TRUE(m_sound.Tone("alice", kAliceHz));
    ASSERT_TRUE(m_sound.Tone("carol", kCarolHz));
    const size_t nBobUp = m_sound.RecordedSamples("bob"), nCarolUp = m_sound.RecordedSamples("carol");
    ::Sleep(8000);
    EXPECT_EQ(0u, m_relay.Forwarded()) << "no frame left a client with the key up";
    EXPECT_EQ(0, ShareSince("bob", nBobUp, kAliceHz));
    EXPECT_EQ(0, ShareSince("carol", nCarolUp, kAliceHz));

    // Three presses: Bob hears Alice in the hall each time, Carol in her
    // room never does, nor does Bob hear her; each release silences Alice.
    for (int nPress = 1; nPress <= 3; ++nPress) {
        HoldSpeakKey(true);
        ASSERT_TRUE(Hears("bob", kAliceHz)) << "press " << nPress << ", frames forwarded " << m_relay.Forwarded() << "\n"
                                            << m_sound.Streams();
        const size_t nCarolFrom = m_sound.RecordedSamples("carol"), nBobFrom = m_sound.RecordedSamples("bob");
        ::Sleep(2000);
        EXPECT_TRUE(Hears("bob", kAliceHz)) << "still held, press " << nPress;
        EXPECT_EQ(0, ShareSince("carol", nCarolFrom, kAliceHz)) << "Carol in 开黑房间 heard Alice, press " << nPress;
        EXPECT_EQ(0, ShareSince("bob", nBobFrom, kCarolHz)) << "Bob in the hall heard Carol, press " << nPress;
        HoldSpeakKey(false);
        ASSERT_TRUE(Stopped("bob", kAliceHz)) << "release " << nPress;
    }

    // Bob moves to Carol's room (the hall holds the resident, Alice and him).
    ASSERT_TRUE(MoveToTeamRoom(hBob, "bob (10002) entered sub-channel 1 of voice channel 88001", 3)) << ServerLog();
    HoldSpeakKey(true);
    EXPECT_TRUE(Hears("bob", kCarolHz)) << "Bob hears Carol in 开黑房间";
    const size_t nBobMoved = m_sound.RecordedSamples("bob");
    ::Sleep(3000);
    EXPECT_TRUE(Hears("bob", kCarolHz));
    EXPECT_EQ(0, ShareSince("bob", nBobMoved, kAliceHz)) << "nor Alice any more";
    HoldSpeakKey(false);

    m_sound.Silence();
    EXPECT_TRUE(carol.Quit());
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(alice.Quit());
}
