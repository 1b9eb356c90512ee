/*
 * Wraps a Win32 window handle in an object and routes the window's messages to it. A class
 * registered through the manager gets one static procedure, which looks the handle up in a shared
 * map and calls the object's virtual WindowProc. CreateEx does not fill the map, so the owner
 * calls RegisterClassW, CreateEx and then AddWindow; messages that arrive before the last step get
 * default handling. The map holds plain pointers and does not own the objects.
 */
#include "WySystem/WyWindow.h"

#include <cstdlib>

template class Singleton<CWyWindowManager>;

std::map<HWND, CWyWindow*> CWyWindowManager::m_coll;

CWyWindow::CWyWindow() : m_hWnd(nullptr) {}

CWyWindow::~CWyWindow()
{
    // Messages sent from here reach CWyWindow's own handlers, because the derived part of the
    // object is already gone.
    Destroy();
}

LRESULT CWyWindow::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_COMMAND)
        return OnCommand(wParam, lParam);
    return DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWyWindow::OnCommand(WPARAM, LPARAM)
{
    return 0;
}

int CWyWindow::CreateEx(DWORD dwExStyle, const wchar_t* pszClassName, const wchar_t* pszWindowName, DWORD dwStyle,
                        int x, int y, int nWidth, int nHeight, HWND hParent, HMENU hMenu, HINSTANCE hInstance,
                        LPVOID pParam)
{
    if (m_hWnd)
        return 1;
    if (!pszClassName)
        return 0;
    m_hWnd = CreateWindowExW(dwExStyle, pszClassName, pszWindowName, dwStyle, x, y, nWidth, nHeight, hParent, hMenu,
                             hInstance, pParam);
    return m_hWnd ? 1 : 0;
}

int CWyWindow::CreateEx(DWORD dwExStyle, const wchar_t* pszClassName, const wchar_t* pszWindowName, DWORD dwStyle,
                        const RECT& rect, HWND hParent, HMENU hMenu, HINSTANCE hInstance, LPVOID pParam)
{
    return CreateEx(dwExStyle, pszClassName, pszWindowName, dwStyle, rect.left, rect.top, abs(rect.right - rect.left),
                    abs(rect.bottom - rect.top), hParent, hMenu, hInstance, pParam);
}

int CWyWindow::Destroy()
{
    if (!m_hWnd)
        return 1;
    if (!DestroyWindow(m_hWnd))
        return 0;
    // Cleared only now, because messages sent during DestroyWindow are still answered through
    // m_hWnd.
    m_hWnd = nullptr;
    return 1;
}

BOOL CWyWindow::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}

BOOL CWyWindow::UpdateWindow()
{
    return ::UpdateWindow(m_hWnd);
}

CWyWindowManager::~CWyWindowManager()
{
    m_coll.clear();
}

int CWyWindowManager::RegisterClassW(WNDCLASSEXW* pClass)
{
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(pClass->hInstance, pClass->lpszClassName, &existing))
        return 1;
    // Replaces whatever procedure the caller put into its structure.
    pClass->lpfnWndProc = &CWyWindowManager::WindowProc;
    return RegisterClassExW(pClass) ? 1 : 0;
}

int CWyWindowManager::AddWindow(HWND hWnd, CWyWindow* pWindow)
{
    return m_coll.emplace(hWnd, pWindow).second ? 1 : 0;
}

void CWyWindowManager::RemoveWindow(HWND hWnd)
{
    if (hWnd)
        m_coll.erase(hWnd);
}

LRESULT CALLBACK CWyWindowManager::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto it = m_coll.find(hWnd);
    if (it == m_coll.end())
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    CWyWindow* pWindow = it->second;
    // The handler may itself change the map, so the iterator is not used after this call and the
    // entry is erased by handle.
    LRESULT lResult = pWindow->WindowProc(uMsg, wParam, lParam);
    // The handle dies with this message; a later window may get the same
    // value and must not reach this object.
    if (uMsg == WM_NCDESTROY)
        m_coll.erase(hWnd);
    return lResult;
}
