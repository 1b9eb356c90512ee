/*
 * Shows a small card for one voice channel, with its name, its id and two links. SetChannel stores
 * the texts and link rectangles that painting, hovering and clicking then share, so the drawn
 * links and the clickable areas agree. A timer started there polls the cursor and hides the card
 * once the cursor is outside both the card and the channel line of the user card.
 */
#include "IM/Main/CurChannelInfoTipsDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/MemDC.h"
#include "IM/Main/UserInforTipsDlg.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"

#include <cstring>

namespace {

const COLORREF kFrame = RGB(133, 181, 199);
const COLORREF kText = RGB(85, 105, 125);
const COLORREF kLink = RGB(51, 110, 255);
const COLORREF kLinkHover = RGB(21, 79, 255);

} // namespace

BEGIN_MESSAGE_MAP(CCurChannelInfoTipsDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

std::wstring CCurChannelInfoTipsDlg::IdText(uint64_t qwChannelID)
{
    return L"频道ID号: " + std::to_wstring(qwChannelID);
}

void CCurChannelInfoTipsDlg::SetChannel(uint64_t qwChannelID, const std::wstring& name)
{
    m_qwChannelID = qwChannelID;
    m_strIdText = IdText(qwChannelID);
    m_strNameText = NameText(name);
    CRect rc;
    GetClientRect(&rc);
    // The links hang from the bottom edge: in a client area 60 high they span y 40 to 55.
    m_rcEnter.SetRect(8, rc.bottom - 20, 56, rc.bottom - 5);
    m_rcView.SetRect(76, rc.bottom - 20, 124, rc.bottom - 5);
    m_nHover = HOVER_NONE;
    // Setting a timer with the same id replaces the running one, so SetChannel can be called again
    // while the card is up.
    SetTimer(TIMER_HIDE, HIDE_CHECK_MS);
    // Shown without activation, so the window in use keeps the focus.
    ShowWindow(SW_SHOWNOACTIVATE);
    Invalidate(FALSE);
}

void CCurChannelInfoTipsDlg::HideChannelTips()
{
    KillTimer(TIMER_HIDE);
    ShowWindow(SW_HIDE);
}

void CCurChannelInfoTipsDlg::DrawLink(CDC& dc, const CRect& rc, const wchar_t* pszText, bool bHover)
{
    const COLORREF cr = bHover ? kLinkHover : kLink;
    dc.SetTextColor(cr);
    CRect rcText = rc;
    dc.DrawText(pszText, -1, &rcText, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    // The underline is drawn by hand, one pixel past the rectangle on both sides: for x 8 to 56 it
    // runs from 7 to 57.
    if (bHover)
        dc.FillSolidRect(rc.left - 1, rc.bottom - 2, rc.Width() + 2, 1, cr);
}

void CCurChannelInfoTipsDlg::OnPaint()
{
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    CMemDC dc(&paint, rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    CBrush frame(kFrame);
    dc.FrameRect(&rc, &frame);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kText);
    CRect rcName(8, 5, rc.right - 8, 20);
    dc.DrawText(m_strNameText.c_str(), -1, &rcName, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    CRect rcId(8, 23, rc.right - 8, 38);
    dc.DrawText(m_strIdText.c_str(), -1, &rcId, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    DrawLink(dc, m_rcEnter, L"进入频道", m_nHover == HOVER_ENTER);
    DrawLink(dc, m_rcView, L"查看频道", m_nHover == HOVER_VIEW);
    // The default font is shared, so it is deselected before the memory DC goes away.
    dc.SelectObject(pOld);
}

void CCurChannelInfoTipsDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_HIDE)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect rc;
    GetWindowRect(&rc);
    if (rc.PtInRect(pt))
        return;
    // Reads the single-dialog pointer directly, so the check does not create a user card.
    CUserInforTipsDlg* pCard = CSingleDialog<CUserInforTipsDlg>::s_tSingleDialog;
    if (pCard && pCard->GetSafeHwnd() && pCard->IsPointInChannelLine(pt))
        return;
    HideChannelTips();
}

void CCurChannelInfoTipsDlg::OnMouseMove(UINT, CPoint point)
{
    const int nHover = m_rcView.PtInRect(point) ? HOVER_VIEW : m_rcEnter.PtInRect(point) ? HOVER_ENTER : HOVER_NONE;
    // Repaints when the hovered link changes, not on each mouse move.
    if (nHover == m_nHover)
        return;
    m_nHover = nHover;
    Invalidate(FALSE);
}

void CCurChannelInfoTipsDlg::OnLButtonDown(UINT, CPoint point)
{
    // Either link hides the card after acting; a click elsewhere leaves it open.
    if (m_rcEnter.PtInRect(point)) {
        GetVoiceChannelWindows().EnterChannel(m_qwChannelID, 0);
        HideChannelTips();
    } else if (m_rcView.PtInRect(point)) {
        const stChannelIDCmd request(protocol::VOICE_NORMAL_CMD, protocol::VOICE_NORMAL_PARA_CHANNEL_INFO, m_qwChannelID);
        SendTipsRecord(&request, sizeof(request));
        HideChannelTips();
    }
}
