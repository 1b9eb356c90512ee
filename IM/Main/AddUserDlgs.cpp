/*
 * Collects what the user decides about a friendship and turns the decision into relation records.
 * A dialog is first given its user and any extra values, then opened; OnInitDialog of the base
 * class fills in the head, and the derived class lays out its own controls from the stored values.
 * Clicks arrive in OnButton, which sends a record or opens a follow-up window, usually closes the
 * dialog, and returns false for ids it does not handle. Whether someone is a friend is asked of
 * the relation model when needed and not kept in the dialogs.
 */
#include "IM/Main/AddUserDlgs.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Main/FriendDialogIds.h"
#include "IM/Main/FriendRequestRecords.h"
#include "IM/Main/RichFriendTree.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/AddUserDlgManager.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/DataList/DataFileText.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"

#include <cstdio>
#include <cstring>

namespace {
const wchar_t kCaption[] = L"添加好友";
// Both hints double as the mark of an untouched edit: OnHintEdit and WithoutHint compare the
// edit's text with them. The text shown and the text compared must therefore come from the same
// constant.
const wchar_t kVerifyHint[] = L"请输入验证信息，例如：我是……";
const wchar_t kRefuseHint[] = L"请输入拒绝理由";
// Limit in characters for remarks, verification texts and refusal reasons alike.
const int kRemarkChars = 16;

using im_context::Model;

// Without a relation model nobody counts as a friend, so callers then take the path for strangers.
bool IsFriend(uint32_t dwUserID)
{
    CRelationManager* pRelation = Model();
    return pRelation && pRelation->GetFriend(dwUserID);
}

void Notice(CWnd* pOwner, const wchar_t* pszText)
{
    SysMsgBox(pszText, pOwner, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
}

// Groups a contact can be added to: my friends and the custom groups.
bool IsAddTarget(uint16_t wGroupID)
{
    return wGroupID == RELATIONGROUPID_SYSTEM_FRIEND || wGroupID >= RELATIONGROUPID_CUSTOM_FIRST;
}

// EM_LIMITTEXT restricts what the user types or pastes, not what the program sets, so a hint may
// be placed in a limited edit whatever its length.
void LimitText(CWnd& dlg, UINT nID, int nChars)
{
    ::SendDlgItemMessageW(dlg.m_hWnd, nID, EM_LIMITTEXT, nChars, 0);
}

// The manager is gone at exit before the last dialogs may be.
void Unregister(uint32_t dwUserID, int nKind)
{
    if (CAddUserDlgManager* pManager = CAddUserDlgManager::GetSingleton())
        pManager->RemoveAddUserDlg(dwUserID, nKind);
}

// An edit that shows a hint while empty and unfocused.
void OnHintEdit(CFriendDialogBase& dlg, UINT nID, UINT nCode, const wchar_t* pszHint)
{
    // The hint is told from real input by comparison alone. Focusing an untouched edit empties it,
    // leaving it empty brings the hint back, and leaving it with "abc" changes nothing.
    if (nCode == EN_SETFOCUS && dlg.GetText(nID) == pszHint)
        dlg.SetText(nID, L"");
    else if (nCode == EN_KILLFOCUS && dlg.GetText(nID).empty())
        dlg.SetText(nID, pszHint);
}

// Must be applied before an edit's text is sent, or the hint itself would go out as the user's
// words. An untouched edit yields an empty string; any other text passes unchanged.
std::wstring WithoutHint(const std::wstring& text, const wchar_t* pszHint)
{
    return text == pszHint ? std::wstring() : text;
}

// The add and verify dialogs propose the request's group.
template <class TDlg>
CWnd* OpenProposing(const stAddUserRequest& request, const std::string& name)
{
    // User and group are stored before Open because OnInitDialog reads them to fill the controls;
    // values set later would not show up there.
    TDlg* pDlg = new TDlg;
    pDlg->SetUserInfo(request.dwUserID, request.dwHeadImage, name);
    pDlg->m_dwGroupID = request.dwValue;
    return pDlg->Open() ? pDlg : nullptr;
}

// Turns a request into an opened dialog, and gives null for an unknown kind or when Open fails. It
// holds no state, so one shared instance can serve all requests.
class CRequestDlgMaker : public IAddUserDlgMaker {
public:
    CWnd* MakeAddUserDlg(int nKind, const stAddUserRequest& request) override
    {
        // The nickname is a fixed array that may be filled to its last byte without a terminator,
        // so its length is bounded by the array size.
        const std::string name(request.szNickName, ::strnlen(request.szNickName, sizeof(request.szNickName)));
        switch (nKind) {
        case CAddUserDlgManager::KIND_ADD:
            return OpenProposing<CAddUserDlg>(request, name);
        case CAddUserDlgManager::KIND_VERIFY:
            return OpenProposing<CAddUserVerifyDlg>(request, name);
        case CAddUserDlgManager::KIND_REFUSE: {
            // The refusal's value is the head number.
            auto* pDlg = new CAddUserRefuseDlg;
            // The same dwValue field is a group for the other two kinds, so it must not be passed
            // on as one here.
            pDlg->SetRefuseInfo(name, request.dwUserID, request.dwValue);
            return pDlg->Open() ? pDlg : nullptr;
        }
        default:
            return nullptr;
        }
    }
};
} // namespace

IAddUserDlgMaker& AddUserDlgMaker()
{
    // Built on the first call; later calls return the same object, so the reference stays valid
    // for callers that keep it.
    static CRequestDlgMaker s_maker;
    return s_maker;
}

// -- the head of each ------------------------------------------------------------

CFriendRequestDlg::CFriendRequestDlg(UINT nIDTemplate, int cx, int cy)
    : CFriendDialogBase(nIDTemplate, cx, cy, kCaption, ExitButton | MinimizeButton)
{
}

// Derived dialogs call this first and then add their own controls or change the texts set here.
// Widths follow the dialog: at m_cx = 300 the top label is 260 wide and the name 200, which keeps
// a margin of 20 on the right.
BOOL CFriendRequestDlg::OnInitDialog()
{
    CFriendDialogBase::OnInitDialog();
    Place(IDC_FRIEND_LABEL1, 20, 38, m_cx - 40, 16);
    Place(IDC_FRIEND_HEAD, 20, 60, 46, 46);
    Place(IDC_FRIEND_NAME, 80, 64, m_cx - 100, 16);
    Place(IDC_FRIEND_ID, 80, 86, 120, 16);
    SetText(IDC_FRIEND_ID, std::to_wstring(m_dwUserID));
    SetText(IDC_FRIEND_NAME, OemToWide(m_name.c_str(), m_name.size()));
    SetHead(m_dwUserID, m_dwHeadNumber);
    return TRUE;
}

// Only stores the values. It has to run before the dialog is initialised, since the controls are
// not updated from here.
void CFriendRequestDlg::SetUserInfo(uint32_t dwUserID, uint32_t dwHead, const std::string& name)
{
    m_dwUserID = dwUserID;
    m_dwHeadNumber = dwHead;
    m_name = name;
}

// -- the requester's add dialogs -------------------------------------------------

CAddUserDlg::CAddUserDlg() : CFriendRequestDlg(IDD_ADD_USER, 300, 220) {}

CAddUserDlg::~CAddUserDlg()
{
    // The entry is found by user id and kind, so m_dwUserID must still be the id the dialog was
    // registered under.
    Unregister(m_dwUserID, CAddUserDlgManager::KIND_ADD);
}

BOOL CAddUserDlg::OnInitDialog()
{
    CFriendRequestDlg::OnInitDialog();
    SetText(IDC_FRIEND_LABEL1, L"您将添加对方为好友");
    Place(IDC_FRIEND_LABEL2, 20, 118, 60, 16);
    Place(IDC_FRIEND_GROUP, 90, 114, 180, CFreeComboBox::COMBO_HEIGHT);
    Place(IDC_FRIEND_LABEL3, 20, 148, 60, 16);
    Place(IDC_FRIEND_REMARK, 90, 144, 180, 20);
    LimitText(*this, IDC_FRIEND_REMARK, kRemarkChars);
    // The proposed group is kept in 32 bits but group ids have 16, so only the low half counts:
    // 0x00010005 proposes group 5. IsAddTarget keeps the other system groups out of the list.
    FillGroups(IDC_FRIEND_GROUP, IsAddTarget, static_cast<uint16_t>(m_dwGroupID));
    PlaceButtons(IDC_FRIEND_OK, IDC_FRIEND_CANCEL);
    return TRUE;
}

// Cancel closes without sending. OK sends only when a group is selected and the user is not yet in
// it; otherwise the dialog stays open for another choice.
bool CAddUserDlg::OnButton(UINT nID)
{
    if (nID == IDC_FRIEND_CANCEL) {
        Close();
        return true;
    }
    if (nID != IDC_FRIEND_OK)
        return false;
    uint16_t wGroupID = 0;
    // The click is still reported as handled, though nothing was sent.
    if (!GetSelectedGroup(IDC_FRIEND_GROUP, wGroupID))
        return true;
    CRelationManager* pRelation = Model();
    // The test is on the chosen group, not on friendship as such, so someone already in one group
    // can still be added to another.
    if (pRelation && pRelation->GetUserInGroup(m_dwUserID, wGroupID)) {
        Notice(this, L"该用户已经是所在组的成员。");
        return true;
    }
    // The dialog does not wait for a result; it closes as soon as the record is handed over.
    SendRelationRecord(MakeAddDirect(m_dwUserID, m_name.c_str(), wGroupID, m_dwHeadNumber, GetText(IDC_FRIEND_REMARK)));
    Close();
    return true;
}

CAddUserVerifyDlg::CAddUserVerifyDlg() : CFriendRequestDlg(IDD_ADD_USER_VERIFY, 320, 220) {}

CAddUserVerifyDlg::~CAddUserVerifyDlg()
{
    Unregister(m_dwUserID, CAddUserDlgManager::KIND_VERIFY);
}

BOOL CAddUserVerifyDlg::OnInitDialog()
{
    CFriendRequestDlg::OnInitDialog();
    SetText(IDC_FRIEND_LABEL1, L"您将添加对方为好友");
    Place(IDC_FRIEND_LABEL2, 20, 118, 60, 16);
    Place(IDC_FRIEND_GROUP, 90, 114, 200, CFreeComboBox::COMBO_HEIGHT);
    Place(IDC_FRIEND_VERIFY_TEXT, 20, 144, 270, 20);
    LimitText(*this, IDC_FRIEND_VERIFY_TEXT, kRemarkChars);
    // The hint is set at the start because OnHintEdit only puts it in when the edit loses focus.
    SetText(IDC_FRIEND_VERIFY_TEXT, kVerifyHint);
    FillGroups(IDC_FRIEND_GROUP, IsAddTarget, static_cast<uint16_t>(m_dwGroupID));
    PlaceButtons(IDC_FRIEND_OK, IDC_FRIEND_CANCEL);
    return TRUE;
}

// The hint is handled on the side; the message then goes on to the base class as usual, which also
// has to see the button clicks.
BOOL CAddUserVerifyDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_FRIEND_VERIFY_TEXT)
        OnHintEdit(*this, IDC_FRIEND_VERIFY_TEXT, HIWORD(wParam), kVerifyHint);
    return CFriendRequestDlg::OnCommand(wParam, lParam);
}

