/*
 * Paints a header strip with a text and a search icon, and stacks the member list under it.
 * Vertical positions derive from the height of the left header picture, so the pictures are loaded
 * before the first layout. A click on the icon sets m_bSearching and opens the search box, and
 * ReLayout then pushes the list down by the box's height. The box reports back through the host
 * interface, where EndSearch and GoToMember undo that state. Hovering is tracked separately in
 * m_bHover, which drives the icon's frame and the delayed tip.
 */
#include "IM/Flock/Chat/FlockChatUserList.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "FreeUI/MemDC.h"
#include "IM/Flock/FlockIds.h"
#include "IM/ObscureSearch/ObscureSearchDlg.h"
#include "IM/Skin/AppResources.h"

namespace {
const UINT kHeaderLeft = 269;
const UINT kHeaderMiddle = 272;
const UINT kHeaderRight = 275;
const COLORREF kIconFrame = RGB(180, 200, 255);
const int kIconSize = 16;

void LoadSkinBitmap(CBitmap& bitmap, UINT nID)
{
    // The old bitmap is released first because a CBitmap that already holds a handle must not be
    // attached to another. Without a skin module it stays empty, and DrawColorized then draws
    // nothing.
    bitmap.DeleteObject();
    if (g_AppResources.hVeneer)
        bitmap.Attach(::LoadImageW(g_AppResources.hVeneer, MAKEINTRESOURCEW(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// The scheme's copy of a skin picture, tiled over the rectangle.
void DrawColorized(CDC& dc, CBitmap& plain, const CRect& rc)
{
    if (!plain.GetSafeHandle() || rc.Width() <= 0)
        return;
    CBitmap copy;
    CFreeUIHelper::ColorizeBitmap(copy, plain);
    CFreeUIHelper::TileImage(&copy, &dc, rc.left, rc.top, rc.right, rc.bottom);
}
} // namespace

BEGIN_MESSAGE_MAP(CFlockChatUserList, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CFlockChatUserList::CFlockChatUserList() : CDialog(IDD_FLOCK_CHAT_USER_LIST, nullptr)
{
}

CFlockChatUserList::~CFlockChatUserList() = default;

BOOL CFlockChatUserList::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_userList.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 0, 0), this, IDC_FLOCK_USER_LIST);
    m_userList.m_nRowHeight = ROW_HEIGHT;
    m_userList.m_nRowGap = ROW_GAP;
    // Must precede ReLayout, which takes the list's top from the height of m_bmpLeft.
    LoadHeaderImages();
    ReLayout();
    return TRUE;
}

void CFlockChatUserList::LoadHeaderImages()
{
    LoadSkinBitmap(m_bmpLeft, kHeaderLeft);
    LoadSkinBitmap(m_bmpMiddle, kHeaderMiddle);
    LoadSkinBitmap(m_bmpRight, kHeaderRight);
    m_iconSearch.Load(g_AppResources.hPixbank, IDI_FLOCK_SEARCH);
}

int CFlockChatUserList::GetHeaderHeight() const
{
    return CFreeUIHelper::GetBitmapSize(const_cast<CBitmap*>(&m_bmpLeft)).cy;
}

CRect CFlockChatUserList::IconRect() const
{
    CRect rc;
    GetClientRect(&rc);
    // An 18 by 18 square at the right edge. For a pane 188 wide it spans 168 to 186 across and 1
    // to 19 down, which is exactly the frame OnPaint draws round the unpressed 16-pixel icon, so
    // the two must be changed together.
    return CRect(rc.right - 20, 1, rc.right - 2, 19);
}

void CFlockChatUserList::SetHeaderText(const std::wstring& text)
{
    m_strHeader = L" " + text;
    Invalidate(FALSE);
}

void CFlockChatUserList::ReLayout()
{
    // WM_SIZE can arrive before OnInitDialog has created the list.
    if (!m_userList.GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    // With a header of 24 and a search box of 40 pixels the list starts at 65, and in a pane 300
    // high it gets 235. The size is held at 0 or more for a pane smaller than that.
    int nTop = GetHeaderHeight() + 1;
    if (SearchBoxShows()) {
        CRect rcBox;
        m_pSearch->GetWindowRect(&rcBox);
        nTop += rcBox.Height();
    }
    m_userList.MoveWindow(1, nTop, std::max(0, rc.Width() - 2), std::max(0, rc.Height() - nTop));
}

bool CFlockChatUserList::SearchBoxShows() const
{
    // The box object outlives a search and is merely hidden, so its existence alone does not show
    // that it takes up space.
    return m_pSearch && m_pSearch->GetSafeHwnd() && m_pSearch->IsWindowVisible();
}

// The box is a pop-up of its own, placed in screen coordinates right under
// the header and as wide as the pane.
void CFlockChatUserList::StartSearch()
{
    // Created on the first search and used again afterwards. If only the window failed to be
    // created, the object stays and the next search tries again.
    if (!m_pSearch)
        m_pSearch = std::make_unique<CObscureSearchDlg>(this);
    if (!m_pSearch->GetSafeHwnd() && !m_pSearch->Create(CObscureSearchDlg::IDD, this))
        return;
    m_pSearch->m_nMode = CObscureSearchDlg::MODE_FLOCK;
    m_pSearch->m_dwFlockID = m_userList.m_dwFlockID;
    m_pSearch->m_result.m_dwFlockID = m_userList.m_dwFlockID;
    CRect rcPane, rcBox;
    GetWindowRect(&rcPane);
    m_pSearch->GetWindowRect(&rcBox);
    m_pSearch->MoveWindow(rcPane.left, rcPane.top + GetHeaderHeight(), rcPane.Width(), rcBox.Height());
    m_pSearch->ShowWindow(SW_SHOW);
    m_pSearch->SetFocus();
    m_pSearch->m_bDeactivated = 0;
    m_pSearch->ApplySkinColor();
    m_pSearch->DoSearch();
    // Comes after ShowWindow because ReLayout counts the box's height only while the box is
    // visible.
    ReLayout();
}

void CFlockChatUserList::EndSearch()
{
    m_bSearching = false;
    // The box may already be hidden when this runs. The layout is renewed in either case, so that
    // the list takes back the room.
    if (SearchBoxShows())
        m_pSearch->HideAndRestoreFocus();
    Invalidate(FALSE);
    ReLayout();
}

void CFlockChatUserList::GoToMember(uint32_t dwUserID, bool bOpen)
{
    // Ending the search first gives the list its full height, which SelectUser measures to decide
    // whether it has to scroll.
    EndSearch();
    m_userList.SelectUser(dwUserID);
    if (bOpen)
        m_userList.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
}

BOOL CFlockChatUserList::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CFlockChatUserList::OnPaint()
{
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    CMemDC dc(&paint, rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    const int nHeight = GetHeaderHeight();
    const int nLeft = CFreeUIHelper::GetBitmapSize(&m_bmpLeft).cx;
    const int nRight = CFreeUIHelper::GetBitmapSize(&m_bmpRight).cx;
    DrawColorized(dc, m_bmpLeft, CRect(0, 0, nLeft, nHeight));
    // The middle part fills whatever the two ends leave. In a very narrow pane that width is zero
    // or less, and DrawColorized skips it.
    DrawColorized(dc, m_bmpMiddle, CRect(nLeft, 0, rc.right - nRight, nHeight));
    DrawColorized(dc, m_bmpRight, CRect(rc.right - nRight, 0, rc.right, nHeight));
    CFont* pOldFont = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    // The text may run the full width and so under the icon, which is painted after it.
    CRect rcText(0, 2, rc.right, 17);
    dc.DrawText(m_strHeader.c_str(), static_cast<int>(m_strHeader.size()), &rcText,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    if (pOldFont)
        dc.SelectObject(pOldFont);
    // The icon and its frame move one pixel right and down while a search is on, which makes the
    // icon look pressed.
    const int nShift = m_bSearching ? 1 : 0;
    const CPoint ptIcon(rc.right - 19 + nShift, 2 + nShift);
    if (m_iconSearch.GetHandle())
        ::DrawIconEx(dc.GetSafeHdc(), ptIcon.x, ptIcon.y, m_iconSearch, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    if (m_bHover || m_bSearching) {
        CBrush frame(CFreeUIHelper::ColorizeColor(kIconFrame));
        CRect rcFrame(ptIcon.x - 1, ptIcon.y - 1, ptIcon.x + kIconSize + 1, ptIcon.y + kIconSize + 1);
        dc.FrameRect(&rcFrame, &frame);
    }
}

void CFlockChatUserList::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    ReLayout();
}

void CFlockChatUserList::OnMouseMove(UINT nFlags, CPoint point)
{
    CDialog::OnMouseMove(nFlags, point);
    // Windows delivers one WM_MOUSELEAVE per request, so the tracking is renewed with every move.
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    if (!IconRect().PtInRect(point)) {
        LeaveIcon();
        return;
    }
    // Further moves within the icon do not restart the timer, so the tip comes 500 ms after the
    // pointer entered.
    if (m_bHover)
        return;
    m_bHover = true;
    Invalidate(FALSE);
    if (!m_tip.GetSafeHwnd())
        m_tip.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"FreeTip", L"", WS_POPUP | WS_CHILD, CRect(0, 0, 0, 0), this, 0);
    m_tip.ShowWindow(SW_HIDE);
    FreeUIInput().KillTimer(m_hWnd, TIMER_TIP);
    FreeUIInput().SetTimer(m_hWnd, TIMER_TIP, TIP_DELAY_MS);
}

void CFlockChatUserList::OnMouseLeave()
{
    LeaveIcon();
}

void CFlockChatUserList::LeaveIcon()
{
    if (!m_bHover)
        return;
    m_bHover = false;
    Invalidate(FALSE);
    HideTip();
}

void CFlockChatUserList::HideTip()
{
    if (m_tip.GetSafeHwnd())
        m_tip.ShowWindow(SW_HIDE);
    FreeUIInput().KillTimer(m_hWnd, TIMER_TIP);
}

void CFlockChatUserList::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_TIP) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // Window timers repeat until killed; the tip needs a single tick.
    FreeUIInput().KillTimer(m_hWnd, TIMER_TIP);
    if (!m_tip.GetSafeHwnd())
        return;
    m_tip.m_strText = L"找人";
    m_tip.ShowTip();
    m_tip.ShowWindow(SW_SHOWNOACTIVATE);
}

void CFlockChatUserList::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    if (!IconRect().PtInRect(point))
        return;
    if (m_bSearching) {
        // The box closes itself when it loses the focus, and ends the search.
        m_bSearching = false;
        Invalidate(FALSE);
        return;
    }
    m_bSearching = true;
    Invalidate(FALSE);
    StartSearch();
    // Also cancels a tip timer still running from the hover, which would otherwise bring the tip
    // up during the search.
    HideTip();
}

BOOL CFlockChatUserList::PreTranslateMessage(MSG* pMsg)
{
    // Keys typed with the focus inside this pane are handed to the right pane, whose message map
    // uses the same numbers 1234 and 1235. The enums in both classes must stay equal.
    if (pMsg->message == WM_SYSKEYDOWN && (pMsg->wParam == 'S' || pMsg->wParam == 'C')) {
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(pMsg->wParam == 'S' ? WM_PANE_SEND : WM_PANE_CLOSE);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// The header pictures are kept in their plain colours and recoloured at each paint, so repainting
// is enough and nothing is reloaded.
void CFlockChatUserList::TakeScheme(const CColourChange& change)
{
    ColourSkinnedChildren(*this, change);
    m_userList.Invalidate(FALSE);
    Invalidate(FALSE);
}
