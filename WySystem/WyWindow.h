#pragma once
#include "WySystem/Singleton.h"
#include "WySystem/WySystemDef.h"

#include <windows.h>

#include <map>

// One plain Win32 window whose messages reach a virtual member function once
// its owner has registered it with CWyWindowManager. UI thread only.
class WYSYSTEM_API CWyWindow {
public:
    CWyWindow();
    virtual ~CWyWindow();
    CWyWindow(const CWyWindow&) = delete;
    CWyWindow& operator=(const CWyWindow&) = delete;

    // WM_COMMAND goes to OnCommand, everything else to DefWindowProcW.
    virtual LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCommand(WPARAM wParam, LPARAM lParam);

    // 1 when a window exists afterwards (an existing one is kept), 0 for a
    // null class name or when creation fails.
    int CreateEx(DWORD dwExStyle, const wchar_t* pszClassName, const wchar_t* pszWindowName, DWORD dwStyle, int x,
                 int y, int nWidth, int nHeight, HWND hParent, HMENU hMenu, HINSTANCE hInstance, LPVOID pParam);
    int CreateEx(DWORD dwExStyle, const wchar_t* pszClassName, const wchar_t* pszWindowName, DWORD dwStyle,
                 const RECT& rect, HWND hParent, HMENU hMenu, HINSTANCE hInstance, LPVOID pParam);
    // 1 when no window is left; 0 when the system refuses (the handle stays).
    int Destroy();

    BOOL ShowWindow(int nCmdShow);
    BOOL UpdateWindow();
    HWND GetHwnd() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

class CWyWindowManager;
extern template class WYSYSTEM_API Singleton<CWyWindowManager>;

// Maps window handles to their CWyWindow objects and owns the window
// procedure of every class registered through it. Messages of a handle not
// in the map (such as those sent during creation) take the default path.
class WYSYSTEM_API CWyWindowManager : public Singleton<CWyWindowManager> {
    friend class Singleton<CWyWindowManager>;

public:
    // Points the class at WindowProc and registers it; 1 when it is (or
    // already was) registered for that instance, 0 on failure.
    static int RegisterClassW(WNDCLASSEXW* pClass);

    // 0 when the handle is already mapped (the first object stays).
    int AddWindow(HWND hWnd, CWyWindow* pWindow);
    void RemoveWindow(HWND hWnd);

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

protected:
    CWyWindowManager() = default;
    ~CWyWindowManager() override;

private:
    static std::map<HWND, CWyWindow*> m_coll;
};
