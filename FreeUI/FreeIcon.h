#pragma once
// The owner of one icon handle.
#include <windows.h>

class CFreeIcon {
public:
    CFreeIcon() = default;
    ~CFreeIcon() { Destroy(); }
    CFreeIcon(const CFreeIcon&) = delete;
    CFreeIcon& operator=(const CFreeIcon&) = delete;

    // The result of DestroyIcon; 0 when empty. The handle is cleared.
    BOOL Destroy();
    // Replaces the held icon with the resource at its own size.
    bool Load(HMODULE hModule, LPCWSTR lpszName);
    bool Load(HMODULE hModule, UINT nID) { return Load(hModule, MAKEINTRESOURCEW(nID)); }
    HICON GetHandle() const { return m_hIcon; }
    operator HICON() const { return m_hIcon; }

private:
    HICON m_hIcon = nullptr;
};
