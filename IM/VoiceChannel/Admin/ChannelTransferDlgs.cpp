/*
 * Takes a channel from one owner to another through four dialogs: the owner enters a user id,
 * confirms that user, the receiver accepts or refuses, and a result is shown. The first three send
 * at most one command each and then close. Three of them share a base that holds the user link;
 * its m_dwLinkUser is both the user whose info the link opens and, where a command is sent, the
 * user id in it. The receiver's and the result dialog are modeless: they are created, then filled,
 * then shown, and delete themselves when their window goes.
 */
#include "IM/VoiceChannel/Admin/ChannelTransferDlgs.h"

#include "FreeUI/FreeUIMessages.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/MsgBox/QuestionQueue.h"
#include "IM/VoiceChannel/Admin/ChannelAdminIds.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/VoiceAdminCmd.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/StringConv.h"

#include <cwchar>
#include <memory>
#include <utility>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const int kLinkUser = 1;
const size_t kNameChars = 32;
// The cache's category of my own channels.
const uint32_t kOwnChannels = 2;
const UINT kIconInformation = 471;
const UINT kIconQuestion = 472;
const UINT kIconNotice = 473;

// May still return null, so the callers test the result before they send.
IWYNetworkIO* NetOr(IWYNetworkIO* pNet)
{
    return pNet ? pNet : CClientNetService::GetSingleton();
}

std::wstring NameText(const std::string& name)
{
    std::wstring text = appAnsiToWide(name, CP_ACP);
    // The cut follows the conversion, so it counts wide characters and cannot split a multi-byte
    // one.
    if (text.size() > kNameChars)
        text.resize(kNameChars);
    return text;
}

// "【name】id" with the id as the user link.
void SetUserLink(CLinkStatic& link, const std::wstring& name, uint32_t dwUserID)
{
    // The link starts where the head ends: the name "abc" gives a head of 5 characters, so the id
    // 10001 is linked from 5 with length 5, even if the name holds the same digits.
    const std::wstring head = L"【" + name + L"】";
    const std::wstring id = std::to_wstring(dwUserID);
    link.SetLinkText((head + id).c_str());
    link.SetLinkItem(static_cast<int>(head.size()), kLinkUser, static_cast<int>(id.size()));
}

void OpenUserInfo(uint32_t dwUserID)
{
    if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
        pInfo->PopSeeInforDlgByID(dwUserID, 1);
}
} // namespace

// The receiver id is written in every case, also when the check fails. wcstoul reads the leading
// number, so an empty text or one without digits gives 0 and is invalid. Zero is tested before the
// comparison, so an own id of 0 can't turn bad input into RECEIVER_SELF.
enTransferReceiver CheckTransferReceiver(const std::wstring& text, uint32_t dwOwnID, uint32_t& dwReceiverID)
{
    dwReceiverID = static_cast<uint32_t>(wcstoul(text.c_str(), nullptr, 10));
    if (dwReceiverID == 0)
        return RECEIVER_INVALID;
    return dwReceiverID == dwOwnID ? RECEIVER_SELF : RECEIVER_OK;
}

