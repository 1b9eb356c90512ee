// The channel window's handlers on the screen: the 100 ms poll (timer 7)
// decides the transient mute, my speaking mark and the meter from the
// speak mode, the keys and buttons held, the workstation's lock and my
// right to speak; timer 6's finish of the entry; the favourites menus and
// collecting without the main window's voice panel, the send keys, the
// skin's colours reaching the right pane, the view switch, the help pages,
// the mixers and their notices; the right pane takes typing from its
// message view, limits the input, lays its children out with the font
// bar and the splitters, and flashes the chat bar for a hidden whisper.
#include "FreeUI/FakeInput.h"
#include "FreeUI/SkinMenu.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Notice/WebHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/ChatBase/ChatIds.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Window/ChannelWindowMenuIds.h"
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"
#include "IMLib/Protocol/VoicePanelCmd.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/ChannelFixture.h"
#include "Voice/FakeSoundSystem.h"
#include "Voice/ScriptedVoiceEngine.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/VoiceDeviceMgr.h"
#include "Voice/VoiceManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace channel_fixture;

// Fixture that puts the real channel window over a scripted voice engine, faked input and a faked
// sound system. A test sets the model, the settings, the held keys and the engine's state, sends
// the window a message or calls it, then reads the result from the engine or the window's
// children. Nothing here waits for real time.
class ChannelWindowHandlers : public ::testing::Test {
protected:
    // The order matters: the singletons and both channel categories come first, then the voice
    // manager with its engine, then the window. A failed ASSERT leaves SetUp early and skips the
    // test body, but TearDown still runs, so it has to cope with a window that was not created.
    void SetUp() override
    {
        LoadAppResources();
        ::LoadLibraryW(L"Smileset.dll");
        Singleton<CHeadImageManager>::NewInstance();
        CUserParameter* pUser = CUserParameter::NewInstance();
        // A fixed saved position keeps the window from depending on settings left by another test.
        pUser->m_nVoiceChannelPosX = 820;
        pUser->m_nVoiceChannelPosY = 650;
        m_pCache = CVoiceChannelInfoManager::NewInstance();
        m_pCache->AddCategory(CVoiceChannelInfoManager::CATEGORY_MINE, "mine");
        m_pCache->AddCategory(CVoiceChannelInfoManager::CATEGORY_FAVOURITES, "favourites");
        m_pVoice.reset(new CVoiceManager(m_devices, m_engines));
        // Engine() dereferences the last engine the factory made, so one has to exist before
        // SetLinked or a test touches it.
        m_pVoice->EnsureEngine();
        ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
        m_pDlg = CVoiceChannelChatMainWnd::Existing();
        ASSERT_TRUE(m_pDlg && m_pDlg->GetSafeHwnd());
        m_pDlg->HideEnterWaitBox();
        // The test ticks the poll itself, on a voice link that is up.
        m_pDlg->KillTimer(CVoiceChannelChatMainWnd::TIMER_LINK_POLL);
        SetLinked(true);
    }
    // Sets the link up or down as the voice manager sees it: the engine's delay is 50 for a link
    // and 0 for none, and OnLinkTick makes the manager take the new value at once. The window
    // learns of it only at a later Poll.
    void SetLinked(bool bLinked)
    {
        Engine().m_nLinkDelay = bLinked ? 50 : 0;
        m_pVoice->OnLinkTick();
    }
    void TearDown() override
    {
        // The window goes first, while the voice manager and the singletons it was opened with
        // still exist. Existing() is null when SetUp failed before creating it.
        if (CVoiceChannelChatMainWnd* pDlg = CVoiceChannelChatMainWnd::Existing())
            pDlg->DestroyWindow();
        // Released here by hand, ahead of the singletons below; left to the member's destructor it
        // would outlive them.
        m_pVoice.reset();
        CVoiceChannelInfoManager::RemoveInstance();
        CUserParameter::RemoveInstance();
        Singleton<CHeadImageManager>::RemoveInstance();
    }
    CScriptedVoiceEngine& Engine() { return *m_engines.m_pLast; }
    CVoiceChannelChatRightDlg& Pane() { return m_pDlg->RightPane(); }
    // Four ticks: one check of the slower share whatever the count was.
    void Poll()
    {
        // SendMessage runs the handler before it returns, so all the ticks of one check are done
        // when Poll ends and the caller can read the result without pumping messages.
        for (int n = 0; n < CVoiceChannelChatMainWnd::kPollTicksPerCheck; ++n)
            m_pDlg->SendMessage(WM_TIMER, CVoiceChannelChatMainWnd::TIMER_LINK_POLL, 0);
    }
    std::wstring InputText()
    {
        CString text;
        Pane().m_input.GetWindowText(text);
        return static_cast<LPCWSTR>(text);
    }
    // Takes the child's screen rectangle into the parent's client coordinates, so that the edges
    // of siblings can be compared with each other and with the parent's client area.
    CRect RectIn(CWnd& parent, CWnd& child)
    {
        CRect rc;
        child.GetWindowRect(&rc);
        parent.ScreenToClient(&rc);
        return rc;
    }

