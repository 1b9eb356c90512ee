#include "FreeUI/FreeFlexItem.h"

#include "FreeUI/FreeFlexListCtrl.h"
#include "FreeUI/FreeUIHelper.h"

#include "WySystem/Log.h"

#include <algorithm>

namespace {
const int kGap = 4;

// Where a cell lies: in the DC while drawing, in content coordinates while
// hit testing. nRight is the limit the content is placed against.
struct stFrame {
    int nLeft;
    int nTop;
    int nBottom;
    int nRight;
};

// Texts stop at the view's width, so they never run under the bar.
stFrame DrawFrame(const RECT& rc, const CPoint& ptOffset, CFreeFlexListCtrl* pCtrl, bool bClipToView)
{
    stFrame f = {rc.left + ptOffset.x, rc.top + ptOffset.y, rc.bottom + ptOffset.y, rc.right + ptOffset.x};
    if (bClipToView && pCtrl) {
        CRect rcView;
        pCtrl->GetViewRect(&rcView);
        f.nRight = std::min<int>(f.nRight, rcView.Width());
    }
    return f;
}

stFrame HitFrame(const RECT& rc)
{
    return {rc.left, rc.top, rc.bottom, rc.right};
}

int GroupStart(int nAlign, const stFrame& f, int nWidths)
{
    switch (nAlign) {
    case CFreeFlexBaseItem::ALIGN_RIGHT:
        return f.nRight - nWidths;
    case CFreeFlexBaseItem::ALIGN_CENTER:
        return f.nLeft + (f.nRight - f.nLeft - nWidths) / 2;
    default:
        return f.nLeft + kGap;
    }
}

int CentredTop(const stFrame& f, int nHeight)
{
    return f.nTop + (f.nBottom - nHeight - f.nTop) / 2;
}

CSize TextSize(CDC* pDC, const stFlexText& text)
{
    if (text.strText.IsEmpty())
        return CSize(0, 0);
    return pDC->GetTextExtent(text.strText);
}

void DrawText(CDC& dc, const stFlexText& text, int x, int nWidth, const stFrame& f)
{
    dc.SetTextColor(text.clrText);
    CRect rc(x, f.nTop, std::min(x + nWidth, f.nRight), f.nBottom);
    dc.DrawText(text.strText, &rc, text.uFormat);
}

void DrawImage(CImageList* pImageList, CDC& dc, const stFlexImage& image, bool bAlt, int x, int y, UINT nStyle)
{
    pImageList->Draw(&dc, image.Shown(bAlt), CPoint(x, y), nStyle);
}

// A part spans its own width and, vertically, its own height centred in
// the cell.
bool InPart(int px, int py, int x, int nWidth, int nHeight, const stFrame& f)
{
    int y = CentredTop(f, nHeight);
    return px >= x && px < x + nWidth && py >= y && py < y + nHeight;
}

bool Inside(const RECT& rc, int x, int y)
{
    return ::PtInRect(&rc, POINT{x, y}) != FALSE;
}

bool HaveImageList(CImageList* pImageList)
{
    return WY_CHECK(pImageList, "pImageList");
}

CBitmap& CheckBox(bool bChecked)
{
    return g_DefaultControlSkins.checkCellBitmaps[bChecked ? 0 : 1];
}
} // namespace

void stFlexImage::Measure(CImageList* pImageList, bool bAlt)
{
    if (cx && cy)
        return;
    int nShown = Shown(bAlt);
    IMAGEINFO info{};
    if (nShown < 0 || !pImageList || !pImageList->GetImageInfo(nShown, &info))
        return;
    cx = info.rcImage.right - info.rcImage.left;
    cy = info.rcImage.bottom - info.rcImage.top;
}

// ---------------------------------------------------------------------------
// The base: no content.

int CFreeFlexBaseItem::DrawItem(CImageList*, CDC&, CPoint&, CFreeFlexListCtrl*)
{
    return 1;
}

int CFreeFlexBaseItem::HitTest(CDC*, int, int)
{
    return HIT_NONE;
}

LPCTSTR CFreeFlexBaseItem::GetText(int)
{
    return nullptr;
}

void CFreeFlexBaseItem::SetText(LPCTSTR, int) {}

void CFreeFlexBaseItem::SetTextColor(COLORREF) {}

int CFreeFlexBaseItem::GetImage(int)
{
    return -1;
}

void CFreeFlexBaseItem::SetImage(int, int) {}

