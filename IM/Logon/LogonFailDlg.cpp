/*
 * Dialogs that surround the logon: one reports a failed logon, one lets a kicked user log on again
 * or stay offline, and one puts a question with OK and Cancel. The failure dialog is filled
 * through ResetInfo, whose stored model later lets Finish choose between ending the client,
 * restarting it and showing the logon window again. The count of failed logons in CSysParameter
 * drives both that dialog's text and this choice. The links in the first two open setup pages
 * through OpenSetupPage, and small shared helpers give all three their icons and fonts.
 */
#include "IM/Logon/LogonFailDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "IM/Logon/LogonExDlg.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Notice/WebHelper.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/ShellServices/ShellServices.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Config/SysParameter.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

IMPLEMENT_DYNAMIC(CLogonFailDlg, CSkinDialog)
IMPLEMENT_DYNAMIC(CLogonKickedDlg, CSkinDialog)
IMPLEMENT_DYNAMIC(CLogonClrLoginInfoDlg, CSkinDialog)

namespace {
const int kLinkItem = 1;
const UINT kIconWarningId = 470;
const UINT kIconQuestionId = 472;

// One paragraph: the label wraps it at its own width (a line feed placed
// for another font would break inside a word).
const wchar_t kWrongPasswordText[] =
    L"您输入的密码不正确，原因可能是：忘记密码；未区分大小写；未开启小键盘；账号类型选择有误！";
// The wording names three attempts, so it has to change together with kWrongPasswordLimit.
const wchar_t kThreeWrongText[] = L"您已经连续三次输错密码，客户端将自动关闭，请重新登录Vorna。";
// ResetInfo makes characters 11 to 14, counted from 0, clickable: the four characters "点击这里". A
// new wording needs a new range there.
const wchar_t kGetBackLink[] = L"如果您希望找回密码，请点击这里！";

// Draws nothing when the icon can't be loaded. The icon is loaded without LR_SHARED, so this
// function owns it and has to destroy it after each draw, or every repaint would leak a handle.
void DrawPixbankIcon(CDC* pDC, UINT nID, int x, int y, int nSize)
{
    HICON hIcon = static_cast<HICON>(
        ::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(nID), IMAGE_ICON, nSize, nSize, 0));
    if (!hIcon)
        return;
    ::DrawIconEx(pDC->GetSafeHdc(), x, y, hIcon, nSize, nSize, 0, nullptr, DI_NORMAL);
    ::DestroyIcon(hIcon);
}

// The labels, the link and the buttons stand on the dialog's picture.
HBRUSH LabelBrush(CSkinDialog& dlg, CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Null tells the caller to fall back to the base class, which then colours everything but the
    // static controls.
    return nCtlColor == CTLCOLOR_STATIC ? dlg.FrameBrushFor(pDC, pWnd) : nullptr;
}

// Passes on the bare handle while the CBitmap keeps ownership, so the frame must outlive its use
// by the controls. Doing this at each draw keeps them in step with a frame bitmap that has been
// replaced.
void LendFrame(CBitmap& frame, CLinkStatic& link, std::initializer_list<CFreeUIButton*> buttons)
{
    const HBITMAP hFrame = static_cast<HBITMAP>(frame.GetSafeHandle());
    link.SetBackBitmap(hFrame);
    for (CFreeUIButton* pButton : buttons)
        pButton->SetBackBitmap(hFrame);
}

// SetFont doesn't take over the font, so g_pDefaultFont has to live as long as the controls that
// use it.
void StyleText(CWnd& wnd)
{
    if (wnd.GetSafeHwnd() && g_pDefaultFont)
        wnd.SetFont(g_pDefaultFont);
}

void WriteWindowPlace()
{
    if (CSysParameter* pSys = CSysParameter::GetSingleton())
        pSys->SaveMainUIPos();
}

// The place is saved before the logon window goes. PostQuitMessage only queues the quit, so
// control returns to Finish, which still hides the dialog.
void EndClientNow()
{
    WriteWindowPlace();
    CLogonExDlg::CloseLogonDlg();
    ::PostQuitMessage(0);
}

// The account list is filled again because the logon window may already have existed, with its
// older list.
void ShowLogonAgain()
{
    if (CLogonExDlg* pLogon = CLogonExDlg::ShowLogonDlg())
        pLogon->FillHistoryUserCombo();
}
} // namespace

// The page address is stored in the OEM code page and widened before it is opened. Without
// settings no page opens.
void OpenSetupPage(int ePage)
{
    CSysParameter* pSys = CSysParameter::GetSingleton();
    if (!WY_CHECK(pSys, "pSysParam"))
        return;
    OpenURL(appAnsiToWide(pSys->GetSetupPage(static_cast<enSetupPage>(ePage)), CP_OEMCP).c_str());
}

// -- failed logon ---------------------------------------------------------

