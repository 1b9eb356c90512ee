/*
 * Runs the microphone pane: its buttons, the countdown of a turn, the row menu and the requests to
 * the server. Clicks send commands and leave the rows alone; rows and labels change when events
 * such as AddMicMember or UpdateMicListState arrive. The start and length of a turn live in the
 * channel model, while m_bCountdown tells whether the ticks run. The grab button depends on
 * m_bQueued and m_bGrabDelay, so these are set before CheckGrabMicState is called. The pane
 * reaches the connection and the member tree through m_pHost.
 */
#include "IM/VoiceChannel/Mic/ChannelMicListDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "FreeUI/MemDC.h"
#include "FreeUI/SkinMenu.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"
#include "IM/VoiceChannel/Mic/ChannelMicRules.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IMLib/Protocol/MicQueueCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"

BEGIN_MESSAGE_MAP(CChannelMicListDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_MESSAGE(CChannelMicList::WM_MIC_ROW_SELECTED, OnRowSelected)
END_MESSAGE_MAP()

namespace {
const int kButtonGap = 3;
const int kRightMargin = 5;

using channel_context::ChannelModel;
using channel_context::MyMember;
using channel_context::MyRoom;
using im_context::ServerTime;
} // namespace

// -- the default host ----------------------------------------------------------------

void IChannelMicListHost::Send(const stNullUserCmd& cmd, int nLen)
{
    im_context::SendToServer(&cmd, nLen);
}

void IChannelMicListHost::TrackMenu(CSkinMenu& menu, CWnd& owner, POINT pt)
{
    // A menu without a first pop-up shows nothing. The chosen command goes to the owner, where the
    // pane's OnCommand takes it.
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, &owner);
}

bool IChannelMicListHost::IsChannelWindowOpen()
{
    return UsableVoiceChannelWindow() != nullptr;
}

void IChannelMicListHost::BeginSecretChat(uint32_t dwUserID)
{
    // Without a usable member tree the call is dropped silently, here and in the three methods
    // that follow.
    if (CChannelMemberTree* pTree = UsableMemberTree())
        pTree->BeginChannelSecretChat(dwUserID);
}

void IChannelMicListHost::AddFriend(uint32_t dwUserID)
{
    if (CChannelMemberTree* pTree = UsableMemberTree())
        pTree->AddFriend(dwUserID);
}

void IChannelMicListHost::ShowMemberInfo(uint32_t dwUserID)
{
    if (CChannelMemberTree* pTree = UsableMemberTree())
        pTree->ShowMemberInfo(dwUserID);
}

void IChannelMicListHost::LocateInTree(uint32_t dwUserID)
{
    if (CChannelMemberTree* pTree = UsableMemberTree())
        pTree->LocateMember(dwUserID);
}

void IChannelMicListHost::LocateMember(uint32_t dwUserID)
{
    LocateInTree(dwUserID);
}

// -- the pane --------------------------------------------------------------------------

CChannelMicListDlg::CChannelMicListDlg(IChannelMicListHost* pHost) : CDialog(IDD), m_pHost(pHost ? pHost : &m_defaultHost)
{
}

void CChannelMicListDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MIC_GRAB, m_btnGrab);
    DDX_Control(pDX, IDC_MIC_GRAB_SWITCH, m_btnGrabSwitch);
    DDX_Control(pDX, IDC_MIC_CONTROL, m_btnControl);
    DDX_Control(pDX, IDC_MIC_CAPTION, m_caption);
}

BOOL CChannelMicListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Comes before the caption is set up, since its background is worked out from m_crStrip.
    LoadColours();
    SetupButton(m_btnGrab, 189, 190, 188);
    SetupButton(m_btnGrabSwitch, 186, 187, 185);
    SetupButton(m_btnControl, 189, 190, 188);
    m_list.CreateList(this, IDC_MIC_LIST);
    m_caption.m_crBack = m_list.ColorizeColor(m_crStrip);
    m_caption.m_crText = kTextColour;
    m_caption.SetWindowText(L"麦序");
    // A WM_SIZE that came before the list existed was ignored by LayOut, so the first layout is
    // made here.
    CRect rc;
    GetClientRect(&rc);
    LayOut(rc.Width(), rc.Height());
    return TRUE;
}

