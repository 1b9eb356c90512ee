/*
 * Drives the search box from typing to hits: an edit change arms a timer, the timer runs DoSearch,
 * and DoSearch fills m_result.m_ids by mode before ShowResults places the list. Hiding takes
 * another path: OnActivate hides at once or sets m_bDeactivated, which the repeating watch timer
 * acts on at a later tick. m_bShowing links the two, so focus changes caused by ShowResults are
 * not taken for the user leaving.
 */
#include "IM/ObscureSearch/ObscureSearchDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/ObscureSearch/ObscureSearchMatch.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "WySystem/StringConv.h"

BEGIN_MESSAGE_MAP(CObscureSearchDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_ACTIVATE()
    ON_WM_LBUTTONDOWN()
    ON_EN_CHANGE(IDC_OBSCURE_SEARCH_EDIT, OnEditChange)
    ON_EN_KILLFOCUS(IDC_OBSCURE_SEARCH_EDIT, OnEditKillFocus)
    ON_MESSAGE(WM_OBSCURE_RESULTKEY, OnResultKey)
END_MESSAGE_MAP()

namespace {
const wchar_t kSkinSection[] = L"ObscureSearchDlg";
const UINT kFrameBitmaps[3] = {124, 125, 126};

bool IsPointInWindow(HWND hWnd, POINT pt)
{
    RECT rc;
    return hWnd && ::GetWindowRect(hWnd, &rc) && ::PtInRect(&rc, pt);
}
} // namespace

CObscureSearchDlg::CObscureSearchDlg(IObscureSearchHost* pHost) : CDialog(IDD), m_pHost(pHost) {}

// The windows are destroyed here because m_result and m_edit are gone by the time the CDialog base
// destructor runs, and messages sent during destruction can still reach them.
CObscureSearchDlg::~CObscureSearchDlg()
{
    if (m_result.GetSafeHwnd())
        m_result.DestroyWindow();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CObscureSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_edit.SubclassDlgItem(IDC_OBSCURE_SEARCH_EDIT, this);
    if (g_pDefaultFont)
        m_edit.SetFont(g_pDefaultFont);
    // The positions come first: LoadSkinImage can resize the box, and the resulting OnSize places
    // the edit by these offsets.
    LoadSkinPos();
    LoadSkinImage();
    ApplySkinColor();
    m_edit.SetLimitText(kEditLimit);
    if (!m_bWatchTimerRunning) {
        SetTimer(TIMER_WATCH, kWatchMs, nullptr);
        m_bWatchTimerRunning = 1;
    }
    return TRUE;
}

POINT CObscureSearchDlg::CursorPos() const
{
    POINT pt = {0, 0};
    ::GetCursorPos(&pt);
    return pt;
}

std::vector<stColorizeCopy> CObscureSearchDlg::ColorizeCopies()
{
    return {{&m_bmpFrameSrc[0], &m_bmpFrame[0]}, {&m_bmpFrameSrc[1], &m_bmpFrame[1]}, {&m_bmpFrameSrc[2], &m_bmpFrame[2]}};
}

void CObscureSearchDlg::LoadSkinPos()
{
    m_nEditXToLeft = CCommonDlgManager::GetCommonDlgSkinPosValue(kSkinSection, L"EditXToLeft");
    m_nEditXToRight = CCommonDlgManager::GetCommonDlgSkinPosValue(kSkinSection, L"EditXToRight");
    m_nEditYToTop = CCommonDlgManager::GetCommonDlgSkinPosValue(kSkinSection, L"EditYToTop");
    m_nEditYToBottom = CCommonDlgManager::GetCommonDlgSkinPosValue(kSkinSection, L"EditYToBottom");
}

void CObscureSearchDlg::LoadSkinImage()
{
    HMODULE hSkin = g_AppResources.hVeneer;
    for (int i = 0; i < 3; ++i) {
        // The old bitmap is released before Attach. If loading fails the slot stays empty, and
        // OnPaint checks its copies for that.
        m_bmpFrameSrc[i].DeleteObject();
        HANDLE h = hSkin ? ::LoadImageW(hSkin, MAKEINTRESOURCEW(kFrameBitmaps[i]), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION) : nullptr;
        if (h)
            m_bmpFrameSrc[i].Attach(static_cast<HBITMAP>(h));
    }
    if (m_bmpFrameSrc[0].GetSafeHandle() && GetSafeHwnd()) {
        const SIZE left = CFreeUIHelper::GetBitmapSize(&m_bmpFrameSrc[0]);
        MoveWindow(0, 0, kSkinWidth, left.cy + 1);
    }
    CreateColorizeBitmaps();
    if (m_result.GetSafeHwnd())
        m_result.LoadSkinColor();
}

void CObscureSearchDlg::ApplySkinColor()
{
    LoadColorizeParam();
    UpdateColorize();
    if (GetSafeHwnd())
        Invalidate();
}

void CObscureSearchDlg::OnPaint()
{
    CPaintDC dc(this);
    if (!m_bmpFrame[0].GetSafeHandle() || !m_bmpFrame[1].GetSafeHandle() || !m_bmpFrame[2].GetSafeHandle())
        return;
    CRect rc;
    GetClientRect(&rc);
    const SIZE left = CFreeUIHelper::GetBitmapSize(&m_bmpFrame[0]);
    const SIZE middle = CFreeUIHelper::GetBitmapSize(&m_bmpFrame[1]);
    const SIZE right = CFreeUIHelper::GetBitmapSize(&m_bmpFrame[2]);
    CFreeUIHelper::DrawImage(&dc, &m_bmpFrame[0], 0, 0);
    CFreeUIHelper::DrawImage(&dc, &m_bmpFrame[2], rc.right - right.cx, 0);
    // A tile without width or height would never advance the loops below.
    if (middle.cx <= 0 || middle.cy <= 0)
        return;
    // The clip keeps the last tile off the right end. With a 192 wide box, ends of 10 and a middle
    // of 50, tiles start at 10, 60, 110 and 160, and the last is cut at 182 instead of reaching
    // 210.
    dc.IntersectClipRect(left.cx, 0, rc.right - right.cx, rc.bottom);
    for (int y = 0; y < rc.bottom; y += middle.cy) {
        for (int x = left.cx; x < rc.right - right.cx; x += middle.cx)
            CFreeUIHelper::DrawImage(&dc, &m_bmpFrame[1], x, y);
    }
}

void CObscureSearchDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // After a successful SetWindowRgn the system owns the region, so it is deleted only on
    // failure.
    HRGN hRgn = ::CreateRoundRectRgn(0, 0, cx + 1, cy + 1, 4, 4);
    if (hRgn && !::SetWindowRgn(m_hWnd, hRgn, TRUE))
        ::DeleteObject(hRgn);
    // The right offset counts from the box's right edge, so a negative value is an inset: width
    // 192 with offsets 10 and -10 gives an edit 172 wide.
    if (m_edit.GetSafeHwnd())
        m_edit.MoveWindow(m_nEditXToLeft, m_nEditYToTop, cx + m_nEditXToRight - m_nEditXToLeft, kEditHeight);
}

