/*
 * Shows a flock's announcement in a rich edit: SetAnnouncement wipes the control and inserts the
 * text as a single chat message. CreatePage has to succeed first, since it sets the flag without
 * which SetAnnouncement refuses to work.
 */
#include "IM/Flock/Chat/FlockAnnouncement.h"

#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const int kFontHeight = 180;
const BYTE kPitchAndFamily = 32;
const int kAnnouncementKind = 30;
const DWORD kMask = 0xF000000F;
} // namespace

BOOL CFlockAnnouncement::CreatePage(CWnd* pTabWnd, UINT nID)
{
    if (!Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pTabWnd, nID))
        return FALSE;
    Init(pTabWnd->m_hWnd);
    SetBackgroundColor(FALSE, RGB(255, 255, 255));
    SetReadOnly(TRUE);
    LimitText(kTextLimit);
    m_bInit = true;
    return TRUE;
}

void CFlockAnnouncement::SetTabRect(const RECT* rect, wyTabWnd* pTabWnd)
{
    FreeUIPlaceTabPage(this, rect, pTabWnd);
}

void CFlockAnnouncement::SetAnnouncement(const char* pszText)
{
    if (!WY_CHECK(m_bInit, "m_bInit"))
        return;
    SetSel(0, -1);
    SetReadOnly(FALSE);
    Clear();
    SetWindowText(L"");
    SetReadOnly(TRUE);
    // Null counts as empty text. The cut comes after the conversion, so kMaxChars counts wide
    // characters and not bytes.
    const std::wstring text = appAnsiToWide(pszText ? pszText : "", CP_OEMCP).substr(0, kMaxChars);
    if (!text.empty()) {
        CHARFORMATW format = {};
        format.cbSize = sizeof(format);
        format.dwMask = kMask;
        format.yHeight = kFontHeight;
        format.bPitchAndFamily = kPitchAndFamily;
        wcscpy(format.szFaceName, L"宋体");
        BeginInsertMsg();
        AddMsgUBB(FormatChatText(format, text), nullptr, kAnnouncementKind);
        EndInsertMsg(0);
    }
    // Brings the start of the text into view, but leaves the position alone while the user has the
    // focus in the page.
    if (::GetFocus() != m_hWnd)
        PostMessage(WM_VSCROLL, SB_TOP, 0);
    Invalidate();
}
