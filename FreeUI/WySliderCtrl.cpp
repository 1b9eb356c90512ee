/*
 * Replaces the trackbar's own mouse handling with a jump to the pointer, and adds a subclass that
 * paints everything itself. The base class turns a point into a position, sets it and posts the
 * result to the parent. The skinned class first updates the look of its thumb and then hands the
 * mouse message to the base class. Its paint works out the thumb rectangle from the position and
 * draws background, channel, filled part and thumb in that order. The mouse handlers test against
 * the rectangle of the last paint.
 */
#include "FreeUI/WySliderCtrl.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"

IMPLEMENT_DYNAMIC(CWySliderCtrl, CSliderCtrl)
IMPLEMENT_DYNAMIC(CSkinSliderCtrl, CWySliderCtrl)

BEGIN_MESSAGE_MAP(CWySliderCtrl, CSliderCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CSkinSliderCtrl, CWySliderCtrl)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {

// Indices into the shared slider pictures.
enum {
    // The order matters, because the drawing code computes indices: a grey channel or fill piece
    // lies 3 after its plain one, and kThumbNormal plus a thumb state of 0, 1 or 2 gives the
    // normal, hot or pressed thumb.
    kChannelLeft = 0, kChannelMiddle, kChannelRight, kChannelLeftGrey, kChannelMiddleGrey, kChannelRightGrey,
    kFillLeft, kFillMiddle, kFillRight, kFillLeftGrey, kFillMiddleGrey, kFillRightGrey,
    kSingleChannel, kSingleChannelGrey, kThumbNormal, kThumbHot, kThumbPressed, kThumbGrey
};
const UINT kThumbBitmap = 251;

CBitmap& Shared(int nIndex)
{
    return CFreeUIHelper::LaterControlSkins().sliderBitmaps[nIndex];
}

// The picture itself, or a recoloured copy kept in spare.
CBitmap* Recoloured(CBitmap* pPlain, bool bRecolour, CBitmap& spare)
{
    // The result may be spare itself, so spare has to live as long as the result is used.
    if (!bRecolour || !pPlain->GetSafeHandle())
        return pPlain;
    spare.DeleteObject();
    CFreeUIHelper::ColorizeBitmap(spare, *pPlain);
    return &spare;
}

HBITMAP LoadBitmapOf(HINSTANCE hModule, UINT nID)
{
    return static_cast<HBITMAP>(AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(nID)));
}

} // namespace

// -- CWySliderCtrl ---------------------------------------------------------

int CWySliderCtrl::PositionFromPoint(CPoint point) const
{
    int nMin = GetRangeMin(), nMax = GetRangeMax();
    CRect rcChannel;
    GetChannelRect(&rcChannel);
    // A vertical slider measures y, but against the same left and right of the channel rectangle.
    int p = (GetStyle() & TBS_VERT) ? point.y : point.x;
    if (rcChannel.Width() == 0)
        return nMin;
    double r = static_cast<double>(p - rcChannel.left) / (rcChannel.right - rcChannel.left);
    // Adding 0.5 before the cut rounds to the nearest value. With a channel from 10 to 210 and a
    // range of 0 to 10, x = 63 gives r = 0.265, then 2.65 + 0.5 = 3.15, so 3.
    return static_cast<int>(nMin + r * (nMax - nMin) + 0.5);
}

bool CWySliderCtrl::MoveTo(CPoint point)
{
    int nValue = PositionFromPoint(point);
    if (nValue == GetPos())
        return false;
    SetPos(nValue);
    return true;
}

// The position travels in the high word, so only its low 16 bits arrive; for a larger range the
// parent has to ask the slider itself.
void CWySliderCtrl::Notify(int nCode)
{
    CWnd* pParent = GetParent();
    if (pParent)
        pParent->PostMessage(WM_HSCROLL, MAKEWPARAM(nCode, GetPos()), reinterpret_cast<LPARAM>(m_hWnd));
}

// Default() is not called for a press: the trackbar would page or track by itself and compete with
// the jump. Capture and focus are therefore taken here, and the capture keeps the drag going
// outside the window.
void CWySliderCtrl::OnLButtonDown(UINT, CPoint point)
{
    m_bDragging = true;
    m_bChanged = false;
    SetCapture();
    SetFocus();
    if (MoveTo(point)) {
        m_bChanged = true;
        Notify(SB_THUMBPOSITION);
    }
}

void CWySliderCtrl::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging) {
        Default();
        return;
    }
    if (MoveTo(point)) {
        m_bChanged = true;
        Notify(SB_THUMBTRACK);
    }
}

