/*
 * Draws a dialog whose frame is put together from nine edge, corner and centre pictures plus a
 * caption picture, tinted to the colour scheme. The Set...Image calls load plain pictures and
 * tinted copies, OnSize joins them into m_bmpFrame, and OnPaint copies that frame to a memory
 * bitmap, lets OnDrawClient add to it and flips it to the screen. Colour changes repaint
 * m_bmpFrame from an untinted twin, so they do not pile up. The title buttons and caption labels
 * take their background from the same frame. Pictures should be set before the size message that
 * builds the frame, or be followed by RebuildFrame.
 */
#include "FreeUI/FreeUIDialog.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WindowDrag.h"
#include "FreeUI/WyImageDll.h"

#include "WySystem/Log.h"

#include <functional>

IMPLEMENT_DYNAMIC(CFreeUIDialog, CDialog)

BEGIN_MESSAGE_MAP(CFreeUIDialog, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCHITTEST()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {
// A memory DC with one bitmap selected for one step.
class CSelectedDC {
public:
    // GDI lets a bitmap be selected into only one DC at a time, so these objects are kept in short
    // scopes. The bitmap must outlive the object; a null pCompatible means the screen.
    CSelectedDC(CDC* pCompatible, CBitmap& bitmap)
    {
        m_dc.CreateCompatibleDC(pCompatible);
        m_dc.SetStretchBltMode(COLORONCOLOR);
        m_pOld = m_dc.SelectObject(&bitmap);
    }
    // The bitmap is deselected before m_dc goes, which leaves it free to be deleted or selected
    // elsewhere.
    ~CSelectedDC() { m_dc.SelectObject(m_pOld); }
    // A copy would restore the old bitmap a second time.
    CSelectedDC(const CSelectedDC&) = delete;
    CSelectedDC& operator=(const CSelectedDC&) = delete;
    CDC* Get() { return &m_dc; }
    operator HDC() const { return m_dc.m_hDC; }

private:
    CDC m_dc;
    CBitmap* m_pOld = nullptr;
};

// In the order normal, hover, pressed, disabled; the disabled look shares the normal picture.
const UINT kMaxButtonIds[4] = {202, 203, 201, 202};

// The copy is the plain bitmap tinted, then brightened unless bTintOnly.
void Recolour(HBITMAP hPlain, HBITMAP hCopy, HDC hCopyDC, const stCOLORIZEPARAM& p, bool bTintOnly = false)
{
    // hCopy must be the bitmap selected in hCopyDC, because the tint is drawn through the DC and
    // Brighten then reads that result from hCopy.
    g_wyImageDll.ColorizeHBITMAP(hPlain, hCopyDC, p.byHue, p.bySaturation, p.fAmount);
    if (!bTintOnly)
        g_wyImageDll.Brighten(hCopy, hCopyDC, p.nBright, p.nContrast);
}
} // namespace

// bColorize is stored inverted. With colouring off the dialog keeps the plain pictures and the
// scheme setters return FALSE.
CFreeUIDialog::CFreeUIDialog(UINT nIDTemplate, CWnd* pParent, BOOL bColorize, int nTitleButton)
    : CDialog(nIDTemplate, pParent), m_bNoColorize(!bColorize), m_nTitleButton(nTitleButton)
{
    if (!m_bNoColorize)
        LoadColorizeParam();
}

CFreeUIDialog::~CFreeUIDialog()
{
    for (auto& part : m_pPartPlain)
        part.reset();
    m_bmpFrame.DeleteObject();
}

BOOL CFreeUIDialog::OnInitDialog()
{
    // The base call comes first because its data exchange is where MFC binds member controls to
    // their windows.
    CDialog::OnInitDialog();
    if (m_bNoColorize) {
        m_btnClose.m_bColorizeEnabled = false;
        m_btnMin.m_bColorizeEnabled = false;
        m_btnMax.m_bColorizeEnabled = false;
    } else {
        // The close button's hover and pressed looks keep their own colours.
        m_btnClose.m_nNoColorizeMask |= CFreeUIButton::STATE_HOVER | CFreeUIButton::STATE_PRESSED;
        // Read again here, since the scheme may have changed between construction and the dialog's
        // opening.
        LoadColorizeParam();
    }
    return TRUE;
}

void CFreeUIDialog::Repaint()
{
    // While WS_CLIPCHILDREN is set, an invalidation stops at the child windows. Taking the style
    // off for the call marks the children for repainting too, and it is put back afterwards.
    bool bClip = (GetStyle() & WS_CLIPCHILDREN) != 0;
    if (bClip)
        ModifyStyle(WS_CLIPCHILDREN, 0);
    Invalidate(TRUE);
    if (bClip)
        ModifyStyle(0, WS_CLIPCHILDREN);
}

// Makes the copy anew in the size of the plain picture, so a replacement picture may differ in
// size. pDC should be a window's DC, as the copy takes its colour format. While m_bColorizeOnly is
// set the brightness step is left out, to match a frame that SetColorize has only tinted.
void CFreeUIDialog::ReplaceCopy(CBitmap& plain, CBitmap& copy, CDC* pDC)
{
    SIZE size = CFreeUIHelper::GetBitmapSize(&plain);
    copy.DeleteObject();
    copy.CreateCompatibleBitmap(pDC, size.cx, size.cy);
    CSelectedDC dc(pDC, copy);
    Recolour(plain, copy, dc, m_colorizeParam, m_bColorizeOnly);
}

// Replaces one frame picture and records its size, from which BuildFrame lays out the neighbours.
// The joined frame is not rebuilt here; that happens on the next OnSize or RebuildFrame.
BOOL CFreeUIDialog::SetPartImage(int nPart, HMODULE hModule, UINT nID)
{
    m_pPartPlain[nPart].reset(new CBitmap);
    m_pPartPlain[nPart]->Attach(AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(nID)));
    m_sizePart[nPart] = CFreeUIHelper::GetBitmapSize(m_pPartPlain[nPart].get());
    // Without colouring no copy is made, and BuildFrame falls back to the plain picture. The DC is
    // taken from this window, so it must exist by now.
    if (!m_bNoColorize && m_pPartPlain[nPart]->GetSafeHandle()) {
        CClientDC dc(this);
        ReplaceCopy(*m_pPartPlain[nPart], m_bmpPart[nPart], &dc);
    }
    return TRUE;
}