    CChannelFixture m_fixture;
    CFakeInput m_input;
    CFakeSoundSystem m_system;
    // Built on m_system, and the voice manager in turn on m_devices and m_engines. Members are
    // constructed in the order declared, so these lines must keep their order.
    CVoiceDeviceMgr m_devices{m_system};
    CScriptedEngineFactory m_engines;
    std::unique_ptr<CVoiceManager> m_pVoice;
    // Not owned: the cache belongs to its singleton and is removed in TearDown, where the window
    // is destroyed too. Both pointers are set in SetUp and dangle after TearDown.
    CVoiceChannelInfoManager* m_pCache = nullptr;
    CVoiceChannelChatMainWnd* m_pDlg = nullptr;
};

// Runs every row on the same window. A row writes all of its inputs, including those that are zero
// or false, so nothing is left over from the row before.
TEST_F(ChannelWindowHandlers, TheSpeakModeAndTheInputDecideTheMuteTheMarkAndTheMeter)
{
    const int kF = 'F';
    struct Case {
        const char* pszCase;
        uint32_t dwBits;
        // A single key stands in the low byte. For a pair the second key goes into the high byte,
        // as in VK_CONTROL << 8 | 'F', and both must be held.
        uint16_t wHotKey;
        uint8_t byButton;
        std::vector<int> held;
        // The lock shuts the microphone for a single key, though the key is down. The row with two
        // keys is locked as well and still opens it, so the lock must not be applied to every hot
        // key alike.
        bool bLocked;
        bool bMayNotSpeak;
        // In free speech the mark needs a level above 20: 21 sets it and 20 does not. With a key
        // or button held the mark follows the key, so the silent row with level 0 still counts as
        // speaking.
        uint8_t byLevel;
        bool bTalkMuted, bSpeaking, bMeterShown;
        // The expected values agree with one step per 25 of input level, rounded down: 21 gives 0,
        // 60 gives 2, 100 gives 4 and 250 gives 10. A muted row hides the segments and expects 0
        // whatever the level.
        uint8_t byMeter;
    };
    const Case kCases[] = {
        {"free speech, level 21", 0, 0, 0, {}, false, false, 21, false, true, true, 0},
        {"free speech, level 20", 0, 0, 0, {}, false, false, 20, false, false, true, 0},
        {"free speech, level 250", 0, 0, 0, {}, false, false, 250, false, true, true, 10},
        {"one key held", 0x08, kF, 0, {kF}, false, false, 100, false, true, true, 4},
        {"one key up", 0x08, kF, 0, {}, false, false, 100, true, false, false, 0},
        {"one key held, silent", 0x08, kF, 0, {kF}, false, false, 0, false, true, true, 0},
        {"one key on a locked desktop", 0x08, kF, 0, {kF}, true, false, 100, true, false, false, 0},
        {"two keys held", 0x08, static_cast<uint16_t>(VK_CONTROL << 8 | kF), 0, {kF, VK_CONTROL}, true, false, 100, false, true, true, 4},
        {"one of two keys held", 0x08, static_cast<uint16_t>(VK_CONTROL << 8 | kF), 0, {kF}, false, false, 100, true, false, false, 0},
        {"right button held", 0x80, 0, 2, {VK_RBUTTON}, false, false, 60, false, true, true, 2},
        {"left button held for the right one", 0x80, 0, 2, {VK_LBUTTON}, false, false, 60, true, false, false, 0},
        {"may not speak", 0, 0, 0, {}, false, true, 100, true, false, false, 0},
    };
    CMainCharacter& me = m_fixture.MainChar();
    ChannelMember* pMine = m_fixture.Member(kMe);
    for (const Case& c : kCases) {
        me.m_sysSet.voiceChannelSet.dwOptionBits = c.dwBits;
        me.m_sysSet.voiceChannelSet.dwSpeakKey = c.wHotKey;
        me.m_sysSet.voiceChannelSetExtra.byMouseButton = c.byButton;
        m_input.ReleaseAll();
        for (int nKey : c.held)
            m_input.Hold(nKey);
        m_input.LockWorkstation(c.bLocked);
        // The right to speak is taken away through the hall's mode: with MIC_MANAGERS the
        // fixture's user is muted even in free speech with level 100.
        m_fixture.Model().m_hall.byMicMode = c.bMayNotSpeak ? SubChannel::MIC_MANAGERS : SubChannel::MIC_FREE;
        Engine().m_byLinkState = c.byLevel;
        // The second check reads the level of the microphone the first set.
        Poll();
        Poll();
        EXPECT_EQ(c.bTalkMuted, Engine().m_bTalkMuted) << c.pszCase;
        EXPECT_EQ(c.bSpeaking, pMine->bySpeaking != 0) << c.pszCase;
        EXPECT_EQ(c.bMeterShown, Pane().m_meter.AreSegmentsShown()) << c.pszCase;
        EXPECT_EQ(c.byMeter, Pane().m_meter.GetLevel()) << c.pszCase;
    }
}

