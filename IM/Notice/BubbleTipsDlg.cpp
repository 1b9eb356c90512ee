/*
 * Shows a translucent balloon with a pointer above a control, shaped by a window region and
 * painted from the window text. ShowBubbleTips creates the window on first use, then moves and
 * shows the same one on later calls. ApplyShape sets the region on creation and on each resize,
 * and OnPaint reads it back so that fill and border follow the outline. A new window text triggers
 * a repaint, so the text can be set while the balloon is visible.
 */
#include "IM/Notice/BubbleTipsDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/ImageListBuilders.h"
#include "WySystem/Log.h"

namespace {
const BYTE kOpacity = 216;
const int kCorner = 10;
// The pointer's tip lies this far left of the balloon's right edge, and its
// base between these two distances.
const int kPointerTip = 23;
const int kPointerBaseLeft = 42;
const int kPointerBaseRight = 29;
const int kOverlap = 43;
// The bottom margin of 28 covers the 17 pixels of the pointer and leaves 11 inside the box.
const CRect kTextMargins(25, 10, 5, 28);
} // namespace

BEGIN_MESSAGE_MAP(CBubbleTipsDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

CBubbleTipsDlg::CBubbleTipsDlg() : CDialog(IDD)
{
}

CBubbleTipsDlg::~CBubbleTipsDlg()
{
    m_icon.Destroy();
    if (GetSafeHwnd())
        DestroyWindow();
}

CPoint CBubbleTipsDlg::PlaceFor(const CRect& rcTarget, const CSize& sizeBalloon)
{
    // With a balloon 200 wide, a target at left 500 gives x = 500 - 200 + 43 = 343, so the
    // pointer's tip at 343 + 200 - 23 = 520 is 20 pixels inside the target. A target from 100 to
    // 260 is not further right than 200, so x = 260 - 200 = 60 and the right edges meet.
    const int x = rcTarget.left > sizeBalloon.cx ? rcTarget.left - sizeBalloon.cx + kOverlap : rcTarget.right - sizeBalloon.cx;
    return CPoint(x, rcTarget.top - sizeBalloon.cy);
}

void CBubbleTipsDlg::ShowBubbleTips(CWnd* pShowTipsWnd, bool bActivate)
{
    if (!WY_CHECK(pShowTipsWnd, "pShowTipsWnd"))
        return;
    CRect rcTarget;
    pShowTipsWnd->GetWindowRect(&rcTarget);
    // The window keeps the first target as its parent; later targets change just the position.
    // Creating a dialog can take the focus, so it is handed back when the balloon is not to be
    // activated.
    if (!GetSafeHwnd()) {
        Create(IDD, pShowTipsWnd);
        if (!bActivate)
            pShowTipsWnd->SetFocus();
    }
    if (!GetSafeHwnd())
        return;
    CRect rcBalloon;
    GetWindowRect(&rcBalloon);
    const CPoint at = PlaceFor(rcTarget, rcBalloon.Size());
    MoveWindow(at.x, at.y, rcBalloon.Width(), rcBalloon.Height(), TRUE);
    ShowWindow(bActivate ? SW_SHOW : SW_SHOWNOACTIVATE);
    // Set last, so focus changes during creation still go by the former value. If they hide the
    // balloon, the ShowWindow above has already brought it back.
    m_bHideOnKillFocus = bActivate;
}

BOOL CBubbleTipsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The layered style must be there before the opacity can be set; 216 of 255 is about 85
    // percent opaque.
    ModifyStyleEx(0, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_hWnd, 0, kOpacity, LWA_ALPHA);
    LoadBitmapResource(::GetModuleHandleW(nullptr), ICON_ID, m_icon);
    // ShowBubbleTips moves the balloon without changing its size, so the first shape is set here
    // and does not depend on a later WM_SIZE.
    CRect rc;
    GetClientRect(&rc);
    ApplyShape(rc.Width(), rc.Height());
    return TRUE;
}

void CBubbleTipsDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    ApplyShape(cx, cy);
}

// The box, and under it the pointer with its tip on the bottom edge.
void CBubbleTipsDlg::ApplyShape(int cx, int cy)
{
    // For a window of 200 by 80 the box ends at 63, and the pointer runs from (158, 62) and (171,
    // 62) down to its tip at (177, 80). Its base starts one pixel inside the box so that the two
    // regions join without a gap.
    HRGN hBox = ::CreateRoundRectRgn(0, 0, cx, cy - POINTER_HEIGHT, kCorner, kCorner);
    const POINT pointer[3] = {{cx - kPointerBaseLeft, cy - POINTER_HEIGHT - 1}, {cx - kPointerTip, cy},
                              {cx - kPointerBaseRight, cy - POINTER_HEIGHT - 1}};
    HRGN hPointer = ::CreatePolygonRgn(pointer, 3, WINDING);
    ::CombineRgn(hBox, hBox, hPointer, RGN_OR);
    ::DeleteObject(hPointer);
    // The window owns the region from here on.
    ::SetWindowRgn(m_hWnd, hBox, TRUE);
}

void CBubbleTipsDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // GetWindowRgn copies into a region that must already exist. The copy belongs to this method
    // and is deleted after use, unlike the region handed to SetWindowRgn. A window without a
    // region is painted as a full rectangle.
    HRGN hShape = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetWindowRgn(m_hWnd, hShape) == ERROR)
        ::SetRectRgn(hShape, 0, 0, rc.Width(), rc.Height());
    CBrush back(CFreeUIHelper::ColorizeColor(m_crBack));
    CBrush border(CFreeUIHelper::ColorizeColor(m_crBorder));
    ::FillRgn(dc.GetSafeHdc(), hShape, static_cast<HBRUSH>(back.GetSafeHandle()));
    ::FrameRgn(dc.GetSafeHdc(), hShape, static_cast<HBRUSH>(border.GetSafeHandle()), 1, 1);
    ::DeleteObject(hShape);
    if (!m_icon.IsNull())
        m_icon.TransparentBlt(dc.GetSafeHdc(), 5, 8, 16, 16, RGB(255, 255, 255));
    CString text;
    GetWindowText(text);
    CRect rcText(kTextMargins.left, kTextMargins.top, rc.Width() - kTextMargins.right, rc.Height() - kTextMargins.bottom);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_crText);
    CFont* pOld = dc.SelectObject(m_pFont ? m_pFont : g_pDefaultFont);
    dc.DrawText(text, &rcText, DT_WORDBREAK | DT_EDITCONTROL);
    if (pOld)
        dc.SelectObject(pOld);
}

void CBubbleTipsDlg::OnKillFocus(CWnd* pNewWnd)
{
    CDialog::OnKillFocus(pNewWnd);
    if (m_bHideOnKillFocus)
        ShowWindow(SW_HIDE);
}

LRESULT CBubbleTipsDlg::OnSetText(WPARAM, LPARAM)
{
    // The default handling stores the text first; the repaint then picks it up through
    // GetWindowText.
    const LRESULT result = Default();
    Invalidate();
    return result;
}
