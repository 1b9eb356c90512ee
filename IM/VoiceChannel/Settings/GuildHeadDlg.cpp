/*
 * Runs the modeless window for choosing a channel's icon: hand-drawn cells, a preview, two text
 * links and buttons. A click on a cell only changes m_nSelection, which counts from 1; values from
 * 11 up point into m_customIcons, and the preview, the links and OK find the icon again from that
 * number. The links and the upload button send requests and return at once; the answers come in
 * later through separate calls, which update the list and repaint or carry the upload on. OnOK
 * compares the choice with the cached channel before sending. Destroying the window deletes the
 * object.
 */
#include "IM/VoiceChannel/Settings/GuildHeadDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/HeadImage/HeadPictures.h"
#include "IM/HeadImage/ImageListBuilders.h"
#include "IM/HeadImage/UserDefHeadEditDlg.h"
#include "IM/HeadImage/UserDefHeadPaint.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Settings/GuildHeadEditDlg.h"
#include "IM/VoiceChannel/Settings/GuildHeadIds.h"
#include "IM/VoiceChannel/Window/ChannelBitmaps.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/ChannelIconCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CGuildHeadDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CGuildHeadDlg, CSkinDialog)
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_BN_CLICKED(IDC_GUILD_HEAD_UPLOAD, OnUpload)
END_MESSAGE_MAP()

CGuildHeadDlg* CGuildHeadDlg::s_pInstance = nullptr;

namespace {
const uint32_t kCacheListMine = 2;
const int kGroupX = 15, kGroupWidth = 290, kGroupHeight = 88, kBandHeight = 20;
// The tops lie 94 apart, which leaves 6 pixels between groups 88 high. The link rectangles in the
// header are fixed at y 248 to 261, inside the third group's title band (246 to 266), so moving
// that group means moving them as well.
const int kGroupTops[3] = {58, 152, 246};
const wchar_t* const kGroupTitles[3] = {L"游戏公会图标", L"娱乐公会图标", L"自定义图标"};
// Cells of 46 pixels stand 56 apart, so 10 pixels separate neighbours. The fifth ends at 25 + 4 *
// 56 + 46 = 295, still inside the group's right edge at 305. kCellTop counts from the group's top
// and clears the title band.
const int kCellX = 25, kCellStep = 56, kCellTop = 30, kCell = 46;
const int kIconsPerGroup = 5;
const COLORREF kLinkHover = RGB(255, 0, 0);
const COLORREF kLinkNormal = RGB(1, 78, 144);
// Six tabs and three spaces before the BMP label line the labels up in the
// system's list.
const wchar_t kPictureFilter[] =
    L"所有支持的图像文件(*.bmp;*.jpg;*.gif;*.png)\0*.bmp;*.jpg;*.gif;*.png;*.jpeg\0"
    L"\t\t\t\t\t\t   BMP 位图文件(*.bmp)\0*.bmp\0JPEG 图像文件(*.jpg)\0*.jpg\0GIF 图像文件(*.gif)\0*.gif\0"
    L"PNG 图像文件(*.png)\0*.png\0";

// The constructor falls back on this when it gets no pick function, so its signature must keep
// matching PickFn.
bool ChoosePicture(HWND hOwner, std::wstring& path)
{
    return ChooseHeadPicture(hOwner, kPictureFilter, L"调用系统保存文件对话框失败！\n", path);
}

using im_context::SendToServer;

// Copies at most N - 1 bytes and writes no terminator itself, so the field has to be zeroed
// beforehand; a longer name is cut without notice.
template <size_t N>
void CopyName(char (&field)[N], const std::string& name)
{
    memcpy(field, name.data(), std::min(name.size(), N - 1));
}

// The length is bounded by the field's size, because a name that fills the whole field has no
// terminating zero.
std::string IconName(const VoiceChannelInfo& info)
{
    return std::string(info.szIconName, strnlen(info.szIconName, sizeof(info.szIconName)));
}

// The channel as the cache keeps it, for OK: my own channels first, then
// every category while I am a member of the current channel who may act.
VoiceChannelInfo* ChannelToSet(uint64_t qwChannelID)
{
    CVoiceChannelInfoManager* pCache = CVoiceChannelInfoManager::GetSingleton();
    if (!pCache)
        return nullptr;
    // A hit here skips the member check below: a channel in this list may be set whatever the
    // current channel is.
    if (VoiceChannelInfo* pInfo = pCache->GetChannelInfo(qwChannelID, kCacheListMine))
        return pInfo;
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    // Without a member record in the current channel, or with a restricted one, the result is
    // null, and OnOK then closes without sending.
    if (!pMe || pModel->IsViewerRestricted(pMe))
        return nullptr;
    return pCache->FindChannelInfo(qwChannelID);
}
} // namespace

