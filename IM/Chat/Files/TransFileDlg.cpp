/*
 * Keeps a column of file-task panels in a scrolling child window and moves it by whole rows.
 * AddPanel and RemovePanel change two lists together, one per direction and one for the whole
 * column, then call ReLayOut, which works out the scroll numbers and ends in PlacePanels. Bar and
 * wheel messages meet in OnVScroll, which changes the pixel offset and the first row and places
 * the panels again. Nothing is laid out while the page has no window or the row height is still 0.
 */
#include "IM/Chat/Files/TransFileDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/ChatBase/ChatPaneIds.h"
#include "IM/Chat/Files/FileTaskDlg.h"
#include "WySystem/Log.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CTransFileDlg, CFreeScrollWnd)
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
const wchar_t kClassName[] = L"TransFileDlg";

// Looks in one direction's list only, so a send task and a receive task may share an id without
// being mixed up. Null when the id is not there.
template <class T>
T* FindPanel(const std::vector<T*>& list, uint32_t dwTaskID)
{
    for (T* pPanel : list) {
        if (pPanel->GetTaskID() == dwTaskID)
            return pPanel;
    }
    return nullptr;
}
} // namespace

CTransFileDlg::CTransFileDlg() = default;

CTransFileDlg::~CTransFileDlg()
{
    // After OnDestroy the lists are already empty and this does nothing; it matters when the
    // object goes while panels are still listed.
    RemoveAllTaskDlgs();
}

BOOL CTransFileDlg::Create(CWnd* pParent, const RECT& rect, UINT nID)
{
    CFreeUIHelper::RegisterWindowClass(kClassName);
    // WS_CLIPCHILDREN keeps the white fill of OnPaint from going over the panels.
    return CWnd::Create(kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParent, nID);
}

void CTransFileDlg::SetTabRect(const RECT* rect, wyTabWnd* pTabWnd)
{
    FreeUIPlaceTabPage(this, rect, pTabWnd);
    if (m_hWnd)
        Invalidate();
}

template <class T>
T* CTransFileDlg::AddPanel(uint32_t dwTaskID, std::vector<T*>& list, const char* pszBroken)
{
    if (!m_hWnd)
        return nullptr;
    T* pPanel = new T(dwTaskID);
    // A panel that fails here is in neither list yet, so no list has to be put right.
    if (!WY_CHECK(pPanel->Create(T::IDD, this), pszBroken)) {
        delete pPanel;
        return nullptr;
    }
    // The first panel sets the row height for good. The scroll arithmetic takes all panels to be
    // this high, while PlacePanels stacks them by their real heights.
    if (m_nRowHeight == 0) {
        CRect rc;
        pPanel->GetClientRect(&rc);
        m_nRowHeight = rc.Height();
    }
    list.push_back(pPanel);
    m_all.push_back(pPanel);
    ReLayOut();
    return pPanel;
}

CSendFileTaskDlg* CTransFileDlg::AddSendFileTaskDlg(uint32_t dwTaskID)
{
    return AddPanel(dwTaskID, m_send, "psendFileDlg");
}

CRecvFileTaskDlg* CTransFileDlg::AddRecvFileTaskDlg(uint32_t dwTaskID)
{
    return AddPanel(dwTaskID, m_recv, "precvFileDlg");
}

CSendFileTaskDlg* CTransFileDlg::FindSendFileTaskDlg(uint32_t dwTaskID) const
{
    return FindPanel(m_send, dwTaskID);
}

CRecvFileTaskDlg* CTransFileDlg::FindRecvFileTaskDlg(uint32_t dwTaskID) const
{
    return FindPanel(m_recv, dwTaskID);
}

template <class T>
void CTransFileDlg::RemovePanel(uint32_t dwTaskID, std::vector<T*>& list)
{
    T* pPanel = FindPanel(list, dwTaskID);
    if (!pPanel)
        return;
    list.erase(std::find(list.begin(), list.end(), pPanel));
    // AddPanel puts each panel in both lists, so once FindPanel has found it neither search can
    // end at end().
    const auto it = std::find(m_all.begin(), m_all.end(), pPanel);
    const int nIndex = static_cast<int>(it - m_all.begin());
    m_all.erase(it);
    if (nIndex > m_nFirstRow && m_nFirstRow > 1)
        --m_nFirstRow;
    // Both entries are gone by now, so a lookup made during the destruction cannot return this
    // panel.
    pPanel->DestroyWindow();
    ReLayOut();
    if (m_hWnd)
        Invalidate();
}

