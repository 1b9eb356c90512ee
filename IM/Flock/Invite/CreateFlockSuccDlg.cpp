/*
 * Tells the user that his flock exists and offers to invite people at once. CreateAndShowDlg makes
 * the window and ties it to the flock id; SetInfomation later fills the boxes from the flock's
 * main data and also sets the flock's message mode. InviteNow passes the same id to the invite
 * dialog and then closes this window. The ways of closing end in PostNcDestroy, which frees the
 * object.
 */
#include "IM/Flock/Invite/CreateFlockSuccDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Flock/Invite/InviteFriendToFlockDlg.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/WindowLifeManager.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/DataList/DataList.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CCreateFlockSuccDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CCreateFlockSuccDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_FLOCK_SUCC_OK, OnOKButton)
    ON_BN_CLICKED(IDC_FLOCK_SUCC_INVITE, OnInviteButton)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {
const wchar_t kTitle[] = L"创建群成功";
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kLine = RGB(201, 233, 243);
const int kLineY = 144, kLineLeft = 13, kLineRight = 461;
// The receive-and-notify mode, with the bits above the mode kept.
const uint32_t kKeptBits = 0xFFF0;
const uint32_t kRecvAndNotify = 1;

// The long caption of the invite button.
const int kInviteWidth = 130;

// The shared push-button pictures have one width: a longer button gets
// them with their ends kept and their middle stretched.
void WidenPictures(CFreeUIButton& button, int cx)
{
    CBitmap wide[4];
    CWindowDC screen(nullptr);
    for (int i = 0; i < 4; ++i) {
        CBitmap& narrow = button.m_bmpStatePlain[i];
        if (!narrow.GetSafeHandle())
            return;
        const SIZE size = CFreeUIHelper::GetBitmapSize(&narrow);
        // Each end is 4 pixels wide, or a third of a narrower picture, so that a middle remains to
        // stretch. For a picture 70 wide and cx = 130, the 4-pixel ends are copied as they are and
        // the 62 pixels between them become 122.
        const int nEdge = std::min<int>(4, size.cx / 3);
        CDC from, to;
        from.CreateCompatibleDC(&screen);
        to.CreateCompatibleDC(&screen);
        // Made to match the screen, not the memory context: a new memory context holds a
        // monochrome bitmap, and one made to match it would lose its colours.
        wide[i].CreateCompatibleBitmap(&screen, cx, size.cy);
        CBitmap* pOldFrom = from.SelectObject(&narrow);
        CBitmap* pOldTo = to.SelectObject(&wide[i]);
        to.SetStretchBltMode(COLORONCOLOR);
        to.BitBlt(0, 0, nEdge, size.cy, &from, 0, 0, SRCCOPY);
        to.StretchBlt(nEdge, 0, cx - 2 * nEdge, size.cy, &from, nEdge, 0, size.cx - 2 * nEdge, size.cy, SRCCOPY);
        to.BitBlt(cx - nEdge, 0, nEdge, size.cy, &from, size.cx - nEdge, 0, SRCCOPY);
        // The bitmaps have to leave the contexts before they can be selected elsewhere or deleted.
        from.SelectObject(pOldFrom);
        to.SelectObject(pOldTo);
    }
    button.SetImage(wide[0], wide[1], wide[2], wide[3], TRUE);
    button.RecalcContentPos();
}

// A name that was not found comes as null and becomes an empty string, which the caller can join
// to other text.
std::wstring ListText(const char* pszName)
{
    return pszName ? appAnsiToWide(pszName, CP_OEMCP) : std::wstring();
}
} // namespace

CCreateFlockSuccDlg::CCreateFlockSuccDlg() : CSkinDialog(IDD_CREATE_FLOCK_SUCC, nullptr, ExitButton | MinimizeButton)
{
    m_brWhite.CreateSolidBrush(kWhite);
}

CCreateFlockSuccDlg::~CCreateFlockSuccDlg() = default;

