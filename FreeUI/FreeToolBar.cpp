/*
 * Paints a system tool bar entirely by itself while the base control keeps handling clicks,
 * notifications and button layout. The mouse handlers record which button is hot or pressed, and
 * on which part, and then invalidate the bar. OnPaint composes everything in a memory bitmap:
 * background, skin strip, then button by button through PaintButton, which hands split buttons to
 * PaintArrowParts. Skin sets hold originals at even entries and recoloured copies at odd ones, and
 * the backgrounds are drawn from the copies. Sets, icons and an image list have to be supplied by
 * the owner, since the finished bitmap reaches the window only when an image list with a readable
 * icon size is present.
 */
#include "FreeUI/FreeToolBar.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"

#include <commctrl.h>

IMPLEMENT_DYNAMIC(CFreeToolBar, CToolBarCtrl)

BEGIN_MESSAGE_MAP(CFreeToolBar, CToolBarCtrl)
    ON_WM_PAINT()
    ON_NOTIFY_REFLECT_EX(TBN_DROPDOWN, OnDropDown)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {

// Starting values for m_clrBase in the same order as m_clr. The bytes within each value are equal,
// so the blue-green-red order of COLORREF makes no difference here.
const COLORREF kInitialColours[6] = {0xFFFFFF, 0x7D7D7D, 0x7D7D7D, 0x7D7D7D, 0xFFFFFF, 0xFFFFFF};
const UINT kArrowIcon = 549;
const UINT kArrowPressedIcon = 548;
const int kArrowIconSize = 8;
const int kSeparatorInset = 5;
// Backgrounds without a hover picture to take their height from.
const int kBackInset = 2;
// DT_VCENTER takes effect only together with DT_SINGLELINE. DT_NOPREFIX shows an ampersand as it
// stands, which matches the width GetTextExtent measures for it.
const UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;

HICON LoadArrow(HINSTANCE hModule, UINT nID)
{
    // A size of 0 without LR_DEFAULTSIZE takes the icon's own size. LR_SHARED is absent, so the
    // caller owns the handle and must destroy it.
    return static_cast<HICON>(::LoadImageW(hModule, MAKEINTRESOURCEW(nID), IMAGE_ICON, 0, 0, 0));
}

void DestroyIconOf(HICON& hIcon)
{
    if (hIcon)
        ::DestroyIcon(hIcon);
    // Clearing the caller's handle keeps a second call, or the destructor after a failed reload,
    // from destroying the same icon twice.
    hIcon = nullptr;
}

bool IsDropDown(const TBBUTTON& button)
{
    // BTNS_WHOLEDROPDOWN is a separate bit, so such a button does not count as split here;
    // PaintButton handles it on its own.
    return (button.fsStyle & BTNS_DROPDOWN) != 0;
}

// The button's text, when its string field points to one. Small values
// would be indexes into the control's string pool, which the bar never
// reads.
LPCWSTR ButtonText(const TBBUTTON& button)
{
    // 0 and -1 mean no text, and IS_INTRESOURCE catches values below 65536, which cannot be string
    // pointers. Without these tests a pool index would be dereferenced as text.
    if (button.iString == 0 || button.iString == -1 || IS_INTRESOURCE(button.iString))
        return nullptr;
    return reinterpret_cast<LPCWSTR>(button.iString);
}

CBitmap* Slice(const CFreeBitmapSet& set, size_t nIndex)
{
    // The index is not checked, so callers pass a set that IsSetComplete has accepted.
    return set[nIndex].get();
}

int WidthOf(CBitmap* pBitmap)
{
    return CFreeUIHelper::GetBitmapSize(pBitmap).cx;
}

void FillLine(CDC* pDC, int x, int nTop, int nBottom, COLORREF crColor)
{
    // On a bar too low for the insets above and below, the line is left out instead of getting a
    // negative height.
    if (nBottom > nTop)
        pDC->FillSolidRect(x, nTop, 1, nBottom - nTop, crColor);
}

} // namespace

CFreeToolBar::CFreeToolBar()
{
    // Both arrays start equal, so m_clr holds usable colours even before any recolouring.
    for (int i = 0; i < 6; ++i)
        m_clr[i] = m_clrBase[i] = kInitialColours[i];
    LoadColorizeParam();
}

CFreeToolBar::~CFreeToolBar()
{
    // The handle belongs to the owner. Without Detach the CBitmap destructor would delete the
    // owner's picture.
    m_bmpBack.Detach();
    DestroyIconOf(m_hArrowIcon);
    DestroyIconOf(m_hArrowPressedIcon);
}

