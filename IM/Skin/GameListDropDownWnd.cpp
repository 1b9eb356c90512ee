/*
 * Draws and drives a drop-down whose items live in the parent combo; the class itself keeps index
 * ranges into them, the header rectangles, the current category and the hovered game. RecalcLayout
 * writes each game's rectangle into the combo, and HitTest, InvalidateGame and DrawGames read it
 * back from there, so a category must be laid out before it can be hit or painted properly. Mouse
 * moves change the hovered game; a press selects and closes, or switches the category and lays it
 * out again.
 */
#include "IM/Skin/GameListDropDownWnd.h"

#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/MemDC.h"
#include "WySystem/Log.h"

IMPLEMENT_DYNAMIC(CGameListDropDownWnd, CSkinDropDownListBase)

BEGIN_MESSAGE_MAP(CGameListDropDownWnd, CSkinDropDownListBase)
    ON_WM_CREATE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {
const COLORREF kBackground = RGB(226, 242, 255);
const COLORREF kLine = RGB(173, 204, 231);
const COLORREF kCategoryText = RGB(33, 105, 144);
const COLORREF kGameText = RGB(0, 0, 0);
const int kHeaderGap = 16;

CSize TextSize(CFont* pFont, const CString& text)
{
    // The desktop window's DC serves for measuring, so AddItem works before the list has a window
    // of its own.
    CWindowDC dc(CWnd::GetDesktopWindow());
    CFont* pOld = dc.SelectObject(pFont);
    const CSize size = dc.GetTextExtent(text);
    dc.SelectObject(pOld);
    return size;
}
} // namespace

CGameListDropDownWnd::CGameListDropDownWnd()
{
    LOGFONTW lf = {};
    // Without a default font the underline font stays empty, and DrawGames then leaves the hovered
    // game in the default font.
    if (g_pDefaultFont && g_pDefaultFont->GetLogFont(&lf)) {
        lf.lfUnderline = TRUE;
        m_fontUnderline.CreateFontIndirect(&lf);
    }
    m_fontBold.CreateFont(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 32, L"宋体");
}

CGameListDropDownWnd::~CGameListDropDownWnd() = default;

bool CGameListDropDownWnd::IsValidRange(int nFirst, int nLast) const
{
    // With 10 items in the combo, 8 to 9 passes and 8 to 10 does not. CurrentCategory repeats this
    // check on each use, because the combo may have been emptied or refilled since AddItem
    // accepted the range.
    return m_pParent && nFirst >= 0 && nFirst <= nLast && nLast < m_pParent->GetCount();
}

// The pointer leads into m_vecCategories, so it must not be kept across AddItem or ResetContent.
const stGameCategory* CGameListDropDownWnd::CurrentCategory() const
{
    if (m_nCurCategory < 0 || m_nCurCategory >= static_cast<int>(m_vecCategories.size()))
        return nullptr;
    const stGameCategory& category = m_vecCategories[m_nCurCategory];
    return IsValidRange(category.nFirst, category.nLast) ? &category : nullptr;
}

void CGameListDropDownWnd::AddItem(LPCWSTR lpszName, int nFirst, int nLast)
{
    if (!IsValidRange(nFirst, nLast))
        return;
    stGameCategory category;
    category.strName = lpszName;
    category.nFirst = nFirst;
    category.nLast = nLast;
    const CSize size = TextSize(g_pDefaultFont, category.strName);
    // Headers run from left to right: a first text 40 pixels wide gives a header from x 5 to 53,
    // and the next one starts at 69.
    const int nLeft = m_vecCategories.empty() ? static_cast<int>(HEADER_X) : m_vecCategories.back().rcHeader.right + kHeaderGap;
    category.rcHeader = CRect(nLeft, HEADER_Y, nLeft + size.cx + 8, HEADER_Y + size.cy + 10);
    m_vecCategories.push_back(category);
}

void CGameListDropDownWnd::ResetContent()
{
    // Only the ranges are forgotten here; the combo's items are the owner's to clear.
    m_vecCategories.clear();
    m_nHoverGame = -1;
    m_nCurCategory = 0;
}