BOOL CFreeUIDialog::SetTopLeftImage(HMODULE hModule, UINT nID, int)
{
    return SetPartImage(PartTopLeft, hModule, nID);
}

BOOL CFreeUIDialog::SetTopImage(HMODULE hModule, UINT nID, int)
{
    return SetPartImage(PartTop, hModule, nID);
}

BOOL CFreeUIDialog::SetTopRightImage(HMODULE hModule, UINT nID, int)
{
    return SetPartImage(PartTopRight, hModule, nID);
}

BOOL CFreeUIDialog::SetLeftImage(HMODULE hModule, UINT nID, int)
{
    return SetPartImage(PartLeft, hModule, nID);
}

BOOL CFreeUIDialog::SetCenterImage(HMODULE hModule, UINT nID, int)
{
    return SetPartImage(PartCenter, hModule, nID);
}

BOOL CFreeUIDialog::SetRightImage(HMODULE hModule, UINT nID, int)
{
    return SetPartImage(PartRight, hModule, nID);
}

BOOL CFreeUIDialog::SetBottomLeftImage(HMODULE hModule, UINT nID, int)
{
    return SetPartImage(PartBottomLeft, hModule, nID);
}

BOOL CFreeUIDialog::SetBottomImage(HMODULE hModule, UINT nID, int)
{
    return SetPartImage(PartBottom, hModule, nID);
}

BOOL CFreeUIDialog::SetBottomRightImage(HMODULE hModule, UINT nID, int)
{
    return SetPartImage(PartBottomRight, hModule, nID);
}

// ids is indexed by the part constants, not by the order of the calls below.
void CFreeUIDialog::SetFrameImages(HMODULE hModule, const UINT (&ids)[PartCount], int nFillMode)
{
    SetTopLeftImage(hModule, ids[PartTopLeft], nFillMode);
    SetTopImage(hModule, ids[PartTop], nFillMode);
    SetTopRightImage(hModule, ids[PartTopRight], nFillMode);
    SetLeftImage(hModule, ids[PartLeft], nFillMode);
    SetCenterImage(hModule, ids[PartCenter], nFillMode);
    SetRightImage(hModule, ids[PartRight], nFillMode);
    SetBottomLeftImage(hModule, ids[PartBottomLeft], nFillMode);
    SetBottomImage(hModule, ids[PartBottom], nFillMode);
    SetBottomRightImage(hModule, ids[PartBottomRight], nFillMode);
}

void CFreeUIDialog::SetCaptionImage(HMODULE hModule, UINT nID)
{
    // Remembered before the old picture is deleted. Only a replacement rebuilds the frame at once;
    // a first caption picture waits for the next rebuild.
    bool bHadCaption = m_bmpCaptionPlain.GetSafeHandle() != nullptr;
    m_bmpCaptionPlain.DeleteObject();
    m_bmpCaptionPlain.Attach(AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(nID)));
    m_sizeCaption = CFreeUIHelper::GetBitmapSize(&m_bmpCaptionPlain);
    CClientDC dc(this);
    if (!m_bNoColorize && m_bmpCaptionPlain.GetSafeHandle())
        ReplaceCopy(m_bmpCaptionPlain, m_bmpCaption, &dc);
    if (bHadCaption)
        RebuildFrame(&dc);
}