bool CAddUserVerifyDlg::OnButton(UINT nID)
{
    if (nID == IDC_FRIEND_CANCEL) {
        Close();
        return true;
    }
    if (nID != IDC_FRIEND_OK)
        return false;
    uint16_t wGroupID = 0;
    // The result is not tested here, unlike in the add dialog: the request is sent even when no
    // group is selected.
    GetSelectedGroup(IDC_FRIEND_GROUP, wGroupID);
    // An untouched hint is sent as an empty text.
    SendRelationRecord(MakeVerifyRequest(m_dwUserID, WithoutHint(GetText(IDC_FRIEND_VERIFY_TEXT), kVerifyHint), wGroupID));
    Close();
    return true;
}

CAddUserRefuseDlg::CAddUserRefuseDlg() : CFriendRequestDlg(IDD_ADD_USER_REFUSE, 295, 167) {}

CAddUserRefuseDlg::~CAddUserRefuseDlg()
{
    Unregister(m_dwUserID, CAddUserDlgManager::KIND_REFUSE);
}

// The dialog only informs, so OK is its single button and nothing is sent on closing.
BOOL CAddUserRefuseDlg::OnInitDialog()
{
    CFriendRequestDlg::OnInitDialog();
    PlaceButton(IDC_FRIEND_OK);
    return TRUE;
}

