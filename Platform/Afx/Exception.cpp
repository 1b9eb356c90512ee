/*
 * Gives the framework's exceptions their run-time class data and message texts, and holds the
 * functions that throw them. A throw makes a new object on the heap, and the overrides of
 * GetErrorMessage pass a fixed text to CopyMessage.
 */
#include "Platform/Afx/Exception.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)

namespace {
// Clears the help context even when there is no buffer to fill; a null buffer or a size of zero
// then answers FALSE.
BOOL CopyMessage(LPCWSTR lpszText, LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0)
        return FALSE;
    // Cuts the text to nMaxError - 1 characters and ends it with a null.
    lstrcpynW(lpszError, lpszText, static_cast<int>(nMaxError));
    return TRUE;
}
} // namespace

BOOL CException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // The base class has no text, so the caller gets an empty string along with FALSE.
    if (lpszError && nMaxError)
        *lpszError = 0;
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    return CopyMessage(L"Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CResourceException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    return CopyMessage(L"A required resource was unavailable.", lpszError, nMaxError, pnHelpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    return CopyMessage(L"An unsupported operation was attempted.", lpszError, nMaxError, pnHelpContext);
}

void AfxThrowMemoryException()
{
    throw new CMemoryException;
}

void AfxThrowResourceException()
{
    throw new CResourceException;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}
