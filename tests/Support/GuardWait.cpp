#include "Support/GuardWait.h"

#include <windows.h>

bool WaitUntil(const std::function<bool()>& done, unsigned nWaitMs)
{
    const DWORD dwStart = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - dwStart >= nWaitMs)
            return false;
        ::Sleep(10);
    }
    return true;
}
