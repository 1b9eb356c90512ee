/*
 * Shows a popup list of faces and narrows it by shortcut as the user types. SetTarget comes first,
 * then ShowTip starts with nothing typed; characters go on to the target and into m_typed, and
 * UpdateMatches filters m_rows into m_matches and lays them out, or hides the window when nothing
 * fits. A choice by key, digit, double click or sole exact match ends in ChooseFace, which hides
 * the list and has the target replace the typed text. m_rows owns the items; m_matches, m_pCurrent
 * and m_pHover only point into it.
 */
#include "IM/Face/EmotionTransTip.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"
#include "IM/Face/FaceLibrary.h"
#include "IMLib/DataList/AnimationFaceHelp.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CEmotionTransTip, CFreeScrollWnd)
    ON_WM_PAINT()
    ON_WM_VSCROLL()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_ACTIVATE()
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {
const COLORREF kCurrentBack = RGB(98, 178, 255);
const COLORREF kHoverBack = RGB(254, 240, 191);
const COLORREF kStripeBack = RGB(225, 243, 255);
const COLORREF kPlainBack = RGB(250, 250, 250);
// The small pictures of the three kinds in the face library.
const UINT kImageBases[3] = {1300, 1101, 1500};

// Returns the pointer by reference so that Get can fill it and Destroy can reset it; a Get after
// Destroy makes a new object.
CEmotionTransTip*& TheTip()
{
    static CEmotionTransTip* s_pTip = nullptr;
    return s_pTip;
}
} // namespace

CEmotionTransTip& CEmotionTransTip::Get()
{
    if (!TheTip())
        TheTip() = new CEmotionTransTip;
    return *TheTip();
}

void CEmotionTransTip::Destroy()
{
    if (CEmotionTransTip* pTip = TheTip()) {
        // The window goes first, while the object that handles its messages is still whole.
        if (pTip->m_hWnd)
            pTip->DestroyWindow();
        delete pTip;
        TheTip() = nullptr;
    }
}

CEmotionTransTip::~CEmotionTransTip()
{
    // The images are raw pointers from the image DLL, so deleting the rows would not free them. A
    // row made without an image holds null.
    for (const std::unique_ptr<stEmotionTipItem>& pRow : m_rows) {
        if (pRow->pImage) {
            pRow->pImage->Unload();
            pRow->pImage->Release();
        }
    }
}

void CEmotionTransTip::SetTarget(IEmotionTipTarget* pTarget, long nCaret, long nCharsAfter)
{
    m_pTarget = pTarget;
    m_nCaret = nCaret;
    m_nCharsAfter = nCharsAfter;
}

