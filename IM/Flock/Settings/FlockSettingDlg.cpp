#include "IM/Flock/Settings/FlockSettingDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Flock/Settings/FlockSettingDlgManager.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/Flock.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const wchar_t kAskSave[] = L"您已经对设置作了修改，是否保存？";
const wchar_t* const kTabTexts[CFlockSettingDlg::TAB_COUNT] = {L"群资料", L"群成员", L"群名片", L"群设置"};
const UINT kLeftColumn = 175, kSelectedTab = 176, kFlockPicture = 143, kPictureButton = 118;
const int kButtonGap = 15;
const int kTabTop = 90;
const int kListItemHeight = 25;
// The own card came once: the network core marks the flock so.
const uint32_t kOwnCardCame = 1;

using im_context::IsOffline;

uint32_t OwnID()
{
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    return pSelf ? pSelf->m_id : 0;
}

void MembersCame(uint32_t dwFlockID, uint32_t)
{
    CFlockSettingDlgManager* pManager = CFlockSettingDlgManager::GetSingleton();
    CFlockSettingDlg* pDlg = pManager ? pManager->FindFlockSettingDlg(dwFlockID) : nullptr;
    if (pDlg && pDlg->GetSafeHwnd())
        pDlg->OnMembersCame();
}
} // namespace

BEGIN_MESSAGE_MAP(CFlockSettingDlg, CSkinDialog)
    ON_MESSAGE(WM_SKINTAB_CLICKED, OnTabClicked)
    ON_WM_MEASUREITEM()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CFlockSettingDlg::CFlockSettingDlg() : CSkinDialog(IDD, nullptr, ExitButton | MinimizeButton)
{
    // The flock's picture keeps its own colours.
    KeepColours(m_btnPicture);
}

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
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FLOCKSET_TAB, m_tab);
    DDX_Control(pDX, IDC_FLOCKSET_PICTURE, m_btnPicture);
}

BOOL CFlockSettingDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    PlacePage(m_baseSet, CFlockBaseSetDlg::IDD);
    CreateButtons();
    m_btnPicture.SetImageID(g_AppResources.hPixbank, kPictureButton, kPictureButton, kPictureButton, kPictureButton, TRUE);
    SetTabs(TAB_COUNT);
    SelectTab(TAB_BASE);
    LoadTitle();
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    LayOut();
    return TRUE;
}

void CFlockSettingDlg::CreateButtons()
{
    CFlockSetPageDlg::CreatePushButton(m_btnSave, this, IDC_FLOCKSET_SAVE, L"确定");
    CFlockSetPageDlg::CreatePushButton(m_btnCancel, this, IDC_FLOCKSET_CANCEL, L"取消");
}

// -- the tabs ----------------------------------------------------------------------------------------

void CFlockSettingDlg::SetTabs(int nCount)
{
    if (!m_tab.GetSafeHwnd())
        return;
    m_tab.SetTabCount(nCount);
    for (int i = 0; i < nCount; ++i) {
        m_tab.SetRect(i, CRect(3, 4 + 20 * i, 110, 24 + 20 * i));
        m_tab.SetSkin(i, g_AppResources.hPixbank, 0, 0, kSelectedTab);
        m_tab.SetText(i, kTabTexts[i]);
    }
    m_tab.m_pParentBkBitmap = &m_bmpFrame;
    m_tab.Invalidate();
}

void CFlockSettingDlg::InitTab(bool bMember)
{
    if (m_bTabInited)
        return;
    m_bTabInited = true;
    const int nSelected = m_tab.m_nSelectedTab;
    SetTabs(bMember ? TAB_COUNT : 1);
    if (nSelected >= 0 && nSelected < m_tab.GetTabCount())
        m_tab.m_nSelectedTab = nSelected;
    m_bBaseRequested = false;
    m_bAddWayRequested = false;
    m_bRecvModeRequested = false;
}

void CFlockSettingDlg::SelectTab(int nTab)
{
    if (!m_tab.GetSafeHwnd() || m_tab.GetTabCount() <= nTab)
        return;
    m_tab.m_nSelectedTab = nTab;
    m_tab.Invalidate();
}

LRESULT CFlockSettingDlg::OnTabClicked(WPARAM, LPARAM lParam)
{
    if (IsOffline())
        return 0;
    switch (lParam) {
    case TAB_BASE: ShowBaseSetPage(); break;
    case TAB_MEMBERS: ShowMemberManagePage(); break;
    case TAB_CARD: ShowCardSetPage(); break;
    case TAB_NOTIFY: ShowNotifySetPage(); break;
    default: break;
    }
    return 0;
}

// -- the pages -----------------------------------------------------------------------------------------

CRect CFlockSettingDlg::PageArea()
{
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nLeft = m_nLeftMargin + m_leftBack.GetSize().cx;
    return CRect(nLeft, m_nTopMargin, rcClient.Width() - m_nRightMargin, rcClient.Height() - m_nBottomMargin);
}

