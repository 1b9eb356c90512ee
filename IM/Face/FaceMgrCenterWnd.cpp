/*
 * Shows a scrolling grid of faces, either one built-in kind or one group of the user's own, and
 * lets the user preview, select, reorder and manage them. ShowFaces refills the cells from the
 * face tables and LayoutCells places them; each cell's value leads back to its table entry. The
 * mouse handlers share m_nHover, m_nSelected and m_selection, which hold cell indices and so lose
 * their meaning when the grid is refilled. Edits go to the tables first, then the grid, the open
 * chat pickers and the manager's hot-key faces are brought up to date.
 */
#include "IM/Face/FaceMgrCenterWnd.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/MemDC.h"
#include "FreeUI/SkinMenu.h"
#include "IM/Face/FaceDialogs.h"
#include "IM/Face/FaceLibrary.h"
#include "IM/Face/FacePickerHosts.h"
#include "IM/Face/ShowFaceDlg.h"
#include "IM/Face/ShowFaceMgrDlg.h"
#include "IM/HeadImage/ImageListBuilders.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/DataList/AnimationFaceHelp.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CFaceMgrCenterWnd, CFreeScrollWnd)
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_PREVIEW_LBUTTON, OnPreviewLButtonDown)
    ON_MESSAGE(WM_PREVIEW_RBUTTON, OnPreviewRButtonDown)
    ON_COMMAND(ID_MODIFY, OnModify)
    ON_COMMAND(ID_DELETE, OnDeleteFace)
    ON_COMMAND_RANGE(ID_HOTKEY_FIRST, ID_HOTKEY_LAST, OnHotKey)
    ON_COMMAND_RANGE(ID_MOVE_FIRST, ID_MOVE_LAST, OnMoveToGroup)
END_MESSAGE_MAP()

namespace {
const COLORREF kText = RGB(120, 124, 130);
const COLORREF kCellFrame = RGB(230, 235, 250);
const COLORREF kHoverFrame = RGB(87, 155, 255);
const wchar_t kCaption[] = L"Vorna提示";

// The kind's picture of a face in the grid: the still one of kinds 0 and
// 2, the animated one of kind 1.
UINT GridResource(int nKind, int32_t nFace)
{
    // Face 5 is resource 1005 in kind 1 and 1305 in kinds 0 and 2.
    return static_cast<UINT>(nFace) + (nKind == 1 ? 1000 : 1300);
}

// The built-in face's name: its texts from the second character up to the
// next "/", at most 40 characters, without the line feed that joins the
// name to its shortcut (the caption's font has no glyph for it).
std::wstring BuiltInName(int32_t nFace)
{
    const CAnimationFaceHelp* pTable = CAnimationFaceHelp::GetSingleton();
    wchar_t joined[33] = {};
    if (!pTable || !JoinFaceTexts(*pTable, joined, nFace))
        return L"";
    const std::wstring text = joined;
    // The search starts at 1 to pass over the leading "/". In "/smile\n/wx" the next one is at 7,
    // so the 6 characters "smile\n" are taken and lose their line feed below. Without a second "/"
    // the name is empty.
    const size_t nSlash = text.size() > 1 ? text.find(L'/', 1) : std::wstring::npos;
    if (nSlash == std::wstring::npos)
        return L"";
    std::wstring name = text.substr(1, std::min<size_t>(nSlash - 1, 40));
    if (!name.empty() && name.back() == L'\n')
        name.pop_back();
    return name;
}

CSize PictureSize(IWyImageObject* pImage)
{
    // Zeroed first, so a cell without an image object counts as 0 × 0.
    SIZE size = {0, 0};
    if (pImage)
        pImage->GetSize(&size);
    return CSize(size.cx, size.cy);
}
} // namespace

CFaceMgrCenterWnd::CFaceMgrCenterWnd() = default;

CFaceMgrCenterWnd::~CFaceMgrCenterWnd()
{
    m_preview.Stop();
    // The cursor was loaded without LR_SHARED, so this window owns it and has to free it.
    if (m_hDragCursor)
        ::DestroyCursor(m_hDragCursor);
}

// Drops loaded pictures and their captions but leaves the number of cells alone. An image object
// that holds no picture is kept, and the fill functions use it again, since they create one only
// where a cell has none.
void CFaceMgrCenterWnd::ClearCells()
{
    for (stFaceMgrCell& cell : m_cells) {
        if (cell.image && !cell.image->IsEmpty()) {
            cell.image.reset();
            cell.text.clear();
        }
    }
}

