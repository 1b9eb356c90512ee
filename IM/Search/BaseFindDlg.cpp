#include "IM/Search/BaseFindDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Search/BaseFindResults.h"
#include "IM/Search/FindIds.h"
#include "IM/Search/FindUserDlg.h"
#include "IMLib/Net/ClientNetService.h"

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const int kNameChars = 16;
const COLORREF kLine = RGB(200, 232, 242);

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

template <class T>
void Send(const T& record)
{
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        pNet->NetSendCommand(&record, static_cast<int>(sizeof(record)));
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
    CFindPageDlg::OnInitDialog();
    for (CSkinRadioButton* pRadio : {&m_radExact, &m_radOnline}) {
        pRadio->UseDefaultImages();
        pRadio->ShowWindow(SW_SHOW);
    }
    m_radExact.SetCheck(BST_CHECKED);
    for (CFreeLimitedEdit* pEdit : {&m_edtAccount, &m_edtNickName}) {
        pEdit->UseDefaultImages();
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
    return m_radExact.GetSafeHwnd() && m_radExact.GetCheck() == BST_CHECKED;
}

bool CBaseFindDlg::SendSearchCmd()
{
    if (IsExactSearch()) {
        stSearchUserUserCmd cmd;
        switch (basefind::BuildSearch(TextOf(m_edtAccount), TextOf(m_edtNickName), cmd)) {
        case basefind::ESearchInput::Empty:
            Box(this, L"请输入查询条件。");
            return false;
        case basefind::ESearchInput::BadAccount:
            Box(this, L"您输入的帐号有误，请重新输入。");
            return false;
        case basefind::ESearchInput::Ok:
            break;
        }
        m_searchCmd = cmd;
        Send(m_searchCmd);
        return true;
    }
    if (m_radOnline.GetSafeHwnd() && m_radOnline.GetCheck() == BST_CHECKED) {
        Send(stSearchOnlineUserUserCmd());
        return true;
    }
    return false;
}

void CBaseFindDlg::OnExact()
{
    m_edtAccount.EnableWindow(TRUE);
    m_edtNickName.EnableWindow(TRUE);
    m_edtAccount.SetFocus();
}

void CBaseFindDlg::OnOnline()
{
    m_edtAccount.EnableWindow(FALSE);
    m_edtNickName.EnableWindow(FALSE);
}

BOOL CBaseFindDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        if (CFindUserDlg* pFind = CFindUserDlg::GetInstance())
            pFind->OnFind();
        return TRUE;
    }
    return CFindPageDlg::PreTranslateMessage(pMsg);
}

void CBaseFindDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, BackColour());
    CPen pen(PS_SOLID, 1, CFreeUIHelper::ColorizeColor(kLine));
    CPen* pOld = dc.SelectObject(&pen);
    for (int y : {21, 98}) {
        dc.MoveTo(76, y);
        dc.LineTo(356, y);
    }
    dc.SelectObject(pOld);
}

void CBaseFindDlg::OnSetFocus(CWnd* pOldWnd)
{
    CFindPageDlg::OnSetFocus(pOldWnd);
    if (m_edtAccount.GetSafeHwnd())
        m_edtAccount.SetFocus();
}

void CBaseFindDlg::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    for (CSkinRadioButton* pRadio : {&m_radExact, &m_radOnline})
        if (pRadio->GetSafeHwnd())
            pRadio->SetShiftRGB(nShiftR, nShiftG, nShiftB);
    Invalidate();
}

void CBaseFindDlg::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    for (CSkinRadioButton* pRadio : {&m_radExact, &m_radOnline})
        if (pRadio->GetSafeHwnd())
            pRadio->SetColorize(byHue, bySaturation, fAmount);
    Invalidate();
}

void CBaseFindDlg::SetBright(int nBright, int nContrast)
{
    for (CSkinRadioButton* pRadio : {&m_radExact, &m_radOnline})
        if (pRadio->GetSafeHwnd())
            pRadio->SetBright(nBright, nContrast);
    Invalidate();
}
