/*
 * Fills, edits and saves one page of channel settings. InitFromChannel or InitFromReply writes the
 * values into the controls; the first keeps the channel model and the second clears it, and that
 * pointer later decides what saving may do. Values gathers the controls into one stBasePage, which
 * CheckInput and SaveResult put through the same rule check before SaveResult turns it into a
 * ChannelBaseSetCmd for the send function. The type and game combos are filled from one shared
 * game table.
 */
#include "IM/VoiceChannel/Settings/ChannelBaseSetDlg.h"

#include "IM/Helpers/ImContext.h"
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"
#include "IM/VoiceChannel/Settings/ChannelGameCombo.h"
#include "IMLib/DataList/DataList.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <cwchar>

namespace {
// The order matters: box i of m_chkBoxes is bound to entry i, and the karaoke box is addressed
// elsewhere as m_chkBoxes[7], so it has to stay last.
const UINT kCheckIDs[8] = {IDC_BASESET_HAS_PASSWORD, IDC_BASESET_HAS_INTERVAL, IDC_BASESET_MEMBERS_ONLY,
                           IDC_BASESET_FIND_BY_ID,   IDC_BASESET_NO_VISITOR_TEXT, IDC_BASESET_NO_PUBLIC_TEXT,
                           IDC_BASESET_NO_TICKETS,   IDC_BASESET_KARAOKE};
// A rank of 1000 is still shown as a number; 1001 is shown as "无".
const uint32_t kMaxShownRank = 1000;
const int kNameChars = 20;
const int kMemberLimitChars = 3;

std::wstring Number(unsigned long long n)
{
    return std::to_wstring(n);
}

using im_context::MyID;
using im_context::SendToServer;

// Overwrites the characters before clearing, because clear() resets the length and may leave the
// old characters in the buffer.
void Wipe(std::wstring& text)
{
    if (!text.empty())
        ::SecureZeroMemory(&text[0], text.size() * sizeof(wchar_t));
    text.clear();
}

// Gives -1 when no row is selected, so a missing choice reaches the rule check as a value of its
// own.
long SelectedData(const CFreeComboBox& combo)
{
    const int nSel = combo.GetCurSel();
    return nSel < 0 ? -1 : static_cast<long>(combo.GetItemData(nSel));
}

// The loaded flag is set after a successful load, so a failed load is tried again on the next
// call. Until one succeeds the callers work with the list as it stands, which is why they check
// row numbers against its size.
stClassifyList& GameTable()
{
    stClassifyList& types = GetChannelGameList();
    if (!types.loaded && LoadChannelGameList())
        types.loaded = true;
    return types;
}
} // namespace

BEGIN_MESSAGE_MAP(CChannelBaseSetDlg, CChannelSetPageDlg)
    ON_BN_CLICKED(IDC_BASESET_HAS_INTERVAL, OnIntervalClicked)
    ON_BN_CLICKED(IDC_BASESET_HAS_PASSWORD, OnPasswordClicked)
    ON_CONTROL(CBN_SELCHANGE, IDC_BASESET_TYPE, OnTypeChanged)
END_MESSAGE_MAP()

CChannelBaseSetDlg::CChannelBaseSetDlg(SendFn send) : CChannelSetPageDlg(IDD), m_send(send ? std::move(send) : SendToServer)
{
}

void CChannelBaseSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelSetPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BASESET_NAME, m_edtName);
    DDX_Control(pDX, IDC_BASESET_NUMBER, m_edtNumber);
    DDX_Control(pDX, IDC_BASESET_RANK, m_edtRank);
    DDX_Control(pDX, IDC_BASESET_MEMBER_LIMIT, m_edtMemberLimit);
    DDX_Control(pDX, IDC_BASESET_MIC_TIME, m_edtMicTime);
    DDX_Control(pDX, IDC_BASESET_INTERVAL, m_edtInterval);
    DDX_Control(pDX, IDC_BASESET_PASSWORD, m_edtPassword);
    DDX_Control(pDX, IDC_BASESET_NET, m_cmbNet);
    DDX_Control(pDX, IDC_BASESET_TYPE, m_cmbType);
    DDX_Control(pDX, IDC_BASESET_GAME, m_cmbGame);
    for (int i = 0; i < 8; ++i)
        DDX_Control(pDX, static_cast<int>(kCheckIDs[i]), m_chkBoxes[i]);
}

