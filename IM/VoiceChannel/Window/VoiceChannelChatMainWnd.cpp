/*
 * Runs the channel's top-level window: it builds the panes, tool bar, status row and send buttons,
 * lays them out, and carries news between the channel model, the voice manager and these parts.
 * ShowVoiceChannelChatMainDlg creates the window and puts the waiting box over it; the second call
 * of StartInitTimer arms the timer that leads to FinishEntry, which fills the parts from the
 * model. Further timers drive rank requests, the network icon, queued chat and the microphone.
 * ExitVoiceChannel leaves the channel and destroys the window, whose object then deletes itself,
 * while closing by the caption only hides it.
 */
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/ChatBase/ChatIds.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Dice/ChannelDiceCommands.h"
#include "IM/VoiceChannel/Bus/ChannelEntryResult.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Window/ChannelLeave.h"
#include "IM/VoiceChannel/Window/ChannelPlacement.h"
#include "IM/VoiceChannel/Window/ChannelTitle.h"
#include "IM/VoiceChannel/Window/ChannelWindowMenuIds.h"
#include "IM/VoiceChannel/Dice/RollDiceIds.h"
#include "IM/VoiceChannel/Dice/RollDiceWindows.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/SoundManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceManager.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>

namespace {
// The black-list friend group.
const uint16_t kBlackListGroup = 3;
const int kTitleFontHeight = 12;
// Where the skin names no place.
const int kTitleX = 12;
// LayoutButtons uses this as the top of its button row too; the skin's TitleY moves the title
// alone.
const int kTitleY = 40;
const int kButtonRightMargin = 12;
const int kButtonWidth = 40;
const int kButtonHeight = 20;
const int kButtonGap = 4;
// The status row's place where the skin names none.
const int kLiveOrderToRight = 200;
const int kLiveOrderY = 34;
// Engine kind 1 lets whoever may speak talk; the others go by the
// microphone queue.
const int kSpeakEngineType = 1;
// The send button's and its arrow's pictures (normal, hover, pressed),
// their gap and their room to the right edge.
const UINT kSendLook[3] = {479, 480, 481};
const UINT kSendKeyLook[3] = {255, 256, 254};
const int kSendToSendKey = 2;
const int kSendKeyToEdge = 8;
// The compact view's tool bar row keeps this far from the window's sides.
const int kCompactToolBarX = 4;
const int kToolBarHeight = 28;
// The foot row's buttons stand this far above its line, and at least
// this far below the panes.
const int kFootButtonRise = 5;
const int kFootGap = 2;

// A skin value of 0 counts as not set, so a skin cannot ask for position 0 where the caller's
// default is something else.
int SkinPos(const wchar_t* pszKey, int nDefault)
{
    const int n = CCommonDlgManager::GetSkinPosValue(L"VoiceChannelChatMainDlg", pszKey);
    return n ? n : nDefault;
}

// The channel's head keeps its corner: what the skin places over it moves
// to its right.
int RightOfHead(int x)
{
    return std::max(x, CChannelHeadButton::kRight + kButtonGap);
}

// The button takes its picture's size; disabled it looks normal.
void SetLook(CFreeUIButton& button, const UINT (&ids)[3])
{
    button.SetImageID(g_AppResources.hVeneer, ids[0], ids[1], ids[2], ids[0], TRUE);
}

// The main window's channel line names the channel the user sits in.
void ShowChannelInMainWindow()
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pModel)
        return;
    // The name is read with a length limit, so a field filled to its end without a closing null is
    // not read past.
    const std::wstring name =
        appAnsiToWide(std::string(pModel->m_hall.szName, strnlen(pModel->m_hall.szName, sizeof(pModel->m_hall.szName))));
    GetMainWindowManager().UpdateChannelLine(true, name.c_str(), pModel->GetChannelID());
}

using im_context::Net;
} // namespace

// One action can arrive from a button, a menu and the tool bar, which is why OnChannelInfo and
// some others are mapped more than once. The ranges include both of their ends, so the favourites
// stop at kFavouriteCommandEnd - 1.
BEGIN_MESSAGE_MAP(CVoiceChannelChatMainWnd, CSkinDialog)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_HSCROLL()
    ON_MESSAGE(MM_MIXM_CONTROL_CHANGE, OnMixerChange)
    ON_BN_CLICKED(CChannelStatusRow::IDC_MIC_MUTE, OnMicMute)
    ON_BN_CLICKED(CChannelStatusRow::IDC_SPEAKER_MUTE, OnSpeakerMute)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_BN_CLICKED(IDC_CHANNEL_EXIT, OnExitClicked)
    ON_BN_CLICKED(CChannelStatusRow::IDC_RECORD, OnRecordClicked)
    ON_BN_CLICKED(IDC_CHANNEL_DICE, OnDiceClicked)
    ON_COMMAND(IDC_WAITING_CANCEL, OnEntryCancelled)
    ON_COMMAND(IDC_CHANNEL_SEND, OnSendClicked)
    ON_COMMAND(IDC_CHAT_SEND_KEY, OnSendKeyMenu)
    ON_COMMAND_RANGE(ID_SEND_CTRL_ENTER, ID_SEND_ENTER, OnSendKey)
    ON_NOTIFY(SPN_SIZED, IDC_CHANNEL_SPLITTER, OnSplitterMoved)
    ON_NOTIFY(FREEUI_NM_MOUSEENTER, CChannelHeadButton::IDC_HEAD, OnHeadNotify)
    ON_COMMAND_RANGE(ID_VIEW_CLASSIC, ID_VIEW_COMPACT, OnViewCommand)
    ON_BN_CLICKED(IDC_CHANNEL_VIEW, OnViewToggle)
    ON_COMMAND(CChannelToolBar::ID_VIEW, OnViewToggle)
    ON_BN_CLICKED(IDC_CHANNEL_KARAOKE, OnKaraokeClicked)
    ON_BN_CLICKED(IDC_CHANNEL_MENU, OnMainMenu)
    ON_NOTIFY(TBN_DROPDOWN, CChannelToolBar::IDC_TOOLBAR, OnToolDropDown)
    ON_BN_CLICKED(CChannelStatusRow::IDC_SOUND_MIX, OnMixMenu)
    ON_COMMAND(ID_CHANNEL_MENU_PERSONAL, OnPersonalSettings)
    ON_COMMAND(CChannelToolBar::ID_RENAME, OnPersonalSettings)
    ON_BN_CLICKED(IDC_CHANNEL_TITLE, OnChannelInfo)
    ON_COMMAND(ID_CHANNEL_MENU_INFO, OnChannelInfo)
    ON_COMMAND(CChannelToolBar::ID_CHANNEL_INFO, OnChannelInfo)
    ON_COMMAND(ID_CHANNEL_MENU_COLLECT, OnCollect)
    ON_COMMAND(CChannelToolBar::ID_FAVOURITES, OnCollect)
    ON_COMMAND_RANGE(kFirstFavouriteCommand, kFavouriteCommandEnd - 1, OnFavourite)
    ON_COMMAND_RANGE(ID_CHANNEL_HELP_SERVICE, ID_CHANNEL_HELP_SUGGEST, OnHelpCommand)
    ON_BN_CLICKED(CChannelStatusRow::IDC_VOICE_SETTINGS, OnAudioSettings)
    ON_WM_GETMINMAXINFO()
    ON_COMMAND(CSkinDialog::IDC_MAX_BUTTON, OnMaximizeRestore)
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {
// Set by the constructor and not owned. It is found before the Windows window exists, so whoever
// takes the pointer must still check the handle.
CVoiceChannelChatMainWnd* s_pExisting = nullptr;
} // namespace

