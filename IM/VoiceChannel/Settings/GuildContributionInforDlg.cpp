/*
 * Shows a guild's contribution ranking one page at a time, fed by server answers and a local
 * cache. RequestPage asks for page m_dwPage, and OnRecvContribution appends the entries to m_cache
 * and fills the visible list. Next, previous and all redraw from the cache through ShowCached;
 * only next may ask the server for more. The page number counts from 0, and Refresh has to follow
 * each change of it or of the last-page state, since it sets the buttons and the label.
 */
#include "IM/VoiceChannel/Settings/GuildContributionInforDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Protocol/RecordReader.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const CRect kListRect(10, 10, 360, 300);
const UINT kNextIcon = 526, kNextHoverIcon = 668, kNextDisabledIcon = 527;
const UINT kPreviousIcon = 528, kPreviousHoverIcon = 669, kPreviousDisabledIcon = 529;
const COLORREF kAllBack = 0xFFFFFF, kAllText = 0x904E01;
// Used both as the limit of visible rows and as the factor that turns a page number into an index
// in m_cache.
const size_t kRows = protocol::kContributionPageRows;
} // namespace

BEGIN_MESSAGE_MAP(CGuildContributionInforDlg, CChannelListPageDlg)
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CGuildContributionInforDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelListPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CONTRIBUTION_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_CONTRIBUTION_PREVIOUS, m_btnPrevious);
    DDX_Control(pDX, IDC_CONTRIBUTION_ALL, m_btnAll);
}

BOOL CGuildContributionInforDlg::OnInitDialog()
{
    // The base call runs the data exchange that attaches the three button members to their
    // controls, so it has to precede their use.
    CChannelListPageDlg::OnInitDialog();
    m_btnAll.SetText(L"全部");
    m_btnAll.m_crText = kAllText;
    m_btnAll.m_crBack = kAllBack;
    m_btnAll.SetFont(g_pDefaultFont);
    CRect rcAll;
    m_btnAll.GetWindowRect(&rcAll);
    // GetWindowRect gives screen coordinates while MoveWindow expects those of the parent's client
    // area. The button keeps its place and grows by 2 pixels in height.
    ScreenToClient(&rcAll);
    m_btnAll.MoveWindow(rcAll.left, rcAll.top, rcAll.Width(), rcAll.Height() + 2);
    m_btnNext.SetIcon(g_AppResources.hPixbank, kNextIcon, kNextHoverIcon);
    m_btnPrevious.SetIcon(g_AppResources.hPixbank, kPreviousIcon, kPreviousHoverIcon);
    CreateList(IDC_CONTRIBUTION_LIST, kListRect);
    const struct {
        const wchar_t* pszTitle;
        int nWidth;
    } columns[] = {{L"排名", 45}, {L"Vorna号", 90}, {L"频道内昵称", 159}, {L"公会贡献", 60}};
    for (int i = 0; i < 4; ++i) {
        stCOLUMN column;
        column.strText = columns[i].pszTitle;
        column.nWidth = columns[i].nWidth;
        column.nPosition = i;
        column.nType = CFreeFlexBaseItem::KIND_TEXT;
        m_list.InsertColumn(&column);
    }
    RequestPage();
    // Sets the buttons and the label at once, without waiting for the answer.
    Refresh();
    return TRUE;
}

void CGuildContributionInforDlg::OnSize(UINT nType, int cx, int cy)
{
    CChannelListPageDlg::OnSize(nType, cx, cy);
    PlaceList(cx, cy, 10, 35);
    PlaceAtBottom(IDC_CONTRIBUTION_LABEL, 15, cy, 19);
    PlaceAtBottom(IDC_CONTRIBUTION_PREVIOUS, cx - 110, cy, 21);
    PlaceAtBottom(IDC_CONTRIBUTION_NEXT, cx - 85, cy, 21);
    PlaceAtBottom(IDC_CONTRIBUTION_ALL, cx - 55, cy, 20);
}

void CGuildContributionInforDlg::RequestPage()
{
    const GuildContributionQueryCmd query(m_qwChannelID, m_dwPage);
    Send(&query, sizeof(query));
}

void CGuildContributionInforDlg::AddRankRow(uint32_t dwRank, const stGuildContributionEntry& entry)
{
    const int nRow = m_list.InsertItem(m_list.CreateItem(CFreeFlexBaseItem::KIND_TEXT), -1, 0);
    if (nRow < 0)
        return;
    // A nickname that fills its field has no terminating zero, so the length is capped at the
    // field size.
    const std::string nick(entry.szNickName, strnlen(entry.szNickName, sizeof(entry.szNickName)));
    m_list.SetItemText(nRow, 0, std::to_wstring(dwRank).c_str(), 0);
    // The row carries the user id as a number too, besides the text in column 1.
    m_list.SetItemData(nRow, entry.dwUserID, 0);
    m_list.SetItemText(nRow, 1, std::to_wstring(entry.dwUserID).c_str(), 0);
    m_list.SetItemText(nRow, 2, appAnsiToWide(nick, CP_ACP).c_str(), 0);
    m_list.SetItemText(nRow, 3, std::to_wstring(entry.dwContribution).c_str(), 0);
}