// The link is dropped before the first Poll, because a check on a live link would already use up
// the single application of the saved mute.
TEST_F(ChannelWindowHandlers, TheSavedMutesAreAppliedOnceTheLinkIsUp)
{
    m_fixture.MainChar().m_byMicMuted = 1;
    Engine().m_bMicMuted = false;
    SetLinked(false);
    Engine().m_byLinkState = 30;
    Poll();
    EXPECT_FALSE(Engine().m_bMicMuted) << "not before the link, whatever the input level";
    SetLinked(true);
    // Level 0 with the link up, after level 30 without it: the mute must be triggered by the link
    // and not by sound coming in.
    Engine().m_byLinkState = 0;
    Poll();
    EXPECT_TRUE(Engine().m_bMicMuted);
    // Undoes the mute behind the window's back. If a later check applied the saved value again,
    // the flag would return to true.
    Engine().m_bMicMuted = false;
    Poll();
    EXPECT_FALSE(Engine().m_bMicMuted) << "once";
}

// An engine that answers only after the voice manager stopped looking for
// the link: the next check sees it, the status row leaves its connecting
// text at once and the voice manager takes the link.
TEST_F(ChannelWindowHandlers, AnEngineThatAnswersLateBringsTheLinkAtTheNextCheck)
{
    SetLinked(false);
    // Puts the status row into its connecting text, so that the change after the check can be
    // seen.
    m_pDlg->StatusRow().UpdateNetDelayIcon(false);
    CWnd* pScore = m_pDlg->GetDlgItem(CChannelStatusRow::IDC_SCORE);
    ASSERT_NE(nullptr, pScore);
    const auto scoreText = [&] {
        CString text;
        pScore->GetWindowText(text);
        return std::wstring(static_cast<LPCWSTR>(text));
    };
    EXPECT_EQ(L"正在连接...", scoreText());
    // Written straight to the engine and not through SetLinked, which would also tick the voice
    // manager. The check alone has to notice the answer and change the text; the manager gets its
    // tick only afterwards.
    Engine().m_nLinkDelay = 50;
    Poll();
    EXPECT_EQ(L"总积分：0", scoreText());
    m_pVoice->OnLinkTick();
    EXPECT_TRUE(m_pVoice->IsConnected());
}

// The microphone follows the key at every check, both ways, however often
// it is pressed, and a silent user keeps his microphone as it is.
TEST_F(ChannelWindowHandlers, PushToTalkOpensTheMicrophoneOnEveryPressAndShutsItWithoutALink)
{
    const int kF = 'F';
    CMainCharacter& me = m_fixture.MainChar();
    me.m_sysSet.voiceChannelSet.dwOptionBits = 0x08;
    me.m_sysSet.voiceChannelSet.dwSpeakKey = kF;
    // Starts muted and silent. With level 0 throughout, only the key, the speak mode and the link
    // can account for a change.
    Engine().m_bTalkMuted = true;
    Engine().m_byLinkState = 0;
    struct Step {
        const char* pszStep;
        bool bHeld, bLinked;
        bool bTalkMuted;
    };
    // The steps build on each other, each starting from the microphone state the last one left.
    // They cover repeated presses, a key that stays down over two checks, and a link lost and
    // regained under a held key, which must shut and reopen the microphone without a new press.
    const Step kSteps[] = {
        {"entered, key up", false, true, true},
        {"first press", true, true, false},
        {"released", false, true, true},
        {"second press", true, true, false},
        {"still held", true, true, false},
        {"released again", false, true, true},
        {"third press", true, true, false},
        {"held while the link is lost", true, false, true},
        {"held when the link is back", true, true, false},
    };
    for (const Step& step : kSteps) {
        // Releasing and holding again between two steps goes unseen by the window, since it reads
        // the keys only during Poll. That is how "still held" stays one long press.
        m_input.ReleaseAll();
        if (step.bHeld)
            m_input.Hold(kF);
        // The link has to be set before Poll, as the check combines it with the key: a held key
        // without a link means muted.
        SetLinked(step.bLinked);
        Poll();
        EXPECT_EQ(step.bTalkMuted, Engine().m_bTalkMuted) << step.pszStep;
    }

    // Switched to free speech without a press, and back to the key.
    m_input.ReleaseAll();
    // The last step left the microphone open with the key down. The key is now up, yet free speech
    // must keep it open; the return to 0x08 must then shut it at the next check, though no key
    // event occurred in between.
    me.m_sysSet.voiceChannelSet.dwOptionBits = 0;
    Poll();
    EXPECT_FALSE(Engine().m_bTalkMuted) << "free speech";
    me.m_sysSet.voiceChannelSet.dwOptionBits = 0x08;
    Poll();
    EXPECT_TRUE(Engine().m_bTalkMuted) << "the key again, not held";
}