void CChannelMicListDlg::SetupButton(CFreeUIButton& button, UINT nNormal, UINT nHover, UINT nDown)
{
    button.SetImageID(g_AppResources.hPixbank, nNormal, nHover, nDown, nNormal, TRUE);
    button.m_pFont = g_pDefaultFont;
    button.m_crText = kTextColour;
    button.m_crLight = kTextColour;
    button.RecalcContentPos();
}

void CChannelMicListDlg::LoadColours()
{
    m_crStrip = CCommonDlgManager::GetColorRGB(L"VoiceChannelUI", L"MicListDlgBkColor");
    m_crBody = CCommonDlgManager::GetColorRGB(L"VoiceChannelUI", L"VoiceLeftCtrlBkClr");
}

void CChannelMicListDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    LayOut(cx, cy);
}

// The buttons stand right-aligned in the strip: 1215, then 1059, then 1058.
void CChannelMicListDlg::LayOut(int cx, int cy)
{
    // WM_SIZE can arrive while the dialog is still being created. The list is created after the
    // buttons and the caption are attached, so its window shows that they are ready as well.
    if (!m_list.GetSafeHwnd())
        return;
    int nRight = cx - kRightMargin;
    // Works from right to left, keeping each button's own size. With cx 300 and buttons 50 wide,
    // nRight starts at 295 and the buttons land at 245, 192 and 139.
    for (CFreeUIButton* pButton : {&m_btnControl, &m_btnGrabSwitch, &m_btnGrab}) {
        CRect rc;
        pButton->GetWindowRect(&rc);
        nRight -= rc.Width();
        pButton->MoveWindow(nRight, (kStripHeight - rc.Height()) / 2, rc.Width(), rc.Height());
        nRight -= kButtonGap;
    }
    const int kCaptionX = 4, kCaptionY = 5, kCaptionH = 15;
    // The gap taken off after the last button is added back, so the caption ends where the
    // leftmost button begins: 136 + 3 - 4 gives a width of 135, from 4 to 139. A pane too narrow
    // for that gets width 0 and not a negative one.
    m_caption.MoveWindow(kCaptionX, kCaptionY, std::max(nRight + kButtonGap - kCaptionX, 0), kCaptionH);
    m_list.MoveWindow(0, kStripHeight, std::max(cx - 2, 0), std::max(cy - kStripHeight, 0));
}

BOOL CChannelMicListDlg::OnEraseBkgnd(CDC*)
{
    // Claims the background as erased, because OnPaint fills the whole client area; erasing first
    // would flicker.
    return TRUE;
}

void CChannelMicListDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CMemDC mem(&dc, rc);
    mem.FillSolidRect(&rc, m_list.ColorizeColor(m_crBody));
    // Drawn after the body, which covers the strip's area too.
    mem.FillSolidRect(0, 0, rc.Width(), kStripHeight, m_list.ColorizeColor(m_crStrip));
}

void CChannelMicListDlg::OnDestroy()
{
    // StopTimer needs the window handle, so the timers go while the window still exists.
    StopTimer(TIMER_COUNTDOWN);
    StopTimer(TIMER_GRAB_DELAY);
    CDialog::OnDestroy();
}

void CChannelMicListDlg::TakeScheme(const CColourChange& change)
{
    ColourSkinnedChildren(*this, change);
    // Worked out by the list's scheme, so the children must have taken the change first.
    m_caption.m_crBack = m_list.ColorizeColor(m_crStrip);
    Invalidate();
}

CString CChannelMicListDlg::CaptionText() const
{
    CString text;
    if (m_caption.GetSafeHwnd())
        m_caption.GetWindowText(text);
    return text;
}

// -- timers ----------------------------------------------------------------------------

