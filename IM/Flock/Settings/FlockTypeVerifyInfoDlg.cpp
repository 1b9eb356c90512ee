/*
 * Runs the one join request dialog, which is hidden rather than destroyed and so serves one flock
 * after another. ShowFor points it at a flock and clears what the last use left; OnOK then builds
 * the request from that flock ID, the own user's ID and nickname and the typed text, and sends it.
 * Since the flock ID stays in the object, each opening has to go through ShowFor.
 */
#include "IM/Flock/Settings/FlockTypeVerifyInfoDlg.h"

#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "WySystem/StringConv.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFlockTypeVerifyInfoDLg, CSkinDialog)

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const int kIconNotice = 4;
} // namespace

CFlockTypeVerifyInfoDLg::CFlockTypeVerifyInfoDLg() : CSkinDialog(IDD, nullptr, ExitButton) {}

CFlockTypeVerifyInfoDLg::~CFlockTypeVerifyInfoDLg() = default;

CFlockTypeVerifyInfoDLg* CFlockTypeVerifyInfoDLg::ShowFor(uint32_t dwFlockID, const std::wstring& title)
{
    CFlockTypeVerifyInfoDLg* pDlg = GetSingleDialogAndShowIt(CWnd::GetDesktopWindow());
    if (!pDlg)
        return nullptr;
    pDlg->m_dwFlockID = dwFlockID;
    // Set after the dialog exists, because OnInitDialog puts the default caption there on first
    // creation.
    pDlg->SetCaptionText(title.c_str());
    pDlg->ResetInput();
    pDlg->SetForegroundWindow();
    return pDlg;
}

void CFlockTypeVerifyInfoDLg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_VERIFY_TEXT, m_edtText);
    DDX_Control(pDX, IDC_VERIFY_LABEL, m_stcLabel);
}

BOOL CFlockTypeVerifyInfoDLg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(kCaption);
    m_edtText.UseDefaultImages();
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_stcLabel.MoveWindow(20, 50, 200, 15);
    m_edtText.MoveWindow(20, 72, 300, 22);
    CRect rcButton;
    m_btnOK.GetWindowRect(&rcButton);
    // Both buttons take the OK button's size and are placed from the lower right corner. With a 62
    // by 24 button, y is 190 - 24 - 12 = 154, Cancel starts at 340 - 15 - 62 = 263 and OK at 191,
    // which leaves 10 between them.
    const int nY = HEIGHT - rcButton.Height() - 12;
    m_btnCancel.MoveWindow(WIDTH - 15 - rcButton.Width(), nY, rcButton.Width(), rcButton.Height());
    m_btnOK.MoveWindow(WIDTH - 15 - 2 * rcButton.Width() - 10, nY, rcButton.Width(), rcButton.Height());
    m_edtText.SetLimitChars(TEXT_CHARS);
    CenterWindow(CWnd::GetDesktopWindow());
    return TRUE;
}

void CFlockTypeVerifyInfoDLg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // Without button windows there is nothing yet to load the images into.
    if (!m_btnOK.GetSafeHwnd())
        return;
    LoadPushButtonImages(m_btnOK);
    LoadPushButtonImages(m_btnCancel);
}

void CFlockTypeVerifyInfoDLg::OnDrawClient()
{
    m_stcLabel.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CSkinDialog::OnDrawClient();
}

void CFlockTypeVerifyInfoDLg::ResetInput()
{
    m_edtText.SetWindowText(L"");
    m_edtText.SetFocus();
    m_edtText.SetSel(0, 0);
}

void CFlockTypeVerifyInfoDLg::OnOK()
{
    CString text;
    m_edtText.GetWindowText(text);
    stRequestJoinFlockGroupUserCmd cmd;
    cmd.dwFlockID = m_dwFlockID;
    if (const CMainCharacter* pMe = CMainCharacter::GetSingleton()) {
        cmd.dwUserID = pMe->m_id;
        memcpy(cmd.szNickName, pMe->m_nickName, sizeof(cmd.szNickName));
        // The copy takes the whole field, so a nickname that fills it would otherwise go out
        // without an end.
        cmd.szNickName[sizeof(cmd.szNickName) - 1] = '\0';
    }
    appFillAnsiField(cmd.szText, sizeof(cmd.szText), static_cast<LPCWSTR>(text), CP_OEMCP);
    im_context::SendToServer(&cmd, sizeof(cmd));
    ShowWindow(SW_HIDE);
    SysMsgBox(L"请求已发送，请等候验证。", nullptr, kIconNotice, kCaption, CSysMsgDlg::BUTTONS_OK);
}

void CFlockTypeVerifyInfoDLg::OnCancel()
{
    ShowWindow(SW_HIDE);
}

