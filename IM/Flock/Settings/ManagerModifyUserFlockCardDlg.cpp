/*
 * Edits one member's card through a modeless window that owns itself: ShowManagerModifyCardDlg
 * makes it with new, s_pInstance points to it while it is open, and PostNcDestroy deletes it. The
 * member record in CFlock is the shared state: UpdateCardInfo copies it into the boxes, first at
 * creation and again whenever it is called, and OnOK writes the boxes back into it and sends the
 * server the same card. Flock and member are looked up by ID each time, so no pointer to a record
 * is kept between calls.
 */
#include "IM/Flock/Settings/ManagerModifyUserFlockCardDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Flock/Settings/FlockSetPageDlg.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <string>

namespace {
const wchar_t kTitle[] = L"修改用户群名片";
const COLORREF kButtonKey = 250;
// Characters each box takes: name, phone, e-mail, remark.
const int kNameChars = 16, kPhoneChars = 16, kMailChars = 40, kNoteChars = 32;
// 6/37: the flock shows the card's name, or the nickname.
const uint8_t kCardName = 1;
const uint8_t kNickName = 2;

std::wstring TextOf(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
}

} // namespace

CManagerModifyUserFlockCardDlg* CManagerModifyUserFlockCardDlg::s_pInstance = nullptr;

BEGIN_MESSAGE_MAP(CManagerModifyUserFlockCardDlg, CSkinDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CManagerModifyUserFlockCardDlg::CManagerModifyUserFlockCardDlg(uint32_t dwFlockID, uint32_t dwUserID, CWnd* pParent)
    : CSkinDialog(IDD, pParent, ExitButton | MinimizeButton), m_dwFlockID(dwFlockID), m_dwUserID(dwUserID)
{
}

CManagerModifyUserFlockCardDlg::~CManagerModifyUserFlockCardDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void CManagerModifyUserFlockCardDlg::ShowManagerModifyCardDlg(CWnd* pParent, uint32_t dwUserID, uint32_t dwFlockID)
{
    if (!s_pInstance) {
        CManagerModifyUserFlockCardDlg* pDlg = new CManagerModifyUserFlockCardDlg(dwFlockID, dwUserID, pParent);
        if (!pDlg->Create(IDD, pParent)) {
            delete pDlg;
            return;
        }
        s_pInstance = pDlg;
    }
    s_pInstance->ShowWindow(SW_SHOW);
    s_pInstance->SetForegroundWindow();
    // Sent on every call, also when the window was already open. The answer comes later, so a new
    // window shows what the record held until then.
    stRequestFlockCardGroupUserCmd request;
    request.dwFlockID = dwFlockID;
    request.dwUserID = dwUserID;
    CFlockSetPageDlg::Send(request, sizeof(request));
}

void CManagerModifyUserFlockCardDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MANAGERCARD_NAME, m_edtName);
    DDX_Control(pDX, IDC_MANAGERCARD_PHONE, m_edtPhone);
    DDX_Control(pDX, IDC_MANAGERCARD_MAIL, m_edtMail);
    DDX_Control(pDX, IDC_MANAGERCARD_NOTE, m_edtNote);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CManagerModifyUserFlockCardDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(kTitle);
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(nullptr);
    // Places in client coordinates. The buttons are 62 wide: OK ends at 216 + 62 = 278, Cancel
    // begins 20 further on at 298 and ends at 360, 20 short of WIDTH. The numbers are fixed, so a
    // change of WIDTH or HEIGHT does not move them.
    const struct {
        UINT nID;
        int x, y, cx, cy;
    } kPlaces[] = {{IDC_MANAGERCARD_NAME_LABEL, 24, 60, 50, 15}, {IDC_MANAGERCARD_NAME, 80, 57, 270, 20},
                   {IDC_MANAGERCARD_PHONE_LABEL, 24, 97, 50, 15}, {IDC_MANAGERCARD_PHONE, 80, 94, 270, 20},
                   {IDC_MANAGERCARD_MAIL_LABEL, 24, 134, 50, 15}, {IDC_MANAGERCARD_MAIL, 80, 131, 270, 20},
                   {IDC_MANAGERCARD_NOTE_LABEL, 24, 168, 50, 15}, {IDC_MANAGERCARD_NOTE, 80, 165, 270, 100},
                   {IDOK, 216, 312, 62, 24},                      {IDCANCEL, 298, 312, 62, 24}};
    for (const auto& place : kPlaces) {
        if (CWnd* pControl = GetDlgItem(place.nID))
            pControl->MoveWindow(place.x, place.y, place.cx, place.cy);
    }
    for (UINT nLabel : {IDC_MANAGERCARD_NAME_LABEL, IDC_MANAGERCARD_PHONE_LABEL, IDC_MANAGERCARD_MAIL_LABEL, IDC_MANAGERCARD_NOTE_LABEL})
        if (CWnd* pLabel = GetDlgItem(nLabel))
            pLabel->SetFont(g_pDefaultFont);
    const struct {
        CFreeLimitedEdit* pEdit;
        int nChars;
    } kLimits[] = {{&m_edtName, kNameChars}, {&m_edtPhone, kPhoneChars}, {&m_edtMail, kMailChars}, {&m_edtNote, kNoteChars}};
    for (const auto& limit : kLimits) {
        limit.pEdit->UseDefaultImages();
        limit.pEdit->SetLimitChars(limit.nChars);
    }
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel}) {
        LoadPushButtonImages(*pButton);
        pButton->SetTransparentColor(kButtonKey, TRUE);
        pButton->SetTextPos(20, 5);
    }
    UpdateCardInfo();
    return TRUE;
}

