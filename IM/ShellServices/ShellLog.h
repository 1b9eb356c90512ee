#pragma once
// A line of UTF-16 text for the program log, which is written in the
// system code page.
void ShellLogW(const wchar_t* pszFormat, ...);
