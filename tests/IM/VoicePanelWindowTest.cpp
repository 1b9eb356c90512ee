// The voice panel of the main window and its channel trees: entering a
// channel posts the leave and then the entry to the main frame with the
// wanted id stored first, the current channel only comes forward, the id
// box refuses what is no channel id, a favourite is not collected twice,
// a created channel lands in the own and history groups, the game list is
// asked for until it came, the categories every 30 s of the driven clock
// until they came, the history keeps its top nine, the channel menu greys
// what an offline user may not do; and both tabs as they look.
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/ShellServices/ShellState.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Panel/ChannelTreeMenus.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Panel/VoiceChannelPanelDlg.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/VoiceAdminCmd.h"
#include "IMLib/TestNetIO.h"
#include "IMTestSupport.h"
#include "StandInChannelWindow.h"
#include "Support/MessagePump.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "TreeTestSupport.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/StringConv.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// The time the tests' clock reports, in milliseconds. Tests move it by hand, so a 30 s wait is
// crossed to the exact millisecond without any waiting. SetUp puts it back to 1000 for each test.
uint32_t g_dwNow = 0;
uint32_t DrivenClock()
{
    return g_dwNow;
}

// The channel window as the entry finds it: there, without its window.
class CAbsentChannelWindow : public CStandInChannelWindow {
public:
    CAbsentChannelWindow() : CStandInChannelWindow(329) {}
};

// Six bytes: the command, its parameter and four zeros. Callers cut the result to its first two
// bytes, because Sent() keeps no more of a record than that.
std::string Head(uint8_t cmd, uint8_t para)
{
    return std::string{static_cast<char>(cmd), static_cast<char>(para), 0, 0, 0, 0};
}

// The constructor takes the 64-bit id as two halves, the low one first; 88001 gives 88001 and 0.
VoiceChannelInfo Info(uint64_t qwID, const char* pszName, uint32_t dwMembers = 0)
{
    VoiceChannelInfo info(static_cast<uint32_t>(qwID), static_cast<uint32_t>(qwID >> 32), pszName);
    info.dwMemberCount = dwMembers;
    return info;
}

// Keeps the order of the child list, so front() is the group's top item and back() its last.
std::vector<std::wstring> Texts(const wyRichTreeCtrlItem* pGroup)
{
    std::vector<std::wstring> texts;
    for (const wyRichTreeCtrlItem* p : pGroup->m_lstChildren)
        texts.push_back(p->m_strText.GetString());
    return texts;
}