void CFlockSettingDlg::PlacePage(CFlockSetPageDlg& page, UINT nTemplate)
{
    if (!page.GetSafeHwnd())
        page.Create(nTemplate, this);
    if (m_pCurPage == &page)
        return;
    page.MoveWindow(PageArea());
    if (m_pCurPage)
        m_pCurPage->ShowWindow(SW_HIDE);
    page.ShowWindow(SW_SHOW);
    m_pCurPage = &page;
}

void CFlockSettingDlg::ShowBaseSetPage()
{
    if (!m_bBaseRequested) {
        stRequestFlockDataGroupUserCmd request;
        request.dwFlockID = m_dwFlockID;
        CFlockSetPageDlg::Send(request, sizeof(request));
        m_bBaseRequested = true;
    }
    PlacePage(m_baseSet, CFlockBaseSetDlg::IDD);
    SelectTab(TAB_BASE);
    m_tab.Invalidate();
    SetForegroundWindow();
}

void CFlockSettingDlg::ShowMemberManagePage()
{
    CFlockCmdHelper* pHelper = CFlockCmdHelper::GetSingleton();
    if (!CFlockCmdHelper::FindFlock(m_dwFlockID)) {
        ShowBaseSetPage();
        return;
    }
    if (pHelper)
        pHelper->RequestFlockMembers(m_dwFlockID, MembersCame);
}

void CFlockSettingDlg::OnMembersCame()
{
    InitTab(true);
    PlacePage(m_memberManage, CFlockMemberManageDlg::IDD);
    SelectTab(TAB_MEMBERS);
    m_tab.Invalidate();
    m_memberManage.m_dwFlockID = m_dwFlockID;
    m_memberManage.m_list.m_dwFlockID = m_dwFlockID;
    m_memberManage.m_list.InternalAddFlockUser();
    m_memberManage.InitPowerSetting();
    SetForegroundWindow();
}

void CFlockSettingDlg::ShowCardSetPage()
{
    PlacePage(m_cardSet, CFlockCardSetDlg::IDD);
    SelectTab(TAB_CARD);
    m_tab.Invalidate();
    m_cardSet.m_dwFlockID = m_dwFlockID;
    const CFlock* pFlock = CFlockCmdHelper::FindFlock(m_dwFlockID);
    if (pFlock && pFlock->m_pictureAllowance != kOwnCardCame) {
        stRequestFlockCardGroupUserCmd request;
        request.dwFlockID = m_dwFlockID;
        request.dwUserID = OwnID();
        CFlockSetPageDlg::Send(request, sizeof(request));
    }
    SetForegroundWindow();
}

void CFlockSettingDlg::ShowNotifySetPage()
{
    if (!CFlockCmdHelper::FindFlock(m_dwFlockID)) {
        ShowBaseSetPage();
        SelectTab(TAB_BASE);
        return;
    }
    SelectTab(TAB_NOTIFY);
    if (!m_bAddWayRequested) {
        stRequestFlockVerifyTypeGroupUserCmd request;
        request.dwFlockID = m_dwFlockID;
        CFlockSetPageDlg::Send(request, sizeof(request));
        m_bAddWayRequested = true;
    }
    PlacePage(m_msgNotifySet, CFlockMsgNotifySetDlg::IDD);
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
    if (m_msgNotifySet.GetSafeHwnd())
        m_msgNotifySet.UpdateEnableSendPic(bAllow);
}

void CFlockSettingDlg::UpdateFlockUser(uint32_t dwUserID)
{
    const CFlock* pFlock = CFlockCmdHelper::FindFlock(m_dwFlockID);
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
    for (const CFlockSetPageDlg* pPage : {static_cast<const CFlockSetPageDlg*>(&m_baseSet),
                                          static_cast<const CFlockSetPageDlg*>(&m_cardSet),
                                          static_cast<const CFlockSetPageDlg*>(&m_msgNotifySet)}) {
        if (pPage->GetSafeHwnd() && pPage->m_bModified)
            return true;
    }
    return false;
}

void CFlockSettingDlg::Save()
{
    if (m_bBaseRequested && m_baseSet.GetSafeHwnd() && !m_baseSet.SaveBaseInfo()) {
        ShowBaseSetPage();
        SelectTab(TAB_BASE);
        m_baseSet.m_edtName.SetFocus();
        return;
    }
    if (m_cardSet.GetSafeHwnd())
        m_cardSet.SaveCard();
    if (m_bAddWayRequested || m_bRecvModeRequested)
        m_msgNotifySet.OnOK();
    CSkinDialog::OnOK();
    Destroy();
}

void CFlockSettingDlg::CloseDlg()
{
    if (IsModified() && !IsOffline()) {
        const int nAnswer = SysMsgBox(kAskSave, this, 2, kCaption, CSysMsgDlg::BUTTONS_YES_NO);
        if (nAnswer == IDOK) {
            Save();
            return;
        }
        if (nAnswer == CSysMsgDlg::IDCLOSEBOX)
            return;
    }
    CSkinDialog::OnCancel();
    Destroy();
}

