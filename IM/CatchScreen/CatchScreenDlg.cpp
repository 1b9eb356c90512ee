/*
 * Runs the full-screen capture window: it paints the picture the engine supplies, lays an
 * information box over it while the selection changes, and passes mouse, menu and hot-key input to
 * the engine and its canvas. Left-button and move messages reach the canvas only inside the edit
 * rectangle, and the engine's state is read after the canvas has reacted. DrawInfoBox records the
 * box's size and area, which InvalidateInfoBox uses at the next move to wipe the old box and make
 * room for the new one. Handlers that use m_pEngine check it first; the helpers they call rely on
 * that.
 */
#include "IM/CatchScreen/CatchScreenDlg.h"

#include "IM/CatchScreen/CatchScreen.h"
#include "IM/CatchScreen/CatchScreenIds.h"
#include "IM/CatchScreen/CatchToolWnd.h"

#include <algorithm>
#include <cstdio>

// The command range relies on the menu ids lying between ID_CATCH_ADD_RECT and ID_CATCH_EXIT; a
// new id outside it would not reach OnMenuCommand.
BEGIN_MESSAGE_MAP(CCatchScreenDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_HOTKEY()
    ON_COMMAND_RANGE(ID_CATCH_ADD_RECT, ID_CATCH_EXIT, OnMenuCommand)
END_MESSAGE_MAP()

namespace {
const wchar_t kInfoWidthText[] = L" 顶点坐标 ";
const int kInfoLines = 6;
// Room between the information box's frame and its widest line.
const int kInfoPadding = 4;
// How much wider the box may be at the next move.
const int kInfoGrowth = 24;
const wchar_t kSelectHint[] = L"按住左键不放选择截图区域";
// Room a tooltip line keeps beside its text.
const int kTipSlack = 8;

// Measures in the font currently selected into hdc, so the caller must select the right one first.
int TextWidth(HDC hdc, const wchar_t* pszText)
{
    SIZE sz{};
    ::GetTextExtentPoint32W(hdc, pszText, lstrlenW(pszText), &sz);
    return sz.cx;
}
} // namespace

CCatchScreenDlg::CCatchScreenDlg(CCatchScreen* pEngine) : CDialog(IDD_CATCH_SCREEN), m_pEngine(pEngine) {}

// The hot key is tied to the window handle, so it can be taken back here only while the window
// still exists.
CCatchScreenDlg::~CCatchScreenDlg()
{
    DestroyCatchCursor(m_hCursor, "CCatchScreenDlg::~CCatchScreenDlg()", "IM/CatchScreenDlg");
    if (GetSafeHwnd())
        UnregisterEscape();
}

BOOL CCatchScreenDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tip.Create(this);
    m_tip.Activate(TRUE);
    // The whole window is one tool; UpdateTip sets its text as the pointer moves.
    m_tip.AddTool(this, L"");
    RegisterEscape();
    m_menu.LoadMenu(IDM_CATCH_SCREEN);
    m_hCursor = LoadCatchCursor();
    // Places the window at the screen's origin in the primary screen's size; DrawInfoBox and
    // InvalidateInfoBox count on that origin when they use cursor positions as client points.
    SetWindowPos(nullptr, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// A hot key arrives even while another window has the focus, so Escape can end the capture from a
// tool window too.
void CCatchScreenDlg::RegisterEscape()
{
    ::RegisterHotKey(GetSafeHwnd(), HOTKEY_ESCAPE, 0, VK_ESCAPE);
}

void CCatchScreenDlg::UnregisterEscape()
{
    ::UnregisterHotKey(GetSafeHwnd(), HOTKEY_ESCAPE);
}

BOOL CCatchScreenDlg::PreTranslateMessage(MSG* pMsg)
{
    if (m_tip.GetSafeHwnd())
        m_tip.RelayEvent(pMsg);
    // Swallows both keys, since the dialog's default handling would take them as Cancel and OK and
    // close the window without the engine's Exit.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CCatchScreenDlg::OnHotKey(UINT nID, UINT, UINT)
{
    if (nID == HOTKEY_ESCAPE && m_pEngine)
        m_pEngine->Exit();
}

BOOL CCatchScreenDlg::OnEraseBkgnd(CDC*)
{
    // Claims the background as erased, because OnPaint draws the picture itself and a fill before
    // it would flicker.
    return TRUE;
}

void CCatchScreenDlg::OnPaint()
{
    CPaintDC dc(this);
    if (!m_pEngine)
        return;
    // The picture goes first, as the information box is drawn on top of it.
    m_pEngine->PaintOverlay(&dc, CRect(dc.m_ps.rcPaint));
    DrawInfoBox(&dc);
}

// Puts the box 3 pixels right of and below the pointer, and flips it to the other side on each
// axis where it would leave the client area. With pt.x = 1000, a width of 100 and a client right
// edge of 1024, the box would span 1003 to 1103; the shift of 1000 - 3 - 1103 = -106 moves it to
// 897 to 997.
CRect CCatchScreenDlg::PlaceInfoBox(const CPoint& pt, const CSize& box, const CRect& client)
{
    CRect rc(pt.x + 3, pt.y + 3, pt.x + 3 + box.cx, pt.y + 3 + box.cy);
    if (rc.right > client.right)
        rc.OffsetRect(pt.x - 3 - rc.right, 0);
    if (rc.bottom > client.bottom)
        rc.OffsetRect(0, pt.y - 3 - rc.bottom);
    return rc;
}

// A white box, framed black, as wide as its widest line: the coordinates
// of a large selection are wider than the heading the box is named after,
// and the dimmed screen under it would swallow its text.
void CCatchScreenDlg::DrawInfoBox(CDC* pDC)
{
    const CDrawToolCatchRect& tool = m_pEngine->CatchRectTool();
    if (!tool.IsChange())
        return;
    CFont font;
    font.CreatePointFont(90, L"宋体");
    CFont* pOldFont = pDC->SelectObject(&font);
    const HDC hdc = pDC->GetSafeHdc();
    TEXTMETRICW tm{};
    ::GetTextMetricsW(hdc, &tm);
    const int nLine = tm.tmHeight + tm.tmExternalLeading;
    CPoint pt;
    ::GetCursorPos(&pt);
    const CRect& s = tool.m_rect;
    wchar_t lines[kInfoLines][64];
    swprintf(lines[0], 64, L"%ls", kInfoWidthText);
    swprintf(lines[1], 64, L"(%d,%d)", s.left, s.top);
    swprintf(lines[2], 64, L" 矩形大小 ");
    swprintf(lines[3], 64, L"(%d*%d)", s.Width(), s.Height());
    swprintf(lines[4], 64, L" 光标坐标 ");
    swprintf(lines[5], 64, L"(%d,%d)", pt.x, pt.y);
    int nWidth = 0;
    for (const wchar_t* pszLine : lines)
        nWidth = std::max(nWidth, TextWidth(hdc, pszLine));
    CRect client;
    GetClientRect(&client);
    // The 4 extra pixels of height are 2 above and 2 below the lines: at 15 pixels a line the box
    // is 94 high and the last band ends at 92.
    CRect box = PlaceInfoBox(pt, CSize(nWidth + 2 * kInfoPadding, nLine * kInfoLines + 4), client);
    HGDIOBJ hOldPen = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
    HGDIOBJ hOldBrush = ::SelectObject(hdc, ::GetStockObject(WHITE_BRUSH));
    ::Rectangle(hdc, box.left, box.top, box.right, box.bottom);
    int nOldMode = ::SetBkMode(hdc, TRANSPARENT);
    const COLORREF crOld = ::SetTextColor(hdc, RGB(0, 0, 0));
    for (int i = 0; i < kInfoLines; ++i) {
        RECT band = {box.left, box.top + 2 + i * nLine, box.right, box.top + 2 + (i + 1) * nLine};
        ::DrawTextW(hdc, lines[i], -1, &band, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    }
    ::SetTextColor(hdc, crOld);
    ::SetBkMode(hdc, nOldMode);
    ::SelectObject(hdc, hOldBrush);
    ::SelectObject(hdc, hOldPen);
    // The font must leave the DC before the local CFont is destroyed at the end of the function.
    pDC->SelectObject(pOldFont);
    m_sizeInfo = box.Size();
    // Kept with a margin of 5 pixels, so that the next invalidation covers the whole frame.
    m_rcInfo = box;
    m_rcInfo.InflateRect(5, 5);
}

void CCatchScreenDlg::InvalidateInfoBox()
{
    // Before the first box its size is not known: all is drawn anew once.
    if (m_sizeInfo.cx <= 0) {
        InvalidateRect(nullptr, FALSE);
        return;
    }
    // Both areas are needed: this one wipes the old box, and the one below lets the new box show,
    // since painting is clipped to what was invalidated.
    InvalidateRect(&m_rcInfo, FALSE);
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect client;
    GetClientRect(&client);
    // The box grows with its numbers: a few digits more fit the next area.
    CRect next = PlaceInfoBox(pt, m_sizeInfo + CSize(kInfoGrowth, 0), client);
    next.InflateRect(5, 5);
    InvalidateRect(&next, FALSE);
}

BOOL CCatchScreenDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_pEngine || nHitTest != HTCLIENT)
        return CDialog::OnSetCursor(pWnd, nHitTest, message);
    DWORD dwPos = ::GetMessagePos();
    // The macros keep the sign of each half, which matters for positions left of or above the
    // primary screen.
    CPoint pt(GET_X_LPARAM(dwPos), GET_Y_LPARAM(dwPos));
    ScreenToClient(&pt);
    // The canvas has the first say; only if it sets no cursor does the window use its own, or the
    // arrow when that did not load.
    if (!m_pEngine->Canvas().OnSetCursor(pt))
        ::SetCursor(m_hCursor ? m_hCursor : ::LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

bool CCatchScreenDlg::InEditRect(const CPoint& point) const
{
    CRect rc;
    m_pEngine->GetEditRect(rc);
    return rc.PtInRect(point) != FALSE;
}

// The pixel colour goes on the hint's second line: the tooltip is as wide
// as the hint in its own font. The hint after a selection has one line.
void CCatchScreenDlg::UpdateTip(const CPoint& point)
{
    const CDrawToolCatchRect& tool = m_pEngine->CatchRectTool();
    if (tool.IsChange())
        return;
    if (tool.m_rect.IsRectEmpty()) {
        // The screen's own colour: the window shows it dimmed.
        const COLORREF cr = m_pEngine->FrozenPixel(point);
        wchar_t text[128];
        // For a point outside the frozen screen FrozenPixel gives CLR_INVALID, which prints as
        // 255,255,255.
        swprintf(text, 128, L"%ls 当前像素 RGB(%d,%d,%d)", kSelectHint, GetRValue(cr), GetGValue(cr), GetBValue(cr));
        m_tipText = text;
        CClientDC tipDC(&m_tip);
        // Measured in the tooltip's own font, because a fresh DC holds the system default and the
        // line would break in the wrong place.
        HGDIOBJ hOld = ::SelectObject(tipDC.GetSafeHdc(), reinterpret_cast<HFONT>(m_tip.SendMessage(WM_GETFONT)));
        const int nHint = TextWidth(tipDC.GetSafeHdc(), kSelectHint);
        ::SelectObject(tipDC.GetSafeHdc(), hOld);
        // With room for little more than the hint, the tooltip wraps the colour text onto a second
        // line.
        m_tip.SetMaxTipWidth(nHint + kTipSlack);
    } else {
        m_tipText = L"双击任何区域完成截图，或右击截图区域使用更多功能";
        // Lifts the width limit set for the earlier hint, so this text stays on one line.
        m_tip.SetMaxTipWidth(-1);
    }
    m_tip.UpdateTipText(m_tipText.c_str(), this);
}

void CCatchScreenDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_pEngine)
        return;
    // The canvas comes first, so that the box and the tip below are updated from the selection as
    // this move left it.
    if (InEditRect(point))
        m_pEngine->Canvas().OnMouseMove(nFlags, point);
    if (m_pEngine->GetState() != CCatchScreen::STATE_SELECTING)
        return;
    InvalidateInfoBox();
    UpdateTip(point);
}

// While the selection is drawn or adjusted the information box is the one
// helper by the pointer: the tooltip steps aside until the button is up.
void CCatchScreenDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_pEngine)
        return;
    if (InEditRect(point))
        m_pEngine->Canvas().OnLeftButtonDown(nFlags, point);
    // Asked after the canvas has handled the press, so that it tells whether this press set the
    // selection changing.
    if (m_pEngine->CatchRectTool().IsChange()) {
        m_tip.Pop();
        m_tip.Activate(FALSE);
    }
}

