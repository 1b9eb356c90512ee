#pragma once
// What the readers of the program's data files share: loading an XML
// document from a path, reading attribute numbers and cutting 8-bit texts
// into fixed fields.
#include <cstddef>
#include <cstdint>
#include <string>

class TiXmlDocument;

// Loads and parses the file with the XML library's default encoding
// handling; false when the file cannot be read or does not parse. The path
// stays UTF-16 all the way to the file system.
bool LoadXmlDocument(const std::wstring& path, TiXmlDocument& doc);

// An attribute number read like atol: leading blanks, an optional sign,
// digits up to the first other character; no digits or no text give 0.
// Values wrap to 32 bits, so unsigned ids above 2^31 survive.
int32_t ReadAttrNumber(const char* pszText);

// Copies at most nMax bytes of pszSource (null: empty) into a field of
// nField bytes, cut before a double-byte character of the OEM code page that
// would not fit whole, and zero-fills the rest.
void CopyOemText(char* pszField, size_t nField, const char* pszSource, size_t nMax);

template <size_t N>
void CopyOemText(char (&szField)[N], const char* pszSource, size_t nMax = N - 1)
{
    CopyOemText(szField, N, pszSource, nMax);
}

// The length of the longest head of pszText, at most nMax bytes, that ends
// on a character boundary of the OEM code page.
size_t OemTextCut(const char* pszText, size_t nLength, size_t nMax);
