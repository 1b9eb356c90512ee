/*
 * Runs the modeless dialog in which the user picks a system head or one of his own uploaded heads,
 * and downloads, deletes or uploads the latter. The choice lives in two fields that must change
 * together: m_byPreviewKind tells whether m_nSelection is a system head number or an index into
 * m_heads. Picker messages and clicks on the cells change them and repaint the preview, but the
 * owner learns of the choice only in OnOK. Closing destroys the window, not the object, so
 * per-opening state is built in OnInitDialog and the head list is emptied once the window is gone.
 */
#include "IM/HeadImage/UserDefHeadDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/HeadPictures.h"
#include "IM/HeadImage/ImageListBuilders.h"
#include "IM/HeadImage/UserDefHeadEditDlg.h"
#include "IM/HeadImage/UserDefHeadIds.h"
#include "IM/HeadImage/UserDefHeadPaint.h"
#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CUserDefHeadDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CUserDefHeadDlg, CSkinDialog)
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_BN_CLICKED(IDC_HEAD_UPLOAD, OnUpload)
    ON_MESSAGE(WM_USERDEFHEAD_PICKED, OnHeadPicked)
END_MESSAGE_MAP()

namespace {
const CRect kPickerRect(20, 58, 328, 258);
// One pixel outside the picker on all sides, so that the frame is not covered by the child window.
const CRect kPickerFrame(19, 57, 329, 259);
const CRect kBoxPaintRect(19, 264, 329, 360);
const CRect kPreviewFrame(346, 57, 452, 163);
// Separates the title row with its links, down to this y, from the cells below it.
const int kHeaderBottom = 284;
const int kLinksLeft = 209;
// One step is a 10-pixel gap followed by a 46-pixel cell. Counted from kFirstCellX, cell 0 starts
// at x = 29 and cell 1 at x = 85.
const int kCellStep = 56;
const int kCellGap = 10;
const int kFirstCellX = 19;
// SelectedFileName cuts names to this length before they are copied into a request.
const size_t kMaxRecordName = 65;
const COLORREF kLinkHover = RGB(255, 0, 0);
const COLORREF kLinkNormal = RGB(1, 78, 144);

using im_context::Me;

bool FileExists(const std::wstring& path)
{
    return !path.empty() && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring NamePart(const std::wstring& path)
{
    // A path without a backslash is returned whole, one ending in a backslash gives an empty name.
    const size_t nSlash = path.find_last_of(L'\\');
    return nSlash == std::wstring::npos ? path : path.substr(nSlash + 1);
}

void DrawLink(CDC* pDC, const CRect& rc, const wchar_t* pszText, bool bHovered)
{
    pDC->SetTextColor(bHovered ? kLinkHover : kLinkNormal);
    CRect rcText = rc;
    pDC->DrawText(pszText, -1, &rcText, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
}
} // namespace

// Keeps the folder and replaces only the name, so "C:\h\12.zip" becomes "C:\h\12.bmp". Empty when
// LocalHeadFileName refuses the name, which FileExists then reports as missing.
std::wstring UserDefHeadBitmapPath(const std::wstring& zipPath)
{
    const std::string name = appWideToAnsi(NamePart(zipPath), CP_OEMCP);
    const std::wstring local = LocalHeadFileName(name.c_str(), name.size());
    return local.empty() ? std::wstring() : zipPath.substr(0, zipPath.size() - NamePart(zipPath).size()) + local;
}

CUserDefHeadDlg::CUserDefHeadDlg(IUserDefHeadOwner& owner, std::wstring pickerFile)
    : CSkinDialog(IDD, nullptr, ExitButton), m_owner(owner), m_picker(std::move(pickerFile))
{
    if (CMainCharacter* pMe = Me())
        m_nSelection = pMe->m_headNumber;
}

CUserDefHeadDlg::~CUserDefHeadDlg()
{
    // Covers an object destroyed while its window is still open; after Close m_nTimer is 0 and
    // there is nothing to stop.
    if (m_nTimer && GetSafeHwnd())
        KillTimer(m_nTimer);
    m_heads.clear();
}

BOOL CUserDefHeadDlg::CreatePopup(CWnd* pParent)
{
    // Create returns at once instead of waiting for an answer, so the object has to outlive this
    // call.
    return Create(IDD, pParent ? pParent : CWnd::GetDesktopWindow());
}

void CUserDefHeadDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HEAD_UPLOAD, m_btnUpload);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CUserDefHeadDlg::OnInitDialog()
{
    // The base call comes first because it attaches the button controls that the steps below load
    // and move.
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    m_stcTip.Create(L"在下列头像中选择要更改的头像，或点击“上传新头像”", WS_CHILD | WS_VISIBLE, CRect(19, 37, 329, 56),
                    this, IDC_HEAD_TIP);
    m_stcTip.m_crText = RGB(0, 0, 0);
    m_stcTip.m_crBack = RGB(255, 255, 255);
    SetCaptionText(L"用户自定义头像");
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The images have to be loaded before PlaceButtons, which takes the upload button's size from
    // its bitmap.
    LoadSkinImage();
    PlaceButtons();
    LoadHeadList();
    // The state at opening, against which OnOK decides whether the head has changed. It has to be
    // taken after LoadHeadList has set the selection.
    m_nInitialSelection = m_nSelection;
    m_byInitialKind = m_byPreviewKind;
    if (!m_picker.GetSafeHwnd())
        m_picker.Create(this, kPickerRect, IDC_HEAD_PICKER);
    // Set at each opening, because the dialog has a new window handle every time.
    m_picker.SetReceiver(m_hWnd);
    CenterWindow();
    m_nTimer = SetTimer(DOWNLOAD_TIMER, DOWNLOAD_PERIOD_MS, nullptr);
    return TRUE;
}

void CUserDefHeadDlg::PlaceButtons()
{
    const CSize upload = CFreeUIHelper::GetBitmapSize(&m_btnUpload.m_bmpState[0]);
    m_btnUpload.MoveWindow(354, 176, upload.cx, upload.cy);
    CRect rcOK;
    m_btnOK.GetWindowRect(&rcOK);
    const int w = rcOK.Width(), h = rcOK.Height();
    // Both buttons end at y = 386 whatever their height, with 10 pixels between them: at a width
    // of 70, Cancel starts at x = 400.
    m_btnOK.MoveWindow(320, 386 - h, w, h);
    m_btnCancel.MoveWindow(330 + w, 386 - h, w, h);
}

void CUserDefHeadDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // Until DoDataExchange has attached the buttons there are no windows to give images to.
    if (!m_btnOK.GetSafeHwnd())
        return;
    LoadPushButtonImages(m_btnOK);
    LoadPushButtonImages(m_btnCancel);
    m_btnUpload.SetImageID(g_AppResources.hVeneer, 325, 327, 326, 325, TRUE);
}