void CObscureSearchDlg::OnEditChange()
{
    if (m_bSearchTimerRunning)
        KillTimer(TIMER_SEARCH);
    // Restarting the delay merges quick changes: edits at 0 and 300 ms give one search at about
    // 800 ms.
    SetTimer(TIMER_SEARCH, kSearchDelayMs, nullptr);
    m_bSearchTimerRunning = 1;
}

void CObscureSearchDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_SEARCH) {
        // Windows timers repeat until killed, so this makes the search run once per delay.
        KillTimer(TIMER_SEARCH);
        m_bSearchTimerRunning = 0;
        DoSearch();
        return;
    }
    if (nIDEvent == TIMER_WATCH) {
        OnWatch();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

int CObscureSearchDlg::DoSearch()
{
    // Old hits go first, so an empty text or an unknown mode reaches ShowResults with an empty
    // list.
    m_result.m_ids.clear();
    m_edit.GetWindowText(m_strKeyword);
    if (m_strKeyword.IsEmpty()) {
        ShowResults();
        return 0;
    }
    std::string keyword = appWideToAnsiCut(static_cast<LPCWSTR>(m_strKeyword), kKeywordBytes, CP_OEMCP);
    switch (m_nMode) {
    case MODE_FRIENDS:
        SearchFriend(keyword);
        RemoveDuplicateResults();
        break;
    case MODE_VOICE: SearchVoiceMember(keyword); break;
    case MODE_FLOCK: SearchFlockMember(keyword); break;
    default: break;
    }
    ShowResults();
    return 0;
}

void CObscureSearchDlg::SearchFriend(std::string& keyword)
{
    SearchFriendIds(keyword, m_option, m_result.m_ids);
}

void CObscureSearchDlg::SearchVoiceMember(std::string& keyword)
{
    SearchVoiceMemberIds(keyword, m_option, m_result.m_ids);
}

void CObscureSearchDlg::SearchFlockMember(std::string& keyword)
{
    SearchFlockMemberIds(keyword, m_option, m_dwFlockID, m_result.m_ids);
}

void CObscureSearchDlg::RemoveDuplicateResults()
{
    RemoveDuplicateIds(m_result.m_ids);
}

// Creates the list window on first use, then gives the edit the focus and places the list.
// m_bShowing must stay set throughout: OnActivate and OnEditKillFocus return early on it,
// otherwise the box could hide itself or disable its edit while showing hits.
void CObscureSearchDlg::ShowResults()
{
    m_bShowing = 1;
    if (!m_result.GetSafeHwnd())
        m_result.Create(IDD_OBSCURE_SEARCH_RESAULT, this);
    m_result.m_nKind = m_nMode;
    m_edit.SetFocus();
    CRect rc;
    GetWindowRect(&rc);
    // The list is narrower than the box: a 192 wide box gives 186.
    m_result.m_nWidth = rc.Width() - 6;
    m_result.SetResults(*this, rc.left + 2, rc.bottom - 1);
    m_bShowing = 0;
}

bool CObscureSearchDlg::ResultListShows() const
{
    return m_result.GetSafeHwnd() && m_result.IsWindowVisible();
}

LRESULT CObscureSearchDlg::OnResultKey(WPARAM wParam, LPARAM)
{
    if (!ResultListShows())
        return 0;
    switch (wParam) {
    case VK_RETURN: m_result.OpenSelectedItem(); break;
    case VK_UP: m_result.SelectPrevItem(); break;
    case VK_DOWN: m_result.SelectNextItem(); break;
    default: break;
    }
    return 0;
}

// Decides how the box reacts to an activation change. In friend mode a cursor over the main window
// only notes the change for OnWatch, while a cursor elsewhere hides the box at once.
void CObscureSearchDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    if (m_bShowing || m_result.m_bHover)
        return;
    switch (m_nMode) {
    case MODE_FRIENDS:
        if (IsPointInWindow(GetMainWindowManager().GetMainWindow(), CursorPos()))
            NoteDeactivation();
        else
            HideAndRestoreFocus();
        break;
    case MODE_VOICE:
        // The host is the channel window's pane: while it exists, so does
        // the window.
        if (m_pHost)
            NoteDeactivation();
        else
            HideAndRestoreFocus();
        break;
    default:
        NoteDeactivation();
        break;
    }
}

