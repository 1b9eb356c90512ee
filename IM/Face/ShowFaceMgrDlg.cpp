/*
 * Runs the face manager, a single modeless window with a toolbar, a row of tabs, a grid of faces
 * and six hot-key slots along the bottom. Tabs 0 to 2 show built-in kinds and tab 3 + g shows the
 * user's own group g; the tab choice drives the grid, and the toolbar commands act on what the
 * grid shows. The lasting data sits in the main character object: the slots are a working copy of
 * its m_quickFace, filled by LoadHotKeyFaces and written back by StoreSlots or SetHotKeyFace.
 * Import and export run in a progress dialog held by m_pWork, which reports back by window
 * message. The window deletes itself in PostNcDestroy, so code must not touch the object after
 * DestroyWindow.
 */
#include "IM/Face/ShowFaceMgrDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinMenu.h"
#include "IM/Face/AddUserDefFaceDlg.h"
#include "IM/Face/AddUserDefFaceGrpDlg.h"
#include "IM/Face/FaceDialogs.h"
#include "IM/Face/FaceLibrary.h"
#include "IM/Face/FacePickerHosts.h"
#include "IM/Face/InportOrExportFaceDlg.h"
#include "IM/Face/ModifyFaceGrpNameDlg.h"
#include "IM/Face/ModifyUserDefFaceDlg.h"
#include "IM/Face/ShowFaceDlg.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/DataList/AnimationFaceHelp.h"
#include "WySystem/Log.h"

#include <shlobj.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CShowFaceMgrDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CShowFaceMgrDlg, CSkinDialog)
    ON_COMMAND(ID_ADD, OnAddFace)
    ON_COMMAND(ID_DELETE, OnDeleteFaceCmd)
    ON_COMMAND(ID_MODIFY, OnModifyFaceCmd)
    ON_COMMAND(ID_INPORT, OnInportFace)
    ON_COMMAND(ID_EXPORT, OnExportFace)
    ON_COMMAND(ID_GROUPS, OnGroupManage)
    ON_COMMAND(ID_ADD_GROUP, OnAddGroup)
    ON_COMMAND(ID_MODIFY_GROUP, OnModifyGroup)
    ON_COMMAND(ID_DELETE_GROUP, OnDeleteGroup)
    ON_COMMAND(ID_RESTORE, OnRestoreDefault)
    ON_MESSAGE(WM_SKINTAB_CLICKED, OnTabChanged)
    ON_MESSAGE(CFaceMgrCenterWnd::WM_FACE_DROPPED, OnFaceDropped)
    ON_MESSAGE(WM_INPORT_DONE, OnInportFinished)
    ON_MESSAGE(WM_INPORT_STOPPED, OnInportStopped)
    ON_MESSAGE(WM_EXPORT_DONE, OnExportFinished)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const COLORREF kSeparator = RGB(220, 220, 250);
const COLORREF kSlotBlue = RGB(0, 151, 210);
// Labels and keys run in parallel by slot index, so both arrays must change together: index 3 is
// drawn as Alt+Q here and stored as 'Q' below.
const wchar_t* const kSlotLabels[] = {L"Alt+1", L"Alt+2", L"Alt+3", L"Alt+Q", L"Alt+W", L"Alt+E"};
const uint16_t kSlotKeys[] = {'1', '2', '3', 'Q', 'W', 'E'};

// The one live manager. ShowFaceMgrDlg sets it; PostNcDestroy or the destructor clears it, so a
// null pointer means a new window has to be created.
CShowFaceMgrDlg* s_pInstance = nullptr;

// Measures with the same font the tabs are sized for. When g_pDefaultFont is null, the font
// already in the device context is used and nothing has to be restored.
int TextWidth(CWnd& wnd, const std::wstring& text)
{
    CClientDC dc(&wnd);
    CFont* pOld = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    const int cx = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
    // The old font must go back in before the local device context is released at the end of the
    // function.
    if (pOld)
        dc.SelectObject(pOld);
    return cx;
}

// The visual styles would draw the bar over its skin; absent on old
// systems.
void PlainTheme(HWND hWnd)
{
    HMODULE hTheme = ::LoadLibraryW(L"uxtheme.dll");
    if (!hTheme)
        return;
    typedef HRESULT(WINAPI * SetWindowThemeFn)(HWND, LPCWSTR, LPCWSTR);
    if (auto pfn = reinterpret_cast<SetWindowThemeFn>(reinterpret_cast<void*>(::GetProcAddress(hTheme, "SetWindowTheme"))))
        pfn(hWnd, L"", L"");
    ::FreeLibrary(hTheme);
}

// Returns true only when the user picked an item that has a file system path. On cancel neither
// output is written, so the caller must set *pbNoPath to false beforehand; on an item without a
// path it becomes true, which lets the caller tell the two failures apart.
bool BrowseFolder(CWnd* pOwner, const wchar_t* pszTitle, std::wstring& folder, bool* pbNoPath)
{
    BROWSEINFOW info = {};
    info.hwndOwner = pOwner ? pOwner->m_hWnd : nullptr;
    info.lpszTitle = pszTitle;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS | BIF_VALIDATE | BIF_NEWDIALOGSTYLE;
    LPITEMIDLIST pItem = ::SHBrowseForFolderW(&info);
    if (!pItem)
        return false;
    // SHGetPathFromIDListW takes no length and expects room for MAX_PATH characters.
    wchar_t path[MAX_PATH] = {};
    const bool bPath = ::SHGetPathFromIDListW(pItem, path) != FALSE;
    ::CoTaskMemFree(pItem);
    *pbNoPath = !bPath;
    folder = path;
    return bPath;
}
} // namespace

