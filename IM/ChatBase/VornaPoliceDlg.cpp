/*
 * Runs a dialog in which the user picks an account, ticks reasons and may tick messages of that
 * account as evidence. OnInitDialog hides the evidence rows and fills the account list, which
 * loads evidence for the first account; choosing another account starts the rows afresh. The
 * counter m_nNextRow ties these steps together: it is reset before loading and moves on with each
 * row shown. Positions come from a table applied on resizing, and background colours are taken
 * from the skin frame during drawing. Submitting ends the dialog and shows a message.
 */
#include "IM/ChatBase/VornaPoliceDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/ChatBase/ChatPaneIds.h"
#include "IM/ChatBase/ChatTextScanner.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/ChangeUserDlg.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

IMPLEMENT_DYNAMIC(CVornaPoliceDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CVornaPoliceDlg, CSkinDialog)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_CONTROL_RANGE(BN_CLICKED, IDC_POLICE_REASON_FIRST, IDC_POLICE_REASON_LAST, OnReason)
    ON_CBN_SELCHANGE(IDC_POLICE_TARGET, OnTargetChanged)
    ON_BN_CLICKED(IDC_POLICE_LINK, OnHelpLink)
    ON_EN_SETFOCUS(IDC_POLICE_DESCRIPTION, OnDescriptionFocus)
    ON_EN_KILLFOCUS(IDC_POLICE_DESCRIPTION, OnDescriptionLeave)
END_MESSAGE_MAP()

const wchar_t CVornaPoliceDlg::kPlaceholder[] = L"您可以详细描述恶意行为";