// Appends to m_heads and therefore expects it empty: ReloadHeadList and PostNcDestroy clear it.
// Besides the list it sets the selection and the preview kind to the user's current head.
void CUserDefHeadDlg::LoadHeadList()
{
    CMainCharacter* pMe = Me();
    if (!pMe)
        return;
    const std::wstring folder = GetUserHeadImagePath(pMe->m_id);
    // Counts accepted names only, so that an entry's wIndex equals its position in m_heads even
    // after a refused name.
    uint16_t wIndex = 0;
    for (const std::string& name : pMe->m_userDefHeadList) {
        // Names from the server become paths only as bare ".zip" names.
        if (LocalHeadFileName(name.c_str(), name.size()).empty()) {
            Release_WriteLogF("Custom head name refused\n");
            continue;
        }
        m_heads.push_back({wIndex++, folder + appAnsiToWide(name, CP_OEMCP)});
    }
    // Heads beyond MAX_SHOWN stay in m_heads and can be the selection, but have no cell to click.
    m_nShownHeads = static_cast<int>(std::min<size_t>(m_heads.size(), MAX_SHOWN));
    m_byPreviewKind = pMe->m_headType == 1 ? PREVIEW_UPLOADED : PREVIEW_SYSTEM;
    if (pMe->m_headType == 1) {
        const std::wstring path = folder + appFieldToWide(pMe->m_userDefHead, sizeof(pMe->m_userDefHead), CP_OEMCP);
        // One past the last index means that the current head is not in the list. PreviewFile then
        // falls back to the user's own record, and OnOK leaves the head as it is.
        m_nSelection = static_cast<uint32_t>(m_heads.size());
        for (const stHeadEntry& entry : m_heads) {
            // Both paths are built from the same folder and code page, so an exact comparison
            // finds the entry.
            if (entry.path == path)
                m_nSelection = entry.wIndex;
        }
    } else {
        m_nSelection = pMe->m_headNumber;
    }
    m_byCellClicked = 255;
}