// Joins the common dialog manager, if there is one, and the destructor leaves it again; the two
// calls must stay paired or the manager would keep a pointer to a deleted dialog.
CShowFaceMgrDlg::CShowFaceMgrDlg() : CSkinDialog(IDD, nullptr, ExitButton)
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->AddDialog(this);
    // PickFolder calls the folder browser through this member, so another picker can be put in its
    // place as long as it keeps BrowseFolder's contract for the return value and *pbNoPath.
    m_pickFolder = [this](const wchar_t* pszTitle, std::wstring& folder, bool* pbNoPath) {
        return BrowseFolder(this, pszTitle, folder, pbNoPath);
    };
}

CShowFaceMgrDlg::~CShowFaceMgrDlg()
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->RemoveDialog(this);
    m_pWork.reset();
    // Covers deletion without PostNcDestroy, as when creation fails in ShowFaceMgrDlg. The
    // comparison keeps an object that is not the current instance from clearing the pointer.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CShowFaceMgrDlg* CShowFaceMgrDlg::GetInstance()
{
    return s_pInstance;
}

// Creates the window on first use and otherwise brings the existing one forward, so there is one
// manager at a time.
void ShowFaceMgrDlg()
{
    if (!s_pInstance) {
        s_pInstance = new CShowFaceMgrDlg;
        if (!s_pInstance->Create(CShowFaceMgrDlg::IDD, nullptr)) {
            // The destructor resets s_pInstance, so the next call starts over with a new object.
            delete s_pInstance;
            return;
        }
    }
    s_pInstance->ShowWindow(SW_SHOWNORMAL);
    s_pInstance->SetForegroundWindow();
}

// Closes the manager from outside. The face preview is stopped and hidden first, and the slots are
// reloaded from the character instead of being stored. Does nothing when no window exists.
void CloseFaceMgrDlg()
{
    CShowFaceMgrDlg* pManager = s_pInstance;
    if (!pManager || !pManager->m_hWnd)
        return;
    pManager->m_grid.m_preview.Stop();
    if (pManager->m_grid.m_preview.m_hWnd)
        pManager->m_grid.m_preview.ShowWindow(SW_HIDE);
    pManager->LoadHotKeyFaces();
    // PostNcDestroy deletes the object during this call, so pManager is dangling afterwards.
    pManager->DestroyWindow();
}

void CShowFaceMgrDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, ID_RESTORE, m_btnRestore);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, ID_TABS, m_tabs);
}

// The order matters: tabs and toolbar are built before the grid, and Layout ignores calls until
// the grid has a window. The size messages caused by the early SetWindowPos therefore do no
// layout, and the explicit Layout at the end places everything.
BOOL CShowFaceMgrDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_nMinTrackWidth = WIDTH;
    m_nMinTrackHeight = HEIGHT;
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    LoadSkinPos();
    InitToolBar();
    InitTabs();
    LoadHotKeyFaces();
    // The buttons' transparent colour starts as RGB(250, 0, 0) and has to follow the skin tint. If
    // no tinted key can be looked up, tinting the plain colour supplies one.
    COLORREF crKey = RGB(250, 0, 0);
    if (!CFreeUIHelper::GetColorizedKeyColor(crKey, crKey))
        crKey = CFreeUIHelper::ColorizeColor(RGB(250, 0, 0));
    m_btnRestore.SetTextPos(6, 5);
    m_btnOK.SetTextPos(20, 5);
    m_btnCancel.SetTextPos(20, 5);
    for (CFreeUIButton* pButton : {&m_btnRestore, &m_btnOK, &m_btnCancel})
        pButton->SetTransparentColor(crKey, TRUE);
    // The bitmap object now owns this handle. It stays untinted, as the source from which
    // OnDrawClient makes a coloured copy.
    m_bmpFiller.Attach(AfxLoadScreenBitmap(g_AppResources.hPanelset, MAKEINTRESOURCEW(184)));
    // The first built-in kind sets the size at which faces are drawn in the hot-key slots.
    if (const stAnimationFaceGroup* pKind = BuiltInFaceKind(0)) {
        m_nFaceWidth = pKind->facewidth;
        m_nFaceHeight = pKind->faceheight;
    } else {
        appAssertReleaseReport("panimaFaceHelp", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    }
    // The 10 by 10 rectangle is only a starting size; Layout gives the grid its real place.
    m_grid.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), this, ID_GRID);
    m_grid.ShowFaces(0, 0, false);
    LoadSkinImage();
    SetCaptionText(L"表情管理器");
    CRect rc;
    GetClientRect(&rc);
    Layout(rc.Width(), rc.Height());
    return TRUE;
}