// Does nothing when the same kind and group are already shown, so code that has changed the tables
// must pass bForce. The kind and group are stored before the fill because the fill functions read
// them from the members.
void CFaceMgrCenterWnd::ShowFaces(int nKind, int nGroup, bool bForce)
{
    if (nKind == m_nKind && nGroup == m_nGroup && !bForce)
        return;
    // The selection lists cell indices, which would point at other faces after the refill.
    m_selection.clear();
    if (!m_hDragCursor)
        m_hDragCursor = static_cast<HCURSOR>(::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(302), IMAGE_CURSOR, 0, 0, 0));
    ClearCells();
    // This may run before the window exists; the preview child is then made by a later call, and
    // only once.
    if (!m_preview.m_hWnd && m_hWnd)
        m_preview.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 0);
    m_preview.Stop();
    if (m_preview.m_hWnd)
        m_preview.ShowWindow(SW_HIDE);
    m_nKind = nKind;
    m_nGroup = nGroup;
    m_bHover = false;
    m_nHover = m_nSelected = -1;
    if (nKind == KIND_CUSTOM) {
        // False means that a nested ShowFaces call has already filled and laid out the grid, so
        // nothing is left to do here.
        if (!FillCustomCells())
            return;
    } else {
        FillSystemCells();
    }
    LayoutCells();
    if (m_hWnd)
        Invalidate(FALSE);
}

// Fills one cell for each place of the built-in kind. The face map says which face stands at a
// place: with a base of 95, place 3 asks for the entry of face 98 and shows the face it returns.
void CFaceMgrCenterWnd::FillSystemCells()
{
    const stAnimationFaceGroup* pKind = BuiltInFaceKind(m_nKind);
    // Without a face table there are no cells, and the loop below never touches the null pKind.
    m_cells.resize(pKind ? static_cast<size_t>(std::max(0, pKind->num)) : 0);
    CMainCharBase* pOwn = GetHistoryMainChar();
    for (size_t p = 0; p < m_cells.size(); ++p) {
        const int32_t nNatural = pKind->base + static_cast<int32_t>(p);
        int32_t nFace = pOwn ? pOwn->GetFaceMapIndex(static_cast<uint32_t>(nNatural), static_cast<uint32_t>(m_nKind)) : -1;
        // A place without a mapping shows its natural face, which is also written into the map in
        // memory. The FACEMAP_SIZE test keeps that write inside the array; nothing is saved here.
        if (nFace < 0) {
            nFace = nNatural;
            if (pOwn && p < FACEMAP_SIZE)
                pOwn->GetFaceMap(static_cast<uint32_t>(m_nKind))[p] = nFace;
        }
        stFaceMgrCell& cell = m_cells[p];
        // The cell keeps its place and not the face shown there, so SwapCells can exchange two map
        // entries while the values stay put.
        cell.value = static_cast<int32_t>(p);
        cell.text = BuiltInName(nFace);
        if (!cell.image && g_wyImageDll.CreateImageObj)
            cell.image.reset(g_wyImageDll.CreateImageObj());
        if (cell.image)
            cell.image->LoadResource(GetFaceLibrary(), GridResource(m_nKind, nFace), "GIF", 1);
    }
}

// Fills the cells with the own faces of the current group, in two passes: the first counts them to
// size the grid, the second loads them under the same condition, so nCell stays in range. Returns
// false when a picture file was missing and the grid was rebuilt by a nested call.
bool CFaceMgrCenterWnd::FillCustomCells()
{
    CMainCharBase* pOwn = GetHistoryMainChar();
    size_t nCount = 0;
    for (size_t i = 0; pOwn && i < pOwn->GetUserFaceCount(); ++i)
        nCount += pOwn->m_userFace.faces[i].group == m_nGroup ? 1 : 0;
    m_cells.resize(nCount);
    size_t nCell = 0;
    for (size_t i = 0; pOwn && i < pOwn->GetUserFaceCount(); ++i) {
        const stUserFace& face = pOwn->m_userFace.faces[i];
        if (face.group != m_nGroup)
            continue;
        const std::wstring path = OwnFacePath(*pOwn, i);
        if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            // Deleting an entry changes the table under this loop, so the fill starts again from
            // the beginning and this pass is given up.
            pOwn->DeleteUserFace(i);
            ShowFaces(m_nKind, m_nGroup, true);
            return false;
        }
        stFaceMgrCell& cell = m_cells[nCell++];
        // The index into the whole own-face table, not the position within the group. It rises
        // with the cell index, which OnDeleteFace relies on.
        cell.value = static_cast<int32_t>(i);
        if (face.szShortcut[0])
            cell.text = FromCodePageField(face.szShortcut, sizeof(face.szShortcut), CP_OEMCP);
        if (!cell.image && g_wyImageDll.CreateImageObj)
            cell.image.reset(g_wyImageDll.CreateImageObj());
        if (cell.image)
            LoadFacePictureFile(cell.image.get(), path);
    }
    return true;
}

