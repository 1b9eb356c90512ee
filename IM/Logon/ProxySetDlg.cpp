/*
 * Lets the user edit the proxy settings and try them out on the client's own network service
 * before storing them. The combo index drives everything: it selects the stored record to show,
 * the fields that are enabled and the proxy type that is saved or tested. A test runs
 * asynchronously: the click sets the proxy on the shared socket and connects, one timer polls for
 * the result and another gives up. Each way out of a test goes through EndTest, which stops the
 * timers, disconnects and takes the proxy off the socket again. Only OnOK writes settings.
 */
#include "IM/Logon/ProxySetDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "IM/Logon/LogonText.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IMLib/Config/SecureWipe.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Net/ClientNetService.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNAMIC(CProxySetDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CProxySetDlg, CSkinDialog)
    ON_CBN_SELCHANGE(IDC_PROXY_TYPE, OnTypeChanged)
    ON_BN_CLICKED(IDC_PROXY_TEST, OnBtnClickedTest)
    ON_WM_TIMER()
    ON_MESSAGE(WM_FREEUI_VALUECHANGED, OnValueChanged)
    ON_EN_CHANGE(IDC_PROXY_HOST, OnFieldChanged)
    ON_EN_CHANGE(IDC_PROXY_PORT, OnFieldChanged)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {
const int kFieldChars = 60;
// The edits take 60 characters, which can be 120 bytes in a double-byte code page, so this byte
// limit can cut a text that the edit accepted.
const size_t kFieldBytes = 99;
const int kIconSuccess = 3;
const int kIconFailure = 4;
// In the order of the combo's entries and of the INDEX_ constants; the strings added in
// OnInitDialog must keep the same order.
const int kTypes[] = {LOCAL_PROXY_NONE, LOCAL_PROXY_SOCKS5, LOCAL_PROXY_HTTP, LOCAL_PROXY_SYSTEM};
// In the order of kLabelAt in OnInitDialog, which places label i at point i. OnCtlColor also uses
// the list to recognise the labels.
const int kLabels[] = {IDC_PROXY_TYPE_LABEL, IDC_PROXY_HOST_LABEL, IDC_PROXY_PORT_LABEL,
                       IDC_PROXY_USER_LABEL, IDC_PROXY_PASSWORD_LABEL, IDC_PROXY_DOMAIN_LABEL};

std::string FieldOf(const CWnd& edit)
{
    CString text;
    edit.GetWindowText(text);
    return ToCodePageText(std::wstring(text), kFieldBytes);
}

// The reverse of FieldOf: both use the same code page, so a stored text comes back as it was
// typed.
void SetField(CWnd& edit, const std::string& text)
{
    edit.SetWindowText(appAnsiToWide(text, CP_OEMCP).c_str());
}

// The browser's proxy from the Internet settings; false when there is none
// in a form the test can use.
bool ReadBrowserProxy(stLocalProxyData& out)
{
    wchar_t sz[256] = {};
    // The size offered leaves out the last character of the zeroed buffer, so sz stays terminated.
    // A longer value makes the call fail and counts as no proxy.
    DWORD cb = sizeof(sz) - sizeof(wchar_t);
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
                       L"ProxyServer", RRF_RT_REG_SZ, nullptr, sz, &cb) != ERROR_SUCCESS)
        return false;
    const std::string value = ToCodePageText(sz, kFieldBytes);
    return CProxyHelper::ParseSystemProxy(value, out);
}
} // namespace

// The fields are locals in OnOK and OnBtnClickedTest, so this copy of the password is overwritten
// whenever those functions return.
CProxySetDlg::stFields::~stFields()
{
    if (!password.empty())
        SecureWipe(&password[0], password.size());
}

CProxySetDlg::CProxySetDlg(CWnd* pParent) : CSkinDialog(IDD_PROXY_SET, pParent, ExitButton) {}

int CProxySetDlg::TypeOfIndex(int nIndex)
{
    // The range test also catches the -1 that a combo without a selection reports.
    return nIndex >= 0 && nIndex < 4 ? kTypes[nIndex] : LOCAL_PROXY_NONE;
}

int CProxySetDlg::IndexOfType(int nType)
{
    for (int i = 0; i < 4; ++i) {
        if (kTypes[i] == nType)
            return i;
    }
    return INDEX_NONE;
}

void CProxySetDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROXY_TYPE, m_cmbType);
    DDX_Control(pDX, IDC_PROXY_HOST, m_edtHost);
    DDX_Control(pDX, IDC_PROXY_PORT, m_edtPort);
    DDX_Control(pDX, IDC_PROXY_USER, m_edtUser);
    DDX_Control(pDX, IDC_PROXY_PASSWORD, m_edtPassword);
    DDX_Control(pDX, IDC_PROXY_DOMAIN, m_edtDomain);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_PROXY_TEST, m_btnTest);
}

BOOL CProxySetDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"代理设置");
    for (const wchar_t* pszType : {L"不使用代理", L"SOCKS5代理", L"HTTP代理", L"使用浏览器设置"})
        m_cmbType.AddString(pszType);
    // The password edit is of a derived class; the cast gives the list a single element type,
    // without which the loop would not compile.
    for (CEdit* pEdit : {&m_edtHost, &m_edtPort, &m_edtUser, static_cast<CEdit*>(&m_edtPassword), &m_edtDomain})
        pEdit->SetLimitText(kFieldChars);
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel, &m_btnTest})
        LoadPushButtonImages(*pButton);
    const POINT kLabelAt[] = {{24, 60}, {160, 60}, {315, 60}, {24, 118}, {160, 118}, {315, 118}};
    for (int i = 0; i < 6; ++i) {
        if (CWnd* pLabel = GetDlgItem(kLabels[i])) {
            pLabel->MoveWindow(kLabelAt[i].x, kLabelAt[i].y, 60, 16);
            if (g_pDefaultFont)
                pLabel->SetFont(g_pDefaultFont);
        }
    }
    m_cmbType.MoveWindow(24, 78, 123, 20);
    m_edtHost.MoveWindow(160, 78, 146, 20);
    m_edtPort.MoveWindow(315, 78, 123, 20);
    m_edtUser.MoveWindow(24, 136, 123, 20);
    m_edtPassword.MoveWindow(160, 136, 146, 20);
    m_edtDomain.MoveWindow(315, 136, 123, 20);
    // yButtons is 220 - 28 - 24 = 168. From the right edge, Cancel starts at 462 - 24 - 62 = 376
    // and OK at 376 - 15 - 62 = 299.
    const int cx = 462, cy = 220, yButtons = cy - 28 - 24;
    SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_btnCancel.MoveWindow(cx - 24 - 62, yButtons, 62, 24);
    m_btnOK.MoveWindow(cx - 24 - 62 - 15 - 62, yButtons, 62, 24);
    m_btnTest.MoveWindow(24, yButtons, 62, 24);
    // Centred only after the resize, since the position depends on the final size.
    CenterWindow(m_pParentWnd);

    CSysParameter* pSys = CSysParameter::GetSingleton();
    stLocalProxyData current;
    const int nType = pSys ? pSys->GetProxyHelper().GetCurProxyType() : LOCAL_PROXY_NONE;
    if (pSys)
        pSys->GetProxyHelper().GetProxyDataByType(current, nType);
    const int nIndex = IndexOfType(nType);
    m_cmbType.SetCurSel(nIndex);
    // The other two types have nothing to type in, so their fields are left empty.
    if (nIndex == INDEX_SOCKS5 || nIndex == INDEX_HTTP)
        ShowRecord(current);
    ApplyEnableRules();
    return TRUE;
}

HBRUSH CProxySetDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    const bool bLabel = nCtlColor == CTLCOLOR_STATIC && pWnd &&
                        std::find(std::begin(kLabels), std::end(kLabels), pWnd->GetDlgCtrlID()) != std::end(kLabels);
    // A label stands on the dialog's own picture, not on the system's face
    // colour.
    HBRUSH hBrush = bLabel ? FrameBrushFor(pDC, pWnd) : nullptr;
    return hBrush ? hBrush : CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CProxySetDlg::ShowRecord(const stLocalProxyData& data)
{
    SetField(m_edtHost, data.strHost);
    // Port 0 stands for no port and is shown as an empty field; ReadFields turns an empty field
    // back into 0.
    m_edtPort.SetWindowText(data.nPort ? std::to_wstring(data.nPort).c_str() : L"");
    SetField(m_edtUser, data.strUser);
    SetField(m_edtPassword, data.strPassword);
    SetField(m_edtDomain, data.strDomain);
}