// Takes the name first, whereas SetUserInfo takes it last; the two ids are both uint32_t, so the
// compiler would not notice them being swapped.
void CAddUserRefuseDlg::SetRefuseInfo(const std::string& name, uint32_t dwUserID, uint32_t dwHead)
{
    SetUserInfo(dwUserID, dwHead, name);
}

bool CAddUserRefuseDlg::OnButton(UINT nID)
{
    if (nID != IDC_FRIEND_OK)
        return false;
    Close();
    return true;
}

// -- notices of an addition ---------------------------------------------------------

CAddUserSuccessDLg::CAddUserSuccessDLg() : CFriendRequestDlg(IDD_ADD_USER_SUCCESS, 320, 160) {}

BOOL CAddUserSuccessDLg::OnInitDialog()
{
    CFriendRequestDlg::OnInitDialog();
    PlaceButtons(IDC_FRIEND_SEND_MESSAGE, IDC_FRIEND_OK);
    ::SetForegroundWindow(m_hWnd);
    return TRUE;
}

// Both buttons close the notice. The chat opens only if the user is a friend at the moment of the
// click, as the friendship may have ended while the notice stood open.
bool CAddUserSuccessDLg::OnButton(UINT nID)
{
    if (nID == IDC_FRIEND_SEND_MESSAGE && IsFriend(m_dwUserID))
        CInfoManageHelper::PopPrivateChatMessage(m_dwUserID);
    if (nID != IDC_FRIEND_SEND_MESSAGE && nID != IDC_FRIEND_OK)
        return false;
    Close();
    return true;
}

