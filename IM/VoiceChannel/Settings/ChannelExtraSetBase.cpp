/*
 * Moves limits between a SubChannel record and the page's boxes, then turns the boxes back into up
 * to two commands. ShowRecord unpacks the record. Values reads the boxes into a page struct, which
 * Passes gives to the rules for checking and SaveAgainst gives to them for building the commands.
 * The page keeps no copy of the loaded values, so the caller hands in the record again at save
 * time to show what changed.
 */
#include "IM/VoiceChannel/Settings/ChannelExtraSetBase.h"

#include "Voice/VoiceChannel.h"

namespace {
const UINT kCheckIDs[8] = {IDC_EXTRASET_LENGTH_VISITORS, IDC_EXTRASET_LENGTH_GUESTS, IDC_EXTRASET_LENGTH_MEMBERS,
                           IDC_EXTRASET_GRAB_VISITORS,   IDC_EXTRASET_GRAB_GUESTS,   IDC_EXTRASET_DICE_VISITORS,
                           IDC_EXTRASET_DICE_GUESTS,     IDC_EXTRASET_DICE_MEMBERS};
// The order here is the bit order of the target flags: indexes 0, 1 and 2 are bits 0, 1 and 2 of
// byLengthFlag, and for the dice array bits 10, 11 and 12 of dwExtraInfo. Reordering an array
// would tie ticks to the wrong group.
const UINT kLengthTargets[3] = {IDC_EXTRASET_LENGTH_VISITORS, IDC_EXTRASET_LENGTH_GUESTS, IDC_EXTRASET_LENGTH_MEMBERS};
const UINT kDiceTargets[3] = {IDC_EXTRASET_DICE_VISITORS, IDC_EXTRASET_DICE_GUESTS, IDC_EXTRASET_DICE_MEMBERS};
} // namespace

void CChannelExtraSetBase::DoDataExchange(CDataExchange* pDX)
{
    CChannelSetPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EXTRASET_FACES, m_edtFaces);
    DDX_Control(pDX, IDC_EXTRASET_LENGTH, m_edtLength);
    DDX_Control(pDX, IDC_EXTRASET_DICE, m_edtDice);
    for (int i = 0; i < 8; ++i)
        DDX_Control(pDX, static_cast<int>(kCheckIDs[i]), m_chkBoxes[i]);
}

BOOL CChannelExtraSetBase::OnInitDialog()
{
    // Must come first: MFC's dialog initialisation runs DoDataExchange, which attaches the members
    // to their windows. The calls below need those windows.
    CChannelSetPageDlg::OnInitDialog();
    for (CSkinEdit* pEdit : {&m_edtFaces, &m_edtLength, &m_edtDice})
        pEdit->UseDefaultImages();
    for (CSkinCheckBox& box : m_chkBoxes)
        box.UseDefaultImages();
    m_edtFaces.SetLimitChars(1);
    m_edtLength.SetLimitChars(2);
    m_edtDice.SetLimitChars(3);
    m_edtFaces.SetWindowText(L"5");
    m_edtLength.SetWindowText(L"20");
    m_edtDice.SetWindowText(L"20");
    DropOwnNotices();
    return TRUE;
}

std::vector<IColourTarget*> CChannelExtraSetBase::ColouredControls()
{
    std::vector<IColourTarget*> controls = {&m_edtFaces, &m_edtLength, &m_edtDice};
    for (CSkinCheckBox& box : m_chkBoxes)
        controls.push_back(&box);
    return controls;
}

void CChannelExtraSetBase::ShowTextLimits(uint16_t wFaces, uint8_t byTargets, uint16_t wLength)
{
    SetText(IDC_EXTRASET_FACES, std::to_wstring(wFaces));
    SetText(IDC_EXTRASET_LENGTH, std::to_wstring(wLength));
    // byTargets 5 (binary 101) ticks visitors and members and clears guests.
    for (int i = 0; i < 3; ++i)
        Check(kLengthTargets[i], (byTargets >> i) & 1);
}

void CChannelExtraSetBase::ShowRecord(const SubChannel& record)
{
    ShowTextLimits(record.wFaceLimit, record.byLengthFlag, record.wLengthLimit);
    // Bit 0 is guests' grabbing, bit 1 visitors', bits 2 to 9 the dice interval and bits 10 to 12
    // its targets. 0x1451 shows an interval of 20, ticks the guests' grab box and ticks visitors
    // and members for dice.
    const uint32_t dw = record.dwExtraInfo;
    SetText(IDC_EXTRASET_DICE, std::to_wstring((dw >> 2) & 0xFF));
    Check(IDC_EXTRASET_GRAB_VISITORS, (dw >> 1) & 1);
    Check(IDC_EXTRASET_GRAB_GUESTS, dw & 1);
    for (int i = 0; i < 3; ++i)
        Check(kDiceTargets[i], (dw >> (10 + i)) & 1);
}

void CChannelExtraSetBase::SetEditMode(bool bEditing)
{
    if (!GetSafeHwnd())
        return;
    m_edtFaces.SetReadOnly(!bEditing);
    Enable(IDC_EXTRASET_LENGTH, bEditing);
    Enable(IDC_EXTRASET_DICE, bEditing);
    for (UINT nID : kCheckIDs)
        Enable(nID, bEditing);
}

ChannelSettings::stExtraPage CChannelExtraSetBase::Values() const
{
    ChannelSettings::stExtraPage page;
    page.faces = Text(IDC_EXTRASET_FACES);
    page.length = Text(IDC_EXTRASET_LENGTH);
    page.dice = Text(IDC_EXTRASET_DICE);
    for (int i = 0; i < 3; ++i) {
        page.abLengthTargets[i] = IsChecked(kLengthTargets[i]);
        page.abDiceTargets[i] = IsChecked(kDiceTargets[i]);
    }
    page.bNoGrabVisitors = IsChecked(IDC_EXTRASET_GRAB_VISITORS);
    page.bNoGrabGuests = IsChecked(IDC_EXTRASET_GRAB_GUESTS);
    return page;
}

bool CChannelExtraSetBase::Passes(int nFirst, int nLast)
{
    return !Refused(ChannelSettings::CheckExtraPage(Values(), nFirst, nLast));
}

bool CChannelExtraSetBase::CheckInput()
{
    return Passes(1, 3);
}

bool CChannelExtraSetBase::SaveAgainst(const SubChannel& record, uint64_t qwChannelID, const std::function<void(const void*, int)>& send)
{
    // The dice interval is left out here, so a bad one doesn't hold back the limits command.
    if (!Passes(1, 2))
        return false;
    const ChannelSettings::stExtraPage page = Values();
    const TextChatLimitCmd limits = ChannelSettings::BuildTextChatLimit(page, qwChannelID, record.wID);
    // The record isn't written here, so if the dice check then fails, the next OK sends the limits
    // again unless the record has changed meanwhile.
    if (limits.wLengthLimit != record.wLengthLimit || limits.byLengthFlag != record.byLengthFlag || limits.wFaceLimit != record.wFaceLimit)
        send(&limits, static_cast<int>(sizeof(limits)));
    if (!Passes(3, 3))
        return false;
    ChannelRuleFlagsCmd flags;
    flags.qwChannelID = qwChannelID;
    flags.dwSubChannelID = record.wID;
    flags.dwFlags = ChannelSettings::BuildRuleFlags(page, record.dwExtraInfo);
    if (flags.dwFlags != record.dwExtraInfo)
        send(&flags, static_cast<int>(sizeof(flags)));
    return true;
}