void CWySliderCtrl::OnLButtonUp(UINT, CPoint point)
{
    ::ReleaseCapture();
    if (!m_bDragging) {
        Default();
        return;
    }
    m_bDragging = false;
    if (MoveTo(point)) {
        Notify(SB_THUMBTRACK);
        m_bChanged = true;
    }
    // Closes a drag that changed something with one final SB_THUMBPOSITION, after the last
    // SB_THUMBTRACK. A press that moved the thumb and is let go on the spot posts SB_THUMBPOSITION
    // twice, at the press and here.
    if (m_bChanged) {
        Notify(SB_THUMBPOSITION);
        m_bChanged = false;
    }
}

// -- CSkinSliderCtrl -------------------------------------------------------

CSkinSliderCtrl::~CSkinSliderCtrl()
{
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.DestroyWindow();
    // The handle is borrowed: without the detach, the CBitmap destructor would delete a bitmap
    // that belongs to someone else.
    m_bmpParentBack.Detach();
}

// From here on DrawChannel stretches this one picture and no longer uses the shared channel and
// fill pieces.
void CSkinSliderCtrl::SetChannelBitmap(HINSTANCE hModule, UINT nID)
{
    m_bSingleChannel = true;
    m_bmpChannel.DeleteObject();
    m_bmpChannel.Attach(LoadBitmapOf(hModule, nID));
    m_bmpChannelDisabled.DeleteObject();
    CFreeUIHelper::GrayBitmap(m_bmpChannelDisabled, m_bmpChannel);
}

void CSkinSliderCtrl::SetThumbBitmap(HINSTANCE hModule, UINT nID)
{
    // Loaded once for each state, since each CBitmap deletes its own handle.
    for (CBitmap& thumb : m_bmpThumb) {
        thumb.DeleteObject();
        thumb.Attach(LoadBitmapOf(hModule, nID));
    }
    m_bmpThumbDisabled.DeleteObject();
    CFreeUIHelper::GrayBitmap(m_bmpThumbDisabled, m_bmpThumb[0]);
}

void CSkinSliderCtrl::LoadDefaultBitmaps(HINSTANCE hModule)
{
    SetThumbBitmap(hModule, kThumbBitmap);
}

// Needs the slider's window. A second call creates nothing and only refreshes the text.
void CSkinSliderCtrl::InitToolTip()
{
    if (!m_toolTip.GetSafeHwnd()) {
        m_toolTip.Create(this);
        m_toolTip.AddTool(this, LPSTR_TEXTCALLBACKW);
        m_toolTip.SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, 200);
    }
    UpdateTip();
}

CString CSkinSliderCtrl::TipText() const
{
    int nMax = GetRangeMax();
    CString text;
    // Integer division cuts the fraction: 37 of 150 gives 3700 / 150 = 24%. The minimum is not
    // taken into account, so the percentage counts from 0.
    text.Format(L"%d%%", nMax == 0 ? 0 : GetPos() * 100 / nMax);
    return text;
}

void CSkinSliderCtrl::UpdateTip()
{
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.UpdateTipText(TipText(), this);
}

BOOL CSkinSliderCtrl::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip has no other view of the slider's mouse messages, which it needs for its timing.
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.RelayEvent(pMsg);
    return CWySliderCtrl::PreTranslateMessage(pMsg);
}

// Centres the thumb on the position and on the height of the channel picture, then keeps it inside
// the channel. With a channel from 10 to 210, a thumb 12 wide and a maximum of 100, position 50
// gives left = 100 - 6 + 10 = 104; position 0 gives 4, raised to 10; position 100 gives 204,
// lowered to 198.
CRect CSkinSliderCtrl::ThumbRect() const
{
    CBitmap* pThumb = const_cast<CBitmap*>(m_bmpThumb[0].GetSafeHandle() ? &m_bmpThumb[0] : &Shared(kThumbNormal));
    SIZE thumb = CFreeUIHelper::GetBitmapSize(pThumb);
    CBitmap* pChannel = const_cast<CBitmap*>(m_bSingleChannel ? &m_bmpChannel : &Shared(kChannelMiddle));
    int ch = CFreeUIHelper::GetBitmapSize(pChannel).cy;
    CRect rcChannel;
    GetChannelRect(&rcChannel);
    int nTop = rcChannel.top - (thumb.cy - ch) / 2;
    int nMax = GetRangeMax();
    double r = nMax == 0 ? 0.0 : static_cast<double>(GetPos()) / nMax;
    int nLeft = static_cast<int>(r * (rcChannel.right - rcChannel.left) - thumb.cx / 2 + rcChannel.left);
    if (nLeft < rcChannel.left)
        nLeft = rcChannel.left;
    else if (nLeft + thumb.cx > rcChannel.right)
        nLeft = rcChannel.right - thumb.cx;
    return CRect(nLeft, nTop, nLeft + thumb.cx, nTop + thumb.cy);
}