void CShowFaceMgrDlg::InitToolBar()
{
    m_toolBar.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_LIST | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN,
                     CRect(0, 0, 100, TOOLBAR_HEIGHT), this, ID_TOOLBAR);
    PlainTheme(m_toolBar.m_hWnd);
    m_toolBar.SetIndent(3);
    m_toolBar.LoadSkin(g_AppResources.hVeneer);
    m_toolBar.m_crTextSrc = RGB(0, 0, 0);
    m_toolBar.m_crBarBackSrc = RGB(188, 231, 236);
    m_toolBar.m_crText = CFreeUIHelper::ColorizeColor(RGB(0, 0, 0));
    m_toolBar.m_crBarBack = CFreeUIHelper::ColorizeColor(RGB(188, 231, 236));
    // Image index and button index must agree: the loop adds one icon per button in table order,
    // and button i asks for image i.
    m_images.Create(24, 24, ILC_COLOR32 | ILC_MASK, 7, 2);
    // One row per button, in display order. A new row also needs the array size, the loop bound
    // and the AddButtons count raised from 6.
    struct stTool {
        const wchar_t* pszText;
        UINT nID;
        UINT nIcon;
    } static const kTools[] = {
        {L"添加", ID_ADD, 420}, {L"删除", ID_DELETE, 421}, {L"修改", ID_MODIFY, 422},
        {L"导入", ID_INPORT, 423}, {L"导出", ID_EXPORT, 424}, {L"分组管理", ID_GROUPS, 427},
    };
    TBBUTTON buttons[6] = {};
    for (int i = 0; i < 6; ++i) {
        CFreeUIHelper::AddImageListIcon(g_AppResources.hPixbank, &m_images, kTools[i].nIcon);
        buttons[i].iBitmap = i;
        buttons[i].idCommand = static_cast<int>(kTools[i].nID);
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
        buttons[i].iString = reinterpret_cast<INT_PTR>(kTools[i].pszText);
    }
    // The toolbar has to know the structure size before buttons are added.
    m_toolBar.SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // With a list-style toolbar this extended style shows text beside the icon only for buttons
    // that carry BTNS_SHOWTEXT.
    m_toolBar.SetExtendedStyle(TBSTYLE_EX_MIXEDBUTTONS);
    m_toolBar.SetImageList(&m_images);
    m_toolBar.AddButtons(6, buttons);
}

// Rebuilds the whole tab row from three fixed names plus the user's groups, and selects tab 0 as a
// side effect. Callers that want to keep the selection must save it first, as RefreshTabs does.
// Without a main character the old tabs stay.
void CShowFaceMgrDlg::InitTabs()
{
    const CMainCharBase* pOwn = GetHistoryMainChar();
    if (!pOwn)
        return;
    std::vector<std::wstring> texts = {L"默认", L"Vorna", L"特色"};
    // At least one own group is shown, even when the count is zero, so tab 3 is present.
    const size_t nGroups = std::max<size_t>(1, pOwn->GetUserFaceGroupCount());
    for (size_t g = 0; g < nGroups; ++g) {
        const stUserFaceGroup& group = pOwn->m_userFaceGroup.groups[g];
        std::wstring name = FromCodePageField(group.szName, sizeof(group.szName), CP_OEMCP);
        // A first group still named like the first built-in tab would put the same title on two
        // tabs, so it is shown under another name. The stored name is not changed.
        if (g == 0 && name == L"默认")
            name = L"自定义";
        texts.push_back(name);
    }
    m_tabTexts = texts;
    m_tabs.SetTabCount(static_cast<int>(texts.size()));
    int x = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Text width plus 20 pixels of padding: a 40-pixel name gives a 60-pixel tab. Only own
        // groups, from index 3, are capped at TAB_MAX_WIDTH, since their names come from the user.
        int cx = TextWidth(*this, texts[i]) + 20;
        if (i >= 3)
            cx = std::min(cx, static_cast<int>(TAB_MAX_WIDTH));
        m_tabs.SetText(static_cast<int>(i), texts[i].c_str());
        m_tabs.SetRect(static_cast<int>(i), CRect(x, 0, x + cx, TAB_HEIGHT));
        m_tabs.SetSkin(static_cast<int>(i), g_AppResources.hPanelset, 184, 185, 183);
        x += cx;
    }
    m_tabs.m_nSelectedTab = 0;
    // Layout reads the row's width back from the window, so the strip is sized here to the sum of
    // its tabs.
    m_tabs.SetWindowPos(nullptr, 0, 0, x, TAB_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_tabs.Invalidate();
}

// Places toolbar, tabs, grid and buttons for a client area of cx by cy. It returns early for a
// zero size, as when the window is minimised, and while the grid has no window yet.
void CShowFaceMgrDlg::Layout(int cx, int cy)
{
    if (!m_grid.m_hWnd || !cx || !cy)
        return;
    const int L = m_nLeftMargin, R = m_nRightMargin, T = m_nTopMargin;
    m_toolBar.MoveWindow(L, T, cx - R - L, TOOLBAR_HEIGHT);
    CRect rcTabs;
    m_tabs.GetWindowRect(&rcTabs);
    m_tabs.SetWindowPos(nullptr, L, T + TOOLBAR_HEIGHT, rcTabs.Width(), TAB_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
    // The strip to the right of the last tab, which OnDrawClient fills. If the tabs reach past the
    // right margin the rectangle is empty and the painting is skipped.
    m_rcFiller = CRect(L + rcTabs.Width(), T + TOOLBAR_HEIGHT, cx - R, T + TOOLBAR_HEIGHT + TAB_HEIGHT);
    m_grid.MoveWindow(L, T + 50, cx - R - L, cy - BAND - (T + 50));
    CRect rcButton;
    m_btnCancel.GetWindowRect(&rcButton);
    const int w = rcButton.Width(), h = rcButton.Height();
    const int y = cy - 5 - h;
    // Buttons are set from right to left with 25-pixel gaps. With cx 600, two buttons 70 wide and
    // a restore button 90 wide, Cancel starts at 505, OK at 410 and Restore at 295.
    int x = cx - 25 - w;
    m_btnCancel.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    x -= 25 + w;
    m_btnOK.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_btnRestore.GetWindowRect(&rcButton);
    x -= 25 + rcButton.Width();
    m_btnRestore.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate(FALSE);
}

// Gives a slot's 44-pixel square in client coordinates, anchored to the bottom edge and repeated
// every 96 pixels. Slot 2 in a client area 500 high spans x 222 to 266 and y 395 to 439. Painting,
// hit testing and invalidation share it, so they stay in agreement.
CRect CShowFaceMgrDlg::SlotRect(int nSlot) const
{
    CRect rc;
    GetClientRect(&rc);
    return CRect(30 + 96 * nSlot, rc.Height() - 105, 74 + 96 * nSlot, rc.Height() - 61);
}

void CShowFaceMgrDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    Layout(cx, cy);
}

void CShowFaceMgrDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    lpMMI->ptMinTrackSize.x = WIDTH;
    lpMMI->ptMinTrackSize.y = HEIGHT;
    // The full-screen metrics leave out the taskbar and the caption, so frame and caption sizes
    // are added back to get an outer window size.
    lpMMI->ptMaxSize.x = ::GetSystemMetrics(SM_CXFULLSCREEN) + ::GetSystemMetrics(SM_CXFIXEDFRAME);
    lpMMI->ptMaxSize.y = ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYFIXEDFRAME) + ::GetSystemMetrics(SM_CYCAPTION);
}

// Applies the current skin to window and controls. The handle checks let it run before the
// children exist, and the layout is redone because LoadSkinPos may change the margins it uses.
void CShowFaceMgrDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    for (CFreeUIButton* pButton : {&m_btnRestore, &m_btnOK, &m_btnCancel})
        LoadPushButtonImages(*pButton);
    if (m_toolBar.m_hWnd)
        m_toolBar.LoadSkin(g_AppResources.hVeneer);
    if (m_tabs.m_hWnd) {
        for (int i = 0; i < m_tabs.GetTabCount(); ++i)
            m_tabs.SetSkin(i, g_AppResources.hPanelset, 184, 185, 183);
    }
    LoadSkinPos();
    if (m_grid.m_hWnd) {
        CRect rc;
        GetClientRect(&rc);
        Layout(rc.Width(), rc.Height());
    }
}

// -- the hot-key slots ---------------------------------------------------------

void CShowFaceMgrDlg::LoadSlotImage(int nSlot)
{
    // The image object is created on first use and then reused; it stays null when the image
    // library offers no factory, and the slot is then drawn without a picture.
    stMgrHotKey& slot = m_slots[nSlot];
    if (!slot.image && g_wyImageDll.CreateImageObj)
        slot.image.reset(g_wyImageDll.CreateImageObj());
    if (!slot.image)
        return;
    // The former picture goes first, so a slot whose new value is out of range does not keep
    // showing the old face.
    slot.image->Unload();
    const CMainCharBase* pOwn = GetHistoryMainChar();
    if (slot.kind == QUICKFACE_OWN) {
        // For an own face the value is an index into the user's face list; for built-in kinds it
        // is a face ID that is converted to a resource ID below.
        if (pOwn && slot.value >= 0 && static_cast<size_t>(slot.value) < pOwn->GetUserFaceCount())
            LoadFacePictureFile(slot.image.get(), OwnFacePath(*pOwn, static_cast<size_t>(slot.value)));
        return;
    }
    if (slot.value >= 0)
        slot.image->LoadResource(GetFaceLibrary(), ConvertFaceID(static_cast<uint32_t>(slot.value)), "GIF", 1);
}

// Copies the character's six hot keys into the slots and loads their pictures. It also repairs the
// character's data in memory: a hot key whose own face is gone from the list or from disk falls
// back to a built-in face. That is why it runs again after faces or groups are deleted.
void CShowFaceMgrDlg::LoadHotKeyFaces()
{
    CMainCharBase* pOwn = GetHistoryMainChar();
    if (!pOwn)
        return;
    for (int i = 0; i < 6; ++i) {
        stFaceHotKey& own = pOwn->m_quickFace[i];
        stMgrHotKey& slot = m_slots[i];
        if (own.kind == QUICKFACE_OWN) {
            const bool bThere = own.value < pOwn->GetUserFaceCount() &&
                                ::GetFileAttributesW(OwnFacePath(*pOwn, own.value).c_str()) != INVALID_FILE_ATTRIBUTES;
            if (!bThere) {
                // The fallback is kind 0 with the slot's own index as value, so slot 4 gets face
                // 4.
                own.kind = 0;
                own.value = static_cast<uint32_t>(i);
            }
        } else if (own.kind > 3) {
            // A kind that is neither an own face nor 0 to 3 is skipped, leaving both the slot and
            // the stored entry as they were.
            continue;
        }
        slot.kind = static_cast<uint8_t>(own.kind);
        slot.value = static_cast<int32_t>(own.value);
        LoadSlotImage(i);
    }
    if (m_hWnd)
        Invalidate(FALSE);
}

// Writes kind and value of each slot back and saves them; the key and the last field of each entry
// are left alone.
void CShowFaceMgrDlg::StoreSlots()
{
    CMainCharBase* pOwn = GetHistoryMainChar();
    if (!pOwn)
        return;
    for (int i = 0; i < 6; ++i) {
        pOwn->m_quickFace[i].kind = m_slots[i].kind;
        pOwn->m_quickFace[i].value = static_cast<uint32_t>(m_slots[i].value);
    }
    SaveFaceInfoToLocalDB(FACEINFO_QUICKFACE);
}

