// The channel window's broadcasts, dice lines, music and views on the
// screen, over the voice tests' channel with me in the hall: a text
// broadcast's header and body, the voice broadcast's boxes; public rolls
// only from my own room, whisper rolls neither shown nor blinking from a
// black-listed sender, and the whisper panel that waits for a hidden
// window; the music request on the wire, the stereo mix unmuted whatever
// the file dialog gave, the karaoke controls hidden with the mix muted
// when the channel leaves karaoke mode, a refusal's box; the compact view
// of a maximised window restored first, both views against their pictures;
// the channel tip placed beside the head.
#include "FakeServer/FakeServer.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/ChannelFixture.h"
#include "Voice/FakeSoundSystem.h"
#include "Voice/MainConnectionRig.h"
#include "Voice/ScriptedVoiceEngine.h"
#include "Voice/VoiceDeviceMgr.h"
#include "Voice/VoiceManager.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
using namespace channel_fixture;

// The group the whisper test files its sender under. The group's id is what must make the roll
// disappear; the name "black" passed beside it is just a label.
const uint16_t kBlackListGroup = 3;

// Each test gets a real channel window over the scripted engine. Window callbacks only raise the
// counters at the end, so a test can tell how often the window asked for something without those
// other windows existing.
class ChannelBroadcasts : public ::testing::Test {
protected:
    // Resources and singletons come first because the window is built on them. A failed ASSERT
    // here skips the test body, yet TearDown still runs, so TearDown has to cope with a
    // half-finished set-up.
    void SetUp() override
    {
        LoadAppResources();
        ::LoadLibraryW(L"Smileset.dll");
        Singleton<CHeadImageManager>::NewInstance();
        CUserParameter* pUser = CUserParameter::NewInstance();
        pUser->m_nVoiceChannelPosX = 820;
        pUser->m_nVoiceChannelPosY = 650;
        m_pRelations = CRelationManager::NewInstance();
        m_pVoice.reset(new CVoiceManager(m_devices, m_engines));
        // Engine() dereferences m_engines.m_pLast without a check, so the engine has to be there
        // before a test reaches for it.
        m_pVoice->EnsureEngine();
        ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
        m_pDlg = CVoiceChannelChatMainWnd::Existing();
        ASSERT_TRUE(m_pDlg && m_pDlg->GetSafeHwnd());
        m_pDlg->HideEnterWaitBox();
        // The hooks go in after the window is shown, so whatever happened during its creation is
        // not counted. They capture this, and therefore the window must be gone before the fixture
        // is.
        m_pDlg->m_hooks.stopWhisperBlink = [this] { ++m_nBlinkStops; };
        m_pDlg->m_hooks.endVoiceBoard = [this] { ++m_nBoardEnds; };
        m_pDlg->m_hooks.showFreeSpeakButton = [this] { ++m_nFreeSpeak; };
    }
    void TearDown() override
    {
        // Looks the window up again instead of using m_pDlg, which is still null when SetUp
        // stopped early. The window goes first, while the voice manager and the singletons it may
        // use are still alive.
        if (CVoiceChannelChatMainWnd* pDlg = CVoiceChannelChatMainWnd::Existing())
            pDlg->DestroyWindow();
        // Reset by hand: left to the member's destructor, the voice manager would outlive the
        // singletons removed below.
        m_pVoice.reset();
        CRelationManager::RemoveInstance();
        CUserParameter::RemoveInstance();
        Singleton<CHeadImageManager>::RemoveInstance();
    }
    // The length leaves out the terminator, but GetWindowText writes one, so the buffer is a
    // character longer and is cut back afterwards: "abc" gives length 3, a buffer of 4 and a
    // string of 3.
    static std::wstring TextOf(CWYIMShowRichEdit& view)
    {
        const int nLength = view.GetWindowTextLength();
        std::wstring text(static_cast<size_t>(nLength) + 1, L'\0');
        view.GetWindowText(&text[0], nLength + 1);
        text.resize(static_cast<size_t>(nLength));
        return text;
    }
    std::wstring PublicText() { return TextOf(m_pDlg->RightPane().m_view); }
    std::wstring WhisperText() { return TextOf(m_pDlg->RightPane().m_whisper.m_view); }
    CWnd* Control(UINT nID) { return m_pDlg->GetDlgItem(nID); }
    // A missing control counts as not visible. IsWindowVisible also looks at the parents, so a
    // control in a hidden window reads false even when its own style says shown.
    bool Visible(UINT nID) { return Control(nID) && Control(nID)->IsWindowVisible(); }
    bool KaraokeTicked() { return Control(IDC_CHANNEL_KARAOKE)->SendMessage(BM_GETCHECK) == BST_CHECKED; }
    CScriptedVoiceEngine& Engine() { return *m_engines.m_pLast; }
    // Writes the hall's record directly, as if the server had set it, then has the window read it.
    // Only the hall's microphone mode changes; a test that sits in another sub-channel must set
    // that one's mode itself.
    void EnterKaraokeMode(uint8_t byMicMode)
    {
        m_fixture.Model().m_hall.byVoiceFlag = 1;
        m_fixture.Model().m_hall.byVoiceMode = 1;
        m_fixture.Model().m_hall.byMicMode = byMicMode;
        m_pDlg->UpdateChatDlgKaraOK();
    }

