#pragma once
// The text of a stored hot key, as the chat panes show the capture key in
// their tips and menus: the modifier flags of the hot-key box (Shift 1,
// Ctrl 2, Alt 4, extended 8) in bits 16 and up, the virtual key below.
#include <cstdint>
#include <string>

std::wstring GetHotKeyText(uint32_t dwCode);
