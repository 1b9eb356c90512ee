/*
 * Draws a list view's rows as a navigation list and marks the row under the mouse with the list
 * view's own focus state. Mouse handlers set or clear LVIS_FOCUSED, and DrawItem turns that state
 * into a text colour. Row drawing and erasing choose alike between the picture in m_bmpBack and
 * the flat row colour, so the two match.
 */
#include "FreeUI/SkinSelectList.h"

#include "FreeUI/FreeUIHelper.h"

IMPLEMENT_DYNAMIC(CSkinSelectList, CListCtrl)

BEGIN_MESSAGE_MAP(CSkinSelectList, CListCtrl)
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {

// A COLORREF holds blue, green, red from the high byte down: this is red EB, green F7, blue FA.
const COLORREF kRowBackPlain = 0xFAF7EB;
const int kSelectionCorner = 2;

} // namespace

CSkinSelectList::CSkinSelectList()
{
    LoadColorizeParam();
    // The four derived colours have no initial values of their own, so they must be computed
    // before the first paint.
    RecolourColours();
}

void CSkinSelectList::RecolourColours()
{
    // Computed from the source colours each time, so repeated recolouring does not add up.
    m_crRowBack = ColorizeColor(m_crRowBackSrc);
    m_crAlt = ColorizeColor(m_crAltSrc);
    m_crSelFill = ColorizeColor(m_crSelFillSrc);
    m_crLine = ColorizeColor(m_crLineSrc);
}

void CSkinSelectList::UpdateColors()
{
    LoadColorizeParam();
    // Only the row background returns to its built-in source; the other three keep the sources
    // they have.
    m_crRowBackSrc = kRowBackPlain;
    RecolourColours();
}

void CSkinSelectList::CopyBackground(CDC* pDC, const CRect& rc)
{
    CWnd* pParent = GetParent();
    CRect rcWindow, rcParent;
    GetWindowRect(&rcWindow);
    if (pParent)
        pParent->GetWindowRect(&rcParent);
    CDC back;
    back.CreateCompatibleDC(pDC);
    CBitmap* pOld = back.SelectObject(&m_bmpBack);
    // The picture is aligned to the parent's window corner: for a list 100 right and 50 below it,
    // a row at (0, 20) is copied from (100, 70).
    pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &back, rc.left + rcWindow.left - rcParent.left,
                rc.top + rcWindow.top - rcParent.top, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so it is released for the next call.
    back.SelectObject(pOld);
}

void CSkinSelectList::DrawItem(LPDRAWITEMSTRUCT pDraw)
{
    if (pDraw->CtlType != ODT_LISTVIEW)
        return;
    LVITEMW item{};
    item.mask = LVIF_STATE | LVIF_IMAGE;
    item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    item.iItem = static_cast<int>(pDraw->itemID);
    if (!SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return;
    CDC* pDC = CDC::FromHandle(pDraw->hDC);
    CRect rc = pDraw->rcItem;
    rc.right -= 1;
    pDC->SetBkMode(TRANSPARENT);
    // Selection wins over hover: a selected row keeps black text under the mouse.
    if (item.state & LVIS_SELECTED) {
        pDC->SetTextColor(0x000000);
        CRgn rgn;
        CFreeUIHelper::GetRectRng(&rc, &rgn, kSelectionCorner);
        CBrush brush;
        brush.CreateSolidBrush(m_crSelFill);
        pDC->FillRgn(&rgn, &brush);
    } else {
        if (m_bmpBack.GetSafeHandle())
            CopyBackground(pDC, rc);
        else
            pDC->FillSolidRect(&rc, m_crRowBack);
        pDC->SetTextColor((item.state & LVIS_FOCUSED) ? m_crHoverText : 0x000000);
    }
    if (m_bSeparators) {
        pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, 0xFFFFFF);
        pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, m_crLine);
        // The last row has no follower to draw the white line under it. A last row from 20 to 40
        // gets lines at 20, 39 and 40.
        if (static_cast<int>(pDraw->itemID) == GetItemCount() - 1)
            pDC->FillSolidRect(rc.left, rc.bottom, rc.Width(), 1, 0xFFFFFF);
    }
    if (!(pDraw->itemAction & ODA_DRAWENTIRE))
        return;
    CFont* pOld = pDC->SelectObject(m_pFont ? m_pFont : g_pDefaultFont);
    CString text = GetItemText(item.iItem, 0);
    pDC->DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(pOld);
}

int CSkinSelectList::ShownRowAt(CPoint point) const
{
    int nTop = GetTopIndex();
    // GetCountPerPage counts fully visible rows, so a row cut off at the bottom is not found.
    int nEnd = nTop + GetCountPerPage();
    for (int i = nTop; i < nEnd && i < GetItemCount(); ++i) {
        CRect rc;
        if (GetItemRect(i, &rc, LVIR_BOUNDS) && rc.PtInRect(point))
            return i;
    }
    return -1;
}

void CSkinSelectList::ClearHover()
{
    // With no hot item the index is -1, which the list view takes as all items.
    SetItemState(GetHotItem(), 0, LVIS_FOCUSED);
}

void CSkinSelectList::OnMouseMove(UINT, CPoint point)
{
    Default();
    int nRow = ShownRowAt(point);
    // A list view has one focused item at most, so the former row loses the mark by itself.
    if (nRow >= 0)
        SetItemState(nRow, LVIS_FOCUSED, LVIS_FOCUSED);
    else
        ClearHover();
    // Tracking ends with each WM_MOUSELEAVE, so it is requested again on every move.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 1};
    ::TrackMouseEvent(&tme);
}

void CSkinSelectList::OnMouseLeave()
{
    ClearHover();
}

void CSkinSelectList::OnLButtonDown(UINT nFlags, CPoint point)
{
    int nRow = ShownRowAt(point);
    if (nRow >= 0) {
        SetItemState(nRow, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (CWnd* pParent = GetParent()) {
        if (!pParent->IsZoomed())
            pParent->PostMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
    }
    Default();
}

BOOL CSkinSelectList::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    if (m_bmpBack.GetSafeHandle())
        CopyBackground(pDC, rc);
    else
        pDC->FillSolidRect(&rc, m_crRowBack);
    // TRUE tells the system that the background is done.
    return TRUE;
}