bool CChannelMicListDlg::ArmTimer(UINT_PTR nID, UINT nMs)
{
    // False without a window or when the timer is refused, so m_bCountdown is not set for ticks
    // that will not come.
    return m_hWnd && FreeUIInput().SetTimer(m_hWnd, nID, nMs) != 0;
}

void CChannelMicListDlg::StopTimer(UINT_PTR nID)
{
    if (m_hWnd)
        FreeUIInput().KillTimer(m_hWnd, nID);
}

void CChannelMicListDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_COUNTDOWN) {
        OnCountdownTick();
        return;
    }
    if (nIDEvent == TIMER_GRAB_DELAY) {
        // Makes the repeating timer fire once. The flag must be down before the check, which would
        // otherwise keep counting the delay as running.
        EndGrabDelay();
        CheckGrabMicState();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

// Begins a new turn: its length is the room's turn time and its start is the server's present
// time. While the countdown runs a further call changes nothing, so a repeated event cannot
// prolong the turn.
void CChannelMicListDlg::StartMicTimer()
{
    if (m_bCountdown)
        return;
    m_bCountdown = ArmTimer(TIMER_COUNTDOWN, kCountdownMs);
    const SubChannel* pRoom = MyRoom();
    if (pRoom) {
        ChannelModel()->m_dwMicTurnLength = pRoom->dwMicTime;
        ChannelModel()->m_dwMicTurnStart = ServerTime();
    }
    ShowTimeLeft();
    // In a controlled room the turn is recorded and shown, but the ticks stop again at once.
    if (pRoom && pRoom->byControlledMic)
        PauseMicTimer();
}

// Ends the turn altogether. The zero length makes ShowTimeLeft show no time left, whatever the
// clock says.
void CChannelMicListDlg::StopMicTimer()
{
    if (m_bCountdown)
        StopTimer(TIMER_COUNTDOWN);
    m_bCountdown = false;
    if (CMainVoiceChannel* pModel = ChannelModel()) {
        pModel->m_dwMicTurnStart = 0;
        pModel->m_dwMicTurnLength = 0;
    }
    ShowTimeLeft();
}

// Arms the ticks afresh but leaves the turn's start and length as they are, unlike StartMicTimer.
void CChannelMicListDlg::RestartMicTimer()
{
    StopTimer(TIMER_COUNTDOWN);
    m_bCountdown = ArmTimer(TIMER_COUNTDOWN, kCountdownMs);
}

// Stops just the ticks. Start and length stay in the model, so ShowTimeLeft can still work out the
// time left.
void CChannelMicListDlg::PauseMicTimer()
{
    StopTimer(TIMER_COUNTDOWN);
    m_bCountdown = false;
}

void CChannelMicListDlg::OnCountdownTick()
{
    const CMainVoiceChannel* pModel = ChannelModel();
    if (!pModel)
        return;
    // Measured from the turn's start and not by counting ticks, so late or lost ticks do no harm.
    // With start 1000 and length 60, a tick at 1059 still shows 1 left; at 1060 the turn is over.
    const uint32_t dwElapsed = ServerTime() - pModel->m_dwMicTurnStart;
    if (dwElapsed < pModel->m_dwMicTurnLength) {
        ShowTimeLeft();
        return;
    }
    RequestDelMicQueue();
    StopMicTimer();
}

void CChannelMicListDlg::ShowTimeLeft()
{
    const CMainVoiceChannel* pModel = ChannelModel();
    uint32_t dwLeft = 0;
    // A length of 0 means that no turn is recorded. A turn already over also shows 0, as the
    // unsigned subtraction would wrap to a huge number.
    if (pModel && pModel->m_dwMicTurnLength) {
        const uint32_t dwElapsed = ServerTime() - pModel->m_dwMicTurnStart;
        dwLeft = dwElapsed < pModel->m_dwMicTurnLength ? pModel->m_dwMicTurnLength - dwElapsed : 0;
    }
    if (m_caption.GetSafeHwnd()) {
        m_caption.SetWindowText(MicTimeText(dwLeft).c_str());
        m_caption.Invalidate();
    }
}

// Replaces the length but keeps the start, so the time already used still counts: 40 seconds into
// a turn, a new length of 120 leaves 80.
void CChannelMicListDlg::UpdateMicTimeText(uint32_t dwSeconds)
{
    if (CMainVoiceChannel* pModel = ChannelModel())
        pModel->m_dwMicTurnLength = dwSeconds;
    ShowTimeLeft();
}

void CChannelMicListDlg::RefreshMicTimeText()
{
    ShowTimeLeft();
}

void CChannelMicListDlg::StartGrabMicDelay()
{
    // A second call during the delay does not lengthen it.
    if (m_bGrabDelay)
        return;
    m_bGrabDelay = true;
    if (!m_bQueued && m_btnGrab.GetSafeHwnd())
        m_btnGrab.EnableWindow(FALSE);
    ArmTimer(TIMER_GRAB_DELAY, kGrabDelayMs);
}

void CChannelMicListDlg::EndGrabDelay()
{
    m_bGrabDelay = false;
    StopTimer(TIMER_GRAB_DELAY);
}

// -- buttons ---------------------------------------------------------------------------

void CChannelMicListDlg::SetDlgByPower()
{
    const ChannelMember* pMe = MyMember();
    // Without my member both buttons are disabled.
    const BOOL bPower = pMe && HasMicPower(*pMe);
    if (m_btnGrabSwitch.GetSafeHwnd())
        m_btnGrabSwitch.EnableWindow(bPower);
    if (m_btnControl.GetSafeHwnd())
        m_btnControl.EnableWindow(bPower);
}

void CChannelMicListDlg::CheckGrabMicState()
{
    const ChannelMember* pMe = MyMember();
    const SubChannel* pRoom = MyRoom();
    // Leaves the buttons as they are until member, room and window are all there. A member from
    // MyMember is taken to mean that the model exists, so it is used unchecked below.
    if (!pMe || !pRoom || !m_btnGrab.GetSafeHwnd())
        return;
    m_btnGrab.EnableWindow(IsGrabButtonEnabled(*ChannelModel(), *pMe, *pRoom, m_bQueued, m_bGrabDelay));
    // The label names what the next click does, not the present state: while grabbing is allowed
    // it offers to forbid it.
    m_btnGrabSwitch.SetWindowText(pRoom->byGrabMicAllowed ? L"禁止抢麦" : L"允许抢麦");
    m_btnGrabSwitch.EnableWindow(HasMicPower(*pMe));
    m_btnGrab.Invalidate();
    m_btnGrabSwitch.Invalidate();
}

void CChannelMicListDlg::CheckControlMicState()
{
    const ChannelMember* pMe = MyMember();
    const SubChannel* pRoom = MyRoom();
    if (!pMe || !pRoom || !m_btnControl.GetSafeHwnd())
        return;
    // With an empty queue nobody has a turn, so the countdown is left alone and only the button
    // changes.
    const bool bQueueNotEmpty = !pRoom->micQueue.empty();
    if (pRoom->byControlledMic) {
        m_btnControl.SetWindowText(L"放麦");
        if (bQueueNotEmpty)
            PauseMicTimer();
    } else {
        m_btnControl.SetWindowText(L"控麦");
        // The ticks are armed even if they already ran, but the recorded turn goes on from its old
        // start.
        if (bQueueNotEmpty)
            RestartMicTimer();
    }
    m_btnControl.EnableWindow(IsControlButtonEnabled(*ChannelModel(), *pMe));
    m_btnControl.Invalidate();
}

void CChannelMicListDlg::SetQueued(bool bQueued)
{
    // Stored even without a button window, since the click handling and the row menu read the flag
    // too.
    m_bQueued = bQueued;
    if (m_btnGrab.GetSafeHwnd()) {
        m_btnGrab.SetWindowText(bQueued ? L"下麦" : L"抢麦");
        m_btnGrab.Invalidate();
    }
}

// Buttons and menu items both arrive here as WM_COMMAND with the id in the low word, so one switch
// serves both.
BOOL CChannelMicListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    switch (nID) {
    case IDC_MIC_GRAB:
    case ID_MIC_GRAB:
        OnGrabClicked(false);
        return TRUE;
    case ID_MIC_LEAVE:
        // The menu's leave command asks for removal even when m_bQueued is false.
        OnGrabClicked(true);
        return TRUE;
    case IDC_MIC_GRAB_SWITCH:
        OnGrabSwitchClicked();
        return TRUE;
    case IDC_MIC_CONTROL:
        OnControlClicked();
        return TRUE;
    case ID_MIC_DOUBLE_TIME:
    case ID_MIC_MOVE_UP:
    case ID_MIC_MOVE_DOWN:
    case ID_MIC_TO_SECOND:
    case ID_MIC_REMOVE:
    case ID_MIC_CLEAR:
        RunQueueCommand(nID);
        // The command may change the order, so user and row are forgotten; another queue command
        // needs a new right click.
        ClearSelection();
        return TRUE;
    case ID_MIC_WHISPER:
    case ID_MIC_ADD_FRIEND:
    case ID_MIC_MEMBER_INFO:
    case ID_MIC_LOCATE:
        // These commands need the channel window's member tree; without that window they count as
        // handled and do nothing.
        if (!m_pHost->IsChannelWindowOpen())
            return TRUE;
        if (nID == ID_MIC_WHISPER)
            m_pHost->BeginSecretChat(m_dwSelUser);
        else if (nID == ID_MIC_ADD_FRIEND)
            m_pHost->AddFriend(m_dwSelUser);
        else if (nID == ID_MIC_MEMBER_INFO)
            m_pHost->ShowMemberInfo(m_dwSelUser);
        else
            m_pHost->LocateMember(m_dwSelUser);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void CChannelMicListDlg::OnGrabClicked(bool bAlwaysLeave)
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = MyMember();
    if (!pMe)
        return;
    const uint64_t qwChannel = pModel->GetChannelID();
    if (m_bQueued || bAlwaysLeave) {
        const stMicQueueRemoveCmd cmd(qwChannel, pMe->wSubChannelID, pMe->dwUserID);
        SendCmd(cmd, sizeof(cmd));
        ClearSelection();
        return;
    }
    // Checked after the leave path, so a restricted viewer can still leave the queue but not join
    // it.
    if (pModel->IsViewerRestricted(pMe))
        return;
    const stSubChannelIDCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_JOIN, qwChannel, pMe->wSubChannelID);
    SendCmd(cmd, sizeof(cmd));
    // Blocks the grab button for two seconds, so that quick clicks do not send a row of join
    // requests.
    StartGrabMicDelay();
}

