// The chat bar under Xvfb: the speak button's text from the key names of
// the layout (read through the input seam, here a naming stand-in) and its
// width, the speak toggle and what it stores, the dice and applications
// menus, the dice request at the scripted server, and the bar's look.
#include "FakeServer/FakeServer.h"
#include "FreeUI/FakeInput.h"
#include "FreeUI/SkinMenu.h"
#include "IM/VoiceChannel/Chat/ChannelChatBarDlg.h"
#include "IM/VoiceChannel/Dice/RollDiceMgrDlg.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/MainConnectionRig.h"
#include "Voice/VoiceChannel.h"
#include "DiceChannel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace dice_channel;

// Names every key by its scan-code word, so a test sees which word was asked.
class CNamingInput : public CFakeInput {
public:
    // Answers with the word it was asked for, printed as eight hex digits, so 0x003C0000 becomes
    // "<003C0000>". No real keyboard layout is consulted, which keeps the captions the same on
    // every machine.
    int GetKeyNameText(LONG lParam, LPWSTR lpString, int cchSize) override
    {
        wchar_t sz[32];
        swprintf(sz, 32, m_bLong ? L"<%08lX-a-long-key-name>" : L"<%08lX>", static_cast<unsigned long>(lParam));
        wcsncpy(lpString, sz, static_cast<size_t>(cchSize));
        return static_cast<int>(wcslen(lpString));
    }
    // Lengthens each name so that a caption passes the 100-pixel limit of the wide button.
    bool m_bLong = false;
};

