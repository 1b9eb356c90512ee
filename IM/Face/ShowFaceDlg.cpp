/*
 * Lets the user browse a paged grid of faces and hands the chosen one to an IFacePickerTarget. Tab
 * clicks, page buttons and the right-button commands change the kind, group, page or own-face
 * list, and then go through LoadPageFaces, which rebuilds the tabs, recounts the view, fills
 * m_cells and invalidates the grid for OnPaint. Mouse moves turn a point into a cell with HitTest
 * and keep it in m_nHoverCell and m_bHover; the preview, the tip, the menu and the click all read
 * their face from that pair. Cells count from 1 in the hover state and from 0 in m_cells.
 */
#include "IM/Face/ShowFaceDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinMenu.h"
#include "FreeUI/WyImageDll.h"
#include "IM/Face/AddUserDefFaceDlg.h"
#include "IM/Face/FaceDialogs.h"
#include "IM/Face/FaceLibrary.h"
#include "IM/Face/ModifyUserDefFaceDlg.h"
#include "IM/Face/ShowFaceMgrDlg.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/DataList/AnimationFaceHelp.h"

#include <algorithm>

// ID_MOVE_FACE to ID_MOVE_FACE_LAST is one command per target group: 2424 to 2449 covers groups 0
// to 25, and a higher group would have no handler here.
BEGIN_MESSAGE_MAP(CShowFaceDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_ACTIVATE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_TIMER()
    ON_COMMAND(ID_PREV_PAGE, OnPrevPage)
    ON_COMMAND(ID_NEXT_PAGE, OnNextPage)
    ON_COMMAND(ID_FACE_MANAGER, OnFaceManager)
    ON_COMMAND(ID_ADD_FACE, OnAddUserDefFace)
    ON_COMMAND(ID_MODIFY_FACE, OnModifyFace)
    ON_COMMAND(ID_DELETE_FACE, OnDeleteFace)
    ON_COMMAND_RANGE(ID_MOVE_FACE, ID_MOVE_FACE_LAST, OnMoveFace)
    ON_MESSAGE(WM_SKINTAB_CLICKED, OnTabChanged)
    ON_MESSAGE(WM_USER + 51, OnPictureNotice)
END_MESSAGE_MAP()

namespace {
const COLORREF kBack = RGB(231, 243, 255);
const COLORREF kBorder = RGB(127, 175, 224);
const COLORREF kGridLine = RGB(220, 217, 217);
const COLORREF kHoverFrame = RGB(87, 155, 255);
const COLORREF kWordText = RGB(0, 151, 210);

// The view every picker of the process opens on: the one last chosen.
uint8_t s_byLastTab = 0;
// Tab, kind and group describe one choice and must agree: group 2 is tab 4, kind 3 and group 2,
// while a system kind has the same number as its tab and group 0.
uint8_t s_byLastKind = 0;
uint8_t s_byLastGroup = 0;

// Gives the hover text a colour that differs from the normal one by inverting each channel: RGB(0,
// 151, 210) becomes RGB(255, 104, 45).
COLORREF Complement(COLORREF cr)
{
    return RGB(255 - GetRValue(cr), 255 - GetGValue(cr), 255 - GetBValue(cr));
}

// Measures with g_pDefaultFont, so the result is right only for text that is drawn in that font.
// The old font goes back before the DC is released.
int TextWidth(CWnd& wnd, const std::wstring& text)
{
    CClientDC dc(&wnd);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    const int cx = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
    dc.SelectObject(pOld);
    return cx;
}

// The size w × h fitted into a square of the side, keeping the aspect.
CSize FitInto(CSize size, int nSide)
{
    const int nLonger = std::max(size.cx, size.cy);
    // Small pictures are not enlarged. This return also takes a 0 × 0 size, so the divisions below
    // never see a zero.
    if (nLonger <= nSide)
        return size;
    // The longer side becomes nSide and the other shrinks in proportion, rounded down: 200 × 100
    // fitted into 76 gives 76 × 38.
    return size.cx >= size.cy ? CSize(nSide, size.cy * nSide / nLonger) : CSize(size.cx * nSide / nLonger, nSide);
}

// Never below 1, because group 0, the default one, counts as present even without an account or a
// stored group.
size_t GroupCount(const CMainCharBase* pOwn)
{
    return pOwn ? std::max<size_t>(1, pOwn->GetUserFaceGroupCount()) : 1;
}

// Falls back to a default-constructed table while the singleton does not exist, so callers can
// always take a reference. The index is not checked: KIND_CUSTOM has to be handled before calling
// this.
const stAnimationFaceGroup& FaceGroup(int nKind)
{
    static const CAnimationFaceHelp defaults;
    const CAnimationFaceHelp* pTable = CAnimationFaceHelp::GetSingleton();
    return (pTable ? pTable : &defaults)->m_groups[nKind];
}

// Walks the whole own-face list, since faces of different groups are mixed in it; without an
// account the count is 0.
int CountOwnFaces(const CMainCharBase* pOwn, uint8_t byGroup)
{
    if (!pOwn)
        return 0;
    int nCount = 0;
    for (size_t i = 0; i < pOwn->GetUserFaceCount(); ++i)
        nCount += pOwn->m_userFace.faces[i].group == byGroup ? 1 : 0;
    return nCount;
}

// The name is a fixed-size byte field in the ANSI code page, unlike a face's shortcut, which
// FaceTipText decodes from the OEM code page.
std::wstring GroupName(const CMainCharBase& own, size_t nGroup)
{
    const stUserFaceGroup& group = own.m_userFaceGroup.groups[nGroup];
    return FromCodePageField(group.szName, sizeof(group.szName), CP_ACP);
}

} // namespace

CShowFaceDlg::CShowFaceDlg(IFacePickerTarget* pTarget, CWnd* pParent) : CDialog(IDD, pParent), m_pTarget(pTarget)
{
}

CShowFaceDlg::~CShowFaceDlg()
{
    if (m_hWnd)
        KillTimer(TIMER_HOVER);
    // Clears the cells first: they may still point at stored pictures, which ReleaseFaces leaves
    // alone and the loop below releases exactly once.
    ReleaseFaces();
    for (const auto& stored : m_storedImages) {
        stored.second->Unload();
        stored.second->Release();
    }
}

BOOL CShowFaceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_previewFrame.CreateEx(WS_EX_TRANSPARENT, nullptr, L"", WS_CHILD, CRect(0, 0, PREVIEW_SIZE, PREVIEW_SIZE), this, 0);
    m_preview.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_previewFrame, 0);
    m_tip.Create(L"", WS_CHILD | WS_BORDER, CRect(0, 0, 40, 15), this, ID_TIP);
    m_tip.m_crText = ::GetSysColor(COLOR_INFOTEXT);
    m_tip.m_crBack = ::GetSysColor(COLOR_INFOBK);
    // All four start with control ID 0, no text and an empty rectangle; InitWordButtons gives them
    // their real values once the picker's size is known.
    for (CWordButton* pButton : {&m_btnManager, &m_btnAdd, &m_btnPrev, &m_btnNext})
        pButton->Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 0, 0), this, 0);
    m_bmpTop.Attach(AfxLoadScreenBitmap(g_AppResources.hPanelset, MAKEINTRESOURCEW(184)));
    // Must come before InitWordButtons and InitPageText, which place their controls from m_nWidth
    // and m_nHeight. The top bitmap is loaded earlier still, because both of them recolour it
    // through ApplyTextColours.
    GetFaceSizeInfor();
    InitWordButtons();
    InitPageText();
    m_tabs.SubclassDlgItem(ID_TABS, this);
    InitTabs();
    m_byKind = s_byLastKind;
    m_byGroup = s_byLastGroup;
    // m_bAllowCustom is read here and in the Init methods to hide the buttons and place the page
    // label, so it has to be set before the window is created. A remembered custom view falls back
    // to kind 0.
    if (!m_bAllowCustom) {
        if (m_byKind > 2) {
            m_byKind = 0;
            m_byGroup = 0;
        }
        for (CWordButton* pButton : {&m_btnManager, &m_btnAdd, &m_btnPrev, &m_btnNext})
            pButton->ShowWindow(SW_HIDE);
    }
    SetTimer(TIMER_HOVER, HOVER_MS, nullptr);
    CountFaces();
    LoadPageFaces();
    // m_nWidth and m_nHeight are client sizes; the window needs its frame added, or the grid and
    // the button row would be cut off.
    CRect rc(0, 0, m_nWidth, m_nHeight);
    ::AdjustWindowRectEx(&rc, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CShowFaceDlg::InitWordButtons()
{
    struct stButton {
        CWordButton* pButton;
        UINT nID;
        const wchar_t* pszText;
        int x, cx;
    } const buttons[] = {
        {&m_btnManager, ID_FACE_MANAGER, L"表情管理", 5, 60},
        {&m_btnAdd, ID_ADD_FACE, L"添加自定义表情", 75, 90},
        {&m_btnPrev, ID_PREV_PAGE, L"上一页", m_nWidth - 110, 50},
        {&m_btnNext, ID_NEXT_PAGE, L"下一页", m_nWidth - 55, 50},
    };
    // The buttons sit in a row 22 pixels above the bottom edge, the paging pair measured from the
    // right edge so that it follows the width.
    for (const stButton& b : buttons) {
        b.pButton->SetDlgCtrlID(static_cast<int>(b.nID));
        b.pButton->SetText(b.pszText);
        b.pButton->SetEnabled(true);
        b.pButton->m_crBack = kBack;
        b.pButton->MoveWindow(b.x, m_nHeight - 22, b.cx, 20);
    }
    ApplyTextColours();
}

void CShowFaceDlg::InitPageText()
{
    m_pageText.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, ID_PAGE_TEXT);
    m_pageText.m_crBack = kBack;
    // With custom faces the label ends 50 pixels left of the previous-page button (width - 160
    // against width - 110). Without them the paging buttons are hidden and the label moves close
    // to the right edge.
    const int x = m_bAllowCustom ? m_nWidth - 230 : m_nWidth - 80;
    m_pageText.MoveWindow(x, m_nHeight - 18, 70, 16);
    ApplyTextColours();
    UpdatePageText();
}