CAddUserByOtherDlg::CAddUserByOtherDlg() : CFriendRequestDlg(IDD_ADD_USER_BY_OTHER, 320, 160) {}

BOOL CAddUserByOtherDlg::OnInitDialog()
{
    CFriendRequestDlg::OnInitDialog();
    Place(IDC_FRIEND_REFUSE, 20, 114, 200, 18);
    // The check box offers to add the other user in return. For an existing friend it is hidden
    // and also unchecked, because OnButton looks only at the check mark and not at visibility.
    const bool bOffer = !IsFriend(m_dwUserID);
    Show(IDC_FRIEND_REFUSE, bOffer);
    SetChecked(IDC_FRIEND_REFUSE, bOffer);
    // IDC_FRIEND_GROUP is the second button here, while the add dialogs use the same id for their
    // group list.
    PlaceButtons(IDC_FRIEND_OK, IDC_FRIEND_GROUP);
    ::SetForegroundWindow(m_hWnd);
    return TRUE;
}

// With the box checked, OK leads on to the add dialog for the same user, with group 0 as the
// proposal. The other button, or OK without the check mark, just closes.
bool CAddUserByOtherDlg::OnButton(UINT nID)
{
    if (nID == IDC_FRIEND_OK && IsChecked(IDC_FRIEND_REFUSE))
        if (CAddUserDlgManager* pManager = CAddUserDlgManager::GetSingleton())
            pManager->PopAddUserDlg(m_dwUserID, m_name.c_str(), m_dwHeadNumber, 0);
    if (nID != IDC_FRIEND_OK && nID != IDC_FRIEND_GROUP)
        return false;
    Close();
    return true;
}

