/*
 * Runs the settings window of a main voice channel: it hands the channel's data to its pages and
 * keeps the head picture and its change button up to date. The window is filled either from the
 * live model by InitChannelData or from a server reply by InitChannelDataFromReply; m_pModel is
 * set in the first case and null in the second, and later steps choose their path by it. Both
 * fills need the page windows that OnInitDialog makes, and both end in UpdateChannelHead.
 */
#include "IM/VoiceChannel/Settings/ChannelSetMainDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Settings/GuildHeadDlg.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/Log.h"

#include <cstring>

namespace {
const UINT kHeadFrame = 143;
const UINT kChangeHeadNormal = 464, kChangeHeadHover = 466, kChangeHeadDisabled = 465;
// The strip stands under the head picture and its change button.
const CChannelSheetDlg::stLayout kLayout = {L"频道设置", CChannelSheetDlg::EColumn::OnWindow, 90, 128};

using im_context::MyID;
} // namespace

// The order of the table must match the TAB_ values, as OnTabShown and FocusExtraPage go by the
// tab's index. The level just cuts the table short: a count of 3 ends it after the announcement
// page. The base class receives the pages' addresses before the pages themselves are constructed,
// so its constructor may store them but not use the pages.
CChannelSetMainDlg::CChannelSetMainDlg(int nLevel, SendFn send, AskElementFn ask)
    : CChannelSheetDlg(IDD, kLayout,
                       {{L"基本信息", &m_baseSet, CChannelBaseSetDlg::IDD},
                        {L"高级设置", &m_extraSet, CChannelExtraSetDlg::IDD},
                        {L"频道公告", &m_commendSet, CChannelCommendSetDlg::IDD},
                        {L"公会贡献", &m_guildPage, IDD_GUILD_CONTRIBUTION},
                        {L"管理员信息", &m_managerPage, IDD_CHANNEL_MANAGER_INFOR},
                        {L"成员信息", &m_vipPage, IDD_CHANNEL_VIP_INFO},
                        {L"黑名单管理", &m_blackListPage, IDD_CHANNEL_BLACK_LIST},
                        {L"冻结用户管理", &m_lockedPage, IDD_LOCKED_ID_MAC_LIST}},
                       ChannelSettings::PageCount(nLevel)),
      m_baseSet(send), m_extraSet(send), m_commendSet(send, std::move(ask))
{
    // The channel's head picture keeps its own colours.
    KeepColours(m_btnHead);
    // Paired with the removal in the destructor; the registration makes CloseForChannelExit
    // reachable, so it must not outlive the window.
    AddChannelOwnedWindow(*this);
}

CChannelSetMainDlg::~CChannelSetMainDlg()
{
    RemoveChannelOwnedWindow(*this);
}

void CChannelSetMainDlg::CloseForChannelExit(uint64_t qwChannelID)
{
    // A window filled from a reply has no model and stays open. One that shows the model must go,
    // since m_pModel would otherwise point to a channel the user has left.
    if (m_pModel && m_qwChannelID == qwChannelID && GetSafeHwnd())
        DestroyWindow();
}

void CChannelSetMainDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelSheetDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETMAIN_HEAD, m_btnHead);
}

BOOL CChannelSetMainDlg::OnInitDialog()
{
    // LayOutOwnParts reads this button's rectangle without checking for a window, so the button is
    // made before the base class sets the window up.
    m_btnChangeHead.CreateFromImage(this, IDC_SETMAIN_CHANGE_HEAD, g_AppResources.hPixbank, kChangeHeadNormal, 0, 0, TRUE);
    CChannelSheetDlg::OnInitDialog();
    // These two pages get their windows now and not at the first click on their tabs, because they
    // are filled and saved whether or not the user ever opens them.
    m_extraSet.Create(CChannelExtraSetDlg::IDD, this);
    m_commendSet.Create(CChannelCommendSetDlg::IDD, this);
    // The role changes reach the manager page whatever the level.
    if (!m_managerPage.GetSafeHwnd())
        m_managerPage.Create(IDD_CHANNEL_MANAGER_INFOR, this);
    return TRUE;
}

// -- tabs and pages -------------------------------------------------------------------------

void CChannelSetMainDlg::OnTabShown(int nTab, bool)
{
    if (nTab == TAB_COMMEND)
        m_commendSet.SetFocus();
}

void CChannelSetMainDlg::ShowBlackListPage(uint64_t qwChannelID)
{
    // The id is set just for a page that has no window yet; a page already made keeps the channel
    // it was given.
    if (!m_blackListPage.GetSafeHwnd())
        m_blackListPage.m_qwChannelID = qwChannelID;
    ShowPage(m_blackListPage, IDD_CHANNEL_BLACK_LIST);
    Invalidate();
}