// A top-level window over the desktop with the three caption buttons.
CVoiceChannelChatMainWnd::CVoiceChannelChatMainWnd() : CSkinDialog(IDD, nullptr, ExitButton | MaximizeButton | MinimizeButton)
{
    LOGFONTW lf = {};
    // A negative height asks for characters 12 pixels high; a positive one would count the line's
    // inner spacing as well.
    lf.lfHeight = -kTitleFontHeight;
    lf.lfCharSet = GB2312_CHARSET;
    wcscpy(lf.lfFaceName, L"宋体");
    m_fontTitle.CreateFontIndirect(&lf);
    s_pExisting = this;
}

CVoiceChannelChatMainWnd::~CVoiceChannelChatMainWnd()
{
    // The pointer is cleared only while it still names this window, so a window constructed later
    // stays registered.
    if (s_pExisting == this)
        s_pExisting = nullptr;
}

CVoiceChannelChatMainWnd* CVoiceChannelChatMainWnd::Existing()
{
    return s_pExisting;
}

void CVoiceChannelChatMainWnd::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHANNEL_TITLE, m_btnTitle);
    DDX_Control(pDX, IDC_CHANNEL_EXIT, m_btnExit);
    DDX_Control(pDX, IDC_CHANNEL_MENU, m_btnMenu);
    DDX_Control(pDX, IDC_CHANNEL_VIEW, m_btnView);
}

// Builds the children first, then names, places and lays out the window, and wires the timers and
// hooks last. The order matters because placing the window sends OnSize, which lays out the parts
// that exist by then.
BOOL CVoiceChannelChatMainWnd::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    ModifyStyle(0, WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    m_btnTitle.m_pFont = &m_fontTitle;
    m_btnMenu.ShowWindow(SW_HIDE);
    // Created with an empty rectangle; LayoutButtons gives the button its place and size.
    m_btnDice.Create(L"摇骰子", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 0, 0), this, IDC_CHANNEL_DICE);
    if (CWnd* pKaraoke = GetDlgItem(IDC_CHANNEL_KARAOKE))
        pKaraoke->ShowWindow(SW_HIDE);
    CreateToolBar();
    CreatePanes();
    m_head.CreateIn(this);
    m_status.Create(this, GetDlgItem(IDC_CHANNEL_KARAOKE));
    m_status.InitSoundControls();
    CreateSendButtons();
    // The network icon tells of the link from the first paint.
    m_status.UpdateNetDelayIcon(false);
    ResetPlayMusic();
    SetRoomName();
    if (const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton())
        m_head.UpdateChannelHead(*pModel);
    PlaceFromSavedSize();
    // The layout is also run directly, because a move that leaves the size unchanged sends no
    // OnSize.
    LayoutButtons();
    LayoutPanes();
    StartRankTimerOnce();
    SetTimer(TIMER_NET_ICON, kNetIconMs, nullptr);
    SetTimer(TIMER_LINK_POLL, kLinkPollMs, nullptr);
    m_right.SetSendActions([this] { SendMsg(); }, [this] { SendSecretMsg(); });
    WireHooks();
    AddControlTips();
    // The first of the two calls the gate in StartInitTimer waits for. It stands at the end, so
    // FinishEntry finds the children created.
    StartInitTimer();
    return TRUE;
}

