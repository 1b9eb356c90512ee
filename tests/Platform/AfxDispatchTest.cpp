// How messages find their handlers and windows their objects. The windows
// are message-only, so the program needs no display.
#include "Platform/Afx/Afx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// A window that lives as long as the object and is never shown.
template <class T>
bool CreateHidden(T& wnd)
{
    // The bool that comes back lets a test use this inside ASSERT_TRUE and in a condition next to
    // other checks.
    return wnd.CreateEx(0, AfxRegisterWndClass(0), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr) != FALSE;
}

// Zero means not registered yet. The map below names this variable instead of a fixed number, so a
// value set later still takes effect.
UINT g_nLateMessage = 0;

// Commands and notifications of one id can have several entries along the
// chain: an _EX handler that answers FALSE passes the message on.
class CCommandBase : public CWnd {
public:
    // Entries stand in the order the handlers ran, each a name and the id, such as "derived10".
    std::vector<std::string> m_log;
    // The answer OnDerivedRange gives: TRUE ends the search, FALSE lets the base class have the
    // command too.
    BOOL m_bDerivedTakes = FALSE;

protected:
    void Log(const char* pszWhat, UINT nID) { m_log.push_back(std::string(pszWhat) + std::to_string(nID)); }
    afx_msg void OnBase10() { Log("base", 10); }
    afx_msg void OnBase25() { Log("base", 25); }
    afx_msg void OnBaseRange(UINT nID) { Log("baseRange", nID); }
    // The result is the id itself, so a sender that gets 41 back for id 41 knows the ranged entry
    // answered.
    afx_msg void OnNotifyRange(UINT nID, NMHDR*, LRESULT* pResult)
    {
        Log("notifyRange", nID);
        *pResult = nID;
    }
    // Doubling tells a handled message from the default answer of 0: 21 comes back as 42.
    afx_msg LRESULT OnLate(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) * 2; }
    DECLARE_MESSAGE_MAP()
};

// Order matters here. Id 25 fits both the range 20 to 29 and its own entry, and the range stands
// first, so OnBaseRange gets it and OnBase25 is not reached.
BEGIN_MESSAGE_MAP(CCommandBase, CWnd)
    ON_COMMAND(10, OnBase10)
    ON_COMMAND_RANGE(20, 29, OnBaseRange)
    ON_COMMAND(25, OnBase25)
    ON_NOTIFY_RANGE(NM_CLICK, 40, 49, OnNotifyRange)
    ON_REGISTERED_MESSAGE(g_nLateMessage, OnLate)
END_MESSAGE_MAP()

class CCommandDerived : public CCommandBase {
protected:
    // Logs and then declines, so id 10 goes on to OnBase10 and the log reads "derived10,base10".
    afx_msg BOOL OnDerived10(UINT nID)
    {
        Log("derived", nID);
        return FALSE;
    }
    afx_msg BOOL OnDerivedRange(UINT nID)
    {
        Log("derivedRange", nID);
        return m_bDerivedTakes;
    }
    // Id 45 also lies in the base's range 40 to 49, which would answer 45. The answer 1045 shows
    // that this entry won.
    afx_msg void OnNotify45(NMHDR*, LRESULT* pResult)
    {
        Log("notify", 45);
        *pResult = 1045;
    }
    DECLARE_MESSAGE_MAP()
};

// This map is searched before the base's. Its entries overlap the base's on purpose: ids 24 to 26
// lie in the range 20 to 29.
BEGIN_MESSAGE_MAP(CCommandDerived, CCommandBase)
    ON_COMMAND_EX(10, OnDerived10)
    ON_COMMAND_EX_RANGE(24, 26, OnDerivedRange)
    ON_NOTIFY(NM_CLICK, 45, OnNotify45)
END_MESSAGE_MAP()

std::string Joined(const std::vector<std::string>& log)
{
    std::string s;
    // The comma goes before an item only once s holds text, so there is none at either end and an
    // empty log gives an empty string.
    for (const std::string& item : log)
        s += (s.empty() ? "" : ",") + item;
    return s;
}
} // namespace

TEST(MessageMap, CommandsFollowTheChainOrderForEveryId)
{
    struct Case {
        UINT nID;
        BOOL bDerivedTakes;
        const char* expected;
    };
    // Ids 21 and 29 match only the base's range, 24 and 25 match both ranges, and 31 matches
    // nothing. Id 25 runs twice to show both answers of the derived handler.
    const Case kCases[] = {
        {10, FALSE, "derived10,base10"},
        {21, FALSE, "baseRange21"},
        {24, FALSE, "derivedRange24,baseRange24"},
        {25, FALSE, "derivedRange25,baseRange25"},
        {25, TRUE, "derivedRange25"},
        {29, FALSE, "baseRange29"},
        {31, FALSE, ""},
    };
    CCommandDerived wnd;
    ASSERT_TRUE(CreateHidden(wnd));
    for (const Case& c : kCases) {
        // One window serves all the cases, so entries of the case before must go.
        wnd.m_log.clear();
        wnd.m_bDerivedTakes = c.bDerivedTakes;
        // SendMessage returns only after the handlers have run, so the log is complete on the next
        // line.
        wnd.SendMessage(WM_COMMAND, MAKEWPARAM(c.nID, 0), 0);
        EXPECT_EQ(c.expected, Joined(wnd.m_log)) << "id " << c.nID;
    }
    wnd.DestroyWindow();
}

