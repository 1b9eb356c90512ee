/*
 * Keeps a tab window, a member pane and an optional records view inside one child dialog, all
 * positioned by Place. OnInitDialog passes the flock id and owner on to the member list, so both
 * fields must be set before the dialog is created. The two Update methods write straight into the
 * rows of that list and its header, finding a user by the data word of the member cell. Send and
 * close arrive as messages, from this dialog's own keys or from the member pane, and end in calls
 * on the owner. Opening or closing the records view swaps the visible children and has the owner
 * resized.
 */
#include "IM/Flock/Chat/FlockChatRightDlg.h"

#include "IM/ChatBase/ChatMainBaseDlg.h"
#include "IM/ChatBase/ChatRecordPages.h"
#include "IM/Flock/FlockIds.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cstdio>

BEGIN_MESSAGE_MAP(CFlockChatRightDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(CFlockChatRightDlg::WM_PANE_CLOSE, OnCloseRequest)
    ON_MESSAGE(CFlockChatRightDlg::WM_PANE_SEND, OnSendRequest)
END_MESSAGE_MAP()

namespace {
const int kTabButtonHeight = 20;
const UINT kTabImages[9] = {269, 272, 275, 271, 274, 277, 270, 273, 276};
const uint16_t kStateOffline = 1;
const uint16_t kStateInvisible = 2;

// Null stands both for a missing relation manager and for an unknown flock, so callers need just
// one check.
CFlock* FindFlock(uint32_t dwFlockID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations ? pRelations->GetFlock(dwFlockID) : nullptr;
}

using im_context::MyID;

// The user of a member-list row, from its member cell's data word.
uint32_t RowUser(CWyFlockUserListCtrl& list, int nRow)
{
    return static_cast<uint32_t>(list.GetItemData(nRow, CWyFlockUserListCtrl::COLUMN_MEMBER));
}
} // namespace

CFlockChatRightDlg::CFlockChatRightDlg() : CDialog(IDD, nullptr) {}

CFlockChatRightDlg::~CFlockChatRightDlg() = default;

BOOL CFlockChatRightDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs.Create(this, IDC_FLOCK_TABS, CRect(0, 0, 0, 0));
    m_tabs.m_nButtonHeight = kTabButtonHeight;
    const UINT* ids = kTabImages;
    m_tabs.SetTabImages(g_AppResources.hVeneer, ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7], ids[8]);
    // These fields are set before Create because the list's own handlers read them: the id finds
    // the flock, and m_pActualParent receives the member menu's commands, so they go to the chat
    // window and not to this pane.
    m_members.m_userList.m_dwFlockID = m_dwFlockID;
    m_members.m_userList.m_pActualParent = m_pOwner;
    m_members.Create(CFlockChatUserList::IDD, this);
    m_members.ShowWindow(SW_SHOW);
    m_announcement.CreatePage(&m_tabs, IDC_FLOCK_ANNOUNCEMENT);
    m_tabs.InsertTab(&m_announcement, L" 群公告", 0, 0, true);
    m_tabs.SetActiveTab(0);
    CRect rc;
    GetClientRect(&rc);
    // The tab window was created with an empty rectangle, and a WM_SIZE that came before the
    // children existed passed them by. This call gives them their first real size.
    Place(rc.Width(), rc.Height());
    // The list takes its columns from the width it has by now.
    m_members.m_userList.InitList();
    return TRUE;
}