CCreateFlockSuccDlg* CCreateFlockSuccDlg::CreateAndShowDlg(uint32_t dwFlockID)
{
    // The dialog deletes itself with its window, also when making it fails
    // half-way.
    auto* pDlg = new CCreateFlockSuccDlg;
    if (!pDlg->Create(IDD_CREATE_FLOCK_SUCC, CWnd::GetDesktopWindow())) {
        // A failed creation is reported and ends here; pDlg must not be touched any more, as the
        // object has already deleted itself.
        appAssertReleaseReport("pDlg", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return nullptr;
    }
    pDlg->ShowWindow(SW_SHOWNORMAL);
    // Set after Create, so m_dwFlockID is still 0 while OnInitDialog runs; code that needs the id
    // cannot go there.
    pDlg->m_dwFlockID = dwFlockID;
    if (CWindowLifeManager* pLives = CWindowLifeManager::GetSingleton())
        pLives->AddWindow(dwFlockID, pDlg->m_hWnd);
    return pDlg;
}

void CCreateFlockSuccDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FLOCK_SUCC_NAME, m_edtName);
    DDX_Control(pDX, IDC_FLOCK_SUCC_NUMBER, m_edtNumber);
    DDX_Control(pDX, IDC_FLOCK_SUCC_CREATOR, m_edtCreator);
    DDX_Control(pDX, IDC_FLOCK_SUCC_CATEGORY, m_edtCategory);
    DDX_Control(pDX, IDC_FLOCK_SUCC_OK, m_btnOK);
    DDX_Control(pDX, IDC_FLOCK_SUCC_INVITE, m_btnInvite);
}

BOOL CCreateFlockSuccDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const struct {
        UINT nID;
        CRect rc;
    } kPlaces[] = {{1100, {40, 170, 110, 185}}, {IDC_FLOCK_SUCC_NAME, {110, 170, 420, 186}},
                   {1101, {40, 198, 110, 213}}, {IDC_FLOCK_SUCC_NUMBER, {110, 198, 420, 214}},
                   {1102, {40, 226, 110, 241}}, {IDC_FLOCK_SUCC_CREATOR, {110, 226, 420, 242}},
                   {1103, {40, 254, 110, 269}}, {IDC_FLOCK_SUCC_CATEGORY, {110, 254, 420, 270}}};
    // A control absent from the template is skipped.
    for (const auto& place : kPlaces)
        if (CWnd* pControl = GetDlgItem(place.nID))
            pControl->MoveWindow(place.rc);
    CRect rcClient, rcButton, rcInvite;
    GetClientRect(&rcClient);
    m_btnOK.GetWindowRect(&rcButton);
    m_btnInvite.GetWindowRect(&rcInvite);
    const int nY = rcClient.Height() - rcButton.Height() - (m_nBottomMargin - rcButton.Height()) / 2;
    m_btnOK.MoveWindow(rcClient.Width() - 15 - rcButton.Width(), nY, rcButton.Width(), rcButton.Height());
    // The invite button keeps its own width. With a client width of 475, an OK button 70 wide and
    // an invite button 130 wide, it runs from 250 to 380 and OK starts at 390.
    m_btnInvite.MoveWindow(rcClient.Width() - 25 - rcButton.Width() - rcInvite.Width(), nY, rcInvite.Width(), rcInvite.Height());
    CenterWindow(CWnd::GetDesktopWindow());
    SetCaptionText(kTitle);
    return TRUE;
}

void CCreateFlockSuccDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // Before the controls are attached there is no button to give pictures to.
    if (!m_btnOK.GetSafeHwnd())
        return;
    LoadPushButtonImages(m_btnOK);
    LoadPushButtonImages(m_btnInvite);
    // Has to follow the loading of the shared pictures, since it widens the ones the button holds
    // at that moment. Each skin load brings back the narrow ones, so it is repeated here.
    WidenPictures(m_btnInvite, kInviteWidth);
}

void CCreateFlockSuccDlg::OnDrawClient()
{
    // Draws a coloured line with a white one right below it, which looks like a groove. LineTo
    // leaves out its end point, so the last pixel drawn is at x = 460.
    CPen line(PS_SOLID, 1, kLine), white(PS_SOLID, 1, kWhite);
    CPen* pOld = m_MemDC.SelectObject(&line);
    m_MemDC.MoveTo(kLineLeft, kLineY);
    m_MemDC.LineTo(kLineRight, kLineY);
    m_MemDC.SelectObject(&white);
    m_MemDC.MoveTo(kLineLeft, kLineY + 1);
    m_MemDC.LineTo(kLineRight, kLineY + 1);
    // The two pens are destroyed at the end of this method and must not still be selected in
    // m_MemDC then.
    m_MemDC.SelectObject(pOld);
    CSkinDialog::OnDrawClient();
}

