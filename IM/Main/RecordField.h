#pragma once
// Texts typed by the user into fixed 8-bit fields of the records the
// client sends.
#include <cstddef>
#include <string>

// The text in the OEM code page, at most nMaxBytes bytes and never ending
// in half a double-byte character.
std::string CutToRecordBytes(const std::wstring& text, size_t nMaxBytes);
// The same into a field of nField bytes: at most nField - 1 bytes of text,
// the rest zeros.
void FillRecordField(char* pField, size_t nField, const std::wstring& text);