bool CGuildHeadDlg::IsCustomIconName(const std::string& name)
{
    // LocalHeadFileName is the same conversion PicturePath uses, so a name accepted here also
    // yields a file name there. Names enter m_customIcons only after this check, in OnRecvIconList
    // and AddCustomIcon; a new way in needs it too.
    return !name.empty() && name.size() <= MAX_NAME_CHARS && !LocalHeadFileName(name.c_str(), name.size()).empty();
}

CRect CGuildHeadDlg::GroupRect(int nGroup)
{
    // Group 1, for example, gives (15, 152) to (305, 240). nGroup indexes kGroupTops unchecked and
    // must be 0 to 2.
    return CRect(kGroupX, kGroupTops[nGroup], kGroupX + kGroupWidth, kGroupTops[nGroup] + kGroupHeight);
}

CRect CGuildHeadDlg::CellRect(int nCell)
{
    // Cells count from 1, hence the - 1 before dividing. Cell 7 gives group 1 and k 1, so x = 25 +
    // 56 = 81 and y = 152 + 30 = 182. nCell must be 1 to 15, or kGroupTops is read outside its
    // three entries.
    const int nGroup = (nCell - 1) / kIconsPerGroup, k = (nCell - 1) % kIconsPerGroup;
    const int x = kCellX + kCellStep * k, y = kGroupTops[nGroup] + kCellTop;
    return CRect(x, y, x + kCell, y + kCell);
}

CGuildHeadDlg::CGuildHeadDlg(uint64_t qwChannelID, PickFn pick)
    : CSkinDialog(IDD, nullptr, ExitButton), m_qwChannelID(qwChannelID), m_pick(pick ? std::move(pick) : PickFn(ChoosePicture))
{
    // The instance is registered on construction, before a window exists, so users of GetSingleton
    // that need the window have to test its handle as well.
    s_pInstance = this;
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->AddDialog(this);
    CVoiceChannelInfoManager* pCache = CVoiceChannelInfoManager::GetSingleton();
    // A channel missing from this list leaves the defaults: built-in icon 1 selected and no
    // current custom name.
    const VoiceChannelInfo* pInfo = pCache ? pCache->GetChannelInfo(qwChannelID, kCacheListMine) : nullptr;
    if (!pInfo)
        return;
    // A number beyond the built-in ones has no cell: the first stays chosen.
    if (pInfo->dwIconNumber >= 1 && pInfo->dwIconNumber <= BUILT_IN_ICONS)
        m_nSelection = pInfo->dwIconNumber;
    // Only the name is kept here, since the custom icons are not known yet; OnRecvIconList turns
    // it into a selection. OnDeleteLink also uses it to refuse deleting the icon in use.
    if (pInfo->byIconKind == protocol::CHANNEL_ICON_CUSTOM)
        m_currentCustomName = IconName(*pInfo);
}

CGuildHeadDlg::~CGuildHeadDlg()
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->RemoveDialog(this);
    // Clears the pointer only when it still refers to this object, so that another instance's
    // registration would survive.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void CGuildHeadDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_GUILD_HEAD_UPLOAD, m_btnUpload);
}

BOOL CGuildHeadDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the button members to their controls; the
    // steps below need those windows.
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"频道图标自定义");
    m_stcHint.Create(L"在下列头像中选择要更改的图标，或点击“上传图标”", WS_CHILD | WS_VISIBLE, CRect(19, 41, 326, 56), this,
                     IDC_GUILD_HEAD_HINT);
    m_stcHint.m_crText = RGB(0, 0, 0);
    m_stcHint.m_crBack = RGB(255, 255, 255);
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The order matters: PlaceControls takes the upload button's size from its picture, so the
    // pictures are loaded first, and centring comes after the window has its final size.
    LoadSkinImage();
    PlaceControls();
    CenterWindow();
    return TRUE;
}

