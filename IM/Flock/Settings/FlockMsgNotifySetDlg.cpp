/*
 * Shows a flock's message settings and sends only the differences when they are saved. The Update
 * methods take the server's answers, set the controls and remember most values in the Filled
 * members. OnOK then compares the controls with those values or with the flock record, and sends a
 * command for each server setting that differs. The receive mode is special: it is stored locally
 * and, if the user wishes, on the server too. Modes and join rules count from 1 while their button
 * arrays count from 0.
 */
#include "IM/Flock/Settings/FlockMsgNotifySetDlg.h"

#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/ChatWindows.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/Log.h"

namespace {
// Flag bit 4: the flock's pictures refused on this client.
const uint32_t kRefusePictures = 0x10;
// The mode buttons in mode order, and the join-rule buttons in rule order.
const UINT kModeIDs[4] = {IDC_FLOCKMSG_MODE_NOTIFY, IDC_FLOCKMSG_MODE_NO_NOTIFY, IDC_FLOCKMSG_MODE_COUNT_ONLY,
                          IDC_FLOCKMSG_MODE_BLOCK};
const UINT kJoinRuleIDs[3] = {IDC_FLOCKMSG_JOIN_VERIFY, IDC_FLOCKMSG_JOIN_NOBODY, IDC_FLOCKMSG_JOIN_ANYONE};

void SendReceiveMode(uint32_t dwFlockID, uint8_t byMode)
{
    stSetFlockReceiveModeGroupUserCmd cmd;
    cmd.dwFlockID = dwFlockID;
    cmd.byMode = byMode;
    CFlockSetPageDlg::Send(cmd, sizeof(cmd));
}

bool IsChecked(const CButton& button)
{
    return button.GetCheck() == BST_CHECKED;
}
} // namespace

BEGIN_MESSAGE_MAP(CFlockMsgNotifySetDlg, CFlockSetPageDlg)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CFlockMsgNotifySetDlg::CFlockMsgNotifySetDlg() : CFlockSetPageDlg(IDD) {}

void CFlockMsgNotifySetDlg::DoDataExchange(CDataExchange* pDX)
{
    CFlockSetPageDlg::DoDataExchange(pDX);
    // The index in the id table is also the index in the button array, so the order of the table
    // fixes which value each button stands for.
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, kModeIDs[i], m_radModes[i]);
    for (int i = 0; i < 3; ++i)
        DDX_Control(pDX, kJoinRuleIDs[i], m_radJoinRules[i]);
    DDX_Control(pDX, IDC_FLOCKMSG_KEEP_ON_SERVER, m_chkKeepOnServer);
    DDX_Control(pDX, IDC_FLOCKMSG_SEND_PICTURES, m_chkSendPictures);
    DDX_Control(pDX, IDC_FLOCKMSG_REFUSE_PICTURES, m_chkRefusePictures);
}

BOOL CFlockMsgNotifySetDlg::OnInitDialog()
{
    CFlockSetPageDlg::OnInitDialog();
    PlaceControls({{IDC_FLOCKMSG_JOIN_LABEL, 15, 12, 52, 15},
                   {IDC_FLOCKMSG_JOIN_ANYONE, 38, 33, 174, 15},
                   {IDC_FLOCKMSG_JOIN_VERIFY, 38, 58, 180, 15},
                   {IDC_FLOCKMSG_JOIN_NOBODY, 38, 83, 174, 15},
                   {IDC_FLOCKMSG_PICTURE_LABEL, 15, 109, 45, 15},
                   {IDC_FLOCKMSG_SEND_PICTURES, 38, 130, 150, 15},
                   {IDC_FLOCKMSG_MODE_LABEL, 15, 156, 99, 15},
                   {IDC_FLOCKMSG_MODE_NOTIFY, 38, 177, 174, 15},
                   {IDC_FLOCKMSG_MODE_NO_NOTIFY, 38, 200, 242, 15},
                   {IDC_FLOCKMSG_MODE_COUNT_ONLY, 38, 223, 180, 15},
                   {IDC_FLOCKMSG_MODE_BLOCK, 38, 247, 174, 15},
                   {IDC_FLOCKMSG_KEEP_ON_SERVER, 38, 272, 174, 15},
                   {IDC_FLOCKMSG_REFUSE_LABEL, 15, 298, 98, 15},
                   {IDC_FLOCKMSG_REFUSE_PICTURES, 38, 319, 174, 15}},
                  {IDC_FLOCKMSG_JOIN_LABEL, IDC_FLOCKMSG_PICTURE_LABEL, IDC_FLOCKMSG_MODE_LABEL, IDC_FLOCKMSG_REFUSE_LABEL});
    for (CSkinRadioButton& radio : m_radModes)
        radio.UseDefaultImages();
    for (CSkinRadioButton& radio : m_radJoinRules)
        radio.UseDefaultImages();
    for (CSkinCheckBox* pCheck : {&m_chkKeepOnServer, &m_chkSendPictures, &m_chkRefusePictures})
        pCheck->UseDefaultImages();
    // The two picture boxes are filled from the flock record at once. The receive mode and the
    // join rule wait for the server's answers.
    if (CFlock* pFlock = Flock()) {
        m_chkRefusePictures.SetCheck(CFlockCmdHelper::RefusesPictures(*pFlock) ? BST_CHECKED : BST_UNCHECKED);
        UpdateEnableSendPic(pFlock->m_flag != 0);
    }
    return TRUE;
}

