#include "Support/GuardWait.h"

#include <windows.h>

#include <algorithm>

bool WaitUntil(const std::function<bool()>& done, unsigned nWaitMs)
{
    // A wait that ends at once stays quick; a long one (a program starting,
    // a server answering) looks less often: each look at another program's
    // windows costs that program and the Wine server as much as the test.
    const DWORD kLongestPauseMs = 20;
    DWORD dwPause = 5;
    const DWORD dwStart = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - dwStart >= nWaitMs)
            return false;
        ::Sleep(dwPause);
        dwPause = std::min(dwPause * 2, kLongestPauseMs);
    }
    return true;
}