    CChannelFixture m_fixture;
    // Order matters here: m_devices is built from m_system, and m_pVoice from m_devices and
    // m_engines, so each stands below what it needs and is destroyed before it.
    CFakeSoundSystem m_system;
    CVoiceDeviceMgr m_devices{m_system};
    CScriptedEngineFactory m_engines;
    std::unique_ptr<CVoiceManager> m_pVoice;
    CRelationManager* m_pRelations = nullptr;
    CVoiceChannelChatMainWnd* m_pDlg = nullptr;
    int m_nBlinkStops = 0, m_nBoardEnds = 0, m_nFreeSpeak = 0;
};

TEST_F(ChannelBroadcasts, TextBroadcastIsAGreyHeadAndABlueBodyCutToItsLength)
{
    const std::string text = "hello world";
    // Length 5 ends in the middle of an 11-character string with no terminator there, so "world"
    // would show up if the text were read as a plain C string.
    m_pDlg->RecvChannelBoardTextMsg(kOwner, text.c_str(), 5);
    const std::wstring shown = PublicText();
    // The match stops at the opening bracket, so the test does not depend on what is written
    // inside it.
    EXPECT_NE(std::wstring::npos, shown.find(L"管理员【nick】1发送【频道广播】：(")) << appWideToAnsi(shown, CP_UTF8);
    EXPECT_NE(std::wstring::npos, shown.find(L"hello"));
    EXPECT_EQ(std::wstring::npos, shown.find(L"world")) << "only the stated length is read";
    // The whole text is compared, so a header without a body would be caught as well.
    m_pDlg->RecvChannelBoardTextMsg(kVisitor + 1000, text.c_str(), 5);
    EXPECT_EQ(shown, PublicText()) << "an actor who is not present writes nothing";
}

// The third argument is the state: 1 and 2 write a start and an end line, 3 and 4 raise a box, 5
// is silent. When the actor is me the line says 您 in place of rank and name.
TEST_F(ChannelBroadcasts, VoiceBroadcastNoticesAndRefusals)
{
    m_pDlg->RecvChannelVoiceBoardNotify(kOwner, nullptr, 1);
    EXPECT_NE(std::wstring::npos, PublicText().find(L"管理员【nick】1正在进行【频道广播】 ("));
    m_pDlg->RecvChannelVoiceBoardNotify(kMe, nullptr, 2);
    EXPECT_NE(std::wstring::npos, PublicText().find(L"您结束了【频道广播】 ("));
    const std::wstring before = PublicText();
    m_pDlg->RecvChannelVoiceBoardNotify(kOwner, nullptr, 5);
    EXPECT_EQ(before, PublicText()) << "state 5 writes nothing";

    // A message box would hold the test until somebody pressed a button, so the answerer must be
    // in place before the first state that raises one.
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    m_pDlg->RecvChannelVoiceBoardNotify(kOwner, nullptr, 3);
    m_pDlg->RecvChannelVoiceBoardNotify(kOwner, nullptr, 4);
    m_pDlg->OpenChannelBoard(m_pDlg, kFirst, 1);
    const auto shown = boxes.Shown();
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(L"您没有权限进行频道广播！", shown[0].text);
    EXPECT_EQ(L"频道广播失败！", shown[1].text);
    // The count covers the whole test, so 1 also means that the start, the end and the missing
    // right did not run the hook.
    EXPECT_EQ(1, m_nBoardEnds) << "a failed voice broadcast ends the broadcast window's";
    EXPECT_EQ(L"您在【first】频道被禁言，不能对【first】进行频道广播！", shown[2].text);
}

