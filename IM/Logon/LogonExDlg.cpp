/*
 * Collects the account, password, state and line for a logon, fills them from the saved history,
 * and starts the logon. Each change of account leads to UpdateAccountInfo, which decides whether a
 * saved token stands in for the password and which state is shown. OnBnClickedLogin checks the
 * input, looks for the same account in another running client, copies what it needs, destroys this
 * window, shows the wait window and calls Login. The dialog deletes itself with its window, and
 * s_pInstance tells the static functions whether one exists. Layout depends on the client height,
 * and painting and hit testing follow the same limits.
 */
#include "IM/Logon/LogonExDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Logon/LoginWaittingDlg.h"
#include "IM/Logon/LogonFailDlg.h"
#include "IM/Logon/LogonFrame.h"
#include "IM/Logon/LogonIds.h"
#include "IM/Logon/LogonText.h"
#include "IM/Logon/ProxySetDlg.h"
#include "IM/ShellServices/InstanceDirectory.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/ShellServices/ShellServices.h"
#include "IM/ShellServices/ShellState.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/AutoLoginHelper.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/Config/SecureWipe.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/HistoryUserHelper.h"
#include "IMLib/Logon/LogonScramble.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <objbase.h>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CLogonExDlg, CFreeUIDialog)

CLogonExDlg* CLogonExDlg::s_pInstance = nullptr;
const wchar_t CLogonExDlg::kTokenPlaceholder[] = L"********";