TEST(MessageMap, NotificationsFindExactAndRangedEntries)
{
    CCommandDerived wnd;
    ASSERT_TRUE(CreateHidden(wnd));
    struct Case {
        UINT nID;
        LRESULT expected;
    };
    // 45 has an exact entry in the derived map, 41 and 49 fall to the base's range with 49 as its
    // last id, and 50 is just past it and gets the default 0.
    const Case kCases[] = {{45, 1045}, {41, 41}, {49, 49}, {50, 0}};
    for (const Case& c : kCases) {
        NMHDR hdr = {wnd.m_hWnd, c.nID, static_cast<UINT>(NM_CLICK)};
        EXPECT_EQ(c.expected, wnd.SendMessage(WM_NOTIFY, c.nID, reinterpret_cast<LPARAM>(&hdr))) << "id " << c.nID;
    }
    wnd.DestroyWindow();
}

// A registered message's number is known only once the program registers
// it, which may be after the class's first messages.
TEST(MessageMap, RegisteredMessageWorksWhenRegisteredAfterTheFirstMessages)
{
    CCommandDerived wnd;
    ASSERT_TRUE(CreateHidden(wnd));
    // This makes the class dispatch once while g_nLateMessage is still zero. Without it the test
    // would not show that a later registration is noticed.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(21, 0), 0);
    UINT nLate = ::RegisterWindowMessageW(L"AfxDispatchTest.Late");
    // Registered messages have numbers from 0xC000 up, and a failed registration gives 0.
    ASSERT_GE(nLate, 0xC000u);
    EXPECT_EQ(0, wnd.SendMessage(nLate, 21)) << "not in the map while unregistered";
    g_nLateMessage = nLate;
    EXPECT_EQ(42, wnd.SendMessage(nLate, 21));
    // Back to the unregistered state, so that the test can run again in the same process.
    g_nLateMessage = 0;
    wnd.DestroyWindow();
}

namespace {
// OnCount answers with the new total, so a sender can compare each reply with its own count and
// notice a message that went astray.
class CCountingWnd : public CWnd {
public:
    std::atomic<int> m_nReceived{0};

protected:
    afx_msg LRESULT OnCount(WPARAM, LPARAM) { return ++m_nReceived; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingWnd, CWnd)
    ON_MESSAGE(WM_APP, OnCount)
END_MESSAGE_MAP()
} // namespace

// Each thread keeps a copy of what it looked up; a window unbound on one
// thread is gone for every other at once.
TEST(WindowMap, ALookUpOnAnotherThreadSeesTheWindowGo)
{
    CCountingWnd wnd;
    ASSERT_TRUE(CreateHidden(wnd));
    HWND hWnd = wnd.m_hWnd;
    // The two auto-reset events fix the order: first look-up, then DestroyWindow, then second
    // look-up. The waits end after ten seconds, so a stuck thread cannot hang the run there.
    HANDLE hLookedUp = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE hDestroyed = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    CWnd* pBefore = nullptr;
    // Starts out non-null, so that a null at the end can only come from the second look-up.
    CWnd* pAfter = &wnd;
    std::thread other([&] {
        pBefore = CWnd::FromHandlePermanent(hWnd);
        ::SetEvent(hLookedUp);
        ::WaitForSingleObject(hDestroyed, 10000);
        pAfter = CWnd::FromHandlePermanent(hWnd);
    });
    ::WaitForSingleObject(hLookedUp, 10000);
    // Windows lets only the thread that made a window destroy it, so this happens here and not in
    // the other thread.
    wnd.DestroyWindow();
    ::SetEvent(hDestroyed);
    // The pointers are plain variables, and the join makes them ready to read here.
    other.join();
    ::CloseHandle(hLookedUp);
    ::CloseHandle(hDestroyed);
    EXPECT_EQ(&wnd, pBefore);
    EXPECT_EQ(nullptr, pAfter);
}

// Windows made and destroyed on one thread while another thread's window
// takes messages: every message reaches its own object.
TEST(WindowMap, ThreadsBindAndDispatchSideBySide)
{
    CCountingWnd mine;
    ASSERT_TRUE(CreateHidden(mine));
    std::atomic<bool> bDone{false};
    // A plain int is enough: the other thread alone writes it, and it is read after the join.
    int nWrongThere = 0;
    std::thread other([&] {
        for (int i = 0; i < 300; ++i) {
            CCountingWnd wnd;
            // Each round has a new object, so its first WM_APP must answer 1. A failed creation
            // counts as wrong as well.
            if (!CreateHidden(wnd) || wnd.SendMessage(WM_APP) != 1 || CWnd::FromHandlePermanent(wnd.m_hWnd) != &wnd)
                ++nWrongThere;
            wnd.DestroyWindow();
        }
        bDone = true;
    });
    int nSent = 0, nWrongHere = 0;
    // Goes on until the other thread is done and at least 1000 messages were sent, so sending
    // covers the other thread's rounds even when those take longer.
    while (!bDone || nSent < 1000) {
        // The nth message must answer n, since only this loop sends to the window.
        if (mine.SendMessage(WM_APP) != ++nSent)
            ++nWrongHere;
    }
    other.join();
    EXPECT_EQ(0, nWrongThere);
    EXPECT_EQ(0, nWrongHere);
    EXPECT_EQ(nSent, mine.m_nReceived);
    mine.DestroyWindow();
}

namespace {
std::vector<std::string> g_reports;

// Puts the function's name before the expression, so that a test can search for who reported.
int RecordReport(const char* pszExpr, const char* pszFunction, const char*, int)
{
    g_reports.push_back(std::string(pszFunction) + ": " + pszExpr);
    return 0;
}

// Records every message and end that reaches the object.
class CLeftAliveWnd : public CWnd {
public:
    // The log belongs to the test and must outlive the object, because the destructor still writes
    // to it.
    explicit CLeftAliveWnd(std::vector<std::string>* pLog) : m_pLog(pLog) {}
    ~CLeftAliveWnd() override { m_pLog->push_back("~derived"); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_pLog->push_back("message " + std::to_string(message));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Only logs and does not delete the object, which the tests own and end themselves.
    void PostNcDestroy() override { m_pLog->push_back("postncdestroy"); }

    std::vector<std::string>* m_pLog;
};

// A class of its own whose procedure counts the ends of its windows.
int g_nOwnEnds = 0;

// WM_NCDESTROY is the last message a window gets, so the count rises once for each window.
LRESULT CALLBACK OwnProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_NCDESTROY)
        ++g_nOwnEnds;
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

HWND CreateOwnWindow()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = &OwnProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"AfxDispatchTest.Own";
    ::RegisterClassW(&wc);
    // If the class is registered already, the call above fails and the earlier registration still
    // serves.
    return ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}
} // namespace

