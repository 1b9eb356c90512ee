// Real runs of the player program under the virtual display: what its one
// argument makes it do, where it plays, and how the user ends it.
#include "GlimmerIds.h"
#include "PlayerProcess.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// The exit code for a movie that was asked for and cannot be shown; a line with no movie in it
// ends with 0.
const DWORD kCannotShow = 1;

std::wstring TooLongPath(const CPlayerFolder& folder)
{
    // The 260 letters alone pass the limit of 255, whatever the length of the folder.
    return folder.Path() + std::wstring(260, L'a') + L".swf*0";
}

struct stExitCase {
    const char* pszName;
    bool bWithControl;
    // A function, since the argument names paths in a folder that is made anew for each case. The
    // lambdas capture nothing and so convert to this pointer.
    std::wstring (*argument)(const CPlayerFolder&);
    DWORD dwCode;
};

const stExitCase kExitCases[] = {
    {"empty line", true, [](const CPlayerFolder&) { return std::wstring(); }, 0},
    {"nothing before the star", true, [](const CPlayerFolder&) { return std::wstring(L"*123"); }, 0},
    {"missing file", true, [](const CPlayerFolder& f) { return f.Movie(L"missing.swf") + L"*0"; }, kCannotShow},
    {"text file named .swf", true, [](const CPlayerFolder& f) { return f.Movie(L"notgif.swf") + L"*0"; }, kCannotShow},
    {"a folder of the movie, not a file", true, [](const CPlayerFolder& f) { return f.Path() + L"magic*0"; },
     kCannotShow},
    {"folder without the control", false, [](const CPlayerFolder& f) { return f.Movie(L"steps.swf") + L"*0"; },
     kCannotShow},
    {"path of 256 characters or more", true, TooLongPath, kCannotShow},
};

TEST(PlayerProgram, EndsAtOnceWithoutShowingAnythingWhenThereIsNoMovieToPlay)
{
    for (const stExitCase& c : kExitCases) {
        SCOPED_TRACE(c.pszName);
        CPlayerFolder folder(c.bWithControl);
        CPlayerProcess player;
        ASSERT_TRUE(player.Start(folder.Player(), c.argument(folder)));
        // 99 is none of the expected codes, so a code that was never written cannot pass.
        DWORD dwCode = 99;
        ASSERT_TRUE(player.WaitForExit(&dwCode));
        EXPECT_EQ(c.dwCode, dwCode);
        // Read after WaitForExit, which pumps a little longer for show reports still under way.
        // The next test expects a list that is not empty, and so shows that the watcher does hear
        // a player.
        EXPECT_TRUE(player.ShownWindows().empty());
    }
}

TEST(PlayerProgram, MovieOverAWindowEndsByItselfAfterItsLastFrame)
{
    CPatternWindow covered({100, 100, 400, 340});
    CPlayerFolder folder;
    CPlayerProcess player;
    // The handle travels as decimal text after the star. Nothing here ends the player: short.swf
    // has to run out within the wait.
    ASSERT_TRUE(player.Start(folder.Player(), folder.Movie(L"short.swf") + L"*" +
                                                  std::to_wstring(reinterpret_cast<UINT_PTR>(covered.Get()))));
    DWORD dwCode = 99;
    ASSERT_TRUE(player.WaitForExit(&dwCode));
    EXPECT_EQ(0u, dwCode);
    EXPECT_FALSE(player.ShownWindows().empty());
}

RECT WindowRect(HWND hWnd)
{
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    return rc;
}

// Edge by edge, so a failure names the side that differs.
void ExpectSameRect(const RECT& expected, const RECT& actual)
{
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.bottom, actual.bottom);
}

// Posted, so that it goes through the player's own message loop and the test does not wait inside
// the call. A failed ASSERT leaves just this helper, which is the last step of its callers.
void EndThroughPostedCommand(CPlayerProcess& player, HWND hPlayer)
{
    ::PostMessageW(hPlayer, WM_COMMAND, IDM_EXIT, 0);
    DWORD dwCode = 99;
    ASSERT_TRUE(player.WaitForExit(&dwCode));
    EXPECT_EQ(0u, dwCode);
}

TEST(PlayerProgram, HandleZeroPlaysTopMostAtTheOriginAndAPostedExitEndsIt)
{
    CPlayerFolder folder;
    CPlayerProcess player;
    ASSERT_TRUE(player.Start(folder.Player(), folder.Movie(L"steps.swf") + L"*0"));
    HWND hPlayer = player.WaitForPlayerWindow();
    ASSERT_TRUE(hPlayer);
    ExpectSameRect({0, 0, 200, 200}, WindowRect(hPlayer));
    const LONG_PTR exStyle = ::GetWindowLongPtrW(hPlayer, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle & WS_EX_LAYERED);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    // The whole style is compared, not single bits as above, so an added caption or border would
    // fail too.
    EXPECT_EQ(static_cast<LONG_PTR>(0x94000008), ::GetWindowLongPtrW(hPlayer, GWL_STYLE));
    // The window can be found before the hook's posted report of its show has been pumped, so the
    // test waits for the report. A timeout is not judged here but by the EXPECT below.
    PumpUntil([&] {
        const std::vector<HWND> shown = player.ShownWindows();
        return std::find(shown.begin(), shown.end(), hPlayer) != shown.end();
    });
    const std::vector<HWND> shown = player.ShownWindows();
    EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), hPlayer)) << "the show of the player is seen";
    EndThroughPostedCommand(player, hPlayer);
}