TEST_F(ChannelBroadcasts, PublicRollsShowOnlyFromMyRoom)
{
    m_pDlg->RecvChannelChatBarRollDiceMsg(kFirst, 42, 1, 100, kMember, 0, 0);
    EXPECT_EQ(std::wstring::npos, PublicText().find(L"掷出")) << "a roll in another sub-channel";
    m_pDlg->RecvChannelChatBarRollDiceMsg(0, 42, 1, 100, kOwner, 0, 0);
    EXPECT_NE(std::wstring::npos, PublicText().find(L"nick(1) 掷出 42 (1-100)")) << appWideToAnsi(PublicText(), CP_UTF8);
    m_fixture.Member(kGeneral)->byTextRefused = 1;
    m_pDlg->RecvChannelChatBarRollDiceMsg(0, 7, 1, 6, kGeneral, 0, 0);
    // Searches with the number, since the owner's 掷出 42 is already in the view.
    EXPECT_EQ(std::wstring::npos, PublicText().find(L"掷出 7")) << "a sender whose text I refuse";
}

// A whisper has flag 1 and me as receiver. Text, blinking button and unseen counter are checked
// separately, because a dropped roll must leave no trace in any of them.
TEST_F(ChannelBroadcasts, WhisperRollsFromTheBlackListNeitherShowNorBlink)
{
    m_pRelations->AddFriendGroup(kBlackListGroup, "black");
    m_pRelations->AddUserToFriendGroup(kBlackListGroup, kGeneral);
    m_pDlg->RecvChannelChatBarRollDiceMsg(0, 5, 1, 6, kGeneral, 1, kMe);
    EXPECT_EQ(std::wstring::npos, WhisperText().find(L"掷出"));
    EXPECT_FALSE(m_pDlg->RightPane().m_chatBar.IsBlinking());
    EXPECT_EQ(0, m_pDlg->RightPane().m_whisper.UnseenLines());

    // The same roll from a sender outside the group is the counter-check: it shows that the
    // silence above came from the group and not from the roll itself. The unseen counter goes from
    // 0 to 1.
    m_pDlg->RecvChannelChatBarRollDiceMsg(0, 5, 1, 6, kOwner, 1, kMe);
    EXPECT_NE(std::wstring::npos, WhisperText().find(L"nick(1) 掷出 5 (1-6)"));
    EXPECT_TRUE(m_pDlg->RightPane().m_chatBar.IsBlinking()) << "the hidden panel's button blinks";
    EXPECT_EQ(1, m_pDlg->RightPane().m_whisper.UnseenLines());
    EXPECT_TRUE(m_pDlg->RightPane().m_whisper.ListsPartner(kOwner));
}

TEST_F(ChannelBroadcasts, AutoShownWhisperRollWaitsForTheHiddenWindowAndOpensThePanelOnce)
{
    // Replaces all option bits. With this one set the roll below neither blinks nor opens the
    // panel while the window is hidden; the opening is put off until the window is shown again.
    m_fixture.MainChar().m_sysSet.voiceChannelSet.dwOptionBits = 0x20;
    m_pDlg->ShowWindow(SW_HIDE);
    m_pDlg->RecvChannelChatBarRollDiceMsg(0, 3, 1, 6, kOwner, 1, kMe);
    EXPECT_FALSE(m_pDlg->RightPane().m_whisper.IsPanelVisible());
    EXPECT_FALSE(m_pDlg->RightPane().m_chatBar.IsBlinking());
    ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
    EXPECT_TRUE(m_pDlg->RightPane().m_whisper.IsPanelVisible());
    EXPECT_EQ(1, m_nBlinkStops);
    // Closing the panel and showing the window a second time proves that the postponed opening was
    // used up. If it stayed pending, the panel would come back and the stop count would reach 2.
    m_pDlg->RightPane().m_whisper.HidePanel();
    ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
    EXPECT_FALSE(m_pDlg->RightPane().m_whisper.IsPanelVisible()) << "once";
    EXPECT_EQ(1, m_nBlinkStops);
}

