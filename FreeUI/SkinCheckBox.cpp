/*
 * Paints a check box from state bitmaps, an icon and a caption, leaving the check logic to the
 * system button. CSkinStateButton keeps the hover and keyboard-focus flags and asks for repaints;
 * OnPaint then runs DrawBox, which packs the members into a stStateButtonLook for
 * FreeUIDrawStateButton. UseDefaultImages borrows the shared skin bitmaps, and ColorizeCopies
 * pairs each drawn one with this button's own copy. The mouse-move, focus and press handlers end
 * in Default(), which hands the system button the message as it arrived.
 */
#include "FreeUI/SkinCheckBox.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/FreeUIStatic.h"
#include "WySystem/Log.h"

IMPLEMENT_DYNAMIC(CSkinStateButton, CButton)
IMPLEMENT_DYNAMIC(CSkinCheckBox, CSkinStateButton)

BEGIN_MESSAGE_MAP(CSkinStateButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CSkinCheckBox, CSkinStateButton)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

const COLORREF kDisabledText = 0xBBBBBB;
const int kMarkSize = 15;
const int kCaptionGap = 4;

// Gives an index into both the bitmaps and the fill modes. Disabled wins over hover, and 2 and 3
// are not used.
int StatePosition(bool bEnabled, bool bHover)
{
    if (!bEnabled)
        return 4;
    return bHover ? 1 : 0;
}

} // namespace

void FreeUIDrawStateButton(CButton* pButton, CDC* pDC, const stStateButtonLook& look)
{
    CRect rcClient;
    pButton->GetClientRect(&rcClient);
    pDC->SetBkMode(TRANSPARENT);
    // A null brush paints nothing, so what is already on the DC stays visible.
    if (look.bTransparentBack) {
        pDC->FillRect(&rcClient, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH))));
    } else {
        CBrush brush;
        brush.CreateSolidBrush(CFreeUIHelper::ColorizeColor(look.crBack));
        pDC->FillRect(&rcClient, &brush);
    }
    TEXTMETRICW tm = {};
    // The caption's vertical place depends on which font is selected when the metrics are read.
    if (look.bMetricsBeforeFont)
        pDC->GetTextMetrics(&tm);
    CFont* pOldFont = pDC->SelectObject(look.pFont ? look.pFont : g_pDefaultFont);
    if (!look.bMetricsBeforeFont)
        pDC->GetTextMetrics(&tm);

    // The normal bitmap sets the box size for every state, so the caption does not shift on hover.
    SIZE size = CFreeUIHelper::GetBitmapSize(&look.pStates[0]);
    CRect rcBox(rcClient.left, rcClient.top, rcClient.left + size.cx, rcClient.top + size.cy);
    const bool bEnabled = pButton->IsWindowEnabled() != FALSE;
    CBitmap* pState = &look.pStates[StatePosition(bEnabled, look.bHover)];
    if (pState->GetSafeHandle()) {
        if (look.pTransparentKey)
            CFreeUIHelper::DrawTransparentImage(pState, pDC, rcBox.TopLeft(), *look.pTransparentKey);
        else
            CFreeUIHelper::DrawImageInRect(look.pFillModes[StatePosition(bEnabled, look.bHover)], pState, pDC, rcBox);
    }
    if (pButton->GetCheck() == BST_CHECKED) {
        if (look.hMark)
            ::DrawIconEx(pDC->GetSafeHdc(), rcBox.left, rcBox.top, look.hMark, kMarkSize, kMarkSize, 0, nullptr, DI_NORMAL);
        else
            appAssertReleaseReport("0", look.pszFunction, __FILE__, __LINE__);
    }

    wchar_t szText[101] = {};
    int nLength = pButton->GetWindowText(szText, 101);
    pDC->SetTextColor(bEnabled ? RGB(0, 0, 0) : kDisabledText);
    // A client height of 20 and a font height of 16 give (20 - 16) / 2 + 1 = 3.
    int y = (rcClient.bottom - tm.tmHeight - rcClient.top) / 2 + 1;
    pDC->TextOut(rcBox.right + kCaptionGap, y, szText, nLength);
    pDC->SelectObject(pOldFont);

    if (bEnabled && look.bKeyboardFocus) {
        CRect rcFocus(rcBox.right + kCaptionGap, rcClient.top, rcClient.right, rcClient.bottom);
        CFreeUIHelper::DrawFocusRect(pDC, &rcFocus, look.crFocus);
    }
}

COLORREF FreeUIStateKeyColor(COLORREF crKey)
{
    COLORREF crOut = crKey;
    return CFreeUIHelper::GetColorizedKeyColor(crKey, crOut) ? crOut : crKey;
}

void CSkinStateButton::OnMouseMove(UINT, CPoint)
{
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 1};
    ::TrackMouseEvent(&tme);
    // Further moves inside the button do not repaint; just the change to hover does.
    if (!m_bHover)
        Invalidate(TRUE);
    m_bHover = true;
    Default();
}