void CObscureSearchDlg::NoteDeactivation()
{
    if (IsWindowVisible())
        m_bDeactivated = 1;
}

// Hides the box after a noted deactivation. In voice mode the flag stays set while the cursor is
// over the find bar, so each tick asks again and the box goes once the cursor has left.
void CObscureSearchDlg::OnWatch()
{
    if (!m_bDeactivated)
        return;
    if (m_nMode == MODE_FRIENDS && !GetMainWindowManager().GetMainWindow())
        return;
    if (m_nMode == MODE_VOICE && (!m_pHost || m_pHost->IsOverFindBar(CursorPos())))
        return;
    HideAndRestoreFocus();
    // Cleared after hiding, so a flag set again by activation messages during the hide is dropped
    // too.
    m_bDeactivated = 0;
}

void CObscureSearchDlg::HideAndRestoreFocus()
{
    if (IsWindowVisible())
        ShowWindow(SW_HIDE);
    if (ResultListShows())
        m_result.ShowWindow(SW_HIDE);
    if (m_pHost && (m_nMode == MODE_VOICE || m_nMode == MODE_FLOCK))
        m_pHost->OnObscureSearchEnded();
}

void CObscureSearchDlg::OnEditKillFocus()
{
    // Only friend mode swaps the text for the hint and disables the edit; OnLButtonDown undoes
    // both.
    if (m_nMode != MODE_FRIENDS || m_bShowing || m_result.m_bHover)
        return;
    m_edit.SetWindowText(L"搜素我的好友");
    m_edit.EnableWindow(FALSE);
}

// Windows passes a click on a disabled child to its parent, so clicking the disabled edit arrives
// here. The edit must be enabled before SetFocus, since a disabled window cannot take the focus.
void CObscureSearchDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    m_edit.SetWindowText(L"");
    m_edit.EnableWindow(TRUE);
    m_edit.SetFocus();
}