BEGIN_MESSAGE_MAP(CLogonFailDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_LOGON_FAIL_OK, OnOK)
    ON_MESSAGE(WM_FREEUI_LINKCLICKED, OnLinkClicked)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CLogonFailDlg::CLogonFailDlg() : CSkinDialog(IDD, nullptr, ExitButton) {}

CLogonFailDlg::~CLogonFailDlg() = default;

void CLogonFailDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOGON_FAIL_OK, m_btnOK);
    DDX_Control(pDX, IDC_LOGON_FAIL_TEXT, m_stcText);
    DDX_Control(pDX, IDC_LOGON_LINK_TEXT, m_stcLink);
}

BOOL CLogonFailDlg::OnInitDialog()
{
    // The base class goes first: the initial data exchange attaches m_btnOK, which the lines below
    // use.
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(kPromptCaption);
    LoadPushButtonImages(m_btnOK);
    m_btnOK.SetTransparentColor(FREEUI_KEY_COLOR, TRUE);
    SetWindowPos(nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Centring follows the resize, since it works from the window's current size.
    CenterWindow(nullptr);
    return TRUE;
}

// Needs the window to exist, as it writes straight into the controls. It can be called again for
// another failure: both texts are replaced each time, and an empty link text clears the earlier
// link.
void CLogonFailDlg::ResetInfo(const std::wstring& reason, int nModel)
{
    m_nModel = nModel;
    CSysParameter* pSys = CSysParameter::GetSingleton();
    // Without settings the count is 0, which gives the ordinary wrong-password text with its link.
    const int nWrong = pSys ? pSys->GetFailedLogons() : 0;
    std::wstring text;
    std::wstring link;
    switch (nModel) {
    case MODEL_PLAIN:
        text = L"登录失败：" + reason + L"。";
        break;
    case MODEL_WRONG_PASSWORD:
        // At the limit the link is left out, because closing the dialog then ends the client.
        if (nWrong >= kWrongPasswordLimit) {
            text = kThreeWrongText;
        } else {
            text = kWrongPasswordText;
            link = kGetBackLink;
        }
        break;
    default:
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        break;
    }
    m_stcText.SetWindowText(text.c_str());
    m_stcLink.SetLinkText(link.c_str());
    if (!link.empty())
        m_stcLink.SetLinkItem(11, kLinkItem, 4);
    StyleText(m_stcText);
    StyleText(m_stcLink);
    m_stcText.MoveWindow(70, 40, 220, 50);
    m_stcLink.MoveWindow(70, 92, 220, 16);
    m_btnOK.MoveWindow(121, 121, 62, 24);
    Invalidate();
}

std::wstring CLogonFailDlg::GetText() const
{
    CString text;
    m_stcText.GetWindowText(text);
    return std::wstring(text);
}

std::wstring CLogonFailDlg::GetLinkText() const
{
    CString text;
    m_stcLink.GetWindowText(text);
    return std::wstring(text);
}

HBRUSH CLogonFailDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = LabelBrush(*this, pDC, pWnd, nCtlColor);
    return hBrush ? hBrush : CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CLogonFailDlg::OnDrawClient()
{
    LendFrame(m_bmpFrame, m_stcLink, {&m_btnOK});
    CSkinDialog::OnDrawClient();
    DrawPixbankIcon(&m_MemDC, kIconWarningId, 17, 43, 40);
    if (g_AppResources.hSmallIcon)
        ::DrawIconEx(m_MemDC.GetSafeHdc(), 6, 6, g_AppResources.hSmallIcon, 16, 16, 0, nullptr, DI_NORMAL);
}

LRESULT CLogonFailDlg::OnLinkClicked(WPARAM wParam, LPARAM)
{
    if (wParam == kLinkItem)
        OpenSetupPage(PAGE_GET_BACK_PWD);
    return 0;
}

// The count is read afresh here, so the outcome matches the text from ResetInfo as long as the
// count stays unchanged while the dialog is open.
bool CLogonFailDlg::EndsTheClient() const
{
    CSysParameter* pSys = CSysParameter::GetSingleton();
    return m_nModel == MODEL_WRONG_PASSWORD && pSys && pSys->GetFailedLogons() >= kWrongPasswordLimit;
}

// With a main window, OK quits through its manager, below the wrong-password limit with a restart
// to change the user. Cancel, the close button or a missing main window leads to the logon window
// instead, or at the limit to EndClientNow.
void CLogonFailDlg::Finish(bool bByOK)
{
    IMainWindowManager& main = GetMainWindowManager();
    const bool bMain = main.GetMainWindow() != nullptr;
    if (EndsTheClient()) {
        if (bByOK && bMain)
            main.QuitApp(0);
        else
            EndClientNow();
    } else if (bByOK && bMain) {
        // The restart arguments must be set before QuitApp starts the shutdown.
        GetShellServices().SetRestartArgs({L"-changeuser"});
        main.QuitApp(0);
    } else {
        ShowLogonAgain();
    }
    // The dialog is hidden, not destroyed, so ResetInfo can fill it for the next failure.
    ShowWindow(SW_HIDE);
}

void CLogonFailDlg::OnOK()
{
    // The base OnOK isn't called, since it would end the dialog that Finish only hides.
    Finish(true);
}

void CLogonFailDlg::OnCancel()
{
    Finish(false);
}

void CLogonFailDlg::OnCloseBtn()
{
    Finish(false);
}

// -- kicked ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CLogonKickedDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_KICKED_RELOGON, OnOK)
    ON_BN_CLICKED(IDC_KICKED_STAY_OFFLINE, OnStayOffline)
    ON_MESSAGE(WM_FREEUI_LINKCLICKED, OnLinkClicked)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CLogonKickedDlg::CLogonKickedDlg(CWnd* pParent) : CSkinDialog(IDD_LOGON_KICKED, pParent, ExitButton) {}

void CLogonKickedDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KICKED_RELOGON, m_btnRelogon);
    DDX_Control(pDX, IDC_KICKED_STAY_OFFLINE, m_btnStayOffline);
    DDX_Control(pDX, IDC_LOGON_LINK_TEXT, m_stcLink);
}

