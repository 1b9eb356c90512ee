/*
 * Keeps the first-level sub-channels as a list of rows that the user reorders with two buttons per
 * row, draws it, and packs the order into one network command. The sequence of m_rows carries the
 * order: a move just permutes it, and both the number drawn and the order sent come from an
 * entry's index. Row numbers count from 1, with 0 for no row. The button rectangles are kept in
 * unscrolled content coordinates and depend on the row count alone, so a move leaves them valid;
 * painting subtracts m_nOffset and hit testing adds it back.
 */
#include "IM/VoiceChannel/Admin/ChannelSequenceListWnd.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/FrameAllocator.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {
const wchar_t kClassName[] = L"VornaChannelSequenceList";
// A row's text box starts 3 pixels above the row's y, so this margin puts the first one at 0.
const int kTopMargin = 3;
const int kRightReserve = 20;
} // namespace

BEGIN_MESSAGE_MAP(CChannelSequenceListWnd, CFreeScrollWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_VSCROLL()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CChannelSequenceListWnd::CChannelSequenceListWnd(IWYNetworkIO* pNet) : m_pNet(pNet)
{
}

BOOL CChannelSequenceListWnd::Create(CWnd* pParent, const RECT& rc, UINT nID)
{
    // Must come before Create, which fails for a class name that is not registered.
    CFreeUIHelper::RegisterWindowClass(kClassName);
    return CWnd::Create(kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rc, pParent, nID);
}

void CChannelSequenceListWnd::SetTabRect(const RECT* rect, wyTabWnd* pTabWnd)
{
    FreeUIPlaceTabPage(this, rect, pTabWnd);
}

void CChannelSequenceListWnd::InitChannelPara()
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    m_rows.clear();
    for (const auto& child : pModel->m_hall.children) {
        const SubChannel& record = child.second;
        stChannelOrderEntry entry;
        // Copies at most 40 bytes into the zeroed 41, so the name stays terminated even when it is
        // cut.
        strncpy(entry.szName, record.szName, sizeof(entry.szName) - 1);
        entry.dwSubChannelID = record.wID;
        // Orders 0, 2, 1 become 51, 2, 1 and sort as 1, 2, 51: sub-channels without an order
        // follow those numbered up to 50.
        entry.wOrder = record.wOrder ? record.wOrder : kUnorderedOrder;
        entry.dwSecondaryKey = record.dwCreated;
        m_rows.push_back(entry);
    }
    // Equal orders, such as several at 51, go by creation time; if that is equal too, the stable
    // sort keeps the model's own sequence.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const stChannelOrderEntry& a, const stChannelOrderEntry& b) {
        return a.wOrder != b.wOrder ? a.wOrder < b.wOrder : a.dwSecondaryKey < b.dwSecondaryKey;
    });
    // A later move carries this number along with its entry, so it tells the place after sorting,
    // not the row now shown.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].dwPosition = static_cast<uint32_t>(i + 1);
}

int CChannelSequenceListWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFreeScrollWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_font.CreatePointFont(90, L"宋体");
    // The rows come first: the scroll range and the button rectangles are both worked out from
    // their count.
    InitChannelPara();
    UpdateScrollBar();
    MakeButtonRects();
    LoadImages();
    return 0;
}

int CChannelSequenceListWnd::ViewHeight()
{
    CRect rc;
    GetViewRect(&rc);
    return rc.Height();
}

void CChannelSequenceListWnd::UpdateScrollBar()
{
    CRect rc;
    GetClientRect(&rc);
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, ContentHeight(), static_cast<UINT>(rc.Height()), m_nOffset, 0};
    SetScrollInfo(SB_VERT, &si, TRUE);
    // 20 rows make 440 pixels, so a client 300 high gets the bar and one 440 high does not.
    const bool bBar = ContentHeight() > rc.Height();
    ShowBar(SB_VERT, bBar);
    RecalcScrollBarRect(rc.Width(), rc.Height());
    if (bBar)
        ScrollTo(0);
}