void CGameListDropDownWnd::RecalcLayout()
{
    const stGameCategory* pCategory = CurrentCategory();
    if (!m_hWnd || !pCategory)
        return;
    const int nGames = pCategory->nLast - pCategory->nFirst + 1;
    // Rounds up to whole rows: 12 games give (12 + 4) / 5 = 3 rows and a height of 71 + 23 x 2 =
    // 117.
    const int nRows = (nGames + COLUMNS - 1) / COLUMNS;
    const int nHeight = FIRST_ROW_HEIGHT + CELL_HEIGHT * (nRows - 1);
    int x = GRID_X, y = GRID_Y;
    for (int k = 0; k < nGames; ++k) {
        if (k > 0 && k % COLUMNS == 0) {
            y += CELL_HEIGHT;
            x = GRID_X;
        }
        const int nGame = pCategory->nFirst + k;
        CString text;
        m_pParent->GetLBText(nGame, text);
        const CSize size = TextSize(g_pDefaultFont, text);
        // Centres the text vertically in its cell. The rectangle is only as wide as the text, so
        // the blank rest of a cell counts as no game.
        const int nTop = y + (CELL_HEIGHT - size.cy) / 2;
        m_pParent->SetItemRect(nGame, CRect(x, nTop, x + size.cx, nTop + size.cy + 1));
        x += CELL_WIDTH;
    }
    CRect rcCombo;
    m_pParent->GetWindowRect(&rcCombo);
    // Centres the fixed width on the combo: for a combo 143 wide at x 300 the list starts at 300 -
    // (443 - 143) / 2 = 150.
    MoveWindow(rcCombo.left - (LIST_WIDTH - rcCombo.Width()) / 2, rcCombo.bottom + 1, LIST_WIDTH, nHeight, FALSE);
    Invalidate(FALSE);
}

int CGameListDropDownWnd::HitTest(int x, int y)
{
    const stGameCategory* pCategory = CurrentCategory();
    if (!pCategory)
        return -1;
    // Only the current category is searched, since games of other categories may still have
    // rectangles at the same places from an earlier layout.
    for (int nGame = pCategory->nFirst; nGame <= pCategory->nLast; ++nGame) {
        if (m_pParent->GetItemRect(nGame).PtInRect(CPoint(x, y)))
            return nGame;
    }
    return -1;
}

int CGameListDropDownWnd::CategoryAt(CPoint pt) const
{
    for (size_t i = 0; i < m_vecCategories.size(); ++i) {
        if (m_vecCategories[i].rcHeader.PtInRect(pt))
            return static_cast<int>(i);
    }
    return -1;
}

void CGameListDropDownWnd::InvalidateGame(int nGame)
{
    // Takes -1 as well, the value for no hovered game, so callers can pass the old hover index
    // unchecked.
    if (nGame < 0 || !m_pParent || nGame >= m_pParent->GetCount())
        return;
    const CRect rc = m_pParent->GetItemRect(nGame);
    // Erasing must be asked for, because this class draws its games in OnEraseBkgnd.
    InvalidateRect(&rc, TRUE);
}

int CGameListDropDownWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    m_hHandCursor = ::LoadCursorW(nullptr, IDC_HAND);
    // Whatever cursor is in use at creation counts as the normal one and is set again when the
    // mouse is on neither a game nor a header.
    m_hNormalCursor = ::GetCursor();
    return CSkinDropDownListBase::OnCreate(lpCreateStruct);
}

void CGameListDropDownWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (point.y < GRID_Y) {
        ::SetCursor(CategoryAt(point) >= 0 ? m_hHandCursor : m_hNormalCursor);
    } else if (CurrentCategory()) {
        const int nGame = HitTest(point);
        if (nGame >= 0 && nGame != m_nHoverGame) {
            // The game losing the underline and the one gaining it are both redrawn; a move within
            // the same game redraws nothing.
            InvalidateGame(m_nHoverGame);
            InvalidateGame(nGame);
            m_nHoverGame = nGame;
            ::SetCursor(m_hHandCursor);
        } else if (nGame < 0) {
            InvalidateGame(m_nHoverGame);
            m_nHoverGame = -1;
            ::SetCursor(m_hNormalCursor);
        }
    } else {
        m_nHoverGame = -1;
        ::SetCursor(m_hNormalCursor);
    }
    CSkinDropDownListBase::OnMouseMove(nFlags, point);
}

