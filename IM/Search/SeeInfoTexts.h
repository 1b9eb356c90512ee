#pragma once
// The texts the information pages show for a user's coded and composed
// fields.
#include <cstdint>
#include <string>

// "1985年07月09日" from "1985-07-09"; a year of "0000" and a month or day of
// "00" are left out.
std::wstring FormatBirthday(const std::wstring& birthday);
// The code's text in the named string list, "不公开" when it has none.
std::wstring CodeText(const wchar_t* pszList, uint32_t dwCode);
// The three language codes of the packed value: bits 16-31, 8-15, 0-7.
void SplitLanguages(uint32_t dwLanguage, uint32_t (&codes)[3]);