// Brings the top band, the buttons and the page label to the current colour scheme. It first runs
// from InitWordButtons, before the page label has a window, hence the checks of m_hWnd before each
// Invalidate.
void CShowFaceDlg::ApplyTextColours()
{
    // The coloured copy is dropped and made again from the untouched m_bmpTop, so repeated scheme
    // changes do not add up.
    m_bmpTopColorized.DeleteObject();
    if (m_bmpTop.GetSafeHandle())
        CFreeUIHelper::ColorizeBitmap(m_bmpTopColorized, m_bmpTop);
    const COLORREF crText = CFreeUIHelper::ColorizeColor(kWordText);
    for (CWordButton* pButton : {&m_btnManager, &m_btnAdd, &m_btnPrev, &m_btnNext}) {
        pButton->m_crText = crText;
        pButton->m_crHoverText = Complement(crText);
        if (pButton->m_hWnd)
            pButton->Invalidate();
    }
    m_pageText.m_crText = crText;
    if (m_pageText.m_hWnd)
        m_pageText.Invalidate();
}

// Fills the strip with the three system tabs and then one tab for each group from 1 on. It ends by
// selecting the process-wide last tab, so a caller that wants to keep this picker's own selection
// must save and restore it, as RebuildTabs does.
void CShowFaceDlg::InitTabs()
{
    const CMainCharBase* pOwn = GetHistoryMainChar();
    // Group 0 shares tab 0 with system kind 0, so only the other groups add a tab: 3 groups give 5
    // tabs, with group 1 on tab 3 and group 2 on tab 4.
    const int nTabs = static_cast<int>(GroupCount(pOwn)) + 2;
    static const wchar_t* const kSystemTabs[SYSTEM_TABS] = {L"默认", L"Vorna", L"特色"};
    // Without custom faces the group tabs stay empty.
    std::vector<std::wstring> texts;
    for (int i = 0; i < nTabs; ++i) {
        if (i < SYSTEM_TABS)
            texts.push_back(kSystemTabs[i]);
        else
            texts.push_back(m_bAllowCustom && pOwn ? GroupName(*pOwn, static_cast<size_t>(i - 2)) : L"");
    }
    // The strip's pictures are loaded and recoloured only for a new set of tabs.
    if (texts != m_tabTexts || m_tabs.GetTabCount() != nTabs) {
        m_tabTexts = texts;
        m_tabs.SetTabCount(nTabs);
        int x = 0;
        for (int i = 0; i < nTabs; ++i) {
            // Group tabs get no rectangle or skin when custom faces are off, and x then covers the
            // system tabs alone, which sets the width of the strip.
            if (i >= SYSTEM_TABS && (!m_bAllowCustom || !pOwn))
                break;
            // The 20 extra pixels are padding around the text. Group names come from the user's
            // data, so the next step caps their tabs at 80 pixels.
            int cx = TextWidth(*this, texts[static_cast<size_t>(i)]) + 20;
            if (i >= SYSTEM_TABS)
                cx = std::min(cx, static_cast<int>(TAB_MAX_WIDTH));
            m_tabs.SetText(i, texts[static_cast<size_t>(i)].c_str());
            m_tabs.SetRect(i, CRect(x, 0, x + cx, TAB_HEIGHT));
            m_tabs.SetSkin(i, g_AppResources.hPanelset, 184, 185, 183);
            x += cx;
        }
        m_tabs.SetWindowPos(nullptr, 1, 1, x, TAB_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
        m_tabs.Invalidate();
    }
    int nSelected = s_byLastTab;
    if (nSelected >= nTabs || (!m_bAllowCustom && nSelected > 2))
        nSelected = 0;
    m_tabs.m_nSelectedTab = nSelected;
}

// Compares the saved selection with the new tab count to find out whether its group went away. The
// process-wide choice moves along with the view, so a picker opened later does not start on the
// lost group.
bool CShowFaceDlg::RebuildTabs()
{
    int nTab = m_tabs.m_nSelectedTab;
    InitTabs();
    bool bMoved = false;
    if (nTab >= m_tabs.GetTabCount()) {
        // With 5 tabs and tab 4 selected, losing one group leaves 4 tabs: the view moves to tab 3,
        // which is group 1. If only the system tabs remain it moves to tab 2, kind 2.
        nTab = m_tabs.GetTabCount() - 1;
        if (nTab > 2) {
            m_byKind = KIND_CUSTOM;
            m_byGroup = static_cast<uint8_t>(nTab - 2);
        } else {
            m_byKind = 2;
            m_byGroup = 0;
        }
        s_byLastTab = static_cast<uint8_t>(nTab);
        s_byLastKind = m_byKind;
        s_byLastGroup = m_byGroup;
        CountFaces();
        bMoved = true;
    }
    if (nTab >= 0 && nTab < m_tabs.GetTabCount())
        m_tabs.m_nSelectedTab = nTab;
    return bMoved;
}

// LoadPageFaces is needed only when the view moved, since the cells then show faces of another
// group; otherwise the loaded page stays as it is.
void CShowFaceDlg::RefreshTabs()
{
    if (!m_hWnd)
        return;
    if (RebuildTabs())
        LoadPageFaces();
    else
        UpdatePageText();
}

void CShowFaceDlg::UpdatePageText()
{
    if (!m_pageText.m_hWnd)
        return;
    wchar_t text[64] = {};
    swprintf(text, 64, L"当前第%d/%d页", m_nPageCount ? m_nPage : 1, m_nPageCount ? m_nPageCount : 1);
    m_pageText.SetWindowText(text);
    m_pageText.Invalidate();
}

void CShowFaceDlg::TakeScheme(const CColourChange& change)
{
    ColourSkinnedChildren(*this, change);
    ApplyTextColours();
}

LRESULT CShowFaceDlg::OnTabChanged(WPARAM, LPARAM lParam)
{
    const int nTab = static_cast<int>(lParam);
    if (nTab < 0 || nTab >= m_tabs.GetTabCount())
        return 0;
    s_byLastTab = static_cast<uint8_t>(nTab);
    m_tabs.m_nSelectedTab = nTab;
    if (nTab < SYSTEM_TABS) {
        // A click on the system tab already shown keeps the current page. A custom tab, in the
        // other branch, reloads and returns to page 1 even when it was already selected.
        if (nTab != m_byKind) {
            m_tip.ShowWindow(SW_HIDE);
            SelectKind(static_cast<uint8_t>(nTab));
        }
    } else {
        m_byKind = KIND_CUSTOM;
        m_byGroup = static_cast<uint8_t>(nTab - 2);
        s_byLastKind = m_byKind;
        s_byLastGroup = m_byGroup;
        m_nPage = 1;
        LoadPageFaces();
    }
    UpdatePageText();
    return 0;
}

LRESULT CShowFaceDlg::OnPictureNotice(WPARAM, LPARAM)
{
    return 0;
}

// All sizes follow kind 0's face size, whatever kind is shown. A cell is the face plus 5 pixels,
// so 15 columns take 15 × facewidth + 75, and the width adds 4 pixels on each side. In height, 7
// rows add 35 to the faces, the part above the grid 27, and 26 remain below it for the button row.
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
        // Only kind 0 appends own faces, those of group 0. Positions below m_nSysCount are system
        // faces and the rest own faces, a split that loading, hovering and picking all rely on.
        m_nTotal = m_nSysCount + (m_byKind == 0 ? CountOwnFaces(pOwn, 0) : 0);
    }
    // Rounds up: 105 faces make 1 page, 106 make 2, and an empty view has 0 pages.
    m_nPageCount = (m_nTotal + PAGE_CELLS - 1) / PAGE_CELLS;
}

