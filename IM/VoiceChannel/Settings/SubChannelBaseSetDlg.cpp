/*
 * Fills the first settings page of a sub-channel, reads it back and turns the edits into one
 * request. InitData copies the record into m_record and shows it from there. Values gathers the
 * controls into a plain struct, which both CheckInput and SaveResult hand to the rules in
 * SubChannelSettings. SetEditMode has to run before InitData: it switches the password box by mode
 * alone, and InitData then narrows that to what the record has.
 */
#include "IM/VoiceChannel/Settings/SubChannelBaseSetDlg.h"

#include "IM/Helpers/ImContext.h"
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"
#include "IMLib/Config/SecureWipe.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
// The position in this table is the index into m_chkBoxes, so 0 is the password check and 4 the
// ticket check.
const UINT kCheckIDs[5] = {IDC_SUBBASE_HAS_PASSWORD, IDC_SUBBASE_HAS_INTERVAL, IDC_SUBBASE_NO_PUBLIC_TEXT,
                           IDC_SUBBASE_NO_VISITOR_TEXT, IDC_SUBBASE_NO_TICKETS};
const int kNameChars = 20;
const int kMemberLimitChars = 3;
// InitData shows at most one unit less than this.
const size_t kNameUnits = 40;

// MoveWindow takes these as pixels in the page's client area, not as dialog units, so the layout
// does not follow the dialog font.
const struct {
    UINT nID;
    int x, y, cx, cy;
} kPlaces[] = {
    {IDC_SUBBASE_NAME_LABEL, 15, 12, 50, 15},          {IDC_SUBBASE_NAME, 15, 29, 362, 20},
    {IDC_SUBBASE_LIMIT_LABEL, 15, 56, 175, 15},        {IDC_SUBBASE_MEMBER_LIMIT, 15, 73, 175, 20},
    {IDC_SUBBASE_MIC_LABEL, 202, 56, 75, 15},          {IDC_SUBBASE_MIC_TIME, 202, 73, 175, 20},
    {IDC_SUBBASE_HAS_PASSWORD, 15, 118, 121, 15},      {IDC_SUBBASE_PASSWORD_LABEL, 202, 119, 50, 15},
    {IDC_SUBBASE_PASSWORD, 256, 114, 75, 20},          {IDC_SUBBASE_HAS_INTERVAL, 15, 143, 121, 15},
    {IDC_SUBBASE_INTERVAL_LABEL, 202, 144, 50, 15},    {IDC_SUBBASE_INTERVAL, 256, 140, 75, 20},
    {IDC_SUBBASE_SECONDS, 334, 144, 15, 15},           {IDC_SUBBASE_NO_PUBLIC_TEXT, 15, 168, 155, 15},
    {IDC_SUBBASE_NO_VISITOR_TEXT, 15, 193, 145, 15},   {IDC_SUBBASE_NO_TICKETS, 15, 218, 108, 15},
};

// Overwrites the characters before dropping them, because clear() alone only resets the length and
// leaves the text in the buffer.
void Wipe(std::wstring& text)
{
    if (!text.empty())
        SecureWipe(&text[0], text.size() * sizeof(wchar_t));
    text.clear();
}
} // namespace

BEGIN_MESSAGE_MAP(CSubChannelBaseSetDlg, CChannelSetPageDlg)
    ON_BN_CLICKED(IDC_SUBBASE_HAS_INTERVAL, OnIntervalClicked)
    ON_BN_CLICKED(IDC_SUBBASE_HAS_PASSWORD, OnPasswordClicked)
END_MESSAGE_MAP()

CSubChannelBaseSetDlg::CSubChannelBaseSetDlg(SendFn send)
    : CChannelSetPageDlg(IDD), m_send(send ? std::move(send) : im_context::SendToServer)
{
}

void CSubChannelBaseSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelSetPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SUBBASE_NAME, m_edtName);
    DDX_Control(pDX, IDC_SUBBASE_MEMBER_LIMIT, m_edtMemberLimit);
    DDX_Control(pDX, IDC_SUBBASE_MIC_TIME, m_edtMicTime);
    DDX_Control(pDX, IDC_SUBBASE_INTERVAL, m_edtInterval);
    DDX_Control(pDX, IDC_SUBBASE_PASSWORD, m_edtPassword);
    for (int i = 0; i < 5; ++i)
        DDX_Control(pDX, static_cast<int>(kCheckIDs[i]), m_chkBoxes[i]);
}

