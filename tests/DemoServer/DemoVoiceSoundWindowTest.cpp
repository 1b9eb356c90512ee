// Voice between people as sound: three real clients in the demo channel,
// each with a sound card of its own on the test's PulseAudio server (a
// tone into its microphone, its speaker recorded), their voices carried by
// Wine's audio driver, the client's engine and the demo server's relay. Each recording
// is judged by the tone's frequency: Alice speaks at 440 Hz, Carol at
// 880 Hz; Bob listens.
#include "DemoSessionRig.h"
#include "IM/VoiceChannel/Admin/ChannelAdminIds.h"
#include "IM/VoiceChannel/Mic/ChannelMicListIds.h"
#include "PulseSoundRig.h"
#include "DemoServer/Kit/VoiceRelay.h"

#include <gtest/gtest.h>

namespace {

const int kAliceHz = 440, kBobHz = 330, kCarolHz = 880, kDaveHz = 550;
const uint32_t kCarol = 10003;
const uint32_t kDave = 10004;
// A member tree's rows are 20 pixels high from the hall's at 9; the hall's
// members follow it (its resident among them), then "开黑房间" and
// "闲聊房间".
int TeamRoomRow(int nHallMembers)
{
    return 1 + nHallMembers;
}
int QueueRoomRow(int nHallMembers)
{
    return 2 + nHallMembers;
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
    // Bob's channel 88002 entered by its link, with its password where the
    // server asks for it, his card holding his sound; null, with the
    // failure reported, otherwise.
    HWND EnterKaraokeWithCard(CDemoClient& client, const std::string& card, const wchar_t* pszAccount, const wchar_t* pszPassword)
    {
        if (!m_sound.AddCard(card) || !LogOnUser(client, pszAccount, pszPassword))
            return nullptr;
        if (m_wardenFolder.empty() && PlaceWarden(m_temp.Path() + L"Warden\\"))
            m_wardenFolder = m_temp.Path() + L"Warden\\";
        const std::string account = appWideToAnsi(pszAccount);
        CSlotsHeldBack others(account.c_str());
        DWORD dwExit = 1;
        HWND hChannel = nullptr, hPassword = nullptr;
        const bool bShown = RunWarden(m_wardenFolder, L"vorna://join_channel:id=88002", &dwExit) && WaitUntil([&] {
            if ((hPassword = client.ShownWindow(L"输入频道密码")) != nullptr) {
                ::SendMessageW(FindDescendant(hPassword, IDC_PSD_EDIT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"vorna88"));
                ::SendMessageW(hPassword, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            }
            return (hChannel = client.ShownWindow(L"[88002]Vorna密码频道-(电信)")) != nullptr && ::IsWindowEnabled(hChannel);
        });
        if (!bShown || !m_sound.Route(card)) {
            ADD_FAILURE() << appWideToAnsi(pszAccount) << " did not enter 88002\n" << ServerLog() << m_sound.Streams();
            return nullptr;
        }
        return hChannel;
    }
    // A double click on a room's row in his tree, the pointer away, until
    // the server moved him.
    bool MoveToRoom(HWND hChannel, const char* pszLine, int nRow)
    {
        const HWND hMembers = FindDescendant(hChannel, 1539);
        ::SetCursorPos(0, 0);
        return hMembers && WaitUntil([&] {
                   if (ServerLogged(pszLine))
                       return true;
                   ::PostMessageW(hMembers, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 9 + 20 * nRow));
                   ::Sleep(500);
                   return false;
               });
    }
    // The queue pane's "抢麦" (or "下麦") pressed once it shows that text.
    static bool PressQueueButton(HWND hChannel, const wchar_t* pszText)
    {
        HWND hCaption = nullptr;
        if (!WaitUntil([&] { return (hCaption = FindDescendant(hChannel, IDC_MIC_CAPTION)) != nullptr; }))
            return false;
        const HWND hPane = ::GetParent(hCaption);
        const HWND hButton = ::GetDlgItem(hPane, IDC_MIC_GRAB);
        if (!hButton || !WaitUntil([&] { return ::IsWindowEnabled(hButton) && TextOf(hButton) == pszText; }))
            return false;
        ::PostMessageW(hPane, WM_COMMAND, MAKEWPARAM(IDC_MIC_GRAB, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
        return true;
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
    ASSERT_TRUE(MoveToRoom(hCarol, "carol (10003) entered sub-channel 1 of voice channel 88001", TeamRoomRow(4))) << ServerLog();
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
        {
            const CSpeakKeyHeld held;
            ASSERT_TRUE(Hears("bob", kAliceHz)) << "press " << nPress << ", key down " << SpeakKeyDown() << ", relay members "
                                                << m_relay.Members() << ", frames forwarded " << m_relay.Forwarded()
                                                << ", refused " << m_relay.Refused() << "\n" << m_sound.Streams();
            const size_t nCarolFrom = m_sound.RecordedSamples("carol"), nBobFrom = m_sound.RecordedSamples("bob");
            ::Sleep(2000);
            EXPECT_TRUE(Hears("bob", kAliceHz)) << "still held, press " << nPress;
            EXPECT_EQ(0, ShareSince("carol", nCarolFrom, kAliceHz)) << "Carol in 开黑房间 heard Alice, press " << nPress;
            EXPECT_EQ(0, ShareSince("bob", nBobFrom, kCarolHz)) << "Bob in the hall heard Carol, press " << nPress;
        }
        ASSERT_TRUE(Stopped("bob", kAliceHz)) << "release " << nPress;
    }

    // Bob moves to Carol's room (the hall holds the resident, Alice and him).
    ASSERT_TRUE(MoveToRoom(hBob, "bob (10002) entered sub-channel 1 of voice channel 88001", TeamRoomRow(3))) << ServerLog();
    {
        const CSpeakKeyHeld held;
        EXPECT_TRUE(Hears("bob", kCarolHz)) << "Bob hears Carol in 开黑房间";
        const size_t nBobMoved = m_sound.RecordedSamples("bob");
        ::Sleep(3000);
        EXPECT_TRUE(Hears("bob", kCarolHz));
        EXPECT_EQ(0, ShareSince("bob", nBobMoved, kAliceHz)) << "nor Alice any more";
    }

    m_sound.Silence();
    EXPECT_TRUE(carol.Quit());
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(alice.Quit());
}

// "闲聊房间" goes by the microphone queue: with the key held by everyone,
// only the head of the queue is heard; Carol grabs the microphone and is
// heard, Dave queued after her is not, and when she steps down Dave's turn
// comes and he is heard, she no more. Bob listens there.
TEST_F(DemoVoiceSound, InTheQueueRoomOnlyTheHeadOfTheQueueIsHeard)
{
    CDemoClient bob(m_temp, L"Bob", m_server), carol(m_temp, L"Carol", m_server), dave(m_temp, L"Dave", m_server);
    const struct {
        CDemoClient* pClient;
        const char* pszCard;
        const wchar_t *pszAccount, *pszPassword;
        const char* pszMoved;
    } kUsers[] = {
        {&bob, "bob", L"bob", L"bob123", "bob (10002) entered sub-channel 2 of voice channel 88001"},
        {&carol, "carol", L"carol", L"carol123", "carol (10003) entered sub-channel 2 of voice channel 88001"},
        {&dave, "dave", L"dave", L"dave123", "dave (10004) entered sub-channel 2 of voice channel 88001"},
    };
    std::vector<HWND> channels;
    // Each enters while the hall holds him and its resident alone.
    for (const auto& user : kUsers) {
        const HWND hChannel = EnterWithCard(*user.pClient, user.pszCard, user.pszAccount, user.pszPassword);
        ASSERT_NE(nullptr, hChannel);
        ASSERT_TRUE(MoveToRoom(hChannel, user.pszMoved, QueueRoomRow(2))) << ServerLog();
        channels.push_back(hChannel);
    }
    const HWND hCarol = channels[1], hDave = channels[2];
    ASSERT_TRUE(m_sound.Tone("carol", kCarolHz));
    ASSERT_TRUE(m_sound.Tone("dave", kDaveHz));
    {
        const CSpeakKeyHeld held;
        const size_t nBefore = m_sound.RecordedSamples("bob");
        ::Sleep(5000);
        EXPECT_EQ(0, ShareSince("bob", nBefore, kCarolHz)) << "Carol is not queued";
        EXPECT_EQ(0, ShareSince("bob", nBefore, kDaveHz)) << "nor is Dave";

        ASSERT_TRUE(PressQueueButton(hCarol, L"抢麦"));
        ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 85, kCarol, 0}); })) << ServerLog();
        ASSERT_TRUE(PressQueueButton(hDave, L"抢麦"));
        ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 85, kDave, 0}); })) << ServerLog();
        EXPECT_TRUE(Hears("bob", kCarolHz)) << "Carol heads the queue\n" << m_sound.Streams();
        const size_t nCarolTurn = m_sound.RecordedSamples("bob");
        ::Sleep(3000);
        EXPECT_EQ(0, ShareSince("bob", nCarolTurn, kDaveHz)) << "Dave waits his turn";

        ASSERT_TRUE(PressQueueButton(hCarol, L"下麦"));
        EXPECT_TRUE(Hears("bob", kDaveHz)) << "Dave's turn came";
        EXPECT_TRUE(Stopped("bob", kCarolHz)) << "Carol stepped down";
    }

    m_sound.Silence();
    EXPECT_TRUE(dave.Quit());
    EXPECT_TRUE(carol.Quit());
    EXPECT_TRUE(bob.Quit());
}

// The hall of 88002 is a karaoke room: its engine is the karaoke one, which
// connects with the microphone shut; Bob, its owner, is heard singing by
// Alice once the queue gives him the microphone, and not before.
TEST_F(DemoVoiceSound, TheKaraokeRoomsSingerIsHeard)
{
    CDemoClient bob(m_temp, L"Bob", m_server), alice(m_temp, L"Alice", m_server);
    const HWND hBob = EnterKaraokeWithCard(bob, "bob", L"bob", L"bob123");
    ASSERT_NE(nullptr, hBob);
    ASSERT_NE(nullptr, EnterKaraokeWithCard(alice, "alice", L"alice", L"alice123"));
    ASSERT_TRUE(m_sound.Tone("bob", kBobHz));
    {
        const CSpeakKeyHeld held;
        const size_t nBefore = m_sound.RecordedSamples("alice");
        ::Sleep(5000);
        EXPECT_EQ(0, ShareSince("alice", nBefore, kBobHz)) << "not his turn yet";
        ASSERT_TRUE(PressQueueButton(hBob, L"抢麦"));
        EXPECT_TRUE(Hears("alice", kBobHz)) << "the singer\n" << m_sound.Streams();
    }
    m_sound.Silence();
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}