BEGIN_MESSAGE_MAP(CLogonExDlg, CFreeUIDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR()
    ON_WM_GETMINMAXINFO()
    ON_MESSAGE(WM_LOGON_SHOW, OnShowLogon)
    ON_MESSAGE(WM_USER + 101, OnCapsTip)
    ON_COMMAND(ID_LOGON_TRAY_CLOSE, OnTrayClose)
    ON_BN_CLICKED(IDC_LOGON_BUTTON, OnBnClickedLogin)
    ON_BN_CLICKED(IDC_LOGON_PROXY, OnProxySet)
    ON_BN_CLICKED(IDC_LOGON_REGISTER, OnRegister)
    ON_BN_CLICKED(IDC_LOGON_GET_BACK_PWD, OnGetBackPwd)
    ON_BN_CLICKED(IDC_LOGON_CLEAR_INFO, OnClearInfo)
    ON_BN_CLICKED(IDC_LOGON_AUTO, OnAutoLoginClicked)
    ON_BN_CLICKED(IDC_LOGON_REMEMBER, OnRememberClicked)
    ON_CBN_SELCHANGE(IDC_LOGON_ACCOUNT_TYPE, OnAccountTypeChanged)
    ON_CBN_SELCHANGE(IDC_LOGON_ACCOUNT, OnAccountChosen)
    ON_CBN_EDITCHANGE(IDC_LOGON_ACCOUNT, OnAccountEdited)
    ON_EN_SETFOCUS(IDC_LOGON_PASSWORD, OnPasswordFocus)
    ON_COMMAND(IDC_LOGON_CLOSE_BUTTON, OnCloseClient)
    ON_COMMAND(IDC_LOGON_MIN_BUTTON, OnMinimize)
    ON_COMMAND_RANGE(ID_LOGON_STATE_ONLINE, ID_LOGON_STATE_INVISIBLE, OnStateCommand)
    ON_COMMAND_RANGE(ID_LOGON_LINE_TELECOM, ID_LOGON_LINE_NETCOM, OnLineCommand)
END_MESSAGE_MAP()

namespace {
const int kControlWidth = 206;
const int kAccountBytes = 32;
const int kPasswordChars = 16;
const COLORREF kLinkColour = RGB(28, 127, 160);
const COLORREF kBoxFill = RGB(241, 248, 255);
const COLORREF kBoxFrame = RGB(138, 186, 224);
const COLORREF kClientColour = RGB(241, 247, 252);
// The system's grey text is lost on the pale band the links stand on.
const COLORREF kLinkDisabledColour = RGB(96, 108, 120);
// The frame's bottom band: its colour, its top line and its height; the
// links' band continues it upwards.
const COLORREF kBandColour = RGB(226, 237, 248);
const COLORREF kBandLine = RGB(196, 216, 236);
const int kFrameBandHeight = 33;
const int kBandAboveLinks = 8;

// The colour of each logon state's mark in the state box.
COLORREF StateColour(uint16_t wState)
{
    // The codes are those OnStateCommand sets: 7 busy, 4 away, 2 invisible. Online, 6, falls to
    // the default green, as does an unknown code.
    switch (wState) {
    case 7:
        return RGB(220, 60, 50);
    case 4:
        return RGB(240, 170, 40);
    case 2:
        return RGB(150, 150, 150);
    default:
        return RGB(60, 170, 70);
    }
}

const wchar_t kNumberLabel[] = L"Vorna号：";
const wchar_t kPasswordCharsTip[] = L"密码只能由字母、数字和#$%&!()*^@组成";
const wchar_t kPassLabel[] = L"Kestrin通行证：";

// A function-local static is built at first use, so the order in which globals are constructed
// does not matter.
stLogonPeers& Peers()
{
    static stLogonPeers s_peers;
    return s_peers;
}

// IIMApplication as the duplicate-logon check calls it: the two slots
// after IUnknown's and the others that it never calls.
const IID kIID_IIMApplication = {0x309FF865, 0xE1A4, 0x4C15, {0x83, 0xC5, 0xF8, 0x42, 0x84, 0x10, 0x0E, 0x3D}};
// These numbers must match the slots pinned by the static assertions in IMApplicationPS.c, since
// the calls below go through the raw table.
const int kSlotGetClientMode = 52;
const int kSlotReserved53 = 53;
typedef HRESULT(STDMETHODCALLTYPE* PFN_GetClientMode)(IUnknown*, LONG*);
typedef HRESULT(STDMETHODCALLTYPE* PFN_Reserved53)(IUnknown*, GUID);

// The other client's instance GUID serves as its class id. The result is the mode it reports, or
// -1 when it can't be reached or the call fails, and only 1 counts as a duplicate for
// IsLoggedOnElsewhere.
int AskClientModeOverCom(const GUID& peer, const GUID& ownGuid)
{
    IUnknown* pApp = nullptr;
    if (FAILED(::CoCreateInstance(peer, nullptr, CLSCTX_LOCAL_SERVER, kIID_IIMApplication, reinterpret_cast<void**>(&pApp))) ||
        !pApp)
        return -1;
    void** vtable = *reinterpret_cast<void***>(pApp);
    LONG nMode = -1;
    if (FAILED(reinterpret_cast<PFN_GetClientMode>(vtable[kSlotGetClientMode])(pApp, &nMode)))
        nMode = -1;
    // A client that does not answer 1 is also handed this instance's GUID, even when the first
    // call failed.
    if (nMode != 1)
        reinterpret_cast<PFN_Reserved53>(vtable[kSlotReserved53])(pApp, ownGuid);
    pApp->Release();
    return nMode;
}

stLogonPeers DefaultPeers()
{
    stLogonPeers peers;
    IShellServices& shell = GetShellServices();
    peers.pTable = shell.InstanceDirectory();
    shell.GetInstanceGUID(peers.ownGuid);
    peers.askClientMode = AskClientModeOverCom;
    return peers;
}

// The edit uses this rule while the user types, and TakePasswordField applies it again. The
// accepted letters, digits and signs are ASCII, so narrowing them to one byte there loses nothing.
bool IsPasswordChar(wchar_t ch)
{
    return (ch >= L'0' && ch <= L'9') || (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') ||
           wcschr(L"#$%&!()*^@", ch) != nullptr;
}

// The password check value the gateway logon carries.
uint32_t FoldPasswordCheck(uint32_t dwCheck, wchar_t ch, int nPosition)
{
    // The arithmetic is unsigned and wraps at 32 bits. The position is part of the sum: from 1,
    // the letter 'a' (97) at position 0 gives 31 + 97 + 40503 = 40631.
    return dwCheck * 31u + static_cast<uint32_t>(ch) + 0x9E37u * static_cast<uint32_t>(nPosition + 1);
}
const uint32_t kPasswordCheckStart = 0x4E67C6A7u;

void PlaceControl(CWnd& wnd, int x, int y, int cx, int cy, bool bShow = true)
{
    // Controls that do not exist yet are skipped, so OnSize can pass each one without testing it.
    if (!wnd.GetSafeHwnd())
        return;
    wnd.MoveWindow(x, y, cx, cy);
    wnd.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void StyleLink(CLinkButton& link)
{
    link.m_crLink = kLinkColour;
    link.m_crText = kLinkColour;
    link.m_crDisabled = kLinkDisabledColour;
    link.m_crBack = kClientColour;
    if (g_pDefaultFont)
        link.SetFont(g_pDefaultFont);
}

std::wstring HistoryEntryText(int nIndex, bool bVorna)
{
    // Number accounts are listed as decimal text; ten digits are the most 32 bits need, so 16
    // characters are enough. Pass accounts are stored as OEM text and widened for the list.
    if (bVorna) {
        uint32_t dwID = 0;
        CHistoryUserHelper::GetHistoryUserID(nIndex, dwID, true);
        wchar_t sz[16];
        swprintf(sz, 16, L"%u", dwID);
        return sz;
    }
    std::string account;
    CHistoryUserHelper::GetHistoryUserKestrinAccount(nIndex, account, false);
    return appAnsiToWide(account, CP_OEMCP);
}

void EndClient()
{
    GetShellServices().Tray().RemoveIcon();
    ::PostQuitMessage(0);
}
} // namespace

CLogonExDlg::CLogonExDlg() : CFreeUIDialog(IDD_LOGON_EX, nullptr, FALSE, ExitButton | MinimizeButton)
{
    // Set before Create runs, so ShowLogonDlg already finds this dialog while its window is being
    // made.
    s_pInstance = this;
}

CLogonExDlg::~CLogonExDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void CLogonExDlg::PostNcDestroy()
{
    delete this;
}

void CLogonExDlg::SetPeers(const stLogonPeers& peers)
{
    Peers() = peers;
}

// Empty peers make the next IsLoggedOnElsewhere load the defaults again.
void CLogonExDlg::ResetPeers()
{
    Peers() = stLogonPeers();
}

CLogonExDlg* CLogonExDlg::ShowLogonDlg()
{
    // An existing dialog is only asked to show itself; it is not built again and keeps what the
    // user typed.
    if (s_pInstance) {
        s_pInstance->PostMessage(WM_LOGON_SHOW);
        return s_pInstance;
    }
    CLogonExDlg* pDlg = new CLogonExDlg;
    if (!pDlg->Create(IDD_LOGON_EX, nullptr)) {
        // The destructor clears s_pInstance, so a later call can try again.
        delete pDlg;
        return nullptr;
    }
    // When the client was started for a game the window is created but stays hidden until
    // something asks for it.
    if (!GetShellState().bStartedForGame)
        pDlg->PostMessage(WM_LOGON_SHOW);
    return pDlg;
}

void CLogonExDlg::CloseLogonDlg()
{
    // DestroyWindow ends in PostNcDestroy, which deletes the dialog and clears s_pInstance.
    if (s_pInstance && s_pInstance->GetSafeHwnd())
        s_pInstance->DestroyWindow();
}

BOOL CLogonExDlg::OnInitDialog()
{
    CFreeUIDialog::OnInitDialog();
    CString title;
    title.LoadString(IDS_LOGON_TITLE);
    SetWindowText(title);
    DressLogonFrame(*this);
    // The controls must exist before the account type is set, the list is filled and the window is
    // sized, because all three steps act on them.
    CreateControls();
    CSysParameter* pSys = CSysParameter::GetSingleton();
    WY_CHECK(pSys, "pSysParam");
    // Type 0 is the pass account and 1 the number account. Without settings the number account is
    // taken.
    SetAccountType(pSys && !pSys->IsLastVornaAccount() ? 0 : 1);
    // Entry 0 is the one FillHistoryUserCombo selects, so the line shown belongs to the account
    // shown.
    if (CHistoryUserHelper::GetHistoryUserCount(m_byAccountType == 1) > 0)
        CHistoryUserHelper::GetHistoryUserNetType(0, m_byNetLine, m_byAccountType == 1);
    FillHistoryUserCombo();
    PlaceWindow();
    InitLoginInfo();
    // FALSE keeps the focus that InitLoginInfo has set; TRUE would let the dialog manager move it
    // to the first control.
    return FALSE;
}

void CLogonExDlg::CreateControls()
{
    const DWORD dwChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    m_stcTypeLabel.Create(L"帐号类型：", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 15), this, IDC_LOGON_TYPE_LABEL);
    m_cmbAccountType.Create(L"FreeComboBox", L"", dwChild | CBS_DROPDOWNLIST, CRect(0, 0, kControlWidth, 20), this,
                            IDC_LOGON_ACCOUNT_TYPE);
    // The order is the meaning: the index in this list is used directly as m_byAccountType.
    m_cmbAccountType.AddString(L"Kestrin通行证");
    m_cmbAccountType.AddString(L"Vorna号");
    m_stcAccountLabel.Create(kNumberLabel, WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 15), this, IDC_LOGON_ACCOUNT_LABEL);
    m_cmbAccount.Create(L"FreeComboBox", L"", dwChild | CBS_DROPDOWN, CRect(0, 0, kControlWidth, 20), this, IDC_LOGON_ACCOUNT);
    m_cmbAccount.m_edit.SetLimitText(47);
    m_stcPasswordLabel.Create(L"密码：", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 15), this, IDC_LOGON_PASSWORD_LABEL);
    m_edtPassword.CreateEx(0, L"EDIT", L"", dwChild | ES_AUTOHSCROLL | ES_PASSWORD, 0, 0, kControlWidth, 20, m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_LOGON_PASSWORD)));
    m_edtPassword.SetPasswordChar(L'*');
    m_edtPassword.SetLimitText(kPasswordChars);
    // The logon record carries only these characters: any other would be
    // lost on the way, and the server would call the password wrong.
    m_edtPassword.SetCharRule(IsPasswordChar, [this] { ShowBalloon(IDC_LOGON_PASSWORD, kPasswordCharsTip); });
    m_chkAutoLogin.Create(L"自动登录", dwChild | BS_AUTOCHECKBOX, CRect(0, 0, 72, 16), this, IDC_LOGON_AUTO);
    m_chkRemember.Create(L"记住密码", dwChild | BS_AUTOCHECKBOX, CRect(0, 0, 72, 16), this, IDC_LOGON_REMEMBER);
    m_chkAutoLogin.m_crBack = kClientColour;
    m_chkRemember.m_crBack = kClientColour;
    // OnSize moves the button but reads its width and height back from the window, so this 62 by
    // 24 is the size that lasts.
    m_btnLogon.Create(L"登录", dwChild, CRect(0, 0, 62, 24), this, IDC_LOGON_BUTTON);
    m_btnLogon.SetImageID(g_AppResources.hPanelset, 129, 130, 128, 127, TRUE);
    const struct {
        CLinkButton* pLink;
        const wchar_t* pszText;
        UINT nID;
    } links[] = {{&m_lnkProxy, L"代理设置", IDC_LOGON_PROXY},
                 {&m_lnkRegister, L"注册新帐号", IDC_LOGON_REGISTER},
                 {&m_lnkGetBackPwd, L"取回密码", IDC_LOGON_GET_BACK_PWD},
                 {&m_lnkClearInfo, L"清除登录信息", IDC_LOGON_CLEAR_INFO}};
    for (const auto& link : links) {
        link.pLink->Create(link.pszText, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 54, 20), this, link.nID);
        StyleLink(*link.pLink);
    }
    // The last two labels come from the dialog template, so GetDlgItem may give null and each
    // pointer is tested.
    for (CWnd* pLabel : {static_cast<CWnd*>(&m_stcTypeLabel), static_cast<CWnd*>(&m_stcAccountLabel),
                         static_cast<CWnd*>(&m_stcPasswordLabel), static_cast<CWnd*>(&m_chkAutoLogin),
                         static_cast<CWnd*>(&m_chkRemember), GetDlgItem(IDC_LOGON_STATE_LABEL),
                         GetDlgItem(IDC_LOGON_LINE_LABEL)}) {
        if (pLabel && g_pDefaultFont)
            pLabel->SetFont(g_pDefaultFont);
    }
}