// The queue's turn opens and closes the microphone as it moves.
TEST_F(ChannelWindowHandlers, TheQueueTurnOpensTheMicrophoneOfTheHeadOnly)
{
    // Free speech, so the place in the queue is the only thing that can mute here.
    m_fixture.MainChar().m_sysSet.voiceChannelSet.dwOptionBits = 0;
    SubChannel& hall = m_fixture.Model().m_hall;
    hall.byMicMode = SubChannel::MIC_QUEUE;
    hall.PushMicQueue(kSuperAdmin);
    hall.PushMicQueue(kMe);
    Poll();
    EXPECT_TRUE(Engine().m_bTalkMuted) << "second in the queue";
    hall.RemoveFromMicQueue(kSuperAdmin);
    Poll();
    EXPECT_FALSE(Engine().m_bTalkMuted) << "the head of the queue";
    hall.RemoveFromMicQueue(kMe);
    Poll();
    EXPECT_TRUE(Engine().m_bTalkMuted) << "his turn is over";
}

// Builds the same list for two menus, the main menu and the favourites drop-down, and checks which
// entries are grey in each.
TEST_F(ChannelWindowHandlers, TheFavouritesGreyTheCurrentChannelAndACollectedOne)
{
    // The 64-bit channel id is passed as its low and high halves, which lets the menu recognise
    // this entry as the channel the window shows.
    VoiceChannelInfo current(static_cast<uint32_t>(kChannelID), static_cast<uint32_t>(kChannelID >> 32), "\xD1\xDD\xCA\xBE");
    VoiceChannelInfo other(88002, 0, "b");
    m_pCache->AddChannelToCategory(current, CVoiceChannelInfoManager::CATEGORY_MINE);
    m_pCache->AddChannelToCategory(other, CVoiceChannelInfoManager::CATEGORY_MINE);
    CMenu menu;
    ASSERT_TRUE(m_pDlg->BuildFavouritesMenu(IDR_CHANNEL_MAIN_MENU, menu));
    // In the main menu the favourites are the second submenu of the first popup. In the drop-down
    // menu further down the first popup holds them directly.
    CMenu* pFavourites = menu.GetSubMenu(0)->GetSubMenu(1);
    ASSERT_NE(nullptr, pFavourites);
    ASSERT_EQ(4u, pFavourites->GetMenuItemCount()) << "收藏此频道, the separator and both channels";
    EXPECT_FALSE(pFavourites->GetMenuState(ID_CHANNEL_MENU_COLLECT, MF_BYCOMMAND) & MF_GRAYED);
    // Channel entries are numbered from kFirstFavouriteCommand in list order, so the current
    // channel, added first, has the first command and the other one the next.
    EXPECT_TRUE(pFavourites->GetMenuState(kFirstFavouriteCommand, MF_BYCOMMAND) & MF_GRAYED) << "the current channel";
    EXPECT_FALSE(pFavourites->GetMenuState(kFirstFavouriteCommand + 1, MF_BYCOMMAND) & MF_GRAYED);
    wchar_t szText[64] = {};
    pFavourites->GetMenuString(kFirstFavouriteCommand, szText, 64, MF_BYCOMMAND);
    EXPECT_STREQ(L"演示", szText);
    // The way back from a command to its channel must use the same numbering, or a click would
    // enter the wrong channel.
    EXPECT_EQ(88002u, m_pDlg->FavouriteChannel(kFirstFavouriteCommand + 1));

    // Being in the category "mine" left the collect entry enabled above; only membership in the
    // favourites category greys it.
    m_pCache->AddChannelToCategory(current, CVoiceChannelInfoManager::CATEGORY_FAVOURITES);
    CMenu dropDown;
    ASSERT_TRUE(m_pDlg->BuildFavouritesMenu(IDR_CHANNEL_FAVOURITES_MENU, dropDown));
    CMenu* pTop = dropDown.GetSubMenu(0);
    EXPECT_TRUE(pTop->GetMenuState(ID_CHANNEL_MENU_COLLECT, MF_BYCOMMAND) & MF_GRAYED) << "collected already";
    pTop->GetMenuString(kFirstFavouriteCommand + 1, szText, 64, MF_BYCOMMAND);
    EXPECT_STREQ(L"b(88002)", szText);
}

// Sends the timer message directly and reads what the handler put into the pane: the announcement,
// the link switch of the view and the caption of the speak button.
TEST_F(ChannelWindowHandlers, TimerSixShowsTheAnnouncementTheChannelLinksAndTheSpeakMode)
{
    SubChannel& hall = m_fixture.Model().m_hall;
    strcpy(hall.szAnnouncement, "\xE6\xAC\xA2\xE8\xBF\x8E");
    m_fixture.MainChar().m_sysSet.voiceChannelSet.dwOptionBits = CChannelChatBarDlg::kHotKeyTalk;
    m_fixture.MainChar().m_sysSet.voiceChannelSet.dwSpeakKey = 'F';
    const struct {
        uint8_t byTicketSwitch;
        bool bLinks;
    } kCases[] = {{1, false}, {0, true}};
    // Switch 1 turns the channel links off and 0 turns them on, the reverse of what the value
    // suggests.
    for (const auto& c : kCases) {
        hall.byTicketSwitch = c.byTicketSwitch;
        // Set to the opposite of the expected value first, so that a handler that leaves the flag
        // alone fails in both rounds.
        Pane().m_view.m_bChannelLinks = !c.bLinks;
        m_pDlg->SendMessage(WM_TIMER, CVoiceChannelChatMainWnd::TIMER_INIT, 0);
        EXPECT_EQ(c.bLinks, Pane().m_view.m_bChannelLinks) << "switch " << int(c.byTicketSwitch);
    }
    EXPECT_EQ(L"欢迎", Pane().m_comment.m_strComment);
    CString speak;
    Pane().m_chatBar.SpeakButton().GetWindowText(speak);
    // Only the key's letter is looked for, so the rest of the caption may change; Find gives -1
    // when it is absent.
    EXPECT_NE(-1, speak.Find(L"F")) << static_cast<LPCWSTR>(speak);
}