namespace {
const int kWidth = 415;
const int kHeight = 380;
const int kDescriptionChars = 100;
const int kHeaderChars = 70;
const COLORREF kLinkColour = RGB(28, 127, 160);
const COLORREF kPlaceholderColour = RGB(127, 127, 127);
const COLORREF kEvidenceFrame = RGB(125, 193, 254);
const COLORREF kWhite = RGB(255, 255, 255);
const CRect kHeadingRect(16, 43, 260, 65);
const CRect kEvidenceArea(16, 167, 398, 302);
// Tops of the evidence rows, 21 pixels apart. The last row ends at 279 + 16 = 295, inside
// kEvidenceArea, whose bottom is 302; a seventh row would need a taller frame as well as a larger
// EVIDENCE_ROWS.
const int kRowTops[CVornaPoliceDlg::EVIDENCE_ROWS] = {174, 195, 216, 237, 258, 279};
const int kRowX = 25;
const int kRowHeight = 16;
// A label up to this width stands whole; a wider one is cut near it.
const int kLabelLimit = 350;
const wchar_t kEllipsis[] = L"…";
// The check box draws its caption this far right of its box.
const int kBoxCaptionGap = 4;

// One control's place in client pixels, as MoveWindow takes it.
struct stPlace {
    UINT nID;
    int x, y, cx, cy;
};
// Applied by OnSize. The evidence rows are absent because OfferEvidence places them, and OK and
// Cancel because PlaceQuestionButtons does.
const stPlace kPlaces[] = {
    {IDC_POLICE_TARGET_LABEL, 16, 73, 58, 15}, {IDC_POLICE_TARGET, 79, 68, 235, 20},
    {IDC_POLICE_REASON_LABEL, 16, 99, 58, 15}, {1639, 79, 98, 56, 15},
    {1640, 192, 98, 75, 15},                   {1641, 305, 98, 50, 15},
    {1642, 79, 121, 55, 15},                   {1643, 192, 121, 98, 15},
    {1644, 305, 121, 55, 15},                  {IDC_POLICE_EVIDENCE_LABEL, 16, 148, 325, 15},
    {IDC_POLICE_DESCRIPTION_LABEL, 16, 318, 56, 15}, {IDC_POLICE_DESCRIPTION, 79, 313, 320, 20},
    {IDC_POLICE_LINK, 10, 356, 163, 17},
};

std::wstring NameOrNumber(const std::wstring& name, uint32_t dwID)
{
    return name.empty() ? std::to_wstring(dwID) : name;
}

// Maps the dialog's kind to the one the history store is asked with; a kind that is neither flock
// nor discussion group counts as a private chat.
uint8_t HistoryKind(int nKind)
{
    switch (nKind) {
    case CVornaPoliceDlg::KIND_FLOCK: return MSGKIND_FLOCK;
    case CVornaPoliceDlg::KIND_DISCUSS: return MSGKIND_DISCUSSGROUP;
    default: return MSGKIND_USER;
    }
}

using im_context::IsOffline;
using im_context::MyID;

void ShowBox(const wchar_t* pszText, CWnd* pParent, int nIconKind)
{
    SysMsgBox(pszText, pParent, nIconKind, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
}
} // namespace

// dwID is read according to nKind: the peer's account, the flock or the discussion group. It also
// keys the history lookup in LoadEvidence.
CVornaPoliceDlg::CVornaPoliceDlg(CWnd* pParent, int nKind, uint32_t dwID)
    : CSkinDialog(IDD_VORNA_POLICE, pParent, ExitButton), m_nKind(nKind), m_dwID(dwID)
{
}

CVornaPoliceDlg::~CVornaPoliceDlg() = default;

void CVornaPoliceDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_POLICE_TARGET_LABEL, m_stcTarget);
    DDX_Control(pDX, IDC_POLICE_REASON_LABEL, m_stcReason);
    DDX_Control(pDX, IDC_POLICE_EVIDENCE_LABEL, m_stcEvidence);
    DDX_Control(pDX, IDC_POLICE_DESCRIPTION_LABEL, m_stcDescription);
    DDX_Control(pDX, IDC_POLICE_TARGET, m_cboTarget);
    // The array index is added to the first id, so the ids of the reasons, and below those of the
    // evidence rows, must run without gaps.
    for (int i = 0; i < REASON_COUNT; ++i)
        DDX_Control(pDX, IDC_POLICE_REASON_FIRST + i, m_chkReasons[i]);
    for (int i = 0; i < EVIDENCE_ROWS; ++i)
        DDX_Control(pDX, IDC_POLICE_EVIDENCE_FIRST + i, m_chkEvidence[i]);
    DDX_Control(pDX, IDC_POLICE_DESCRIPTION, m_edtDescription);
    DDX_Control(pDX, IDC_POLICE_LINK, m_lnkHelp);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CVornaPoliceDlg::OnInitDialog()
{
    // The base call comes first, since its data exchange attaches the control members used below.
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"举报");
    m_lnkHelp.SetWindowText(L"Vorna将如何处置用户的举报？");
    m_lnkHelp.m_crLink = kLinkColour;
    m_lnkHelp.m_crText = kLinkColour;
    m_btnOK.SetWindowText(L"提交");
    m_btnCancel.SetWindowText(L"取消");
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel})
        pButton->SetTextPos(20, 5);
    // Submitting stays disabled until UpdateSubmit finds a ticked reason.
    m_btnOK.EnableWindow(FALSE);
    for (CSkinCheckBox& box : m_chkReasons)
        box.m_crBack = kWhite;
    for (CSkinCheckBox& box : m_chkEvidence)
        box.m_crBack = kWhite;
    // Rows are hidden before FillTargets, which may show some of them through LoadEvidence; the
    // other order would hide the rows just offered.
    HideEvidence();
    FillTargets();
    m_edtDescription.UseDefaultImages();
    m_edtDescription.SetLimitChars(kDescriptionChars);
    m_edtDescription.m_crText = kPlaceholderColour;
    m_edtDescription.SetWindowText(kPlaceholder);
    // The size is set before centring, because CenterWindow works from the current size. The
    // change of size also brings OnSize, which lays out the controls now that they are attached.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    return TRUE;
}

void CVornaPoliceDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // A call before the controls are attached does the base part alone, as there are no buttons
    // yet to take images.
    if (m_btnOK.GetSafeHwnd()) {
        LoadPushButtonImages(m_btnOK);
        LoadPushButtonImages(m_btnCancel);
    }
}