int CFreeFlexBaseItem::GetAltImage(int)
{
    return -1;
}

void CFreeFlexBaseItem::SetAltImage(int, int) {}

bool CFreeFlexBaseItem::GetCheck()
{
    appAssertReleaseReport("FALSE", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    return false;
}

void CFreeFlexBaseItem::SetCheck(bool)
{
    appAssertReleaseReport("FALSE", __PRETTY_FUNCTION__, __FILE__, __LINE__);
}

bool CFreeFlexBaseItem::DrawsImages() const
{
    return m_nType == KIND_IMAGE || m_nType == KIND_IMAGE_TEXT || m_nType == KIND_TEXT_IMAGE || m_nType == KIND_IMAGE_IMAGE_TEXT;
}

// ---------------------------------------------------------------------------
// Image.

int CFreeFlexImageItem::DrawItem(CImageList* pImageList, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl)
{
    if (!HaveImageList(pImageList) || !WY_CHECK(pCtrl, "pCtrl"))
        return 0;
    m_image.Measure(pImageList, m_bAltImage);
    stFrame f = DrawFrame(m_rect, ptOffset, pCtrl, false);
    int x = GroupStart(m_nAlign, f, m_image.cx);
    if (f.nRight - x >= m_image.cx)
        DrawImage(pImageList, dc, m_image, m_bAltImage, x, CentredTop(f, m_image.cy), ILD_TRANSPARENT);
    return 1;
}

int CFreeFlexImageItem::HitTest(CDC*, int x, int y)
{
    if (!Inside(m_rect, x, y))
        return HIT_NONE;
    stFrame f = HitFrame(m_rect);
    int x0 = GroupStart(m_nAlign, f, m_image.cx);
    return InPart(x, y, x0, m_image.cx, m_image.cy, f) ? HIT_IMAGE : HIT_CELL;
}

// ---------------------------------------------------------------------------
// Text.

int CFreeFlexTextItem::DrawItem(CImageList*, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl)
{
    stFrame f = DrawFrame(m_rect, ptOffset, pCtrl, true);
    int nWidth = TextSize(&dc, m_text).cx;
    DrawText(dc, m_text, GroupStart(m_nAlign, f, nWidth), nWidth, f);
    return 1;
}

int CFreeFlexTextItem::HitTest(CDC* pDC, int x, int y)
{
    if (!Inside(m_rect, x, y))
        return HIT_NONE;
    stFrame f = HitFrame(m_rect);
    CSize text = TextSize(pDC, m_text);
    return InPart(x, y, GroupStart(m_nAlign, f, text.cx), text.cx, text.cy, f) ? HIT_TEXT : HIT_CELL;
}

// ---------------------------------------------------------------------------
// Image and text.

int CFreeFlexImageTextItem::DrawItem(CImageList* pImageList, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl)
{
    if (!HaveImageList(pImageList))
        return 0;
    m_image.Measure(pImageList, m_bAltImage);
    stFrame f = DrawFrame(m_rect, ptOffset, pCtrl, true);
    int nText = TextSize(&dc, m_text).cx;
    int x = GroupStart(m_nAlign, f, m_image.cx + nText);
    if (f.nRight - x < m_image.cx)
        return 1;
    DrawImage(pImageList, dc, m_image, m_bAltImage, x, CentredTop(f, m_image.cy), ILD_IMAGE);
    DrawText(dc, m_text, x + m_image.cx + kGap, nText, f);
    return 1;
}

int CFreeFlexImageTextItem::HitTest(CDC* pDC, int x, int y)
{
    if (!Inside(m_rect, x, y))
        return HIT_NONE;
    stFrame f = HitFrame(m_rect);
    CSize text = TextSize(pDC, m_text);
    int x0 = GroupStart(m_nAlign, f, m_image.cx + text.cx);
    if (InPart(x, y, x0, m_image.cx, m_image.cy, f))
        return HIT_IMAGE;
    if (InPart(x, y, x0 + m_image.cx + kGap, text.cx, text.cy, f))
        return HIT_TEXT;
    return HIT_CELL;
}

// ---------------------------------------------------------------------------
// Text and image.

int CFreeFlexTextImageItem::DrawItem(CImageList* pImageList, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl)
{
    if (!HaveImageList(pImageList))
        return 0;
    m_image.Measure(pImageList, m_bAltImage);
    stFrame f = DrawFrame(m_rect, ptOffset, pCtrl, true);
    int nText = TextSize(&dc, m_text).cx;
    int x = GroupStart(m_nAlign, f, nText + m_image.cx);
    DrawText(dc, m_text, x, nText, f);
    int xImage = x + nText + kGap;
    if (f.nRight - xImage >= m_image.cx)
        DrawImage(pImageList, dc, m_image, m_bAltImage, xImage, CentredTop(f, m_image.cy), ILD_TRANSPARENT);
    return 1;
}

int CFreeFlexTextImageItem::HitTest(CDC* pDC, int x, int y)
{
    if (!Inside(m_rect, x, y))
        return HIT_NONE;
    stFrame f = HitFrame(m_rect);
    CSize text = TextSize(pDC, m_text);
    int x0 = GroupStart(m_nAlign, f, text.cx + m_image.cx);
    if (InPart(x, y, x0, text.cx, text.cy, f))
        return HIT_TEXT;
    if (InPart(x, y, x0 + text.cx + kGap, m_image.cx, m_image.cy, f))
        return HIT_IMAGE;
    return HIT_CELL;
}

// ---------------------------------------------------------------------------
// Two images and text.

int CFreeFlexImageImageTextItem::DrawItem(CImageList* pImageList, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl)
{
    if (!HaveImageList(pImageList))
        return 0;
    m_first.Measure(pImageList, m_bAltImage);
    m_second.Measure(pImageList, m_bAltImage);
    stFrame f = DrawFrame(m_rect, ptOffset, pCtrl, true);
    int nText = TextSize(&dc, m_text).cx;
    int x = GroupStart(m_nAlign, f, m_first.cx + m_second.cx + nText);
    if (f.nRight - x < m_first.cx)
        return 1;
    DrawImage(pImageList, dc, m_first, m_bAltImage, x, CentredTop(f, m_first.cy), ILD_TRANSPARENT);
    x += m_first.cx + kGap;
    if (f.nRight - x < m_second.cx)
        return 1;
    DrawImage(pImageList, dc, m_second, m_bAltImage, x, CentredTop(f, m_second.cy), ILD_TRANSPARENT);
    DrawText(dc, m_text, x + m_second.cx + kGap, nText, f);
    return 1;
}

int CFreeFlexImageImageTextItem::HitTest(CDC* pDC, int x, int y)
{
    if (!Inside(m_rect, x, y))
        return HIT_NONE;
    stFrame f = HitFrame(m_rect);
    CSize text = TextSize(pDC, m_text);
    int x0 = GroupStart(m_nAlign, f, m_first.cx + m_second.cx + text.cx);
    int x1 = x0 + m_first.cx + kGap;
    // The second image answers within the first one's rows.
    if (InPart(x, y, x0, m_first.cx, m_first.cy, f) || InPart(x, y, x1, m_second.cx, m_first.cy, f))
        return HIT_IMAGE;
    if (InPart(x, y, x1 + m_second.cx + kGap, text.cx, text.cy, f))
        return HIT_TEXT;
    return HIT_CELL;
}

// ---------------------------------------------------------------------------
// Check box and text.

int CFreeFlexCheckTextItem::DrawItem(CImageList*, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl)
{
    stFrame f = DrawFrame(m_rect, ptOffset, pCtrl, true);
    SIZE box = CFreeUIHelper::GetBitmapSize(&CheckBox(true));
    int nText = TextSize(&dc, m_text).cx;
    int x = GroupStart(m_nAlign, f, box.cx + nText);
    if (f.nRight - f.nLeft < box.cx)
        return 1;
    int y = CentredTop(f, box.cy);
    CFreeUIHelper::DrawImageInRect(0, &CheckBox(m_bCheck), &dc, CRect(x, y, x + box.cx, y + box.cy));
    DrawText(dc, m_text, x + box.cx + kGap, nText, f);
    return 1;
}

int CFreeFlexCheckTextItem::HitTest(CDC* pDC, int x, int y)
{
    if (!Inside(m_rect, x, y))
        return HIT_NONE;
    stFrame f = HitFrame(m_rect);
    SIZE box = CFreeUIHelper::GetBitmapSize(&CheckBox(true));
    CSize text = TextSize(pDC, m_text);
    int x0 = GroupStart(m_nAlign, f, box.cx + text.cx);
    if (InPart(x, y, x0, box.cx, box.cy, f))
        return HIT_CHECK;
    if (InPart(x, y, x0 + box.cx + kGap, text.cx, text.cy, f))
        return HIT_TEXT;
    return HIT_CELL;
}
