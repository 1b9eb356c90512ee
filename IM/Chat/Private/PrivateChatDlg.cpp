/*
 * Runs the window of a one-to-one chat, from building its panes and toolbar to showing messages
 * and shutting down. A message handed to PushMsg is shown at once while m_bReady is true;
 * otherwise its key is queued until a deferral timer drains the queue through PopMsg. On the
 * sending side the methods here build the record, print the own line and file a stranger after the
 * send. Shown text ends up in the left pane's rich edit, while file tasks and voice belong to the
 * right pane. The object lives on the heap and deletes itself once its window is gone.
 */
#include "IM/Chat/Private/PrivateChatDlg.h"

#include "IM/ChatBase/ChatClock.h"
#include "IM/ChatBase/ChatIds.h"
#include "IM/ChatBase/ChatRecordTab.h"
#include "IM/ChatBase/Send/ChatSendRecord.h"
#include "IM/Chat/Private/PrivateChatIds.h"
#include "IM/ChatBase/VornaPoliceDlg.h"
#include "IM/Face/GlimmerManager.h"
#include "IM/Helpers/GlimmerCheck.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/DiscussGroupWindows.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Managers/UserTipsWindow.h"
#include "IM/Managers/VoiceSettingWindow.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/TempFile/TempFileDownloadManager.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CPrivateChatMainDlg, CChatMainBaseDlg)

BEGIN_MESSAGE_MAP(CPrivateChatMainDlg, CChatMainBaseDlg)
    ON_WM_DESTROY()
    ON_WM_SETFOCUS()
    ON_WM_TIMER()
    ON_WM_DROPFILES()
    ON_WM_GETMINMAXINFO()
    ON_BN_CLICKED(IDC_PEER_NAME_LINK, OnNameLink)
    ON_COMMAND(ID_CHAT_INVITE, OnInvite)
    ON_COMMAND(ID_CHAT_SEND_FILE, OnSendFileCommand)
    ON_COMMAND(ID_MENU_FILE_DIRECT, OnSendFileCommand)
    ON_COMMAND(ID_CHAT_VOICE, OnVoiceCommand)
    ON_COMMAND(ID_MENU_VOICE, OnVoiceCommand)
    ON_COMMAND(ID_MENU_FILE_SETTINGS, OnFileSettings)
    ON_COMMAND(ID_MENU_VOICE_SETTINGS, OnVoiceSettings)
    ON_COMMAND(ID_CHAT_REPORT, OnReport)
    ON_COMMAND(ID_CHAT_NOTHING, OnNothing)
    ON_COMMAND(ID_CHAT_MASS_MESSAGE, OnNothing)
    ON_MESSAGE(WM_CHAT_SHOW_PENDING, OnDeferredPop)
    ON_MESSAGE(WM_CHAT_DEFERRED_SHAKE, OnDeferredShake)
    ON_MESSAGE(WM_USER + 101, OnShakeMove)
    ON_MESSAGE(WM_CHAT_DROP_SEND_TASK, OnSendTaskEnded)
    ON_MESSAGE(WM_CHAT_DROP_RECV_TASK, OnRecvTaskEnded)
END_MESSAGE_MAP()

namespace {
const uint16_t kStateOffline = 1;
// Goes with the peer's id into the load, save and flush calls of the history store. These must all
// use the same value, or a record written here is not found again by ShowQueued.
const uint8_t kHistoryOfUser = 6;
const uint16_t kGroupStrangers = 2;
const COLORREF kOwnColour = RGB(0, 128, 0);
const COLORREF kPeerColour = RGB(0, 0, 255);
// Indents of a message: the line with name and time starts at the first, the text below it at the
// second.
const int kHeadIndent = 100;
const int kBodyIndent = 300;
const int kHeadSize = 27;
// The card is 265 wide and stands two pixels into the window.
const int kHeadTipsRoom = 265;
const int kHeadTipsShift = 263;
const int kGlimmerHeight = 180;
// Moves of one shake round, from the window's place at the start.
const POINT kShakeMoves[8] = {{-3, 3}, {-3, 0}, {-3, -6}, {0, -6}, {6, -6}, {6, -3}, {6, 3}, {0, 0}};
// A round pauses after seven of its eight moves, so a full shake takes at least 3 * 7 * 35 = 735
// ms.
const int kShakeRounds = 3;
const DWORD kShakePauseMs = 35;

// Looks the value up in the skin on each call and keeps nothing, so the next layout works with
// whatever skin is loaded then.
int Pos(const wchar_t* pszKey)
{
    return CCommonDlgManager::GetSkinPosValue(L"PrivateChatMainDlg", pszKey);
}

using im_context::Me;

// The format must hold exactly one placeholder, for a wide string, since value is the only
// argument passed. The result has to fit 512 characters with its terminator.
std::wstring Format(const wchar_t* pszFormat, const std::wstring& value)
{
    wchar_t szText[512] = {};
    swprintf(szText, 512, pszFormat, value.c_str());
    return szText;
}

// The nickname, or the own number as text when the nickname is empty. Without a logged-on
// character the result is an empty string, so callers must cope with a nameless line.
std::wstring OwnName()
{
    const CMainCharacter* pSelf = Me();
    if (!pSelf)
        return std::wstring();
    const std::wstring nick = appFieldToWide(pSelf->m_nickName, 32, CP_OEMCP);
    return nick.empty() ? std::to_wstring(pSelf->m_id) : nick;
}

} // namespace

// Base classes are built before members, so the send target receives a reference to m_sendStrategy
// before that member's constructor has run. Its constructor may keep the reference but must not
// use it.
CPrivateChatMainDlg::CPrivateChatMainDlg(uint32_t dwPeerID)
    : CChatMainBaseDlg(IDD, nullptr), CChatWindowSendTarget(CHAT_SEND_PRIVATE, *this, m_sendStrategy), m_dwPeerID(dwPeerID)
{
    m_bRightPaneShown = true;
}

