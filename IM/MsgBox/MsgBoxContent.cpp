/*
 * Splits a message into lines, places them below the box's top edge and paints them beside the
 * icon. SetText does all the measuring and leaves the lines, their top and the overflow for Draw,
 * which only reads them, so m_pFont has to be set before SetText. The functions at the end give
 * each button of a list the same look, images and background.
 */
#include "IM/MsgBox/MsgBoxContent.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/SkinDialog.h"

#include <algorithm>

namespace {
// One line of text narrower than this starts lower; a wide one wraps.
const int kWrapWidth = 220;

// Whole division picks the top: a width up to 219 gives 58, 220 to 439 gives 49 (300 / 220 is 1),
// and anything wider 45, so text that will wrap starts higher.
int OneLineTop(int nWidth)
{
    switch (nWidth / kWrapWidth) {
    case 0:
        return 58;
    case 1:
        return 49;
    default:
        return 45;
    }
}
} // namespace

CFont* CMsgBoxContent::Font() const
{
    return m_pFont ? m_pFont : g_pDefaultFont;
}

void CMsgBoxContent::SetText(const std::wstring& text)
{
    std::wstring rest = text;
    if (rest.empty() || rest.back() != L'\n')
        rest += L'\n';
    const std::wstring whole = rest;
    m_lines.clear();
    // The final break added above keeps this loop finite: without one, find returns npos, npos + 1
    // wraps to 0 and erase removes nothing. "a\nb" gives two lines, an empty text one empty line.
    while (!rest.empty()) {
        const size_t nBreak = rest.find(L'\n');
        m_lines.push_back(rest.substr(0, nBreak));
        rest.erase(0, nBreak + 1);
    }
    CWindowDC dc(CWnd::GetDesktopWindow());
    CFont* pOld = dc.SelectObject(Font());
    if (m_lines.size() == 2)
        m_nTextTop = 49;
    else if (m_lines.size() > 2)
        m_nTextTop = 45;
    else
        m_nTextTop = OneLineTop(dc.GetTextExtent(whole.c_str(), static_cast<int>(whole.size())).cx);
    // Comes after m_nTextTop is chosen, which it adds in, and while the text font is still
    // selected, which the wrapped height depends on.
    m_nOverflow = MeasureOverflow(dc);
    dc.SelectObject(pOld);
}

// One line wraps within the text width; several lines take a row each.
int CMsgBoxContent::MeasureOverflow(CDC& dc) const
{
    int nHeight = static_cast<int>(m_lines.size()) * kLineHeight;
    if (m_lines.size() == 1) {
        CRect rc(kTextLeft, 0, kTextRight, 0);
        const std::wstring& line = m_lines.front();
        // DT_CALCRECT draws nothing; it only stretches the bottom of rc to the height the wrapped
        // line needs.
        dc.DrawText(line.c_str(), static_cast<int>(line.size()), &rc, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        nHeight = rc.Height();
    }
    // Five lines take 75 pixels from top 45 and end at 120, 5 below the limit of 115; four end at
    // 105 and give 0.
    return std::max(0, m_nTextTop + nHeight - kTextBottom);
}

void CMsgBoxContent::LoadIcon(UINT nIconID)
{
    m_icon.Load(g_AppResources.hPixbank, nIconID);
}

void CMsgBoxContent::Draw(CDC* pDC) const
{
    if (HasIcon())
        ::DrawIconEx(pDC->GetSafeHdc(), kIconX, kIconY, m_icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    pDC->SetTextColor(CFreeUIHelper::ColorizeColor(m_crText));
    CFont* pOld = pDC->SelectObject(Font());
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    if (m_lines.size() > 1) {
        CRect row(kTextLeft, m_nTextTop, kTextRight, m_nTextTop + kLineHeight);
        for (const std::wstring& line : m_lines) {
            pDC->DrawText(line.c_str(), static_cast<int>(line.size()), &row,
                          DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_WORD_ELLIPSIS);
            row.OffsetRect(0, kLineHeight);
        }
    } else if (!m_lines.empty()) {
        // The bottom includes the overflow, so the rows that wrap past kTextBottom are not
        // clipped.
        CRect rc(kTextLeft, m_nTextTop, kTextRight, kTextBottom + m_nOverflow);
        const std::wstring& line = m_lines.front();
        pDC->DrawText(line.c_str(), static_cast<int>(line.size()), &rc,
                      DT_WORDBREAK | DT_VCENTER | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    }
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOld);
}

void StyleMsgBoxButtons(MsgBoxButtons buttons)
{
    for (CFreeUIButton* pButton : buttons) {
        pButton->SetTransparentColor(FREEUI_KEY_COLOR, TRUE);
        pButton->SetTextPos(20, 5);
    }
}

void LoadMsgBoxButtonImages(MsgBoxButtons buttons)
{
    for (CFreeUIButton* pButton : buttons)
        CSkinDialog::LoadPushButtonImages(*pButton);
}

void LendMsgBoxButtonsBack(MsgBoxButtons buttons, HBITMAP hBack)
{
    for (CFreeUIButton* pButton : buttons)
        pButton->SetBackBitmap(hBack);
}

