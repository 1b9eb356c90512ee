// The voice channel window on the screen: made for the channel the model
// enters, behind its wait box until the entry is ready, titled with its
// id, name and line, opened in the saved size cut to the screen; its exit
// button sends 13/39 for the channel to the scripted server on a real main
// connection, empties the model and the window goes, and the wait box's
// "取消" leaves without a request; leaving closes the channel's own windows.
// The event lines land in the right pane's message area as runs in their
// colours with member-id links, whose clicks start nothing for my own id
// and tell of a member who has left, and whose other click asks the
// whisper panel's menu. The status row follows the voice link and the
// sound controls the engine; the karaoke engine's speaker volume is kept
// in the user's settings and saved.
#include "FakeServer/FakeServer.h"
#include "FreeUI/windowlessre/FreeRichEditMessages.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceAccess.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceSecondary.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Window/ChannelOwnedWindows.h"
#include "IM/VoiceChannel/Dice/RollDiceWindows.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/ChannelFixture.h"
#include "Voice/FakeSoundSystem.h"
#include "Voice/ScriptedVoiceEngine.h"
#include "Voice/VoiceDeviceMgr.h"
#include "Voice/VoiceManager.h"
#include "Voice/MainConnectionRig.h"
#include "Voice/VoiceChannel.h"

#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"
#include "WySystem/FileHelper.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds the failure message of the rank timer's length check. Each byte becomes two upper-case hex
// digits and a space, so the bytes 0x0D 0x66 read "0D 66 ".
std::string HexOf(const std::string& bytes)
{
    std::string out;
    // Four places hold the two digits, the space and the terminator that one snprintf call writes.
    char sz[4];
    // The loop variable has to be unsigned. A byte such as 0xC4 held in a signed char would reach
    // the format as FFFFFFC4, and the buffer would cut it to "FFF".
    for (unsigned char c : bytes) {
        snprintf(sz, sizeof(sz), "%02X ", c);
        out += sz;
    }
    return out;
}

// The shown box of the wait box's size; lParam: the HWND found.
BOOL CALLBACK FindWaitBox(HWND hWnd, LPARAM lParam)
{
    RECT rc;
    // The size tells the wait box from the thread's other windows, so the box must be visible and
    // laid out before the search. A return of TRUE goes on to the next window.
    if (!::IsWindowVisible(hWnd) || !::GetWindowRect(hWnd, &rc) || rc.right - rc.left != CEnterChannelWaitingDlg::kWidth ||
        rc.bottom - rc.top != CEnterChannelWaitingDlg::kHeight)
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    // FALSE ends the enumeration at the first match. When nothing matches, the caller's handle
    // keeps the null it started with, which the cancel test asserts against.
    return FALSE;
}

// Base of the tests that drive the whole window. It prepares the user, the parameters and a model
// already in channel 88001, but leaves opening the window to each test, so that a test can first
// script the server and connect through m_rig.
class VoiceChannelWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        Singleton<CHeadImageManager>::NewInstance();
        m_pUser = CUserParameter::NewInstance();
        // These two fields hold a size in spite of their names: the frame test opens the window at
        // 820 by 650 and finds the same two numbers here after it has closed.
        m_pUser->m_nVoiceChannelPosX = 820;
        m_pUser->m_nVoiceChannelPosY = 650;
        CMainCharacter::NewInstance()->m_id = 10001;
        m_pModel = CMainVoiceChannel::NewInstance();
        m_pModel->m_hall.qwChannelID = 88001;
        // The name is held as GBK bytes. The frame test expects the same two characters in the
        // wide title, so the window has to convert them.
        strcpy(m_pModel->m_hall.szName, "\xD1\xDD\xCA\xBE");  // 演示
        m_pModel->m_byNetLine = 2;
    }
    void TearDown() override
    {
        // The window goes first, while the model, the user and the parameters it works with still
        // exist. Existing() gives null when the test has already closed the window, as the exit
        // and cancel tests do, and then only the singletons are left to remove.
        if (CVoiceChannelChatMainWnd* pDlg = CVoiceChannelChatMainWnd::Existing())
            pDlg->DestroyWindow();
        CMainVoiceChannel::RemoveInstance();
        CMainCharacter::RemoveInstance();
        CUserParameter::RemoveInstance();
        Singleton<CHeadImageManager>::RemoveInstance();
    }

    CMainConnectionRig m_rig;
    CUserParameter* m_pUser = nullptr;
    CMainVoiceChannel* m_pModel = nullptr;
};

// A window of the channel that notes the leave it was closed for.
class CRecordingOwnedWindow : public IChannelOwnedWindow {
public:
    // It takes itself off the list while the list is being worked through, so
    // CloseChannelOwnedWindows has to cope with entries that vanish during its round. The removal
    // matters for lifetime too: the test keeps these objects on its stack, and an entry left
    // behind would outlast them.
    void CloseForChannelExit(uint64_t qwChannelID) override
    {
        m_closedFor.push_back(qwChannelID);
        RemoveChannelOwnedWindow(*this);
    }
    std::vector<uint64_t> m_closedFor;
};

