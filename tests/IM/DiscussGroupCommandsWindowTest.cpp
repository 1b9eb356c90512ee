// Leaving a discussion group and setting its receive mode from the trees'
// menus, after a real logon against the scripted gateway: what the windows
// show, what the server gets, and what the history database keeps.
#include "IMLib/LogonTestKit.h"

#include "IM/Helpers/DisGrpCmdHelper.h"
#include "IM/Managers/ChatManager.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "MainWindowTestBase.h"
#include "Support/Window/MessageBoxAnswerer.h"

#include "IM/DiscussGroup/AppCommandParser_DiscussGroup.h"
#include "IMLib/AppCommand/AppEvents_DiscussGroup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// In hexadecimal 601 is 0x0259, which gives the bytes 59 02 that the quit record is checked for.
const uint32_t kGroup = 601;
const uint32_t kOtherGroup = 602;
const uint32_t kFlock = 501;
// One text for both ways of refusing: as a notice in an open chat window, or in a message box when
// there is none.
const wchar_t kOffline[] = L" 您目前处于离线状态，无法退出讨论组，请上线后再次尝试。";

// The discussion chat window as the helper drives it.
class CFakeDiscussChat : public CWnd, public IMutliChatWnd {
public:
    // A real window handle without anything on the screen: WS_VISIBLE is not set. The fake can
    // thus be used wherever a CWnd is expected.
    CFakeDiscussChat() { CreateEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr); }
    ~CFakeDiscussChat() override { DestroyWindow(); }
    CWnd* GetChatWnd() override { return this; }
    // Each call becomes one string holding its name and arguments, such as "close 1". Comparing
    // the whole vector therefore checks which calls came, their arguments and their order, and
    // that there were no others.
    void AddSysNotice(const std::wstring& text, int nIcon) override { calls.push_back(L"notice " + std::to_wstring(nIcon) + L" " + text); }
    void OnOnlyOneMember(const std::wstring& notice) override { calls.push_back(L"only one " + notice); }
    void Close(int nFlag) override { calls.push_back(L"close " + std::to_wstring(nFlag)); }

    std::vector<std::wstring> calls;
};