CPrivateChatMainDlg::~CPrivateChatMainDlg()
{
    // Destroying a std::thread that is still joinable ends the process, so the worker is joined
    // first. The wait is short: a send to a dead window fails at once, one to this blocked thread
    // gives up after its timeout, and either ends the worker.
    JoinShakeWorker();
}

// Creates the chat as a modeless dialog and returns null when the window cannot be made. After
// success the caller must not delete the pointer, because PostNcDestroy does that.
CPrivateChatDlg2* CPrivateChatMainDlg::Make(uint32_t dwPeerID)
{
    CPrivateChatMainDlg* pDlg = new CPrivateChatMainDlg(dwPeerID);
    if (!pDlg->Create(IDD, CWnd::GetDesktopWindow())) {
        delete pDlg;
        return nullptr;
    }
    return pDlg;
}

BOOL CPrivateChatMainDlg::OnInitDialog()
{
    CChatMainBaseDlg::OnInitDialog();
    SetIcon(::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(705)), TRUE);
    SetIcon(::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(707)), FALSE);
    m_headButton.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_NOTIFY,
                          CRect(Pos(L"FriendHeadX") - 1, Pos(L"FriendHeadY") - 1, Pos(L"FriendHeadX") - 1 + kHeadSize,
                                Pos(L"FriendHeadY") - 1 + kHeadSize),
                          this, IDC_PEER_HEAD);
    // Link, font and mood label are set up before RefreshTitle, which ends in PlaceNameLink and
    // measures the name with m_nameFont.
    m_nameLink.SubclassDlgItem(IDC_PEER_NAME_LINK, this);
    m_nameFont.CreateFont(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体");
    m_nameLink.m_pFont = &m_nameFont;
    m_moodLabel.SubclassDlgItem(IDC_MOOD_LABEL, this);
    RefreshTitle();
    CreateTopToolBar();
    // Comes after CreateTopToolBar because LoadSkin also skins the toolbar.
    LoadSkin();
    CreateToolTips();
    // Creating a pane runs its initialisation before Create returns, so the owner pointers and the
    // peer's id are filled in beforehand.
    m_left.m_pOwner = this;
    m_left.m_pChat = this;
    m_left.Create(CPrivateChatLeft::IDD, this);
    m_right.m_pOwner = this;
    m_right.m_dwPeerID = m_dwPeerID;
    m_right.Create(CPrivateChatRight::IDD, this);
    m_sendStrategy.SetOwnerWindow(m_hWnd);
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateUserInfo();
    DragAcceptFiles(TRUE);
    // ReLayOut does nothing until both panes have windows, so size changes during the setup above
    // placed no controls. This call does the first real layout.
    ReLayOut();
    return TRUE;
}

void CPrivateChatMainDlg::LoadSkinPos()
{
    CChatMainBaseDlg::LoadSkinPos();
}

// The voice and file buttons carry a drop-down arrow; OnNotify answers it with ShowDropMenu, while
// a click on the button itself goes through the message map. The ids used here are also the keys
// of ToolTipText.
void CPrivateChatMainDlg::CreateTopToolBar()
{
    const int x = Pos(L"TopToolbarX"), y = Pos(L"TopToolbarY");
    m_topToolBar.CreateBar(this, IDC_PRIVATE_TOP_TOOLBAR, CRect(x, y, x + Pos(L"TopToolbarW"), y + Pos(L"TopToolbarH")),
                           {550u, 552u, 551u, 467u});
    const BYTE kText = BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    TBBUTTON buttons[4] = {
        {0, ID_CHAT_VOICE, TBSTATE_ENABLED, static_cast<BYTE>(kText | BTNS_DROPDOWN), {}, 0, reinterpret_cast<INT_PTR>(L"语音")},
        {1, ID_CHAT_SEND_FILE, TBSTATE_ENABLED, static_cast<BYTE>(kText | BTNS_DROPDOWN), {}, 0, reinterpret_cast<INT_PTR>(L"传文件")},
        {2, ID_CHAT_INVITE, TBSTATE_ENABLED, kText, {}, 0, reinterpret_cast<INT_PTR>(L"邀请")},
        {3, ID_CHAT_REPORT, TBSTATE_ENABLED, kText, {}, 0, reinterpret_cast<INT_PTR>(L"举报")},
    };
    m_topToolBar.AddButtons(4, buttons);
}