// Places the cells row by row in content coordinates, without the scroll offset; painting and hit
// testing apply m_nScrollPos themselves. Needs m_nViewHeight from OnSize, and takes the view back
// to the top on each call.
void CFaceMgrCenterWnd::LayoutCells()
{
    if (!m_hWnd)
        return;
    m_nScrollPos = 0;
    CRect rc;
    GetClientRect(&rc);
    const int nUsable = rc.Width() - 20;
    int x = 0, nRow = 0;
    for (stFaceMgrCell& cell : m_cells) {
        // The wrap is tested before placing, so x is the left offset of the cell about to be set.
        if (x + PITCH_X >= nUsable) {
            nRow += PITCH_Y;
            x = 0;
        }
        cell.rect = CRect(x + 20, nRow + 20, x + 60, nRow + 60);
        x += PITCH_X;
    }
    // nRow is the offset of the last row. A single row gives 100: 20 above, 40 of cell, 20 down to
    // the caption's lower edge and 20 below it.
    m_nContentHeight = nRow + 100;
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, m_nContentHeight, static_cast<UINT>(m_nViewHeight), 0, 0};
    SetScrollInfo(SB_VERT, &si, TRUE);
    const bool bBar = m_nViewHeight < m_nContentHeight;
    ShowBar(SB_VERT, bBar);
    RecalcScrollBarRect(rc.Width(), rc.Height());
    if (bBar)
        ScrollTo(0);
}

void CFaceMgrCenterWnd::ScrollTo(int nPos)
{
    // The outer max comes last because the limit is negative when the content is shorter than the
    // view: content 100 in a view of 200 limits to -100 and ends at 0. With content 300 and view
    // 200, a request for 150 ends at 100.
    m_nScrollPos = std::max(0, std::min(nPos, m_nContentHeight - m_nViewHeight));
    SetScrollPos(SB_VERT, m_nScrollPos);
    Invalidate(FALSE);
}

// Turns scroll commands into target positions and leaves the clamping to ScrollTo, so a step may
// overshoot either end. Nothing scrolls while the bar is hidden.
void CFaceMgrCenterWnd::OnVScroll(UINT nSBCode, UINT, CScrollBar*)
{
    if (!m_vBar.m_bVisible)
        return;
    switch (nSBCode) {
    case SB_LINEUP:
        ScrollTo(m_nScrollPos - LINE);
        break;
    case SB_LINEDOWN:
        ScrollTo(m_nScrollPos + LINE);
        break;
    case SB_PAGEUP:
        ScrollTo(m_nScrollPos - m_nViewHeight);
        break;
    case SB_PAGEDOWN:
        ScrollTo(m_nScrollPos + m_nViewHeight);
        break;
    case SB_THUMBTRACK:
        // The thumb's position is taken from the bar's own state; the position argument is not
        // used.
        ScrollTo(m_vBar.m_si.nTrackPos);
        break;
    case SB_TOP:
        ScrollTo(0);
        break;
    case SB_BOTTOM:
        ScrollTo(m_nContentHeight - m_nViewHeight);
        break;
    default:
        break;
    }
}

BOOL CFaceMgrCenterWnd::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // The preview is a child window placed over its cell and would stay behind when the content
    // moves, so it is hidden first.
    HoverOff();
    // One message is one line step, whatever the size of zDelta. Going through WM_VSCROLL keeps
    // the visible-bar test of OnVScroll in force.
    SendMessage(WM_VSCROLL, zDelta > 0 ? SB_LINEUP : SB_LINEDOWN);
    return TRUE;
}

void CFaceMgrCenterWnd::OnSize(UINT nType, int cx, int cy)
{
    CFreeScrollWnd::OnSize(nType, cx, cy);
    // Must be set before LayoutCells, which compares it with the content height to decide on the
    // bar.
    m_nViewHeight = cy;
    if (cx && cy)
        ModifyStyle(WS_VSCROLL | WS_HSCROLL, 0);
    LayoutCells();
}

int CFaceMgrCenterWnd::CellAt(CPoint ptClient) const
{
    // Cell rectangles are in content coordinates: a click at y 30 with the view scrolled by 100 is
    // looked up at 130. A point between cells gives -1.
    const CPoint pt(ptClient.x, ptClient.y + m_nScrollPos);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i].rect.PtInRect(pt))
            return static_cast<int>(i);
    }
    return -1;
}

