/*
 * Paints one row of the tree and tells which part of a row lies under a point. DrawItem clears the
 * row, puts the hover and selection marks down first and hands over to a group, big-leaf or
 * small-leaf routine; the two leaf routines split again on nShowChannelInfo. HitTest keeps nothing
 * from painting: it builds its own boxes from the same stRichTreeMetrics, so moving something
 * drawn usually means adjusting its box there too. View mode, metrics and brushes are read from
 * the tree on the spot, so a change to them shows at the next paint.
 */
#include "FreeUI/wyRichTreeCtrlItem.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/wyRichTreeCtrl.h"

#include "WySystem/Log.h"

#include <algorithm>

namespace {
const COLORREF kRowBack = RGB(250, 253, 255);
const COLORREF kChannelBlue = RGB(0, 144, 255);
const COLORREF kChannelGrey = RGB(125, 125, 125);
// Every text of a leaf: one line, centred vertically, cut with an ellipsis.
const UINT kLeafTextFlags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
const UINT kRootTextFlags = kLeafTextFlags | DT_CENTER;
const int kEffectCorner = 3;

// Measures with the font currently selected into dc. The drawing routines rely on DrawItem having
// selected the row font first; with another font the rectangles would not fit the text drawn into
// them.
CSize TextSize(CDC& dc, const CString& text)
{
    return dc.GetTextExtent(text);
}

// "(" + text + ")", or nothing for an empty text.
CString Parenthesised(const CString& text)
{
    // The empty case keeps a leaf without a description from showing a bare "()".
    return text.IsEmpty() ? CString() : L"(" + text + L")";
}

// rc is a copy because DrawText takes a writable rectangle. Text wider than it ends in an
// ellipsis, so callers cut a text simply by passing a narrower rectangle.
void DrawTextIn(CDC& dc, const CString& text, CRect rc, COLORREF clr)
{
    COLORREF clrOld = dc.SetTextColor(clr);
    dc.DrawText(text, &rc, kLeafTextFlags);
    dc.SetTextColor(clrOld);
}

// The fill must come before the frame: FrameRgn paints its one-pixel border inside the region, and
// a later fill would cover it. The region is freed on return, while the brushes stay with the
// tree.
void DrawEffect(CDC* pDC, const CRect& rc, CBrush& fill, CBrush& frame)
{
    if (!WY_CHECK(pDC, "pDC"))
        return;
    CRgn rgn;
    CFreeUIHelper::GetRectRng(&rc, &rgn, kEffectCorner);
    pDC->FillRgn(&rgn, &fill);
    pDC->FrameRgn(&rgn, &frame, 1, 1);
}

} // namespace

// Returns 1 after painting and 0 when nothing was drawn. Without an image list even the background
// and the text are left out, so the DC keeps its old pixels there. offset turns the stored row
// rectangle into DC coordinates; m_rcItem itself is not changed.
int wyRichTreeCtrlItem::DrawItem(CImageList* pImageList, CDC& dc, CPoint& offset, wyRichTreeCtrl* pTreeCtrl)
{
    if (!pImageList)
        return 0;
    if (!WY_CHECK(pTreeCtrl, "pTreeCtrl"))
        return 0;
    CFont* pOldFont = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    // The indent moves only the left edge, so an indented row gets narrower instead of shifting. A
    // row stored as 0 to 200 with offset.x 4 and indent 10 is painted from 14 to 204.
    CRect rc(m_rcItem.left + offset.x + m_nIndent, m_rcItem.top + offset.y, m_rcItem.right + offset.x, m_rcItem.bottom + offset.y);
    dc.FillSolidRect(&rc, kRowBack);
    // Painted before the selection mark, which covers the same region, so a row both hovered and
    // selected looks selected.
    if (m_bHover && !m_bEditing)
        DrawOverEffect(&dc, rc, pTreeCtrl);
    if (m_bRoot) {
        if (m_bSelected)
            DrawSelEffect(&dc, rc, pTreeCtrl);
        DrawRootRow(pImageList, dc, rc, pTreeCtrl);
    } else {
        // Has to agree with IsBigLeaf, which HitTest uses, or clicks would be matched against the
        // wrong layout. In VIEW_SELECTED_BIG (1) a selected leaf is big because 1 is not
        // VIEW_SMALL, and the others are small because 1 is not VIEW_BIG.
        bool bBig = m_bSelected ? pTreeCtrl->m_nViewMode != wyRichTreeCtrl::VIEW_SMALL : pTreeCtrl->m_nViewMode == wyRichTreeCtrl::VIEW_BIG;
        if (m_bSelected)
            DrawSelEffect(&dc, rc, pTreeCtrl);
        if (bBig)
            DrawBigRow(pImageList, dc, rc, pTreeCtrl);
        else
            DrawSmallRow(pImageList, dc, rc, pTreeCtrl);
    }
    dc.SetBkMode(nOldMode);
    if (pOldFont)
        dc.SelectObject(pOldFont);
    return 1;
}