void CPrivateChatMainDlg::LoadSkin()
{
    CChatMainBaseDlg::LoadSkin();
    m_topToolBar.LoadSkin();
    // Bits 0 and 2 of the peer's profile flags mark a name drawn in purple;
    // else the caption's colour.
    COLORREF crName = RGB(CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrR"),
                          CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrG"),
                          CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrB"));
    // Taken before the purple test below, so the mood line keeps the caption's colour whatever the
    // name gets.
    m_moodLabel.m_crText = crName;
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    // The mask 0x05 tests two bits at once: flags of 4 give purple, flags of 2 do not. A peer who
    // is not known yet keeps the caption's colour.
    if (const CIMUser* pPeer = pRelations ? pRelations->GetUser(m_dwPeerID) : nullptr; pPeer && (pPeer->m_info.dwNameColorFlags & 0x05))
        crName = RGB(222, 0, 255);
    m_nameLink.m_crText = crName;
    m_nameLink.m_crLink = crName;
}

void CPrivateChatMainDlg::PlaceNameLink(int nClientWidth)
{
    if (!m_nameLink.m_hWnd)
        return;
    CString text;
    m_nameLink.GetWindowText(text);
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(&m_nameFont);
    const int nText = dc.GetTextExtent(text).cx + 2;
    // The old font goes back before the device context is released, since m_nameFont must not stay
    // selected in it.
    dc.SelectObject(pOld);
    // The link is as wide as its text but leaves 100 pixels free at the right. With UserNameX at
    // 60 and a text of 122, a client width of 500 gives 122, 200 gives 40, and 150 gives 0 instead
    // of -10.
    const int nWidth = std::max(0, std::min(nText, nClientWidth - Pos(L"UserNameX") - 100));
    // The button draws its text 3 pixels in from each side.
    m_nameLink.MoveToRect(nullptr, Pos(L"UserNameX"), Pos(L"UserNameY"), nWidth, Pos(L"UserNameH"));
    // The link shows over the frame of the window's size.
    m_nameLink.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    m_nameLink.Invalidate();
    m_moodLabel.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    m_moodLabel.Invalidate();
}

// Also refreshes m_peerName, which the typing notice and the title resets reuse. A peer 1234
// without a name gets the title "和1234聊天中" and the link "1234(1234)".
void CPrivateChatMainDlg::RefreshTitle()
{
    m_peerName = CNameStringHelper::GetUIShowName(m_dwPeerID);
    if (m_peerName.empty())
        m_peerName = std::to_wstring(m_dwPeerID);
    SetWindowText((L"和" + m_peerName + L"聊天中").c_str());
    m_stcCaption.SetWindowText((L"和" + m_peerName + L"聊天中").c_str());
    if (!m_nameLink.m_hWnd)
        return;
    m_nameLink.SetWindowText((m_peerName + L"(" + std::to_wstring(m_dwPeerID) + L")").c_str());
    CRect rc;
    GetClientRect(&rc);
    PlaceNameLink(rc.Width());
}

// Redraws what depends on the peer's profile: title, head, mood and the card in the right pane. It
// changes nothing while the peer is unknown or the window does not exist.
void CPrivateChatMainDlg::UpdateUserInfo()
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelations ? pRelations->GetUser(m_dwPeerID) : nullptr;
    if (!pUser || !m_hWnd)
        return;
    RefreshTitle();
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton()) {
        CClientDC dc(this);
        CBitmap head;
        pHeads->GetHeadBitmapByID(&dc, &head, m_dwPeerID, CHeadImageManager::SIZE_25, true, false);
        // Detach hands the bitmap over to the control, as the local CBitmap would otherwise delete
        // it on leaving the block. The control returns the bitmap it showed before, which has to
        // be deleted here or each refresh would leak one.
        if (HBITMAP hOld = reinterpret_cast<HBITMAP>(m_headButton.SendMessage(STM_SETIMAGE, IMAGE_BITMAP,
                                                                               reinterpret_cast<LPARAM>(head.Detach()))))
            ::DeleteObject(hOld);
    }
    // The cut to 50 characters comes before the line breaks are removed, so the result can be
    // shorter: 60 characters with two breaks among the first 50 leave 48. The mood tip and the
    // caption's tooltip read this shortened text back from the label.
    std::wstring mood = appFieldToWide(pUser->m_signature, 100, CP_OEMCP).substr(0, 50);
    mood.erase(std::remove(mood.begin(), mood.end(), L'\n'), mood.end());
    SetDlgItemText(IDC_MOOD_LABEL, mood.c_str());
    SetDlgItemText(IDC_MOOD_EDIT, mood.c_str());
    if (m_right.m_personalShow.m_hWnd)
        m_right.m_personalShow.RefreshAll();
    Invalidate();
}

void CPrivateChatMainDlg::ReLayOut()
{
    // Size messages can arrive while the dialog is still being built, when there are no panes to
    // place.
    if (!m_left.m_hWnd || !m_right.m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    // Edit and label get the same rectangle, two thirds of the client width: they are two forms of
    // one mood line.
    for (UINT nID : {IDC_MOOD_EDIT, IDC_MOOD_LABEL}) {
        if (CWnd* pMood = GetDlgItem(nID))
            pMood->MoveWindow(Pos(L"TitleX"), Pos(L"TitleY"), W * 2 / 3, Pos(L"TitleH"));
    }
    m_headButton.SetWindowPos(nullptr, Pos(L"FriendHeadX") - 1, Pos(L"FriendHeadY") - 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_topToolBar.MoveWindow(FromEdge(Pos(L"TopToolbarX"), W), FromEdge(Pos(L"TopToolbarY"), H), Pos(L"TopToolbarW"), Pos(L"TopToolbarH"));
    PlaceNameLink(W);
    m_stcCaption.MoveWindow(Pos(L"TitleX"), 6, std::max(0, W - Pos(L"TitleX") - 100), 16);
    PlacePanes(m_left, m_right, m_nLeftDlgToRightX);
    Invalidate();
}

int CPrivateChatMainDlg::GetRightPaneWidth()
{
    return m_right.GetPaneWidth();
}

bool CPrivateChatMainDlg::IsInputEmpty()
{
    return m_left.m_richSend.GetTextLength() == 0;
}

// Mouse messages for child controls pass through here before they are dispatched, which is how
// hovering over the mood and the head is noticed. The hover members turn the stream of moves into
// one enter call. When the pointer goes from the mood edit to the label, m_hMoodHover already
// names the label, so a late leave message from the edit is ignored.
BOOL CPrivateChatMainDlg::PreTranslateMessage(MSG* pMsg)
{
    if (m_tips.m_hWnd && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)
        m_tips.RelayEvent(pMsg);
    if (pMsg->message == WM_MOUSEMOVE && pMsg->hwnd != m_hMoodHover && IsMoodControl(pMsg->hwnd))
        OnMoodEnter(pMsg->hwnd);
    else if (pMsg->message == WM_MOUSELEAVE && pMsg->hwnd == m_hMoodHover)
        OnMoodLeave();
    if (pMsg->message == WM_MOUSEMOVE && !m_bHeadHover && pMsg->hwnd == m_headButton.m_hWnd)
        OnHeadEnter();
    else if (pMsg->message == WM_MOUSELEAVE && m_bHeadHover && pMsg->hwnd == m_headButton.m_hWnd)
        OnHeadLeave();
    return CChatMainBaseDlg::PreTranslateMessage(pMsg);
}

bool CPrivateChatMainDlg::IsMoodControl(HWND hWnd) const
{
    const CWnd* pEdit = GetDlgItem(IDC_MOOD_EDIT);
    const CWnd* pLabel = GetDlgItem(IDC_MOOD_LABEL);
    return hWnd && ((pEdit && pEdit->m_hWnd == hWnd) || (pLabel && pLabel->m_hWnd == hWnd));
}

// The pointer on the mood: the tip follows half a second later, unless it
// has left by then.
void CPrivateChatMainDlg::OnMoodEnter(HWND hWnd)
{
    m_hMoodHover = hWnd;
    // Windows sends WM_MOUSELEAVE only on request, and a request is used up by one message, so it
    // is renewed at each entry.
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, hWnd, 0};
    ::TrackMouseEvent(&track);
    // The tip window is made at the first hover and reused afterwards.
    if (!m_moodTip.m_hWnd)
        m_moodTip.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"FreeTip", L"", WS_POPUP | WS_CHILD, CRect(0, 0, 0, 0), this, 0);
    m_moodTip.ShowWindow(SW_HIDE);
    SetTimer(TIMER_MOOD_TIP, kMoodTipMs, nullptr);
}