// Index of the selected face in the own-face table, or -1 for a built-in kind or no selection. For
// built-in kinds a cell's value is a place in the kind and must not be used as such an index.
int CFaceMgrCenterWnd::SelectedOwnFace() const
{
    if (m_nKind != KIND_CUSTOM || m_nSelected < 0 || m_nSelected >= static_cast<int>(m_cells.size()))
        return -1;
    return m_cells[static_cast<size_t>(m_nSelected)].value;
}

bool CFaceMgrCenterWnd::IsListed(int nCell) const
{
    return std::find(m_selection.begin(), m_selection.end(), nCell) != m_selection.end();
}

void CFaceMgrCenterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    CFreeScrollWnd::OnMouseMove(nFlags, point);
    const int nCell = CellAt(point);
    // Comes before the early return, so the drag cursor is set again on each move over a cell,
    // even within the same one.
    if (m_bDragging && nCell >= 0 && m_hDragCursor)
        ::SetCursor(m_hDragCursor);
    // Moves inside one cell end here; otherwise each of them would load the preview again from its
    // first frame.
    if (nCell == m_nHover && (nCell >= 0) == m_bHover)
        return;
    m_nHover = nCell;
    m_bHover = nCell >= 0;
    UpdatePreview();
}

// Clears the hover and hides the preview without asking for a repaint; that is left to the caller.
void CFaceMgrCenterWnd::HoverOff()
{
    m_nHover = -1;
    m_bHover = false;
    if (m_preview.m_hWnd && m_preview.IsWindowVisible()) {
        m_preview.Stop();
        m_preview.ShowWindow(SW_HIDE);
    }
}

// Brings the preview window in line with m_nHover: hidden without a hovered cell, otherwise loaded
// with its picture, shrunk to PREVIEW_MAX at most and set over the cell.
void CFaceMgrCenterWnd::UpdatePreview()
{
    if (!m_preview.m_hWnd)
        return;
    if (!m_bHover || m_nHover < 0 || m_nHover >= static_cast<int>(m_cells.size())) {
        m_preview.Stop();
        m_preview.ShowWindow(SW_HIDE);
        Invalidate(FALSE);
        return;
    }
    if (m_preview.m_bPlaying)
        m_preview.Stop();
    const stFaceMgrCell& cell = m_cells[static_cast<size_t>(m_nHover)];
    if (m_nKind == KIND_CUSTOM) {
        const CMainCharBase* pOwn = GetHistoryMainChar();
        // The cell's value dates from the last fill, so it is checked against the present size of
        // the table.
        if (!pOwn || cell.value < 0 || static_cast<size_t>(cell.value) >= pOwn->GetUserFaceCount())
            return;
        m_preview.Load(OwnFacePath(*pOwn, static_cast<size_t>(cell.value)).c_str());
    } else {
        const stAnimationFaceGroup* pKind = BuiltInFaceKind(m_nKind);
        const CMainCharBase* pOwn = GetHistoryMainChar();
        // From place to face, as in FillSystemCells: base plus place picks the map entry, and the
        // entry names the face to show.
        const int32_t nFace = pKind && pOwn ? pOwn->GetFaceMapIndex(static_cast<uint32_t>(pKind->base + cell.value), static_cast<uint32_t>(m_nKind)) : -1;
        if (nFace < 0)
            return;
        m_preview.LoadFromResource(GetFaceLibrary(), ConvertFaceID(static_cast<uint32_t>(nFace)));
    }
    int w = m_preview.m_sizePicture.cx, h = m_preview.m_sizePicture.cy;
    // The longer side sets the scale, and the shorter is computed first because it needs the old
    // length of the longer. A picture twice PREVIEW_MAX wide and PREVIEW_MAX high ends at half
    // that height. Smaller ones are not enlarged.
    if (h < w && w > PREVIEW_MAX) {
        h = h * PREVIEW_MAX / w;
        w = PREVIEW_MAX;
    } else if (h >= w && h > PREVIEW_MAX) {
        w = w * PREVIEW_MAX / h;
        h = PREVIEW_MAX;
    }
    // Centres the picture in a square that starts 10 pixels left of and above the cell, the same
    // corner as the box in DrawHovered. The scroll offset is taken off because child windows are
    // placed in client coordinates.
    m_preview.SetWindowPos(nullptr, cell.rect.left - 10 + (PREVIEW_MAX - w) / 2, cell.rect.top - m_nScrollPos - 10 + (PREVIEW_MAX - h) / 2, w, h,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_preview.Draw();
    Invalidate(FALSE);
}

// Handles a press on a cell, or on empty space with nCell -1. It makes the cell current, starts a
// drag and updates the list by the Shift and Control keys. bAlways starts the drag even on the
// cell that is already current.
void CFaceMgrCenterWnd::Select(int nCell, bool bAlways, UINT nFlags)
{
    if (nCell != m_nSelected || bAlways) {
        m_nSelected = nCell;
        m_bDragging = true;
        // With the capture, the button's release reaches OnLButtonUp even outside the window,
        // where a face can be dropped too.
        SetCapture();
    }
    if (nFlags & MK_SHIFT) {
        // Sorted so that the front and back are the lowest and highest listed cells.
        std::sort(m_selection.begin(), m_selection.end());
        if (m_selection.empty()) {
            if (m_nSelected >= 0)
                m_selection.push_back(m_nSelected);
        } else if (m_nSelected >= 0) {
            const int nLow = m_selection.front(), nHigh = m_selection.back();
            // Shift only adds cells. With 3 and 7 listed, a press on 9 runs from 7 to 9, one on 5
            // runs from 3 to 5, and one on 1 runs from 1 to 3; cells already listed are passed
            // over.
            const int nFrom = m_nSelected >= nHigh ? nHigh : m_nSelected >= nLow ? nLow : m_nSelected;
            const int nTo = m_nSelected >= nLow ? m_nSelected : nLow;
            for (int i = nFrom; i <= nTo; ++i) {
                if (!IsListed(i))
                    m_selection.push_back(i);
            }
        }
    } else if (nFlags & MK_CONTROL) {
        const auto it = std::find(m_selection.begin(), m_selection.end(), m_nSelected);
        if (it != m_selection.end()) {
            m_selection.erase(it);
            // A cell taken off the list is no longer current, so the release that follows neither
            // swaps it nor reports a drop.
            m_nSelected = -1;
        } else if (m_nSelected >= 0) {
            m_selection.push_back(m_nSelected);
        }
    } else {
        m_selection.clear();
        if (m_nSelected >= 0)
            m_selection.push_back(m_nSelected);
    }
    Invalidate(FALSE);
}

void CFaceMgrCenterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    CFreeScrollWnd::OnLButtonDown(nFlags, point);
    // A press that the base class used for the scroll bar must not change the selection.
    if (IsBarBusy())
        return;
    Select(CellAt(point), false, nFlags);
}