// Expects the full path as stored in m_heads, folder and ".zip" name, in the OEM code page; a bare
// file name does not match. A match also becomes the new starting state, so OnOK does not count it
// as a change.
void CUserDefHeadDlg::SelectHeadByFileName(const std::string& path)
{
    for (const stHeadEntry& entry : m_heads) {
        if (appWideToAnsi(entry.path, CP_OEMCP) == path) {
            m_nSelection = entry.wIndex;
            m_byPreviewKind = PREVIEW_UPLOADED;
            m_nInitialSelection = m_nSelection;
            m_byInitialKind = m_byPreviewKind;
        }
    }
}

// Loading again also puts the selection back to the user's current head, so a pick not yet
// confirmed is lost.
void CUserDefHeadDlg::ReloadHeadList()
{
    m_heads.clear();
    LoadHeadList();
    if (GetSafeHwnd())
        InvalidateRect(kBoxPaintRect, FALSE);
}

void CUserDefHeadDlg::InvalidateHeadList()
{
    if (GetSafeHwnd())
        InvalidateRect(kBoxPaintRect, FALSE);
}

void CUserDefHeadDlg::InvalidatePreview()
{
    if (GetSafeHwnd())
        InvalidateRect(kPreviewFrame, TRUE);
}

LRESULT CUserDefHeadDlg::OnHeadPicked(WPARAM wParam, LPARAM)
{
    m_nSelection = static_cast<uint32_t>(wParam);
    m_byPreviewKind = PREVIEW_SYSTEM;
    // Forgets the clicked cell. Otherwise a click on the same cell after choosing a system head
    // would be ignored as a repeated one.
    m_nClickedCell = -1;
    InvalidatePreview();
    return 1;
}

void CUserDefHeadDlg::OnTimer(UINT_PTR nIDEvent)
{
    // The timer runs independently of the requests, so the wait after a download is at most one
    // period and may be much shorter.
    if (nIDEvent == DOWNLOAD_TIMER)
        m_byDownloadThrottle = 0;
    CSkinDialog::OnTimer(nIDEvent);
}

void CUserDefHeadDlg::OnDrawClient()
{
    CDC* pDC = &m_MemDC;
    const COLORREF crFrame = CFreeUIHelper::ColorizeColor(kHeadFrameColour);
    pDC->Draw3dRect(&kPickerFrame, crFrame, crFrame);
    pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = pDC->SelectObject(g_pDefaultFont);
    DrawBox(pDC);
    DrawPreview(pDC);
    pDC->SelectObject(pOldFont);
    CSkinDialog::OnDrawClient();
}

void CUserDefHeadDlg::DrawBox(CDC* pDC)
{
    const CRect rcBox = BoxRect();
    const COLORREF crFrame = CFreeUIHelper::ColorizeColor(kHeadFrameColour);
    pDC->FillSolidRect(&rcBox, RGB(255, 255, 255));
    pDC->Draw3dRect(&rcBox, crFrame, crFrame);
    DrawHeadBand(pDC, CRect(rcBox.left + 1, rcBox.top + 1, rcBox.left + 309, rcBox.top + 20));
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->TextOut(rcBox.left + 5, rcBox.top + 4, L"自定义头像");
    // Without heads the links are not drawn, and OnBoxClick ignores clicks on them by the same
    // condition.
    if (m_nShownHeads > 0) {
        DrawLink(pDC, DeleteLinkRect(), L"删 除", m_byDeleteHovered != 0);
        DrawLink(pDC, DownloadLinkRect(), L"下 载", m_byDownloadHovered != 0);
    }
    // Cells without a head still get their frame; the pictures are drawn for the first
    // m_nShownHeads only.
    for (int i = 0; i < MAX_SHOWN; ++i) {
        const CRect rcCell = CellRect(i);
        if (i == m_nHoveredCell && m_byMouseInCells == 1)
            DrawHeadFrame(pDC, rcCell.left, rcCell.top, rcCell.right, rcCell.bottom);
        else
            pDC->Draw3dRect(&rcCell, crFrame, crFrame);
        if (i < m_nShownHeads)
            DrawHeadFileOrPlaceholder(pDC, UserDefHeadBitmapPath(m_heads[i].path),
                                      CRect(rcCell.left + 1, rcCell.top + 1, rcCell.right - 1, rcCell.bottom - 1));
    }
}