BOOL CLogonKickedDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(kPromptCaption);
    LoadPushButtonImages(m_btnRelogon);
    LoadPushButtonImages(m_btnStayOffline);
    m_btnRelogon.SetTransparentColor(FREEUI_KEY_COLOR, TRUE);
    m_btnStayOffline.SetTransparentColor(FREEUI_KEY_COLOR, TRUE);
    SetWindowPos(nullptr, 0, 0, 300, 142, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (CWnd* pText = GetDlgItem(IDC_KICKED_TEXT)) {
        StyleText(*pText);
        pText->MoveWindow(70, 38, 220, 36);
    }
    m_stcLink.SetLinkText(L"建议您修改密码!");
    // Characters 3 to 6, "修改密码", become item 1, the number OnLinkClicked compares with.
    m_stcLink.SetLinkItem(3, 1, 4);
    StyleText(m_stcLink);
    m_stcLink.MoveWindow(70, 78, 220, 16);
    m_btnRelogon.MoveWindow(150, 110, 62, 24);
    m_btnStayOffline.MoveWindow(220, 110, 62, 24);
    CenterWindow(m_pParentWnd);
    return TRUE;
}

HBRUSH CLogonKickedDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = LabelBrush(*this, pDC, pWnd, nCtlColor);
    return hBrush ? hBrush : CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CLogonKickedDlg::OnDrawClient()
{
    LendFrame(m_bmpFrame, m_stcLink, {&m_btnRelogon, &m_btnStayOffline});
    CSkinDialog::OnDrawClient();
    DrawPixbankIcon(&m_MemDC, kIconWarningId, 17, 43, 40);
}

void CLogonKickedDlg::OnStayOffline()
{
    // Staying offline gives the caller the same result as cancelling.
    EndDialog(IDCANCEL);
}

LRESULT CLogonKickedDlg::OnLinkClicked(WPARAM wParam, LPARAM)
{
    if (wParam == 1)
        OpenSetupPage(PAGE_MODIFY_PWD);
    return 0;
}

// -- clear logon information ----------------------------------------------

CLogonClrLoginInfoDlg::CLogonClrLoginInfoDlg(CWnd* pParent, const std::wstring& text)
    : CSkinDialog(IDD_LOGON_CLEAR_INFO, pParent, ExitButton), m_strText(text)
{
}

void CLogonClrLoginInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    // The buttons carry the standard IDs, so their clicks need no message map entries.
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CLogonClrLoginInfoDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"Vorna登录");
    LoadPushButtonImages(m_btnOK);
    LoadPushButtonImages(m_btnCancel);
    SetWindowPos(nullptr, 0, 0, 400, 160, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (CWnd* pText = GetDlgItem(IDC_CLEAR_INFO_TEXT)) {
        // The text waits in m_strText until now because the label has no window before the dialog
        // is created.
        pText->SetWindowText(m_strText.c_str());
        StyleText(*pText);
        pText->MoveWindow(75, 65, 300, 20);
    }
    m_btnOK.MoveWindow(235, 122, 62, 24);
    m_btnCancel.MoveWindow(315, 122, 62, 24);
    CenterWindow(m_pParentWnd);
    return TRUE;
}

void CLogonClrLoginInfoDlg::OnDrawClient()
{
    CSkinDialog::OnDrawClient();
    // Drawn after the base class so that the icon lands on top of the background.
    DrawPixbankIcon(&m_MemDC, kIconQuestionId, 15, 50, 32);
}
