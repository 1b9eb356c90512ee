/*
 * Lets the user pick one of three modes and turns the visible field into a search request. The
 * game combo and the school box take the same place, so each mode click hides one, shows the other
 * and fills it with a default. The games come from a shared list that is loaded on first need, the
 * school from the own profile. Sending builds the request in a member and records its mode, which
 * the owning page reads afterwards to start the results.
 */
#include "IM/Search/JiaoyouFindDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Search/UserFindIds.h"
#include "IMLib/DataList/DataList.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstring>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const COLORREF kLine = RGB(200, 233, 242);
const int kSchoolChars = 16;
const int kGameChars = 20;

// Each rectangle is left, top, right, bottom, with the last two written as origin plus size: 24 +
// 52 puts the right edge at 76. The school and game fields share the row at 138 because only one
// of them shows at a time.
const struct {
    UINT nID;
    RECT rc;
} kLayout[] = {
    {IDC_JYFIND_WAY, {24, 17, 24 + 52, 17 + 15}},
    {IDC_JYFIND_GAME_MODE, {47, 41, 47 + 104, 41 + 15}},
    {IDC_JYFIND_UNIVERSITY_MODE, {47, 66, 47 + 104, 66 + 15}},
    {IDC_JYFIND_HIGHSCHOOL_MODE, {47, 91, 47 + 104, 91 + 15}},
    {IDC_JYFIND_CONDITION, {24, 117, 24 + 52, 117 + 15}},
    {IDC_JYFIND_SCHOOL_LABEL, {48, 141, 48 + 40, 141 + 15}},
    {IDC_JYFIND_GAME_LABEL, {48, 141, 48 + 60, 141 + 15}},
    {IDC_JYFIND_SCHOOL, {98, 138, 98 + 209, 138 + 20}},
    {IDC_JYFIND_GAME, {118, 138, 118 + 189, 138 + 20}},
};

// The array length is deduced from the field, so the conversion is told the field's real size and
// the caller cannot pass a wrong one.
template <size_t N>
std::wstring FieldText(const char (&field)[N])
{
    return appFieldToWide(field, N, CP_OEMCP);
}

std::wstring TextOf(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
}

void Show(CWnd* pWnd, bool bShow)
{
    if (pWnd)
        pWnd->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}
} // namespace

BEGIN_MESSAGE_MAP(CJiaoyouFindDlg, CFindPageDlg)
    ON_BN_CLICKED(IDC_JYFIND_GAME_MODE, OnGameMode)
    ON_BN_CLICKED(IDC_JYFIND_UNIVERSITY_MODE, OnUniversityMode)
    ON_BN_CLICKED(IDC_JYFIND_HIGHSCHOOL_MODE, OnHighSchoolMode)
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CJiaoyouFindDlg::CJiaoyouFindDlg() : CFindPageDlg(IDD_JIAOYOU_FIND)
{
}

CJiaoyouFindDlg::~CJiaoyouFindDlg() = default;

void CJiaoyouFindDlg::DoDataExchange(CDataExchange* pDX)
{
    CFindPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_JYFIND_GAME_MODE, m_radGame);
    DDX_Control(pDX, IDC_JYFIND_UNIVERSITY_MODE, m_radUniversity);
    DDX_Control(pDX, IDC_JYFIND_HIGHSCHOOL_MODE, m_radHighSchool);
    DDX_Control(pDX, IDC_JYFIND_SCHOOL, m_edtSchool);
    DDX_Control(pDX, IDC_JYFIND_GAME, m_cmbGame);
}

BOOL CJiaoyouFindDlg::OnInitDialog()
{
    CFindPageDlg::OnInitDialog();
    SetFont(g_pDefaultFont);
    for (CSkinRadioButton* pRadio : {&m_radGame, &m_radUniversity, &m_radHighSchool}) {
        pRadio->UseDefaultImages();
        pRadio->ShowWindow(SW_SHOW);
    }
    m_edtSchool.UseDefaultImages();
    m_cmbGame.UseDefaultImages();
    for (UINT nID : {IDC_JYFIND_WAY, IDC_JYFIND_CONDITION, IDC_JYFIND_SCHOOL_LABEL, IDC_JYFIND_GAME_LABEL})
        if (CWnd* pLabel = GetDlgItem(nID))
            pLabel->SetFont(g_pDefaultFont);
    m_radGame.SetCheck(BST_CHECKED);
    // The games are filled in first because OnGameMode reads the default game from the same list.
    // OnGameMode is called directly so that the visible fields agree with the radio button checked
    // above.
    FillGames();
    OnGameMode();
    // The template's positions are replaced for hidden controls too, so a later mode change only
    // has to show or hide them.
    for (const auto& item : kLayout)
        if (CWnd* pItem = GetDlgItem(item.nID))
            pItem->MoveWindow(&item.rc);
    return TRUE;
}

void CJiaoyouFindDlg::FillGames()
{
    stGamesList& games = GetGamesList();
    // The flag is set only when loading succeeds, so after a failure the next call tries again.
    // The list is shared, so a dialog made later does not load it twice.
    if (!games.loaded && LoadGamesList())
        games.loaded = true;
    m_gameList.ResetContent();
    m_cmbGame.SetDropList(&m_gameList);
    for (const stGameGroup& group : games.groups) {
        // Remembers where the group starts in the flat combo list. If the combo holds 5 games and
        // the group adds 3, the group covers items 5 to 7; a group without games adds nothing and
        // gets no heading.
        const int nFirst = m_cmbGame.GetCount();
        for (const stGameChild& game : group.children) {
            const int n = m_cmbGame.AddString(FieldText(game.name).c_str());
            m_cmbGame.SetItemData(n, static_cast<DWORD_PTR>(game.id));
        }
        if (m_cmbGame.GetCount() > nFirst)
            m_gameList.AddItem(FieldText(group.name).c_str(), nFirst, m_cmbGame.GetCount() - 1);
    }
    m_cmbGame.m_edit.SetWindowText(FieldText(games.defaultGame).c_str());
}