void CGuildHeadDlg::PlaceControls()
{
    CRect rcOK;
    m_btnOK.GetWindowRect(&rcOK);
    m_btnOK.MoveWindow(288, 349, rcOK.Width(), rcOK.Height());
    // Cancel takes the OK button's size, so the two match whatever the template says.
    m_btnCancel.MoveWindow(361, 349, rcOK.Width(), rcOK.Height());
    const CSize upload = CFreeUIHelper::GetBitmapSize(&m_btnUpload.m_bmpState[0]);
    m_btnUpload.MoveWindow(341, 121, upload.cx, upload.cy);
}

void CGuildHeadDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // This override may run before the buttons have windows; then only the base class's part is
    // done, and OnInitDialog calls it again once they exist.
    if (!m_btnOK.GetSafeHwnd())
        return;
    LoadPushButtonImages(m_btnOK);
    LoadPushButtonImages(m_btnCancel);
    m_btnUpload.SetImageID(g_AppResources.hVeneer, 325, 327, 326, 325, TRUE);
}

// -- the custom icons ------------------------------------------------------------------

void CGuildHeadDlg::OnRecvIconList(const void* pRecord, size_t nLen)
{
    CRecordReader in(pRecord, nLen);
    stChannelIconListCmd head;
    // Fits checks the announced count against the bytes really received before the loop, which is
    // why the reads below go unchecked. A rejected record leaves the present list and selection
    // untouched.
    if (!in.Read(head) || !in.Fits(head.dwCount, sizeof(stChannelIconListEntry))) {
        in.Reject("entries");
        return;
    }
    m_customIcons.clear();
    for (uint32_t i = 0; i < head.dwCount; ++i) {
        stChannelIconListEntry entry;
        in.Read(entry);
        const std::string name(entry.szIconName, strnlen(entry.szIconName, sizeof(entry.szIconName)));
        if (!IsCustomIconName(name)) {
            Release_WriteLogF("Channel icon name of %llu refused\n", static_cast<unsigned long long>(m_qwChannelID));
            continue;
        }
        // The size before the push is the new icon's index: with one icon already kept, the match
        // becomes 10 + 1 + 1 = 12. Refused names take no place, so the numbers follow
        // m_customIcons and not the record.
        if (name == m_currentCustomName)
            m_nSelection = BUILT_IN_ICONS + 1 + static_cast<uint32_t>(m_customIcons.size());
        m_customIcons.push_back(name);
    }
    RepaintIcons();
    RepaintLinks();
}

void CGuildHeadDlg::AddCustomIcon(const std::string& name)
{
    // A refused name or one already in the list changes nothing, not even the selection.
    if (!IsCustomIconName(name) || std::find(m_customIcons.begin(), m_customIcons.end(), name) != m_customIcons.end())
        return;
    m_customIcons.push_back(name);
    // The new icon becomes the selection. The size already includes it, so no + 1 is needed here:
    // a third icon has index 2 and cell 13.
    m_nSelection = BUILT_IN_ICONS + static_cast<uint32_t>(m_customIcons.size());
    RepaintIcons();
    RepaintLinks();
}

void CGuildHeadDlg::RemoveCustomIcon(const std::string& name)
{
    const auto it = std::find(m_customIcons.begin(), m_customIcons.end(), name);
    if (it == m_customIcons.end())
        return;
    m_customIcons.erase(it);
    if (m_nSelection > BUILT_IN_ICONS)
        --m_nSelection;
    RepaintIcons();
    RepaintLinks();
}

void CGuildHeadDlg::OnIconDownloaded(const std::string& name)
{
    const auto it = std::find(m_customIcons.begin(), m_customIcons.end(), name);
    // Names outside the list are ignored, and without a window there is nothing to repaint.
    if (it == m_customIcons.end() || !GetSafeHwnd())
        return;
    InvalidateRect(CellRect(BUILT_IN_ICONS + 1 + static_cast<int>(it - m_customIcons.begin())), FALSE);
    // The preview is repainted without asking whether this icon is the selected one.
    InvalidateRect(PreviewRect(), FALSE);
}