// Two recorders and a real dice invitation stand for the channel's own windows. One exit has to
// reach them all, and each recorder keeps the channel id it was given, which shows both how often
// it was told and at what moment.
TEST_F(VoiceChannelWindow, LeavingClosesTheChannelsOwnWindows)
{
    ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
    CVoiceChannelChatMainWnd* pDlg = CVoiceChannelChatMainWnd::Existing();
    pDlg->HideEnterWaitBox();
    CRecordingOwnedWindow first, second;
    AddChannelOwnedWindow(first);
    AddChannelOwnedWindow(second);
    // The second registration of the same window is deliberate. The exit must still tell it once,
    // so its record is expected to hold 88001 a single time.
    AddChannelOwnedWindow(first);
    ClientRollDiceWindows().Invite(7);
    HWND hBox = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        // The handle is cleared at every round of the pump, so that a box seen earlier and gone
        // since is not taken for one that is up now.
        hBox = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND hWnd, LPARAM lParam) {
            // Zeroed so that a window without a title compares as an empty text and not as
            // whatever was on the stack.
            wchar_t szText[64] = {};
            ::GetWindowTextW(hWnd, szText, 64);
            if (::IsWindowVisible(hWnd) && std::wstring(szText) == L"Vorna提示")
                *reinterpret_cast<HWND*>(lParam) = hWnd;
            // This callback goes through all of the thread's windows, so the last match is kept.
            // FindWaitBox stops at the first one instead.
            return TRUE;
        }, reinterpret_cast<LPARAM>(&hBox));
        return hBox != nullptr;
    })) << "the dice invitation is up";

    pDlg->ExitVoiceChannel(false);
    // The exit leaves the model with channel id 0, as the exit button's test shows. A recorded
    // 88001 therefore proves that the windows were told while the id was still there.
    EXPECT_EQ((std::vector<uint64_t>{88001}), first.m_closedFor) << "once, for the channel left, before the model is emptied";
    EXPECT_EQ((std::vector<uint64_t>{88001}), second.m_closedFor);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hBox) || !::IsWindowVisible(hBox); })) << "the invitation is ended";
    // A direct second round, for another id, finds the recorders gone from the list. The count of
    // one would grow to two if the removal in CloseForChannelExit had not held.
    CloseChannelOwnedWindows(1);
    EXPECT_EQ(1u, first.m_closedFor.size()) << "a closed window is no longer told";
}

// The window over a voice manager whose engine the test scripts.
class VoiceChannelStatusRow : public VoiceChannelWindow {
protected:
    // The engine has to exist and hold its volume before the window is shown, because the slider
    // takes its first position from it. With 5000 at the engine and a step of 10.0 the slider
    // starts at 5000 / 10 = 500, the number the other tests count from.
    void SetUp() override
    {
        VoiceChannelWindow::SetUp();
        m_pVoice.reset(new CVoiceManager(m_devices, m_engines));
        m_pVoice->EnsureEngine();
        // The tests script the engine through m_pLast, so a factory that made none must stop the
        // setup here, before the pointer is used.
        ASSERT_NE(nullptr, m_engines.m_pLast);
        m_engines.m_pLast->m_dOutputStep = 10.0;
        m_engines.m_pLast->m_nOutputVolume = 5000;
        m_pModel->m_dwScore = 77;
        ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
        m_pDlg = CVoiceChannelChatMainWnd::Existing();
        m_pDlg->HideEnterWaitBox();
    }
    // The base class destroys the window first, while the voice manager its status row reads is
    // still alive. Only then does the manager go, ahead of the devices and the engine factory it
    // was built with.
    void TearDown() override
    {
        VoiceChannelWindow::TearDown();
        m_pVoice.reset();
    }
    std::wstring Label(UINT nID)
    {
        CString text;
        m_pDlg->GetDlgItem(nID)->GetWindowText(text);
        return static_cast<LPCWSTR>(text);
    }

    // The order of these members is the order of their dependence: the device manager is built
    // over the sound system, and the voice manager over the devices and the factory. C++ destroys
    // them in reverse, so each one outlives its user.
    CFakeSoundSystem m_system;
    CVoiceDeviceMgr m_devices{m_system};
    CScriptedEngineFactory m_engines;
    std::unique_ptr<CVoiceManager> m_pVoice;
    CVoiceChannelChatMainWnd* m_pDlg = nullptr;
};