// -- data ------------------------------------------------------------------------------------

void CChannelSetMainDlg::InitChannelData(CMainVoiceChannel* pModel)
{
    if (!pModel)
        return;
    m_qwChannelID = pModel->GetChannelID();
    m_blackListPage.m_qwChannelID = m_qwChannelID;
    m_lockedPage.m_qwChannelID = m_qwChannelID;
    // From here on the window holds a plain pointer to the model without owning it;
    // CloseForChannelExit ends the window when that channel is left.
    m_pModel = pModel;
    m_baseSet.InitFromChannel(pModel);
    m_extraSet.InitFromChannel(pModel);
    m_commendSet.InitFromChannel(pModel);
    // With three pages the guild, member and manager pages have no tabs, so they get no data and
    // no nickname request is sent. The ids of the two list pages above are set at any level, as
    // ShowBlackListPage can bring up the black list by itself.
    if (TabCount() > 3) {
        m_guildPage.m_qwChannelID = m_qwChannelID;
        m_vipPage.m_qwChannelID = m_qwChannelID;
        m_managerPage.LoadManagerList(pModel);
    }
    UpdateChannelHead();
}

void CChannelSetMainDlg::InitChannelDataFromReply(const uint8_t* pReply, size_t nLen)
{
    // The length is checked before the id is read; the pages get the length too, for the parts
    // after it.
    if (!pReply || nLen < sizeof(stChannelIDCmd))
        return;
    // The id takes bytes 6 to 13 of the reply. It is copied because that offset is not aligned for
    // a 64-bit read.
    memcpy(&m_qwChannelID, pReply + 6, sizeof(m_qwChannelID));
    m_blackListPage.m_qwChannelID = m_qwChannelID;
    m_lockedPage.m_qwChannelID = m_qwChannelID;
    // Cleared before UpdateChannelHead, which then looks the picture up by the id and hides the
    // change button.
    m_pModel = nullptr;
    m_baseSet.InitFromReply(pReply, nLen);
    m_commendSet.InitFromReply(pReply, nLen);
    UpdateChannelHead();
}

void CChannelSetMainDlg::UpdateMemberInfor(uint32_t dwUserID)
{
    // Either page may have no window yet, depending on the level and the tabs opened so far, so
    // each is checked by itself.
    if (m_managerPage.GetSafeHwnd())
        m_managerPage.DeleteManager(dwUserID);
    if (m_vipPage.GetSafeHwnd())
        m_vipPage.RemoveMemberRow(dwUserID);
}

void CChannelSetMainDlg::ShowHead(CBitmap& bitmap)
{
    // Reached with an empty bitmap when there is no head-image manager or the load failed: that is
    // reported and the button is left alone.
    if (!bitmap.GetSafeHandle()) {
        appAssertReleaseReport("bmpHead.GetSafeHandle()", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    m_btnHead.SetImage(bitmap, bitmap, bitmap, bitmap, FALSE);
    m_btnHead.Invalidate();
}

void CChannelSetMainDlg::UpdateChannelHead()
{
    if (!m_btnHead.GetSafeHwnd())
        return;
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    // The bitmap object is used again for each load, so its old picture is freed before a new one
    // is put in.
    m_bmpHead.DeleteObject();
    if (m_pModel) {
        // The 64-bit id is passed as its low and then its high half: 0x100000002 gives 2 and 1.
        VoiceChannelInfo info(static_cast<uint32_t>(m_pModel->GetChannelID()), static_cast<uint32_t>(m_pModel->GetChannelID() >> 32),
                              m_pModel->m_hall.szName);
        info.dwIconNumber = m_pModel->m_dwIconNumber;
        info.byIconKind = m_pModel->m_byIconKind;
        memcpy(info.szIconName, m_pModel->m_szIconName, sizeof(info.szIconName));
        if (pHeads)
            pHeads->LoadChannelHeadBitmap(&info, &m_bmpHead);
        ShowHead(m_bmpHead);
        const ChannelMember* pMe = m_pModel->GetMyMember();
        // The owner sees the change button unless the window has three pages. Another member sees
        // it just as a super admin whom the model does not restrict as a viewer; the owner's test
        // comes first, so his staff kind does not matter.
        if (m_pModel->m_dwOwner == MyID())
            m_btnChangeHead.ShowWindow(TabCount() == 3 ? SW_HIDE : SW_SHOW);
        else if (pMe)
            m_btnChangeHead.ShowWindow(pMe->byStaffKind == STAFF_SUPER_ADMIN && !m_pModel->IsViewerRestricted(pMe) ? SW_SHOW : SW_HIDE);
        return;
    }
    m_btnChangeHead.ShowWindow(SW_HIDE);
    const CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    const VoiceChannelInfo* pFound = pInfos ? pInfos->FindChannelInfo(m_qwChannelID) : nullptr;
    // Carries nothing but the id, so that the loader still has a record to work from when the
    // channel is not in the information manager.
    const VoiceChannelInfo blank(static_cast<uint32_t>(m_qwChannelID), static_cast<uint32_t>(m_qwChannelID >> 32), nullptr);
    if (pHeads)
        pHeads->LoadChannelHeadBitmap(pFound ? pFound : &blank, &m_bmpHead);
    ShowHead(m_bmpHead);
}

// -- buttons -----------------------------------------------------------------------------------

BOOL CChannelSetMainDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != IDC_SETMAIN_CHANGE_HEAD)
        return CChannelSheetDlg::OnCommand(wParam, lParam);
    ShowGuildHeadDlg(m_qwChannelID);
    return TRUE;
}

