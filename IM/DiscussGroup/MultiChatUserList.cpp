/*
 * Maps rows to user ids and turns mouse actions on a row into a member menu or a conversation. A
 * right click selects the row, sends the main window the group and user ids, and only then pops
 * the menu, whose command goes to that same window. m_pMainWnd and m_dwGroupID have to be set by
 * the owner beforehand.
 */
#include "IM/DiscussGroup/MultiChatUserList.h"

#include "IM/ChatBase/ChatMemberActions.h"
#include "IM/DiscussGroup/DisGrpMenus.h"
#include "IM/Helpers/ImContext.h"

namespace {
const int kCell = 0;
const uint8_t kOriginDiscuss = 1;

using im_context::MyID;
} // namespace

BEGIN_MESSAGE_MAP(CMultiChatUserList, CWyUserListCtrl)
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CMultiChatUserList::CMultiChatUserList()
{
    m_bShowHeader = false;
    m_bHScrollAllowed = false;
}

CMultiChatUserList::~CMultiChatUserList() = default;

// Callers can pass any row, -1 included; 0 then means no user.
uint32_t CMultiChatUserList::UserAt(int nRow)
{
    if (nRow < 0 || nRow >= GetItemCount())
        return 0;
    return static_cast<uint32_t>(GetItemData(nRow, kCell));
}

int CMultiChatUserList::LastRowOf(uint32_t dwUserID)
{
    // Walks from the bottom up, so the first hit is the last row of that user.
    for (int nRow = GetItemCount() - 1; nRow >= 0; --nRow) {
        if (UserAt(nRow) == dwUserID)
            return nRow;
    }
    return -1;
}

void CMultiChatUserList::Sort()
{
    SortItems(S_ListCompare, nullptr, kCell);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CMultiChatUserList::OnRButtonDown(UINT, CPoint point)
{
    SetFocus();
    stFLEXHITTEST hit = {point, CFreeFlexBaseItem::HIT_NONE, -1, -1};
    const int nRow = HitTest(&hit);
    if (nRow < 0)
        return;
    // Clearing before pushing leaves the clicked row as the only one selected.
    ClearSelVec();
    PushSelCell(nRow);
    Invalidate(FALSE);
    const uint32_t dwUserID = UserAt(nRow);
    // The own row gets its own menu. For others, false asks for the offline greying.
    stDisGrpMenu menu = dwUserID == MyID() ? OwnMenu() : MemberMenuFor(m_dwGroupID, dwUserID, false);
    menu.ptScreen = point;
    // The click is in client coordinates, while the popup wants screen coordinates.
    ClientToScreen(&menu.ptScreen);
    menu.pOwner = m_pMainWnd;
    // The window learns whom the command concerns before it arrives: the
    // menu's command is posted, this message sent.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->SendMessage(WM_MEMBER_MENU, m_dwGroupID, dwUserID);
    PopDisGrpMenu(menu);
}

// Goes by the first selected row rather than by the point; with nothing selected, only the base
// class handles the click.
void CMultiChatUserList::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    POSITION pos = GetFirstSelectedItemPosition();
    const int nRow = pos ? GetNextSelectedItem(pos) : -1;
    if (nRow >= 0)
        StartChatWithMember(UserAt(nRow), m_dwGroupID, kOriginDiscuss, this);
    CWyUserListCtrl::OnLButtonDblClk(nFlags, point);
}