// Adds "name(123)", or "123(123)" when the name is empty. The account number also goes into the
// item data, from which FillTargets and OnTargetChanged read it back instead of parsing the text.
void CVornaPoliceDlg::AddTarget(const std::wstring& name, uint32_t dwUserID)
{
    // The longest case, "(4294967295)", takes 12 characters and a terminator.
    wchar_t szID[16];
    swprintf(szID, 16, L"(%u)", dwUserID);
    const int nIndex = m_cboTarget.AddString((NameOrNumber(name, dwUserID) + szID).c_str());
    if (nIndex >= 0)
        m_cboTarget.SetItemData(nIndex, dwUserID);
}

// Lists the accounts that can be reported. A private chat has its peer alone, in a locked list; a
// group has its members without the user himself. An unknown group leaves the list empty, which
// keeps submitting disabled.
void CVornaPoliceDlg::FillTargets()
{
    m_nNextRow = 1;
    m_cboTarget.ResetContent();
    m_cboTarget.SetWindowText(L"");
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const uint32_t dwOwn = MyID();
    bool bComplete = true;
    if (m_nKind == KIND_USER) {
        AddTarget(CNameStringHelper::GetUIShowName(m_dwID), m_dwID);
        m_cboTarget.EnableWindow(FALSE);
    } else if (m_nKind == KIND_FLOCK) {
        const CFlock* pFlock = pRelation ? pRelation->GetFlock(m_dwID) : nullptr;
        // The conditional yields a temporary map, empty when the flock is unknown, and the
        // range-for keeps it alive for the whole loop.
        for (const auto& member : pFlock ? pFlock->GetMembers() : CFlock::MemberMap()) {
            // A member without a user record ends the listing. Those added before stay selectable,
            // but bComplete keeps evidence from being loaded below.
            if (!member.second.pUser) {
                bComplete = false;
                break;
            }
            if (member.first != dwOwn)
                AddTarget(CNameStringHelper::GetFlockShowName(m_dwID, member.first), member.first);
        }
    } else if (m_nKind == KIND_DISCUSS) {
        const CDiscussGroup* pGroup = pRelation ? pRelation->GetDiscussGroup(m_dwID) : nullptr;
        for (const auto& member : pGroup ? pGroup->GetMembers() : CDiscussGroup::MemberMap()) {
            if (!member.second.pUser) {
                bComplete = false;
                break;
            }
            if (member.first != dwOwn)
                AddTarget(CNameStringHelper::GetUIShowName(member.first), member.first);
        }
    }
    if (m_cboTarget.GetCount() > 0)
        m_cboTarget.SetCurSel(0);
    // The account is read back from item 0 rather than taken from the member map, so the evidence
    // belongs to the entry that is selected.
    if (bComplete && m_cboTarget.GetCount() > 0)
        LoadEvidence(static_cast<uint32_t>(m_cboTarget.GetItemData(0)));
}

// Offers the sender's messages in the order the store returns them until the rows are used up. The
// caller must have reset m_nNextRow.
void CVornaPoliceDlg::LoadEvidence(uint32_t dwSender)
{
    uint32_t dwPages = 0;
    const uint8_t byKind = HistoryKind(m_nKind);
    // The page count has to be known first, because it is passed on to choose the newest page.
    GetLocalMsgCount(m_dwID, byKind, dwPages);
    LocalMsgList messages;
    LoadLocalMsgRecords(m_dwID, byKind, messages, dwPages, dwPages);
    for (const CChatMessageManager::stP2PChatMessage& msg : messages) {
        // m_nNextRow counts from 1, so 7 means that all six rows are taken. OfferEvidence indexes
        // its array without a check of its own and relies on this one.
        if (m_nNextRow > EVIDENCE_ROWS)
            break;
        if (msg.senderId == dwSender)
            OfferEvidence(appAnsiToWide(msg.text));
    }
}

// The first face, picture or web link among the scanned items decides the label, even when text
// stands before it; items of other kinds are passed over.
std::wstring CVornaPoliceDlg::EvidenceLabel(const std::wstring& chatText)
{
    // A stored text of 75 characters leaves a body of 5; one of 70 or fewer leaves an empty body.
    const std::wstring body = chatText.size() > kHeaderChars ? chatText.substr(kHeaderChars) : std::wstring();
    for (const stChatTextItem& item : ScanChatTextBody(body, CHATSCAN_LINK_BAR)) {
        switch (item.kind) {
        case CHATTEXT_FACE: return L"表情";
        case CHATTEXT_PICTURE: return L"图片";
        case CHATTEXT_WEBLINK: return std::wstring();
        default: break;
        }
    }
    return body;
}