// The user link lies where the format puts the user's id, which the
// channel's id may contain as well.
stTransferResultText TransferResultText(uint8_t byCode, uint64_t qwChannelID, uint32_t dwUserID)
{
    const std::wstring channel = std::to_wstring(qwChannelID);
    const std::wstring user = std::to_wstring(dwUserID);
    stTransferResultText text;
    // Measures the text in front of the id instead of searching for it. For code 7 with channel
    // 1234 and user 34, the text before the id has 12 characters, so the link is 12 with length 2;
    // a search would stop at 4, inside the channel's id.
    auto linkAt = [&](const std::wstring& before) {
        text.nLinkStart = static_cast<int>(before.size());
        text.nLinkLength = static_cast<int>(user.size());
    };
    switch (byCode) {
    case 1:
        text.line1 = L"频道" + channel + L"已经转让给了您，您已成为";
        text.line2 = L"了该频道的频道主。";
        // Codes 1 and 7, the two successes, set this icon; the other cases keep the one the struct
        // starts with.
        text.nIcon = kIconInformation;
        break;
    case 2:
        text.line1 = L"用户" + user + L"拒绝接收您转让频道" + channel + L"。";
        linkAt(L"用户");
        break;
    case 5:
        text.bRaiseLine1 = true;
        text.line2 = L"无法接收频道" + channel + L"。";
        // Without a user id the limit is the reader's own, so the text addresses the reader and
        // gets no link.
        if (dwUserID == 0) {
            text.line1 = L"您的频道数已达上限！";
            break;
        }
        text.line1 = L"用户" + user + L"的频道数已达上限！";
        linkAt(L"用户");
        break;
    case 7:
        text.line1 = L"频道" + channel + L"已转让给用户" + user + L"。";
        linkAt(L"频道" + channel + L"已转让给用户");
        text.nIcon = kIconInformation;
        break;
    default:
        // Takes every code not listed above; it names the channel alone and sets no link.
        text.line1 = L"频道" + channel + L"转让失败。";
        break;
    }
    return text;
}

// ---- the owner names the receiver ----

IMPLEMENT_DYNAMIC(CChannelTransferDlg, CChannelPromptDlg)

BEGIN_MESSAGE_MAP(CChannelTransferDlg, CChannelPromptDlg)
    ON_BN_CLICKED(IDC_ADMIN_OK, OnConfirm)
    ON_BN_CLICKED(IDC_ADMIN_CANCEL, OnCancelClicked)
END_MESSAGE_MAP()

CChannelTransferDlg::CChannelTransferDlg(CWnd* pParent, IWYNetworkIO* pNet)
    : CChannelPromptDlg(IDD_CHANNEL_TRANSFER, pParent, ExitButton), m_pNet(pNet)
{
    AddPushButton(m_btnOK);
    AddPushButton(m_btnCancel);
}

CChannelTransferDlg::~CChannelTransferDlg() = default;

// To be called before DoModal: OnInitDialog copies both values into the controls once.
void CChannelTransferDlg::SetChannel(uint64_t qwChannelID, const std::wstring& name)
{
    m_qwChannelID = qwChannelID;
    m_name = name;
}

void CChannelTransferDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelPromptDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TRANSFER_RECEIVER, m_edtReceiver);
    DDX_Control(pDX, IDC_ADMIN_OK, m_btnOK);
    DDX_Control(pDX, IDC_ADMIN_CANCEL, m_btnCancel);
}

BOOL CChannelTransferDlg::OnInitDialog()
{
    // The base goes first, because the controls have to be attached through DoDataExchange before
    // they can be used below.
    CChannelPromptDlg::OnInitDialog();
    m_edtReceiver.UseDefaultImages();
    m_edtReceiver.SetLimitChars(kReceiverChars);
    SetDlgItemText(IDC_ADMIN_CHANNEL_NAME, m_name.c_str());
    SetDlgItemText(IDC_ADMIN_CHANNEL_ID, std::to_wstring(m_qwChannelID).c_str());
    SetIcon(kIconNotice);
    PlaceWindow(kCaption, kWidth, kHeight);
    PlaceButtonsRight({&m_btnOK, &m_btnCancel});
    m_edtReceiver.SetFocus();
    // FALSE keeps the focus just set on the edit field; with TRUE the dialog manager would choose
    // the control itself.
    return FALSE;
}