// Also works without a window: the reload then does nothing, but the process-wide values are set
// and OnInitDialog opens on them.
void CShowFaceDlg::SelectKind(uint8_t byKind)
{
    s_byLastKind = m_byKind = byKind;
    s_byLastGroup = m_byGroup = 0;
    s_byLastTab = byKind;
    if (m_tabs.m_hWnd) {
        m_tabs.m_nSelectedTab = byKind;
        m_tabs.Invalidate();
    }
    m_nPage = 1;
    LoadPageFaces();
}

void CShowFaceDlg::SelectFaceGroup(uint8_t byGroup)
{
    m_byGroup = byGroup;
    m_byKind = byGroup == 0 ? 0 : static_cast<uint8_t>(KIND_CUSTOM);
    s_byLastKind = m_byKind;
    s_byLastGroup = m_byGroup;
    // Group 1 is tab 3 and group 2 tab 4, because three system tabs come first and group 0 has no
    // tab of its own.
    s_byLastTab = static_cast<uint8_t>(byGroup == 0 ? 0 : byGroup + 2);
    if (m_tabs.m_hWnd && s_byLastTab < m_tabs.GetTabCount()) {
        m_tabs.m_nSelectedTab = s_byLastTab;
        m_tabs.Invalidate();
    }
    LoadPageFaces();
}