void CPrivateChatMainDlg::OnMoodLeave()
{
    m_hMoodHover = nullptr;
    if (m_moodTip.m_hWnd)
        m_moodTip.ShowWindow(SW_HIDE);
    // Stops a tip that is still waiting, so a pointer merely crossing the mood line brings up
    // nothing.
    KillTimer(TIMER_MOOD_TIP);
}

// Runs when the hover delay is over. An empty mood shows no tip at all.
void CPrivateChatMainDlg::ShowMoodTip()
{
    CString mood;
    if (const CWnd* pLabel = GetDlgItem(IDC_MOOD_LABEL))
        pLabel->GetWindowText(mood);
    if (!m_moodTip.m_hWnd || mood.IsEmpty())
        return;
    m_moodTip.m_strText = mood;
    m_moodTip.m_nMaxWidth = kMoodTipWidth;
    m_moodTip.m_uFormat = CFreeControlTip::FORMAT_WRAPPED;
    m_moodTip.ShowTip();
    m_moodTip.ShowWindow(SW_SHOWNOACTIVATE);
}

// The peer's card follows a second on his head; when a card shows already
// it is taken down and his follows sooner.
void CPrivateChatMainDlg::OnHeadEnter()
{
    m_bHeadHover = true;
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_headButton.m_hWnd, 0};
    ::TrackMouseEvent(&track);
    IUserTipsWindow& tips = GetUserTipsWindow();
    UINT nDelay = kHeadTipsMs;
    if (tips.IsTipsVisible(false)) {
        tips.HideTips();
        nDelay = kHeadTipsAgainMs;
    }
    SetTimer(TIMER_HEAD_TIPS, nDelay, nullptr);
}

// A pending TIMER_HEAD_TIPS may be left running, because ShowHeadTips checks the pointer again
// when it fires. Only the hiding of a card needs a timer here.
void CPrivateChatMainDlg::OnHeadLeave()
{
    m_bHeadHover = false;
    if (!GetUserTipsWindow().IsTipsVisible(true))
        SetTimer(TIMER_HIDE_HEAD_TIPS, kHeadTipsMs, nullptr);
}

// True when the screen point lies on the peer's head control. It decides whether the card may
// still appear and is also handed to the tips window as its test.
bool CPrivateChatMainDlg::IsPointInRightPane(POINT ptScreen) const
{
    CRect rc;
    m_headButton.GetWindowRect(&rc);
    return rc.PtInRect(ptScreen) != FALSE;
}

// At the head's top, left of the window when there is room, else at its
// right edge.
void CPrivateChatMainDlg::ShowHeadTips()
{
    POINT ptCursor;
    ::GetCursorPos(&ptCursor);
    IUserTipsWindow& tips = GetUserTipsWindow();
    if (!IsPointInRightPane(ptCursor) || !tips.MayShowTips() || tips.IsTipsVisible(false))
        return;
    CRect rcWindow, rcHead;
    GetWindowRect(&rcWindow);
    m_headButton.GetWindowRect(&rcHead);
    // A window whose left edge is at 300 gets the card at 37, so it ends at 302, two pixels
    // inside. At 264 there is too little room and the card starts at the window's right edge.
    const POINT pt = {rcWindow.left >= kHeadTipsRoom ? rcWindow.left - kHeadTipsShift : rcWindow.right, rcHead.top};
    // The callback holds this, so it may be called only while the chat window exists.
    tips.ShowFlockMemberTips(this, m_dwPeerID, 0, pt, [this](POINT p) { return IsPointInRightPane(p); }, {});
}

// An empty result means the id has no tip here, and OnNotify then leaves the request to the base
// class. The caption's tip is the peer's mood as the label shows it.
std::wstring CPrivateChatMainDlg::ToolTipText(UINT nID) const
{
    static const struct {
        UINT nID;
        const wchar_t* pszText;
    } kTips[] = {
        {IDC_MIN_BUTTON, L"最小化窗口"},       {IDC_CLOSE_BUTTON, L"关闭聊天窗口"}, {ID_CHAT_INVITE, L"邀请好友加入聊天"},
        {ID_CHAT_SEND_FILE, L"传送文件"},      {ID_CHAT_VOICE, L"语音聊天"},        {ID_CHAT_MASS_MESSAGE, L"群发消息"},
        {ID_CHAT_REPORT, L"举报"},
    };
    if (nID == IDC_MAX_BUTTON)
        return IsZoomed() ? L"向下还原" : L"最大化";
    if (nID == IDC_CAPTION_LABEL) {
        CString mood;
        if (const CWnd* pLabel = GetDlgItem(IDC_MOOD_LABEL))
            pLabel->GetWindowText(mood);
        return static_cast<const wchar_t*>(mood);
    }
    for (const auto& tip : kTips) {
        if (tip.nID == nID)
            return tip.pszText;
    }
    return L"";
}

