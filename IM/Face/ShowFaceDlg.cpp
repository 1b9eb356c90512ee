#include "IM/Face/ShowFaceDlg.h"

#include "FreeUI/WyImageDll.h"
#include "IM/Face/FaceLibrary.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/DataList/AnimationFaceHelp.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CShowFaceDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_ACTIVATE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_COMMAND(ID_PREV_PAGE, OnPrevPage)
    ON_COMMAND(ID_NEXT_PAGE, OnNextPage)
END_MESSAGE_MAP()

namespace {
const COLORREF kBack = RGB(231, 243, 255);
const COLORREF kBorder = RGB(127, 175, 224);
const COLORREF kGridLine = RGB(220, 217, 217);
const COLORREF kHoverFrame = RGB(87, 155, 255);

// The view every picker of the process opens on: the one last chosen.
uint8_t s_byLastKind = 0;
uint8_t s_byLastGroup = 0;

const stAnimationFaceGroup& FaceGroup(int nKind)
{
    static const CAnimationFaceHelp defaults;
    const CAnimationFaceHelp* pTable = CAnimationFaceHelp::GetSingleton();
    return (pTable ? pTable : &defaults)->m_groups[nKind];
}

int CountOwnFaces(const CMainCharBase* pOwn, uint8_t byGroup)
{
    if (!pOwn)
        return 0;
    int nCount = 0;
    for (size_t i = 0; i < pOwn->GetUserFaceCount(); ++i)
        nCount += pOwn->m_userFace.faces[i].group == byGroup ? 1 : 0;
    return nCount;
}

std::wstring FromCodePage(const char* psz, int nLength, UINT nCodePage)
{
    const int nBytes = static_cast<int>(std::find(psz, psz + nLength, '\0') - psz);
    wchar_t wide[64] = {};
    const int n = ::MultiByteToWideChar(nCodePage, 0, psz, nBytes, wide, 63);
    return std::wstring(wide, n > 0 ? n : 0);
}

std::wstring OwnFacePath(const CMainCharBase& own, size_t nIndex)
{
    const stUserFace& face = own.m_userFace.faces[nIndex];
    return GetUserDefFacePath(FromCodePage(face.szFileName, sizeof(face.szFileName), CP_ACP), own.m_id);
}

bool LoadImageFile(IWyImageObject* pImage, const std::wstring& path)
{
    char oem[MAX_PATH] = {};
    if (!::WideCharToMultiByte(CP_OEMCP, 0, path.c_str(), -1, oem, MAX_PATH, nullptr, nullptr))
        return false;
    pImage->LoadFile(oem, 1);
    return true;
}
} // namespace

CShowFaceDlg::CShowFaceDlg(IFacePickerTarget* pTarget, CWnd* pParent) : CDialog(IDD, pParent), m_pTarget(pTarget)
{
}

CShowFaceDlg::~CShowFaceDlg()
{
    ReleaseFaces();
}