// Frees the pictures the cells own and resets every cell. A reset cell has entry 0, which is also
// a valid own-face index, so entry may be read only for a cell known to hold a face.
void CShowFaceDlg::ReleaseFaces()
{
    for (stFaceCell& cell : m_cells) {
        if (cell.pImage && !cell.bStored) {
            cell.pImage->Unload();
            cell.pImage->Release();
        }
        cell = stFaceCell{};
    }
}

IWyImageObject* CShowFaceDlg::StoredImage(UINT nResource)
{
    const auto it = m_storedImages.find(nResource);
    if (it != m_storedImages.end())
        return it->second;
    IWyImageObject* pImage = g_wyImageDll.CreateImageObj ? g_wyImageDll.CreateImageObj() : nullptr;
    if (!pImage)
        return nullptr;
    // The result of the load is not looked at, and the object is stored either way. OnPaint skips
    // pictures that are empty.
    pImage->LoadResource(GetFaceLibrary(), nResource, "GIF", 0);
    m_storedImages[nResource] = pImage;
    return pImage;
}

// Creates the cell's own picture object on first use. bStored stays false, which is what makes
// ReleaseFaces free it.
IWyImageObject* CShowFaceDlg::CellImage(int nCell)
{
    stFaceCell& cell = m_cells[nCell];
    if (!cell.pImage && g_wyImageDll.CreateImageObj)
        cell.pImage = g_wyImageDll.CreateImageObj();
    return cell.pImage;
}

// The order matters: old pictures go first, then the tabs are rebuilt, which may change kind and
// group, and only then are the faces counted and the page's range worked out.
BOOL CShowFaceDlg::LoadPageFaces()
{
    if (!m_hWnd)
        return FALSE;
    ReleaseFaces();
    // Tabs first: a group that went takes the view to the tab before it.
    RebuildTabs();
    CountFaces();
    const int nStart = (m_nPage - 1) * PAGE_CELLS;
    const int nEnd = std::min(m_nTotal, m_nPage * PAGE_CELLS);
    // A page past the end of the view, possible because some callers keep the page number, gives a
    // negative range, which becomes 0 used cells.
    m_nCellsUsed = std::max(0, nEnd - nStart);
    bool bDone = true;
    if (m_byKind == KIND_CUSTOM) {
        bDone = LoadCustomCells(0, nStart, nEnd - nStart, m_byGroup);
    } else {
        LoadSystemCells(nStart, std::min(nEnd, m_nSysCount));
        // With 100 system and 20 own faces, page 1 covers positions 0 to 104: own faces start at
        // cell 100 with none skipped. Page 2 covers 105 to 119: they start at cell 0, and the
        // first 5, already shown on page 1, are skipped.
        if (m_byKind == 0 && nEnd > m_nSysCount)
            bDone = LoadCustomCells(std::max(0, m_nSysCount - nStart), std::max(0, nStart - m_nSysCount), nEnd - nStart, 0);
    }
    // When bDone is false a nested call has already loaded and announced the page, and the range
    // computed here no longer fits the list.
    if (bDone) {
        // The hovered cell holds another face now: the next move over it
        // previews that one.
        if (m_nHoverCell >= 0)
            HoverOff();
        UpdatePageText();
        InvalidateRect(CRect(GRID_LEFT, GRID_TOP, m_nWidth + 4, m_nHeight - 21), FALSE);
    }
    return TRUE;
}