// Puts the channel's title into the hidden caption label, the window text and the title button,
// then fits the button to the text. It is called again whenever the channel's own data changes, so
// each step must stand repetition.
void CVoiceChannelChatMainWnd::SetRoomName()
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    const std::wstring title =
        BuildChannelTitle(pModel->GetChannelID(), pModel->m_hall.szName, sizeof(pModel->m_hall.szName), pModel->m_byNetLine);
    if (CWnd* pCaption = GetDlgItem(IDC_CAPTION_LABEL)) {
        pCaption->ShowWindow(SW_HIDE);
        pCaption->SetWindowText(title.c_str());
    }
    SetWindowText(title.c_str());
    if (!m_btnTitle.GetSafeHwnd())
        return;
    m_btnTitle.SetWindowText(title.c_str());
    CClientDC dc(this);
    // The text is measured in the font the title button was given in OnInitDialog, not in the
    // dialog's own font; otherwise the button's width would not fit its text.
    CFont* pOld = dc.SelectObject(&m_fontTitle);
    const CSize text = dc.GetTextExtent(title.c_str(), static_cast<int>(title.size()));
    dc.SelectObject(pOld);
    const int x = RightOfHead(SkinPos(L"TitleX", kTitleX));
    int nWidth = text.cx;
    if (m_bCompact && m_btnMin.GetSafeHwnd()) {
        CRect rcMin;
        m_btnMin.GetWindowRect(&rcMin);
        ScreenToClient(&rcMin);
        // The title ends one gap before the minimise button: with that button at 300 and x at 60,
        // a text 280 wide gets 300 - 4 - 60 = 236 pixels. With no room left the width becomes 0,
        // not negative.
        nWidth = std::max(0, std::min(nWidth, static_cast<int>(rcMin.left) - kButtonGap - x));
    }
    m_btnTitle.MoveToRect(nullptr, x, SkinPos(L"TitleY", kTitleY), nWidth, text.cy + 5);
    // The narrow window keeps the title only where no button of its row
    // stands over it.
    bool bShow = true;
    if (m_bCompact) {
        CRect rcTitle;
        m_btnTitle.GetWindowRect(&rcTitle);
        for (CWnd* pButton : {static_cast<CWnd*>(&m_btnExit), static_cast<CWnd*>(&m_btnMenu), static_cast<CWnd*>(&m_btnDice),
                              static_cast<CWnd*>(&m_btnView)}) {
            CRect rcButton, overlap;
            // IsWindowVisible also needs the parent to be shown, so in a window still hidden no
            // button counts as covering the title.
            if (pButton->GetSafeHwnd() && pButton->IsWindowVisible()) {
                pButton->GetWindowRect(&rcButton);
                bShow = bShow && !overlap.IntersectRect(&rcTitle, &rcButton);
            }
        }
    }
    m_btnTitle.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// The exit, menu and view buttons stand at the right of the row below the
// caption; they and the title take the frame's colour under them.
void CVoiceChannelChatMainWnd::LayoutButtons()
{
    if (!m_btnExit.GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    // The row is filled from right to left. In a client 400 wide with a margin of 12, the exit
    // button stands at 348, the menu at 304, the dice at 260 and the view button at 216. A hidden
    // button keeps its slot.
    int x = rcClient.right - SkinPos(L"RightMargin", kButtonRightMargin);
    for (CWnd* pButton : {static_cast<CWnd*>(&m_btnExit), static_cast<CWnd*>(&m_btnMenu), static_cast<CWnd*>(&m_btnDice),
                          static_cast<CWnd*>(&m_btnView)}) {
        x -= kButtonWidth;
        pButton->MoveWindow(x, kTitleY, kButtonWidth, kButtonHeight);
        x -= kButtonGap;
    }
    // The colours are taken after the moves, because each depends on what part of the frame lies
    // under the button's new place.
    m_btnExit.m_crBack = PlainFrameColourUnder(m_btnExit);
    m_btnExit.Invalidate();
    m_btnDice.m_crBack = PlainFrameColourUnder(m_btnDice);
    m_btnMenu.m_crBack = PlainFrameColourUnder(m_btnMenu);
    m_btnView.m_crBack = PlainFrameColourUnder(m_btnView);
    // The title stands on the caption's gradient: it shows the frame's
    // picture under it, not one colour taken from its middle.
    m_btnTitle.m_crBack = PlainFrameColourUnder(m_btnTitle);
    m_btnTitle.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    m_btnTitle.Invalidate();
}

void CVoiceChannelChatMainWnd::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    RememberViewRect();
    // The order is needed: PlaceToolBar reads the buttons' lower edges in the compact view,
    // LayoutPanes reads the exit button and the compact tool bar through PaneBand, and the foot
    // row below reads PaneBand in turn.
    LayoutButtons();
    PlaceToolBar();
    LayoutPanes();
    // The size the message names may not be the client's: under Wine a
    // maximised window is told its outer size, growing each time.
    CRect rcClient;
    GetClientRect(&rcClient);
    const CSize client = rcClient.Size();
    const int nUp = FootRowUp(client.cy);
    LayoutSendButtons(client, nUp);
    m_status.LayOut(client, SkinPos(L"LiveOrderToRight", kLiveOrderToRight), nUp, SendButtonsLeft(client.cx));
    // Taken after LayOut, since the frame's colour depends on where each control now stands.
    m_status.TakeFrameColours([this](CWnd& control) { return PlainFrameColourUnder(control); });
}

void CVoiceChannelChatMainWnd::CreateSendButtons()
{
    const DWORD kStyle = WS_CHILD | WS_VISIBLE;
    m_btnSend.Create(L"发送", kStyle, CRect(0, 0, 0, 0), this, IDC_CHANNEL_SEND);
    m_btnSendKey.Create(L"", kStyle, CRect(0, 0, 0, 0), this, IDC_CHAT_SEND_KEY);
    m_btnSend.m_crText = RGB(0, 0, 0);
    // LayoutSendButtons moves these buttons without sizing them, so the size they take from their
    // pictures here is the one they keep.
    SetLook(m_btnSend, kSendLook);
    SetLook(m_btnSendKey, kSendKeyLook);
}

// The foot row's line, counted up from the client's bottom: the skin's,
// lowered where the send button would reach into the panes above it and
// the room under them holds it whole.
int CVoiceChannelChatMainWnd::FootRowUp(int cy) const
{
    const int nUp = SkinPos(L"LiveOrderY", kLiveOrderY);
    if (!m_btnSend.GetSafeHwnd())
        return nUp;
    CRect rcSend;
    m_btnSend.GetWindowRect(&rcSend);
    // With a client 600 high and the panes ending at 560, this is 600 - 567 = 33, which puts the
    // button's top at 562, kFootGap below the panes. A button 24 high needs at least 24 - 5 + 2 =
    // 21, so the line moves from 34 to 33. Where even the least does not fit, the skin's line
    // stays.
    const int nLowered = cy - (static_cast<int>(PaneBand().bottom) + kFootGap + kFootButtonRise);
    const int nLeast = rcSend.Height() - kFootButtonRise + kFootGap;
    return nLowered >= nLeast ? std::min(nUp, nLowered) : nUp;
}

