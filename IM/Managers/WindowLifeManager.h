#pragma once
#include "WySystem/Singleton.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <vector>

// Ties auxiliary windows to the object they were opened for (a flock, by
// its id), so that all of them close at once when the object goes away.
// It never owns the windows: destroying the manager leaves them alone.
// Main thread only.
class CWindowLifeManager : public Singleton<CWindowLifeManager> {
public:
    // Lists hWnd under dwID, once, after those listed before it.
    void AddWindow(uint32_t dwID, HWND hWnd);
    // Destroys the windows listed under dwID, in the order they were
    // added, and forgets the id; an unknown id does nothing.
    void CloseWindows(uint32_t dwID);

private:
    std::map<uint32_t, std::vector<HWND>> m_windows;
};