// -- skins and colours -------------------------------------------------------

void CFreeToolBar::LoadSkinSet(CFreeBitmapSet& set, HINSTANCE hInst, UINT idLeft, UINT idMiddle, UINT idRight)
{
    LoadColorizeParam();
    // The order matters: loading refills the even entries, the copies are then made from them, and
    // the recolouring works on those copies. Stopping after the load would leave the odd entries,
    // which the drawing uses, out of step with the new skin.
    CFreeTab::LoadBitmapSet(set, hInst, idLeft, idMiddle, idRight);
    CopyBitmapFromOld(set);
    UpdateColorize();
}

void CFreeToolBar::LoadArrowIcons(HINSTANCE hModule)
{
    // Releasing the old icons first lets owners call this again, for instance after a change of
    // skin.
    DestroyIconOf(m_hArrowIcon);
    DestroyIconOf(m_hArrowPressedIcon);
    m_hArrowIcon = LoadArrow(hModule, kArrowIcon);
    m_hArrowPressedIcon = LoadArrow(hModule, kArrowPressedIcon);
}

bool CFreeToolBar::IsSetComplete(const CFreeBitmapSet& set)
{
    if (set.size() != 6)
        return false;
    // Just the odd entries are tested because backgrounds are drawn from them; the size test comes
    // first so that the indexes are valid.
    for (size_t i = 1; i < 6; i += 2) {
        if (!set[i] || !set[i]->GetSafeHandle())
            return false;
    }
    return true;
}

std::vector<stColorizeCopy> CFreeToolBar::ColorizeCopies()
{
    std::vector<stColorizeCopy> pairs;
    for (CFreeBitmapSet* pSet : {&m_vecBkBitmaps, &m_vecHotBitmaps, &m_vecPressedBitmaps, &m_vecSplitHotBitmaps}) {
        // Six entries give the pairs (0,1), (2,3) and (4,5). Writing the test as i + 1 < size also
        // copes with an empty set, where size - 1 would wrap round. The pointers are borrowed from
        // the set and must not outlive its bitmaps.
        for (size_t i = 0; i + 1 < pSet->size(); i += 2)
            pairs.push_back({(*pSet)[i].get(), (*pSet)[i + 1].get()});
    }
    return pairs;
}

void CFreeToolBar::RecolourColours()
{
    // The source is the base colour and not the current one, so repeated changes of the colour
    // settings do not pile up.
    m_clr[0] = ColorizeColor(m_clrBase[0]);
    m_clr[1] = m_clr[2] = m_clr[3] = ColorizeColor(m_clrBase[1]);
    m_clr[4] = ColorizeColor(m_clrBase[4]);
    m_clr[5] = ColorizeColor(m_clrBase[5]);
}

// -- hover and press ---------------------------------------------------------

bool CFreeToolBar::ButtonAt(int nIndex, TBBUTTON* pButton) const
{
    // Also turns away the -1 that GetHotItem returns when no button is hot, so callers can pass
    // its result straight in.
    if (nIndex < 0 || nIndex >= GetButtonCount())
        return false;
    *pButton = TBBUTTON{};
    return GetButton(nIndex, pButton) != FALSE;
}

bool CFreeToolBar::IsCursorOnArrow(int nIndex)
{
    CRect rcItem, rcClient;
    if (!GetItemRect(nIndex, &rcItem))
        return false;
    GetClientRect(&rcClient);
    // With an item from x = 100 to 160 the arrow covers 148 to 159, as PtInRect leaves out the
    // right and bottom edges. The position is the cursor's current one, not that of the message
    // being handled.
    CRect rcArrow(rcItem.right - ARROW_WIDTH, rcItem.top, rcItem.right, rcClient.bottom);
    return rcArrow.PtInRect(FreeUICursorInClient(m_hWnd)) != FALSE;
}

void CFreeToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    // The control moves its hot item on this very message: read it after.
    CToolBarCtrl::OnMouseMove(nFlags, point);
    // Windows drops a leave request once it has sent WM_MOUSELEAVE, so the request is renewed on
    // each move.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    const int nHot = GetHotItem();
    if (nHot >= 0 && nHot < GetButtonCount()) {
        TBBUTTON button{};
        if (GetButton(nHot, &button)) {
            if (IsDropDown(button)) {
                const bool bOnArrow = IsCursorOnArrow(nHot);
                // Crossing between the two parts leaves the hot item unchanged, so the test on
                // m_nHot below would miss it. Arriving from another button is covered by that
                // test.
                if (nHot == m_nArrowItem && bOnArrow != m_bHotOnArrow)
                    InvalidateBar();
                m_nArrowItem = nHot;
                m_bHotOnArrow = bOnArrow;
            }
            if (m_nHot != nHot) {
                m_nHot = nHot;
                InvalidateBar();
            }
        }
    } else {
        // Forgetting the item makes the next drop-down button hovered start afresh, without
        // comparing against an old arrow state.
        m_nArrowItem = -1;
        if (m_nHot != -1) {
            m_nHot = -1;
            InvalidateBar();
        }
    }
}

void CFreeToolBar::OnMouseLeave()
{
    if (m_nHot == -1)
        return;
    m_nHot = -1;
    InvalidateBar();
}

void CFreeToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int nHot = GetHotItem();
    TBBUTTON button{};
    // A press beside the buttons clears the bar's own state but still goes to the control.
    if (!ButtonAt(nHot, &button)) {
        m_nPressed = m_nHot = -1;
        InvalidateBar();
        CToolBarCtrl::OnLButtonDown(nFlags, point);
        return;
    }
    if (IsDropDown(button))
        m_bPressedOnArrow = IsCursorOnArrow(nHot);
    // Set before the base handler runs, so that a repaint while the parent's menu is open already
    // shows the pressed part.
    m_nPressed = m_nHot = nHot;
    // A press on a drop-down arrow sends TBN_DROPDOWN in here, and the
    // parent's menu has usually closed again by the time this returns.
    CToolBarCtrl::OnLButtonDown(nFlags, point);
    // The menu may have taken the button release, in which case OnLButtonUp would not run, so the
    // press is ended here. Resetting the flag readies it for the next press.
    if (m_bDropDownShown) {
        m_nPressed = m_nHot = -1;
        m_bPressedOnArrow = m_bDropDownShown = false;
    }
    InvalidateBar();
}

void CFreeToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The state is settled before the base call because the control sends WM_COMMAND from there,
    // and the parent's handler may run for long or open a window. No member is touched afterwards.
    m_nPressed = -1;
    m_bPressedOnArrow = false;
    m_nHot = GetHotItem();
    InvalidateBar();
    CToolBarCtrl::OnLButtonUp(nFlags, point);
}

BOOL CFreeToolBar::OnDropDown(NMHDR*, LRESULT*)
{
    m_bDropDownShown = true;
    // With ON_NOTIFY_REFLECT_EX, FALSE passes the notification on to the parent, which can then
    // show its menu. TRUE would stop it here.
    return FALSE;
}

void CFreeToolBar::CheckPressedState()
{
    // A press on the arrow is left alone: its menu can be open with the mouse button already up,
    // and OnLButtonDown clears it once the menu has closed.
    if (m_nPressed == -1 || m_bPressedOnArrow)
        return;
    // Catches a release that did not arrive as a message to the bar.
    if (!FreeUIKeyDown(VK_LBUTTON)) {
        m_nPressed = -1;
        m_bPressedOnArrow = false;
        return;
    }
    CRect rcItem;
    TBBUTTON button{};
    if (!GetItemRect(m_nPressed, &rcItem) || !GetButton(m_nPressed, &button))
        return;
    // With an item from 100 to 160 and a button width of 50, the press holds up to x = 209.
    if (IsDropDown(button))
        rcItem.right += LOWORD(GetButtonSize());
    if (!rcItem.PtInRect(FreeUICursorInClient(m_hWnd))) {
        m_nPressed = -1;
        m_bPressedOnArrow = false;
    }
}

// -- painting ----------------------------------------------------------------

BOOL CFreeToolBar::OnEraseBkgnd(CDC*)
{
    // Nothing is erased because OnPaint copies a finished picture over the whole client area; a
    // separate erase before it would flicker.
    return FALSE;
}