void CEmotionTransTip::InitEmotionTransTips()
{
    if (m_bInit)
        return;
    // Set before the work, so a missing table is reported once and not tried again; the list then
    // stays empty.
    m_bInit = true;
    CFreeUIHelper::RegisterWindowClass(L"EmotionTransTip");
    const CAnimationFaceHelp* pTable = CAnimationFaceHelp::GetSingleton();
    if (!pTable) {
        appAssertReleaseReport("pAnimaFaceInforVec", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    // Two entries a face, the shortcut second; a short table gives the
    // rows it holds.
    const size_t nEntries = pTable->m_entries.size();
    size_t nFirstFace = 0;
    for (int nKind = 0; nKind < 3; ++nKind) {
        for (int i = 0; i < m_nKindCounts[nKind]; ++i) {
            // With 10 faces in the kinds before and i = 3, the entry is 2 * 13 + 1 = 27, the
            // second of that face's pair.
            const size_t nEntry = 2 * (nFirstFace + static_cast<size_t>(i)) + 1;
            if (nEntry >= nEntries)
                return;
            const stAnimationFaceText& text = pTable->m_entries[nEntry];
            auto pRow = std::make_unique<stEmotionTipItem>();
            pRow->faceid = text.faceid;
            // The length is bounded by the field, so a text that fills it without a terminating
            // zero is not read past its end.
            pRow->shortcut.assign(text.transstr, strnlen(text.transstr, sizeof(text.transstr)));
            pRow->bStripe = false;
            // Without the DLL's function the row is still added; OnPaint then draws its text
            // alone.
            pRow->pImage = g_wyImageDll.CreateImageObj ? g_wyImageDll.CreateImageObj() : nullptr;
            if (pRow->pImage)
                pRow->pImage->LoadResource(GetFaceLibrary(), kImageBases[nKind] + static_cast<UINT>(i), "GIF", 0);
            m_rows.push_back(std::move(pRow));
        }
        nFirstFace += static_cast<size_t>(m_nKindCounts[nKind]);
    }
}

bool CEmotionTransTip::CreateOnce()
{
    if (m_hWnd)
        return true;
    InitEmotionTransTips();
    // Created hidden and with no size; LayOut gives it position and size before it is shown.
    m_bCreated = CreateEx(WS_EX_TOOLWINDOW, L"EmotionTransTip", L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0) != FALSE;
    m_bBarRouting = true;
    return m_bCreated;
}

void CEmotionTransTip::ShowTip()
{
    if (!m_pTarget || !CreateOnce())
        return;
    m_typed.clear();
    UpdateMatches();
    // With nothing typed every row matches, so an empty result means that the table gave no rows.
    if (m_matches.empty())
        return;
    ShowWindow(SW_SHOWNORMAL);
}

void CEmotionTransTip::HideTip()
{
    m_typed.clear();
    m_pHover = nullptr;
    // Hiding an active window deactivates it, which comes back here through OnActivate; doing
    // these steps twice changes nothing.
    if (m_hWnd)
        ShowWindow(SW_HIDE);
}

void CEmotionTransTip::UpdateMatches()
{
    InitEmotionTransTips();
    // The slash is not kept in m_typed. Typing "w" compares "/w" with the start of each shortcut,
    // so "/wx" stays and "/hx" goes.
    const std::string prefix = "/" + m_typed;
    m_matches.clear();
    for (const std::unique_ptr<stEmotionTipItem>& pRow : m_rows) {
        if (m_typed.empty() || pRow->shortcut.compare(0, prefix.size(), prefix) == 0)
            m_matches.push_back(pRow.get());
    }
    if (m_matches.empty()) {
        HideTip();
        return;
    }
    // A sole match typed in full is chosen without Enter. If "/ab" and "/abc" both exist, typing
    // "ab" leaves two matches and the list stays open.
    if (m_matches.size() == 1 && m_matches[0]->shortcut == prefix) {
        ChooseFace(m_matches[0]);
        return;
    }
    m_pCurrent = m_matches[0];
    // The rows are about to move under the mouse, so the old hover no longer tells what lies
    // there.
    m_pHover = nullptr;
    LayOut();
}

void CEmotionTransTip::LayOut()
{
    for (size_t i = 0; i < m_matches.size(); ++i) {
        const int y = ROW_HEIGHT * static_cast<int>(i);
        m_matches[i]->rect = CRect(0, y, ROW_WIDTH, y + ROW_HEIGHT);
        m_matches[i]->bStripe = i % 2 == 0;
    }
    const int nCount = static_cast<int>(m_matches.size());
    m_nContentHeight = nCount * ROW_HEIGHT - 1;
    m_nWindowHeight = ROW_HEIGHT * std::min(nCount, static_cast<int>(VISIBLE_ROWS));
    // Without a window the rows still get their rectangles and stripes; only the placing and the
    // scroll bar are left out.
    if (!m_hWnd)
        return;
    CPoint pt;
    if (m_pTarget)
        m_pTarget->GetEmotionTipPos(pt);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, pt.x, pt.y, ROW_WIDTH, m_nWindowHeight, SWP_NOACTIVATE);
    // The bar ends where the last row's bottom line shows.
    SCROLLINFO si = {sizeof(si), SIF_PAGE | SIF_RANGE | SIF_POS, 0, m_nContentHeight + 1, static_cast<UINT>(m_nWindowHeight), 0, 0};
    SetScrollInfo(SB_VERT, &si, TRUE);
    const bool bBar = nCount > VISIBLE_ROWS;
    ShowBar(SB_VERT, bBar);
    CRect rcClient;
    GetClientRect(&rcClient);
    RecalcScrollBarRect(rcClient.Width(), rcClient.Height());
    // A new set of matches starts at the top, where the current row now is.
    m_nOffset = 0;
    Invalidate(TRUE);
}

void CEmotionTransTip::ChooseFace(stEmotionTipItem* pItem)
{
    IEmotionTipTarget* pTarget = m_pTarget;
    HideTip();
    // A null item, as from a double click beside the rows, still closes the list and passes -1 as
    // the face.
    if (pTarget)
        pTarget->ReplaceTypedShortcut(m_nCaret, m_nCharsAfter, pItem ? pItem->faceid : -1);
}

stEmotionTipItem* CEmotionTransTip::RowAt(CPoint pt)
{
    // With more matches than fit, the strip at the right belongs to the scroll bar and hits no
    // row.
    if (m_matches.size() > VISIBLE_ROWS && pt.x >= ROW_WIDTH - BAR_WIDTH)
        return nullptr;
    // Row rectangles are in list coordinates: with an offset of 56, a click at y = 10 looks for
    // the row at 66.
    const CPoint inList(pt.x, pt.y + m_nOffset);
    for (stEmotionTipItem* pRow : m_matches) {
        if (pRow->rect.PtInRect(inList))
            return pRow;
    }
    return nullptr;
}

int CEmotionTransTip::CurrentIndex() const
{
    const auto it = std::find(m_matches.begin(), m_matches.end(), m_pCurrent);
    return it == m_matches.end() ? -1 : static_cast<int>(it - m_matches.begin());
}

void CEmotionTransTip::MoveCurrent(int nStep)
{
    // No wrapping at either end. Without a current row the index is -1, so a step down reaches row
    // 0 and a step up is refused.
    const int nIndex = CurrentIndex() + nStep;
    if (nIndex < 0 || nIndex >= static_cast<int>(m_matches.size()))
        return;
    m_pCurrent = m_matches[static_cast<size_t>(nIndex)];
    // Scrolls just far enough to bring the row fully into view, at the top or at the bottom edge.
    if (m_pCurrent->rect.top < m_nOffset)
        ScrollTo(m_pCurrent->rect.top);
    else if (m_pCurrent->rect.bottom > m_nOffset + m_nWindowHeight)
        ScrollTo(m_pCurrent->rect.bottom - m_nWindowHeight);
    Invalidate(FALSE);
}

void CEmotionTransTip::ScrollTo(int nOffset)
{
    // The content height is one less than the rows' total, so the 1 is added back: three rows more
    // than fit give a largest offset of exactly three rows, and a list that fits gives 0.
    m_nOffset = std::max(0, std::min(nOffset, m_nContentHeight - m_nWindowHeight + 1));
    // The bar announces every position it takes; the one it holds is not
    // set again.
    const int nPos = m_nOffset / m_nScrollUnit;
    if (m_hWnd && m_vBar.m_bVisible && m_vBar.m_si.nPos != nPos)
        SetScrollPos(SB_VERT, nPos);
    Invalidate(FALSE);
}

void CEmotionTransTip::OnVScroll(UINT nSBCode, UINT, CScrollBar*)
{
    switch (nSBCode) {
    case SB_LINEUP: ScrollTo(m_nOffset - ROW_HEIGHT); break;
    case SB_LINEDOWN: ScrollTo(m_nOffset + ROW_HEIGHT); break;
    case SB_THUMBTRACK:
    // The bar counts in steps of m_nScrollUnit pixels; this reverses the division in ScrollTo.
    case SB_THUMBPOSITION: ScrollTo(m_vBar.m_si.nTrackPos * m_nScrollUnit); break;
    default: break;
    }
}

void CEmotionTransTip::OnMouseMove(UINT nFlags, CPoint point)
{
    CFreeScrollWnd::OnMouseMove(nFlags, point);
    stEmotionTipItem* pRow = RowAt(point);
    if (pRow == m_pHover)
        return;
    m_pHover = pRow;
    // Leave tracking ends once it has fired, so it is asked for again whenever the hovered row
    // changes, which includes coming back into the window.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    Invalidate(FALSE);
}

void CEmotionTransTip::OnMouseLeave()
{
    CFreeScrollWnd::OnMouseLeave();
    m_pHover = nullptr;
    Invalidate(FALSE);
}

void CEmotionTransTip::OnLButtonDown(UINT nFlags, CPoint point)
{
    CFreeScrollWnd::OnLButtonDown(nFlags, point);
    if (stEmotionTipItem* pRow = RowAt(point)) {
        m_pCurrent = pRow;
        Invalidate(FALSE);
    }
}

void CEmotionTransTip::OnLButtonDblClk(UINT, CPoint point)
{
    ChooseFace(RowAt(point));
}

void CEmotionTransTip::OnActivate(UINT nState, CWnd* pOther, BOOL bMinimized)
{
    CFreeScrollWnd::OnActivate(nState, pOther, bMinimized);
    if (nState == WA_INACTIVE)
        HideTip();
    else if (IsWindowVisible())
        UpdateMatches();
}

void CEmotionTransTip::OnKeyDown(UINT nChar, UINT, UINT)
{
    switch (nChar) {
    // Backspace only closes the list; it is not passed on to the target.
    case VK_BACK: HideTip(); break;
    case VK_RETURN:
    case VK_SPACE: ChooseFace(m_pCurrent); break;
    case VK_UP: MoveCurrent(-1); break;
    case VK_DOWN: MoveCurrent(1); break;
    default: break;
    }
}

void CEmotionTransTip::OnChar(UINT nChar, UINT, UINT)
{
    const wchar_t ch = static_cast<wchar_t>(nChar);
    // Enter and Space chose a row on their key-down.
    if (ch == L'\r' || ch == L' ' || ch == L'\b')
        return;
    if (!m_pTarget) {
        m_typed += static_cast<char>(ch);
        UpdateMatches();
        return;
    }
    // A second slash ends this shortcut: the list closes before the target gets the character.
    if (ch == L'/') {
        HideTip();
        m_pTarget->TypeFromTip(ch);
        return;
    }
    if (ch >= L'1' && ch <= L'5') {
        // Digits count from the current row, not from the top: with row 2 current, "1" takes row 2
        // and "3" takes row 4. A digit pointing past the last match falls through and is typed as
        // text.
        const int nIndex = CurrentIndex() + (ch - L'1');
        if (nIndex >= 0 && nIndex < static_cast<int>(m_matches.size())) {
            ChooseFace(m_matches[static_cast<size_t>(nIndex)]);
            return;
        }
    }
    // The target must have the character before the filter runs, because UpdateMatches may choose
    // a face at once and have the typed text replaced.
    m_pTarget->TypeFromTip(ch);
    // The shortcuts are 8-bit: a character outside them matches nothing.
    char narrow[8] = {};
    const int n = ::WideCharToMultiByte(CP_ACP, 0, &ch, 1, narrow, sizeof(narrow), nullptr, nullptr);
    // A character of two bytes in the code page adds both; a failed conversion adds none.
    m_typed.append(narrow, n > 0 ? static_cast<size_t>(n) : 0);
    UpdateMatches();
}

void CEmotionTransTip::OnPaint()
{
    CPaintDC dc(this);
    CRect rcView;
    GetViewRect(&rcView);
    if (rcView.IsRectEmpty())
        return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    // Made from the paint DC, because a new memory DC holds a monochrome bitmap and would yield
    // another one.
    bitmap.CreateCompatibleBitmap(&dc, rcView.Width(), rcView.Height());
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.FillSolidRect(&rcView, kPlainBack);
    CFont* pOldFont = mem.SelectObject(g_pDefaultFont);
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(RGB(0, 0, 0));
    const size_t nFirst = static_cast<size_t>(m_nOffset / ROW_HEIGHT);
    // Goes one row beyond VISIBLE_ROWS: at an offset of half a row, the first row shows its lower
    // half and the extra one its upper half.
    for (size_t i = nFirst; i < m_matches.size() && i <= nFirst + VISIBLE_ROWS; ++i) {
        const stEmotionTipItem* pRow = m_matches[i];
        const int y = pRow->rect.top - m_nOffset;
        // The current row's colour wins over hover, and hover over the stripe.
        const COLORREF crBack = pRow == m_pCurrent ? kCurrentBack
                                : pRow == m_pHover ? kHoverBack
                                : pRow->bStripe    ? kStripeBack
                                                   : kPlainBack;
        mem.FillSolidRect(0, y, ROW_WIDTH, ROW_HEIGHT, crBack);
        if (pRow->pImage && !pRow->pImage->IsEmpty()) {
            CRect rcImage(1, y + 1, 27, y + 27);
            pRow->pImage->DrawFrame(0, mem.GetSafeHdc(), &rcImage, 0);
        }
        const std::wstring text = appAnsiToWide(pRow->shortcut);
        CRect rcText(32, y + 1, ROW_WIDTH, y + 27);
        mem.DrawText(text.c_str(), static_cast<int>(text.size()), &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    mem.SelectObject(pOldFont);
    dc.BitBlt(rcView.left, rcView.top, rcView.Width(), rcView.Height(), &mem, 0, 0, SRCCOPY);
    // bitmap is destroyed before mem, and a bitmap still selected into a DC cannot be deleted.
    mem.SelectObject(pOld);
}