// -- layout, painting and colours ----------------------------------------------------------

void CChannelSetMainDlg::LayOutOwnParts()
{
    CRect rcChange;
    m_btnChangeHead.GetWindowRect(&rcChange);
    // Half of the width left over goes to each side: in a column 30 wider than the button it
    // starts 15 in. The button keeps its own size.
    m_btnChangeHead.MoveWindow(m_nLeftMargin + (COLUMN_WIDTH - rcChange.Width()) / 2, m_nTopMargin + 70, rcChange.Width(), rcChange.Height());
    // The frame is drawn at 37 and 10 in OnDrawClient, so the picture sits 5 pixels inside it both
    // ways; move the two together.
    m_btnHead.MoveWindow(m_nLeftMargin + 42, m_nTopMargin + 15, 46, 46);
}

void CChannelSetMainDlg::LoadSkinImage()
{
    CChannelSheetDlg::LoadSkinImage();
    // The skin can be loaded while the button has no window, so the images are set only once it
    // has one.
    if (m_btnChangeHead.GetSafeHwnd())
        m_btnChangeHead.SetImageID(g_AppResources.hPixbank, kChangeHeadNormal, kChangeHeadHover, kChangeHeadNormal, kChangeHeadDisabled,
                                   FALSE);
    // Attach does not free a bitmap the object already holds, so the old frame is deleted first or
    // each skin change would leak one.
    m_bmpHeadFrame.DeleteObject();
    m_bmpHeadFrame.Attach(AfxLoadScreenBitmap(g_AppResources.hPixbank, MAKEINTRESOURCEW(kHeadFrame)));
}

void CChannelSetMainDlg::OnDrawClient()
{
    // The base class paints the client area first; the frame drawn before it would be covered.
    CChannelSheetDlg::OnDrawClient();
    if (m_bmpHeadFrame.GetSafeHandle()) {
        CDC dc;
        dc.CreateCompatibleDC(&m_MemDC);
        CBitmap* pOld = dc.SelectObject(&m_bmpHeadFrame);
        const SIZE size = CFreeUIHelper::GetBitmapSize(&m_bmpHeadFrame);
        m_MemDC.BitBlt(m_nLeftMargin + 37, m_nTopMargin + 10, size.cx, size.cy, &dc, 0, 0, SRCCOPY);
        // The frame must be out of the device context again, as a bitmap that is still selected
        // cannot be deleted at the next skin change.
        dc.SelectObject(pOld);
    }
    // Passed on at each paint, so the buttons follow the current m_bmpFrame and do not keep the
    // handle of an earlier one.
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    for (CFreeUIButton* pButton : {&m_btnHead, &m_btnChangeHead})
        if (pButton->GetSafeHwnd())
            pButton->SetBackBitmap(hFrame);
}

int ShowChannelSetMainDlg(int nLevel, CWnd* pParent, bool bFocusExtra)
{
    // The level counts only when the window is made here. The window comes up without channel
    // data; the caller fills it with one of the two Init methods.
    CChannelSetMainDlg* pDlg = ShowSingleSheet<CChannelSetMainDlg>(pParent, [&] { return new CChannelSetMainDlg(nLevel); });
    if (!pDlg)
        return 0;
    if (bFocusExtra)
        pDlg->FocusExtraPage();
    return 1;
}
