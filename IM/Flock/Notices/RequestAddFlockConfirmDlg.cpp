/*
 * Shows a request to join a flock and sends the manager's decision to the server. Show creates the
 * window and only then calls SetInfomation, which decodes the message into the text view and
 * resets the radio buttons. These switch the box between a low form and a higher one with a reason
 * field, both laid out by ShowReason. OnOK reads the radio buttons, sends an answer if one is
 * allowed and destroys the window, after which the object deletes itself.
 */
#include "IM/Flock/Notices/RequestAddFlockConfirmDlg.h"

#include "IM/Flock/Notices/FlockNoticeOpeners.h"
#include "IM/Flock/Notices/FlockSysMsgText.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Protocol/FlockJoinCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "WySystem/StringConv.h"

#include <cwchar>

IMPLEMENT_DYNAMIC(CRequestAddFlockConfirmDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CRequestAddFlockConfirmDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_JOIN_ACCEPT, OnAccept)
    ON_BN_CLICKED(IDC_JOIN_REFUSE, OnRefuse)
END_MESSAGE_MAP()

namespace {
const CRect kViewRect(10, 38, 10 + 323, 38 + 104);
const int kIndentTwips = 100;
const int kTextBytes = 32;
const int kCancelRight = 313;
const int kButtonGap = 13;

bool ReadText(CRecordReader& in, std::string& out)
{
    std::string text;
    // The count may not exceed what is left in the payload, so a wrong length fails here and does
    // not read past the end.
    if (!in.ReadCountedText<uint32_t>(text, in.Remaining()))
        return false;
    appCutAnsi(text, kTextBytes, CP_OEMCP);
    out = text;
    return true;
}

std::wstring Wide(const std::string& text)
{
    return appAnsiToWide(text, CP_OEMCP);
}

std::wstring NameAndID(const std::string& name, uint32_t dwID)
{
    // The longest id gives "(4294967295)", 12 characters and the terminator, so 16 is enough.
    wchar_t szID[16];
    swprintf(szID, 16, L"(%u)", dwID);
    return Wide(name) + szID;
}

using im_context::MyID;
} // namespace

bool ReadFlockJoinRequest(const CSystemMessageManager::SystemMessage& msg, stFlockJoinRequest& request)
{
    CRecordReader in(msg.payload.data(), msg.payload.size());
    // Decoded into a local first, so the caller's request changes only when all five fields were
    // read.
    stFlockJoinRequest read;
    if (!in.Read(read.dwFlockID) || !in.Read(read.dwTime) || !ReadText(in, read.text) || !ReadText(in, read.userName) ||
        !ReadText(in, read.flockName))
        return in.Reject("flock join request");
    request = read;
    return true;
}

CRequestAddFlockConfirmDlg::CRequestAddFlockConfirmDlg() : CSkinDialog(IDD_REQUEST_ADD_FLOCK_CONFIRM, nullptr, ExitButton) {}

CRequestAddFlockConfirmDlg::~CRequestAddFlockConfirmDlg() = default;

CRequestAddFlockConfirmDlg* CRequestAddFlockConfirmDlg::Show(const CSystemMessageManager::SystemMessage& msg, bool bLive)
{
    // The dialog deletes itself with its window, also when making it fails
    // half-way.
    auto* pDlg = new CRequestAddFlockConfirmDlg;
    if (!pDlg->Create(IDD_REQUEST_ADD_FLOCK_CONFIRM, CWnd::GetDesktopWindow()))
        return nullptr;
    // Has to follow Create, because the view and the controls it fills are set up during
    // OnInitDialog.
    pDlg->SetInfomation(msg, bLive);
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

void CRequestAddFlockConfirmDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_JOIN_ACCEPT, m_rdoAccept);
    DDX_Control(pDX, IDC_JOIN_REFUSE, m_rdoRefuse);
    DDX_Control(pDX, IDC_JOIN_REASON_LABEL, m_stcReason);
    DDX_Control(pDX, IDC_JOIN_REASON, m_edtReason);
}

BOOL CRequestAddFlockConfirmDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"Vorna提示");
    m_edtReason.UseDefaultImages();
    m_rdoAccept.UseDefaultImages();
    m_rdoRefuse.UseDefaultImages();
    m_rdoAccept.MoveWindow(20, 152, 60, 16);
    m_rdoRefuse.MoveWindow(90, 152, 60, 16);
    m_stcReason.MoveWindow(20, 180, 80, 15);
    m_edtReason.MoveWindow(104, 176, 216, 22);
    m_edtReason.SetLimitChars(REASON_CHARS);
    m_pView = MakeNoticeTextView();
    m_pView->Create(this, kViewRect, IDC_JOIN_VIEW);
    // Gives the window its size and places the buttons, so it must come before the centring.
    ShowReason(false);
    CenterWindow(CWnd::GetDesktopWindow());
    return TRUE;
}

void CRequestAddFlockConfirmDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // The skin may be loaded before DoDataExchange has attached the buttons; there is nothing to
    // dress until then.
    if (!m_btnOK.GetSafeHwnd())
        return;
    LoadPushButtonImages(m_btnOK);
    LoadPushButtonImages(m_btnCancel);
}

void CRequestAddFlockConfirmDlg::OnDrawClient()
{
    // The radio buttons take the frame's colour where they stand.
    if (PlainFrame() && m_rdoAccept.m_hWnd) {
        m_rdoAccept.m_crBack = PlainFrameColourUnder(m_rdoAccept);
        m_rdoRefuse.m_crBack = PlainFrameColourUnder(m_rdoRefuse);
    }
    m_stcReason.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CSkinDialog::OnDrawClient();
}

void CRequestAddFlockConfirmDlg::SetInfomation(const CSystemMessageManager::SystemMessage& msg, bool bLive)
{
    m_bLive = bLive;
    m_dwRequesterID = msg.sourceId;
    stFlockJoinRequest request;
    // With a broken payload the window still opens, but its view is not filled and OnOK sends
    // nothing.
    m_bFilled = ReadFlockJoinRequest(msg, request);
    m_dwFlockID = request.dwFlockID;
    if (m_pView && m_bFilled) {
        m_pView->Begin(kIndentTwips);
        // The links capture only the dialog and read the ids from its members when clicked, so the
        // members must keep the values shown.
        m_pView->AddLink(NameAndID(request.userName, m_dwRequesterID), [this] { OpenRequester(); });
        m_pView->AddText(L"申请加入群", RGB(0, 0, 0));
        m_pView->AddLink(NameAndID(request.flockName, m_dwFlockID), [this] { OpenFlock(); });
        m_pView->AddText(L"。\r\n\r\n", RGB(0, 0, 0));
        m_pView->AddText(L"附加信息：(" + GetTimeString(request.dwTime) + L")\r\n", RGB(0, 0, 0));
        m_pView->AddText(Wide(request.text), RGB(0, 0, 0));
        m_pView->End();
    }
    m_rdoAccept.SetCheck(BST_CHECKED);
    m_rdoRefuse.SetCheck(BST_UNCHECKED);
    m_edtReason.SetWindowText(L"");
    // Brings the height and the reason field in line with the radio buttons just reset, as the
    // window may have been left in its higher form. The centring after it depends on the final
    // size.
    ShowReason(false);
    CenterWindow(CWnd::GetDesktopWindow());
    SetForegroundWindow();
}

void CRequestAddFlockConfirmDlg::OpenRequester()
{
    if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
        pInfo->PopSeeInforDlgByID(m_dwRequesterID, 1);
}

void CRequestAddFlockConfirmDlg::OpenFlock()
{
    OpenFlockSetting(m_dwFlockID);
}