void CFreeToolBar::DrawButtonBack(CDC* pDC, E_BACK_KIND kind, const CRect& rc, const CFreeBitmapSet& set, COLORREF crFill)
{
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, m_clr[4]);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // A split button is drawn as a BACK_LEFT and a BACK_RIGHT piece, each without the cap at the
    // seam so that the middles meet. For BACK_WHOLE from 10 to 70 with caps 4 wide, the middle is
    // tiled from 14 to 66. The pen matters only to the outlined rectangle used for an incomplete
    // set.
    if (IsSetComplete(set)) {
        CBitmap* pLeft = Slice(set, 1);
        CBitmap* pMiddle = Slice(set, 3);
        CBitmap* pRight = Slice(set, 5);
        const int nLeftW = WidthOf(pLeft), nRightW = WidthOf(pRight);
        switch (kind) {
        case BACK_WHOLE:
            CFreeUIHelper::DrawImage(pDC, pLeft, rc.left, rc.top);
            CFreeUIHelper::DrawImage(pDC, pRight, rc.right - nRightW, rc.top);
            CFreeUIHelper::TileImage(pMiddle, pDC, rc.left + nLeftW, rc.top, rc.right - nRightW, rc.bottom);
            break;
        case BACK_LEFT:
            CFreeUIHelper::DrawImage(pDC, pLeft, rc.left, rc.top);
            CFreeUIHelper::TileImage(pMiddle, pDC, rc.left + nLeftW, rc.top, rc.right, rc.bottom);
            break;
        case BACK_RIGHT:
            CFreeUIHelper::DrawImage(pDC, pRight, rc.right - nRightW, rc.top);
            CFreeUIHelper::TileImage(pMiddle, pDC, rc.left, rc.top, rc.right - nRightW, rc.bottom);
            break;
        }
    } else {
        CBrush brush;
        brush.CreateSolidBrush(crFill);
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        pDC->Rectangle(&rc);
        pDC->SelectObject(pOldBrush);
    }
    // The pen has to leave the DC before its destructor runs, since GDI objects should not be
    // deleted while selected.
    pDC->SelectObject(pOldPen);
}

void CFreeToolBar::PaintBackground(CDC* pDC, const CRect& rcClient)
{
    // Whatever neither the parent's picture nor the strip covers shows the
    // bar's own colour, never the bitmap's leftovers.
    pDC->FillSolidRect(&rcClient, m_clr[0]);
    if (m_bmpBack.GetSafeHandle()) {
        CRect rcBar, rcParent;
        GetWindowRect(&rcBar);
        if (CWnd* pParent = GetParent())
            pParent->GetWindowRect(&rcParent);
        CDC back;
        back.CreateCompatibleDC(pDC);
        CBitmap* pOld = back.SelectObject(&m_bmpBack);
        // The picture shows the parent's whole window, so the offset is taken between window
        // rectangles in screen coordinates. A bar at (120, 80) in a parent at (100, 50) copies
        // from (20, 30).
        pDC->BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &back, rcBar.left - rcParent.left, rcBar.top - rcParent.top, SRCCOPY);
        back.SelectObject(pOld);
    }
}

void CFreeToolBar::DrawArrow(CDC* pDC, HICON hIcon, int x, const CRect& rcBack)
{
    if (!hIcon)
        return;
    // A background 22 high leaves (22 - 8) / 2 = 7 pixels above the icon.
    const int y = rcBack.top + (rcBack.Height() - kArrowIconSize) / 2;
    ::DrawIconEx(pDC->GetSafeHdc(), x, y, hIcon, kArrowIconSize, kArrowIconSize, 0, nullptr, DI_NORMAL);
}

void CFreeToolBar::PaintArrowParts(CDC* pDC, int nIndex, const CRect& rcItem, CRect& rcBack, const CPoint& ptCursor)
{
    CRect rcArrow(rcBack.right - ARROW_WIDTH, rcBack.top, rcBack.right, rcBack.bottom);
    // rcBack is the caller's rectangle: shrinking it makes PaintButton centre image and text in
    // the part left of the arrow. A button from 0 to 60 becomes 0 to 48 plus an arrow part from 48
    // to 60.
    rcBack.right -= ARROW_WIDTH;
    HICON hIcon = m_hArrowIcon;
    // While pressed, the part under the press gets the pressed set and the other part the hover
    // set. While merely hovered, the part under the cursor is drawn over the whole hover
    // background that PaintButton has already laid down.
    if (nIndex == m_nPressed && m_bPressedOnArrow) {
        DrawButtonBack(pDC, BACK_LEFT, rcBack, m_vecHotBitmaps, m_clr[1]);
        DrawButtonBack(pDC, BACK_RIGHT, rcArrow, m_vecPressedBitmaps, m_clr[2]);
        hIcon = m_hArrowPressedIcon;
    } else if (nIndex == m_nPressed) {
        DrawButtonBack(pDC, BACK_RIGHT, rcArrow, m_vecHotBitmaps, m_clr[1]);
        DrawButtonBack(pDC, BACK_LEFT, rcBack, m_vecPressedBitmaps, m_clr[2]);
    } else if (nIndex == m_nHot) {
        // The test uses the item's full height, not the lower background, so the strips above and
        // below the picture count as hovered too.
        if (CRect(rcItem.left, rcItem.top, rcBack.right, rcItem.bottom).PtInRect(ptCursor))
            DrawButtonBack(pDC, BACK_LEFT, rcBack, m_vecSplitHotBitmaps, m_clr[1]);
        else if (CRect(rcBack.right, rcItem.top, rcItem.right, rcItem.bottom).PtInRect(ptCursor))
            DrawButtonBack(pDC, BACK_RIGHT, rcArrow, m_vecSplitHotBitmaps, m_clr[1]);
    }
    // Two pixels in from the left centres the 8 pixel icon in the 12 pixel arrow part.
    DrawArrow(pDC, hIcon, rcArrow.left + 2, rcBack);
}

