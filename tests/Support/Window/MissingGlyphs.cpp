/*
 * Asks GDI for the glyph index of each character and collects those marked as missing, together
 * with control characters.
 */
#include "Support/Window/MissingGlyphs.h"

#include <vector>

std::wstring MissingGlyphs(HFONT hFont, const std::wstring& text)
{
    std::wstring missing;
    if (text.empty())
        return missing;
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hDC, hFont ? hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    std::vector<WORD> glyphs(text.size(), 0);
    const DWORD nDone = ::GetGlyphIndicesW(hDC, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    for (size_t i = 0; i < text.size(); ++i) {
        // 0xFFFF is GDI's mark for a missing glyph. If the whole call fails, every character is
        // reported.
        if (nDone == GDI_ERROR || glyphs[i] == 0xFFFF || text[i] < L' ')
            missing += text[i];
    }
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    return missing;
}
