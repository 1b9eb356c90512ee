/*
 * Shows a user's guilds in a list, with an optional nickname box above it. OnRecvUnionList fills
 * the list and sets whose it is, which decides through IsOwnList whether the nickname can be
 * edited and the resident guild changed or a guild left. Menu picks and double clicks end in
 * OnUnionCommand, which works on the selected row. Changing the resident guild or leaving one only
 * sends a command; the rows themselves change in OnRecvUnionList, OnExitGuild and
 * SetResidentGuild.
 */
#include "IM/VoiceChannel/Personal/ChannelUnionInfo.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinMenu.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Panel/ChannelTreeMenus.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Personal/ChannelNickName.h"
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/GuildRequestCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <vector>

namespace {
const COLORREF kFrame = RGB(200, 233, 242);
// The box counts characters, the stored field bytes: 16 two-byte characters come to the 32 bytes
// that ChannelNickBytes keeps.
const int kNickChars = 16;
const size_t kGuildNameBytes = 40;

using im_context::MyID;
} // namespace

std::unique_ptr<IChannelUnionPage> MakeChannelUnionPage()
{
    return std::make_unique<CChannelUnionInfo>();
}

BEGIN_MESSAGE_MAP(CChannelUnionInfo, CChannelSetPageDlg)
    ON_WM_SIZE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CChannelUnionInfo::DoDataExchange(CDataExchange* pDX)
{
    CChannelSetPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UNION_NICK_LABEL, m_lblNick);
    DDX_Control(pDX, IDC_UNION_NICK, m_edtNick);
}

BOOL CChannelUnionInfo::OnInitDialog()
{
    // The base call comes first: its data exchange binds the label and the box, which the lines
    // below already use.
    CChannelSetPageDlg::OnInitDialog();
    m_lblNick.m_crBack = BackColour();
    m_lblNick.m_pFont = g_pDefaultFont;
    m_edtNick.UseDefaultImages();
    if (g_pDefaultFont)
        m_edtNick.SetFont(g_pDefaultFont);
    m_edtNick.SetLimitChars(kNickChars);
    m_lblNick.ShowWindow(SW_HIDE);
    m_edtNick.ShowWindow(SW_HIDE);
    // The list is created here and not bound from the template, so a size or paint message that
    // comes earlier finds no list window; OnSize and OnPaint test for that.
    m_list.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(15, 10, 365, 338), this, IDC_UNION_LIST);
    m_list.InitColumns();
    DropOwnNotices();
    return TRUE;
}

// -- layout and painting -----------------------------------------------------------------

void CChannelUnionInfo::OnSize(UINT, int cx, int cy)
{
    if (cx == 0 || cy == 0 || !m_list.GetSafeHwnd())
        return;
    if (m_bNickShown) {
        m_lblNick.MoveWindow(15, 12, 80, 15);
        m_edtNick.MoveWindow(15, 28, 361, 20);
        m_list.MoveWindow(16, 60, 359, 280);
    } else {
        // In a client area of 380 × 348 the list gets 350 × 320, which leaves 14 pixels at the
        // right and 15 at the bottom for the frame and margin.
        m_list.MoveWindow(16, 13, cx - 30, cy - 28);
    }
    // The frame around the list is drawn by the page, so moving the list alone would leave it at
    // the old place.
    Invalidate();
}

void CChannelUnionInfo::ShowNickName()
{
    // Set even without a window; from then on OnSize keeps the room for the nickname box above the
    // list.
    m_bNickShown = true;
    if (!GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    m_lblNick.MoveWindow(15, 10, 80, 15);
    m_edtNick.MoveWindow(15, 27, rc.Width() - 30, 20);
    // The list starts at 60 and is 70 shorter than the client area, so 10 pixels stay free below
    // it: at height 400 it ends at 390.
    m_list.MoveWindow(15, 60, rc.Width() - 30, rc.Height() - 70);
    m_lblNick.ShowWindow(SW_SHOW);
    m_edtNick.ShowWindow(SW_SHOW);
    Invalidate();
}

void CChannelUnionInfo::OnPaint()
{
    // Constructed before the early return, because it validates the update region; without it
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_list.GetSafeHwnd())
        return;
    CRect rc;
    // The frame follows the list's real position, so it fits both layouts. One pixel of inflation
    // puts it just outside the list window, which would otherwise cover it.
    m_list.GetWindowRect(&rc);
    ScreenToClient(&rc);
    rc.InflateRect(1, 1);
    CBrush frame(CFreeUIHelper::ColorizeColor(kFrame));
    dc.FrameRect(&rc, &frame);
}

// -- the nickname box ----------------------------------------------------------------------