// Takes the measuring as a function, so the fitting itself needs no device context. A label of 200
// pixels stays whole in a row of 210; one of 345 also stays whole, but its row stops at 350.
CVornaPoliceDlg::stFittedRow CVornaPoliceDlg::FitEvidenceLabel(const std::wstring& label,
                                                               const std::function<int(const std::wstring&)>& width)
{
    // Rows stay inside the evidence frame and always show their label
    // whole: a cut label is measured with its ellipsis.
    stFittedRow row;
    const int nWhole = width(label);
    if (nWhole <= kLabelLimit) {
        row.label = label;
        row.nWidth = std::min(nWhole + 10, kLabelLimit);
        return row;
    }
    // Tries ever longer cuts from 10 characters on and takes the first whose width, ellipsis
    // included, lies between 341 and 359 pixels.
    for (size_t n = 10; n < label.size(); ++n) {
        const std::wstring cut = label.substr(0, n) + kEllipsis;
        const int nCut = width(cut);
        if (std::abs(nCut - kLabelLimit) < 10) {
            row.label = cut;
            row.nWidth = std::min(nCut + 10, kLabelLimit);
            return row;
        }
    }
    // No cut measured within that range: the row gets the full width and an empty label.
    row.nWidth = kLabelLimit;
    return row;
}

