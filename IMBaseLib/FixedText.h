#pragma once
#include <cstddef>
#include <cstring>
#include <string>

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

// The text of a fixed field up to its terminator, never past the field: a
// field that holds no NUL gives all of its N bytes.
template <size_t N>
inline std::string FieldText(const char (&szField)[N])
{
    return std::string(szField, strnlen(szField, N));
}

// Copies a text into a fixed field, cut to N - 1 bytes and NUL-filled.
template <size_t N>
inline void SetFieldText(char (&szField)[N], const std::string& text)
{
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    memset(szField, 0, N);
    memcpy(szField, text.data(), n);
}
