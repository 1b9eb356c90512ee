/*
 * Turns the skinned edit into a masked box that paints and hit-tests its own keyboard button
 * instead of using a child window. GetKeyboardButtonRect is the one place that says where the
 * button is; the cursor, the pressed state and the opening on release all go by it. The text
 * margins keep that room free and are set again after attaching, creation, sizing and a font
 * change. The icon is drawn after the base class has painted, or the base's painting would cover
 * it.
 */
#include "IM/Skin/SkinPassEdit.h"

#include "FreeUI/FreeUIInput.h"
#include "IM/Skin/AppResources.h"
#include "WySystem/Log.h"

BEGIN_MESSAGE_MAP(CSkinPassEdit, CSkinEdit)
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_SIZE()
    ON_WM_CREATE()
    ON_MESSAGE(WM_SETFONT, OnSetFontMsg)
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_PASTE, OnPaste)
END_MESSAGE_MAP()

namespace {
// The keyboard opens 260 pixels left of the button's left edge, 3 below it.
const int kKeyboardOffsetX = 260;
const int kKeyboardGap = 3;
const int kIconSize = 18;
// The icon's left edge, from the box's right edge.
const int kIconLeft = 21;
const int kTextInset = 8;
const int kTextRightMargin = 2;
} // namespace

// The images are read from the Pixbank module here, so its handle must be set before such an edit
// is constructed.
CSkinPassEdit::CSkinPassEdit() : m_SoftKeyboard(this)
{
    m_SoftKeyboard.LoadImages(g_AppResources.hPixbank);
}

CSkinPassEdit::~CSkinPassEdit()
{
    if (m_hKeyboardIcon)
        ::DestroyIcon(m_hKeyboardIcon);
}

void CSkinPassEdit::PreSubclassWindow()
{
    // An edit attached from a dialog template already exists and gets no OnCreate, so the mask and
    // the margins are set here as well.
    CSkinEdit::PreSubclassWindow();
    // A multi-line edit shows its text whatever its password character.
    WY_ASSERT(!(GetStyle() & ES_MULTILINE));
    SetPasswordChar(L'*');
    AdjustEditRect();
}

// In a client area 150 pixels wide the text runs from 8 to 127 with the button shown, and to 148
// without it.
void CSkinPassEdit::AdjustEditRect()
{
    if (!m_hWnd)
        return;
    // The text stops short of the keyboard button.
    SetMargins(kTextInset, m_bShowKeyboardBtn ? KEYBOARD_BUTTON_WIDTH : kTextRightMargin);
}

// May be called before the window exists: the flag and the icon are kept, and the margins follow
// once there is a window. The edit owns the icon and destroys the old one when it is replaced.
void CSkinPassEdit::SetKeyboardIcon(HMODULE hModule, UINT nIconID)
{
    m_bShowKeyboardBtn = TRUE;
    if (m_hKeyboardIcon)
        ::DestroyIcon(m_hKeyboardIcon);
    m_hKeyboardIcon = static_cast<HICON>(::LoadImageW(hModule, MAKEINTRESOURCEW(nIconID), IMAGE_ICON, kIconSize, kIconSize, 0));
    if (!m_hWnd)
        return;
    AdjustEditRect();
    Invalidate();
}

// In client coordinates, so the top is negative where a band lies above the client area. Without a
// window the rectangle is empty and contains no point.
CRect CSkinPassEdit::GetKeyboardButtonRect()
{
    if (!m_hWnd)
        return CRect();
    // The whole height of the box, the bands around the line included.
    CRect rc;
    GetWindowRect(&rc);
    ScreenToClient(&rc);
    rc.left = rc.right - KEYBOARD_BUTTON_WIDTH;
    return rc;
}

// A button from (500, 300) to (523, 320) puts the keyboard's corner at (240, 323). With the
// button's left at 100 it would start at -160 and is moved to 0. The right edge is checked after
// the left and wins on a screen too narrow for both. If the bottom does not fit, the keyboard goes
// above the button, its bottom at 297 here.
CRect CSkinPassEdit::KeyboardRect(const CRect& rcButton, const SIZE& screen)
{
    CRect rc(rcButton.left - kKeyboardOffsetX, rcButton.bottom + kKeyboardGap, 0, 0);
    rc.right = rc.left + CSoftKeyboard::KEYBOARD_WIDTH;
    rc.bottom = rc.top + CSoftKeyboard::KEYBOARD_HEIGHT;
    if (rc.left < 0)
        rc.OffsetRect(-rc.left, 0);
    if (rc.right > screen.cx)
        rc.OffsetRect(screen.cx - rc.right, 0);
    if (rc.bottom > screen.cy)
        rc.OffsetRect(0, rcButton.top - kKeyboardGap - rc.bottom);
    return rc;
}

