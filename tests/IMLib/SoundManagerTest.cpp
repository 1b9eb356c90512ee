/*
 * Checks which file CSoundManager plays for an event, with which flags, and when it stays silent.
 * The fixture builds a folder of default sounds, a user with the event switches on and a
 * hand-driven clock, then puts a recording sink in place of real playback. Tests change the user's
 * settings, the clock or the files and call an event through Play, which returns the path the sink
 * received. The manager keeps a pointer to the fixture's user, so a changed setting counts from
 * the next call. It also calls the sink when it is removed, so it has to go before the rest of the
 * fixture.
 */
#include "IMLib/SoundManager.h"

#include "ConfigFolderFixture.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/IMTimeManager.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
uint32_t g_dwClock = 0;
uint32_t FakeClock() { return g_dwClock; }

const DWORD kOnce = SND_FILENAME | SND_ASYNC;
const DWORD kLoop = SND_FILENAME | SND_ASYNC | SND_LOOP;

struct stPlayed {
    std::wstring path;  // relative to the test folder when inside it
    DWORD flags;
};

typedef void (CSoundManager::*PlayFn)();

// Ties an event to the method that plays it, so a test can run the same check over a list of
// events. The name only labels failures.
struct stEvent {
    const char* name;
    PlayFn play;
    const wchar_t* defaultFile;
    DWORD flags;
};

const stEvent kFriendMsg = {"friend", &CSoundManager::PlayFriendMsgSound, L"friend_msg.wav", kOnce};
const stEvent kFlockMsg = {"flock", &CSoundManager::PlayFlockMsgSound, L"flock_msg.wav", kOnce};
const stEvent kSysMsg = {"system", &CSoundManager::PlaySysMsgSound, L"sys_msg.wav", kOnce};
const stEvent kOnline = {"online", &CSoundManager::PlayFriendOnlineSound, L"friend_online.wav", kOnce};
const stEvent kChannel = {"channel", &CSoundManager::PlayVoiceChannelInOutSound, L"voicechannel_inout.wav", kOnce};
const stEvent kVideo = {"video", &CSoundManager::PlayVideoRequestSound, L"vedio_request.wav", kLoop};
const stEvent kVideoWait = {"video wait", &CSoundManager::PlayVideoWaitAcceptSound, L"vedio_wait_accept.wav", kLoop};
// Holds copies of the constants above, so its elements have other addresses than the ones the
// tests point to.
const stEvent kAllEvents[] = {kFriendMsg, kFlockMsg, kSysMsg, kOnline, kChannel, kVideo, kVideoWait};

class Sounds : public ConfigFolderTest {
protected:
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        CreateDirectoryW(Path(L"sound").c_str(), nullptr);
        // The content does not matter, since the sink never opens a file; the files only have to
        // exist.
        for (const stEvent& e : kAllEvents)
            WriteWholeFile(Path((std::wstring(L"sound\\") + e.defaultFile).c_str()), "RIFF");
        g_dwClock = 50000;
        CTimeCounter::SetClockSource(FakeClock);
        Singleton<CTimeCounter>::NewInstance();
        // Server time is set while the clock reads 50000, so a server second begins exactly there
        // and the next one at 51000.
        Singleton<CIMTimeManager>::NewInstance()->SetServerTime(1300000000);
        m_pSys = new CSysParameter;
        // Lifts the limit of one message sound per second, which would otherwise silence most
        // calls in these tests.
        m_pSys->SetNoticesSettled(true);

        m_mainChar.m_state = IMSTATE_ONLINE;
        stSysVoiceSetInfo& voice = m_mainChar.m_sysSet.voiceSet;
        // Also empties the chosen sound paths, so the default files play until a test calls
        // SetChosen.
        memset(&voice, 0, sizeof(voice));
        voice.byFriendMsg = voice.byFlockMsg = voice.bySystemMsg = voice.byFriendOnline = voice.byVideoRequest = 1;
        m_mainChar.m_sysSet.voiceSetExtra.byAllSoundsOff = 0;

