/*
 * Turns an XML list of head groups into a scrolling grid and reports clicks on it. Window creation
 * drives the set-up: OnCreate reads the groups, then Layout turns them into one flat list of cells
 * in content pixels and sets the scroll range. Painting and hit testing both work from that list
 * and shift it by m_nScrollPos, so scrolling leaves the cells untouched. The position changes in
 * ScrollTo alone, and mouse moves and clicks find their head through CellAt.
 */
#include "IM/HeadImage/UserDefHeadExtWnd.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/MemDC.h"
#include "IM/HeadImage/ImageListBuilders.h"
#include "IM/HeadImage/UserDefHeadPaint.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"
#include "WySystem/FileHelper.h"
#include "WySystem/StringConv.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CUserDefHeadExtWnd, CFreeScrollWnd)

BEGIN_MESSAGE_MAP(CUserDefHeadExtWnd, CFreeScrollWnd)
    ON_WM_CREATE()
    ON_WM_VSCROLL()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEWHEEL()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {
const int kColumns = 5;
const int kFirstCellX = 10;
const int kTitleTextX = 7;
const int kTitleTextY = 4;
const wchar_t kClassName[] = L"UserDefHeadExtWnd";

// At most nMax bytes of the 8-bit text, never half a double-byte character.
size_t CutLength(const char* psz, size_t nMax)
{
    // Counting stops before the character that would pass nMax, so ten double-byte characters with
    // nMax 19 give 18 bytes, as the tenth would reach 20. A lead byte right before the terminator
    // counts as one byte, which keeps the loop from stepping over the end.
    size_t n = 0;
    while (psz[n]) {
        const size_t nChar = ::IsDBCSLeadByte(static_cast<BYTE>(psz[n])) && psz[n + 1] ? 2 : 1;
        if (n + nChar > nMax)
            break;
        n += nChar;
    }
    return n;
}

std::wstring DefaultDataFile()
{
    // The parts are joined without a separator, so the module folder has to end in a backslash.
    return CFileHelper::GetModuleDir() + L"data\\headmanager.xml";
}
} // namespace

std::vector<stHeadGroup> ReadHeadGroups(const std::wstring& path)
{
    std::vector<stHeadGroup> groups;
    TiXmlDocument doc;
    if (!doc.LoadFile(appWideToAnsi(path, CP_OEMCP).c_str()))
        return groups;
    const TiXmlElement* pRoot = doc.RootElement();
    if (!pRoot || strcmp(pRoot->Value(), "HeadManager") != 0)
        return groups;
    for (const TiXmlElement* pGroup = pRoot->FirstChildElement(); pGroup; pGroup = pGroup->NextSiblingElement()) {
        stHeadGroup group;
        // szName starts zeroed and at most 19 of its 20 bytes are filled, so the name stays
        // terminated.
        if (const char* pszName = pGroup->Attribute("name"))
            memcpy(group.szName, pszName, CutLength(pszName, sizeof(group.szName) - 1));
        for (const TiXmlElement* pHead = pGroup->FirstChildElement(); pHead; pHead = pHead->NextSiblingElement()) {
            // A child without an id adds no head; an id that is not a number becomes 0 through
            // atol.
            if (const char* pszID = pHead->Attribute("id"))
                group.heads.push_back(static_cast<uint32_t>(atol(pszID)));
        }
        group.nHeadCount = static_cast<uint32_t>(group.heads.size());
        groups.push_back(group);
    }
    return groups;
}

