/*
 * Draws the cells of the flexible list and tells which part of a cell lies under a point. Both
 * jobs turn the cell's rectangle into a frame, find where the group of parts starts from the
 * alignment and the summed widths, and walk the parts from left to right with a gap between them.
 * Drawing works in DC coordinates and hit testing in content coordinates. Image sizes are learned
 * while drawing and reused by hit testing, so an image that was never drawn has no area to hit. A
 * change to the placement helpers therefore moves the drawn parts and their hit areas together.
 */
#include "FreeUI/FreeFlexItem.h"

#include "FreeUI/FreeFlexListCtrl.h"
#include "FreeUI/FreeUIHelper.h"

#include "WySystem/Log.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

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
        // The cell's right edge has already been moved by the offset here, so it compares directly
        // with the view's width: a right edge of 300 moved by -50 gives 250, and a view 200 wide
        // lowers it to 200.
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

// nWidths is the sum of the part widths without the gaps. For a frame from 0 to 100 and widths of
// 46, the group starts at 4 when left-aligned, at 54 when right-aligned and at 27 when centred. An
// unknown alignment counts as left.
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

// Left edges of a group's parts, 4 pixels apart.
std::vector<int> PartLefts(int nAlign, const stFrame& f, std::initializer_list<int> widths)
{
    int nSum = 0;
    for (int w : widths)
        nSum += w;
    std::vector<int> lefts;
    int x = GroupStart(nAlign, f, nSum);
    for (int w : widths) {
        // With widths 16 and 30, left-aligned from 0, the edges are 4 and 24 (4 + 16 + 4).
        lefts.push_back(x);
        x += w + kGap;
    }
    return lefts;
}

// A part of height 16 between 10 and 30 starts at 12. One taller than the cell starts above it by
// half the excess: height 26 starts at 7.
int CentredTop(const stFrame& f, int nHeight)
{
    return f.nTop + (f.nBottom - nHeight - f.nTop) / 2;
}

CSize TextSize(CDC* pDC, const stFlexText& text)
{
    // An empty text returns before the DC is touched, so its part is 0 wide and can never be hit.
    if (text.strText.IsEmpty())
        return CSize(0, 0);
    return pDC->GetTextExtent(text.strText);
}

void DrawText(CDC& dc, const stFlexText& text, int x, int nWidth, const stFrame& f)
{
    dc.SetTextColor(text.clrText);
    // The rectangle ends at the frame's limit when the text is wider than the room left, and the
    // default format then puts an ellipsis at the cut.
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

struct stPart {
    int nWidth;
    int nHeight;
    int nHit;
};

// The same placement as drawing, inside the cell alone; the first part
// holding the point answers.
int HitParts(const RECT& rcCell, int nAlign, int x, int y, std::initializer_list<stPart> parts)
{
    // PtInRect leaves out the right and bottom edges. This test also keeps a part that reaches
    // past the cell from answering outside it.
    if (!::PtInRect(&rcCell, POINT{x, y}))
        return CFreeFlexBaseItem::HIT_NONE;
    stFrame f = HitFrame(rcCell);
    int nSum = 0;
    for (const stPart& part : parts)
        nSum += part.nWidth;
    int xPart = GroupStart(nAlign, f, nSum);
    for (const stPart& part : parts) {
        // In a left-aligned cell from 0 to 100 with parts 16 and 30 wide, the first answers for x
        // 4 to 19 and the second for 24 to 53. The gap at 20 to 23 and the margins fall through to
        // HIT_CELL.
        if (InPart(x, y, xPart, part.nWidth, part.nHeight, f))
            return part.nHit;
        xPart += part.nWidth + kGap;
    }
    return CFreeFlexBaseItem::HIT_CELL;
}

bool HaveImageList(CImageList* pImageList)
{
    return WY_CHECK(pImageList, "pImageList");
}

CBitmap& CheckBox(bool bChecked)
{
    // The checked picture comes first in the shared array, at index 0.
    return CFreeUIHelper::LaterControlSkins().checkCellBitmaps[bChecked ? 0 : 1];
}
} // namespace

void stFlexImage::Measure(CImageList* pImageList, bool bAlt)
{
    // A known size is kept for good, so an image set later, or the alternative one, is placed with
    // the size measured first. After a failure the size stays 0 and the next draw asks again.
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
    // The same value an stFlexImage starts with, so a cell without images and one whose image is
    // unset answer alike.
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
    // Decided by m_nType alone, which is 0 until it is set. The check kind is left out because its
    // box comes from the shared skins, not from the image list.
    return m_nType == KIND_IMAGE || m_nType == KIND_IMAGE_TEXT || m_nType == KIND_TEXT_IMAGE || m_nType == KIND_IMAGE_IMAGE_TEXT;
}

// ---------------------------------------------------------------------------
// Image.

int CFreeFlexImageItem::DrawItem(CImageList* pImageList, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl)
{
    if (!HaveImageList(pImageList) || !WY_CHECK(pCtrl, "pCtrl"))
        return 0;
    m_image.Measure(pImageList, m_bAltImage);
    // The view's width is not applied here, so an image may run past it; only the cell's own right
    // edge limits it.
    stFrame f = DrawFrame(m_rect, ptOffset, pCtrl, false);
    int x = GroupStart(m_nAlign, f, m_image.cx);
    if (f.nRight - x >= m_image.cx)
        DrawImage(pImageList, dc, m_image, m_bAltImage, x, CentredTop(f, m_image.cy), ILD_TRANSPARENT);
    return 1;
}

