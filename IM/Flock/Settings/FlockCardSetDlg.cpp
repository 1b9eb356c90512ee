/*
 * Moves the user's own card between his member record in the flock and the page's boxes.
 * UpdateCardInfo reads the record when the page opens; SaveCard goes the other way, changing the
 * record first and then sending the card, followed by the name to show. Both look the member up
 * anew at each call and hold no pointer to him between calls. The texts are stored in the OEM code
 * page and converted on each way.
 */
#include "IM/Flock/Settings/FlockCardSetDlg.h"

#include "IM/Helpers/ImContext.h"
#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/Flock.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <string>

namespace {
// Member flag bit 2: the managers may edit the card.
const uint32_t kEditableCard = 0x4;
// The marker of 6/37: a name given for this flock, or the nickname.
const uint8_t kOwnCardName = 1;
const uint8_t kNickName = 2;

} // namespace

BEGIN_MESSAGE_MAP(CFlockCardSetDlg, CFlockSetPageDlg)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CFlockCardSetDlg::CFlockCardSetDlg() : CFlockSetPageDlg(IDD) {}

void CFlockCardSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CFlockSetPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FLOCKCARD_NAME, m_edtName);
    DDX_Control(pDX, IDC_FLOCKCARD_PHONE, m_edtPhone);
    DDX_Control(pDX, IDC_FLOCKCARD_MAIL, m_edtMail);
    DDX_Control(pDX, IDC_FLOCKCARD_NOTE, m_edtNote);
    DDX_Control(pDX, IDC_FLOCKCARD_EDITABLE, m_chkEditable);
}

BOOL CFlockCardSetDlg::OnInitDialog()
{
    // The base call comes first: the controls must be bound to their windows before they are
    // placed, limited and filled below.
    CFlockSetPageDlg::OnInitDialog();
    PlaceControls({{IDC_FLOCKCARD_NAME_LABEL, 15, 17, 45, 15},
                   {IDC_FLOCKCARD_NAME, 63, 13, 185, 20},
                   {IDC_FLOCKCARD_PHONE_LABEL, 15, 49, 45, 15},
                   {IDC_FLOCKCARD_PHONE, 63, 45, 185, 20},
                   {IDC_FLOCKCARD_MAIL_LABEL, 15, 81, 45, 15},
                   {IDC_FLOCKCARD_MAIL, 63, 77, 185, 20},
                   {IDC_FLOCKCARD_NOTE_LABEL, 15, 113, 45, 15},
                   {IDC_FLOCKCARD_NOTE, 63, 109, 291, 93},
                   {IDC_FLOCKCARD_EDITABLE, 15, 225, 300, 15}},
                  {IDC_FLOCKCARD_NAME_LABEL, IDC_FLOCKCARD_PHONE_LABEL, IDC_FLOCKCARD_MAIL_LABEL, IDC_FLOCKCARD_NOTE_LABEL,
                   IDC_FLOCKCARD_EDITABLE});
    const struct {
        CFreeLimitedEdit* pEdit;
        int nChars;
    } limits[] = {{&m_edtName, 16}, {&m_edtPhone, 16}, {&m_edtMail, 40}, {&m_edtNote, 32}};
    // The limits count characters typed, while the fields are filled by their size in bytes when
    // the card is saved.
    for (const auto& limit : limits) {
        limit.pEdit->UseDefaultImages();
        limit.pEdit->SetLimitChars(limit.nChars);
    }
    m_chkEditable.UseDefaultImages();
    UpdateCardInfo();
    return TRUE;
}

std::vector<IColourTarget*> CFlockCardSetDlg::ColouredControls()
{
    return {&m_edtName, &m_edtPhone, &m_edtMail, &m_edtNote, &m_chkEditable};
}