// -- the target's view of a request ---------------------------------------------------------

CVerifyInfoDlg::CVerifyInfoDlg() : CFriendRequestDlg(IDD_VERIFY_INFO, 400, 285) {}

// The requester's value is not among the parameters: m_wRequesterValue is a public member that
// must be set separately before the user answers, and stays 0 otherwise.
void CVerifyInfoDlg::SetVerifyInfo(uint32_t dwUserID, uint32_t dwHead, const std::string& name, const std::string& text,
                                   bool bAnswerAllowed)
{
    SetUserInfo(dwUserID, dwHead, name);
    m_text = text;
    m_bAnswerAllowed = bAnswerAllowed;
}

BOOL CVerifyInfoDlg::OnInitDialog()
{
    CFriendRequestDlg::OnInitDialog();
    Place(IDC_FRIEND_LABEL2, 20, 118, 80, 16);
    Place(IDC_FRIEND_VERIFY_TEXT, 20, 138, 360, 20);
    Place(IDC_FRIEND_ACCEPT_ADD, 20, 170, 300, 18);
    Place(IDC_FRIEND_ACCEPT, 20, 192, 300, 18);
    Place(IDC_FRIEND_REFUSE, 20, 214, 300, 18);
    Place(IDC_FRIEND_REFUSE_REASON, 40, 236, 200, 20);
    Place(IDC_FRIEND_REFUSE_LATER, 250, 238, 140, 18);
    LimitText(*this, IDC_FRIEND_REFUSE_REASON, kRemarkChars);
    SetText(IDC_FRIEND_VERIFY_TEXT, OemToWide(m_text.c_str(), m_text.size()));
    const bool bFriend = IsFriend(m_dwUserID);
    Show(IDC_FRIEND_ACCEPT_ADD, !bFriend);
    // One choice is always preselected, so OK has an answer from the start. A friend gets the
    // plain acceptance, since accepting and adding is hidden for him.
    SetChecked(bFriend ? IDC_FRIEND_ACCEPT : IDC_FRIEND_ACCEPT_ADD, true);
    // The refusal controls start hidden to agree with m_bRefusing being false; SetRefusing touches
    // them only when that state changes.
    Show(IDC_FRIEND_REFUSE_REASON, false);
    Show(IDC_FRIEND_REFUSE_LATER, false);
    PlaceButtons(IDC_FRIEND_OK, IDC_FRIEND_CANCEL);
    return TRUE;
}

// Switches between the short layout and the taller one with the refusal controls. The height goes
// from 285 to 316 and back, by REFUSING_GROWTH each way.
void CVerifyInfoDlg::SetRefusing(bool bRefusing)
{
    // The growth is relative, so a repeated click on the same choice must do nothing; otherwise a
    // second click on refuse would make the dialog 347 high.
    if (bRefusing == m_bRefusing)
        return;
    m_bRefusing = bRefusing;
    const int nGrowth = bRefusing ? REFUSING_GROWTH : -REFUSING_GROWTH;
    m_cy += nGrowth;
    SetWindowPos(nullptr, 0, 0, m_cx, m_cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The buttons were placed for the old height and have to be placed again after each resize.
    PlaceButtons(IDC_FRIEND_OK, IDC_FRIEND_CANCEL);
    // Each switch to refusing starts again from the hint, so a reason typed before changing to
    // acceptance and back is lost.
    if (bRefusing)
        SetText(IDC_FRIEND_REFUSE_REASON, kRefuseHint);
    Show(IDC_FRIEND_REFUSE_REASON, bRefusing);
    Show(IDC_FRIEND_REFUSE_LATER, bRefusing);
    Invalidate();
}

BOOL CVerifyInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_FRIEND_REFUSE_REASON)
        OnHintEdit(*this, IDC_FRIEND_REFUSE_REASON, HIWORD(wParam), kRefuseHint);
    return CFriendRequestDlg::OnCommand(wParam, lParam);
}

