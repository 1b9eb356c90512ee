/*
 * Runs two list pages that differ in their texts, request codes and record types and share one
 * base class. Creating a page sends its query; the answer reaches OnRecvChannelBlackList or
 * OnRecvList, where ReadEntries checks and unpacks it and AppendRow turns the entries into rows.
 * Each row carries its user id as data, and TakeOff collects those ids from the checked rows for
 * the request it sends.
 */
#include "IM/VoiceChannel/Settings/ChannelBlackListPages.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/VoiceListCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstdio>
#include <cstring>

namespace {
const CRect kListRect(9, 11, 358, 280);
const int kColumnWidths[3] = {120, 115, 120};
const int kIconSize = 18;
const wchar_t kNoneChecked[] = L"请您至少选中一个要解封的成员。";

// A name "Ann" with id 1001 becomes "Ann(1001)". The field's size goes along with the pointer, so
// callers pass sizeof the array itself.
std::wstring NameAndID(const char* psz, size_t nField, uint32_t dwUserID)
{
    return appFieldToWide(psz, nField, CP_ACP) + L"(" + std::to_wstring(dwUserID) + L")";
}

// A time that cannot be converted gives an empty cell. The long form looks like "2024-03-05
// 07:09", 16 characters, well within the buffer.
std::wstring LocalTime(uint32_t dwSeconds, bool bWithTime)
{
    stIMDateTime t;
    if (!CIMTimeManager::TimeToLocal(dwSeconds, t))
        return std::wstring();
    wchar_t szText[32] = {};
    if (bWithTime)
        swprintf(szText, 32, L"%04i-%02i-%02i %02i:%02i", t.year, t.month, t.day, t.hour, t.minute);
    else
        swprintf(szText, 32, L"%04i-%02i-%02i", t.year, t.month, t.day);
    return szText;
}

// The reply's head and its entries, checked as one: a count whose entries
// do not fit drops the record.
template <class THead, class TEntry>
bool ReadEntries(const void* pRecord, size_t nLen, std::vector<TEntry>& entries, const char* pszWhat)
{
    CRecordReader in(pRecord, nLen);
    THead head;
    // The count comes from the record, so it is checked against the bytes present before the
    // vector is sized by it. That check also covers the reads in the loop below, whose results are
    // not tested.
    if (!in.Read(head) || !in.Fits(head.wCount, sizeof(TEntry)))
        return in.Reject(pszWhat);
    entries.resize(head.wCount);
    for (TEntry& entry : entries)
        in.Read(entry);
    return true;
}
} // namespace

BEGIN_MESSAGE_MAP(CChannelTakeOffListPage, CChannelListPageDlg)
    ON_WM_SIZE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CChannelTakeOffListPage::~CChannelTakeOffListPage()
{
    // LoadImageW was called without LR_SHARED, so the icon belongs to this page and has to be
    // destroyed here.
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CChannelTakeOffListPage::DoDataExchange(CDataExchange* pDX)
{
    CChannelListPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAKEOFF_SELECT_ALL, m_chkAll);
    DDX_Control(pDX, IDC_TAKEOFF_BUTTON, m_btnTakeOff);
}

BOOL CChannelTakeOffListPage::OnInitDialog()
{
    CChannelListPageDlg::OnInitDialog();
    // The answer has to be handled after SetUpList has run, since that call empties the list and
    // would take earlier rows with it.
    const ChannelListQueryCmd query(m_design.byQueryPara, m_qwChannelID);
    Send(&query, sizeof(query));
    SetUpList();
    m_chkAll.UseDefaultImages();
    m_chkAll.m_crBack = BackColour();
    m_btnTakeOff.SetText(m_design.pszButton);
    m_btnTakeOff.m_crBack = BackColour();
    m_btnTakeOff.SetFont(g_pDefaultFont);
    m_btnTakeOff.Invalidate();
    m_hIcon = static_cast<HICON>(
        ::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(IDI_TAKEOFF_ICON), IMAGE_ICON, kIconSize, kIconSize, 0));
    return TRUE;
}

void CChannelTakeOffListPage::SetUpList()
{
    m_list.DeleteAllItems();
    CreateList(IDC_TAKEOFF_LIST, kListRect, WS_TABSTOP);
    for (int i = 0; i < 3; ++i) {
        stCOLUMN column;
        column.strText = m_design.pszColumns[i];
        column.nWidth = kColumnWidths[i];
        column.nPosition = i;
        // The first column carries the check box that CheckedRows and SelectAll address as column
        // 0.
        column.nType = i == 0 ? CFreeFlexBaseItem::KIND_CHECK_TEXT : CFreeFlexBaseItem::KIND_TEXT;
        m_list.InsertColumn(&column);
    }
}

void CChannelTakeOffListPage::AppendRow(uint32_t dwUserID, const std::wstring& first, const std::wstring& second,
                                        const std::wstring& third)
{
    const int nRow = m_list.InsertItem(m_list.CreateItem(CFreeFlexBaseItem::KIND_CHECK_TEXT), -1, 0);
    if (nRow < 0)
        return;
    m_list.SetItemText(nRow, 0, first.c_str(), 0);
    m_list.SetItemText(nRow, 1, second.c_str(), 0);
    m_list.SetItemText(nRow, 2, third.c_str(), 0);
    // TakeOff reads this id back with GetItemData and the same last argument of -1; the two calls
    // have to agree.
    m_list.SetItemData(nRow, dwUserID, -1);
}

std::vector<int> CChannelTakeOffListPage::CheckedRows()
{
    std::vector<int> rows;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (m_list.GetCheck(i, 0))
            rows.push_back(i);
    return rows;
}