void CVoiceChannelChatMainWnd::LayoutSendButtons(CSize client, int nUp)
{
    if (!m_btnSendKey.GetSafeHwnd())
        return;
    CRect rcKey, rcSend;
    m_btnSendKey.GetWindowRect(&rcKey);
    m_btnSend.GetWindowRect(&rcSend);
    // The same rise is part of the sum in FootRowUp; changing it in one place only would push the
    // buttons into the panes or off the bottom.
    const int y = client.cy - nUp - kFootButtonRise;
    const int xKey = client.cx - kSendKeyToEdge - rcKey.Width();
    const UINT kMove = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    m_btnSendKey.SetWindowPos(nullptr, xKey, y, 0, 0, kMove);
    m_btnSend.SetWindowPos(nullptr, xKey - kSendToSendKey - rcSend.Width(), y, 0, 0, kMove);
}

// The status row's labels end before the send button; in the compact
// view, which hides it, before the right edge.
int CVoiceChannelChatMainWnd::SendButtonsLeft(int cx) const
{
    // The button's own style is asked, not IsWindowVisible, so the answer is right even while the
    // whole window is hidden.
    if (!m_btnSend.GetSafeHwnd() || !(m_btnSend.GetStyle() & WS_VISIBLE))
        return cx;
    CRect rc;
    m_btnSend.GetWindowRect(&rc);
    ScreenToClient(&rc);
    return rc.left;
}

// Every mixer tells the window of its changes from the start.
int CVoiceChannelChatMainWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CSkinDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The mixers need a window handle to report to, so they are opened once the base class has
    // accepted the creation. OnDestroy closes them again.
    m_mixers.Open(m_hWnd);
    return 0;
}

void CVoiceChannelChatMainWnd::CreateToolBar()
{
    m_toolBar.CreateIn(this, ClassicToolBarRect());
}

CRect CVoiceChannelChatMainWnd::ClassicToolBarRect() const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    return CChannelToolBar::PlaceIn(rcClient.Size(), RightOfHead(SkinPos(L"TopToolBarX", 0)), SkinPos(L"TopToolBarY", 0),
                                    SkinPos(L"TopToolBarW", 0), SkinPos(L"TopToolBarH", 0));
}