// Looks the position up in the account's face map for this kind. Although the method is const, it
// writes to that map: an entry outside the kind's range is replaced by the default for its
// position, so later calls find it valid.
int32_t CShowFaceDlg::SystemFaceAt(int nPosition) const
{
    const stAnimationFaceGroup& kind = FaceGroup(m_byKind);
    const int32_t nRepaired = m_byKind == 0 ? nPosition : nPosition + kind.base;
    CMainCharBase* pOwn = GetHistoryMainChar();
    // Without an account, or past the end of the map, there is no entry to read, and the face is
    // taken from the position alone.
    if (!pOwn || nPosition >= FACEMAP_SIZE)
        return nRepaired;
    int32_t& nFace = pOwn->GetFaceMap(m_byKind)[nPosition];
    if (nFace < kind.base || nFace >= kind.base + kind.num)
        nFace = nRepaired;
    return nFace;
}

void CShowFaceDlg::LoadSystemCells(int nStart, int nEnd)
{
    // The resource number is the face number plus this base, so face 5 of kind 0 uses resource
    // 1305.
    const UINT nResourceBase = m_byKind == 1 ? 1000 : 1300;
    for (int p = nStart; p < nEnd; ++p) {
        stFaceCell& cell = m_cells[p - nStart];
        cell.entry = p;
        cell.pImage = StoredImage(static_cast<UINT>(SystemFaceAt(p)) + nResourceBase);
        // Marks the picture as owned by m_storedImages; otherwise ReleaseFaces would free it while
        // the map still points to it.
        cell.bStored = true;
    }
}

// nSkip counts faces of the group on earlier pages, and nEnd is the cell to stop before, not a
// position in the view. The cell's entry becomes the index in the whole own-face list, which the
// edit commands and the preview need.
bool CShowFaceDlg::LoadCustomCells(int nFirstCell, int nSkip, int nEnd, uint8_t byGroup)
{
    CMainCharBase* pOwn = m_bAllowCustom ? GetHistoryMainChar() : nullptr;
    if (!pOwn)
        return true;
    int nCell = nFirstCell;
    for (size_t i = 0; i < pOwn->GetUserFaceCount() && nCell < nEnd; ++i) {
        // nSkip goes down only for faces of the wanted group, because the group test comes first
        // and ends the condition for the others.
        if (pOwn->m_userFace.faces[i].group != byGroup || nSkip-- > 0)
            continue;
        const std::wstring path = OwnFacePath(*pOwn, i);
        if (path.empty() || ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            pOwn->DeleteUserFace(i);
            // Deleting changes the list this loop is walking, so the whole page is loaded anew and
            // the loop is left at once.
            LoadPageFaces();
            return false;
        }
        m_cells[nCell].entry = static_cast<int32_t>(i);
        if (IWyImageObject* pImage = CellImage(nCell))
            LoadFacePictureFile(pImage, path);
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
    // Cells are numbered from 1, row by row: the third column of the second row is 3 + 15 = 18.
    // With 110 faces, page 2 holds a face in cells 1 to 5, since 110 >= 105 + 5; cell 6 is still
    // returned, but with the flag false.
    const int nCell = nColumn + COLUMNS * nRow;
    *pbHolds = m_nTotal >= (m_nPage - 1) * PAGE_CELLS + nCell;
    return nCell;
}

CRect CShowFaceDlg::FaceRect(int nCell) const
{
    const stAnimationFaceGroup& kind0 = FaceGroup(0);
    // Centres the face in its cell; the 5 spare pixels leave 2 before it. Cell 16 is column 1, row
    // 1.
    const int nLeft = GRID_LEFT + (nCell % COLUMNS) * m_nCellWidth + (m_nCellWidth - kind0.facewidth) / 2;
    const int nTop = GRID_TOP + (nCell / COLUMNS) * m_nRowHeight + (m_nRowHeight - kind0.faceheight) / 2;
    return CRect(nLeft, nTop, nLeft + kind0.facewidth, nTop + kind0.faceheight);
}

void CShowFaceDlg::InvalidateCell(int nCell)
{
    if (nCell < 1)
        return;
    const CRect rcFace = FaceRect(nCell - 1);
    // One pixel larger on each side than the hover frame OnPaint draws, so an old frame is wiped
    // completely.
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
    // No window at all counts as a foreign one, so the picker hides.
    const HWND hOther = pOther ? pOther->m_hWnd : nullptr;
    if (hOther && (hOther == m_hWnd || ::GetWindow(hOther, GW_OWNER) == m_hWnd))
        return;
    ShowWindow(SW_HIDE);
}

void CShowFaceDlg::OnMouseMove(UINT, CPoint point)
{
    bool bHolds = false;
    const int nCell = HitTest(point, &bHolds);
    if (nCell < 0) {
        if (m_nHoverCell < 0)
            return;
        const int nOld = m_nHoverCell;
        HoverOff();
        InvalidateCell(nOld);
        return;
    }
    // Moves inside one cell end here; otherwise each mouse message would reload the preview and
    // restart its animation.
    if (nCell == m_nHoverCell && bHolds == m_bHover)
        return;
    InvalidateCell(m_nHoverCell);
    m_nHoverCell = nCell;
    m_bHover = bHolds;
    InvalidateCell(m_nHoverCell);
    // Columns 1 to 3 send the preview to the right edge and columns 13 to 15 to the left. In
    // between it stays where it is, so it does not jump about while the cursor crosses the middle.
    const int nColumn = (nCell - 1) % COLUMNS + 1;
    if (nColumn < 4)
        m_bPreviewLeft = false;
    else if (nColumn > 12)
        m_bPreviewLeft = true;
    ShowPreview();
    ShowFaceTips(point.x, point.y);
}

// Clears the state first, because ShowPreview and ShowFaceTips hide themselves when they find
// m_bHover false. It does not repaint the cell: a caller that needs that must save the old cell
// number beforehand.
void CShowFaceDlg::HoverOff()
{
    m_bHover = false;
    m_nHoverCell = -1;
    ShowPreview();
    ShowFaceTips(0, 0);
}

// The picker learns of a cursor that left it only here: the mouse messages
// stop at its edge.
void CShowFaceDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_HOVER) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    if (!m_bHover && !m_previewFrame.IsWindowVisible() && !m_tip.IsWindowVisible())
        return;
    // The tabs and the word buttons are windows of their own: a cursor that
    // went onto them from the grid ends the hover here too.
    CPoint ptClient = pt;
    ScreenToClient(&ptClient);
    bool bHolds = false;
    if (rcWindow.PtInRect(pt) && HitTest(ptClient, &bHolds) >= 0)
        return;
    const int nOld = m_nHoverCell;
    HoverOff();
    InvalidateCell(nOld);
}