void CChannelUnionInfo::SetNickName(const char* pszNickName)
{
    if (!pszNickName || !m_edtNick.GetSafeHwnd())
        return;
    m_edtNick.SetWindowText(appAnsiToWide(pszNickName, CP_OEMCP).c_str());
    DropOwnNotices();
}

bool CChannelUnionInfo::CheckResult()
{
    if (!m_edtNick.GetSafeHwnd() || !TextOf(m_edtNick).empty())
        return true;
    ShowTip(IDC_UNION_NICK, L"频道昵称不能为空！");
    return false;
}

void CChannelUnionInfo::SaveResult()
{
    // An unchanged nickname ends in CommitChannelNickName without being sent.
    if (m_edtNick.GetSafeHwnd())
        CommitChannelNickName(ChannelNickBytes(TextOf(m_edtNick)));
}

// -- the list ------------------------------------------------------------------------------

bool CChannelUnionInfo::IsOwnList() const
{
    // User ID 0 stands for nobody and is not taken as the own list, even if MyID() were 0 as well.
    return m_dwUserID != 0 && m_dwUserID == MyID();
}

void CChannelUnionInfo::StoreResident(uint64_t qwChannelID, const std::string& name)
{
    if (IsOwnList()) {
        if (CMainCharacter* pMe = CMainCharacter::GetSingleton())
            pMe->SetResidentGuild(name.c_str(), qwChannelID);
        return;
    }
    // Another user's resident guild is kept on his record in the relation manager; if he has none
    // there, it is dropped.
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (CIMUser* pUser = pRelation ? pRelation->GetUser(m_dwUserID) : nullptr)
        pUser->SetResidentGuild(name.c_str(), qwChannelID);
}

void CChannelUnionInfo::OnRecvUnionList(const void* pRecord, size_t nLen)
{
    CRecordReader in(pRecord, nLen);
    stGuildListHead head;
    // The count is checked against the record's length before it sizes the vector. A record that
    // fails returns here, with the old list and user still in place.
    if (!pRecord || !in.Read(head) || !in.Fits(head.wCount, sizeof(stGuildListEntry))) {
        in.Reject("13/148 guild list");
        return;
    }
    std::vector<stGuildListEntry> entries(head.wCount);
    for (stGuildListEntry& entry : entries) {
        in.Read(entry);
        // A name that fills its whole field has no terminator and is used as a C string below, so
        // the last byte is given up for one.
        entry.szName[sizeof(entry.szName) - 1] = 0;
    }
    if (m_list.GetSafeHwnd())
        m_list.DeleteAllItems();
    // Stored before the lines below, since IsOwnList and StoreResident both go by it.
    m_dwUserID = head.dwUserID;
    m_qwResident = head.qwResidentGuild;
    if (m_edtNick.GetSafeHwnd())
        m_edtNick.SetReadOnly(!IsOwnList());
    if (head.qwResidentGuild == 0 && IsOwnList())
        CMainCharacter::GetSingleton()->SetResidentGuild("", 0);
    for (const stGuildListEntry& entry : entries) {
        // The resident guild's name comes only from its entry in the list, so it is stored while
        // walking the entries, even when the list window does not exist yet.
        const bool bResident = entry.qwChannelID == head.qwResidentGuild;
        if (bResident)
            StoreResident(entry.qwChannelID, entry.szName);
        if (m_list.GetSafeHwnd())
            m_list.AddGuild(entry.qwChannelID, appAnsiToWide(entry.szName, CP_OEMCP), entry.byRole, bResident, m_byIconSet);
    }
    if (m_list.GetSafeHwnd())
        m_list.SortByRole();
}

void CChannelUnionInfo::OnExitGuild(uint64_t qwChannelID)
{
    // Without a list window, or with a channel that is not in the list, the row is -1 and nothing
    // happens.
    const int nRow = m_list.GetSafeHwnd() ? m_list.FindChannel(qwChannelID) : -1;
    if (nRow >= 0)
        m_list.DeleteItem(nRow);
}

void CChannelUnionInfo::SetResidentGuild(uint64_t qwChannelID)
{
    if (!m_list.GetSafeHwnd())
        return;
    m_qwResident = qwChannelID;
    // The loop goes through all rows without stopping at the match, because the former resident
    // row has to lose its mark too. The main character takes the new name and ID only when a row
    // matches, as the name is read from that row.
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        const bool bResident = m_list.RowChannel(i) == qwChannelID;
        m_list.MarkResident(i, bResident);
        if (!bResident)
            continue;
        const CString name = m_list.GetItemText(i, CChannelUnionList::COL_NAME);
        if (CMainCharacter* pMe = CMainCharacter::GetSingleton())
            pMe->SetResidentGuild(appWideToAnsiCut(name.GetString(), kGuildNameBytes, CP_OEMCP).c_str(), qwChannelID);
    }
    m_list.Invalidate(FALSE);
}