// When the member is not found the boxes keep what they show.
void CFlockCardSetDlg::UpdateCardInfo()
{
    const CFlock* pFlock = Flock();
    const stFlockUser* pOwn = pFlock ? pFlock->GetMember(im_context::MyID()) : nullptr;
    if (!pOwn)
        return;
    Fill([&] {
        m_edtName.SetWindowText(appFieldToWide(pOwn->szCardName, sizeof(pOwn->szCardName), CP_OEMCP).c_str());
        m_edtPhone.SetWindowText(appFieldToWide(pOwn->GetCardPhone(), sizeof(stFlockCard::szCardPhone), CP_OEMCP).c_str());
        m_edtMail.SetWindowText(appFieldToWide(pOwn->GetCardMail(), sizeof(stFlockCard::szCardMail), CP_OEMCP).c_str());
        m_edtNote.SetWindowText(appFieldToWide(pOwn->GetCardNote(), sizeof(stFlockCard::szCardNote), CP_OEMCP).c_str());
        m_chkEditable.SetCheck((pOwn->dwFlagBits & kEditableCard) ? BST_CHECKED : BST_UNCHECKED);
    });
}

// An empty name box means the nickname: the card then carries the user's nickname as its name, and
// the second command marks it as such. The other boxes are taken as they are, so an empty one
// clears its field.
bool CFlockCardSetDlg::SaveCard()
{
    const std::wstring name = WindowText(m_edtName);
    const std::wstring phone = WindowText(m_edtPhone);
    const std::wstring mail = WindowText(m_edtMail);
    const std::wstring note = WindowText(m_edtNote);
    CFlock* pFlock = Flock();
    const uint32_t dwOwnID = im_context::MyID();
    stFlockUser* pOwn = pFlock ? pFlock->GetMember(dwOwnID) : nullptr;
    if (!pOwn)
        return true;
    stSetFlockCardGroupUserCmd card;
    card.dwFlockID = m_dwFlockID;
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    if (!name.empty())
        appFillAnsiField(card.szCardName, sizeof(card.szCardName), name, CP_OEMCP);
    else if (pSelf)
        appCopyText(card.szCardName, pSelf->m_nickName);
    appFillAnsiField(card.szCardPhone, sizeof(card.szCardPhone), phone, CP_OEMCP);
    appFillAnsiField(card.szCardMail, sizeof(card.szCardMail), mail, CP_OEMCP);
    appFillAnsiField(card.szCardNote, sizeof(card.szCardNote), note, CP_OEMCP);
    // Copies as many bytes as the record's field has, so the command's field must not be shorter.
    // The record thus holds the very bytes that are sent, including a nickname put in for an empty
    // name.
    memcpy(pOwn->szCardName, card.szCardName, sizeof(pOwn->szCardName));
    pOwn->SetCard(card.szCardPhone, card.szCardMail, card.szCardNote);
    // The record's bit and the command's byte have opposite senses. With flag bits 0x5 and the box
    // unchecked, the record keeps 0x1 and byFixedCard is 1; checked, the bit stays and the byte is
    // 0.
    const bool bEditable = m_chkEditable.GetCheck() == BST_CHECKED;
    if (bEditable)
        pOwn->dwFlagBits |= kEditableCard;
    else
        pOwn->dwFlagBits &= ~kEditableCard;
    card.byFixedCard = bEditable ? 0 : 1;
    Send(card, sizeof(card));

    // Repeats the name already placed in the card, so both commands agree. For an empty box and
    // the nickname "Ann" it carries "Ann" with marker 2; for a typed name, that name with marker
    // 1.
    stCardNameGroupUserCmd shown;
    shown.dwFlockID = m_dwFlockID;
    shown.dwUserID = dwOwnID;
    memcpy(shown.szCardName, card.szCardName, sizeof(shown.szCardName));
    shown.byCardNameShown = name.empty() ? kNickName : kOwnCardName;
    Send(shown, sizeof(shown));
    return true;
}

void CFlockCardSetDlg::OnPaint()
{
    CPaintDC dc(this);
    PaintPage(dc, {});
}