TEST_F(ChannelWindowHandlers, CollectingNeedsNoVoicePanel)
{
    ASSERT_FALSE(GetMainWindowManager().IsVoicePanelShown());
    m_fixture.MainChar().m_state = IMSTATE_ONLINE;
    VoiceChannelInfo current(static_cast<uint32_t>(kChannelID), static_cast<uint32_t>(kChannelID >> 32), "a");
    // The channel is already a favourite, so the menu entry and the tool button must each stop at
    // the notice that it is collected.
    m_pCache->AddChannelToCategory(current, CVoiceChannelInfoManager::CATEGORY_FAVOURITES);
    CMessageBoxAnswerer boxes;
    // The boxes are modal and would block SendMessage until someone pressed a button, so each one
    // is answered with OK and recorded.
    boxes.Always(IDOK);
    m_pDlg->SendMessage(WM_COMMAND, ID_CHANNEL_MENU_COLLECT);
    m_pDlg->SendMessage(WM_COMMAND, CChannelToolBar::ID_FAVOURITES);
    // Handles the server's answers apart from the window's own commands. Of the two answers only
    // the added one shows a box, which makes three with the two from the commands.
    CVoiceEventWindows windows;
    windows.CollectChannelReturn(kChannelID, protocol::FAVOURITE_ADDED);
    windows.CollectChannelReturn(kChannelID, protocol::FAVOURITE_REMOVED);
    const std::vector<stShownBox> shown = boxes.Shown();
    ASSERT_EQ(3u, shown.size()) << "a removal that succeeded says nothing";
    EXPECT_EQ(L"您已经收藏过此频道！", shown[0].text);
    EXPECT_EQ(L"您已经收藏过此频道！", shown[1].text);
    EXPECT_EQ(L"收藏频道成功！", shown[2].text);
}

// The server's answer to my entering a sub-channel: a success takes the
// dice range back to 1-100, a refusal says why over the desktop, the rest
// says nothing; the owner alone hears why his channel was not deleted.
TEST_F(ChannelWindowHandlers, TheAnswersToMyMovesMoveMeOrSayWhyNot)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    // Result 1 is the success; 2 to 4 are refusals with their own text, and 5 stands for a result
    // that shows no box. A null pszBox means that no new box may appear.
    const struct {
        uint8_t byResult;
        const wchar_t* pszBox;
        uint32_t dwDiceMin;
    } kEntries[] = {
        {1, nullptr, 1},
        {2, L"该频道人数已达上限！", 5},
        {3, L"您没有权限进入该频道！", 5},
        {4, L"密码错误！", 5},
        {5, nullptr, 5},
    };
    IChannelWindowEvents& window = *m_pDlg;
    for (const auto& c : kEntries) {
        // Set anew in each round, because the success resets the range to 1-100 and the later
        // rounds must show that 5-50 survives a refusal.
        m_pDlg->m_dwDiceMin = 5;
        m_pDlg->m_dwDiceMax = 50;
        const size_t nBefore = boxes.Shown().size();
        window.EnterSubChannelReturn(kFirst, c.byResult);
        const std::vector<stShownBox> shown = boxes.Shown();
        // Has to be an ASSERT: the next check calls back(), which must not be reached on an empty
        // list.
        ASSERT_EQ(nBefore + (c.pszBox ? 1 : 0), shown.size()) << int(c.byResult);
        if (c.pszBox)
            EXPECT_EQ(c.pszBox, shown.back().text) << int(c.byResult);
        EXPECT_EQ(c.dwDiceMin, m_pDlg->m_dwDiceMin) << int(c.byResult);
        // The upper end follows from the lower: an expected minimum of 1 means the range was reset
        // to 100, otherwise the 50 set above must remain.
        EXPECT_EQ(c.dwDiceMin == 1 ? 100u : 50u, m_pDlg->m_dwDiceMax) << int(c.byResult);
    }
    const size_t nBefore = boxes.Shown().size();
    window.MainChannelBeDel(2);
    EXPECT_EQ(nBefore, boxes.Shown().size()) << "not my channel to delete";
    // The same answer is sent a second time with me as the owner, so ownership alone makes the
    // difference.
    m_fixture.Model().m_dwOwner = m_fixture.MainChar().m_id;
    window.MainChannelBeDel(2);
    ASSERT_EQ(nBefore + 1, boxes.Shown().size());
    EXPECT_EQ(L"权限不足，删除频道失败！", boxes.Shown().back().text);
}