// SetUp makes the singletons that the panel and the free functions work on, while the panel itself
// comes with the first call of Panel() or Tree(). What leaves the code under test ends in one of
// three places: m_net for server requests, the queue of m_frame for posted messages and m_answers
// for message boxes.
class VoicePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        CCommonDlgManager::NewInstance();
        // The driven clock is in place before the panel exists, so its timing rests on g_dwNow
        // from the start.
        CTimeCounter::SetClockSource(DrivenClock);
        g_dwNow = 1000;
        // A counter that is already there is used as it is and left alone. m_pClock remembers one
        // made here, and TearDown removes only that one.
        if (!CTimeCounter::GetSingleton())
            m_pClock = Singleton<CTimeCounter>::NewInstance();
        m_pMe = Singleton<CMainCharacter>::NewInstance();
        m_pMe->m_id = 10001;
        // 6 counts as online here; the entry test sets 1 to be offline.
        m_pMe->m_state = 6;
        m_pMe->m_bChannelInfoPending = false;
        m_pCache = Singleton<CVoiceChannelInfoManager>::NewInstance();
        Singleton<CHeadImageManager>::NewInstance()->InitChannelHeadLists();
        m_pModel = Singleton<CMainVoiceChannel>::NewInstance();
        m_pClient = Singleton<CClientApplication>::NewInstance();
        // A message-only window is never shown, yet has a handle to post to. Messages for it stay
        // in the queue until Posted() takes them out or something pumps the thread's messages.
        ASSERT_TRUE(m_frame.CreateEx(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr));
        m_pClient->SetMainFrame(m_frame.m_hWnd);
        // A box is answered with OK at once; otherwise its modal loop would hold up the test.
        m_answers.Always(IDOK);
    }
    void TearDown() override
    {
        // The panel goes first, while the singletons and the recorder it was given still exist.
        // Its window is destroyed before the object is deleted. Tests that never opened the panel
        // skip the first step, and deleting null does nothing.
        if (m_pPanel)
            m_pPanel->DestroyWindow();
        delete m_pPanel;
        // The singletons go in the reverse order of their making, except that the clock counter
        // comes last.
        Singleton<CClientApplication>::RemoveInstance();
        Singleton<CMainVoiceChannel>::RemoveInstance();
        Singleton<CHeadImageManager>::RemoveInstance();
        Singleton<CVoiceChannelInfoManager>::RemoveInstance();
        Singleton<CMainCharacter>::RemoveInstance();
        Singleton<CCommonDlgManager>::RemoveInstance();
        if (m_pClock)
            Singleton<CTimeCounter>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
    }

    // The categories of the demo server: "热门频道" 100 and the user's own.
    void FillCategories()
    {
        // The cache takes narrow strings, so the wide names are converted to the ANSI code page
        // first.
        m_pCache->AddCategory(100, appWideToAnsi(L"热门频道").c_str());
        m_pCache->AddCategory(2, appWideToAnsi(L"我的频道").c_str());
        m_pCache->AddCategory(3, appWideToAnsi(L"我的收藏").c_str());
        m_pCache->AddCategory(4, appWideToAnsi(L"历史记录").c_str());
    }
    CVoiceChannelPanelDlg& Panel()
    {
        // Built on first use, so a test that needs no window gets none. Later calls return the
        // same panel, which lives until TearDown.
        if (!m_pPanel) {
            m_pPanel = new CVoiceChannelPanelDlg;
            // The panel and both trees get the recorder before Create, so that requests made
            // during creation are recorded too. Tests that count requests therefore call Sent()
            // once beforehand to drop them.
            m_pPanel->m_pNet = &m_net;
            m_pPanel->m_voicePage.m_tree.m_pNet = &m_net;
            m_pPanel->m_gamePage.m_tree.m_pNet = &m_net;
            m_pPanel->Create(CVoiceChannelPanelDlg::IDD, &m_host);
            m_pPanel->SetWindowPos(nullptr, 0, 0, 200, 440, SWP_NOZORDER);
            m_pPanel->ShowWindow(SW_SHOW);
            PumpPending();
        }
        return *m_pPanel;
    }
    CVoiceChannelTree& Tree() { return Panel().m_voicePage.m_tree; }
    // The records posted to the main frame: (message, wParam, wanted id then).
    std::vector<std::string> Posted()
    {
        // Takes the messages out of the queue, so each call gives only what was posted since the
        // last one. Numbers are offsets from WM_USER: 0x665 is 1637, less 1024 gives 613, and with
        // wParam 0 the record reads "613:0".
        std::vector<std::string> posted;
        MSG msg;
        while (::PeekMessageW(&msg, m_frame.m_hWnd, 0, 0, PM_REMOVE))
            posted.push_back(std::to_string(msg.message - WM_USER) + ":" + std::to_string(msg.wParam));
        return posted;
    }
    std::vector<std::string> Sent()
    {
        std::vector<std::string> sent;
        // Only the command and parameter bytes are kept, so a test compares which requests went
        // and in what order, not their contents. The record is emptied afterwards, which also
        // makes a bare call a way to discard.
        for (const std::string& record : m_net.m_sent)
            sent.push_back(record.substr(0, 2));
        m_net.m_sent.clear();
        return sent;
    }

    CTreeResources m_resources;
    CTestHost m_hostWnd{220, 460};
    CWnd& m_host = m_hostWnd;
    CWnd m_frame;
    CRecordingNetIO m_net;
    CMessageBoxAnswerer m_answers;
    CMainCharacter* m_pMe = nullptr;
    CVoiceChannelInfoManager* m_pCache = nullptr;
    CMainVoiceChannel* m_pModel = nullptr;
    CClientApplication* m_pClient = nullptr;
    CVoiceChannelPanelDlg* m_pPanel = nullptr;
    CTimeCounter* m_pClock = nullptr;
};
} // namespace

