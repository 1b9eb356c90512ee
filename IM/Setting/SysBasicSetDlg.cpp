/*
 * Shows and stores settings that live in several places: the base settings record, the account's
 * automatic logon, the user parameters with the state after logon, and the Startup shortcut.
 * RefreshInfo collects them into the controls, and SaveResult writes each back to its own place.
 * The record's values travel through stSysBasicPageValues, which LoadSysBasicPage and
 * SaveSysBasicPage convert from and to the record. Once all is stored, SaveResult has the main
 * window apply its settings.
 */
#include "IM/Setting/SysBasicSetDlg.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Setting/SettingPageIds2.h"
#include "IM/Setting/StartupShortcut.h"
#include "IM/Setting/SysPagesData.h"
#include "IMLib/AutoLoginHelper.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/FileHelper.h"

namespace {
// Where each control sits on the page, in pixels.
struct stPlace {
    UINT nID;
    int x, y, cx, cy;
};
// These positions replace those of the dialog template when the page opens; a control not listed
// keeps its template place.
const stPlace kPlaces[] = {
    {IDC_BASIC_LOGON_TITLE, 15, 12, 60, 15},           {IDC_BASIC_AUTO_START, 39, 35, 140, 15},
    {IDC_BASIC_AUTO_LOGON, 39, 60, 140, 15},           {IDC_BASIC_STATE_LABEL, 39, 87, 76, 15},
    {IDC_BASIC_STATE, 123, 84, 70, 20},                {IDC_BASIC_MAIN_TITLE, 15, 122, 50, 15},
    {IDC_BASIC_TOPMOST, 38, 145, 160, 15},             {IDC_BASIC_NO_POPUP_FULLSCREEN, 38, 170, 165, 15},
    {IDC_BASIC_AUTO_HIDE, 38, 195, 165, 15},           {IDC_BASIC_CLOSE_TITLE, 15, 234, 70, 15},
    {IDC_BASIC_CLOSE_HIDE, 38, 258, 220, 15},          {IDC_BASIC_CLOSE_EXIT, 38, 285, 80, 15},
    {IDC_BASIC_NO_REMINDER, 38, 308, 150, 15},
};

using im_context::Me;

void Check(CButton& button, bool bChecked)
{
    button.SetCheck(bChecked ? BST_CHECKED : BST_UNCHECKED);
}

bool IsChecked(const CButton& button)
{
    return button.GetCheck() == BST_CHECKED;
}

// Falls back to the built-in default state when no user parameters exist, so the combo can still
// be filled.
uint16_t StoredDefaultState()
{
    CUserParameter* pParams = CUserParameter::GetSingleton();
    return pParams ? pParams->GetDefaultState() : CUserParameter::kDefaultState;
}
} // namespace

CSysBasicSetDlg::CSysBasicSetDlg() : CSettingPage(IDD_SYS_BASIC_SET) {}

void CSysBasicSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CSettingPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BASIC_AUTO_START, m_chkAutoStart);
    DDX_Control(pDX, IDC_BASIC_AUTO_LOGON, m_chkAutoLogon);
    DDX_Control(pDX, IDC_BASIC_STATE, m_cmbState);
    DDX_Control(pDX, IDC_BASIC_TOPMOST, m_chkTopMost);
    DDX_Control(pDX, IDC_BASIC_NO_POPUP_FULLSCREEN, m_chkNoPopup);
    DDX_Control(pDX, IDC_BASIC_AUTO_HIDE, m_chkAutoHide);
    DDX_Control(pDX, IDC_BASIC_VIDEO_REQUEST, m_chkVideoRequest);
    DDX_Control(pDX, IDC_BASIC_CLOSE_HIDE, m_radHide);
    DDX_Control(pDX, IDC_BASIC_CLOSE_EXIT, m_radExit);
    DDX_Control(pDX, IDC_BASIC_NO_REMINDER, m_chkNoReminder);
}