int CFreeFlexImageItem::HitTest(CDC*, int x, int y)
{
    return HitParts(m_rect, m_nAlign, x, y, {{m_image.cx, m_image.cy, HIT_IMAGE}});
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
    // pDC must have the font selected that the cell is drawn with, or the text's hit area will not
    // match what is on screen.
    CSize text = TextSize(pDC, m_text);
    return HitParts(m_rect, m_nAlign, x, y, {{text.cx, text.cy, HIT_TEXT}});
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
    std::vector<int> x = PartLefts(m_nAlign, f, {m_image.cx, nText});
    // If the image does not fit whole, the text is skipped as well, since it would start still
    // further right. That still counts as a successful draw.
    if (f.nRight - x[0] < m_image.cx)
        return 1;
    DrawImage(pImageList, dc, m_image, m_bAltImage, x[0], CentredTop(f, m_image.cy), ILD_IMAGE);
    DrawText(dc, m_text, x[1], nText, f);
    return 1;
}

int CFreeFlexImageTextItem::HitTest(CDC* pDC, int x, int y)
{
    CSize text = TextSize(pDC, m_text);
    return HitParts(m_rect, m_nAlign, x, y, {{m_image.cx, m_image.cy, HIT_IMAGE}, {text.cx, text.cy, HIT_TEXT}});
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
    std::vector<int> x = PartLefts(m_nAlign, f, {nText, m_image.cx});
    DrawText(dc, m_text, x[0], nText, f);
    // Only the image depends on the room left. Left-aligned with a text of 30 and an image of 16,
    // the image starts at 38: a limit of 60 leaves 22 and it is drawn, a limit of 50 leaves 12 and
    // the text stands alone.
    if (f.nRight - x[1] >= m_image.cx)
        DrawImage(pImageList, dc, m_image, m_bAltImage, x[1], CentredTop(f, m_image.cy), ILD_TRANSPARENT);
    return 1;
}

int CFreeFlexTextImageItem::HitTest(CDC* pDC, int x, int y)
{
    CSize text = TextSize(pDC, m_text);
    return HitParts(m_rect, m_nAlign, x, y, {{text.cx, text.cy, HIT_TEXT}, {m_image.cx, m_image.cy, HIT_IMAGE}});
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
    std::vector<int> x = PartLefts(m_nAlign, f, {m_first.cx, m_second.cx, nText});
    if (f.nRight - x[0] < m_first.cx)
        return 1;
    DrawImage(pImageList, dc, m_first, m_bAltImage, x[0], CentredTop(f, m_first.cy), ILD_TRANSPARENT);
    // Parts are given up from the right: with two images of 16 starting at 4 and 24, a limit of 38
    // leaves 14 for the second, so the first stays and the second and the text are dropped.
    if (f.nRight - x[1] < m_second.cx)
        return 1;
    DrawImage(pImageList, dc, m_second, m_bAltImage, x[1], CentredTop(f, m_second.cy), ILD_TRANSPARENT);
    DrawText(dc, m_text, x[2], nText, f);
    return 1;
}

int CFreeFlexImageImageTextItem::HitTest(CDC* pDC, int x, int y)
{
    CSize text = TextSize(pDC, m_text);
    // The second image answers within the first one's rows.
    return HitParts(m_rect, m_nAlign, x, y,
                    {{m_first.cx, m_first.cy, HIT_IMAGE}, {m_second.cx, m_first.cy, HIT_IMAGE}, {text.cx, text.cy, HIT_TEXT}});
}

// ---------------------------------------------------------------------------
// Check box and text.

int CFreeFlexCheckTextItem::DrawItem(CImageList*, CDC& dc, CPoint& ptOffset, CFreeFlexListCtrl* pCtrl)
{
    stFrame f = DrawFrame(m_rect, ptOffset, pCtrl, true);
    // The checked box is measured whatever the state, here and in HitTest, so the text does not
    // shift when the check changes.
    SIZE box = CFreeUIHelper::GetBitmapSize(&CheckBox(true));
    int nText = TextSize(&dc, m_text).cx;
    std::vector<int> x = PartLefts(m_nAlign, f, {box.cx, nText});
    // Compares the whole cell width with the box, without the left inset; a narrower cell shows
    // neither box nor text.
    if (f.nRight - f.nLeft < box.cx)
        return 1;
    int y = CentredTop(f, box.cy);
    CFreeUIHelper::DrawImageInRect(0, &CheckBox(m_bCheck), &dc, CRect(x[0], y, x[0] + box.cx, y + box.cy));
    DrawText(dc, m_text, x[1], nText, f);
    return 1;
}

int CFreeFlexCheckTextItem::HitTest(CDC* pDC, int x, int y)
{
    SIZE box = CFreeUIHelper::GetBitmapSize(&CheckBox(true));
    CSize text = TextSize(pDC, m_text);
    // Only the box itself answers HIT_CHECK; a point on the text answers HIT_TEXT, so the caller
    // can tell the two apart.
    return HitParts(m_rect, m_nAlign, x, y, {{box.cx, box.cy, HIT_CHECK}, {text.cx, text.cy, HIT_TEXT}});
}
