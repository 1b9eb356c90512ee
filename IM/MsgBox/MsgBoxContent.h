#pragma once
// What the client's message boxes draw above their buttons: an icon of the
// general image library and the message lines, laid out the same way in
// every box.
#include "FreeUI/FreeIcon.h"
#include "Platform/Afx/Afx.h"

#include <initializer_list>
#include <string>
#include <vector>

class CFreeUIButton;

class CMsgBoxContent {
public:
    static const int kIconX = 12;
    static const int kIconY = 45;
    static const int kIconSize = 40;
    static const int kTextLeft = 63;
    static const int kTextRight = 283;
    static const int kTextBottom = 115;
    static const int kLineHeight = 15;

    // Lines split at "\n" (a text without a final one is given one, so an
    // empty text is one empty line); the first line's top follows from the
    // line count and, for one line, from its width in the text font.
    void SetText(const std::wstring& text);
    // How many pixels the text reaches below the text rectangle's bottom
    // (0 when it fits): the box grows by as much, its buttons moving down,
    // so that a long text is shown whole.
    int GetOverflow() const { return m_nOverflow; }
    // The icon of the general image library at its own size; a missing one
    // leaves the box without icon, its text still drawn.
    void LoadIcon(UINT nIconID);
    // Icon and text into the box's off-screen DC.
    void Draw(CDC* pDC) const;

    const std::vector<std::wstring>& GetLines() const { return m_lines; }
    int GetTextTop() const { return m_nTextTop; }
    bool HasIcon() const { return m_icon.GetHandle() != nullptr; }

    // Null: the application's font.
    CFont* m_pFont = nullptr;
    // Drawn recoloured with the current colour scheme.
    COLORREF m_crText = 0;

private:
    CFont* Font() const;

    int MeasureOverflow(CDC& dc) const;

    std::vector<std::wstring> m_lines;
    int m_nTextTop = 45;
    int m_nOverflow = 0;
    CFreeIcon m_icon;
};

// The push buttons of a box, which share its skin and colour scheme.
typedef std::initializer_list<CFreeUIButton*> MsgBoxButtons;
// Key colour RGB(250, 0, 0) and the caption 20, 5 pixels inside.
void StyleMsgBoxButtons(MsgBoxButtons buttons);
void LoadMsgBoxButtonImages(MsgBoxButtons buttons);
// The box's frame behind the buttons' transparent parts.
void LendMsgBoxButtonsBack(MsgBoxButtons buttons, HBITMAP hBack);