// Shared by the three title buttons. ids holds the normal, hover, pressed and disabled pictures in
// that order.
void CFreeUIDialog::SetCaptionButton(CFreeUIButton& button, HMODULE hModule, const UINT ids[4], int x, int y, COLORREF crKey)
{
    button.SetTransparentColor(crKey, TRUE);
    button.SetImageID(hModule, ids[0], ids[1], ids[2], ids[3], FALSE);
    // The button takes the size of its normal picture. Without a window there is nothing to move
    // yet.
    if (button.m_hWnd) {
        SIZE size = CFreeUIHelper::GetBitmapSize(&button.m_bmpStatePlain[0]);
        button.MoveWindow(x, y, size.cx, size.cy);
    }
}

void CFreeUIDialog::SetCloseButton(HMODULE hModule, UINT nNormal, UINT nHover, UINT nDown, UINT nDisable, int x, int y, COLORREF crKey)
{
    // A button that was not asked for in the constructor is reported, since OnSize and BeginRender
    // pass over it.
    if (!(m_nTitleButton & ExitButton))
        appAssertReleaseReport("m_nTitleButton & ExitButton", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    const UINT ids[4] = {nNormal, nHover, nDown, nDisable};
    // A negative x counts from the right edge and is resolved in OnSize: -40 in a client area 500
    // wide puts the button at 460. Zero or more stays fixed from the left.
    m_nCloseX = x;
    m_nCloseY = y;
    SetCaptionButton(m_btnClose, hModule, ids, x, y, crKey);
}

void CFreeUIDialog::SetMinButton(HMODULE hModule, UINT nNormal, UINT nHover, UINT nDown, UINT nDisable, int x, int y, COLORREF crKey)
{
    if (!(m_nTitleButton & MinimizeButton))
        appAssertReleaseReport("m_nTitleButton & MinimizeButton", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    const UINT ids[4] = {nNormal, nHover, nDown, nDisable};
    m_nMinX = x;
    m_nMinY = y;
    SetCaptionButton(m_btnMin, hModule, ids, x, y, crKey);
}

void CFreeUIDialog::SetMaxButton(HMODULE hModule, int x, int y)
{
    if (!(m_nTitleButton & MaximizeButton))
        appAssertReleaseReport("m_nTitleButton & MaximizeButton", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    m_nMaxX = x;
    m_nMaxY = y;
    CRect rc;
    GetClientRect(&rc);
    // The width is added at once here, so x is expected to be a negative offset: -70 in a width of
    // 500 gives 430, the place OnSize works out as well.
    SetCaptionButton(m_btnMax, hModule, kMaxButtonIds, x + rc.Width(), y, FREEUI_KEY_COLOR);
}

// Joins the pictures into a new bitmap of cx by cy. bPlain selects the untinted originals;
// otherwise a tinted copy is used where there is one. Missing pictures are skipped. The order
// matters where pictures overlap: the top row covers the sides and centre, and the caption picture
// lies over them.
void CFreeUIDialog::BuildFrame(CDC* pDC, CBitmap& target, bool bPlain, int cx, int cy)
{
    // target must not be selected in a DC at this point, or the old bitmap could not be deleted.
    target.DeleteObject();
    target.CreateCompatibleBitmap(pDC, cx, cy);
    CSelectedDC dc(pDC, target);
    CDC* p = dc.Get();
    auto part = [&](int i) -> CBitmap* {
        if (!bPlain && m_bmpPart[i].GetSafeHandle())
            return &m_bmpPart[i];
        return m_pPartPlain[i] && m_pPartPlain[i]->GetSafeHandle() ? m_pPartPlain[i].get() : nullptr;
    };
    const SIZE* s = m_sizePart;
    const int W = cx, H = cy;
    if (CBitmap* b = part(PartBottomLeft))
        CFreeUIHelper::DrawImage(p, b, 0, H - s[PartBottomLeft].cy);
    if (CBitmap* b = part(PartBottom))
        CFreeUIHelper::TileImage(b, p, s[PartBottomLeft].cx, H - s[PartBottom].cy, W - s[PartBottomRight].cx, H);
    if (CBitmap* b = part(PartBottomRight))
        CFreeUIHelper::DrawImage(p, b, W - s[PartBottomRight].cx, H - s[PartBottomRight].cy);
    if (CBitmap* b = part(PartLeft))
        CFreeUIHelper::DrawImageInRect(2, b, p, CRect(0, s[PartTopLeft].cy, s[PartLeft].cx, H - s[PartBottomLeft].cy));
    if (CBitmap* b = part(PartCenter))
        CFreeUIHelper::DrawImageInRect(3, b, p, CRect(s[PartLeft].cx, s[PartTopLeft].cy, W - s[PartRight].cx, H - s[PartBottomRight].cy));
    if (CBitmap* b = part(PartRight))
        CFreeUIHelper::DrawImageInRect(2, b, p, CRect(W - s[PartRight].cx, s[PartTopRight].cy, W, H - s[PartBottomRight].cy));
    if (CBitmap* b = part(PartTopLeft))
        CFreeUIHelper::DrawImage(p, b, 0, 0);
    // The strip fills the gap between the corners: in a width of 400 with corners 20 and 30 wide
    // it runs from 20 to 370.
    if (CBitmap* b = part(PartTop))
        CFreeUIHelper::DrawImageInRect(1, b, p, CRect(s[PartTopLeft].cx, 0, W - s[PartTopRight].cx, s[PartTop].cy));
    if (CBitmap* b = part(PartTopRight))
        CFreeUIHelper::DrawImage(p, b, W - s[PartTopRight].cx, 0);
    CBitmap* pCaption = (!bPlain && m_bmpCaption.GetSafeHandle()) ? &m_bmpCaption : &m_bmpCaptionPlain;
    // Placed from the right edge: a width of 400, a right margin of 10 and a picture 90 wide give
    // x = 300.
    if (pCaption->GetSafeHandle())
        CFreeUIHelper::DrawImage(p, pCaption, W - m_nCaptionRight - m_sizeCaption.cx, m_nCaptionTop);
}

void CFreeUIDialog::RebuildFrame(CDC* pDC)
{
    // The copies have to carry the current colours before they are joined. This also drops values
    // given through SetColorize, SetBright or SetShiftRGB when colouring is on, as the scheme's
    // parameters are loaded over them.
    UpdateColorize();
    // The top left picture decides whether there is a frame to build; without it the present
    // m_bmpFrame stays.
    if (!m_pPartPlain[PartTopLeft] || !m_pPartPlain[PartTopLeft]->GetSafeHandle())
        return;
    CRect rc;
    GetClientRect(&rc);
    BuildFrame(pDC, m_bmpFrame, false, rc.Width(), rc.Height());
    // The untinted twin has the old size and pictures now. PlainFrame builds it again when it is
    // next needed.
    m_bmpFramePlain.DeleteObject();
}

// Returns the untinted twin of m_bmpFrame, built on first use and in the same size, so the two
// match pixel for pixel. The dialog keeps ownership. Null means there is no frame or no window
// yet.
CBitmap* CFreeUIDialog::PlainFrame()
{
    if (!m_bmpFrame.GetSafeHandle() || !m_hWnd)
        return nullptr;
    if (!m_bmpFramePlain.GetSafeHandle()) {
        CClientDC screen(this);
        const SIZE size = CFreeUIHelper::GetBitmapSize(&m_bmpFrame);
        BuildFrame(&screen, m_bmpFramePlain, true, size.cx, size.cy);
    }
    return &m_bmpFramePlain;
}

// Makes a brush of the whole frame and shifts its origin so that the label shows the piece it
// stands on. A label at client position 30, 12 gets the origin -30, -12, and its first pixel shows
// frame pixel 30, 12.
HBRUSH CFreeUIDialog::FrameBrushFor(CDC* pDC, CWnd* pLabel)
{
    if (!m_bmpFrame.GetSafeHandle() || !pLabel)
        return nullptr;
    CRect rc;
    pLabel->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The brush is a member because the control paints with it after the handler has returned. The
    // next label replaces it.
    m_brFrame.DeleteObject();
    m_brFrame.CreatePatternBrush(&m_bmpFrame);
    ::SetBrushOrgEx(pDC->GetSafeHdc(), -rc.left, -rc.top, nullptr);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(m_brFrame.GetSafeHandle());
}

// The band is as high as the tallest of the top left, top and caption pictures. With heights 30,
// 28 and 24 a control whose top is at 29 counts, one at 30 does not.
bool CFreeUIDialog::StandsOnCaption(CWnd& control) const
{
    const int nBand = std::max({m_sizePart[PartTopLeft].cy, m_sizePart[PartTop].cy, m_sizeCaption.cy});
    CRect rc;
    control.GetWindowRect(&rc);
    ScreenToClient(&rc);
    return rc.top < nBand;
}

// A label on the caption band, a window's title among them, shows the
// caption's picture under its text instead of a box of the dialog's colour.
HBRUSH CFreeUIDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Disabled and read-only edit controls send the static colour message too, so they also take
    // this path when they stand in the band.
    if (nCtlColor == CTLCOLOR_STATIC && pWnd && StandsOnCaption(*pWnd)) {
        if (HBRUSH hBrush = FrameBrushFor(pDC, pWnd))
            return hBrush;
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Opens a paint pass: creates the memory DC and bitmap, fills them with the frame and returns the
// DC. Flip must close the pass, because a second call before that is reported.
CDC* CFreeUIDialog::BeginRender(CDC* pDC)
{
    if (m_pMemBitmapOld)
        appAssertReleaseReport("m_pMemBitmapOld == NULL", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    if (m_MemDC.GetSafeHdc())
        appAssertReleaseReport("m_MemDC.GetSafeHdc() == NULL", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    CRect rc;
    GetClientRect(&rc);
    m_MemDC.CreateCompatibleDC(pDC);
    m_MemBitmap.DeleteObject();
    m_MemBitmap.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
    m_pMemBitmapOld = m_MemDC.SelectObject(&m_MemBitmap);

    // The decoration is drawn into the frame itself, at its bottom right corner, so backgrounds
    // taken from the frame include it. In a client area of 400 by 300 a picture of 16 by 16 lands
    // at 384, 284.
    HBITMAP hDecoration = CFreeUIHelper::s_DialogImage.hCopy;
    if (m_bResizable && hDecoration && m_bmpFrame.GetSafeHandle()) {
        CSelectedDC frame(pDC, m_bmpFrame);
        SIZE size = CFreeUIHelper::GetBitmapSize(hDecoration);
        CPoint pt(rc.Width() - size.cx, rc.Height() - size.cy);
        CFreeUIHelper::DrawTransparentImage(CBitmap::FromHandle(hDecoration), frame.Get(), pt,
                                            CFreeUIHelper::GetBitmapKeyColor(hDecoration));
    }
    if (m_bmpFrame.GetSafeHandle()) {
        // The DC used for the decoration has left its scope by now; m_bmpFrame could not be
        // selected here otherwise.
        CSelectedDC frame(pDC, m_bmpFrame);
        m_MemDC.BitBlt(0, 0, rc.Width(), rc.Height(), frame.Get(), 0, 0, SRCCOPY);
    }
    // The icon goes only into the memory picture, so it is not part of the frame handed to the
    // controls below.
    if (m_bShowIcon && g_hDialogIcon)
        ::DrawIconEx(m_MemDC, 6, 6, g_hDialogIcon, 16, 16, 0, nullptr, DI_NORMAL);

    // Handed over on each paint because RebuildFrame deletes the frame bitmap and creates another,
    // which makes the earlier handle stale.
    HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    if (m_stcCaption.m_hWnd)
        m_stcCaption.SetBackBitmap(hFrame);
    if (m_nTitleButton & ExitButton)
        m_btnClose.SetBackBitmap(hFrame);
    if (m_nTitleButton & MinimizeButton)
        m_btnMin.SetBackBitmap(hFrame);
    if (m_nTitleButton & MaximizeButton)
        m_btnMax.SetBackBitmap(hFrame);
    return &m_MemDC;
}

// Empty here. It runs between BeginRender and Flip, so what is drawn into m_MemDC at this point
// lies over the frame and reaches the screen in the same copy.
void CFreeUIDialog::OnDrawClient()
{
}

void CFreeUIDialog::Flip(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &m_MemDC, 0, 0, SRCCOPY);
    if (!m_pMemBitmapOld)
        appAssertReleaseReport("m_pMemBitmapOld != NULL", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    // The bitmap has to leave the DC before it can be deleted. Setting the pointer to null marks
    // the pass as closed, which is what BeginRender checks.
    m_MemDC.SelectObject(m_pMemBitmapOld);
    m_pMemBitmapOld = nullptr;
    m_MemDC.DeleteDC();
    m_MemBitmap.DeleteObject();
}

void CFreeUIDialog::OnPaint()
{
    // CPaintDC validates the update region; without it Windows would keep sending paint messages.
    CPaintDC dc(this);
    BeginRender(&dc);
    OnDrawClient();
    Flip(&dc);
}

BOOL CFreeUIDialog::OnEraseBkgnd(CDC* pDC)
{
    // With a top left picture the frame covers the client area when painting, so erasing first
    // would only add flicker.
    if (m_pPartPlain[PartTopLeft] && m_pPartPlain[PartTopLeft]->GetSafeHandle())
        return FALSE;
    if (m_bmpFrame.GetSafeHandle())
        return CDialog::OnEraseBkgnd(pDC);
    return FALSE;
}

// Cuts the corners off the window with an eight-sided region. For 100 by 80 and a corner of 4 the
// top edge runs from 4 to 96, the right side from 4 to 75 and the bottom from 95 back to 5.
void CFreeUIDialog::SetWindowRegion(CDC* pDC, int cx, int cy)
{
    const int n = m_nCornerSize, W = cx, H = cy;
    pDC->BeginPath();
    pDC->MoveTo(0, n);
    const POINT pts[8] = {{n, 0}, {W - n, 0}, {W, n}, {W, H - n - 1}, {W - n - 1, H}, {n + 1, H}, {0, H - n - 1}, {0, n}};
    for (const POINT& pt : pts)
        pDC->LineTo(pt.x, pt.y);
    pDC->EndPath();
    CRgn rgn;
    if (rgn.CreateFromPath(pDC))
        SetWindowRgn(static_cast<HRGN>(rgn.Detach()), TRUE);
}

void CFreeUIDialog::OnSize(UINT nType, int cx, int cy)
{
    // A size of zero by zero comes with minimising; the frame is kept for when the window returns.
    if (cx == 0 && cy == 0)
        return;
    CDialog::OnSize(nType, cx, cy);
    {
        // The block gives the DC back before the controls are moved and before MoveWindow below,
        // which can bring another size message into this method.
        CClientDC dc(this);
        RebuildFrame(&dc);
        if (m_bWindowRgn)
            SetWindowRegion(&dc, cx, cy);
    }

    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width();
    const UINT kMove = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if ((m_nTitleButton & MinimizeButton) && m_btnMin.m_hWnd && m_nMinX < 0) {
        CRect rcMin;
        m_btnMin.GetWindowRect(&rcMin);
        // Without a maximize button the minimize button stands directly left of the close button:
        // with a width of 500, m_nCloseX of -40 and a button 20 wide, x is 440.
        int x = (m_nTitleButton & MaximizeButton) ? m_nMinX + W : m_nCloseX - rcMin.Width() + W;
        m_btnMin.SetWindowPos(nullptr, x, m_nMinY, 0, 0, kMove);
    }
    if ((m_nTitleButton & MaximizeButton) && m_btnMax.m_hWnd && m_nMaxX < 0)
        m_btnMax.SetWindowPos(nullptr, m_nMaxX + W, m_nMaxY, 0, 0, kMove);
    if ((m_nTitleButton & ExitButton) && m_btnClose.m_hWnd && m_nCloseX < 0)
        m_btnClose.SetWindowPos(nullptr, m_nCloseX + W, m_nCloseY, 0, 0, kMove);
    for (CWnd* pWnd : {static_cast<CWnd*>(&m_btnClose), static_cast<CWnd*>(&m_btnMin), static_cast<CWnd*>(&m_btnMax),
                       static_cast<CWnd*>(&m_stcCaption)}) {
        // The title controls show a piece of the frame behind them and the frame has just changed,
        // so they repaint even if they did not move.
        if (pWnd->m_hWnd)
            pWnd->Invalidate(FALSE);
    }

    if (nType == SIZE_MAXIMIZED) {
        int dx = ::GetSystemMetrics(SM_CXFULLSCREEN) - cx;
        // SM_CYFULLSCREEN leaves out the caption bar's height, so it is added back to get the full
        // height available.
        int dy = ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYCAPTION) - cy;
        int width = cx, height = cy;
        // Equal margins: an odd leftover makes the window one pixel bigger.
        if (dx % 2) {
            --dx;
            // With 1920 available and a width of 1905 the leftover is 15. It becomes 14 and the
            // width 1906, which leaves 7 on each side. A following size message then finds an even
            // leftover, so the window does not keep growing.
            ++width;
        }
        if (dy % 2) {
            --dy;
            ++height;
        }
        MoveWindow(dx / 2, dy / 2, width, height);
    }
}

void CFreeUIDialog::OnMouseMove(UINT nFlags, CPoint point)
{
    CDialog::OnMouseMove(nFlags, point);
}

void CFreeUIDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    // A resizable dialog reports its interior as client area, so a press there arrives here and
    // not as a caption press.
    DragWindowWithPointer(m_hWnd);
}

// Provides sizing borders inside the window rectangle. A dialog that is maximized or not resizable
// gets the standard answer. The point and the rectangle are both in screen coordinates.
LRESULT CFreeUIDialog::OnNcHitTest(CPoint point)
{
    if (!m_bResizable || IsZoomed())
        return CDialog::OnNcHitTest(point);
    CRect rc;
    GetWindowRect(&rc);
    const int x = point.x, y = point.y;
    // Corners are tested before edges because their zones overlap and the corner zone is larger,
    // 10 pixels against 3. In a window at 100, 100 the point 108, 105 is the top left corner,
    // while 102, 150 is the left edge.
    if (x <= rc.left + 10 && y <= rc.top + 10)
        return HTTOPLEFT;
    if (x >= rc.right - 10 && y <= rc.top + 10)
        return HTTOPRIGHT;
    if (x <= rc.left + 10 && y >= rc.bottom - 10)
        return HTBOTTOMLEFT;
    if (x >= rc.right - 10 && y >= rc.bottom - 10)
        return HTBOTTOMRIGHT;
    if (x <= rc.left + 3)
        return HTLEFT;
    if (x >= rc.right - 3)
        return HTRIGHT;
    if (y <= rc.top + 3)
        return HTTOP;
    if (y >= rc.bottom - 3)
        return HTBOTTOM;
    return HTCLIENT;
}

// For a resizable dialog the hit found in OnNcHitTest becomes a system command, which starts the
// move or sizing loop. The base is not called in that case, so a hit not listed here does nothing.
void CFreeUIDialog::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (!m_bResizable) {
        CDialog::OnNcLButtonDown(nHitTest, point);
        return;
    }
    // Carries the press position in screen coordinates to the command.
    LPARAM lParam = MAKELPARAM(point.x, point.y);
    switch (nHitTest) {
    case HTCAPTION:
        // The move that follows the pointer from the press; a move begun
        // as by a client press, from no point, does not follow it.
        SendMessage(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        break;
    case HTLEFT:
        // SC_SIZE is 0xF000, and the low digit names the edge or corner to drag: 1 for left here,
        // up to 8 for bottom right.
        SendMessage(WM_SYSCOMMAND, 0xF001, lParam);
        break;
    case HTRIGHT:
        SendMessage(WM_SYSCOMMAND, 0xF002, lParam);
        break;
    case HTTOP:
        SendMessage(WM_SYSCOMMAND, 0xF003, lParam);
        break;
    case HTTOPLEFT:
        SendMessage(WM_SYSCOMMAND, 0xF004, lParam);
        break;
    case HTTOPRIGHT:
        SendMessage(WM_SYSCOMMAND, 0xF005, lParam);
        break;
    case HTBOTTOM:
        SendMessage(WM_SYSCOMMAND, 0xF006, lParam);
        break;
    case HTBOTTOMLEFT:
        SendMessage(WM_SYSCOMMAND, 0xF007, lParam);
        break;
    case HTBOTTOMRIGHT:
        SendMessage(WM_SYSCOMMAND, 0xF008, lParam);
        break;
    default:
        break;
    }
}

void CFreeUIDialog::OnDestroy()
{
    CDialog::OnDestroy();
}

// Repaints the finished frame and the title buttons for a scheme change without joining the
// pictures again. The part copies stay as they are until UpdateColorize. Invalidating the window
// is left to the caller.
void CFreeUIDialog::ApplySchemeChange(const std::function<void(HBITMAP, HDC)>& recolourFrame,
                                      const std::function<void(CFreeUIButton&)>& toButton)
{
    // The untinted twin is fetched before m_bmpFrame is selected, and serves as the source so that
    // successive changes start from the original colours.
    if (CBitmap* pPlain = PlainFrame()) {
        CSelectedDC dc(nullptr, m_bmpFrame);
        recolourFrame(*pPlain, dc);
    }
    for (CFreeUIButton* p : {&m_btnClose, &m_btnMin, &m_btnMax}) {
        // Buttons that were not created have no window and are skipped.
        if (p->m_hWnd)
            toButton(*p);
    }
}

BOOL CFreeUIDialog::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    if (m_bNoColorize)
        return FALSE;
    m_colorizeParam.nShiftR = nShiftR;
    m_colorizeParam.nShiftG = nShiftG;
    m_colorizeParam.nShiftB = nShiftB;
    ApplySchemeChange([&](HBITMAP hPlain, HDC dc) { g_wyImageDll.ShiftRGBHBITMAP(hPlain, dc, nShiftR, nShiftG, nShiftB); },
                      [&](CFreeUIButton& button) { button.SetShiftRGB(nShiftR, nShiftG, nShiftB); });
    return TRUE;
}

BOOL CFreeUIDialog::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    if (m_bNoColorize)
        return FALSE;
    m_colorizeParam.byHue = byHue;
    m_colorizeParam.bySaturation = bySaturation;
    m_colorizeParam.fAmount = fAmount;
    // Until UpdateColorize clears the flag, ReplaceCopy tints new pictures without brightening
    // them, as is done for the frame here.
    m_bColorizeOnly = true;
    ApplySchemeChange([&](HBITMAP hPlain, HDC dc) { Recolour(hPlain, m_bmpFrame, dc, m_colorizeParam, true); },
                      [&](CFreeUIButton& button) { button.SetColorize(byHue, bySaturation, fAmount); });
    return TRUE;
}

BOOL CFreeUIDialog::SetBright(int nBright, int nContrast)
{
    if (m_bNoColorize)
        return FALSE;
    m_colorizeParam.nBright = nBright;
    m_colorizeParam.nContrast = nContrast;
    // Works from the untinted frame, so the stored hue and saturation are applied again before the
    // new brightness.
    ApplySchemeChange([&](HBITMAP hPlain, HDC dc) { Recolour(hPlain, m_bmpFrame, dc, m_colorizeParam); },
                      [&](CFreeUIButton& button) { button.SetBright(nBright, nContrast); });
    return TRUE;
}

// Loads the scheme's parameters and repaints the existing copies in place. Pictures without a copy
// are skipped, and the joined frame is left alone; RebuildFrame calls this before joining.
void CFreeUIDialog::UpdateColorize()
{
    m_bColorizeOnly = false;
    if (!m_bNoColorize)
        LoadColorizeParam();
    auto recolour = [&](CBitmap* pPlain, CBitmap& copy) {
        if (!pPlain || !pPlain->GetSafeHandle() || !copy.GetSafeHandle())
            return;
        CSelectedDC dc(nullptr, copy);
        Recolour(*pPlain, copy, dc, m_colorizeParam);
    };
    for (int i = 0; i < PartCount; ++i)
        recolour(m_pPartPlain[i].get(), m_bmpPart[i]);
    recolour(&m_bmpCaptionPlain, m_bmpCaption);
}

// Creates blank copies in the sizes of the plain pictures. Their pixels are undefined until
// UpdateColorize or RebuildFrame paints them, so one of these must follow before they are drawn.
void CFreeUIDialog::CreateColorizeBitmaps()
{
    CClientDC dc(this);
    auto recreate = [&](CBitmap* pPlain, CBitmap& copy) {
        if (!pPlain || !pPlain->GetSafeHandle())
            return;
        SIZE size = CFreeUIHelper::GetBitmapSize(pPlain);
        copy.DeleteObject();
        copy.CreateCompatibleBitmap(&dc, size.cx, size.cy);
    };
    for (int i = 0; i < PartCount; ++i)
        recreate(m_pPartPlain[i].get(), m_bmpPart[i]);
    recreate(&m_bmpCaptionPlain, m_bmpCaption);
}

BOOL CFreeUIDialog::SetChildrenShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    ColourChildren(CColourChange::Shift(nShiftR, nShiftG, nShiftB));
    return TRUE;
}

BOOL CFreeUIDialog::SetChildrenColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    ColourChildren(CColourChange::Colorize(byHue, bySaturation, fAmount));
    return TRUE;
}

