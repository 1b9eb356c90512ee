// The message hint box over the tray icon with a notification queue the
// test fills: where the pointer hits, what the commands take out of the
// queue and what they open or ignore, where the box stands for each
// taskbar, and how it looks; and the tray position tracker's reports.
#include "IM/Main/IMMainDlg.h"
#include "IM/Notice/MessageHintBoxDlg.h"
#include "IM/Notice/TrayCorner.h"
#include "IM/Notice/TrayPos.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IMBaseLib/BackgroundMessageManager.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Support/HiddenTestFrame.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"
#include "Support/ScopedSeam.h"

#include "IMTestSupport.h"
#include "TestTrayScreen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Above 2147483647, the largest signed 32-bit value, so this ID survives only where it is kept
// unsigned.
const uint32_t kSelfID = 3000000001u;
const uint32_t kFriendA = 1001, kFriendB = 1002, kFriendC = 1003;
const uint32_t kFlockID = 77;
const uint32_t kDiscussID = 88;

// What the box asked of the windows around it.
class CRecordedNeighbours : public IMessageHintNeighbours {
public:
    void DisplayChatMessage(uint32_t dwKind, uint32_t dwID) override { opened.push_back({dwKind, dwID}); }
    // System and background notifications name no contact in these calls, so both are recorded
    // with ID 0. They share one list with the chats, which lets a test check the order across
    // kinds.
    void PopFirstSystemMessage() override { opened.push_back({IMNOTIFY_SYSTEM, 0}); }
    void HandleBackgroundMessage() override { opened.push_back({IMNOTIFY_BACKGROUND, 0}); }
    // Only the text is kept, and that is what the tests compare.
    void StoreSystemMessage(const CSystemMessageManager::SystemMessage& msg) override { stored.push_back(msg.text); }
    void RemoveFlashNode(uint32_t dwKind, uint32_t dwID) override { unflashed.push_back({dwKind, dwID}); }
    // The same count for every conversation, so what the box gets here does not depend on the
    // message indexes of the relations. Those are tested apart, through UnreadMessageCount.
    int GetUnreadCount(uint32_t, uint32_t) override { return 3; }

