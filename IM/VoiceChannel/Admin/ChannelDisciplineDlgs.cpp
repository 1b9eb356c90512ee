/*
 * Shows the boxes used when a channel member is kicked, frozen or black-listed, and sends most of
 * the resulting commands. An opener builds a dialog and hands over its target before the window
 * exists, because OnInitDialog builds the texts from it. The two time boxes share one base, whose
 * OnOK checks the minutes and calls the virtual SendLimit for the matching record. The black-list
 * confirmation sends its own command, while the kick reason only goes back to the caller. The two
 * notices are opened through AskChannelQuestion instead.
 */
#include "IM/VoiceChannel/Admin/ChannelDisciplineDlgs.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Admin/ChannelDisciplineIds.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/VoiceDisciplineCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const int kLinkUser = 1;
const size_t kNameChars = 32;
const UINT kPictureQuestion = 472;
const UINT kPictureNotice = 473;
const int kMinMinutes = 1;
const int kMaxMinutes = 999;
const int kSecondsPerMinute = 60;

// A connection given to the dialog wins over the shared one. The result can be null, and both OnOK
// methods that call this test it before sending.
IWYNetworkIO* NetOr(IWYNetworkIO* pNet)
{
    return pNet ? pNet : CClientNetService::GetSingleton();
}

// The kick and the freeze carry the same fields.
template <class RECORD>
void SendTimeLimit(IWYNetworkIO& net, uint64_t qwChannelID, uint32_t dwUserID, uint32_t dwSeconds)
{
    // RECORD needs exactly these three field names; the template spares a second copy of the code
    // for the other command.
    RECORD cmd;
    cmd.qwChannelID = qwChannelID;
    cmd.dwUserID = dwUserID;
    cmd.dwSeconds = dwSeconds;
    net.NetSendCommand(&cmd, sizeof(cmd));
}

// The confirmation's two lines right of its icon.
void PlaceTextLines(CWnd& text, CWnd& link, int cx)
{
    // The lines start at 56 and end 10 pixels before the right edge: a width of 300 gives 234,
    // from 56 to 290.
    text.MoveWindow(56, 52, cx - 66, 15);
    link.MoveWindow(56, 76, cx - 66, 15);
}

// The user link is the id at the start of the line.
void SetIDLink(CLinkStatic& link, const std::wstring& line, uint32_t dwUserID)
{
    link.SetLinkText(line.c_str());
    // The number of digits is the link's length, 5 for user 12345, so the line has to begin with
    // that same id, as both callers build it.
    link.SetLinkItem(0, kLinkUser, static_cast<int>(std::to_wstring(dwUserID).size()));
}
} // namespace

int LeadingMinutes(const std::wstring& text)
{
    // Parsing stops at the first character that is no digit: "12ab" gives 12, while empty text or
    // "abc" gives 0, which IsLimitMinutes refuses.
    const long nValue = wcstol(text.c_str(), nullptr, 10);
    // Large values are cut to 1000, one above the maximum, so they stay recognisably out of range
    // and fit an int: "5000" gives 1000, "-7" gives -1.
    return nValue < 0 ? -1 : static_cast<int>(std::min<long>(nValue, kMaxMinutes + 1));
}

bool IsLimitMinutes(int nMinutes)
{
    return nMinutes >= kMinMinutes && nMinutes <= kMaxMinutes;
}

// Picks wording, icon and buttons by mode: 0 and 1 ask a question, the others only inform. The
// first part ends with the name and the second begins with the id, because the second becomes the
// link line.
stLockConfirmText LockConfirmText(int nMode, const std::wstring& name, uint32_t dwUserID)
{
    const std::wstring id = std::to_wstring(dwUserID);
    stLockConfirmText text;
    switch (nMode) {
    case 0:
        text = {L"您确定将【" + name + L"】", id + L"加入黑名单？", kPictureQuestion, true};
        break;
    case 1:
        text = {L"【" + name + L"】", id + L"有管理员身份，确定拉入黑名单吗？", kPictureQuestion, true};
        break;
    case 2:
        text = {L"您没有权限将【" + name + L"】", id + L"加入黑名单", kPictureNotice, false};
        break;
    // Takes mode 3, which ShowLockIDNotice passes, and also any unknown mode, so an unexpected
    // value informs and never asks.
    default:
        text = {L"【" + name + L"】", id + L"具有管理员权限，您不能将他拉入黑名单。", kPictureNotice, false};
        break;
    }
    return text;
}

