/*
 * Carries a flock's handover from picking the member to showing the outcome. Open brings an
 * existing transfer dialog forward or requests the member data, whose arrival runs MembersCame;
 * that creates the dialog and enters it in s_open, the list through which Find keeps one per
 * flock. OnDispose checks the picked member and runs the modal confirmation, which sends the
 * request. The offer and outcome boxes are separate modeless windows that must be created before
 * SetInfomation, because it writes into their text control. Box texts are built from pieces, and a
 * clicked link's id decides whether the flock or the user opens.
 */
#include "IM/Flock/Notices/FlockDisposeDlgs.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "IM/Flock/Notices/FlockNoticeOpeners.h"
#include "IM/Flock/Settings/FlockSetPageDlg.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Managers/WindowLifeManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/Flock.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/Log.h"

#include <algorithm>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const wchar_t kTitle[] = L"转让群";
const wchar_t kNotToSelf[] = L"不能转让给您自己！";
const wchar_t kNotOnline[] = L"该成员不在线！";
const CRect kListRect(17, 42, 478, 362);
const COLORREF kBorder = RGB(200, 233, 242);
const int kCancelRight = 20;
// Measured with two button widths in LayOut, so the gap between the buttons is 30 - 20 = 10
// pixels.
const int kDisposeRight = 30;
const int kButtonsBottom = 10;
const int kBoxNotice = 4;
const UINT kIconQuestion = IDI_FLOCK_QUESTION;
const UINT kIconNotice = IDI_FLOCK_NOTICE;
// The text of the three boxes, beside the icon.
const CRect kTextRect(60, 59, 320, 74);
const int kUserInfoMode = 1;

using im_context::MyID;

std::wstring Number(uint32_t dwValue)
{
    return std::to_wstring(dwValue);
}
} // namespace

// -- the transfer dialog ----------------------------------------------------------------------------

std::vector<CFlockDisposeDlg*> CFlockDisposeDlg::s_open;

BEGIN_MESSAGE_MAP(CFlockDisposeDlg, CSkinDialog)
    ON_WM_SIZE()
    ON_MESSAGE(WM_DISPOSE_DONE, OnDisposeDone)
END_MESSAGE_MAP()

CFlockDisposeDlg::CFlockDisposeDlg() : CSkinDialog(IDD, nullptr, ExitButton)
{
}

CFlockDisposeDlg::~CFlockDisposeDlg()
{
    // Close has normally removed the entry already, and then this changes nothing; it covers an
    // object that ends without passing through Close, so that s_open keeps no pointer to it.
    s_open.erase(std::remove(s_open.begin(), s_open.end(), this), s_open.end());
}

CFlockDisposeDlg* CFlockDisposeDlg::Find(uint32_t dwFlockID)
{
    for (CFlockDisposeDlg* pDlg : s_open)
        if (pDlg->m_dwFlockID == dwFlockID)
            return pDlg;
    return nullptr;
}

bool CFlockDisposeDlg::FindAndShow(uint32_t dwFlockID)
{
    CFlockDisposeDlg* pDlg = Find(dwFlockID);
    // An entry without a window counts as not open, so Open goes on to request the member data.
    if (!pDlg || !pDlg->GetSafeHwnd())
        return false;
    pDlg->ShowWindow(SW_SHOW);
    pDlg->BringWindowToTop();
    pDlg->CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    return true;
}

void CFlockDisposeDlg::RequestDispose(uint32_t dwFlockID)
{
    // The dialog is not made here: MembersCame is handed over as the callback and does that.
    // Without a helper nothing happens.
    if (CFlockCmdHelper* pHelper = CFlockCmdHelper::GetSingleton())
        pHelper->RequestFlockMembers(dwFlockID, MembersCame);
}

void CFlockDisposeDlg::Open(uint32_t dwFlockID)
{
    if (!FindAndShow(dwFlockID))
        RequestDispose(dwFlockID);
}

