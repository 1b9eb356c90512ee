/*
 * Runs the settings window of one flock: it opens the four pages, asks the server for their data
 * and passes the answers on. OpenTab leads to a Show method, which sends the request and shows the
 * page; the member page appears only after its members have come. Answers return through the
 * Update methods, and those that carry a flock id are checked against this window's. On closing,
 * IsModified and CancelChoice decide whether to ask, and SaveForOK collects the pages' changes.
 */
#include "IM/Flock/Settings/FlockSettingDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Flock/Settings/FlockSettingDlgManager.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/Flock.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const wchar_t kAskSave[] = L"您已经对设置作了修改，是否保存？";
const UINT kFlockPicture = 143, kPictureButton = 118;
const int kListItemHeight = 25;
// The column is as wide as its picture; the flock's picture stands above
// the strip.
const CSettingSheetDlg::stSheetLayout kLayout = {
    nullptr, {CFlockSettingDlg::WIDTH, CFlockSettingDlg::HEIGHT}, CSettingSheetDlg::EColumn::OnWindow, 175, 176, 0, 90, 3, 110};

static_assert(IDC_FLOCKSET_TAB == CSettingSheetDlg::IDC_SHEET_TAB && IDC_FLOCKSET_SAVE == CSettingSheetDlg::IDC_SHEET_OK &&
                  IDC_FLOCKSET_CANCEL == CSettingSheetDlg::IDC_SHEET_CANCEL,
              "the flock's template and the sheet agree on the strip and the buttons");
// The own card came once: the network core marks the flock so.
const uint32_t kOwnCardCame = 1;

using im_context::IsOffline;
using im_context::MyID;

// The answer may come after the window has closed, so the window is looked up by flock id instead
// of being held as a pointer.
void MembersCame(uint32_t dwFlockID, uint32_t)
{
    CFlockSettingDlgManager* pManager = CFlockSettingDlgManager::GetSingleton();
    CFlockSettingDlg* pDlg = pManager ? pManager->FindFlockSettingDlg(dwFlockID) : nullptr;
    if (pDlg && pDlg->GetSafeHwnd())
        pDlg->OnMembersCame();
}
} // namespace

BEGIN_MESSAGE_MAP(CFlockSettingDlg, CSettingSheetDlg)
    ON_WM_MEASUREITEM()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CFlockSettingDlg::CFlockSettingDlg()
    : CSettingSheetDlg(IDD, kLayout,
                       {{L"群资料", &m_baseSet, CFlockBaseSetDlg::IDD},
                        {L"群成员", &m_memberManage, CFlockMemberManageDlg::IDD},
                        {L"群名片", &m_cardSet, CFlockCardSetDlg::IDD},
                        {L"群设置", &m_msgNotifySet, CFlockMsgNotifySetDlg::IDD}})
{
    // The flock's picture keeps its own colours.
    KeepColours(m_btnPicture);
}

// The id is held in six places: the window, its four pages and the member list. They must agree,
// since the pages and the list look the flock up on their own.
void CFlockSettingDlg::SetFlockID(uint32_t dwFlockID)
{
    m_dwFlockID = dwFlockID;
    for (CFlockSetPageDlg* pPage : {static_cast<CFlockSetPageDlg*>(&m_baseSet), static_cast<CFlockSetPageDlg*>(&m_memberManage),
                                    static_cast<CFlockSetPageDlg*>(&m_cardSet), static_cast<CFlockSetPageDlg*>(&m_msgNotifySet)})
        pPage->m_dwFlockID = dwFlockID;
    m_memberManage.m_list.m_dwFlockID = dwFlockID;
}

void CFlockSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CSettingSheetDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FLOCKSET_PICTURE, m_btnPicture);
}

BOOL CFlockSettingDlg::OnInitDialog()
{
    CSettingSheetDlg::OnInitDialog();
    m_btnPicture.SetImageID(g_AppResources.hPixbank, kPictureButton, kPictureButton, kPictureButton, kPictureButton, TRUE);
    LoadTitle();
    return TRUE;
}

