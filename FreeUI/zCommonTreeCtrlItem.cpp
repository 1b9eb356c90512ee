/*
 * Paints one row of the common tree and finds which part of it lies under a point. DrawItem
 * prepares the DC, fills the background and highlight, then leaves the content to DrawRoot or
 * DrawSubItem. These place the parts from left to right using the tree's m_metrics, and HitTest
 * repeats the same walk without drawing, so a change to the order or spacing must be made in both.
 * Painting also stores the text size and whether the text fits the row.
 */
#include "FreeUI/zCommonTreeCtrlItem.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/wyCommonTreeCtrl.h"

#include "WySystem/Log.h"

namespace {
const int kHighlightCorner = 1;

void DrawImage(CImageList* pImageList, CDC& dc, int nImage, int x, int y, UINT nStyle)
{
    // A tree whose owner set no list draws no images.
    if (pImageList && pImageList->GetSafeHandle())
        pImageList->Draw(&dc, nImage, CPoint(x, y), nStyle);
}

// The text, vertically centred in rc from x, clipped at nClipRight.
void DrawClippedText(CDC& dc, const CString& text, const CRect& rc, int x, int nClipRight, SIZE size)
{
    // A text 14 high in a row of 22 starts 4 pixels down. One taller than the row starts above it
    // and is cut by the clip box.
    int y = rc.top + (rc.Height() - size.cy) / 2;
    CRect rcClip(x, rc.top, nClipRight, rc.bottom);
    dc.ExtTextOut(x, y, ETO_CLIPPED, &rcClip, text, nullptr);
}
} // namespace

int wyCommonTreeCtrlItem::DrawItem(CImageList* pImageList, CDC& dc, CPoint& ptOffset, wyCommonTreeCtrl* pTreeCtrl)
{
    if (!WY_CHECK(pTreeCtrl, "pTreeCtrl"))
        return 0;
    // Without a shared tree font, the text uses whatever font the DC already has.
    CFont* pFont = wyCommonTreeCtrl::s_pTreeFont;
    CFont* pOldFont = pFont ? dc.SelectObject(pFont) : nullptr;
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    CRect rc(m_rect);
    rc.OffsetRect(ptOffset);
    dc.FillSolidRect(&rc, CFreeUIHelper::ColorizeColor(pTreeCtrl->m_clrBack));
    // Selection wins over hover. The highlight goes on top of the full background fill, so the
    // back colour shows at its cut corners.
    CBrush* pHighlight = m_bSelected ? &pTreeCtrl->m_brSel : m_bHover ? &pTreeCtrl->m_brHover : nullptr;
    if (pHighlight) {
        CRgn rgn;
        CFreeUIHelper::GetRectRng(&rc, &rgn, kHighlightCorner);
        dc.FillRgn(&rgn, pHighlight);
    }
    if (m_bRoot)
        DrawRoot(pImageList, dc, rc, pTreeCtrl);
    else
        DrawSubItem(pImageList, dc, rc, pTreeCtrl);
    dc.SetBkMode(nOldMode);
    if (pOldFont)
        dc.SelectObject(pOldFont);
    return 1;
}

void wyCommonTreeCtrlItem::DrawRoot(CImageList* pImageList, CDC& dc, const CRect& rc, wyCommonTreeCtrl* pTree)
{
    const stCommonTreeMetrics& m = pTree->m_metrics;
    int nButtonX = m.nRootLeft + m_nIndent;
    DrawImage(pImageList, dc, m_bCollapsed ? m_nCollapsedImage : m_nExpandedImage, nButtonX, rc.top + (rc.Height() - m.nRootButtonHeight) / 2,
              ILD_NORMAL);
    // With nRootLeft 4, indent 10, button width 12 and pad 3, the button starts at 14 and the text
    // at 14 + 12 + 6 = 32.
    int x = nButtonX + m.nRootButtonWidth + 2 * m.nPad;
    m_sizeText = dc.GetTextExtent(m_strText);
    COLORREF clrOld = dc.SetTextColor(m_clrText);
    DrawClippedText(dc, m_strText, rc, x, x + m_sizeText.cx, m_sizeText);
    dc.SetTextColor(clrOld);
    // The clip box above is as wide as the text, not the row, so a long text is not cut at
    // rc.right; this flag records that it is too wide.
    m_bTextFits = rc.right - x >= m_sizeText.cx;
}

