/*
 * Remembers registered families in an atomic mask to skip repeat system calls; a failure leaves it
 * unchanged.
 */
#include "Platform/Afx/CommonControls.h"

#include <atomic>

BOOL AfxInitCommonControls(DWORD dwICC)
{
    static std::atomic<DWORD> s_dwRegistered{0};
    if ((s_dwRegistered.load() & dwICC) == dwICC)
        return TRUE;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), dwICC};
    if (!::InitCommonControlsEx(&icc))
        return FALSE;
    s_dwRegistered |= dwICC;
    return TRUE;
}