BOOL CSubChannelBaseSetDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds the control members to their windows; the
    // images, limits and moves below need those windows.
    CChannelSetPageDlg::OnInitDialog();
    // The casts give the braced list one element type, which the range-for needs to deduce it.
    for (CSkinEdit* pEdit : {static_cast<CSkinEdit*>(&m_edtName), static_cast<CSkinEdit*>(&m_edtMemberLimit), &m_edtMicTime,
                             &m_edtInterval, static_cast<CSkinEdit*>(&m_edtPassword)})
        pEdit->UseDefaultImages();
    for (CSkinCheckBox& box : m_chkBoxes)
        box.UseDefaultImages();
    m_edtName.SetLimitChars(kNameChars);
    m_edtMemberLimit.SetLimitChars(kMemberLimitChars);
    // Five digits fit the largest accepted interval, 65535; a larger five-digit entry such as
    // 70000 can be typed and is refused by CheckBasePage.
    m_edtInterval.SetLimitText(5);
    m_edtPassword.SetLimitText(16);
    m_edtMicTime.SetLimitText(4);
    PlaceControls();
    m_edtPassword.AdjustEditRect();
    // Comes last, after the changes the page itself has made to its controls.
    DropOwnNotices();
    return TRUE;
}

void CSubChannelBaseSetDlg::PlaceControls()
{
    for (const auto& place : kPlaces)
        if (CWnd* pControl = GetDlgItem(static_cast<int>(place.nID)))
            pControl->MoveWindow(place.x, place.y, place.cx, place.cy);
}

// The pointers lead to members of this page, so the list must not be used after the page is gone.
std::vector<IColourTarget*> CSubChannelBaseSetDlg::ColouredControls()
{
    std::vector<IColourTarget*> controls = {&m_edtName, &m_edtMemberLimit, &m_edtMicTime, &m_edtInterval, &m_edtPassword};
    for (CSkinCheckBox& box : m_chkBoxes)
        controls.push_back(&box);
    return controls;
}

// -- filling -------------------------------------------------------------------------------

void CSubChannelBaseSetDlg::InitData(const SubChannel* pRecord)
{
    // Without a window there are no controls to fill; m_record then keeps its earlier content too,
    // so the page has to be created first.
    if (!pRecord || !GetSafeHwnd())
        return;
    m_record = *pRecord;
    // Levels 2 and 3 are the ones whose limit CheckBasePage holds to 1-50000, the maximum this
    // label names.
    if (m_record.byLevel == 2 || m_record.byLevel == 3)
        SetText(IDC_SUBBASE_LIMIT_LABEL, L"人数限制(最高50000人)");
    // A name the code page cannot read shows empty.
    std::wstring shown = appFieldToWide(m_record.szName, sizeof(m_record.szName), CP_OEMCP);
    // A name of 45 units shows 39. A save reads the name from the box, so it sends the shortened
    // one.
    if (shown.size() >= kNameUnits)
        shown.resize(kNameUnits - 1);
    SetText(IDC_SUBBASE_NAME, shown);
    // An empty box for no limit: the last sub-channel's number would go
    // out with the next save.
    SetText(IDC_SUBBASE_MEMBER_LIMIT, m_record.wMemberLimit ? std::to_wstring(m_record.wMemberLimit) : std::wstring());
    SetText(IDC_SUBBASE_MIC_TIME, std::to_wstring(m_record.dwMicTime));
    const bool bInterval = m_record.wTextInterval > 0;
    Check(IDC_SUBBASE_HAS_INTERVAL, bInterval);
    Enable(IDC_SUBBASE_INTERVAL, m_bEditing && bInterval);
    // Without an interval the old text may stay in the box: BuildBaseSetCmd sends 0 while the
    // check is clear.
    if (bInterval)
        SetText(IDC_SUBBASE_INTERVAL, std::to_wstring(m_record.wTextInterval));
    // The stored password never comes to the client: the placeholder
    // stands for it, and a sub-channel without one keeps the box empty.
    const bool bPassword = m_record.byPassword == 1;
    Check(IDC_SUBBASE_HAS_PASSWORD, bPassword);
    SetText(IDC_SUBBASE_PASSWORD, bPassword ? ChannelSettings::kPasswordPlaceholder : L"");
    Enable(IDC_SUBBASE_PASSWORD, m_bEditing && bPassword);
    // The record's bits grant a permission while the checks deny it, hence the inversion. With
    // byTextPermission 2, bit 0 is clear and the visitor check is set; bit 1 is set and the public
    // check stays clear. BuildBaseSetCmd reverses this.
    Check(IDC_SUBBASE_NO_VISITOR_TEXT, (m_record.byTextPermission & 0x01) == 0);
    Check(IDC_SUBBASE_NO_PUBLIC_TEXT, (m_record.byTextPermission & 0x02) == 0);
    Check(IDC_SUBBASE_NO_TICKETS, m_record.byTicketSwitch != 0);
    DropOwnNotices();
}

