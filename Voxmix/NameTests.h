#pragma once

// Which role an endpoint or a topology part plays, told by words found in its
// name (substrings, with the case as written). Drivers name things in English
// or Chinese; the Windows 6.1 manager also knows the lower-case spellings.
enum class EManagerKind { Vista, Win7 };

bool IsStereoMixName(const wchar_t* name, EManagerKind kind);
bool IsMicrophoneName(const wchar_t* name, EManagerKind kind);
bool IsSpeakerName(const wchar_t* name);
bool IsMicrophonePartName(const wchar_t* name);
bool IsMutePartName(const wchar_t* name);