void CSkinSliderCtrl::DrawChannel(CDC* pDC, const CRect& rcChannel, bool bEnabled, bool bRecolour)
{
    CBitmap spare[3];
    if (m_bSingleChannel) {
        CBitmap* pPicture = Recoloured(bEnabled ? &m_bmpChannel : &m_bmpChannelDisabled, bRecolour, spare[0]);
        if (!pPicture->GetSafeHandle())
            return;
        SIZE size = CFreeUIHelper::GetBitmapSize(pPicture);
        CFreeUIHelper::StretchImage(pPicture, pDC, rcChannel.left, rcChannel.top, rcChannel.right, rcChannel.top + size.cy);
        return;
    }
    int nGrey = bEnabled ? 0 : kChannelLeftGrey;
    CBitmap* pLeft = Recoloured(&Shared(kChannelLeft + nGrey), bRecolour, spare[0]);
    CBitmap* pMiddle = Recoloured(&Shared(kChannelMiddle + nGrey), bRecolour, spare[1]);
    CBitmap* pRight = Recoloured(&Shared(kChannelRight + nGrey), bRecolour, spare[2]);
    int nLeftWidth = CFreeUIHelper::GetBitmapSize(pLeft).cx, nRightWidth = CFreeUIHelper::GetBitmapSize(pRight).cx;
    CFreeUIHelper::DrawImage(pDC, pLeft, rcChannel.left, rcChannel.top);
    CFreeUIHelper::DrawImage(pDC, pRight, rcChannel.right - nRightWidth, rcChannel.top);
    CFreeUIHelper::TileImage(pMiddle, pDC, rcChannel.left + nLeftWidth, rcChannel.top, rcChannel.right - nRightWidth,
                             rcChannel.top + CFreeUIHelper::GetBitmapSize(pMiddle).cy);

    int nFillGrey = bEnabled ? 0 : kFillLeftGrey - kFillLeft;
    CBitmap& fillLeft = Shared(kFillLeft + nFillGrey);
    CBitmap& fillMiddle = Shared(kFillMiddle + nFillGrey);
    CBitmap& fillRight = Shared(kFillRight + nFillGrey);
    // Without fill pictures the channel stays plain.
    if (!fillLeft.GetSafeHandle())
        return;
    SIZE left = CFreeUIHelper::GetBitmapSize(&fillLeft);
    int nRightFill = CFreeUIHelper::GetBitmapSize(&fillRight).cx;
    // The fill is built at the full channel width on a scratch bitmap, and only the part left of
    // the thumb is copied. Its left end and tiles thus stay in place while the thumb moves: a
    // channel starting at 10 and a thumb at 104 show the first 94 pixels.
    CDC fill;
    fill.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, rcChannel.Width(), left.cy);
    CBitmap* pOld = fill.SelectObject(&bitmap);
    CFreeUIHelper::DrawImage(&fill, &fillLeft, 0, 0);
    CFreeUIHelper::DrawImage(&fill, &fillRight, rcChannel.Width() - nRightFill, 0);
    int nMiddleHeight = CFreeUIHelper::GetBitmapSize(&fillMiddle).cy;
    CFreeUIHelper::TileImage(&fillMiddle, &fill, left.cx, 0, rcChannel.Width() - nRightFill, nMiddleHeight);
    int nFilled = m_rcThumb.left - rcChannel.left;
    if (nFilled > 0)
        pDC->BitBlt(rcChannel.left, rcChannel.top, nFilled, nMiddleHeight, &fill, 0, 0, SRCCOPY);
    fill.SelectObject(pOld);
}