// The timer messages are sent straight to the window with their ids, so each check runs at once
// and the test does not depend on the clock. The scripted link delay takes the row from no link
// through a slow one to a good one.
TEST_F(VoiceChannelStatusRow, TheLabelsWaitForTheLinkAndTheIconFollowsItsDelay)
{
    CChannelStatusRow& row = m_pDlg->StatusRow();
    m_pDlg->SendMessage(WM_TIMER, CVoiceChannelChatMainWnd::TIMER_NET_ICON, 0);
    EXPECT_EQ(NET_STATE_NONE, row.NetState());
    EXPECT_TRUE(m_pVoice->IsLinkTimerRunning()) << "the voice manager polls the missing link";
    EXPECT_EQ(L"正在连接...", Label(CChannelStatusRow::IDC_SCORE));
    EXPECT_EQ(L"", Label(CChannelStatusRow::IDC_POPULARITY));

    // A delay of 600 is told as slow and the 100 set further down as good. The score label then
    // shows the 77 that the fixture put into the model before the window was opened.
    m_engines.m_pLast->m_nLinkDelay = 600;
    m_pDlg->SendMessage(WM_TIMER, CVoiceChannelChatMainWnd::TIMER_NET_ICON, 0);
    EXPECT_EQ(NET_STATE_SLOW, row.NetState());
    EXPECT_EQ(L"总积分：77", Label(CChannelStatusRow::IDC_SCORE)) << "without waiting for the rank timer";
    EXPECT_EQ(L"人气排名：一般", Label(CChannelStatusRow::IDC_POPULARITY));

    // The poll checks the link every fourth tick while it is up.
    m_engines.m_pLast->m_nLinkDelay = 100;
    m_pVoice->OnLinkTick();
    // One tick fewer than a check needs: with four ticks to a check, three are sent and the icon
    // must still say slow. The single tick after the loop is the fourth and brings the change.
    for (int n = 0; n < CVoiceChannelChatMainWnd::kPollTicksPerCheck - 1; ++n)
        m_pDlg->SendMessage(WM_TIMER, CVoiceChannelChatMainWnd::TIMER_LINK_POLL, 0);
    EXPECT_EQ(NET_STATE_SLOW, row.NetState());
    m_pDlg->SendMessage(WM_TIMER, CVoiceChannelChatMainWnd::TIMER_LINK_POLL, 0);
    EXPECT_EQ(NET_STATE_GOOD, row.NetState());
}

// A step goes to the slider first and from there to the engine: 500 + 200 = 700, which is 7000 at
// the engine. The free function gets no window from the caller and finds the open one by itself.
TEST_F(VoiceChannelStatusRow, TheBuddyListsVolumeHotKeysMoveTheSpeakerByTwoHundred)
{
    CChannelStatusRow& row = m_pDlg->StatusRow();
    StepChannelSpeakerVolume(200);
    EXPECT_EQ(700, row.GetSpeakerVolume());
    EXPECT_EQ(7000, m_engines.m_pLast->m_nOutputVolume);
    // From 700 the five steps give 500, 300, 100 and then 0 twice. Without the lower bound the
    // last value would be -300.
    for (int i = 0; i < 5; ++i)
        StepChannelSpeakerVolume(-200);
    EXPECT_EQ(0, row.GetSpeakerVolume()) << "never below the slider's range";
}

TEST_F(VoiceChannelStatusRow, TheSoundControlsReadAndSetTheEngine)
{
    CChannelStatusRow& row = m_pDlg->StatusRow();
    EXPECT_EQ(500, row.GetSpeakerVolume()) << "the slider shows the engine's volume";
    EXPECT_EQ(665u, row.SpeakerIcon());
    // A value past the upper end is cut to 1000 before it is turned into the engine's scale, so
    // the engine gets 10000 and not 12000.
    row.SetSpeakerVolume(1200);
    EXPECT_EQ(1000, row.GetSpeakerVolume());
    EXPECT_EQ(10000, m_engines.m_pLast->m_nOutputVolume);

    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // One click has to change three things together: the flag kept with the user, the engine's
    // mute and the icon on the row. The test looks at each, since a change to one alone would
    // leave the display and the sound apart.
    m_pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(CChannelStatusRow::IDC_SPEAKER_MUTE, BN_CLICKED), 0);
    EXPECT_EQ(1, pMe->m_bySpeakerMuted);
    EXPECT_TRUE(m_engines.m_pLast->m_bMuted);
    EXPECT_EQ(492u, row.SpeakerIcon());
    // The boost bit is set before the click because the microphone's icon depends on both states;
    // 714 is the one for muted and boosted.
    pMe->m_sysSet.voiceChannelSet.dwOptionBits = 0x40;
    m_pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(CChannelStatusRow::IDC_MIC_MUTE, BN_CLICKED), 0);
    EXPECT_EQ(1, pMe->m_byMicMuted);
    EXPECT_TRUE(m_engines.m_pLast->m_bMicMuted);
    EXPECT_EQ(714u, row.MicIcon()) << "muted with the boost on";
}

