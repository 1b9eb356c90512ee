/*
 * Turns a ProgID into a live control inside a plain window. Create sends the object and the ProgID
 * through CreateWindowExW; StaticWindowProc ties the handle to the object at WM_NCCREATE, makes
 * the control at WM_CREATE and then hands the messages to the virtual WindowProc. The control
 * comes straight from its library's DllGetClassObject, without COM's registration, and finds its
 * window through the site set on it. ReleaseControl takes this apart in the order site, control,
 * library.
 */
#include "AxHostWnd.h"

#include "Platform/Outside/MovieControl/MovieControl.h"
#include "WySystem/LibraryLoader.h"

#include <ocidl.h>
#include <oleidl.h>

namespace {
const wchar_t kHostClass[] = L"GlimmerAxHost";

struct stKnownControl {
    const wchar_t* pszProgID;
    const wchar_t* pszLibrary;
    const CLSID* pClsid;
};

// The Flash control's name stands for the movie control of our own.
const stKnownControl kKnownControls[] = {
    {L"ShockwaveFlash.ShockwaveFlash.1", L"MovieControl.dll", &CLSID_MovieControl},
};

const stKnownControl* FindControl(const wchar_t* pszProgID)
{
    // Case does not count. A null or unlisted ProgID gives null, and the window then stays without
    // a control.
    for (const stKnownControl& control : kKnownControls) {
        if (pszProgID && lstrcmpiW(pszProgID, control.pszProgID) == 0)
            return &control;
    }
    return nullptr;
}

typedef HRESULT(STDAPICALLTYPE* PFN_DllGetClassObject)(REFCLSID, REFIID, void**);

bool RegisterHostClass(HINSTANCE hInstance, WNDPROC pfnProc)
{
    WNDCLASSEXW wc = {sizeof(wc)};
    // The class outlives the windows made from it, so a later Create finds it here; registering
    // the name twice would fail.
    if (::GetClassInfoExW(hInstance, kHostClass, &wc))
        return true;
    wc = WNDCLASSEXW{sizeof(wc)};
    wc.lpfnWndProc = pfnProc;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kHostClass;
    return ::RegisterClassExW(&wc) != 0;
}

// Lives on Create's stack. WM_NCCREATE and WM_CREATE are both sent inside CreateWindowExW, so the
// pointer is good for them and for nothing later.
struct stCreateParams {
    CAxHostWnd* pHost;
    const wchar_t* pszProgID;
};
} // namespace

STDMETHODIMP CAxHostWnd::CSite::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Both ids get the same pointer, since IOleWindow derives from IUnknown. AddRef is left out
    // because the site's count is a constant.
    if (riid != IID_IUnknown && riid != IID_IOleWindow)
        return E_NOINTERFACE;
    *ppv = static_cast<IOleWindow*>(this);
    return S_OK;
}

STDMETHODIMP CAxHostWnd::CSite::GetWindow(HWND* phWnd)
{
    if (!phWnd)
        return E_POINTER;
    *phWnd = m_pHost->m_hWnd;
    return *phWnd ? S_OK : E_FAIL;
}

CAxHostWnd::CAxHostWnd() : m_site(this) {}

CAxHostWnd::~CAxHostWnd()
{
    // A derived class's part is already gone here, so these last messages reach this class's
    // WindowProc only. A derived class with something to release does it in its own destructor, as
    // CFlashWnd does.
    Destroy();
}

HWND CAxHostWnd::Create(HWND hParent, const RECT& rc, const wchar_t* pszProgID, DWORD dwStyle, DWORD dwExStyle)
{
    HINSTANCE hInstance = ::GetModuleHandleW(nullptr);
    // One object hosts one window at a time: a second Create before Destroy returns null and
    // leaves the first window alone.
    if (m_hWnd || !RegisterHostClass(hInstance, &CAxHostWnd::StaticWindowProc))
        return nullptr;
    stCreateParams params = {this, pszProgID};
    ::CreateWindowExW(dwExStyle, kHostClass, pszProgID, dwStyle, rc.left, rc.top, rc.right - rc.left,
                      rc.bottom - rc.top, hParent, nullptr, hInstance, &params);
    // StaticWindowProc has set m_hWnd during the call, so the call's own result is not needed.
    return m_hWnd;
}

HRESULT CAxHostWnd::QueryControl(REFIID riid, void** ppv) const
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    return m_pControl ? m_pControl->QueryInterface(riid, ppv) : E_FAIL;
}

