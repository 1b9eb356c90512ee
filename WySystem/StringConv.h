#pragma once
#include "WySystem/WySystemDef.h"

#include <cstddef>
#include <string>

// Conversions between UTF-16 and 8-bit code pages. A source length of
// 0xFFFFFFFF means the whole text with its terminator; an out length of
// 0xFFFFFFFF means no limit. All return 0 on failure.
WYSYSTEM_API uint32_t appGetSizeANSI(const wchar_t* pszText, uint32_t nLength, uint32_t nCodePage);
WYSYSTEM_API uint32_t appGetSizeUNICODE(const char* pszText, uint32_t nLength, uint32_t nCodePage);
WYSYSTEM_API uint32_t appToANSI(char* pszOut, uint32_t nOutLength, const wchar_t* pszText, uint32_t nLength, uint32_t nCodePage);
WYSYSTEM_API uint32_t appToUNICODE(wchar_t* pszOut, uint32_t nOutLength, const char* pszText, uint32_t nLength, uint32_t nCodePage);

// Whole-string forms for the program's own code: code page 0 is the
// system's ANSI page (936 on the users' machines), 65001 is UTF-8.
WYSYSTEM_API std::string appWideToAnsi(const std::wstring& text, uint32_t nCodePage = 0);
WYSYSTEM_API std::wstring appAnsiToWide(const std::string& text, uint32_t nCodePage = 0);

// The length of the first nLength bytes of an 8-bit text of nCodePage cut
// to at most nMaxBytes on a character boundary: a double-byte character that
// does not fit whole is dropped; a lead byte that ends the text counts alone.
WYSYSTEM_API size_t appAnsiCutLength(const char* pszText, size_t nLength, size_t nMaxBytes, uint32_t nCodePage);
// Cuts the text so, in place.
WYSYSTEM_API void appCutAnsi(std::string& text, size_t nMaxBytes, uint32_t nCodePage);
// The text in nCodePage, cut as appCutAnsi does. No terminator is added.
WYSYSTEM_API std::string appWideToAnsiCut(const std::wstring& text, size_t nMaxBytes, uint32_t nCodePage);
// Fills a fixed field of nField bytes: the text cut to nField - 1 bytes,
// the rest zeros.
WYSYSTEM_API void appFillAnsiField(char* pField, size_t nField, const std::wstring& text, uint32_t nCodePage);

// Formats into the calling thread's own 1,024-character buffer (cut at
// 1,023); the text stays valid until that thread calls avar again.
WYSYSTEM_API const char* avar(const char* pszFormat, ...);

// Replaces every chFrom by chTo, skipping the unit after each one with bit
// 0x80 set, as a double-byte walk does.
WYSYSTEM_API void str_replace(wchar_t* pszText, wchar_t chFrom, wchar_t chTo);
// Writes pszSource into pszDest with every pszFind replaced; pszDest must
// have room for the result.
WYSYSTEM_API void str_replace(const wchar_t* pszSource, wchar_t* pszDest, const wchar_t* pszFind, const wchar_t* pszReplace);
// The same, in place; pszText must have room for the result.
WYSYSTEM_API void str_replace(wchar_t* pszText, const wchar_t* pszFind, const wchar_t* pszReplace);