TEST_F(ChannelWindowHandlers, TheSendKeyCommandsSetTheSettingAndFocusTheInput)
{
    CWnd* pSend = m_pDlg->GetDlgItem(IDC_CHANNEL_SEND);
    CWnd* pArrow = m_pDlg->GetDlgItem(IDC_CHAT_SEND_KEY);
    ASSERT_TRUE(pSend && pArrow);
    EXPECT_TRUE(pSend->IsWindowVisible() && pArrow->IsWindowVisible());
    CRect rcSend = RectIn(*m_pDlg, *pSend), rcArrow = RectIn(*m_pDlg, *pArrow);
    EXPECT_EQ(rcSend.top, rcArrow.top);
    EXPECT_LT(rcSend.right, rcArrow.left) << "the arrow right of the send button";
    const struct {
        UINT nCommand;
        uint32_t dwSendKey;
    } kCases[] = {{ID_SEND_ENTER, 1}, {ID_SEND_CTRL_ENTER, 0}, {ID_SEND_ENTER, 1}};
    for (const auto& c : kCases) {
        // Each round has two halves. First the setting is given the value the menu should show:
        // one icon, under key 2 for setting 1 and under key 1 for setting 0.
        m_fixture.MainChar().m_sysSet.hotKeySet.dwSendKey = c.dwSendKey;
        CSkinMenu menu;
        ASSERT_TRUE(m_pDlg->BuildSendKeyMenu(menu));
        ASSERT_EQ(1u, menu.m_mapIcons.size());
        EXPECT_EQ(c.dwSendKey ? 2 : 1, menu.m_mapIcons.begin()->first) << "the current setting checked";
        // Then the setting is turned to the other value and the focus moved to the member tree, so
        // both results below can only come from the command.
        m_fixture.MainChar().m_sysSet.hotKeySet.dwSendKey = c.dwSendKey ? 0 : 1;
        m_pDlg->MemberTree().SetFocus();
        m_pDlg->SendMessage(WM_COMMAND, c.nCommand);
        EXPECT_EQ(c.dwSendKey, m_fixture.MainChar().m_sysSet.hotKeySet.dwSendKey);
        EXPECT_EQ(Pane().m_input.m_hWnd, ::GetFocus());
    }
    m_pDlg->SwitchView(true);
    EXPECT_FALSE(pSend->IsWindowVisible() || pArrow->IsWindowVisible()) << "the compact view has no input";
}

TEST_F(ChannelWindowHandlers, TheSkinsColoursReachTheRightPanesChildren)
{
    // The font bar exists only once it has been asked for. It is opened first so that the colours
    // have all three children to reach.
    Pane().SendMessage(CChannelChatBarDlg::WM_OPEN_FONT_BAR);
    ASSERT_NE(nullptr, Pane().FontBar());
    // The values are read after all three calls, so a setter that wiped what an earlier one had
    // stored would fail the test.
    m_pDlg->SetChildrenShiftRGB(12, -8, 30);
    m_pDlg->SetChildrenColorize(120, 80, 0.5f);
    m_pDlg->SetChildrenBright(20, 10);
    const stCOLORIZEPARAM* params[] = {&Pane().m_comment.m_colorizeParam, &Pane().m_whisper.m_colorizeParam,
                                       &Pane().FontBar()->m_colorizeParam};
    for (const stCOLORIZEPARAM* p : params) {
        EXPECT_EQ(12, p->nShiftR);
        EXPECT_EQ(30, p->nShiftB);
        EXPECT_EQ(120, p->byHue);
        EXPECT_EQ(80, p->bySaturation);
        EXPECT_EQ(20, p->nBright);
        EXPECT_EQ(10, p->nContrast);
    }
}

TEST_F(ChannelWindowHandlers, TheViewCommandsSwitchOnlyWhenTheViewDiffers)
{
    // The window starts in the classic view, so this command has nothing to change. The compact
    // command is sent twice for the same reason: it names a view and must not toggle, unlike the
    // tool button.
    m_pDlg->SendMessage(WM_COMMAND, ID_CHANNEL_VIEW_CLASSIC);
    EXPECT_FALSE(m_pDlg->IsCompactView());
    m_pDlg->SendMessage(WM_COMMAND, ID_CHANNEL_VIEW_COMPACT);
    EXPECT_TRUE(m_pDlg->IsCompactView());
    m_pDlg->SendMessage(WM_COMMAND, ID_CHANNEL_VIEW_COMPACT);
    EXPECT_TRUE(m_pDlg->IsCompactView());
    m_pDlg->SendMessage(WM_COMMAND, CChannelToolBar::ID_VIEW);
    EXPECT_FALSE(m_pDlg->IsCompactView()) << "the tool button toggles";
    // Measured in the classic view before the detour through the compact view and the maximised
    // state, both of which must leave this size to return to.
    const CRect before = [&] {
        CRect rc;
        m_pDlg->GetWindowRect(&rc);
        return rc;
    }();
    m_pDlg->SwitchView(true);
    m_pDlg->SendMessage(WM_COMMAND, CSkinDialog::IDC_MAX_BUTTON);
    EXPECT_FALSE(m_pDlg->IsZoomed()) << "no maximising in the compact view";
    m_pDlg->SwitchView(false);
    m_pDlg->SendMessage(WM_COMMAND, CSkinDialog::IDC_MAX_BUTTON);
    EXPECT_TRUE(m_pDlg->IsZoomed());
    // The saved setting has to follow the window in both directions, on when maximised and off
    // when restored.
    EXPECT_TRUE(CUserParameter::GetSingleton()->m_bVoiceChannelFullScr);
    m_pDlg->SendMessage(WM_COMMAND, CSkinDialog::IDC_MAX_BUTTON);
    EXPECT_FALSE(m_pDlg->IsZoomed());
    EXPECT_FALSE(CUserParameter::GetSingleton()->m_bVoiceChannelFullScr);
    CRect after;
    m_pDlg->GetWindowRect(&after);
    EXPECT_EQ(before.Size(), after.Size()) << "back to the classic rectangle";
}

