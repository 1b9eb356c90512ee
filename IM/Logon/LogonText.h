#pragma once
// Texts of the logon windows as records and files hold them: 8-bit in the
// system code page, cut to a byte count without splitting a double-byte
// character.
#include <cstddef>
#include <string>

// The text converted with the system code page, at most nMaxBytes bytes.
std::string ToCodePageText(const std::wstring& text, size_t nMaxBytes);
// Cuts an 8-bit text of the system code page to at most nMaxBytes bytes
// on a character boundary.
void CutCodePageText(std::string& text, size_t nMaxBytes);