// The wanted id is stored before 0x665 goes; the current channel (not a
// game's) only comes forward; offline nothing happens.
TEST_F(VoicePanel, EnteringPostsTheLeaveThenTheEntryWithTheWantedIDStoredFirst)
{
    CAbsentChannelWindow window;
    EnterVoiceChannel(88001, 0);
    EXPECT_EQ(88001u, GetShellState().qwWantedChannelID);
    EXPECT_EQ((std::vector<std::string>{"610:0", "613:0"}), Posted());

    EnterVoiceChannel(88002, 1);
    // The flags travel as the wParam of the entry; the leave before it keeps 0.
    EXPECT_EQ((std::vector<std::string>{"610:0", "613:1"}), Posted()) << "the flags go with the entry";

    // The hall's id now equals the wanted one and m_dwGameChannel is still unset, which together
    // make it the current channel.
    m_pModel->m_hall.qwChannelID = 88002;
    EnterVoiceChannel(88002, 0);
    EXPECT_TRUE(Posted().empty()) << "the current channel only shows its window";

    // With a game channel set, the same id no longer counts as current, so both the leave and the
    // entry are posted again.
    m_pModel->m_dwGameChannel = 1;
    EnterVoiceChannel(88002, 0);
    EXPECT_EQ(2u, Posted().size()) << "a game's channel is entered again";

    m_pMe->m_state = 1;
    EnterVoiceChannel(88001, 0);
    EXPECT_TRUE(Posted().empty()) << "offline";
}