void CFlockDisposeDlg::MembersCame(uint32_t dwFlockID, uint32_t)
{
    // A second reply finds the dialog of the first.
    if (FindAndShow(dwFlockID))
        return;
    CFlockDisposeDlg* pDlg = new CFlockDisposeDlg;
    pDlg->m_dwFlockID = dwFlockID;
    pDlg->m_list.m_dwFlockID = dwFlockID;
    if (!pDlg->Create(IDD, CWnd::FromHandle(::GetDesktopWindow()))) {
        delete pDlg;
        return;
    }
    // The list window is made in OnInitDialog, which runs inside Create, so the rows can only be
    // added after Create has succeeded.
    pDlg->m_list.InternalAddFlockUser();
    pDlg->m_list.Invalidate();
    pDlg->ShowWindow(SW_SHOW);
    // From here on Find returns this dialog, and a further Open for the flock brings it forward
    // instead of asking again.
    s_open.push_back(pDlg);
    if (CWindowLifeManager* pLives = CWindowLifeManager::GetSingleton())
        pLives->AddWindow(dwFlockID, pDlg->GetSafeHwnd());
}

BOOL CFlockDisposeDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    CFlockSetPageDlg::CreatePushButton(m_btnDispose, this, IDC_FLOCK_DISPOSE_BUTTON, kTitle);
    CFlockSetPageDlg::CreatePushButton(m_btnCancel, this, IDC_FLOCK_DISPOSE_CANCEL, L"取消");
    m_list.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, kListRect, this, IDC_FLOCK_DISPOSE_LIST);
    m_list.InitColumns();
    m_list.m_nRowHeight = ROW_HEIGHT;
    SetCaptionText(kTitle);
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    // Called directly as well, since SetWindowPos brings no WM_SIZE when the dialog already has
    // this size.
    LayOut();
    return TRUE;
}

void CFlockDisposeDlg::LayOut()
{
    // WM_SIZE can arrive while the dialog is being created, before OnInitDialog has made the
    // buttons.
    if (!m_btnCancel.GetSafeHwnd())
        return;
    CRect rcClient, rcButton;
    GetClientRect(&rcClient);
    m_btnCancel.GetWindowRect(&rcButton);
    const int cx = rcButton.Width(), cy = rcButton.Height();
    const int y = rcClient.Height() - kButtonsBottom - cy;
    m_btnCancel.MoveWindow(rcClient.Width() - kCancelRight - cx, y, cx, cy);
    // Both buttons take the size of the cancel button. With a client width of 495 and buttons 70
    // wide, cancel starts at 495 - 20 - 70 = 405 and this one at 495 - 30 - 140 = 325, ending at
    // 395.
    m_btnDispose.MoveWindow(rcClient.Width() - kDisposeRight - 2 * cx, y, cx, cy);
}

void CFlockDisposeDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    LayOut();
}

BOOL CFlockDisposeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_FLOCK_DISPOSE_BUTTON: OnDispose(); return TRUE;
    case IDC_FLOCK_DISPOSE_CANCEL:
    case IDC_CLOSE_BUTTON: Close(); return TRUE;
    // Enter and Escape come through here as IDOK and IDCANCEL: the base leads them to OnOK, which
    // is empty so that Enter cannot close the dialog, and to OnCancel, which calls Close.
    default: return CSkinDialog::OnCommand(wParam, lParam);
    }
}