// Places the tool bar from the skin's values in the classic view, and in a row of its own in the
// compact one. There it must run after LayoutButtons, because the row starts below the lowest of
// the head and the buttons.
void CVoiceChannelChatMainWnd::PlaceToolBar()
{
    if (!m_toolBar.GetSafeHwnd())
        return;
    // The texts are switched on before anything is measured, so ButtonsRight below tells the full
    // width. A window that has grown wide enough gets its texts back this way.
    m_toolBar.ShowTexts(true);
    if (!m_bCompact) {
        m_toolBar.MoveWindow(ClassicToolBarRect());
        return;
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    // Below the head and the exit, menu and view buttons.
    int nBottom = CChannelHeadButton::kBottom;
    for (CWnd* pButton : {static_cast<CWnd*>(&m_btnExit), static_cast<CWnd*>(&m_btnMenu), static_cast<CWnd*>(&m_btnView)}) {
        if (!pButton->GetSafeHwnd())
            continue;
        CRect rcButton;
        pButton->GetWindowRect(&rcButton);
        ScreenToClient(&rcButton);
        nBottom = std::max(nBottom, static_cast<int>(rcButton.bottom));
    }
    const int nTop = nBottom + kButtonGap;
    const CRect rc(kCompactToolBarX, nTop, rcClient.right - kCompactToolBarX, nTop + SkinPos(L"TopToolBarH", kToolBarHeight));
    m_toolBar.MoveWindow(rc);
    if (m_toolBar.ButtonsRight() > rc.Width())
        m_toolBar.ShowTexts(false);
}

// Typing goes to the input box of the right pane.
void CVoiceChannelChatMainWnd::OnSetFocus(CWnd*)
{
    if (m_right.GetSafeHwnd())
        m_right.SetFocus();
}

void CVoiceChannelChatMainWnd::CreatePanes()
{
    // Both panes are handed over before Create, so the left dialog already has them while it
    // initialises.
    m_left.SetSpeakerPane(&m_speakerPane);
    m_left.SetMicPane(&m_micPaneOfDialog);
    m_left.Create(CVoiceChannelChatLeftDlg::IDD, this);
    m_left.ShowWindow(SW_SHOW);
    m_right.Create(CVoiceChannelChatRightDlg::IDD, this);
    m_right.ShowWindow(SW_SHOW);
    const CRect band = PaneBand();
    const int x = band.left + static_cast<int>(band.Width() * m_fSplitRatio);
    m_splitter.m_nThickness = 2;
    m_splitter.m_crColor = kSplitterColour;
    m_splitter.Create(CRect(x, band.top, x + 2, band.bottom), this, IDC_CHANNEL_SPLITTER);
}

void CVoiceChannelChatMainWnd::PlaceLeftPane(const CRect& rc)
{
    m_left.MoveWindow(rc);
}

// Works out the area for the panes: the client less the skin's margins, starting below the exit
// button and, in the compact view, below the tool bar. It reads the current places of these
// controls, so they must be laid out first. In a very small window the result can have no height
// or width, which LayoutPanes checks.
CRect CVoiceChannelChatMainWnd::PaneBand() const
{
    CRect rc;
    GetClientRect(&rc);
    int nTop = SkinPos(L"TopMargin", 0);
    if (m_btnExit.GetSafeHwnd()) {
        CRect rcExit;
        m_btnExit.GetWindowRect(&rcExit);
        ScreenToClient(&rcExit);
        nTop = std::max(nTop, static_cast<int>(rcExit.bottom) + kButtonGap);
    }
    // The compact view's tool bar has a row of its own above the panes.
    if (m_bCompact && m_toolBar.GetSafeHwnd()) {
        CRect rcBar;
        m_toolBar.GetWindowRect(&rcBar);
        ScreenToClient(&rcBar);
        nTop = std::max(nTop, static_cast<int>(rcBar.bottom) + kButtonGap);
    }
    return CRect(SkinPos(L"LeftMargin", 0), nTop, rc.right - SkinPos(L"RightMargin", 0), rc.bottom - SkinPos(L"BottomMargin", 0));
}

// The left pane's share of the width, kept between its least width and
// the right pane's room; the splitter can be dragged over the same range.
void CVoiceChannelChatMainWnd::LayoutPanes()
{
    if (!m_right.GetSafeHwnd() || !m_splitter.GetSafeHwnd())
        return;
    const CRect band = PaneBand();
    if (band.Width() <= 0 || band.Height() <= 0)
        return;
    // The left pane takes the whole band here; the splitter and the right pane are not moved, and
    // the split ratio stays for the classic view.
    if (m_bCompact) {
        PlaceLeftPane(band);
        return;
    }
    const int nShare = static_cast<int>(band.Width() * m_fSplitRatio);
    // The left pane's least width is applied last and so wins when the band is too narrow for
    // both. The right pane then gets what remains, down to 0. Within the limits a band of 800 and
    // a ratio of 0.25 give the left pane 200.
    const int nLeft = std::max(kLeftMinWidth, std::min(band.Width() - kRightMinWidth, nShare));
    const int x = band.left + nLeft;
    m_splitter.m_nMin = band.left + kLeftMinWidth;
    m_splitter.m_nMax = std::max(m_splitter.m_nMin, static_cast<int>(band.right) - kRightMinWidth);
    m_splitter.MoveWindow(x, band.top, 2, band.Height());
    if (m_left.GetSafeHwnd())
        PlaceLeftPane(CRect(band.left, band.top, x, band.bottom));
    m_right.MoveWindow(x + 2, band.top, std::max(0, static_cast<int>(band.right) - x - 2), band.Height());
}

// Turns the place where the splitter was dropped into a ratio and fits both panes to it. The
// ratio, not the pixel position, is kept, so a later resize through LayoutPanes divides the new
// width in the same proportion.
void CVoiceChannelChatMainWnd::OnSplitterMoved(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    const CRect band = PaneBand();
    CRect rcSplitter;
    m_splitter.GetWindowRect(&rcSplitter);
    ScreenToClient(&rcSplitter);
    // A splitter 240 from the band's left edge in a band of 800 gives 0.3. An empty band keeps the
    // former ratio and avoids a division by zero.
    if (band.Width() > 0)
        m_fSplitRatio = static_cast<double>(rcSplitter.left - band.left) / band.Width();
    CRect rcLeft;
    m_left.GetWindowRect(&rcLeft);
    ScreenToClient(&rcLeft);
    // The left pane is moved only when its edges differ from the splitter's, which saves a
    // needless layout of its contents.
    if (rcLeft.left != band.left || rcLeft.right != rcSplitter.left)
        PlaceLeftPane(CRect(band.left, band.top, std::max(band.left, rcSplitter.left), band.bottom));
    m_right.MoveWindow(rcSplitter.right, band.top, std::max(0, static_cast<int>(band.right - rcSplitter.right)), band.Height());
    m_right.Invalidate();
    Invalidate();
}

void CVoiceChannelChatMainWnd::PlaceFromSavedSize()
{
    CUserParameter* pUser = CUserParameter::GetSingleton();
    // Despite their names the two settings hold a width and a height: SaveSize writes them from
    // the restored rectangle. Without user settings the window starts at 820 by 650.
    const CSize saved = pUser ? CSize(pUser->m_nVoiceChannelPosX, pUser->m_nVoiceChannelPosY) : CSize(820, 650);
    // The full-screen metrics give the client area of a maximised window, so frame and caption are
    // added to compare it with a window's outer size.
    const CSize screen(GetSystemMetrics(SM_CXFULLSCREEN) + GetSystemMetrics(SM_CXFIXEDFRAME),
                       GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION));
    const stChannelPlacement place = PlaceChannelWindow(saved, screen);
    // Both rectangles are set before the maximised case returns, so there is a size to go back to
    // when the window is restored.
    m_rcRestored = place.rcRestored;
    m_rcCompact = place.rcCompact;
    if (pUser && pUser->m_bVoiceChannelFullScr) {
        ShowWindow(SW_MAXIMIZE);
        return;
    }
    MoveWindow(0, 0, place.size.cx, place.size.cy);
    CenterWindow(CWnd::GetDesktopWindow());
    // Read back after centring, because only now is the real position known. The compact rectangle
    // keeps its own width but takes the same left, top and bottom.
    GetWindowRect(&m_rcRestored);
    m_rcCompact = CRect(m_rcRestored.left, m_rcRestored.top, m_rcRestored.left + m_rcCompact.Width(), m_rcRestored.bottom);
}

void CVoiceChannelChatMainWnd::StartRankTimerOnce()
{
    // Setting a timer again under the same number restarts its period. The flag prevents that, as
    // both OnInitDialog and StartRankTimer come here.
    if (m_bRankTimer)
        return;
    m_bRankTimer = true;
    SetTimer(TIMER_RANK, kRankMs, nullptr);
}

// The entry is complete: the labels show the channel's figures.
void CVoiceChannelChatMainWnd::StartRankTimer()
{
    StartRankTimerOnce();
    m_status.UpdateIntegration();
    m_status.UpdateLivelyOrder();
    m_speaking.ResetStops();
    UpdateChatDlgKaraOK();
}

// Two callers finish the start together: the window's own initialisation
// and the notice that the entry is ready.
void CVoiceChannelChatMainWnd::StartInitTimer()
{
    // The first call only counts; the second starts the timer. The count is not set back here, so
    // after the first entry a single call is enough to run FinishEntry again, unless a timer is
    // already waiting.
    if (++m_nInitGateCalls < 2 || m_bInitTimer)
        return;
    m_bInitTimer = true;
    SetTimer(TIMER_INIT, kInitMs, nullptr);
}

void CVoiceChannelChatMainWnd::ShowEnterWaitBox()
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const bool bWasShown = IsEnterWaitBoxShown();
    m_waitBox.ShowFor(this, pModel ? pModel->GetChannelID() : 0);
    // The window is disabled only when the box has really appeared. If the box cannot be created,
    // the window stays usable, and a repeated call changes nothing.
    if (!bWasShown && IsEnterWaitBoxShown())
        EnableWindow(FALSE);
}