        m_pSound = Singleton<CSoundManager>::NewInstance();
        m_pSound->SetMainChar(&m_mainChar);
        // Records the call instead of playing it. A null path is the request to stop and is kept
        // as "(stop)"; TRUE reports that playing succeeded.
        m_pSound->SetPlaySink([this](const wchar_t* pszPath, DWORD dwFlags) {
            std::wstring path = pszPath ? pszPath : L"(stop)";
            // Cuts the test folder off the front, so expectations can be written as
            // "sound\friend_msg.wav". A path outside the folder stays whole.
            if (path.compare(0, m_dir.Path().size(), m_dir.Path()) == 0)
                path.erase(0, m_dir.Path().size());
            m_played.push_back({path, dwFlags});
            return TRUE;
        });
    }
    void TearDown() override
    {
        // Removing the manager sends a last stop through the sink, so m_played and m_dir must
        // still be alive.
        Singleton<CSoundManager>::RemoveInstance();
        delete m_pSys;
        Singleton<CIMTimeManager>::RemoveInstance();
        Singleton<CTimeCounter>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        ConfigFolderTest::TearDown();
    }

    // What one call played: the path or "" for nothing.
    std::wstring Play(const stEvent& e)
    {
        // Forgets earlier sounds, so the result belongs to this call alone. The flags are checked
        // here too, which leaves callers only the path to compare.
        m_played.clear();
        (m_pSound->*e.play)();
        EXPECT_LE(m_played.size(), 1u) << e.name;
        if (m_played.empty())
            return L"";
        EXPECT_EQ(e.flags, m_played[0].flags) << e.name;
        return m_played[0].path;
    }
    static std::wstring Default(const stEvent& e) { return std::wstring(L"sound\\") + e.defaultFile; }
    void SetChosen(int index, const std::wstring& path)
    {
        std::string ansi = appWideToAnsi(path);
        // Strictly less, because strcpy also writes the terminating zero. The assertion leaves
        // only this helper; the calling test goes on.
        ASSERT_LT(ansi.size(), static_cast<size_t>(SOUND_PATH_SIZE));
        strcpy(m_mainChar.m_sysSet.voiceSet.szSoundPath[index], ansi.c_str());
    }

    CMainCharBase m_mainChar;
    CSysParameter* m_pSys = nullptr;
    CSoundManager* m_pSound = nullptr;
    std::vector<stPlayed> m_played;
};
} // namespace

TEST_F(Sounds, EachEventPlaysItsDefaultFileUnderTheUsersSettings)
{
    struct Case {
        const char* name;
        // Changes one thing in the fresh user. A plain function pointer is enough because the
        // lambdas capture nothing.
        void (*setup)(CMainCharBase&);
        std::vector<const stEvent*> silent;  // the rest play their default file
    };
    auto none = [](CMainCharBase&) {};
    // Two switches cover more than their own event: the one for friend messages also silences the
    // voice channel sound, and the one for video requests also silences the waiting sound. Being
    // invisible silences nothing, unlike being offline.
    const Case kCases[] = {
        {"all switched on", none, {}},
        {"offline", [](CMainCharBase& m) { m.m_state = IMSTATE_OFFLINE; },
         {&kFriendMsg, &kFlockMsg, &kSysMsg, &kOnline, &kChannel, &kVideo, &kVideoWait}},
        {"invisible", [](CMainCharBase& m) { m.m_state = IMSTATE_INVISIBLE; }, {}},
        {"all sounds muted", [](CMainCharBase& m) { m.m_sysSet.voiceSetExtra.byAllSoundsOff = 1; },
         {&kFriendMsg, &kFlockMsg, &kSysMsg, &kOnline, &kChannel, &kVideo, &kVideoWait}},
        {"friend messages off", [](CMainCharBase& m) { m.m_sysSet.voiceSet.byFriendMsg = 0; },
         {&kFriendMsg, &kChannel}},
        {"flock messages off", [](CMainCharBase& m) { m.m_sysSet.voiceSet.byFlockMsg = 0; }, {&kFlockMsg}},
        {"system messages off", [](CMainCharBase& m) { m.m_sysSet.voiceSet.bySystemMsg = 0; }, {&kSysMsg}},
        {"friend online off", [](CMainCharBase& m) { m.m_sysSet.voiceSet.byFriendOnline = 0; }, {&kOnline}},
        {"video off", [](CMainCharBase& m) { m.m_sysSet.voiceSet.byVideoRequest = 0; }, {&kVideo, &kVideoWait}},
        {"curtain switch is not theirs", [](CMainCharBase& m) { m.m_sysSet.voiceSet.byCurtain = 0; }, {}},
    };
    const CMainCharBase fresh = m_mainChar;
    for (const Case& c : kCases) {
        // Assigned in place because the manager holds the address of m_mainChar. Each row thus
        // starts from the fixture's settings and not from those of the row before.
        m_mainChar = fresh;
        c.setup(m_mainChar);
        for (const stEvent& e : kAllEvents) {
            bool bSilent = false;
            // Compared by method, since the entries of kAllEvents are copies and their addresses
            // would not match.
            for (const stEvent* s : c.silent)
                bSilent = bSilent || s->play == e.play;
            EXPECT_EQ(bSilent ? L"" : Default(e), Play(e)) << c.name << " / " << e.name;
        }
    }
}