// Turns the hovered cell into a position in the view, so cell 3 on page 2 is 105 + 3 - 1 = 107.
// The kind test has to come before entry is used, as entry holds a position for a system face and
// a list index for an own one.
int CShowFaceDlg::HoveredOwnFace() const
{
    if (!m_bHover || m_nHoverCell < 1)
        return -1;
    const int nPosition = (m_nPage - 1) * PAGE_CELLS + m_nHoverCell - 1;
    if (m_byKind != KIND_CUSTOM && nPosition < m_nSysCount)
        return -1;
    const CMainCharBase* pOwn = GetHistoryMainChar();
    const int32_t nIndex = m_cells[m_nHoverCell - 1].entry;
    // The list may have become shorter since the page was loaded, so the index is checked against
    // the current count.
    if (!pOwn || nIndex < 0 || static_cast<size_t>(nIndex) >= pOwn->GetUserFaceCount())
        return -1;
    return nIndex;
}

int32_t CShowFaceDlg::HoveredSystemFace() const
{
    if (!m_bHover || m_nHoverCell < 1)
        return -1;
    const int nPosition = (m_nPage - 1) * PAGE_CELLS + m_nHoverCell - 1;
    if (m_byKind == KIND_CUSTOM || nPosition >= m_nSysCount)
        return -1;
    return SystemFaceAt(nPosition);
}

// Prefers the system face and tries the own face only if there is none. An index from
// HoveredOwnFace implies an account, so the pointer needs no further check.
void CShowFaceDlg::LoadPreview()
{
    const int32_t nFace = HoveredSystemFace();
    if (nFace >= 0) {
        m_preview.LoadFromResource(GetFaceLibrary(), static_cast<UINT>(ConvertFaceID(static_cast<uint32_t>(nFace))));
        return;
    }
    const int nOwn = HoveredOwnFace();
    if (nOwn >= 0)
        m_preview.Load(OwnFacePath(*GetHistoryMainChar(), static_cast<size_t>(nOwn)).c_str());
}