void CTransFileDlg::RemoveSendFileTaskDlg(uint32_t dwTaskID)
{
    RemovePanel(dwTaskID, m_send);
}

void CTransFileDlg::RemoveRecvFileTaskDlg(uint32_t dwTaskID)
{
    RemovePanel(dwTaskID, m_recv);
}

void CTransFileDlg::RemoveAllTaskDlgs()
{
    // The lists are emptied first: a panel that goes takes nothing of them.
    std::vector<CFileTaskDlg*> panels;
    panels.swap(m_all);
    m_send.clear();
    m_recv.clear();
    m_nFirstRow = 1;
    for (CFileTaskDlg* pPanel : panels) {
        // A panel with a live window goes through DestroyWindow and its pointer is not used again;
        // delete is for one whose window is already gone.
        if (pPanel->m_hWnd)
            pPanel->DestroyWindow();
        else
            delete pPanel;
    }
}

int CTransFileDlg::ViewHeight()
{
    CRect rc;
    GetViewRect(&rc);
    return rc.Height();
}

int CTransFileDlg::OffsetLimit()
{
    // Relies on m_nTotal and m_nRemainder from the last ReLayOut. With 5 panels of 60 in a view of
    // 200 the remainder is 20 and the limit 300 + 20 - 200 = 120, exactly two rows; without the
    // remainder it would be 100, inside a row.
    return std::max(0, m_nTotal + m_nRemainder - ViewHeight());
}

void CTransFileDlg::ReLayOut()
{
    if (!m_hWnd || m_nRowHeight == 0)
        return;
    const int h = ViewHeight();
    m_nTotal = static_cast<int>(m_all.size()) * m_nRowHeight;
    m_bBarShown = h < m_nTotal;
    ShowBar(SB_VERT, m_bBarShown ? TRUE : FALSE);
    CRect rcClient;
    GetClientRect(&rcClient);
    RecalcScrollBarRect(rcClient.Width(), rcClient.Height());
    m_nRemainder = h % m_nRowHeight;
    if (m_bBarShown) {
        SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, m_nTotal + m_nRemainder, static_cast<UINT>(h), m_nOffset, 0};
        SetScrollInfo(SB_VERT, &si, TRUE);
        // True when the offset lies past the limit, as after a removal or when the view grew. With
        // 4 panels of 60 in a view of 200 and the offset at 120, 240 + 20 - 120 = 140 is less than
        // 200, so the offset drops to 60.
        if (m_nTotal + m_nRemainder - m_nOffset < h)
            ScrollToBottom();
    }
    PlacePanels();
}