void CJiaoyouFindDlg::OnGameMode()
{
    Show(&m_edtSchool, false);
    Show(GetDlgItem(IDC_JYFIND_SCHOOL_LABEL), false);
    Show(&m_cmbGame, true);
    Show(GetDlgItem(IDC_JYFIND_GAME_LABEL), true);
    // The default is put back on each click of the mode, replacing whatever was typed before.
    m_cmbGame.m_edit.SetWindowText(FieldText(GetGamesList().defaultGame).c_str());
    m_cmbGame.m_edit.LimitText(kGameChars);
    m_cmbGame.SetFocus();
}

void CJiaoyouFindDlg::OnUniversityMode()
{
    ShowSchool(true);
}

void CJiaoyouFindDlg::OnHighSchoolMode()
{
    ShowSchool(false);
}

// Serves both school modes, which differ only in the label and in the profile field used as the
// default. Each click refills the box, so typed text is lost; without a main character the box is
// left empty.
void CJiaoyouFindDlg::ShowSchool(bool bUniversity)
{
    Show(&m_edtSchool, true);
    Show(GetDlgItem(IDC_JYFIND_SCHOOL_LABEL), true);
    Show(&m_cmbGame, false);
    Show(GetDlgItem(IDC_JYFIND_GAME_LABEL), false);
    SetDlgItemText(IDC_JYFIND_SCHOOL_LABEL, bUniversity ? L"大学：" : L"高中：");
    m_edtSchool.SetLimitChars(kSchoolChars);
    std::wstring school;
    if (const CMainCharacter* pMe = CMainCharacter::GetSingleton())
        school = bUniversity ? FieldText(pMe->m_info.szUniversity) : FieldText(pMe->m_info.szHighSchool);
    m_edtSchool.SetWindowText(school.c_str());
    // The label is drawn with a transparent background, so the page is repainted to keep the old
    // caption from showing behind the new one.
    Invalidate();
    m_edtSchool.SetFocus();
}

bool CJiaoyouFindDlg::SendSearchCmd()
{
    // A button without a window counts as unchecked, so calling this before the dialog exists
    // sends nothing and returns false.
    const bool bUniversity = m_radUniversity.GetSafeHwnd() && m_radUniversity.GetCheck() == BST_CHECKED;
    const bool bHighSchool = m_radHighSchool.GetSafeHwnd() && m_radHighSchool.GetCheck() == BST_CHECKED;
    const bool bGame = m_radGame.GetSafeHwnd() && m_radGame.GetCheck() == BST_CHECKED;
    if (!bUniversity && !bHighSchool && !bGame)
        return false;
    bool bBuilt = false;
    // The game is searched by the text in the combo's edit, not by the id stored with the item, so
    // a name typed by hand works as well as a chosen one.
    if (bGame)
        bBuilt = userfind::BuildGameSearch(TextOf(m_cmbGame.m_edit), m_gameCmd);
    else
        bBuilt = userfind::BuildSchoolSearch(bUniversity ? protocol::MAINCHAR_PARA_UNIVERSITY_FIND
                                                         : protocol::MAINCHAR_PARA_HIGHSCHOOL_FIND,
                                             TextOf(m_edtSchool), m_schoolCmd);
    if (!bBuilt) {
        SysMsgBox(L"请输入查询条件。", this, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
        return false;
    }
    // The mode is recorded only after a request was built, so a refused search leaves the mode of
    // the previous one. It must be set before returning true, as the results are then started from
    // it.
    if (bGame) {
        m_sentMode = CJiaoyouFindResults::MODE_GAME;
        SendRequest(&m_gameCmd, sizeof(m_gameCmd));
    } else {
        m_sentMode = bUniversity ? CJiaoyouFindResults::MODE_UNIVERSITY : CJiaoyouFindResults::MODE_HIGH_SCHOOL;
        SendRequest(&m_schoolCmd, sizeof(m_schoolCmd));
    }
    return true;
}

void CJiaoyouFindDlg::OnPaint()
{
    CPaintDC dc(this);
    PaintPage(dc, kLine, {21, 123});
}

HBRUSH CJiaoyouFindDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = CFindPageDlg::OnCtlColor(pDC, pWnd, nCtlColor);
    // The school label changes its text over the page, so it lets the page
    // show through.
    if (nCtlColor == CTLCOLOR_STATIC && pWnd && pWnd->GetDlgCtrlID() == IDC_JYFIND_SCHOOL_LABEL)
        pDC->SetBkMode(TRANSPARENT);
    return hBrush;
}

void CJiaoyouFindDlg::OnSetFocus(CWnd* pOldWnd)
{
    CFindPageDlg::OnSetFocus(pOldWnd);
    if (m_edtSchool.GetSafeHwnd())
        m_edtSchool.SetFocus();
}

std::vector<IColourTarget*> CJiaoyouFindDlg::ColouredControls()
{
    return {&m_radGame, &m_radUniversity, &m_radHighSchool, &m_edtSchool, &m_cmbGame};
}