void CLogonExDlg::PlaceWindow()
{
    CSysParameter* pSys = CSysParameter::GetSingleton();
    int cx = pSys ? pSys->GetMainPosCX() : kWidth;
    int cy = pSys ? pSys->GetMainPosCY() : kHeight;
    int x = pSys ? pSys->GetMainPosX() : 0;
    int y = pSys ? pSys->GetMainPosY() : 0;
    // A stored size that is too small is replaced by the default size, not raised to the minimum.
    // OnGetMinMaxInfo holds later resizing to the same limits.
    if (cx < kMinWidth)
        cx = kWidth;
    if (cy < kHeight)
        cy = kHeight;
    const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN), cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    // A corner beyond the right or bottom edge is pulled back until the window just fits: x 2000
    // with width 300 on a 1920 screen becomes 1620.
    if (x > cxScreen)
        x = cxScreen - cx;
    if (y > cyScreen)
        y = cyScreen - cy;
    // The resize leads to OnSize, which gives the controls their first real positions.
    SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // Four rewrites of the settings file: after the paint (a timer comes
    // after it), not before the window can show.
    m_bNextPlacePending = true;
    SetTimer(TIMER_NEXT_PLACE, 0, nullptr);
}

// Runs once for each PlaceWindow, from the timer or from OnDestroy, whichever comes first.
void CLogonExDlg::WriteNextPlace()
{
    if (!m_bNextPlacePending)
        return;
    // Cleared before the work, so a timer message already in the queue finds nothing to do.
    m_bNextPlacePending = false;
    KillTimer(TIMER_NEXT_PLACE);
    CRect rc;
    GetWindowRect(&rc);
    WriteCascadedPlace(rc);
}

// Changes only the type, the selection and the label. The account list still holds the other
// type's entries until the caller runs FillHistoryUserCombo.
void CLogonExDlg::SetAccountType(uint8_t byType)
{
    m_byAccountType = byType ? 1 : 0;
    m_cmbAccountType.SetCurSel(m_byAccountType);
    m_stcAccountLabel.SetWindowText(m_byAccountType ? kNumberLabel : kPassLabel);
}

void CLogonExDlg::FillHistoryUserCombo()
{
    if (!m_cmbAccount.GetSafeHwnd())
        return;
    m_cmbAccount.SetCurSel(-1);
    m_cmbAccount.ResetContent();
    const bool bVorna = m_byAccountType == 1;
    const int nCount = CHistoryUserHelper::GetHistoryUserCount(bVorna);
    for (int i = 0; i < nCount; ++i)
        m_cmbAccount.InsertString(i, HistoryEntryText(i, bVorna).c_str());
    m_cmbAccount.SetCurSel(0);
    // The text was put in by the program, not typed. Its length is noted so that the next edit is
    // correctly judged as growing or shrinking.
    m_nLastTypedLength = static_cast<int>(TypedAccount().size());
    UpdateAccountInfo();
}

void CLogonExDlg::InitLoginInfo()
{
    // With no history there is nothing to restore: the boxes are cleared and the user starts at
    // the account.
    if (m_cmbAccount.GetCount() == 0) {
        m_lnkClearInfo.EnableWindow(FALSE);
        m_chkAutoLogin.SetCheck(0);
        m_chkRemember.SetCheck(0);
        m_edtPassword.ClearPassword();
        m_cmbAccount.SetFocus();
        return;
    }
    m_cmbAccount.SetCurSel(0);
    m_edtPassword.SetFocus();
    std::string account, token;
    int nTokenType = 0;
    // Without an auto-login entry the first history account stays selected, and only its token and
    // state are looked up.
    if (!CAutoLoginHelper::GetAutoLoginItem(account, token, nTokenType)) {
        UpdateAccountInfo();
        SecureWipe(&token[0], token.size());
        return;
    }
    // Only the account and its type are used here. The token is wiped as soon as it is read, on
    // this path and on the failing one above.
    SecureWipe(&token[0], token.size());
    const uint8_t byType = nTokenType != 0 ? 1 : 0;
    if (CSysParameter* pSys = CSysParameter::GetSingleton())
        pSys->SetLastVornaAccount(byType == 1);
    // The auto-login account may be of the other type, so the type is switched and the list
    // reloaded before the account is searched for.
    SetAccountType(byType);
    FillHistoryUserCombo();
    const std::wstring wide = appAnsiToWide(account, CP_OEMCP);
    // An account that has a saved logon but no history entry is put at the top of the list.
    if (m_cmbAccount.SelectString(wide.c_str()) < 0)
        m_cmbAccount.SetCurSel(m_cmbAccount.InsertString(0, wide.c_str()));
    UpdateAccountInfo();
    // Must follow UpdateAccountInfo, because ShowSavedToken clears the auto-login box in both of
    // its branches.
    m_chkAutoLogin.SetCheck(1);
    m_chkRemember.SetCheck(1);
}

