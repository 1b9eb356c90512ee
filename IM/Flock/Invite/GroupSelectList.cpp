/*
 * Holds the invited people as rows whose item data is the user id, and sums up the selection for
 * the notify window after a click.
 */
#include "IM/Flock/Invite/GroupSelectList.h"

IMPLEMENT_DYNAMIC(CGroupSelectList, CFreeFlexListCtrl)

BEGIN_MESSAGE_MAP(CGroupSelectList, CFreeFlexListCtrl)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CGroupSelectList::CGroupSelectList()
{
    m_bMultiSel = true;
}

CGroupSelectList::~CGroupSelectList() = default;

// Returns -1 when the row could not be inserted; no text, picture or id is set then.
int CGroupSelectList::AddRow(uint32_t dwUserID, const wchar_t* pszText, int nHeadImage)
{
    const int nRow = InsertItem(CreateItem(CFreeFlexBaseItem::KIND_IMAGE_TEXT), -1, 0);
    if (nRow < 0)
        return -1;
    SetItemText(nRow, 0, pszText, 0);
    SetItemImage(nRow, 0, nHeadImage, 0);
    SetItemData(nRow, static_cast<INT_PTR>(dwUserID), -1);
    return nRow;
}

uint32_t CGroupSelectList::UserOf(int nRow)
{
    return static_cast<uint32_t>(GetItemData(nRow, -1));
}

void CGroupSelectList::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The base class goes first so that the loop below sees the selection this click has made.
    CFreeFlexListCtrl::OnLButtonUp(nFlags, point);
    bool bStar = false, bAny = false;
    for (POSITION pos = GetFirstSelectedItemPosition(); pos;) {
        const int nRow = GetNextSelectedItem(pos);
        if (nRow < 0)
            continue;
        bAny = true;
        bStar = bStar || GetItemText(nRow, 0) == L"*";
    }
    // Sent, not posted: the receiver has finished before this returns. Without a notify window the
    // click goes unreported.
    if (m_hNotifyWnd)
        ::SendMessageW(m_hNotifyWnd, WM_GROUPSELECTLIST_CLICK, bStar ? TRUE : FALSE, bAny ? 1 : 0);
}