TEST_F(ChannelBroadcasts, TickingTheKaraokeBoxAsksToPlayMusic)
{
    CFakeServer server;
    ASSERT_TRUE(server.Start());
    // The expected command is registered before the rig connects, so the server knows what to wait
    // for when the first bytes arrive.
    server.Expect(13, 171);
    CMainConnectionRig rig;
    ASSERT_TRUE(rig.Connect(server.GetPort()));
    // Moving me out of the hall makes the sub-channel in the request tell something: kFirst can
    // only come from my present place. That sub-channel needs queue mode of its own, as
    // EnterKaraokeMode sets the hall's alone.
    m_fixture.Model().MoveMember(kMe, kFirst);
    m_fixture.Model().FindSubChannel(kFirst)->byMicMode = SubChannel::MIC_QUEUE;
    EnterKaraokeMode(SubChannel::MIC_QUEUE);
    ASSERT_TRUE(Visible(IDC_CHANNEL_KARAOKE));
    // BM_SETCHECK changes the tick but sends no notification, so the click is delivered
    // separately. The handler then finds the box as a user's click would have left it.
    Control(IDC_CHANNEL_KARAOKE)->SendMessage(BM_SETCHECK, BST_CHECKED);
    m_pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHANNEL_KARAOKE, BN_CLICKED), 0);
    ASSERT_TRUE(server.WaitDone()) << server.GetError();
    const std::string record = server.Received().at(0);
    // The last field read starts at 14 and is 2 bytes long, hence 16. The channel id takes bytes 6
    // to 13. Both are compared as raw memory, so in the machine's own byte order.
    ASSERT_GE(record.size(), 16u);
    const uint64_t qwID = kChannelID;
    const uint16_t wSub = kFirst;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&qwID), 8), record.substr(6, 8));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&wSub), 2), record.substr(14, 2));
}

TEST_F(ChannelBroadcasts, FreeMicModeRefusesKaraokeAndARefusedRequestUnticks)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    EnterKaraokeMode(SubChannel::MIC_FREE);
    Control(IDC_CHANNEL_KARAOKE)->SendMessage(BM_SETCHECK, BST_CHECKED);
    // Starts unmuted, so the muted mix below is the click's doing and not a leftover.
    Engine().m_bStereoMixMuted = false;
    m_pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHANNEL_KARAOKE, BN_CLICKED), 0);
    EXPECT_TRUE(Engine().m_bStereoMixMuted);
    EXPECT_FALSE(KaraokeTicked());

    // Ticked again because the refusal above has already cleared the box; otherwise the second
    // check would pass without the call doing anything.
    Control(IDC_CHANNEL_KARAOKE)->SendMessage(BM_SETCHECK, BST_CHECKED);
    m_pDlg->CannotPlayMusicTips();
    EXPECT_FALSE(KaraokeTicked());
    const auto shown = boxes.Shown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(L"自由模式下无法进行卡拉OK操作，请切换至麦序模式或主席模式后再进行尝试。", shown[0].text);
    EXPECT_EQ(L"您不在当前麦序或者没有说话的权限，\n暂时无法播放音乐！", shown[1].text);
}

TEST_F(ChannelBroadcasts, ACancelledMusicDialogStillUnmutesAndEndsHotKeyTalk)
{
    int nDialogs = 0;
    // Stands in for the file dialog: it counts the call and returns false, the answer of a user
    // who cancelled.
    m_pDlg->m_chooseMusicFile = [&](CWnd*, std::wstring&) { return ++nDialogs, false; };
    // Two bits are set, 0x48 in all, and 0x40 must remain. Clearing 0x08 alone gives that, while
    // zeroing the whole word would fail the check.
    m_fixture.MainChar().m_sysSet.voiceChannelSet.dwOptionBits = 0x08 | 0x40;
    Engine().m_bStereoMixMuted = true;
    m_pDlg->OpenMusicFile();
    EXPECT_EQ(1, nDialogs);
    EXPECT_FALSE(Engine().m_bStereoMixMuted);
    EXPECT_EQ(0x40u, m_fixture.MainChar().m_sysSet.voiceChannelSet.dwOptionBits) << "push-to-talk by hot key is off";
    EXPECT_EQ(1, m_nFreeSpeak);
}