BOOL CFlockChatRightDlg::PreTranslateMessage(MSG* pMsg)
{
    // Caught before dialog processing and swallowed, so the dialog does not treat the key as a
    // mnemonic. The messages go through this window's own map, where the same requests from the
    // member pane also arrive.
    if (pMsg->message == WM_SYSKEYDOWN && (pMsg->wParam == 'S' || pMsg->wParam == 'C')) {
        SendMessage(pMsg->wParam == 'S' ? WM_PANE_SEND : WM_PANE_CLOSE);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

int CFlockChatRightDlg::GetPaneWidth() const
{
    return IsRecordsShown() ? kRecordsPaneWidth : kPaneWidth;
}

void CFlockChatRightDlg::Place(int cx, int cy)
{
    // Leaves the one-pixel frame that OnPaint draws uncovered. The lower bound of 1 keeps the size
    // from going negative: cx = 0 gives left 1 and right 1, a width of 0. With cy = 300 the inner
    // height is 298, of which the tabs take 170 and the members the remaining 128.
    const CRect inner(1, 1, std::max(1, cx - 1), std::max(1, cy - 1));
    if (m_tabs.m_hWnd)
        m_tabs.MoveWindow(inner.left, inner.top, inner.Width(), std::min<int>(kTabsHeight, inner.Height()));
    if (m_members.m_hWnd)
        m_members.MoveWindow(inner.left, inner.top + kTabsHeight, inner.Width(), std::max(0, inner.Height() - kTabsHeight));
    if (IsRecordsShown())
        m_pRecords->MoveWindow(inner.left, inner.top, inner.Width(), inner.Height());
}

void CFlockChatRightDlg::OnSize(UINT, int cx, int cy)
{
    Place(cx, cy);
}

// Reports the background as erased, since OnPaint fills the whole client area itself; erasing
// first would add flicker.
BOOL CFlockChatRightDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CFlockChatRightDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    CBrush frame(kFrame);
    dc.FrameRect(&rc, &frame);
}

// -- the member list ------------------------------------------------------------------
void CFlockChatRightDlg::UpdateUserName(uint32_t dwUserID)
{
    const CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    const stFlockUser* pMember = pFlock->GetMember(dwUserID);
    if (!WY_CHECK(pMember, "pUser"))
        return;
    // A member without a name is shown by his number twice, as in 12345(12345).
    // CWyFlockUserListCtrl::SetUserItem builds the same text, so the two must change together.
    std::wstring name = CNameStringHelper::GetFlockMemberShowName(*pMember);
    if (name.empty())
        name = std::to_wstring(dwUserID);
    const std::wstring text = name + L"(" + std::to_wstring(dwUserID) + L")";
    CWyFlockUserListCtrl& list = m_members.m_userList;
    for (int nRow = 0; nRow < list.GetItemCount(); ++nRow) {
        if (RowUser(list, nRow) == dwUserID)
            list.SetItemText(nRow, CWyFlockUserListCtrl::COLUMN_MEMBER, text.c_str(), 0);
    }
}

void CFlockChatRightDlg::UpdateUserOnlineStatus()
{
    const CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    CWyFlockUserListCtrl& list = m_members.m_userList;
    const uint32_t dwOwn = MyID();
    unsigned nOnline = 0;
    // Runs from the last row up because DeleteItem moves the later rows down by one index;
    // counting upwards would skip the row after a deleted one.
    for (int nRow = list.GetItemCount() - 1; nRow >= 0; --nRow) {
        const uint32_t dwUserID = RowUser(list, nRow);
        if (!pFlock->HasUser(dwUserID)) {
            list.DeleteItem(nRow);
            continue;
        }
        const CIMUser* pUser = pFlock->GetUser(dwUserID);
        const uint16_t wState = pUser ? pUser->m_state : kStateOffline;
        // With rows for a departed member, one offline, one online, another user invisible and the
        // own user invisible, the first row is deleted and two of the others count, so the header
        // reads (2/4).
        if ((wState != kStateOffline && wState != kStateInvisible) || (dwUserID == dwOwn && wState == kStateInvisible))
            ++nOnline;
    }
    // The member pane puts the header's leading blank itself.
    wchar_t szHeader[64] = {};
    swprintf(szHeader, 64, L"成员列表(%u/%u)", nOnline, static_cast<unsigned>(list.GetItemCount()));
    m_members.SetHeaderText(szHeader);
}

// -- the records view ------------------------------------------------------------------------
void CFlockChatRightDlg::GrowOwner(int nBy)
{
    if (!m_pOwner || !m_pOwner->m_hWnd)
        return;
    // A maximized window cannot get wider, so it only divides its present width anew.
    if (m_pOwner->IsZoomed()) {
        m_pOwner->ReLayOut();
        return;
    }
    CRect rc;
    m_pOwner->GetWindowRect(&rc);
    m_pOwner->SetWindowPos(nullptr, 0, 0, rc.Width() + nBy, rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pOwner->ReLayOut();
}

void CFlockChatRightDlg::ShowPanes(bool bShow)
{
    const int nShow = bShow ? SW_SHOW : SW_HIDE;
    m_tabs.ShowWindow(nShow);
    m_members.ShowWindow(nShow);
    m_announcement.ShowWindow(nShow);
}

void CFlockChatRightDlg::ToggleChatRecordView()
{
    if (IsRecordsShown()) {
        m_pRecords->ShowWindow(SW_HIDE);
        // The window is destroyed before its object is released. Both happen before GrowOwner, so
        // GetPaneWidth already answers 190 when the owner lays itself out.
        m_pRecords->DestroyWindow();
        m_pRecords.reset();
        GrowOwner(-kRecordsGrowth);
        ShowPanes(true);
        return;
    }
    m_pRecords.reset(new CWebChatRecordDlg);
    // The other panes are still visible here, so a failed creation leaves the pane as it was.
    if (!m_pRecords->Create(this)) {
        m_pRecords.reset();
        return;
    }
    ShowPanes(false);
    CRect rc;
    GetClientRect(&rc);
    // Place moves the records view only once its window exists, and no WM_SIZE need follow its
    // creation, so it is positioned explicitly before it is shown.
    Place(rc.Width(), rc.Height());
    m_pRecords->ShowWindow(SW_SHOW);
    // An open pane needs just the extra 160 pixels, the difference between 350 and 190. A closed
    // one is opened through the owner's switch instead.
    if (m_pOwner && m_pOwner->m_bRightPaneShown)
        GrowOwner(kRecordsGrowth);
    else if (m_pOwner)
        m_pOwner->SwitchRightDlg();
    const int nKind = m_pOwner && m_pOwner->GetChatType() == 2 ? CChatRecordPages::TYPE_DISCUSSGROUP : CChatRecordPages::TYPE_FLOCK;
    m_pRecords->LoadConversation(nKind, m_dwFlockID);
    m_pRecords->SetInputEdit(m_pInput);
    m_pRecords->RefreshSkin();
}

void CFlockChatRightDlg::TakeScheme(const CColourChange& change)
{
    ColourSkinnedChildren(*this, change);
    Invalidate();
}

LRESULT CFlockChatRightDlg::OnCloseRequest(WPARAM, LPARAM)
{
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->Close(1);
    return 0;
}

LRESULT CFlockChatRightDlg::OnSendRequest(WPARAM, LPARAM)
{
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->SendMsg();
    return 0;
}