// Puts a group in every place a quit has to clean: the model, the groups tree, the recent tree,
// the notify queue and the flash list. A second group and a flock stand beside it to show that
// nothing else goes. Tests give a menu command and then use ExpectGroupKept() or ExpectGroupGone()
// to check all those places together.
class DiscussGroupCommands : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        if (HasFatalFailure())
            return;
        // m_pChats is set just when this fixture created the manager, and TearDown removes it in
        // that case alone.
        if (!CChatManager::GetSingleton())
            m_pChats = Singleton<CChatManager>::NewInstance();
        CRelationManager& relation = *CRelationManager::GetSingleton();
        relation.AddFlock(kFlock, Narrow(L"登山群").c_str());
        relation.AddDiscussGroup(kGroup, Narrow(L"周末").c_str());
        relation.AddDiscussGroup(kOtherGroup, Narrow(L"读书").c_str());
        // The 2 is the kind of the entry, and the lookups in the recent tree have to pass the same
        // value.
        relation.AddToLatest(2, kGroup);
        relation.AddToLatest(2, kOtherGroup);
        // The groups tab with its counters.
        Me().m_sysSet.baseSet.byTabContacts = 1;
        ASSERT_NE(nullptr, OpenMainWindow());
        ASSERT_NE(nullptr, Panel().m_pFreeTab.get());
        // The tests later expect these items to be gone. Checking here that they exist keeps such
        // an expectation from passing on a tree that was empty from the start.
        ASSERT_NE(nullptr, Item(kGroup));
        ASSERT_NE(nullptr, Latest().FindItem(kGroup, 2));
        CIMInfoNotifyQueue::GetSingleton()->PushNotify(stIMInfoNotifyItem(IMNOTIFY_DISCUSSGROUP, 0, kGroup));
        Panel().DiscussFlashNode_Add(kGroup);
    }
    // The manager holds a pointer to m_chat, so the entry is taken out while the fake still lives.
    // Removing it is also right for tests that did not open the chat.
    void TearDown() override
    {
        if (CChatManager* pChats = CChatManager::GetSingleton())
            pChats->RemoveMutliChatDlg(kGroup);
        if (m_pChats)
            Singleton<CChatManager>::RemoveInstance();
        CMainWindowTestBase::TearDown();
    }

    CGroupTree& Groups() { return Panel().m_flockPage.m_groupTree; }
    CLatestTree& Latest() { return Panel().m_latestPage.m_latestTree; }
    // Searches below the root of the discussion groups, so a flock with the same number would not
    // be taken for the group.
    wyRichTreeCtrlItem* Item(uint32_t dwGroupID) { return Groups().FindItem(Groups().m_hDiscussGrp, dwGroupID); }
    std::wstring GroupTab() { return static_cast<LPCWSTR>(Panel().m_pFreeTab->GetTab(1)->m_strDescription); }
    std::wstring RootText() { return static_cast<LPCWSTR>(Groups().m_hDiscussGrp->m_strText); }
    void OpenChat() { CChatManager::GetSingleton()->AddMutliChatDlg(kGroup, &m_chat); }
    // The group tree's menu command on the group's item.
    void Command(UINT nID)
    {
        // The tree's command names no group and acts on the selected item, so the selection comes
        // first.
        Groups().SelectItem(Item(kGroup));
        Groups().SendMessage(WM_COMMAND, nID, 0);
    }
    bool Flashes(uint32_t dwGroupID)
    {
        for (const CIMFriendDlg::stFlashEntry& e : Panel().m_discussFlash)
            if (e.dwID == dwGroupID)
                return true;
        return false;
    }
    bool Queued(uint32_t dwGroupID)
    {
        stIMInfoNotifyItem item;
        return CIMInfoNotifyQueue::GetSingleton()->GetNotify(false, IMNOTIFY_DISCUSSGROUP, dwGroupID, item);
    }
    // Still there, everywhere it was.
    void ExpectGroupKept()
    {
        EXPECT_NE(nullptr, CRelationManager::GetSingleton()->GetDiscussGroup(kGroup));
        EXPECT_NE(nullptr, Item(kGroup));
        EXPECT_NE(nullptr, Latest().FindItem(kGroup, 2));
        EXPECT_TRUE(Queued(kGroup));
        EXPECT_TRUE(Flashes(kGroup));
    }
    // Gone everywhere; the other group stays.
    void ExpectGroupGone()
    {
        EXPECT_EQ(nullptr, CRelationManager::GetSingleton()->GetDiscussGroup(kGroup));
        EXPECT_EQ(nullptr, Item(kGroup));
        EXPECT_NE(nullptr, Item(kOtherGroup));
        // The root's counter falls from 2 to 1. The tab shows one flock and one discussion group
        // after it.
        EXPECT_EQ(L"讨论组 [1]", RootText());
        EXPECT_EQ(L"群/讨论组(1/1)", GroupTab());
        EXPECT_EQ(nullptr, Latest().FindItem(kGroup, 2));
        EXPECT_NE(nullptr, Latest().FindItem(kOtherGroup, 2));
        EXPECT_FALSE(Queued(kGroup));
        EXPECT_FALSE(Flashes(kGroup));
    }

    CChatManager* m_pChats = nullptr;
    // A member of the fixture, so it outlives TearDown and is destroyed after the manager has let
    // go of it.
    CFakeDiscussChat m_chat;
};
} // namespace