// The karaoke engine applies the user's kept volume at every entry: a
// speaker volume set there, from the slider or the hot keys, is the one
// his settings keep and his settings file holds. The channel engine's
// leaves both alone.
TEST_F(VoiceChannelStatusRow, TheKaraokeEnginesSpeakerVolumeIsKeptAndSaved)
{
    // A user of this test alone: the programs share the users' folder.
    const uint32_t kUser = 3917;
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    pMe->m_id = kUser;
    // CreateDirectoryW makes one level at a time, so the common folder comes before the user's
    // own. An existing folder is no obstacle, and the results are ignored. The file itself is
    // deleted so that a volume left by an earlier run cannot be read back as this run's.
    const std::wstring ini = GetMainCharSettingPath(kUser);
    ::CreateDirectoryW((CFileHelper::GetModuleDir() + L"users").c_str(), nullptr);
    ::CreateDirectoryW(ini.substr(0, ini.find_last_of(L'\\')).c_str(), nullptr);
    ::DeleteFileW(ini.c_str());
    // Loads the settings into a fresh object, so the value comes from the file and not from the
    // user in memory. The test compares both, because a volume could be kept without being saved.
    auto stored = [&] {
        CMainCharBase again;
        again.m_id = kUser;
        LoadMainCharSetting(again);
        return again.m_sysSet.voiceChannelSetExtra.dwValue;
    };
    // The logon's first load makes the file of this version.
    ASSERT_EQ(1000u, stored());
    // Memory and file start from the same 1000, so that any later difference comes from the slider
    // or the hot keys.
    pMe->m_sysSet.voiceChannelSetExtra.dwValue = 1000;
    const HWND hSlider = m_pDlg->GetDlgItem(CChannelStatusRow::IDC_SPEAKER_SLIDER)->GetSafeHwnd();
    // TBM_SETPOS moves the thumb without telling the parent window. The scroll message is
    // therefore sent by hand, with the code in the low word, the position in the high word and the
    // slider's handle in lParam, as a drag by the user would do it.
    auto slide = [&](int nPos) {
        ::SendMessageW(hSlider, TBM_SETPOS, TRUE, nPos);
        m_pDlg->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, nPos), reinterpret_cast<LPARAM>(hSlider));
    };

    slide(300);
    EXPECT_EQ(3000, m_engines.m_pLast->m_nOutputVolume);
    EXPECT_EQ(1000u, pMe->m_sysSet.voiceChannelSetExtra.dwValue) << "the channel engine keeps nothing";
    EXPECT_EQ(1000u, stored()) << "nor saves";

    // Type 2 is the engine whose volume is kept. After the switch m_pLast stands for the engine
    // now in use, so the step of 10.0 has to be set on it before the slider's numbers can be
    // compared: 400 becomes 4000.
    m_pVoice->SwitchEngine(2);
    ASSERT_EQ(2, m_pVoice->GetEngineType());
    m_engines.m_pLast->m_dOutputStep = 10.0;
    slide(400);
    EXPECT_EQ(4000, m_engines.m_pLast->m_nOutputVolume);
    EXPECT_EQ(4000u, pMe->m_sysSet.voiceChannelSetExtra.dwValue);
    EXPECT_EQ(4000u, stored());
    // The step starts from the slider's 400, and 400 - 200 = 200 gives 2000. The hot keys do not
    // pass through WM_HSCROLL, so this checks that the keeping and saving do not hang on that
    // message.
    StepChannelSpeakerVolume(-200);
    EXPECT_EQ(2000u, pMe->m_sysSet.voiceChannelSetExtra.dwValue) << "the hot keys' step is kept too";
    EXPECT_EQ(2000u, stored());
    ::DeleteFileW(ini.c_str());
}

// Follows one window through its life: opened behind the wait box, released, shown again, compared
// with the reference picture and left with the exit button. The server's script is set before the
// connection is made, so the expected command is in place whenever the request arrives.
TEST_F(VoiceChannelWindow, TitledFrameLeavesWithTheExitButton)
{
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    server.Expect(13, 39);
    ASSERT_TRUE(m_rig.Connect(server.GetPort()));

    ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
    CVoiceChannelChatMainWnd* pDlg = CVoiceChannelChatMainWnd::Existing();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    EXPECT_TRUE(pDlg->IsEnterWaitBoxShown()) << "a new window waits for the entry";
    // The box blocks the window by disabling it, and hiding the box must enable it again. A window
    // left disabled would take no input from the user.
    EXPECT_FALSE(pDlg->IsWindowEnabled());
    pDlg->HideEnterWaitBox();
    EXPECT_FALSE(pDlg->IsEnterWaitBoxShown());
    EXPECT_TRUE(pDlg->IsWindowEnabled());
    CString title;
    pDlg->GetWindowText(title);
    EXPECT_STREQ(L"[88001]演示-(双线)", static_cast<LPCWSTR>(title));
    CRect rc;
    pDlg->GetWindowRect(&rc);
    EXPECT_EQ(CSize(820, 650), rc.Size());
    struct Tool {
        int nCommand;
        BYTE byStyle;
    };
    const Tool kTools[] = {{33262, 0}, {33263, BTNS_DROPDOWN}, {33264, 0}, {33265, BTNS_DROPDOWN}, {33266, BTNS_WHOLEDROPDOWN}};
    ASSERT_EQ(5, pDlg->ToolBar().GetButtonCount());
    for (int n = 0; n < 5; ++n) {
        TBBUTTON tb = {};
        pDlg->ToolBar().GetButton(n, &tb);
        EXPECT_EQ(kTools[n].nCommand, tb.idCommand) << n;
        // Only the two drop-down bits are compared; other style bits of a button may change
        // without breaking the test.
        EXPECT_EQ(kTools[n].byStyle, tb.fsStyle & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN)) << n;
    }
    EXPECT_EQ(pDlg, CVoiceChannelChatMainWnd::Existing()) << "a second call shows the same window";
    ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
    EXPECT_FALSE(pDlg->IsEnterWaitBoxShown()) << "only a new window shows the box";

    // The capture is tried again under the message pump until Take accepts it, so pending paint
    // messages are handled before the picture is compared.
    CSettledCapture capture;
    ASSERT_TRUE(PumpUntil([&] { return capture.Take(pDlg->m_hWnd); }));
    EXPECT_TRUE(MatchesReference(capture.Shot(), L"VoiceChannelFrame", {8, 40}));

    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHANNEL_EXIT, BN_CLICKED), 0);
    // No pump is needed here: the window is gone by the time the click's message returns. The wait
    // box's cancel differs and is waited for.
    EXPECT_EQ(nullptr, CVoiceChannelChatMainWnd::Existing()) << "the window went";
    EXPECT_EQ(0u, m_pModel->GetChannelID()) << "the model is emptied";
    ASSERT_TRUE(server.WaitDone()) << server.GetError();
    // The network service stamps the time between the head and the id.
    const std::string record = server.Received().at(0);
    const uint64_t qwID = 88001;
    // 13 and 39 are 0x0D and 0x27. Two bytes of command and four of time put the channel id at
    // offset 6, where 88001 lies lowest byte first as C1 57 01 and five zeros.
    EXPECT_EQ(std::string("\x0D\x27", 2), record.substr(0, 2));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&qwID), 8), record.substr(6, 8));
    EXPECT_EQ(820, m_pUser->m_nVoiceChannelPosX) << "the size is kept for the next window";
    EXPECT_EQ(650, m_pUser->m_nVoiceChannelPosY);
}