TEST(PlayerProgram, LineWithoutStarCoversTheHiddenMainWindow)
{
    CPlayerFolder folder;
    CPlayerProcess player;
    ASSERT_TRUE(player.Start(folder.Player(), folder.Movie(L"steps.swf")));
    HWND hPlayer = player.WaitForPlayerWindow();
    ASSERT_TRUE(hPlayer);
    // Asked for without the visible condition, which would pass over this window as it is hidden.
    HWND hMain = player.FindWindowOfClass(kMainWindowClass, false);
    ASSERT_TRUE(hMain);
    EXPECT_FALSE(::IsWindowVisible(hMain));
    wchar_t szTitle[32] = {};
    ::GetWindowTextW(hMain, szTitle, 32);
    EXPECT_STREQ(L"Glimmer", szTitle);
    // Without a star there is no handle, not even zero, and the player takes the rectangle of its
    // own main window.
    ExpectSameRect(WindowRect(hMain), WindowRect(hPlayer));
    EndThroughPostedCommand(player, hPlayer);
}

void Click(DWORD dwDown, DWORD dwUp)
{
    // Both events go in one call, so no other input can fall between press and release.
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = dwDown;
    inputs[1].mi.dwFlags = dwUp;
    ::SendInput(2, inputs, sizeof(INPUT));
}

POINT Centre(const RECT& rc)
{
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

HWND VisibleMenuOf(const CPlayerProcess& player)
{
    return player.FindWindowOfClass(L"#32768", true);
}

// Right clicks the player and clicks the item of the menu that opens until
// the player ends. The menu's window shows before its loop takes clicks: on
// a busy machine a click can come too early and be lost, or close the menu;
// it is then given again.
bool EndsThroughItsMenu(const CPlayerProcess& player, HWND hPlayer)
{
    const DWORD kClickAgainMs = 3000;
    DWORD dwLastClick = 0;
    bool bMenuAtLastClick = false;
    return PumpUntil(
        [&] {
            if (::WaitForSingleObject(player.Handle(), 0) == WAIT_OBJECT_0)
                return true;
            const HWND hMenu = VisibleMenuOf(player);
            const bool bMenu = hMenu != nullptr;
            // After a click nothing more is done until the menu has appeared or gone, or 3 s have
            // passed. A menu that opens after the right click is thus clicked on the next poll,
            // while a lost click is given again.
            if (dwLastClick != 0 && bMenu == bMenuAtLastClick && ::GetTickCount() - dwLastClick < kClickAgainMs)
                return false;
            // On the movie's disc, not on a transparent corner.
            const POINT pt = Centre(WindowRect(bMenu ? hMenu : hPlayer));
            ::SetCursorPos(pt.x, pt.y);
            if (bMenu)
                Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
            else
                Click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
            bMenuAtLastClick = bMenu;
            // The lowest bit is set because 0 stands for no click yet.
            dwLastClick = ::GetTickCount() | 1;
            return false;
        },
        60000);
}

TEST(PlayerProgram, RightClickOpensTheMenuWhoseItemEndsThePlayerBeforeItsMovie)
{
    CPatternWindow covered({60, 60, 360, 300});
    CPlayerFolder folder;
    CPlayerProcess player;
    // steps.swf holds each frame for minutes, so the player's end comes from the menu, not from
    // the movie running out.
    ASSERT_TRUE(player.Start(folder.Player(), folder.Movie(L"steps.swf") + L"*" +
                                                  std::to_wstring(reinterpret_cast<UINT_PTR>(covered.Get()))));
    HWND hPlayer = player.WaitForPlayerWindow();
    ASSERT_TRUE(hPlayer);
    ExpectSameRect(WindowRect(covered.Get()), WindowRect(hPlayer));
    ASSERT_TRUE(EndsThroughItsMenu(player, hPlayer));
    DWORD dwCode = 99;
    ASSERT_TRUE(player.WaitForExit(&dwCode));
    EXPECT_EQ(0u, dwCode);
}
// Absolute moves: relative ones are scaled by the pointer's speed.
void MoveCursorTo(int x, int y)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute coordinates run from 0 to 65535 across the screen. On one 1024 pixels wide, x =
    // 1023 gives 65535 and x = 100 gives 6553500 / 1023 = 6406.
    input.mi.dx = x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof(INPUT));
}

TEST(PlayerProgram, LeftDragMovesThePlayer)
{
    CPlayerFolder folder;
    CPlayerProcess player;
    ASSERT_TRUE(player.Start(folder.Player(), folder.Movie(L"steps.swf") + L"*0"));
    HWND hPlayer = player.WaitForPlayerWindow();
    ASSERT_TRUE(hPlayer);
    const POINT pt = Centre(WindowRect(hPlayer));
    ::SetCursorPos(pt.x, pt.y);
    INPUT press = {};
    press.type = INPUT_MOUSE;
    press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ::SendInput(1, &press, sizeof(INPUT));
    // Ten moves of 4 by 3 pixels carry the pointer 40 right and 30 down, so the window goes from
    // the origin to (40, 30).
    for (int i = 1; i <= 10; ++i)
        MoveCursorTo(pt.x + 4 * i, pt.y + 3 * i);
    EXPECT_TRUE(PumpUntil([&] { return WindowRect(hPlayer).left == 40 && WindowRect(hPlayer).top == 30; }));
    INPUT release = {};
    release.type = INPUT_MOUSE;
    release.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &release, sizeof(INPUT));
    // The move ends with the button; the player's own loop then runs again.
    EXPECT_TRUE(PumpUntil([&] {
        GUITHREADINFO info = {sizeof(info)};
        return ::GetGUIThreadInfo(player.ThreadId(), &info) && !(info.flags & GUI_INMOVESIZE);
    }));
    const RECT rc = WindowRect(hPlayer);
    EXPECT_EQ(40, rc.left);
    EXPECT_EQ(30, rc.top);
    EXPECT_EQ(200, rc.right - rc.left);
    EndThroughPostedCommand(player, hPlayer);
}
} // namespace