BOOL CChannelTakeOffListPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Clicks only (BN_CLICKED and STN_CLICKED are both 0).
    if (HIWORD(wParam) != 0)
        return CChannelListPageDlg::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_TAKEOFF_SELECT_ALL: SelectAll(); return TRUE;
    case IDC_TAKEOFF_BUTTON: TakeOff(); return TRUE;
    default: return CChannelListPageDlg::OnCommand(wParam, lParam);
    }
}

// Copies the box's state to the rows present now, so clearing it clears them too. Rows that arrive
// later keep their own state until the next click.
void CChannelTakeOffListPage::SelectAll()
{
    const bool bCheck = m_chkAll.GetCheck() == BST_CHECKED;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetCheck(i, 0, bCheck);
    m_list.Invalidate(FALSE);
}

void CChannelTakeOffListPage::TakeOff()
{
    // The row numbers are taken before the question is asked. Rows added while it is open go to
    // the end, so these numbers stay valid.
    const std::vector<int> rows = CheckedRows();
    if (rows.empty()) {
        Host().ShowNotice(kNoneChecked);
        return;
    }
    if (!Host().Ask(m_design.pszQuestion))
        return;
    UnblockMembersCmd head(m_design.byTakeOffPara, m_qwChannelID);
    head.wCount = static_cast<uint16_t>(rows.size());
    // The ids follow the head without a gap: three rows need sizeof(head) + 12 bytes, with ids at
    // offsets 0, 4 and 8 behind it. They are copied with memcpy because the head's size need not
    // leave them aligned.
    std::vector<uint8_t> record(sizeof(head) + rows.size() * sizeof(uint32_t));
    memcpy(record.data(), &head, sizeof(head));
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint32_t dwUserID = static_cast<uint32_t>(m_list.GetItemData(rows[i], -1));
        memcpy(record.data() + sizeof(head) + i * sizeof(uint32_t), &dwUserID, sizeof(dwUserID));
    }
    Send(record.data(), static_cast<int>(record.size()));
    // Deletes from the bottom up, because a deletion moves the rows below it. With rows 1 and 4
    // checked, removing 1 first would turn row 4 into row 3 and the wrong row would go next.
    for (size_t i = rows.size(); i > 0; --i)
        m_list.DeleteItem(rows[i - 1]);
    EnableHostOK();
}

void CChannelTakeOffListPage::OnSize(UINT nType, int cx, int cy)
{
    CChannelListPageDlg::OnSize(nType, cx, cy);
    PlaceList(cx, cy, 10, 35);
    PlaceAtBottom(IDC_TAKEOFF_SELECT_ALL, 15, cy, 20);
    PlaceAtBottom(IDC_TAKEOFF_BUTTON, -1, cy, 19);
}

// The base paints first and the icon is then drawn through a client DC, so it lands on top of the
// finished background. It sits directly left of the button: with the button at x 100, it covers 82
// to 100.
void CChannelTakeOffListPage::OnPaint()
{
    CChannelListPageDlg::OnPaint();
    if (!m_hIcon || !m_btnTakeOff.GetSafeHwnd())
        return;
    CClientDC dc(this);
    CRect rc;
    m_btnTakeOff.GetWindowRect(&rc);
    ScreenToClient(&rc);
    ::DrawIconEx(dc.GetSafeHdc(), rc.left - kIconSize, rc.top + 1, m_hIcon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
}

// -- the two pages -----------------------------------------------------------------

CChannelInfoBlackListDlg::CChannelInfoBlackListDlg()
    : CChannelTakeOffListPage(IDD, {protocol::VOICE_PARA_BLACK_LIST_QUERY,
                                    protocol::VOICE_PARA_UNBLOCK_MEMBERS,
                                    L"解封选中成员",
                                    {L"黑名单用户", L"加入黑名单时间", L"操作管理员"},
                                    L"确定解封选中用户吗？"})
{
}

void CChannelInfoBlackListDlg::OnRecvChannelBlackList(const void* pRecord, size_t nLen)
{
    if (!pRecord) {
        appAssertReleaseReport("pRecord", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    std::vector<stBlackListInfo> entries;
    if (!ReadEntries<stReturnBlackListVoiceUserCmd>(pRecord, nLen, entries, "entries"))
        return;
    // The three texts must follow the column titles given in the constructor: user, date,
    // administrator. The date is shown without the time of day.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        AppendRow(it->dwUserID, NameAndID(it->szUserName, sizeof(it->szUserName), it->dwUserID), LocalTime(it->dwTime, false),
                  NameAndID(it->szManagerName, sizeof(it->szManagerName), it->dwManagerID));
}

CLockedIDandMACListDlg::CLockedIDandMACListDlg()
    : CChannelTakeOffListPage(IDD, {protocol::VOICE_PARA_LOCKED_LIST_QUERY,
                                    protocol::VOICE_PARA_UNFREEZE_LOCKED,
                                    L"解冻选中成员",
                                    {L"冻结用户", L"操作管理员", L"解除冻结时间"},
                                    L"确定解冻选中用户吗？"})
{
}

void CLockedIDandMACListDlg::OnRecvList(const void* pRecord, size_t nLen)
{
    if (!pRecord) {
        appAssertReleaseReport("pRecord", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    std::vector<stLockedUserEntry> entries;
    if (!ReadEntries<stReturnLockUserMacListVoiceGroupUserCmd>(pRecord, nLen, entries, "entries"))
        return;
    // The time is the last column here, unlike on the black list page, and is shown to the minute.
    // Users and administrators appear as bare ids.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        AppendRow(it->dwUserID, std::to_wstring(it->dwUserID), std::to_wstring(it->dwManagerID), LocalTime(it->dwUntil, true));
}