// Puts the face selected in the grid into slot nSlot and saves at once, without waiting for OK. It
// does nothing for a bad slot, an empty selection or a missing character.
void CShowFaceMgrDlg::SetHotKeyFace(int nSlot)
{
    CMainCharBase* pOwn = GetHistoryMainChar();
    const int nCell = m_grid.m_nSelected;
    if (nSlot < 0 || nSlot > 5 || !pOwn || nCell < 0 || nCell >= static_cast<int>(m_grid.m_cells.size()))
        return;
    const int32_t nValue = m_grid.m_cells[static_cast<size_t>(nCell)].value;
    stMgrHotKey& slot = m_slots[nSlot];
    // An own face is stored by its list index, as it stands in the grid cell.
    if (ShownKind() == CFaceMgrCenterWnd::KIND_CUSTOM) {
        slot.kind = QUICKFACE_OWN;
        slot.value = nValue;
    } else {
        // Maps the shown kind to the stored kind: 0 stays 0, 1 becomes 2 and 2 becomes 3. Storing
        // the shown kind directly would point at the wrong group.
        static const uint8_t kSlotKinds[] = {0, 2, 3};
        const stAnimationFaceGroup* pKind = BuiltInFaceKind(ShownKind());
        // The cell value counts from the start of its group, so the group's base is added before
        // the lookup. A negative result leaves the slot unchanged.
        const int32_t nFace = pKind ? pOwn->GetFaceMapIndex(static_cast<uint32_t>(pKind->base + nValue), static_cast<uint32_t>(ShownKind())) : -1;
        if (nFace < 0)
            return;
        slot.kind = kSlotKinds[ShownKind()];
        slot.value = nFace;
    }
    LoadSlotImage(nSlot);
    pOwn->m_quickFace[nSlot].kind = slot.kind;
    pOwn->m_quickFace[nSlot].value = static_cast<uint32_t>(slot.value);
    SaveFaceInfoToLocalDB(FACEINFO_QUICKFACE);
    CRect rc = SlotRect(nSlot);
    // The extra 20 pixels below take in the label, which ends 18 pixels under the square.
    rc.InflateRect(2, 2, 2, 20);
    InvalidateRect(&rc, FALSE);
}

// The grid sends the drop point in screen coordinates. Slots do not overlap, so the first hit is
// the only one, and a drop elsewhere has no effect.
LRESULT CShowFaceMgrDlg::OnFaceDropped(WPARAM wParam, LPARAM lParam)
{
    CPoint pt(static_cast<int>(wParam), static_cast<int>(lParam));
    ScreenToClient(&pt);
    for (int i = 0; i < 6; ++i) {
        if (SlotRect(i).PtInRect(pt)) {
            SetHotKeyFace(i);
            break;
        }
    }
    return 0;
}

void CShowFaceMgrDlg::OnRestoreDefault()
{
    CMainCharBase* pOwn = GetHistoryMainChar();
    if (!pOwn)
        return;
    for (uint32_t k = 0; k < FACEMAP_KIND_COUNT; ++k)
        pOwn->ResetFaceMap(k);
    const stAnimationFaceGroup* pSecond = BuiltInFaceKind(1);
    const uint32_t nBase = pSecond ? static_cast<uint32_t>(pSecond->base) : 0;
    // The six slots get consecutive faces from the second built-in group: with a base of 100, slot
    // 3 gets face 103 and key 'Q'. If that group is missing, counting starts at 0.
    for (uint32_t i = 0; i < 6; ++i)
        pOwn->m_quickFace[i] = {0, nBase + i, kSlotKeys[i], 1};
    LoadHotKeyFaces();
    for (int i = 0; i < 6; ++i) {
        pOwn->m_quickFace[i].kind = m_slots[i].kind;
        pOwn->m_quickFace[i].value = static_cast<uint32_t>(m_slots[i].value);
    }
    m_grid.ShowFaces(m_grid.m_nKind, m_grid.m_nGroup, true);
    Invalidate(FALSE);
}

// As a modeless dialog it must be destroyed here; the base class version would only end a modal
// loop and hide the window.
void CShowFaceMgrDlg::OnOK()
{
    StoreSlots();
    DestroyWindow();
}

void CShowFaceMgrDlg::OnCancel()
{
    LoadHotKeyFaces();
    DestroyWindow();
}

void CShowFaceMgrDlg::OnDestroy()
{
    // The progress dialog was created with this window as its parent, so it is released while this
    // window's handle still exists.
    m_pWork.reset();
    CSkinDialog::OnDestroy();
}

// MFC calls this last, once the window is gone. The pointer is cleared before the delete, so a
// later ShowFaceMgrDlg builds a new object.
void CShowFaceMgrDlg::PostNcDestroy()
{
    if (s_pInstance == this) {
        s_pInstance = nullptr;
        delete this;
    }
}

// -- tabs and groups -----------------------------------------------------------

LRESULT CShowFaceMgrDlg::OnTabChanged(WPARAM, LPARAM lParam)
{
    const int nTab = static_cast<int>(lParam);
    if (nTab < 0 || nTab >= m_tabs.GetTabCount())
        return 0;
    m_tabs.m_nSelectedTab = nTab;
    m_tabs.Invalidate();
    if (nTab < 3)
        m_grid.ShowFaces(nTab, 0, false);
    else
        m_grid.ShowFaces(CFaceMgrCenterWnd::KIND_CUSTOM, nTab - 3, false);
    return 0;
}

void CShowFaceMgrDlg::RefreshCurrentGroup()
{
    const int nTab = m_tabs.m_nSelectedTab;
    if (nTab >= 0 && nTab < 3)
        m_grid.ShowFaces(nTab, 0, false);
    else if (nTab >= 3)
        m_grid.ShowFaces(CFaceMgrCenterWnd::KIND_CUSTOM, nTab - 3, true);
}