void CChannelTransferDlg::OnConfirm()
{
    CString text;
    m_edtReceiver.GetWindowText(text);
    const enTransferReceiver eCheck = CheckTransferReceiver(static_cast<LPCWSTR>(text), im_context::MyID(), m_dwReceiverID);
    // A bad id leaves the dialog open with a bubble at the field, so the user can correct it;
    // nothing is sent.
    if (eCheck != RECEIVER_OK) {
        m_tip.ShowBubbleTips(&m_edtReceiver, false);
        m_tip.SetWindowText(eCheck == RECEIVER_SELF ? L"不能将频道转让给自己" : L"您输入的id不合法，请重新输入");
        return;
    }
    if (IWYNetworkIO* pNet = NetOr(m_pNet)) {
        ChannelTransferCmd cmd(protocol::VOICE_PARA_TRANSFER_ASK, m_qwChannelID, m_dwReceiverID);
        pNet->NetSendCommand(cmd, sizeof(cmd));
    }
    // Closes without waiting for an answer, and also when there was no connection to send on.
    EndDialog(IDOK);
}

void CChannelTransferDlg::OnCancelClicked()
{
    EndDialog(IDCANCEL);
}

// ---- the dialogs with a user link ----

IMPLEMENT_DYNAMIC(CChannelUserLinkDlg, CChannelPromptDlg)

BEGIN_MESSAGE_MAP(CChannelUserLinkDlg, CChannelPromptDlg)
    ON_MESSAGE(WM_FREEUI_LINKCLICKED, OnLinkClicked)
END_MESSAGE_MAP()

CChannelUserLinkDlg::CChannelUserLinkDlg(UINT nIDTemplate, CWnd* pParent, bool bModeless)
    : CChannelPromptDlg(nIDTemplate, pParent, ExitButton), m_nIDTemplate(nIDTemplate), m_bModeless(bModeless)
{
}

CChannelUserLinkDlg::~CChannelUserLinkDlg() = default;

// The callback is stored before the window is made, so an answer finds it from the first message
// on. False means that there is no window and the callback will get no answer from it.
bool CChannelUserLinkDlg::OpenQuestion(CBoxAnswer::Answered answered)
{
    m_answer.SetModeless(std::move(answered));
    if (!Create(m_nIDTemplate, CWnd::GetDesktopWindow()))
        return false;
    ShowWindow(SW_SHOWNORMAL);
    return true;
}

// The stored answer gets the first chance; when Give declines, the dialog was run modally and
// EndDialog returns the answer from DoModal.
void CChannelUserLinkDlg::Finish(int nAnswer)
{
    if (!m_answer.Give(*this, nAnswer))
        EndDialog(nAnswer);
}

// Replaces the default handler, whose EndDialog would hide a modeless dialog without destroying
// it. The receiver's and the result dialog override it again.
void CChannelUserLinkDlg::OnCancel()
{
    Finish(IDCANCEL);
}

void CChannelUserLinkDlg::OnDrawClient()
{
    // Handed over at each draw and before the base draws, so the link has the frame bitmap's
    // current handle for its background.
    m_stcLink.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CChannelPromptDlg::OnDrawClient();
}

// The last call a window object gets, so deletion comes after the base has finished. A dialog
// built with bModeless must therefore be made with new, and must not be touched after
// DestroyWindow. The confirmation passes false and is not deleted here.
void CChannelUserLinkDlg::PostNcDestroy()
{
    CChannelPromptDlg::PostNcDestroy();
    if (m_bModeless)
        delete this;
}

LRESULT CChannelUserLinkDlg::OnLinkClicked(WPARAM, LPARAM lParam)
{
    // lParam carries the item number given to SetLinkItem, so other items are ignored.
    if (lParam == kLinkUser)
        OpenUserInfo(m_dwLinkUser);
    return 0;
}

// ---- the owner confirms the receiver ----

IMPLEMENT_DYNAMIC(CChannelTransferConfirmDlg, CChannelUserLinkDlg)

BEGIN_MESSAGE_MAP(CChannelTransferConfirmDlg, CChannelUserLinkDlg)
    ON_BN_CLICKED(IDC_ADMIN_OK, OnConfirm)
    ON_BN_CLICKED(IDC_ADMIN_CANCEL, OnCancelClicked)
END_MESSAGE_MAP()

CChannelTransferConfirmDlg::CChannelTransferConfirmDlg(CWnd* pParent, IWYNetworkIO* pNet)
    : CChannelUserLinkDlg(IDD_CHANNEL_TRANSFER_CONFIRM, pParent, false), m_pNet(pNet)
{
    AddPushButton(m_btnOK);
    AddPushButton(m_btnCancel);
}