BOOL CChannelBaseSetDlg::OnInitDialog()
{
    CChannelSetPageDlg::OnInitDialog();
    // A braced list in a range-for must deduce one element type, so the edits declared as other
    // classes are cast to CSkinEdit* here.
    for (CSkinEdit* pEdit : {static_cast<CSkinEdit*>(&m_edtName), &m_edtNumber, &m_edtRank,
                             static_cast<CSkinEdit*>(&m_edtMemberLimit), &m_edtMicTime, &m_edtInterval,
                             static_cast<CSkinEdit*>(&m_edtPassword)})
        pEdit->UseDefaultImages();
    for (CSkinCheckBox& box : m_chkBoxes)
        box.UseDefaultImages();
    m_edtName.SetLimitChars(kNameChars);
    m_edtMemberLimit.SetLimitChars(kMemberLimitChars);
    m_edtInterval.SetLimitText(5);
    m_edtPassword.SetLimitText(16);
    m_edtMicTime.SetLimitText(4);
    m_edtPassword.AdjustEditRect();
    // These rows give the combo a selection before the page is filled; LoadNetLine clears them and
    // adds its own.
    m_cmbNet.AddString(L"电信");
    m_cmbNet.AddString(L"网通");
    m_cmbNet.SetCurSel(0);
    // Stays behind the last of the page's own writes to its controls, the same order as at the end
    // of both Init methods.
    DropOwnNotices();
    return TRUE;
}

std::vector<IColourTarget*> CChannelBaseSetDlg::ColouredControls()
{
    std::vector<IColourTarget*> controls = {&m_edtName, &m_edtNumber, &m_edtRank, &m_edtMemberLimit, &m_edtMicTime,
                                                  &m_edtInterval, &m_edtPassword, &m_cmbNet, &m_cmbType, &m_cmbGame};
    for (CSkinCheckBox& box : m_chkBoxes)
        controls.push_back(&box);
    return controls;
}

// -- filling ---------------------------------------------------------------------------

void CChannelBaseSetDlg::LoadNetLine(uint8_t byLine)
{
    m_cmbNet.ResetContent();
    m_cmbNet.AddString(L"电信");
    m_cmbNet.AddString(L"网通");
    // The third row is offered just for a line value of 2. The row to select comes from NetRowOf,
    // so the order of the rows added here has to agree with it.
    if (byLine == 2)
        m_cmbNet.AddString(L"双线");
    m_cmbNet.SetCurSel(ChannelSettings::NetRowOf(byLine));
}

// An interval of 0 stands for none: the box is cleared, the edit disabled and its text left alone.
// With 30 the box is ticked, the edit shows 30, and it can be used if the page is in editing mode.
void CChannelBaseSetDlg::ShowInterval(uint16_t wInterval)
{
    Check(IDC_BASESET_HAS_INTERVAL, wInterval != 0);
    Enable(IDC_BASESET_INTERVAL, wInterval != 0 && m_bEditable);
    if (wInterval)
        SetText(IDC_BASESET_INTERVAL, Number(wInterval));
}

// The stored password never comes to the client: the placeholder stands for it.
void CChannelBaseSetDlg::ShowPassword(bool bRequired)
{
    Check(IDC_BASESET_HAS_PASSWORD, bRequired);
    if (bRequired)
        SetText(IDC_BASESET_PASSWORD, ChannelSettings::kPasswordPlaceholder);
    Enable(IDC_BASESET_PASSWORD, bRequired);
}