    struct stCall {
        uint32_t dwKind;
        uint32_t dwID;
        // Lets EXPECT_EQ compare whole vectors of calls, so a missing, extra or misplaced call
        // fails the test.
        bool operator==(const stCall& o) const { return dwKind == o.dwKind && dwID == o.dwID; }
    };
    std::vector<stCall> opened;
    std::vector<stCall> unflashed;
    std::vector<std::string> stored;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the calls when a
// comparison fails. It has to stay in the namespace that encloses CRecordedNeighbours, or the
// lookup misses it.
void PrintTo(const CRecordedNeighbours::stCall& c, std::ostream* os)
{
    *os << "(" << c.dwKind << ", " << c.dwID << ")";
}

// Gives each test a fresh queue, relations and box. A test pushes notifications, calls Show, then
// drives the box with sent messages, which are handled before SendMessage returns, so the next
// line can check the result. What the box did is read from the queue, its entries and
// m_neighbours.
class MessageHintBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The display's own pointer, wherever the lane's last program left
        // it, would hover a row of a box shown under it, in its own time
        // and over the row the test hovers: it waits in the screen's far
        // corner, away from every box the tests show.
        ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
        LoadAppResources();
        m_logon = std::make_unique<CTestLogon>(BuiltSkinFolder());
        // A 30-pixel taskbar along the bottom of an 800 by 600 screen. Tests that need another
        // edge call SetTestTaskbar again before Show.
        SetTestTaskbar({0, 570, 800, 600});
        m_pSelf = Singleton<CMainCharacter>::NewInstance();
        m_pSelf->m_id = kSelfID;
        strcpy(m_pSelf->m_nickName, "Tester");
        m_pRelations = Singleton<CRelationManager>::NewInstance();
        // The friends have to be added before GetUser is asked for them below, since its result is
        // dereferenced unchecked.
        m_pRelations->AddFriend(kFriendA, 1, "");
        m_pRelations->AddFriend(kFriendB, 1, "");
        m_pRelations->AddFriend(kFriendC, 1, "");
        strcpy(m_pRelations->GetUser(kFriendA)->m_nickName, "Alice");
        strcpy(m_pRelations->GetUser(kFriendB)->m_nickName, "Bob");
        strcpy(m_pRelations->GetUser(kFriendC)->m_nickName, "Carol");
        m_pRelations->AddFlock(kFlockID, "Guild");
        m_pRelations->AddDiscussGroup(kDiscussID, "Talk");
        m_pQueue = Singleton<CIMInfoNotifyQueue>::NewInstance();
        Singleton<CHeadImageManager>::NewInstance();
        m_pSysMessages = Singleton<CSystemMessageManager>::NewInstance();
        m_pBackground = Singleton<CBackgroundMessageManager>::NewInstance();
        // Created after the queue and the managers, and removed before them in TearDown, so the
        // box never outlives the singletons set up for it.
        m_pBox = Singleton<CMessageHintBoxDlg>::NewInstance();
        // The box gets a pointer to a member of the fixture, which still owns it. TearDown removes
        // the box before the fixture's members are destroyed, so the pointer stays valid for the
        // box's whole life.
        m_pBox->SetNeighbours(&m_neighbours);
    }
    void TearDown() override
    {
        // The reverse of the order in SetUp: the box goes first, the logon last.
        Singleton<CMessageHintBoxDlg>::RemoveInstance();
        Singleton<CBackgroundMessageManager>::RemoveInstance();
        Singleton<CSystemMessageManager>::RemoveInstance();
        Singleton<CHeadImageManager>::RemoveInstance();
        Singleton<CIMInfoNotifyQueue>::RemoveInstance();
        Singleton<CRelationManager>::RemoveInstance();
        Singleton<CMainCharacter>::RemoveInstance();
        m_logon.reset();
    }

    // Adds the newest notification. The box lists newest first, so the last one pushed becomes row
    // 1. Note the argument order: the item takes wExtra before the ID, while this helper takes it
    // last so that it can be left out.
    void Push(uint32_t dwKind, uint32_t dwID, uint16_t wExtra = 0)
    {
        m_pQueue->PushNotify(stIMInfoNotifyItem(dwKind, wExtra, dwID));
    }
    // Shows the box and takes the open timer over: the test ticks it.
    void Show(int x = 600, int y = 580)
    {
        m_pBox->ShowHintBox(x, y);
        // A fatal assertion inside a helper leaves only the helper: the calling test goes on after
        // a failure here.
        ASSERT_TRUE(m_pBox->GetSafeHwnd());
        m_pBox->KillTimer(CMessageHintBoxDlg::TIMER_OPEN);
        PumpPending();
    }
    // The button's release is sent without a press before it, so the tests rely on the box acting
    // on WM_LBUTTONUP alone. The move comes first, as it would with a real pointer.
    void ClickAt(int x, int y)
    {
        m_pBox->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        m_pBox->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // The strip's y for the box as it stands now.
    int CommandY() const { return m_pBox->m_nHeight - 10; }
    // Stands in for one period of the timer that Show killed, so a test decides when a pending
    // window opens.
    void TickOpen() { m_pBox->SendMessage(WM_TIMER, CMessageHintBoxDlg::TIMER_OPEN, 0); }
    CRect BoxRect() const
    {
        CRect rc;
        m_pBox->GetWindowRect(&rc);
        return rc;
    }
    bool BoxVisible() const { return m_pBox->IsWindowVisible() != FALSE; }

    std::unique_ptr<CTestLogon> m_logon;
    // As a member it is in place before SetUp runs and lasts until after TearDown, so it covers
    // the box's whole life.
    CScopedSeam<PFN_GETTRAYSCREEN> m_screen{SetTrayScreenSource, TestTrayScreen};
    CMainCharacter* m_pSelf = nullptr;
    CRelationManager* m_pRelations = nullptr;
    CIMInfoNotifyQueue* m_pQueue = nullptr;
    CSystemMessageManager* m_pSysMessages = nullptr;
    CBackgroundMessageManager* m_pBackground = nullptr;
    CMessageHintBoxDlg* m_pBox = nullptr;
    CRecordedNeighbours m_neighbours;
};
} // namespace