void wyRichTreeCtrlItem::DrawSelEffect(CDC* pDC, const CRect& rc, wyRichTreeCtrl* pTreeCtrl)
{
    DrawEffect(pDC, rc, pTreeCtrl->m_brSelFill, pTreeCtrl->m_brSelFrame);
}

void wyRichTreeCtrlItem::DrawOverEffect(CDC* pDC, const CRect& rc, wyRichTreeCtrl* pTreeCtrl)
{
    DrawEffect(pDC, rc, pTreeCtrl->m_brOverFill, pTreeCtrl->m_brOverFrame);
}

// A group reuses the two leaf image fields for its arrow: m_nBigImage is the collapsed one,
// m_nSmallImage the expanded one.
void wyRichTreeCtrlItem::DrawRootRow(CImageList* pImageList, CDC& dc, const CRect& rc, wyRichTreeCtrl* pTree)
{
    const stRichTreeMetrics& m = pTree->m_metrics;
    pImageList->SetBkColor(pTree->m_clrOverFillEff);
    // The arrow sits at the indent alone, not at the row's left edge.
    pImageList->Draw(&dc, m_bCollapsed ? m_nBigImage : m_nSmallImage, CPoint(m_nIndent + m.nRootImageLeft, rc.top + m.nRootImageTop),
                     ILD_TRANSPARENT);
    // Painting is what places the in-place edit, since the row's rectangle in the view is at hand
    // here. Returning early keeps the old name from being drawn under the edit.
    if (m_bEditing) {
        pTree->ShowEditOver(this, rc);
        return;
    }
    int nLeft = rc.left + m.nRootTextLeft;
    // Sized to the text but never past the row, so only a name that does not fit gets an ellipsis.
    // With rc.left 4 and a 50-pixel name the box runs from 25 to 75.
    CRect rcText(nLeft, rc.top, std::min<LONG>(nLeft + TextSize(dc, m_strText).cx, rc.right), rc.bottom);
    COLORREF clrOld = dc.SetTextColor(RGB(0, 0, 0));
    dc.DrawText(m_strText, &rcText, kRootTextFlags);
    dc.SetTextColor(clrOld);
}

void wyRichTreeCtrlItem::DrawImageFrame(CDC& dc, int x, int y, int w, int h) const
{
    // One pixel outside the box, its four corner pixels left out.
    dc.FillSolidRect(x, y - 1, w, 1, m_clrFrame);
    dc.FillSolidRect(x, y + h, w, 1, m_clrFrame);
    dc.FillSolidRect(x - 1, y, 1, h, m_clrFrame);
    dc.FillSolidRect(x + w, y, 1, h, m_clrFrame);
}

void wyRichTreeCtrlItem::DrawBigRow(CImageList* pImageList, CDC& dc, const CRect& rc, wyRichTreeCtrl* pTree)
{
    const stRichTreeMetrics& m = pTree->m_metrics;
    int x = rc.left + m.nBigImageLeft, y = rc.top + m.nBigImageTop;
    // The selection image replaces the frame and starts one pixel up and left of the head, which
    // is drawn over it afterwards. An image index of -1 gets neither.
    if (m_nBigImage != -1) {
        if (m_bSelected) {
            if (CBitmap* pSelect = pTree->SelectImage())
                CFreeUIHelper::DrawTransparentImage(pSelect, &dc, CPoint(x - 1, y - 1), pTree->SelectKeyColor());
        } else if (m.bImageFrame) {
            DrawImageFrame(dc, x, y, m.nBigImageWidth, m.nBigImageHeight);
        }
    }
    pImageList->Draw(&dc, m_nBigImage, CPoint(x, y), ILD_IMAGE);
    if (m.nShowChannelInfo == 1)
        DrawBigChannelLines(dc, rc, pTree);
    else
        DrawBigLines(dc, rc, pTree);
}

void wyRichTreeCtrlItem::DrawBigLines(CDC& dc, const CRect& rc, wyRichTreeCtrl* pTree)
{
    const stRichTreeMetrics& m = pTree->m_metrics;
    int nLeft = rc.left + m.nBigTextLeft, nTop = rc.top + m.nBigImageTop;
    CSize name = TextSize(dc, m_strText);
    DrawTextIn(dc, m_strText, CRect(nLeft, nTop, std::min<LONG>(nLeft + name.cx, rc.right), nTop + name.cy), m_clrText);
    if (!pTree->m_bShowDescription)
        return;
    CString description = Parenthesised(m_strDescription);
    int h = TextSize(dc, description).cy;
    // The line step comes from the description's own height. For text 12 pixels high in a row at
    // 0, the name starts at 8 and the description at 8 + 12 + 5 = 25.
    int nDescTop = nTop + h + 5;
    DrawTextIn(dc, description, CRect(nLeft, nDescTop, rc.right, nDescTop + h), m_clrDescription);
}

