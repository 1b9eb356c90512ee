#pragma once
#include <cstdint>

class CMainCharBase;

// users\<id>\MainChar.ini: each option record of the main character stored
// whole as one private-profile struct value (every byte as two uppercase
// hexadecimal digits, then two digits of the low 8 bits of their sum). A
// value of the wrong length or sum is refused and its record takes its
// defaults, which set only the bytes they name. A file of another layout
// version is thrown away before anything is read. UI thread only.

// Section "IMVersion", key "MainCharVersion".
extern const wchar_t kMainCharVersion[];  // "20090801"

// Reads users\<id>\MainChar.ini of the main character's id.
void LoadMainCharSetting(CMainCharBase& mainChar);
// The version check, then every record in file order.
void ReadMainCharSettings(const wchar_t* pszPath, CMainCharBase& mainChar);
// True when the file's version is the current one; otherwise the file is
// deleted and made anew holding only the version.
bool CheckMainCharVersion(const wchar_t* pszPath);
// Writes every record that logout keeps: all but "HideCurrentWnd",
// "VoiceChannelSysSetExtra" and "DelayUpdateSysSet", which their windows
// write when they change.
void SaveMainCharSetting(CMainCharBase& mainChar);
void WriteMainCharSettings(CMainCharBase& mainChar, const wchar_t* pszPath);
// "HideCurrentWnd" of section "SysCatchScreenSetInfo", as a decimal number.
void SaveCatchScreenSetting(CMainCharBase& mainChar);