// The tools are added without a text, so the tooltip asks for it each time through TTN_NEEDTEXTW.
// That lets the maximise button's tip follow the window's state.
void CPrivateChatMainDlg::CreateToolTips()
{
    m_tips.Create(this);
    for (UINT nID : {IDC_CLOSE_BUTTON, IDC_MIN_BUTTON, IDC_MAX_BUTTON, IDC_CAPTION_LABEL}) {
        if (CWnd* pTool = GetDlgItem(nID))
            m_tips.AddTool(pTool);
    }
    m_tips.Activate(TRUE);
}

void CPrivateChatMainDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CChatMainBaseDlg::OnGetMinMaxInfo(lpMMI);
    // The narrowest width depends on what the right side shows: 381 without the pane, 512 with it,
    // 682 when it also holds the record tab. These values are set after the base class so that
    // they prevail.
    lpMMI->ptMinTrackSize.x = !m_bRightPaneShown ? 381 : (m_right.HasRecordTab() ? 682 : 512);
    lpMMI->ptMinTrackSize.y = kMinHeight;
}

// The frame keeps no focus for itself; it goes on to the left pane.
void CPrivateChatMainDlg::OnSetFocus(CWnd*)
{
    if (m_left.m_hWnd)
        m_left.SetFocus();
}

bool CPrivateChatMainDlg::IsOffline() const
{
    return im_context::IsOffline();
}

// Gives false also when there is no relation manager, so in doubt the peer counts as a stranger.
bool CPrivateChatMainDlg::IsFriend() const
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations && pRelations->GetFriend(m_dwPeerID);
}

std::wstring CPrivateChatMainDlg::TimeText() const
{
    return ChatClockText(ChatServerNow());
}

void CPrivateChatMainDlg::AddSysMsg(const std::wstring& text, int nFace)
{
    m_left.m_richChat.AddSysMsg(text, nFace);
}

// -- the send road -------------------------------------------------------------
// Emptied before the send: the typing notice the emptying may raise leaves
// ahead of the message, never after it, and the next keystroke tells the
// peer again.
void CPrivateChatMainDlg::ClearInput()
{
    CChatWindowSendTarget::ClearInput();
    m_left.ResetTypingTime();
}

// BuildChatRecord handles the text and calls back with its length; the lambda fills in the fields
// specific to a private chat. The relation byte tells whether the peer is a friend at the time of
// sending.
std::vector<uint8_t> CPrivateChatMainDlg::BuildRecord(const std::wstring& text, uint32_t)
{
    const uint8_t byRelation = IsFriend() ? 0 : protocol::CHAT_RELATION_NOT_FRIEND;
    return BuildChatRecord<stSendChatMsgChatUserCmd>(text, [&](stSendChatMsgChatUserCmd& head, uint16_t wLen) {
        head.dwPeerID = m_dwPeerID;
        head.byRelation = byRelation;
        head.wTextLen = wLen;
    });
}

// A stranger written to joins the strangers group.
void CPrivateChatMainDlg::AfterSent()
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (!pRelations || IsFriend())
        return;
    pRelations->AddUserToFriendGroup(kGroupStrangers, m_dwPeerID);
    GetMainWindowManager().AddStranger(m_dwPeerID);
}

stChatHistoryNames CPrivateChatMainDlg::HistoryNames()
{
    stChatHistoryNames names;
    names.dwConversationID = m_dwPeerID;
    // The limit of 32 counts bytes after the conversion: a name of 20 double-byte characters takes
    // 40 bytes and keeps its first 16 characters.
    names.receiverName = appWideToAnsi(CNameStringHelper::GetUIShowName(m_dwPeerID), CP_OEMCP).substr(0, 32);
    return names;
}

// Writes the name and time line only. Callers open the insertion with BeginInsertMsg beforehand,
// add the body and then close it.
void CPrivateChatMainDlg::ShowMessageHead(const std::wstring& name, COLORREF cr, const std::wstring& time)
{
    CWYIMShowRichEdit& view = m_left.m_richChat;
    view.SetIndent(kHeadIndent);
    view.InsertMsgText(name + L" " + time, cr, false);
    view.InsertNewLine();
}

void CPrivateChatMainDlg::ShowOwn(const std::wstring& chatText, const stIMDateTime& now)
{
    CWYIMShowRichEdit& view = m_left.m_richChat;
    view.BeginInsertMsg();
    ShowMessageHead(OwnName(), kOwnColour, ChatClockText(now));
    // No wait list is passed, unlike in RecvChatMessage, so no picture in the own text is
    // registered for download.
    view.AddMsgUBB(chatText, nullptr, kBodyIndent);
    view.InsertNewLine();
    view.EndInsertMsg(1);
}

// -- receiving -----------------------------------------------------------------
bool CPrivateChatMainDlg::PushMsg(const stChatMessage& msg)
{
    if (!m_hWnd)
        return false;
    if (m_bReady)
        RecvChatMessage(msg);
    else
        QueueMsg(msg.key);
    return true;
}