int LayoutHeadCells(const std::vector<stHeadGroup>& groups, std::vector<stHeadCell>& cells)
{
    cells.clear();
    int y = 0;
    for (const stHeadGroup& group : groups) {
        y += CUserDefHeadExtWnd::GROUP_BAND;
        const int nFirstRowY = y;
        for (size_t i = 0; i < group.heads.size(); ++i) {
            if (i > 0 && i % kColumns == 0)
                y += CUserDefHeadExtWnd::ROW_HEIGHT;
            const int x = kFirstCellX + CUserDefHeadExtWnd::ROW_HEIGHT * static_cast<int>(i % kColumns);
            cells.push_back({x, x + CUserDefHeadExtWnd::CELL_SIZE, y, y + CUserDefHeadExtWnd::CELL_SIZE, group.heads[i]});
        }
        // Rows are rounded up, and y is set anew from the first row because the loop leaves it at
        // the top of the last one. Seven heads in the first group: the band ends at 30, rows lie
        // at 30 and 86, (7 + 4) / 5 = 2 rows, and y becomes 30 + 112 = 142. An empty group takes
        // just its band.
        const int nRows = static_cast<int>((group.heads.size() + kColumns - 1) / kColumns);
        y = nFirstRowY + nRows * CUserDefHeadExtWnd::ROW_HEIGHT;
    }
    return y;
}

CUserDefHeadExtWnd::CUserDefHeadExtWnd(std::wstring dataFile)
    : m_dataFile(dataFile.empty() ? DefaultDataFile() : std::move(dataFile))
{
}

CUserDefHeadExtWnd::~CUserDefHeadExtWnd() = default;

BOOL CUserDefHeadExtWnd::Create(CWnd* pParent, const RECT& rect, UINT nID)
{
    CFreeUIHelper::RegisterWindowClass(kClassName);
    // Creation runs OnCreate, so groups and cells are ready when this returns.
    return CWnd::Create(kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, pParent, nID);
}

void CUserDefHeadExtWnd::SetTabRect(const RECT* rect, wyTabWnd* pTabWnd)
{
    FreeUIPlaceTabPage(this, rect, pTabWnd);
}

void CUserDefHeadExtWnd::LoadDefHead()
{
    WY_CHECK(CMainCharacter::GetSingleton(), "pMainChar");
    m_groups = ReadHeadGroups(m_dataFile);
    m_nGroupCount = static_cast<int>(m_groups.size());
}

int CUserDefHeadExtWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFreeScrollWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    LoadDefHead();
    Layout();
    return 0;
}

void CUserDefHeadExtWnd::Layout()
{
    m_nContentHeight = LayoutHeadCells(m_groups, m_cells);
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE, 0, m_nContentHeight, PAGE_HEIGHT, 0, 0};
    SetScrollInfo(SB_VERT, &si, TRUE);
    const bool bBar = m_nContentHeight > PAGE_HEIGHT;
    ShowBar(SB_VERT, bBar);
    CRect rc;
    GetClientRect(&rc);
    RecalcScrollBarRect(rc.Width(), rc.Height());
    if (bBar)
        ScrollTo(0);
}

int CUserDefHeadExtWnd::ViewHeight()
{
    CRect rcView;
    GetViewRect(&rcView);
    return rcView.Height();
}

int CUserDefHeadExtWnd::MaxScroll()
{
    return std::max(0, m_nContentHeight - ViewHeight());
}

void CUserDefHeadExtWnd::ScrollTo(int nPos)
{
    // Content of 500 pixels in a 200-pixel view stops at 300; content shorter than the view stays
    // at 0. The bar holds the position in units of m_nScrollUnit, so the thumb case of OnVScroll
    // multiplies by it again.
    m_nScrollPos = std::max(0, std::min(nPos, MaxScroll()));
    SetScrollPos(SB_VERT, m_nScrollPos / m_nScrollUnit);
    Invalidate(FALSE);
}

void CUserDefHeadExtWnd::OnVScroll(UINT nSBCode, UINT, CScrollBar*)
{
    switch (nSBCode) {
    case SB_LINEUP:
        ScrollTo(m_nScrollPos - LINE_STEP);
        break;
    case SB_LINEDOWN:
        ScrollTo(m_nScrollPos + LINE_STEP);
        break;
    case SB_PAGEUP:
        ScrollTo(m_nScrollPos - ViewHeight());
        break;
    case SB_PAGEDOWN:
        ScrollTo(m_nScrollPos + ViewHeight());
        break;
    case SB_THUMBTRACK:
        ScrollTo(m_vBar.m_si.nTrackPos * m_nScrollUnit);
        break;
    case SB_TOP:
        ScrollTo(0);
        break;
    case SB_BOTTOM:
        ScrollTo(MaxScroll());
        break;
    default:
        break;
    }
}