bool CSkinPassEdit::OnKeyboardButton(CPoint point)
{
    return m_bShowKeyboardBtn && GetKeyboardButtonRect().PtInRect(point);
}

void CSkinPassEdit::OpenKeyboard()
{
    CRect rcButton = GetKeyboardButtonRect();
    ClientToScreen(&rcButton);
    SIZE screen = {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    CRect rc = KeyboardRect(rcButton, screen);
    if (!m_SoftKeyboard.m_hWnd &&
        !m_SoftKeyboard.CreateEx(WS_EX_TOOLWINDOW, L"SoftKeyboard", L"", WS_POPUP, rc.left, rc.top, rc.Width(), rc.Height(),
                                 m_hWnd, nullptr))
        return;
    // The keyboard window is made once and then reused, so it is moved each time: the box may have
    // moved since.
    m_SoftKeyboard.MoveWindow(&rc);
    m_SoftKeyboard.ShowWindow(SW_SHOWNORMAL);
}

void CSkinPassEdit::DrawKeyboardButton()
{
    if (!m_bShowKeyboardBtn || !m_hKeyboardIcon)
        return;
    // On the box, over the band above the line too.
    CWindowDC dc(this);
    CRect rc;
    GetWindowRect(&rc);
    // A window DC counts from the box's outer corner: in a box 150 wide the icon is at (129, 0),
    // and at (130, 1) while pressed.
    int nShift = m_nKeyboardBtnState == BUTTON_PRESSED ? 1 : 0;
    ::DrawIconEx(dc.m_hDC, rc.Width() - kIconLeft + nShift, nShift, m_hKeyboardIcon, kIconSize, kIconSize, 0, nullptr,
                 DI_NORMAL);
}

void CSkinPassEdit::OnPaint()
{
    CSkinEdit::OnPaint();
    DrawKeyboardButton();
}

void CSkinPassEdit::OnNcPaint()
{
    CSkinEdit::OnNcPaint();
    DrawKeyboardButton();
}

void CSkinPassEdit::OnSize(UINT nType, int cx, int cy)
{
    CSkinEdit::OnSize(nType, cx, cy);
    AdjustEditRect();
}

int CSkinPassEdit::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CSkinEdit::OnCreate(lpCreateStruct) == -1)
        return -1;
    AdjustEditRect();
    return 0;
}

LRESULT CSkinPassEdit::OnSetFontMsg(WPARAM wParam, LPARAM lParam)
{
    LRESULT nResult = OnFontChanged(wParam, lParam);
    AdjustEditRect();
    return nResult;
}

void CSkinPassEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    Invalidate();
    // Enter starts the dialog's default action, such as the logon.
    if (nChar == VK_RETURN && GetParent())
        GetParent()->PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    CSkinEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSkinPassEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    Invalidate();
    CSkinEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

BOOL CSkinPassEdit::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_bShowKeyboardBtn && GetKeyboardButtonRect().PtInRect(FreeUICursorInClient(m_hWnd))) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    return CSkinEdit::OnSetCursor(pWnd, nHitTest, message);
}

void CSkinPassEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (OnKeyboardButton(point)) {
        m_nKeyboardBtnState = BUTTON_PRESSED;
        Invalidate();
    }
    CSkinEdit::OnLButtonDown(nFlags, point);
}

void CSkinPassEdit::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bShowKeyboardBtn) {
        // The press just changes the picture; the release decides, so letting go outside the
        // button opens nothing, and the state is reset either way.
        if (OnKeyboardButton(point) && !m_SoftKeyboard.IsDrawn())
            OpenKeyboard();
        m_SoftKeyboard.SyncShiftState(FALSE);
        m_nKeyboardBtnState = BUTTON_RELEASED;
        Invalidate(FALSE);
    }
    CSkinEdit::OnLButtonUp(nFlags, point);
}

LRESULT CSkinPassEdit::OnPaste(WPARAM wParam, LPARAM lParam)
{
    if (!m_bAllowPaste)
        return 0;
    return DefWindowProc(WM_PASTE, wParam, lParam);
}