std::wstring MemberNameOrID(uint32_t dwUserID)
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMember = pModel ? pModel->FindMember(dwUserID) : nullptr;
    // Without a channel model, or for a user who is not in it, the id stands in for the name.
    if (!pMember)
        return std::to_wstring(dwUserID);
    return appFieldToWide(pMember->szNickName, ChannelMember::kNickBytes, CP_OEMCP);
}

// ---- the time boxes ----

IMPLEMENT_DYNAMIC(CChannelTimeLimitDlg, CChannelPromptDlg)

BEGIN_MESSAGE_MAP(CChannelTimeLimitDlg, CChannelPromptDlg)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CChannelTimeLimitDlg::CChannelTimeLimitDlg(UINT nIDTemplate, CWnd* pParent, IWYNetworkIO* pNet, const wchar_t* pszInitial,
                                           const wchar_t* pszRefusal)
    : CChannelPromptDlg(nIDTemplate, pParent, ExitButton), m_pNet(pNet), m_pszInitial(pszInitial), m_pszRefusal(pszRefusal)
{
    AddPushButton(m_btnOK);
    AddPushButton(m_btnCancel);
}

CChannelTimeLimitDlg::~CChannelTimeLimitDlg() = default;

// Only stores the ids; they are read when OnOK reaches SendLimit.
void CChannelTimeLimitDlg::SetTarget(uint32_t dwUserID, uint64_t qwChannelID)
{
    m_dwUserID = dwUserID;
    m_qwChannelID = qwChannelID;
}

void CChannelTimeLimitDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelPromptDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIMIT_EDIT, m_edtMinutes);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CChannelTimeLimitDlg::OnInitDialog()
{
    // The base call comes first, since the controls used below are attached through the data
    // exchange.
    CChannelPromptDlg::OnInitDialog();
    m_edtMinutes.UseDefaultImages();
    m_edtMinutes.LimitText(kDigits);
    m_edtMinutes.SetWindowText(m_pszInitial);
    m_btnCancel.ShowWindow(SW_HIDE);
    SetIcon(kPictureNotice);
    PlaceWindow(kCaption, kWidth, kHeight);
    m_edtMinutes.SetFocus();
    // The suggested value is selected whole, so typing replaces it.
    m_edtMinutes.SetSel(0, -1);
    // FALSE keeps the focus set above; TRUE would let the dialog manager move it to the first
    // control.
    return FALSE;
}

void CChannelTimeLimitDlg::OnSize(UINT nType, int cx, int cy)
{
    CChannelPromptDlg::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the dialog is being created, before the button is attached.
    if (m_btnOK.GetSafeHwnd())
        CentreButton(m_btnOK);
}