// -- the tabs ----------------------------------------------------------------------------------------

void CFlockSettingDlg::InitTab(bool bMember)
{
    // Only the first call counts: it fixes the number of tabs, one for somebody who is no member,
    // and clears the request marks. A later call with another bMember changes nothing.
    if (m_bTabInited)
        return;
    m_bTabInited = true;
    SetTabCount(bMember ? TAB_COUNT : 1);
    m_bBaseRequested = false;
    m_bAddWayRequested = false;
    m_bRecvModeRequested = false;
}

void CFlockSettingDlg::OpenTab(int nTab)
{
    if (IsOffline())
        return;
    switch (nTab) {
    case TAB_BASE: ShowBaseSetPage(); break;
    case TAB_MEMBERS: ShowMemberManagePage(); break;
    case TAB_CARD: ShowCardSetPage(); break;
    case TAB_NOTIFY: ShowNotifySetPage(); break;
    default: break;
    }
}

// -- the pages -----------------------------------------------------------------------------------------

void CFlockSettingDlg::ShowBaseSetPage()
{
    // Asked for once; the mark keeps a return to this tab from sending the request again.
    if (!m_bBaseRequested) {
        stRequestFlockDataGroupUserCmd request;
        request.dwFlockID = m_dwFlockID;
        CFlockSetPageDlg::Send(request, sizeof(request));
        m_bBaseRequested = true;
    }
    ShowPage(m_baseSet, CFlockBaseSetDlg::IDD);
    SetForegroundWindow();
}

void CFlockSettingDlg::ShowMemberManagePage()
{
    CFlockCmdHelper* pHelper = CFlockCmdHelper::GetSingleton();
    if (!CFlockCmdHelper::FindFlock(m_dwFlockID)) {
        ShowBaseSetPage();
        return;
    }
    // Nothing is shown yet. MembersCame brings the answer to OnMembersCame, which shows the page.
    if (pHelper)
        pHelper->RequestFlockMembers(m_dwFlockID, MembersCame);
}

// The order matters: the page is shown first so that the list is there to fill, the ids are set
// before the flock is looked up, and the rights come last because they depend on the selected row.
void CFlockSettingDlg::OnMembersCame()
{
    InitTab(true);
    ShowPage(m_memberManage, CFlockMemberManageDlg::IDD);
    m_memberManage.m_dwFlockID = m_dwFlockID;
    m_memberManage.m_list.m_dwFlockID = m_dwFlockID;
    m_memberManage.m_list.InternalAddFlockUser();
    m_memberManage.InitPowerSetting();
    SetForegroundWindow();
}

void CFlockSettingDlg::ShowCardSetPage()
{
    ShowPage(m_cardSet, CFlockCardSetDlg::IDD);
    m_cardSet.m_dwFlockID = m_dwFlockID;
    const CFlock* pFlock = CFlockCmdHelper::FindFlock(m_dwFlockID);
    // There is no request mark here: each visit asks again until the flock is marked as having its
    // card.
    if (pFlock && pFlock->m_pictureAllowance != kOwnCardCame) {
        stRequestFlockCardGroupUserCmd request;
        request.dwFlockID = m_dwFlockID;
        request.dwUserID = MyID();
        CFlockSetPageDlg::Send(request, sizeof(request));
    }
    SetForegroundWindow();
}

void CFlockSettingDlg::ShowNotifySetPage()
{
    if (!CFlockCmdHelper::FindFlock(m_dwFlockID)) {
        ShowBaseSetPage();
        return;
    }
    if (!m_bAddWayRequested) {
        stRequestFlockVerifyTypeGroupUserCmd request;
        request.dwFlockID = m_dwFlockID;
        CFlockSetPageDlg::Send(request, sizeof(request));
        m_bAddWayRequested = true;
    }
    ShowPage(m_msgNotifySet, CFlockMsgNotifySetDlg::IDD);
    // Requested after the page is shown, because UpdateNotifySetDlgInfo passes a mode on only to a
    // visible page.
    if (!m_bRecvModeRequested) {
        stRequestFlockMsgRecvModeGroupUserCmd request;
        request.dwFlockID = m_dwFlockID;
        CFlockSetPageDlg::Send(request, sizeof(request));
        m_bRecvModeRequested = true;
    }
    SetForegroundWindow();
}

