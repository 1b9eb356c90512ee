/*
 * Announces a newly created main channel and offers to enter it. ShowVoiceChannelCreateSuccDlg
 * makes or reuses the one window, and SetChannelInfo fills in the id and name separately. OnOK
 * enters the channel by the stored id; closing only destroys the window, after which PostNcDestroy
 * deletes the object.
 */
#include "IM/VoiceChannel/Admin/VoiceChannelCreateSuccDlg.h"

#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Admin/ChannelAdminIds.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <string>

IMPLEMENT_DYNAMIC(CVoiceChannelCreateSuccDlg, CChannelPromptDlg)

CVoiceChannelCreateSuccDlg::CVoiceChannelCreateSuccDlg()
    : CChannelPromptDlg(IDD_CHANNEL_CREATE_SUCC, CWnd::GetDesktopWindow(), ExitButton)
{
    AddPushButton(m_btnOK);
}

CVoiceChannelCreateSuccDlg::~CVoiceChannelCreateSuccDlg() = default;

void CVoiceChannelCreateSuccDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelPromptDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CVoiceChannelCreateSuccDlg::OnInitDialog()
{
    CChannelPromptDlg::OnInitDialog();
    SetIcon(kIcon, CPoint(15, 45));
    PlaceWindow(L"Vorna提示", kWidth, kHeight);
    CRect rcClient, rcButton;
    GetClientRect(&rcClient);
    m_btnOK.GetWindowRect(&rcButton);
    // Centred across the client area: a width of 316 and a button of 70 give x 123. The three text
    // rows below start 20 pixels apart.
    m_btnOK.MoveWindow((rcClient.Width() - rcButton.Width()) / 2, 135, rcButton.Width(), rcButton.Height());
    GetDlgItem(IDC_ADMIN_TEXT)->MoveWindow(70, 45, 220, 15);
    GetDlgItem(IDC_ADMIN_CHANNEL_ID)->MoveWindow(70, 65, 220, 15);
    GetDlgItem(IDC_ADMIN_CHANNEL_NAME)->MoveWindow(70, 85, 220, 15);
    return TRUE;
}

void CVoiceChannelCreateSuccDlg::SetChannelInfo(uint64_t qwChannelID, const char* pszName)
{
    // Stored before the window test, so GetChannelID is right even when there are no labels to
    // fill.
    m_qwChannelID = qwChannelID;
    if (!GetSafeHwnd())
        return;
    SetDlgItemText(IDC_ADMIN_CHANNEL_ID, (L"频道ID: " + std::to_wstring(qwChannelID)).c_str());
    // A null name leaves just the label's caption.
    const std::wstring name = pszName ? appAnsiToWide(pszName, CP_ACP) : std::wstring();
    SetDlgItemText(IDC_ADMIN_CHANNEL_NAME, (L"频道名称: " + name).c_str());
    Invalidate(FALSE);
}

void CVoiceChannelCreateSuccDlg::OnOK()
{
    if (WY_CHECK(CMainVoiceChannel::GetSingleton(), "pVoiceChannel"))
        EnterVoiceChannel(m_qwChannelID, 0);
    // Comes last because it ends in deleting this object, and m_qwChannelID is read above.
    DestroyWindow();
}

void CVoiceChannelCreateSuccDlg::OnCancel()
{
    // Destroyed rather than ended, since EndDialog would leave a modeless window alive but hidden.
    DestroyWindow();
}

void CVoiceChannelCreateSuccDlg::PostNcDestroy()
{
    CChannelPromptDlg::PostNcDestroy();
    delete this;
}

void ShowVoiceChannelCreateSuccDlg()
{
    // An open notice is reused with its old text until SetChannelInfo is called again.
    CVoiceChannelCreateSuccDlg* pDlg = CVoiceChannelCreateSuccDlg::GetSingleton();
    if (!pDlg) {
        pDlg = new CVoiceChannelCreateSuccDlg;
        if (!pDlg->Create(IDD_CHANNEL_CREATE_SUCC, CWnd::GetDesktopWindow())) {
            delete pDlg;
            return;
        }
    }
    pDlg->ShowWindow(SW_SHOWNOACTIVATE);
}
