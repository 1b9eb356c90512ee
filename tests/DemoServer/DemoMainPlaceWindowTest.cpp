// Where the main window opens, run after run, on the demo server: the first
// run at the default place (at the right of the work area, 30 from the
// top, 265 x 640), and each run after an orderly quit at the place the
// window had when the last one quit (or changed user), so a window left
// alone stays put instead of walking across the screen.
#include "DemoSessionRig.h"

#include <gtest/gtest.h>

namespace {
CRect WindowRect(HWND hWnd)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    return rc;
}

// The [MainUIPos] rectangle of the program folder's config.ini.
CRect SavedRect(const std::wstring& folder)
{
    const std::wstring file = folder + L"config.ini";
    const auto value = [&](const wchar_t* pszKey) {
        return static_cast<int>(::GetPrivateProfileIntW(L"MainUIPos", pszKey, -1, file.c_str()));
    };
    const int x = value(L"MainPosX"), y = value(L"MainPosY");
    return CRect(x, y, x + value(L"MainPosCX"), y + value(L"MainPosCY"));
}

std::string Text(const CRect& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + " " + std::to_string(rc.Width()) + "x" +
           std::to_string(rc.Height());
}
} // namespace

TEST_F(DemoSession, TheMainWindowOpensWhereItWasLeft)
{
    RECT rcWork = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    const CRect rcDefault(rcWork.right - 285, 30, rcWork.right - 285 + 265, 30 + 640);
    CDemoClient alice(m_temp, L"Alice", m_server);
    struct Run {
        const char* name;
        CRect moveTo;  // empty: left where it opened
    };
    const Run kRuns[] = {
        {"the first run", CRect()},
        {"a run after one that left it alone", CRect()},
        {"a run that moves it", CRect(200, 120, 200 + 280, 120 + 600)},
        {"the run after the move", CRect()},
    };
    CRect rcExpected = rcDefault;
    for (const Run& run : kRuns) {
        ASSERT_TRUE(LogOnUser(alice, L"alice", L"alice123")) << run.name << "\n" << alice.Logs();
        const HWND hMain = alice.MainWindow();
        ASSERT_NE(nullptr, hMain) << run.name;
        EXPECT_EQ(Text(rcExpected), Text(WindowRect(hMain))) << run.name << ": where it opened";
        if (!run.moveTo.IsRectEmpty()) {
            ::SetWindowPos(hMain, nullptr, run.moveTo.left, run.moveTo.top, run.moveTo.Width(), run.moveTo.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
            ASSERT_TRUE(WaitUntil([&] { return WindowRect(hMain) == run.moveTo; })) << run.name;
            rcExpected = run.moveTo;
        }
        ASSERT_TRUE(alice.Quit()) << run.name;
        EXPECT_EQ(Text(rcExpected), Text(SavedRect(alice.FolderPath()))) << run.name << ": where it was saved";
    }

    // A change of user ends the program and starts it again: the next
    // user's main window opens where the last one's was.
    ASSERT_TRUE(LogOnUser(alice, L"alice", L"alice123")) << alice.Logs();
    ASSERT_TRUE(alice.ChangeUser()) << alice.Logs();
    ASSERT_TRUE(alice.LogonAgain(L"bob", L"bob123")) << alice.Logs();
    ASSERT_TRUE(WaitUntil([&] { return SlotReady("bob"); })) << ServerLog() << alice.Logs();
    const HWND hBobMain = alice.MainWindow();
    ASSERT_NE(nullptr, hBobMain);
    EXPECT_EQ(Text(rcExpected), Text(WindowRect(hBobMain))) << "after the change of user";
    ASSERT_TRUE(alice.Quit());
    EXPECT_EQ(Text(rcExpected), Text(SavedRect(alice.FolderPath()))) << "saved after the change of user";
}