// Cancel must end the entry locally. The server is given no script at first, and the absence of a
// request is proved by a probe sent afterwards on the same connection.
TEST_F(VoiceChannelWindow, TheWaitBoxCancelLeavesWithoutARequest)
{
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(m_rig.Connect(server.GetPort()));
    ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
    CVoiceChannelChatMainWnd* pDlg = CVoiceChannelChatMainWnd::Existing();
    ASSERT_TRUE(pDlg->IsEnterWaitBoxShown());
    HWND hBox = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindWaitBox, reinterpret_cast<LPARAM>(&hBox));
    ASSERT_NE(nullptr, hBox);
    // The box is owned by the channel window, which keeps it above that window on the screen.
    EXPECT_EQ(pDlg->m_hWnd, ::GetWindow(hBox, GW_OWNER));
    ::SendMessageW(hBox, WM_COMMAND, MAKEWPARAM(IDC_WAITING_CANCEL, BN_CLICKED), 0);
    // The window outlives the cancel message for a moment, so the test pumps until it is gone
    // before it looks at the model.
    EXPECT_TRUE(PumpUntil([] { return CVoiceChannelChatMainWnd::Existing() == nullptr; })) << "the window went";
    EXPECT_EQ(0u, m_pModel->GetChannelID());
    // A record sent after the cancel would come before this one.
    server.Expect(3, 34);
    const stNullUserCmd probe(3, 34);
    CClientNetService::GetSingleton()->NetSendCommand(&probe, sizeof(probe));
    ASSERT_TRUE(server.WaitDone()) << server.GetError();
    EXPECT_EQ(1u, server.Received().size()) << "no leave request went";
}

// The first half fires the rank timer by hand and reads the request; the second shows that the
// close button and the exit button differ. Closing hides the window and leaves the model in
// channel 88001, so the next show call brings the same window back.
TEST_F(VoiceChannelWindow, TheRankTimerAsksAndTheCloseButtonOnlyHides)
{
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    server.Expect(13, 102);
    ASSERT_TRUE(m_rig.Connect(server.GetPort()));
    ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
    CVoiceChannelChatMainWnd* pDlg = CVoiceChannelChatMainWnd::Existing();
    pDlg->HideEnterWaitBox();

    pDlg->SendMessage(WM_TIMER, CVoiceChannelChatMainWnd::TIMER_RANK, 0);
    ASSERT_TRUE(server.WaitDone()) << server.GetError();
    const std::string record = server.Received().at(0);
    // The frame pads the 18 bytes to whole words.
    ASSERT_GE(record.size(), 18u) << HexOf(record);
    const uint64_t qwID = 88001;
    const uint32_t dwKind = 1;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&qwID), 8), record.substr(6, 8));
    // The id fills bytes 6 to 13 and the kind bytes 14 to 17, which makes 18. The length was
    // asserted before this because substr throws when its start lies past the end.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&dwKind), 4), record.substr(14, 4));

    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(CSkinDialog::IDC_CLOSE_BUTTON, BN_CLICKED), 0);
    EXPECT_EQ(pDlg, CVoiceChannelChatMainWnd::Existing()) << "closing keeps the window";
    EXPECT_FALSE(pDlg->IsWindowVisible());
    EXPECT_EQ(88001u, m_pModel->GetChannelID()) << "and the user in the channel";
    ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
    EXPECT_TRUE(pDlg->IsWindowVisible());
}