bool CVoiceChannelChatMainWnd::IsEnterWaitBoxShown() const
{
    return m_waitBox.GetSafeHwnd() && m_waitBox.IsWindowVisible();
}

void CVoiceChannelChatMainWnd::HideEnterWaitBox()
{
    // The box is destroyed, not hidden, so the next ShowFor creates it afresh and runs its
    // initialisation again.
    if (m_waitBox.GetSafeHwnd())
        m_waitBox.DestroyWindow();
    EnableWindow(TRUE);
    BringWindowToTop();
}

void CVoiceChannelChatMainWnd::ReturnFromEntry()
{
    HideEnterWaitBox();
    EnableWindow(TRUE);
    SetForegroundWindow();
}

void CVoiceChannelChatMainWnd::OnEntryCancelled()
{
    ExitVoiceChannel(false);
}

void CVoiceChannelChatMainWnd::StartEntryRetryTimer()
{
    // A second call before the timer fires starts the wait over, since it uses the same timer
    // number.
    SetTimer(TIMER_ENTRY_RETRY, kEntryRetryMs, nullptr);
}

// Windows timers repeat until killed. The cases meant to run once therefore kill their timer
// before doing the work, so it cannot fire again if the work lets messages through.
void CVoiceChannelChatMainWnd::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_RANK:
        if (const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton()) {
            const stAskRanksCmd ask(pModel->GetChannelID());
            SendRecord(ask, sizeof(ask));
        }
        break;
    case TIMER_NET_ICON:
        m_status.UpdateNetDelayIcon(false);
        break;
    case TIMER_INIT:
        KillTimer(TIMER_INIT);
        m_bInitTimer = false;
        FinishEntry();
        break;
    case TIMER_LINK_POLL:
        PollVoiceLink();
        break;
    case TIMER_CHANNEL_TIP:
        KillTimer(TIMER_CHANNEL_TIP);
        ShowChannelTipOnHover();
        break;
    case TIMER_CHAT_FLUSH:
        FlushQueuedChatMessage();
        // An idle channel costs no wake-ups: the next queued line arms it again.
        if (m_chatQueue.Size() == 0) {
            KillTimer(TIMER_CHAT_FLUSH);
            m_bChatFlushTimer = false;
        }
        break;
    case TIMER_ENTRY_RETRY:
        KillTimer(TIMER_ENTRY_RETRY);
        if (CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton()) {
            CClientNetService* pNet = Net();
            // A channel id of 0 means no channel is held any more, so there is nothing to ask for
            // again.
            if (pNet && pModel->GetChannelID() != 0)
                SendEnterRequestAgain(*pNet, pModel->GetChannelID());
        }
        break;
    default:
        CSkinDialog::OnTimer(nIDEvent);
        break;
    }
}

// The entry is complete: the window shows the channel as the model now
// holds it.
void CVoiceChannelChatMainWnd::FinishEntry()
{
    SetRoomName();
    m_right.m_chatBar.StartSpeakHint();
    // The tree is emptied first, because this can run for a repeated entry and nothing from the
    // former one may stay.
    m_tree.ClearAll();
    m_tree.InitMemberListTree(false);
    m_left.m_managerList.ResetManagerList();
    if (CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton()) {
        m_head.UpdateChannelHead(*pModel);
        TellChannelMemberCount(*pModel, static_cast<uint32_t>(pModel->GetTotalMemberCount()));
        m_right.m_comment.SetComment(pModel->m_hall.szAnnouncement);
        const ChannelMember* pMe = pModel->GetMyMember();
        // A switch of 0 turns the links on. When the user's member record or sub-channel is not
        // found, the links stay as they were.
        if (const SubChannel* pRoom = pMe ? pModel->FindSubChannel(pMe->wSubChannelID) : nullptr)
            SetTicketLinks(pRoom->byTicketSwitch == 0);
    }
    RefreshSpeakButton();
    // The focus lands in OnSetFocus, which hands it to the right pane, so the user can type at
    // once.
    SetFocus();
}

// The chat bar's speak button tells the speak mode of the user's settings.
void CVoiceChannelChatMainWnd::RefreshSpeakButton()
{
    if (const CMainCharacter* pMe = CMainCharacter::GetSingleton())
        m_right.m_chatBar.ShowSpeakMode(pMe->m_sysSet.voiceChannelSet, pMe->m_sysSet.voiceChannelSetExtra, true);
}

