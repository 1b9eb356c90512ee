// The control object, its child window and its class object. Everything
// runs on the thread that made the control, as a single-threaded control's
// host calls it.
#include "MovieControl.h"

#include "GifMovie.h"

#include <objidl.h>
// objidl.h first: the lean Windows headers leave out what GDI+ needs.
#include <gdiplus.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {
const wchar_t kWindowClass[] = L"VornaMovieControl";
const COLORREF kDefaultBackground = RGB(255, 255, 255);

HINSTANCE g_hModule = nullptr;
// Live controls and locks of the class object: the library may go at zero.
LONG g_nObjects = 0;

// Keeps GDI+ started for one control; GDI+ counts its starts.
class CGdiplusSession {
public:
    CGdiplusSession()
    {
        Gdiplus::GdiplusStartupInput input;
        // A failed start leaves the token at zero, which makes Started() false and keeps the
        // destructor from a shutdown without a start.
        if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok)
            m_token = 0;
    }
    ~CGdiplusSession()
    {
        if (m_token)
            Gdiplus::GdiplusShutdown(m_token);
    }
    CGdiplusSession(const CGdiplusSession&) = delete;
    CGdiplusSession& operator=(const CGdiplusSession&) = delete;
    bool Started() const { return m_token != 0; }

private:
    ULONG_PTR m_token = 0;
};

bool SameText(BSTR bstr, const wchar_t* pszText)
{
    return bstr && lstrcmpiW(bstr, pszText) == 0;
}

// Flash writes colours as 0xRRGGBB.
COLORREF FromRgb(long nColor)
{
    // COLORREF keeps red in the lowest byte, the reverse of the input: 0xFF8000 gives red 255,
    // green 128 and blue 0, stored as 0x000080FF.
    return RGB((nColor >> 16) & 0xFF, (nColor >> 8) & 0xFF, nColor & 0xFF);
}

// A movie, a child window and one timer make up the control. Play sets the due moment and arms the
// timer, WM_TIMER reaches NextFrame through WindowProc, and Redraw has OnPaint draw m_nFrame. The
// window can be missing at any call from the host, so code reached without a window message checks
// m_hWnd first.
class CMovieControl final : public IShockwaveFlash, public IObjectWithSite, public IOleWindow {
public:
    CMovieControl() { ::InterlockedIncrement(&g_nObjects); }

