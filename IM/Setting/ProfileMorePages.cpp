/*
 * Runs three profile pages that copy between their controls and the main character's profile. Each
 * page moves its values through a struct from ProfilePagesData: InitData loads the struct and
 * fills the controls, SaveData reads the controls into a fresh struct and stores it. OnInitDialog
 * first binds the controls through UpdateData, then sets images, limits and list entries, and
 * calls the base class last. Coded choices are saved as list positions, so the order in which
 * entries are added is part of the stored data.
 */
#include "IM/Setting/ProfileMorePages.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Setting/ProfileNamedLists.h"
#include "IM/Setting/ProfilePagesData.h"
#include "IM/Setting/SettingPageIds2.h"
#include "IMLib/DataList/DataList.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"

#include <windows.h>

namespace {
const int kGameNameChars = 20;
// Radio i stands for mode i + 1, so this order is tied to the stored add-friend mode.
const UINT kModeRadios[3] = {IDC_PRIVACY_ANYONE, IDC_PRIVACY_VERIFY, IDC_PRIVACY_NOBODY};

using im_context::Me;

std::wstring WindowText(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
}

void Check(CButton& button, bool bChecked)
{
    button.SetCheck(bChecked ? BST_CHECKED : BST_UNCHECKED);
}

// A box in the indeterminate state counts as unchecked.
bool IsChecked(const CButton& button)
{
    return button.GetCheck() == BST_CHECKED;
}

// A combo with nothing selected reports -1, which is stored as position 0.
int Selection(const CFreeComboBox& combo)
{
    const int n = combo.GetCurSel();
    return n < 0 ? 0 : n;
}

// A position past the end falls back to the first entry: 5 in a list of three selects 0, and a
// later save then stores 0.
void Select(CFreeComboBox& combo, int nIndex)
{
    combo.SetCurSel(nIndex < combo.GetCount() ? nIndex : 0);
}

void SetupEdit(CFreeLimitedEdit& edit, int nChars)
{
    edit.UseDefaultImages();
    edit.SetLimitChars(nChars);
}
} // namespace

CJiaoyouInfoSetDlg::CJiaoyouInfoSetDlg() : CSettingPage(IDD_JIAOYOU_INFO_SET) {}

void CJiaoyouInfoSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CSettingPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_JIAOYOU_UNIVERSITY, m_edtUniversity);
    DDX_Control(pDX, IDC_JIAOYOU_HIGHSCHOOL, m_edtHighSchool);
    DDX_Control(pDX, IDC_JIAOYOU_COMPANY, m_edtCompany);
    DDX_Control(pDX, IDC_JIAOYOU_GAME1, m_cmbGames[0]);
    DDX_Control(pDX, IDC_JIAOYOU_GAME2, m_cmbGames[1]);
}

BOOL CJiaoyouInfoSetDlg::OnInitDialog()
{
    // Binds the member controls to their windows through DoDataExchange; before this call they
    // have no window to set up.
    UpdateData(FALSE);
    SetupEdit(m_edtUniversity, 16);
    SetupEdit(m_edtHighSchool, 16);
    SetupEdit(m_edtCompany, 20);
    for (int i = 0; i < 2; ++i) {
        m_cmbGames[i].UseDefaultImages();
        m_cmbGames[i].m_edit.LimitText(kGameNameChars);
        FillGames(m_cmbGames[i], m_gameLists[i]);
    }
    return CSettingPage::OnInitDialog();
}

void CJiaoyouInfoSetDlg::FillGames(CFreeComboBox& combo, CGameListDropDownWnd& list)
{
    stGamesList& games = GetGamesList();
    // Both combos share one games list, so the second fill skips the load. A failed load leaves
    // the flag unset and is tried again at the next fill.
    if (!games.loaded && LoadGamesList())
        games.loaded = true;
    combo.SetDropList(&list);
    for (const stGameGroup& group : games.groups) {
        const int nFirst = combo.GetCount();
        for (const stGameChild& game : group.children) {
            // The game's ID goes to the index AddString returns, and so stays with its own entry.
            const int n = combo.AddString(appAnsiToWide(game.name, CP_OEMCP).c_str());
            combo.SetItemData(n, static_cast<DWORD_PTR>(game.id));
        }
        // The drop list gets each group as a range of combo positions: starting from an empty
        // combo, groups of three and two games become 0 to 2 and 3 to 4. A group without games
        // would give a range that ends before it starts, so it is left out.
        if (combo.GetCount() > nFirst)
            list.AddItem(appAnsiToWide(group.name, CP_OEMCP).c_str(), nFirst, combo.GetCount() - 1);
    }
}