void CChannelSequenceListWnd::MakeButtonRects()
{
    m_upRects.clear();
    m_downRects.clear();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // In content coordinates: the third row has y = 3 + 2 * 22 = 47, and its buttons reach
        // down to 63.
        const int y = kTopMargin + kRowHeight * static_cast<int>(i);
        m_upRects.emplace_back(kUpLeft, y, kUpRight, y + kButtonHeight);
        m_downRects.emplace_back(kDownLeft, y, kDownRight, y + kButtonHeight);
    }
}

void CChannelSequenceListWnd::LoadImages()
{
    HINSTANCE hLib = g_AppResources.hPixbank;
    // Without the library the bitmaps stay empty, and DrawButton then draws no more than the
    // pressed frame.
    if (!hLib)
        return;
    m_up.Attach(::LoadBitmap(hLib, MAKEINTRESOURCE(IDB_UP)));
    m_down.Attach(::LoadBitmap(hLib, MAKEINTRESOURCE(IDB_DOWN)));
    CreateColorizeBitmaps();
    UpdateColorize();
}

std::vector<stColorizeCopy> CChannelSequenceListWnd::ColorizeCopies()
{
    return {{&m_up, &m_upCopy}, {&m_down, &m_downCopy}};
}

// Up on the first row takes it to the end; down on the last brings it to
// the top. One row stays where it is.
void CChannelSequenceListWnd::MoveUp(int nRow)
{
    const int nCount = static_cast<int>(m_rows.size());
    // Also drops the 0 that RowAt gives for a click beside the buttons; OnLButtonDown passes it on
    // unchecked.
    if (nCount <= 1 || nRow < 1 || nRow > nCount)
        return;
    // With A B C, row 2 gives B A C; row 1 rotates to B C A, so the others keep their sequence,
    // which a swap of first and last would not do.
    if (nRow > 1)
        std::swap(m_rows[nRow - 2], m_rows[nRow - 1]);
    else
        std::rotate(m_rows.begin(), m_rows.begin() + 1, m_rows.end());
}

void CChannelSequenceListWnd::MoveDown(int nRow)
{
    const int nCount = static_cast<int>(m_rows.size());
    if (nCount <= 1 || nRow < 1 || nRow > nCount)
        return;
    // With A B C, row 3 rotates backwards to C A B. The reverse iterators make the last entry the
    // one that is carried round.
    if (nRow < nCount)
        std::swap(m_rows[nRow - 1], m_rows[nRow]);
    else
        std::rotate(m_rows.rbegin(), m_rows.rbegin() + 1, m_rows.rend());
}

// Builds one block: the header, a 32-bit count, then one entry per row in the order shown. An
// empty list still sends the header with count 0. The result is false without a model or a buffer;
// true does not tell whether a connection was there to take the command.
bool CChannelSequenceListWnd::Save()
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pModel)
        return false;
    const uint32_t dwCount = static_cast<uint32_t>(m_rows.size());
    const int nLen = static_cast<int>(sizeof(stOrderSavedCmd) + sizeof(uint32_t) + dwCount * sizeof(stOrderEntry));
    SetFrameAllocator scope;
    uint8_t* pBuffer = static_cast<uint8_t*>(FrameAllocator::alloc(nLen));
    if (!pBuffer)
        return false;
    memset(pBuffer, 0, nLen);
    stOrderSavedCmd head;
    head.cmd = protocol::VOICE_CMD;
    head.para = protocol::VOICE_PARA_ORDER_SAVED;
    head.qwChannelID = pModel->GetChannelID();
    head.byResult = protocol::ORDER_REQUEST;
    memcpy(pBuffer, &head, sizeof(head));
    memcpy(pBuffer + sizeof(head), &dwCount, sizeof(dwCount));
    stOrderEntry* pEntries = reinterpret_cast<stOrderEntry*>(pBuffer + sizeof(head) + sizeof(dwCount));
    // The order is the index plus 1, so rows that came without an order get a real number as well.
    // Entries are copied in as bytes because their place after the header and count need not be
    // aligned.
    for (uint32_t i = 0; i < dwCount; ++i) {
        stOrderEntry entry;
        entry.wSubChannelID = static_cast<uint16_t>(m_rows[i].dwSubChannelID);
        entry.wOrder = static_cast<uint16_t>(i + 1);
        memcpy(pEntries + i, &entry, sizeof(entry));
    }
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(reinterpret_cast<const stNullUserCmd*>(pBuffer), nLen);
    return true;
}