void CChannelMicListDlg::OnGrabSwitchClicked()
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = MyMember();
    const SubChannel* pRoom = MyRoom();
    if (!pMe || !pRoom || IsStealthedStaff(*pModel, *pMe))
        return;
    // Asks for the opposite of the room's present state. The label stays until CheckGrabMicState
    // runs on the changed room.
    const stMicQueueOpenCmd cmd(pModel->GetChannelID(), pMe->wSubChannelID, pRoom->byGrabMicAllowed ? 0 : 1);
    SendCmd(cmd, sizeof(cmd));
}

void CChannelMicListDlg::OnControlClicked()
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = MyMember();
    const SubChannel* pRoom = MyRoom();
    if (!pMe || !pRoom || IsStealthedStaff(*pModel, *pMe))
        return;
    // Sends 0 to release a controlled microphone and 1 to take control; CheckControlMicState later
    // shows the result.
    const stMicHoldCmd cmd(pModel->GetChannelID(), pMe->wSubChannelID, pRoom->byControlledMic ? 0 : 1);
    SendCmd(cmd, sizeof(cmd));
}

void CChannelMicListDlg::RunQueueCommand(UINT nID)
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = MyMember();
    const SubChannel* pRoom = MyRoom();
    // User 0 stands for no selection, as after ClearSelection or a right click beside the rows.
    if (!m_dwSelUser || !pMe || !pRoom)
        return;
    const uint64_t qwChannel = pModel->GetChannelID();
    const uint32_t dwRow = static_cast<uint32_t>(m_nSelRow);
    if (nID == ID_MIC_DOUBLE_TIME) {
        MicAddTimeCmd cmd(qwChannel);
        cmd.wSubChannelID = pMe->wSubChannelID;
        // Adds one more full turn: in a room with turns of 60 seconds the user gets 60 extra.
        cmd.dwSeconds = pRoom->dwMicTime;
        cmd.dwUserID = m_dwSelUser;
        SendCmd(cmd, sizeof(cmd));
        return;
    }
    if (nID == ID_MIC_REMOVE) {
        const stMicQueueRemoveCmd cmd(qwChannel, pMe->wSubChannelID, m_dwSelUser);
        SendCmd(cmd, sizeof(cmd));
        return;
    }
    if (nID == ID_MIC_CLEAR) {
        const stMicQueueClearCmd cmd(qwChannel, pMe->wSubChannelID);
        SendCmd(cmd, sizeof(cmd));
        return;
    }
    // Rows count from 0 and the head at row 0 is never moved or displaced. Moving up or to second
    // place therefore needs row 2 or more, while moving down may start at row 1.
    const uint32_t dwFirstMovable = nID == ID_MIC_MOVE_DOWN ? 1 : 2;
    if (dwRow < dwFirstMovable)
        return;
    MicOrderMoveCmd cmd(qwChannel);
    cmd.wSubChannelID = pMe->wSubChannelID;
    cmd.dwUserID = m_dwSelUser;
    cmd.dwRow = dwRow;
    // Row 3 goes to 2 when moved up and to 4 when moved down; to second place is row 1 from
    // anywhere.
    cmd.dwNewRow = nID == ID_MIC_MOVE_UP ? dwRow - 1 : (nID == ID_MIC_MOVE_DOWN ? dwRow + 1 : 1);
    SendCmd(cmd, sizeof(cmd));
}