std::wstring CUserDefHeadDlg::PreviewFile() const
{
    // LoadHeadList sets the selection to m_heads.size() when the current head is not listed, and
    // such an index must not reach the vector.
    if (m_nSelection < m_heads.size())
        return UserDefHeadBitmapPath(m_heads[m_nSelection].path);
    // The current head beyond the list: its own file.
    const CMainCharacter* pMe = Me();
    if (!pMe || pMe->m_headType != 1)
        return std::wstring();
    const std::string current(pMe->m_userDefHead, strnlen(pMe->m_userDefHead, sizeof(pMe->m_userDefHead)));
    return UserHeadFilePath(pMe->m_id, pMe->m_id, current);
}

void CUserDefHeadDlg::DrawPreview(CDC* pDC)
{
    const COLORREF crFrame = CFreeUIHelper::ColorizeColor(kHeadFrameColour);
    pDC->FillSolidRect(&kPreviewFrame, RGB(255, 255, 255));
    pDC->Draw3dRect(&kPreviewFrame, crFrame, crFrame);
    const CRect rc = PreviewRect();
    if (m_byPreviewKind == PREVIEW_UPLOADED) {
        DrawHeadFileOrPlaceholder(pDC, PreviewFile(), rc);
        return;
    }
    // GetModuleHandleW neither loads the library nor holds a reference to it, so Headpack.dll has
    // to be in the process already.
    HBITMAP hHead = static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(L"Headpack.dll"),
                                                     MAKEINTRESOURCEW(SystemHeadBitmap(m_nSelection)), IMAGE_BITMAP, 0, 0,
                                                     LR_CREATEDIBSECTION));
    if (!hHead)
        return;
    CDC src;
    src.CreateCompatibleDC(pDC);
    HGDIOBJ hOld = ::SelectObject(src.GetSafeHdc(), hHead);
    pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &src, 0, 0, SRCCOPY);
    ::SelectObject(src.GetSafeHdc(), hOld);
    ::DeleteObject(hHead);
}

void CUserDefHeadDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    const CRect rcBox = BoxRect();
    const uint8_t byOldDownload = m_byDownloadHovered, byOldDelete = m_byDeleteHovered;
    // The old hover state is kept until the end, where it decides which cells are redrawn.
    m_nPrevHoveredCell = m_nHoveredCell;
    m_byPrevMouseInCells = m_byMouseInCells;
    if (!rcBox.PtInRect(point)) {
        m_byDownloadHovered = m_byDeleteHovered = 0;
        m_byMouseInCells = 0;
        m_nHoveredCell = -1;
    } else if (point.x >= kLinksLeft && point.y <= kHeaderBottom) {
        m_byDownloadHovered = DownloadLinkRect().PtInRect(point) ? 1 : 0;
        m_byDeleteHovered = DeleteLinkRect().PtInRect(point) ? 1 : 0;
        m_byMouseInCells = 0;
        m_nHoveredCell = -1;
    } else {
        m_byDownloadHovered = m_byDeleteHovered = 0;
        m_byMouseInCells = 1;
        // At x = 90 the distance is 71, which gives cell 1 with remainder 15, inside the cell. At
        // x = 80 the remainder is 5, so the mouse is in the gap and no cell is hovered.
        const int nCell = (point.x - kFirstCellX) / kCellStep;
        const bool bInCell = (point.x - kFirstCellX) % kCellStep >= kCellGap && nCell < m_nShownHeads;
        m_nHoveredCell = bInCell ? nCell : -1;
    }
    if (byOldDownload != m_byDownloadHovered || byOldDelete != m_byDeleteHovered)
        InvalidateRect(CRect(DeleteLinkRect().left, DeleteLinkRect().top, DownloadLinkRect().right, DownloadLinkRect().bottom),
                       FALSE);
    // Both the cell left and the cell entered are redrawn, with a margin for the hover frame,
    // which reaches three pixels outside the cell: cell 0 is hit from x = 29 to 74 and redrawn
    // from 25 to 79.
    for (int nCell : {m_nPrevHoveredCell, m_nHoveredCell}) {
        if (nCell >= 0 && (m_nPrevHoveredCell != m_nHoveredCell || m_byPrevMouseInCells != m_byMouseInCells))
            InvalidateRect(CRect(25 + kCellStep * nCell, 288, 79 + kCellStep * nCell, 342), FALSE);
    }
    CSkinDialog::OnMouseMove(nFlags, point);
}

void CUserDefHeadDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    const CRect rcBox = BoxRect();
    const bool bInBox = point.x >= rcBox.left && point.x <= rcBox.right && point.y >= rcBox.top && point.y <= rcBox.bottom;
    // A click taken by the box does not reach the base class; any other click moves the focus to
    // the picker and goes on.
    if (bInBox && OnBoxClick(point))
        return;
    m_picker.SetFocus();
    CSkinDialog::OnLButtonDown(nFlags, point);
}

// True when the click was taken and the window is not to be dragged.
bool CUserDefHeadDlg::OnBoxClick(CPoint point)
{
    if (point.x >= kLinksLeft && point.y <= kHeaderBottom) {
        // The two link handlers use Me() without testing it, so this check has to stay in front of
        // them.
        if (m_nShownHeads > 0 && Me()) {
            if (DownloadLinkRect().PtInRect(point))
                OnDownloadLink();
            else if (DeleteLinkRect().PtInRect(point))
                OnDeleteLink();
        }
        m_byDownloadHovered = m_byDeleteHovered = 0;
        InvalidateRect(CRect(DeleteLinkRect().left, DeleteLinkRect().top, DownloadLinkRect().right, DownloadLinkRect().bottom),
                       FALSE);
        return false;
    }
    const int dx = point.x - kFirstCellX, dy = point.y - kHeaderBottom;
    // A click has to lie within the cell in both directions. At (100, 300) dx is 81 and dy is 16,
    // which is cell 1; at y = 290 dy is 6, still in the gap above the cells.
    if (dy < 0 || dx < 0 || dx % kCellStep < kCellGap || dy % kCellStep < kCellGap || dy / kCellStep != 0)
        return false;
    const int nCell = dx / kCellStep;
    if (nCell >= m_nShownHeads)
        return false;
    // A second click on the clicked cell changes nothing.
    if (nCell == m_nClickedCell)
        return true;
    m_nClickedCell = nCell;
    m_nSelection = static_cast<uint32_t>(nCell);
    m_byPreviewKind = PREVIEW_UPLOADED;
    m_byCellClicked = 1;
    // Only the preview changes here; the owner is told nothing until OnOK.
    InvalidatePreview();
    return false;
}

void CUserDefHeadDlg::Tell(const wchar_t* pszText, int nIcon)
{
    SysMsgBox(pszText, this, nIcon, kPromptCaption, 0);
}

// A non-empty result also guarantees that m_nSelection is a valid index into m_heads, which
// OnDownloadLink relies on. Otherwise the hint has already been shown and the caller just returns.
std::string CUserDefHeadDlg::SelectedFileName(const wchar_t* pszHint)
{
    if (m_byPreviewKind != PREVIEW_UPLOADED || m_nSelection >= m_heads.size()) {
        Tell(pszHint, kIconNotice);
        return std::string();
    }
    std::string name = appWideToAnsi(NamePart(m_heads[m_nSelection].path), CP_OEMCP);
    if (name.size() > kMaxRecordName)
        name.resize(kMaxRecordName);
    return name;
}

void CUserDefHeadDlg::OnDownloadLink()
{
    const std::string name = SelectedFileName(L"请在自定义头像栏中选择一个需要下载的头像！");
    if (name.empty())
        return;
    // Looks for the ".bmp" file, the one that is drawn, and not for the ".zip" name held in the
    // list.
    if (FileExists(UserDefHeadBitmapPath(m_heads[m_nSelection].path)))
        return Tell(L"该自定义头像已经存在，不需要下载！", kIconNotice);
    if (m_byDownloadThrottle)
        return Tell(L"不能频繁进行下载操作，请稍后重试！", kIconNotice);
    stSetUserDefHeadUserCmd request;
    request.dwUserID = Me()->m_id;
    memcpy(request.szFileName, name.data(), name.size());
    Me()->SendNetCommand(&request, sizeof(request));
    // Blocks further downloads until OnTimer clears it. Attempts that were turned down above do
    // not set it.
    m_byDownloadThrottle = 1;
}

