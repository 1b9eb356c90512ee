/*
 * Shared base of the settings pages built around one list: it creates the list, places it and the
 * controls near the bottom, tells the parent about changes and paints the frame. The derived page
 * supplies the list through List(), and until that list has its window it is neither placed nor
 * framed.
 */
#include "IM/VoiceChannel/ChannelListPageDlg.h"

#include "FreeUI/FreeUIHelper.h"

namespace {
const COLORREF kFrame = RGB(200, 233, 242);
} // namespace

BEGIN_MESSAGE_MAP(CChannelListPageDlg, CChannelSetPageDlg)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CChannelListPageDlg::CreateList(UINT nID, const CRect& rc, DWORD dwExtraStyle)
{
    List().Create(nullptr, L"", WS_CHILD | WS_VISIBLE | dwExtraStyle, rc, this, nID);
}

void CChannelListPageDlg::PlaceList(int cx, int cy, int nTop, int nLessHeight)
{
    if (cx == 0 || cy == 0 || !List().GetSafeHwnd())
        return;
    List().MoveWindow(15, nTop, cx - 30, cy - nLessHeight);
    Invalidate();
}

void CChannelListPageDlg::PlaceAtBottom(UINT nID, int x, int cy, int nFromBottom)
{
    CWnd* pWnd = GetDlgItem(static_cast<int>(nID));
    if (!pWnd)
        return;
    CRect rc, rcClient;
    pWnd->GetWindowRect(&rc);
    GetClientRect(&rcClient);
    // A negative x centres the control: a client 370 wide and a control 100 wide give 135.
    const int nLeft = x >= 0 ? x : (rcClient.Width() - rc.Width()) / 2;
    pWnd->MoveWindow(nLeft, cy - nFromBottom, rc.Width(), rc.Height());
}

void CChannelListPageDlg::EnableHostOK()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_CHANNELSET_PAGE_CHANGED, 0, 0);
}

void CChannelListPageDlg::OnPaint()
{
    // The DC is made before the early return because its constructor validates the update region;
    // without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (!List().GetSafeHwnd())
        return;
    CRect rc;
    List().GetWindowRect(&rc);
    ScreenToClient(&rc);
    // One pixel outside the list, so that the list's own window does not cover the frame.
    rc.InflateRect(1, 1);
    const COLORREF clr = CFreeUIHelper::ColorizeColor(kFrame);
    dc.Draw3dRect(&rc, clr, clr);
}
