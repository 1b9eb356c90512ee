#pragma once
// Builds a dialog template in memory (the extended layout), for dialogs
// whose controls are known only at run time. Coordinates are dialog units.
#include "Platform/Afx/String.h"

#include <vector>

class AFX_API CDlgTemplateBuilder {
public:
    // A face name of null leaves the template without DS_SETFONT.
    CDlgTemplateBuilder(DWORD dwStyle, DWORD dwExStyle, short x, short y, short cx, short cy, LPCWSTR lpszCaption,
                        LPCWSTR lpszFaceName = nullptr, WORD wPointSize = 9);

    // Class by name ("BUTTON", "STATIC", a registered class) or by the
    // predefined atoms 0x80 (button) to 0x85 (combo box).
    void AddControl(LPCWSTR lpszClass, LPCWSTR lpszText, UINT nID, short x, short y, short cx, short cy, DWORD dwStyle,
                    DWORD dwExStyle = 0);
    void AddControl(WORD wClassAtom, LPCWSTR lpszText, UINT nID, short x, short y, short cx, short cy, DWORD dwStyle,
                    DWORD dwExStyle = 0);

    // Valid until the next AddControl.
    LPCDLGTEMPLATE GetTemplate() const { return reinterpret_cast<LPCDLGTEMPLATE>(m_words.data()); }

private:
    void Align();
    void AddString(LPCWSTR lpsz);
    void AddDword(DWORD dw);
    void AddItemHeader(UINT nID, short x, short y, short cx, short cy, DWORD dwStyle, DWORD dwExStyle);

    std::vector<WORD> m_words;
    size_t m_nCountOffset = 0;
};