void CShowFaceDlg::ShowPreview()
{
    if (!m_previewFrame.m_hWnd)
        return;
    // The old place is noted before the frame moves or hides, because the grid under it has to be
    // painted again.
    CRect rcOld;
    m_previewFrame.GetWindowRect(&rcOld);
    ScreenToClient(&rcOld);
    m_preview.Stop();
    m_preview.UnLoad();
    if (!m_bHover || (HoveredSystemFace() < 0 && HoveredOwnFace() < 0)) {
        m_previewFrame.ShowWindow(SW_HIDE);
        InvalidateRect(&rcOld, FALSE);
        return;
    }
    LoadPreview();
    m_preview.ClearBackground();
    // At most 76 pixels in an 80-pixel frame, which leaves room for the border OnPaint draws. A 76
    // × 38 picture is centred at 40 - 38 = 2 and 40 - 19 = 21.
    const CSize size = FitInto(m_preview.m_sizePicture, PREVIEW_PICTURE);
    CRect rcClient;
    GetClientRect(&rcClient);
    const int x = m_bPreviewLeft ? 4 : rcClient.Width() - 83;
    m_previewFrame.SetWindowPos(nullptr, x, GRID_TOP, PREVIEW_SIZE, PREVIEW_SIZE, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_preview.SetWindowPos(nullptr, PREVIEW_SIZE / 2 - size.cx / 2, PREVIEW_SIZE / 2 - size.cy / 2, size.cx, size.cy,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    m_preview.Draw();
    InvalidateRect(&rcOld, FALSE);
    InvalidateRect(CRect(x, GRID_TOP, x + PREVIEW_SIZE, GRID_TOP + PREVIEW_SIZE), FALSE);
}

std::wstring CShowFaceDlg::FaceTipText() const
{
    const int32_t nFace = HoveredSystemFace();
    if (nFace >= 0) {
        const CAnimationFaceHelp* pTable = CAnimationFaceHelp::GetSingleton();
        wchar_t joined[33] = {};
        if (!pTable || !JoinFaceTexts(*pTable, joined, nFace))
            return L"";
        // The name is the text before the shortcut line.
        const std::wstring text = joined;
        // The search starts at index 1 so that a leading slash does not count. The character just
        // before the second slash is dropped too: with that slash at index 4, the first 3
        // characters remain.
        const size_t nSlash = text.size() > 1 ? text.find(L'/', 1) : std::wstring::npos;
        return nSlash == std::wstring::npos ? L"" : text.substr(0, nSlash - 1);
    }
    const int nOwn = HoveredOwnFace();
    if (nOwn < 0)
        return L"";
    const stUserFace& face = GetHistoryMainChar()->m_userFace.faces[nOwn];
    return FromCodePageField(face.szShortcut, sizeof(face.szShortcut), CP_OEMCP);
}

void CShowFaceDlg::ShowFaceTips(int x, int y)
{
    if (!m_tip.m_hWnd)
        return;
    const std::wstring text = m_bHover && y < m_nHeight - 20 ? FaceTipText() : L"";
    if (text.empty()) {
        m_tip.ShowWindow(SW_HIDE);
        return;
    }
    m_tip.SetWindowText(text.c_str());
    CRect rcTip;
    m_tip.GetWindowRect(&rcTip);
    const int cx = TextWidth(*this, text);
    const int cy = rcTip.Height();
    // The tip normally stands 10 pixels right of and below the cursor and flips to the other side
    // near an edge. In a 500-pixel-wide picker a 60-pixel text flips from x = 430 on, and its left
    // edge is then 370.
    const int nLeft = x + 10 >= m_nWidth - cx ? x - cx : x + 10;
    const int nTop = y + 10 >= m_nHeight - cy ? y - cy : y + 10;
    ::SetWindowPos(m_tip.m_hWnd, HWND_TOP, nLeft, nTop, cx + 10, cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_tip.Invalidate();
}

void CShowFaceDlg::OnLButtonUp(UINT, CPoint point)
{
    // Refreshes the hover state from the click point, so the pick does not depend on an earlier
    // mouse move.
    OnMouseMove(0, point);
    if (m_bHover)
        PickFace(::GetKeyState(VK_CONTROL) < 0);
}

// Expects a hovered cell that holds a face. A failed lookup returns with the picker still open; a
// null target skips the insertion, but the picker still closes.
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
        const int nOwn = HoveredOwnFace();
        if (nOwn < 0)
            return;
        if (m_pTarget)
            m_pTarget->InsertPickedPicture(OwnFacePath(*GetHistoryMainChar(), static_cast<size_t>(nOwn)));
    }
    if (!bKeepOpen) {
        // Ends the hover before hiding, so the picker does not come back with an old preview or
        // tip.
        HoverOff();
        ShowWindow(SW_HIDE);
    }
}

void CShowFaceDlg::OnRButtonDown(UINT, CPoint point)
{
    if (!m_bAllowCustom)
        return;
    m_preview.Stop();
    m_previewFrame.ShowWindow(SW_HIDE);
    bool bHolds = false;
    // The menu commands find their face through the hover state, so it is set from the click point
    // before the menu is built.
    m_nHoverCell = HitTest(point, &bHolds);
    m_bHover = bHolds;
    Invalidate(FALSE);
    if (!m_bHover || !GetHistoryMainChar())
        return;
    CSkinMenu menu;
    BuildFaceMenu(menu);
    CPoint pt;
    ::GetCursorPos(&pt);
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

// Builds the menu in plain CMenu objects and copies it into the skinned one. The popup is wrapped
// in a frame menu, which is why the caller shows GetSubMenu(0).
void CShowFaceDlg::BuildFaceMenu(CSkinMenu& menu)
{
    const CMainCharBase* pOwn = GetHistoryMainChar();
    const size_t nGroups = GroupCount(pOwn);
    CMenu moveTo;
    moveTo.CreatePopupMenu();
    if (nGroups == 1) {
        moveTo.AppendMenu(MF_STRING, ID_MOVE_FACE, L"无");
    } else {
        // The group shown last, in any picker, is where the face already is.
        for (size_t g = 0; g < nGroups; ++g) {
            if (g == s_byLastGroup)
                continue;
            // A group above 0 means GroupCount was more than 1, which requires an account, so pOwn
            // is not null here.
            const std::wstring name = g == 0 ? std::wstring(L"默认") : GroupName(*pOwn, g);
            moveTo.AppendMenu(MF_STRING, ID_MOVE_FACE + g, name.c_str());
        }
    }
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, ID_MODIFY_FACE, L"修改");
    popup.AppendMenu(MF_STRING, ID_DELETE_FACE, L"删除");
    popup.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCWSTR>(nullptr));
    // Detach hands the submenu over to its new parent. Without it the moveTo object would destroy
    // the menu at the end of the function while the parent still refers to it.
    popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(moveTo.Detach()), L"移动至");
    CMenu frame;
    frame.CreateMenu();
    frame.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), L"");
    menu.CopyMenu(&frame);
    if (nGroups == 1)
        menu.EnableItem(ID_MOVE_FACE, true);
    // The items below belong to own faces. On a system face the handlers of these commands return
    // without a change as well.
    if (HoveredOwnFace() >= 0)
        return;
    menu.EnableItem(ID_MODIFY_FACE, true);
    menu.EnableItem(ID_DELETE_FACE, true);
    for (size_t g = 0; g < nGroups; ++g)
        menu.EnableItem(static_cast<UINT>(ID_MOVE_FACE + g), true);
}