// Decides whether the microphone is open. Each tick refreshes the meter's level and the held look
// of the speak button; the heavier part, with the link, the mutes, the right to talk and the
// speaking mark, runs only once in kPollTicksPerCheck ticks. Without voice manager, model or
// character nothing is done and the state stays as it was.
void CVoiceChannelChatMainWnd::PollVoiceLink()
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!pVoice || !pModel || !pMe)
        return;
    const uint64_t qwChannelID = pModel->GetChannelID();
    const uint8_t byLevel = pVoice->GetLinkStateByte(qwChannelID);
    m_right.SetMeterLevel(byLevel);
    stTalkInput input;
    input.dwOptionBits = pMe->m_sysSet.voiceChannelSet.dwOptionBits;
    input.wHotKey = static_cast<uint16_t>(pMe->m_sysSet.voiceChannelSet.dwSpeakKey);
    input.byMouseButton = pMe->m_sysSet.voiceChannelSetExtra.byMouseButton;
    const bool bHeld = IsPushToTalkPressed(input);
    // The speak button shows the key or button held, whether or not the
    // link is up yet.
    m_right.m_chatBar.ShowSpeakHeld(bHeld);
    // The count is set back only after a full round, so early returns above it do not shorten the
    // interval between checks.
    if (++m_nPollTicks < kPollTicksPerCheck)
        return;
    m_nPollTicks = 0;
    // Without a link the microphone stays shut: a key released meanwhile
    // must not leave it open until the link is back.
    if (!pVoice->IsConnected()) {
        pVoice->SetTalkMute(true);
        // The engine may answer after the voice manager gave up looking:
        // it looks again at once, and the status row leaves "正在连接...",
        // not at the next minute's reading.
        if (NetStateOfDelay(pVoice->GetLinkDelay(qwChannelID, false)) != NET_STATE_NONE) {
            pVoice->PollLinkUnlessRunning();
            m_status.UpdateNetDelayIcon(false);
        }
        return;
    }
    m_status.UpdateNetDelayIcon(m_status.NetState() != NET_STATE_NONE);
    if (m_status.TakeSoundSettingsPending()) {
        // Reached only with a link up, so mute settings still pending wait until the engine is
        // connected.
        pVoice->MuteMic(pMe->m_byMicMuted != 0);
        pVoice->Mute(pMe->m_bySpeakerMuted != 0);
    }
    const ChannelMember* pMine = pModel->GetMyMember();
    const bool bMayTalk = pVoice->GetEngineType() == kSpeakEngineType ? pModel->CanMemberSpeak(pMine) : pModel->CanMemberHoldMic(pMine);
    // The right to talk comes first: a held key or free speaking opens nothing for a member who
    // may not talk or does not hold the microphone. With the right but neither of the two, the
    // microphone is shut.
    const bool bOpen = bMayTalk && (IsFreeSpeaking(input) || bHeld);
    pVoice->SetTalkMute(!bOpen);
    m_right.SetMeterShown(bOpen);
    // Holding the key to talk is speaking; speaking freely, the voice
    // itself tells.
    if (bOpen && (bHeld || byLevel > kSpeakingLevel))
        m_speaking.Start(*pModel);
    else
        m_speaking.Stop(*pModel);
}

// Shows the user's own change of speaking state in the member tree, the microphone list and the
// list of latest speakers. Tree and list may not exist yet, so each is checked; without the user's
// member record nothing is updated.
void CVoiceChannelChatMainWnd::OnMySpeakingChanged()
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!pMe)
        return;
    if (m_tree.GetSafeHwnd())
        m_tree.UpdateMemberItem(*pMe, false);
    if (CChannelMicListDlg* pPane = MicPane())
        pPane->UpdateMicItemInfo(pMe->dwUserID);
    CLatestSpeakerList::MySpeakingChanged(this);
}

void CVoiceChannelChatMainWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    m_status.OnSliderMoved(pScrollBar);
}

// A volume changed outside the window.
LRESULT CVoiceChannelChatMainWnd::OnMixerChange(WPARAM, LPARAM)
{
    m_status.LoadVolumeSliders();
    m_status.UpdateMicButtonIcon();
    m_status.UpdateSpeakerButtonIcon();
    return 0;
}

void CVoiceChannelChatMainWnd::OnMicMute()
{
    m_status.ToggleMicMute();
}

void CVoiceChannelChatMainWnd::OnSpeakerMute()
{
    m_status.ToggleSpeakerMute();
}

void CVoiceChannelChatMainWnd::OnMemberLinkMenu(uint32_t dwUserID)
{
    CPoint ptCursor;
    // The cursor is read before the member menu opens, so the link menu appears where the user
    // clicked even if the mouse has moved since. The callback refers to local variables here and
    // must therefore run before PopMemberMenu returns.
    const bool bCursor = ::GetCursorPos(&ptCursor) != FALSE;
    m_right.m_whisper.PopMemberMenu(dwUserID, [&] {
        if (bCursor)
            m_tree.PopLinkMenu(dwUserID, ptCursor);
    });
}