// Each part enabled in m_nMask moves x on by its width and a pad, and a disabled one takes no
// space. With a start of 20, images 20 wide and pad 2, the text begins at 64 after two images and
// at 20 after none.
void wyCommonTreeCtrlItem::DrawSubItem(CImageList* pImageList, CDC& dc, const CRect& rc, wyCommonTreeCtrl* pTree)
{
    const stCommonTreeMetrics& m = pTree->m_metrics;
    int x = m.nItemLeft + m_nIndent, y = rc.top + m.nPad;
    if (m_nMask & COMMONTREE_MASK_IMAGE) {
        DrawImage(pImageList, dc, m_nImage, x, y, ILD_TRANSPARENT);
        x += m.nImageWidth + m.nPad;
    }
    if (m_nMask & COMMONTREE_MASK_HEAD) {
        DrawImage(pImageList, dc, m_nHeadImage, x, y, ILD_IMAGE);
        x += m.nImageWidth + m.nPad;
    }
    if (m_nMask & COMMONTREE_MASK_TEXT) {
        m_sizeText = dc.GetTextExtent(m_strText);
        COLORREF clrOld = dc.SetTextColor(m_clrText);
        DrawClippedText(dc, m_strText, rc, x, m_bClipText ? rc.right + 5 : x + m_sizeText.cx, m_sizeText);
        dc.SetTextColor(clrOld);
        m_bTextFits = rc.right - x >= m_sizeText.cx;
        x += m_sizeText.cx + m.nPad;
    }
    // Follows directly after the text instead of sitting at the row's right edge.
    if (m_nMask & COMMONTREE_MASK_RIGHT)
        DrawImage(pImageList, dc, m_nRightImage, x, y, ILD_NORMAL);
}

// pt must be in the coordinates of m_rect, without the offset DrawItem adds.
E_CommonCursorPos wyCommonTreeCtrlItem::HitTest(wyCommonTreeCtrl* pTreeCtrl, CPoint pt, CDC* pDC) const
{
    const stCommonTreeMetrics& m = pTreeCtrl->m_metrics;
    int nTop = m_rect.top, nHeight = m_rect.bottom - m_rect.top;
    auto centred = [&](int x, CSize size) {
        return CRect(CPoint(x, nTop + (nHeight - size.cy) / 2), size);
    };
    if (m_bRoot) {
        int x = m.nRootLeft + m_nIndent;
        // The box is widened by two pads and so ends exactly where the text box begins.
        CRect rcButton(x, nTop + m.nPad, x + m.nRootButtonWidth + 2 * m.nPad, nTop + m.nPad + m.nRootButtonWidth);
        if (rcButton.PtInRect(pt))
            return CCP_ROOTBUTTON;
        CRect rcText = centred(x + m.nRootButtonWidth + 2 * m.nPad, TreeHitTextSize(pDC, m_strText, m.nEmptyTextWidth));
        return rcText.PtInRect(pt) ? CCP_ROOTTEXT : CCP_ITEM;
    }
    int x = m.nItemLeft + m_nIndent;
    // Moves x on even when the point misses, so the calls below must keep the drawing order. When
    // a mask bit is off, && skips the call and x stays put.
    auto image = [&]() {
        CRect rc(x, nTop + m.nPad, x + m.nImageWidth, nTop + m.nPad + m.nImageHeight);
        x += m.nImageWidth + m.nPad;
        return rc.PtInRect(pt) != FALSE;
    };
    if ((m_nMask & COMMONTREE_MASK_IMAGE) && image())
        return CCP_IMAGE;
    if ((m_nMask & COMMONTREE_MASK_HEAD) && image())
        return CCP_IMAGE;
    if (m_nMask & COMMONTREE_MASK_TEXT) {
        CSize size = TreeHitTextSize(pDC, m_strText, m.nEmptyTextWidth);
        if (centred(x, size).PtInRect(pt))
            return CCP_TEXT;
        x += size.cx + m.nPad;
    }
    if ((m_nMask & COMMONTREE_MASK_RIGHT) && image())
        return CCP_IMAGE;
    return CCP_ITEM;
}