void CChannelMicListDlg::ClearSelection()
{
    m_dwSelUser = 0;
    m_nSelRow = 0;
}

void CChannelMicListDlg::SendCmd(const stNullUserCmd& cmd, int nLen)
{
    m_pHost->Send(cmd, nLen);
}

// The list sends this before it opens the menu or, for a click beside the rows, with zeros to drop
// the selection.
LRESULT CChannelMicListDlg::OnRowSelected(WPARAM wParam, LPARAM lParam)
{
    m_dwSelUser = static_cast<uint32_t>(wParam);
    m_nSelRow = static_cast<int>(lParam);
    return 0;
}

// Relies on the selection stored by OnRowSelected and opens nothing without one.
void CChannelMicListDlg::OpenRowMenu(CPoint ptScreen)
{
    const ChannelMember* pMe = MyMember();
    if (!pMe || !m_dwSelUser)
        return;
    CSkinMenu menu;
    if (!menu.LoadMenu(IDR_MIC_LIST_MENU))
        return;
    const stMenuLook look = MicMenuLook(*pMe, m_dwSelUser, m_nSelRow, m_list.GetItemCount(), m_bQueued);
    // The pair's second value says enabled, and EnableItem is passed its opposite.
    for (const auto& item : look.enabled)
        menu.EnableItem(item.first, !item.second);
    // With the default host the choice is posted as WM_COMMAND and handled after this returns, so
    // the selection must not be cleared here.
    m_pHost->TrackMenu(menu, *this, ptScreen);
}