void CFreeToolBar::PaintButton(CDC* pDC, int nIndex, const TBBUTTON& button, const CRect& rcClient, const CPoint& ptCursor,
                               HIMAGELIST hImages, const CSize& iconSize, int nBackHeight)
{
    CRect rcItem;
    if (!GetItemRect(nIndex, &rcItem))
        return;
    rcItem.bottom = rcClient.bottom;
    CRect rcBack(rcItem.left, 0, rcItem.right, 0);
    if (nBackHeight) {
        // With an item top of 2, a bar bottom of 30 and a height of 22, the background runs from 2
        // + (28 - 22) / 2 = 5 to 27. Without a height, the insets give 4 to 28.
        rcBack.top = rcItem.top + (rcClient.bottom - rcItem.top - nBackHeight) / 2;
        rcBack.bottom = rcBack.top + nBackHeight;
    } else {
        rcBack.top = rcItem.top + kBackInset;
        rcBack.bottom = rcClient.bottom - kBackInset;
    }

    if (button.fsStyle & BTNS_SEP) {
        // Two adjoining lines, outline colour and then white, look engraved. An item from 100 to
        // 108 gets them at x = 103 and 104.
        const int x = (rcItem.left + rcItem.right) / 2;
        FillLine(pDC, x - 1, rcItem.top + kSeparatorInset, rcClient.bottom - kSeparatorInset, m_clr[4]);
        FillLine(pDC, x, rcItem.top + kSeparatorInset, rcClient.bottom - kSeparatorInset, RGB(255, 255, 255));
        return;
    }

    // The latched state is tested first, so hovering does not change a latched button's
    // background. A pressed drop-down button is left out because PaintArrowParts draws its two
    // parts differently.
    if (nIndex == m_nChecked || (nIndex == m_nPressed && !IsDropDown(button)))
        DrawButtonBack(pDC, BACK_WHOLE, rcBack, m_vecPressedBitmaps, m_clr[2]);
    else if (nIndex == m_nHot)
        DrawButtonBack(pDC, BACK_WHOLE, rcBack, m_vecHotBitmaps, m_clr[1]);

    if (IsDropDown(button))
        PaintArrowParts(pDC, nIndex, rcItem, rcBack, ptCursor);
    if (button.fsStyle & BTNS_WHOLEDROPDOWN) {
        // Only an arrow is added, with no background of its own; the narrower rcBack keeps image
        // and text clear of it.
        rcBack.right -= ARROW_WIDTH;
        DrawArrow(pDC, m_hArrowIcon, rcBack.right + 2, rcBack);
    }

    const bool bImage = button.iBitmap >= 0;
    const bool bShowText = (button.fsStyle & BTNS_SHOWTEXT) != 0;
    LPCWSTR pszText = bShowText ? ButtonText(button) : nullptr;
    // An image is centred when the button does not show text. With BTNS_SHOWTEXT but no string it
    // stays at the left edge; with a string the position is worked out again below.
    int nImageX = bShowText ? rcBack.left : rcBack.left + (rcBack.Width() - iconSize.cx) / 2;
    if (pszText) {
        const CSize extent = pDC->GetTextExtent(pszText, lstrlenW(pszText));
        // Image, a one pixel gap and text are centred as one group. In a background from 0 to 100,
        // with text 40 wide and an icon of 16, nFree is 60, the image starts at (60 - 16 - 1) / 2
        // = 21 and the text runs from 38 to 78. Without an image the text starts at 30.
        const int nFree = rcBack.right - extent.cx - rcBack.left;
        int nTextLeft = rcBack.left + nFree / 2;
        if (bImage) {
            nImageX = rcBack.left + (nFree - iconSize.cx - 1) / 2;
            nTextLeft = nImageX + iconSize.cx + 1;
        }
        const COLORREF crOld = pDC->SetTextColor(m_clr[5]);
        CRect rcText(nTextLeft, rcBack.top + 1, nTextLeft + extent.cx, rcBack.bottom);
        pDC->DrawText(pszText, -1, &rcText, kTextFormat);
        pDC->SetTextColor(crOld);
    }
    if (!bImage)
        return;
    const int y = rcBack.top + (rcBack.Height() - iconSize.cy) / 2;
    if (button.fsState & TBSTATE_ENABLED) {
        ::ImageList_Draw(hImages, button.iBitmap, pDC->GetSafeHdc(), nImageX, y, ILD_TRANSPARENT);
        return;
    }
    // A disabled button shows its image as a single-colour shape in the button face colour.
    // ImageList_GetIcon creates a new icon, which has to be destroyed after drawing.
    HICON hIcon = ::ImageList_GetIcon(hImages, button.iBitmap, ILD_NORMAL);
    if (!hIcon)
        return;
    ::DrawStateW(pDC->GetSafeHdc(), ::GetSysColorBrush(COLOR_BTNFACE), nullptr, reinterpret_cast<LPARAM>(hIcon), 0, nImageX, y,
                 iconSize.cx, iconSize.cy, DST_ICON | DSS_MONO);
    ::DestroyIcon(hIcon);
}

void CFreeToolBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rcClient.Width(), rcClient.Height());
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    PaintBackground(&memDC, rcClient);

    memDC.SetBkMode(TRANSPARENT);
    // WM_SETFONT makes the control measure its buttons with the font used for painting. m_pFont is
    // set first, so the repaint this message asks for does not send it again.
    if (!m_pFont && g_pDefaultFont) {
        m_pFont = g_pDefaultFont;
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pFont->GetSafeHandle()), TRUE);
    }
    CFont* pOldFont = m_pFont ? memDC.SelectObject(m_pFont) : nullptr;
    // Read once, so that all buttons in this pass are judged by the same cursor position.
    const CPoint ptCursor = FreeUICursorInClient(m_hWnd);

    HIMAGELIST hImages = reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST));
    int nIconW = 0, nIconH = 0;
    if (hImages && ::ImageList_GetIconSize(hImages, &nIconW, &nIconH)) {
        if (IsSetComplete(m_vecBkBitmaps)) {
            CBitmap* pLeft = Slice(m_vecBkBitmaps, 1);
            CBitmap* pRight = Slice(m_vecBkBitmaps, 5);
            const int nRightW = WidthOf(pRight);
            CFreeUIHelper::DrawImage(&memDC, pLeft, 0, 0);
            CFreeUIHelper::DrawImage(&memDC, pRight, rcClient.Width() - nRightW, 0);
            // The middle fills the space between the caps: with a client width of 300 and caps of
            // 5 and 7 it spans 5 to 293.
            CFreeUIHelper::DrawImageInRect(0, Slice(m_vecBkBitmaps, 3), &memDC,
                                           CRect(WidthOf(pLeft), 0, rcClient.Width() - nRightW, rcClient.Height()));
        }
        // Runs before the buttons are drawn so that a press that has ended is not painted. No
        // invalidation is needed, as this pass draws the whole bar.
        CheckPressedState();
        // The height comes from entry 0, the original, so it holds even if the rest of the hover
        // set is incomplete. Zero makes PaintButton fall back to fixed insets.
        const int nBackHeight = !m_vecHotBitmaps.empty() && m_vecHotBitmaps[0] && m_vecHotBitmaps[0]->GetSafeHandle()
                                    ? CFreeUIHelper::GetBitmapSize(m_vecHotBitmaps[0].get()).cy
                                    : 0;
        const int nCount = GetButtonCount();
        for (int i = 0; i < nCount; ++i) {
            TBBUTTON button{};
            if (!GetButton(i, &button) || (button.fsState & TBSTATE_HIDDEN))
                continue;
            PaintButton(&memDC, i, button, rcClient, ptCursor, hImages, CSize(nIconW, nIconH), nBackHeight);
        }
        dc.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &memDC, 0, 0, SRCCOPY);
    }
    if (pOldFont)
        memDC.SelectObject(pOldFont);
    // The bitmap is declared after memDC and so destroyed before it; it must be deselected first.
    memDC.SelectObject(pOldBitmap);
}