void CFlockDisposeDlg::OnDispose()
{
    const uint32_t dwUserID = m_list.GetSelectedUser();
    // User id 0 means that no row is selected. The flag stops a second confirmation while the
    // first is still running its modal loop.
    if (m_bConfirming || !dwUserID)
        return;
    CFlock* pFlock = CFlockCmdHelper::FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    // The member is looked up in the model again, because the list holds only what was there when
    // it was filled; both the member and his user record are needed for the state below.
    const stFlockUser* pMember = pFlock->GetMember(dwUserID);
    if (!WY_CHECK(pMember && pMember->pUser, "pUser"))
        return;
    // Tested before the state, so picking oneself gives this message whatever one's own state is.
    if (dwUserID == MyID()) {
        SysMsgBox(kNotToSelf, this, kBoxNotice, kCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    const uint16_t wState = pMember->pUser->m_state;
    // An invisible member is refused with the same text as an offline one.
    if (wState == IMSTATE_OFFLINE || wState == IMSTATE_INVISIBLE) {
        SysMsgBox(kNotOnline, this, kBoxNotice, kCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    // Set before DoModal, whose loop goes on dispatching messages, and cleared once it returns,
    // whichever button ended it.
    m_bConfirming = true;
    CFlockDisposeConfirm confirm(m_dwFlockID, dwUserID, this);
    const INT_PTR nResult = confirm.DoModal();
    m_bConfirming = false;
    // Posted rather than closed here: Close ends in "delete this", and this handler and the button
    // click that led to it are still on the call stack. The posted message is handled after they
    // have returned.
    if (nResult == IDOK)
        PostMessage(WM_DISPOSE_DONE);
}

LRESULT CFlockDisposeDlg::OnDisposeDone(WPARAM, LPARAM)
{
    Close();
    return 0;
}

void CFlockDisposeDlg::Close()
{
    // Taken out first, so that Find no longer returns the dialog while its window is being
    // destroyed.
    s_open.erase(std::remove(s_open.begin(), s_open.end(), this), s_open.end());
    // Leads to PostNcDestroy, which deletes the object; no member may be touched after this call.
    DestroyWindow();
}

void CFlockDisposeDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    // The dialog was made with new in MembersCame and owns itself, so this has to be the last
    // statement.
    delete this;
}

void CFlockDisposeDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    for (CFreeUIButton* pButton : {&m_btnDispose, &m_btnCancel})
        CFlockSetPageDlg::LoadPushButtonStates(*pButton);
}

void CFlockDisposeDlg::OnDrawClient()
{
    CSkinDialog::OnDrawClient();
    CRect rcBorder = kListRect;
    // The border lies one pixel outside the list, where the child window does not cover it: (17,
    // 42, 478, 362) becomes (16, 41, 479, 363).
    rcBorder.InflateRect(1, 1);
    const COLORREF crBorder = CFreeUIHelper::ColorizeColor(kBorder);
    m_MemDC.Draw3dRect(&rcBorder, crBorder, crBorder);
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    for (CFreeUIButton* pButton : {&m_btnDispose, &m_btnCancel})
        if (pButton->GetSafeHwnd())
            pButton->SetBackBitmap(hFrame);
}

// -- what the three boxes share ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFlockDisposeNoticeDlg, CFlockNoticeBaseDlg)
    ON_MESSAGE(WM_FREEUI_LINKCLICKED, OnLinkClick)
END_MESSAGE_MAP()

CFlockDisposeNoticeDlg::CFlockDisposeNoticeDlg(UINT nIDTemplate, CWnd* pParent, int nFlockLink)
    : CFlockNoticeBaseDlg(nIDTemplate, pParent), m_nFlockLink(nFlockLink)
{
}

CFlockDisposeNoticeDlg::~CFlockDisposeNoticeDlg() = default;

void CFlockDisposeNoticeDlg::DoDataExchange(CDataExchange* pDX)
{
    CFlockNoticeBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FLOCK_DISPOSE_TEXT, m_stcText);
}

void CFlockDisposeNoticeDlg::PlaceNotice(int cx, int cy, bool bTwoButtons, UINT nIconID)
{
    SetIcon(nIconID);
    PlaceWindow(cx, cy, bTwoButtons);
    // The text's width follows the box, leaving 5 pixels at the right: a box 330 wide gives 330 -
    // 60 - 5 = 265.
    m_stcText.MoveWindow(kTextRect.left, kTextRect.top, cx - kTextRect.left - 5, kTextRect.Height());
    BringWindowToTop();
    SetForegroundWindow();
}

// Joins the pieces into one text first, then marks links by their character offsets in it. In the
// confirmation with flock 12345 and user 678, the first piece has 6 characters, so the flock link
// starts at 6 with length 5; after 5 more plain characters the user link starts at 16 with length
// 3.
void CFlockDisposeNoticeDlg::WriteText(const std::vector<stPiece>& pieces)
{
    std::wstring text;
    for (const stPiece& piece : pieces)
        text += piece.text;
    m_stcText.SetLinkText(text.c_str());
    int nStart = 0;
    for (const stPiece& piece : pieces) {
        if (piece.nLink)
            m_stcText.SetLinkItem(nStart, piece.nLink, static_cast<int>(piece.text.size()));
        // Plain pieces move the offset too, or the links after them would start too early.
        nStart += static_cast<int>(piece.text.size());
    }
    m_stcText.Invalidate(FALSE);
}

void CFlockDisposeNoticeDlg::OnDrawClient()
{
    m_stcText.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CFlockNoticeBaseDlg::OnDrawClient();
}

LRESULT CFlockDisposeNoticeDlg::OnLinkClick(WPARAM, LPARAM lParam)
{
    // The flock's link id differs by box: 1 in the confirmation and the outcome, 2 in the offer,
    // where the user is named first. It must match the nLink values given to WriteText.
    if (lParam == m_nFlockLink) {
        OpenFlockSetting(m_dwFlockID);
        return 0;
    }
    if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
        pInfo->PopSeeInforDlgByID(m_dwUserID, kUserInfoMode);
    return 0;
}

// -- the confirmation -------------------------------------------------------------------------------

CFlockDisposeConfirm::CFlockDisposeConfirm(uint32_t dwFlockID, uint32_t dwUserID, CWnd* pParent)
    : CFlockDisposeNoticeDlg(IDD, pParent, 1)
{
    // Both ids are set before DoModal, because OnInitDialog already writes them into the text.
    m_dwFlockID = dwFlockID;
    m_dwUserID = dwUserID;
}

CFlockDisposeConfirm::~CFlockDisposeConfirm() = default;

BOOL CFlockDisposeConfirm::OnInitDialog()
{
    CFlockDisposeNoticeDlg::OnInitDialog();
    PlaceNotice(WIDTH, HEIGHT, true, kIconQuestion);
    WriteText({{L"您确定要把群", 0}, {Number(m_dwFlockID), 1}, {L"转让给用户", 0}, {Number(m_dwUserID), 2}, {L"吗？", 0}});
    return TRUE;
}

void CFlockDisposeConfirm::OnOK()
{
    stDisposeFlockGroupUserCmd request;
    request.dwFlockID = m_dwFlockID;
    request.dwUserID = m_dwUserID;
    CFlockSetPageDlg::Send(request, sizeof(request));
    // Ends without waiting for the server's reply. IDOK makes OnDispose close the transfer dialog;
    // the outcome is shown separately by ShowFlockDisposeResult.
    EndDialog(IDOK);
}

// -- the offer --------------------------------------------------------------------------------------

CFlockDisposeAccRej::CFlockDisposeAccRej() : CFlockDisposeNoticeDlg(IDD, nullptr, 2)
{
}

CFlockDisposeAccRej::~CFlockDisposeAccRej() = default;

BOOL CFlockDisposeAccRej::OnInitDialog()
{
    CFlockDisposeNoticeDlg::OnInitDialog();
    PlaceNotice(WIDTH, HEIGHT, true, kIconQuestion);
    return TRUE;
}

void CFlockDisposeAccRej::SetInfomation(uint32_t dwFlockID, uint32_t dwUserID, uint8_t byAnswer)
{
    // Governs only the refusal: with 0, OnCancel just closes the box, while OnOK can still send an
    // acceptance.
    m_bAnswerRefusal = byAnswer != 0;
    m_dwFlockID = dwFlockID;
    m_dwUserID = dwUserID;
    WriteText({{L"用户", 0}, {Number(dwUserID), 1}, {L"希望把群", 0}, {Number(dwFlockID), 2}, {L"转让给您.", 0}});
}

void CFlockDisposeAccRej::OnOK()
{
    // Pressed again after the flock became mine: nothing more to answer.
    const CFlock* pFlock = CFlockCmdHelper::FindFlock(m_dwFlockID);
    // A flock or creator not found in the model does not count as already owned, so the acceptance
    // is still sent.
    const CIMUser* pCreator = pFlock ? pFlock->GetCreator() : nullptr;
    if (pCreator && pCreator->m_id == MyID()) {
        DestroyWindow();
        return;
    }
    SendAnswer(ANSWER_ACCEPT);
}

void CFlockDisposeAccRej::OnCancel()
{
    // The answer goes out before DestroyWindow, after which the object, with the ids it holds, is
    // gone.
    if (m_bAnswerRefusal)
        SendAnswer(ANSWER_REFUSE);
    DestroyWindow();
}

void CFlockDisposeAccRej::SendAnswer(uint8_t byAnswer)
{
    stDisposeFlockAnswerGroupUserCmd answer;
    // The answer carries only the flock and the choice; the offering user's id serves the text and
    // its link.
    answer.dwFlockID = m_dwFlockID;
    answer.byAnswer = byAnswer;
    CFlockSetPageDlg::Send(answer, sizeof(answer));
}

// -- the outcome ------------------------------------------------------------------------------------

CFlockDisposeResultDlg::CFlockDisposeResultDlg() : CFlockDisposeNoticeDlg(IDD, nullptr, 1)
{
}

CFlockDisposeResultDlg::~CFlockDisposeResultDlg() = default;

BOOL CFlockDisposeResultDlg::OnInitDialog()
{
    CFlockDisposeNoticeDlg::OnInitDialog();
    PlaceNotice(WIDTH, HEIGHT, false, kIconNotice);
    return TRUE;
}

void CFlockDisposeResultDlg::SetInfomation(uint32_t dwFlockID, uint32_t dwUserID, uint8_t byResult)
{
    m_dwFlockID = dwFlockID;
    m_dwUserID = dwUserID;
    const std::wstring flock = Number(dwFlockID), user = Number(dwUserID);
    switch (byResult) {
    case RESULT_DONE:
        WriteText({{L"您已经成功将群", 0}, {flock, 1}, {L"转让给用户", 0}, {user, 2}, {L"。", 0}});
        break;
    // This text names no flock, so its only link is the user's, with id 2.
    case RESULT_LIMIT: WriteText({{L"用户", 0}, {user, 2}, {L"的群数量已达上限。", 0}}); break;
    // The transfer failed; the server does not say why.
    case RESULT_FAILED:
        WriteText({{L"群", 0}, {flock, 1}, {L"转让给用户", 0}, {user, 2}, {L"失败。", 0}});
        break;
    // Any other result leaves the text as it was.
    default: break;
    }
}

// -- the system messages' openers ----------------------------------------------------------------------

void ShowFlockDisposeAnswer(uint32_t dwFlockID, uint32_t dwUserID, bool bMayAnswer)
{
    // The dialog deletes itself once its window is gone.
    auto* pDlg = new CFlockDisposeAccRej;
    if (!pDlg->Create(CFlockDisposeAccRej::IDD, CWnd::FromHandle(::GetDesktopWindow())))
        return;
    pDlg->ShowWindow(SW_SHOWNORMAL);
    // Follows Create, which binds the text control that SetInfomation fills. A true bMayAnswer
    // becomes 1, so refusing is reported to the server; false becomes 0 and refusing stays local.
    pDlg->SetInfomation(dwFlockID, dwUserID, bMayAnswer ? 1 : 0);
}

void ShowFlockDisposeResult(uint32_t dwFlockID, uint32_t dwUserID, int nResult)
{
    // No open box is looked for, so each call makes a new one, even for the same flock.
    auto* pDlg = new CFlockDisposeResultDlg;
    if (!pDlg->Create(CFlockDisposeResultDlg::IDD, CWnd::FromHandle(::GetDesktopWindow())))
        return;
    pDlg->ShowWindow(SW_SHOWNORMAL);
    pDlg->SetCaptionText(kCaption);
    pDlg->SetInfomation(dwFlockID, dwUserID, static_cast<uint8_t>(nResult));
}