std::wstring CGuildHeadDlg::PicturePath(size_t k) const
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // The folder belongs to the logged-on character, so without one there is no path. An empty
    // result means no picture, and PictureExists treats it so.
    if (!pMe || k >= m_customIcons.size())
        return std::wstring();
    const std::string& name = m_customIcons[k];
    return GetChannelHeadImagePath(pMe->m_id) + LocalHeadFileName(name.c_str(), name.size());
}

bool CGuildHeadDlg::PictureExists(size_t k) const
{
    const std::wstring path = PicturePath(k);
    return !path.empty() && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// -- painting --------------------------------------------------------------------------

void CGuildHeadDlg::RepaintIcons()
{
    if (!GetSafeHwnd())
        return;
    for (int nGroup = 0; nGroup < 3; ++nGroup)
        InvalidateRect(GroupRect(nGroup), FALSE);
    InvalidateRect(PreviewRect(), FALSE);
}

void CGuildHeadDlg::RepaintLinks()
{
    if (!GetSafeHwnd())
        return;
    // One rectangle from (210, 248) to (300, 261) covers both links and the gap between them.
    InvalidateRect(CRect(DownloadLinkRect().left, DownloadLinkRect().top, DeleteLinkRect().right, DeleteLinkRect().bottom),
                   FALSE);
}

void CGuildHeadDlg::OnDrawClient()
{
    CDC* pDC = &m_MemDC;
    pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = pDC->SelectObject(g_pDefaultFont);
    for (int nGroup = 0; nGroup < 3; ++nGroup)
        DrawGroup(pDC, nGroup, kGroupTitles[nGroup]);
    // The links come after the groups, because DrawGroup fills the third group's whole area,
    // including the band they stand in.
    DrawLinks(pDC);
    const COLORREF crFrame = CFreeUIHelper::ColorizeColor(kHeadFrameColour);
    const CRect rcPreview = PreviewRect();
    pDC->FillSolidRect(&rcPreview, CFreeUIHelper::ColorizeColor(RGB(255, 255, 255)));
    pDC->Draw3dRect(&rcPreview, crFrame, crFrame);
    // The preview is 50 pixels square, so the 46-pixel icon keeps a margin of 2 on each side.
    DrawIcon(pDC, m_nSelection, CRect(rcPreview.left + 2, rcPreview.top + 2, rcPreview.left + 2 + kCell, rcPreview.top + 2 + kCell));
    pDC->SelectObject(pOldFont);
    CSkinDialog::OnDrawClient();
}

void CGuildHeadDlg::DrawGroup(CDC* pDC, int nGroup, const wchar_t* pszTitle)
{
    const CRect rcGroup = GroupRect(nGroup);
    const COLORREF crFrame = CFreeUIHelper::ColorizeColor(kHeadFrameColour);
    pDC->FillSolidRect(&rcGroup, CFreeUIHelper::ColorizeColor(RGB(255, 255, 255)));
    pDC->Draw3dRect(&rcGroup, crFrame, crFrame);
    const CRect rcBand(rcGroup.left + 1, rcGroup.top + 1, rcGroup.right - 1, rcGroup.top + kBandHeight);
    DrawHeadBand(pDC, rcBand);
    pDC->SetTextColor(CFreeUIHelper::ColorizeColor(RGB(0, 0, 0)));
    CRect rcTitle(rcBand.left + 5, rcBand.top, rcBand.right, rcBand.bottom);
    pDC->DrawText(pszTitle, -1, &rcTitle, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
    for (int k = 0; k < kIconsPerGroup; ++k) {
        // The reverse of the split in CellRect: group 2 with k 0 gives cell 11, the first custom
        // icon. Cells without an icon still get their frame.
        const int nCell = nGroup * kIconsPerGroup + k + 1;
        const CRect rcCell = CellRect(nCell);
        DrawIcon(pDC, static_cast<uint32_t>(nCell), rcCell);
        if (nCell == m_nHoveredCell)
            DrawHeadFrame(pDC, rcCell.left, rcCell.top, rcCell.right, rcCell.bottom);
        else
            pDC->Draw3dRect(&rcCell, crFrame, crFrame);
    }
}

// Icon n of the cells: built-in n, or the picture of custom icon n - 11
// (the placeholder while it is not on this computer); nothing beyond.
void CGuildHeadDlg::DrawIcon(CDC* pDC, uint32_t nIcon, const CRect& rc)
{
    if (nIcon > BUILT_IN_ICONS) {
        const size_t k = nIcon - BUILT_IN_ICONS - 1;
        if (k < m_customIcons.size())
            DrawHeadFileOrPlaceholder(pDC, PictureExists(k) ? PicturePath(k) : std::wstring(), rc);
        return;
    }
    CBitmap icon;
    LoadChannelBitmap(icon, g_AppResources.hCameo, CHeadImageManager::ChannelHeadResourceID(nIcon));
    if (!icon.GetSafeHandle())
        return;
    const CSize size = CFreeUIHelper::GetBitmapSize(&icon);
    CDC src;
    src.CreateCompatibleDC(pDC);
    CBitmap* pOld = src.SelectObject(&icon);
    const int nOldMode = pDC->SetStretchBltMode(COLORONCOLOR);
    pDC->StretchBlt(rc.left, rc.top, rc.Width(), rc.Height(), &src, 0, 0, size.cx, size.cy, SRCCOPY);
    pDC->SetStretchBltMode(nOldMode);
    // The bitmap has to leave the DC before both are destroyed, since GDI does not delete a bitmap
    // that is still selected.
    src.SelectObject(pOld);
}

void CGuildHeadDlg::DrawLinks(CDC* pDC)
{
    // OnMouseMove and OnLButtonDown make the same test, so links that are not drawn cannot be
    // hovered or clicked.
    if (m_customIcons.empty())
        return;
    const struct {
        CRect rc;
        const wchar_t* pszText;
        bool bHovered;
    } kLinks[] = {{DownloadLinkRect(), L"下载", m_bDownloadHovered}, {DeleteLinkRect(), L"删除", m_bDeleteHovered}};
    for (const auto& link : kLinks) {
        pDC->SetTextColor(CFreeUIHelper::ColorizeColor(link.bHovered ? kLinkHover : kLinkNormal));
        CRect rc = link.rc;
        pDC->DrawText(link.pszText, -1, &rc, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
    }
}

// -- the mouse -------------------------------------------------------------------------

int CGuildHeadDlg::CellAt(CPoint point) const
{
    for (int nCell = 1; nCell <= CELLS; ++nCell) {
        // Built-in cells always count; a custom cell n counts only while n - 10 does not exceed
        // the number of icons. With two icons, cells 11 and 12 answer and 13 to 15 do not.
        const bool bHolds = nCell <= BUILT_IN_ICONS || static_cast<size_t>(nCell - BUILT_IN_ICONS) <= m_customIcons.size();
        if (bHolds && CellRect(nCell).PtInRect(point))
            return nCell;
    }
    return 0;
}

void CGuildHeadDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    m_nPrevHoveredCell = m_nHoveredCell;
    m_nHoveredCell = CellAt(point);
    if (m_nHoveredCell != m_nPrevHoveredCell) {
        // Only the cell left and the cell entered are repainted; 0 stands for no cell and is
        // skipped. The 4 extra pixels stay within the 10-pixel gap, clear of the neighbouring
        // cells.
        for (int nCell : {m_nPrevHoveredCell, m_nHoveredCell}) {
            if (nCell) {
                CRect rc = CellRect(nCell);
                rc.InflateRect(4, 4);
                InvalidateRect(rc, FALSE);
            }
        }
    }
    if (!m_customIcons.empty()) {
        const bool bDownload = DownloadLinkRect().PtInRect(point) != FALSE;
        const bool bDelete = DeleteLinkRect().PtInRect(point) != FALSE;
        if ((bDownload && !m_bDownloadHovered) || (bDelete && !m_bDeleteHovered)) {
            // A move only switches a hover flag on; switching it off is left to OnTimer.
            m_bDownloadHovered = m_bDownloadHovered || bDownload;
            m_bDeleteHovered = m_bDeleteHovered || bDelete;
            RepaintLinks();
            SetTimer(LINK_TIMER, LINK_PERIOD_MS, nullptr);
        }
    }
    CSkinDialog::OnMouseMove(nFlags, point);
}

void CGuildHeadDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == DOWNLOAD_TIMER) {
        // Windows timers repeat, so this one is killed at its first tick and acts as a single
        // one-second pause.
        KillTimer(DOWNLOAD_TIMER);
        m_bDownloadAllowed = true;
        return;
    }
    if (nIDEvent != LINK_TIMER)
        return CSkinDialog::OnTimer(nIDEvent);
    // The cursor is polled because mouse moves stop arriving once it has left the window, and a
    // link would stay red. The flags can only go from true to false here, and the timer stops when
    // both are down.
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    const bool bDownload = m_bDownloadHovered && DownloadLinkRect().PtInRect(point);
    const bool bDelete = m_bDeleteHovered && DeleteLinkRect().PtInRect(point);
    if (bDownload != m_bDownloadHovered || bDelete != m_bDeleteHovered) {
        m_bDownloadHovered = bDownload;
        m_bDeleteHovered = bDelete;
        RepaintLinks();
    }
    if (!m_bDownloadHovered && !m_bDeleteHovered)
        KillTimer(LINK_TIMER);
}