std::vector<IColourTarget*> CFlockMsgNotifySetDlg::ColouredControls()
{
    // The list holds plain pointers to members of this page, so it must not be used after the page
    // is gone.
    std::vector<IColourTarget*> controls = {&m_chkKeepOnServer, &m_chkSendPictures, &m_chkRefusePictures};
    for (CSkinRadioButton& radio : m_radJoinRules)
        controls.push_back(&radio);
    for (CSkinRadioButton& radio : m_radModes)
        controls.push_back(&radio);
    return controls;
}

// Button i stands for mode i + 1, so mode 3 checks m_radModes[2]. The other buttons are cleared
// explicitly, and a value outside 1 to 4 clears all four.
void CFlockMsgNotifySetDlg::SelectMode(int nMode)
{
    for (int i = 0; i < 4; ++i)
        m_radModes[i].SetCheck(i + 1 == nMode ? BST_CHECKED : BST_UNCHECKED);
}

uint8_t CFlockMsgNotifySetDlg::CheckedMode() const
{
    // The reverse of SelectMode: the third button gives 3. With no button checked the result is 0,
    // which OnOK takes as no choice for the local mode.
    for (int i = 0; i < 4; ++i)
        if (IsChecked(m_radModes[i]))
            return static_cast<uint8_t>(i + 1);
    return 0;
}

uint8_t CFlockMsgNotifySetDlg::CheckedJoinRule() const
{
    for (int i = 0; i < 3; ++i)
        if (IsChecked(m_radJoinRules[i]))
            return static_cast<uint8_t>(i + 1);
    return 0;
}

// A mode from 1 to 4 means the server keeps it: it wins over the local level, which is brought
// into line. With any other value the local level shows and the box is cleared. Example: byMode 0
// with local level 3 checks the third button and leaves m_byModeFilled at 3 and
// m_nKeepOnServerFilled at 0, so a save without changes sends no mode.
void CFlockMsgNotifySetDlg::UpdateMsgNotifyDlg(uint8_t byMode)
{
    CFlock* pFlock = Flock();
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    if (byMode >= FLOCKMSG_RECV_AND_NOTIFY && byMode <= FLOCKMSG_BLOCK) {
        m_chkKeepOnServer.SetCheck(BST_CHECKED);
        SelectMode(byMode);
        m_byModeFilled = byMode;
        m_nKeepOnServerFilled = 1;
        if (pFlock->GetFlockLevel() != byMode)
            pFlock->SetFlockLevel(byMode);
        return;
    }
    m_chkKeepOnServer.SetCheck(BST_UNCHECKED);
    m_nKeepOnServerFilled = 0;
    const int nLocal = pFlock->GetFlockLevel();
    const bool bLocalMode = nLocal >= FLOCKMSG_RECV_AND_NOTIFY && nLocal <= FLOCKMSG_BLOCK;
    // A flock nobody kept a mode for still notifies of its messages: the
    // page shows that choice, and saving it keeps it here.
    SelectMode(bLocalMode ? nLocal : FLOCKMSG_RECV_AND_NOTIFY);
    if (bLocalMode)
        m_byModeFilled = static_cast<uint8_t>(nLocal);
}

void CFlockMsgNotifySetDlg::UpdateAddWay(uint8_t byRule)
{
    if (!Flock())
        return;
    // The rights are applied before the rule is checked, so an answer outside 1 to 3 still enables
    // or disables the buttons but leaves the checked one and m_byAddWayFilled as they were.
    const bool bManager = IsManager();
    for (CSkinRadioButton& radio : m_radJoinRules)
        radio.EnableWindow(bManager);
    if (byRule < 1 || byRule > 3)
        return;
    for (int i = 0; i < 3; ++i)
        m_radJoinRules[i].SetCheck(i + 1 == byRule ? BST_CHECKED : BST_UNCHECKED);
    m_byAddWayFilled = byRule;
}