void CSkinSliderCtrl::DrawThumb(CDC* pDC, bool bEnabled, bool bRecolour)
{
    CBitmap* pThumb;
    if (!bEnabled) {
        pThumb = m_bmpThumbDisabled.GetSafeHandle() ? &m_bmpThumbDisabled : &Shared(kThumbGrey);
    } else {
        // An unexpected state counts as normal, which keeps both indices below in range.
        int nState = m_nThumbState == 2 ? 2 : (m_nThumbState == 1 ? 1 : 0);
        pThumb = m_bmpThumb[nState].GetSafeHandle() ? &m_bmpThumb[nState] : &Shared(kThumbNormal + nState);
    }
    if (!pThumb->GetSafeHandle())
        return;
    CBitmap spare;
    COLORREF crKey = m_crKey;
    if (bRecolour) {
        pThumb = Recoloured(pThumb, true, spare);
        // Recolouring changes the key-coloured pixels as well, so the transparent colour has to
        // follow them; otherwise the thumb's surround would be drawn. ColorizeColor is the
        // fallback when no recoloured key is to be had.
        if (!CFreeUIHelper::GetColorizedKeyColor(m_crKey, crKey))
            crKey = CFreeUIHelper::ColorizeColor(m_crKey);
    }
    CFreeUIHelper::DrawTransparentImage(pThumb, pDC, m_rcThumb.TopLeft(), crKey);
}

void CSkinSliderCtrl::DrawSlider(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    CDC dc;
    dc.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
    CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
    dc.SetStretchBltMode(COLORONCOLOR);
    CWnd* pParent = GetParent();
    if (m_bmpParentBack.GetSafeHandle() && pParent) {
        CRect rcWindow, rcParent;
        GetWindowRect(&rcWindow);
        pParent->GetWindowRect(&rcParent);
        CDC back;
        back.CreateCompatibleDC(pDC);
        CBitmap* pOld = back.SelectObject(&m_bmpParentBack);
        // The parent's picture starts at the corner of its window, and both rectangles are in
        // screen coordinates: a slider at (130, 250) in a parent at (100, 200) copies from (30,
        // 50).
        dc.BitBlt(0, 0, rc.Width(), rc.Height(), &back, rcWindow.left - rcParent.left, rcWindow.top - rcParent.top, SRCCOPY);
        back.SelectObject(pOld);
    } else {
        dc.FillSolidRect(&rc, CFreeUIHelper::ColorizeColor(m_crBack));
    }
    bool bEnabled = IsWindowEnabled() != FALSE;
    bool bRecolour = m_bColorizeEnabled && bEnabled;
    CRect rcChannel;
    GetChannelRect(&rcChannel);
    // Has to be set before DrawChannel, which fills up to its left edge.
    m_rcThumb = ThumbRect();
    DrawChannel(&dc, rcChannel, bEnabled, bRecolour);
    DrawThumb(&dc, bEnabled, bRecolour);
    pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &dc, 0, 0, SRCCOPY);
    dc.SelectObject(pOldBitmap);
    // The mouse handlers invalidate only the old thumb rectangle, and the paint DC clips to the
    // invalid area. One full repaint therefore follows a moved thumb; it finds both rectangles
    // equal and asks for no more.
    if (m_rcThumb != m_rcThumbDrawn) {
        m_rcThumbDrawn = m_rcThumb;
        Invalidate(TRUE);
    }
}

BOOL CSkinSliderCtrl::OnEraseBkgnd(CDC*)
{
    // DrawSlider covers the whole client area, so erasing first would only flicker.
    return FALSE;
}

void CSkinSliderCtrl::OnPaint()
{
    CPaintDC dc(this);
    DrawSlider(&dc);
}

void CSkinSliderCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Tested before the base class moves the thumb: a press on the bare channel makes it jump
    // without the pressed look.
    if (m_rcThumb.PtInRect(point))
        m_nThumbState = 2;
    InvalidateRect(&m_rcThumb, TRUE);
    CWySliderCtrl::OnLButtonDown(nFlags, point);
}

void CSkinSliderCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    // Asked for again on each move, because a hover or leave request is used up once its message
    // has come.
    TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, m_hWnd, 200};
    ::TrackMouseEvent(&track);
    if (m_rcThumb.PtInRect(point) && m_nThumbState != 2)
        m_nThumbState = 1;
    InvalidateRect(&m_rcThumb, TRUE);
    CWySliderCtrl::OnMouseMove(nFlags, point);
}

void CSkinSliderCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_nThumbState = m_rcThumb.PtInRect(point) ? 1 : 0;
    UpdateTip();
    InvalidateRect(&m_rcThumb, TRUE);
    // Posted on each release, whether the position moved or not. The base class makes its last
    // move below, before the parent gets to handle the message.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_FREEUI_VALUECHANGED);
    CWySliderCtrl::OnLButtonUp(nFlags, point);
}

void CSkinSliderCtrl::OnMouseHover(UINT, CPoint)
{
    UpdateTip();
}

void CSkinSliderCtrl::OnMouseLeave()
{
    m_nThumbState = 0;
    InvalidateRect(&m_rcThumb, TRUE);
}
