/*
 * Plays one movie in the hosted control and ends the program by way of two timers. Create makes
 * the hidden window and its control; PlayMovie, which needs both, loads the movie, shows the
 * window and starts the end test. At the last frame OnEndTest swaps that timer for the lingering
 * one, whose tick posts the quit message. m_pFlash is a second reference to the control and must
 * go before the base lets the control's library go.
 */
#include "FlashWnd.h"

#include "GlimmerIds.h"
#include "Platform/Outside/MovieControl/MovieControl.h"
#include "WySystem/ScopedHandle.h"

namespace {
// Must match a name in the host's table of known controls; with another one PlayMovie finds no
// control and fails.
const wchar_t kFlashProgID[] = L"ShockwaveFlash.ShockwaveFlash.1";
// WS_POPUP | WS_CLIPSIBLINGS and the control window's own 0x8; the window
// is shown once its movie is loaded, so a movie that fails shows nothing.
const DWORD kPlayerStyle = WS_POPUP | WS_CLIPSIBLINGS | 0x8;
// Only a layered window can take the colour key that Play sets; the tool window style keeps it off
// the taskbar.
const DWORD kPlayerExStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW;
// The Flash colour form, 0xRRGGBB, of the key colour.
const long kBackgroundRgb = (GetRValue(kPlayerKeyColour) << 16) | (GetGValue(kPlayerKeyColour) << 8) |
                            GetBValue(kPlayerKeyColour);

// Under COM's rules a method does not take over a string passed in, so the caller frees it, here
// at the end of the scope.
class CBstr {
public:
    explicit CBstr(const wchar_t* psz) : m_bstr(::SysAllocString(psz)) {}
    ~CBstr() { ::SysFreeString(m_bstr); }
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;
    BSTR Get() const { return m_bstr; }

private:
    BSTR m_bstr;
};

// ShowMenu's menu is attached to no window, so Windows would not destroy it along with one.
struct MenuHandleTraits {
    typedef HMENU Type;
    static HMENU Invalid() { return nullptr; }
    static void Close(HMENU h) { ::DestroyMenu(h); }
};

// A regular file, without wildcards: the path is the movie itself.
bool IsExistingFile(const std::wstring& path)
{
    if (path.find_first_of(L"*?") != std::wstring::npos)
        return false;
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

LPARAM CursorPosition()
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    // Non-client mouse messages carry screen coordinates, x in the low word and y in the high one.
    return MAKELPARAM(pt.x, pt.y);
}
} // namespace

CFlashWnd::CFlashWnd(HWND hCovered, HWND hMainWnd, HINSTANCE hInstance)
    : m_hCovered(hCovered), m_hMainWnd(hMainWnd), m_hInstance(hInstance)
{
}

CFlashWnd::~CFlashWnd()
{
    // The base's Destroy alone would leave m_pFlash unreleased.
    Close();
}

bool CFlashWnd::Create()
{
    RECT rc = {};
    // A client area 300 high gives top 150 and bottom 300. With no covered window rc stays empty;
    // in both cases PlaceOverCovered sets the final place before the window is shown.
    if (m_hCovered && ::GetClientRect(m_hCovered, &rc))
        rc.top = (rc.top + rc.bottom) / 2;
    return CAxHostWnd::Create(nullptr, rc, kFlashProgID, kPlayerStyle, kPlayerExStyle) != nullptr;
}

bool CFlashWnd::PlayMovie(const std::wstring& path)
{
    if (!IsExistingFile(path))
        return false;
    m_bPlaying = true;
    // When only SetUpMovie fails, m_pFlash keeps its reference until Close.
    if (FAILED(QueryControl(IID_IShockwaveFlash, reinterpret_cast<void**>(&m_pFlash))) || !SetUpMovie(path)) {
        m_bPlaying = false;
        return false;
    }
    PlaceOverCovered();
    ::SetTimer(m_hWnd, kEndTestTimer, kEndTestMs, nullptr);
    return SUCCEEDED(m_pFlash->Play());
}