void CChannelMicListDlg::LocateInTree(uint32_t dwUserID)
{
    if (m_pHost->IsChannelWindowOpen())
        m_pHost->LocateInTree(dwUserID);
}

// -- queue changes ---------------------------------------------------------------------

void CChannelMicListDlg::AddMicMember(uint32_t dwUserID)
{
    if (m_list.GetSafeHwnd())
        m_list.AddMicItem(dwUserID);
    // The row is added for whoever joined; the grab button turns to leave only when it was me.
    if (const ChannelMember* pMe = MyMember())
        if (pMe->dwUserID == dwUserID)
            SetQueued(true);
}

void CChannelMicListDlg::RemoveMicMember(uint32_t dwUserID)
{
    if (m_list.GetSafeHwnd())
        m_list.RemoveMicItem(dwUserID);
    const ChannelMember* pMe = MyMember();
    if (!pMe || pMe->dwUserID != dwUserID)
        return;
    // Set before the check, which reads m_bQueued to decide on the grab button.
    SetQueued(false);
    CheckGrabMicState();
    // My leaving ends a grab delay still running, and the second check works out the button again
    // without it.
    if (m_bGrabDelay) {
        EndGrabDelay();
        CheckGrabMicState();
    }
}

void CChannelMicListDlg::ClearMicQueue()
{
    if (m_list.GetSafeHwnd()) {
        m_list.DeleteAllItems();
        m_list.Invalidate();
    }
    // An empty queue cannot hold me, so the button offers grabbing again before its state is
    // checked.
    SetQueued(false);
    CheckGrabMicState();
    CheckControlMicState();
}