BOOL CShowFaceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetFaceSizeInfor();
    m_byKind = s_byLastKind;
    m_byGroup = s_byLastGroup;
    if (!m_bAllowCustom && m_byKind > 2) {
        m_byKind = 0;
        m_byGroup = 0;
    }
    CountFaces();
    LoadPageFaces();
    CRect rc(0, 0, m_nWidth, m_nHeight);
    ::AdjustWindowRectEx(&rc, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CShowFaceDlg::GetFaceSizeInfor()
{
    const stAnimationFaceGroup& kind0 = FaceGroup(0);
    m_nCellWidth = kind0.facewidth + 5;
    m_nRowHeight = kind0.faceheight + 5;
    m_nWidth = COLUMNS * kind0.facewidth + 83;
    m_nHeight = ROWS * kind0.faceheight + 88;
}

void CShowFaceDlg::CountFaces()
{
    const CMainCharBase* pOwn = m_bAllowCustom ? GetHistoryMainChar() : nullptr;
    if (m_byKind == KIND_CUSTOM) {
        m_nSysCount = 0;
        m_nTotal = CountOwnFaces(pOwn, m_byGroup);
    } else {
        m_nSysCount = FaceGroup(m_byKind).num;
        m_nTotal = m_nSysCount + (m_byKind == 0 ? CountOwnFaces(pOwn, 0) : 0);
    }
    m_nPageCount = (m_nTotal + PAGE_CELLS - 1) / PAGE_CELLS;
}

void CShowFaceDlg::SelectKind(uint8_t byKind)
{
    s_byLastKind = m_byKind = byKind;
    s_byLastGroup = m_byGroup = 0;
    m_nPage = 1;
    LoadPageFaces();
}

void CShowFaceDlg::SelectFaceGroup(uint8_t byGroup)
{
    m_byGroup = byGroup;
    m_byKind = byGroup == 0 ? 0 : static_cast<uint8_t>(KIND_CUSTOM);
    s_byLastKind = m_byKind;
    s_byLastGroup = m_byGroup;
    LoadPageFaces();
}

void CShowFaceDlg::ReleaseFaces()
{
    for (stFaceCell& cell : m_cells) {
        if (cell.pImage) {
            cell.pImage->Unload();
            cell.pImage->Release();
        }
        cell = stFaceCell{};
    }
}

IWyImageObject* CShowFaceDlg::CellImage(int nCell)
{
    stFaceCell& cell = m_cells[nCell];
    if (!cell.pImage && g_wyImageDll.CreateImageObj)
        cell.pImage = g_wyImageDll.CreateImageObj();
    return cell.pImage;
}

BOOL CShowFaceDlg::LoadPageFaces()
{
    if (!m_hWnd)
        return FALSE;
    ReleaseFaces();
    CountFaces();
    const int nStart = (m_nPage - 1) * PAGE_CELLS;
    const int nEnd = std::min(m_nTotal, m_nPage * PAGE_CELLS);
    m_nCellsUsed = std::max(0, nEnd - nStart);
    bool bDone = true;
    if (m_byKind == KIND_CUSTOM) {
        bDone = LoadCustomCells(0, nStart, nEnd - nStart, m_byGroup);
    } else {
        LoadSystemCells(nStart, std::min(nEnd, m_nSysCount));
        if (m_byKind == 0 && nEnd > m_nSysCount)
            bDone = LoadCustomCells(std::max(0, m_nSysCount - nStart), std::max(0, nStart - m_nSysCount), nEnd - nStart, 0);
    }
    if (bDone)
        InvalidateRect(CRect(GRID_LEFT, GRID_TOP, m_nWidth + 4, m_nHeight - 21), FALSE);
    return TRUE;
}

int32_t CShowFaceDlg::SystemFaceAt(int nPosition) const
{
    const stAnimationFaceGroup& kind = FaceGroup(m_byKind);
    const int32_t nRepaired = m_byKind == 0 ? nPosition : nPosition + kind.base;
    CMainCharBase* pOwn = GetHistoryMainChar();
    if (!pOwn || nPosition >= FACEMAP_SIZE)
        return nRepaired;
    int32_t& nFace = pOwn->GetFaceMap(m_byKind)[nPosition];
    if (nFace < kind.base || nFace >= kind.base + kind.num)
        nFace = nRepaired;
    return nFace;
}

void CShowFaceDlg::LoadSystemCells(int nStart, int nEnd)
{
    const UINT nResourceBase = m_byKind == 1 ? 1000 : 1300;
    for (int p = nStart; p < nEnd; ++p) {
        const int nCell = p - nStart;
        m_cells[nCell].entry = p;
        if (IWyImageObject* pImage = CellImage(nCell))
            pImage->LoadResource(GetFaceLibrary(), static_cast<UINT>(SystemFaceAt(p)) + nResourceBase, "GIF", 0);
    }
}

bool CShowFaceDlg::LoadCustomCells(int nFirstCell, int nSkip, int nEnd, uint8_t byGroup)
{
    CMainCharBase* pOwn = m_bAllowCustom ? GetHistoryMainChar() : nullptr;
    if (!pOwn)
        return true;
    int nCell = nFirstCell;
    for (size_t i = 0; i < pOwn->GetUserFaceCount() && nCell < nEnd; ++i) {
        if (pOwn->m_userFace.faces[i].group != byGroup || nSkip-- > 0)
            continue;
        const std::wstring path = OwnFacePath(*pOwn, i);
        if (path.empty() || ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            pOwn->DeleteUserFace(i);
            LoadPageFaces();
            return false;
        }
        m_cells[nCell].entry = static_cast<int32_t>(i);
        if (IWyImageObject* pImage = CellImage(nCell))
            LoadImageFile(pImage, path);
        ++nCell;
    }
    return true;
}

int CShowFaceDlg::HitTest(CPoint pt, bool* pbHolds) const
{
    *pbHolds = false;
    if (pt.y <= GRID_TOP || pt.y >= GRID_TOP + ROWS * m_nRowHeight || pt.x <= 3 || pt.x >= GRID_LEFT + COLUMNS * m_nCellWidth)
        return -1;
    // The last pixel column before the grid's right edge would give column 16.
    const int nColumn = std::min(static_cast<int>(pt.x - 3) / m_nCellWidth + 1, static_cast<int>(COLUMNS));
    const int nRow = static_cast<int>(pt.y - 28) / m_nRowHeight;
    const int nCell = nColumn + COLUMNS * nRow;
    *pbHolds = m_nTotal >= (m_nPage - 1) * PAGE_CELLS + nCell;
    return nCell;
}

CRect CShowFaceDlg::FaceRect(int nCell) const
{
    const stAnimationFaceGroup& kind0 = FaceGroup(0);
    const int nLeft = GRID_LEFT + (nCell % COLUMNS) * m_nCellWidth + (m_nCellWidth - kind0.facewidth) / 2;
    const int nTop = GRID_TOP + (nCell / COLUMNS) * m_nRowHeight + (m_nRowHeight - kind0.faceheight) / 2;
    return CRect(nLeft, nTop, nLeft + kind0.facewidth, nTop + kind0.faceheight);
}

void CShowFaceDlg::InvalidateCell(int nCell)
{
    if (nCell < 1)
        return;
    const CRect rcFace = FaceRect(nCell - 1);
    const CRect rc(rcFace.left - 2, rcFace.top - 2, rcFace.right + 4, rcFace.bottom + 4);
    InvalidateRect(&rc, FALSE);
}

// Shown with activation, the picker stays until a face is chosen or the user
// activates another window; its own windows (menus, dialogs) and a held Ctrl
// keep it open.
void CShowFaceDlg::OnActivate(UINT nState, CWnd* pOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pOther, bMinimized);
    if (nState != WA_INACTIVE || ::GetKeyState(VK_CONTROL) < 0)
        return;
    const HWND hOther = pOther ? pOther->m_hWnd : nullptr;
    if (hOther && (hOther == m_hWnd || ::GetWindow(hOther, GW_OWNER) == m_hWnd))
        return;
    ShowWindow(SW_HIDE);
}