CProxySetDlg::stFields CProxySetDlg::ReadFields() const
{
    stFields fields;
    fields.host = FieldOf(m_edtHost);
    fields.nPort = static_cast<int32_t>(strtoul(FieldOf(m_edtPort).c_str(), nullptr, 10));
    fields.user = FieldOf(m_edtUser);
    fields.password = FieldOf(m_edtPassword);
    fields.domain = FieldOf(m_edtDomain);
    return fields;
}

// Works out the enabled state afresh from the combo and the texts, so it may be called at any time
// and in any order. The domain belongs to HTTP alone, and Test needs both a host and a port.
void CProxySetDlg::ApplyEnableRules()
{
    const int nIndex = m_cmbType.GetCurSel();
    const bool bFields = nIndex == INDEX_SOCKS5 || nIndex == INDEX_HTTP;
    for (CWnd* pEdit : {static_cast<CWnd*>(&m_edtHost), static_cast<CWnd*>(&m_edtPort), static_cast<CWnd*>(&m_edtUser),
                        static_cast<CWnd*>(&m_edtPassword)})
        pEdit->EnableWindow(bFields);
    m_edtDomain.EnableWindow(nIndex == INDEX_HTTP);
    m_btnTest.EnableWindow(bFields && m_edtHost.GetWindowTextLength() > 0 && m_edtPort.GetWindowTextLength() > 0);
}

void CProxySetDlg::OnTypeChanged()
{
    const int nIndex = m_cmbType.GetCurSel();
    stLocalProxyData data;
    CSysParameter* pSys = CSysParameter::GetSingleton();
    // Picking a type brings up its stored record and replaces whatever was typed but not saved.
    // For the other two types the default record is shown.
    if (pSys && (nIndex == INDEX_SOCKS5 || nIndex == INDEX_HTTP))
        pSys->GetProxyHelper().GetProxyDataByType(data, TypeOfIndex(nIndex));
    ShowRecord(data);
    ApplyEnableRules();
}

LRESULT CProxySetDlg::OnValueChanged(WPARAM, LPARAM)
{
    ApplyEnableRules();
    return 0;
}

// Filling the edits from ShowRecord also raises this notice; that does no harm, as the rules are
// only worked out again.
void CProxySetDlg::OnFieldChanged()
{
    ApplyEnableRules();
}

void CProxySetDlg::OnOK()
{
    CSysParameter* pSys = CSysParameter::GetSingleton();
    // Without the settings object nothing can be stored, so the dialog stays open.
    if (!WY_CHECK(pSys, "pSysParam"))
        return;
    const int nIndex = m_cmbType.GetCurSel();
    const stFields f = ReadFields();
    CProxyHelper& proxy = pSys->GetProxyHelper();
    // A type without fields is stored with null texts and port 0; only the type itself carries
    // meaning.
    if (nIndex == INDEX_SOCKS5 || nIndex == INDEX_HTTP)
        proxy.SetProxyData(TypeOfIndex(nIndex), f.host.c_str(), f.nPort, f.user.c_str(), f.password.c_str(),
                           f.domain.c_str());
    else
        proxy.SetProxyData(TypeOfIndex(nIndex), nullptr, 0, nullptr, nullptr, nullptr);
    proxy.SaveLocalProxyData();
    EndTest();
    EndDialog(IDOK);
}

void CProxySetDlg::OnCancel()
{
    // Cancel stays enabled during a test, so it can be pressed while a connect is pending; the
    // connection must be dropped before the dialog goes.
    EndTest();
    EndDialog(IDCANCEL);
}

void CProxySetDlg::EnableControls(bool bEnable)
{
    m_cmbType.EnableWindow(bEnable);
    m_btnOK.EnableWindow(bEnable);
    m_btnTest.EnableWindow(bEnable);
    for (CWnd* pEdit : {static_cast<CWnd*>(&m_edtHost), static_cast<CWnd*>(&m_edtPort), static_cast<CWnd*>(&m_edtUser),
                        static_cast<CWnd*>(&m_edtPassword), static_cast<CWnd*>(&m_edtDomain)})
        pEdit->EnableWindow(bEnable);
    // Enabling everything is only a first step: the rules then switch off again what the chosen
    // type does not use.
    if (bEnable)
        ApplyEnableRules();
}

