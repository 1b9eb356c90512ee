/*
 * Runs the right pane of a discussion group's window, which shows either a tab with the member
 * list or a chat records view in its place. The owner and group id must be set before the dialog
 * is created, because initialisation hands both to the list. Rows are appended with a text and a
 * head image, later changes find them again by user id, and the own row takes its data from the
 * logged-on character instead of the relation manager. Closing, sending and resizing are passed on
 * to the owner window.
 */
#include "IM/DiscussGroup/MutliChatRightDlg.h"

#include "IM/ChatBase/ChatMainBaseDlg.h"
#include "IM/ChatBase/ChatRecordPages.h"
#include "IM/DiscussGroup/DiscussGroupIds.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>

BEGIN_MESSAGE_MAP(CMutliChatRightDlg, CDialog)
    ON_WM_SIZE()
    ON_MESSAGE(CMutliChatRightDlg::WM_PANE_CLOSE, OnCloseRequest)
    ON_MESSAGE(CMutliChatRightDlg::WM_PANE_SEND, OnSendRequest)
END_MESSAGE_MAP()

namespace {
const int kCell = 0;
const int kTabButtonHeight = 20;
// Kept in the argument order of SetTabImages, which takes them by position, so sorting the ids
// would assign the wrong images.
const UINT kTabImages[9] = {269, 272, 275, 271, 274, 277, 270, 273, 276};
const uint16_t kBlockedPresent = 8;
const uint16_t kBlockedAbsent = 9;
const size_t kNameBytes = 33;
// The context bit of a key message: Alt is held.
const LPARAM kAltDown = 1 << 29;

using im_context::Me;

// Looked up afresh on each call, so no group pointer is kept between events. Null when the
// relation manager or the group is absent, which callers must test.
CDiscussGroup* GroupOf(uint32_t dwGroupID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations ? pRelations->GetDiscussGroup(dwGroupID) : nullptr;
}

// "name(id)": the shown name, or the id when there is none.
std::wstring MemberText(uint32_t dwUserID)
{
    // With no shown name, user 1001 reads "1001(1001)".
    std::wstring name = CNameStringHelper::GetUIShowName(dwUserID);
    if (name.empty())
        name = std::to_wstring(dwUserID);
    return name + L"(" + std::to_wstring(dwUserID) + L")";
}

std::wstring OwnText(const CMainCharacter& self)
{
    std::wstring name = appFieldToWide(self.m_nickName, kNameBytes, CP_OEMCP);
    if (name.empty())
        name = std::to_wstring(self.m_id);
    return name + L"(" + std::to_wstring(self.m_id) + L")";
}

// Invisible counts as absent, just like offline.
bool IsAbsent(uint16_t wState)
{
    return wState == IMSTATE_OFFLINE || wState == IMSTATE_INVISIBLE;
}
} // namespace

CMutliChatRightDlg::CMutliChatRightDlg() : CDialog(IDD, nullptr) {}

CMutliChatRightDlg::~CMutliChatRightDlg() = default;

BOOL CMutliChatRightDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs.Create(this, IDC_DISGRP_TABS, CRect(0, 0, 0, 0));
    m_tabs.m_nButtonHeight = kTabButtonHeight;
    const UINT* ids = kTabImages;
    m_tabs.SetTabImages(g_AppResources.hVeneer, ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7], ids[8]);
    // Owner, group id and row height are in place before the list's window exists.
    m_userList.m_pMainWnd = m_pOwner;
    m_userList.m_dwGroupID = m_dwGroupID;
    m_userList.m_nRowHeight = kRowHeight;
    m_userList.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 0, 0), this, IDC_DISGRP_USER_LIST);
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
        m_userList.m_pImageList = pHeads->GetUserHeadList25();
    stCOLUMN column;
    column.strText = L"成员列表";
    column.nWidth = kColumnWidth;
    column.nPosition = kCell;
    column.nType = CFreeFlexBaseItem::KIND_IMAGE_TEXT;
    m_userList.InsertColumn(&column);
    m_tabs.InsertTab(&m_userList, L"成员列表", 0, 0, true);
    CRect rc;
    GetClientRect(&rc);
    // The tabs and the list were created with empty rectangles; this gives them their first real
    // size.
    Place(rc.Width(), rc.Height());
    return TRUE;
}