LRESULT CFaceMgrCenterWnd::OnPreviewLButtonDown(WPARAM, LPARAM)
{
    // The message's parameters are not used: the cell is the hovered one, and the modifier keys
    // are read from the keyboard.
    UINT nFlags = (::GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0) | (::GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0);
    Select(m_nHover, true, nFlags);
    return 0;
}

// Ends a drag. A release over another cell swaps the two, with m_nHover kept up to date by
// OnMouseMove during the drag. In addition the parent is told the screen point whenever a cell is
// current, so it can deal with a drop outside the grid.
void CFaceMgrCenterWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    CFreeScrollWnd::OnLButtonUp(nFlags, point);
    if (m_bDragging) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        m_bDragging = false;
        const int nCount = static_cast<int>(m_cells.size());
        if (m_nSelected >= 0 && m_nHover >= 0 && m_nSelected < nCount && m_nHover < nCount && m_nSelected != m_nHover)
            SwapCells(m_nSelected, m_nHover);
    }
    if (m_nSelected >= 0) {
        CPoint pt;
        ::GetCursorPos(&pt);
        // Posted, so the parent acts only after this handler has released the capture.
        if (CWnd* pParent = GetParent())
            pParent->PostMessage(WM_FACE_DROPPED, static_cast<WPARAM>(pt.x), static_cast<LPARAM>(pt.y));
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// Exchanges two faces in the table and saves, then mirrors the change in the cells. It needs valid
// indices, which OnLButtonUp checks.
void CFaceMgrCenterWnd::SwapCells(int a, int b)
{
    CMainCharBase* pOwn = GetHistoryMainChar();
    if (!pOwn)
        return;
    stFaceMgrCell& source = m_cells[static_cast<size_t>(a)];
    stFaceMgrCell& target = m_cells[static_cast<size_t>(b)];
    if (m_nKind == KIND_CUSTOM) {
        pOwn->SwapUserFace(static_cast<size_t>(source.value), static_cast<size_t>(target.value));
        SaveFaceInfoToLocalDB(FACEINFO_USERFACE);
        SaveFaceInfoToLocalDB(FACEINFO_QUICKFACE);
    } else {
        const stAnimationFaceGroup* pKind = BuiltInFaceKind(m_nKind);
        if (!pKind)
            return;
        const uint32_t fa = static_cast<uint32_t>(pKind->base + source.value), fb = static_cast<uint32_t>(pKind->base + target.value);
        const uint32_t nKind = static_cast<uint32_t>(m_nKind);
        // Both places need a map entry before either is changed.
        if (pOwn->GetFaceMapIndex(fa, nKind) < 0 || pOwn->GetFaceMapIndex(fb, nKind) < 0)
            return;
        pOwn->SwapFaceMapIndex(fa, fb, nKind);
        static const uint32_t kRows[] = {FACEINFO_MAP0, FACEINFO_MAP1, FACEINFO_MAP2};
        // BuiltInFaceKind returned a table, so m_nKind is 0 to 2 and fits the array.
        SaveFaceInfoToLocalDB(kRows[m_nKind]);
    }
    // Only picture and caption change places. The value and rectangle belong to the position, and
    // the table entry behind each value has just been swapped.
    std::swap(source.image, target.image);
    std::swap(source.text, target.text);
    RefreshChatFacePickers();
    if (CShowFaceMgrDlg* pManager = CShowFaceMgrDlg::GetInstance())
        pManager->LoadHotKeyFaces();
    Invalidate(FALSE);
    // The pointer still rests on a cell that now has a different face, so the preview is loaded
    // again.
    UpdatePreview();
}

// Makes the cell under the pointer current before the menu opens, but leaves m_selection alone, so
// a command can still act on several listed cells. Empty space opens no menu.
void CFaceMgrCenterWnd::OnRButtonDown(UINT, CPoint point)
{
    const int nCell = CellAt(point);
    if (nCell != m_nSelected) {
        m_nSelected = m_nHover = nCell;
        m_bHover = nCell >= 0;
        UpdatePreview();
    }
    if (m_nSelected >= 0)
        PopFaceMenu();
}

LRESULT CFaceMgrCenterWnd::OnPreviewRButtonDown(WPARAM, LPARAM)
{
    m_nSelected = m_nHover;
    if (m_nSelected >= 0)
        PopFaceMenu();
    return 0;
}

// Builds the menu for the current kind and selection out of plain menus and copies it into the
// skinned one. The command ids carry the group or key number as an offset from the first id of
// their range.
void CFaceMgrCenterWnd::BuildFaceMenu(CSkinMenu& menu)
{
    const CMainCharBase* pOwn = GetHistoryMainChar();
    const size_t nGroups = pOwn ? std::max<size_t>(1, pOwn->GetUserFaceGroupCount()) : 1;
    const bool bBuiltIn = m_nKind != KIND_CUSTOM;
    CMenu moveTo;
    moveTo.CreatePopupMenu();
    std::vector<UINT> moveIds;
    for (size_t g = 0; g < nGroups; ++g) {
        // The group on show is no target for its own faces. When it is the only group it stays in,
        // so the submenu is not empty.
        if (nGroups > 1 && !bBuiltIn && static_cast<int>(g) == m_nGroup)
            continue;
        const stUserFaceGroup* pGroup = pOwn ? &pOwn->m_userFaceGroup.groups[g] : nullptr;
        std::wstring name = pGroup ? FromCodePageField(pGroup->szName, sizeof(pGroup->szName), CP_OEMCP) : L"自定义";
        name = name.substr(0, 33);
        moveTo.AppendMenu(MF_STRING, ID_MOVE_FIRST + g, name.c_str());
        // The ids are collected because leaving out a group makes a gap in their sequence.
        moveIds.push_back(static_cast<UINT>(ID_MOVE_FIRST + g));
    }
    CMenu hotKeys;
    hotKeys.CreatePopupMenu();
    static const wchar_t* const kKeys[] = {L"Alt+1", L"Alt+2", L"Alt+3", L"Alt+Q", L"Alt+W", L"Alt+E"};
    for (UINT i = 0; i < 6; ++i)
        hotKeys.AppendMenu(MF_STRING, ID_HOTKEY_FIRST + i, kKeys[i]);
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, ID_MODIFY, L"修改");
    popup.AppendMenu(MF_STRING, ID_DELETE, L"删除");
    popup.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCWSTR>(nullptr));
    // Detach hands the submenu to its new parent; otherwise the local CMenu would destroy it on
    // leaving this function.
    popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(moveTo.Detach()), L"移动至");
    popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(hotKeys.Detach()), L"添加到热键");
    CMenu frame;
    frame.CreateMenu();
    // The popup is wrapped in a frame as its first entry, which is where PopFaceMenu finds it with
    // GetSubMenu(0).
    frame.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), L"");
    menu.CopyMenu(&frame);
    if (bBuiltIn || nGroups == 1) {
        for (UINT nID : moveIds)
            menu.EnableItem(nID, true);
    }
    if (bBuiltIn) {
        menu.EnableItem(ID_MODIFY, true);
        menu.EnableItem(ID_DELETE, true);
    }
    if (m_selection.size() > 1) {
        menu.EnableItem(ID_MODIFY, true);
        for (UINT i = ID_HOTKEY_FIRST; i <= ID_HOTKEY_LAST; ++i)
            menu.EnableItem(i, true);
    }
}

