#pragma once
// The benches of real clients logged on to the demo server run on the
// end-to-end tests' rig, one measured scene a test of it: a scene that
// cannot be set up fails the bench as a test fails, and the figures print
// as verdict lines.
#include "Bench.h"
#include "DemoSessionRig.h"

#include <cstdio>

// A bench of these needs the window lane's display.
inline int RunDemoBench(int argc, char** argv, const char* pszName)
{
    HWND hProbe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!hProbe) {
        fprintf(stderr, "%s needs a display\n", pszName);
        return bench::kNeedsDisplay;
    }
    ::DestroyWindow(hProbe);
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
