/*
 * Shows the found channels a page at a time and runs the user's actions on the selected row.
 * Replies and page moves change m_results first; FillRows then rebuilds the list from it, and
 * UpdatePageState sets the buttons and the page label. Entering and collecting go to the voice
 * channel windows, while channel information is asked for with a request of its own.
 */
#include "IM/Search/FindChannelResultDlg.h"

#include "FreeUI/SkinMenu.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Search/ChannelFindIds.h"
#include "IM/Search/FindIds.h"
#include "IM/Skin/AppResources.h"

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const COLORREF kFrame = RGB(200, 233, 242);
const UINT kChannelIconsID = 151;

// Entering and collecting go through the voice panel of the main window;
// without it they do nothing.
bool HasVoicePanel()
{
    return GetVoiceChannelWindows().Panel() != nullptr;
}

void Collect(uint64_t qwChannelID)
{
    stChannelItemInfo item;
    item.qwChannelID = qwChannelID;
    GetVoiceChannelWindows().CollectChannel(item);
}
} // namespace

CFindChannelResultDlg::CFindChannelResultDlg() : CFindResultPageDlg(IDD_FIND_CHANNEL_RESULT, IDC_FINDCHANNEL_PAGE, kFrame)
{
}

CFindChannelResultDlg::~CFindChannelResultDlg() = default;

BOOL CFindChannelResultDlg::OnInitDialog()
{
    CFindResultPageDlg::OnInitDialog();
    m_list.CreateList(this, IDC_FINDCHANNEL_LIST, kListRect);
    m_icons.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
    CBitmap strip;
    // The image list copies the strip, so the bitmap can go with its CBitmap at the end of the
    // function. Pixels of the given colour become transparent.
    if (strip.Attach(AfxLoadScreenBitmap(g_AppResources.hPixbank, MAKEINTRESOURCEW(kChannelIconsID))))
        m_icons.Add(&strip, RGB(0, 128, 128));
    m_list.m_pImageList = &m_icons;
    Reset();
    return TRUE;
}

void CFindChannelResultDlg::Reset()
{
    m_results.Reset();
    // The window checks let the stored results be reset before the list and the button exist.
    if (m_list.GetSafeHwnd())
        m_list.DeleteAllItems();
    if (m_btnAll.GetSafeHwnd())
        m_btnAll.ShowWindow(SW_HIDE);
    UpdatePageState();
}

void CFindChannelResultDlg::FillRows()
{
    if (!m_list.GetSafeHwnd())
        return;
    m_list.DeleteAllItems();
    // Rows() holds indexes into Entries(), so it is read after m_results has changed, never kept
    // across a change.
    for (size_t i : m_results.Rows())
        m_list.AddChannelRow(m_results.Entries()[i]);
    m_list.SelectFirstRow();
}

void CFindChannelResultDlg::UpdatePageState()
{
    EnablePageButtons(m_results.CanPrevPage(), m_results.CanNextPage());
    SetPageLabel(m_results.Page());
}

// Each call rebuilds the whole list, so a run of exact replies puts the selection back on the
// first row every time.
void CFindChannelResultDlg::AddChannelResults(const stFoundChannelItem& channel)
{
    if (m_btnAll.GetSafeHwnd())
        m_btnAll.ShowWindow(SW_SHOW);
    m_results.SetPaged(false);
    m_results.AddChannel(channel);
    FillRows();
    UpdatePageState();
}

void CFindChannelResultDlg::AddClassifiedResults(const void* pRecord, size_t nLen)
{
    stFoundChannelClassifiedHead head;
    std::vector<stFoundChannelItem> items;
    // A refused record leaves the stored results, the button and the rows as they were.
    if (!channelfind::ReadClassified(pRecord, nLen, head, items))
        return;
    if (m_btnAll.GetSafeHwnd())
        m_btnAll.ShowWindow(SW_SHOW);
    m_results.SetPaged(true);
    m_results.AddClassified(head, items);
    FillRows();
    UpdatePageState();
}

// The caller has already moved the page in m_results, so the stored rows of the new page appear at
// once, even if they are few. The request is raw bytes in a string and goes out with its size,
// because a zero byte inside must not end it. Its reply comes back through AddClassifiedResults.
void CFindChannelResultDlg::MovePage(const std::string& further)
{
    FillRows();
    if (!further.empty())
        SendRequest(further.data(), further.size());
    UpdatePageState();
}