// The model of the voice tests with me in the hall and the owner (user 1)
// beside me; every member's nickname is "nick".
class ChannelMessageArea : public ::testing::Test {
protected:
    // The fixture member is built before SetUp runs, so the model and the main character are there
    // when the window opens. Only the user parameters have to be made here, and TearDown removes
    // just those after the window.
    void SetUp() override
    {
        LoadAppResources();
        ::LoadLibraryW(L"Smileset.dll");
        CUserParameter* pUser = CUserParameter::NewInstance();
        pUser->m_nVoiceChannelPosX = 820;
        pUser->m_nVoiceChannelPosY = 650;
        ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
        m_pDlg = CVoiceChannelChatMainWnd::Existing();
        ASSERT_TRUE(m_pDlg && m_pDlg->GetSafeHwnd());
        m_pDlg->HideEnterWaitBox();
    }
    void TearDown() override
    {
        if (CVoiceChannelChatMainWnd* pDlg = CVoiceChannelChatMainWnd::Existing())
            pDlg->DestroyWindow();
        CUserParameter::RemoveInstance();
    }
    CWYIMShowRichEdit& View() { return m_pDlg->RightPane().m_view; }
    // Gives the text with the same positions the view uses, so that an index found in it can be
    // handed to ColourAt or compared with a link's start. In "ab\r\ncd" the c stands at 4, but the
    // view counts it at 3; dropping the line feed makes the two agree.
    std::wstring FlatText()
    {
        const int nLength = View().GetWindowTextLength();
        std::wstring text(static_cast<size_t>(nLength) + 1, L'\0');
        View().GetWindowText(&text[0], nLength + 1);
        text.resize(static_cast<size_t>(nLength));
        // The view counts a line's end as one character.
        for (size_t n = text.find(L"\r\n"); n != std::wstring::npos; n = text.find(L"\r\n", n))
            text.erase(n + 1, 1);
        return text;
    }
    // Selects the one character at nPos and asks for its format, so the answer cannot mix two
    // runs. The selection stays changed afterwards, which is why the picture in the event line
    // test is taken before any colour is read.
    COLORREF ColourAt(long nPos)
    {
        View().SetSel(nPos, nPos + 1);
        CHARFORMATW cf = {};
        cf.cbSize = sizeof(cf);
        View().GetSelectionCharFormat(cf);
        return cf.crTextColor;
    }
    // Finds the first link that carries the user's id. The pointer leads into the view's own
    // links, so it must not be kept across a change that removes the link; removing the member
    // from the model leaves the link alone.
    const CWYIMShowRichEdit::stLinkInfo* LinkTo(uint32_t dwUserID)
    {
        for (const auto& entry : View().Links()) {
            if (entry.second.dwParam == dwUserID)
                return &entry.second;
        }
        return nullptr;
    }
    // Builds the notice that a rich edit gives for a mouse message over a link, so no real mouse
    // position is needed. The range runs from the link's start to one past its last character, and
    // nMessage chooses which button is acted.
    void Click(const CWYIMShowRichEdit::stLinkInfo& info, UINT nMessage = WM_LBUTTONUP)
    {
        ENLINK link = {};
        link.msg = nMessage;
        link.chrg.cpMin = info.nStart;
        link.chrg.cpMax = info.nStart + info.nLength;
        View().SendMessage(WM_FREEUI_RE_NOTIFY, EN_LINK, reinterpret_cast<LPARAM>(&link));
    }

    channel_fixture::CChannelFixture m_fixture;
    CVoiceChannelChatMainWnd* m_pDlg = nullptr;
};

TEST_F(ChannelMessageArea, EventLinesAreRunsInTheirColoursWithMemberLinks)
{
    using namespace channel_fixture;
    m_pDlg->EventLines().ShowTextSpeedTips(5, kOwner);
    m_pDlg->ShowChannelRestored();
    const std::wstring text = FlatText();
    const std::wstring speed = L"管理员【nick】1将当前频道的文字聊天速度设置为每5秒可以说一句话。";
    const size_t nSpeed = text.find(speed);
    ASSERT_NE(std::wstring::npos, nSpeed) << appWideToAnsi(text, CP_UTF8);
    const std::wstring restored = L"由于网络异常，系统自动对频道进行了恢复，当前频道已经可以正常使用。";
    const size_t nRestored = text.find(restored);
    ASSERT_NE(std::wstring::npos, nRestored);
    EXPECT_LT(nSpeed, nRestored) << "each line goes to the end";
    // The character just before the text is the line's icon, which takes one place, so the end of
    // the previous line stands two places before it.
    EXPECT_EQ(L'\r', text.at(nRestored - 2)) << "a line of its own after its icon";
    CSettledCapture capture;
    ASSERT_TRUE(PumpUntil([&] { return capture.Take(m_pDlg->RightPane().m_hWnd); }));
    EXPECT_TRUE(MatchesReference(capture.Shot(), L"ChannelEventLines", {8, 40}));

    EXPECT_EQ(static_cast<COLORREF>(CChannelEventLines::kGrey), ColourAt(static_cast<long>(nSpeed)));
    EXPECT_EQ(RGB(255, 0, 255), ColourAt(static_cast<long>(nRestored)));

    const CWYIMShowRichEdit::stLinkInfo* pOwner = LinkTo(kOwner);
    ASSERT_NE(nullptr, pOwner);
    EXPECT_EQ(L"1", pOwner->strText);
    // The nine characters in front of the id are "管理员【", which is four, the four letters of the
    // nickname and "】". The link covers the id alone, not the name.
    EXPECT_EQ(static_cast<long>(nSpeed + 9), pOwner->nStart) << "the id after the manager's name";
    EXPECT_EQ(1, pOwner->nLength);
    EXPECT_EQ(1u, View().Links().size()) << "the restored line has no link";
}