TEST_F(VoicePanel, TheIDBoxRefusesWhatIsNoChannelIDAndEmptiesItself)
{
    CVoiceChannelTreeDlg& page = Panel().m_voicePage;
    std::vector<uint64_t> entered;
    // The hook takes the place of the real entry and only notes the id. It refers to the local
    // vector, so nothing may trigger an entry once the test body has ended, although the page
    // lives on until TearDown.
    page.m_enter = [&](uint64_t qwID) { entered.push_back(qwID); };
    // A click on the prompt swaps the label for the edit box, which stays visible for the rest of
    // the test.
    page.OnPromptClicked();
    EXPECT_TRUE(page.m_editID.IsWindowVisible());
    EXPECT_FALSE(page.m_stcPrompt.IsWindowVisible());
    // Zero, letters, a letter among digits, nothing at all, and twenty nines, which exceed the
    // largest 64-bit value of about 1.8e19 and so must not wrap round to some other id.
    for (const wchar_t* pszBad : {L"0", L"abc", L"88a01", L"", L"99999999999999999999"}) {
        page.m_editID.SetWindowText(pszBad);
        page.OnGo();
        CString tip, box;
        // The tip must have a window before its text can be read, hence the assertion rather than
        // an expectation.
        ASSERT_TRUE(page.m_tips.GetSafeHwnd()) << pszBad;
        page.m_tips.GetWindowText(tip);
        page.m_editID.GetWindowText(box);
        EXPECT_EQ(L"您输入的频道id错误，请重新输入。", std::wstring(tip)) << pszBad;
        EXPECT_TRUE(box.IsEmpty()) << pszBad;
    }
    EXPECT_TRUE(entered.empty());
    page.m_editID.SetWindowText(L"88001");
    // This message reaches the page directly and so tests only its handler. The posted key press
    // further down tests the way from the edit box to that handler.
    page.SendMessage(WM_OBSCURE_RESULTKEY, VK_RETURN, 0);
    EXPECT_EQ(std::vector<uint64_t>{88001}, entered) << "Enter acts as the go button";

    // The key as the user types it, through the dialogs' translation.
    page.m_editID.SetWindowText(L"88002");
    ::PostMessageW(page.m_editID.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    // Each pumped message is offered to AfxPreTranslateMessage first, which is where a dialog can
    // catch Enter before the edit box gets it. The wait ends as soon as the second id is noted, or
    // fails after kPumpWaitMs.
    EXPECT_TRUE(PumpUntil([&] { return entered.size() == 2; }, kPumpWaitMs, AfxPreTranslateMessage))
        << "Enter typed into the box is not taken by the dialog";
    EXPECT_EQ((std::vector<uint64_t>{88001, 88002}), entered);
}

TEST_F(VoicePanel, AFavouriteIsNotCollectedTwice)
{
    FillCategories();
    m_pCache->AddChannelInfo(Info(88001, "a"), CVoiceChannelInfoManager::CATEGORY_FAVOURITES, false);
    stChannelItemInfo item;
    item.qwChannelID = 88001;
    CollectVoiceChannel(item, &m_net);
    // The answered box is the only reaction to a known favourite: one text shown and no request
    // sent.
    ASSERT_EQ(1u, m_answers.Shown().size());
    EXPECT_EQ(L"您已经收藏过此频道！", m_answers.Shown()[0].text);
    EXPECT_TRUE(Sent().empty());

    item.qwChannelID = 88002;
    CollectVoiceChannel(item, &m_net);
    // An id that is not among the favourites goes to the server as 13/70.
    EXPECT_EQ(std::vector<std::string>{Head(13, 70).substr(0, 2)}, Sent());
    item.qwChannelID = 0;
    CollectVoiceChannel(item, &m_net);
    EXPECT_TRUE(Sent().empty()) << "channel 0";
}

TEST_F(VoicePanel, ACreatedChannelLandsInTheOwnAndHistoryGroups)
{
    FillCategories();
    // The groups are built from the cache before the reply comes, since the checks below read the
    // group items 2, 3 and 4.
    Tree().RefreshFromCache(false);
    stCreateMainChannelReplyCmd reply;
    reply.qwChannelID = 88100;
    strcpy(reply.szName, "new");
    reply.byResult = protocol::CREATE_CHANNEL_CREATED;
    Panel().CreateMainChannelReturn(reply);
    // The reply has to reach both places: the cache, which later refreshes read, and the tree on
    // show. The favourites, group 3, stay empty.
    EXPECT_TRUE(m_pCache->IsChannelInCategory(88100, 2));
    EXPECT_TRUE(m_pCache->IsChannelInCategory(88100, 4));
    EXPECT_EQ(std::vector<std::wstring>{L"new"}, Texts(Tree().GroupItem(2)));
    EXPECT_EQ(std::vector<std::wstring>{L"new"}, Texts(Tree().GroupItem(4)));
    EXPECT_TRUE(Texts(Tree().GroupItem(3)).empty());
}

TEST_F(VoicePanel, TheGameListIsAskedAtEachRankingOpeningUntilItCame)
{
    Panel();
    // Drops what the creation of the panel sent, so that only the tab changes count.
    Sent();
    Panel().OnTabChanged(CVoiceChannelPanelDlg::TAB_GAME);
    Panel().OnTabChanged(CVoiceChannelPanelDlg::TAB_VOICE);
    Panel().OnTabChanged(CVoiceChannelPanelDlg::TAB_GAME);
    // Two openings of the game tab give two requests; the change to the voice tab between them
    // adds none.
    EXPECT_EQ((std::vector<std::string>{Head(13, 138).substr(0, 2), Head(13, 138).substr(0, 2)}), Sent());
    // The flag in the cache, not the number of requests made, is what ends the asking.
    m_pCache->m_byGameListReady = 1;
    Panel().OnTabChanged(CVoiceChannelPanelDlg::TAB_GAME);
    EXPECT_TRUE(Sent().empty());
}

// The groups' list requests follow the categories; kind 1 is never asked,
// the other server kinds with 13/181.
TEST_F(VoicePanel, TheCategoriesAreAskedEvery30SecondsUntilTheyCame)
{
    CVoiceChannelTree& tree = Tree();
    Sent();
    // The cache has no categories yet, so the refresh asks for them with 28/2 and the 30 s start
    // at clock 1000.
    tree.RefreshFromCache(true);
    EXPECT_EQ(std::vector<std::string>{Head(28, 2).substr(0, 2)}, Sent());
    // At 30999 one millisecond is still missing. The next step reaches 31000, exactly 30000 after
    // the request, and that is enough. The timer message is sent by hand, so no real timer has to
    // fire.
    g_dwNow += 29999;
    tree.SendMessage(WM_TIMER, CVoiceChannelTree::TIMER_CATEGORIES, 0);
    EXPECT_TRUE(Sent().empty());
    g_dwNow += 1;
    tree.SendMessage(WM_TIMER, CVoiceChannelTree::TIMER_CATEGORIES, 0);
    EXPECT_EQ(std::vector<std::string>{Head(28, 2).substr(0, 2)}, Sent());

    FillCategories();
    // Five categories are in the cache now, but four list requests follow, because kind 1 is left
    // out.
    m_pCache->AddCategory(1, "server");
    tree.RefreshFromCache(false);
    EXPECT_EQ((std::vector<std::string>{Head(13, 181).substr(0, 2), Head(13, 64).substr(0, 2), Head(13, 68).substr(0, 2),
                                        Head(13, 66).substr(0, 2)}),
              Sent());
    EXPECT_FALSE(tree.GroupItem(100)->m_bCollapsed) << "热门频道 starts expanded";
    EXPECT_TRUE(tree.GroupItem(2)->m_bCollapsed);
    // Twice the interval passes, so a retry that was still running would show here.
    g_dwNow += 60000;
    tree.SendMessage(WM_TIMER, CVoiceChannelTree::TIMER_CATEGORIES, 0);
    EXPECT_TRUE(Sent().empty()) << "the retry stopped";
}

TEST_F(VoicePanel, TheHistoryKeepsItsTopNineWhileTheCacheHoldsMore)
{
    FillCategories();
    CVoiceChannelTree& tree = Tree();
    tree.RefreshFromCache(false);
    std::vector<const VoiceChannelInfo*> infos;
    // All eleven channels are in the cache before the tree gets one. The tree is handed the
    // pointers the cache returns, not the temporaries made by Info().
    for (uint64_t i = 1; i <= 11; ++i)
        infos.push_back(m_pCache->AddChannelInfo(Info(88000 + i, ("c" + std::to_string(i)).c_str()), 4, false));
    // Each item is put on top, so after c1 to c10 the list runs from c10 down to c1. With true as
    // the last argument all ten stay.
    for (size_t i = 0; i < 10; ++i)
        tree.AddChannelItem(infos[i], 4, true);
    ASSERT_EQ(10u, tree.GroupItem(4)->m_lstChildren.size());
    EXPECT_EQ(L"c10", Texts(tree.GroupItem(4)).front());
    // With false the list is cut: the top nine, c10 to c2, stay and c11 goes above them, which
    // makes ten items again.
    tree.AddChannelItem(infos[10], 4, false);
    const std::vector<std::wstring> after = Texts(tree.GroupItem(4));
    ASSERT_EQ(10u, after.size());
    EXPECT_EQ(L"c11", after.front()) << "the new one on top";
    EXPECT_EQ(L"c2", after.back()) << "the tenth (c1) went";

    // Index 4 is c5, as the vector counts from 0 and the names from 1. An item already listed must
    // move instead of appearing twice.
    tree.AddChannelItem(infos[4], 4, false);
    const std::vector<std::wstring> moved = Texts(tree.GroupItem(4));
    EXPECT_EQ(L"c5", moved.front()) << "entered again: moved to the top";
    EXPECT_EQ(1, std::count(moved.begin(), moved.end(), L"c5"));
}

TEST_F(VoicePanel, TheChannelMenuGreysWhatTheUserMayNotDo)
{
    struct Case {
        const char* name;
        // The rows fill these flags by position: online, already a favourite, clicked in the
        // favourites group, clicked in the history. A change of their order in the structure would
        // silently change every row.
        stChannelMenuState state;
        bool bEnter, bCollect, bUncollect, bInfo;
    };
    const Case kCases[] = {
        {"online, elsewhere", {true, false, false, false}, true, true, false, true},
        {"online, a favourite", {true, true, false, false}, true, false, false, true},
        {"online, in the favourites", {true, true, true, false}, true, false, true, true},
        {"offline, in the history", {false, false, false, true}, false, false, false, false},
        {"offline, in the favourites", {false, true, true, false}, false, false, false, false},
    };
    for (const Case& c : kCases) {
        CMenu menu;
        BuildChannelMenu(menu, c.state);
        CMenu* pPopup = menu.GetSubMenu(0);
        ASSERT_NE(nullptr, pPopup) << c.name;
        // GetMenuState returns all bits set for a command the menu lacks, and MF_GRAYED is among
        // them. A missing item therefore counts as not enabled here, just like a greyed one.
        auto enabled = [&](UINT nID) { return (pPopup->GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED) == 0; };
        EXPECT_EQ(c.bEnter, enabled(ID_CHANNEL_ENTER)) << c.name;
        EXPECT_EQ(c.bCollect, enabled(ID_CHANNEL_COLLECT)) << c.name;
        EXPECT_EQ(c.bUncollect, enabled(ID_CHANNEL_UNCOLLECT)) << c.name;
        EXPECT_EQ(c.bInfo, enabled(ID_CHANNEL_SEE_INFO)) << c.name;
        // The two history commands are left out elsewhere, not greyed, so presence is tested apart
        // from the state. Where they appear they are enabled even offline, as the fourth row
        // shows.
        const bool bHistoryShown = pPopup->GetMenuState(ID_CHANNEL_HISTORY_DELETE, MF_BYCOMMAND) != 0xFFFFFFFFu;
        EXPECT_EQ(c.state.bHistory, bHistoryShown) << c.name;
        if (bHistoryShown) {
            EXPECT_TRUE(enabled(ID_CHANNEL_HISTORY_DELETE)) << c.name;
            EXPECT_TRUE(enabled(ID_CHANNEL_HISTORY_CLEAR)) << c.name;
        }
    }
}

TEST_F(VoicePanel, BothTabsAsTheyLook)
{
    FillCategories();
    CVoiceChannelTree& tree = Tree();
    tree.RefreshFromCache(false);
    // Two channels with nine members each: 88001 is "demo", the other one "password". The first
    // also goes into the history below, so the picture shows one channel in two groups.
    for (uint64_t qwID : {88001u, 88002u})
        tree.InsertChannelIfMissing(100, m_pCache->AddChannelInfo(Info(qwID, qwID == 88001 ? "demo" : "password", 9), 100, false));
    tree.AddChannelItem(m_pCache->AddChannelInfo(Info(88001, "demo", 9), 4, false), 4, false);
    // The repaint has to be carried out before the capture, so the messages are pumped first.
    tree.Invalidate();
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(Panel().m_hWnd), L"VoicePanel_voice", {8, 40}));

    CGameChannelTree& games = Panel().m_gamePage.m_tree;
    ASSERT_TRUE(games.AddGameItem(7, L"game"));
    // The game's tree is given bare ids; the name and member count follow with UpdateChannelItem.
    // Adding the same id twice must leave one item.
    games.AddChannelItem(88001, 7);
    games.AddChannelItem(88001, 7);
    games.UpdateChannelItem(Info(88001, "demo", 9));
    games.Expand(games.GameItem(7), true);
    EXPECT_EQ(1u, games.GameItem(7)->m_lstChildren.size()) << "one item a game";
    // The tab control itself is switched here, whereas the request test calls OnTabChanged
    // directly.
    Panel().m_tab.SetActiveTab(CVoiceChannelPanelDlg::TAB_GAME);
    games.Invalidate();
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(Panel().m_hWnd), L"VoicePanel_games", {8, 40}));
}
