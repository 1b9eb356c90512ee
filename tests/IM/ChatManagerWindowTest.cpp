// The chat manager with real windows on the screen: where new windows go,
// one window per conversation, what reaches the windows of each kind, and
// the windows leaving the registry as they are destroyed.
#include "FakeChatWindows.h"
#include "IM/Managers/ChatManager.h"
#include "IMBaseLib/RelationManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
using namespace fakechat;

// Opens, places, finds and closes chat windows through the chat manager, with no logon and no main
// window behind it. The fixture gives the manager one maker per kind; each maker passes its fake
// to Keep, which owns and counts it. Tests then compare real window rectangles, the registry's
// contents or the fakes' shared call log. Opening a window can itself write to that log, so tests
// that expect an exact list clear it after their set-up where needed.
CRect Desktop()
{
    CRect rc;
    CWnd::GetDesktopWindow()->GetClientRect(&rc);
    return rc;
}

// Gives the outer frame in screen coordinates. They can be compared directly with the desktop's
// client area, which starts at 0, 0.
CRect WindowRect(CWnd& wnd)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    return rc;
}

class ChatManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        Calls().clear();
        m_pChats = Singleton<CChatManager>::NewInstance();
        m_pChats->SetPrivateChatMaker([this](uint32_t dwID) { return Keep(new CFakePrivate(dwID)); });
        m_pChats->SetTempChatMaker([this](uint32_t dwID) { return Keep(new CFakeTemp(dwID)); });
        m_pChats->SetFlockChatMaker([this](uint32_t dwID) { return Keep(new CFakeFlock(dwID)); });
        m_pChats->SetMutliChatMaker([this](uint32_t dwID) { return Keep(new CFakeDiscuss(dwID)); });
    }
    void TearDown() override
    {
        m_windows.clear();
        if (m_pTaskBar)
            ::DestroyWindow(m_pTaskBar);
        Singleton<CChatManager>::RemoveInstance();
    }
    template <class T>
    T* Keep(T* pDlg)
    {
        m_windows.emplace_back(pDlg);
        // Counts windows added by hand as well as those from the makers, so a test that checks the
        // count should open its windows through the manager.
        ++m_nMade;
        return pDlg;
    }
    // A window of the shell's task-bar class along the bottom edge.
    void AddTaskBar(int nHeight)
    {
        // The class stays registered in the process, so a second registration fails and the
        // existing class is used; that is why the result is ignored.
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"Shell_TrayWnd";
        ::RegisterClassW(&wc);
        const CRect desk = Desktop();
        // Spans the full desktop width and ends at the bottom edge: on a desktop 1080 high, a bar
        // of 40 starts at 1040. It is created without WS_VISIBLE, so it does not show on the
        // screen.
        m_pTaskBar = ::CreateWindowExW(0, L"Shell_TrayWnd", L"", WS_POPUP, 0, desk.bottom - nHeight, desk.Width(), nHeight, nullptr,
                                       nullptr, wc.hInstance, nullptr);
    }

    CChatManager* m_pChats = nullptr;
    std::vector<std::unique_ptr<CWnd>> m_windows;
    int m_nMade = 0;
    HWND m_pTaskBar = nullptr;
};

TEST_F(ChatManager, FirstWindowIsCentredOnePixelRight)
{
    ASSERT_TRUE(m_pChats->OpenPrivateChatDlg(7));
    const CRect desk = Desktop();
    const CRect rc = WindowRect(*m_pChats->FindPrivateChatDlg(7)->GetChatWnd());
    // The left edge is half the desktop minus half the window plus one. On a desktop 1920 wide, a
    // window 400 wide would start at 960 - 200 + 1 = 761. The vertical position has no extra
    // pixel.
    EXPECT_EQ((desk.left + desk.right) / 2 - kWidth / 2 + 1, rc.left);
    EXPECT_EQ((desk.top + desk.bottom) / 2 - kHeight / 2, rc.top);
    EXPECT_EQ(kWidth, rc.Width());
}