void CFaceMgrCenterWnd::PopFaceMenu()
{
    CSkinMenu menu;
    BuildFaceMenu(menu);
    CPoint pt;
    ::GetCursorPos(&pt);
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CFaceMgrCenterWnd::OnModify()
{
    CShowFaceMgrDlg* pManager = CShowFaceMgrDlg::GetInstance();
    if (pManager && pManager->m_hWnd)
        pManager->OnModifyFace();
}

void CFaceMgrCenterWnd::OnHotKey(UINT nID)
{
    CShowFaceMgrDlg* pManager = CShowFaceMgrDlg::GetInstance();
    if (pManager && pManager->m_hWnd)
        pManager->SetHotKeyFace(static_cast<int>(nID - ID_HOTKEY_FIRST));
}

// Deletes the listed own faces after one question. With fewer than two listed, the manager dialog
// handles the deletion instead.
void CFaceMgrCenterWnd::OnDeleteFace()
{
    CShowFaceMgrDlg* pManager = CShowFaceMgrDlg::GetInstance();
    if (!pManager || !pManager->m_hWnd)
        return;
    if (m_selection.size() < 2) {
        pManager->OnDeleteFace();
        return;
    }
    if (SysMsgBox(L"确定要删除该自定义表情？", pManager, 2, kCaption, CSysMsgDlg::BUTTONS_OK_CANCEL) != IDOK)
        return;
    CMainCharBase* pOwn = GetHistoryMainChar();
    if (!pOwn)
        return;
    std::vector<int> listed = m_selection;
    std::sort(listed.begin(), listed.end());
    // Runs from the highest cell down because the values are table indices that rise with the
    // cells. Deleting entry 2 before entry 5 would move the latter to 4 and make its stored value
    // wrong.
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
        if (*it >= 0 && *it < static_cast<int>(m_cells.size()))
            pOwn->DeleteUserFace(static_cast<size_t>(m_cells[static_cast<size_t>(*it)].value));
    }
    ShowFaces(m_nKind, m_nGroup, true);
    AfterOwnFacesChanged(false);
}