TEST_F(DiscussGroupCommands, OfflineTheQuitIsRefusedInTheOpenChatWindowElseInABox)
{
    Me().m_state = 1;
    OpenChat();
    {
        // No answer is prepared, since no box is expected while the chat window is open. The inner
        // block ends this answerer before the next one starts.
        CMessageBoxAnswerer noBox;
        EXPECT_TRUE(SentDuring([&] { Command(CGroupTree::ID_DISCUSS_QUIT); }).empty());
        EXPECT_TRUE(noBox.Shown().empty());
    }
    EXPECT_EQ((std::vector<std::wstring>{std::wstring(L"notice 2055 ") + kOffline}), m_chat.calls);
    // With the window out of the manager the same refusal has to take the other way, the box. The
    // recorded calls must then stay at one.
    CChatManager::GetSingleton()->RemoveMutliChatDlg(kGroup);
    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    EXPECT_FALSE(CDisGrpCmdHelper::QuitDiscussGroup(kGroup, &Groups()));
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(kOffline, boxes.Shown()[0].text);
    EXPECT_EQ(L"Vorna提示", boxes.Shown()[0].caption);
    EXPECT_EQ(1u, m_chat.calls.size());
    ExpectGroupKept();
}

TEST_F(DiscussGroupCommands, ACancelledQuitSendsNothingAndKeepsTheGroup)
{
    CMessageBoxAnswerer boxes;
    // Cancel is the whole difference from the confirmed quit: the question is asked the same way,
    // but nothing is cleaned up or sent.
    boxes.Then(IDCANCEL);
    EXPECT_TRUE(SentDuring([&] { Command(CGroupTree::ID_DISCUSS_QUIT); }).empty());
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"真的要退出讨论组吗?", boxes.Shown()[0].text);
    ExpectGroupKept();
    EXPECT_EQ(L"讨论组 [2]", RootText());
}

TEST_F(DiscussGroupCommands, AConfirmedQuitCleansUpEverywhereThenSends6_75)
{
    OpenChat();
    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    const std::vector<std::string> sent = SentDuring([&] { Command(CGroupTree::ID_DISCUSS_QUIT); });
    ASSERT_EQ(1u, sent.size());
    const std::string& quit = sent[0];
    // The 10 bytes, then the zeros that pad the frame to whole cipher blocks.
    ASSERT_EQ(12u, quit.size());
    // 0x4B is 75. The lengths are given explicitly because a C string would end at the first zero
    // byte, which matters for the group id below.
    EXPECT_EQ(std::string("\x06\x4B", 2), quit.substr(0, 2));
    EXPECT_EQ(std::string("\x59\x02\0\0", 4), quit.substr(6, 4)) << "the group id, little-endian";
    EXPECT_EQ(std::string(2, '\0'), quit.substr(10));
    // The open window gets the close and nothing else, so no notice appears in a window that is
    // going away.
    EXPECT_EQ((std::vector<std::wstring>{L"close 1"}), m_chat.calls);
    ExpectGroupGone();
}

TEST_F(DiscussGroupCommands, TheRecentTreesQuitIsTheSame)
{
    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    wyRichTreeCtrlItem* pEntry = Latest().FindItem(kGroup, 2);
    Latest().SelectItem(pEntry);
    const std::vector<std::string> sent = SentDuring([&] { Latest().SendMessage(WM_COMMAND, CLatestTree::ID_DISCUSS_QUIT, 0); });
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(std::string("\x06\x4B", 2), sent[0].substr(0, 2));
    ExpectGroupGone();
}

// No box answerer is set up: with true the helper asks nothing. The clean-up is that of a normal
// quit, but the window is informed instead of closed.
TEST_F(DiscussGroupCommands, AGroupTheServerDissolvedTellsItsChatWindowAndSendsNothing)
{
    OpenChat();
    EXPECT_TRUE(SentDuring([&] { CDisGrpCmdHelper::DoQuitDiscussGroup(kGroup, true); }).empty());
    EXPECT_EQ((std::vector<std::wstring>{L"only one 该讨论组人数只有1人，将自动解散。"}), m_chat.calls);
    ExpectGroupGone();
}

