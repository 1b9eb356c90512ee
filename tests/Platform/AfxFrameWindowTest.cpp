/*
 * Follows frame windows from creation to deletion, with the commands, panes and menus in between.
 * Frames and panes delete themselves when their windows go, so the tests make frames with new and
 * read what happened from g_trace, which outlives them. FrameTest resets the trace before each
 * test and afterwards expects the counts of living frames and panes to be back at zero. A command
 * sent to a frame tries the frame's map first, then the application's, and then goes to the
 * default procedure.
 */
#include "Platform/Afx/Afx.h"

#include "AfxTestIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const UINT ID_AFX_HELP = 57670;
const UINT ID_AFX_NOBODY = 32999;

// What happened to frames and panes, kept outside the objects because
// they delete themselves.
struct Trace {
    // Constructors add and destructors subtract, so this is the number alive now. An object
    // deleted twice would push it below zero.
    int nFrames = 0;
    int nPanes = 0;
    std::vector<std::string> events;
};
Trace g_trace;

class CTestFrame : public CFrameWnd {
public:
    CTestFrame() { ++g_trace.nFrames; }
    ~CTestFrame() override { --g_trace.nFrames; }

protected:
    // The base class goes first because it makes the first pane. If it cannot, its result is not
    // 0, and passing that on makes the window's creation fail.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        int nResult = CFrameWnd::OnCreate(lpcs);
        g_trace.events.push_back(nResult == 0 ? "create" : "create failed");
        return nResult;
    }
    afx_msg void OnOpen() { g_trace.events.push_back("open"); }
    afx_msg LRESULT OnNetData(WPARAM wParam, LPARAM) { g_trace.events.push_back("net " + std::to_string(wParam)); return 0; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_AFX_FRAME_OPEN, OnOpen)
    ON_MESSAGE(WM_USER + 100, OnNetData)
END_MESSAGE_MAP()

// A popup frame that, like the emoticon picker, keeps the frame defaults
// but the client edge.
class CPopupFrame : public CTestFrame {
protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override
    {
        // The base call comes first because it sets the frame defaults, the client edge among
        // them. Cleared earlier, the edge would be put back.
        if (!CTestFrame::PreCreateWindow(cs))
            return FALSE;
        cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
        return TRUE;
    }
};

// A first pane made by name; like a view it deletes itself.
class CTestPane : public CWnd {
    DECLARE_DYNCREATE(CTestPane)
public:
    CTestPane() { ++g_trace.nPanes; }
    ~CTestPane() override { --g_trace.nPanes; }
    void* m_pCreateParams = nullptr;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        // Kept only to be compared with the test's context. It points to a local of the test, so
        // it is not for use after that.
        m_pCreateParams = lpcs->lpCreateParams;
        return CWnd::OnCreate(lpcs);
    }
    // Runs after the window's last message, so nothing may touch the object after this.
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestPane, CWnd)

BEGIN_MESSAGE_MAP(CTestPane, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    // A value of its own, so the test can see that Run returns what this method answers.
    int ExitInstance() override { return 5; }

protected:
    afx_msg void OnHelp() { g_trace.events.push_back("app help"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_AFX_HELP, OnHelp)
END_MESSAGE_MAP()

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace = Trace(); }
    void TearDown() override
    {
        EXPECT_EQ(0, g_trace.nFrames) << "every frame deleted itself";
        EXPECT_EQ(0, g_trace.nPanes);
    }
};

} // namespace

// A class that cannot be made by name.
class CNamelessPane : public CWnd {
    // Gives the class run-time type information but no way to create an object from it, which is
    // what the failure test needs.
    DECLARE_DYNAMIC(CNamelessPane)
};

IMPLEMENT_DYNAMIC(CNamelessPane, CWnd)

TEST_F(FrameTest, HiddenMainFrameRoutesCommandsAndEndsTheProgram)
{
    CTestApp app;
    CTestFrame* pFrame = new CTestFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, L"KestrinIM", 0x08CF0000, CFrameWnd::rectDefault, nullptr, nullptr));
    ASSERT_EQ(std::vector<std::string>{"create"}, g_trace.events);
    CString title;
    pFrame->GetWindowText(title);
    EXPECT_STREQ(L"KestrinIM", title);
    EXPECT_EQ(0x08CF0000u, pFrame->GetStyle() & 0x08CF0000u);
    EXPECT_FALSE(pFrame->IsWindowVisible());
    EXPECT_TRUE(pFrame->GetExStyle() & WS_EX_CLIENTEDGE);
    CRect rc;
    pFrame->GetWindowRect(&rc);
    EXPECT_GT(rc.Width(), 0) << "the default rectangle leaves the size to the system";

    pFrame->ModifyStyleEx(0, WS_EX_TRANSPARENT);
    pFrame->EnableWindow(TRUE);
    // Makes this the window whose closing ends Run.
    app.m_pMainWnd = pFrame;

    // The frame's own map first, the application's after it, nobody's
    // command to the default procedure.
    EXPECT_EQ(1, pFrame->SendMessage(WM_COMMAND, ID_AFX_FRAME_OPEN));
    // A reply of 1 means that some map had a handler, 0 that none did.
    EXPECT_EQ(1, pFrame->SendMessage(WM_COMMAND, ID_AFX_HELP));
    EXPECT_EQ(0, pFrame->SendMessage(WM_COMMAND, ID_AFX_NOBODY));

    // Posted messages reach the frame through the pump; closing the main
    // frame ends the program and deletes the frame.
    pFrame->PostMessage(WM_USER + 100, 7);
    // Posted messages wait in the queue until Run takes them in this order, so "net 7" and "open"
    // are logged before the close.
    pFrame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_AFX_FRAME_OPEN, 0));
    pFrame->PostMessage(WM_CLOSE);
    EXPECT_EQ(5, app.Run());
    EXPECT_EQ(nullptr, app.m_pMainWnd);
    EXPECT_EQ((std::vector<std::string>{"create", "open", "app help", "net 7", "open"}), g_trace.events);
}