// A press on a cell or a link is taken there; anywhere else it drags the
// window.
void CGuildHeadDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // CellAt returns 0 where no cell answers, so a press on an empty custom cell falls through to
    // the branches below.
    if (const int nCell = CellAt(point)) {
        m_nSelection = static_cast<uint32_t>(nCell);
        RepaintIcons();
    } else if (!m_customIcons.empty() && DownloadLinkRect().PtInRect(point)) {
        OnDownloadLink();
    } else if (!m_customIcons.empty() && DeleteLinkRect().PtInRect(point)) {
        OnDeleteLink();
    } else {
        CSkinDialog::OnLButtonDown(nFlags, point);
    }
}

void CGuildHeadDlg::Tell(const wchar_t* pszText)
{
    SysMsgBox(pszText, this, kIconNotice, kPromptCaption, 0);
}

std::string CGuildHeadDlg::SelectedCustomName(const wchar_t* pszHint)
{
    // For a built-in selection this subtraction wraps to a huge number, so the test of
    // m_nSelection has to come first. The caller gets an empty string after the hint has been
    // shown and must stop there.
    const size_t k = m_nSelection - BUILT_IN_ICONS - 1;
    if (m_nSelection <= BUILT_IN_ICONS || k >= m_customIcons.size()) {
        Tell(pszHint);
        return std::string();
    }
    return m_customIcons[k];
}

