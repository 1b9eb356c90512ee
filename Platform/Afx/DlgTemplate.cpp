/*
 * Lays out an extended dialog template as a growing run of 16-bit words that the system can read
 * straight from memory. The constructor writes the header with an item count of zero; an
 * AddControl call then appends one item through AddItemHeader and raises that count in place. The
 * order of the pushes is the format itself, so a field moved, dropped or widened shifts what the
 * system reads after it.
 */
#include "Platform/Afx/DlgTemplate.h"

CDlgTemplateBuilder::CDlgTemplateBuilder(DWORD dwStyle, DWORD dwExStyle, short x, short y, short cx, short cy, LPCWSTR lpszCaption,
                                         LPCWSTR lpszFaceName, WORD wPointSize)
{
    // The flag announces the font fields pushed after the caption, so it has to be set before the
    // style is written below.
    if (lpszFaceName)
        dwStyle |= DS_SETFONT;
    m_words.push_back(1);       // dlgVer
    m_words.push_back(0xFFFF);  // signature of the extended layout
    AddDword(0);                // helpID
    AddDword(dwExStyle);
    AddDword(dwStyle);
    // An index is kept instead of a pointer because the vector moves its words when it grows.
    m_nCountOffset = m_words.size();
    m_words.push_back(0);       // cDlgItems
    m_words.push_back(static_cast<WORD>(x));
    m_words.push_back(static_cast<WORD>(y));
    m_words.push_back(static_cast<WORD>(cx));
    m_words.push_back(static_cast<WORD>(cy));
    m_words.push_back(0);       // no menu
    m_words.push_back(0);       // the dialog class
    AddString(lpszCaption);
    if (lpszFaceName) {
        m_words.push_back(wPointSize);
        m_words.push_back(FW_NORMAL);
        m_words.push_back(0x0100);  // italic FALSE, charset DEFAULT_CHARSET
        AddString(lpszFaceName);
    }
}

void CDlgTemplateBuilder::Align()
{
    // Items start on a DWORD boundary of the template.
    if (m_words.size() % 2)
        m_words.push_back(0);
}

void CDlgTemplateBuilder::AddString(LPCWSTR lpsz)
{
    for (LPCWSTR p = lpsz ? lpsz : L""; *p; ++p)
        m_words.push_back(static_cast<WORD>(*p));
    m_words.push_back(0);
}

void CDlgTemplateBuilder::AddDword(DWORD dw)
{
    m_words.push_back(LOWORD(dw));
    m_words.push_back(HIWORD(dw));
}

void CDlgTemplateBuilder::AddItemHeader(UINT nID, short x, short y, short cx, short cy, DWORD dwStyle, DWORD dwExStyle)
{
    // Padding comes before the first field: after 27 words one zero is added, so the item starts
    // at word 28, byte 56.
    Align();
    AddDword(0);  // helpID
    AddDword(dwExStyle);
    AddDword(dwStyle | WS_CHILD);
    m_words.push_back(static_cast<WORD>(x));
    m_words.push_back(static_cast<WORD>(y));
    m_words.push_back(static_cast<WORD>(cx));
    m_words.push_back(static_cast<WORD>(cy));
    AddDword(nID);
    ++m_words[m_nCountOffset];
}

void CDlgTemplateBuilder::AddControl(LPCWSTR lpszClass, LPCWSTR lpszText, UINT nID, short x, short y, short cx, short cy,
                                     DWORD dwStyle, DWORD dwExStyle)
{
    AddItemHeader(nID, x, y, cx, cy, dwStyle, dwExStyle);
    AddString(lpszClass);
    AddString(lpszText);
    m_words.push_back(0);  // no creation data
}

void CDlgTemplateBuilder::AddControl(WORD wClassAtom, LPCWSTR lpszText, UINT nID, short x, short y, short cx, short cy,
                                     DWORD dwStyle, DWORD dwExStyle)
{
    AddItemHeader(nID, x, y, cx, cy, dwStyle, dwExStyle);
    // 0xFFFF in place of a class name says that the next word is a class atom.
    m_words.push_back(0xFFFF);
    m_words.push_back(wClassAtom);
    AddString(lpszText);
    m_words.push_back(0);
}