void CLogonExDlg::ShowSavedToken(bool bToken)
{
    // While this is set, OnBnClickedLogin counts the placeholder as the password and sends no
    // password bytes.
    m_bHasToken = bToken;
    m_edtPassword.ClearPassword();
    if (bToken) {
        // The token itself stays with the saved logon: the edit shows only
        // a placeholder, never its digits.
        m_edtPassword.SetWindowText(kTokenPlaceholder);
        m_chkRemember.SetCheck(1);
        m_chkAutoLogin.SetCheck(0);
    } else {
        m_chkRemember.SetCheck(0);
        m_chkAutoLogin.SetCheck(0);
    }
    // The placeholder must not be edited, as its text is not the password. Unticking the remember
    // box or clearing the logon information opens the field again.
    m_edtPassword.EnableWindow(!bToken);
}

// Run after each change of the account. It resets both check boxes, so a caller that wants them
// set must do so afterwards.
void CLogonExDlg::UpdateAccountInfo()
{
    const std::string account = ToCodePageText(TypedAccount(), CSysParameter::kTextBytes);
    ShowSavedToken(!account.empty() && CAutoLoginHelper::GetSavedToken(account.c_str()) != 0);
    uint32_t dwUserID = 0;
    CHistoryUserHelper::GetHistoryUserIDByKestrinAccount(account.c_str(), dwUserID, m_byAccountType == 1);
    // A number that is not in the history is its own user id: "12345" gives 12345. Text that does
    // not start with a number gives 0, and the state is then looked up by name.
    if (m_byAccountType == 1 && !dwUserID)
        dwUserID = static_cast<uint32_t>(strtoul(account.c_str(), nullptr, 10));
    SetStateFromAccount(account, dwUserID);
}

void CLogonExDlg::SetStateFromAccount(const std::string& account, uint32_t dwUserID)
{
    CUserParameter* pUser = CUserParameter::GetSingleton();
    // Without user settings the state is online, code 6.
    if (!pUser) {
        m_wLogonState = 6;
        return;
    }
    wchar_t szConfig[MAX_PATH];
    swprintf(szConfig, MAX_PATH, L"users\\%u\\config.ini", dwUserID);
    // The user's own configuration must already exist, for id 12345 users\12345\config.ini.
    // Otherwise the default state is looked up by account name.
    if (dwUserID && ::GetFileAttributesW(GetConfigPath(szConfig).c_str()) != INVALID_FILE_ATTRIBUTES)
        m_wLogonState = pUser->GetDefaultState(dwUserID);
    else
        m_wLogonState = pUser->GetDefaultStateByName(appAnsiToWide(account, CP_OEMCP).c_str());
    InvalidateRect(StateBoxRect(), FALSE);
}

// Reads the edit part, so the text may be one that is not in the list. Only trailing spaces are
// cut; a space anywhere else stays and is refused by OnBnClickedLogin.
std::wstring CLogonExDlg::TypedAccount() const
{
    CString text;
    m_cmbAccount.m_edit.GetWindowText(text);
    std::wstring account(text);
    while (!account.empty() && account.back() == L' ')
        account.pop_back();
    return account;
}

std::string CLogonExDlg::PassAccountName(const std::string& account) const
{
    // A pass account is already the name. A number is translated through the history, and name
    // starts out empty, so callers test for an empty result before they use it.
    if (m_byAccountType == 0)
        return account;
    std::string name;
    CHistoryUserHelper::GetHistoryUserKestrinAccountByID(static_cast<uint32_t>(strtoul(account.c_str(), nullptr, 10)), name,
                                                         true);
    return name;
}

void CLogonExDlg::TryAutoLogin()
{
    if (GetShellState().bStartedForGame || !m_chkAutoLogin.GetSafeHwnd())
        return;
    // The message looks like a click on the logon button, since BN_CLICKED is 0 in the high word.
    // It is posted because the handler destroys this dialog, which must not happen under the
    // caller.
    if (m_chkAutoLogin.GetCheck())
        PostMessage(WM_COMMAND, IDC_LOGON_BUTTON);
}

void CLogonExDlg::ShowTrayMenu()
{
    // The menu belongs to no window, so it has to be destroyed after use. Its command comes back
    // to this window as WM_COMMAND and reaches OnTrayClose.
    HMENU hMenu = ::LoadMenuW(AfxFindResourceHandle(MAKEINTRESOURCEW(IDR_LOGON_TRAY_MENU), RT_MENU),
                              MAKEINTRESOURCEW(IDR_LOGON_TRAY_MENU));
    if (!hMenu)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    ::TrackPopupMenu(::GetSubMenu(hMenu, 0), TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
    ::DestroyMenu(hMenu);
}

LRESULT CLogonExDlg::OnShowLogon(WPARAM, LPARAM)
{
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
    // With a saved token the password field is disabled and cannot take the focus, so it goes to
    // the account instead.
    if (m_cmbAccount.GetCount() > 0 && m_edtPassword.IsWindowEnabled())
        m_edtPassword.SetFocus();
    else
        m_cmbAccount.SetFocus();
    Release_WriteLogF("The logon window is shown\n");
    return 0;
}

// -- the balloon and caps lock --------------------------------------------

void CLogonExDlg::ShowBalloon(UINT nControl, const wchar_t* pszText)
{
    m_strBalloon = pszText;
    // A value other than 0 marks a balloon as up: the focus check then leaves it alone, and the
    // next mouse click takes it down.
    m_nBalloonControl = nControl;
    CWnd* pControl = GetDlgItem(nControl);
    if (!pControl)
        return;
    m_balloon.ShowBubbleTips(pControl, false);
    // The text is set after ShowBubbleTips, since there may be no balloon window before that call.
    if (m_balloon.GetSafeHwnd())
        m_balloon.SetWindowText(m_strBalloon.c_str());
}

void CLogonExDlg::HideBalloon()
{
    m_byCapsTip = 0;
    m_nBalloonControl = 0;
    m_strBalloon.clear();
    if (m_balloon.GetSafeHwnd())
        m_balloon.ShowWindow(SW_HIDE);
}

void CLogonExDlg::CheckCapsLock(bool bFocusOnly)
{
    // The low bit of GetKeyState is the toggle, which tells whether caps lock is on; the high bit
    // would only tell whether the key is held down.
    const bool bCapsOn = (::GetKeyState(VK_CAPITAL) & 1) != 0;
    if (!bCapsOn) {
        // Only the caps lock balloon is taken down when caps lock goes off; one with an input
        // error stays.
        if (m_byCapsTip)
            HideBalloon();
        return;
    }
    // Moving the focus must not replace a balloon that is already up, such as the error that
    // OnBnClickedLogin has just shown. A press of the caps lock key may replace it.
    if (bFocusOnly && m_nBalloonControl)
        return;
    // A tip still waiting is dropped and its delay starts again, by way of the posted message and
    // OnCapsTip.
    KillTimer(TIMER_CAPS_TIP);
    PostMessage(WM_USER + 101);
}

LRESULT CLogonExDlg::OnCapsTip(WPARAM, LPARAM)
{
    SetTimer(TIMER_CAPS_TIP, 100, nullptr);
    return 0;
}

void CLogonExDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_NEXT_PLACE)
        return WriteNextPlace();
    if (nIDEvent != TIMER_CAPS_TIP)
        return CFreeUIDialog::OnTimer(nIDEvent);
    // Windows timers repeat, so it is stopped at once to give one tip for each request.
    KillTimer(TIMER_CAPS_TIP);
    if (!IsWindowVisible())
        return;
    ShowBalloon(IDC_LOGON_PASSWORD, L"大写Caps Lock已打开");
    m_byCapsTip = 1;
}