// The three choices adjust the layout but return false, leaving the click itself unhandled; OK and
// Cancel are dealt with completely here.
bool CVerifyInfoDlg::OnButton(UINT nID)
{
    switch (nID) {
    case IDC_FRIEND_REFUSE:
        SetRefusing(true);
        return false;
    case IDC_FRIEND_ACCEPT:
    case IDC_FRIEND_ACCEPT_ADD:
        SetRefusing(false);
        return false;
    case IDC_FRIEND_OK:
        Answer();
        return true;
    case IDC_FRIEND_CANCEL:
        Close();
        return true;
    default:
        return false;
    }
}

// Sends the answer for the checked choice and closes. It is reached from the OK button and from
// OnOK. Without a relation model it returns early and the dialog stays open.
void CVerifyInfoDlg::Answer()
{
    if (!Model())
        return;
    // The check mark alone is not enough, because this choice is hidden for a friend; visibility
    // is tested so that a hidden choice is never taken as the answer.
    if (IsChecked(IDC_FRIEND_ACCEPT_ADD) && ::IsWindowVisible(::GetDlgItem(m_hWnd, IDC_FRIEND_ACCEPT_ADD))) {
        // Nothing is sent in this branch: the acceptance goes out from the follow-up dialog after
        // a group is picked. That dialog keeps its own copy of the name, so it can outlive this
        // one.
        auto* pAdd = new CAddUserAccessAndAddDlg(m_dwUserID, m_dwHeadNumber, m_name, m_wRequesterValue);
        if (pAdd->Open())
            pAdd->ShowWindow(SW_SHOW);
    } else if (IsChecked(IDC_FRIEND_ACCEPT)) {
        SendRelationRecord(MakeVerifyAccept(m_dwUserID, m_wRequesterValue));
    } else if (IsChecked(IDC_FRIEND_REFUSE) && m_bAnswerAllowed) {
        const bool bRefuseLater = IsChecked(IDC_FRIEND_REFUSE_LATER);
        const std::string record = MakeRefusal(m_dwUserID, WithoutHint(GetText(IDC_FRIEND_REFUSE_REASON), kRefuseHint), bRefuseLater);
        if (bRefuseLater)
            CClientApplication::SetUserRequestTime(m_dwUserID);
        // If answering is not allowed, a refusal skips this branch and the dialog closes without a
        // record. The explicit size lets the record hold zero bytes.
        SendRelationRecord(record.data(), record.size());
    }
    Close();
}

CAddUserAccessAndAddDlg::CAddUserAccessAndAddDlg(uint32_t dwUserID, uint32_t dwHead, const std::string& name, uint16_t wRequesterValue)
    : CFriendRequestDlg(IDD_ADD_USER_ACCESS_AND_ADD, 300, 220), m_wRequesterValue(wRequesterValue)
{
    SetUserInfo(dwUserID, dwHead, name);
}

BOOL CAddUserAccessAndAddDlg::OnInitDialog()
{
    CFriendRequestDlg::OnInitDialog();
    Place(IDC_FRIEND_LABEL2, 20, 118, 60, 16);
    Place(IDC_FRIEND_GROUP, 90, 114, 180, CFreeComboBox::COMBO_HEIGHT);
    Place(IDC_FRIEND_LABEL3, 20, 148, 60, 16);
    Place(IDC_FRIEND_REMARK, 90, 144, 180, 20);
    LimitText(*this, IDC_FRIEND_REMARK, kRemarkChars);
    FillGroups(IDC_FRIEND_GROUP, IsAddTarget, m_wRequesterValue);
    PlaceButtons(IDC_FRIEND_OK, IDC_FRIEND_CANCEL);
    return TRUE;
}