// The tooltip comes back with the hint for the selection just made.
void CCatchScreenDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_pEngine)
        return;
    if (InEditRect(point))
        m_pEngine->Canvas().OnLeftButtonUp(nFlags, point);
    if (m_pEngine->GetState() != CCatchScreen::STATE_SELECTING)
        return;
    // Comes after the canvas has taken the release, so the tool windows are placed by the final
    // selection.
    m_pEngine->PlaceToolWindows();
    UpdateTip(point);
    m_tip.Activate(TRUE);
}

void CCatchScreenDlg::OnLButtonDblClk(UINT, CPoint)
{
    // The click's position does not matter, but without a selection there is nothing to finish and
    // the double click is ignored.
    if (m_pEngine && !m_pEngine->GetSelection().IsRectEmpty())
        m_pEngine->Finish();
}

void CCatchScreenDlg::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (!m_pEngine)
        return;
    const CRect& sel = m_pEngine->GetSelection();
    // An empty rectangle contains no point, so before a selection a right click lands here and
    // ends the capture; later, a click outside the selection starts it over.
    if (!sel.PtInRect(point)) {
        if (sel.IsRectEmpty())
            m_pEngine->Exit();
        else
            m_pEngine->ReStart();
        return;
    }
    m_pEngine->Canvas().OnRightButtonUp(nFlags, point);
    CMenu* pPopup = m_menu.GetSubMenu(0);
    if (!pPopup || m_menu.m_vecSubMenus.empty())
        return;
    // Set at each opening, since the engine's undo state may have changed since the menu was last
    // shown.
    m_menu.EnableItem(ID_CATCH_REDO, !m_pEngine->IsUndoDone());
    // An icon column as the other context menus have.
    m_menu.m_vecSubMenus[0]->m_bShowIcons = TRUE;
    m_menu.m_vecSubMenus[0]->m_nIconColumnWidth = 24;
    CPoint screen = point;
    ClientToScreen(&screen);
    // The menu needs screen coordinates, and with this window as owner the chosen command comes
    // back to OnMenuCommand.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CCatchScreenDlg::OnMenuCommand(UINT nID)
{
    if (!m_pEngine)
        return;
    switch (nID) {
    case ID_CATCH_ADD_RECT: m_pEngine->AddRect(); return;
    case ID_CATCH_ADD_ELLIPSE: m_pEngine->AddEllpse(); return;
    case ID_CATCH_ADD_TEXT: m_pEngine->AddText(); return;
    case ID_CATCH_ADD_ARROW: m_pEngine->AddArrow(); return;
    case ID_CATCH_ADD_PENCIL: m_pEngine->AddPencil(); return;
    case ID_CATCH_REDO: m_pEngine->ReDo(); return;
    case ID_CATCH_UNDO: m_pEngine->UnDo(); return;
    case ID_CATCH_RESTART: m_pEngine->ReStart(); return;
    case ID_CATCH_TOGGLE_TOOLBAR: m_pEngine->ToggleEditToolBar(); return;
    case ID_CATCH_COPY_EXIT: m_pEngine->PasteImageAndExit(); return;
    case ID_CATCH_SAVE: m_pEngine->SaveImage(); return;
    case ID_CATCH_FINISH: m_pEngine->Finish(); return;
    case ID_CATCH_EXIT: m_pEngine->Exit(); return;
    default: return;
    }
}