// -- the menu ------------------------------------------------------------------------------

int CChannelUnionInfo::SelectedRow()
{
    // Callers must test for -1 before passing the row on to the list.
    if (!m_list.GetSafeHwnd())
        return -1;
    CFreeFlexListCtrl::POSITION pos = m_list.GetFirstSelectedItemPosition();
    return pos ? m_list.GetNextSelectedItem(pos) : -1;
}

bool CChannelUnionInfo::CanSetResident(int nRow)
{
    return IsOwnList() && !m_list.IsResidentRow(nRow);
}

bool CChannelUnionInfo::CanLeave(int nRow)
{
    // Rows with role 1 can't be left, whoever's list it is.
    return IsOwnList() && m_list.RowRole(nRow) != 1;
}

void CChannelUnionInfo::OpenMenu(POINT ptScreen)
{
    const int nRow = SelectedRow();
    if (nRow < 0)
        return;
    m_list.SetCurSel(nRow);
    CSkinMenu menu;
    if (!menu.LoadMenu(IDR_CHANNEL_UNION_MENU))
        return;
    menu.EnableItem(ID_UNION_SET_RESIDENT, !CanSetResident(nRow));
    menu.EnableItem(ID_UNION_EXIT, !CanLeave(nRow));
    CMenu* pPopup = menu.GetSubMenu(0);
    // TPM_RETURNCMD makes the call return the picked ID instead of posting WM_COMMAND, so it is
    // handed on here; 0 means the menu was dismissed.
    const UINT nID = pPopup ? pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, this) : 0;
    if (nID)
        OnUnionCommand(nID);
}

BOOL CChannelUnionInfo::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && pHeader->idFrom == IDC_UNION_LIST) {
        if (pHeader->code == NM_RCLICK) {
            // Screen coordinates, as TrackPopupMenu expects them.
            POINT pt;
            ::GetCursorPos(&pt);
            OpenMenu(pt);
            return TRUE;
        }
        if (pHeader->code == NM_DBLCLK) {
            OnUnionCommand(ID_UNION_ENTER);
            return TRUE;
        }
    }
    return CChannelSetPageDlg::OnNotify(wParam, lParam, pResult);
}

void CChannelUnionInfo::OnUnionCommand(UINT nID)
{
    const int nRow = SelectedRow();
    if (nRow < 0)
        return;
    const uint64_t qwChannelID = m_list.RowChannel(nRow);
    switch (nID) {
    case ID_UNION_ENTER: EnterVoiceChannel(qwChannelID, 0); return;
    case ID_UNION_SEE_INFO:
        if (CMainVoiceChannel::GetSingleton())
            RequestChannelInfo(qwChannelID, m_pNet);
        return;
    case ID_UNION_SET_RESIDENT:
        // The condition is tested here again, so the command does not depend on the state the menu
        // showed; leaving does the same.
        if (CanSetResident(nRow))
            SetResidentRow(nRow);
        return;
    case ID_UNION_EXIT:
        if (CanLeave(nRow))
            LeaveGuild(nRow);
        return;
    default: return;
    }
}

bool CChannelUnionInfo::Ask(const wchar_t* pszText)
{
    // Anything but OK, closing the box included, counts as a refusal.
    return SysMsgBox(pszText, this, 2, L"Vorna提示", CSysMsgDlg::BUTTONS_OK_CANCEL) == IDOK;
}

void CChannelUnionInfo::Send(const stNullUserCmd& cmd, int nLen)
{
    // The page's own connection goes first, then the shared one; with neither the command is
    // dropped without notice. The length is passed in because sizeof(cmd) here would give only the
    // base part.
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(&cmd, nLen);
}

void CChannelUnionInfo::SetResidentRow(int nRow)
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // The question about lost contributions comes only when a resident guild is already set; the
    // first choice is sent at once.
    if (pMe && pMe->m_guildID != 0 && !Ask(L"如果更换常驻公会，您在原常驻公会的会员贡献将清空，您确定要更换？"))
        return;
    stResidentGuildCmd cmd;
    cmd.qwChannelID = m_list.RowChannel(nRow);
    Send(cmd, sizeof(cmd));
}

void CChannelUnionInfo::LeaveGuild(int nRow)
{
    // Only leaving the resident guild asks first; the other guilds are left without a question.
    if (m_list.IsResidentRow(nRow) && !Ask(L"如果退出常驻公会，您在原常驻公会的会员贡献将清空，您确定要退出？"))
        return;
    stLeaveGuildCmd cmd;
    cmd.qwChannelID = m_list.RowChannel(nRow);
    Send(cmd, sizeof(cmd));
}