void CChannelTimeLimitDlg::OnOK()
{
    CString text;
    m_edtMinutes.GetWindowText(text);
    const int nMinutes = LeadingMinutes(static_cast<LPCWSTR>(text));
    // A refused value shows the notice and leaves the box open with the text still in it.
    if (!IsLimitMinutes(nMinutes)) {
        SysMsgBox(m_pszRefusal, this, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    // The range check keeps the product small: 30 minutes become 1800 seconds, and 999 become
    // 59940.
    if (IWYNetworkIO* pNet = NetOr(m_pNet))
        SendLimit(*pNet, static_cast<uint32_t>(nMinutes * kSecondsPerMinute));
    EndDialog(IDOK);
}

IMPLEMENT_DYNAMIC(CKickOutChannelDlg, CChannelTimeLimitDlg)

CKickOutChannelDlg::CKickOutChannelDlg(CWnd* pParent, IWYNetworkIO* pNet)
    : CChannelTimeLimitDlg(IDD_KICK_OUT_CHANNEL, pParent, pNet, L"1", L"限制时间应该在1 ~ 999之间")
{
}

CKickOutChannelDlg::~CKickOutChannelDlg() = default;

// The kick's only own step is the choice of record; the ids come from SetTarget.
void CKickOutChannelDlg::SendLimit(IWYNetworkIO& net, uint32_t dwSeconds)
{
    SendTimeLimit<KickOutByTimeCmd>(net, m_qwChannelID, m_dwUserID, dwSeconds);
}

IMPLEMENT_DYNAMIC(CChannelLockIDAndMacDlg, CChannelTimeLimitDlg)

CChannelLockIDAndMacDlg::CChannelLockIDAndMacDlg(CWnd* pParent, IWYNetworkIO* pNet)
    : CChannelTimeLimitDlg(IDD_CHANNEL_LOCK_ID_MAC, pParent, pNet, L"30", L"冻结时间应该在1 ~ 999之间")
{
}

CChannelLockIDAndMacDlg::~CChannelLockIDAndMacDlg() = default;

// Differs from the kick in the record type alone, with the same ids and seconds.
void CChannelLockIDAndMacDlg::SendLimit(IWYNetworkIO& net, uint32_t dwSeconds)
{
    SendTimeLimit<LockIDAndMacCmd>(net, m_qwChannelID, m_dwUserID, dwSeconds);
}

// ---- the black-list confirmation ----

IMPLEMENT_DYNAMIC(CChannelLockIDConfirmDlg, CChannelUserLinkDlg)

BEGIN_MESSAGE_MAP(CChannelLockIDConfirmDlg, CChannelUserLinkDlg)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CChannelLockIDConfirmDlg::CChannelLockIDConfirmDlg(CWnd* pParent, IWYNetworkIO* pNet)
    : CChannelUserLinkDlg(IDD_CHANNEL_LOCK_CONFIRM, pParent, false), m_pNet(pNet)
{
    AddPushButton(m_btnOK);
    AddPushButton(m_btnCancel);
}

CChannelLockIDConfirmDlg::~CChannelLockIDConfirmDlg() = default;

// The target is stored as the link's user, so the id shown, the link and the command all refer to
// the same member.
void CChannelLockIDConfirmDlg::SetTarget(uint32_t dwUserID, int nMode)
{
    m_dwLinkUser = dwUserID;
    m_nMode = nMode;
}

void CChannelLockIDConfirmDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelUserLinkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CONFIRM_TEXT, m_stcText);
    DDX_Control(pDX, IDC_CONFIRM_LINK, m_stcLink);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CChannelLockIDConfirmDlg::OnInitDialog()
{
    CChannelUserLinkDlg::OnInitDialog();
    const stLockConfirmText text = LockConfirmText(m_nMode, MemberNameOrID(m_dwLinkUser), m_dwLinkUser);
    m_stcText.SetWindowText(text.text.c_str());
    SetIDLink(m_stcLink, text.link, m_dwLinkUser);
    // This has to come before PlaceWindow gives the box its size, because OnSize reads the
    // button's visible style to choose the layout.
    m_btnCancel.ShowWindow(text.bAsks ? SW_SHOW : SW_HIDE);
    SetIcon(text.nIcon);
    PlaceWindow(kCaption, kWidth, kHeight);
    return TRUE;
}

void CChannelLockIDConfirmDlg::OnSize(UINT nType, int cx, int cy)
{
    CChannelUserLinkDlg::OnSize(nType, cx, cy);
    if (!m_btnOK.GetSafeHwnd())
        return;
    PlaceTextLines(m_stcText, m_stcLink, cx);
    // The style bit is read because IsWindowVisible would also report false while the dialog
    // itself is still hidden.
    if (m_btnCancel.GetStyle() & WS_VISIBLE)
        PlaceButtonsRight({&m_btnOK, &m_btnCancel});
    else
        CentreButton(m_btnOK);
}

void CChannelLockIDConfirmDlg::OnOK()
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    IWYNetworkIO* pNet = NetOr(m_pNet);
    // Only the asking modes send anything; OK in a notice just closes it. The channel id is read
    // at this moment, so the model has to exist.
    if ((m_nMode == 0 || m_nMode == 1) && pModel && pNet) {
        AddToBlackListCmd cmd;
        cmd.qwChannelID = pModel->GetChannelID();
        cmd.dwUserID = m_dwLinkUser;
        pNet->NetSendCommand(&cmd, sizeof(cmd));
    }
    Finish(IDOK);
}

// ---- the blocked user's notice ----

IMPLEMENT_DYNAMIC(CLockedUserAddVoiceReturnDlg, CChannelUserLinkDlg)

CLockedUserAddVoiceReturnDlg::CLockedUserAddVoiceReturnDlg(CWnd* pParent)
    : CChannelUserLinkDlg(IDD_LOCKED_USER_RETURN, pParent, false)
{
    AddPushButton(m_btnOK);
    AddPushButton(m_btnCancel);
}

CLockedUserAddVoiceReturnDlg::~CLockedUserAddVoiceReturnDlg() = default;

void CLockedUserAddVoiceReturnDlg::SetManager(uint32_t dwUserID, const std::string& name)
{
    m_dwLinkUser = dwUserID;
    // The limit counts bytes of the narrow string, before conversion: a 40-byte name keeps 32, and
    // an earlier zero byte ends it sooner.
    m_name = appAnsiToWide(name.substr(0, strnlen(name.c_str(), kNameChars)), CP_OEMCP);
}

void CLockedUserAddVoiceReturnDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelUserLinkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CONFIRM_TEXT, m_stcText);
    DDX_Control(pDX, IDC_CONFIRM_LINK, m_stcLink);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CLockedUserAddVoiceReturnDlg::OnInitDialog()
{
    CChannelUserLinkDlg::OnInitDialog();
    // With no name the manager's id appears in both lines.
    const std::wstring name = m_name.empty() ? std::to_wstring(m_dwLinkUser) : m_name;
    m_stcText.SetWindowText((L"您被【" + name + L"】").c_str());
    SetIDLink(m_stcLink, std::to_wstring(m_dwLinkUser) + L"拉入黑名单，无法进入此频道。", m_dwLinkUser);
    SetIcon(kPictureNotice);
    PlaceWindow(kCaption, kWidth, kHeight);
    // This class has no OnSize of its own, so the layout is done once here, after PlaceWindow has
    // set the size.
    PlaceButtonsRight({&m_btnOK, &m_btnCancel});
    CRect rcClient;
    GetClientRect(&rcClient);
    PlaceTextLines(m_stcText, m_stcLink, rcClient.Width());
    return TRUE;
}

// ---- the reason of a kick ----

IMPLEMENT_DYNAMIC(CChannelKickMemberDlg, CChannelPromptDlg)

CChannelKickMemberDlg::CChannelKickMemberDlg(CWnd* pParent) : CChannelPromptDlg(IDD_CHANNEL_KICK_MEMBER, pParent, ExitButton)
{
    AddPushButton(m_btnOK);
    AddPushButton(m_btnCancel);
}

CChannelKickMemberDlg::~CChannelKickMemberDlg() = default;

void CChannelKickMemberDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelPromptDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KICK_REASON, m_edtReason);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CChannelKickMemberDlg::OnInitDialog()
{
    CChannelPromptDlg::OnInitDialog();
    m_edtReason.UseDefaultImages();
    m_edtReason.SetLimitChars(kReasonChars);
    PlaceWindow(L"频道踢人", kWidth, kHeight);
    PlaceButtonsRight({&m_btnOK, &m_btnCancel});
    CRect rcClient;
    GetClientRect(&rcClient);
    // The box keeps 18 pixels free on both sides: a client width of 300 gives 264, from 18 to 282.
    m_edtReason.MoveWindow(18, 76, rcClient.Width() - 36, 70);
    m_edtReason.SetFocus();
    return FALSE;
}

void CChannelKickMemberDlg::OnOK()
{
    CString text;
    m_edtReason.GetWindowText(text);
    // The text is copied while the edit still has a window; the caller reads it after DoModal,
    // when the window is gone.
    m_reason = static_cast<LPCWSTR>(text);
    EndDialog(IDOK);
}

// ---- openers ----

void RunKickOutChannel(CWnd* pParent, uint32_t dwUserID, uint64_t qwChannelID)
{
    // The result of DoModal is not needed, as the dialog sends the command itself.
    CKickOutChannelDlg dlg(pParent);
    dlg.SetTarget(dwUserID, qwChannelID);
    dlg.DoModal();
}

void RunLockIDAndMac(CWnd* pParent, uint32_t dwUserID, uint64_t qwChannelID)
{
    CChannelLockIDAndMacDlg dlg(pParent);
    dlg.SetTarget(dwUserID, qwChannelID);
    dlg.DoModal();
}

bool RunLockIDConfirm(CWnd* pParent, uint32_t dwUserID, int nMode)
{
    CChannelLockIDConfirmDlg dlg(pParent);
    dlg.SetTarget(dwUserID, nMode);
    // The command is sent inside the dialog's OnOK, so the caller only learns the answer.
    return dlg.DoModal() == IDOK;
}

bool RunKickReason(CWnd* pParent, std::string& reason)
{
    CChannelKickMemberDlg dlg(pParent);
    // On cancel the caller's string stays untouched; on OK it is replaced, possibly by an empty
    // one.
    if (dlg.DoModal() != IDOK)
        return false;
    reason = appWideToAnsi(dlg.GetReason(), CP_OEMCP);
    return true;
}

void ShowLockedUserNotice(uint32_t dwManagerID, const std::string& name)
{
    // The lambda captures by value, so the id and the name stay valid even if it runs after this
    // function has returned.
    AskChannelQuestion<CLockedUserAddVoiceReturnDlg>(
        "channel locked notice", [=](CLockedUserAddVoiceReturnDlg& dlg) { dlg.SetManager(dwManagerID, name); }, nullptr);
}

void ShowLockIDNotice(uint32_t dwUserID)
{
    // Mode 3 turns the confirmation into a plain notice, with Cancel hidden and nothing sent on
    // OK.
    AskChannelQuestion<CChannelLockIDConfirmDlg>(
        "channel lock notice", [=](CChannelLockIDConfirmDlg& dlg) { dlg.SetTarget(dwUserID, 3); }, nullptr);
}