// Takes the place of the bar's surroundings: menus are inspected instead of opened, so no test
// waits in a menu loop, and the presence and window state are whatever the test sets.
class CRecordingHost : public IChannelChatBarHost {
public:
    void TrackMenu(CSkinMenu& menu, CWnd&, POINT) override
    {
        // Records the entries of the first popup, so 0 means an empty popup and -1 means none at
        // all.
        CMenu* pPopup = menu.GetSubMenu(0);
        m_menus.push_back(pPopup ? static_cast<int>(pPopup->GetMenuItemCount()) : -1);
        // GetMenuState answers with all bits set for a command it cannot find, so this flag tells
        // something only about a menu that holds the rights command.
        m_bRightsGreyed = pPopup && (pPopup->GetMenuState(ID_CHATBAR_DICE_RIGHTS, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    void SetFreeSpeakLevel(int nLevel) override { m_levels.push_back(nLevel); }
    int PresenceState() override { return m_nState; }
    void CloseDiceWindows() override { ++m_nDiceClosed; }
    bool IsChannelWindowOpen() override { return m_bWindowOpen; }

    std::vector<int> m_menus;
    std::vector<int> m_levels;
    bool m_bRightsGreyed = false;
    int m_nState = 6;
    int m_nDiceClosed = 0;
    bool m_bWindowOpen = false;
};

// Builds the word the bar should ask for: scan code from bit 16 up, extended flag in bit 24. Scan
// code 0x53 gives <00530000> plain and <01530000> extended.
std::wstring KeyWord(UINT nVirtualKey, bool bExtended)
{
    wchar_t sz[16];
    const unsigned long lWord = (static_cast<unsigned long>(::MapVirtualKeyW(nVirtualKey, 0)) << 16) | (bExtended ? 1ul << 24 : 0);
    swprintf(sz, 16, L"<%08lX>", lWord);
    return sz;
}

class ChannelChatBar : public ::testing::Test {
protected:
    // The fake input is installed before the bar exists, so the timers the bar sets run on the
    // test's clock. The parent has the bar's size and a white ground, which gives the picture test
    // a fixed background.
    void SetUp() override
    {
        LoadAppResources();
        MakeDiceChannel();
        FreeUISetInput(&m_input);
        // The skin's colours and positions.
        CSkinParameter* pSkin = CSkinParameter::NewInstance();
        wcsncpy(pSkin->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
        LPCWSTR pszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(m_parent.CreateEx(WS_EX_TOPMOST, pszClass, L"", WS_POPUP | WS_CLIPCHILDREN, 100, 100, 560, 28, nullptr, nullptr));
        m_parent.ShowWindow(SW_SHOW);
        ASSERT_TRUE(m_bar.Create(&m_parent));
        m_bar.MoveWindow(0, 0, 560, 28);
        m_bar.ShowWindow(SW_SHOW);
        // Lets the pending paint and size messages through, so each test starts from a bar at
        // rest.
        PumpPending();
    }
    // The child goes before its parent, and both before the fake input is taken out, since closing
    // windows may still stop timers through it. The settings singletons go last, as Set() and
    // Extra() point into them.
    void TearDown() override
    {
        m_bar.DestroyWindow();
        m_parent.DestroyWindow();
        DestroyRollDiceMgrDlg();
        FreeUISetInput(nullptr);
        CSkinParameter::RemoveInstance();
        CMainVoiceChannel::RemoveInstance();
        CMainCharacter::RemoveInstance();
    }
    static stVoiceChannelSysSet& Set() { return CMainCharacter::GetSingleton()->m_sysSet.voiceChannelSet; }
    static stVoiceChannelSysSetExtra& Extra() { return CMainCharacter::GetSingleton()->m_sysSet.voiceChannelSetExtra; }
    std::wstring SpeakCaption()
    {
        CString text;
        m_bar.SpeakButton().GetWindowText(text);
        return std::wstring(text);
    }
    // SendMessage returns after the handler has run, so the stored settings and the caption can be
    // checked on the next line.
    void Click(UINT nID) { m_bar.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }

    CNamingInput m_input;
    // Declared above m_bar, which keeps a pointer to it, so the host is destroyed after the bar.
    CRecordingHost m_host;
    CWnd m_parent;
    CChannelChatBarDlg m_bar{&m_host};
};

// A hot key packs the main key in the low byte and the second key in the next: F2 with Control is
// 0x71 | 0x11 << 8 = 0x1171. The main key is named first.
TEST_F(ChannelChatBar, TheHotKeyIsNamedWithTheExtendedBitOnlyForTheNavigationBlock)
{
    EXPECT_EQ(L"按" + KeyWord(VK_F2, false) + L"说话", CChannelChatBarDlg::SpeakText(CChannelChatBarDlg::SPEAK_HOT_KEY, VK_F2));
    EXPECT_EQ(L"按" + KeyWord(VK_F2, false) + L"+" + KeyWord(VK_CONTROL, false) + L"说话",
              CChannelChatBarDlg::SpeakText(CChannelChatBarDlg::SPEAK_HOT_KEY, VK_F2 | (VK_CONTROL << 8)));
    // Delete and Insert share their scan codes with keys of the number pad, and only the extended
    // bit gets the right name. Print Screen below is asked for without it.
    EXPECT_EQ(L"按" + KeyWord(VK_DELETE, true) + L"说话", CChannelChatBarDlg::SpeakText(CChannelChatBarDlg::SPEAK_HOT_KEY, VK_DELETE));
    EXPECT_EQ(L"按" + KeyWord(VK_INSERT, true) + L"说话", CChannelChatBarDlg::SpeakText(CChannelChatBarDlg::SPEAK_HOT_KEY, VK_INSERT));
    EXPECT_EQ(L"按" + KeyWord(VK_SNAPSHOT, false) + L"说话", CChannelChatBarDlg::SpeakText(CChannelChatBarDlg::SPEAK_HOT_KEY, VK_SNAPSHOT));
    EXPECT_EQ(L"按中键说话", CChannelChatBarDlg::SpeakText(CChannelChatBarDlg::SPEAK_MOUSE, 1));
    // Button 1 is the middle one; 7, which is no known button number, still yields a usable
    // caption, the right button's.
    EXPECT_EQ(L"按右键说话", CChannelChatBarDlg::SpeakText(CChannelChatBarDlg::SPEAK_MOUSE, 7));
}

TEST_F(ChannelChatBar, ATextOfAHundredPixelsOrMoreGivesTheWideButton)
{
    // The width has two steps and does not grow with the text: 99 pixels give 118, while 100 and
    // 240 both give 119.
    EXPECT_EQ(118, CChannelChatBarDlg::SpeakButtonWidth(99));
    EXPECT_EQ(119, CChannelChatBarDlg::SpeakButtonWidth(100));
    EXPECT_EQ(119, CChannelChatBarDlg::SpeakButtonWidth(240));
    m_input.m_bLong = true;
    m_bar.UpdateSpeakButton(CChannelChatBarDlg::SPEAK_HOT_KEY, VK_F2 | (VK_CONTROL << 8), true);
    EXPECT_EQ(119, m_bar.SpeakWidth());
    // With key 0 there is nothing to name, so the caption and width of the call before must
    // survive.
    m_bar.UpdateSpeakButton(CChannelChatBarDlg::SPEAK_HOT_KEY, 0, true);
    EXPECT_EQ(119, m_bar.SpeakWidth()) << "a zero hot key changes nothing";
    EXPECT_NE(std::wstring::npos, SpeakCaption().find(L"a-long-key-name"));
}

// Any talk mode toggles to free speech, and free speech goes back to the mouse or the hot key
// according to byMouseMode. From 0 the clicks give mouse talk, free speech with level 33 sent
// once, and then, with byMouseMode cleared, the hot key.
TEST_F(ChannelChatBar, TheToggleReturnsToTheKindLastChosenAndGivesTheFreeLevel)
{
    Set().dwOptionBits = 0;
    Set().dwSpeakKey = VK_F2;
    Extra().byMouseMode = 1;
    Extra().byMouseButton = 0;
    Extra().byVoiceLevel = 33;
    Click(IDC_CHATBAR_SPEAK);
    EXPECT_EQ(CChannelChatBarDlg::kMouseTalk, Set().dwOptionBits);
    EXPECT_EQ(L"按左键说话", SpeakCaption());
    EXPECT_TRUE(m_host.m_levels.empty());
    Click(IDC_CHATBAR_SPEAK);
    EXPECT_EQ(0u, Set().dwOptionBits);
    EXPECT_EQ(L"自由说话", SpeakCaption());
    EXPECT_EQ(std::vector<int>{33}, m_host.m_levels) << "the free level goes to the engine";
    Extra().byMouseMode = 0;
    Click(IDC_CHATBAR_SPEAK);
    EXPECT_EQ(CChannelChatBarDlg::kHotKeyTalk, Set().dwOptionBits);
    EXPECT_EQ(L"按" + KeyWord(VK_F2, false) + L"说话", SpeakCaption());
}

TEST_F(ChannelChatBar, TheDiceMenuNeedsThePresenceAndTheAppsMenuTheDice)
{
    m_host.m_nState = IMSTATE_OFFLINE;
    m_bar.OpenDiceMenu();
    // Nothing was recorded, not even -1, so the host was not asked to track a menu.
    EXPECT_TRUE(m_host.m_menus.empty()) << "no dice menu while offline";
    m_host.m_nState = 6;
    m_bar.OpenDiceMenu();
    ASSERT_EQ(std::vector<int>{2}, m_host.m_menus);
    EXPECT_TRUE(m_host.m_bRightsGreyed) << "a visitor may not set the rights";
    // Changes my live member record. The next opening must reflect it, so the rights entry has to
    // be worked out anew each time the menu opens.
    CMainVoiceChannel::GetSingleton()->GetMyMember()->byPower = POWER_SUB_MANAGER;
    m_host.m_menus.clear();
    m_bar.OpenDiceMenu();
    EXPECT_FALSE(m_host.m_bRightsGreyed) << "a sub-channel manager may";
    m_host.m_menus.clear();
    m_bar.OpenAppsMenu();
    m_bar.SetRollDiceEnabled(1);
    EXPECT_TRUE(m_bar.AppsButton().IsWindowVisible());
    m_bar.OpenAppsMenu();
    // The extra brackets keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int>{0, 1}), m_host.m_menus) << "empty without the dice";
    m_bar.SetRollDiceEnabled(0);
    EXPECT_FALSE(m_bar.AppsButton().IsWindowVisible());
    // A count of 1 also shows that switching the dice on closed nothing.
    EXPECT_EQ(1, m_host.m_nDiceClosed);
}

TEST_F(ChannelChatBar, TheWhisperButtonBlinksUntilStopped)
{
    m_bar.StartWhisperBlink();
    EXPECT_EQ(CChannelChatBarDlg::kBlinkMs, m_input.Interval(m_bar.m_hWnd, CChannelChatBarDlg::TIMER_WHISPER_BLINK));
    // Runs three blink periods on the fake clock without waiting. The timer is then checked apart
    // from the flag, as a timer left running would go on switching the button.
    m_input.Advance(CChannelChatBarDlg::kBlinkMs * 3);
    m_bar.StopWhisperBlink();
    EXPECT_FALSE(m_input.Armed(m_bar.m_hWnd, CChannelChatBarDlg::TIMER_WHISPER_BLINK));
    EXPECT_FALSE(m_bar.IsBlinking());
}

// The push-to-talk balloon stands over the speak button: moved with the
// window, hidden with it.
TEST_F(ChannelChatBar, TheSpeakHintGoesWithItsButton)
{
    m_host.m_bWindowOpen = true;
    Set().dwOptionBits = CChannelChatBarDlg::kHotKeyTalk;
    m_bar.StartSpeakHint();
    // The balloon appears only after its delay has run out, and the host must report the channel
    // window open.
    m_input.Advance(CChannelChatBarDlg::kSpeakHintMs);
    CBubbleTipsDlg& hint = m_bar.SpeakHint();
    ASSERT_TRUE(hint.GetSafeHwnd() && hint.IsWindowVisible());
    CRect rcFirst;
    hint.GetWindowRect(&rcFirst);
    m_parent.SetWindowPos(nullptr, 250, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_input.Advance(CChannelChatBarDlg::kHintFollowMs);
    CRect rcMoved;
    hint.GetWindowRect(&rcMoved);
    // The parent went from (100, 100) to (250, 300), so the balloon must have moved by 150 and
    // 200. It is a window of its own and catches up at the next follow tick.
    EXPECT_EQ(rcFirst.TopLeft() + CSize(150, 200), rcMoved.TopLeft());
    m_parent.ShowWindow(SW_HIDE);
    m_input.Advance(CChannelChatBarDlg::kHintFollowMs);
    EXPECT_FALSE(hint.IsWindowVisible());
    // With the button hidden there is nothing left to follow, so the same tick that hides the
    // balloon also ends its timer.
    EXPECT_FALSE(m_input.Armed(m_bar.m_hWnd, CChannelChatBarDlg::TIMER_HINT_FOLLOW));
}

TEST_F(ChannelChatBar, TheBarLooksAsDrawn)
{
    // Everything that changes the look is set first: free speech for the caption, the dice for the
    // applications button. The redraw then paints the bar and its children at once, before the
    // capture.
    Set().dwOptionBits = 0;
    m_bar.UpdateSpeakButton(CChannelChatBarDlg::SPEAK_FREE, 0, true);
    m_bar.SetRollDiceEnabled(1);
    m_bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_bar.m_hWnd), L"ChannelChatBar", {40, 600}));
}

// The applications menu's dice opens the manager and asks the server for the
// activities: 122/12 with the channel, my id and my sub-channel widened.
TEST(ChannelChatBarDice, TheDiceRequestCarriesTheChannelMyIDAndMySubChannel)
{
    LoadAppResources();
    MakeDiceChannel();
    {
        // The inner block ends the connection, server and windows before the singletons below it
        // are removed.
        CMainConnectionRig rig;
        CFakeServer server;
        ASSERT_TRUE(server.Start());
        server.Expect(0x7A, 0x0C);
        ASSERT_TRUE(rig.Connect(server.GetPort()));
        CWnd parent;
        LPCWSTR pszClass = AfxRegisterWndClass(0);
        ASSERT_TRUE(parent.CreateEx(0, pszClass, L"", WS_POPUP, 0, 0, 560, 28, nullptr, nullptr));
        // Built without a host, so the dice command has to work for a bar that stands alone.
        CChannelChatBarDlg bar;
        ASSERT_TRUE(bar.Create(&parent));
        bar.SendMessage(WM_COMMAND, ID_CHATBAR_APPS_DICE, 0);
        ASSERT_TRUE(server.WaitDone()) << server.GetError();
        const std::vector<std::string> sent = server.Received();
        ASSERT_EQ(1u, sent.size());
        const std::string& r = sent[0];
        // The fields checked end at byte 26; the request must still be at least 31 bytes long.
        // They are copied out with memcpy because an offset such as 19 is not aligned for a 32-bit
        // read.
        ASSERT_GE(r.size(), 31u);
        EXPECT_EQ(0x7A, static_cast<uint8_t>(r[0]));
        EXPECT_EQ(0x0C, static_cast<uint8_t>(r[1]));
        uint64_t qwChannel = 0;
        uint32_t dwUser = 0, dwSub = 0;
        memcpy(&qwChannel, &r[10], 8);
        memcpy(&dwUser, &r[19], 4);
        memcpy(&dwSub, &r[23], 4);
        EXPECT_EQ(kChannel, qwChannel);
        EXPECT_EQ(kMe, dwUser);
        EXPECT_EQ(static_cast<uint32_t>(kSub), dwSub);
        EXPECT_EQ(0, r[18]);
        // Closed by hand while the connection still stands, the dice manager that the command
        // opened included.
        bar.DestroyWindow();
        parent.DestroyWindow();
        DestroyRollDiceMgrDlg();
    }
    CMainVoiceChannel::RemoveInstance();
    CMainCharacter::RemoveInstance();
}
} // namespace