TEST_F(FrameTest, DeletingAFrameDestroysItsWindowOnce)
{
    CTestFrame* pFrame = new CTestFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, L"frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    HWND hWnd = pFrame->m_hWnd;
    // The destructor destroys the window, and that must not delete the frame a second time.
    // TearDown would then find -1 frames instead of 0.
    delete pFrame;
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
}

TEST_F(FrameTest, PopupFrameIsOwnedAndGoesWithItsOwner)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CPopupFrame* pPicker = new CPopupFrame;
    ASSERT_TRUE(pPicker->Create(nullptr, nullptr, WS_POPUP, CRect(0, 0, 0, 0), &owner));
    // For a popup the window passed as parent becomes its owner, so GW_OWNER is asked and not the
    // parent.
    EXPECT_EQ(owner.m_hWnd, ::GetWindow(pPicker->m_hWnd, GW_OWNER));
    EXPECT_FALSE(pPicker->GetExStyle() & WS_EX_CLIENTEDGE);
    pPicker->MoveWindow(5, 5, 420, 261);
    EXPECT_EQ(1, g_trace.nFrames);
    // Windows destroys owned windows along with their owner, and the frame then deletes itself.
    // From here on pPicker points to nothing usable.
    owner.DestroyWindow();
    EXPECT_EQ(0, g_trace.nFrames);
}

TEST_F(FrameTest, FirstPaneComesFromTheContextAndFillsTheClientArea)
{
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CTestPane);
    CTestFrame* pFrame = new CTestFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, L"pane", WS_OVERLAPPEDWINDOW, CRect(10, 10, 410, 310), nullptr, nullptr, 0, &context));
    // The pane is found by its child id, as nothing hands back a pointer to it. The cast gives
    // null if the window there is of another class.
    CTestPane* pPane = DYNAMIC_DOWNCAST(CTestPane, CWnd::FromHandlePermanent(::GetDlgItem(pFrame->m_hWnd, AFX_IDW_PANE_FIRST)));
    ASSERT_NE(nullptr, pPane);
    EXPECT_EQ(&context, pPane->m_pCreateParams) << "the pane sees the context it was made from";
    EXPECT_TRUE(pPane->GetStyle() & WS_VISIBLE);

    // The first rectangle is the one the frame was created with, the second makes it smaller, so
    // the pane must follow a change of size too.
    for (const CRect& rcFrame : {CRect(10, 10, 410, 310), CRect(0, 0, 250, 180)}) {
        pFrame->MoveWindow(&rcFrame);
        CRect rcClient, rcPane;
        pFrame->GetClientRect(&rcClient);
        pPane->GetWindowRect(&rcPane);
        // GetWindowRect answers in screen coordinates and GetClientRect in the frame's own, so one
        // has to be converted before they can be compared.
        pFrame->ScreenToClient(&rcPane);
        EXPECT_EQ(rcClient, rcPane);
    }

    // A second pane by hand, as a frame's OnCreate may make one.
    CWnd* pSecond = pFrame->CreateView(&context, AFX_IDW_PANE_FIRST + 1);
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ(pFrame->m_hWnd, ::GetParent(pSecond->m_hWnd));
    EXPECT_EQ(2, g_trace.nPanes);
    // Takes both child windows with it, and each pane deletes itself, as TearDown checks.
    pFrame->DestroyWindow();
}

TEST_F(FrameTest, FailedCreationLeavesNothingBehind)
{
    CCreateContext nameless;
    nameless.m_pNewViewClass = RUNTIME_CLASS(CNamelessPane);
    CTestFrame* pNoPane = new CTestFrame;
    // The frame deletes itself when creation fails, so the test neither deletes it nor uses the
    // pointer again.
    EXPECT_FALSE(pNoPane->Create(nullptr, L"no pane", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, nullptr, nullptr, 0, &nameless));
    EXPECT_EQ(std::vector<std::string>{"create failed"}, g_trace.events);

    CTestFrame* pNoMenu = new CTestFrame;
    EXPECT_FALSE(pNoMenu->Create(nullptr, L"no menu", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, nullptr, MAKEINTRESOURCEW(4321)));
    // Still only the "create failed" of the first frame: OnCreate did not run for the second one.
    EXPECT_EQ(1u, g_trace.events.size()) << "no window was made for a missing menu";
}

TEST_F(FrameTest, MenuFromTheResourcesSendsItsCommands)
{
    CTestFrame* pFrame = new CTestFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, L"menu", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, MAKEINTRESOURCEW(IDR_AFX_FRAME)));
    HMENU hMenu = ::GetMenu(pFrame->m_hWnd);
    ASSERT_NE(nullptr, hMenu);
    HMENU hFile = ::GetSubMenu(hMenu, 0);
    wchar_t text[32] = {};
    ::GetMenuStringW(hFile, ID_AFX_FRAME_OPEN, text, 32, MF_BYCOMMAND);
    EXPECT_STREQ(L"打开(&O)", text);
    // A high word of 0 is what a menu sends, so this has the form of a real choice from the menu.
    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_AFX_FRAME_OPEN, 0));
    EXPECT_EQ("open", g_trace.events.back());
    delete pFrame;
}