TEST(MessageHintBoxHitTest, EntriesCommandsAndGaps)
{
    struct Case {
        const char* name;
        CPoint pt;
        int nEntries;
        // Counted from 1, the top row; -1 when the point is on no row.
        int nEntry;
        // Counted from 0: ignore current, ignore all, view all; -1 when the point is on none of
        // them.
        int nCommand;
    };
    // A box of five entries is 212 high; its strip starts at 192.
    const Case kCases[] = {
        {"header", {50, 31}, 5, -1, -1},
        {"first row", {50, 32}, 5, 1, -1},
        {"second row", {50, 61}, 5, 2, -1},
        {"fifth row", {50, 180}, 5, 5, -1},
        {"between the rows and the strip", {50, 190}, 5, -1, -1},
        {"below the last of two", {50, 100}, 2, -1, -1},
        {"ignore current", {16, 200}, 5, -1, 0},
        {"left of the strip gives the first", {3, 200}, 5, -1, 0},
        {"last pixel of the first", {65, 200}, 5, -1, 0},
        {"between the first two", {66, 200}, 5, -1, -1},
        {"between, last pixel", {80, 200}, 5, -1, -1},
        {"ignore all", {81, 200}, 5, -1, 1},
        {"view all", {146, 200}, 5, -1, 2},
        {"right of the last", {215, 200}, 5, -1, -1},
    };
    for (const Case& c : kCases) {
        // Neither start value is -1, so the cases that expect -1 pass only if HitTest writes both
        // results even when nothing is hit.
        int nEntry = 0, nCommand = 0;
        // 62 pixels besides the rows and 30 for each entry. Two entries give 122 with the strip at
        // 102, so y 100 in the table falls between the last row and the strip.
        const int nHeight = c.nEntries == 5 ? 212 : 62 + 30 * c.nEntries;
        CMessageHintBoxDlg::HitTest(c.pt, nHeight, c.nEntries, nEntry, nCommand);
        EXPECT_EQ(c.nEntry, nEntry) << c.name;
        EXPECT_EQ(c.nCommand, nCommand) << c.name;
    }
}

TEST_F(MessageHintBox, FiveNewestAboveABottomTaskbar)
{
    Push(IMNOTIFY_PRIVATE, kFriendA);
    Push(IMNOTIFY_PRIVATE, kFriendB);
    Push(IMNOTIFY_FLOCK, kFlockID);
    Push(IMNOTIFY_DISCUSSGROUP, kDiscussID);
    Push(IMNOTIFY_SYSTEM, kNotifyNoSource);
    // Six are pushed and five fit: friend A, the oldest, is left out and friend B becomes the last
    // row.
    Push(IMNOTIFY_TEMPCHAT, kFriendC);
    Show(600, 585);
    ASSERT_EQ(5u, m_pBox->GetEntries().size());
    EXPECT_EQ(IMNOTIFY_TEMPCHAT, m_pBox->GetEntries()[0].dwKind);
    EXPECT_EQ(kFriendB, m_pBox->GetEntries()[4].dwID);
    EXPECT_TRUE(BoxVisible());
    // Anchor: the cursor plus a third of the width, 2 pixels into the taskbar.
    EXPECT_EQ(CRect(674 - 222, 572 - 212, 674, 572), BoxRect());
}

