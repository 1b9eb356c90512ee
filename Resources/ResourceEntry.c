#include <windows.h>

// The libraries hold pictures only; the loader still asks for an entry point.
BOOL WINAPI ResourceEntry(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved)
{
    (void)hInstance;
    (void)dwReason;
    (void)lpReserved;
    return TRUE;
}