void CShowFaceDlg::OnMouseMove(UINT, CPoint point)
{
    bool bHolds = false;
    const int nCell = HitTest(point, &bHolds);
    if (nCell == m_nHoverCell && bHolds == m_bHover)
        return;
    InvalidateCell(m_nHoverCell);
    m_nHoverCell = nCell;
    m_bHover = bHolds;
    InvalidateCell(m_nHoverCell);
}

void CShowFaceDlg::OnLButtonUp(UINT, CPoint point)
{
    OnMouseMove(0, point);
    if (m_bHover)
        PickFace(::GetKeyState(VK_CONTROL) < 0);
}

void CShowFaceDlg::PickFace(bool bKeepOpen)
{
    const int nPosition = (m_nPage - 1) * PAGE_CELLS + m_nHoverCell - 1;
    const bool bSystem = m_byKind != KIND_CUSTOM && nPosition < m_nSysCount;
    if (bSystem) {
        const int32_t nFace = SystemFaceAt(nPosition);
        if (nFace < 0)
            return;
        if (m_pTarget)
            m_pTarget->InsertPickedFace(nFace);
    } else {
        const CMainCharBase* pOwn = GetHistoryMainChar();
        const int32_t nIndex = m_cells[m_nHoverCell - 1].entry;
        if (!pOwn || nIndex < 0 || static_cast<size_t>(nIndex) >= pOwn->GetUserFaceCount())
            return;
        if (m_pTarget)
            m_pTarget->InsertPickedPicture(OwnFacePath(*pOwn, static_cast<size_t>(nIndex)));
    }
    if (!bKeepOpen)
        ShowWindow(SW_HIDE);
}

void CShowFaceDlg::OnPrevPage()
{
    m_nPage = m_nPage > 1 ? m_nPage - 1 : std::max(m_nPageCount, 1);
    LoadPageFaces();
}

void CShowFaceDlg::OnNextPage()
{
    m_nPage = m_nPage < m_nPageCount ? m_nPage + 1 : 1;
    LoadPageFaces();
}

BOOL CShowFaceDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CShowFaceDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rcClient.Width(), rcClient.Height());
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.FillSolidRect(&rcClient, kBack);
    CBrush border(kBorder), line(kGridLine);
    mem.FrameRect(&rcClient, &border);
    CRect rcGrid(GRID_LEFT, GRID_TOP, GRID_LEFT + COLUMNS * m_nCellWidth, GRID_TOP + ROWS * m_nRowHeight);
    mem.FillSolidRect(&rcGrid, RGB(255, 255, 255));
    mem.FrameRect(&rcGrid, &line);
    for (int c = 1; c < COLUMNS; ++c)
        mem.FillSolidRect(GRID_LEFT + c * m_nCellWidth, GRID_TOP, 1, rcGrid.Height(), kGridLine);
    for (int r = 1; r < ROWS; ++r)
        mem.FillSolidRect(GRID_LEFT, GRID_TOP + r * m_nRowHeight, rcGrid.Width(), 1, kGridLine);
    CBrush hover(kHoverFrame);
    for (int i = 0; i < m_nCellsUsed; ++i) {
        const CRect rcFace = FaceRect(i);
        if (m_bHover && i + 1 == m_nHoverCell) {
            CRect rcMark(rcFace.left - 1, rcFace.top - 1, rcFace.right + 3, rcFace.bottom + 3);
            mem.FrameRect(&rcMark, &hover);
        }
        if (m_cells[i].pImage && !m_cells[i].pImage->IsEmpty())
            m_cells[i].pImage->DrawFrame(0, mem.GetSafeHdc(), &rcFace, 0);
    }
    dc.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
}