TEST_F(MessageHintBox, AnchorForRightAndFloatingTaskbars)
{
    Push(IMNOTIFY_PRIVATE, kFriendA);
    SetTestTaskbar({770, 0, 800, 600});
    Show(780, 300);
    // Right edge 2 pixels inside the taskbar, bottom a third of the height
    // below the cursor.
    EXPECT_EQ(CRect(772 - 222, 300 + 30 - 92, 772, 330), BoxRect());

    // This taskbar touches no screen edge. With two entries the box is 122 high and grows upwards,
    // its right and bottom edges staying at 772 and 330.
    SetTestTaskbar({300, 200, 500, 230});
    Push(IMNOTIFY_PRIVATE, kFriendB);
    Show(400, 210);
    EXPECT_EQ(CRect(772 - 222, 330 - 122, 772, 330), BoxRect()) << "a floating taskbar keeps the last anchor";
}

TEST_F(MessageHintBox, EmptyQueueHidesTheBox)
{
    Push(IMNOTIFY_PRIVATE, kFriendA);
    Show();
    ASSERT_TRUE(BoxVisible());
    ClickAt(50, 40);
    EXPECT_FALSE(BoxVisible()) << "opening the last entry empties the box";
    EXPECT_TRUE(m_pQueue->IsEmpty());
    // The click has only queued the window; the tick opens it, even though the box is already
    // hidden.
    TickOpen();
    EXPECT_EQ((std::vector<CRecordedNeighbours::stCall>{{IMNOTIFY_PRIVATE, kFriendA}}), m_neighbours.opened);
}

TEST_F(MessageHintBox, ClickOnAnEntryOpensItOnTheNextTick)
{
    Push(IMNOTIFY_PRIVATE, kFriendA);
    Push(IMNOTIFY_FLOCK, kFlockID);
    Push(IMNOTIFY_BACKGROUND, 1);
    Show();
    // Rows from the top are background, flock, friend A, so y 70 falls on the flock.
    ClickAt(50, 70);  // the second row: the flock
    EXPECT_EQ(1u, m_pBox->GetPendingOpenCount());
    EXPECT_TRUE(m_neighbours.opened.empty()) << "windows open on the timer";
    ASSERT_EQ(2u, m_pBox->GetEntries().size());
    EXPECT_EQ(CRect(0, 0, 222, 122).Height(), BoxRect().Height());
    TickOpen();
    EXPECT_EQ((std::vector<CRecordedNeighbours::stCall>{{IMNOTIFY_FLOCK, kFlockID}}), m_neighbours.opened);

    ClickAt(50, 10);  // the header does nothing
    ClickAt(70, CommandY());  // between two commands: refreshed only
    EXPECT_EQ(2u, m_pQueue->GetCount());
}

TEST_F(MessageHintBox, ViewAllOpensOldestFirstOnePerTick)
{
    Push(IMNOTIFY_PRIVATE, kFriendA);
    Push(IMNOTIFY_TEMPCHAT, kFriendB);
    Push(IMNOTIFY_FLOCK, kFlockID);
    Show();
    // All entries leave the queue at the click, but their windows wait in line for the timer, one
    // for each tick.
    ClickAt(150, CommandY());
    EXPECT_FALSE(BoxVisible());
    EXPECT_TRUE(m_pQueue->IsEmpty());
    const std::vector<CRecordedNeighbours::stCall> kOrder = {
        {IMNOTIFY_PRIVATE, kFriendA}, {IMNOTIFY_TEMPCHAT, kFriendB}, {IMNOTIFY_FLOCK, kFlockID}};
    for (size_t i = 0; i < kOrder.size(); ++i) {
        TickOpen();
        ASSERT_EQ(i + 1, m_neighbours.opened.size());
        EXPECT_EQ(kOrder[i], m_neighbours.opened[i]) << "tick " << i;
    }
    // With nothing left to open, a further tick must do nothing.
    TickOpen();
    EXPECT_EQ(3u, m_neighbours.opened.size());
    EXPECT_EQ(500u, CMessageHintBoxDlg::kOpenPeriodMs);
}

