/*
 * Asks for a channel's password and sends it, either as a modal dialog or as a queued modeless
 * question. The two Ask functions pack the channel id into two 32-bit values, and AskPassword
 * queues a factory that builds the dialog later. OnOK takes the text, Send chooses the command by
 * mode, and both buttons finish through Answer, which serves the modal and the modeless case
 * alike.
 */
#include "IM/VoiceChannel/Admin/EnterChannelInputPsdDlg.h"

#include "IM/MsgBox/QuestionQueue.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Admin/ChannelAdminIds.h"
#include "IM/VoiceChannel/Admin/ChannelPasswordCmds.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Net/ClientNetService.h"
#include "Voice/VoiceChannel.h"

#include <memory>
#include <string>
#include <utility>

namespace {
const int kButtonGap = 15;

void Wipe(std::wstring& text)
{
    // An empty string has nothing to clear. SecureZeroMemory cannot be optimised away, as a plain
    // memset on a string about to die can be. The length stays, so 16 characters become 16 nulls.
    if (!text.empty())
        ::SecureZeroMemory(&text[0], text.size() * sizeof(wchar_t));
}
} // namespace

IMPLEMENT_DYNAMIC(CEnterChannelInputPsdDlg, CChannelPromptDlg)

BEGIN_MESSAGE_MAP(CEnterChannelInputPsdDlg, CChannelPromptDlg)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CEnterChannelInputPsdDlg::CEnterChannelInputPsdDlg(CWnd* pParent, uint32_t dwFirst, uint32_t dwSecond, uint8_t byMode,
                                                   IWYNetworkIO* pNet)
    : CChannelPromptDlg(IDD_ENTER_CHANNEL_PSD, pParent, ExitButton), m_dwFirst(dwFirst), m_dwSecond(dwSecond),
      m_byMode(byMode), m_pNet(pNet)
{
    AddPushButton(m_btnOK);
    AddPushButton(m_btnCancel);
}

CEnterChannelInputPsdDlg::~CEnterChannelInputPsdDlg() = default;

void CEnterChannelInputPsdDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelPromptDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PSD_LABEL, m_stcLabel);
    DDX_Control(pDX, IDC_PSD_EDIT, m_edtPassword);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CEnterChannelInputPsdDlg::OnInitDialog()
{
    // The base call must come first: the controls get their windows in the data exchange it runs,
    // and the edit is used right after it.
    CChannelPromptDlg::OnInitDialog();
    // An ordinary masked edit: its soft-keyboard button stays off.
    m_edtPassword.UseDefaultImages();
    m_edtPassword.SetLimitText(kPasswordChars);
    m_edtPassword.AdjustEditRect();
    PlaceWindow(L"输入频道密码", kWidth, kHeight);
    m_edtPassword.SetFocus();
    // FALSE keeps the focus just set; TRUE would let the dialog manager give it to the default
    // control.
    return FALSE;
}

void CEnterChannelInputPsdDlg::OnSize(UINT nType, int cx, int cy)
{
    CChannelPromptDlg::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before DoDataExchange has attached the controls, when there is nothing to
    // move.
    if (!m_btnOK.GetSafeHwnd())
        return;
    m_stcLabel.MoveWindow(22, 52, 75, 15);
    m_edtPassword.MoveWindow(22, 70, 236, 20);
    CRect rcButton;
    m_btnCancel.GetWindowRect(&rcButton);
    const int nTop = ButtonTop(rcButton.Height());
    // Laid out from the right edge. With a margin of 10, buttons 70 wide and cx 315, Cancel starts
    // at 220 and OK at 220 - 15 - 70 = 135.
    const int nCancelX = cx - m_nRightMargin - kButtonGap - rcButton.Width();
    m_btnCancel.MoveWindow(nCancelX, nTop, rcButton.Width(), rcButton.Height());
    m_btnOK.MoveWindow(nCancelX - kButtonGap - rcButton.Width(), nTop, rcButton.Width(), rcButton.Height());
}

void CEnterChannelInputPsdDlg::OnOK()
{
    std::wstring password = TakeSecretText(m_edtPassword);
    if (password.empty()) {
        SysMsgBox(L"密码不能为空！", this, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    Send(password);
    Wipe(password);
    Answer(IDOK);
}

void CEnterChannelInputPsdDlg::OnCancel()
{
    Answer(IDCANCEL);
}

void CEnterChannelInputPsdDlg::Answer(int nAnswer)
{
    // EndDialog is left for the modal case; on a modeless window it would hide the dialog without
    // destroying it.
    if (!m_answer.Give(*this, nAnswer))
        EndDialog(nAnswer);
}

bool CEnterChannelInputPsdDlg::OpenModeless(CBoxAnswer::Answered answered)
{
    // The callback is stored before the window exists, so an answer can find it from the first
    // message on.
    m_answer.SetModeless(std::move(answered));
    if (!Create(IDD_ENTER_CHANNEL_PSD, CWnd::GetDesktopWindow()))
        return false;
    ShowWindow(SW_SHOWNORMAL);
    return true;
}

void CEnterChannelInputPsdDlg::Send(const std::wstring& password)
{
    IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton();
    if (!pNet)
        return;
    if (m_byMode == MODE_MAIN_CHANNEL) {
        // The high half is widened before the shift, since a 32-bit value cannot be shifted by 32.
        // First 5 and second 2 give 0x200000005.
        SendMainChannelPassword(*pNet, (static_cast<uint64_t>(m_dwSecond) << 32) | m_dwFirst, password);
        return;
    }
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (m_byMode != MODE_SUB_CHANNEL || !pModel)
        return;
    const CSysParameter* pSys = CSysParameter::GetSingleton();
    SendSubChannelPassword(*pNet, pModel->GetChannelID(), static_cast<uint16_t>(m_dwFirst), password,
                           pSys ? pSys->GetNetType() : 0);
}

namespace {
void AskPassword(uint32_t dwFirst, uint32_t dwSecond, uint8_t byMode, CBoxAnswer::Answered onAnswer)
{
    // Everything is captured by value because the queue may call this after AskPassword has
    // returned. If the window cannot be made, pDlg deletes the dialog and the queue gets null.
    const auto make = [=](CBoxAnswer::Answered answered) -> std::unique_ptr<CWnd> {
        std::unique_ptr<CEnterChannelInputPsdDlg> pDlg(new CEnterChannelInputPsdDlg(nullptr, dwFirst, dwSecond, byMode));
        if (!pDlg->OpenModeless(std::move(answered)))
            return nullptr;
        return pDlg;
    };
    CQuestionQueue::Get().Ask({"channel password", make, std::move(onAnswer)});
}
} // namespace

void AskMainChannelPassword(uint64_t qwChannelID, std::function<void(bool bSent)> onAnswer)
{
    // The first cast keeps the low 32 bits and the shift brings down the high ones; Send joins
    // them again.
    AskPassword(static_cast<uint32_t>(qwChannelID), static_cast<uint32_t>(qwChannelID >> 32),
                CEnterChannelInputPsdDlg::MODE_MAIN_CHANNEL, [onAnswer](int nAnswer) {
                    if (onAnswer)
                        onAnswer(nAnswer == IDOK);
                });
}

void AskSubChannelPassword(uint16_t wSubChannelID)
{
    AskPassword(wSubChannelID, 0, CEnterChannelInputPsdDlg::MODE_SUB_CHANNEL, nullptr);
}
