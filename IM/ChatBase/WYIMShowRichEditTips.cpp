/*
 * Shows a tip over the face icons of the rich edit. A mouse message is hit-tested for an object,
 * the object's number picks a text from m_mapIconTips, and one tool of a tooltip control, created
 * on first use, is moved onto the icon's rectangle.
 */
#include "IM/ChatBase/WYIMShowRichEdit.h"

namespace {
const UINT_PTR kIconTipTool = 1;
} // namespace

void CWYIMShowRichEdit::SetIconTip(int nIcon, const std::wstring& text)
{
    m_mapIconTips[nIcon] = text;
}

std::wstring CWYIMShowRichEdit::IconTipAt(CPoint pt)
{
    CRect rcIcon;
    return IconTipAt(pt, rcIcon);
}

std::wstring CWYIMShowRichEdit::IconTipAt(CPoint pt, CRect& rcIcon)
{
    stObjectAt found = {};
    // The bits outside kChatObjectNumberMask tell the kind of object, those inside it the icon
    // number.
    if (!ObjectAtPoint(pt.x, pt.y, found, rcIcon) || (found.dwTag & ~kChatObjectNumberMask) != kChatObjectFace)
        return std::wstring();
    const auto it = m_mapIconTips.find(static_cast<int>(found.dwTag & kChatObjectNumberMask));
    return it == m_mapIconTips.end() ? std::wstring() : it->second;
}

void CWYIMShowRichEdit::TrackIconTip(const MSG& msg)
{
    if (!m_iconTip.GetSafeHwnd()) {
        if (!m_iconTip.Create(this))
            return;
        m_iconTip.AddTool(this, L"", CRect(0, 0, 0, 0), kIconTipTool);
    }
    CRect rcIcon;
    const std::wstring text = IconTipAt(CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)), rcIcon);
    if (text != m_strIconTipShown) {
        m_strIconTipShown = text;
        m_iconTip.Pop();
        // An empty rectangle leaves the tool no area to hover over.
        if (text.empty())
            rcIcon.SetRectEmpty();
        m_iconTip.UpdateTipText(text.c_str(), this, kIconTipTool);
        m_iconTip.SetToolRect(this, kIconTipTool, &rcIcon);
    }
    MSG relayed = msg;
    m_iconTip.RelayEvent(&relayed);
}