void CAxHostWnd::Destroy()
{
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    // Covers an object whose window is gone or was never made; after WM_DESTROY it finds
    // m_pControl null and skips the control.
    ReleaseControl();
}

LRESULT CAxHostWnd::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_SIZE:
        FitControl();
        return 0;
    case WM_ERASEBKGND:
        // The control's window covers all of it.
        return m_pControl ? 1 : ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
    // Child windows still exist at WM_DESTROY, so the control is let go before its own window is
    // destroyed with the host's.
    case WM_DESTROY:
        ReleaseControl();
        return 0;
    }
    return ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CAxHostWnd::StaticWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Messages that come before this one, such as WM_GETMINMAXINFO, find no host below and get the
    // default handling.
    if (uMsg == WM_NCCREATE) {
        auto* pParams = static_cast<stCreateParams*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        pParams->pHost->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pParams->pHost));
    }
    auto* pHost = reinterpret_cast<CAxHostWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (!pHost)
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_CREATE) {
        auto* pParams = static_cast<stCreateParams*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // The result is not looked at: the window comes up either way, and QueryControl reports a
        // missing control with E_FAIL.
        pHost->CreateControl(pParams->pszProgID);
    }
    const LRESULT result = pHost->WindowProc(uMsg, wParam, lParam);
    // The last message of a window. The handle is cleared only after WindowProc has used it; from
    // then on Create works again.
    if (uMsg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        pHost->m_hWnd = nullptr;
    }
    return result;
}

// Each failure after the library is loaded goes through ReleaseControl, so on return the control
// and its library are either both held or both let go.
bool CAxHostWnd::CreateControl(const wchar_t* pszProgID)
{
    const stKnownControl* pKnown = FindControl(pszProgID);
    if (!pKnown)
        return false;
    m_library.Reset(appLoadProgramLibrary(pKnown->pszLibrary));
    auto pfnGetClassObject = m_library.IsValid() ? reinterpret_cast<PFN_DllGetClassObject>(reinterpret_cast<void*>(
                                                       ::GetProcAddress(m_library.Get(), "DllGetClassObject")))
                                                 : nullptr;
    IClassFactory* pFactory = nullptr;
    if (!pfnGetClassObject ||
        FAILED(pfnGetClassObject(*pKnown->pClsid, IID_IClassFactory, reinterpret_cast<void**>(&pFactory)))) {
        ReleaseControl();
        return false;
    }
    const HRESULT hr = pFactory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&m_pControl));
    pFactory->Release();
    IObjectWithSite* pWithSite = nullptr;
    // The creation result is tested first: without an instance m_pControl is null and cannot be
    // queried.
    if (FAILED(hr) || FAILED(m_pControl->QueryInterface(IID_IObjectWithSite, reinterpret_cast<void**>(&pWithSite)))) {
        ReleaseControl();
        return false;
    }
    // The control can ask for its parent window from here on; m_hWnd is set already, because
    // WM_NCCREATE precedes WM_CREATE.
    const HRESULT hrSite = pWithSite->SetSite(&m_site);
    pWithSite->Release();
    if (FAILED(hrSite)) {
        ReleaseControl();
        return false;
    }
    return true;
}

void CAxHostWnd::ReleaseControl()
{
    if (m_pControl) {
        IObjectWithSite* pWithSite = nullptr;
        if (SUCCEEDED(m_pControl->QueryInterface(IID_IObjectWithSite, reinterpret_cast<void**>(&pWithSite)))) {
            // The site is not counted and dies with the host, so the control must drop its pointer
            // before it is released.
            pWithSite->SetSite(nullptr);
            pWithSite->Release();
        }
        m_pControl->Release();
        m_pControl = nullptr;
    }
    // The library goes after the control it made.
    m_library.Reset();
}

void CAxHostWnd::FitControl()
{
    IOleWindow* pWindow = nullptr;
    if (!m_hWnd || FAILED(QueryControl(IID_IOleWindow, reinterpret_cast<void**>(&pWindow))))
        return;
    HWND hControl = nullptr;
    if (SUCCEEDED(pWindow->GetWindow(&hControl))) {
        // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
        RECT rc = {};
        ::GetClientRect(m_hWnd, &rc);
        ::MoveWindow(hControl, 0, 0, rc.right, rc.bottom, TRUE);
    }
    pWindow->Release();
}
