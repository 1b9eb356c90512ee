/*
 * Runs the player as a separate process for the tests and observes it from outside. A folder
 * object lays out a copy of the program, its control and the movies; a process object starts or
 * attaches to a player, waits for its windows or its end, and kills it when destroyed. Shown
 * windows arrive by another path: a hook library posts them to a watcher window of this process,
 * whose procedure collects them in g_shown, tagged with the showing thread. They are delivered
 * while the creating thread pumps messages, so the waiting methods pump, and ShownWindows()
 * filters the shared list by thread.
 */
#include "PlayerProcess.h"

#include "Platform/Outside/MovieControl/MovieControl.h"
#include "Support/MessagePump.h"

#include <utility>

namespace {
const wchar_t kPatternClass[] = L"GlimmerTestPattern";
const int kCheck = 20;
const COLORREF kCheckLight = RGB(236, 236, 236);
const COLORREF kCheckDark = RGB(70, 70, 70);

// Shown windows with the thread that showed them, from every process.
std::vector<std::pair<DWORD, HWND>> g_shown;
const wchar_t kWatcherClass[] = L"GlimmerShowWatcher";
const UINT kWindowShown = WM_APP + 71;
// The hook library loads only where this is set: here and in the players
// started from here.
const wchar_t kWatchVariable[] = L"VORNA_GLIMMER_SHOW_WATCH";

LRESULT CALLBACK WatcherProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg != kWindowShown)
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    g_shown.emplace_back(static_cast<DWORD>(lParam), reinterpret_cast<HWND>(wParam));
    return 0;
}

// The hook library reports each show of every process of the display to
// the watcher window, whose reports land while this thread pumps.
void WatchShownWindows()
{
    // One watcher, one hook and one g_shown serve all player objects of this test program, so the
    // set-up runs a single time.
    static bool s_bWatching = false;
    if (s_bWatching)
        return;
    s_bWatching = true;
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = WatcherProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kWatcherClass;
    ::RegisterClassExW(&wc);
    ::CreateWindowExW(0, kWatcherClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    ::SetEnvironmentVariableW(kWatchVariable, L"1");
    // The variable must be set before this line: DllMain of the library reads it and refuses to
    // load without it. Players started later inherit it. The watcher window is created before the
    // hook as well, so that the first reports find it.
    HMODULE hHook = ::LoadLibraryW((BuildProgramFolder() + L"GlimmerShowWatch.dll").c_str());
    auto pfnProc = hHook ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(::GetProcAddress(hHook, "ShowWatchProc")))
                         : nullptr;
    if (pfnProc)
        ::SetWindowsHookExW(WH_CALLWNDPROCRET, pfnProc, hHook, 0);
}

void CopyInto(const std::wstring& from, const std::wstring& to)
{
    ::CopyFileW(from.c_str(), to.c_str(), FALSE);
}

// What FindTop hands to FindOf through EnumWindows. A dwProcess of 0 matches any process, and
// hFound stays null when nothing matches.
struct stSearch {
    DWORD dwProcess;
    const wchar_t* pszClass;
    bool bVisible;
    HWND hFound;
};

BOOL CALLBACK FindOf(HWND hWnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<stSearch*>(lParam);
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    if ((pSearch->dwProcess && dwProcess != pSearch->dwProcess) || (pSearch->bVisible && !::IsWindowVisible(hWnd)))
        return TRUE;
    wchar_t szClass[64] = {};
    ::GetClassNameW(hWnd, szClass, 64);
    if (lstrcmpW(szClass, pSearch->pszClass) != 0)
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

HWND FindTop(DWORD dwProcess, const wchar_t* pszClass, bool bVisible)
{
    stSearch search = {dwProcess, pszClass, bVisible, nullptr};
    ::EnumWindows(FindOf, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

LRESULT CALLBACK PatternProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg != WM_PAINT)
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(hWnd, &ps);
    RECT rc = {};
    ::GetClientRect(hWnd, &rc);
    HBRUSH hLight = ::CreateSolidBrush(kCheckLight), hDark = ::CreateSolidBrush(kCheckDark);
    for (int y = 0; y < rc.bottom; y += kCheck) {
        for (int x = 0; x < rc.right; x += kCheck) {
            // Light and dark alternate by (x + y) / 20: the cell at (0, 0) gives 0 and is light,
            // (20, 0) gives 1 and is dark, (20, 20) gives 2 and is light.
            RECT cell = {x, y, x + kCheck, y + kCheck};
            ::FillRect(hDC, &cell, ((x + y) / kCheck) % 2 ? hDark : hLight);
        }
    }
    ::DeleteObject(hLight);
    ::DeleteObject(hDark);
    ::EndPaint(hWnd, &ps);
    return 0;
}
} // namespace