// A global, because the replacement below is a plain function pointer with no room for a context
// argument.
std::vector<std::wstring> g_opened;
HINSTANCE WINAPI RecordOpen(HWND, LPCWSTR, LPCWSTR pszFile, LPCWSTR, LPCWSTR, INT)
{
    g_opened.push_back(pszFile);
    // ShellExecute reports success with a value above 32, so 33 keeps the caller from treating the
    // opening as failed.
    return reinterpret_cast<HINSTANCE>(33);
}

TEST_F(ChannelWindowHandlers, TheHelpEntriesOpenTheSetupPagesAsWebAddresses)
{
    CSysParameter* pSys = CSysParameter::NewInstance();
    pSys->LoadParameter();
    g_opened.clear();
    // The old function is kept and put back before the first ASSERT; a failure there returns at
    // once and would otherwise leave the recorder in place for later tests.
    const PFN_SHELLEXECUTEW pfnOld = SetShellExecuteForOpenURL(RecordOpen);
    m_pDlg->SendMessage(WM_COMMAND, ID_CHANNEL_HELP_USAGE);
    m_pDlg->SendMessage(WM_COMMAND, ID_CHANNEL_HELP_SUGGEST);
    SetShellExecuteForOpenURL(pfnOld);
    CSysParameter::RemoveInstance();
    ASSERT_EQ(2u, g_opened.size());
    EXPECT_EQ(L"http://www.vorna.example/html/service.shtml", g_opened[0]);
    EXPECT_EQ(L"http://bbs.vorna.example/", g_opened[1]);
}

TEST_F(ChannelWindowHandlers, TheMixersThatOpenAreKeptAndTheSlidersFollowTheirNotice)
{
    // Compared with the count the system reports, so the test also holds on a machine without a
    // mixer, where both are 0.
    EXPECT_EQ(static_cast<size_t>(::mixerGetNumDevs()), m_pDlg->Mixers().Count());
    // The slider position is the volume divided by the step: 3000 / 10 gives 300 for the speaker
    // and 7000 / 10 gives 700 for the microphone.
    Engine().m_dOutputStep = 10.0;
    Engine().m_nOutputVolume = 3000;
    Engine().m_dCaptureStep = 10.0;
    Engine().m_nCaptureVolume = 7000;
    // The notice carries neither a mixer handle nor a control id. The new positions must therefore
    // be read from the engine.
    m_pDlg->SendMessage(MM_MIXM_CONTROL_CHANGE, 0, 0);
    EXPECT_EQ(300, m_pDlg->StatusRow().m_sliderSpeaker.GetPos());
    EXPECT_EQ(700, m_pDlg->StatusRow().m_sliderMic.GetPos());
}

TEST_F(ChannelWindowHandlers, TypingInTheViewLandsInTheInputWhichStopsAt500)
{
    Pane().m_view.SendMessage(WM_CHAR, 'x', 0);
    // The view posts the character on, so it arrives only when messages are pumped; reading the
    // input right after SendMessage would be too early.
    ASSERT_TRUE(PumpUntil([&] { return InputText() == L"x"; })) << "posted on to the input";
    EXPECT_EQ(Pane().m_input.m_hWnd, ::GetFocus());
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        // Room for three letters and the terminating null. Once SetClipboardData has accepted the
        // block the system owns it, so it is not freed here.
        HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, 4 * sizeof(wchar_t));
        wcscpy(static_cast<wchar_t*>(::GlobalLock(hText)), L"abc");
        ::GlobalUnlock(hText);
        ::SetClipboardData(CF_UNICODETEXT, hText);
        ::CloseClipboard();
    }
    // 22 is the character code that Ctrl+V produces.
    Pane().m_view.SendMessage(WM_CHAR, 22, 0);
    EXPECT_TRUE(PumpUntil([&] { return InputText() == L"xabc"; })) << "Ctrl+V pastes into the input";
    // Four characters are already in, so 510 more would make 514; the limit has to drop the last
    // 14. They go straight to the input, so no pumping is needed.
    for (int n = 0; n < 510; ++n)
        Pane().m_input.SendMessage(WM_CHAR, 'y', 0);
    EXPECT_EQ(500, Pane().m_input.GetWindowTextLength());
}