void CPrivateChatMainDlg::RecvChatMessage(const stChatMessage& msg)
{
    if (!m_hWnd)
        return;
    // A message ends the peer's typing, so the notice is cleared at once instead of waiting for
    // its timer.
    KillTimer(TIMER_TYPING);
    SetWindowText((L"和" + m_peerName + L"聊天中").c_str());
    m_left.SetInputNotify(L"", false);
    const CMainCharacter* pSelf = Me();
    // The sender can be the user himself; such a message gets the own name and colour.
    const bool bOwn = pSelf && msg.senderId == pSelf->m_id;
    std::wstring name = bOwn ? OwnName() : CNameStringHelper::GetUIShowName(msg.senderId);
    if (name.empty())
        name = std::to_wstring(msg.senderId);
    const stIMDateTime& t = msg.localTime;
    wchar_t szTime[64] = {};
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    // Either form pads the clock to two digits, as in (09:07:02); the date in front of it is not
    // padded.
    if (pTime && pTime->IsServerDateReached(t))
        swprintf(szTime, 64, L"(%d-%d-%d  %02i:%02i:%02i)", t.year, t.month, t.day, t.hour, t.minute, t.second);
    else
        swprintf(szTime, 64, L"(%02i:%02i:%02i)", t.hour, t.minute, t.second);
    const std::wstring body = appAnsiToWide(msg.text, CP_OEMCP).substr(0, kMaxTextBytes);
    CWYIMShowRichEdit& view = m_left.m_richChat;
    view.BeginInsertMsg();
    ShowMessageHead(name, bOwn ? kOwnColour : kPeerColour, szTime);
    // Filled by IsAllowedGlimmer. A refused emoticon leaves just the line with name and time.
    stGlimmerText glimmer;
    if (msg.bGlimmer) {
        // A received emoticon shows only with plain names from an allowed host.
        if (IsAllowedGlimmer(body, &glimmer))
            ShowGlimmerPreview(glimmer);
    } else {
        // AddMsgUBB collects here the pictures it could not show yet. Each is then registered
        // under its name, after the temp file managers have been ensured.
        CWYIMShowRichEdit::WaitImageList waiting;
        view.AddMsgUBB(body, &waiting, kBodyIndent);
        m_sendStrategy.SetOwnerWindow(m_hWnd);
        CImageSendFacade::EnsureTempFileManagers();
        for (const CWYIMShowRichEdit::stWaitImageInfo& picture : waiting)
            CImageSendFacade::RegisterRecvImage(picture.strName.c_str(), picture.dwMinutes);
    }
    view.InsertNewLine();
    view.EndInsertMsg(3);
}

// Looks in the peer's memory index first and falls back to the local history, where
// SaveMsgCacheToLocalDB puts messages. A key found in neither place is logged and skipped, and the
// rest of the queue goes on.
void CPrivateChatMainDlg::ShowQueued(uint32_t dwKey)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pPeer = pRelations ? pRelations->GetUser(m_dwPeerID) : nullptr;
    if (!pPeer)
        return;
    if (const stChatMessage* pMsg = pPeer->m_msgIndex.FindMsg(dwKey)) {
        RecvChatMessage(*pMsg);
        return;
    }
    Release_WriteLogF("单聊内存找不到Msg,程序应该优化\n");
    stChatMessage stored;
    if (!WY_CHECK(LoadMsgRecord(m_dwPeerID, kHistoryOfUser, dwKey, stored), "pmsg"))
        return;
    RecvChatMessage(stored);
}

void CPrivateChatMainDlg::PopMsg()
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pPeer = pRelations ? pRelations->GetUser(m_dwPeerID) : nullptr;
    // Checked before the queue is taken: with an unknown peer the keys stay pending instead of
    // being lost.
    if (!WY_CHECK(pPeer, "pUser"))
        return;
    for (uint32_t dwKey : TakePendingMsgs())
        ShowQueued(dwKey);
    // Scrolls once for the whole batch, not after each message.
    m_left.m_richChat.ScrollToEnd(false);
    // Messages go to the database in batches of at least kCacheBatch; a smaller remainder is
    // written by OnDestroy.
    if (pPeer->m_msgIndex.GetBufferedCount() >= kCacheBatch)
        SaveMsgCacheToLocalDB(m_dwPeerID, kHistoryOfUser);
}

// Each further notice restarts the timer, so the text disappears kTypingMs after the last one, or
// earlier when a message arrives.
void CPrivateChatMainDlg::ShowInputNotify()
{
    const std::wstring text = m_peerName + L" - 正在输入...";
    SetWindowText(text.c_str());
    m_left.SetInputNotify(text, true);
    KillTimer(TIMER_TYPING);
    SetTimer(TIMER_TYPING, kTypingMs, nullptr);
}

LRESULT CPrivateChatMainDlg::OnDeferredPop(WPARAM, LPARAM)
{
    // From here until the timer fires PushMsg only queues, so messages arriving in between are
    // shown after the older ones, in order.
    m_bReady = false;
    SetTimer(TIMER_POP, kDeferMs, nullptr);
    return 0;
}

LRESULT CPrivateChatMainDlg::OnDeferredShake(WPARAM, LPARAM)
{
    // Holds messages back just as OnDeferredPop does; the shake handler in OnTimer drains the
    // queue itself.
    m_bReady = false;
    SetTimer(TIMER_SHAKE, kDeferMs, nullptr);
    return 0;
}

// A Windows timer repeats until it is killed, so each case for the window's own timers kills its
// timer first and thus runs once per SetTimer.
void CPrivateChatMainDlg::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_POP:
        KillTimer(TIMER_POP);
        PopMsg();
        // Set only after the queue is drained, so direct showing resumes behind the messages that
        // were held back.
        m_bReady = true;
        break;
    case TIMER_SHAKE:
        KillTimer(TIMER_SHAKE);
        // Runs before the queue is emptied, which puts the shake's line above the messages that
        // came during the wait.
        RecvWindowShake();
        // Messages that came while the shake waited are not left queued.
        if (!GetPendingMsgs().empty())
            PopMsg();
        m_bReady = true;
        break;
    case TIMER_HEAD_TIPS:
        KillTimer(TIMER_HEAD_TIPS);
        ShowHeadTips();
        break;
    case TIMER_HIDE_HEAD_TIPS:
        KillTimer(TIMER_HIDE_HEAD_TIPS);
        if (GetUserTipsWindow().IsTipsVisible(false))
            GetUserTipsWindow().HideTips();
        break;
    case TIMER_MOOD_TIP:
        KillTimer(TIMER_MOOD_TIP);
        ShowMoodTip();
        break;
    case TIMER_TYPING:
        KillTimer(TIMER_TYPING);
        SetWindowText((L"和" + m_peerName + L"聊天中").c_str());
        m_left.SetInputNotify(L"", false);
        break;
    default:
        CChatMainBaseDlg::OnTimer(nIDEvent);
        break;
    }
}