bool CFlashWnd::SetUpMovie(const std::wstring& path)
{
    // The settings stop at the first one the control refuses. The movie comes last, so that it
    // loads with looping off and the key colour as its background already in force.
    CBstr mode(L"transparent"), scale(L"showAll"), movie(path.c_str());
    return SUCCEEDED(m_pFlash->put_Loop(VARIANT_FALSE)) && SUCCEEDED(m_pFlash->put_WMode(mode.Get())) &&
           SUCCEEDED(m_pFlash->put_Scale(scale.Get())) && SUCCEEDED(m_pFlash->put_EmbedMovie(VARIANT_TRUE)) &&
           SUCCEEDED(m_pFlash->put_BackgroundColor(kBackgroundRgb)) && SUCCEEDED(m_pFlash->put_Movie(movie.Get()));
}

void CFlashWnd::PlaceOverCovered()
{
    RECT rc = {0, 0, kUncoveredSize, kUncoveredSize};
    if (m_hCovered)
        ::GetWindowRect(m_hCovered, &rc);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_SHOWWINDOW);
}

void CFlashWnd::Close()
{
    if (m_pFlash) {
        // Stopped and released while the library is still loaded; a second Close finds null and
        // skips this.
        m_pFlash->Stop();
        m_pFlash->Release();
        m_pFlash = nullptr;
    }
    Destroy();
}

LRESULT CFlashWnd::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    // Sent on as a press on a caption, so Windows runs its own move loop although the window has
    // no caption.
    case WM_LBUTTONDOWN:
        ::SendMessageW(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, CursorPosition());
        return 0;
    case WM_LBUTTONUP:
        ::SendMessageW(m_hWnd, WM_NCLBUTTONUP, HTCAPTION, CursorPosition());
        return 0;
    case WM_RBUTTONDOWN:
        ShowMenu();
        return 0;
    case WM_COMMAND:
        // The menu's command comes through the message loop; its
        // accelerator comes here.
        if (LOWORD(wParam) == IDM_EXIT)
            ::PostQuitMessage(0);
        return 0;
    case WM_TIMER:
        if (wParam == kEndTestTimer)
            OnEndTest();
        else if (wParam == kLingerTimer)
            ::PostQuitMessage(0);
        return 0;
    }
    return CAxHostWnd::WindowProc(uMsg, wParam, lParam);
}

// A control that cannot tell where it is has nothing more to show.
bool CFlashWnd::MovieEnded()
{
    long nFrame = 0, nTotal = 0;
    if (FAILED(m_pFlash->get_FrameNum(&nFrame)) || FAILED(m_pFlash->get_TotalFrames(&nTotal)))
        return true;
    // Frames count from 0: a movie of 30 frames is over at frame 29, as 29 + 1 == 30. While both
    // numbers are still 0 the test is false.
    return nFrame + 1 == nTotal;
}

void CFlashWnd::OnEndTest()
{
    if (!m_bPlaying || !m_pFlash || !MovieEnded())
        return;
    // KillTimer does not take back a WM_TIMER already queued; with the flag cleared such a late
    // tick does nothing.
    m_bPlaying = false;
    ::KillTimer(m_hWnd, kEndTestTimer);
    ::SetForegroundWindow(m_hMainWnd);
    ::SetFocus(m_hMainWnd);
    ::SetTimer(m_hWnd, kLingerTimer, kLingerMs, nullptr);
}

void CFlashWnd::ShowMenu()
{
    CScopedHandle<MenuHandleTraits> menu(::LoadMenuW(m_hInstance, MAKEINTRESOURCEW(IDR_PLAYER_MENU)));
    // TrackPopupMenu needs a popup, so the first submenu of the loaded menu is shown. The call
    // returns once the menu has closed, and only then is the menu destroyed.
    HMENU hPopup = menu.Get() ? ::GetSubMenu(menu.Get(), 0) : nullptr;
    if (!hPopup)
        return;
    POINT pt = {};
    ::GetCursorPos(&pt);
    ::TrackPopupMenu(hPopup, TPM_LEFTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
}