void CGuildHeadDlg::SendNameRecord(uint8_t byPara, const std::string& name)
{
    // byPara only picks which record is built: any value other than the download one sends a
    // deletion.
    if (byPara == protocol::VOICE_PARA_CHANNEL_ICON_DOWNLOAD) {
        ChannelIconDownloadCmd request;
        request.qwChannelID = m_qwChannelID;
        CopyName(request.szIconName, name);
        SendToServer(&request, sizeof(request));
        return;
    }
    ChannelIconDeleteCmd request;
    request.qwChannelID = m_qwChannelID;
    CopyName(request.szIconName, name);
    SendToServer(&request, sizeof(request));
}

void CGuildHeadDlg::OnDownloadLink()
{
    const std::string name = SelectedCustomName(L"请在自定义图标栏中选择一个需要下载的图标！");
    if (name.empty())
        return;
    if (PictureExists(m_nSelection - BUILT_IN_ICONS - 1))
        return Tell(L"该频道自定义图标已经存在，不需要下载！");
    // A click during the pause after a request is dropped silently; OnTimer lifts the pause after
    // 1000 ms.
    if (!m_bDownloadAllowed)
        return;
    SendNameRecord(protocol::VOICE_PARA_CHANNEL_ICON_DOWNLOAD, name);
    m_bDownloadAllowed = false;
    SetTimer(DOWNLOAD_TIMER, DOWNLOAD_PERIOD_MS, nullptr);
}

void CGuildHeadDlg::OnDeleteLink()
{
    const std::string name = SelectedCustomName(L"请在自定义图标栏中选择一个需要删除的图标！");
    if (name.empty())
        return;
    if (name == m_currentCustomName)
        return Tell(L"该自定义图标正在使用，不能删除！");
    // The list is not touched here; the icon stays visible until RemoveCustomIcon is called with
    // its name.
    SendNameRecord(protocol::VOICE_PARA_CUSTOM_ICON_DELETED, name);
}

// -- upload, OK and Cancel -------------------------------------------------------------