void CFaceMgrCenterWnd::OnMoveToGroup(UINT nID)
{
    CMainCharBase* pOwn = GetHistoryMainChar();
    if (!pOwn)
        return;
    const uint8_t byGroup = static_cast<uint8_t>(nID - ID_MOVE_FIRST);
    // With fewer than two listed, the current cell is moved and not the list, because a right
    // click changes only m_nSelected.
    if (m_selection.size() < 2) {
        const int nOwn = m_nSelected >= 0 && m_nSelected < static_cast<int>(m_cells.size()) ? m_cells[static_cast<size_t>(m_nSelected)].value : -1;
        if (nOwn >= 0)
            pOwn->MoveUserFace(static_cast<size_t>(nOwn), byGroup);
    } else {
        for (int nCell : m_selection) {
            if (nCell >= 0 && nCell < static_cast<int>(m_cells.size()))
                pOwn->MoveUserFace(static_cast<size_t>(m_cells[static_cast<size_t>(nCell)].value), byGroup);
        }
    }
    // The cells' values are needed until here; the refill then drops the faces that have left the
    // group.
    ShowFaces(m_nKind, m_nGroup, true);
    AfterOwnFacesChanged(true);
}

// Brings the other views up to date after own faces were deleted or moved. bSave first writes the
// own-face and quick-face rows to the local database.
void CFaceMgrCenterWnd::AfterOwnFacesChanged(bool bSave)
{
    if (bSave) {
        SaveFaceInfoToLocalDB(FACEINFO_USERFACE);
        SaveFaceInfoToLocalDB(FACEINFO_QUICKFACE);
    }
    RefreshChatFacePickers();
    if (CShowFaceMgrDlg* pManager = CShowFaceMgrDlg::GetInstance())
        pManager->LoadHotKeyFaces();
}

void CFaceMgrCenterWnd::RefreshChatFacePickers()
{
    for (IFacePickerHost* pHost : ChatFacePickerHosts()) {
        CWnd* pChat = pHost->GetFacePickerChatWnd();
        CShowFaceDlg* pPicker = pHost->PeekShowFaceDlg();
        // Chats that are hidden or have no picker window are passed over.
        if (pChat && pChat->IsWindowVisible() && pPicker && pPicker->GetSafeHwnd())
            pPicker->LoadPageFaces();
    }
}

