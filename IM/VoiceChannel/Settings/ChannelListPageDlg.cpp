/*
 * Lays out and frames the list of a settings page, and routes a role list's notifications to
 * sorting, the menu or the double-click hook. The derived page supplies the list through List or
 * RoleList and must create its window before layout or painting has an effect. For a menu, the
 * page's PopMenu can use MenuTarget to gather the facts about the row and TrackRoleMenu to show
 * the result through the host.
 */
#include "IM/VoiceChannel/Settings/ChannelListPageDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinMenu.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Settings/ChannelListPageRules.h"
#include "IM/VoiceChannel/Settings/ChannelRoleList.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"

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
    // Leaves 15 pixels on both sides: a page 400 wide gets a list from 15 to 385.
    List().MoveWindow(15, nTop, cx - 30, cy - nLessHeight);
    // The frame is painted by the page outside the list's window, so moving the list alone would
    // leave the old frame behind.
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
    // Centring example: a control 80 wide on a page 400 wide starts at 160.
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
    // Constructed before the early return, because it validates the update region; without that
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!List().GetSafeHwnd())
        return;
    CRect rc;
    List().GetWindowRect(&rc);
    ScreenToClient(&rc);
    rc.InflateRect(1, 1);
    const COLORREF clr = CFreeUIHelper::ColorizeColor(kFrame);
    dc.Draw3dRect(&rc, clr, clr);
}

// -- the role pages ------------------------------------------------------------------

CFreeFlexListCtrl& CChannelRolePageDlg::List()
{
    return RoleList();
}

bool CChannelRolePageDlg::MenuTarget(stListMenuTarget& target)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pModel) {
        appAssertReleaseReport("pVoiceChannel", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    const ChannelMember* pMe = pModel->GetMyMember();
    const int nRow = RoleList().FirstSelectedRow();
    if (!pMe || pModel->IsViewerRestricted(pMe) || nRow < 0)
        return false;
    RoleList().SetCurSel(nRow);
    // This is the model's own member record, not a copy, so the target should not outlive the menu
    // it is built for.
    target.pMe = pMe;
    target.dwUserID = RoleList().RowUser(nRow);
    target.byRole = RoleList().RowRole(nRow);
    target.bPresent = pModel->FindMember(target.dwUserID) != nullptr;
    return true;
}

void CChannelRolePageDlg::TrackRoleMenu(UINT nMenu, const UINT (&icons)[4][2], const stMenuLook& look)
{
    CSkinMenu menu;
    if (!menu.LoadMenu(nMenu))
        return;
    for (const auto& icon : icons)
        menu.SetItemIcon(static_cast<int>(icon[0]), g_AppResources.hPixbank, icon[1]);
    CChannelMemberTree::ApplyLook(menu, look);
    POINT pt;
    ::GetCursorPos(&pt);
    Host().TrackMenu(menu, *this, pt);
}

BOOL CChannelRolePageDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    // The sender is checked before pList is read, since other controls' notifications need not
    // carry an NMLISTVIEW.
    if (!pHeader || !RoleList().GetSafeHwnd() || pHeader->idFrom != static_cast<UINT_PTR>(RoleList().GetDlgCtrlID()))
        return CChannelListPageDlg::OnNotify(wParam, lParam, pResult);
    const auto* pList = reinterpret_cast<const NMLISTVIEW*>(lParam);
    switch (pHeader->code) {
    case LVN_COLUMNCLICK: RoleList().OnColumnClick(pList->iSubItem); break;
    case NM_RCLICK: PopMenu(); break;
    case NM_DBLCLK:
        // A double click on the empty area reports item -1, which has no user.
        if (pList->iItem >= 0 && pList->iItem < RoleList().GetItemCount())
            OnRowDoubleClick(RoleList().RowUser(pList->iItem));
        break;
    default: return CChannelListPageDlg::OnNotify(wParam, lParam, pResult);
    }
    *pResult = 0;
    return TRUE;
}