void CManagerModifyUserFlockCardDlg::UpdateCardInfo()
{
    CFlock* pFlock = CFlockCmdHelper::FindFlock(m_dwFlockID);
    const stFlockUser* pMember = pFlock ? pFlock->GetMember(m_dwUserID) : nullptr;
    if (!pMember)
        return;
    m_edtName.SetWindowText(appFieldToWide(pMember->szCardName, sizeof(pMember->szCardName), CP_OEMCP).c_str());
    // The record gives phone, e-mail and remark through getters, so their field sizes are taken
    // from stFlockCard; they must match the fields behind the getters, or the conversion would
    // work with a wrong length.
    m_edtPhone.SetWindowText(appFieldToWide(pMember->GetCardPhone(), sizeof(stFlockCard::szCardPhone), CP_OEMCP).c_str());
    m_edtMail.SetWindowText(appFieldToWide(pMember->GetCardMail(), sizeof(stFlockCard::szCardMail), CP_OEMCP).c_str());
    m_edtNote.SetWindowText(appFieldToWide(pMember->GetCardNote(), sizeof(stFlockCard::szCardNote), CP_OEMCP).c_str());
}

// Converts the boxes into the card command first, then copies the command's fields into the member
// record and sends the command, so that record and server get the same converted text. When the
// flock or the member is no longer found, nothing is stored or sent, yet the window still closes.
void CManagerModifyUserFlockCardDlg::OnOK()
{
    const std::wstring name = TextOf(m_edtName);
    CFlock* pFlock = CFlockCmdHelper::FindFlock(m_dwFlockID);
    stFlockUser* pMember = pFlock ? pFlock->GetMember(m_dwUserID) : nullptr;
    if (pMember) {
        stManagerSetFlockCardGroupUserCmd card;
        card.dwFlockID = m_dwFlockID;
        card.dwUserID = m_dwUserID;
        // An empty name box stands for the nickname, which is copied into the card name when the
        // user is known. With an empty box and the nickname "Moon", both commands carry "Moon" and
        // the second marks it with 2; a typed "Star" is sent with 1.
        if (!name.empty()) {
            appFillAnsiField(card.szCardName, sizeof(card.szCardName), name, CP_OEMCP);
        } else if (CRelationManager* pRelations = CRelationManager::GetSingleton()) {
            if (const CIMUser* pUser = pRelations->GetUser(m_dwUserID))
                appCopyText(card.szCardName, pUser->m_nickName);
        }
        appFillAnsiField(card.szCardPhone, sizeof(card.szCardPhone), TextOf(m_edtPhone), CP_OEMCP);
        appFillAnsiField(card.szCardMail, sizeof(card.szCardMail), TextOf(m_edtMail), CP_OEMCP);
        appFillAnsiField(card.szCardNote, sizeof(card.szCardNote), TextOf(m_edtNote), CP_OEMCP);
        memcpy(pMember->szCardName, card.szCardName, sizeof(pMember->szCardName));
        pMember->SetCard(card.szCardPhone, card.szCardMail, card.szCardNote);
        CFlockSetPageDlg::Send(card, sizeof(card));

        stCardNameGroupUserCmd shown;
        shown.dwFlockID = m_dwFlockID;
        shown.dwUserID = m_dwUserID;
        memcpy(shown.szCardName, card.szCardName, sizeof(shown.szCardName));
        // Decided by the box and not by szCardName, which after the fallback above may hold the
        // nickname and would look like a typed name.
        shown.byCardNameShown = name.empty() ? kNickName : kCardName;
        CFlockSetPageDlg::Send(shown, sizeof(shown));
    }
    DestroyWindow();
}

void CManagerModifyUserFlockCardDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel})
        if (pButton->GetSafeHwnd())
            LoadPushButtonImages(*pButton);
}

void CManagerModifyUserFlockCardDlg::OnDrawClient()
{
    CSkinDialog::OnDrawClient();
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel})
        if (pButton->GetSafeHwnd())
            pButton->SetBackBitmap(hFrame);
}

void CManagerModifyUserFlockCardDlg::OnDestroy()
{
    CSkinDialog::OnDestroy();
    // The object lives on until PostNcDestroy, but from here GetInstance gives null, so its
    // callers do not reach a window that is being destroyed.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void CManagerModifyUserFlockCardDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    // MFC calls PostNcDestroy last, when the window handle is gone. The object must come from new,
    // and no member may be touched after this line.
    delete this;
}
