/*
 * Reads the two text boxes or the online choice, checks the input and sends the matching request.
 * The radio buttons decide which kind of search runs and whether the text boxes accept input.
 * Checking is left to basefind::BuildSearch, whose verdict becomes either a message box or a sent
 * request. The exact request is kept for the result page, whereas the online request has no
 * conditions to keep.
 */
#include "IM/Search/BaseFindDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Search/BaseFindResults.h"
#include "IM/Search/FindIds.h"

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const int kNameChars = 16;
const COLORREF kLine = RGB(200, 232, 242);

// Pixel rectangles relative to the dialog, as left, top, left + width, top + height: the account
// box is 161 wide and 20 high.
const struct {
    UINT nID;
    RECT rc;
} kLayout[] = {
    {IDC_BASEFIND_WAY, {24, 17, 24 + 52, 17 + 15}},
    {IDC_BASEFIND_EXACT, {47, 41, 47 + 79, 41 + 15}},
    {IDC_BASEFIND_ONLINE, {47, 66, 47 + 79, 66 + 15}},
    {IDC_BASEFIND_CONDITION, {24, 92, 24 + 52, 92 + 15}},
    {IDC_BASEFIND_ACCOUNT_LABEL, {48, 117, 48 + 48, 117 + 15}},
    {IDC_BASEFIND_ACCOUNT, {102, 113, 102 + 161, 113 + 20}},
    {IDC_BASEFIND_NICK_LABEL, {48, 149, 48 + 48, 149 + 15}},
    {IDC_BASEFIND_NICK, {102, 145, 102 + 161, 145 + 20}},
};

void Box(CWnd* pOwner, const wchar_t* pszText)
{
    SysMsgBox(pszText, pOwner, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
}


std::wstring TextOf(CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
}
} // namespace

BEGIN_MESSAGE_MAP(CBaseFindDlg, CFindPageDlg)
    ON_BN_CLICKED(IDC_BASEFIND_EXACT, OnExact)
    ON_BN_CLICKED(IDC_BASEFIND_ONLINE, OnOnline)
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CBaseFindDlg::CBaseFindDlg() : CFindPageDlg(IDD_BASE_FIND)
{
}

CBaseFindDlg::~CBaseFindDlg() = default;

void CBaseFindDlg::DoDataExchange(CDataExchange* pDX)
{
    CFindPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BASEFIND_ACCOUNT, m_edtAccount);
    DDX_Control(pDX, IDC_BASEFIND_NICK, m_edtNickName);
    DDX_Control(pDX, IDC_BASEFIND_EXACT, m_radExact);
    DDX_Control(pDX, IDC_BASEFIND_ONLINE, m_radOnline);
}

BOOL CBaseFindDlg::OnInitDialog()
{
    // The controls are attached during the base call, so their images, check state and limits can
    // be set only after it.
    CFindPageDlg::OnInitDialog();
    for (CSkinRadioButton* pRadio : {&m_radExact, &m_radOnline}) {
        pRadio->UseDefaultImages();
        pRadio->ShowWindow(SW_SHOW);
    }
    // SetCheck sends no BN_CLICKED, so OnExact does not run here and the focus is not moved during
    // initialization.
    m_radExact.SetCheck(BST_CHECKED);
    for (CFreeLimitedEdit* pEdit : {&m_edtAccount, &m_edtNickName}) {
        pEdit->UseDefaultImages();
        // Both boxes share this limit. An account is held to 10 digits later, by ParseAccount,
        // once surrounding blanks are gone.
        pEdit->SetLimitChars(kNameChars);
    }
    for (UINT nID : {IDC_BASEFIND_WAY, IDC_BASEFIND_CONDITION, IDC_BASEFIND_ACCOUNT_LABEL, IDC_BASEFIND_NICK_LABEL})
        if (CWnd* pLabel = GetDlgItem(nID))
            pLabel->SetFont(g_pDefaultFont);
    Layout();
    return TRUE;
}

void CBaseFindDlg::Layout()
{
    for (const auto& item : kLayout)
        if (CWnd* pItem = GetDlgItem(item.nID))
            pItem->MoveWindow(&item.rc);
}

bool CBaseFindDlg::IsExactSearch() const
{
    // The handle is null until the radio button is attached, and asking it for its check state
    // before then would assert in a debug build.
    return m_radExact.GetSafeHwnd() && m_radExact.GetCheck() == BST_CHECKED;
}

bool CBaseFindDlg::SendSearchCmd()
{
    if (IsExactSearch()) {
        // Filled as a local so that a refused input leaves m_searchCmd holding the last request
        // that was really sent.
        stSearchUserUserCmd cmd;
        switch (basefind::BuildSearch(TextOf(m_edtAccount), TextOf(m_edtNickName), cmd)) {
        case basefind::ESearchInput::Empty:
            // Returning false tells the caller that no request went out, so the earlier results
            // need not give way to a new search.
            Box(this, L"请输入查询条件。");
            return false;
        case basefind::ESearchInput::BadAccount:
            Box(this, L"您输入的帐号有误，请重新输入。");
            return false;
        case basefind::ESearchInput::Ok:
            break;
        }
        m_searchCmd = cmd;
        SendRequest(&m_searchCmd, sizeof(m_searchCmd));
        return true;
    }
    // Tested on its own instead of being assumed from the failed exact test: with neither button
    // checked, or before the controls exist, nothing is sent and the result is false.
    if (m_radOnline.GetSafeHwnd() && m_radOnline.GetCheck() == BST_CHECKED) {
        const stSearchOnlineUserUserCmd online;
        SendRequest(&online, sizeof(online));
        return true;
    }
    return false;
}

void CBaseFindDlg::OnExact()
{
    // The boxes are enabled before the focus moves, since a disabled window cannot take the
    // keyboard focus.
    m_edtAccount.EnableWindow(TRUE);
    m_edtNickName.EnableWindow(TRUE);
    m_edtAccount.SetFocus();
}

void CBaseFindDlg::OnOnline()
{
    // Disabling keeps the typed text, so going back to the exact search finds the conditions as
    // they were.
    m_edtAccount.EnableWindow(FALSE);
    m_edtNickName.EnableWindow(FALSE);
}

BOOL CBaseFindDlg::PreTranslateMessage(MSG* pMsg)
{
    return SearchOnEnter(pMsg) || CFindPageDlg::PreTranslateMessage(pMsg);
}

void CBaseFindDlg::OnPaint()
{
    // Creating the CPaintDC validates the update region; without it WM_PAINT would be sent again
    // and again.
    CPaintDC dc(this);
    PaintPage(dc, kLine, {21, 98});
}

void CBaseFindDlg::OnSetFocus(CWnd* pOldWnd)
{
    // Focus given to the page itself is passed on to the account box. The handle test covers a
    // focus message that arrives before the box is attached.
    CFindPageDlg::OnSetFocus(pOldWnd);
    if (m_edtAccount.GetSafeHwnd())
        m_edtAccount.SetFocus();
}

std::vector<IColourTarget*> CBaseFindDlg::ColouredControls()
{
    return {&m_radExact, &m_radOnline};
}