CChannelTransferConfirmDlg::~CChannelTransferConfirmDlg() = default;

// Stores the values without touching a control; OnInitDialog builds the link from them, so this
// has to run before the window is made.
void CChannelTransferConfirmDlg::SetTransferInfo(const std::string& name, uint32_t dwUserID)
{
    m_name = NameText(name);
    m_dwLinkUser = dwUserID;
}

void CChannelTransferConfirmDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelUserLinkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TRANSFER_CONFIRM_LINK, m_stcLink);
    DDX_Control(pDX, IDC_ADMIN_OK, m_btnOK);
    DDX_Control(pDX, IDC_ADMIN_CANCEL, m_btnCancel);
}

BOOL CChannelTransferConfirmDlg::OnInitDialog()
{
    CChannelUserLinkDlg::OnInitDialog();
    SetUserLink(m_stcLink, m_name, m_dwLinkUser);
    SetIcon(kIconQuestion);
    PlaceWindow(kCaption, kWidth, kHeight);
    PlaceButtonsRight({&m_btnOK, &m_btnCancel});
    return TRUE;
}

void CChannelTransferConfirmDlg::OnConfirm()
{
    IWYNetworkIO* pNet = NetOr(m_pNet);
    // A zero user or channel is never sent, but the dialog still finishes with IDOK.
    if (pNet && m_dwLinkUser != 0 && m_qwChannelID != 0) {
        ChannelTransferCmd cmd(protocol::VOICE_PARA_TRANSFER_CONFIRM, m_qwChannelID, m_dwLinkUser);
        pNet->NetSendCommand(cmd, sizeof(cmd));
    }
    Finish(IDOK);
}

void CChannelTransferConfirmDlg::OnCancelClicked()
{
    Finish(IDCANCEL);
}

// ---- the receiver answers ----

IMPLEMENT_DYNAMIC(CChannelTransRequireDlg, CChannelUserLinkDlg)

BEGIN_MESSAGE_MAP(CChannelTransRequireDlg, CChannelUserLinkDlg)
    ON_BN_CLICKED(IDC_TRANS_REQUIRE_ACCEPT, OnAccept)
    ON_BN_CLICKED(IDC_ADMIN_CANCEL, OnRefuse)
END_MESSAGE_MAP()

CChannelTransRequireDlg::CChannelTransRequireDlg(IWYNetworkIO* pNet)
    : CChannelUserLinkDlg(IDD_CHANNEL_TRANS_REQUIRE, CWnd::GetDesktopWindow(), true), m_pNet(pNet)
{
    AddPushButton(m_btnAccept);
    AddPushButton(m_btnRefuse);
}

CChannelTransRequireDlg::~CChannelTransRequireDlg() = default;

// OnInitDialog runs within this call, when the user and channel are not yet known; that is why
// SetRequireInfo fills the texts afterwards.
BOOL CChannelTransRequireDlg::Create()
{
    return CChannelUserLinkDlg::Create(IDD_CHANNEL_TRANS_REQUIRE, CWnd::GetDesktopWindow());
}

void CChannelTransRequireDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelUserLinkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TRANS_REQUIRE_LINK, m_stcLink);
    DDX_Control(pDX, IDC_TRANS_REQUIRE_ACCEPT, m_btnAccept);
    DDX_Control(pDX, IDC_ADMIN_CANCEL, m_btnRefuse);
}

BOOL CChannelTransRequireDlg::OnInitDialog()
{
    CChannelUserLinkDlg::OnInitDialog();
    SetIcon(kIconQuestion);
    PlaceWindow(kCaption, kWidth, kHeight);
    PlaceButtonsRight({&m_btnAccept, &m_btnRefuse});
    return TRUE;
}