void CLogonExDlg::OnDestroy()
{
    // The window rectangle is needed for this, so it runs while the window still exists. A dialog
    // closed before its timer fired still records its place.
    WriteNextPlace();
    CFreeUIDialog::OnDestroy();
}

void CLogonExDlg::OnPasswordFocus()
{
    CheckCapsLock(true);
}

BOOL CLogonExDlg::PreTranslateMessage(MSG* pMsg)
{
    switch (pMsg->message) {
    case WM_KEYDOWN:
        // Esc is swallowed here. Otherwise the dialog manager would turn it into OnCancel, which
        // closes the client.
        if (pMsg->wParam == VK_ESCAPE)
            return TRUE;
        if (pMsg->wParam == VK_CAPITAL && pMsg->hwnd == m_edtPassword.GetSafeHwnd())
            CheckCapsLock(false);
        break;
    // Clicks on child controls pass through here too, so one anywhere in the dialog hides the
    // balloon. The click itself still goes on to its target.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (m_nBalloonControl)
            HideBalloon();
        break;
    default:
        break;
    }
    return CFreeUIDialog::PreTranslateMessage(pMsg);
}

// -- logon ------------------------------------------------------------------

void CLogonExDlg::OnOK()
{
    // Enter works like the logon button.
    OnBnClickedLogin();
}

bool CLogonExDlg::IsLoggedOnElsewhere(const std::string& account)
{
    // The defaults are loaded only when both parts are missing, so peers set through SetPeers are
    // not overwritten.
    if (!Peers().pTable && !Peers().askClientMode)
        Peers() = DefaultPeers();
    const stLogonPeers& peers = Peers();
    const std::string name = PassAccountName(account);
    // An account without a known name can't be found in the table, and the logon goes ahead.
    if (name.empty() || !peers.pTable || !peers.askClientMode)
        return false;
    GUID peer = {};
    BYTE byReady = 0;
    // The entry found may be this client's own, which is not a duplicate.
    if (!peers.pTable->FindInstanceGUIDByName(name.c_str(), &peer, &byReady) || IsEqualGUID(peer, peers.ownGuid))
        return false;
    // A failed question gives -1 and so does not block the logon.
    return peers.askClientMode(peer, peers.ownGuid) == 1;
}

