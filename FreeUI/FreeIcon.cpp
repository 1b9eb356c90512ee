/*
 * Holds and frees one icon handle; Load releases the held icon first, even if loading the new one
 * fails.
 */
#include "FreeUI/FreeIcon.h"

BOOL CFreeIcon::Destroy()
{
    if (!m_hIcon)
        return FALSE;
    BOOL bResult = ::DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
    return bResult;
}

bool CFreeIcon::Load(HMODULE hModule, LPCWSTR lpszName)
{
    Destroy();
    m_hIcon = static_cast<HICON>(::LoadImageW(hModule, lpszName, IMAGE_ICON, 0, 0, 0));
    return m_hIcon != nullptr;
}
