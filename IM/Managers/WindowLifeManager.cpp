#include "IM/Managers/WindowLifeManager.h"

#include <algorithm>

void CWindowLifeManager::AddWindow(uint32_t dwID, HWND hWnd)
{
    std::vector<HWND>& windows = m_windows[dwID];
    if (std::find(windows.begin(), windows.end(), hWnd) == windows.end())
        windows.push_back(hWnd);
}

void CWindowLifeManager::CloseWindows(uint32_t dwID)
{
    auto it = m_windows.find(dwID);
    if (it == m_windows.end())
        return;
    // Forgotten first: a window's own destruction may list or close
    // windows of the same id again.
    const std::vector<HWND> windows = std::move(it->second);
    m_windows.erase(it);
    // A bare WM_DESTROY would run the window's handler but leave the
    // window on the screen; DestroyWindow takes it down for good. One the
    // user closed meanwhile is skipped.
    for (HWND hWnd : windows) {
        if (IsWindow(hWnd))
            DestroyWindow(hWnd);
    }
}