void CJiaoyouInfoSetDlg::GetSeparatorTitles(UINT* pIDs, int& nCount) const
{
    // The array comes from the caller and must have room for two IDs.
    pIDs[0] = IDC_JIAOYOU_SCHOOL_TITLE;
    pIDs[1] = IDC_JIAOYOU_GAME_TITLE;
    nCount = 2;
}

void CJiaoyouInfoSetDlg::InitData()
{
    const stSchoolPageValues values = LoadSchoolPage(*Me());
    m_edtUniversity.SetWindowText(values.university.c_str());
    m_edtHighSchool.SetWindowText(values.highSchool.c_str());
    m_edtCompany.SetWindowText(values.company.c_str());
    // Games are kept as text in the combo's edit part, so a stored name that is not in the games
    // list still shows and is saved again.
    m_cmbGames[0].m_edit.SetWindowText(values.game1.c_str());
    m_cmbGames[1].m_edit.SetWindowText(values.game2.c_str());
}

bool CJiaoyouInfoSetDlg::SaveData()
{
    stSchoolPageValues values;
    values.university = WindowText(m_edtUniversity);
    values.highSchool = WindowText(m_edtHighSchool);
    values.company = WindowText(m_edtCompany);
    values.game1 = WindowText(m_cmbGames[0].m_edit);
    values.game2 = WindowText(m_cmbGames[1].m_edit);
    SaveSchoolPage(values, *Me());
    return true;
}

CMoreInfoSetDlg::CMoreInfoSetDlg() : CSettingPage(IDD_MORE_INFO_SET) {}

void CMoreInfoSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CSettingPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MORE_VISIBILITY, m_cmbVisibility);
    DDX_Control(pDX, IDC_MORE_CONTACT_EXTRA, m_edtContactExtra);
    DDX_Control(pDX, IDC_MORE_PHONE, m_edtPhone);
    DDX_Control(pDX, IDC_MORE_EMAIL, m_edtEmail);
    DDX_Control(pDX, IDC_MORE_LANGUAGE1, m_cmbLanguages[0]);
    DDX_Control(pDX, IDC_MORE_LANGUAGE2, m_cmbLanguages[1]);
    DDX_Control(pDX, IDC_MORE_LANGUAGE3, m_cmbLanguages[2]);
    DDX_Control(pDX, IDC_MORE_OCCUPATION, m_edtOccupation);
    DDX_Control(pDX, IDC_MORE_HOMEPAGE, m_edtHomePage);
    DDX_Control(pDX, IDC_MORE_DESCRIPTION, m_edtDescription);
}

BOOL CMoreInfoSetDlg::OnInitDialog()
{
    UpdateData(FALSE);
    m_cmbVisibility.UseDefaultImages();
    // The position of each entry is the visibility code that SaveData stores: 0, 1 or 2.
    for (const wchar_t* pszEntry : {L"完全公开", L"仅好友可见", L"完全保密"})
        m_cmbVisibility.AddString(pszEntry);
    m_cmbVisibility.SetCurSel(0);
    for (CFreeComboBox& combo : m_cmbLanguages) {
        combo.UseDefaultImages();
        FillNamedList(combo, L"语言");
        combo.SetCurSel(0);
    }
    SetupEdit(m_edtContactExtra, 10);
    SetupEdit(m_edtPhone, 16);
    SetupEdit(m_edtEmail, 40);
    SetupEdit(m_edtOccupation, 10);
    SetupEdit(m_edtHomePage, 64);
    SetupEdit(m_edtDescription, 127);
    // The hidden field is still filled by InitData and read by SaveData, so saving writes its
    // loaded text back instead of emptying it.
    m_edtContactExtra.ShowWindow(SW_HIDE);
    return CSettingPage::OnInitDialog();
}

void CMoreInfoSetDlg::InitData()
{
    const stMoreInfoPageValues values = LoadMoreInfoPage(*Me());
    Select(m_cmbVisibility, values.byVisibility);
    for (int i = 0; i < 3; ++i)
        Select(m_cmbLanguages[i], values.languages[i]);
    m_edtContactExtra.SetWindowText(values.contactExtra.c_str());
    m_edtPhone.SetWindowText(values.phone.c_str());
    m_edtEmail.SetWindowText(values.email.c_str());
    m_edtOccupation.SetWindowText(values.occupation.c_str());
    m_edtHomePage.SetWindowText(values.homePage.c_str());
    m_edtDescription.SetWindowText(values.description.c_str());
}