BOOL CMutliChatRightDlg::PreTranslateMessage(MSG* pMsg)
{
    // Caught before the dialog's own key handling. wParam holds a virtual key code, so the capital
    // letters match whatever the Shift state. Returning TRUE stops the key from being processed
    // further.
    if (pMsg->message == WM_SYSKEYDOWN && (pMsg->wParam == 'S' || pMsg->wParam == 'C') && (pMsg->lParam & kAltDown)) {
        SendMessage(pMsg->wParam == 'S' ? WM_PANE_SEND : WM_PANE_CLOSE);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// Does not call the base class, which would end this dialog alone; Esc goes to the owner as a
// request to close the chat.
void CMutliChatRightDlg::OnCancel()
{
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->OnCloseChat();
}

void CMutliChatRightDlg::Place(int cx, int cy)
{
    // Leaves a one-pixel border: 300 by 400 gives (1, 1, 299, 399). The lower bound of 1 keeps the
    // rectangle from inverting at tiny sizes, so a width of 0 gives an empty one.
    const CRect inner(1, 1, std::max(1, cx - 1), std::max(1, cy - 1));
    if (m_tabs.m_hWnd)
        m_tabs.MoveWindow(&inner);
    if (IsRecordsShown())
        m_pRecords->MoveWindow(&inner);
}

void CMutliChatRightDlg::OnSize(UINT, int cx, int cy)
{
    Place(cx, cy);
}

LRESULT CMutliChatRightDlg::OnCloseRequest(WPARAM, LPARAM)
{
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->Close(1);
    return 0;
}

LRESULT CMutliChatRightDlg::OnSendRequest(WPARAM, LPARAM)
{
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->SendMsg();
    return 0;
}

// -- rows ------------------------------------------------------------------------------
uint16_t CMutliChatRightDlg::HeadStateOf(uint32_t dwUserID, uint16_t wState) const
{
    const CDiscussGroup* pGroup = GroupOf(m_dwGroupID);
    if (!pGroup || !pGroup->HasUser(dwUserID))
        return wState;
    return IsAbsent(wState) ? kBlockedAbsent : kBlockedPresent;
}

void CMutliChatRightDlg::SetRowHead(int nRow, uint32_t dwUserID, uint16_t wHeadState)
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    m_userList.SetItemImage(nRow, kCell, pHeads ? pHeads->GetUserHeadIndex(dwUserID, wHeadState) : 0, 0);
}

// Does not look for an existing row, so a second call with the same id adds a second row. A
// negative result means nothing was inserted or filled.
int CMutliChatRightDlg::AppendRow(uint32_t dwUserID, const std::wstring& text, uint16_t wHeadState)
{
    const int nRow = m_userList.InsertItem(m_userList.CreateItem(CFreeFlexBaseItem::KIND_IMAGE_TEXT), -1, kCell);
    if (nRow < 0)
        return nRow;
    m_userList.SetItemData(nRow, dwUserID, kCell);
    m_userList.SetItemText(nRow, kCell, text.c_str(), 0);
    SetRowHead(nRow, dwUserID, wHeadState);
    return nRow;
}

void CMutliChatRightDlg::AddMainCharToList()
{
    const CMainCharacter* pSelf = Me();
    if (!pSelf || !m_userList.m_hWnd)
        return;
    // The own state is used directly, without HeadStateOf.
    AppendRow(pSelf->m_id, OwnText(*pSelf), pSelf->m_state);
    m_userList.Sort();
}

void CMutliChatRightDlg::AddUserToList(const CIMUser& user, bool bSort)
{
    const CMainCharacter* pSelf = Me();
    // The own row comes from AddMainCharToList, so it is skipped here. Passing bSort as false lets
    // a caller add many users and sort once.
    if ((pSelf && user.m_id == pSelf->m_id) || !m_userList.m_hWnd)
        return;
    AppendRow(user.m_id, MemberText(user.m_id), HeadStateOf(user.m_id, user.m_state));
    if (bSort)
        m_userList.Sort();
}

void CMutliChatRightDlg::UpdateUserName(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (!pRelations || !pRelations->GetUser(dwUserID))
        return;
    const std::wstring text = MemberText(dwUserID);
    // Runs through to the end without stopping at a match, so duplicate rows are renamed too. The
    // list is not sorted again here.
    for (int nRow = 0; nRow < m_userList.GetItemCount(); ++nRow) {
        if (m_userList.UserAt(nRow) == dwUserID)
            m_userList.SetItemText(nRow, kCell, text.c_str(), 0);
    }
    m_userList.Invalidate(FALSE);
}

void CMutliChatRightDlg::RefreshMemberRow(int nRow)
{
    const uint32_t dwUserID = m_userList.UserAt(nRow);
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    const CIMUser* pUser = pRelations ? pRelations->GetUser(dwUserID) : nullptr;
    // A user unknown to the relation manager is treated as offline.
    SetRowHead(nRow, dwUserID, HeadStateOf(dwUserID, pUser ? pUser->m_state : static_cast<uint16_t>(IMSTATE_OFFLINE)));
}

// The own row takes the new state from the argument. Other rows are refreshed only on going
// offline, from the states the relation manager holds at that moment. Sorting waits until after
// the loop, since moving rows during it could skip some.
void CMutliChatRightDlg::OnMainCharStateChange(uint16_t wOldState, uint16_t wNewState)
{
    const CMainCharacter* pSelf = Me();
    if (wOldState == wNewState || !pSelf || !GroupOf(m_dwGroupID))
        return;
    const bool bWentOffline = wNewState == IMSTATE_OFFLINE;
    for (int nRow = 0; nRow < m_userList.GetItemCount(); ++nRow) {
        if (m_userList.UserAt(nRow) == pSelf->m_id)
            SetRowHead(nRow, pSelf->m_id, wNewState);
        else if (bWentOffline)
            RefreshMemberRow(nRow);
    }
    m_userList.Sort();
}

void CMutliChatRightDlg::UpdateMainCharInfo()
{
    const CMainCharacter* pSelf = Me();
    const int nRow = pSelf ? m_userList.LastRowOf(pSelf->m_id) : -1;
    // The own row is expected to exist already; with no logged-on character or no such row,
    // nothing is changed.
    if (!WY_CHECK(nRow >= 0, "0"))
        return;
    m_userList.SetItemText(nRow, kCell, OwnText(*pSelf).c_str(), 0);
    SetRowHead(nRow, pSelf->m_id, pSelf->m_state);
    m_userList.Sort();
}

void CMutliChatRightDlg::SetMemberTitle(const std::wstring& title)
{
    if (m_tabs.m_vecTabs.empty())
        return;
    m_tabs.m_vecTabs[0]->strLabel = title.c_str();
    // The label is stored even before the tab window exists; only the layout and repainting need
    // the window.
    if (m_tabs.m_hWnd) {
        m_tabs.RecalcLayout(false);
        m_tabs.InvalidateTab(0);
    }
}

std::wstring CMutliChatRightDlg::GetMemberTitle() const
{
    return m_tabs.m_vecTabs.empty() ? std::wstring() : std::wstring(static_cast<const wchar_t*>(m_tabs.m_vecTabs[0]->strLabel));
}

// -- the records view ---------------------------------------------------------------------
void CMutliChatRightDlg::ResizeOwner(int nBy)
{
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->ResizeBy(nBy);
}

void CMutliChatRightDlg::ShowMembers(bool bShow)
{
    m_tabs.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    m_userList.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// Toggles between members and records.
void CMutliChatRightDlg::SwitchRecordView()
{
    if (IsRecordsShown()) {
        m_pRecords->ShowWindow(SW_HIDE);
        m_pRecords->DestroyWindow();
        // The view is released before the owner shrinks, so the resize that follows lays out the
        // tabs alone.
        m_pRecords.reset();
        ResizeOwner(-kRecordsGrowth);
        ShowMembers(true);
        return;
    }
    m_pRecords = std::make_unique<CWebChatRecordDlg>();
    // On failure the members stay visible and the owner keeps its width.
    if (!m_pRecords->Create(this)) {
        m_pRecords.reset();
        return;
    }
    ShowMembers(false);
    CRect rc;
    GetClientRect(&rc);
    Place(rc.Width(), rc.Height());
    m_pRecords->ShowWindow(SW_SHOW);
    // A hidden right pane is opened through the owner instead of widening the window; an already
    // visible one grows by kRecordsGrowth, the amount taken back on closing.
    if (m_pOwner && !m_pOwner->m_bRightPaneShown)
        m_pOwner->SwitchRightDlg();
    else
        ResizeOwner(kRecordsGrowth);
    m_pRecords->LoadConversation(CChatRecordPages::TYPE_DISCUSSGROUP, m_dwGroupID);
    m_pRecords->SetInputEdit(m_pInput);
    m_pRecords->RefreshSkin();
}
