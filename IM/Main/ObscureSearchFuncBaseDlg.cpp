/*
 * Swaps a hint label for an edit when the label is clicked and turns typing into a delayed search.
 * A change of the text restarts a timer; when it fires, Search copies the text to m_szLastKeyword,
 * lets the search fill m_searchCtx and opens the result list below the edit. OnFocusLoss undoes
 * this once the edit loses the focus. The controls exist only after OnInitDialog, so layout and
 * visibility code tests the window handles first. The CFriendSearchTarget methods at the end hand
 * an action on a user to the contact panel.
 */
#include "IM/Main/ObscureSearchFuncBaseDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Main/MainIds.h"
#include "IM/Main/RecordField.h"
#include "IM/Skin/AppResources.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/ObscureSearch/ObscureSearchIds.h"

BEGIN_MESSAGE_MAP(CObscureSearchFuncBaseDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_EN_CHANGE(IDC_SEARCH_EDIT, OnEditChange)
    ON_EN_KILLFOCUS(IDC_SEARCH_EDIT, OnEditKillFocus)
    ON_STN_CLICKED(IDC_SEARCH_LABEL, OnLabelClicked)
    ON_MESSAGE(WM_OBSCURE_SEARCHAGAIN, OnSearchAgain)
    ON_MESSAGE(WM_OBSCURE_RESULTKEY, OnResultKey)
END_MESSAGE_MAP()

namespace {
const UINT kBarBitmaps[3] = {248, 249, 250};
const COLORREF kLabelColor = RGB(84, 88, 90);
} // namespace

CObscureSearchFuncBaseDlg::CObscureSearchFuncBaseDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent)
{
    LoadColorizeParam();
}

// Both controls are created with an empty rectangle; LayoutSearchBar gives them their place on the
// next size change or when ShowSearchBar(true) runs.
BOOL CObscureSearchFuncBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HMODULE hSkin = g_AppResources.hVeneer;
    for (int i = 0; i < 3; ++i) {
        // Frees a bitmap loaded earlier, so that Attach starts from an empty object. Without the
        // skin module or the resource the source stays empty, and GetSearchBarHeight then reports
        // 0 for a missing left cap.
        m_bmpBarSrc[i].DeleteObject();
        if (HANDLE h = hSkin ? ::LoadImageW(hSkin, MAKEINTRESOURCEW(kBarBitmaps[i]), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION) : nullptr)
            m_bmpBarSrc[i].Attach(static_cast<HBITMAP>(h));
    }
    // Has to follow the loading loop, because ColorizeCopies names the m_bmpBarSrc bitmaps as the
    // sources of the m_bmpBar copies that OnPaint draws.
    CreateColorizeBitmaps();
    UpdateColorize();

    // No WS_VISIBLE here: the edit stays hidden until OnLabelClicked shows it. The control ID ties
    // it to the EN_CHANGE and EN_KILLFOCUS entries of the message map.
    m_edit.CreateEx(0, L"EDIT", L"", WS_CHILD | ES_MULTILINE | ES_AUTOHSCROLL, 0, 0, 0, 0, m_hWnd,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_SEARCH_EDIT)));
    // SS_NOTIFY is what makes a static control report clicks; without it OnLabelClicked would not
    // be reached.
    m_label.CreateEx(0, L"STATIC", L"搜索我的好友", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOTIFY, 0, 0, 0, 0, m_hWnd,
                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_SEARCH_LABEL)));
    if (g_pDefaultFont)
        m_edit.SetFont(g_pDefaultFont);
    m_label.m_crText = kLabelColor;

    m_tooltip.Create(this, TTS_ALWAYSTIP);
    m_tooltip.Activate(TRUE);
    // Added without a text, so the tooltip asks for one through TTN_NEEDTEXTW, which OnNotify
    // answers.
    m_tooltip.AddTool(&m_label);
    return TRUE;
}

BOOL CObscureSearchFuncBaseDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    if (pHdr->code == TTN_NEEDTEXTW) {
        NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        // With TTF_IDISHWND set, idFrom carries the tool's window handle and not its ID, hence the
        // way back through GetDlgCtrlID.
        if ((pInfo->uFlags & TTF_IDISHWND) && ::GetDlgCtrlID(reinterpret_cast<HWND>(pHdr->idFrom)) == IDC_SEARCH_LABEL) {
            // The tooltip keeps only the pointer; a string literal outlives the call, which a
            // local buffer would not.
            pInfo->lpszText = const_cast<wchar_t*>(L"输入Vorna号、备注/昵称、拼音来查找好友");
            *pResult = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

std::vector<stColorizeCopy> CObscureSearchFuncBaseDlg::ColorizeCopies()
{
    return {{&m_bmpBarSrc[0], &m_bmpBar[0]}, {&m_bmpBarSrc[1], &m_bmpBar[1]}, {&m_bmpBarSrc[2], &m_bmpBar[2]}};
}

int CObscureSearchFuncBaseDlg::GetSearchBarHeight() const
{
    if (!m_bShowSearchBar || !m_bmpBarSrc[0].GetSafeHandle())
        return 0;
    return CFreeUIHelper::GetBitmapSize(static_cast<HBITMAP>(m_bmpBarSrc[0].GetSafeHandle())).cy;
}

void CObscureSearchFuncBaseDlg::LayoutSearchBar()
{
    // WM_SIZE can arrive while the dialog is being created, before OnInitDialog has made the two
    // controls.
    if (!m_label.GetSafeHwnd() || !m_edit.GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    // For a client width of 240 this gives 240 - 20 - 34 = 186 pixels.
    const int nWidth = rc.Width() - kRightMargin - kEditLeft;
    m_edit.SetWindowPos(nullptr, kEditLeft, kEditTop, nWidth, 16, SWP_NOZORDER | SWP_NOACTIVATE);
    // One pixel lower and one shorter than the edit, so both end at the same line: 7 + 16 = 23 and
    // 8 + 15 = 23.
    m_label.SetWindowPos(nullptr, kEditLeft, kEditTop + 1, nWidth, 15, SWP_NOZORDER | SWP_NOACTIVATE);
    if (IsSearchResultsVisible())
        OnFocusLoss();
}

void CObscureSearchFuncBaseDlg::ShowSearchBar(bool bShow)
{
    m_bShowSearchBar = bShow;
    if (m_label.GetSafeHwnd())
        m_label.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    if (m_edit.GetSafeHwnd())
        m_edit.ShowWindow(SW_HIDE);
    if (bShow)
        LayoutSearchBar();
}

void CObscureSearchFuncBaseDlg::HideSearchResults()
{
    if (IsSearchResultsVisible())
        m_searchCtx.resultList.ShowWindow(SW_HIDE);
}

bool CObscureSearchFuncBaseDlg::IsSearchResultsVisible() const
{
    return m_searchCtx.resultList.GetSafeHwnd() && m_searchCtx.resultList.IsWindowVisible();
}

void CObscureSearchFuncBaseDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    // The bar is drawn only when all three copies exist; otherwise the white background is all
    // that shows.
    if (!m_bShowSearchBar || !m_bmpBar[0].GetSafeHandle() || !m_bmpBar[1].GetSafeHandle() || !m_bmpBar[2].GetSafeHandle())
        return;
    const SIZE left = CFreeUIHelper::GetBitmapSize(&m_bmpBar[0]);
    const SIZE middle = CFreeUIHelper::GetBitmapSize(&m_bmpBar[1]);
    const SIZE right = CFreeUIHelper::GetBitmapSize(&m_bmpBar[2]);
    CFreeUIHelper::DrawImage(&dc, &m_bmpBar[0], 0, 0);
    CFreeUIHelper::DrawImage(&dc, &m_bmpBar[2], rc.right - right.cx, 0);
    CFreeUIHelper::StretchImage(&m_bmpBar[1], &dc, left.cx, 0, rc.right - right.cx, middle.cy);
}

void CObscureSearchFuncBaseDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    LayoutSearchBar();
}

void CObscureSearchFuncBaseDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_SEARCH) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until it is killed, so it is stopped first to make this a single
    // search per pause in typing.
    KillTimer(TIMER_SEARCH);
    m_bSearchTimerRunning = 0;
    Search();
}

void CObscureSearchFuncBaseDlg::OnEditChange()
{
    // Restarting the wait merges quick changes: edits at 0, 300 and 600 ms lead to one search at
    // about 1100 ms.
    if (m_bSearchTimerRunning)
        KillTimer(TIMER_SEARCH);
    SetTimer(TIMER_SEARCH, kSearchDelayMs, nullptr);
    m_bSearchTimerRunning = 1;
}

void CObscureSearchFuncBaseDlg::OnEditKillFocus()
{
    OnFocusLoss();
}