TEST_F(ChannelBroadcasts, LeavingKaraokeModeHidesTheControlsAndMutesWhileMusicPlays)
{
    EnterKaraokeMode(SubChannel::MIC_QUEUE);
    // The casts give the braced list a single element type; without one the range-for cannot
    // deduce it from a mix of constants and enumerators.
    for (UINT nID : {static_cast<UINT>(IDC_CHANNEL_KARAOKE), static_cast<UINT>(CChannelStatusRow::IDC_SOUND_MIX),
                     static_cast<UINT>(CChannelStatusRow::IDC_RECORD)})
        EXPECT_TRUE(Visible(nID)) << nID;
    // The tick and the open mix stand for music being played. Only the voice mode is then cleared
    // and the voice flag stays 1, so the mode alone has to hide the controls, mute and untick.
    Control(IDC_CHANNEL_KARAOKE)->SendMessage(BM_SETCHECK, BST_CHECKED);
    Engine().m_bStereoMixMuted = false;
    m_fixture.Model().m_hall.byVoiceMode = 0;
    m_pDlg->UpdateChatDlgKaraOK();
    for (UINT nID : {static_cast<UINT>(IDC_CHANNEL_KARAOKE), static_cast<UINT>(CChannelStatusRow::IDC_SOUND_MIX),
                     static_cast<UINT>(CChannelStatusRow::IDC_RECORD)})
        EXPECT_FALSE(Visible(nID)) << nID;
    EXPECT_TRUE(Engine().m_bStereoMixMuted);
    EXPECT_FALSE(KaraokeTicked());
}

TEST_F(ChannelBroadcasts, TheCompactViewShowsTheTreeAndAMaximisedWindowIsRestoredFirst)
{
    m_pDlg->MemberTree().InitMemberListTree(false);
    CSettledCapture classic;
    // A window paints while messages are being handled, so the capture is retried with the pump
    // running until Take accepts it.
    ASSERT_TRUE(PumpUntil([&] { return classic.Take(m_pDlg->m_hWnd); }));
    // Taken before the first switch: the compact view must keep this corner, and the way back must
    // restore this size.
    CRect rcClassic;
    m_pDlg->GetWindowRect(&rcClassic);

    m_pDlg->SwitchView(true);
    CRect rc;
    m_pDlg->GetWindowRect(&rc);
    EXPECT_EQ(250, rc.Width());
    EXPECT_EQ(rcClassic.TopLeft(), rc.TopLeft()) << "the corner stays";
    EXPECT_FALSE(m_pDlg->RightPane().IsWindowVisible());
    EXPECT_FALSE(m_pDlg->StatusRow().m_sliderMic.IsWindowVisible());
    EXPECT_TRUE(Visible(IDC_CHANNEL_VIEW));
    EXPECT_FALSE(m_pDlg->GetStyle() & WS_MAXIMIZEBOX);
    CSettledCapture compact;
    ASSERT_TRUE(PumpUntil([&] { return compact.Take(m_pDlg->m_hWnd); }));
    EXPECT_TRUE(MatchesReference(compact.Shot(), L"VoiceChannelCompact", {8, 40}));

    // The button that stays visible in the compact view is clicked here, so the return runs
    // through the command handler and not through a direct SwitchView call.
    m_pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHANNEL_VIEW, BN_CLICKED), 0);
    EXPECT_FALSE(m_pDlg->IsCompactView()) << "the view button goes back";
    m_pDlg->GetWindowRect(&rc);
    EXPECT_EQ(rcClassic.Size(), rc.Size());
    EXPECT_TRUE(m_pDlg->RightPane().IsWindowVisible());
    CSettledCapture back;
    ASSERT_TRUE(PumpUntil([&] { return back.Take(m_pDlg->m_hWnd); }));
    EXPECT_TRUE(MatchesReference(back.Shot(), L"VoiceChannelClassic", {8, 40}));

    // Last case, from a maximised window: the compact width of 250 must still come out, and the
    // window has to remember that it was maximised, since SwitchView(false) is given no hint of
    // it.
    m_pDlg->ShowWindow(SW_MAXIMIZE);
    m_pDlg->SwitchView(true);
    EXPECT_FALSE(m_pDlg->IsZoomed()) << "restored first";
    m_pDlg->GetWindowRect(&rc);
    EXPECT_EQ(250, rc.Width());
    m_pDlg->SwitchView(false);
    EXPECT_TRUE(m_pDlg->IsZoomed()) << "maximised again in the classic view";
}

// The tip is 265 wide and 145 high, with its top at the head's. A head at 300 leaves room on the
// left, 300 - 265 = 35. At 264 the left edge would be -1, so the tip starts at the head's right
// edge, 310, and ends at 575.
TEST(ChannelHeadTip, PlacedLeftOfTheHeadOrAtItsRightEdge)
{
    EXPECT_EQ(CRect(35, 20, 300, 165), CChannelHeadButton::TipPlaceFor(CRect(300, 20, 346, 66)));
    EXPECT_EQ(CRect(310, 20, 575, 165), CChannelHeadButton::TipPlaceFor(CRect(264, 20, 310, 66)));
}

} // namespace