// Draws one cell that is not hovered: frame, picture and caption. The cell must have an image
// object, which OnPaint makes sure of.
void CFaceMgrCenterWnd::DrawCell(CDC& dc, int nCell, COLORREF crFrame)
{
    const stFaceMgrCell& cell = m_cells[static_cast<size_t>(nCell)];
    CRect rc = cell.rect;
    rc.OffsetRect(0, -m_nScrollPos);
    if (IsListed(nCell))
        DrawHeadFrame(&dc, rc.left, rc.top, rc.right, rc.bottom);
    if (nCell == m_nSelected)
        DrawHeadFrame(&dc, rc.left, rc.top, rc.right, rc.bottom);
    else
        dc.Draw3dRect(&rc, crFrame, crFrame);
    const CSize size = PictureSize(cell.image.get());
    // A picture too large for the cell is drawn into the 38 × 38 square inside the frame; a
    // smaller one is centred at its own size.
    if (size.cx > CELL - 1 || size.cy > CELL - 1) {
        const CRect rcPicture(rc.left + 1, rc.top + 1, rc.left + 39, rc.top + 39);
        cell.image->DrawFrame(0, dc.GetSafeHdc(), &rcPicture, 0);
    } else {
        const int x = rc.left + (CELL - size.cx) / 2, y = rc.top + (CELL - size.cy) / 2;
        const CRect rcPicture(x, y, x + size.cx, y + size.cy);
        cell.image->DrawFrame(0, dc.GetSafeHdc(), &rcPicture, 0);
    }
    const CSize text = dc.GetTextExtent(cell.text.c_str(), static_cast<int>(cell.text.size()));
    CRect rcText(rc.left, rc.bottom + 5, rc.left + CELL, rc.bottom + 20);
    // A caption wider than the cell is aligned left, so that its beginning stays readable.
    dc.DrawText(cell.text.c_str(), static_cast<int>(cell.text.size()), &rcText, DT_SINGLELINE | (text.cx < CELL ? DT_CENTER : DT_LEFT));
}

// Draws only the frame and caption of the hovered cell, since the preview window shows the
// picture. A cell at 20,20 gets a box from 10 to 70 on both axes, 60 pixels square before the
// outer frame.
void CFaceMgrCenterWnd::DrawHovered(CDC& dc, COLORREF crHover)
{
    const stFaceMgrCell& cell = m_cells[static_cast<size_t>(m_nHover)];
    CRect rcBox(cell.rect.left - 10, cell.rect.top - 10, cell.rect.left + 50, cell.rect.top + 50);
    rcBox.OffsetRect(0, -m_nScrollPos);
    if (IsListed(m_nHover))
        DrawHeadFrame(&dc, rcBox.left - 1, rcBox.top - 1, rcBox.right + 1, rcBox.bottom + 1);
    CRect rcOuter = rcBox;
    rcOuter.InflateRect(1, 1);
    if (m_nHover == m_nSelected)
        DrawHeadFrame(&dc, rcOuter.left, rcOuter.top, rcOuter.right, rcOuter.bottom);
    else
        dc.Draw3dRect(&rcOuter, crHover, crHover);
    const CSize text = dc.GetTextExtent(cell.text.c_str(), static_cast<int>(cell.text.size()));
    CRect rcText(rcBox.left, rcBox.bottom + 5, rcBox.right, rcBox.bottom + 20);
    dc.DrawText(cell.text.c_str(), static_cast<int>(cell.text.size()), &rcText, DT_SINGLELINE | (text.cx < rcBox.Width() ? DT_CENTER : DT_LEFT));
}

void CFaceMgrCenterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CMemDC mem(&dc, rc);
    mem.FillSolidRect(&rc, RGB(255, 255, 255));
    CFont* pOldFont = g_pDefaultFont ? mem.SelectObject(g_pDefaultFont) : nullptr;
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(kText);
    const COLORREF crFrame = CFreeUIHelper::ColorizeColor(kCellFrame);
    const COLORREF crHover = CFreeUIHelper::ColorizeColor(kHoverFrame);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const stFaceMgrCell& cell = m_cells[i];
        // A cell without a loaded picture is left blank, caption included, and DrawCell can rely
        // on the image.
        if (!cell.image || cell.image->IsEmpty())
            continue;
        if (m_bHover && static_cast<int>(i) == m_nHover)
            DrawHovered(mem, crHover);
        else
            DrawCell(mem, static_cast<int>(i), crFrame);
    }
    // The former font goes back in before the memory DC is destroyed.
    if (pOldFont)
        mem.SelectObject(pOldFont);
    // Called after the cells, on the same memory DC, so what the base class draws lies over the
    // grid.
    CFreeScrollWnd::OnEraseBkgnd(&mem);
}