void CFindChannelResultDlg::OnNextPage()
{
    MovePage(m_results.NextPage());
}

void CFindChannelResultDlg::OnPrePage()
{
    // Pages count from 0, so on the first one the rows and the selection stay untouched.
    if (m_results.Page() == 0)
        return;
    MovePage(m_results.PrevPage());
}

void CFindChannelResultDlg::OnShowAll()
{
    m_results.ShowAll();
    FillRows();
}

// A null pszNone makes a missing selection silent. The id is written only when the result is true.
bool CFindChannelResultDlg::SelectedChannel(uint64_t& qwChannelID, const wchar_t* pszNone)
{
    if (m_list.GetSafeHwnd() && m_list.GetSelectedChannel(qwChannelID))
        return true;
    if (pszNone)
        SysMsgBox(pszNone, this, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
    return false;
}

void CFindChannelResultDlg::OnEnterChannel(bool bAskWithoutSelection)
{
    uint64_t qwChannelID = 0;
    if (!SelectedChannel(qwChannelID, bAskWithoutSelection ? L"请选择要进入的频道" : nullptr))
        return;
    if (HasVoicePanel())
        GetVoiceChannelWindows().EnterChannel(qwChannelID, 0);
}

void CFindChannelResultDlg::OnCollectChannel()
{
    uint64_t qwChannelID = 0;
    if (!SelectedChannel(qwChannelID, L"请选择要收藏的频道"))
        return;
    if (HasVoicePanel())
        Collect(qwChannelID);
}

void CFindChannelResultDlg::OnCollectAndEnter()
{
    uint64_t qwChannelID = 0;
    if (!SelectedChannel(qwChannelID, L"请选择频道"))
        return;
    // Checked once before both steps, so without the panel the channel is neither entered nor
    // collected.
    if (!HasVoicePanel())
        return;
    GetVoiceChannelWindows().EnterChannel(qwChannelID, 0);
    Collect(qwChannelID);
}

void CFindChannelResultDlg::OnSeeInfo()
{
    uint64_t qwChannelID = 0;
    if (!SelectedChannel(qwChannelID, L"请选择频道"))
        return;
    // The record is the one an id search fills; the two command numbers given here make it an
    // information request.
    const stFindChannelIDCmd cmd(protocol::CHANNEL_INFO_CMD, protocol::CHANNEL_INFO_PARA_REQUEST, qwChannelID);
    SendRequest(&cmd, sizeof(cmd));
}

void CFindChannelResultDlg::PopMenu(CPoint ptScreen)
{
    CSkinMenu menu;
    if (!menu.LoadMenu(IDR_CHANNEL_FIND_MENU))
        return;
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
}

BOOL CFindChannelResultDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A menu choice has 0 in both places. A control's notice carries its window in lParam and so
    // goes on to the base class.
    if (HIWORD(wParam) == 0 && lParam == 0) {
        switch (LOWORD(wParam)) {
        case ID_FINDCHANNEL_ENTER: OnEnterChannel(true); return TRUE;
        case ID_FINDCHANNEL_COLLECT: OnCollectChannel(); return TRUE;
        case ID_FINDCHANNEL_COLLECT_ENTER: OnCollectAndEnter(); return TRUE;
        default: break;
        }
    }
    return CFindResultPageDlg::OnCommand(wParam, lParam);
}

BOOL CFindChannelResultDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (!pHeader || pHeader->idFrom != IDC_FINDCHANNEL_LIST)
        return CFindResultPageDlg::OnNotify(wParam, lParam, pResult);
    switch (pHeader->code) {
    case LVN_COLUMNCLICK: m_list.OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem); return TRUE;
    // A double click can land beside the rows, so a missing selection brings up no box here,
    // unlike the menu's enter command.
    case NM_DBLCLK: OnEnterChannel(false); return TRUE;
    case NM_RCLICK:
        // The menu's commands need a channel, so it opens only with a row selected, at the
        // cursor's screen position.
        if (m_list.SelectedRow() >= 0) {
            CPoint ptCursor;
            ::GetCursorPos(&ptCursor);
            PopMenu(ptCursor);
        }
        return TRUE;
    default: return CFindResultPageDlg::OnNotify(wParam, lParam, pResult);
    }
}
