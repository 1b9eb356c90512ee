/*
 * Moves the personal page's values between its controls and the main character's settings.
 * InitData has LoadPersonalPage turn the base and extra records into plain booleans and checks the
 * boxes from them; SaveData goes the other way through SavePersonalPage and then rebuilds the
 * contact panel. The rebuild is either a function set through SetContactLayoutRebuild, shared by
 * all instances of the page, or the main window manager's own.
 */
#include "IM/Setting/SysIndiSetDlg.h"

#include "IM/Managers/MainWindowManager.h"
#include "IM/Setting/SettingPageIds2.h"
#include "IM/Setting/SysPagesData.h"
#include "IMLib/Logon/MainCharacter.h"

#include <utility>

namespace {
std::function<void()>& Rebuild()
{
    // Local to the function, so it is constructed on first use and can be set even while other
    // globals are still being initialised.
    static std::function<void()> rebuild;
    return rebuild;
}

void Check(CButton& button, bool bChecked)
{
    button.SetCheck(bChecked ? BST_CHECKED : BST_UNCHECKED);
}

bool IsChecked(const CButton& button)
{
    return button.GetCheck() == BST_CHECKED;
}
} // namespace

std::function<void()> SetContactLayoutRebuild(std::function<void()> rebuild)
{
    return std::exchange(Rebuild(), std::move(rebuild));
}

CSysIndiSetDlg::CSysIndiSetDlg() : CSettingPage(IDD_SYS_INDI_SET) {}

void CSysIndiSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CSettingPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INDI_AUTO_POPUP, m_chkAutoPopup);
    DDX_Control(pDX, IDC_INDI_NO_ONLINE_TIP, m_chkNoOnlineTip);
    DDX_Control(pDX, IDC_INDI_BLOCK_SHAKE, m_chkBlockShake);
    DDX_Control(pDX, IDC_INDI_AUTO_PLAY, m_chkAutoPlay);
    DDX_Control(pDX, IDC_INDI_STRANGER_INVITE, m_chkStrangerInvite);
    DDX_Control(pDX, IDC_INDI_TAB_STYLE, m_radTabStyle);
    DDX_Control(pDX, IDC_INDI_CURTAIN_STYLE, m_radCurtainStyle);
}

BOOL CSysIndiSetDlg::OnInitDialog()
{
    // Runs DoDataExchange, whose DDX_Control calls attach the members to their windows; the image
    // calls below come after it so that they work on attached controls.
    UpdateData(FALSE);
    for (CSkinCheckBox* pBox : {&m_chkAutoPopup, &m_chkNoOnlineTip, &m_chkBlockShake, &m_chkAutoPlay, &m_chkStrangerInvite})
        pBox->UseDefaultImages();
    m_radTabStyle.UseDefaultImages();
    m_radCurtainStyle.UseDefaultImages();
    return CSettingPage::OnInitDialog();
}

void CSysIndiSetDlg::GetSeparatorTitles(UINT* pIDs, int& nCount) const
{
    pIDs[0] = IDC_INDI_TITLE;
    pIDs[1] = IDC_INDI_STYLE_TITLE;
    nCount = 2;
}

void CSysIndiSetDlg::InitData()
{
    const stSysSet& set = CMainCharacter::GetSingleton()->m_sysSet;
    const stPersonalPageValues values = LoadPersonalPage(set.baseSet, set.baseSetExtra);
    Check(m_chkAutoPopup, values.bAutoPopupMsg);
    Check(m_chkNoOnlineTip, values.bDisableFriendOnlineTip);
    Check(m_chkBlockShake, values.bBlockWindowShake);
    Check(m_chkAutoPlay, values.bAutoPlayMagicFace);
    Check(m_chkStrangerInvite, values.bAcceptStrangerInvite);
    Check(m_radTabStyle, values.bTabStyle);
    // Both radios are set explicitly, because a check made in code does not clear the other button
    // of the group.
    Check(m_radCurtainStyle, !values.bTabStyle);
}

bool CSysIndiSetDlg::SaveData()
{
    stSysSet& set = CMainCharacter::GetSingleton()->m_sysSet;
    stPersonalPageValues values;
    values.bAutoPopupMsg = IsChecked(m_chkAutoPopup);
    values.bDisableFriendOnlineTip = IsChecked(m_chkNoOnlineTip);
    values.bBlockWindowShake = IsChecked(m_chkBlockShake);
    values.bAutoPlayMagicFace = IsChecked(m_chkAutoPlay);
    values.bAcceptStrangerInvite = IsChecked(m_chkStrangerInvite);
    values.bTabStyle = IsChecked(m_radTabStyle);
    // The records are written before either rebuild runs, so a rebuild that reads the style finds
    // the new one.
    SavePersonalPage(values, set.baseSet, set.baseSetExtra);
    if (Rebuild()) {
        Rebuild()();
        return true;
    }
    GetMainWindowManager().RebuildContactTabs();
    return true;
}