// -- shakes ----------------------------------------------------------------------
void CPrivateChatMainDlg::RecvWindowShake()
{
    const uint32_t dwNow = im_context::NowMs();
    // The unsigned difference stays right when the counter wraps: from 0xFFFFFF00 to 0x00000100
    // gives 512 ms. m_bShookOnce keeps the first shake from being measured against a time that was
    // never set. A dropped shake leaves m_dwLastShake alone, so steady shaking still gets through
    // once per gap.
    if (m_bShookOnce && dwNow - m_dwLastShake < kShakeGapMs)
        return;
    m_bShookOnce = true;
    m_dwLastShake = dwNow;
    AddSysMsg(Format(L" 对方给您发送了一次窗口抖动。 %ls", TimeText()), kFaceShake);
    ShakeWindow();
}

// Joining a thread that was never started or is already joined throws, hence the test.
void CPrivateChatMainDlg::JoinShakeWorker()
{
    if (m_shakeWorker.joinable())
        m_shakeWorker.join();
}

void CPrivateChatMainDlg::ShakeWindow()
{
    // A second request during a shake is dropped. Starting again would also take the displaced
    // position as the start, and the window would drift.
    if (!m_hWnd || *m_pShaking)
        return;
    // A worker that has finished still counts as joinable, and assigning a new thread over it
    // would end the process. As m_pShaking is false by now, the join hardly waits.
    JoinShakeWorker();
    CRect rc;
    GetWindowRect(&rc);
    // The worker gets copies of the handle, the start position and m_pShaking, and does not touch
    // this object.
    const HWND hWnd = m_hWnd;
    const POINT start = {rc.left, rc.top};
    *m_pShaking = true;
    // The worker only sends moves; the window moves on its own thread.
    m_shakeWorker = std::thread([hWnd, start, pShaking = m_pShaking] {
        for (int nRound = 0; nRound < kShakeRounds; ++nRound) {
            for (int i = 0; i < 8; ++i) {
                DWORD_PTR dwResult = 0;
                // The send returns only after the window has moved, which keeps the moves in step.
                // Zero means the window is gone or gave no answer within a second, and the worker
                // then stops. From a start at (100, 200) the first move goes to (97, 203), and the
                // last of a round returns to (100, 200).
                if (!::SendMessageTimeoutW(hWnd, WM_USER + 101, start.x + kShakeMoves[i].x, start.y + kShakeMoves[i].y,
                                           SMTO_ABORTIFHUNG, 1000, &dwResult)) {
                    *pShaking = false;
                    return;
                }
                // No pause after the seventh move, so the return to the start follows at once.
                if (i != 6)
                    ::Sleep(kShakePauseMs);
            }
        }
        *pShaking = false;
    });
}