void wyRichTreeCtrlItem::DrawBigChannelLines(CDC& dc, const CRect& rc, wyRichTreeCtrl* pTree)
{
    const stRichTreeMetrics& m = pTree->m_metrics;
    // GetExtraInfo receives this array as a void pointer, so an override must treat it as exactly
    // two CStrings: identifier, then count.
    CString extra[2];
    pTree->GetExtraInfo(this, extra);
    CString count = L"(" + extra[1] + L")";
    CSize countSize = TextSize(dc, count);
    CSize name = TextSize(dc, m_strText);
    int nLeft = rc.left + m.nBigTextLeft, nTop = rc.top + m.nBigImageTop;
    CRect rcName(nLeft, nTop, nLeft + name.cx, nTop + name.cy);
    // The count keeps its full width and the name gives way, with a gap of 4 between them. With
    // rc.right 200 and a count 30 wide, a name ending at 180 is cut to 166 and the count starts at
    // 170; a name ending at 120 stays whole and the count follows at 124.
    bool bCut = rcName.right > rc.right - countSize.cx - 4;
    if (bCut)
        rcName.right = rc.right - countSize.cx - 4;
    DrawTextIn(dc, m_strText, rcName, m_clrText);
    int nCountLeft = bCut ? rc.right - countSize.cx : rcName.right + 4;
    DrawTextIn(dc, count, CRect(nCountLeft, rcName.top, rc.right, rcName.bottom), kChannelBlue);

    const CString label = L"频道ID:";
    CSize labelSize = TextSize(dc, label);
    int nLabelTop = rc.top + name.cy + m.nBigImageTop + 8;
    CRect rcLabel(nLeft, nLabelTop, nLeft + labelSize.cx, nLabelTop + labelSize.cy);
    DrawTextIn(dc, label, rcLabel, kChannelGrey);
    DrawTextIn(dc, extra[0], CRect(rcLabel.right, rcLabel.top, rc.right, rcLabel.bottom), kChannelBlue);
}

void wyRichTreeCtrlItem::DrawSmallRow(CImageList* pImageList, CDC& dc, const CRect& rc, wyRichTreeCtrl* pTree)
{
    const stRichTreeMetrics& m = pTree->m_metrics;
    int x = rc.left + m.nSmallImageLeft, y = rc.top + m.nSmallImageTop;
    if (m.bImageFrame)
        DrawImageFrame(dc, x, y, m.nSmallImageWidth, m.nSmallImageHeight);
    pImageList->Draw(&dc, m_nSmallImage, CPoint(x, y), ILD_IMAGE);
    if (m.nShowChannelInfo == 1)
        DrawSmallChannelLine(dc, rc, pTree);
    else
        DrawSmallLine(dc, rc, pTree);
}

void wyRichTreeCtrlItem::DrawSmallLine(CDC& dc, const CRect& rc, wyRichTreeCtrl* pTree)
{
    int nLeft = rc.left + pTree->m_metrics.nSmallTextLeft;
    // The name takes its width first and the description gets the rest. In a row from 0 to 200 a
    // 60-pixel name runs from 42 to 102, and the description from 106 to 200.
    int nRight = std::min<LONG>(nLeft + TextSize(dc, m_strText).cx, rc.right);
    DrawTextIn(dc, m_strText, CRect(nLeft, rc.top, nRight, rc.bottom), m_clrText);
    if (pTree->m_bShowDescription)
        DrawTextIn(dc, Parenthesised(m_strDescription), CRect(nRight + 4, rc.top, rc.right, rc.bottom), m_clrDescription);
}

