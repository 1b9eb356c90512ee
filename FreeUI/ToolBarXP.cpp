/*
 * Draws a tool bar's background and button faces in answer to custom-draw notifications. LoadSkin
 * fills the plain bitmaps, copies them and starts the recolouring, for which ColorizeCopies and
 * RecolourColours supply the bitmap pairs and the colours. Colours are computed from the Src
 * members, so repeated changes do not pile up. While painting, OnCustomDraw draws the bar once,
 * asks for a notice per button and hands each button's state to DrawButtonBack.
 */
#include "FreeUI/ToolBarXP.h"

#include "FreeUI/FreeUIHelper.h"

IMPLEMENT_DYNAMIC(CToolBarXP, CToolBarCtrl)

BEGIN_MESSAGE_MAP(CToolBarXP, CToolBarCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

namespace {

const UINT kBarLeft = 442;
const UINT kBarMiddle = 441;
const UINT kBarRight = 440;

void LoadInto(CBitmap& bitmap, HINSTANCE hModule, UINT nID)
{
    // Attach expects an object without a handle, so loading a second skin has to free the first
    // one's bitmap.
    bitmap.DeleteObject();
    bitmap.Attach(AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(nID)));
}

// A new bitmap of the plain one's own format holding its pixels.
void CopyInto(CBitmap& copy, CBitmap& plain)
{
    copy.DeleteObject();
    if (plain.GetSafeHandle())
        copy.Attach(::CopyImage(plain.GetSafeHandle(), IMAGE_BITMAP, 0, 0, 0));
}

// Rectangle fills with this brush but outlines with the pen the caller has selected, here the
// frame pen of DrawButtonBack.
void FrameFill(CDC* pDC, const CRect& rc, COLORREF crFill)
{
    CBrush brush;
    brush.CreateSolidBrush(crFill);
    CBrush* pOld = pDC->SelectObject(&brush);
    pDC->Rectangle(&rc);
    pDC->SelectObject(pOld);
}

} // namespace

CToolBarXP::CToolBarXP()
{
    LoadColorizeParam();
}

void CToolBarXP::LoadSkin(HINSTANCE hModule)
{
    LoadColorizeParam();
    LoadInto(m_bmpLeftSrc, hModule, kBarLeft);
    LoadInto(m_bmpMiddleSrc, hModule, kBarMiddle);
    LoadInto(m_bmpRightSrc, hModule, kBarRight);
    CopyInto(m_bmpLeft, m_bmpLeftSrc);
    CopyInto(m_bmpMiddle, m_bmpMiddleSrc);
    CopyInto(m_bmpRight, m_bmpRightSrc);
    UpdateColorize();
}

std::vector<stColorizeCopy> CToolBarXP::ColorizeCopies()
{
    // Hot and pressed come last because CreateColorizeBitmaps stops at the first plain bitmap
    // without a handle: with neither loaded, the three bar pieces are still copied.
    return {{&m_bmpLeftSrc, &m_bmpLeft}, {&m_bmpMiddleSrc, &m_bmpMiddle}, {&m_bmpRightSrc, &m_bmpRight},
            {&m_bmpHotSrc, &m_bmpHot}, {&m_bmpPressedSrc, &m_bmpPressed}};
}

void CToolBarXP::CreateColorizeBitmaps()
{
    for (const stColorizeCopy& pair : ColorizeCopies()) {
        if (!pair.pPlain->GetSafeHandle())
            return;
        CopyInto(*pair.pCopy, *pair.pPlain);
    }
}

void CToolBarXP::RecolourColours()
{
    m_crBarBack = ColorizeColor(m_crBarBackSrc);
    m_crHotFill = ColorizeColor(m_crFillSrc);
    m_crPressedFill = ColorizeColor(m_crFillSrc);
    m_crCheckedFill = ColorizeColor(m_crFillSrc);
    m_crFrame = ColorizeColor(m_crFrameSrc);
    m_crText = ColorizeColor(m_crTextSrc);
}

void CToolBarXP::DrawBar(CDC* pDC, const CRect& rc)
{
    // With even one piece missing the whole bar is filled flat instead of being drawn in part.
    if (!m_bmpLeft.GetSafeHandle() || !m_bmpMiddle.GetSafeHandle() || !m_bmpRight.GetSafeHandle()) {
        pDC->FillSolidRect(&rc, m_crBarBack);
        return;
    }
    int nLeft = CFreeUIHelper::GetBitmapSize(&m_bmpLeft).cx;
    int nRight = CFreeUIHelper::GetBitmapSize(&m_bmpRight).cx;
    CFreeUIHelper::DrawImage(pDC, &m_bmpLeft, rc.left, rc.top);
    CFreeUIHelper::DrawImage(pDC, &m_bmpRight, rc.Width() - nRight, 0);
    // OnCustomDraw passes the client rectangle, which starts at 0, so widths serve as coordinates:
    // end pieces 10 and 20 wide in a bar of 300 leave the middle 10 to 280.
    CRect rcMiddle(nLeft, rc.top, rc.Width() - nRight, rc.bottom);
    CFreeUIHelper::DrawImageInRect(0, &m_bmpMiddle, pDC, rcMiddle);
}

void CToolBarXP::DrawButtonBack(CDC* pDC, const CRect& rc, UINT nState)
{
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, m_crFrame);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Hot wins over checked, and checked over pressed. A button in none of these states gets no
    // background and shows the bar.
    if (nState & CDIS_HOT) {
        if (m_bmpHot.GetSafeHandle())
            CFreeUIHelper::DrawImage(pDC, &m_bmpHot, rc.left, rc.top);
        else
            FrameFill(pDC, rc, m_crHotFill);
    } else if (nState & CDIS_CHECKED) {
        FrameFill(pDC, rc, m_crCheckedFill);
    } else if (nState & CDIS_SELECTED) {
        if (m_bmpPressed.GetSafeHandle())
            CFreeUIHelper::DrawImage(pDC, &m_bmpPressed, rc.left, rc.top);
        else
            FrameFill(pDC, rc, m_crPressedFill);
    }
    // The pen has to leave the DC before it is destroyed at the end of the method.
    pDC->SelectObject(pOldPen);
}

void CToolBarXP::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pDraw = reinterpret_cast<NMTBCUSTOMDRAW*>(pNMHDR);
    CDC* pDC = CDC::FromHandle(pDraw->nmcd.hdc);
    *pResult = CDRF_DODEFAULT;
    switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: {
        CRect rc;
        GetClientRect(&rc);
        DrawBar(pDC, rc);
        *pResult = CDRF_NOTIFYITEMDRAW;
        break;
    }
    case CDDS_ITEMPREPAINT:
        m_pOldFont = pDC->SelectObject(m_pFont ? m_pFont : g_pDefaultFont);
        // The control still draws the text itself, with this colour and the font selected above;
        // the result flags announce the font and turn off its own button edges.
        pDraw->clrText = m_crText;
        DrawButtonBack(pDC, CRect(pDraw->nmcd.rc), pDraw->nmcd.uItemState);
        *pResult = TBCDRF_NOEDGES | CDRF_NEWFONT;
        break;
    case CDDS_PREERASE:
        if (m_pOldFont)
            pDC->SelectObject(m_pOldFont);
        break;
    default: break;
    }
}
