#pragma once
// The parent window of a control under test, with the image library the
// controls bind.
#include "Bench.h"

#include "FreeUI/WyImageDll.h"

#include <windows.h>

#include <cstdio>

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

// The system's rich edit, 400 x 300 in hParent, read-only, taking 4 MiB
// of text: what the benches set the program's views beside. Null when it
// cannot be made.
inline HWND CreateBareRichEdit(HWND hParent, DWORD dwExtraStyle = 0)
{
    ::LoadLibraryW(L"msftedit.dll");
    HWND hEdit = ::CreateWindowExW(0, L"RICHEDIT50W", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | dwExtraStyle, 0, 0,
                                   400, 300, hParent, nullptr, nullptr, nullptr);
    if (hEdit)
        ::SendMessageW(hEdit, EM_EXLIMITTEXT, 0, 1 << 22);
    return hEdit;
}
} // namespace bench