HBRUSH CCreateFlockSuccDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The boxes are tested before the CTLCOLOR_STATIC case because read-only and disabled edits
    // ask for their colours as statics. Handles are compared, not pointers, since MFC may pass a
    // temporary CWnd.
    for (CEdit* pEdit : {&m_edtName, &m_edtNumber, &m_edtCreator, &m_edtCategory}) {
        if (pWnd && pWnd->m_hWnd == pEdit->m_hWnd) {
            pDC->SetBkColor(kWhite);
            // Windows paints with the brush after this method has returned, so it must be a member
            // that lives as long as the dialog. The background colour above covers just the area
            // behind the characters.
            return static_cast<HBRUSH>(m_brWhite.GetSafeHandle());
        }
    }
    if (nCtlColor == CTLCOLOR_STATIC && pWnd) {
        if (HBRUSH hBrush = FrameBrushFor(pDC, pWnd))
            return hBrush;
    }
    return CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CCreateFlockSuccDlg::SetInfomation(const stGroupMainDataGroupUserCmd* pCmdInfo)
{
    // Data that arrives while the window is hidden is dropped, and the flock's message mode then
    // stays as it is too.
    if (!IsWindowVisible())
        return;
    if (!WY_CHECK(pCmdInfo, "pCmdInfo"))
        return;
    // The name may fill its field without a closing zero, so the length is bounded by the size of
    // the field.
    m_edtName.SetWindowText(appAnsiToWide(std::string(pCmdInfo->szName, strnlen(pCmdInfo->szName, sizeof(pCmdInfo->szName))),
                                          CP_OEMCP).c_str());
    m_edtNumber.SetWindowText(std::to_wstring(pCmdInfo->dwFlockID).c_str());
    // The creator is the user himself: the number shown is his own id and is not read from the
    // record.
    m_edtCreator.SetWindowText(std::to_wstring(im_context::MyID()).c_str());
    WY_CHECK(m_dwFlockID == pCmdInfo->dwFlockID, "m_dwFlockID == pCmdInfo->dwGroupID");
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CFlock* pFlock = pRelations ? pRelations->GetFlock(m_dwFlockID) : nullptr;
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    // Replaces the low four bits with the mode and keeps bits 4 to 15; higher bits are cleared. A
    // setting of 0x23 becomes 0x21.
    pFlock->m_msgSetting = (pFlock->m_msgSetting & kKeptBits) | kRecvAndNotify;
    stClassifyList& categories = GetFlockClassifyList();
    if (!categories.loaded && LoadFlockClassify())
        categories.loaded = true;
    const uint8_t byCategory = static_cast<uint8_t>(pCmdInfo->wMainData1);
    const std::wstring text = ListText(GetChannelGameTypeName(categories.items, byCategory)) + L" " +
                              ListText(GetFlockClassifyChildName(categories.items, byCategory, pCmdInfo->wMainData2));
    m_edtCategory.SetWindowText(text.c_str());
}

// The close is posted, not done directly, because destroying the window deletes the object while
// its button handler is still running. WM_CLOSE reaches OnCancel, which destroys the window.
void CCreateFlockSuccDlg::InviteNow()
{
    CInviteFriendToFlockDlg::ShowFor(m_dwFlockID);
    PostMessage(WM_CLOSE);
}

void CCreateFlockSuccDlg::OnOKButton()
{
    DestroyWindow();
}

void CCreateFlockSuccDlg::OnInviteButton()
{
    InviteNow();
}

// Enter arrives here, as the visible button has an id of its own. The base version would merely
// hide this modeless dialog.
void CCreateFlockSuccDlg::OnOK()
{
    DestroyWindow();
}

void CCreateFlockSuccDlg::OnCancel()
{
    DestroyWindow();
}

void CCreateFlockSuccDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    delete this;
}