TEST_F(ChatManager, PlacementCascadesFromTheNewestRestoredRectangle)
{
    // Each row places one window and opens a second, which should land 25 pixels right and down,
    // or at (10, 10) when it would not fit there.
    struct Case {
        const char* name;
        int nShow;       // how the newest window is shown
        CPoint lastPos;  // where its restored rectangle is
        int nTaskBar;    // the task bar's height, 0 for none
        bool bCascade;   // 25/25 from it, else (10, 10)
    };
    const CRect desk = Desktop();
    // Starting 10 pixels short of the right or bottom edge, the shift of 25 would put the new
    // window 15 past it. With a task bar of 40, an old bottom 60 above the edge moves to 35, which
    // is 5 inside the bar; one at 80 moves to 55 and clears it by 15.
    const Case kCases[] = {
        {"normal", SW_SHOWNORMAL, CPoint(100, 80), 0, true},
        {"minimised", SW_MINIMIZE, CPoint(120, 60), 0, true},
        {"maximised", SW_MAXIMIZE, CPoint(140, 90), 0, true},
        {"past the right edge", SW_SHOWNORMAL, CPoint(desk.Width() - kWidth - 10, 50), 0, false},
        {"past the bottom", SW_SHOWNORMAL, CPoint(50, desk.Height() - kHeight - 10), 0, false},
        {"into the task bar", SW_SHOWNORMAL, CPoint(50, desk.Height() - kHeight - 60), 40, false},
        {"above the task bar", SW_SHOWNORMAL, CPoint(50, desk.Height() - kHeight - 80), 40, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.nTaskBar)
            AddTaskBar(c.nTaskBar);
        CFakePrivate* pLast = new CFakePrivate(1);
        Keep(pLast);
        m_pChats->AddPrivateChatDlg(1, pLast);
        // Moved before it is minimised or maximised, so this position stays its restored
        // rectangle. The expected place is counted from there and not from where the window
        // currently appears.
        pLast->SetWindowPos(nullptr, c.lastPos.x, c.lastPos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        pLast->ShowWindow(c.nShow);
        // The second window is a temporary chat and the first a private one, so the cascade is
        // seen to run across kinds.
        ASSERT_TRUE(m_pChats->OpenTempChatDlg(2));
        const CRect rc = WindowRect(*m_pChats->FindTempChatDlg(2)->GetChatWnd());
        const CPoint expected = c.bCascade ? c.lastPos + CPoint(25, 25) : CPoint(10, 10);
        EXPECT_EQ(expected, rc.TopLeft());
        EXPECT_EQ(kWidth, rc.Width());
        // Empties the registry, so the next row's window is again the only one the placement can
        // start from. The objects themselves stay in m_windows until TearDown.
        m_pChats->CloseAllChatDlg();
        EXPECT_TRUE(m_pChats->GetAllWindows().empty());
        if (m_pTaskBar)
            ::DestroyWindow(m_pTaskBar);
        // Reset so that neither a later row without a bar nor TearDown destroys the same handle
        // again.
        m_pTaskBar = nullptr;
    }
}

TEST_F(ChatManager, OpeningTwiceRestoresTheOneWindowWithItsText)
{
    ASSERT_TRUE(m_pChats->OpenPrivateChatDlg(7));
    auto* pDlg = static_cast<CFakePrivate*>(m_pChats->FindPrivateChatDlg(7));
    pDlg->SetInputText(L"未发送");
    // Minimised on purpose: the second opening has to restore this window, not merely find it.
    pDlg->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(m_pChats->OpenPrivateChatDlg(7));
    EXPECT_EQ(1, m_nMade);
    EXPECT_EQ(pDlg, m_pChats->FindPrivateChatDlg(7));
    EXPECT_FALSE(pDlg->IsIconic());
    EXPECT_TRUE(pDlg->IsWindowVisible());
    // Text not yet sent survives because the same window is used again; a new one would start
    // without it.
    EXPECT_EQ(L"未发送", pDlg->InputText());
    EXPECT_EQ(1u, m_pChats->GetAllWindows().size());
}

TEST_F(ChatManager, EveryOpeningRefreshesTempAndFlockTitles)
{
    ASSERT_TRUE(m_pChats->OpenTempChatDlg(3));
    ASSERT_TRUE(m_pChats->OpenFlockChatDlg(4));
    ASSERT_TRUE(m_pChats->OpenTempChatDlg(3));
    ASSERT_TRUE(m_pChats->OpenFlockChatDlg(4));
    // Four openings give five entries: the first opening of the temporary chat sets its title
    // twice, the first of the flock chat once, and each repeated opening once more.
    const std::vector<std::wstring> expected = {L"temp title 3", L"temp title 3", L"flock title 4", L"temp title 3", L"flock title 4"};
    EXPECT_EQ(expected, Calls());
}

TEST_F(ChatManager, KindWithoutMakerOpensNothing)
{
    // An empty maker makes the opening fail and leaves no half-made entry in the registry.
    m_pChats->SetMutliChatMaker(nullptr);
    EXPECT_FALSE(m_pChats->OpenMutliChatDlg(5));
    EXPECT_EQ(nullptr, m_pChats->FindMutliChatDlg(5));
    EXPECT_TRUE(m_pChats->GetAllWindows().empty());
}

TEST_F(ChatManager, NobodyIsUserZero)
{
    EXPECT_FALSE(m_pChats->OpenPrivateChatDlg(0));
    EXPECT_FALSE(m_pChats->OpenTempChatDlg(0));
    // The count of zero shows that number 0 is refused before a maker is called.
    EXPECT_EQ(0, m_nMade);
    EXPECT_TRUE(m_pChats->GetAllWindows().empty());
}

TEST_F(ChatManager, DestroyingUnregisters)
{
    ASSERT_TRUE(m_pChats->OpenPrivateChatDlg(7));
    ASSERT_TRUE(m_pChats->OpenFlockChatDlg(8));
    // Destroyed directly, past the manager, as happens when a window is closed on its own. The
    // entry must still go, or the next lookup would return a dead window.
    m_pChats->FindPrivateChatDlg(7)->GetChatWnd()->DestroyWindow();
    EXPECT_EQ(nullptr, m_pChats->FindPrivateChatDlg(7));
    ASSERT_EQ(1u, m_pChats->GetAllWindows().size());
    EXPECT_EQ(m_pChats->FindFlockChatDlg(8)->GetChatWnd(), m_pChats->GetAllWindows()[0]);
    // Removing a number that is no longer registered changes nothing, so the flock window remains.
    m_pChats->RemovePrivateChatDlg(7);
    EXPECT_EQ(1u, m_pChats->GetAllWindows().size());
}

TEST_F(ChatManager, CloseAllDestroysEveryKindInOrder)
{
    // Closing with nothing open must pass without a call to any window.
    m_pChats->CloseAllChatDlg();
    EXPECT_TRUE(Calls().empty());
    ASSERT_TRUE(m_pChats->OpenTempChatDlg(1));
    ASSERT_TRUE(m_pChats->OpenFlockChatDlg(2));
    ASSERT_TRUE(m_pChats->OpenMutliChatDlg(3));
    ASSERT_TRUE(m_pChats->OpenPrivateChatDlg(4));
    ASSERT_TRUE(m_pChats->OpenPrivateChatDlg(5));
    Calls().clear();
    m_pChats->CloseAllChatDlg();
    // Windows close by kind and not by age: private 4 and 5, then discussion 3, flock 2 and
    // temporary 1, although the temporary one was opened first.
    const std::vector<std::wstring> expected = {L"destroyed 4", L"destroyed 5", L"destroyed 3", L"destroyed 2", L"destroyed 1"};
    EXPECT_EQ(expected, Calls());
    EXPECT_TRUE(m_pChats->GetAllWindows().empty());
    EXPECT_TRUE(m_pChats->GetPrivateChatMap().empty());
}

// The capture hot key asks which chat window is the active one: the
// window of any kind whose top-level window has the focus, and none while
// another window has it.
TEST_F(ChatManager, ActiveChatWindowOfEveryKind)
{
    ASSERT_TRUE(m_pChats->OpenTempChatDlg(1));
    ASSERT_TRUE(m_pChats->OpenFlockChatDlg(2));
    ASSERT_TRUE(m_pChats->OpenMutliChatDlg(3));
    ASSERT_TRUE(m_pChats->OpenPrivateChatDlg(4));
    ASSERT_TRUE(m_pChats->OpenPrivateChatDlg(5));
    CWnd* const windows[] = {ChatWndOf(m_pChats->FindTempChatDlg(1)), ChatWndOf(m_pChats->FindFlockChatDlg(2)),
                             ChatWndOf(m_pChats->FindMutliChatDlg(3)), ChatWndOf(m_pChats->FindPrivateChatDlg(4)),
                             ChatWndOf(m_pChats->FindPrivateChatDlg(5))};
    for (CWnd* pWnd : windows) {
        ASSERT_TRUE(pWnd);
        pWnd->SetForegroundWindow();
        // Windows can refuse to change the foreground window. The ASSERT separates that from a
        // wrong answer by the manager.
        ASSERT_EQ(pWnd->GetSafeHwnd(), ::GetForegroundWindow());
        EXPECT_EQ(pWnd, m_pChats->GetActiveChatWnd());
    }
    CWnd other;
    // An ordinary top-level window the manager does not know, so taking the foreground there has
    // to yield null and not the last active chat.
    other.CreateEx(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr);
    other.SetForegroundWindow();
    ASSERT_EQ(other.GetSafeHwnd(), ::GetForegroundWindow());
    EXPECT_EQ(nullptr, m_pChats->GetActiveChatWnd());
    other.DestroyWindow();
}

TEST_F(ChatManager, StopAllVoiceOnlyWhereAVoiceStateIsSet)
{
    ASSERT_TRUE(m_pChats->OpenPrivateChatDlg(4));
    ASSERT_TRUE(m_pChats->OpenPrivateChatDlg(5));
    // Window 4 keeps its default, so exactly one entry for 5 shows that windows without a voice
    // state are skipped.
    static_cast<CFakePrivate*>(m_pChats->FindPrivateChatDlg(5))->m_bVoice = true;
    m_pChats->StopAllVoice();
    EXPECT_EQ(std::vector<std::wstring>{L"stop voice 5"}, Calls());
}

TEST_F(ChatManager, OwnStateAndDataReachEveryKind)
{
    ASSERT_TRUE(m_pChats->OpenPrivateChatDlg(1));
    ASSERT_TRUE(m_pChats->OpenFlockChatDlg(2));
    ASSERT_TRUE(m_pChats->OpenMutliChatDlg(3));
    ASSERT_TRUE(m_pChats->OpenTempChatDlg(4));
    struct Case {
        const char* name;
        uint16_t wOld, wNew;
        std::vector<std::wstring> expected;
    };
    const Case kCases[] = {
        {"same state", 6, 6, {}},
        {"going offline", 6, 1, {L"discuss state 6>1 3", L"private info 1", L"temp own 4", L"flock rebuild 2"}},
        {"coming online", 1, 6, {L"discuss state 1>6 3", L"private info 1", L"temp own 4"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Calls().clear();
        // The arguments are old state, then new. Equal states cause no calls, and the step from 6
        // to 1 adds the flock rebuild that the way back lacks.
        m_pChats->OnMainCharStateChange(c.wOld, c.wNew);
        EXPECT_EQ(c.expected, Calls());
    }
    Calls().clear();
    m_pChats->UpdateMainCharInfo();
    EXPECT_EQ((std::vector<std::wstring>{L"discuss info 3", L"private info 1", L"temp own 4"}), Calls());
    Calls().clear();
    // Reloading the lists is a call of its own and reaches the flock window alone; the two updates
    // above never log "flock reload".
    m_pChats->ReloadFlockUserLists();
    EXPECT_EQ(std::vector<std::wstring>{L"flock reload 2"}, Calls());
}
TEST_F(ChatManager, AHeadThatArrivedReachesTheWindowsThatShowTheUser)
{
    // There is no logon in this fixture, so the test creates the relation data itself and removes
    // it at the end, keeping its groups out of later tests.
    CRelationManager* pRelation = Singleton<CRelationManager>::NewInstance();
    pRelation->AddDiscussGroup(30, "a");
    pRelation->AddDiscussGroup(31, "b");
    pRelation->AddUserToDiscussGroup(7, 30);
    pRelation->AddFlock(40, "c");
    pRelation->AddFlock(41, "d");
    // The flock comes before the user here, while the discussion call above takes the user before
    // the group. User 7 joins discussion 30 and flock 40 but not 31 or 41, so windows without that
    // user are there to be skipped.
    pRelation->AddUserToFlock(40, 7, 0, "", false);
    for (uint32_t dwID : {7u, 8u})
        ASSERT_TRUE(m_pChats->OpenPrivateChatDlg(dwID));
    ASSERT_TRUE(m_pChats->OpenTempChatDlg(7));
    for (uint32_t dwID : {30u, 31u})
        ASSERT_TRUE(m_pChats->OpenMutliChatDlg(dwID));
    for (uint32_t dwID : {40u, 41u})
        ASSERT_TRUE(m_pChats->OpenFlockChatDlg(dwID));
    Calls().clear();
    m_pChats->UpdateUserHead(7);
    // In "flock member 7 40" the user stands before the flock. Private window 8, discussion 31 and
    // flock 41 are open too and must not appear.
    EXPECT_EQ((std::vector<std::wstring>{L"private info 7", L"temp info 7", L"discuss members 30", L"flock member 7 40"}), Calls());
    Calls().clear();
    // User 9 has no window and is in no group, so the update must reach nobody.
    m_pChats->UpdateUserHead(9);
    EXPECT_TRUE(Calls().empty());
    Singleton<CRelationManager>::RemoveInstance();
}
} // namespace