// Moves the typed password into the logon field and returns the bytes used, two for each
// character: 6 characters give 12, the full 16 give 32. The cipher is told of 64 bytes; the 65th
// stays 0.
uint32_t CLogonExDlg::TakePasswordField(uint8_t (&field)[65])
{
    memset(field, 0, sizeof(field));
    wchar_t typed[kPasswordChars + 1] = {};
    const int nTyped = m_edtPassword.TakePassword(typed, kPasswordChars + 1);
    // With a negative count the loop below does not run, and the length returned is 0.
    if (nTyped < 0)
        appAssertReleaseReport("password store", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    uint32_t dwCheck = kPasswordCheckStart;
    uint32_t nBytes = 0;
    char staging[kPasswordChars + 1] = {};
    for (int i = 0; i < nTyped; ++i) {
        const wchar_t ch = typed[i];
        if (!IsPasswordChar(ch))
            appAssertReleaseReport("password character", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        staging[i] = static_cast<char>(ch);
        dwCheck = FoldPasswordCheck(dwCheck, ch, i);
        // The field is enciphered between characters: open, add, close.
        uint32_t nLen = 64;
        // Before the first character the field holds only zeros and has not been enciphered, so
        // there is nothing to open.
        if (i > 0)
            EncryptLogonField(field, nLen, 64, 0, GetLogonSessionKey());
        // Each character owns two bytes: the third one, i 2, goes to bytes 4 and 5.
        ScrambleLogonWord(staging[i], field + 2 * i);
        nLen = 64;
        EncryptLogonField(field, nLen, 64, 1, GetLogonSessionKey());
        nBytes += 2;
    }
    // The count may be negative after a failed take; without the lower bound of 0 the cast would
    // turn it into a huge size.
    memset(staging, '*', static_cast<size_t>(std::max(nTyped, 0)));
    SecureWipe(staging, sizeof(staging));
    SecureWipe(typed, sizeof(typed));
    if (pMainChar)
        pMainChar->m_passwordCheck = dwCheck;
    return nBytes;
}

void CLogonExDlg::OnBnClickedLogin()
{
    const std::wstring account = TypedAccount();
    // With a saved token the field is only a placeholder, so its fixed length of 8 passes the test
    // for an empty password.
    const int nPassword = m_bHasToken ? static_cast<int>(wcslen(kTokenPlaceholder)) : m_edtPassword.GetPassLength();
    if (account.empty())
        return ShowBalloon(IDC_LOGON_ACCOUNT, L"请您输入帐号");
    if (nPassword == 0)
        return ShowBalloon(IDC_LOGON_PASSWORD, L"请您输入密码");
    if (account.find(L' ') != std::wstring::npos)
        return ShowBalloon(IDC_LOGON_ACCOUNT, L"你输入的帐号错误，请重新输入！");
    // From here on the input is acceptable, and an error left from an earlier try is taken down.
    HideBalloon();
    char szAccount[kAccountBytes + 1] = {};
    // The array has one byte more than the limit given here and starts as zeros, so the copy below
    // stays terminated.
    const std::string narrow = ToCodePageText(account, kAccountBytes);
    memcpy(szAccount, narrow.data(), narrow.size());
    if (IsLoggedOnElsewhere(narrow)) {
        ShowBalloon(IDC_LOGON_ACCOUNT, L"您已经登录了一个相同的帐号，不能重复登录。");
        m_stcTypeLabel.Invalidate();
        m_cmbAccountType.Invalidate();
        m_stcAccountLabel.Invalidate();
        return;
    }
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    CSysParameter* pSys = CSysParameter::GetSingleton();
    if (!WY_CHECK(pMainChar, "pMainChar") || !WY_CHECK(pSys, "pSysParam"))
        return;
    pMainChar->m_rememberLogon = m_chkRemember.GetCheck() ? 1 : 0;
    // The choices are stored before Login is called, while the check boxes still exist.
    pMainChar->SetAutoLogon(m_chkAutoLogin.GetCheck() ? 1 : 0, szAccount);
    CRect rc;
    GetWindowRect(&rc);
    // The wait window takes its place from the same settings, so this must be stored before
    // ShowWaitDlg for it to open where this window stood.
    pSys->SetMainUIPos(rc.left, rc.top, rc.Width(), rc.Height());
    pSys->SetLoginNetType(m_byNetLine);
    uint8_t field[65] = {};
    // With a token the field stays all zero and the length passed to Login is 0.
    const uint32_t nBytes = m_bHasToken ? 0 : TakePasswordField(field);
    pSys->SetLastVornaAccount(m_byAccountType == 1);
    // DestroyWindow deletes this object. What Login needs is copied into locals first, and no
    // member may be touched after that call.
    const uint8_t byType = m_byAccountType;
    const uint16_t wState = m_wLogonState;
    DestroyWindow();
    CLoginWaittingDlg::ShowWaitDlg();
    // The wait window ignores a cancel unless this mark is set. The cancel mark is cleared as
    // well, so one left from an earlier try does not count against this logon.
    pMainChar->m_logonInProgress = 1;
    pMainChar->m_logonCancelled = 0;
    pMainChar->Login(szAccount, reinterpret_cast<const char*>(field), byType ? ACCOUNT_VORNA_NUMBER : ACCOUNT_KESTRIN_PASS,
                     CMainCharacter::LOGIN_PASSWORD, wState, nBytes);
    // The local copy of the password field is wiped once Login has returned.
    SecureWipe(field, sizeof(field));
}

// -- account and check boxes --------------------------------------------------

void CLogonExDlg::OnAccountTypeChanged()
{
    // No selection is -1, which as a byte would be 255 and count as a number account; the lower
    // bound makes it type 0.
    SetAccountType(static_cast<uint8_t>(std::max(m_cmbAccountType.GetCurSel(), 0)));
    FillHistoryUserCombo();
    m_cmbAccount.SetFocus();
}

void CLogonExDlg::OnAccountChosen()
{
    const int nSel = m_cmbAccount.GetCurSel();
    // Each account remembers its own line, so choosing one from the list also changes the line
    // box.
    if (nSel >= 0)
        CHistoryUserHelper::GetHistoryUserNetType(nSel, m_byNetLine, m_byAccountType == 1);
    UpdateAccountInfo();
    m_edtPassword.SetFocus();
    m_lnkClearInfo.EnableWindow(TRUE);
}

void CLogonExDlg::OnAccountEdited()
{
    CString text;
    m_cmbAccount.m_edit.GetWindowText(text);
    const std::wstring typed(text);
    const int nLength = static_cast<int>(typed.size());
    // An empty field has no account to look up: the state goes back to online and the typed length
    // to 0, so the next character counts as growth.
    if (typed.empty()) {
        m_lnkClearInfo.EnableWindow(FALSE);
        m_wLogonState = 6;
        m_nLastTypedLength = 0;
        InvalidateRect(StateBoxRect(), FALSE);
        return;
    }
    m_lnkClearInfo.EnableWindow(TRUE);
    // The text is completed only while it grows. If it were completed after a deletion too, the
    // characters just removed would come straight back.
    const bool bGrew = nLength > m_nLastTypedLength;
    const int nCount = CHistoryUserHelper::GetHistoryUserCount(false);
    for (int i = 0; i < nCount; ++i) {
        const std::wstring entry = HistoryEntryText(i, false);
        if (static_cast<int>(entry.size()) < nLength)
            break;
        if (bGrew ? entry.compare(0, typed.size(), typed) != 0 : entry != typed)
            continue;
        CComboEdit* pEdit = &m_cmbAccount.m_edit;
        if (bGrew && pEdit->GetSafeHwnd()) {
            // Setting the text would report another edit and enter this handler again, so notices
            // are off while it is replaced.
            pEdit->m_bNotify = FALSE;
            pEdit->SetWindowText(entry.c_str());
            // The completed part is left selected, so the next key replaces it: "al" with "alice"
            // in the history shows "alice" with "ice" selected.
            pEdit->SetSel(nLength, -1);
            pEdit->m_bNotify = TRUE;
        }
        break;
    }
    // The typed length is kept, not the completed one. After "al" became "alice" it is 2, so
    // typing "i" gives 3 and counts as growth, while deleting the selection gives 2 and does not.
    m_nLastTypedLength = nLength;
    UpdateAccountInfo();
}

void CLogonExDlg::OnAutoLoginClicked()
{
    if (m_chkAutoLogin.GetCheck()) {
        // Auto-login needs the saved logon, so ticking it ticks the remember box too.
        m_chkRemember.SetCheck(1);
        return;
    }
    const std::string name = PassAccountName(ToCodePageText(TypedAccount(), CSysParameter::kTextBytes));
    // The stored auto-login may belong to another account, and then it is left alone.
    if (!name.empty() && CAutoLoginHelper::IsAutoLogin(name.c_str()))
        CAutoLoginHelper::ClearAutoLogin();
}

void CLogonExDlg::OnRememberClicked()
{
    if (m_chkRemember.GetCheck())
        return;
    // Auto-login can't go on without a remembered logon, so both go off together.
    m_chkAutoLogin.SetCheck(0);
    const std::string account = ToCodePageText(TypedAccount(), CSysParameter::kTextBytes);
    if (account.empty())
        return;
    CAutoLoginHelper::DeleteLoginItem(account.c_str());
    // The saved logon has been deleted, so the placeholder goes too and the password has to be
    // typed again.
    m_bHasToken = false;
    m_edtPassword.ClearPassword();
    m_edtPassword.EnableWindow(TRUE);
}

void CLogonExDlg::OnClearInfo()
{
    const std::wstring account = TypedAccount();
    if (!account.empty()) {
        CLogonClrLoginInfoDlg ask(this, L"您确定要删除" + account + L"用户的登录信息吗？");
        if (ask.DoModal() == IDOK) {
            const std::string narrow = ToCodePageText(account, CSysParameter::kTextBytes);
            CAutoLoginHelper::DeleteLoginItem(narrow.c_str());
            // The name must be fetched before the history entry is deleted, because for a number
            // account it is looked up in that history.
            const std::string name = PassAccountName(narrow);
            if (CSysParameter* pSys = CSysParameter::GetSingleton(); pSys && !name.empty()) {
                pSys->DeleteHistoryUser(name.c_str());
                pSys->SaveHistoryUsers();
            }
            if (m_cmbAccount.GetCurSel() >= 0)
                m_cmbAccount.DeleteString(m_cmbAccount.GetCurSel());
            m_cmbAccount.SetCurSel(-1);
            m_bHasToken = false;
            // The field may be disabled from a saved token that no longer exists.
            m_edtPassword.EnableWindow(TRUE);
            m_edtPassword.ClearPassword();
            m_lnkClearInfo.EnableWindow(FALSE);
            m_chkAutoLogin.SetCheck(0);
            m_chkRemember.SetCheck(0);
            m_wLogonState = 6;
        }
    }
    Repaint();
}

void CLogonExDlg::OnProxySet()
{
    CProxySetDlg dlg(this);
    dlg.DoModal();
}

void CLogonExDlg::OnRegister()
{
    OpenSetupPage(PAGE_REGISTER);
}

void CLogonExDlg::OnGetBackPwd()
{
    OpenSetupPage(PAGE_GET_BACK_PWD);
}

void CLogonExDlg::OnStateCommand(UINT nID)
{
    // The codes set here are the ones StateColour paints and Login receives. An id in the range
    // without a case changes nothing.
    switch (nID) {
    case ID_LOGON_STATE_ONLINE:
        m_wLogonState = 6;
        break;
    case ID_LOGON_STATE_BUSY:
        m_wLogonState = 7;
        break;
    case ID_LOGON_STATE_AWAY:
        m_wLogonState = 4;
        break;
    case ID_LOGON_STATE_INVISIBLE:
        m_wLogonState = 2;
        break;
    default:
        return;
    }
    InvalidateRect(StateBoxRect(), FALSE);
}

void CLogonExDlg::OnLineCommand(UINT nID)
{
    m_byNetLine = nID == ID_LOGON_LINE_NETCOM ? 1 : 0;
    InvalidateRect(LineBoxRect(), FALSE);
}

// -- closing ------------------------------------------------------------------

void CLogonExDlg::OnCancel()
{
    OnCloseClient();
}

void CLogonExDlg::OnCloseClient()
{
    // The position is saved first. DestroyWindow then deletes this object, and the quit message
    // after it needs no member.
    if (CSysParameter* pSys = CSysParameter::GetSingleton())
        pSys->SaveMainUIPos();
    DestroyWindow();
    ::PostQuitMessage(0);
}

void CLogonExDlg::OnMinimize()
{
    // The window is only hidden and keeps its input; ShowLogonDlg brings it back through
    // WM_LOGON_SHOW.
    ShowWindow(SW_HIDE);
}

void CLogonExDlg::OnTrayClose()
{
    EndClient();
}

// -- layout and painting ------------------------------------------------------

void CLogonExDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    lpMMI->ptMinTrackSize.x = kMinWidth;
    lpMMI->ptMinTrackSize.y = kHeight;
}

HBRUSH CLogonExDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CFreeUIDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // The brush is static because Windows goes on using the returned handle after this function
    // ends. A disabled edit asks with the static code as well, so the password field with a saved
    // token gets this brush too.
    static CBrush s_client(kClientColour);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(s_client.GetSafeHandle());
}