void CShowFaceDlg::OnModifyFace()
{
    const int nOwn = HoveredOwnFace();
    if (m_nHoverCell < 1 || nOwn < 0)
        return;
    CModifyUserDefFaceDlg dialog(this, static_cast<uint16_t>(nOwn));
    dialog.DoModal();
    // Reloads whatever the dialog's outcome was, since the cells keep pictures and list indices
    // from before it opened.
    LoadPageFaces();
}

void CShowFaceDlg::OnDeleteFace()
{
    const int nOwn = HoveredOwnFace();
    if (m_nHoverCell < 1 || nOwn < 0)
        return;
    GetHistoryMainChar()->DeleteUserFace(static_cast<size_t>(nOwn));
    LoadPageFaces();
}

void CShowFaceDlg::OnMoveFace(UINT nID)
{
    const int nOwn = HoveredOwnFace();
    if (m_nHoverCell < 1 || nOwn < 0)
        return;
    // The new group is stored at once, as every other change of the own
    // faces is: a program that ends without logging out keeps it.
    if (GetHistoryMainChar()->MoveUserFace(static_cast<size_t>(nOwn), static_cast<uint8_t>(nID - ID_MOVE_FACE)))
        SaveFaceInfoToLocalDB(FACEINFO_USERFACE);
    LoadPageFaces();
}

void CShowFaceDlg::OnFaceManager()
{
    ShowFaceMgrDlg();
}

void CShowFaceDlg::OnAddUserDefFace()
{
    CAddUserDefFaceDlg dialog(this, CAddUserDefFaceDlg::MODE_CHAT);
    // m_byGroup is 0 in every system view, so a face added from there starts out in the default
    // group.
    dialog.m_byGroup = m_byGroup;
    dialog.DoModal();
    dialog.ShowResult(this);
    if (dialog.GetResult() == CAddUserDefFaceDlg::RESULT_ADDED)
        UpdatePageText();
}

void CShowFaceDlg::OnPrevPage()
{
    // Wraps from the first page to the last; an empty view has 0 pages and stays on page 1.
    m_nPage = m_nPage > 1 ? m_nPage - 1 : std::max(m_nPageCount, 1);
    LoadPageFaces();
}

void CShowFaceDlg::OnNextPage()
{
    // Wraps to page 1 from the last page, and also from a page number beyond it.
    m_nPage = m_nPage < m_nPageCount ? m_nPage + 1 : 1;
    LoadPageFaces();
}

// Reports the background as erased, because OnPaint covers the whole client area from a bitmap and
// a separate erase would only flicker.
BOOL CShowFaceDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// Draws everything into a memory bitmap and copies it in one step. The layers go from back to
// front: background, top band, border, grid, hover frame, faces.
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
    mem.FillSolidRect(&rcClient, CFreeUIHelper::ColorizeColor(kBack));
    if (m_bmpTopColorized.GetSafeHandle())
        CFreeUIHelper::StretchImage(&m_bmpTopColorized, &mem, 1, 1, rcClient.Width() - 1, 1 + TAB_HEIGHT + 1);
    CBrush border(CFreeUIHelper::ColorizeColor(kBorder)), line(kGridLine);
    mem.FrameRect(&rcClient, &border);
    CRect rcGrid(GRID_LEFT, GRID_TOP, GRID_LEFT + COLUMNS * m_nCellWidth, GRID_TOP + ROWS * m_nRowHeight);
    mem.FillSolidRect(&rcGrid, RGB(255, 255, 255));
    mem.FrameRect(&rcGrid, &line);
    for (int c = 1; c < COLUMNS; ++c)
        mem.FillSolidRect(GRID_LEFT + c * m_nCellWidth, GRID_TOP, 1, rcGrid.Height(), kGridLine);
    for (int r = 1; r < ROWS; ++r)
        mem.FillSolidRect(GRID_LEFT, GRID_TOP + r * m_nRowHeight, rcGrid.Width(), 1, kGridLine);
    CBrush hover(CFreeUIHelper::ColorizeColor(kHoverFrame));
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
    // The bitmap is taken out of the DC before both are destroyed, as GDI does not delete a bitmap
    // that is still selected.
    mem.SelectObject(pOld);
    // The preview's white ground and border are painted after the copy, which would otherwise
    // cover them.
    if (m_previewFrame.m_hWnd && m_previewFrame.IsWindowVisible()) {
        CRect rcFrame;
        m_previewFrame.GetWindowRect(&rcFrame);
        ScreenToClient(&rcFrame);
        dc.FillSolidRect(&rcFrame, RGB(255, 255, 255));
        dc.FrameRect(&rcFrame, &hover);
    }
}