// An object deleted while its window lives: the window goes without a
// message reaching what is left of the object, and the mistake is reported.
TEST(CWnd, ObjectDeletedWhileItsWindowLivesLetsTheWindowGoQuietly)
{
    struct Case {
        const char* name;
        bool bSubclassed;
    };
    // The created window comes from the library's class, the subclassed one from OwnProc's class
    // and is bound to the object afterwards.
    const Case kCases[] = {{"created", false}, {"subclassed", true}};
    for (const Case& c : kCases) {
        std::vector<std::string> log;
        CLeftAliveWnd* pWnd = new CLeftAliveWnd(&log);
        g_nOwnEnds = 0;
        ASSERT_TRUE(c.bSubclassed ? pWnd->SubclassWindow(CreateOwnWindow()) : CreateHidden(*pWnd)) << c.name;
        HWND hWnd = pWnd->m_hWnd;
        // Shows that messages do reach the object while it lives. Otherwise a quiet log after the
        // delete would prove little.
        pWnd->SendMessage(WM_NULL);
        EXPECT_EQ("message 0", log.back()) << c.name;

        log.clear();
        g_reports.clear();
        // The hook is set just around the delete and put back before the checks.
        AFX_REPORT_HOOK pfnOld = AfxSetReportHook(&RecordReport);
        delete pWnd;
        AfxSetReportHook(pfnOld);
        EXPECT_EQ(std::vector<std::string>{"~derived"}, log) << c.name << ": nothing reaches the object after its destructor";
        EXPECT_FALSE(::IsWindow(hWnd)) << c.name;
        EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd)) << c.name;
        ASSERT_EQ(1u, g_reports.size()) << c.name;
        EXPECT_NE(std::string::npos, g_reports[0].find("CWnd::~CWnd()")) << g_reports[0];
        // Only the subclassed window has OwnProc behind it, so it counts one end and the created
        // window none.
        EXPECT_EQ(c.bSubclassed ? 1 : 0, g_nOwnEnds) << c.name << ": the window's own procedure sees its end";
    }
}

TEST(CWnd, ObjectWhoseWindowIsGoneReportsNothing)
{
    std::vector<std::string> log;
    g_reports.clear();
    AFX_REPORT_HOOK pfnOld = AfxSetReportHook(&RecordReport);
    {
        // The inner block makes the destructor run while the hook is still set, so a report from
        // it would be recorded.
        CLeftAliveWnd wnd(&log);
        ASSERT_TRUE(CreateHidden(wnd));
        wnd.DestroyWindow();
    }
    AfxSetReportHook(pfnOld);
    // The destructor's "~derived" is the last entry, so the end of the window stands just before
    // it.
    EXPECT_EQ("postncdestroy", log[log.size() - 2]);
    EXPECT_TRUE(g_reports.empty());
}