void CUserDefHeadDlg::OnDeleteLink()
{
    const std::string name = SelectedFileName(L"请在自定义头像栏中选择一个需要删除的头像！");
    if (name.empty())
        return;
    CMainCharacter* pMe = Me();
    const std::string current(pMe->m_userDefHead, strnlen(pMe->m_userDefHead, sizeof(pMe->m_userDefHead)));
    // The head in use cannot be deleted. The head type is tested too, because the record may hold
    // a file name while a system head is worn.
    if (pMe->m_headType == 1 && name == current)
        return Tell(L"不能删除当前正在使用的自定义头像！", kIconNotice);
    stDelUserDefHeadUserCmd request;
    memcpy(request.szFileName, name.data(), name.size());
    // Only the request is sent; the entry stays in m_heads until the list is loaded again.
    pMe->SendNetCommand(&request, sizeof(request));
}

void CUserDefHeadDlg::OnUpload()
{
    if (!m_owner.IsMainWindowCreated())
        return;
    CMainCharacter* pMe = Me();
    // The limit applies to the user's whole list, including names that LoadHeadList refused and
    // that have no cell.
    if (pMe && pMe->m_userDefHeadList.size() >= 5)
        return Tell(L"您上传的自定义头像已达到上限，请删除部分自定义头像后再上传！", kIconNotice);
    std::wstring path;
    if (!ChooseHeadPicture(m_hWnd, true, path))
        return;
    HBITMAP hPicture = LoadHeadPictureBitmap(path, this);
    if (!hPicture)
        return;
    CUserDefHeadEditDlg edit(this);
    // The bitmap is deleted before DoModal, so the edit dialog must not depend on this handle once
    // SetPicture has returned.
    edit.SetPicture(hPicture);
    ::DeleteObject(hPicture);
    edit.DoModal();
}

void CUserDefHeadDlg::OnOK()
{
    CMainCharacter* pMe = Me();
    if (!WY_CHECK(pMe, "pMainChar"))
        return;
    // Returns before anything reaches the owner and leaves the dialog open, so the choice can be
    // confirmed later.
    if (pMe->m_state == IMSTATE_OFFLINE)
        return Tell(L"您目前处于离线状态，请上线后再次尝试。", kIconNotice);
    if (m_byPreviewKind == PREVIEW_SYSTEM) {
        m_owner.SetSysHeadFace(static_cast<int>(m_nSelection));
    } else if (m_nSelection < m_heads.size()) {
        const stHeadEntry& entry = m_heads[m_nSelection];
        // A head can be worn only when its picture is on this machine; until it has been
        // downloaded the dialog stays open.
        if (!FileExists(UserDefHeadBitmapPath(entry.path)))
            return Tell(L"您选择的自定义图片本地不存在，需要下载到本地后才能选为头像！", kIconNotice);
        m_owner.SetUserDefHeadFile(entry.path);
    }
    m_nClickedCell = -1;
    // Both fields are compared because equal numbers can mean different heads: system head 3 and
    // the uploaded head at index 3 differ only in kind.
    if (m_nSelection != m_nInitialSelection || m_byPreviewKind != m_byInitialKind)
        m_owner.SetHeadChanged();
    Close();
}

// Does not call the base handler: a modeless dialog has to be ended by DestroyWindow, which Close
// does.
void CUserDefHeadDlg::OnCancel()
{
    m_nClickedCell = -1;
    Close();
}

void CUserDefHeadDlg::Close()
{
    if (m_nTimer) {
        KillTimer(m_nTimer);
        // Zero keeps the destructor from stopping the timer a second time.
        m_nTimer = 0;
    }
    DestroyWindow();
}

void CUserDefHeadDlg::PostNcDestroy()
{
    // The object belongs to its owner and opens again later.
    m_heads.clear();
}