void CLogonExDlg::OnSize(UINT nType, int cx, int cy)
{
    CFreeUIDialog::OnSize(nType, cx, cy);
    // Sizes that arrive before CreateControls has run are passed over; PlaceWindow brings another
    // one afterwards.
    if (!m_edtPassword.GetSafeHwnd())
        return;
    // The columns are centred: a client width of 245 gives x0 19. The rows run down from y 177,
    // which puts the password field at 285.
    const int x0 = (cx - kControlWidth) / 2;
    int y = 177;
    PlaceControl(m_stcTypeLabel, x0, y, 60, 15);
    PlaceControl(m_cmbAccountType, x0, y += 16, kControlWidth, 20);
    PlaceControl(m_stcAccountLabel, x0, y += 30, 80, 15);
    PlaceControl(m_cmbAccount, x0, y += 16, kControlWidth, 20);
    PlaceControl(m_stcPasswordLabel, x0, y += 30, 40, 15);
    PlaceControl(m_edtPassword, x0, y += 16, kControlWidth, 20);
    int yLast = y + 20;
    // From a height of 420 the state and line labels are shown and take a row of their own. At 440
    // that row is at y 351 and ends at 367.
    const int yState = y + 20 + (cy >= 420 ? 46 : 16);
    if (CWnd* pState = GetDlgItem(IDC_LOGON_STATE_LABEL))
        PlaceControl(*pState, x0, yState, 36, 16, cy >= 420);
    if (CWnd* pLine = GetDlgItem(IDC_LOGON_LINE_LABEL))
        PlaceControl(*pLine, cx - x0 - 76, yState, 36, 16, cy >= 420);
    if (cy >= 420)
        yLast = yState + 16;
    // yCheck moves down whether or not a box is shown, while yLast follows only visible ones, so
    // the button closes up under the last visible row. At height 440 both boxes are hidden and the
    // button is at 399; at 500 both show and it is at 447.
    int yCheck = yLast + 25 - 16;
    PlaceControl(m_chkAutoLogin, x0, yCheck, 72, 16, cy >= 480);
    if (cy >= 480)
        yLast = yCheck + 16;
    yCheck += 23;
    PlaceControl(m_chkRemember, x0, yCheck, 72, 16, cy >= 450);
    if (cy >= 450)
        yLast = yCheck + 16;
    CRect rcLogon;
    m_btnLogon.GetWindowRect(&rcLogon);
    PlaceControl(m_btnLogon, (cx - rcLogon.Width()) / 2, yLast + 48 - 16, rcLogon.Width(), rcLogon.Height());
    // The links are tied to the bottom edge and go one by one as the window gets shorter: proxy
    // below 570, password below 540, clear below 510, register below 480.
    PlaceControl(m_lnkProxy, 35, cy - 35, 54, 20, cy >= 570);
    PlaceControl(m_lnkGetBackPwd, 35, cy - 58, 54, 20, cy >= 540);
    PlaceControl(m_lnkClearInfo, 35, cy - 81, 78, 20, cy >= 510);
    PlaceControl(m_lnkRegister, 35, cy - 104, 66, 20, cy >= 480);
}

CRect CLogonExDlg::StateBoxRect() const
{
    CWnd* pLabel = GetDlgItem(IDC_LOGON_STATE_LABEL);
    if (!pLabel)
        return CRect();
    CRect rc;
    pLabel->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The box has no window of its own. It is worked out from the label to its left, so painting,
    // clicks and repaints agree on where it is.
    return CRect(rc.right, rc.top - 2, rc.right + 27, rc.top + 18);
}

CRect CLogonExDlg::LineBoxRect() const
{
    CWnd* pLabel = GetDlgItem(IDC_LOGON_LINE_LABEL);
    if (!pLabel)
        return CRect();
    CRect rc;
    pLabel->GetWindowRect(&rc);
    ScreenToClient(&rc);
    return CRect(rc.right, rc.top - 2, rc.right + 39, rc.top + 19);
}

void CLogonExDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // The same limit as in OnDrawClient, so a box that is not painted can't be clicked.
    const bool bBoxes = rcClient.Height() >= 421;
    const CRect rcState = StateBoxRect(), rcLine = LineBoxRect();
    UINT nMenu = 0;
    CRect rcBox;
    if (bBoxes && rcState.PtInRect(point))
        nMenu = IDR_LOGON_STATE_MENU, rcBox = rcState;
    else if (bBoxes && rcLine.PtInRect(point))
        nMenu = IDR_LOGON_LINE_MENU, rcBox = rcLine;
    if (!nMenu)
        return CFreeUIDialog::OnLButtonDown(nFlags, point);
    HMENU hMenu = ::LoadMenuW(AfxFindResourceHandle(MAKEINTRESOURCEW(nMenu), RT_MENU), MAKEINTRESOURCEW(nMenu));
    if (!hMenu)
        return;
    // The box is in client coordinates, but the menu is placed in screen coordinates, right under
    // the box.
    ClientToScreen(&rcBox);
    ::TrackPopupMenu(::GetSubMenu(hMenu, 0), TPM_LEFTALIGN, rcBox.left, rcBox.bottom, 0, m_hWnd, nullptr);
    ::DestroyMenu(hMenu);
}

void CLogonExDlg::OnDrawClient()
{
    CRect rc;
    GetClientRect(&rc);
    CDC& dc = m_MemDC;
    dc.SetBkMode(TRANSPARENT);
    // Below this height the logo is left out.
    if (rc.Height() > 360) {
        // The logo: the product name over a soft band, centred at y 21.
        CRect rcLogo((rc.Width() - 180) / 2, 40, (rc.Width() + 180) / 2, 150);
        CBrush band(RGB(226, 237, 248));
        dc.FillRect(&rcLogo, &band);
        LOGFONTW lf = {};
        lf.lfHeight = -40;
        lf.lfWeight = FW_BOLD;
        wcscpy(lf.lfFaceName, L"宋体");
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* pOld = dc.SelectObject(&font);
        dc.SetTextColor(RGB(52, 128, 196));
        dc.DrawText(L"Vorna", &rcLogo, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.SelectObject(pOld);
    }
    // Must come before the links take m_bmpFrame as their background, because it paints the band
    // into that bitmap too.
    PaintLinkBand(dc, rc);
    const HBITMAP hBack = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    for (CLinkButton* pLink : {&m_lnkProxy, &m_lnkRegister, &m_lnkGetBackPwd, &m_lnkClearInfo})
        pLink->SetBackBitmap(hBack);
    m_btnLogon.SetBackBitmap(hBack);
    if (rc.Height() < 421)
        return;
    CFont* pOldFont = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    // A null text marks the state box, which gets a coloured mark instead of words.
    const struct {
        CRect rc;
        const wchar_t* pszText;
    } boxes[] = {{StateBoxRect(), nullptr}, {LineBoxRect(), m_byNetLine ? L"网通" : L"电信"}};
    for (const auto& box : boxes) {
        CPen pen(PS_SOLID, 1, kBoxFrame);
        CPen* pOldPen = dc.SelectObject(&pen);
        CBrush fill(kBoxFill);
        CBrush* pOldBrush = dc.SelectObject(&fill);
        dc.Rectangle(&box.rc);
        // The old pen and brush go back into the DC before the local ones are destroyed at the end
        // of each round; GDI can't delete an object that is still selected.
        dc.SelectObject(pOldBrush);
        dc.SelectObject(pOldPen);
        CRect rcText = box.rc;
        // Leaves 8 pixels on the right for the arrow, so the text or the mark is centred in what
        // remains.
        rcText.right -= 8;
        if (box.pszText) {
            dc.SetTextColor(RGB(0, 0, 0));
            dc.DrawText(box.pszText, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else {
            const CPoint mark = rcText.CenterPoint();
            CBrush state(StateColour(m_wLogonState));
            CBrush* pOldState = dc.SelectObject(&state);
            dc.Ellipse(mark.x - 5, mark.y - 5, mark.x + 5, mark.y + 5);
            dc.SelectObject(pOldState);
        }
        // The arrow is a small triangle pointing down, 6 pixels wide, from 10 to 4 pixels off the
        // right edge.
        const int xArrow = box.rc.right - 7, yArrow = box.rc.CenterPoint().y - 1;
        const POINT arrow[3] = {{xArrow - 3, yArrow}, {xArrow + 3, yArrow}, {xArrow, yArrow + 3}};
        CBrush black(RGB(60, 60, 60));
        CBrush* pOldArrow = dc.SelectObject(&black);
        dc.Polygon(arrow, 3);
        dc.SelectObject(pOldArrow);
    }
    if (pOldFont)
        dc.SelectObject(pOldFont);
}

void CLogonExDlg::PaintLinkBand(CDC& dc, const CRect& rcClient)
{
    // Starts at the bottom edge and rises to the highest visible link, so the band follows the
    // links that OnSize has left on show.
    int nTop = rcClient.bottom;
    for (CLinkButton* pLink : {&m_lnkRegister, &m_lnkClearInfo, &m_lnkGetBackPwd, &m_lnkProxy}) {
        if (!pLink->GetSafeHwnd() || !pLink->IsWindowVisible())
            continue;
        CRect rcLink;
        pLink->GetWindowRect(&rcLink);
        ScreenToClient(&rcLink);
        nTop = std::min(nTop, static_cast<int>(rcLink.top));
    }
    const int nFrameBand = rcClient.bottom - kFrameBandHeight;
    nTop -= kBandAboveLinks;
    // With no link visible nTop is only 8 above the bottom, inside the frame's own 33 pixel band,
    // and nothing is painted. At height 600 all four show: the top link is at 496, the band starts
    // at 488 and the frame's at 567.
    if (nTop >= nFrameBand)
        return;
    // Inside the frame's side borders, down to the frame's own band; into
    // the frame too, which the links take as their background.
    const auto paint = [&](CDC& target) {
        target.FillSolidRect(rcClient.left + 1, nTop, rcClient.Width() - 2, nFrameBand + 1 - nTop,
                             CFreeUIHelper::ColorizeColor(kBandColour));
        target.FillSolidRect(rcClient.left + 1, nTop, rcClient.Width() - 2, 1, CFreeUIHelper::ColorizeColor(kBandLine));
    };
    // The same strokes go to the paint buffer and to the frame bitmap, so a link's background
    // matches what is painted around it.
    paint(dc);
    if (!m_bmpFrame.GetSafeHandle())
        return;
    CDC frame;
    frame.CreateCompatibleDC(&dc);
    CBitmap* pOld = frame.SelectObject(&m_bmpFrame);
    paint(frame);
    // The bitmap has to leave this DC before others can select it.
    frame.SelectObject(pOld);
}