TEST_F(ChannelMessageArea, AMemberLinkClickedTellsOfAMemberWhoLeftAndIgnoresMyOwnID)
{
    using namespace channel_fixture;
    m_fixture.MainChar().m_sysSet.voiceChannelSet.dwOptionBits = 0x02;
    m_pDlg->EventLines().MemberEnterMyChannel(m_fixture.Member(kMe), kMe);
    m_pDlg->EventLines().MemberEnterMyChannel(m_fixture.Member(kGeneral), kGeneral);
    EXPECT_NE(std::wstring::npos, FlatText().find(L"【nick】2进入频道频道大厅。"));
    const CWYIMShowRichEdit::stLinkInfo* pMine = LinkTo(kMe);
    const CWYIMShowRichEdit::stLinkInfo* pGeneral = LinkTo(kGeneral);
    ASSERT_TRUE(pMine && pGeneral);

    // One answer is prepared although the first two clicks must open nothing. Only the click after
    // the member's removal may use it.
    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    Click(*pMine);
    Click(*pGeneral);
    EXPECT_TRUE(boxes.Shown().empty()) << "my own id starts nothing; a member present gets a whisper";
    m_fixture.Model().RemoveMember(kGeneral);
    // The same link is clicked again. It belongs to the text, which still stands, so the handler
    // has to ask the model at the time of the click whether the member is present.
    Click(*pGeneral);
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"对方已经离开了频道，不能进行频道私聊。", boxes.Shown()[0].text);
    EXPECT_EQ(L"Vorna提示", boxes.Shown()[0].caption);
}

// Roles taken and given and bans, as the window tells them: a visitor
// reads nothing of others' roles but the model changes; my last role
// taken clears my current channel; a refused grant is a box.
TEST_F(ChannelMessageArea, RolesAndBansAreToldAsTheReaderMaySeeThem)
{
    using namespace channel_fixture;
    CVoiceChannel& model = m_fixture.Model();
    m_pDlg->ReturnDelMemberPower(kOwner, kHallManager, 1, 0);
    EXPECT_EQ(POWER_MEMBER, m_fixture.Member(kHallManager)->byPower);
    EXPECT_EQ(0, model.m_hall.GetPower(kHallManager));
    EXPECT_EQ(std::wstring::npos, FlatText().find(L"大厅管理员")) << "a visitor is not told";

    m_fixture.Member(kMe)->byPower = POWER_GUEST;
    // A current channel is set beforehand so that the 0 expected below can only come from the loss
    // of my last role.
    m_fixture.MainChar().SetCurrentChannel("x", kChannelID);
    m_pDlg->ReturnDelMemberPower(kOwner, kMe, 1, 0);
    EXPECT_EQ(POWER_VISITOR, m_fixture.Member(kMe)->byPower);
    EXPECT_EQ(0u, m_fixture.MainChar().m_curChannelID) << "my last role went";
    EXPECT_NE(std::wstring::npos, FlatText().find(L"您被管理员【nick】1撤消了嘉宾资格。")) << appWideToAnsi(FlatText(), CP_UTF8);

    // The role is put in both places that hold it, the hall's list and my member record, to make
    // me a reader who is told about the roles of others.
    model.m_hall.SetPower(kMe, POWER_GENERAL_MANAGER);
    m_fixture.Member(kMe)->byPower = POWER_GENERAL_MANAGER;
    m_pDlg->ReturnDelMemberPower(kOwner, kGeneral, 1, 0);
    EXPECT_NE(std::wstring::npos, FlatText().find(L"管理员【nick】1撤消了【nick】2的频道总管资格。"));
    // The member whose state changed comes first and the actor second, and the new state before
    // the old. Swapping the first two would turn the line round: here 2 forbids 1 to speak.
    m_pDlg->OnMemberStateChange(m_fixture.Member(kOwner), kGeneral, MEMBER_STATE_VOICE_FORBIDDEN, MEMBER_STATE_NORMAL);
    EXPECT_NE(std::wstring::npos, FlatText().find(L"管理员【nick】2禁止【nick】1发言。"));
    // The ban is given in seconds and told in whole minutes, so 90 becomes 1.
    m_pDlg->MemberBeKicked(kOwner, kVisitor, 0, "", 90);
    EXPECT_NE(std::wstring::npos, FlatText().find(L"【nick】8被管理员【nick】1踢出了【】频道，[1]分钟内无法进入。"))
        << appWideToAnsi(FlatText(), CP_UTF8);

    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    stChannelMaster master;
    master.dwUserID = kVisitor;
    master.byPower = POWER_MEMBER;
    m_pDlg->NotifySetMemberPower(kOwner, master, 5);
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"人数已满，提升会员失败!", boxes.Shown()[0].text);

    m_pDlg->ReturnExitResidentGuild(kSubManager);
    EXPECT_EQ(POWER_VISITOR, m_fixture.Member(kSubManager)->byPower);
    EXPECT_TRUE(model.HasNoPower(kSubManager)) << "leaving his guild takes every role";

    boxes.Then(IDCANCEL).Then(IDOK);
    m_pDlg->OnAddUserToBlackListReturn(kVisitor, 1);
    m_pDlg->OnAddUserToBlackListReturn(kVisitor, 3);
    // Shown() keeps collecting over the test: the refused grant's box is entry 0 and the two
    // blacklist boxes are entries 1 and 2. Of the first blacklist box only the beginning is
    // compared.
    ASSERT_EQ(3u, boxes.Shown().size());
    EXPECT_EQ(0u, boxes.Shown()[1].text.find(L"黑名单人数已达上限"));
    EXPECT_EQ(L"操作失败，用户已离开频道！", boxes.Shown()[2].text);
}

