#pragma once
// A window that hosts one control, made from the ProgID its window text
// names when the window is created. There is no registry behind it: the
// host knows the controls it can make, each with its library, which it
// loads by full path from the program's folder, and its class. A window
// whose control cannot be made still exists, without a control.
//
// The control gets the window through a site whose IOleWindow names it,
// draws in a child window of its own, and is kept at the client area's
// size. The window and its control live on the thread that created them.
#include "WySystem/ScopedHandle.h"

#include <windows.h>
#include <unknwn.h>

class CAxHostWnd {
public:
    CAxHostWnd();
    virtual ~CAxHostWnd();
    CAxHostWnd(const CAxHostWnd&) = delete;
    CAxHostWnd& operator=(const CAxHostWnd&) = delete;

    // A top-level window when hParent is null; null when the window could
    // not be made.
    HWND Create(HWND hParent, const RECT& rc, const wchar_t* pszProgID, DWORD dwStyle, DWORD dwExStyle);
    HWND GetHwnd() const { return m_hWnd; }
    // An interface of the hosted control; E_FAIL without a control.
    HRESULT QueryControl(REFIID riid, void** ppv) const;
    // Releases the control and destroys the window.
    void Destroy();

protected:
    // The window's messages; what a derived window leaves goes here.
    virtual LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;

private:
    class CSite : public IOleWindow {
    public:
        explicit CSite(CAxHostWnd* pHost) : m_pHost(pHost) {}
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
        // The site lives as long as its host, which takes the control's
        // hold on it away before it goes.
        STDMETHODIMP_(ULONG) AddRef() override { return 2; }
        STDMETHODIMP_(ULONG) Release() override { return 1; }
        STDMETHODIMP GetWindow(HWND* phWnd) override;
        STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    private:
        CAxHostWnd* m_pHost;
    };

    static LRESULT CALLBACK StaticWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    bool CreateControl(const wchar_t* pszProgID);
    void ReleaseControl();
    void FitControl();

    CSite m_site;
    CModuleHandle m_library;
    IUnknown* m_pControl = nullptr;
};