void CProxySetDlg::OnBtnClickedTest()
{
    CClientNetService* pNet = CClientNetService::GetSingleton();
    CSysParameter* pSys = CSysParameter::GetSingleton();
    if (!WY_CHECK(pNet, "pClientNet") || !WY_CHECK(pSys, "pSysParm"))
        return;
    const stFields f = ReadFields();
    // The network service is shared with the rest of the client, so an existing connection is
    // closed before its socket gets another proxy.
    pNet->Disconnect();
    // Set before the connect, because EndTest undoes the network changes only while this flag is
    // set.
    m_bTesting = true;
    CClientSocket& socket = pNet->GetSocket();
    switch (m_cmbType.GetCurSel()) {
    case INDEX_SOCKS5:
        // The domain is passed on for HTTP only; SOCKS5 gets an empty one.
        socket.SetProxy(LOCAL_PROXY_SOCKS5, f.host.c_str(), f.nPort, f.user.c_str(), f.password.c_str(), "");
        break;
    case INDEX_HTTP:
        socket.SetProxy(LOCAL_PROXY_HTTP, f.host.c_str(), f.nPort, f.user.c_str(), f.password.c_str(), f.domain.c_str());
        break;
    case INDEX_BROWSER: {
        stLocalProxyData browser;
        if (ReadBrowserProxy(browser))
            socket.SetProxy(LOCAL_PROXY_HTTP, browser.strHost.c_str(), browser.nPort, "", "", "");
        break;
    }
    default:
        socket.SetProxy(LOCAL_PROXY_NONE, "", 0, "", "", "");
        break;
    }
    std::vector<std::string> addresses;
    std::vector<int> ports;
    SplitAddressList(addresses, pSys->GetLoginAddress());
    SplitPortList(ports, pSys->GetLoginPort());
    // Only the first logon server is tried; the list of ports stays whole.
    if (addresses.size() > 1)
        addresses.resize(1);
    pNet->SetAddressList(addresses, ports);
    // Asynchronous mode is chosen before Connect, so that the outcome is collected later by the
    // polls and the dialog keeps handling messages.
    socket.SetAsync(true);
    pNet->m_bAsync = true;
    pNet->Connect();
    EnableControls(false);
    // With the default times there are about 30000 / 500 = 60 polls before the test is given up.
    SetTimer(TIMER_POLL, kPollMs, nullptr);
    SetTimer(TIMER_GIVE_UP, m_nGiveUpMs, nullptr);
}

void CProxySetDlg::EndTest()
{
    KillTimer(TIMER_POLL);
    KillTimer(TIMER_GIVE_UP);
    // OnOK and OnCancel call this with or without a test. When none is running, the network
    // service is left untouched, so a connection that this dialog did not start survives.
    if (!m_bTesting)
        return;
    m_bTesting = false;
    if (CClientNetService* pNet = CClientNetService::GetSingleton()) {
        pNet->Disconnect();
        pNet->m_bAsync = false;
        pNet->GetSocket().SetProxy(LOCAL_PROXY_NONE, "", 0, "", "", "");
    }
}

void CProxySetDlg::EndTestWith(bool bConnected)
{
    // The timers and the flag are cleared before the box opens; otherwise a tick handled while it
    // is up could report a second result.
    EndTest();
    EnableControls(true);
    SysMsgBox(bConnected ? L"连接代理服务器成功。" : L"无法连接到代理服务器！", this, bConnected ? kIconSuccess : kIconFailure,
              kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}

void CProxySetDlg::CheckAyncConnect()
{
    CClientNetService* pNet = CClientNetService::GetSingleton();
    // A timer message already in the queue can still arrive after KillTimer; the flag makes it do
    // nothing.
    if (!pNet || !m_bTesting)
        return;
    switch (pNet->TryAsyncConnect()) {
    case ASYNC_CONNECT_PENDING:
        return;
    case ASYNC_CONNECT_FAILED:
        Release_WriteLogF("proxy test connect fail!\n");
        return EndTestWith(false);
    case ASYNC_CONNECT_DONE:
        Release_WriteLogF("proxy test connect success!\n");
        return EndTestWith(true);
    // An unknown result counts as a failure, so the test cannot hang on it.
    default:
        return EndTestWith(false);
    }
}

void CProxySetDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_POLL)
        return CheckAyncConnect();
    // A late tick after the end of the test is not reported; it goes on to the base class.
    if (nIDEvent == TIMER_GIVE_UP && m_bTesting)
        return EndTestWith(false);
    CSkinDialog::OnTimer(nIDEvent);
}