void wyRichTreeCtrlItem::DrawSmallChannelLine(CDC& dc, const CRect& rc, wyRichTreeCtrl* pTree)
{
    CString extra[2];
    pTree->GetExtraInfo(this, extra);
    CString id = L"[ID:" + extra[0] + L"]";
    CString count = L"(" + extra[1] + L")";
    int nCountWidth = TextSize(dc, count).cx;
    int nLeft = rc.left + pTree->m_metrics.nSmallTextLeft;
    CRect rcName(nLeft, rc.top, nLeft + TextSize(dc, m_strText).cx, rc.bottom);
    // The limit leaves 8 pixels, for a gap on both sides of the identifier. With rc.right 200 and
    // a count 30 wide, a name ending past 162 is cut to 166 and the identifier is dropped
    // altogether.
    bool bCut = rcName.right > rc.right - nCountWidth - 8;
    if (bCut)
        rcName.right = rc.right - nCountWidth - 4;
    DrawTextIn(dc, m_strText, rcName, m_clrText);
    int nCountLeft = rc.right - nCountWidth;
    if (!bCut) {
        // The identifier gives way first: it is cut before the count.
        CRect rcId(rcName.right + 4, rc.top, rcName.right + 4 + TextSize(dc, id).cx + 4, rc.bottom);
        // Continuing with 200 and 30: after a name ending at 100, a 50-pixel identifier spans 104
        // to 158 and the count follows at 162. A 90-pixel one would reach 198, so it is cut to 166
        // and the count stays at the right edge, from 170.
        if (rcId.right > rc.right - nCountWidth - 4) {
            rcId.right = rc.right - nCountWidth - 4;
            bCut = true;
        }
        DrawTextIn(dc, id, rcId, kChannelGrey);
        if (!bCut)
            nCountLeft = rcId.right + 4;
    }
    DrawTextIn(dc, count, CRect(nCountLeft, rc.top, rc.right, rc.bottom), kChannelBlue);
}

// pt must be in the coordinates of the stored row, scroll included, because no paint offset is
// applied here. Boxes are tried in turn and the first hit wins; a point in none of them answers
// CursorPos_Item, even if it lies outside the row, so the caller picks the row first.
E_CursorPos wyRichTreeCtrlItem::HitTest(wyRichTreeCtrl* pTreeCtrl, CPoint pt, CDC* pDC) const
{
    const stRichTreeMetrics& m = pTreeCtrl->m_metrics;
    int T0 = m_rcItem.top, Hr = m_rcItem.bottom - m_rcItem.top, I = m_nIndent;
    int nEmpty = m.nEmptyTextWidth + I;
    if (m_bRoot) {
        // With the default metrics and no indent this covers x 5 to 23 and y 4 to 19, as PtInRect
        // leaves out the right and bottom edges. The name box below starts at 16 and overlaps it,
        // which is harmless because both answer CursorPos_Root.
        CRect rcArrow(I + m.nRootImageLeft, T0 + m.nRootImageMargin, I + 2 * m.nRootImageMargin + m.nRootImageWidth,
                      T0 + m.nRootImageWidth + m.nRootImageMargin);
        if (rcArrow.PtInRect(pt))
            return CursorPos_Root;
        CSize name = TreeHitTextSize(pDC, m_strText, nEmpty);
        if (m_strText.IsEmpty())
            name.cy *= 8;
        int nTop = T0 + (Hr - name.cy) / 2;
        CRect rcName(m.nRootImageWidth + I, nTop, m.nRootImageWidth + I + name.cx, nTop + name.cy);
        return rcName.PtInRect(pt) ? CursorPos_Root : CursorPos_Item;
    }
    CSize name = TreeHitTextSize(pDC, m_strText, nEmpty);
    CSize description = TreeHitTextSize(pDC, m_strDescription, nEmpty);
    if (pTreeCtrl->IsBigLeaf(this)) {
        // The right edge is built from nBigImageTop, not nBigImageLeft, so changing the top inset
        // also changes the box's width. The defaults give x 8 to 61 and y 8 to 53.
        CRect rcImage(I + m.nBigImageLeft, T0 + m.nBigImageTop, I + 2 * m.nBigImageTop + m.nBigImageWidth,
                      T0 + m.nBigImageHeight + m.nBigImageTop);
        if (rcImage.PtInRect(pt))
            return CursorPos_Image;
        CRect rcName(CPoint(I + m.nBigTextLeft, T0 + 4), name);
        if (rcName.PtInRect(pt))
            return CursorPos_Name;
        CRect rcDescription(CPoint(I + m.nBigTextLeft, T0 + description.cy + 6), description);
        if (pTreeCtrl->m_bShowDescription && rcDescription.PtInRect(pt))
            return CursorPos_Description;
        return CursorPos_Item;
    }
    // The image width stands for its height too, as the boxes always did.
    CRect rcImage(I + m.nSmallImageLeft, T0 + m.nSmallImageTop, I + 2 * m.nSmallImageTop + m.nSmallImageWidth,
                  T0 + m.nSmallImageWidth + m.nSmallImageTop);
    if (rcImage.PtInRect(pt))
        return CursorPos_Image;
    CRect rcName(CPoint(I + m.nSmallTextLeft, T0 + (Hr - name.cy) / 2), name);
    if (rcName.PtInRect(pt))
        return CursorPos_Name;
    // Starts right at the end of the name, so the 4-pixel gap left when drawing counts as
    // description.
    CRect rcDescription(CPoint(rcName.right, rcName.top), description);
    if (pTreeCtrl->m_bShowDescription && rcDescription.PtInRect(pt))
        return CursorPos_Description;
    return CursorPos_Item;
}
