#pragma once
#include <cstddef>
#include <cstring>

// Texts of the model live in fixed NUL-terminated 8-bit fields: a field of n
// bytes holds at most n - 1 bytes of text, and every writer cuts to that.
template <size_t N>
inline void appCopyText(char (&szDest)[N], const char* pszSource)
{
    static_assert(N > 0, "a text field needs room for its terminator");
    size_t n = pszSource ? strnlen(pszSource, N - 1) : 0;
    memcpy(szDest, pszSource ? pszSource : "", n);
    memset(szDest + n, 0, N - n);
}

// The same with a tighter limit than the field: at most nMax bytes of text.
template <size_t N>
inline void appCopyText(char (&szDest)[N], const char* pszSource, size_t nMax)
{
    size_t nLimit = nMax < N - 1 ? nMax : N - 1;
    size_t n = pszSource ? strnlen(pszSource, nLimit) : 0;
    memcpy(szDest, pszSource ? pszSource : "", n);
    memset(szDest + n, 0, N - n);
}