void CGuildContributionInforDlg::OnRecvContribution(const void* pRecord, size_t nLen)
{
    if (!pRecord)
        return;
    CRecordReader in(pRecord, nLen);
    stGuildContributionCmd head;
    // A count that does not fit the record's length drops the whole answer before the page, the
    // cache or the list has changed.
    if (!in.Read(head) || !in.Fits(head.wCount, sizeof(stGuildContributionEntry))) {
        in.Reject("13/212 guild contribution");
        return;
    }
    // The page named in the answer becomes the current one, whatever page was shown when it
    // arrived.
    m_dwPage = head.dwPage;
    m_bAllReceived = head.byLastPage != 0;
    if (m_bAllReceived)
        m_dwLastPage = head.dwPage;
    // Ranks count from 1 across all pages. If a page held 20 rows, an answer for page 2 arriving
    // at an empty list would start at 0 + 2 * 20 + 1 = 41.
    uint32_t dwRank = static_cast<uint32_t>(m_list.GetItemCount()) + m_dwPage * static_cast<uint32_t>(kRows) + 1;
    for (uint16_t i = 0; i < head.wCount; ++i, ++dwRank) {
        stGuildContributionEntry entry;
        in.Read(entry);
        m_cache.push_back(entry);
        // Each entry goes into the cache, but rows are added only until the visible page is full.
        if (static_cast<size_t>(m_list.GetItemCount()) < kRows)
            AddRankRow(dwRank, entry);
    }
    // Also needed for an answer without entries, as it can still change the page number or mark
    // the last page.
    Refresh();
}

// Replaces the visible rows with cached entries from nFirst on and returns how many there were;
// nMax 0 means no limit. A start beyond the cache leaves the list empty and returns 0, which
// OnNextPage takes as a sign that entries are missing.
size_t CGuildContributionInforDlg::ShowCached(size_t nFirst, size_t nMax)
{
    m_list.DeleteAllItems();
    size_t nShown = 0;
    // The rank comes from the position in the cache: index 0 is rank 1, index 20 is rank 21.
    for (size_t i = nFirst; i < m_cache.size() && (nMax == 0 || nShown < nMax); ++i, ++nShown)
        AddRankRow(static_cast<uint32_t>(i + 1), m_cache[i]);
    return nShown;
}

void CGuildContributionInforDlg::OnNextPage()
{
    ++m_dwPage;
    const size_t nShown = ShowCached(m_dwPage * kRows, kRows);
    // A short page is requested only while the server has not marked the last one; after that, a
    // short page is simply the end of the ranking. m_dwPage was raised above, so the request names
    // the new page.
    if (nShown < kRows && !m_bAllReceived && m_qwChannelID != 0)
        RequestPage();
    Refresh();
}

void CGuildContributionInforDlg::OnPreviousPage()
{
    // The page number is unsigned, so going below 0 would wrap to a huge page.
    if (m_dwPage == 0)
        return;
    --m_dwPage;
    ShowCached(m_dwPage * kRows, kRows);
    Refresh();
}

// Lists the entries received so far and sends no request. m_dwPage stays as it was, so the label
// and the next and previous buttons carry on from the same page.
void CGuildContributionInforDlg::OnShowAll()
{
    ShowCached(0, 0);
    Refresh();
}

void CGuildContributionInforDlg::Refresh()
{
    // Both conditions are needed: m_bAllReceived stays set while the user pages back, and the
    // comparison keeps next enabled there. With last page 3, next is disabled on page 3 and
    // enabled on page 2.
    const bool bLast = m_bAllReceived && m_dwPage == m_dwLastPage;
    if (bLast)
        m_btnNext.SetIcon(g_AppResources.hPixbank, kNextDisabledIcon, kNextDisabledIcon);
    else
        m_btnNext.SetIcon(g_AppResources.hPixbank, kNextIcon, kNextHoverIcon);
    m_btnNext.EnableWindow(!bLast);
    if (m_dwPage > 0)
        m_btnPrevious.SetIcon(g_AppResources.hPixbank, kPreviousIcon, kPreviousHoverIcon);
    else
        m_btnPrevious.SetIcon(g_AppResources.hPixbank, kPreviousDisabledIcon, kPreviousDisabledIcon);
    m_btnPrevious.EnableWindow(m_dwPage > 0);
    // The label counts from 1, so page 0 is shown as 1.
    SetText(IDC_CONTRIBUTION_LABEL, L"当前第" + std::to_wstring(m_dwPage + 1) + L"页");
    Invalidate();
}

BOOL CGuildContributionInforDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Clicks only (BN_CLICKED and STN_CLICKED are both 0).
    if (HIWORD(wParam) != 0)
        return CChannelListPageDlg::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_CONTRIBUTION_NEXT: OnNextPage(); return TRUE;
    case IDC_CONTRIBUTION_PREVIOUS: OnPreviousPage(); return TRUE;
    case IDC_CONTRIBUTION_ALL: OnShowAll(); return TRUE;
    default: return CChannelListPageDlg::OnCommand(wParam, lParam);
    }
}
