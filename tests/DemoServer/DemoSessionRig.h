// The rig of the end-to-end tests: clients of the demo server started from
// program folders of their own, driven from outside as a user would, and
// the pictures their windows show.
#pragma once

#include "DataFixtures.h"
#include "DemoServer/DemoServer.h"
#include "DemoServerLog.h"
#include "FreeUI/FreeUIMessages.h"
#include "HistoryDBTestSupport.h"
#include "IM/ChatBase/ChatIds.h"
#include "IM/ChatBase/ChatRecordIds.h"
#include "IM/Chat/Private/PrivateChatIds.h"
#include "IM/DiscussGroup/DiscussGroupIds.h"
#include "IM/Flock/FlockIds.h"
#include "IM/Flock/FlockDialogIds.h"
#include "IM/Flock/Settings/FlockSetIds.h"
#include "IM/Colorize/PaletteIds.h"
#include "IM/Logon/LogonIds.h"
#include "IM/Main/MainIds.h"
#include "IM/Main/RichFriendTree.h"
#include "IM/Search/FindIds.h"
#include "IM/Search/FlockFindIds.h"
#include "IM/Search/SeeInfoIds.h"
#include "IM/Setting/SettingIds.h"
#include "IM/Shell/ShellIds.h"
#include "IM/Skin/SkinTab.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/VoiceChannel/Admin/ChannelAdminIds.h"
#include "IM/VoiceChannel/Chat/ChannelCommentIds.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"
#include "IM/VoiceChannel/Window/VoiceChannelIds.h"
#include "IM/VoiceChannel/Dice/RollDiceIds.h"
#include "IM/VoiceChannel/Panel/VoicePanelIds.h"
#include "IMBaseLib/CharBase.h"
#include "IMLib/Protocol/RelationCmd.h"
#include "IMTestSupport.h"
#include "Platform/Outside/VoiceCore/VoiceWire.h"
#include "Support/GuardWait.h"
#include "Support/ScreenOrder.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"
#include "ToneFrames.h"
#include "VornaProcess.h"
#include "WardenRig.h"
#include "WySystem/ScopedHandle.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>
#include <richedit.h>

#include <algorithm>
#include <atomic>
#include <vector>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

inline const uint32_t kAlice = 10001, kBob = 10002;
// Bob's head in Alice's friend tree once he is busy (window coordinates).
inline const int kBobHeadX = 34, kBobHeadY = 290;
// His name beside his head while he is offline.
inline const int kBobNameX = 120, kBobNameY = 290;
// The first friend's name in a tree that opens with only its groups'
// members (no notice above them).
inline const int kFirstFriendX = 100, kFirstFriendY = 212;
// The demo channel's window.
inline const wchar_t kDemoChannelTitle[] = L"[88001]Vorna演示频道-(电信)";

// The font a chat text of a scripted sender carries: 宋体 at 9 points.
inline CHARFORMATW ChatFormat()
{
    CHARFORMATW cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR;
    cf.yHeight = 180;
    wcscpy(cf.szFaceName, L"宋体");
    return cf;
}

inline std::wstring AccountsFile()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetEnvironmentVariableW(L"VORNA_SOURCE", sz, MAX_PATH);
    std::wstring path = std::wstring(L"Z:") + sz + L"/DemoServer/demo-accounts.txt";
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    return path;
}

// The build's program folder, ending in a backslash.
inline std::wstring BuiltProgramFolder()
{
    return BuiltSkinFolder() + L"..\\..\\";
}

// How many deliveries of the kind the server has made so far: a step's
// answer is one more than before it.
inline size_t DeliveryCount(const CDemoServer& server, const stDemoDelivery& wanted)
{
    const std::vector<stDemoDelivery> deliveries = server.Deliveries();
    return static_cast<size_t>(std::count_if(deliveries.begin(), deliveries.end(), [&](const stDemoDelivery& d) {
        return d.dwTo == wanted.dwTo && d.cmd == wanted.cmd && d.para == wanted.para && d.dwAbout == wanted.dwAbout &&
               d.wState == wanted.wState;
    }));
}

inline bool HasDelivery(const CDemoServer& server, const stDemoDelivery& wanted)
{
    return DeliveryCount(server, wanted) > 0;
}

inline bool SlotReady(const char* pszAccount)
{
    for (const stInstanceSlot& slot : ReadInstanceSlots()) {
        if (strncmp(slot.szName, pszAccount, sizeof(slot.szName)) == 0 && slot.byReady == 1)
            return true;
    }
    return false;
}

// The link handler gives a channel to the first ready client: while one of
// these lives, every ready client but the account's counts as busy.
class CSlotsHeldBack {
public:
    explicit CSlotsHeldBack(const char* pszAccount)
        : m_mapping(::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kInstanceTableName)),
          m_pSlots(m_mapping.IsValid() ? static_cast<stInstanceSlot*>(::MapViewOfFile(m_mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0,
                                                                                     kInstanceTableSize))
                                       : nullptr)
    {
        for (int i = 0; m_pSlots && i < kInstanceSlotCount; ++i) {
            if (m_pSlots[i].byReady == 1 && strncmp(m_pSlots[i].szName, pszAccount, sizeof(m_pSlots[i].szName)) != 0) {
                m_pSlots[i].byReady = 0;
                m_held.push_back(i);
            }
        }
    }
    ~CSlotsHeldBack()
    {
        for (int i : m_held)
            m_pSlots[i].byReady = 1;
        if (m_pSlots)
            ::UnmapViewOfFile(m_pSlots);
    }
    CSlotsHeldBack(const CSlotsHeldBack&) = delete;
    CSlotsHeldBack& operator=(const CSlotsHeldBack&) = delete;

private:
    CKernelHandle m_mapping;
    stInstanceSlot* m_pSlots;
    std::vector<int> m_held;
};

// The first shown top-level window of the process that matches.
struct stProcessWindowSearch {
    DWORD dwProcess;
    const std::function<bool(HWND)>* pMatch;
    HWND hFound;
};

inline BOOL CALLBACK FindProcessWindow(HWND hWnd, LPARAM lParam)
{
    stProcessWindowSearch* pSearch = reinterpret_cast<stProcessWindowSearch*>(lParam);
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess == pSearch->dwProcess && ::IsWindowVisible(hWnd) && (*pSearch->pMatch)(hWnd))
        pSearch->hFound = hWnd;
    return pSearch->hFound == nullptr;
}

inline HWND FindShownWindowOf(DWORD dwProcess, const std::function<bool(HWND)>& match)
{
    stProcessWindowSearch search = {dwProcess, &match, nullptr};
    ::EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// The first child at any depth with the control id.
inline HWND FindChildWithID(HWND hParent, int nID)
{
    struct stSearch {
        int nID;
        HWND hFound;
    } search = {nID, nullptr};
    ::EnumChildWindows(
        hParent,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            stSearch* pSearch = reinterpret_cast<stSearch*>(lParam);
            if (::GetDlgCtrlID(hWnd) == pSearch->nID)
                pSearch->hFound = hWnd;
            return pSearch->hFound == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// The pointer of the lane's display, moved and pressed as a user would.
inline void MovePointerTo(HWND hWnd, int x, int y)
{
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    ::SetCursorPos(rc.left + x, rc.top + y);
    INPUT move = {};
    move.type = INPUT_MOUSE;
    move.mi.dwFlags = MOUSEEVENTF_MOVE;
    ::SendInput(1, &move, sizeof(move));
}

// The rows of a member tree that opens with its entry ready: each is 20
// pixels high below the hall's, whose middle is at 9.
inline int TreeRowY(int nRow)
{
    return 9 + 20 * nRow;
}

// A double click on a room's row, with the pointer away from every window
// (the tree takes a press on the row's folder button, where the pointer
// is, as opening the folder), posted again until the server has the entry,
// should one arrive before the tree holds its rows.
inline bool EntersRoomFromTree(HWND hTree, int nRow, const std::function<bool()>& entered)
{
    ::SetCursorPos(0, 0);
    return WaitUntil([&] {
        if (entered())
            return true;
        ::PostMessageW(hTree, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, TreeRowY(nRow)));
        ::Sleep(500);
        return entered();
    });
}

// The speak key of the default settings, as the user's finger holds it.
inline void HoldSpeakKey(bool bDown)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_CONTROL;
    input.ki.dwFlags = bDown ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &input, sizeof(input));
}

