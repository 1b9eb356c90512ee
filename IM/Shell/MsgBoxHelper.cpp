/*
 * Wraps two Win32 calls for CWnd pointers: FlashWindowEx with a fixed count and rate, and
 * IsWindowVisible with a null test.
 */
#include "IM/Shell/MsgBoxHelper.h"

BOOL FlashWindowTimes(CWnd* pWnd, DWORD dwFlags)
{
    FLASHWINFO info = {};
    info.cbSize = sizeof(info);
    info.hwnd = CWnd::GetSafeHwnd(pWnd);
    info.dwFlags = dwFlags;
    info.uCount = 4;
    info.dwTimeout = 400;
    return FlashWindowEx(&info);
}

BOOL IsWndVisible(CWnd* pWnd)
{
    return pWnd && ::IsWindowVisible(pWnd->GetSafeHwnd());
}