TEST_F(ChannelWindowHandlers, AWhisperWhileThePanelIsHiddenFlashesTheChatBarUntilItOpens)
{
    ASSERT_FALSE(Pane().m_whisper.IsPanelVisible());
    // Two lines, to show that the panel counts each of them while hidden and does not merely
    // remember that something came.
    Pane().NotifyWhisperLine();
    Pane().NotifyWhisperLine();
    EXPECT_EQ(2, Pane().m_whisper.UnseenLines());
    EXPECT_TRUE(Pane().m_chatBar.IsBlinking());
    Pane().SendMessage(CChannelChatBarDlg::WM_TOGGLE_WHISPER);
    EXPECT_TRUE(Pane().m_whisper.IsPanelVisible());
    EXPECT_FALSE(Pane().m_chatBar.IsBlinking());
    Pane().NotifyWhisperLine();
    EXPECT_FALSE(Pane().m_chatBar.IsBlinking()) << "an open panel shows the line";
    Pane().SendMessage(CChannelChatBarDlg::WM_TOGGLE_WHISPER);
    EXPECT_EQ(0, Pane().m_whisper.UnseenLines()) << "hiding forgets the count";
    // The panel was hidden by the toggle before, so this call has to open it as well as choose the
    // partner.
    Pane().OpenWhisperWith(kOwner);
    EXPECT_TRUE(Pane().m_whisper.IsPanelVisible());
    EXPECT_EQ(kOwner, Pane().m_whisper.GetCurrentPartner());
}

// The pane is laid out from the bottom up: meter, input, chat bar, then the font bar if open, and
// the view takes what is left. A change of height below is therefore paid for by the view.
TEST_F(ChannelWindowHandlers, ThePaneStacksItsChildrenAndTheFontBarAndSplittersMoveThem)
{
    CVoiceChannelChatRightDlg& pane = Pane();
    CRect rcPane;
    pane.GetClientRect(&rcPane);
    const CRect meter = RectIn(pane, pane.m_meter);
    EXPECT_EQ(3, meter.left);
    EXPECT_EQ(rcPane.bottom - 3, meter.bottom);
    const CRect input = RectIn(pane, pane.m_input);
    EXPECT_EQ(meter.top, input.bottom);
    EXPECT_EQ(95, input.Height());
    EXPECT_EQ(input.top, RectIn(pane, pane.m_chatBar).bottom);

    const int nViewBefore = RectIn(pane, pane.m_view).Height();
    pane.SendMessage(CChannelChatBarDlg::WM_OPEN_FONT_BAR);
    ASSERT_NE(nullptr, pane.FontBar());
    EXPECT_TRUE(pane.FontBar()->IsWindowVisible());
    const CRect font = RectIn(pane, *pane.FontBar());
    EXPECT_EQ(26, font.Height());
    EXPECT_EQ(RectIn(pane, pane.m_chatBar).top, font.bottom);
    EXPECT_EQ(nViewBefore - 26, RectIn(pane, pane.m_view).Height());
    // The same message closes the bar again. It is hidden and not destroyed, so FontBar() can
    // still be used, and the view gets its 26 pixels back.
    pane.SendMessage(CChannelChatBarDlg::WM_OPEN_FONT_BAR);
    EXPECT_FALSE(pane.FontBar()->IsWindowVisible());
    EXPECT_EQ(nViewBefore, RectIn(pane, pane.m_view).Height());

    // Built by hand in place of a mouse drag, naming the splitter by both handle and id. A
    // negative delta means upwards: 40 pixels up makes the input 95 + 40 = 135 high and the view
    // 40 lower.
    stSplitterNotify notify = {};
    notify.hdr.hwndFrom = pane.Splitter(RightPane::kChatBarSplitter).m_hWnd;
    notify.hdr.idFrom = RightPane::kChatBarSplitter;
    notify.hdr.code = SPN_SIZED;
    notify.nDelta = -40;
    pane.SendMessage(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
    EXPECT_EQ(135, RectIn(pane, pane.m_input).Height());
    EXPECT_EQ(nViewBefore - 40, RectIn(pane, pane.m_view).Height());
    // The splitter must move along with the chat bar, one pixel above its top edge, or the next
    // drag would start from the wrong place.
    EXPECT_EQ(RectIn(pane, pane.m_chatBar).top - 1, RectIn(pane, pane.Splitter(RightPane::kChatBarSplitter)).top);
}

TEST_F(ChannelWindowHandlers, TheClassicWindowWithItsMeter)
{
    m_pDlg->MemberTree().InitMemberListTree(false);
    Engine().m_byLinkState = 130;
    Poll();
    CSettledCapture capture;
    // The capture is tried again while messages are pumped until it succeeds, so pending painting
    // can finish before the comparison with the reference image.
    ASSERT_TRUE(PumpUntil([&] { return capture.Take(m_pDlg->m_hWnd); }));
    EXPECT_TRUE(MatchesReference(capture.Shot(), L"ChannelWindowWithMeter", {8, 40}));
}

} // namespace