// Without a window or the user's own member entry it returns before touching m_pModel, so an
// earlier model stays in place. The pointer is kept for CheckInput and SaveResult, so the model
// has to live as long as the page may use it.
void CChannelBaseSetDlg::InitFromChannel(CMainVoiceChannel* pModel)
{
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!pMe || !GetSafeHwnd())
        return;
    m_pModel = pModel;
    const SubChannel& hall = pModel->m_hall;
    SetText(IDC_BASESET_NAME, appFieldToWide(hall.szName, 40, CP_OEMCP));
    SetText(IDC_BASESET_NUMBER, Number(pModel->GetChannelID()));
    SetText(IDC_BASESET_RANK, pModel->m_dwRank <= kMaxShownRank ? Number(pModel->m_dwRank) : L"无");
    // A limit of 0 is shown as an empty edit.
    SetText(IDC_BASESET_MEMBER_LIMIT, hall.wMemberLimit ? Number(hall.wMemberLimit) : L"");
    LoadType(pModel->m_byChannelType, pModel->m_dwSubType);
    LoadNetLine(pModel->m_byNetLine);
    // The owner or a super admin may change type, game and network line, unless the viewer is
    // restricted. SetEditMode sets the enabled state of the same three controls, so the later of
    // the two calls decides.
    const bool bChooser = (pModel->m_dwOwner == MyID() || pMe->byStaffKind == STAFF_SUPER_ADMIN) && !pModel->IsViewerRestricted(pMe);
    for (UINT nID : {IDC_BASESET_TYPE, IDC_BASESET_GAME, IDC_BASESET_NET})
        Enable(nID, bChooser);
    SetText(IDC_BASESET_MIC_TIME, Number(hall.dwMicTime));
    ShowInterval(hall.wTextInterval);
    Check(IDC_BASESET_MEMBERS_ONLY, pModel->m_byMembersOnly == 1);
    Check(IDC_BASESET_FIND_BY_ID, pModel->m_byFindMode == 1);
    ShowPassword(hall.byPassword == 1);
    // The bits grant a right while the boxes deny it, so the test is inverted. A permission of
    // 0x01 leaves the visitor box clear and ticks the public one.
    Check(IDC_BASESET_NO_VISITOR_TEXT, (hall.byTextPermission & 0x01) == 0);
    Check(IDC_BASESET_NO_PUBLIC_TEXT, (hall.byTextPermission & 0x02) == 0);
    Check(IDC_BASESET_NO_TICKETS, hall.byTicketSwitch != 0);
    // The box is shown for a hall with the voice flag while the page is editable; otherwise it is
    // hidden and cleared, so Values reports no karaoke. m_bEditable is read at this moment, and
    // SetEditMode can hide the box but does not show it again.
    const bool bKaraoke = hall.byVoiceFlag && m_bEditable;
    Check(IDC_BASESET_KARAOKE, bKaraoke && hall.byVoiceMode == 1);
    m_chkBoxes[7].ShowWindow(bKaraoke ? SW_SHOW : SW_HIDE);
    DropOwnNotices();
}

// Takes a record at least as long as the fixed reply and ignores shorter ones. Copying it into a
// local avoids reading the fields through a pointer that may not be aligned for them.
void CChannelBaseSetDlg::InitFromReply(const uint8_t* pReply, size_t nLen)
{
    stChannelInfoReplyCmd reply;
    if (!pReply || nLen < sizeof(reply) || !GetSafeHwnd())
        return;
    memcpy(&reply, pReply, sizeof(reply));
    // With no model there is nothing to save to: SaveResult then answers 0 for a changed page and
    // 1 for an unchanged one.
    m_pModel = nullptr;
    SetText(IDC_BASESET_NAME, appFieldToWide(reply.szName, 40, CP_OEMCP));
    SetText(IDC_BASESET_NUMBER, Number(reply.qwChannelID));
    SetText(IDC_BASESET_RANK, reply.dwRank >= 1 && reply.dwRank <= kMaxShownRank ? Number(reply.dwRank) : L"无");
    if (reply.wMemberLimit)
        SetText(IDC_BASESET_MEMBER_LIMIT, Number(reply.wMemberLimit));
    LoadType(reply.byChannelType, reply.dwSubType);
    LoadNetLine(reply.byNetLine);
    for (UINT nID : {IDC_BASESET_TYPE, IDC_BASESET_GAME, IDC_BASESET_NET})
        Enable(nID, false);
    SetText(IDC_BASESET_MIC_TIME, Number(reply.dwMicTime));
    ShowInterval(reply.wTextInterval);
    Check(IDC_BASESET_MEMBERS_ONLY, reply.byMembersOnly == 1);
    Check(IDC_BASESET_FIND_BY_ID, reply.byFindMode == 1);
    ShowPassword(reply.byPassword == 1);
    Check(IDC_BASESET_NO_VISITOR_TEXT, false);
    Check(IDC_BASESET_NO_PUBLIC_TEXT, false);
    Check(IDC_BASESET_NO_TICKETS, reply.byTicketSwitch != 0);
    m_chkBoxes[7].ShowWindow(SW_HIDE);
    DropOwnNotices();
}