bool CFlockMsgNotifySetDlg::UpdateEnableSendPic(bool bAllow)
{
    CFlock* pFlock = Flock();
    if (!WY_CHECK(pFlock, "pFlock"))
        return false;
    // The record is written first because OnOK compares the box with m_flag. A later save then
    // sends a command only if the user has changed the box since.
    pFlock->m_flag = bAllow ? 1 : 0;
    m_chkSendPictures.EnableWindow(IsManager());
    m_chkSendPictures.SetCheck(bAllow ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

// Called directly by the settings window's save. The local mode is set before the server is
// considered, so the choice holds on this client even when nothing is sent.
void CFlockMsgNotifySetDlg::OnOK()
{
    CFlock* pFlock = Flock();
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    const uint8_t byChosen = CheckedMode();
    if (byChosen != 0)
        CFlockCmdHelper::SetReceiveMode(m_dwFlockID, byChosen);
    m_byModeChosen = byChosen;
    ApplyKeepOnServer(byChosen);

    // With no button checked the former choice stays. If no rule was ever filled or chosen, both
    // values are 0 and no command goes out.
    if (const uint8_t byRule = CheckedJoinRule())
        m_byAddWayChosen = byRule;
    // UpdateAddWay enables these buttons for managers only, so the state of the first one stands
    // for the right to change the rule.
    if (m_byAddWayChosen != m_byAddWayFilled && m_radJoinRules[0].IsWindowEnabled()) {
        stSetFlockVerifyTypeGroupUserCmd cmd;
        cmd.dwFlockID = m_dwFlockID;
        cmd.byVerifyType = m_byAddWayChosen;
        Send(cmd, sizeof(cmd));
    }

    const bool bAllow = IsChecked(m_chkSendPictures);
    if (m_chkSendPictures.IsWindowEnabled() && bAllow != (pFlock->m_flag != 0)) {
        stFlockFlagGroupUserCmd cmd;
        cmd.cmd = protocol::GROUPUSER_CMD;
        cmd.para = protocol::GROUPUSER_PARA_FLOCK_FLAG;
        cmd.dwFlockID = m_dwFlockID;
        cmd.dwValue = im_context::MyID();
        // Only the command goes out here; m_flag keeps its old value until UpdateEnableSendPic
        // stores a new one.
        cmd.byFlag = bAllow ? 1 : 0;
        Send(cmd, sizeof(cmd));
    }
    ApplyRefusePictures(*pFlock);
}

// Sends a mode when the box has just been ticked or the mode differs from the one filled, and the
// local marker when the box has just been cleared. Example: filled with 1 and kept on the server,
// then 4 chosen: the box is unchanged but 4 differs from 1, so 4 is sent. A box that was clear and
// stays clear sends nothing, whatever the mode.
void CFlockMsgNotifySetDlg::ApplyKeepOnServer(uint8_t byChosen)
{
    const int nKeep = IsChecked(m_chkKeepOnServer) ? 1 : 0;
    if (nKeep && (nKeep != m_nKeepOnServerFilled || byChosen != m_byModeFilled))
        SendReceiveMode(m_dwFlockID, byChosen);
    else if (!nKeep && nKeep != m_nKeepOnServerFilled)
        SendReceiveMode(m_dwFlockID, stSetFlockReceiveModeGroupUserCmd::RECEIVE_MODE_LOCAL);
}

void CFlockMsgNotifySetDlg::ApplyRefusePictures(CFlock& flock)
{
    const bool bRefuse = IsChecked(m_chkRefusePictures);
    // An unchanged choice ends here, which spares the database write and the call to the chat
    // window.
    if (bRefuse == ((flock.m_msgSetting & kRefusePictures) != 0))
        return;
    // Only bit 4 changes: a setting of 0x13 becomes 0x03 when pictures are allowed again, and the
    // other bits stay.
    if (bRefuse)
        flock.m_msgSetting |= kRefusePictures;
    else
        flock.m_msgSetting &= ~kRefusePictures;
    SaveFlockToLocalDB(m_dwFlockID, false);
    if (IFlockChatWnd* pChat = CFlockCmdHelper::FindChatWnd(m_dwFlockID))
        pChat->ShowRefusePictures(bRefuse);
}

BOOL CFlockMsgNotifySetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // IDOK would otherwise lead to OnOK, which on this page really saves, although the user only
    // pressed Enter.
    if (LOWORD(wParam) == IDOK)
        return TRUE;
    return CFlockSetPageDlg::OnCommand(wParam, lParam);
}

void CFlockMsgNotifySetDlg::OnPaint()
{
    // Each line starts just right of its heading and is one pixel high. The first heading begins
    // at 15 and is 52 wide, so it ends at 67; its line runs from 72 to 352.
    CPaintDC dc(this);
    PaintPage(dc, {CRect(72, 18, 352, 19), CRect(61, 115, 352, 116), CRect(120, 161, 352, 162), CRect(118, 305, 352, 306)});
}