void CChannelMicListDlg::UpdateMicListState()
{
    SetQueued(m_list.GetSafeHwnd() && m_list.InitMicList());
    CheckGrabMicState();
    CheckControlMicState();
    // Comes last, because CheckControlMicState may just have armed the ticks. The list is also
    // empty outside queue mode, where no turn may go on counting.
    if (!m_list.GetSafeHwnd() || m_list.GetItemCount() == 0)
        StopMicTimer();
}

void CChannelMicListDlg::UpdateItemsInRange(uint32_t dwFrom, uint32_t dwTo)
{
    if (m_list.GetSafeHwnd())
        m_list.UpdateItemsInRange(dwFrom, dwTo);
}

void CChannelMicListDlg::UpdateMicItemInfo(uint32_t dwUserID)
{
    if (m_list.GetSafeHwnd())
        m_list.UpdateMicItemInfo(dwUserID);
}

void CChannelMicListDlg::UpdateMicMemberInfo(const ChannelMember& member)
{
    if (m_list.GetSafeHwnd())
        m_list.UpdateMicItemInfo(member);
}

void CChannelMicListDlg::ResetMicItemSpeakState(uint32_t dwUserID)
{
    if (m_list.GetSafeHwnd())
        m_list.ResetMicItemSpeakState(dwUserID);
}

void CChannelMicListDlg::ResetMicAllItemsSpeakState()
{
    // The recent speakers come from the host, whose default has none, so then no row is touched.
    if (m_list.GetSafeHwnd())
        m_list.ResetMicAllItemsSpeakState(m_pHost->RecentSpeakers());
}

// -- requests --------------------------------------------------------------------------

void CChannelMicListDlg::RequestMicQueueList()
{
    const ChannelMember* pMe = MyMember();
    if (!pMe)
        return;
    const stSubChannelIDCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_ASK, ChannelModel()->GetChannelID(), pMe->wSubChannelID);
    SendCmd(cmd, sizeof(cmd));
}

void CChannelMicListDlg::RequestDelMicQueue()
{
    const ChannelMember* pMe = MyMember();
    const SubChannel* pRoom = MyRoom();
    // Only the head of the queue may end the turn, so the other members' panes send nothing when
    // their countdown runs out.
    if (!pMe || !pRoom || ChannelModel()->GetMicQueueHead(*pRoom) != pMe->dwUserID)
        return;
    const stSubChannelIDCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_TURN_END, ChannelModel()->GetChannelID(), pMe->wSubChannelID);
    SendCmd(cmd, sizeof(cmd));
}