void CGameListDropDownWnd::OnLButtonDown(UINT, CPoint point)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // A press outside the list closes it with false, whereas a press in the grid passes true to
    // confirm the selection.
    if (!rcClient.PtInRect(point)) {
        if (m_pParent)
            m_pParent->HideDropList(false);
        return;
    }
    if (m_Tip.m_hWnd && m_Tip.IsWindowVisible())
        m_Tip.ShowWindow(SW_HIDE);
    CRect rcView;
    GetViewRect(&rcView);
    // A press outside the view, or while a bar is busy, only gives the focus back to the combo and
    // leaves the list open.
    if (IsBarBusy() || !rcView.PtInRect(point)) {
        if (m_pParent)
            m_pParent->SetFocus();
        return;
    }
    if (!m_pParent) {
        appAssertReleaseReport("m_pParent", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    if (point.y >= GRID_Y) {
        const int nGame = HitTest(point);
        if (nGame >= 0)
            m_pParent->SetCurSel(nGame);
        // A press on no game confirms the selection there is.
        m_pParent->HideDropList(true);
        m_nHoverGame = -1;
        return;
    }
    const int nCategory = CategoryAt(point);
    if (nCategory < 0 || nCategory == m_nCurCategory)
        return;
    // The old header is invalidated while m_nCurCategory still names it; both need redrawing
    // because the bold font moves from one to the other.
    if (m_nCurCategory >= 0 && m_nCurCategory < static_cast<int>(m_vecCategories.size()))
        InvalidateRect(&m_vecCategories[m_nCurCategory].rcHeader, TRUE);
    InvalidateRect(&m_vecCategories[nCategory].rcHeader, TRUE);
    m_nCurCategory = nCategory;
    m_nHoverGame = -1;
    // Gives the new category's games their rectangles and fits the list's height to their rows;
    // until then HitTest and DrawGames would work with whatever rectangles the combo held before.
    RecalcLayout();
}

void CGameListDropDownWnd::DrawHeader(CDC* pDC)
{
    for (size_t i = 0; i < m_vecCategories.size(); ++i) {
        const stGameCategory& category = m_vecCategories[i];
        // Header widths were measured in the default font, so the bold text has just the 8 spare
        // pixels from AddItem to grow into.
        CFont* pOld = pDC->SelectObject(static_cast<int>(i) == m_nCurCategory ? &m_fontBold : g_pDefaultFont);
        pDC->SetTextColor(kCategoryText);
        CRect rc = category.rcHeader;
        pDC->DrawText(category.strName, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        pDC->SelectObject(pOld);
        if (i + 1 < m_vecCategories.size())
            pDC->FillSolidRect(rc.right + 8, rc.top + 5, 1, rc.Height() - 10, RGB(0, 0, 0));
    }
}

void CGameListDropDownWnd::DrawGames(CDC* pDC)
{
    const stGameCategory* pCategory = CurrentCategory();
    if (!pCategory)
        return;
    pDC->SetTextColor(kGameText);
    for (int nGame = pCategory->nFirst; nGame <= pCategory->nLast; ++nGame) {
        CFont* pOld = pDC->SelectObject(nGame == m_nHoverGame && m_fontUnderline.GetSafeHandle() ? &m_fontUnderline : g_pDefaultFont);
        CString text;
        m_pParent->GetLBText(nGame, text);
        CRect rc = m_pParent->GetItemRect(nGame);
        pDC->DrawText(text, &rc, DT_SINGLELINE | DT_EXPANDTABS);
        pDC->SelectObject(pOld);
    }
}

BOOL CGameListDropDownWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect rcView;
    GetViewRect(&rcView);
    CMemDC mem(pDC, rcView);
    mem.FillSolidRect(&rcView, CFreeUIHelper::ColorizeColor(kBackground));
    const COLORREF crLine = CFreeUIHelper::ColorizeColor(kLine);
    mem.FillSolidRect(0, HEADER_BOTTOM, rcView.right, 1, crLine);
    mem.Draw3dRect(&rcView, crLine, crLine);
    // Text is drawn without a background box of its own, so the fill shows through.
    mem.SetBkMode(TRANSPARENT);
    DrawHeader(&mem);
    DrawGames(&mem);
    // The base class draws last into the same memory DC, so whatever it paints lies over the
    // games.
    CSkinDropDownListBase::OnEraseBkgnd(&mem);
    return TRUE;
}