BOOL CFreeUIDialog::SetChildrenBright(int nBright, int nContrast)
{
    ColourChildren(CColourChange::Bright(nBright, nContrast));
    return TRUE;
}

// The one path for the three child setters. The title buttons join the list of controls that keep
// their colours, because ApplySchemeChange already colours them. The list is a copy, so
// m_keptColours does not grow.
void CFreeUIDialog::ColourChildren(const CColourChange& change)
{
    std::vector<const CWnd*> kept = m_keptColours;
    kept.insert(kept.end(), {&m_btnClose, &m_btnMin, &m_btnMax});
    ColourSkinnedChildren(*this, change, kept);
}

void CFreeUIDialog::LoadColorizeParam()
{
    m_colorizeParam = CFreeUIHelper::GetColorizeParam();
}

// Tints and brightens a picture that does not belong to the frame. The copy is created on first
// use and reused later, so after plain changes its size the caller must delete the copy first. An
// empty plain picture leaves the copy untouched.
BOOL CFreeUIDialog::ColorizeImage(CBitmap& plain, CBitmap& copy)
{
    if (!m_bNoColorize)
        LoadColorizeParam();
    if (plain.GetSafeHandle() && !copy.GetSafeHandle()) {
        CClientDC dc(this);
        SIZE size = CFreeUIHelper::GetBitmapSize(&plain);
        copy.CreateCompatibleBitmap(&dc, size.cx, size.cy);
    }
    if (!plain.GetSafeHandle() || !copy.GetSafeHandle())
        return TRUE;
    CSelectedDC dc(nullptr, copy);
    Recolour(plain, copy, dc, m_colorizeParam);
    return TRUE;
}
