// Glimmer, the emoticon player: plays the one movie its argument names in a
// transparent top-most window over the given window, and ends after the
// movie's last frame (0), at its menu's command (0), or at once when there
// is nothing to play (0) or the movie cannot be shown (1).
#include "CrashDump.h"
#include "FlashWnd.h"
#include "GlimmerIds.h"
#include "PlayerCommandLine.h"
#include "WySystem/ComApartment.h"
#include "WySystem/LibraryLoader.h"

#include <objbase.h>

#include <memory>

namespace {
const int kMaxResourceText = 100;
const int kCannotShow = 1;

LRESULT CALLBACK MainWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    case WM_PAINT:
        ::ValidateRect(hWnd, nullptr);
        return 0;
    }
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

bool RegisterMainClass(HINSTANCE hInstance, const wchar_t* pszClass)
{
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = hInstance;
    wc.hIcon = ::LoadIconW(hInstance, MAKEINTRESOURCEW(IDI_GLIMMER));
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = pszClass;
    wc.hIconSm = ::LoadIconW(hInstance, MAKEINTRESOURCEW(IDI_SMALL));
    return ::RegisterClassExW(&wc) != 0;
}

// The player takes the mouse clicks of every window of the thread, the
// control's among them: the control never sees one.
bool IsPlayerClick(UINT uMsg)
{
    return uMsg == WM_RBUTTONDOWN || uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONUP;
}

int RunMessageLoop(CFlashWnd& player, HACCEL hAccel)
{
    MSG msg = {};
    BOOL bResult;
    while ((bResult = ::GetMessageW(&msg, nullptr, 0, 0)) != 0) {
        if (bResult == -1)
            return kCannotShow;
        if (IsPlayerClick(msg.message)) {
            ::SendMessageW(player.GetHwnd(), msg.message, msg.wParam, msg.lParam);
            continue;
        }
        if (msg.message == WM_COMMAND && LOWORD(msg.wParam) == IDM_EXIT) {
            ::PostQuitMessage(0);
            continue;
        }
        if (hAccel && ::TranslateAcceleratorW(player.GetHwnd(), hAccel, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// A handle the line names that is no window is taken for none.
HWND CoveredWindow(const stPlayerCommand& command, HWND hMainWnd)
{
    if (!command.bHasWindow)
        return hMainWnd;
    return ::IsWindow(command.hCovered) ? command.hCovered : nullptr;
}

int Play(HINSTANCE hInstance, const wchar_t* pszCmdLine)
{
    wchar_t szTitle[kMaxResourceText] = {}, szClass[kMaxResourceText] = {};
    ::LoadStringW(hInstance, IDS_APP_TITLE, szTitle, kMaxResourceText);
    ::LoadStringW(hInstance, IDC_GLIMMER, szClass, kMaxResourceText);
    RegisterMainClass(hInstance, szClass);

    CComApartment com;
    HWND hMainWnd = ::CreateWindowExW(0, szClass, szTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                                      nullptr, nullptr, hInstance, nullptr);
    if (!hMainWnd)
        return 0;
    HACCEL hAccel = ::LoadAcceleratorsW(hInstance, MAKEINTRESOURCEW(IDC_GLIMMER));

    stPlayerCommand command;
    switch (ParsePlayerCommandLine(pszCmdLine, &command)) {
    case EPlayerCommand::Nothing:
        return 0;
    case EPlayerCommand::TooLong:
        return kCannotShow;
    case EPlayerCommand::Play:
        break;
    }
    auto pPlayer = std::make_unique<CFlashWnd>(CoveredWindow(command, hMainWnd), hMainWnd, hInstance);
    if (!pPlayer->Create())
        return kCannotShow;
    ::SetLayeredWindowAttributes(pPlayer->GetHwnd(), kPlayerKeyColour, 0, LWA_COLORKEY);
    if (!pPlayer->PlayMovie(command.strPath))
        return kCannotShow;
    return RunMessageLoop(*pPlayer, hAccel);
}
} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR pszCmdLine, int)
{
    appLimitLibrarySearch();
    ::SetUnhandledExceptionFilter(GlimmerCrashFilter);
    return Play(hInstance, pszCmdLine);
}
