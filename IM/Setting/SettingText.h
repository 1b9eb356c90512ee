#pragma once
// Texts between the settings windows (UTF-16) and the fixed 8-bit fields of
// the own records and profile (code page 1).
#include <cstddef>
#include <string>

// The text in code page 1, at most nMaxBytes long, never ending inside a
// double-byte character. No terminator is added.
std::string ToFieldText(const std::wstring& text, size_t nMaxBytes);
// A field's text up to its NUL or the field's end, as UTF-16.
std::wstring FromFieldText(const char* pszField, size_t nFieldBytes);

template <size_t N>
std::wstring FromField(const char (&szField)[N])
{
    return FromFieldText(szField, N);
}

// Stores the text into the field, cut to the field less its NUL.
void ToFieldBytes(char* pszField, size_t nFieldBytes, const std::wstring& text);

template <size_t N>
void ToField(char (&szField)[N], const std::wstring& text)
{
    ToFieldBytes(szField, N, text);
}