void CUserDefHeadExtWnd::OnSize(UINT nType, int cx, int cy)
{
    CFreeScrollWnd::OnSize(nType, cx, cy);
}

BOOL CUserDefHeadExtWnd::OnEraseBkgnd(CDC*)
{
    // TRUE tells Windows that the background is done; OnPaint fills it in the memory DC, which
    // avoids flicker.
    return TRUE;
}

void CUserDefHeadExtWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CMemDC mem(&dc, rc);
    CRect rcView;
    GetViewRect(&rcView);
    mem.FillSolidRect(&rc, RGB(255, 255, 255));
    DrawContent(&mem, rcView);
    CFreeScrollWnd::OnEraseBkgnd(&mem);
}

void CUserDefHeadExtWnd::DrawContent(CDC* pDC, const CRect& rcView)
{
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rcView);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    if (g_pDefaultFont)
        pDC->SelectObject(g_pDefaultFont);
    const COLORREF crFrame = CFreeUIHelper::ColorizeColor(kHeadFrameColour);
    int y = -m_nScrollPos;
    size_t nCell = 0;
    for (const stHeadGroup& group : m_groups) {
        DrawHeadBand(pDC, CRect(0, y, rcView.right, y + TITLE_HEIGHT));
        const std::wstring name = appAnsiToWide(group.szName, CP_OEMCP);
        pDC->TextOut(kTitleTextX, y + kTitleTextY, name.c_str(), static_cast<int>(name.size()));
        // nCell runs on across the groups because m_cells is one flat list in the same order. The
        // band position y repeats the arithmetic of LayoutHeadCells, so a change to one needs the
        // same change in the other.
        for (size_t i = 0; i < group.heads.size() && nCell < m_cells.size(); ++i, ++nCell) {
            CRect rcCell(m_cells[nCell].left, m_cells[nCell].top, m_cells[nCell].right, m_cells[nCell].bottom);
            rcCell.OffsetRect(0, -m_nScrollPos);
            // The head number is compared, not the cell, so a head listed twice is framed in both
            // places.
            if (static_cast<int>(m_cells[nCell].nHead) == m_nHoveredHead)
                DrawHeadFrame(pDC, rcCell.left, rcCell.top, rcCell.right, rcCell.bottom);
            else
                pDC->Draw3dRect(&rcCell, crFrame, crFrame);
            DrawSmallSystemHead(pDC, m_cells[nCell].nHead, rcCell);
        }
        const int nRows = static_cast<int>((group.heads.size() + kColumns - 1) / kColumns);
        y += GROUP_BAND + nRows * ROW_HEIGHT;
    }
    pDC->RestoreDC(nSaved);
}

int CUserDefHeadExtWnd::CellAt(CPoint point) const
{
    const CPoint content(point.x, point.y + m_nScrollPos);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const stHeadCell& cell = m_cells[i];
        // The right and bottom edges lie outside, and the gaps belong to no cell. Scrolled by 56
        // with seven heads in the first group, the point (70, 40) is content (70, 96), inside the
        // cell from 66 to 112 across and 86 to 132 down: index 6.
        if (content.x >= cell.left && content.x < cell.right && content.y >= cell.top && content.y < cell.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

void CUserDefHeadExtWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    const int nCell = CellAt(point);
    m_nHoveredHead = nCell < 0 ? -1 : static_cast<int>(m_cells[nCell].nHead);
    Invalidate(TRUE);
    CFreeScrollWnd::OnMouseMove(nFlags, point);
}

void CUserDefHeadExtWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    const int nCell = CellAt(point);
    if (nCell >= 0) {
        m_nClickedHead = static_cast<int>(m_cells[nCell].nHead);
        // The call returns after the receiver has handled the message. The picker must still exist
        // then, as the base class's handler follows.
        if (m_hReceiver)
            ::SendMessageW(m_hReceiver, WM_USERDEFHEAD_PICKED, m_cells[nCell].nHead, 0);
    }
    CFreeScrollWnd::OnLButtonDown(nFlags, point);
}