bool CMoreInfoSetDlg::SaveData()
{
    stMoreInfoPageValues values;
    values.byVisibility = static_cast<uint8_t>(Selection(m_cmbVisibility));
    // Each position must fit a byte, because the three languages are packed into one number.
    for (int i = 0; i < 3; ++i)
        values.languages[i] = static_cast<uint8_t>(Selection(m_cmbLanguages[i]));
    values.contactExtra = WindowText(m_edtContactExtra);
    values.phone = WindowText(m_edtPhone);
    values.email = WindowText(m_edtEmail);
    values.occupation = WindowText(m_edtOccupation);
    values.homePage = WindowText(m_edtHomePage);
    values.description = WindowText(m_edtDescription);
    SaveMoreInfoPage(values, *Me());
    return true;
}

// One handler serves the three radios, which needs their IDs to be consecutive from
// IDC_PRIVACY_ANYONE to IDC_PRIVACY_NOBODY.
BEGIN_MESSAGE_MAP(CShowStateSetDlg, CSettingPage)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_PRIVACY_ANYONE, IDC_PRIVACY_NOBODY, OnModeClicked)
END_MESSAGE_MAP()

CShowStateSetDlg::CShowStateSetDlg() : CSettingPage(IDD_SHOW_STATE_SET) {}

void CShowStateSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CSettingPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PRIVACY_INPUT_STATE, m_chkInputState);
    DDX_Control(pDX, IDC_PRIVACY_LOCATION, m_chkLocation);
    DDX_Control(pDX, IDC_PRIVACY_PLAYING_GAME, m_chkPlayingGame);
    DDX_Control(pDX, IDC_PRIVACY_CAMERA, m_chkCamera);
    DDX_Control(pDX, IDC_PRIVACY_GUILD, m_chkGuild);
    for (int i = 0; i < 3; ++i)
        DDX_Control(pDX, kModeRadios[i], m_radModes[i]);
}

BOOL CShowStateSetDlg::OnInitDialog()
{
    UpdateData(FALSE);
    for (CSkinCheckBox* pBox : {&m_chkInputState, &m_chkLocation, &m_chkPlayingGame, &m_chkCamera, &m_chkGuild})
        pBox->UseDefaultImages();
    for (CSkinRadioButton& radio : m_radModes)
        radio.UseDefaultImages();
    return CSettingPage::OnInitDialog();
}

void CShowStateSetDlg::GetSeparatorTitles(UINT* pIDs, int& nCount) const
{
    pIDs[0] = IDC_PRIVACY_CHAT_TITLE;
    pIDs[1] = IDC_PRIVACY_FRIEND_TITLE;
    pIDs[2] = IDC_PRIVACY_GUILD_TITLE;
    nCount = 3;
}

void CShowStateSetDlg::InitData()
{
    const stPrivacyPageValues values = LoadPrivacyPage(*Me());
    Check(m_chkInputState, values.bShowInputState);
    Check(m_chkLocation, values.bShowLocation);
    Check(m_chkPlayingGame, values.bShowPlayingGame);
    Check(m_chkCamera, values.bCameraVisible);
    Check(m_chkGuild, values.bGuildBoxChecked);
    // LoadPrivacyPage gives only 1, 2 or 3, so exactly one radio ends up checked; mode 2 checks
    // m_radModes[1].
    m_byMode = values.byAddFriendMode;
    for (int i = 0; i < 3; ++i)
        Check(m_radModes[i], m_byMode == i + 1);
}

void CShowStateSetDlg::OnModeClicked(UINT nID)
{
    // With consecutive IDs the first radio gives 1 and the third gives 3.
    m_byMode = static_cast<uint8_t>(nID - IDC_PRIVACY_ANYONE + 1);
}

bool CShowStateSetDlg::SaveData()
{
    stPrivacyPageValues values;
    values.bShowInputState = IsChecked(m_chkInputState);
    values.bShowLocation = IsChecked(m_chkLocation);
    values.bShowPlayingGame = IsChecked(m_chkPlayingGame);
    values.bCameraVisible = IsChecked(m_chkCamera);
    values.bGuildBoxChecked = IsChecked(m_chkGuild);
    // The mode comes from m_byMode, which InitData and OnModeClicked keep, and not from the radios
    // themselves.
    values.byAddFriendMode = m_byMode;
    SavePrivacyPage(values, *Me());
    return true;
}