void CFlockSettingDlg::Destroy()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CFlockSettingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_FLOCKSET_SAVE: Save(); return TRUE;
    case IDC_FLOCKSET_CANCEL:
    case IDC_CLOSE_BUTTON: CloseDlg(); return TRUE;
    default: return CSkinDialog::OnCommand(wParam, lParam);
    }
}

void CFlockSettingDlg::OnDestroy()
{
    CSkinDialog::OnDestroy();
    if (CFlockSettingDlgManager* pManager = CFlockSettingDlgManager::GetSingleton())
        pManager->RemoveFlockSettingDlg(m_dwFlockID);
}

void CFlockSettingDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    delete this;
}

// -- layout and painting ------------------------------------------------------------------------------

void CFlockSettingDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (nIDCtl == IDC_FLOCKSET_LIST && lpMeasureItemStruct) {
        lpMeasureItemStruct->itemHeight = kListItemHeight;
        return;
    }
    CSkinDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CFlockSettingDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    LayOut();
}

void CFlockSettingDlg::LayOut()
{
    if (!m_btnCancel.GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (m_pCurPage && m_pCurPage->GetSafeHwnd())
        m_pCurPage->MoveWindow(PageArea());
    const SIZE column = m_leftBack.GetSize();
    const int nTabTop = m_nTopMargin + kTabTop;
    m_tab.MoveWindow(m_nLeftMargin, nTabTop, column.cx, rcClient.Height() - m_nBottomMargin - nTabTop);
    CRect rcButton;
    m_btnCancel.GetWindowRect(&rcButton);
    const int y = rcClient.Height() - m_nBottomMargin + (m_nBottomMargin - rcButton.Height()) / 2;
    const int xCancel = rcClient.Width() - m_nRightMargin - kButtonGap - rcButton.Width();
    m_btnCancel.MoveWindow(xCancel, y, rcButton.Width(), rcButton.Height());
    m_btnSave.MoveWindow(xCancel - kButtonGap - rcButton.Width(), y, rcButton.Width(), rcButton.Height());
    CRect rcPicture;
    m_btnPicture.GetWindowRect(&rcPicture);
    m_btnPicture.MoveWindow(m_nLeftMargin + 31, m_nTopMargin + 15, rcPicture.Width(), rcPicture.Height());
}

void CFlockSettingDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    for (CFreeUIButton* pButton : {&m_btnSave, &m_btnCancel})
        CFlockSetPageDlg::LoadPushButtonStates(*pButton);
    m_leftBack.Load(g_AppResources.hPixbank, kLeftColumn);
    m_bmpPicture.DeleteObject();
    m_bmpPicture.Attach(::LoadBitmapW(g_AppResources.hPixbank, MAKEINTRESOURCEW(kFlockPicture)));
}

void CFlockSettingDlg::ReloadSkin()
{
    CSkinDialog::ReloadSkin();
    for (int i = 0; i < m_tab.GetTabCount(); ++i)
        m_tab.SetSkin(i, g_AppResources.hPixbank, 0, 0, kSelectedTab);
    LayOut();
    Invalidate();
}

void CFlockSettingDlg::OnDrawClient()
{
    CSkinDialog::OnDrawClient();
    const SIZE column = m_leftBack.GetSize();
    if (column.cx > 0) {
        // The column reaches down to the buttons' band.
        m_leftBack.Draw(&m_MemDC, CRect(m_nLeftMargin, m_nTopMargin, m_nLeftMargin + column.cx, PageArea().bottom));
        if (m_bmpPicture.GetSafeHandle())
            DrawPicture(m_nLeftMargin + 26, m_nTopMargin + 10);
    }
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    for (CFreeUIButton* pButton : {&m_btnSave, &m_btnCancel, &m_btnPicture})
        if (pButton->GetSafeHwnd())
            pButton->SetBackBitmap(hFrame);
    m_tab.m_pParentBkBitmap = &m_bmpFrame;
}

void CFlockSettingDlg::DrawPicture(int x, int y)
{
    CDC dcPicture;
    dcPicture.CreateCompatibleDC(&m_MemDC);
    CBitmap* pOld = dcPicture.SelectObject(&m_bmpPicture);
    const SIZE size = CFreeUIHelper::GetBitmapSize(&m_bmpPicture);
    m_MemDC.BitBlt(x, y, size.cx, size.cy, &dcPicture, 0, 0, SRCCOPY);
    dcPicture.SelectObject(pOld);
}

void CFlockSettingDlg::ColourChildren(const CColourChange& change)
{
    CSkinDialog::ColourChildren(change);
    change.To(m_leftBack);
    change.ToEach(m_baseSet, m_memberManage, m_cardSet, m_msgNotifySet);
    Invalidate();
}