bool CVoiceChannelChatMainWnd::IsKaraokeTicked() const
{
    const CWnd* pKaraoke = GetDlgItem(IDC_CHANNEL_KARAOKE);
    // The state is asked of the control by message, and a missing control counts as not ticked.
    return pKaraoke && ::SendMessageW(pKaraoke->GetSafeHwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Leaves the channel and ends the window. LeaveVoiceChannel must come before DestroyWindow,
// because its last argument is read from a child control. DestroyWindow leads to PostNcDestroy,
// which deletes this object, so neither this method nor its callers may touch a member afterwards.
void CVoiceChannelChatMainWnd::ExitVoiceChannel(bool bSendRequest)
{
    ShowWindow(SW_MINIMIZE);
    LeaveVoiceChannel(Net(), bSendRequest, IsKaraokeTicked());
    CloseDiceWindows();
    DestroyWindow();
}

void CVoiceChannelChatMainWnd::OnExitClicked()
{
    // A true answer means the user stays, so nothing is sent or closed.
    if (ConfirmLeaveWithRollDice(false))
        return;
    ExitVoiceChannel(true);
}

// The caption's close button and Escape only hide the window: the user
// stays in the channel, and the main window brings the window back.
void CVoiceChannelChatMainWnd::OnCancel()
{
    ShowWindow(SW_HIDE);
}

void CVoiceChannelChatMainWnd::SaveSize()
{
    CUserParameter* pUser = CUserParameter::GetSingleton();
    if (!pUser)
        return;
    // The restored rectangle is saved and not the window's present one, so a window closed while
    // maximised does not store the screen's size.
    pUser->m_nVoiceChannelPosX = m_rcRestored.Width();
    pUser->m_nVoiceChannelPosY = m_rcRestored.Height();
}

// Everything that needs the window handle is done before the base class goes on: the size is
// saved, the mixers stop reporting to this window and the waiting box is destroyed.
void CVoiceChannelChatMainWnd::OnDestroy()
{
    SaveSize();
    m_mixers.Close();
    if (m_waitBox.GetSafeHwnd())
        m_waitBox.DestroyWindow();
    CSkinDialog::OnDestroy();
}

void CVoiceChannelChatMainWnd::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    // The window owns its own object, so it must be made with new, as ShowVoiceChannelChatMainDlg
    // does, and nobody else may delete it once the window has lived.
    delete this;
}

void CVoiceChannelChatMainWnd::ShowTextSpeedTips(uint16_t wSeconds, uint32_t dwManager)
{
    m_lines.ShowTextSpeedTips(wSeconds, dwManager);
}

void CVoiceChannelChatMainWnd::ShowTextChatLimitTips(uint8_t byPermission, uint32_t dwManager)
{
    m_lines.ShowTextChatLimitTips(byPermission, dwManager);
}

void CVoiceChannelChatMainWnd::AddNewUser(const ChannelMember& member)
{
    // The tree takes every new member, but the entry line appears only for others in the user's
    // own sub-channel: for a user in sub-channel 3, a member entering 5 is only queued for the
    // tree.
    m_tree.QueueNewMember(member);
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (pMe && member.dwUserID != pMe->dwUserID && member.wSubChannelID == pMe->wSubChannelID)
        m_lines.MemberEnterMyChannel(&member, member.dwUserID);
}

void CVoiceChannelChatMainWnd::UpdataChannelInfor(uint16_t wSubChannelID)
{
    // Id 0 stands for the channel itself, so its name may have changed in the title and in the
    // main window's line too. The tree is told for any id.
    if (wSubChannelID == 0) {
        SetRoomName();
        ShowChannelInMainWindow();
    }
    m_tree.UpdataChannelInfor(wSubChannelID);
}

void CVoiceChannelChatMainWnd::ShowSubChannelCreatedTips(uint32_t dwCreator, const std::wstring& name)
{
    m_lines.ShowSubChannelCreatedTips(dwCreator, name);
}

void CVoiceChannelChatMainWnd::UpdateChannelHead()
{
    if (const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton())
        m_head.UpdateChannelHead(*pModel);
}

void CVoiceChannelChatMainWnd::ShowChannelRestored()
{
    IChannelMessageArea* pArea = GetMessageArea();
    // Before the right pane exists there is no place to write, and the notice is dropped.
    if (!pArea)
        return;
    pArea->BeginLine(CChannelEventLines::kNoticeIcon);
    pArea->InsertRun(L"由于网络异常，系统自动对频道进行了恢复，当前频道已经可以正常使用。", kRestoredColour);
    pArea->EndLine();
}

void CVoiceChannelChatMainWnd::ShowGrabMicRightTips(uint32_t dwManager, uint16_t wSubChannelID, uint32_t dwPrevious)
{
    m_lines.ShowGrabMicRightTips(dwManager, wSubChannelID, dwPrevious);
}

IChannelMessageArea* CVoiceChannelChatMainWnd::GetMessageArea()
{
    // The pane is a member and always there as an object; its handle tells whether it can take
    // lines yet. Callers must expect null.
    return m_right.GetSafeHwnd() ? &m_right : nullptr;
}

// The send command runs the right pane's checks, which send through SendMsg
// or SendSecretMsg.
void CVoiceChannelChatMainWnd::OnSendClicked()
{
    if (m_right.GetSafeHwnd())
        m_right.SendMsg();
}

void CVoiceChannelChatMainWnd::OnDiceClicked()
{
    OpenRollDiceManager();
}

void CVoiceChannelChatMainWnd::EndDiceQuestion()
{
    ClientRollDiceWindows().CloseInvitation();
}

void CVoiceChannelChatMainWnd::AllowNextText()
{
    if (m_right.GetSafeHwnd())
        m_right.AllowNextText();
}

void CVoiceChannelChatMainWnd::SetTicketLinks(bool bOn)
{
    m_right.m_view.m_bChannelLinks = bOn;
}

void CVoiceChannelChatMainWnd::PlayInOutSound()
{
    if (CSoundManager* pSound = CSoundManager::GetSingleton())
        pSound->PlayVoiceChannelInOutSound();
}

// The record arrives as its base type, so the caller must pass the full size of the real one, as
// OnTimer does with sizeof(ask). Taking the size of cmd here would give the base part alone.
void CVoiceChannelChatMainWnd::SendRecord(const stNullUserCmd& cmd, int nLen)
{
    im_context::SendToServer(&cmd, nLen);
}

bool CVoiceChannelChatMainWnd::IsBlackListed(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CFriendGroup* pBlack = pRelations ? pRelations->GetFriendGroup(kBlackListGroup) : nullptr;
    // Without the relation manager or the group nobody counts as black-listed.
    return pBlack && pBlack->HasUser(dwUserID);
}

void CVoiceChannelChatMainWnd::ShowNotice(const wchar_t* pszText)
{
    SysMsgBox(pszText, this, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}

IVoiceChannelWindow* ExistingVoiceChannelWindow()
{
    return CVoiceChannelChatMainWnd::Existing();
}

// Brings the channel window forward, creating it when there is none. It returns false when
// creation fails or the window found has no handle, and true once it is shown. The title fitting
// and the waiting box are only for a window created by this call.
bool ShowVoiceChannelChatMainDlg()
{
    IVoiceChannelWindow* pWindow = GetVoiceChannelWindow();
    CVoiceChannelChatMainWnd* pCreated = nullptr;
    if (!pWindow) {
        pCreated = new CVoiceChannelChatMainWnd;
        if (!pCreated->Create(CVoiceChannelChatMainWnd::IDD, CWnd::GetDesktopWindow())) {
            delete pCreated;
            return false;
        }
        pWindow = pCreated;
    }
    CSkinDialog& dlg = pWindow->Dialog();
    if (!dlg.GetSafeHwnd())
        return false;
    // PlaceFromSavedSize may have maximised the window, and the user may have hidden it that way;
    // it comes back in the same state.
    dlg.ShowWindow(dlg.IsZoomed() ? SW_SHOWMAXIMIZED : SW_SHOW);
    // The title is fitted again now that the window is shown, because the check for buttons over
    // it counts visible buttons only.
    if (pCreated)
        pCreated->SetRoomName();
    dlg.SetForegroundWindow();
    // Shown after the window itself, so the box can be brought on top of it. It disables the
    // window until the entry completes or is given up.
    if (pCreated)
        pCreated->ShowEnterWaitBox();
    // The interface may be implemented by another class, and the whisper panel belongs to this
    // one, hence the checked cast.
    if (auto* pWnd = dynamic_cast<CVoiceChannelChatMainWnd*>(pWindow))
        pWnd->ShowPendingWhisperPanel();
    ShowChannelInMainWindow();
    return true;
}