void CObscureSearchFuncBaseDlg::OnFocusLoss()
{
    // An edit that still holds text stays visible, so the user can come back to the keyword; only
    // an empty one gives way to the label.
    if (m_edit.GetSafeHwnd() && m_edit.GetWindowTextLength() == 0) {
        m_edit.ShowWindow(SW_HIDE);
        m_label.ShowWindow(SW_SHOWNA);
    }
    // A press on the list takes the focus from the edit: the list then
    // handles the click itself.
    if (IsSearchResultsVisible() && !m_searchCtx.resultList.m_bHover)
        HideSearchResults();
}

void CObscureSearchFuncBaseDlg::OnLabelClicked()
{
    m_edit.SetWindowText(L"");
    m_edit.SetFocus();
    m_edit.ShowWindow(SW_SHOW);
    LayoutSearchBar();
    m_label.ShowWindow(SW_HIDE);
}

LRESULT CObscureSearchFuncBaseDlg::OnSearchAgain(WPARAM, LPARAM)
{
    if (IsSearchResultsVisible())
        return 0;
    // Drops the pending delayed search, which would only repeat the one started here.
    if (m_bSearchTimerRunning) {
        KillTimer(TIMER_SEARCH);
        m_bSearchTimerRunning = 0;
    }
    Search();
    return 0;
}

LRESULT CObscureSearchFuncBaseDlg::OnResultKey(WPARAM wParam, LPARAM)
{
    if (IsSearchResultsVisible())
        OnObscureResultKey(static_cast<UINT>(wParam), m_searchCtx);
    return 0;
}

void CObscureSearchFuncBaseDlg::Search()
{
    CObscureSearch_Resault& list = m_searchCtx.resultList;
    // Cleared before the empty-text check, so an emptied edit leaves no old IDs in the list
    // either.
    list.m_ids.clear();
    CString text;
    m_edit.GetWindowText(text);
    CRect rcOwner;
    GetWindowRect(&rcOwner);
    CRect rcEdit;
    m_edit.GetClientRect(&rcEdit);
    // The list opens two pixels under the edit: with a client height of 16 its top is 7 + 16 + 2 =
    // 25 pixels below the dialog's top edge.
    int nOffset = kEditTop + rcEdit.Height();
    if (nOffset < 0)
        nOffset = rcOwner.Height();
    if (text.IsEmpty()) {
        HideSearchResults();
        m_edit.SetFocus();
        return;
    }
    // The 33-byte buffer takes at most 32 bytes of text and a closing zero, so a longer keyword is
    // searched by its beginning only.
    FillRecordField(m_szLastKeyword, sizeof(m_szLastKeyword), static_cast<LPCWSTR>(text));
    ObscureSearchFriend(m_szLastKeyword, m_searchCtx);
    RemoveDuplicateResults(m_searchCtx);
    // The list window is created on the first search that has text and reused by later ones.
    if (!list.GetSafeHwnd())
        list.Create(IDD_OBSCURE_SEARCH_FRIEND_RESAULT, this);
    m_edit.SetFocus();
    list.m_nWidth = rcOwner.Width();
    list.SetResults(rcOwner.left, rcOwner.top + nOffset + 2);
}

void CFriendSearchTarget::SelectFriend(uint32_t dwUserID)
{
    CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton();
    if (!pPanel || !pPanel->m_friendPage.m_friendTree.GetSafeHwnd())
        return;
    pPanel->m_friendPage.m_friendTree.SelectUser(dwUserID);
    // If the search edit had the focus, this takes it away and so runs OnEditKillFocus.
    pPanel->m_friendPage.m_friendTree.SetFocus();
}

void CFriendSearchTarget::ModifyRemark(uint32_t dwUserID)
{
    CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton();
    if (pPanel)
        pPanel->m_treeHost.OpenRemarkDialog(dwUserID);
}

void CFriendSearchTarget::AddToBlackList(uint32_t dwUserID)
{
    CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton();
    if (pPanel && pPanel->m_friendPage.m_friendTree.GetSafeHwnd())
        pPanel->m_friendPage.m_friendTree.AddToBlackSheet(dwUserID);
}

void CFriendSearchTarget::DeleteFriend(uint32_t dwUserID)
{
    CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton();
    if (pPanel && pPanel->m_friendPage.m_friendTree.GetSafeHwnd())
        pPanel->m_friendPage.m_friendTree.DeleteFriend(dwUserID);
}