TEST_F(Sounds, BeforeTheNoticesSettleMessagesPlayOncePerServerSecond)
{
    m_pSys->SetNoticesSettled(false);
    // This sound takes the second for all the message sounds: the five calls after it stay silent,
    // whatever their event. The two video sounds are outside the limit.
    EXPECT_EQ(Default(kFriendMsg), Play(kFriendMsg));
    EXPECT_EQ(L"", Play(kFriendMsg));
    EXPECT_EQ(L"", Play(kFlockMsg));
    EXPECT_EQ(L"", Play(kSysMsg));
    EXPECT_EQ(L"", Play(kOnline));
    EXPECT_EQ(L"", Play(kChannel));
    EXPECT_EQ(Default(kVideo), Play(kVideo));
    EXPECT_EQ(Default(kVideoWait), Play(kVideoWait));

    // 50999 still belongs to the second that began at 50000; one more millisecond starts the next.
    g_dwClock += 999;  // still the same second
    EXPECT_EQ(L"", Play(kSysMsg));
    g_dwClock += 1;
    EXPECT_EQ(Default(kSysMsg), Play(kSysMsg));
    EXPECT_EQ(L"", Play(kFlockMsg));

    // A switched-off sound does not use up the second.
    g_dwClock += 1000;
    m_mainChar.m_sysSet.voiceSet.byFlockMsg = 0;
    // The switch is looked at before the second is marked as used, so the friend sound can still
    // play at the same clock value.
    EXPECT_EQ(L"", Play(kFlockMsg));
    EXPECT_EQ(Default(kFriendMsg), Play(kFriendMsg));

    m_pSys->SetNoticesSettled(true);
    // Played twice without moving the clock, to show that the limit is gone once the notices have
    // settled.
    EXPECT_EQ(Default(kFriendMsg), Play(kFriendMsg));
    EXPECT_EQ(Default(kFriendMsg), Play(kFriendMsg));
    EXPECT_EQ(Default(kOnline), Play(kOnline));
    EXPECT_EQ(Default(kChannel), Play(kChannel));
}

TEST_F(Sounds, TheChosenFilePlaysWhenItIsALocalFileThatExists)
{
    WriteWholeFile(Path(L"mine.wav"), "RIFF");
    WriteWholeFile(Path(L"我的.wav"), "RIFF");
    struct Case {
        const char* name;
        std::wstring chosen;
        bool bChosenPlays;
    };
    // A chosen file that is refused gives way to the event's default file, not to silence. The
    // forward-slash row replaces only the separator after the drive letter and colon.
    const Case kCases[] = {
        {"existing file", Path(L"mine.wav"), true},
        {"Chinese name", Path(L"我的.wav"), true},
        {"forward slashes", Path(L"mine.wav").replace(2, 1, L"/"), true},
        {"missing file", Path(L"gone.wav"), false},
        {"a folder", Path(L"sound"), false},
        {"empty", L"", false},
        {"relative", L"mine.wav", false},
        {"network share", L"\\\\127.0.0.1\\c$\\mine.wav", false},
        {"device path", L"\\\\?\\" + Path(L"mine.wav"), false},
    };
    // Pairs each event with its index in szSoundPath. The voice channel sound is left out because
    // it uses no chosen file.
    const std::pair<const stEvent*, int> kChoosers[] = {{&kFriendMsg, 0}, {&kFlockMsg, 1}, {&kSysMsg, 2},
                                                        {&kOnline, 3},    {&kVideo, 4},    {&kVideoWait, 5}};
    for (const Case& c : kCases) {
        for (const auto& chooser : kChoosers) {
            SetChosen(chooser.second, c.chosen);
            std::wstring expected = c.bChosenPlays ? c.chosen : Default(*chooser.first);
            // The sink cuts the folder off, so the expected path needs the same cut. The
            // forward-slash path does not begin with the folder as spelled, so it stays whole on
            // both sides.
            if (expected.compare(0, m_dir.Path().size(), m_dir.Path()) == 0)
                expected.erase(0, m_dir.Path().size());
            EXPECT_EQ(expected, Play(*chooser.first)) << c.name << " / " << chooser.first->name;
        }
    }
}

