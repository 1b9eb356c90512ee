#pragma once
#include <windows.h>

#include <string>

// The characters of text that the font has no glyph for, in order; a box
// would be drawn for each. Line breaks count too: a single-line draw shows
// them as boxes.
std::wstring MissingGlyphs(HFONT hFont, const std::wstring& text);
