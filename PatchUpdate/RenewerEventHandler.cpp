/*
 * Turns the worker's reports into posted messages and drops them while no window is set.
 */
#include "PatchUpdate/RenewerEventHandler.h"

void CMyRenewerEventHandler::Finished(bool bOk)
{
    if (m_hWnd)
        ::PostMessageW(m_hWnd, WM_RENEWER_FINISHED, bOk ? 0 : 1, 0);
}

void CMyRenewerEventHandler::Progress()
{
    if (m_hWnd)
        ::PostMessageW(m_hWnd, WM_RENEWER_PROGRESS, 0, 0);
}