void CChannelTransRequireDlg::SetRequireInfo(uint32_t dwUserID, const std::string& name, uint64_t qwChannelID, uint8_t byAnswer)
{
    m_dwLinkUser = dwUserID;
    m_qwChannelID = qwChannelID;
    m_byAnswer = byAnswer;
    // The ids are kept even without a window, since Answer needs them; the texts need the
    // controls.
    if (!GetSafeHwnd())
        return;
    SetUserLink(m_stcLink, NameText(name), dwUserID);
    SetDlgItemText(IDC_ADMIN_CHANNEL_ID, std::to_wstring(qwChannelID).c_str());
    Invalidate(FALSE);
}

// Sends at most one answer per dialog. The flag is set before the other checks, so a second call
// does nothing even if the first one sent nothing.
void CChannelTransRequireDlg::Answer(uint8_t byAnswer)
{
    if (m_bAnswered)
        return;
    m_bAnswered = true;
    const CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    // When the channel is already in the receiver's own category there is nothing left to answer.
    // Without a manager the answer is sent.
    if (pInfos && pInfos->IsChannelInCategory(m_qwChannelID, kOwnChannels))
        return;
    if (IWYNetworkIO* pNet = NetOr(m_pNet)) {
        ChannelTransferAnswerCmd cmd(m_qwChannelID, byAnswer, m_dwLinkUser);
        pNet->NetSendCommand(cmd, sizeof(cmd));
    }
}

void CChannelTransRequireDlg::OnAccept()
{
    // The answer must go out before DestroyWindow, which ends in the deletion of this object and
    // its ids.
    Answer(protocol::TRANSFER_ACCEPT);
    DestroyWindow();
}

void CChannelTransRequireDlg::OnRefuse()
{
    // With m_byAnswer 0 the dialog closes silently; the flag governs the refusal, not the
    // acceptance.
    if (m_byAnswer)
        Answer(protocol::TRANSFER_REFUSE);
    DestroyWindow();
}

// Closing the dialog counts as a refusal, so the other side is not left waiting where an answer is
// allowed.
void CChannelTransRequireDlg::OnCancel()
{
    OnRefuse();
}

// ---- the result ----

IMPLEMENT_DYNAMIC(CChannelTransferReturnDlg, CChannelUserLinkDlg)

BEGIN_MESSAGE_MAP(CChannelTransferReturnDlg, CChannelUserLinkDlg)
    ON_BN_CLICKED(IDC_ADMIN_OK, OnCancel)
END_MESSAGE_MAP()

CChannelTransferReturnDlg::CChannelTransferReturnDlg()
    : CChannelUserLinkDlg(IDD_CHANNEL_TRANSFER_RETURN, CWnd::GetDesktopWindow(), true)
{
    AddPushButton(m_btnOK);
}

CChannelTransferReturnDlg::~CChannelTransferReturnDlg() = default;

BOOL CChannelTransferReturnDlg::Create()
{
    return CChannelUserLinkDlg::Create(IDD_CHANNEL_TRANSFER_RETURN, CWnd::GetDesktopWindow());
}

void CChannelTransferReturnDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelUserLinkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TRANSFER_RETURN_LINK, m_stcLink);
    DDX_Control(pDX, IDC_TRANSFER_RETURN_LINE, m_stcLine);
    DDX_Control(pDX, IDC_ADMIN_OK, m_btnOK);
}

BOOL CChannelTransferReturnDlg::OnInitDialog()
{
    CChannelUserLinkDlg::OnInitDialog();
    SetIcon(kIconNotice);
    PlaceWindow(kCaption, kWidth, kHeight);
    CRect rcClient, rcButton;
    GetClientRect(&rcClient);
    m_btnOK.GetWindowRect(&rcButton);
    // Centres the button: a client 300 wide and a button 70 wide give a left edge of 115.
    // GetWindowRect returns screen coordinates, but just the size is used, so no conversion is
    // needed.
    m_btnOK.MoveWindow((rcClient.Width() - rcButton.Width()) / 2, ButtonTop(rcButton.Height()), rcButton.Width(),
                       rcButton.Height());
    m_stcLink.MoveWindow(63, 54, 230, 15);
    m_stcLine.MoveWindow(63, 72, 230, 15);
    return TRUE;
}