void CGuildHeadDlg::OnUpload()
{
    if (!GetMainWindowManager().GetMainWindow())
        return;
    if (m_customIcons.size() >= MAX_CUSTOM_ICONS)
        return Tell(L"您上传的公会图标已达到上限，请删除部分公会图标后再上传！");
    // This only asks for the channel's points. OnUploadPoints carries on with the picture when the
    // answer comes, so nothing of the upload is stored in between.
    ChannelPointsQueryCmd request;
    request.qwChannelID = m_qwChannelID;
    SendToServer(&request, sizeof(request));
}

void CGuildHeadDlg::OnUploadPoints(const void* pRecord, size_t nLen)
{
    CRecordReader in(pRecord, nLen);
    ChannelPointsQueryCmd answer;
    if (!in.Read(answer)) {
        in.Reject("points");
        return;
    }
    if (answer.dwPoints < MIN_UPLOAD_POINTS)
        return Tell(L"频道积分不足3000，不能上传自定义图标！");
    std::wstring path;
    if (!m_pick(m_hWnd, path))
        return;
    HBITMAP hPicture = LoadHeadPictureBitmap(path, this);
    if (!hPicture)
        return;
    CGuildHeadEditDlg edit(this, m_qwChannelID);
    edit.SetPicture(hPicture);
    ::DeleteObject(hPicture);
    edit.DoModal();
}

void CGuildHeadDlg::OnOK()
{
    if (const VoiceChannelInfo* pInfo = ChannelToSet(m_qwChannelID)) {
        ChannelIconCmd request;
        request.qwChannelID = m_qwChannelID;
        // Meaningful only for a custom selection; for a built-in one it wraps and is not used.
        const size_t k = m_nSelection - BUILT_IN_ICONS - 1;
        if (m_nSelection <= BUILT_IN_ICONS) {
            const bool bSame = pInfo->byIconKind == protocol::CHANNEL_ICON_BUILT_IN && pInfo->dwIconNumber == m_nSelection;
            request.byIconKind = protocol::CHANNEL_ICON_BUILT_IN;
            request.wIconNumber = static_cast<uint16_t>(m_nSelection);
            if (!bSame)
                SendToServer(&request, sizeof(request));
        } else if (k < m_customIcons.size()) {
            // Custom icons are compared by name, because their position in the list says nothing
            // about which icon the channel has.
            const bool bSame = pInfo->byIconKind == protocol::CHANNEL_ICON_CUSTOM && IconName(*pInfo) == m_customIcons[k];
            request.byIconKind = protocol::CHANNEL_ICON_CUSTOM;
            request.wIconNumber = 1;
            CopyName(request.szIconName, m_customIcons[k]);
            if (!bSame)
                SendToServer(&request, sizeof(request));
        }
    }
    // The window closes whether or not anything was sent. It is modeless, so it is destroyed
    // rather than ended with EndDialog, and the object is gone after this call: no member may be
    // touched.
    DestroyWindow();
}

void CGuildHeadDlg::OnCancel()
{
    DestroyWindow();
}

void CGuildHeadDlg::PostNcDestroy()
{
    // MFC calls this last, once the window is gone. The object must therefore come from new, and
    // nobody else may delete it after its window has been destroyed.
    delete this;
}

void ShowGuildHeadDlg(uint64_t qwChannelID, CGuildHeadDlg::PickFn pick)
{
    CGuildHeadDlg* pDlg = CGuildHeadDlg::GetSingleton();
    if (!pDlg) {
        // The channel and the pick function count only when a window is created; with one already
        // open both arguments are ignored and no new query is sent.
        pDlg = new CGuildHeadDlg(qwChannelID, std::move(pick));
        if (!pDlg->Create(CGuildHeadDlg::IDD, nullptr)) {
            delete pDlg;
            return;
        }
        ChannelIconQueryCmd request;
        request.qwChannelID = qwChannelID;
        SendToServer(&request, sizeof(request));
    }
    pDlg->ShowWindow(SW_SHOW);
    pDlg->SetForegroundWindow();
}

void CloseChannelIconWindow()
{
    CGuildHeadDlg* pDlg = CGuildHeadDlg::GetSingleton();
    // The object may exist without a window, hence the handle test. DestroyWindow also deletes the
    // object, so pDlg is invalid afterwards.
    if (pDlg && pDlg->GetSafeHwnd())
        pDlg->DestroyWindow();
}