// -- the server's answers ----------------------------------------------------------------------------

void CFlockSettingDlg::UpdateBaseDlgInfo(const stFlockInfoGroupUserCmd* pCmd)
{
    // An empty answer or one for another flock is reported and dropped, so it can't overwrite this
    // flock's data.
    if (!pCmd || pCmd->dwFlockID != m_dwFlockID) {
        appAssertReleaseReport("FALSE", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    m_baseSet.UpdateBaseDlgInfo(pCmd);
}

void CFlockSettingDlg::UpdateAddWayDlgInfo(uint32_t dwFlockID, uint8_t byRule)
{
    if (dwFlockID != m_dwFlockID) {
        appAssertReleaseReport("FALSE", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    if (m_msgNotifySet.GetSafeHwnd() && m_msgNotifySet.IsWindowVisible())
        m_msgNotifySet.UpdateAddWay(byRule);
}

void CFlockSettingDlg::UpdateNotifySetDlgInfo(uint32_t dwFlockID, uint8_t byMode)
{
    if (dwFlockID != m_dwFlockID) {
        appAssertReleaseReport("FALSE", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    if (m_msgNotifySet.GetSafeHwnd() && m_msgNotifySet.IsWindowVisible())
        m_msgNotifySet.UpdateMsgNotifyDlg(byMode);
}

void CFlockSettingDlg::UpdateCardInfo()
{
    // The window need only exist: a card page hidden behind another tab is updated too.
    if (m_cardSet.GetSafeHwnd())
        m_cardSet.UpdateCardInfo();
}

void CFlockSettingDlg::ApplyMemberRights()
{
    if (m_memberManage.GetSafeHwnd())
        m_memberManage.InitPowerSetting();
}

void CFlockSettingDlg::UpdateEnableSendPic(bool bAllow)
{
    // Without a page window nothing is stored here; when the page is created it reads the flag
    // from the flock record.
    if (m_msgNotifySet.GetSafeHwnd())
        m_msgNotifySet.UpdateEnableSendPic(bAllow);
}

void CFlockSettingDlg::UpdateFlockUser(uint32_t dwUserID)
{
    const CFlock* pFlock = CFlockCmdHelper::FindFlock(m_dwFlockID);
    // A user who isn't in the flock gives null, so his row is neither refreshed nor removed here.
    const stFlockUser* pMember = pFlock ? pFlock->GetMember(dwUserID) : nullptr;
    if (pMember && m_memberManage.GetSafeHwnd())
        m_memberManage.UpdateFlockUser(pMember);
}

void CFlockSettingDlg::LoadTitle()
{
    const CFlock* pFlock = CFlockCmdHelper::FindFlock(m_dwFlockID);
    std::wstring title = L"群设置";
    if (pFlock)
        title += L"-" + appFieldToWide(pFlock->m_name, sizeof(pFlock->m_name), CP_OEMCP);
    SetCaptionText(title.c_str());
}

// -- saving and closing ------------------------------------------------------------------------------

bool CFlockSettingDlg::IsModified() const
{
    // The member page is left out because SaveForOK has nothing to save from it: its buttons act
    // directly.
    for (const CFlockSetPageDlg* pPage : {static_cast<const CFlockSetPageDlg*>(&m_baseSet),
                                          static_cast<const CFlockSetPageDlg*>(&m_cardSet),
                                          static_cast<const CFlockSetPageDlg*>(&m_msgNotifySet)}) {
        if (pPage->GetSafeHwnd() && pPage->m_bModified)
            return true;
    }
    return false;
}

// The base page goes first because it alone can refuse. On a refusal nothing of the other pages
// has been sent yet, the page comes up with the focus on the name, and false is returned.
bool CFlockSettingDlg::SaveForOK()
{
    if (m_bBaseRequested && m_baseSet.GetSafeHwnd() && !m_baseSet.SaveBaseInfo()) {
        ShowBaseSetPage();
        m_baseSet.m_edtName.SetFocus();
        return false;
    }
    if (m_cardSet.GetSafeHwnd())
        m_cardSet.SaveCard();
    // Either mark means ShowNotifySetPage has run, so the page's controls have been opened before
    // OnOK reads them.
    if (m_bAddWayRequested || m_bRecvModeRequested)
        m_msgNotifySet.OnOK();
    return true;
}

CSettingSheetDlg::ECancel CFlockSettingDlg::CancelChoice()
{
    // Offline there is no question, since the pages save by sending to the server.
    if (!IsModified() || IsOffline())
        return ECancel::Close;
    switch (SysMsgBox(kAskSave, this, 2, kCaption, CSysMsgDlg::BUTTONS_YES_NO)) {
    case IDOK: return ECancel::SaveFirst;
    // Closing the question itself is no answer: the settings window stays open with its changes.
    // The default case is the No button, which discards them.
    case CSysMsgDlg::IDCLOSEBOX: return ECancel::Keep;
    default: return ECancel::Close;
    }
}

void CFlockSettingDlg::OnDestroy()
{
    CSkinDialog::OnDestroy();
    // The removal comes last, and nothing of the window is touched after it.
    if (CFlockSettingDlgManager* pManager = CFlockSettingDlgManager::GetSingleton())
        pManager->RemoveFlockSettingDlg(m_dwFlockID);
}

// -- layout and painting ------------------------------------------------------------------------------

void CFlockSettingDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // For a fixed-height owner-drawn list Windows asks the parent for the height while the dialog
    // is still being created, before OnInitDialog, so the parent has to answer.
    if (nIDCtl == IDC_FLOCKSET_LIST && lpMeasureItemStruct) {
        lpMeasureItemStruct->itemHeight = kListItemHeight;
        return;
    }
    CSkinDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CFlockSettingDlg::LayOutOwnParts()
{
    CRect rcPicture;
    m_btnPicture.GetWindowRect(&rcPicture);
    // The button sits 5 pixels inside the picture on both axes: 31 against 26 and 15 against 10 in
    // OnDrawClient. Change both places together.
    m_btnPicture.MoveWindow(m_nLeftMargin + 31, m_nTopMargin + 15, rcPicture.Width(), rcPicture.Height());
}

void CFlockSettingDlg::LoadSkinImage()
{
    CSettingSheetDlg::LoadSkinImage();
    // The old bitmap is released first, because Attach needs an object without a handle when the
    // skin is loaded again.
    m_bmpPicture.DeleteObject();
    m_bmpPicture.Attach(AfxLoadScreenBitmap(g_AppResources.hPixbank, MAKEINTRESOURCEW(kFlockPicture)));
}

void CFlockSettingDlg::OnDrawClient()
{
    // The sheet paints first, otherwise it would cover the picture. The button gets its background
    // bitmap after both.
    CSettingSheetDlg::OnDrawClient();
    if (ColumnWidth() > 0 && m_bmpPicture.GetSafeHandle())
        DrawPicture(m_nLeftMargin + 26, m_nTopMargin + 10);
    if (m_btnPicture.GetSafeHwnd())
        m_btnPicture.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
}

void CFlockSettingDlg::DrawPicture(int x, int y)
{
    CDC dcPicture;
    dcPicture.CreateCompatibleDC(&m_MemDC);
    CBitmap* pOld = dcPicture.SelectObject(&m_bmpPicture);
    const SIZE size = CFreeUIHelper::GetBitmapSize(&m_bmpPicture);
    m_MemDC.BitBlt(x, y, size.cx, size.cy, &dcPicture, 0, 0, SRCCOPY);
    // The old bitmap goes back so that m_bmpPicture is free again: GDI doesn't delete a bitmap
    // selected into a device context, and LoadSkinImage deletes this one.
    dcPicture.SelectObject(pOld);
}