// Rebuilds the tabs after the groups have changed and tries to keep the selection, which InitTabs
// resets to 0 and which is therefore saved first.
void CShowFaceMgrDlg::RefreshTabs()
{
    int nTab = m_tabs.m_nSelectedTab;
    InitTabs();
    // Deleting the last group leaves the old index one past the end. With five tabs and tab 4
    // selected, four tabs remain, so the selection moves to tab 3, own group 0.
    if (nTab >= m_tabs.GetTabCount())
        --nTab;
    if (nTab > 2)
        m_grid.ShowFaces(CFaceMgrCenterWnd::KIND_CUSTOM, nTab - 3, true);
    if (nTab >= 0 && nTab < m_tabs.GetTabCount())
        m_tabs.m_nSelectedTab = nTab;
    CRect rc;
    GetClientRect(&rc);
    // A different tab row width moves the filler strip beside it.
    Layout(rc.Width(), rc.Height());
}

int CShowFaceMgrDlg::Message(const wchar_t* pszText, int nIcon, int nButtons)
{
    return SysMsgBox(pszText, this, nIcon, kCaption, nButtons);
}

void CShowFaceMgrDlg::OnAddFace()
{
    static const wchar_t* const kRefusals[] = {L"默认表情中不允许添加表情！", L"Vorna表情中不允许添加表情！", L"特色表情中不允许添加表情！"};
    const int nTab = m_tabs.m_nSelectedTab;
    if (nTab >= 0 && nTab < 3) {
        Message(kRefusals[nTab], 4);
        return;
    }
    CAddUserDefFaceDlg dialog(this, CAddUserDefFaceDlg::MODE_MANAGER);
    dialog.m_byGroup = static_cast<uint8_t>(nTab - 3);
    dialog.DoModal();
    // Other results, such as a cancelled dialog, give no message.
    switch (dialog.GetResult()) {
    case CAddUserDefFaceDlg::RESULT_FULL:
        Message(L"自定义表情个数已达上限，请删除部分自定义表情后再添加新的表情！", 4);
        break;
    case CAddUserDefFaceDlg::RESULT_EXISTS:
        Message(L"自定义表情中已存在该表情，不能重复添加！", 4);
        break;
    case CAddUserDefFaceDlg::RESULT_ADDED:
        Message(L"添加自定表情成功，您可以到表情页面中查看已添加表情。", 4);
        break;
    default:
        break;
    }
}

void CShowFaceMgrDlg::OnModifyFaceCmd()
{
    OnModifyFace();
}

void CShowFaceMgrDlg::OnDeleteFaceCmd()
{
    OnDeleteFace();
}

void CShowFaceMgrDlg::OnModifyFace()
{
    static const wchar_t* const kRefusals[] = {L"系统表情不允许用户修改！", L"Vorna表情不允许用户修改！", L"特色表情不允许用户修改！"};
    const int nKind = ShownKind();
    if (nKind >= 0 && nKind < 3) {
        Message(kRefusals[nKind], 4);
        return;
    }
    // A negative index means that no own face is selected.
    const int nOwn = m_grid.SelectedOwnFace();
    if (nOwn < 0) {
        Message(L"请先选中一个表情，然后再进行修改操作！", 4);
        return;
    }
    CModifyUserDefFaceDlg dialog(this, static_cast<uint16_t>(nOwn));
    dialog.DoModal();
    m_grid.ShowFaces(m_grid.m_nKind, m_grid.m_nGroup, true);
}

void CShowFaceMgrDlg::OnDeleteFace()
{
    static const wchar_t* const kRefusals[] = {L"默认表情不允许用户删除。", L"Vorna表情不允许用户删除。", L"特色表情不允许用户删除。"};
    const int nKind = ShownKind();
    if (nKind >= 0 && nKind < 3) {
        Message(kRefusals[nKind], 4);
        return;
    }
    const int nOwn = m_grid.SelectedOwnFace();
    if (nOwn < 0) {
        Message(L"请选择要删除的表情！", 4);
        return;
    }
    if (Message(L"确定要删除该自定义表情？", 2, CSysMsgDlg::BUTTONS_OK_CANCEL) != IDOK)
        return;
    CMainCharBase* pOwn = GetHistoryMainChar();
    if (!pOwn)
        return;
    pOwn->DeleteUserFace(static_cast<size_t>(nOwn));
    // The grid, the chat pickers and the slots each hold their own view of the face list, so all
    // three are refreshed after the removal.
    m_grid.ShowFaces(m_grid.m_nKind, m_grid.m_nGroup, true);
    CFaceMgrCenterWnd::RefreshChatFacePickers();
    LoadHotKeyFaces();
}

void CShowFaceMgrDlg::OnGroupManage()
{
    CSkinMenu menu;
    if (!menu.LoadMenu(MENU_GROUPS))
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    // The popup sends its choice to this window as a command, and the message map passes it on to
    // the add, modify or delete group handler.
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, pt.x, pt.y, this);
}

void CShowFaceMgrDlg::OnAddGroup()
{
    CAddUserDefFaceGrpDlg dialog(this);
    dialog.DoModal();
}

void CShowFaceMgrDlg::OnModifyGroup()
{
    static const wchar_t* const kRefusals[] = {L"[默认表情]分组不允许用户修改！", L"[Vorna表情]分组不允许用户修改！", L"[特色表情]分组不允许用户修改！"};
    const int nKind = ShownKind();
    if (nKind >= 0 && nKind < 3) {
        Message(kRefusals[nKind], 4);
        return;
    }
    if (m_grid.m_nGroup == 0) {
        Message(L"[自定义]分组不允许修改，请选择其他表情分组！", 4);
        return;
    }
    CModifyFaceGrpNameDlg dialog(this, static_cast<uint8_t>(m_grid.m_nGroup));
    dialog.DoModal();
}