// Needs the window, so it is called after Create; before that it keeps the user id and returns.
void CChannelTransferReturnDlg::SetTransferResult(uint8_t byCode, uint64_t qwChannelID, uint32_t dwUserID)
{
    m_dwLinkUser = dwUserID;
    if (!GetSafeHwnd())
        return;
    const stTransferResultText text = TransferResultText(byCode, qwChannelID, dwUserID);
    m_stcLink.SetLinkText(text.line1.c_str());
    // A length of 0 means the text names no user, and the line stays plain.
    if (text.nLinkLength > 0)
        m_stcLink.SetLinkItem(text.nLinkStart, kLinkUser, text.nLinkLength);
    // Moves the first line from 54 to 49, widening the gap to the second from 3 to 8 pixels.
    // Nothing moves it back, so a dialog shows one result.
    if (text.bRaiseLine1)
        m_stcLink.MoveWindow(63, 49, 230, 15);
    m_stcLine.SetWindowText(text.line2.c_str());
    m_stcLine.ShowWindow(text.line2.empty() ? SW_HIDE : SW_SHOW);
    SetIcon(text.nIcon);
    Invalidate(FALSE);
}

// The OK button is mapped here too, so both ways out destroy the window. Finish is not used, as
// nobody waits for an answer.
void CChannelTransferReturnDlg::OnCancel()
{
    DestroyWindow();
}

// ---- openers ----

void OpenChannelTransfer(CWnd* pTree, uint64_t qwChannelID, const char* pszName)
{
    std::wstring name = pszName ? appAnsiToWide(pszName, CP_ACP) : std::wstring();
    // A missing or empty name is replaced by the channel's id, so the name field is not blank.
    if (name.empty())
        name = std::to_wstring(qwChannelID);
    // Lives on the stack, which is allowed because it is modal and doesn't derive from the
    // self-deleting base.
    CChannelTransferDlg dlg(pTree);
    dlg.SetChannel(qwChannelID, name);
    dlg.DoModal();
}

// The confirmation goes from the dialog itself: its answer asks nothing more.
void OpenChannelTransferConfirm(uint64_t qwChannelID, const std::string& receiverName, uint32_t dwReceiverID)
{
    // The lambda captures by value, so it holds its own copy of the name and still works if the
    // question opens after the caller's string is gone.
    AskChannelQuestion<CChannelTransferConfirmDlg>(
        "channel transfer confirm",
        [=](CChannelTransferConfirmDlg& dlg) {
            dlg.m_qwChannelID = qwChannelID;
            dlg.SetTransferInfo(receiverName, dwReceiverID);
        },
        nullptr);
}

void ShowChannelTransRequire(uint32_t dwUserID, const std::string& name, uint64_t qwChannelID, bool bMayAnswer)
{
    CChannelTransRequireDlg* pDlg = new CChannelTransRequireDlg;
    if (!pDlg->Create()) {
        delete pDlg;
        return;
    }
    // Filled between Create and ShowWindow, so the dialog does not appear with empty texts.
    // bMayAnswer false makes refusing and closing send nothing.
    pDlg->SetRequireInfo(dwUserID, name, qwChannelID, bMayAnswer ? 1 : 0);
    pDlg->ShowWindow(SW_SHOWNORMAL);
}

void ShowChannelTransferReturn(uint8_t byCode, uint64_t qwChannelID, uint32_t dwUserID)
{
    CChannelTransferReturnDlg* pDlg = new CChannelTransferReturnDlg;
    if (!pDlg->Create()) {
        delete pDlg;
        return;
    }
    // Same order as above: SetTransferResult needs the controls, and the window is shown once its
    // lines and icon are in place.
    pDlg->SetTransferResult(byCode, qwChannelID, dwUserID);
    pDlg->ShowWindow(SW_SHOWNORMAL);
}