// OK accepts the request and adds the requester in one record. Cancel closes without sending, so
// the request is then left unanswered by this dialog too.
bool CAddUserAccessAndAddDlg::OnButton(UINT nID)
{
    if (nID == IDC_FRIEND_OK) {
        uint16_t wGroupID = 0;
        GetSelectedGroup(IDC_FRIEND_GROUP, wGroupID);
        SendRelationRecord(MakeAcceptAndAdd(m_dwUserID, wGroupID, m_wRequesterValue, GetText(IDC_FRIEND_REMARK), m_name.c_str(),
                                            m_dwHeadNumber));
    }
    if (nID != IDC_FRIEND_OK && nID != IDC_FRIEND_CANCEL)
        return false;
    Close();
    return true;
}

// -- the requester's answers -------------------------------------------------------------

CAddUserVerifyRefuseDlg::CAddUserVerifyRefuseDlg() : CFriendRequestDlg(IDD_ADD_USER_VERIFY_REFUSE, 300, 193) {}

// The reason is kept in its byte form next to the name; OnInitDialog converts both to wide text
// for display.
void CAddUserVerifyRefuseDlg::SetRefuseInfo(const std::string& name, const std::string& reason, uint32_t dwUserID, uint32_t dwHead)
{
    SetUserInfo(dwUserID, dwHead, name);
    m_reason = reason;
}

BOOL CAddUserVerifyRefuseDlg::OnInitDialog()
{
    CFriendRequestDlg::OnInitDialog();
    Place(IDC_FRIEND_LABEL2, 20, 112, 80, 16);
    Place(IDC_FRIEND_REASON_SHOWN, 20, 130, 260, 20);
    SetText(IDC_FRIEND_REASON_SHOWN, OemToWide(m_reason.c_str(), m_reason.size()));
    PlaceButton(IDC_FRIEND_OK);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}

bool CAddUserVerifyRefuseDlg::OnButton(UINT nID)
{
    if (nID != IDC_FRIEND_OK)
        return false;
    Close();
    return true;
}

CAddUserVerifySuccessDlg::CAddUserVerifySuccessDlg() : CFriendRequestDlg(IDD_ADD_USER_VERIFY_SUCCESS, 300, 183) {}

// Hides the base version for callers that hold this type, with another parameter order and the
// result added. The base call is qualified to reach the hidden one.
void CAddUserVerifySuccessDlg::SetUserInfo(const std::string& name, uint8_t byResult, uint32_t dwUserID, uint32_t dwHead)
{
    CFriendRequestDlg::SetUserInfo(dwUserID, dwHead, name);
    m_byResult = byResult;
}

BOOL CAddUserVerifySuccessDlg::OnInitDialog()
{
    CFriendRequestDlg::OnInitDialog();
    Place(IDC_FRIEND_ACCEPT, 20, 38, 260, 16);
    // Result 1 means the other side also added the user as a friend; any other value shows only
    // that the verification passed.
    SetText(IDC_FRIEND_ACCEPT, m_byResult == 1 ? L"对方已通过您的验证，并加您为好友" : L"对方已通过您的验证");
    Place(IDC_FRIEND_LABEL3, 20, 118, 50, 16);
    Place(IDC_FRIEND_REMARK, 80, 114, 200, 20);
    LimitText(*this, IDC_FRIEND_REMARK, kRemarkChars);
    PlaceButtons(IDC_FRIEND_SEND_MESSAGE2, IDOK);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}