std::wstring BuildProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// m_temp is declared before m_path, so its path is ready when m_path is built from it.
CPlayerFolder::CPlayerFolder(bool bWithControl) : m_path(m_temp.Path() + L"Vorna Player\\")
{
    const std::wstring build = BuildProgramFolder();
    const std::wstring movies = build + L"..\\fixtures\\movies\\";
    ::CreateDirectoryW(m_path.c_str(), nullptr);
    ::CreateDirectoryW((m_path + L"magic").c_str(), nullptr);
    CopyInto(build + L"Glimmer.exe", Player());
    if (bWithControl)
        CopyInto(build + L"MovieControl.dll", m_path + L"MovieControl.dll");
    for (const wchar_t* pszName : {L"steps.swf", L"short.swf", L"notgif.swf"})
        CopyInto(movies + pszName, Movie(pszName));
}

CPlayerProcess::CPlayerProcess()
{
    WatchShownWindows();
}

CPlayerProcess::~CPlayerProcess()
{
    if (!m_hProcess)
        return;
    // A wait of 0 ms tests whether the process still runs. After the kill it waits up to 5 s, as
    // TerminateProcess returns before the process is gone and its program file would still be in
    // use.
    if (::WaitForSingleObject(m_hProcess, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(m_hProcess, 99);
        ::WaitForSingleObject(m_hProcess, 5000);
    }
    ::CloseHandle(m_hProcess);
}

bool CPlayerProcess::Start(const std::wstring& player, const std::wstring& argument)
{
    // The program's path is quoted for the blank in its folder; the argument follows as given.
    // CreateProcessW may write into the line, hence a string of its own instead of a constant.
    std::wstring line = L"\"" + player + L"\" " + argument;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(player.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    ::CloseHandle(pi.hThread);
    m_hProcess = pi.hProcess;
    m_dwProcess = pi.dwProcessId;
    m_dwThread = pi.dwThreadId;
    return true;
}

bool CPlayerProcess::Attach(HWND hPlayer)
{
    m_dwThread = ::GetWindowThreadProcessId(hPlayer, &m_dwProcess);
    // The rights match the later uses: waiting, reading the exit code and ending the process in
    // the destructor.
    m_hProcess = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, m_dwProcess);
    return m_hProcess != nullptr;
}

bool CPlayerProcess::WaitForExit(DWORD* pdwCode, DWORD nWaitMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + nWaitMs;
    for (;;) {
        // Pumped before each wait, because MsgWaitForMultipleObjects wakes for newly arrived
        // messages, not for those already seen in the queue. The check against the deadline also
        // keeps the subtraction below from wrapping.
        PumpPending();
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline)
            return false;
        // WAIT_OBJECT_0 is the process; a message or a timeout goes round the loop again.
        const DWORD dwWait = ::MsgWaitForMultipleObjects(1, &m_hProcess, FALSE, static_cast<DWORD>(deadline - now),
                                                         QS_ALLINPUT);
        if (dwWait == WAIT_OBJECT_0)
            break;
    }
    // The show events of its last moments may still be queued.
    PumpFor(100);
    return ::GetExitCodeProcess(m_hProcess, pdwCode) != FALSE;
}

HWND CPlayerProcess::WaitForPlayerWindow(DWORD nWaitMs)
{
    HWND hFound = nullptr;
    PumpUntil([&] { return (hFound = FindWindowOfClass(kPlayerWindowClass, true)) != nullptr; }, nWaitMs);
    return hFound;
}

HWND CPlayerProcess::FindWindowOfClass(const wchar_t* pszClass, bool bVisible) const
{
    return FindTop(m_dwProcess, pszClass, bVisible);
}

std::vector<HWND> CPlayerProcess::ShownWindows() const
{
    std::vector<HWND> out;
    for (const auto& shown : g_shown) {
        // Matched by thread, as that is what the hook reports: windows of the player's other
        // threads are left out. A window can be listed twice, for its WM_SHOWWINDOW and its
        // WM_WINDOWPOSCHANGED.
        if (shown.first == m_dwThread)
            out.push_back(shown.second);
    }
    return out;
}

HWND WaitForAnyPlayerWindow(DWORD nWaitMs)
{
    HWND hFound = nullptr;
    PumpUntil([&] { return (hFound = FindTop(0, kPlayerWindowClass, true)) != nullptr; }, nWaitMs);
    return hFound;
}

void StepFrame(HWND hPlayer)
{
    ::SendMessageW(::GetWindow(hPlayer, GW_CHILD), WM_TIMER, kMovieFrameTimer, 0);
}

CPatternWindow::CPatternWindow(const RECT& rc)
{
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = PatternProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kPatternClass;
    ::RegisterClassExW(&wc);
    m_hWnd = ::CreateWindowExW(0, kPatternClass, L"", WS_POPUP | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                               rc.bottom - rc.top, nullptr, nullptr, wc.hInstance, nullptr);
    ::UpdateWindow(m_hWnd);
}

CPatternWindow::~CPatternWindow()
{
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}