// Rows are added in table order, and LoadSubType and OnTypeChanged use the combo's row number as
// an index into the table, so the combo must not reorder them. If no entry has byType, no type is
// selected and the game combo is not refilled.
void CChannelBaseSetDlg::LoadType(uint8_t byType, uint32_t dwGame)
{
    const ClassifyList& types = GameTable().items;
    m_cmbType.ResetContent();
    int nRow = -1;
    for (const stClassifyInfo& type : types) {
        const int n = m_cmbType.AddString(appAnsiToWide(type.name, CP_OEMCP).c_str());
        m_cmbType.SetItemData(n, type.index);
        if (type.index == byType)
            nRow = n;
    }
    if (nRow < 0)
        return;
    m_cmbType.SetCurSel(nRow);
    LoadSubType(nRow, dwGame);
}

// Tries the wanted game first; if that leaves no selection, the type's default game is looked up
// by name. A row outside the table is reported and changes nothing.
void CChannelBaseSetDlg::LoadSubType(int nRow, uint32_t dwGame)
{
    const ClassifyList& types = GameTable().items;
    if (nRow < 0 || static_cast<size_t>(nRow) >= types.size()) {
        appAssertReleaseReport("nRow < types.size()", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    const stClassifyInfo& type = types[nRow];
    FillChannelGameCombo(m_cmbGame, m_gameDrop, type, dwGame);
    if (m_cmbGame.GetCurSel() >= 0)
        return;
    const char* pszDefault = GetFlockClassifyChildName(types, type.index, type.defaultItem);
    const std::wstring name = pszDefault ? appAnsiToWide(pszDefault, CP_OEMCP) : std::wstring();
    // Looks for the default name anywhere in a row's text, and the first row containing it wins.
    // An unknown default gives an empty name, which skips the loop and ends in the report below.
    for (int i = 0; !name.empty() && i < m_cmbGame.GetCount(); ++i) {
        CString text;
        m_cmbGame.GetLBText(i, text);
        if (std::wstring(static_cast<LPCWSTR>(text)).find(name) != std::wstring::npos) {
            m_cmbGame.SetCurSel(i);
            return;
        }
    }
    appAssertReleaseReport("default game", __PRETTY_FUNCTION__, __FILE__, __LINE__);
}

// The game chosen before belongs to the former type, so the new type's default is passed as the
// wanted game.
void CChannelBaseSetDlg::OnTypeChanged()
{
    const int nRow = m_cmbType.GetCurSel();
    const ClassifyList& types = GameTable().items;
    if (nRow >= 0 && static_cast<size_t>(nRow) < types.size())
        LoadSubType(nRow, types[nRow].defaultItem);
}

// Only the enabled state follows the box; the handler leaves the edit's text as it was.
void CChannelBaseSetDlg::OnIntervalClicked()
{
    Enable(IDC_BASESET_INTERVAL, IsChecked(IDC_BASESET_HAS_INTERVAL));
}

void CChannelBaseSetDlg::OnPasswordClicked()
{
    Enable(IDC_BASESET_PASSWORD, IsChecked(IDC_BASESET_HAS_PASSWORD));
}

// -- mode, checks, saving ------------------------------------------------------------------

void CChannelBaseSetDlg::SetEditMode(bool bEditing)
{
    // Stored before the window check, so a mode set before creation is still seen by the Init
    // methods and CheckInput, though no control is switched then.
    m_bEditable = bEditing;
    if (!GetSafeHwnd())
        return;
    for (CSkinEdit* pEdit : {static_cast<CSkinEdit*>(&m_edtName), static_cast<CSkinEdit*>(&m_edtMemberLimit), &m_edtInterval,
                             static_cast<CSkinEdit*>(&m_edtPassword), &m_edtMicTime})
        pEdit->SetReadOnly(!bEditing);
    // The interval and password edits are left out because their enabled state follows their own
    // check boxes.
    for (UINT nID : {IDC_BASESET_MEMBER_LIMIT, IDC_BASESET_MIC_TIME, IDC_BASESET_HAS_INTERVAL, IDC_BASESET_MEMBERS_ONLY,
                     IDC_BASESET_FIND_BY_ID, IDC_BASESET_HAS_PASSWORD, IDC_BASESET_NO_VISITOR_TEXT, IDC_BASESET_NO_PUBLIC_TEXT,
                     IDC_BASESET_NO_TICKETS, IDC_BASESET_TYPE, IDC_BASESET_GAME, IDC_BASESET_NET})
        Enable(nID, bEditing);
    if (!bEditing)
        m_chkBoxes[7].ShowWindow(SW_HIDE);
}

// Numbers stay as typed text, so that the rule check can judge what was really entered. The
// password is not read here; SaveResult fetches it separately, which keeps it out of a mere check.
ChannelSettings::stBasePage CChannelBaseSetDlg::Values() const
{
    ChannelSettings::stBasePage page;
    page.name = Text(IDC_BASESET_NAME);
    page.memberLimit = Text(IDC_BASESET_MEMBER_LIMIT);
    page.micTime = Text(IDC_BASESET_MIC_TIME);
    page.bInterval = IsChecked(IDC_BASESET_HAS_INTERVAL);
    page.interval = Text(IDC_BASESET_INTERVAL);
    page.bPassword = IsChecked(IDC_BASESET_HAS_PASSWORD);
    page.bMembersOnly = IsChecked(IDC_BASESET_MEMBERS_ONLY);
    page.bFindByID = IsChecked(IDC_BASESET_FIND_BY_ID);
    page.bNoVisitorText = IsChecked(IDC_BASESET_NO_VISITOR_TEXT);
    page.bNoPublicText = IsChecked(IDC_BASESET_NO_PUBLIC_TEXT);
    page.bNoTickets = IsChecked(IDC_BASESET_NO_TICKETS);
    page.bKaraoke = IsChecked(IDC_BASESET_KARAOKE);
    page.nNetRow = m_cmbNet.GetCurSel();
    page.nType = SelectedData(m_cmbType);
    page.nGame = SelectedData(m_cmbGame);
    return page;
}

bool CChannelBaseSetDlg::CheckInput()
{
    return !Refused(ChannelSettings::CheckBasePage(Values(), m_bEditable ? m_pModel : nullptr));
}

// An unchanged page is done without a check. A changed one needs a model and entries that pass, or
// the window stays open. If the channel is no longer the current one, it answers 1 without
// sending.
int CChannelBaseSetDlg::SaveResult()
{
    if (!m_bChanged)
        return 1;
    if (!m_pModel)
        return 0;
    ChannelSettings::stBasePage page = Values();
    if (Refused(ChannelSettings::CheckBasePage(page, m_pModel)))
        return 0;
    if (!IsCurrentChannel(*m_pModel))
        return 1;
    // The password is fetched after the last early return, so no exit above leaves a copy of it.
    // Once the command holds it, the page's copy is wiped.
    page.password = CChannelPromptDlg::TakeSecretText(m_edtPassword);
    ChannelBaseSetCmd cmd = ChannelSettings::BuildBaseSetCmd(page, m_pModel->GetChannelID());
    Wipe(page.password);
    // The record is a local whose password field is wiped right after this call, so the send
    // function must have finished with the bytes, or copied them, when it returns.
    m_send(&cmd, static_cast<int>(sizeof(cmd)));
    ::SecureZeroMemory(cmd.settings.szPassword, sizeof(cmd.settings.szPassword));
    return 1;
}