// Fills and shows the next free row, then moves m_nNextRow on. On entry m_nNextRow must lie
// between 1 and EVIDENCE_ROWS.
void CVornaPoliceDlg::OfferEvidence(const std::wstring& chatText)
{
    CSkinCheckBox& box = m_chkEvidence[m_nNextRow - 1];
    // Measured in the font the row is drawn in; the row also holds the box
    // in front of its label.
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(box.m_pFont ? box.m_pFont : g_pDefaultFont);
    const stFittedRow row = FitEvidenceLabel(EvidenceLabel(chatText), [&dc](const std::wstring& text) {
        return static_cast<int>(dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx);
    });
    dc.SelectObject(pOld);
    box.SetWindowText(row.label.c_str());
    // Rows are reused when the account changes, so a tick set for the former account must not
    // stay.
    box.SetCheck(BST_UNCHECKED);
    // The fitted width covers the label alone. With a box image of 15 pixels and a label part of
    // 210, the control is 15 + 4 + 210 = 229 wide.
    const int nBox = CFreeUIHelper::GetBitmapSize(&box.m_bmpState[0]).cx + kBoxCaptionGap;
    box.SetWindowPos(nullptr, kRowX, kRowTops[m_nNextRow - 1], nBox + row.nWidth, kRowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    box.ShowWindow(SW_SHOW);
    ++m_nNextRow;
}

void CVornaPoliceDlg::HideEvidence()
{
    for (CSkinCheckBox& box : m_chkEvidence)
        box.ShowWindow(SW_HIDE);
}

// Submitting needs a ticked reason and an account. Calling this from OnReason is enough, as the
// list is filled once, before a reason can be ticked.
void CVornaPoliceDlg::UpdateSubmit()
{
    bool bReason = false;
    for (CSkinCheckBox& box : m_chkReasons)
        bReason = bReason || box.GetCheck() == BST_CHECKED;
    m_btnOK.EnableWindow(bReason && m_cboTarget.GetCount() > 0 ? TRUE : FALSE);
}

void CVornaPoliceDlg::OnReason(UINT)
{
    UpdateSubmit();
}

// A private chat keeps the evidence FillTargets loaded. Otherwise the rows start again from the
// first, or the new account's messages would follow those of the former one. Without a selection
// the rows stay hidden.
void CVornaPoliceDlg::OnTargetChanged()
{
    if (m_nKind == KIND_USER)
        return;
    m_nNextRow = 1;
    HideEvidence();
    const int nSel = m_cboTarget.GetCurSel();
    if (nSel >= 0)
        LoadEvidence(static_cast<uint32_t>(m_cboTarget.GetItemData(nSel)));
}

void CVornaPoliceDlg::OnHelpLink()
{
    ShowBox(L"举报网站正在维护中。", this, 4);
}

// The placeholder is ordinary edit text recognised by comparison, so a description typed exactly
// like it is cleared too. Other text is selected whole, ready to be replaced.
void CVornaPoliceDlg::OnDescriptionFocus()
{
    CString text;
    m_edtDescription.GetWindowText(text);
    if (text == kPlaceholder) {
        m_edtDescription.SetWindowText(L"");
        m_edtDescription.m_crText = RGB(0, 0, 0);
        m_edtDescription.Invalidate();
        return;
    }
    m_edtDescription.SendMessage(EM_SETSEL, 0, -1);
    m_edtDescription.SendMessage(EM_SCROLLCARET);
}

void CVornaPoliceDlg::OnDescriptionLeave()
{
    CString text;
    m_edtDescription.GetWindowText(text);
    if (!text.IsEmpty())
        return;
    m_edtDescription.m_crText = kPlaceholderColour;
    m_edtDescription.SetWindowText(kPlaceholder);
    m_edtDescription.Invalidate();
}

// No report service exists: a success would be a report that never left.
void CVornaPoliceDlg::OnOK()
{
    // The dialog is already ending when the box appears, so the box gets no parent. IDOK is
    // returned in both cases below and does not tell the caller that a report was sent.
    EndDialog(IDOK);
    if (IsOffline())
        ShowBox(L"您目前处于离线状态，请上线后再次尝试。", nullptr, 4);
    else
        ShowBox(L"举报网站正在维护中。", nullptr, 4);
}

void CVornaPoliceDlg::OnDrawClient()
{
    // The labels and boxes stand on the frame and take what lies under
    // them: the labels the frame itself, the boxes its colour where they
    // stand.
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    // FrameColourUnder selects PlainFrame without testing it and relies on this check.
    if (hFrame && PlainFrame() && m_btnOK.m_hWnd) {
        for (CFreeUIStatic* pStatic : {&m_stcTarget, &m_stcReason, &m_stcEvidence, &m_stcDescription})
            pStatic->SetBackBitmap(hFrame);
        m_lnkHelp.SetBackBitmap(hFrame);
        m_btnOK.SetBackBitmap(hFrame);
        m_btnCancel.SetBackBitmap(hFrame);
        for (CSkinCheckBox& box : m_chkReasons)
            box.m_crBack = FrameColourUnder(box);
        for (CSkinCheckBox& box : m_chkEvidence)
            box.m_crBack = FrameColourUnder(box);
    }
    CDC& dc = m_MemDC;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kLinkColour);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    CRect rcHeading = kHeadingRect;
    dc.DrawText(L"举报恶意Vorna帐号", &rcHeading, DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    dc.SelectObject(pOld);
    CBrush frame(CFreeUIHelper::ColorizeColor(kEvidenceFrame));
    dc.FrameRect(&kEvidenceArea, &frame);
    CSkinDialog::OnDrawClient();
}

// Samples one pixel, at the control's left edge and half its height, so a box gets a single flat
// colour even where the frame is shaded.
COLORREF CVornaPoliceDlg::FrameColourUnder(CWnd& control)
{
    CRect rc;
    control.GetWindowRect(&rc);
    ScreenToClient(&rc);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // A bitmap can be selected into one DC at a time, so it has to be taken out again before this
    // temporary DC goes.
    CBitmap* pOld = dc.SelectObject(PlainFrame());
    const COLORREF cr = dc.GetPixel(rc.left, rc.CenterPoint().y);
    dc.SelectObject(pOld);
    return cr;
}

void CVornaPoliceDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    // A size message can arrive during creation, before the members are attached to their windows.
    if (!m_btnOK.GetSafeHwnd())
        return;
    for (const stPlace& place : kPlaces) {
        if (CWnd* pControl = GetDlgItem(place.nID))
            pControl->MoveWindow(place.x, place.y, place.cx, place.cy);
    }
    PlaceQuestionButtons(*this, m_btnOK, m_btnCancel);
}

// Static controls get the frame's brush where there is one. Otherwise the hollow brush and
// transparent text leave visible what is painted beneath them.
HBRUSH CVornaPoliceDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (HBRUSH hBrush = FrameBrushFor(pDC, pWnd))
        return hBrush;
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