void CSubChannelBaseSetDlg::OnIntervalClicked()
{
    // Just the enabled state follows the check; the number stays, so clearing and setting the
    // check again loses nothing.
    Enable(IDC_SUBBASE_INTERVAL, IsChecked(IDC_SUBBASE_HAS_INTERVAL));
}

void CSubChannelBaseSetDlg::OnPasswordClicked()
{
    // The text stays here as well: a placeholder left in the box still tells BuildBaseSetCmd that
    // the password is unchanged.
    Enable(IDC_SUBBASE_PASSWORD, IsChecked(IDC_SUBBASE_HAS_PASSWORD));
}

// -- mode, checks, saving --------------------------------------------------------------------

void CSubChannelBaseSetDlg::SetEditMode(bool bEditing)
{
    // Stored ahead of the window test, so an InitData that comes later still sees the mode.
    m_bEditing = bEditing;
    if (!GetSafeHwnd())
        return;
    for (CSkinEdit* pEdit : {static_cast<CSkinEdit*>(&m_edtName), static_cast<CSkinEdit*>(&m_edtMemberLimit), &m_edtMicTime,
                             &m_edtInterval, static_cast<CSkinEdit*>(&m_edtPassword)})
        pEdit->SetReadOnly(!bEditing);
    // The interval box is missing from this list because InitData and OnIntervalClicked decide its
    // state. The password box is enabled here whatever the record says, until InitData corrects
    // it.
    for (UINT nID : {IDC_SUBBASE_MEMBER_LIMIT, IDC_SUBBASE_MIC_TIME, IDC_SUBBASE_PASSWORD})
        Enable(nID, bEditing);
    for (UINT nID : kCheckIDs)
        Enable(nID, bEditing);
}

// Leaves page.password empty on purpose: the checks do not need it, and SaveResult takes it
// separately just before building the request.
SubChannelSettings::stBasePage CSubChannelBaseSetDlg::Values() const
{
    SubChannelSettings::stBasePage page;
    page.name = Text(IDC_SUBBASE_NAME);
    page.memberLimit = Text(IDC_SUBBASE_MEMBER_LIMIT);
    page.micTime = Text(IDC_SUBBASE_MIC_TIME);
    page.bInterval = IsChecked(IDC_SUBBASE_HAS_INTERVAL);
    page.interval = Text(IDC_SUBBASE_INTERVAL);
    page.bPassword = IsChecked(IDC_SUBBASE_HAS_PASSWORD);
    page.bNoPublicText = IsChecked(IDC_SUBBASE_NO_PUBLIC_TEXT);
    page.bNoVisitorText = IsChecked(IDC_SUBBASE_NO_VISITOR_TEXT);
    page.bNoTickets = IsChecked(IDC_SUBBASE_NO_TICKETS);
    return page;
}

bool CSubChannelBaseSetDlg::CheckInput()
{
    // The level comes from the page's own copy of the record and selects the member limit rule.
    return !Refused(SubChannelSettings::CheckBasePage(Values(), m_record.byLevel));
}

bool CSubChannelBaseSetDlg::SaveResult()
{
    // An untouched page is done without being checked again.
    if (!m_bChanged)
        return true;
    const SubChannel* pRoom = SubChannelToSave(m_record.wID);
    // With no sub-channel to save to, the page counts as done; false would hold the window open
    // with nothing left to send.
    if (!pRoom)
        return true;
    SubChannelSettings::stBasePage page = Values();
    if (Refused(SubChannelSettings::CheckBasePage(page, m_record.byLevel)))
        return false;
    // Taken only once the checks have passed, so a refused save makes no copy of the password.
    page.password = CChannelPromptDlg::TakeSecretText(m_edtPassword);
    SubChannelBaseSetCmd cmd = SubChannelSettings::BuildBaseSetCmd(page, CMainVoiceChannel::GetSingleton()->GetChannelID(), pRoom->wID);
    // The request holds its own converted copy by now, so the wide one can go before sending.
    Wipe(page.password);
    m_send(&cmd, static_cast<int>(sizeof(cmd)));
    // The wipe follows the send directly and cmd is a local, so m_send must be finished with the
    // bytes when it returns.
    SecureWipe(cmd.szPassword, sizeof(cmd.szPassword));
    return true;
}