TEST_F(MessageHintBox, IgnoreAllGoesOnPastASystemMessageWithNothingHeld)
{
    Push(IMNOTIFY_PRIVATE, kFriendA);
    Push(IMNOTIFY_BACKGROUND, 1);
    // No system message is added to the manager, so this notification has nothing behind it. Flock
    // is newer and the other two are older, so the run must pass over it to empty the queue.
    Push(IMNOTIFY_SYSTEM, kNotifyNoSource);
    Push(IMNOTIFY_FLOCK, kFlockID);
    m_pBackground->PushMessage(1, 0);
    Show();
    ClickAt(90, CommandY());
    EXPECT_TRUE(m_pQueue->IsEmpty()) << "the notifications after the system message are ignored too";
    EXPECT_FALSE(BoxVisible());
    EXPECT_TRUE(m_neighbours.stored.empty());
    // Newest first, and only the conversations: the system and background notifications ask for no
    // flash node to be removed.
    EXPECT_EQ((std::vector<CRecordedNeighbours::stCall>{{IMNOTIFY_FLOCK, kFlockID}, {IMNOTIFY_PRIVATE, kFriendA}}),
              m_neighbours.unflashed);
    EXPECT_EQ(0u, m_pBackground->GetCount());
    EXPECT_TRUE(m_neighbours.opened.empty());
}

TEST_F(MessageHintBox, IgnoreAllStoresTheHeldSystemMessage)
{
    CSystemMessageManager::SystemMessage msg;
    msg.type = 302;
    msg.text = "held";
    m_pSysMessages->AddSystemMessage(msg);
    Push(IMNOTIFY_SYSTEM, kNotifyNoSource);
    Show();
    ClickAt(90, CommandY());
    EXPECT_EQ(std::vector<std::string>{"held"}, m_neighbours.stored);
}

TEST_F(MessageHintBox, IgnoreCurrentTakesOnlyTheFiveShown)
{
    Push(IMNOTIFY_PRIVATE, kFriendA);  // the sixth, not shown
    Push(IMNOTIFY_PRIVATE, kFriendB);
    Push(IMNOTIFY_PRIVATE, kFriendC);
    Push(IMNOTIFY_FLOCK, kFlockID);
    Push(IMNOTIFY_DISCUSSGROUP, kDiscussID);
    Push(IMNOTIFY_SYSTEM, kNotifyNoSource);
    Show();
    ClickAt(20, CommandY());
    ASSERT_EQ(1u, m_pQueue->GetCount());
    ASSERT_EQ(1u, m_pBox->GetEntries().size());
    EXPECT_EQ(kFriendA, m_pBox->GetEntries()[0].dwID);
    EXPECT_TRUE(BoxVisible());
    // Five were ignored but only four were conversations; the system notification has no flash
    // node to remove.
    EXPECT_EQ(4u, m_neighbours.unflashed.size());
}

TEST_F(MessageHintBox, ContextMenuCommandsOpenAndIgnoreTheSelectedEntry)
{
    Push(IMNOTIFY_PRIVATE, kFriendA);
    Push(IMNOTIFY_FLOCK, kFlockID);
    Show();
    // The move selects row 1, which the menu commands then act on. That is the flock at first;
    // once it is ignored the rows close up and the same point selects friend A.
    m_pBox->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 40));
    m_pBox->SendMessage(WM_COMMAND, ID_HINT_IGNORE_MESSAGE, 0);
    EXPECT_EQ((std::vector<CRecordedNeighbours::stCall>{{IMNOTIFY_FLOCK, kFlockID}}), m_neighbours.unflashed);
    m_pBox->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 40));
    m_pBox->SendMessage(WM_COMMAND, ID_HINT_VIEW_MESSAGE, 0);
    TickOpen();
    EXPECT_EQ((std::vector<CRecordedNeighbours::stCall>{{IMNOTIFY_PRIVATE, kFriendA}}), m_neighbours.opened);
    EXPECT_TRUE(m_pQueue->IsEmpty());
}