void CShowFaceMgrDlg::OnDeleteGroup()
{
    static const wchar_t* const kRefusals[] = {L"[默认表情]分组不允许用户删除！", L"[Vorna表情]分组不允许用户删除！", L"[特色表情]分组不允许用户删除！"};
    const int nKind = ShownKind();
    if (nKind >= 0 && nKind < 3) {
        Message(kRefusals[nKind], 4);
        return;
    }
    // Own group 0 is the fixed default group and cannot be removed; the character's delete call
    // can refuse too, and its result is checked below.
    if (m_grid.m_nGroup == 0) {
        Message(L"[自定义]分组不允许删除，请选择其他表情分组！", 4);
        return;
    }
    if (Message(L"确定要删除该分组和该分组中的所有表情？", 2, CSysMsgDlg::BUTTONS_OK_CANCEL) != IDOK)
        return;
    CMainCharBase* pOwn = GetHistoryMainChar();
    if (!pOwn)
        return;
    switch (pOwn->DeleteUserFaceGroup(static_cast<uint32_t>(m_grid.m_nGroup))) {
    case FACEGROUP_FIXED:
        Message(L"自定义表情的默认分组不允许修改！", 4);
        return;
    case FACEGROUP_NO_GROUP:
        Message(L"修改失败！", 4);
        return;
    default:
        break;
    }
    // The selected tab still has the deleted group's index here, and RefreshTabs corrects it. The
    // slots follow, because their faces may have gone with the group.
    RefreshTabs();
    LoadHotKeyFaces();
    for (IFacePickerHost* pHost : ChatFacePickerHosts()) {
        CShowFaceDlg* pPicker = pHost->PeekShowFaceDlg();
        if (pPicker && pPicker->GetSafeHwnd()) {
            pPicker->RefreshTabs();
            pPicker->LoadPageFaces();
        }
    }
}

// -- import and export -----------------------------------------------------------

bool CShowFaceMgrDlg::PickFolder(const wchar_t* pszTitle, std::wstring& folder)
{
    // Must start as false, since a cancelled browse leaves it untouched and should pass without a
    // message.
    bool bNoPath = false;
    if (m_pickFolder(pszTitle, folder, &bNoPath))
        return true;
    if (bNoPath)
        Message(L"请确保该路径有效！", 4);
    return false;
}

void CShowFaceMgrDlg::OnInportFace()
{
    static const wchar_t* const kRefusals[] = {L"默认表情中不允许导入表情！", L"经典表情中不允许导入表情！", L"特色表情中不允许导入表情！"};
    const int nKind = ShownKind();
    if (nKind >= 0 && nKind < 3) {
        Message(kRefusals[nKind], 4);
        return;
    }
    std::wstring folder;
    if (PickFolder(L"请选择指定表情文件夹来导入表情", folder))
        StartWork(folder, true);
}

// Unlike import, export is open to the built-in kinds too; StartWork passes the shown kind along.
void CShowFaceMgrDlg::OnExportFace()
{
    std::wstring folder;
    if (PickFolder(L"请选择指定文件夹来保存导出的表情", folder))
        StartWork(folder, false);
}

// Starts one import or export job in a progress dialog; a second is refused while m_pWork is set.
// Parameters and face data must be handed over before the job begins.
void CShowFaceMgrDlg::StartWork(const std::wstring& folder, bool bInport)
{
    const CMainCharBase* pOwn = GetHistoryMainChar();
    if (m_pWork || !pOwn)
        return;
    // The group is kept until the job ends, because the new faces are entered into it and the chat
    // pickers then switch to it.
    m_byWorkGroup = static_cast<uint8_t>(std::max(0, m_grid.m_nGroup));
    auto pWork = std::make_unique<CInportOrExportFaceDlg>(this);
    if (!pWork->Create(CInportOrExportFaceDlg::IDD, this))
        return;
    pWork->SetParams(folder, static_cast<uint8_t>(std::max(0, ShownKind())), m_byWorkGroup,
                     bInport ? CInportOrExportFaceDlg::MODE_INPORT : CInportOrExportFaceDlg::MODE_EXPORT);
    pWork->TakeFaceData(*pOwn);
    pWork->CenterWindow(this);
    // The manager is disabled while the job runs. Each way out has to enable it again: the failure
    // branch below, or EndWork once the job reports back.
    EnableWindow(FALSE);
    pWork->ShowWindow(SW_SHOW);
    if (!pWork->StartWork()) {
        EnableWindow(TRUE);
        return;
    }
    // Only a started job is kept; in the failure branches the local pointer destroys the progress
    // dialog.
    m_pWork = std::move(pWork);
}

void CShowFaceMgrDlg::EndWork()
{
    // Enabled before the progress dialog goes away, as Windows would otherwise activate some other
    // window in place of a disabled owner.
    EnableWindow(TRUE);
    if (m_pWork)
        m_pWork->WaitWork();
}