void CSkinStateButton::OnMouseLeave()
{
    if (m_bHover)
        Invalidate(TRUE);
    m_bHover = false;
}

void CSkinStateButton::OnSetFocus(CWnd*)
{
    m_bKeyboardFocus = FreeUIFocusByKeyboard();
    Invalidate(TRUE);
    Default();
}

void CSkinStateButton::OnKillFocus(CWnd*)
{
    m_bKeyboardFocus = false;
    Invalidate(TRUE);
    Default();
}

void FreeUIAttachStateBitmaps(CBitmap (&plain)[5], CBitmap (&shared)[5])
{
    for (int i = 0; i < 5; ++i) {
        // Detaching first lets go of a shared bitmap without deleting it. Afterwards both wrappers
        // hold the same handle, hence the Detach loop in the check box's destructor.
        plain[i].Detach();
        plain[i].Attach(shared[i].GetSafeHandle());
    }
}

std::vector<stColorizeCopy> FreeUIStateCopies(CBitmap (&plain)[5], CBitmap (&copies)[5])
{
    return {{&plain[0], &copies[0]}, {&plain[1], &copies[1]}, {&plain[4], &copies[4]}};
}

CSkinCheckBox::CSkinCheckBox()
{
    LoadColorizeParam();
    // Virtual calls made during construction reach this class's overrides, not those of a class
    // derived from it.
    UseDefaultImages();
}

CSkinCheckBox::~CSkinCheckBox()
{
    // These handles belong to the shared skin. The copies in m_bmpState are left to their own
    // destructors.
    for (CBitmap& bitmap : m_bmpStateSrc)
        bitmap.Detach();
}

BOOL CSkinCheckBox::Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CSkinStateButton::Create(lpszCaption, dwStyle, rect, pParentWnd, nID);
}

BOOL CSkinCheckBox::PreTranslateMessage(MSG* pMsg)
{
    return CSkinStateButton::PreTranslateMessage(pMsg);
}

void CSkinCheckBox::UseDefaultImages()
{
    stDefaultControlSkins& s = g_DefaultControlSkins;
    for (int i = 0; i < 5; ++i)
        m_nFillMode[i] = s.checkFillModes[i];
    m_crBack = s.crCheckBack;
    FreeUIAttachStateBitmaps(m_bmpStateSrc, s.checkBitmaps);
    m_hCheckIcon = s.hCheckIcon;
    CreateColorizeBitmaps();
    UpdateColorize();
}

std::vector<stColorizeCopy> CSkinCheckBox::ColorizeCopies()
{
    return FreeUIStateCopies(m_bmpStateSrc, m_bmpState);
}

void CSkinCheckBox::RecolourColours()
{
    m_crFocus = ColorizeColor(m_crFocusSrc);
    m_crAlt = ColorizeColor(m_crAltSrc);
}

LRESULT CSkinCheckBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The system button can draw its own look straight away on these messages. Invalidate merely
    // marks the area, so the skinned paint comes later and shows the new state.
    if (message == BM_SETCHECK || message == BM_SETSTATE)
        Invalidate(TRUE);
    return CSkinStateButton::WindowProc(message, wParam, lParam);
}

void CSkinCheckBox::DrawBox(CDC* pDC)
{
    // The picture shows only with m_bTransparentBack set; otherwise FreeUIDrawStateButton fills
    // the client area over it.
    if (m_bmpParentBack.GetSafeHandle()) {
        CRect rc;
        GetClientRect(&rc);
        FreeUICopyParentBack(this, m_bmpParentBack, pDC, rc.Width(), rc.Height());
    }
    COLORREF crKey = FreeUIStateKeyColor(m_crKey);
    // Without a recoloured copy the shared plain bitmaps are drawn.
    CBitmap* pStates = m_bmpState[0].GetSafeHandle() ? m_bmpState : g_DefaultControlSkins.checkBitmaps;
    stStateButtonLook look = {pStates, m_nFillMode, m_hCheckIcon, m_bDrawTransparent ? &crKey : nullptr,
                              m_crBack, m_bTransparentBack, m_pFont, false, m_crFocus, m_bKeyboardFocus,
                              m_bHover, __PRETTY_FUNCTION__};
    FreeUIDrawStateButton(this, pDC, look);
}

BOOL CSkinCheckBox::OnEraseBkgnd(CDC*)
{
    // DrawBox paints straight to the window's DC, so erasing first would show as flicker.
    return TRUE;
}

void CSkinCheckBox::OnPaint()
{
    // Push buttons and the manual three-state kind keep the system's look.
    if (!(GetStyle() & 2)) {
        CWnd::OnPaint();
        return;
    }
    // Made after the branch above: CPaintDC validates the window, and the system's own paint would
    // then find nothing to draw.
    CPaintDC dc(this);
    DrawBox(&dc);
}

void CSkinCheckBox::OnLButtonDown(UINT, CPoint)
{
    GetParent()->PostMessage(WM_FREEUI_VALUECHANGED, 0, 0);
    Default();
}