    bool Ready() const { return m_gdiplus.Started(); }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // COM wants the same IUnknown pointer at every query; the three bases each bring their
        // own, so the one of IShockwaveFlash stands for the object.
        if (riid == IID_IUnknown || riid == IID_IShockwaveFlash)
            *ppv = static_cast<IShockwaveFlash*>(this);
        else if (riid == IID_IObjectWithSite)
            *ppv = static_cast<IObjectWithSite*>(this);
        else if (riid == IID_IOleWindow)
            *ppv = static_cast<IOleWindow*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_nRefs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        const ULONG n = --m_nRefs;
        if (n == 0)
            delete this;
        return n;
    }

    // IShockwaveFlash
    STDMETHODIMP put_Loop(VARIANT_BOOL bLoop) override
    {
        m_bLoop = bLoop != VARIANT_FALSE;
        return S_OK;
    }
    STDMETHODIMP put_WMode(BSTR bstrMode) override
    {
        const bool bKnown = SameText(bstrMode, L"window") || SameText(bstrMode, L"opaque") ||
                            SameText(bstrMode, L"transparent");
        return bKnown ? S_OK : E_INVALIDARG;
    }
    STDMETHODIMP put_Scale(BSTR bstrScale) override { return SameText(bstrScale, L"showall") ? S_OK : E_NOTIMPL; }
    STDMETHODIMP put_EmbedMovie(VARIANT_BOOL) override { return S_OK; }
    STDMETHODIMP put_BackgroundColor(long nColor) override
    {
        if (nColor != -1 && (nColor < 0 || nColor > 0xFFFFFF))
            return E_INVALIDARG;
        m_crBackground = nColor == -1 ? kDefaultBackground : FromRgb(nColor);
        Redraw();
        return S_OK;
    }
    STDMETHODIMP put_Movie(BSTR bstrPath) override
    {
        // Playback ends and the frame index returns to 0 before the load, so neither can refer to
        // the old movie. If the load fails, Redraw shows the bare background.
        StopTimer();
        m_pMovie.reset();
        m_nFrame = 0;
        // Loaded into a local first: m_pMovie is non-null only for a movie whose Load succeeded,
        // which the other methods rely on.
        auto pMovie = std::make_unique<CGifMovie>();
        const HRESULT hr = bstrPath && *bstrPath ? pMovie->Load(bstrPath) : E_INVALIDARG;
        if (SUCCEEDED(hr))
            m_pMovie = std::move(pMovie);
        Redraw();
        return hr;
    }
    STDMETHODIMP Play() override
    {
        if (!m_pMovie)
            return E_UNEXPECTED;
        m_bPlaying = true;
        m_dueTick = ::GetTickCount64() + m_pMovie->FrameDelayMs(m_nFrame);
        ArmTimer();
        return S_OK;
    }
    STDMETHODIMP Stop() override
    {
        StopTimer();
        return S_OK;
    }
    STDMETHODIMP get_FrameNum(long* pnFrame) override
    {
        if (!pnFrame)
            return E_POINTER;
        if (!m_pMovie)
            return E_UNEXPECTED;
        *pnFrame = static_cast<long>(m_nFrame);
        return S_OK;
    }
    STDMETHODIMP get_TotalFrames(long* pnFrames) override
    {
        if (!pnFrames)
            return E_POINTER;
        if (!m_pMovie)
            return E_UNEXPECTED;
        *pnFrames = static_cast<long>(m_pMovie->FrameCount());
        return S_OK;
    }

    // IObjectWithSite
    STDMETHODIMP SetSite(IUnknown* pSite) override
    {
        // The old child goes first, while the site whose window is its parent is still held; a
        // null site ends below with both gone.
        DestroyChild();
        if (m_pSite) {
            m_pSite->Release();
            m_pSite = nullptr;
        }
        if (!pSite)
            return S_OK;
        IOleWindow* pWindow = nullptr;
        HWND hHost = nullptr;
        if (FAILED(pSite->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&pWindow))))
            return E_INVALIDARG;
        const HRESULT hr = pWindow->GetWindow(&hHost);
        pWindow->Release();
        if (FAILED(hr) || !::IsWindow(hHost))
            return E_INVALIDARG;
        if (!CreateChild(hHost))
            return E_FAIL;
        // The site is stored last, so m_pSite is held only when a child window was made for it.
        m_pSite = pSite;
        m_pSite->AddRef();
        return S_OK;
    }
    STDMETHODIMP GetSite(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        return m_pSite ? m_pSite->QueryInterface(riid, ppv) : E_FAIL;
    }

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* phWnd) override
    {
        if (!phWnd)
            return E_POINTER;
        *phWnd = m_hWnd;
        return m_hWnd ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

private:
    // Private, so the object ends through Release. The window goes first, since its messages reach
    // this object through the stored pointer; the movie goes before m_gdiplus, as GDI+ objects
    // must not outlive their session.
    ~CMovieControl()
    {
        DestroyChild();
        if (m_pSite)
            m_pSite->Release();
        m_pMovie.reset();
        // A class left registered after the library is unloaded would still point at WindowProc.
        // The child is already destroyed here, as a class cannot be unregistered while a window of
        // it exists.
        if (::InterlockedDecrement(&g_nObjects) == 0)
            ::UnregisterClassW(kWindowClass, g_hModule);
    }

    static bool RegisterWindowClass()
    {
        WNDCLASSEXW wc = {sizeof(wc)};
        if (::GetClassInfoExW(g_hModule, kWindowClass, &wc))
            return true;
        // Cleared again so that nothing the lookup wrote is registered. The background brush stays
        // null, because OnPaint covers the whole client area.
        wc = WNDCLASSEXW{sizeof(wc)};
        wc.lpfnWndProc = &CMovieControl::WindowProc;
        wc.hInstance = g_hModule;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kWindowClass;
        return ::RegisterClassExW(&wc) != 0;
    }

    bool CreateChild(HWND hHost)
    {
        if (!RegisterWindowClass())
            return false;
        RECT rc = {};
        ::GetClientRect(hHost, &rc);
        // The object travels as the creation parameter, and WindowProc sets m_hWnd while this call
        // still runs. A client rectangle starts at 0,0, so right and bottom are the width and
        // height.
        return ::CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, rc.right,
                                 rc.bottom, hHost, nullptr, g_hModule, this) != nullptr;
    }

    void DestroyChild()
    {
        // DestroyWindow sends WM_NCDESTROY before it returns, and that clears m_hWnd. The same
        // happens when the host's window is destroyed with its children, so no dead handle is
        // destroyed here.
        if (m_hWnd)
            ::DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        // The link between window and object is made here, early enough that the later creation
        // messages find both the pointer and m_hWnd.
        if (uMsg == WM_NCCREATE) {
            auto* pCreate = reinterpret_cast<CREATESTRUCTW*>(lParam);
            auto* pThis = static_cast<CMovieControl*>(pCreate->lpCreateParams);
            pThis->m_hWnd = hWnd;
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pThis));
        }
        auto* pThis = reinterpret_cast<CMovieControl*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (!pThis)
            return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        switch (uMsg) {
        case WM_ERASEBKGND:
            // Says the background is erased: OnPaint copies a finished picture over it, and an
            // erase in between would flicker.
            return 1;
        case WM_PAINT:
            pThis->OnPaint();
            return 0;
        case WM_TIMER:
            if (wParam == kMovieFrameTimer)
                pThis->NextFrame();
            return 0;
        case WM_NCDESTROY:
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
            pThis->m_hWnd = nullptr;
            break;
        }
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }

    // One frame on; without looping the last frame stays and the movie
    // stops there.
    void NextFrame()
    {
        // KillTimer does not take back a WM_TIMER already in the queue, so one can still arrive
        // after Stop or after the movie is gone.
        if (!m_pMovie || !m_bPlaying)
            return;
        // Unsigned: a movie must have at least one frame, or this would wrap to 4294967295.
        const UINT nLast = m_pMovie->FrameCount() - 1;
        if (m_nFrame < nLast)
            ++m_nFrame;
        else if (m_bLoop)
            m_nFrame = 0;
        // With three frames and no loop, the step from 1 to 2 stops the timer as soon as the last
        // frame is reached; with looping, 2 is followed by 0 after its own delay.
        if (m_nFrame == nLast && !m_bLoop)
            StopTimer();
        else {
            // Added to the old due moment, not to now: due at 1000 with a next delay of 100, a
            // timer served at 1030 gives 1100 and a wait of 70.
            m_dueTick += m_pMovie->FrameDelayMs(m_nFrame);
            ArmTimer();
        }
        Redraw();
    }

    // Frames keep to the movie's clock: each timer runs to the moment its
    // frame is due, so late timers do not add up.
    void ArmTimer()
    {
        if (!m_hWnd || !m_bPlaying)
            return;
        const ULONGLONG now = ::GetTickCount64();
        // Compared before subtracting, as the unsigned difference would wrap for an overdue frame.
        // That one waits 0, raised to USER_TIMER_MINIMUM; setting the same id again replaces the
        // running timer.
        const ULONGLONG wait = m_dueTick > now ? m_dueTick - now : 0;
        ::SetTimer(m_hWnd, kMovieFrameTimer, static_cast<UINT>(std::max<ULONGLONG>(wait, USER_TIMER_MINIMUM)), nullptr);
    }

    void StopTimer()
    {
        m_bPlaying = false;
        if (m_hWnd)
            ::KillTimer(m_hWnd, kMovieFrameTimer);
    }

    // Drawn at once, so that the frame is on the screen when the timer
    // message that brought it returns.
    void Redraw()
    {
        if (!m_hWnd)
            return;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        ::UpdateWindow(m_hWnd);
    }

    void OnPaint()
    {
        PAINTSTRUCT ps;
        HDC hDC = ::BeginPaint(m_hWnd, &ps);
        RECT rc = {};
        ::GetClientRect(m_hWnd, &rc);
        HDC hMemDC = ::CreateCompatibleDC(hDC);
        // Made from hDC, since a new memory DC holds a monochrome bitmap and would give a
        // monochrome one. The minimum of 1 covers an empty client area.
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hDC, std::max<LONG>(rc.right, 1), std::max<LONG>(rc.bottom, 1));
        HGDIOBJ hOld = ::SelectObject(hMemDC, hBitmap);
        HBRUSH hBackground = ::CreateSolidBrush(m_crBackground);
        ::FillRect(hMemDC, &rc, hBackground);
        ::DeleteObject(hBackground);
        if (m_pMovie)
            m_pMovie->DrawFrame(hMemDC, rc, m_nFrame);
        ::BitBlt(hDC, 0, 0, rc.right, rc.bottom, hMemDC, 0, 0, SRCCOPY);
        ::SelectObject(hMemDC, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hMemDC);
        ::EndPaint(m_hWnd, &ps);
    }

    ULONG m_nRefs = 1;
    CGdiplusSession m_gdiplus;
    std::unique_ptr<CGifMovie> m_pMovie;
    IUnknown* m_pSite = nullptr;
    HWND m_hWnd = nullptr;
    bool m_bLoop = true;
    bool m_bPlaying = false;
    UINT m_nFrame = 0;
    // In GetTickCount64 milliseconds; meaningful only during playback.
    ULONGLONG m_dueTick = 0;
    COLORREF m_crBackground = kDefaultBackground;
};

class CMovieControlFactory : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory)
            return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // One class object for the library's life: nothing to count.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (pOuter)
            return CLASS_E_NOAGGREGATION;
        auto* pControl = new (std::nothrow) CMovieControl;
        if (!pControl)
            return E_OUTOFMEMORY;
        // QueryInterface takes a second reference, so the Release below leaves the caller with
        // one. If GDI+ did not start or the interface is unknown, the same Release deletes the
        // control.
        const HRESULT hr = pControl->Ready() ? pControl->QueryInterface(riid, ppv) : E_FAIL;
        pControl->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL bLock) override
    {
        if (bLock)
            ::InterlockedIncrement(&g_nObjects);
        else
            ::InterlockedDecrement(&g_nObjects);
        return S_OK;
    }
};

CMovieControlFactory g_factory;
} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        g_hModule = hInstance;
        ::DisableThreadLibraryCalls(hInstance);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (rclsid != CLSID_MovieControl)
        return CLASS_E_CLASSNOTAVAILABLE;
    // The class object is static, so the pointer handed out needs no allocation and its Release
    // frees nothing.
    return g_factory.QueryInterface(riid, ppv);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    return g_nObjects == 0 ? S_OK : S_FALSE;
}
