/*
 * Draws a line of text with underlined links in it and reports clicks on them. SetLinkText comes
 * first, then SetLinkItem for each link, which measures the text before the link and the link
 * itself and stores the resulting client rectangle. DrawItem places the text by those rectangles,
 * and ItemAt tests the same ones for the hand cursor and for clicks. Text and font must therefore
 * stay as they were when the items were measured.
 */
#include "FreeUI/LinkStatic.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/FreeUIStatic.h"

#include "WySystem/Log.h"

IMPLEMENT_DYNAMIC(CLinkStatic, CStatic)

BEGIN_MESSAGE_MAP(CLinkStatic, CStatic)
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEHOVER()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

HCURSOR CLinkStatic::s_hHandCursor = nullptr;

CLinkStatic::CLinkStatic()
{
    if (!s_hHandCursor)
        s_hHandCursor = ::LoadCursorW(nullptr, IDC_HAND);
}

CLinkStatic::~CLinkStatic()
{
    m_bmpBack.Detach();
}

void CLinkStatic::SetBackBitmap(HBITMAP hBitmap)
{
    m_bmpBack.Detach();
    if (hBitmap)
        m_bmpBack.Attach(hBitmap);
}

void CLinkStatic::PreSubclassWindow()
{
    // The answer about right alignment is dropped: this label draws from the left.
    FreeUIMakeStaticOwnerDrawn(this);
    CStatic::PreSubclassWindow();
}

void CLinkStatic::SetLinkText(LPCWSTR lpszText)
{
    // Old items hold positions and rectangles measured on the old text.
    m_vecItems.clear();
    SetWindowText(lpszText);
}

void CLinkStatic::SetLinkItem(int nStart, int nID, int nLength)
{
    // The fallback is stored, so DrawItem later uses the font measured here even if g_pDefaultFont
    // changes.
    if (!m_pNormalFont)
        m_pNormalFont = g_pDefaultFont;
    if (!m_pNormalFont)
        appAssertReleaseReport("m_pNormalFont", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(m_pNormalFont);
    CSize sizePrefix = dc.GetTextExtent(text.Left(nStart));
    CSize sizeLink = dc.GetTextExtent(text.Mid(nStart, nLength));
    if (pOld)
        dc.SelectObject(pOld);
    // With "Read the terms now", start 9 and length 5, a prefix 54 wide and a link 30 wide give
    // left 54 and right 84.
    stLinkItem item = {nID, {sizePrefix.cx, 0, sizePrefix.cx + sizeLink.cx, sizeLink.cy}, nStart, nLength};
    m_vecItems.push_back(item);
}

void CLinkStatic::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pTarget = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(pTarget);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pTarget, rc.Width(), rc.Height());
    CBitmap* pOldBitmap = mem.SelectObject(&bitmap);

    mem.FillSolidRect(&rc, m_crBack);
    FreeUICopyParentBack(this, m_bmpBack, &mem, rc.Width(), rc.Height());
    mem.SetBkMode(TRANSPARENT);
    UINT nFormat = DT_SINGLELINE;
    if (GetStyle() & SS_NOPREFIX)
        nFormat |= DT_NOPREFIX;
    if (!m_pNormalFont)
        m_pNormalFont = g_pDefaultFont;
    CString text;
    GetWindowText(text);
    CFont* pOldFont = mem.SelectObject(m_pNormalFont);

    if (m_vecItems.empty()) {
        mem.SetTextColor(m_crText);
        CRect rcItem = lpDrawItemStruct->rcItem;
        mem.DrawText(text, &rcItem, nFormat);
    } else {
        if (!m_fontLink.GetSafeHandle() && m_pNormalFont) {
            LOGFONTW lf{};
            m_pNormalFont->GetLogFont(&lf);
            lf.lfUnderline = TRUE;
            m_fontLink.CreateFontIndirect(&lf);
        }
        int nEnd = 0;
        for (const stLinkItem& item : m_vecItems) {
            // In the example from SetLinkItem, plain is the 9 characters before the link, drawn
            // from 54 - 54 = 0 to 54; nEnd then becomes 14 and " now" is left for the end. Items
            // out of text order would make the count negative.
            CString plain = text.Mid(nEnd, item.nStart - nEnd);
            CSize size = mem.GetTextExtent(plain);
            CRect rcPlain(item.rect.left - size.cx, item.rect.top, item.rect.left, item.rect.top + size.cy);
            mem.SetTextColor(m_crText);
            mem.DrawText(plain, &rcPlain, nFormat);
            mem.SelectObject(&m_fontLink);
            mem.SetTextColor(m_crLink);
            CRect rcLink = item.rect;
            mem.DrawText(text.Mid(item.nStart, item.nLength), &rcLink, nFormat);
            // The next plain piece must be measured and drawn in the normal font.
            mem.SelectObject(m_pNormalFont);
            nEnd = item.nStart + item.nLength;
        }
        const stLinkItem& last = m_vecItems.back();
        CString rest = text.Mid(nEnd);
        CSize size = mem.GetTextExtent(rest);
        CRect rcRest(last.rect.right, last.rect.top, last.rect.right + size.cx, last.rect.top + size.cy);
        mem.SetTextColor(m_crText);
        mem.DrawText(rest, &rcRest, nFormat | DT_WORD_ELLIPSIS);
    }
    if (pOldFont)
        mem.SelectObject(pOldFont);
    pTarget->BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOldBitmap);
}

// The pointer leads into m_vecItems and is good until the items change.
const CLinkStatic::stLinkItem* CLinkStatic::ItemAt(POINT pt) const
{
    for (const stLinkItem& item : m_vecItems) {
        if (::PtInRect(&item.rect, pt))
            return &item;
    }
    return nullptr;
}

void CLinkStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    // A hover time of 1 ms sets m_bHovering almost as soon as the mouse rests. Each request is
    // used up when it fires, so every move renews both.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    ::TrackMouseEvent(&tme);
    CStatic::OnMouseMove(nFlags, point);
}

void CLinkStatic::OnMouseHover(UINT, CPoint)
{
    m_bHovering = true;
}

void CLinkStatic::OnMouseLeave()
{
    m_bHovering = false;
}

BOOL CLinkStatic::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_bHovering) {
        // WM_SETCURSOR carries no position, so the cursor is asked for in screen coordinates and
        // converted to match the item rectangles.
        POINT pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        if (ItemAt(pt)) {
            ::SetCursor(s_hHandCursor);
            return TRUE;
        }
    }
    return CStatic::OnSetCursor(pWnd, nHitTest, message);
}

void CLinkStatic::OnLButtonDown(UINT nFlags, CPoint point)
{
    const stLinkItem* pItem = ItemAt(point);
    // The message is posted with the id copied into lParam, so the parent may replace the items
    // when it handles it.
    if (pItem)
        ::PostMessageW(::GetParent(m_hWnd), WM_FREEUI_LINKCLICKED, 0, pItem->nID);
    CStatic::OnLButtonDown(nFlags, point);
}
