#pragma once
// The parent window of a control under test, with the image library the
// controls bind.
#include "Bench.h"

#include "FreeUI/WyImageDll.h"

#include <windows.h>
#include <richedit.h>

#include <cstdio>
#include <cwchar>

namespace bench {
// Loads wyImage.dll and shows a 420 x 320 parent window. On failure it says
// why, naming pszBench, and returns null with the program's exit code in
// nExit.
inline HWND OpenControlParent(const char* pszBench, int& nExit)
{
    if (!g_wyImageDll.Load(L"wyImage.dll")) {
        fprintf(stderr, "%s needs wyImage.dll beside it\n", pszBench);
        nExit = 1;
        return nullptr;
    }
    HWND hParent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 420, 320, nullptr, nullptr, nullptr, nullptr);
    if (!hParent) {
        fprintf(stderr, "%s needs a display\n", pszBench);
        nExit = kNeedsDisplay;
    }
    return hParent;
}

// The system's rich edit as the chat view's own text host is made: a
// multi-line, read-only edit with the selection bar and the vertical
// scroll bar that scrolls as text comes, 400 x 300 in hParent (or the size
// given), taking 4 MiB of text in "宋体" of 9 points. The one bare rich edit
// every bench sets the program's views beside. Null when it cannot be made.
inline HWND CreateBareRichEdit(HWND hParent, int cx = 400, int cy = 300)
{
    const DWORD kStyle = WS_CHILD | WS_VISIBLE | ES_SELECTIONBAR | WS_VSCROLL | ES_SAVESEL | ES_WANTRETURN | ES_NOHIDESEL |
                         ES_AUTOVSCROLL | ES_MULTILINE | ES_READONLY;
    ::LoadLibraryW(L"msftedit.dll");
    HWND hEdit = ::CreateWindowExW(0, L"RICHEDIT50W", L"", kStyle, 0, 0, cx, cy, hParent, nullptr, nullptr, nullptr);
    if (!hEdit)
        return nullptr;
    ::SendMessageW(hEdit, EM_EXLIMITTEXT, 0, 1 << 22);
    CHARFORMATW cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET;
    cf.yHeight = 180;
    cf.bCharSet = GB2312_CHARSET;
    wcscpy(cf.szFaceName, L"宋体");
    ::SendMessageW(hEdit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
    return hEdit;
}
} // namespace bench