LRESULT CPrivateChatMainDlg::OnShakeMove(WPARAM wParam, LPARAM lParam)
{
    // Coordinates can be negative on a monitor left of the main one; the casts back to int restore
    // the sign that was widened for the message.
    SetWindowPos(nullptr, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

// -- animated emoticons ---------------------------------------------------------------
void CPrivateChatMainDlg::ShowGlimmerPreview(const stGlimmerText& info)
{
    CWYIMShowRichEdit& view = m_left.m_richChat;
    CGlimmerManager* pMagic = CGlimmerManager::GetSingleton();
    if (info.HasThumb() && pMagic)
        view.InsertImage((pMagic->GetMagicFolder() + info.thumbFile).c_str());
    view.InsertNewLine();
    view.InsertMsgText(L"魔法表情:<<" + info.displayName + L">>", kPeerColour, false);
    CWYIMShowRichEdit::stLinkInfo link;
    link.strText = info.movieFile;
    link.dwParam = m_dwPeerID;
    link.kind = CWYIMShowRichEdit::LINK_ACTION;
    // Captures nothing and finds the chat by the peer's id at the click, so it holds no pointer to
    // a window. If the chat or the player is missing then, the click does nothing.
    link.action = [](const std::wstring& movie, uint32_t dwPeer) {
        CChatManager* pChats = CChatManager::GetSingleton();
        CPrivateChatDlg2* pChat = pChats ? pChats->FindPrivateChatDlg(dwPeer) : nullptr;
        CGlimmerManager* pPlayer = CGlimmerManager::GetSingleton();
        if (pChat && pPlayer)
            pPlayer->RunPlayer(pChat->GetRecordView(), movie);
    };
    view.InsertMsgText(L" ", kPeerColour, false);
    view.InsertMsgText(L"重播", kPeerColour, false, true, &link, true);
    view.InsertNewLine();
}

void CPrivateChatMainDlg::SendGlimmerMsgToSelf()
{
    CGlimmerManager* pMagic = CGlimmerManager::GetSingleton();
    if (!pMagic || !m_hWnd)
        return;
    CWYIMShowRichEdit& view = m_left.m_richChat;
    view.BeginInsertMsg();
    view.InsertNewLine();
    ShowMessageHead(OwnName(), kOwnColour, TimeText());
    // Shows whatever emoticon the manager holds as current, so this must be called while that is
    // still the one sent.
    ShowGlimmerPreview(pMagic->GetCurrent());
    view.EndInsertMsg(1);
}

void CPrivateChatMainDlg::ShowCannotSendGlimmer()
{
    AddSysMsg(L" 不能给陌生人播放魔法表情。", kFaceNotice);
}

void CPrivateChatMainDlg::ShowFriendInviteToEnterChannel(uint32_t dwInviterID, uint64_t qwChannelID, const std::string& channelName)
{
    m_left.ShowFriendInviteToEnterChannel(dwInviterID, qwChannelID, channelName);
}

// -- commands ---------------------------------------------------------------------------
void CPrivateChatMainDlg::OnNameLink()
{
    if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
        pInfo->PopSeeInforDlgByID(m_dwPeerID, 0);
}

void CPrivateChatMainDlg::OnInvite()
{
    if (IsOffline()) {
        AddSysMsg(L" 您目前处于离线状态，无法发起邀请，请上线后再次尝试。", kFaceNotice);
        SetFocus();
        return;
    }
    GetDiscussGroupWindows().SelectContactPerson(this, 0, m_dwPeerID);
}

void CPrivateChatMainDlg::OnReport()
{
    // The test comes before the dialog opens, so an offline user gets a line in the chat instead
    // of a form.
    if (IsOffline()) {
        AddSysMsg(L" 您目前处于离线状态，无法举报他人，请上线后再次尝试。", kFaceNotice);
        return;
    }
    CVornaPoliceDlg report(this, 0, m_dwPeerID);
    report.DoModal();
}

// Not while a voice talk holds the devices.
void CPrivateChatMainDlg::OnVoiceSettings()
{
    CChatManager* pChats = CChatManager::GetSingleton();
    if (pChats && pChats->m_inVoiceCall)
        return;
    OpenVoiceSettings(this);
}

void CPrivateChatMainDlg::ShowDropMenu(UINT nMenuID, UINT nButtonID)
{
    CMenu menu;
    if (!menu.LoadMenu(nMenuID))
        return;
    // The popup belongs to menu and stays valid only while that local lives, which covers the
    // whole call of TrackPopupMenu.
    CMenu* pPopup = menu.GetSubMenu(0);
    CChatManager* pChats = CChatManager::GetSingleton();
    // During a voice talk the menu still opens, but with each of its entries greyed.
    if (pChats && pChats->m_inVoiceCall) {
        for (UINT i = 0; i < pPopup->GetMenuItemCount(); ++i)
            pPopup->EnableMenuItem(i, MF_BYPOSITION | MF_GRAYED);
    }
    CRect rc;
    // The button's rectangle is relative to the toolbar, while TrackPopupMenu wants screen
    // coordinates. The menu opens at the button's lower left corner, and the choice arrives as a
    // command in the message map.
    m_topToolBar.GetRect(nButtonID, &rc);
    m_topToolBar.ClientToScreen(&rc);
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom, this);
}

BOOL CPrivateChatMainDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && pHeader->code == TTN_NEEDTEXTW) {
        NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        // For tools added as windows idFrom holds a window handle, for toolbar buttons the command
        // id. Both are brought to an id that ToolTipText knows.
        const UINT nID = (pInfo->uFlags & TTF_IDISHWND) ? ::GetDlgCtrlID(reinterpret_cast<HWND>(pHeader->idFrom))
                                                        : static_cast<UINT>(pHeader->idFrom);
        // Kept in a member because the tooltip reads the text through the pointer after this
        // handler has returned; a local string would be gone by then.
        m_tipText = ToolTipText(nID);
        if (m_tipText.empty())
            return CChatMainBaseDlg::OnNotify(wParam, lParam, pResult);
        pInfo->lpszText = const_cast<wchar_t*>(m_tipText.c_str());
        *pResult = 0;
        return TRUE;
    }
    if (pHeader && pHeader->code == TBN_DROPDOWN && pHeader->idFrom == IDC_PRIVATE_TOP_TOOLBAR) {
        const NMTOOLBARW* pBar = reinterpret_cast<const NMTOOLBARW*>(lParam);
        if (pBar->iItem == ID_CHAT_SEND_FILE)
            ShowDropMenu(IDR_FILE_SEND_MENU, ID_CHAT_SEND_FILE);
        else if (pBar->iItem == ID_CHAT_VOICE)
            ShowDropMenu(IDR_VOICE_MENU, ID_CHAT_VOICE);
        *pResult = TBDDRET_DEFAULT;
        return TRUE;
    }
    return CChatMainBaseDlg::OnNotify(wParam, lParam, pResult);
}

// -- closing ------------------------------------------------------------------------
void CPrivateChatMainDlg::Close(int nAsk)
{
    if (m_right.GetFileTaskCount() > 0) {
        if (nAsk == 1 && SysMsgBox(L"关闭窗口将导致未完成的任务失败！您确定要继续该操作？", this, 0, L"Vorna提示", 1) != 1)
            return;
        m_right.CancelAllTasks();
    }
    if (m_nVoiceState) {
        if (nAsk == 1 && SysMsgBox(L"关闭窗口将终止语音会话！您确定要继续执行该操作？", this, 0, L"Vorna提示", 1) != 1)
            return;
        m_right.StopVoice();
        // Cleared so that OnDestroy, reached through DestroyWindow below, does not stop the same
        // talk twice.
        m_nVoiceState = 0;
    }
    ShowWindow(SW_MINIMIZE);
    DestroyWindow();
}

void CPrivateChatMainDlg::ColourChildren(const CColourChange& change)
{
    CChatMainBaseDlg::ColourChildren(change);
    m_headButton.Invalidate();
    m_left.TakeScheme(change);
    change.To(m_right);
}

void CPrivateChatMainDlg::OnDestroy()
{
    // Covers a window destroyed without Close. The right pane still has its window here, as
    // children are destroyed after their parent's WM_DESTROY.
    if (m_nVoiceState)
        m_right.StopVoice();
    // Writes the messages that never filled a batch in PopMsg, before the window goes.
    FlushMsgCacheToLocalDB(m_dwPeerID, kHistoryOfUser);
    CChatMainBaseDlg::OnDestroy();
}

void CPrivateChatMainDlg::PostNcDestroy()
{
    CChatMainBaseDlg::PostNcDestroy();
    // The manager drops its entry before the object is deleted; otherwise a later search for this
    // peer would return a dangling pointer.
    if (CChatManager* pChats = CChatManager::GetSingleton())
        pChats->RemovePrivateChatDlg(m_dwPeerID);
    // Must stay last: no member may be used after it. It also runs the destructor, which joins the
    // shake worker.
    delete this;
}