TEST_F(MessageHintBox, BusyWhileThePointerIsOverIt)
{
    Push(IMNOTIFY_PRIVATE, kFriendA);
    Show();
    m_pBox->SendMessage(WM_MOUSEHOVER, 0, 0);
    EXPECT_TRUE(m_pBox->IsHintBoxBusy());
    // Both ways of hiding are tried while the box is busy, and neither may hide it. After the
    // pointer leaves, the same timer message does.
    m_pBox->HideIfNotBusy();
    m_pBox->SendMessage(WM_TIMER, CMessageHintBoxDlg::TIMER_HIDE, 0);
    EXPECT_TRUE(BoxVisible());
    m_pBox->SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(m_pBox->IsHintBoxBusy());
    m_pBox->SendMessage(WM_TIMER, CMessageHintBoxDlg::TIMER_HIDE, 0);
    EXPECT_FALSE(BoxVisible());
}

TEST_F(MessageHintBox, OpenHintItemTakesTheContactsPrivateNotification)
{
    Push(IMNOTIFY_PRIVATE, kFriendA);
    Push(IMNOTIFY_FLOCK, kFlockID);
    // The box is never shown here, and the contact's window opens within the call, without a tick.
    // A flock's notification is left in the queue and opens nothing.
    m_pBox->OpenHintItem(IMNOTIFY_FLOCK, kFlockID);
    EXPECT_EQ(2u, m_pQueue->GetCount()) << "only private and temporary chats";
    m_pBox->OpenHintItem(IMNOTIFY_PRIVATE, kFriendA);
    EXPECT_EQ(1u, m_pQueue->GetCount());
    EXPECT_EQ((std::vector<CRecordedNeighbours::stCall>{{IMNOTIFY_PRIVATE, kFriendA}}), m_neighbours.opened);
}

TEST_F(MessageHintBox, LooksAsItsReference)
{
    m_pRelations->GetUser(kFriendA)->m_state = IMSTATE_BUSY;
    Push(IMNOTIFY_SYSTEM, kNotifyNoSource);
    Push(IMNOTIFY_FLOCK, kFlockID);
    Push(IMNOTIFY_PRIVATE, kFriendA);
    Show();
    // Hovers row 1, friend A, so the picture includes the highlight.
    m_pBox->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 40));
    m_pBox->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpPending();
    const CPixelBuffer shot = CaptureWindow(m_pBox->GetSafeHwnd());
    EXPECT_EQ(222, shot.Width());
    EXPECT_EQ(152, shot.Height());
    EXPECT_TRUE(MatchesReference(shot, L"MessageHintBox_three_hover", {8, 40}));
}

// Each contact's head as the trees show him: as it is online, with the
// away mark, grey offline; the own head in the title bar as it is.
TEST_F(MessageHintBox, ContactsHeadsCarryTheirPresence)
{
    const struct {
        uint32_t dwID;
        uint16_t wState;
    } kContacts[] = {{kFriendA, IMSTATE_ONLINE}, {kFriendB, IMSTATE_AWAY}, {kFriendC, IMSTATE_OFFLINE}};
    for (const auto& c : kContacts) {
        m_pRelations->GetUser(c.dwID)->m_state = c.wState;
        // Pushed online, away, offline, so the picture shows them from the top as offline, away,
        // online.
        Push(IMNOTIFY_PRIVATE, c.dwID);
    }
    m_pSelf->m_state = IMSTATE_OFFLINE;
    Show();
    // The pointer goes to the header so that no row is drawn as hovered.
    m_pBox->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 10));
    m_pBox->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_pBox->GetSafeHwnd()), L"MessageHintBox_presence", {8, 40}));
}