void CChannelSequenceListWnd::DrawButton(CDC& dc, const CRect& rc, CBitmap& image, bool bPressed)
{
    // The outer frame lies one pixel outside rc, so it stays visible when the image is stretched
    // over rc below.
    if (bPressed) {
        CRect rcOuter = rc;
        rcOuter.InflateRect(1, 1);
        dc.Draw3dRect(&rcOuter, ColorizeColor(kFrameOuter), ColorizeColor(kFrameOuter));
        dc.Draw3dRect(&rc, ColorizeColor(kFrameInner), ColorizeColor(kFrameInner));
    }
    if (!image.GetSafeHandle())
        return;
    BITMAP bm = {};
    image.GetBitmap(&bm);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* pOld = mem.SelectObject(&image);
    dc.StretchBlt(rc.left, rc.top, rc.Width(), rc.Height(), &mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // A bitmap can be selected into one DC at a time, so it has to be released for the next draw.
    mem.SelectObject(pOld);
}

// y is already scrolled. The text box runs from y - 3 to y + 19, exactly one row height, and the
// buttons use the offsets of MakeButtonRects so that what is seen is what is hit.
void CChannelSequenceListWnd::DrawRow(CDC& dc, int nRow, int y, int cx)
{
    const stChannelOrderEntry& entry = m_rows[nRow - 1];
    wchar_t szNumber[16];
    swprintf(szNumber, 16, L"%d", nRow);
    CRect rcNumber(5, y - 3, 35, y + 19);
    dc.DrawText(szNumber, -1, &rcNumber, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    const std::wstring name = appFieldToWide(entry.szName, sizeof(entry.szName), CP_OEMCP);
    // Ends at 285, past the up button's left edge at 280, so the buttons are drawn after the text.
    CRect rcName(35, y - 3, 285, y + 19);
    dc.DrawText(name.substr(0, 41).c_str(), -1, &rcName, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    dc.FillSolidRect(5, y + 19, cx - 10, 1, ColorizeColor(kLine));
    // The pressed mark belongs to the row position clicked: after the move the frame stays under
    // the mouse while the entry has gone elsewhere.
    const bool bUp = m_nPressedUp == nRow && m_nPressedDown == 0;
    const bool bDown = m_nPressedDown == nRow && m_nPressedUp == 0;
    DrawButton(dc, CRect(kUpLeft, y, kUpRight, y + kButtonHeight), m_upCopy.GetSafeHandle() ? m_upCopy : m_up, bUp);
    DrawButton(dc, CRect(kDownLeft, y, kDownRight, y + kButtonHeight), m_downCopy.GetSafeHandle() ? m_downCopy : m_down, bDown);
}

// Everything, background included, goes into a memory bitmap that is copied in one step, which is
// why the callers can invalidate without erasing.
void CChannelSequenceListWnd::OnPaint()
{
    CPaintDC paint(this);
    CRect rc;
    GetViewRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&paint);
    CBitmap buffer;
    buffer.CreateCompatibleBitmap(&paint, rc.Width(), rc.Height());
    CBitmap* pOldBitmap = mem.SelectObject(&buffer);
    mem.FillSolidRect(0, 0, rc.Width(), rc.Height(), ColorizeColor(kBack));
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(RGB(0, 0, 0));
    CFont* pOldFont = mem.SelectObject(&m_font);
    for (int i = 1; i <= static_cast<int>(m_rows.size()); ++i) {
        const int y = kTopMargin + kRowHeight * (i - 1) - m_nOffset;
        // At offset 44 row 1 has y = -41 and is skipped; row 2 has y = -19 and is drawn, as its
        // line falls on 0.
        if (y + kRowHeight >= 0 && y - kRowHeight <= rc.Height())
            DrawRow(mem, i, y, rc.Width());
    }
    paint.BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // The buffer is destroyed before the DC, being declared later, so it must be selected out
    // first.
    mem.SelectObject(pOldFont);
    mem.SelectObject(pOldBitmap);
}

// Clamps the offset: 440 pixels of rows in a view of 300 allow 0 to 140, so 200 becomes 140. Rows
// that fit give 0.
void CChannelSequenceListWnd::ScrollTo(int nOffset)
{
    const int nMax = std::max(0, ContentHeight() - ViewHeight());
    m_nOffset = std::max(0, std::min(nOffset, nMax));
    // The bar has its own limit because its page is the client height, while the offset is limited
    // by the view height.
    const int nTop = std::max(0, m_vBar.m_si.nMax - static_cast<int>(m_vBar.m_si.nPage));
    SetScrollPos(SB_VERT, std::min(m_nOffset, nTop));
    Invalidate(FALSE);
}

void CChannelSequenceListWnd::OnVScroll(UINT nSBCode, UINT, CScrollBar*)
{
    if (m_vBar.m_si.nMax <= m_vBar.m_si.nMin)
        return;
    switch (nSBCode) {
    case SB_LINEUP: ScrollTo(m_nOffset - kRowHeight); break;
    case SB_LINEDOWN: ScrollTo(m_nOffset + kRowHeight); break;
    case SB_PAGEUP: ScrollTo(m_nOffset - ViewHeight()); break;
    case SB_PAGEDOWN: ScrollTo(m_nOffset + ViewHeight()); break;
    // The position comes from the bar's record, not from the message argument, which this handler
    // ignores.
    case SB_THUMBTRACK: ScrollTo(m_vBar.m_si.nTrackPos); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(ContentHeight() - ViewHeight()); break;
    default: return;
    }
}

BOOL CChannelSequenceListWnd::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // One row per message, whatever the size of the delta; going through WM_VSCROLL applies the
    // same range check as the bar.
    SendMessage(WM_VSCROLL, zDelta > 0 ? SB_LINEUP : SB_LINEDOWN);
    return TRUE;
}

// PtInRect leaves out the right and bottom edges: row 1 is hit from y 3 to 18, and 19 to 24
// belongs to no row.
int CChannelSequenceListWnd::RowAt(const std::vector<CRect>& rects, CPoint pt)
{
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].PtInRect(pt))
            return static_cast<int>(i + 1);
    return 0;
}

void CChannelSequenceListWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    m_nPressedUp = m_nPressedDown = 0;
    CRect rc;
    GetClientRect(&rc);
    // With offset 44, a click at y 10 becomes 54 and falls into row 3, which spans 47 to 63.
    const CPoint content(point.x, point.y + m_nOffset);
    // Picks the column; RowAt then decides whether a button was really hit. The move happens on
    // the press, and the release merely clears the frame.
    if (point.x >= kUpLeft && point.x <= kUpRight) {
        m_nPressedUp = RowAt(m_upRects, content);
        MoveUp(m_nPressedUp);
    } else if (point.x > kDownLeft - 1 && point.x < rc.right - kRightReserve) {
        m_nPressedDown = RowAt(m_downRects, content);
        MoveDown(m_nPressedDown);
    }
    Invalidate(FALSE);
    CFreeScrollWnd::OnLButtonDown(nFlags, point);
}

void CChannelSequenceListWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_nPressedUp = m_nPressedDown = 0;
    Invalidate(FALSE);
    CFreeScrollWnd::OnLButtonUp(nFlags, point);
}
