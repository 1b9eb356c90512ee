/*
 * Paints radio buttons from the shared state bitmaps, tinted to the colour scheme.
 * UseDefaultImages takes over the skin and derives the colours and tinted copies; OnPaint then
 * passes them through DrawButton to the shared state-button painter. The check state stays with
 * the system button, so the message handlers here mainly see to it that a change is repainted.
 */
#include "FreeUI/SkinRadioButton.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "WySystem/Log.h"

IMPLEMENT_DYNAMIC(CSkinRadioButton, CSkinStateButton)

BEGIN_MESSAGE_MAP(CSkinRadioButton, CSkinStateButton)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CSkinRadioButton::CSkinRadioButton()
{
    LoadColorizeParam();
    UseDefaultImages();
}

CSkinRadioButton::~CSkinRadioButton()
{
    // The plain bitmaps are shared handles, so they are let go before the CBitmap destructors
    // could delete them.
    for (CBitmap& bitmap : m_bmpStateSrc)
        bitmap.Detach();
}

void CSkinRadioButton::UseDefaultImages()
{
    stDefaultControlSkins& s = g_DefaultControlSkins;
    for (int i = 0; i < 5; ++i)
        m_nFillMode[i] = s.radioFillModes[i];
    m_crBack = s.crRadioBack;
    FreeUIAttachStateBitmaps(m_bmpStateSrc, s.radioBitmaps);
    m_hCheckIcon = s.hRadioIcon;
    m_crFocusSrc = 0xFEC17D;
    m_crAltSrc = 0xDBA221;
    m_crAlt2Src = 0xFFEDB1;
    // Needs the three source colours set above, since the drawn ones are derived from them.
    RecolourColours();
    CreateColorizeBitmaps();
    UpdateColorize();
}

std::vector<stColorizeCopy> CSkinRadioButton::ColorizeCopies()
{
    return FreeUIStateCopies(m_bmpStateSrc, m_bmpState);
}

void CSkinRadioButton::RecolourColours()
{
    m_crFocus = ColorizeColor(m_crFocusSrc);
    m_crAlt = ColorizeColor(m_crAltSrc);
    m_crAlt2 = ColorizeColor(m_crAlt2Src);
}

LRESULT CSkinRadioButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Radio buttons are taken over from templates; one made here works,
    // but says so once.
    if (message == WM_CREATE)
        appAssertReleaseReport("FALSE", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    else if (message == BM_SETCHECK)
        Invalidate(TRUE);
    // The repaint requested for BM_SETCHECK arrives as a later message, when the base class has
    // already stored the new state.
    return CSkinStateButton::WindowProc(message, wParam, lParam);
}

void CSkinRadioButton::DrawButton(CDC* pDC)
{
    // The round bitmap's corners carry the key colour, so it is drawn with
    // the key transparent like the check box's.
    COLORREF crKey = FreeUIStateKeyColor(FREEUI_KEY_COLOR);
    // Without a tinted normal state, the untinted shared bitmaps are used for all states.
    CBitmap* pStates = m_bmpState[0].GetSafeHandle() ? m_bmpState : g_DefaultControlSkins.radioBitmaps;
    stStateButtonLook look = {pStates, m_nFillMode, m_hCheckIcon, &crKey, m_crBack, m_bTransparentBack, nullptr, true,
                              m_crFocus, m_bKeyboardFocus, m_bHover, __PRETTY_FUNCTION__};
    FreeUIDrawStateButton(this, pDC, look);
}

BOOL CSkinRadioButton::OnEraseBkgnd(CDC*)
{
    return FALSE;
}

void CSkinRadioButton::OnPaint()
{
    DWORD dwStyle = GetStyle();
    // The low four bits hold the button type. BS_RADIOBUTTON is 4 and passes by its bit,
    // BS_AUTORADIOBUTTON is 9 and passes by comparison; a type such as BS_AUTOCHECKBOX, 3, gets
    // the system look.
    if (!m_bSkin || (!(dwStyle & 4) && (dwStyle & 0xF) != BS_AUTORADIOBUTTON)) {
        CWnd::OnPaint();
        return;
    }
    CPaintDC dc(this);
    DrawButton(&dc);
}

void CSkinRadioButton::OnLButtonDown(UINT, CPoint)
{
    // Setting the state back unchanged has the system repaint it at once.
    SetCheck(GetCheck());
    Invalidate(TRUE);
    GetParent()->PostMessage(WM_FREEUI_VALUECHANGED, 0, 0);
    // Hands the original press to the system button, which needs it to track the click and check
    // itself.
    Default();
}