// -- the tray position tracker -------------------------------------------

namespace {
// Atomic so that the tracker may call FakeCursor from another thread while the test changes the
// position.
std::atomic<LONG> g_cursorX{100};
BOOL WINAPI FakeCursor(LPPOINT pt)
{
    pt->x = g_cursorX;
    pt->y = 5;
    return TRUE;
}
} // namespace

TEST(TrayPos, HoverAtOnceLeaveOnceThePointerMovedAway)
{
    // The cursor source and poll interval are static and outlast this test, so the old values are
    // kept and put back at the end.
    const auto pfnOld = CTrayPos::SetCursorSource(FakeCursor);
    const DWORD dwOldPoll = CTrayPos::SetPollInterval(5);
    const UINT kCallback = WM_USER + 77;
    CHiddenTestFrame icon;
    int nHovers = 0, nLeaves = 0;
    icon.On(kCallback, [&](WPARAM wParam, LPARAM lParam) {
        EXPECT_EQ(142u, wParam);
        if (lParam == WM_MOUSEHOVER)
            ++nHovers;
        if (lParam == WM_MOUSELEAVE)
            ++nLeaves;
        return 0;
    });
    {
        // The inner block destroys the tracker before the old cursor source and interval return,
        // and while the window and counters it reports to still exist.
        CMsgTrayPos tracker;
        tracker.m_hNotifyWnd = icon.GetHwnd();
        tracker.m_nIconID = 142;
        tracker.m_nCallbackMessage = kCallback;
        g_cursorX = 100;
        tracker.StartTrack();
        // Each StartTrack reports a hover, even while tracking is already on, so two calls give
        // two hovers; the single move later gives only one leave.
        tracker.StartTrack();
        EXPECT_TRUE(PumpUntil([&] { return nHovers == 2; }));
        PumpFor(50);
        EXPECT_EQ(0, nLeaves) << "the pointer has not moved";
        EXPECT_TRUE(tracker.IsTracking());
        // One pixel is enough to count as having left.
        g_cursorX = 101;
        EXPECT_TRUE(PumpUntil([&] { return nLeaves == 1; }));
        EXPECT_FALSE(tracker.IsTracking());
        // Gives a second leave time to arrive, which would be wrong now that tracking has ended.
        PumpFor(50);
        EXPECT_EQ(1, nLeaves);
    }
    CTrayPos::SetPollInterval(dwOldPoll);
    CTrayPos::SetCursorSource(pfnOld);
}

TEST_F(MessageHintBox, AConversationCountsTheMessagesWaitingInItsIndex)
{
    stMsgIndexInfo::Message msg;
    for (int i = 0; i < 2; ++i)
        m_pRelations->GetUser(kFriendA)->m_msgIndex.AddMsg(msg);
    m_pRelations->GetFlock(kFlockID)->m_msgIndex.AddMsg(msg);
    // A temporary chat reads the same index as a private one, hence 2 for both. An unknown flock
    // gives 0, and so does the system kind, even with the ID of a friend who has messages waiting.
    const struct {
        uint32_t dwKind, dwID;
        int nCount;
    } kCases[] = {{IMNOTIFY_PRIVATE, kFriendA, 2}, {IMNOTIFY_TEMPCHAT, kFriendA, 2}, {IMNOTIFY_PRIVATE, kFriendB, 0},
                  {IMNOTIFY_FLOCK, kFlockID, 1},   {IMNOTIFY_DISCUSSGROUP, kDiscussID, 0}, {IMNOTIFY_FLOCK, 424242, 0},
                  {IMNOTIFY_SYSTEM, kFriendA, 0}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.nCount, UnreadMessageCount(c.dwKind, c.dwID)) << c.dwKind << "/" << c.dwID;
}