// The name serves as a tracer. Before each command the group gets a new name in the model alone,
// so the tree item shows it just when the command refreshed the item. Counting comes first and
// leaves the old text; the next case, notifying, then shows the second new name.
TEST_F(DiscussGroupCommands, ReceiveModesAreStoredAndAllButCountingRefreshTheItem)
{
    struct Case {
        UINT nCommand;
        uint32_t dwMode;
        bool bRefreshes;
    };
    const Case kCases[] = {
        {CGroupTree::ID_DISCUSS_COUNT_ONLY, 3, false}, {CGroupTree::ID_DISCUSS_NOTIFY, 1, true},
        {CGroupTree::ID_DISCUSS_NO_NOTIFY, 2, true},   {CGroupTree::ID_DISCUSS_BLOCK, 4, true},
    };
    CRelationManager& relation = *CRelationManager::GetSingleton();
    int nRename = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dwMode);
        // Fetched again on each pass, because the previous one loaded the group from the database.
        CDiscussGroup* pGroup = relation.GetDiscussGroup(kGroup);
        const std::wstring shown = static_cast<LPCWSTR>(Item(kGroup)->m_strText);
        const std::wstring renamed = L"改名" + std::to_wstring(++nRename);
        strcpy(pGroup->m_name, Narrow(renamed).c_str());
        Command(c.nCommand);
        EXPECT_EQ(c.dwMode, pGroup->m_msgSetting);
        EXPECT_EQ(c.bRefreshes ? renamed : shown, std::wstring(static_cast<LPCWSTR>(Item(kGroup)->m_strText)));
        // Read back from the user's encrypted history.
        pGroup->m_msgSetting = 0;
        // The mode was set to 0 in memory first, so the value compared below can come from the
        // database alone.
        ASSERT_TRUE(LoadDiscussGroupFromLocalDB(kGroup));
        EXPECT_EQ(c.dwMode, relation.GetDiscussGroup(kGroup)->m_msgSetting);
    }
    // The recent tree's menu sets the same.
    Latest().SelectItem(Latest().FindItem(kGroup, 2));
    // The loop ended on mode 4, so finding 3 afterwards proves that this command took effect.
    Latest().SendMessage(WM_COMMAND, CLatestTree::ID_DISCUSS_COUNT_ONLY, 0);
    EXPECT_EQ(3u, relation.GetDiscussGroup(kGroup)->m_msgSetting);
}

// The server's answer to a rename, as every member gets it: the groups
// tree and the recent tree show the new name, the groups tree drawn anew.
TEST_F(DiscussGroupCommands, ARenameFromTheServerIsDrawnInBothTrees)
{
    // The layout ticks that are due run now.
    for (int i = 0; i < 3 && Groups().m_nLayoutState != TREE_LAYOUT_DONE; ++i)
        Groups().SendMessage(WM_TIMER, CFreeTreeWnd::TIMER_LAYOUT, 0);
    // The tree has to be at rest here. Otherwise the later check that its layout is no longer done
    // would hold without a redraw.
    ASSERT_EQ(TREE_LAYOUT_DONE, Groups().m_nLayoutState);
    strcpy(CRelationManager::GetSingleton()->GetDiscussGroup(kGroup)->m_name, Narrow(L"周日爬山").c_str());
    CAppCommandParser_DiscussGroup parser;
    // The event carries the group's id and no name. The trees take the name from the model, which
    // is why it is changed first.
    parser.Parse(DISCUSSEVT_UPDATE_PUBLIC_INFO, kGroup, 0);
    EXPECT_EQ(L"周日爬山", std::wstring(static_cast<LPCWSTR>(Item(kGroup)->m_strText)));
    EXPECT_NE(TREE_LAYOUT_DONE, Groups().m_nLayoutState) << "the tree is drawn again";
    EXPECT_EQ(L"周日爬山", std::wstring(static_cast<LPCWSTR>(Latest().FindItem(kGroup, 2)->m_strText)));
}

TEST_F(DiscussGroupCommands, AModeForAGroupTheModelDoesNotHoldChangesNothing)
{
    // An unknown id must neither create a group nor touch another one; kGroup keeps the mode 1 it
    // had after SetUp.
    CDisGrpCmdHelper::DiscussMsgBlockEverything(999);
    EXPECT_EQ(nullptr, CRelationManager::GetSingleton()->GetDiscussGroup(999));
    EXPECT_EQ(1u, CRelationManager::GetSingleton()->GetDiscussGroup(kGroup)->m_msgSetting);
}