// The window's top-level window on top and active, as the display reports
// it. What a program shows on a click or command that must keep the
// activation (a pop-up that closes when it loses it) is asked for then:
// the activation the click or the program's other windows would bring
// comes late on a busy machine and takes it from the pop-up.
// The program reads the display's focus news of its own earlier windows
// only when it next takes its messages, and news that came late gives the
// activation back to the window it was about (a window closed just before
// leaves such news for the main window): the window is brought forward
// again until it is still in front once the program has answered a
// message of its own.
inline void BringToFront(HWND hWnd)
{
    const HWND hRoot = ::GetAncestor(hWnd, GA_ROOT);
    WaitUntil([&] {
        ::SetWindowPos(hRoot, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetForegroundWindow(hRoot);
        if (!WaitUntil([&] { return ::GetForegroundWindow() == hRoot; }))
            return false;
        DWORD_PTR dwResult = 0;
        ::SendMessageTimeoutW(hRoot, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &dwResult);
        return ::GetForegroundWindow() == hRoot;
    });
}

inline bool SpeakKeyDown()
{
    return (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
}

// The display takes a key held by the test's input as let go whenever the
// focus or the window under the pointer changes: it then reads its own
// keyboard, where the key is up. On a busy machine that can come after the
// key went down (a client's window or hint shown late): it goes down again.
inline void KeepSpeakKeyDown()
{
    if (!SpeakKeyDown())
        HoldSpeakKey(true);
}

// The speak key held as long as the holder lives, as a finger holds it
// through whatever windows come and go meanwhile, and let go with it.
class CSpeakKeyHeld {
public:
    CSpeakKeyHeld()
    {
        HoldSpeakKey(true);
        m_thread = std::thread([this] {
            while (!m_bDone) {
                KeepSpeakKeyDown();
                ::Sleep(20);
            }
        });
    }
    ~CSpeakKeyHeld()
    {
        m_bDone = true;
        m_thread.join();
        HoldSpeakKey(false);
    }
    CSpeakKeyHeld(const CSpeakKeyHeld&) = delete;
    CSpeakKeyHeld& operator=(const CSpeakKeyHeld&) = delete;

private:
    std::atomic<bool> m_bDone{false};
    std::thread m_thread;
};

// A click given to the window itself with the pointer on its point. The
// clients' windows lie one over another, and a click through the screen
// goes to whichever is in front when it arrives: one that comes forward by
// itself late (at the end of an entry, on a busy machine) takes it.
inline void ClickInto(HWND hWnd, int x, int y)
{
    MovePointerTo(hWnd, x, y);
    ::PostMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::PostMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

inline void ClickAt(HWND hWnd, int x, int y)
{
    MovePointerTo(hWnd, x, y);
    INPUT click[2] = {};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, click, sizeof(INPUT));
}

// The other program paints in its own time, slower on a busy machine: the
// picture is taken again until it shows its reference, up to the guard, its
// top-level window brought forward each time (another client's window that
// shows late must not cover it); the last comparison is the answer.
// The push-to-talk hint pops up a moment after each client's entry, over
// whatever is in front then, another client's window too: the pictures are
// of the windows under it, as after a click on it.
inline void PutAwaySpeakHints()
{
    ::EnumWindows(
        [](HWND hWnd, LPARAM) -> BOOL {
            wchar_t szText[64] = {};
            if (::IsWindowVisible(hWnd) && ::GetWindowTextW(hWnd, szText, 64) > 0 &&
                std::wstring(szText) == L"当前为按键说话模式，说话需按下此键。")
                ::ShowWindow(hWnd, SW_HIDE);
            return TRUE;
        },
        0);
}

// The picture of the window's top-level window brought to the front, the
// speak hints put away, once it has repainted there: two pictures in a
// row, each after a redraw, agree. A fixed pause is too short for the
// repaint on a busy machine.
inline CPixelBuffer PictureInFront(HWND hWnd)
{
    const HWND hTop = ::GetAncestor(hWnd, GA_ROOT);
    PutAwaySpeakHints();
    ::SetWindowPos(hTop, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CSettledCapture capture;
    WaitUntil([&] { return capture.Take(hTop); });
    return capture.Shot();
}

inline ::testing::AssertionResult ShowsReferenceOf(HWND hWnd, const wchar_t* pszName, const std::function<CPixelBuffer()>& capture)
{
    ::Sleep(300);
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    WaitUntil([&] {
        PutAwaySpeakHints();
        ::SetWindowPos(::GetAncestor(hWnd, GA_ROOT), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        result = MatchesReference(capture(), pszName, {8, 40});
        if (!result)
            ::Sleep(200);
        return static_cast<bool>(result);
    });
    return result;
}

inline ::testing::AssertionResult ShowsReference(HWND hWnd, const wchar_t* pszName)
{
    return ShowsReferenceOf(hWnd, pszName, [hWnd] { return CaptureWindow(hWnd); });
}

// A screen area of a window's picture (in screen coordinates, read at each
// try) cut from its top-level window's: the DC of a child of another
// process draws nothing of it.
inline ::testing::AssertionResult ShowsReferenceOfArea(HWND hInside, const std::function<RECT()>& area, const wchar_t* pszName)
{
    return ShowsReferenceOf(hInside, pszName, [hInside, area] {
        const HWND hTop = ::GetAncestor(hInside, GA_ROOT);
        const CPixelBuffer whole = CaptureWindow(hTop);
        RECT rcTop = {};
        ::GetWindowRect(hTop, &rcTop);
        const RECT rcPart = area();
        const int x0 = rcPart.left - rcTop.left, y0 = rcPart.top - rcTop.top;
        CPixelBuffer part(rcPart.right - rcPart.left, rcPart.bottom - rcPart.top);
        for (int y = 0; y < part.Height() && y0 + y < whole.Height(); ++y) {
            for (int x = 0; x < part.Width() && x0 + x < whole.Width(); ++x)
                part.At(x, y) = whole.At(x0 + x, y0 + y);
        }
        return part;
    });
}

// A child window's picture.
inline ::testing::AssertionResult ShowsReferenceOfPart(HWND hPart, const wchar_t* pszName)
{
    return ShowsReferenceOfArea(hPart, [hPart] {
        RECT rc = {};
        ::GetWindowRect(hPart, &rc);
        return rc;
    }, pszName);
}

// The text lines of the area drawn in a strong green or blue (the heads of
// chat messages and records: the sender's name and the time, the records'
// date) painted over as bars of their own colour, the width of the area:
// the times follow the clock, but the picture still shows each head where
// it stands and in its colour. Only strong colours count, so that a
// selected record's pale background, black text and faces stay as they
// are.
inline void BarStrongLines(CPixelBuffer& shot, const RECT& area)
{
    const int x0 = std::max(0, static_cast<int>(area.left)), x1 = std::min(shot.Width(), static_cast<int>(area.right));
    const int y0 = std::max(0, static_cast<int>(area.top)), y1 = std::min(shot.Height(), static_cast<int>(area.bottom));
    // Per row: the strongest green or blue pixel, -1 without one.
    std::vector<int> strongest(std::max(0, y1 - y0), -1);
    for (int y = y0; y < y1; ++y) {
        int nBest = 59;
        for (int x = x0; x < x1; ++x) {
            const COLORREF c = shot.Pixel(x, y);
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            const int nStrength = std::max({r, g, b}) - std::min({r, g, b});
            // Green or blue well above both other channels: a face's
            // yellow and its olive edges are neither.
            if ((g - std::max(r, b) >= 40 || b - std::max(r, g) >= 40) && nStrength > nBest) {
                nBest = nStrength;
                strongest[y - y0] = x;
            }
        }
    }
    // A line of text is a run of such rows, with the pale row of its glyphs'
    // edges above and below it.
    for (int y = y0; y < y1;) {
        if (strongest[y - y0] < 0) {
            ++y;
            continue;
        }
        int yEnd = y;
        uint32_t colour = shot.At(strongest[y - y0], y);
        int nBest = 0;
        for (; yEnd < y1 && strongest[yEnd - y0] >= 0; ++yEnd) {
            const COLORREF c = shot.Pixel(strongest[yEnd - y0], yEnd);
            const int nStrength = std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) - std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
            if (nStrength > nBest) {
                nBest = nStrength;
                colour = shot.At(strongest[yEnd - y0], yEnd);
            }
        }
        for (int yBar = std::max(y0, y - 1); yBar < std::min(y1, yEnd + 1); ++yBar)
            for (int x = x0; x < x1; ++x)
                shot.At(x, yBar) = colour;
        y = yEnd + 1;
    }
}

// A chat window's picture with the heads in its record view as bars
// (BarStrongLines). A window given as the date is blanked whole.
inline ::testing::AssertionResult ShowsChatReference(HWND hChat, HWND hView, const wchar_t* pszName, HWND hDate = nullptr)
{
    return ShowsReferenceOf(hChat, pszName, [=] {
        CPixelBuffer shot = CaptureWindow(hChat);
        RECT rcChat = {}, rcView = {};
        ::GetWindowRect(hChat, &rcChat);
        ::GetWindowRect(hView, &rcView);
        ::OffsetRect(&rcView, -rcChat.left, -rcChat.top);
        BarStrongLines(shot, rcView);
        RECT rcDate = {};
        if (hDate)
            ::GetWindowRect(hDate, &rcDate);
        for (int y = rcDate.top - rcChat.top; y < rcDate.bottom - rcChat.top && y < shot.Height(); ++y) {
            for (int x = rcDate.left - rcChat.left; x < rcDate.right - rcChat.left && x < shot.Width(); ++x)
                shot.At(x, y) = 0xFFFFFF;
        }
        return shot;
    });
}

// A window's thread held still, so that what it shows stays as it is until
// it is let go; let go at the latest when this goes.
class CHeldThread {
public:
    explicit CHeldThread(HWND hWnd)
        : m_thread(::OpenThread(THREAD_SUSPEND_RESUME, FALSE, ::GetWindowThreadProcessId(hWnd, nullptr)))
    {
    }
    ~CHeldThread() { Let(); }
    CHeldThread(const CHeldThread&) = delete;
    CHeldThread& operator=(const CHeldThread&) = delete;
    void Hold()
    {
        if (!m_bHeld && m_thread.IsValid())
            m_bHeld = ::SuspendThread(m_thread.Get()) != static_cast<DWORD>(-1);
    }
    void Let()
    {
        if (m_bHeld)
            ::ResumeThread(m_thread.Get());
        m_bHeld = false;
    }

private:
    CKernelHandle m_thread;
    bool m_bHeld = false;
};

// A magic emoticon's player shown whole over the top-level window of hWnd,
// its screen rectangle in *pRect; null when none is.
inline HWND PlayerOver(HWND hWnd, RECT* pRect)
{
    RECT rcWindow = {};
    ::GetWindowRect(::GetAncestor(hWnd, GA_ROOT), &rcWindow);
    for (HWND h = ::FindWindowW(L"GlimmerAxHost", nullptr); h; h = ::FindWindowExW(nullptr, h, L"GlimmerAxHost", nullptr)) {
        RECT rcBoth = {};
        if (::IsWindowVisible(h) && ::GetWindowRect(h, pRect) && ::IntersectRect(&rcBoth, pRect, &rcWindow) &&
            ::EqualRect(&rcBoth, pRect))
            return h;
    }
    return nullptr;
}

// The magic emoticon's player over the window shows the reference. Its
// frames change on their own and it holds its last one half a second
// before it ends: the screen under it is compared as fast as it can be
// taken, the player held still while each picture is taken, so that none
// catches it between two frames or drawing one. The record view's heads
// (green and blue, the time in them) are blanked as in ShowsChatReference.
// Fails when no player came over the window.
inline ::testing::AssertionResult PlaysEmoticonOver(HWND hWnd, const wchar_t* pszName)
{
    RECT rcView = {};
    HWND hPlayer = nullptr;
    if (!WaitUntil([&] { return (hPlayer = PlayerOver(hWnd, &rcView)) != nullptr; }))
        return ::testing::AssertionFailure() << "no player came over the window";
    const auto shot = [&] {
        CPixelBuffer screen = CaptureScreen(rcView);
        for (int y = 0; y < screen.Height(); ++y) {
            for (int x = 0; x < screen.Width(); ++x) {
                const int r = GetRValue(screen.Pixel(x, y)), g = GetGValue(screen.Pixel(x, y)), b = GetBValue(screen.Pixel(x, y));
                if ((g - r >= 4 && g - b >= 4) || (b - r >= 4 && b - g >= 4))
                    screen.At(x, y) = 0xFFFFFF;
            }
        }
        return screen;
    };
    wchar_t szSource[MAX_PATH] = {};
    ::GetEnvironmentVariableW(L"VORNA_SOURCE", szSource, MAX_PATH);
    std::wstring referencePath = std::wstring(L"Z:") + szSource + L"/tests/DemoServer/ref/" + pszName + L".png";
    std::replace(referencePath.begin(), referencePath.end(), L'/', L'\\');
    CPixelBuffer expected, last;
    const bool bHaveReference = LoadPng(referencePath, &expected);
    const stImageTolerance kScreen = {8, 40};
    CHeldThread playing(hPlayer);
    const HWND hCovered = ::GetAncestor(hWnd, GA_ROOT);
    WaitUntil([&] {
        // The display stacks the player over the window only as their
        // programs' requests reach it: the window's, for the activation its
        // program gave it just before starting the player, can come after
        // the player's on a busy machine and cover it. The player is asked
        // to the top again, in its own time, before each picture.
        ::SetWindowPos(hPlayer, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
        playing.Hold();
        if (!::IsWindow(hPlayer) || !::IsWindowVisible(hPlayer))
            return true;
        // The player is keyed: the window under it shows through, and
        // another of the program's windows coming forward late (the one a
        // click activated) would show instead.
        ::SetWindowPos(hCovered, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        last = shot();
        const bool bMatches = bHaveReference && CompareImages(expected, last, kScreen.nChannel).Matches(kScreen);
        playing.Let();
        return bMatches;
    });
    return MatchesReference(last, pszName, kScreen);
}

// A click on the "重播" link that ends a magic emoticon's line at the
// bottom of a record view: the right end of the lowest row of link blue on
// the screen there. False when the view shows no link.
inline bool ClickReplayLink(HWND hView)
{
    RECT rc = {};
    ::GetWindowRect(hView, &rc);
    const CPixelBuffer screen = CaptureScreen(rc);
    for (int y = screen.Height() - 1; y >= 0; --y) {
        for (int x = screen.Width() - 1; x >= 0; --x) {
            const COLORREF c = screen.Pixel(x, y);
            if (GetBValue(c) < 200 || GetRValue(c) > 60 || GetGValue(c) > 60)
                continue;
            const LPARAM at = MAKELPARAM(x - 3, y - 3);
            ::PostMessageW(hView, WM_MOUSEMOVE, 0, at);
            ::PostMessageW(hView, WM_LBUTTONDOWN, MK_LBUTTON, at);
            ::PostMessageW(hView, WM_LBUTTONUP, 0, at);
            return true;
        }
    }
    return false;
}

// A double click on the friend at the name position of a main window's
// tree, again until the chat window with that title shows.
inline HWND OpenChatFromTree(HWND hMain, const std::function<HWND()>& shown, int x = kBobNameX, int y = kBobNameY)
{
    RECT rc = {};
    ::GetWindowRect(hMain, &rc);
    const HWND hTree = ::WindowFromPoint({rc.left + x, rc.top + y});
    if (!hTree)
        return nullptr;
    POINT pt = {rc.left + x, rc.top + y};
    ::ScreenToClient(hTree, &pt);
    HWND hChat = nullptr;
    WaitUntil([&] {
        if ((hChat = shown()) != nullptr)
            return true;
        ::PostMessageW(hTree, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        ::Sleep(300);
        return false;
    });
    return hChat;
}

// A step given again every five seconds until what it does shows, for a
// step that a busy client can lose (a click that lands before its window
// is ready, a pop-up closed by a late change of the active window).
inline bool GivesUntil(const std::function<void()>& give, const std::function<bool()>& done)
{
    return WaitUntil([&] {
        give();
        for (int i = 0; i < 50; ++i) {
            if (done())
                return true;
            ::Sleep(100);
        }
        return false;
    });
}

// The drop list a skinned combo shows under itself, null while closed.
inline HWND DropListUnder(HWND hCombo)
{
    RECT rc = {};
    ::GetWindowRect(hCombo, &rc);
    const HWND hAt = ::WindowFromPoint({rc.left + 20, rc.bottom + 12});
    wchar_t szClass[32] = {};
    return hAt && ::GetClassNameW(hAt, szClass, 32) && wcscmp(szClass, L"FreeDropList") == 0 ? hAt : nullptr;
}

// A row of a skinned combo picked as a user does: a click on the combo
// opens its drop list, a click on the row (20 pixels high below the list's
// 2-pixel frame) chooses it and closes the list; false when the list never
// showed or stayed open.
inline bool PickComboRow(HWND hCombo, int nRow)
{
    HWND hList = nullptr;
    const auto open = [&] {
        if (!DropListUnder(hCombo))
            ClickAt(hCombo, 20, 10);
    };
    if (!GivesUntil(open, [&] { return (hList = DropListUnder(hCombo)) != nullptr; }))
        return false;
    ClickAt(hList, 20, 12 + 20 * nRow);
    return WaitUntil([&] { return DropListUnder(hCombo) == nullptr; });
}

// A command of the friend tree for the friend at the point of the main
// window: he is selected by a click, then the command posted again until
// done says it took (a posted command overtakes the click still queued).
inline bool TreeCommandOn(HWND hMain, int x, int y, UINT nCommand, const std::function<bool()>& done)
{
    ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RECT rc = {};
    ::GetWindowRect(hMain, &rc);
    const HWND hTree = ::WindowFromPoint({rc.left + x, rc.top + y});
    if (!hTree)
        return false;
    ClickAt(hMain, x, y);
    MovePointerTo(hMain, 400, 400);
    // A posted command overtakes the click still in the input queue, so it
    // is given again until it shows, each time once its window had a while
    // to show: commands given faster pile up behind it on a busy machine.
    return GivesUntil([&] { ::PostMessageW(hTree, WM_COMMAND, nCommand, 0); }, done);
}

struct stChildSearch {
    int nID;
    bool bShownOnly;
    HWND hChild;
};

inline BOOL CALLBACK FindChildByID(HWND hWnd, LPARAM lParam)
{
    stChildSearch* pSearch = reinterpret_cast<stChildSearch*>(lParam);
    if (::GetDlgCtrlID(hWnd) == pSearch->nID && (!pSearch->bShownOnly || ::IsWindowVisible(hWnd)))
        pSearch->hChild = hWnd;
    return pSearch->hChild == nullptr;
}

// A control anywhere below the window: the pages are dialogs of their own,
// and ids repeat in the hidden ones.
inline HWND FindDescendant(HWND hWnd, int nID, bool bShownOnly = true)
{
    stChildSearch search = {nID, bShownOnly, nullptr};
    ::EnumChildWindows(hWnd, FindChildByID, reinterpret_cast<LPARAM>(&search));
    return search.hChild;
}

inline COLORREF ScreenPixel(POINT pt)
{
    HDC hScreen = ::GetDC(nullptr);
    const COLORREF colour = ::GetPixel(hScreen, pt.x, pt.y);
    ::ReleaseDC(nullptr, hScreen);
    return colour;
}

inline std::wstring TextOf(HWND hWnd)
{
    wchar_t sz[256] = {};
    ::SendMessageW(hWnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(sz));
    return sz;
}

// The whole text of a window in another process, however long.
inline std::wstring WholeTextOf(HWND hWnd)
{
    const LRESULT nLength = ::SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(nLength) + 1, L'\0');
    ::SendMessageW(hWnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(wcslen(text.c_str()));
    return text;
}

// A press and release of the pointer on the middle of the first character
// of a text a rich view shows, as a user clicks it; false when the view
// does not show it. The view's text counts a line end as one character,
// its window text as two.
inline bool ClickShownText(HWND hView, const wchar_t* pszText)
{
    const std::wstring shown = WholeTextOf(hView);
    const size_t nAt = shown.find(pszText);
    if (nAt == std::wstring::npos)
        return false;
    const WPARAM nChar = nAt - std::count(shown.begin(), shown.begin() + nAt, L'\n');
    const LRESULT nPos = ::SendMessageW(hView, EM_POSFROMCHAR, nChar, 0);
    POINT pt = {static_cast<short>(LOWORD(nPos)) + 6, static_cast<short>(HIWORD(nPos)) + 6};
    ::ClientToScreen(hView, &pt);
    ::SetCursorPos(pt.x, pt.y);
    INPUT click[3] = {};
    click[0].type = click[1].type = click[2].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_MOVE;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(3, click, sizeof(INPUT));
    return true;
}

// The view inside a rich editor, made a moment after the editor itself:
// text typed before it exists goes nowhere. Null when it never came.
inline HWND EditorViewOf(HWND hEditor)
{
    HWND hView = nullptr;
    WaitUntil([&] { return (hView = ::GetWindow(hEditor, GW_CHILD)) != nullptr; });
    return hView;
}

// The chat window's input holds the text and its send button is pressed.
inline void TypeAndSend(HWND hInput, const wchar_t* pszText)
{
    ::SendMessageW(hInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText));
    ::PostMessageW(::GetParent(hInput), WM_COMMAND, IDC_CHAT_SEND, 0);
}

// The text typed over an edit's own as the user types it, so that the edit
// counts as changed by him; posted behind whatever the program was given
// before.
inline void TypeOver(HWND hEdit, const wchar_t* pszText)
{
    ::PostMessageW(hEdit, EM_SETSEL, 0, -1);
    for (const wchar_t* p = pszText; *p; ++p)
        ::PostMessageW(hEdit, WM_CHAR, *p, 1);
}

// The record view shows the text twice: as sent and as answered.
inline bool ShowsSentAndAnswered(HWND hView, const wchar_t* pszText)
{
    const std::wstring shown = TextOf(hView);
    const size_t nFirst = shown.find(pszText);
    return nFirst != std::wstring::npos && shown.find(pszText, nFirst + 1) != std::wstring::npos;
}

// The main window's voice tab, whose first show asks for the categories
// and their channels: its channel tree, null when it does not show.
inline HWND OpenVoiceTab(HWND hMain)
{
    // The function panel's voice button shares its id with the newbie
    // card's: the panel is found by its friends button.
    const HWND hFriends = FindDescendant(hMain, IDC_FUNC_FRIENDS);
    if (!hFriends)
        return nullptr;
    const HWND hFuncPanel = ::GetParent(hFriends);
    ::PostMessageW(hFuncPanel, WM_COMMAND, MAKEWPARAM(IDC_FUNC_VOICE, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hFuncPanel, IDC_FUNC_VOICE)));
    HWND hTree = nullptr;
    WaitUntil([&] { return (hTree = FindDescendant(hMain, IDC_VOICE_TREE)) != nullptr; });
    return hTree;
}

// A right click on a row of a channel window's member tree opens the row's
// menu, which Escape closes again: the tree then runs the menu's commands
// for that row.
inline ::testing::AssertionResult OpensAndClosesRowMenu(HWND hTree, LPARAM row)
{
    HWND hMenu = nullptr;
    // A click that reaches the tree while a modal loop of its program runs
    // (an entry's wait box) opens nothing: it is clicked again until it does.
    DWORD dwLastClick = 0;
    const bool bOpened = WaitUntil([&] {
        if ((hMenu = ::FindWindowW(L"#32768", nullptr)) != nullptr && ::IsWindowVisible(hMenu))
            return true;
        if (dwLastClick == 0 || ::GetTickCount() - dwLastClick > 3000) {
            ::PostMessageW(hTree, WM_RBUTTONDOWN, MK_RBUTTON, row);
            ::PostMessageW(hTree, WM_RBUTTONUP, 0, row);
            dwLastClick = ::GetTickCount();
        }
        return false;
    });
    if (!bOpened)
        return ::testing::AssertionFailure() << "the row's menu did not open";
    ::PostMessageW(hTree, WM_KEYDOWN, VK_ESCAPE, 0);
    if (!WaitUntil([&] { return !::IsWindowVisible(hMenu); }))
        return ::testing::AssertionFailure() << "the row's menu stayed open";
    return ::testing::AssertionSuccess();
}

// The pages of a channel's settings window, a column of 20-pixel tabs from
// 4 below its top, and a click on one.
enum { kExtraSettingsTab = 1, kGuildTab = 3, kManagersTab = 4, kMembersTab = 5, kBlackListTab = 6, kFrozenTab = 7 };

inline void ClickSettingsTab(HWND hSettings, int nTab)
{
    const HWND hTabs = FindDescendant(hSettings, 1335);
    const LPARAM pt = MAKELPARAM(60, 20 * nTab + 14);
    ::PostMessageW(hTabs, WM_LBUTTONDOWN, MK_LBUTTON, pt);
    ::PostMessageW(hTabs, WM_LBUTTONUP, 0, pt);
}

// The row's menu opened and closed, then one of its commands run.
inline ::testing::AssertionResult RunsRowCommand(HWND hTree, LPARAM row, UINT nCommand)
{
    ::testing::AssertionResult opened = OpensAndClosesRowMenu(hTree, row);
    if (opened)
        ::PostMessageW(hTree, WM_COMMAND, MAKEWPARAM(nCommand, 0), 0);
    return opened;
}

// A row's command, its menu opened first, given again until what it does
// shows: a row joins its tree at the tree's next tick, and a menu opened
// over the place before then runs the command for another row or none.
inline bool GivesRowCommandUntil(HWND hTree, LPARAM row, UINT nCommand, const std::function<bool()>& done)
{
    return GivesUntil([&] { RunsRowCommand(hTree, row, nCommand); }, done);
}

// One client: its program folder pointed at the server, and its process.
class CDemoClient {
public:
    CDemoClient(const CTempDir& temp, const wchar_t* pszName, const CDemoServer& server) : m_folder(temp.Path(), pszName)
    {
        CopyBuiltSkin(m_folder.Path());
        ::CreateDirectoryW((m_folder.Path() + L"data").c_str(), nullptr);
        for (const wchar_t* pszFile : {L"data\\animationface.xml", L"data\\ChannelGameList.xml"})
            ::CopyFileW((GeneratedDataFolder() + pszFile).c_str(), (m_folder.Path() + pszFile).c_str(), FALSE);
        // The flock categories the program installs: the demo's flock has one.
        ::CopyFileW((BuiltSkinFolder() + L"..\\..\\data\\Flock.xml").c_str(), (m_folder.Path() + L"data\\Flock.xml").c_str(),
                    FALSE);
        // The magic emoticons' player; the movies come from the emoticon server.
        for (const wchar_t* pszFile : {L"Glimmer.exe", L"MovieControl.dll"})
            ::CopyFileW((BuiltProgramFolder() + pszFile).c_str(), (m_folder.Path() + pszFile).c_str(), FALSE);
        server.WriteClientSetup(m_folder.Path() + L"imsetup.ini");
    }

    // Starts the program up to its logon window, its slot of the instance
    // table taken but not offered yet.
    bool Start() { return m_process.Start(m_folder) && m_process.WaitForLogonWindow() != nullptr; }

    // Starts the program and types the account and password into its logon
    // window; a state command picks the presence to log on with first.
    bool StartLogon(const wchar_t* pszAccount, const wchar_t* pszPassword, UINT nStateCommand = 0)
    {
        if (!m_process.Start(m_folder))
            return false;
        return LogonAgain(pszAccount, pszPassword, nStateCommand);
    }

    // Types into the logon window of the running program.
    bool LogonAgain(const wchar_t* pszAccount, const wchar_t* pszPassword, UINT nStateCommand = 0)
    {
        m_hLogon = m_process.WaitForLogonWindow();
        if (!m_hLogon)
            return false;
        HWND hAccount = ::GetDlgItem(::GetDlgItem(m_hLogon, IDC_LOGON_ACCOUNT), 1);
        HWND hPassword = ::GetDlgItem(m_hLogon, IDC_LOGON_PASSWORD);
        if (!hAccount || !hPassword)
            return false;
        ::SendMessageW(hAccount, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszAccount));
        for (const wchar_t* p = pszPassword; *p; ++p)
            ::PostMessageW(hPassword, WM_CHAR, *p, 1);
        if (nStateCommand)
            ::PostMessageW(m_hLogon, WM_COMMAND, nStateCommand, 0);
        ::PostMessageW(m_hLogon, WM_COMMAND, IDC_LOGON_BUTTON, 0);
        return true;
    }

    // The main window that replaced the logon window: the first shown
    // dialog of the process other than it.
    HWND MainWindow() const
    {
        stProgramBox box;
        return m_process.WaitForBox(box) ? box.hWnd : nullptr;
    }

    bool LogonWindowShown() const { return m_process.WaitForWindow(L"Vorna－登录", true, 0) != nullptr; }
    // The user card: 265 x 145.
    HWND ShownCard() const
    {
        return FindShownWindowOf(m_process.GetProcessID(), [](HWND hWnd) {
            RECT rc = {};
            ::GetWindowRect(hWnd, &rc);
            return rc.right - rc.left == 265 && rc.bottom - rc.top == 145;
        });
    }
    // The screen capture's overlay: a window over the whole screen.
    HWND ShownCaptureOverlay() const
    {
        return FindShownWindowOf(m_process.GetProcessID(), [](HWND hWnd) {
            RECT rc = {};
            return ::GetWindowRect(hWnd, &rc) && rc.left == 0 && rc.top == 0 &&
                   rc.right == ::GetSystemMetrics(SM_CXSCREEN) && rc.bottom == ::GetSystemMetrics(SM_CYSCREEN);
        });
    }
    bool BalloonShown() const
    {
        return FindShownWindowOf(m_process.GetProcessID(), [](HWND hWnd) {
                   // The balloon is a layered dialog of its own.
                   wchar_t sz[64] = {};
                   ::GetClassNameW(hWnd, sz, 64);
                   return wcscmp(sz, L"#32770") == 0 && (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_LAYERED);
               }) != nullptr;
    }
    // The search bar's result list: an untitled dialog of the given height.
    HWND ShownSearchList(int nHeight) const
    {
        return FindShownWindowOf(m_process.GetProcessID(), [nHeight](HWND hWnd) {
            RECT rc = {};
            wchar_t sz[16] = {};
            ::GetClassNameW(hWnd, sz, 16);
            return ::GetWindowRect(hWnd, &rc) && rc.bottom - rc.top == nHeight && wcscmp(sz, L"#32770") == 0 &&
                   ::GetWindowTextLengthW(hWnd) == 0;
        });
    }

    // The orderly end through the hidden main frame; a program that stays
    // is reported with the windows it shows and its logs.
    ::testing::AssertionResult Quit()
    {
        HWND hFrame = m_process.WaitForFrame();
        if (!hFrame)
            return ::testing::AssertionFailure() << "no main frame\n" << Logs();
        ::PostMessageW(hFrame, WM_MAINFRAME_QUIT, 0, 0);
        if (m_process.WaitForExit())
            return ::testing::AssertionSuccess();
        std::string shown;
        FindShownWindowOf(m_process.GetProcessID(), [&](HWND hWnd) {
            wchar_t szTitle[128] = {}, szClass[64] = {};
            ::GetWindowTextW(hWnd, szTitle, 128);
            ::GetClassNameW(hWnd, szClass, 64);
            shown += " [" + appWideToAnsi(szTitle, CP_UTF8) + " " + appWideToAnsi(szClass, CP_UTF8) + "]";
            return false;
        });
        return ::testing::AssertionFailure() << "the program did not end; it shows" << shown << "\n" << Logs();
    }

    // A double click on the tray icon, as the shell reports it to the frame.
    bool DoubleClickTray()
    {
        const UINT kTrayIconID = 142;
        HWND hFrame = Frame();
        return hFrame && ::PostMessageW(hFrame, WM_TRAY_NOTIFY, kTrayIconID, WM_LBUTTONDBLCLK);
    }
    HWND ShownWindow(const wchar_t* pszTitle) const { return m_process.WaitForWindow(pszTitle, true, 0); }
    // The hidden main frame, which lives as long as the program.
    HWND Frame() const { return m_process.WaitForFrame(); }
    // The shown window of that title holding the control: the boxes of one
    // title tell themselves apart by it. Null while none shows.
    HWND ShownWindowWith(const wchar_t* pszTitle, int nControlID) const
    {
        const std::wstring title = pszTitle;
        return FindShownWindowOf(m_process.GetProcessID(), [&](HWND hWnd) {
            wchar_t sz[128] = {};
            ::GetWindowTextW(hWnd, sz, 128);
            return title == sz && FindDescendant(hWnd, nControlID) != nullptr;
        });
    }
    // The window with that title as it pops up by itself, or as the tray's
    // notice opens it on a double click, tried again until it shows; null
    // when it never did.
    HWND ShownThroughTray(const wchar_t* pszTitle)
    {
        HWND hWnd = nullptr;
        WaitUntil([&] {
            if ((hWnd = ShownWindow(pszTitle)) != nullptr)
                return true;
            DoubleClickTray();
            ::Sleep(300);
            return false;
        });
        return hWnd;
    }

    // The settings window as the main menu's 个人设置 opens it.
    HWND OpenPersonalSettings() const
    {
        HWND hFrame = m_process.WaitForFrame();
        if (!hFrame)
            return nullptr;
        ::PostMessageW(hFrame, WM_COMMAND, ID_MENU_PERSONAL_SETTING, 0);
        return m_process.WaitForWindow(L"个人设置", true);
    }
    // The shown top-level window of the process that holds the shown
    // control; null while there is none.
    HWND ShownWindowWith(int nID) const
    {
        return FindShownWindowOf(m_process.GetProcessID(), [nID](HWND hWnd) { return FindDescendant(hWnd, nID) != nullptr; });
    }
    // A control, shown or on a hidden page, of any shown window of the process.
    HWND FindShownControl(int nID) const
    {
        HWND hControl = nullptr;
        FindShownWindowOf(m_process.GetProcessID(), [&](HWND hWnd) {
            hControl = FindDescendant(hWnd, nID, false);
            return hControl != nullptr;
        });
        return hControl;
    }
    bool SettingsClosed() const { return m_process.WaitForWindow(L"个人设置", true, 0) == nullptr; }
    // A shown window of the process by its outer size, for windows without
    // a title.
    HWND ShownWindowSized(int nWidth, int nHeight) const
    {
        return FindShownWindowOf(m_process.GetProcessID(), [=](HWND hWnd) {
            RECT rc = {};
            return ::GetWindowRect(hWnd, &rc) && rc.right - rc.left == nWidth && rc.bottom - rc.top == nHeight;
        });
    }
    // The system's file dialog the program raised: the dialog with the
    // file-name box.
    static constexpr int kFileNameBox = 0x47C;
    HWND ShownFileDialog() const
    {
        return FindShownWindowOf(m_process.GetProcessID(), [](HWND hWnd) {
            wchar_t sz[16] = {};
            ::GetClassNameW(hWnd, sz, 16);
            return wcscmp(sz, L"#32770") == 0 && ::GetDlgItem(hWnd, kFileNameBox) != nullptr;
        });
    }

    // 更改用户 confirmed: the program ends and starts itself again, whose
    // new process this client then follows.
    bool ChangeUser()
    {
        HWND hFrame = m_process.WaitForFrame();
        if (!hFrame)
            return false;
        ::PostMessageW(hFrame, WM_COMMAND, ID_MENU_CHANGE_USER, 0);
        stProgramBox box;
        box.hWnd = m_process.WaitForWindow(L"更改用户", true);
        if (!box.hWnd)
            return false;
        CVornaProcess::Answer(box, IDOK);
        const DWORD dwFirst = m_process.GetProcessID();
        if (!m_process.WaitForExit())
            return false;
        DWORD dwRestarted = 0;
        WaitUntil([&] {
            for (DWORD dwID : FindProcessesOf(m_folder.Path() + L"Vorna.exe")) {
                if (dwID != dwFirst)
                    dwRestarted = dwID;
            }
            return dwRestarted != 0;
        });
        return dwRestarted != 0 && m_process.Attach(dwRestarted);
    }

    // A face of the picker's first page, chosen as a click on its cell: the
    // picker opens from the left pane's face button over the chat window.
    bool PickFace(HWND hChat, HWND hLeft, int nCell) const
    {
        ::PostMessageW(hLeft, WM_COMMAND, ID_CHAT_FACE, 0);
        HWND hPicker = nullptr;
        WaitUntil([&] {
            hPicker = FindShownWindowOf(m_process.GetProcessID(), [&](HWND hWnd) {
                wchar_t sz[16] = {};
                ::GetClassNameW(hWnd, sz, 16);
                return ::GetWindow(hWnd, GW_OWNER) == hChat && wcscmp(sz, L"#32770") == 0;
            });
            return hPicker != nullptr;
        });
        if (!hPicker)
            return false;
        // The picker is 15 faces and 83 pixels wide, its cells 5 pixels
        // wider than a face, below the 27 pixels of its tabs.
        RECT rc = {};
        ::GetWindowRect(hPicker, &rc);
        const int nCellSize = (rc.right - rc.left - 83) / 15 + 5;
        const LPARAM pt = MAKELPARAM(4 + nCell * nCellSize + nCellSize / 2, 27 + nCellSize / 2);
        ::PostMessageW(hPicker, WM_MOUSEMOVE, 0, pt);
        ::PostMessageW(hPicker, WM_LBUTTONUP, 0, pt);
        return WaitUntil([&] { return !::IsWindowVisible(hPicker); });
    }
    // The text, then the picker's second face after it, sent from the chat
    // window's input box; false when the face did not arrive.
    bool WriteWithFace(HWND hChat, HWND hInput, const wchar_t* pszText) const
    {
        ::SendMessageW(hInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText));
        ::SendMessageW(hInput, EM_SETSEL, -1, -1);
        const HWND hLeft = ::GetParent(hInput);
        if (!PickFace(hChat, hLeft, 1) || !WaitUntil([&] { return TextOf(hInput).size() > wcslen(pszText); }))
            return false;
        ::PostMessageW(hLeft, WM_COMMAND, IDC_CHAT_SEND, 0);
        return true;
    }
    // The magic emoticon picker as the left pane's button opens it, once its
    // page shows the emoticon server's thumbnails, and a click on the first
    // one, a red heart at the view's corner, given again every few seconds
    // until it was sent. A failure names the step.
    ::testing::AssertionResult PickMagicEmoticon(HWND hInput, const std::function<bool()>& sent) const
    {
        const HWND hLeft = ::GetParent(hInput);
        // The picker closes when it loses the activation, which Bob's
        // windows (a tray double click shows his main window too) may still
        // take on a busy machine: asked again should it close before its
        // thumbnails show.
        BringToFront(hInput);
        HWND hPicker = nullptr;
        const auto opened = [&] {
            if (hPicker && ::IsWindowVisible(hPicker))
                return true;
            ::PostMessageW(hLeft, WM_COMMAND, ID_CHAT_MAGIC_FACE, 0);
            return WaitUntil([&] { return (hPicker = ShownWindowSized(420, 261)) != nullptr; }, 5000);
        };
        if (!WaitUntil(opened))
            return ::testing::AssertionFailure() << "no picker showed";
        const POINT thumb = {20, 20};
        HWND hView = nullptr;
        const bool bDrawn = WaitUntil([&] {
            if (!opened())
                return false;
            // The innermost window at the corner: the page's view.
            hView = hPicker;
            for (HWND hChild; (hChild = ::ChildWindowFromPointEx(hView, thumb, CWP_SKIPINVISIBLE)) != nullptr && hChild != hView;)
                hView = hChild;
            // Taken from the top-level window: a child's of another process draws nothing.
            RECT rcPicker = {}, rcView = {};
            ::GetWindowRect(hPicker, &rcPicker);
            ::GetWindowRect(hView, &rcView);
            const CPixelBuffer shot = CaptureWindow(hPicker);
            const int x = rcView.left - rcPicker.left + thumb.x, y = rcView.top - rcPicker.top + thumb.y;
            if (shot.Width() <= x || shot.Height() <= y)
                return false;
            const COLORREF c = shot.Pixel(x, y);
            return GetRValue(c) > 150 && GetGValue(c) < 120;
        });
        if (!bDrawn)
            return ::testing::AssertionFailure() << "the picker showed no heart at its corner";
        const bool bSent = WaitUntil([&] {
            const LPARAM at = MAKELPARAM(thumb.x, thumb.y);
            ::PostMessageW(hView, WM_MOUSEMOVE, 0, at);
            ::PostMessageW(hView, WM_LBUTTONDOWN, MK_LBUTTON, at);
            ::PostMessageW(hView, WM_LBUTTONUP, 0, at);
            return WaitUntil(sent, 3000);
        });
        if (!bSent)
            return ::testing::AssertionFailure() << "the heart clicked was not sent";
        return ::testing::AssertionSuccess();
    }
    // The capture hot key pressed with the chat window on top (or, with a
    // pane given, the pane's capture button), an area of its frozen picture
    // marked and double-clicked: the capture goes into the window's input
    // box.
    ::testing::AssertionResult CaptureScreenInto(HWND hChat, HWND hPane = nullptr) const
    {
        RECT rcChat = {};
        ::GetWindowRect(hChat, &rcChat);
        const POINT from = {rcChat.left + 20, rcChat.top + 20}, to = {rcChat.left + 220, rcChat.top + 120};
        const POINT edge = {from.x, from.y + 25};
        ::SetForegroundWindow(hChat);
        if (!WaitUntil([&] { return ::GetForegroundWindow() == hChat && ScreenPixel(edge) != RGB(0, 0, 0); }))
            return ::testing::AssertionFailure() << "the chat window was not shown on top";

        // Ctrl+Alt+Q, the capture hot key a new user has.
        INPUT keys[6] = {};
        const WORD kKeys[3] = {VK_CONTROL, VK_MENU, 'Q'};
        for (int i = 0; i < 3; ++i) {
            keys[i].type = keys[5 - i].type = INPUT_KEYBOARD;
            keys[i].ki.wVk = keys[5 - i].ki.wVk = kKeys[i];
            keys[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
        }
        HWND hOverlay = nullptr;
        const bool bStarted =
            hPane ? ::PostMessageW(hPane, WM_COMMAND, ID_CHAT_CAPTURE, 0) != FALSE : ::SendInput(6, keys, sizeof(INPUT)) == 6;
        if (!bStarted || !WaitUntil([&] { return (hOverlay = ShownCaptureOverlay()) != nullptr; }))
            return ::testing::AssertionFailure() << "no capture overlay\n" << Logs();

        // The selection over the chat window, dragged once: the capture
        // takes a drag once it made its tool windows (children of the
        // overlay, hidden until a tool is chosen); a drag before that is
        // lost, and one given again over a selection made meanwhile would
        // move its corner. The double click goes behind the drag in the
        // overlay's queue, so it finds the selection whatever the screen
        // showed when it was given (a frozen screen caught while a window
        // repainted may be black where the frame comes); the frame, black
        // on the dimmed screen beside it, shows the selection was drawn.
        auto post = [&](UINT msg, WPARAM flags, POINT pt) { ::PostMessageW(hOverlay, msg, flags, MAKELPARAM(pt.x, pt.y)); };
        if (!WaitUntil([&] { return ::GetWindow(hOverlay, GW_CHILD) != nullptr; }))
            return ::testing::AssertionFailure() << "the capture never got ready for a selection\n" << Logs();
        post(WM_MOUSEMOVE, 0, from);
        post(WM_LBUTTONDOWN, MK_LBUTTON, from);
        post(WM_MOUSEMOVE, MK_LBUTTON, to);
        post(WM_LBUTTONUP, 0, to);
        const POINT beyond = {to.x + 20, edge.y};
        if (!WaitUntil([&] { return ScreenPixel(edge) == RGB(0, 0, 0) && ScreenPixel(beyond) != RGB(0, 0, 0); }))
            return ::testing::AssertionFailure() << "the area was not marked";
        post(WM_LBUTTONDBLCLK, MK_LBUTTON, POINT{from.x + 100, from.y + 50});
        if (!WaitUntil([&] { return !::IsWindow(hOverlay) || !::IsWindowVisible(hOverlay); }))
            return ::testing::AssertionFailure() << "the overlay stayed";
        return ::testing::AssertionSuccess();
    }
    // A file of the user's own folder.
    std::wstring UserFile(uint32_t dwUserID, const wchar_t* pszName) const
    {
        return m_folder.Path() + L"users\\" + std::to_wstring(dwUserID) + L"\\" + pszName;
    }

    std::string Logs() const { return m_folder.ReadLogs(); }
    // The program folder, ending in a backslash.
    const std::wstring& FolderPath() const { return m_folder.Path(); }
    DWORD ProcessID() const { return m_process.GetProcessID(); }
    // Why a logon could not be typed: the program that did not start or
    // ended, or the window that never showed.
    std::string LogonTrouble()
    {
        DWORD dwExit = 0;
        if (!m_process.GetProcessID())
            return "the program did not start";
        if (m_process.HasEnded() && m_process.WaitForExit(0, &dwExit))
            return "the program ended with " + std::to_string(dwExit);
        return m_hLogon ? "the logon window has no account or password box" : "the logon window did not show";
    }
    // A value of the user's config.ini, written before he logs on.
    void PresetUserConfig(uint32_t dwUserID, const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszValue)
    {
        const std::wstring folder = m_folder.Path() + L"users\\" + std::to_wstring(dwUserID);
        ::CreateDirectoryW((m_folder.Path() + L"users").c_str(), nullptr);
        ::CreateDirectoryW(folder.c_str(), nullptr);
        ::WritePrivateProfileStringW(pszSection, pszKey, pszValue, (folder + L"\\config.ini").c_str());
    }

private:
    CVornaFolder m_folder;
    CVornaProcess m_process;
    HWND m_hLogon = nullptr;
};

// The groups tab, then a double click on the flock of that row (the
// flocks by number, 26 pixels apart), again until the flock's window with
// its title shows; null when it never did. A discussion group's row takes
// the click on its name, further in. The clicks are the display's, at the
// screen's points: the main window is brought to the front before each
// try, as another program's window it activated late comes forward over it
// on a busy machine.
inline HWND OpenFlockFromTree(CDemoClient& client, HWND hMain, const wchar_t* pszTitle = L"Vorna玩家群", int nRow = 0, int x = 60)
{
    HWND hChat = nullptr;
    WaitUntil([&] {
        if ((hChat = client.ShownWindow(pszTitle)) != nullptr)
            return true;
        BringToFront(hMain);
        ClickAt(hMain, 131, 127);
        ::Sleep(300);
        RECT rc = {};
        ::GetWindowRect(hMain, &rc);
        POINT pt = {rc.left + x, rc.top + 184 + 26 * nRow};
        const HWND hTree = ::WindowFromPoint(pt);
        ::ScreenToClient(hTree, &pt);
        ::PostMessageW(hTree, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        ::Sleep(300);
        return false;
    });
    return hChat;
}

// The link to the demo's password channel 88002, given to a link handler
// placed in the folder: the box the client asks its password with, or null.
inline HWND AskedForChannelPassword(CDemoClient& client, const std::wstring& wardenFolder)
{
    DWORD dwExit = 1;
    if (!PlaceWarden(wardenFolder) || !RunWarden(wardenFolder, L"vorna://join_channel:id=88002", &dwExit))
        return nullptr;
    HWND hPassword = nullptr;
    WaitUntil([&] { return (hPassword = client.ShownWindow(L"输入频道密码")) != nullptr; });
    return hPassword;
}

// The password of the demo's channel 88002 typed into the box that asks
// for it, and its OK given.
inline bool GiveChannelPassword(HWND hPassword)
{
    const HWND hEdit = FindDescendant(hPassword, IDC_PSD_EDIT);
    if (!hEdit)
        return false;
    ::SendMessageW(hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"vorna88"));
    ::PostMessageW(hPassword, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
}

// The main window's find button opens the find window; null when it did
// not show.
inline HWND OpenFindWindow(CDemoClient& client, HWND hMain)
{
    const HWND hFindButton = FindDescendant(hMain, IDC_IM_FIND);
    if (!hFindButton)
        return nullptr;
    ::PostMessageW(::GetParent(hFindButton), WM_COMMAND, MAKEWPARAM(IDC_IM_FIND, BN_CLICKED), reinterpret_cast<LPARAM>(hFindButton));
    HWND hFind = nullptr;
    WaitUntil([&] { return (hFind = client.ShownWindow(L"查找联系人/群/频道")) != nullptr; });
    return hFind;
}

// The find window's "群查找" page searches the flock of that number; false
// when the page did not show.
inline bool SearchFlockByNumber(HWND hFind, const wchar_t* pszNumber)
{
    ::PostMessageW(hFind, WM_SKINTAB_CLICKED, 0, 3);
    HWND hNumber = nullptr;
    if (!WaitUntil([&] { return (hNumber = FindDescendant(hFind, IDC_FINDFLOCK_NUMBER)) != nullptr; }))
        return false;
    ::SendMessageW(hNumber, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszNumber));
    const HWND hSearch = FindDescendant(hFind, IDC_FIND_SEARCH);
    ::PostMessageW(hFind, WM_COMMAND, MAKEWPARAM(IDC_FIND_SEARCH, BN_CLICKED), reinterpret_cast<LPARAM>(hSearch));
    return true;
}

// The main window's groups tab, its tree below the tab strip compared:
// the tab under the pointer marks itself, whenever its leave arrives.
inline ::testing::AssertionResult ShowsGroupsTree(HWND hMain, const wchar_t* pszName)
{
    ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ClickAt(hMain, 131, 127);
    MovePointerTo(hMain, 400, 400);
    return ShowsReferenceOfArea(hMain, [hMain] {
        RECT rc = {};
        ::GetWindowRect(hMain, &rc);
        return RECT{rc.left + 2, rc.top + 170, rc.right - 2, rc.top + 300};
    }, pszName);
}

// The flock window's "群设置" opens the flock's settings window on its
// data, filled once the server answered; null when it never was.
inline HWND OpenFlockSetting(CDemoClient& client, HWND hChat)
{
    ::PostMessageW(hChat, WM_COMMAND, ID_FLOCK_SETTING, 0);
    HWND hSetting = nullptr;
    if (!WaitUntil([&] { return (hSetting = client.ShownWindow(L"群设置-Vorna玩家群")) != nullptr; }))
        return nullptr;
    const HWND hName = FindDescendant(hSetting, IDC_FLOCKBASE_NAME);
    return WaitUntil([&] { return TextOf(hName) == L"Vorna玩家群"; }) ? hSetting : nullptr;
}

// The box shown now, answered with OK once its picture (when one is
// named) was compared.
inline ::testing::AssertionResult AnswersBoxWithOK(CDemoClient& client, const wchar_t* pszPicture = nullptr)
{
    HWND hBox = nullptr;
    if (!WaitUntil([&] { return (hBox = client.ShownWindow(L"Vorna提示")) != nullptr; }))
        return ::testing::AssertionFailure() << "no box showed";
    MovePointerTo(hBox, -10, -10);
    const ::testing::AssertionResult shown = pszPicture ? ShowsReference(hBox, pszPicture) : ::testing::AssertionSuccess();
    ::PostMessageW(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    if (!WaitUntil([&] { return !::IsWindow(hBox) || !::IsWindowVisible(hBox); }))
        return ::testing::AssertionFailure() << "the box stayed";
    return shown;
}

// The settings window of a row of the member tree, as its "频道信息" opens
// it ("频道设置" for the hall, "子频道信息" for a room), with the page that
// holds the control and the window's OK; all null where one does not show.
struct stSettingsPage {
    HWND hWindow = nullptr, hPage = nullptr, hOK = nullptr;
};
inline stSettingsPage OpenRowSettings(CDemoClient& client, HWND hTree, LPARAM row, const wchar_t* pszTitle, int nControl)
{
    stSettingsPage settings;
    HWND hWindow = nullptr, hControl = nullptr;
    // Given again until it opens: a row that has just arrived moves the
    // rows below it at the tree's next tick.
    if (!GivesRowCommandUntil(hTree, row, ID_CHANNEL_INFO, [&] { return (hWindow = client.ShownWindow(pszTitle)) != nullptr; }) ||
        !WaitUntil([&] { return (hControl = FindDescendant(hWindow, nControl)) != nullptr; }))
        return settings;
    settings.hWindow = hWindow;
    settings.hPage = ::GetParent(hControl);
    settings.hOK = FindDescendant(hWindow, IDC_SETMAIN_OK);
    return settings;
}

// Its "高级设置", the second of its page tabs (a column of 20-pixel rows
// from 4 below the strip's top), with the page that holds the control; the
// page null when it does not show.
inline stSettingsPage ShowExtraPage(const stSettingsPage& settings, int nControl)
{
    stSettingsPage extra = settings;
    extra.hPage = nullptr;
    const HWND hTabs = settings.hWindow ? FindDescendant(settings.hWindow, IDC_SETMAIN_TAB) : nullptr;
    if (!hTabs)
        return extra;
    ::PostMessageW(hTabs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 34));
    ::PostMessageW(hTabs, WM_LBUTTONUP, 0, MAKELPARAM(60, 34));
    HWND hControl = nullptr;
    if (WaitUntil([&] { return (hControl = FindDescendant(settings.hWindow, nControl)) != nullptr; }))
        extra.hPage = ::GetParent(hControl);
    return extra;
}

// A change on a settings page, made again until the page holds it (a page
// drops the notices of its own filling) and the window's OK is enabled.
inline bool ChangesUntilOK(const stSettingsPage& settings, const std::function<bool()>& made, const std::function<void()>& make)
{
    return WaitUntil([&] {
        if (::IsWindowEnabled(settings.hOK) && made())
            return true;
        make();
        ::PostMessageW(settings.hPage, WM_FREEUI_VALUECHANGED, 0, 0);
        ::Sleep(300);
        return false;
    });
}

// A line of 25 characters, longer than the limit of the user's room, is
// refused with the notice naming the limit and never sent; a short one
// reaches the one who watches.
inline ::testing::AssertionResult RefusesLongerLine(CDemoClient& client, HWND hChannel, const CDemoServer& server, uint32_t dwUser,
                                                    uint32_t dwWatcher, const wchar_t* pszRefusal)
{
    const HWND hInput = FindDescendant(hChannel, IDC_CHANNEL_INPUT);
    if (!hInput)
        return ::testing::AssertionFailure() << "no input box";
    const std::wstring longer(25, L'长');
    ::SendMessageW(hInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longer.c_str()));
    ::PostMessageW(hChannel, WM_COMMAND, IDC_CHANNEL_SEND, 0);
    if (!WaitUntil([&] { return client.ShownWindow(pszRefusal) != nullptr; }))
        return ::testing::AssertionFailure() << "the longer line was not refused\n" << client.Logs();
    ::SendMessageW(hInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"短句"));
    ::PostMessageW(hChannel, WM_COMMAND, IDC_CHANNEL_SEND, 0);
    const stDemoDelivery line = {dwWatcher, 13, 63, dwUser, 0};
    if (!WaitUntil([&] { return HasDelivery(server, line); }))
        return ::testing::AssertionFailure() << "the short line did not pass";
    if (DeliveryCount(server, line) != 1)
        return ::testing::AssertionFailure() << "the longer line went out";
    return ::testing::AssertionSuccess();
}


class DemoSession : public ::testing::Test {
protected:
    virtual bool LoadWorld(std::string& error) { return m_world.Load(AccountsFile(), error); }
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(LoadWorld(error)) << error;
        m_web.ShowGuildsOf(m_world);
        ASSERT_TRUE(m_web.Start(BuiltProgramFolder() + L"magic\\"));
        m_server.SetWebServer(m_web);
        ASSERT_TRUE(m_server.Start());
    }
    // Every program fails on a request the client made that went unanswered.
    void TearDown() override
    {
        m_server.Stop();
        ExpectEveryRequestAnswered();
    }

    // Alice logged on through her logon window: her main window on top with
    // the pointer away from it; null, with the failure reported, otherwise.
    HWND LogOnAlice(CDemoClient& alice)
    {
        if (!alice.StartLogon(L"alice", L"alice123")) {
            ADD_FAILURE() << alice.LogonTrouble() << "\n" << alice.Logs();
            return nullptr;
        }
        HWND hMain = WaitUntil([&] { return SlotReady("alice"); }) ? alice.MainWindow() : nullptr;
        if (!hMain) {
            ADD_FAILURE() << ServerLog() << alice.Logs();
            return nullptr;
        }
        ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        MovePointerTo(hMain, 400, 400);
        return hMain;
    }
    // Another user logged on through his logon window, his program ready;
    // false, with the failure reported, otherwise.
    bool LogOnUser(CDemoClient& client, const wchar_t* pszAccount, const wchar_t* pszPassword)
    {
        const std::string account = appWideToAnsi(pszAccount);
        if (!client.StartLogon(pszAccount, pszPassword)) {
            ADD_FAILURE() << client.LogonTrouble() << "\n" << client.Logs();
            return false;
        }
        if (WaitUntil([&] { return SlotReady(account.c_str()); }))
            return true;
        ADD_FAILURE() << ServerLog() << client.Logs();
        return false;
    }
    // The demo channel's window as its link, handed to the logged-on
    // client, opens it, the other ready programs held back so that the link
    // reaches this one; the window is waited for until the entry is ready.
    // Null, with the failure reported, when it does not show.
    HWND EnterDemoChannelByLink(CDemoClient& client, const char* pszAccount)
    {
        return EnterChannelByLink(client, pszAccount, L"88001", kDemoChannelTitle);
    }
    // The same for the channel of that id, whose window has that title.
    HWND EnterChannelByLink(CDemoClient& client, const char* pszAccount, const wchar_t* pszID, const wchar_t* pszTitle)
    {
        if (m_wardenFolder.empty()) {
            if (!PlaceWarden(m_temp.Path() + L"Warden\\")) {
                ADD_FAILURE() << "the link handler was not placed";
                return nullptr;
            }
            m_wardenFolder = m_temp.Path() + L"Warden\\";
        }
        CSlotsHeldBack others(pszAccount);
        DWORD dwExit = 1;
        HWND hChannel = nullptr;
        if (!RunWarden(m_wardenFolder, std::wstring(L"vorna://join_channel:id=") + pszID, &dwExit)) {
            ADD_FAILURE() << "the link handler did not run and end: error " << ::GetLastError() << "\n" << ServerLog();
            return nullptr;
        }
        if (!WaitUntil([&] { return (hChannel = client.ShownWindow(pszTitle)) != nullptr; })) {
            ADD_FAILURE() << "the link handler ended with " << dwExit << "\n" << ServerLog() << client.Logs();
            return nullptr;
        }
        EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(hChannel) != FALSE; })) << "the wait box went with the entry";
        return hChannel;
    }
    // A demo user logged on (his password is his account and "123") and in
    // the demo channel: his channel window, null where a step fails.
    HWND SitsInDemoChannel(CDemoClient& client, const char* pszAccount)
    {
        const std::wstring account = appAnsiToWide(pszAccount);
        return LogOnUser(client, account.c_str(), (account + L"123").c_str()) ? EnterDemoChannelByLink(client, pszAccount) : nullptr;
    }
    // Each of the others logged on and in the demo channel in turn (their
    // passwords are their accounts and "123"), then Alice: her channel
    // window's member tree; null, with the failure reported, where a step
    // fails.
    struct stSitter {
        CDemoClient& client;
        const char* pszAccount;
    };
    HWND AlicesTreeAfter(CDemoClient& alice, std::initializer_list<stSitter> others)
    {
        for (const stSitter& other : others) {
            if (!SitsInDemoChannel(other.client, other.pszAccount))
                return nullptr;
        }
        const HWND hChannel = LogOnAlice(alice) ? EnterDemoChannelByLink(alice, "alice") : nullptr;
        const HWND hTree = hChannel ? FindDescendant(hChannel, 1539) : nullptr;
        if (hChannel && !hTree)
            ADD_FAILURE() << "her channel window has no member tree";
        return hTree;
    }
    // Another user logged on and in the demo channel's hall, then Alice:
    // their channel windows, either null, with the failure reported, where
    // it did not show.
    struct stChannelPair {
        HWND hOther = nullptr, hAlice = nullptr;
    };
    stChannelPair OtherThenAliceInChannel(CDemoClient& other, const char* pszAccount, CDemoClient& alice)
    {
        stChannelPair pair;
        if (!(pair.hOther = SitsInDemoChannel(other, pszAccount)))
            return pair;
        if (LogOnAlice(alice))
            pair.hAlice = EnterDemoChannelByLink(alice, "alice");
        return pair;
    }
    // Her chat window with Bob as a double click on him in her tree opens
    // it, with its input box and record view; null where one is missing.
    struct stChatWindow {
        HWND hChat = nullptr, hInput = nullptr, hView = nullptr;
        // Both main windows, where the chat was opened from the trees.
        HWND hMain = nullptr, hBobMain = nullptr;
    };
    static stChatWindow OpenChatWithBob(CDemoClient& alice, HWND hMain)
    {
        stChatWindow chat;
        chat.hChat = OpenChatFromTree(hMain, [&] { return alice.ShownWindow(L"和鲍勃聊天中"); });
        if (!chat.hChat)
            return chat;
        chat.hInput = FindDescendant(chat.hChat, IDC_CHAT_INPUT);
        chat.hView = FindDescendant(chat.hChat, IDC_CHAT_RECORD_VIEW);
        return chat;
    }
    // Bob logged on, his main window minimised out of the way of hers, then
    // Alice, both with their friend groups open; her chat window with him
    // as a double click on him, the first friend of her tree, opens it.
    // Empty, with the failure reported, where a part is missing.
    stChatWindow LogOnBobThenAliceInChat(CDemoClient& alice, CDemoClient& bob)
    {
        for (const wchar_t* pszGroup : {L"1", L"10"}) {
            alice.PresetUserConfig(kAlice, L"FriendTreeGroupState", pszGroup, L"1");
            bob.PresetUserConfig(kBob, L"FriendTreeGroupState", pszGroup, L"1");
        }
        if (!LogOnUser(bob, L"bob", L"bob123"))
            return {};
        const HWND hBobMain = bob.MainWindow();
        if (!hBobMain) {
            ADD_FAILURE() << "Bob has no main window\n" << bob.Logs();
            return {};
        }
        ::ShowWindow(hBobMain, SW_MINIMIZE);
        const HWND hMain = LogOnAlice(alice);
        if (!hMain || !WaitUntil([&] { return m_server.IsLoggedOn(kBob); }))
            return {};
        stChatWindow chat;
        chat.hChat = OpenChatFromTree(hMain, [&] { return alice.ShownWindow(L"和鲍勃聊天中"); }, kFirstFriendX, kFirstFriendY);
        if (!chat.hChat) {
            ADD_FAILURE() << "Alice's chat window did not open\n" << alice.Logs();
            return {};
        }
        chat.hInput = FindDescendant(chat.hChat, IDC_CHAT_INPUT);
        chat.hView = FindDescendant(chat.hChat, IDC_CHAT_RECORD_VIEW);
        chat.hMain = hMain;
        chat.hBobMain = hBobMain;
        return chat;
    }
    // Bob logged on with his flock window open, then Alice with hers, both
    // groups trees open; each window's member list found.
    struct stFlockWindows {
        HWND hBobMain = nullptr, hBobFlock = nullptr, hBobList = nullptr;
        HWND hMain = nullptr, hChat = nullptr, hList = nullptr;
    };
    ::testing::AssertionResult OpenBothFlockWindows(CDemoClient& alice, CDemoClient& bob, stFlockWindows& w)
    {
        alice.PresetUserConfig(kAlice, L"GroupTreeShowMode", L"ExpandState", L"1");
        bob.PresetUserConfig(kBob, L"GroupTreeShowMode", L"ExpandState", L"1");
        if (!LogOnUser(bob, L"bob", L"bob123") || (w.hBobMain = bob.MainWindow()) == nullptr)
            return ::testing::AssertionFailure() << "bob's logon";
        if ((w.hBobFlock = OpenFlockFromTree(bob, w.hBobMain)) == nullptr)
            return ::testing::AssertionFailure() << "bob's flock window" << bob.Logs();
        if (!WaitUntil([&] { return (w.hBobList = FindDescendant(w.hBobFlock, IDC_FLOCK_USER_LIST)) != nullptr; }))
            return ::testing::AssertionFailure() << "bob's member list" << bob.Logs();
        if ((w.hMain = LogOnAlice(alice)) == nullptr)
            return ::testing::AssertionFailure() << "alice's logon";
        if ((w.hChat = OpenFlockFromTree(alice, w.hMain)) == nullptr)
            return ::testing::AssertionFailure() << "alice's flock window" << alice.Logs();
        if (!WaitUntil([&] { return (w.hList = FindDescendant(w.hChat, IDC_FLOCK_USER_LIST)) != nullptr; }))
            return ::testing::AssertionFailure() << "alice's member list" << alice.Logs();
        return ::testing::AssertionSuccess();
    }
    // Alice logged on with both her friend groups open, so Bob stands at
    // his place in her tree.
    HWND LogOnAliceWithFriendsOpen(CDemoClient& alice)
    {
        for (const wchar_t* pszGroup : {L"1", L"10"})
            alice.PresetUserConfig(kAlice, L"FriendTreeGroupState", pszGroup, L"1");
        return LogOnAlice(alice);
    }
    // Bob's information window from Alice's tree ("查看资料" on him); null,
    // with the failure reported, when it does not show.
    // Her "修改备注" on Bob from the friend tree of her main window, once
    // the server's answer to the question it asks has filled it: a remark
    // typed before then would be overwritten by the answer. Null, with the
    // failure reported, where it does not show.
    HWND OpenRemarkOnBob(CDemoClient& alice, HWND hMain)
    {
        const stDemoDelivery answer{kAlice, protocol::RELATION_CMD, protocol::RELATION_PARA_REMARK, kBob, 0};
        const size_t nAnswers = DeliveryCount(m_server, answer);
        HWND hRemark = nullptr;
        if (!TreeCommandOn(hMain, kBobNameX, kBobNameY, CRichFriendTree::ID_MODIFY_REMARK,
                           [&] { return (hRemark = alice.ShownWindow(L"修改备注")) != nullptr; }) ||
            !WaitUntil([&] { return DeliveryCount(m_server, answer) > nAnswers; })) {
            ADD_FAILURE() << ServerLog() << alice.Logs();
            return nullptr;
        }
        return hRemark;
    }
    HWND OpenBobsInformation(CDemoClient& alice, HWND hMain)
    {
        HWND hInfo = nullptr;
        if (!TreeCommandOn(hMain, kBobNameX, kBobNameY, CRichFriendTree::ID_SEE_INFO,
                           [&] { return (hInfo = alice.ShownWindow(L"鲍勃的资料")) != nullptr; }))
            ADD_FAILURE() << ServerLog() << alice.Logs();
        return hInfo;
    }
    // Alice's nickname typed into her 个人设置 once the server's answers
    // (the nProfile-th of the run) filled its pages with the one she had,
    // and saved with its "确定"; false, with the failure reported, where a
    // step fails.
    bool SaveAlicesNickname(CDemoClient& alice, const wchar_t* pszWas, const wchar_t* pszNick, size_t nProfile)
    {
        const HWND hSettings = alice.OpenPersonalSettings();
        const HWND hNick = hSettings ? FindDescendant(hSettings, IDC_BASE_NICK) : nullptr;
        if (!hNick) {
            ADD_FAILURE() << "her settings window has no nickname box\n" << alice.Logs();
            return false;
        }
        if (!WaitUntil([&] { return ProfilesSent() == nProfile; }) || !WaitUntil([&] { return TextOf(hNick) == pszWas; })) {
            ADD_FAILURE() << "her profile did not fill the window: " << TextOf(hNick) << "\n" << ServerLog();
            return false;
        }
        // Posted behind any answer still queued; typed again over all when an
        // answer came later.
        const bool bTyped = WaitUntil([&] {
            if (TextOf(hNick) == pszNick)
                return true;
            ::PostMessageW(hNick, EM_SETSEL, 0, -1);
            for (const wchar_t* p = pszNick; *p; ++p)
                ::PostMessageW(hNick, WM_CHAR, *p, 1);
            ::Sleep(200);
            return false;
        });
        ::PostMessageW(hSettings, WM_COMMAND, MAKEWPARAM(IDC_SETTING_OK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hSettings, IDC_SETTING_OK)));
        if (!bTyped || !WaitUntil([&] { return alice.SettingsClosed(); })) {
            ADD_FAILURE() << "her nickname was not saved: " << TextOf(hNick) << "\n" << alice.Logs();
            return false;
        }
        return true;
    }
    // How often the server answered the settings window's profile requests.
    size_t ProfilesSent() const { return TimesLogged("alice (10001): own profile sent"); }
    // How often the server logged the line so far.
    size_t TimesLogged(const std::string& line) const
    {
        const std::vector<std::string> lines = m_log.Lines();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    bool ServerLogged(const std::string& line) const
    {
        const std::vector<std::string> lines = m_log.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Fails for every request the demo server logged as not answered: it
    // logs none of those a server takes without an answer.
    void ExpectEveryRequestAnswered() const
    {
        for (const std::string& line : m_log.Lines())
            EXPECT_EQ(std::string::npos, line.find("not answered")) << line;
    }
    std::string ServerLog() const
    {
        std::string text;
        for (const std::string& line : m_log.Lines())
            text += line + "\n";
        return text;
    }

    CTempDir m_temp;
    std::wstring m_wardenFolder;
    CDemoWorld m_world;
    CDemoServerLog m_log;
    CDemoWebServer m_web;
    CDemoServer m_server{m_world, m_log.Sink()};
};