void CRequestAddFlockConfirmDlg::ShowReason(bool bShow)
{
    const int nShow = bShow ? SW_SHOW : SW_HIDE;
    m_stcReason.ShowWindow(nShow);
    m_edtReason.ShowWindow(nShow);
    SetWindowPos(nullptr, 0, 0, WIDTH, bShow ? REFUSE_HEIGHT : HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The buttons are placed from the client height, so this has to follow the resize.
    PlaceButtons();
}

void CRequestAddFlockConfirmDlg::PlaceButtons()
{
    CRect rcClient, rcButton;
    GetClientRect(&rcClient);
    m_btnOK.GetWindowRect(&rcButton);
    // Centres the buttons in the bottom margin strip: a client height of 240, a margin of 40 and
    // buttons 24 high give 240 - 24 - 8 = 208.
    const int nY = rcClient.Height() - rcButton.Height() - (m_nBottomMargin - rcButton.Height()) / 2;
    // Counted back from a fixed right edge: with buttons 70 wide, Cancel starts at 313 - 70 = 243
    // and OK at 243 - 13 - 70 = 160.
    const int nCancelX = kCancelRight - rcButton.Width();
    m_btnCancel.MoveWindow(nCancelX, nY, rcButton.Width(), rcButton.Height());
    m_btnOK.MoveWindow(nCancelX - kButtonGap - rcButton.Width(), nY, rcButton.Width(), rcButton.Height());
    Invalidate(FALSE);
}

void CRequestAddFlockConfirmDlg::OnAccept()
{
    ShowReason(false);
}

void CRequestAddFlockConfirmDlg::OnRefuse()
{
    ShowReason(true);
}

// Judged when OK is pressed and not when the request came, so a role lost or a flock left in
// between counts. A requester who is already a member, perhaps let in by another manager, needs no
// acceptance.
bool CRequestAddFlockConfirmDlg::MayAccept() const
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    const CFlock* pFlock = pRelations ? pRelations->GetFlock(m_dwFlockID) : nullptr;
    if (!pFlock || pFlock->GetMember(m_dwRequesterID))
        return false;
    return pFlock->IsAdmin(MyID()) || pFlock->IsCreator(MyID());
}

void CRequestAddFlockConfirmDlg::SendAnswer(uint8_t byDecision, const std::wstring& reason)
{
    stJoinAnswerGroupUserCmd cmd;
    cmd.dwFlockID = m_dwFlockID;
    cmd.dwUserID = m_dwRequesterID;
    cmd.byDecision = byDecision;
    // The reason goes into a fixed-size field in the OEM code page, so the field's size is passed
    // as the limit.
    appFillAnsiField(cmd.szReason, sizeof(cmd.szReason), reason, CP_OEMCP);
    im_context::SendToServer(&cmd, sizeof(cmd));
}

void CRequestAddFlockConfirmDlg::OnOK()
{
    // Acceptance does not ask for a live message, because MayAccept checks the present state of
    // the flock. A refusal has no such check and goes out only for a live one. If MayAccept says
    // no, the second branch fails too, as the refuse button is not checked, and the box closes
    // without an answer.
    if (m_bFilled && m_rdoAccept.GetCheck() == BST_CHECKED && MayAccept()) {
        SendAnswer(protocol::FLOCK_JOIN_ACCEPT, L"");
    } else if (m_bFilled && m_rdoRefuse.GetCheck() == BST_CHECKED && m_bLive) {
        CString reason;
        // Read before DestroyWindow, which takes the edit control with it.
        m_edtReason.GetWindowText(reason);
        SendAnswer(protocol::FLOCK_JOIN_REFUSE, static_cast<LPCWSTR>(reason));
    }
    DestroyWindow();
}

void CRequestAddFlockConfirmDlg::OnCancel()
{
    // Closes without sending anything, so cancelling is not a refusal.
    DestroyWindow();
}

void CRequestAddFlockConfirmDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    // Nothing may use the object after this. OnOK and OnCancel therefore end with DestroyWindow,
    // which leads here.
    delete this;
}