void CTransFileDlg::PlacePanels()
{
    CRect rcView;
    GetViewRect(&rcView);
    int y = 0;
    for (size_t i = 0; i < m_all.size(); ++i) {
        CFileTaskDlg* pPanel = m_all[i];
        // Rows above the first one are hidden and add no height, so the first visible panel lands
        // at y = 0. Without a bar no row is skipped, whatever m_nFirstRow says.
        if (m_bBarShown && static_cast<int>(i) + 1 < m_nFirstRow) {
            pPanel->ShowWindow(SW_HIDE);
            continue;
        }
        CRect rc;
        pPanel->GetWindowRect(&rc);
        // A view narrower than a panel (the private chat's own) narrows it:
        // centred at its full width it lost both edges.
        const int cx = std::max(1, std::min<int>(CFileTaskDlg::PANEL_WIDTH, rcView.Width()));
        int x = (rcView.Width() - cx) / 2;
        // A full-width panel with a margin of 0 to 2 pixels is set at 2; a narrowed one fills the
        // view from 0.
        if (x >= 0 && x <= 2 && cx == CFileTaskDlg::PANEL_WIDTH)
            x = 2;
        pPanel->SetWindowPos(nullptr, x, y, cx, rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        pPanel->ShowWindow(SW_SHOW);
        y += rc.Height();
    }
}

void CTransFileDlg::LineUp()
{
    m_nOffset = std::max(0, m_nOffset - m_nRowHeight);
    m_nFirstRow = std::max(1, m_nFirstRow - 1);
}

bool CTransFileDlg::LineDown()
{
    const int nLimit = OffsetLimit();
    // False tells the thumb loop in OnVScroll that the end is reached.
    if (m_nOffset >= nLimit)
        return false;
    m_nOffset = std::min(nLimit, m_nOffset + m_nRowHeight);
    m_nFirstRow = std::min(static_cast<int>(m_all.size()), m_nFirstRow + 1);
    return true;
}

void CTransFileDlg::ScrollToBottom()
{
    m_nOffset = OffsetLimit();
    // Divides by the row height, so callers must have ruled out 0. An offset of 120 with rows of
    // 60 gives row 3.
    m_nFirstRow = m_nOffset / m_nRowHeight + 1;
}

void CTransFileDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    if (!m_bBarShown || m_nRowHeight == 0)
        return;
    switch (nSBCode) {
    case SB_LINEUP: LineUp(); break;
    case SB_LINEDOWN: LineDown(); break;
    // A page step goes all the way to the end, just as the top and bottom commands do.
    case SB_PAGEUP:
    case SB_TOP:
        m_nOffset = 0;
        m_nFirstRow = 1;
        break;
    case SB_PAGEDOWN:
    case SB_BOTTOM: ScrollToBottom(); break;
    case SB_THUMBTRACK: {
        // The thumb moves freely; the column follows by whole rows once
        // the thumb has gone more than half a row past the last one.
        const int nThumb = m_vBar.m_bDragging ? m_vBar.m_si.nTrackPos : static_cast<int>(nPos);
        m_nThumbMoved += nThumb - m_nLastThumb;
        m_nLastThumb = nThumb;
        bool bMoved = false;
        // With rows of 60, a thumb going from 0 to 35 passes 30, moves one row and leaves 35 - 60
        // = -25, so the next row comes once the thumb is past 90.
        while (m_nThumbMoved > m_nRowHeight / 2) {
            if (!LineDown()) {
                // The surplus is dropped at the end, or dragging back would first have to work it
                // off.
                m_nThumbMoved = 0;
                break;
            }
            m_nThumbMoved -= m_nRowHeight;
            bMoved = true;
        }
        while (m_nThumbMoved < -m_nRowHeight / 2) {
            if (m_nOffset == 0) {
                m_nThumbMoved = 0;
                break;
            }
            LineUp();
            m_nThumbMoved += m_nRowHeight;
            bMoved = true;
        }
        SetScrollPos(SB_VERT, nThumb);
        // The thumb already has its new place; with no row changed the panels can stay as they
        // are.
        if (!bMoved)
            return;
        PlacePanels();
        Invalidate();
        return;
    }
    default: return;
    }
    SetScrollPos(SB_VERT, std::min(m_nOffset, m_vBar.m_si.nMax));
    // The next drag is measured from where this command left the column.
    m_nLastThumb = m_nOffset;
    InvalidateRect(&m_vBar.m_rcBar, FALSE);
    PlacePanels();
    Invalidate();
}

BOOL CTransFileDlg::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // One wheel message moves one row, whatever the size of zDelta.
    if (m_bBarShown)
        SendMessage(WM_VSCROLL, zDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return TRUE;
}

void CTransFileDlg::OnSize(UINT nType, int cx, int cy)
{
    if (cx != 0 && cy != 0)
        CFreeScrollWnd::OnSize(nType, cx, cy);
    ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0);
    if (m_nRowHeight > 0) {
        const int nFits = static_cast<int>(m_all.size()) - cy / m_nRowHeight;
        m_nFirstRow = std::max(1, std::min(m_nFirstRow, nFits));
    }
    ReLayOut();
}

void CTransFileDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rcView;
    GetViewRect(&rcView);
    dc.FillSolidRect(&rcView, RGB(255, 255, 255));
}

// The panels are children: they go before the page's last message, so
// they leave the lists here, while the pointers are still good.
void CTransFileDlg::OnDestroy()
{
    RemoveAllTaskDlgs();
    CFreeScrollWnd::OnDestroy();
}