TEST_F(Sounds, TheVoiceChannelSoundIgnoresEveryChosenFile)
{
    WriteWholeFile(Path(L"mine.wav"), "RIFF");
    // Every slot is filled, so reading any of them would show up as mine.wav.
    for (int i = 0; i < SOUND_PATH_COUNT; ++i)
        SetChosen(i, Path(L"mine.wav"));
    EXPECT_EQ(Default(kChannel), Play(kChannel));
}

TEST_F(Sounds, MissingFilesPlayNothing)
{
    DeleteFileW(Path(L"sound\\friend_msg.wav").c_str());
    // Neither the chosen nor the default file exists now, so there is nothing left to fall back
    // on.
    SetChosen(0, Path(L"gone.wav"));
    EXPECT_EQ(L"", Play(kFriendMsg));
    SetChosen(0, L"");
    EXPECT_EQ(L"", Play(kFriendMsg));
    EXPECT_FALSE(m_pSound->PlaySoundFile("", "friend_msg.wav", false));
    // The other events still have their files.
    EXPECT_EQ(Default(kFlockMsg), Play(kFlockMsg));
}

TEST_F(Sounds, DefaultNamesStayInsideTheSoundFolder)
{
    // This file and the one with the long name really exist, so their refusal must come from the
    // name and not from a missing file.
    WriteWholeFile(Path(L"outside.wav"), "RIFF");
    const std::string longName = std::string(29, 'a') + ".wav";  // 33 characters
    WriteWholeFile(Path((L"sound\\" + appAnsiToWide(longName)).c_str()), "RIFF");
    for (const std::string& name : {std::string("..\\outside.wav"), std::string("../outside.wav"),
                                    appWideToAnsi(Path(L"outside.wav")), std::string(""), std::string("NUL"),
                                    longName}) {
        m_played.clear();
        EXPECT_FALSE(m_pSound->PlaySoundFile("", name.c_str(), false)) << name;
        EXPECT_TRUE(m_played.empty()) << name;
    }
    // 28 letters and ".wav" make 32 characters, the longest name accepted; the 33 above are one
    // too many.
    const std::string fits = std::string(28, 'a') + ".wav";
    WriteWholeFile(Path((L"sound\\" + appAnsiToWide(fits)).c_str()), "RIFF");
    m_played.clear();
    // A null chosen path counts like an empty one, and true asks for the looping flags.
    EXPECT_TRUE(m_pSound->PlaySoundFile(nullptr, fits.c_str(), true));
    ASSERT_EQ(1u, m_played.size());
    EXPECT_EQ(L"sound\\" + appAnsiToWide(fits), m_played[0].path);
    EXPECT_EQ(kLoop, m_played[0].flags);
}

TEST_F(Sounds, NothingPlaysWithoutAUserAndTheEndStopsTheSound)
{
    m_pSound->SetMainChar(nullptr);
    EXPECT_EQ(L"", Play(kFriendMsg));
    m_played.clear();
    // Removed ahead of TearDown to see what the manager does at its end: one call with a null path
    // and no flags, which is how PlaySound is told to stop.
    Singleton<CSoundManager>::RemoveInstance();
    ASSERT_EQ(1u, m_played.size());
    EXPECT_EQ(L"(stop)", m_played[0].path);
    EXPECT_EQ(0u, m_played[0].flags);
}

TEST(GameVoiceChannel, IdsFromThreeHundredBillionAndOne)
{
    EXPECT_FALSE(IsGameVoiceChannelID(0));
    // The limit itself is not a game channel; the range starts one above it and runs to the
    // largest 64-bit value.
    EXPECT_FALSE(IsGameVoiceChannelID(300000000000ull));
    EXPECT_TRUE(IsGameVoiceChannelID(300000000001ull));
    EXPECT_TRUE(IsGameVoiceChannelID(UINT64_MAX));
}