// Adds the names gathered by the job to the user's faces. It needs m_pWork, so it must run after
// EndWork has waited and before the reset. Three names of which one is already known give 2
// imported and 1 duplicate; a full list ends the loop and sets *pbFull.
void CShowFaceMgrDlg::EnterInported(int* pnInported, int* pnDuplicates, bool* pbFull)
{
    *pnInported = *pnDuplicates = 0;
    *pbFull = m_pWork && m_pWork->m_bStopped;
    CMainCharBase* pOwn = GetHistoryMainChar();
    if (!m_pWork || !pOwn)
        return;
    for (const std::string& name : m_pWork->m_inported) {
        const uint8_t byResult = pOwn->AddUserFace(name.c_str(), "", m_byWorkGroup);
        if (byResult == USERFACE_ADD_FULL) {
            *pbFull = true;
            break;
        }
        ++(byResult == USERFACE_ADD_DUPLICATE ? *pnDuplicates : *pnInported);
    }
    // The save is skipped when only duplicates were found, as nothing was added.
    if (*pnInported)
        SaveFaceInfoToLocalDB(FACEINFO_USERFACE);
}

void CShowFaceMgrDlg::SwitchChatPickers(uint8_t byGroup)
{
    for (IFacePickerHost* pHost : ChatFacePickerHosts()) {
        CWnd* pChat = pHost->GetFacePickerChatWnd();
        CShowFaceDlg* pPicker = pHost->PeekShowFaceDlg();
        // Only pickers that already have a window, in a visible chat, are switched; none is
        // created for this.
        if (pChat && pChat->IsWindowVisible() && pPicker && pPicker->GetSafeHwnd())
            pPicker->SelectFaceGroup(byGroup);
    }
}

LRESULT CShowFaceMgrDlg::OnInportFinished(WPARAM, LPARAM)
{
    EndWork();
    int n = 0, d = 0;
    bool bFull = false;
    EnterInported(&n, &d, &bFull);
    m_pWork.reset();
    m_grid.ShowFaces(m_grid.m_nKind, m_grid.m_nGroup, true);
    SwitchChatPickers(m_byWorkGroup);
    wchar_t text[160] = {};
    // A full list takes priority over the duplicate messages. With 3 imported and 2 duplicates the
    // text names both numbers, with 0 and 2 it is a refusal, and with 0 and 0 nothing is shown.
    if (bFull) {
        if (n > 0)
            swprintf(text, 160, L"在导入%d个表情后，由于自定义表情已达到上限，导入终止！", n);
        Message(n > 0 ? text : L"由于自定义表情已达到上限，导入终止！", 4);
    } else if (d > 0 && n == 0) {
        Message(L"不能重复导入表情！", 4);
    } else if (d > 0) {
        swprintf(text, 160, L"导入完成，共导入%d个自定义表情，有%d个表情已经存在于您的自定义表情中。", n, d);
        Message(text, 3);
    } else if (n > 0) {
        swprintf(text, 160, L"导入完成，共导入%d个自定义表情", n);
        Message(text, 3);
    }
    return 0;
}

LRESULT CShowFaceMgrDlg::OnInportStopped(WPARAM wParam, LPARAM lParam)
{
    return OnInportFinished(wParam, lParam);
}

LRESULT CShowFaceMgrDlg::OnExportFinished(WPARAM wParam, LPARAM)
{
    EndWork();
    m_pWork.reset();
    // The number of exported files arrives in wParam; zero is reported as an empty group.
    const int n = static_cast<int>(wParam);
    if (n > 0) {
        wchar_t text[80] = {};
        swprintf(text, 80, L"导出完成，共导出%d个表情文件", n);
        Message(text, 3);
    } else {
        Message(L"您指定的表情分组中没有表情，导出失败!", 4);
    }
    return 0;
}

// -- painting ---------------------------------------------------------------------

void CShowFaceMgrDlg::OnDrawClient()
{
    CSkinDialog::OnDrawClient();
    CDC& dc = m_MemDC;
    CRect rc;
    GetClientRect(&rc);
    if (m_bmpFiller.GetSafeHandle() && !m_rcFiller.IsRectEmpty()) {
        // The tinted copy is made anew at each paint so that it follows the current skin colour.
        // The old bitmap must be deleted first, and the untinted one serves if tinting fails.
        m_bmpFillerColorized.DeleteObject();
        CFreeUIHelper::ColorizeBitmap(m_bmpFillerColorized, m_bmpFiller);
        CBitmap* pFiller = m_bmpFillerColorized.GetSafeHandle() ? &m_bmpFillerColorized : &m_bmpFiller;
        CFreeUIHelper::DrawImageInRect(3, pFiller, &dc, m_rcFiller);
    }
    const int L = m_nLeftMargin, R = m_nRightMargin;
    dc.FillSolidRect(L, rc.Height() - BAND, rc.Width() - R - L, 1, kSeparator);
    const COLORREF crBlue = CFreeUIHelper::ColorizeColor(kSlotBlue);
    CFont* pOld = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(crBlue);
    for (int i = 0; i < 6; ++i) {
        const CRect rcSlot = SlotRect(i);
        dc.Draw3dRect(&rcSlot, crBlue, crBlue);
        const stMgrHotKey& slot = m_slots[i];
        if (slot.value >= 0 && slot.image && !slot.image->IsEmpty()) {
            // The face starts 10 pixels inside the 44-pixel square, so a 24-pixel face sits
            // centred.
            const CRect rcFace(rcSlot.left + 10, rcSlot.top + 10, rcSlot.left + 10 + m_nFaceWidth, rcSlot.top + 10 + m_nFaceHeight);
            slot.image->DrawFrame(0, dc.GetSafeHdc(), &rcFace, 0);
        }
        CRect rcLabel(rcSlot.left + 5, rcSlot.bottom + 3, rcSlot.left + 45, rcSlot.bottom + 18);
        dc.DrawText(kSlotLabels[i], -1, &rcLabel, DT_SINGLELINE);
    }
    // The shared font must not stay selected in the memory device context after painting.
    if (pOld)
        dc.SelectObject(pOld);
}