TEST_F(ChannelMessageArea, TheOtherClickOnAMemberLinkAsksTheWhisperPanelsMenu)
{
    using namespace channel_fixture;
    m_pDlg->EventLines().ShowTextSpeedTips(5, kGeneral);
    const CWYIMShowRichEdit::stLinkInfo* pGeneral = LinkTo(kGeneral);
    ASSERT_NE(nullptr, pGeneral);
    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    // His member menu tracks until the timer ends it; the whispers show no
    // text cursor meanwhile.
    static bool s_bMenuEnded, s_bViewBusy;
    // Static, because the timer's callback is a plain function pointer and its lambda can capture
    // nothing. For the same reason both flags are reset by assignment before the timer starts.
    static const CWYIMShowRichEdit* s_pWhispers;
    s_bMenuEnded = s_bViewBusy = false;
    s_pWhispers = &m_pDlg->RightPane().m_whisper.m_view;
    // The right click does not return while the menu is tracked, so something has to end the menu
    // from inside its own message loop. A timer without a window does it, since that loop
    // dispatches the timer's messages as well.
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        // The view's flag is read before EndMenu, because it is dropped again once the menu has
        // closed. EndMenu answers FALSE when no menu is active, so a true result also proves that
        // one was open.
        s_bViewBusy = s_pWhispers->m_bNoTextCursor;
        s_bMenuEnded = ::EndMenu() != FALSE;
    });
    Click(*pGeneral, WM_RBUTTONDOWN);
    EXPECT_EQ(kGeneral, m_pDlg->RightPane().m_whisper.MenuTarget());
    EXPECT_TRUE(s_bMenuEnded) << "his menu opened";
    EXPECT_TRUE(s_bViewBusy);
    EXPECT_FALSE(s_pWhispers->m_bNoTextCursor) << "the text cursor is back once it closed";
    m_fixture.Model().RemoveMember(kGeneral);
    Click(*pGeneral, WM_RBUTTONDOWN);
    ::KillTimer(nullptr, nTimer);
    EXPECT_TRUE(boxes.Shown().empty()) << "the menu's click does not whisper";
}

TEST_F(ChannelMessageArea, TheBusWritesTheRestoredAndTheGrabMicLines)
{
    using namespace channel_fixture;
    CAppCommandParser_VoiceAccess access;
    // The answer is false although the line was written, so the return value does not say whether
    // the event had an effect.
    EXPECT_FALSE(access.Parse(VOICEACCESSEVT_RESTORED, 0, 0));
    EXPECT_NE(std::wstring::npos, FlatText().find(L"由于网络异常，系统自动对频道进行了恢复，当前频道已经可以正常使用。"));

    CAppCommandParser_VoiceInfo info;
    stExtraInfoSetCmd cmd;
    cmd.cmd = 26;
    cmd.para = 5;
    cmd.qwChannelID = kChannelID;
    cmd.dwSubChannelID = 0;
    cmd.dwManager = kOwner;
    cmd.dwValue = 0x02;
    cmd.bySuccess = 1;
    m_fixture.Model().m_hall.dwExtraInfo = 0x02;
    // The record only points at cmd. When bySuccess is changed to 0 below, the second Parse sees
    // the refusal through this same record.
    stAppEventRecord record{&cmd, sizeof(cmd)};
    EXPECT_TRUE(info.Parse(VOICEINFOEVT_EXTRA_INFO_SET, reinterpret_cast<WPARAM>(&record), 0));
    EXPECT_NE(std::wstring::npos, FlatText().find(L"管理员【nick】1将当前频道设置为禁止游客抢麦。"))
        << appWideToAnsi(FlatText(), CP_UTF8);

    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    cmd.bySuccess = 0;
    // The whole text is kept for comparison, so a line of any wording written on the refusal would
    // be found.
    const std::wstring before = FlatText();
    EXPECT_TRUE(info.Parse(VOICEINFOEVT_EXTRA_INFO_SET, reinterpret_cast<WPARAM>(&record), 0));
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"设置频道附加信息失败！", boxes.Shown()[0].text);
    EXPECT_EQ(before, FlatText()) << "a refusal writes no line";
}

} // namespace