BOOL CSysBasicSetDlg::OnInitDialog()
{
    // Attaches the control members first; the picture and combo calls below need their windows.
    UpdateData(FALSE);
    for (const stPlace& place : kPlaces) {
        // An ID that the template does not contain is passed over.
        if (CWnd* pControl = GetDlgItem(place.nID))
            pControl->MoveWindow(place.x, place.y, place.cx, place.cy);
    }
    for (CSkinCheckBox* pBox :
         {&m_chkAutoStart, &m_chkAutoLogon, &m_chkTopMost, &m_chkNoPopup, &m_chkAutoHide, &m_chkVideoRequest, &m_chkNoReminder})
        pBox->UseDefaultImages();
    m_radHide.UseDefaultImages();
    m_radExit.UseDefaultImages();
    m_cmbState.UseDefaultImages();
    // Each item carries its state value as item data, which SaveResult reads back. The items stand
    // in the order of kDefaultStateEntries, and RefreshInfo selects by the index DefaultStateEntry
    // returns, so the two must keep the same order.
    for (const stStateEntry& entry : kDefaultStateEntries)
        m_cmbState.SetItemData(m_cmbState.AddString(entry.pszText), entry.wState);
    return CSettingPage::OnInitDialog();
}

// The caller's array must have room for at least three IDs.
void CSysBasicSetDlg::GetSeparatorTitles(UINT* pIDs, int& nCount) const
{
    pIDs[0] = IDC_BASIC_LOGON_TITLE;
    pIDs[1] = IDC_BASIC_MAIN_TITLE;
    pIDs[2] = IDC_BASIC_CLOSE_TITLE;
    nCount = 3;
}

void CSysBasicSetDlg::RefreshInfo()
{
    const stSysBasicPageValues values = LoadSysBasicPage(Me()->m_sysSet.baseSet);
    Check(m_chkAutoStart, values.bAutoStart);
    Check(m_chkTopMost, values.bAlwaysOnTop);
    Check(m_chkNoPopup, values.bNoPopupInFullScreen);
    Check(m_chkAutoHide, values.bAutoHideWhenDocked);
    Check(m_chkVideoRequest, values.bAutoPopupVideoRequest);
    // Asked of the helper by account, because automatic logon is not among the record's values.
    Check(m_chkAutoLogon, CAutoLoginHelper::IsAutoLogin(Me()->m_logonAccount));
    m_cmbState.SetCurSel(DefaultStateEntry(StoredDefaultState()));
    // Check sets one button and does not clear its partner, so both radio buttons are set, always
    // to opposite values.
    Check(m_radExit, values.bExitOnClose);
    Check(m_radHide, !values.bExitOnClose);
    Check(m_chkNoReminder, values.bNoCloseReminder);
}

bool CSysBasicSetDlg::SaveResult()
{
    CMainCharacter& me = *Me();
    stSysBasicPageValues values;
    values.bAutoStart = IsChecked(m_chkAutoStart);
    values.bAlwaysOnTop = IsChecked(m_chkTopMost);
    values.bNoPopupInFullScreen = IsChecked(m_chkNoPopup);
    values.bAutoHideWhenDocked = IsChecked(m_chkAutoHide);
    values.bAutoPopupVideoRequest = IsChecked(m_chkVideoRequest);
    // Read from the hide button alone: if neither radio button were checked, closing would count
    // as exit.
    values.bExitOnClose = !IsChecked(m_radHide);
    values.bNoCloseReminder = IsChecked(m_chkNoReminder);
    SaveSysBasicPage(values, me.m_sysSet.baseSet);

    const bool bAutoLogon = IsChecked(m_chkAutoLogon);
    // SetAutoLogon is called only when the box differs from what is stored, so an ordinary save
    // leaves the logon data untouched.
    if (bAutoLogon != CAutoLoginHelper::IsAutoLogin(me.m_logonAccount))
        me.SetAutoLogon(bAutoLogon ? 1 : 0);
    const int nState = m_cmbState.GetCurSel();
    if (CUserParameter* pParams = CUserParameter::GetSingleton())
        pParams->SetDefaultState(static_cast<uint16_t>(m_cmbState.GetItemData(nState < 0 ? 0 : nState)));
    // Done on every save, not only on a change, so a shortcut the user removed by hand comes back
    // while the box is checked. Deleting one that is absent succeeds, and a failure either way
    // does not stop the save.
    if (values.bAutoStart)
        CreateStartupShortcut(CFileHelper::GetModuleDir());
    else
        DeleteStartupShortcut();
    // Comes last, when the record and the parameters already hold the new values.
    GetMainWindowManager().ApplyWindowSettings();
    return true;
}