// Saves the remark and closes; if the user is unknown to the model, it only closes. The model is
// changed first, then the record is filled from it, and the tree is refreshed last so that it
// reads the new name.
void CAddUserVerifySuccessDlg::OnOK()
{
    CRelationManager* pRelation = Model();
    CIMUser* pUser = pRelation ? pRelation->GetUser(m_dwUserID) : nullptr;
    if (pUser) {
        const std::string remark = appWideToAnsi(GetText(IDC_FRIEND_REMARK), CP_OEMCP);
        CopyOemText(pUser->m_remarkName, remark.c_str());
        stUserRemarkInfoRelationUserCmd cmd;
        cmd.dwUserID = m_dwUserID;
        memcpy(cmd.szRemarkName, pUser->m_remarkName, sizeof(cmd.szRemarkName));
        // The record carries all remark fields together, so phone, mail and other text are copied
        // from the model along with the new name.
        memcpy(cmd.szRemarkPhone, pUser->m_remarkPhone, sizeof(cmd.szRemarkPhone));
        memcpy(cmd.szRemarkMail, pUser->m_remarkMail, sizeof(cmd.szRemarkMail));
        memcpy(cmd.szRemarkOther, pUser->m_remarkOther, sizeof(cmd.szRemarkOther));
        SendRelationRecord(cmd);
        if (CRichFriendTree* pTree = GetFriendTree())
            pTree->UpdateUserName(m_dwUserID);
    }
    Close();
}

// Only the message button is handled here; IDOK is left to OnOK. Sending a message also goes
// through OnOK, so a typed remark is saved either way.
bool CAddUserVerifySuccessDlg::OnButton(UINT nID)
{
    if (nID != IDC_FRIEND_SEND_MESSAGE2)
        return false;
    if (IsFriend(m_dwUserID))
        CInfoManageHelper::PopPrivateChatMessage(m_dwUserID);
    OnOK();
    return true;
}

// -- a friend added someone -----------------------------------------------------------------

CBuddyAddBuddyDlg::CBuddyAddBuddyDlg() : CFriendDialogBase(IDD_BUDDY_ADD_BUDDY, 345, 192, kCaption, ExitButton | MinimizeButton) {}

void CBuddyAddBuddyDlg::SetBuddyInfo(uint32_t dwAddedID, uint32_t dwFriendID)
{
    m_dwAddedID = dwAddedID;
    m_dwFriendID = dwFriendID;
}

BOOL CBuddyAddBuddyDlg::OnInitDialog()
{
    CFriendDialogBase::OnInitDialog();
    wchar_t szText[128];
    // The longest result is 31 characters: 11 of fixed text and two ids of up to 10 digits, well
    // within the 128 of the buffer.
    swprintf(szText, 128, L"您的好友%u添加用户%u为好友", m_dwFriendID, m_dwAddedID);
    Place(IDC_FRIEND_ACCEPT, 20, 50, 305, 16);
    SetText(IDC_FRIEND_ACCEPT, szText);
    Place(IDC_FRIEND_QUESTION, 20, 80, 305, 16);
    const bool bFriend = IsFriend(m_dwAddedID);
    if (bFriend) {
        SetText(IDC_FRIEND_QUESTION, L"");
    } else {
        swprintf(szText, 128, L"您是否要添加%u为好友?", m_dwAddedID);
        SetText(IDC_FRIEND_QUESTION, szText);
    }
    // For an existing friend there is nothing to ask, so the question is emptied and OK is hidden,
    // leaving a pure notice.
    Show(IDOK, !bFriend);
    PlaceButtons(IDOK, IDCANCEL);
    return TRUE;
}

void CBuddyAddBuddyDlg::OnOK()
{
    // Checked again although OnInitDialog hid OK for friends: the dialog is modeless, and the user
    // may have been added while it was open. Both refusals here leave the dialog open.
    if (IsFriend(m_dwAddedID)) {
        Notice(this, L"对方已经是您的好友，不需要再添加。");
        return;
    }
    CMainCharacter* pMain = CMainCharacter::GetSingleton();
    // The friend may have added this very user, whose own id is then the one offered. Without a
    // main character the comparison is skipped.
    if (pMain && pMain->m_id == m_dwAddedID) {
        Notice(this, L"不能添加自己为好友。");
        return;
    }
    stAddRequestRelationUserCmd cmd;
    cmd.dwUserID = m_dwAddedID;
    SendRelationRecord(cmd);
    Close();
}
