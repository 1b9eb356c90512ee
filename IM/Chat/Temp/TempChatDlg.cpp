/*
 * Runs the chat window for a peer reached through a flock or a discussion group. Make creates it,
 * SetChatTarget looks up which group the chat came from, and that origin then decides the title,
 * the shown name, the role icons and the head's state. Own messages pass through Admit,
 * BuildRecord and ShowOwn, received ones through RecvChatMessage, and both end in the left pane's
 * record view. When the window is destroyed it writes its cached messages to the local history,
 * leaves the chat manager and deletes itself.
 */
#include "IM/Chat/Temp/TempChatDlg.h"

#include "IM/ChatBase/ChatClock.h"
#include "IM/ChatBase/ChatIds.h"
#include "IM/ChatBase/Send/ChatSendRecord.h"
#include "IM/Chat/Private/PrivateChatIds.h"
#include "IM/Chat/Temp/TempChatIds.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Managers/VoiceSettingWindow.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/NoticeFaces.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CTempChatDlg, CChatMainBaseDlg)

BEGIN_MESSAGE_MAP(CTempChatDlg, CChatMainBaseDlg)
    ON_WM_DESTROY()
    ON_WM_SETFOCUS()
    ON_WM_GETMINMAXINFO()
    ON_BN_CLICKED(IDC_TEMP_NAME_LINK, OnNameLink)
    ON_BN_CLICKED(IDC_TEMP_HEAD, OnNameLink)
    ON_COMMAND(ID_CHAT_VOICE, OnVoice)
    ON_COMMAND(ID_MENU_VOICE_SETTINGS, OnVoiceSettings)
    ON_COMMAND(ID_TEMP_ADD_FRIEND, OnAddFriend)
    ON_MESSAGE(WM_IM_WAIT_IMAGE_FAIL, OnWaitImageFail)
END_MESSAGE_MAP()

namespace {
const uint16_t kStateOffline = 1;
const uint8_t kHistoryOfUser = 6;
const COLORREF kOwnColour = 0x8000;
// A COLORREF holds blue in its high byte and red in its low one, so this is pure blue, while
// 0x8000 above is a mid green.
const COLORREF kPeerColour = 0xFF0000;
const COLORREF kManagerColour = 0xC17200;
const COLORREF kSpecialName = RGB(222, 0, 255);
const int kHeadIndent = 100;
const int kBodyIndent = 325;
const int kIconCreator = 2059;
const int kIconAdmin = 2058;
const wchar_t kCaption[] = L"Vorna提示";

int Pos(const wchar_t* pszKey)
{
    // Positions and sizes come from the skin's table, so the layout below follows the skin in use.
    return CCommonDlgManager::GetSkinPosValue(L"TempChatMainDlg", pszKey);
}

using im_context::Me;

CIMUser* UserOf(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    // Null stands both for an unknown user and for a missing relation manager, so callers need one
    // test.
    return pRelations ? pRelations->GetUser(dwUserID) : nullptr;
}

// The own name as the record view and the history show it: the first
// non-empty account string, else the id.
std::string OwnAccount()
{
    const CMainCharacter* pSelf = Me();
    if (!pSelf)
        return std::string();
    // The length is capped at 32 because a name filling the whole field need not end in a zero.
    std::string name(pSelf->m_nickName, strnlen(pSelf->m_nickName, 32));
    if (name.empty())
        name = pSelf->GetShowAccount();
    return name.empty() ? std::to_string(pSelf->m_id) : name;
}

std::wstring GroupName(const char* pszName)
{
    // The group's name is a fixed 32-byte field in the OEM code page, not a wide string.
    return appFieldToWide(pszName, 32, CP_OEMCP);
}
} // namespace

CTempChatDlg::CTempChatDlg(uint32_t dwPeerID)
    : CChatMainBaseDlg(IDD, nullptr), CChatWindowSendTarget(CHAT_SEND_TEMP, *this, m_sendStrategy), m_dwPeerID(dwPeerID)
{
    // Set before the window exists, because the first layout and the minimum size already depend
    // on it.
    m_bRightPaneShown = true;
}

CTempChatDlg::~CTempChatDlg() = default;

CTempChatMainDlg* CTempChatDlg::Make(uint32_t dwPeerID)
{
    CTempChatDlg* pDlg = new CTempChatDlg(dwPeerID);
    // The origin has to be known before Create, since OnInitDialog already draws the head and
    // picks the name's colour for this peer.
    pDlg->SetChatTarget(dwPeerID);
    if (!pDlg->Create(IDD, CWnd::GetDesktopWindow())) {
        delete pDlg;
        return nullptr;
    }
    // The window owns itself from here on: PostNcDestroy deletes it, so the caller must not.
    return pDlg;
}

void CTempChatDlg::SetChatTarget(uint32_t dwPeerID)
{
    m_dwPeerID = dwPeerID;
    // Cleared first, so a peer without a temporary chat entry ends with kind 0 and group 0 instead
    // of the previous target's origin. Nothing is redrawn here; UpdateUserInfo does that.
    m_bySourceKind = 0;
    m_dwSourceGroup = 0;
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (const stTempChatInfo* pInfo = pRelations ? pRelations->GetTempChatGroup().GetTempChat(dwPeerID) : nullptr) {
        m_bySourceKind = pInfo->byChatType;
        m_dwSourceGroup = pInfo->dwGroupID;
    }
}

BOOL CTempChatDlg::OnInitDialog()
{
    CChatMainBaseDlg::OnInitDialog();
    SetIcon(::LoadIconW(g_AppResources.hPixbank, MAKEINTRESOURCEW(705)), TRUE);
    SetIcon(::LoadIconW(g_AppResources.hPixbank, MAKEINTRESOURCEW(707)), FALSE);
    m_nameLink.SubclassDlgItem(IDC_TEMP_NAME_LINK, this);
    m_captionFont.CreateFont(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体");
    // The link keeps a pointer to this font, so the font has to stay a member that lives as long
    // as the link.
    m_nameLink.m_pFont = &m_captionFont;
    // A placeholder until UpdateTitle knows the peer and the group.
    SetWindowText(L"讨论组临时会话，来自讨论组：");
    m_stcCaption.SetWindowText(L"讨论组临时会话，来自讨论组：");
    CreateTopToolBar();
    LoadSkin();
    // Owner, chat and peer are handed to the panes before their Create calls, so they are in place
    // while the panes initialise.
    m_left.m_pOwner = this;
    m_left.m_pChat = this;
    m_left.Create(CTempChatLeftDlg::IDD, this);
    m_left.ShowWindow(SW_SHOW);
    m_right.m_pOwner = this;
    m_right.m_dwPeerID = m_dwPeerID;
    m_right.Create(CTempChatRightDlg::IDD, this);
    m_right.ShowWindow(SW_SHOW);
    m_sendStrategy.SetOwnerWindow(m_hWnd);
    // Without SWP_NOMOVE this also moves the window to the screen's origin.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateHeadImage();
    ReLayOut();
    return TRUE;
}

void CTempChatDlg::LoadSkin()
{
    CChatMainBaseDlg::LoadSkin();
    m_topToolBar.LoadSkin();
    // The name starts again from the caption's colour at each load, so a purple left from an
    // earlier load goes away once the peer's flags no longer ask for it. Flags of 4 give purple,
    // flags of 2 do not.
    m_crName = m_crCaption;
    const CIMUser* pPeer = UserOf(m_dwPeerID);
    // Bits 0 and 2 of the peer's profile flags mark a name drawn in purple.
    if (pPeer && (pPeer->m_info.dwNameColorFlags & 0x05))
        m_crName = kSpecialName;
    m_nameLink.m_crText = m_crName;
    m_nameLink.m_crLink = m_crName;
}

void CTempChatDlg::LoadSkinPos()
{
    CChatMainBaseDlg::LoadSkinPos();
}

void CTempChatDlg::LoadSkinColor()
{
    const int r = CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrR");
    const int g = CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrG");
    const int b = CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrB");
    m_crCaption = RGB(r, g, b);
    m_crName = m_crCaption;
}

void CTempChatDlg::CreateTopToolBar()
{
    m_topToolBar.CreateBar(this, IDC_TEMP_TOP_TOOLBAR, CRect(0, 0, Pos(L"TopToolbarW"), Pos(L"TopToolbarH")), {550u, 428u});
    const BYTE kText = BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    // The voice button must stay first: ShowVoiceMenu places its menu under item 0.
    TBBUTTON buttons[2] = {
        {0, ID_CHAT_VOICE, TBSTATE_ENABLED, static_cast<BYTE>(kText | BTNS_DROPDOWN), {}, 0, reinterpret_cast<INT_PTR>(L"语音")},
        {1, ID_TEMP_ADD_FRIEND, TBSTATE_ENABLED, kText, {}, 0, reinterpret_cast<INT_PTR>(L"加为好友")},
    };
    m_topToolBar.AddButtons(2, buttons);
}

// -- title, head and data --------------------------------------------------------------
void CTempChatDlg::UpdateTitle()
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pPeer = UserOf(m_dwPeerID);
    // A peer found here also proves that the relation manager exists, which is why pRelations is
    // used below without a test of its own.
    if (!pPeer || !m_hWnd)
        return;
    wchar_t szText[128] = {};
    // A discussion group's peer shows the account name and a flock member the name used in that
    // flock. Someone who has left the flock falls back to the ID, so user 123 then reads
    // "123(123)".
    if (m_bySourceKind == TEMPCHAT_FROM_DISCUSS) {
        m_name = pPeer->GetShowAccountW();
    } else if (pRelations->IsUserInFlock(m_dwPeerID, m_dwSourceGroup)) {
        m_name = CNameStringHelper::GetFlockShowName(m_dwSourceGroup, m_dwPeerID);
    } else {
        m_name = std::to_wstring(m_dwPeerID);
    }
    m_name += L"(" + std::to_wstring(m_dwPeerID) + L")";
    // An origin of neither kind leaves the title empty, which also clears the caption set at
    // creation.
    m_title.clear();
    if (m_bySourceKind == TEMPCHAT_FROM_FLOCK) {
        const CFlock* pFlock = pRelations->GetFlock(m_dwSourceGroup);
        // A group that is not known locally is shown by its number instead of its name.
        if (pFlock)
            swprintf(szText, 128, L"群临时会话，来自群：%ls", GroupName(pFlock->m_name).c_str());
        else
            swprintf(szText, 128, L"群临时会话，来自群：%u", m_dwSourceGroup);
        m_title = szText;
    } else if (m_bySourceKind == TEMPCHAT_FROM_DISCUSS) {
        const CDiscussGroup* pGroup = pRelations->GetDiscussGroup(m_dwSourceGroup);
        if (pGroup)
            swprintf(szText, 128, L"讨论组临时会话，来自讨论组：%ls", GroupName(pGroup->m_name).c_str());
        else
            swprintf(szText, 128, L"讨论组临时会话，来自讨论组：%u", m_dwSourceGroup);
        m_title = szText;
    }
    m_nameLink.SetWindowText(m_name.c_str());
    CRect rc;
    GetClientRect(&rc);
    CClientDC dc(this);
    // The text is measured in the font the link draws with; a fresh DC would measure in the system
    // font. The old font goes back before the DC is released.
    CFont* pOld = dc.SelectObject(&m_captionFont);
    const int nText = dc.GetTextExtent(m_name.c_str(), static_cast<int>(m_name.size())).cx + 2;
    dc.SelectObject(pOld);
    // The link is as wide as its text but stops 100 pixels short of the right edge. With a client
    // width of 512 and UserNameX at 60 it gets at most 352, and a very narrow window gives 0
    // instead of a negative width.
    const int nWidth = std::max(0, std::min(nText, rc.Width() - Pos(L"UserNameX") - 100));
    m_nameLink.MoveToRect(nullptr, Pos(L"UserNameX"), Pos(L"UserNameY"), nWidth, Pos(L"UserNameH"));
    m_stcCaption.SetWindowText(m_title.c_str());
    SetWindowText(m_title.c_str());
}

void CTempChatDlg::UpdateHeadImage()
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    if (!pHeads || !m_hWnd)
        return;
    // The picture control is made on the first call and reused afterwards.
    if (!m_headButton.m_hWnd)
        m_headButton.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_NOTIFY,
                              CRect(Pos(L"FriendHeadX"), Pos(L"FriendHeadY"), Pos(L"FriendHeadX") + 25, Pos(L"FriendHeadY") + 25),
                              this, IDC_TEMP_HEAD);
    // A flock member's head shows his state; a discussion group's does not.
    const bool bState = m_bySourceKind == TEMPCHAT_FROM_FLOCK && UserOf(m_dwPeerID);
    CClientDC dc(this);
    CBitmap head;
    pHeads->GetHeadBitmapByID(&dc, &head, m_dwPeerID, CHeadImageManager::SIZE_25, bState, false);
    // Detach passes the new bitmap to the control, so the local CBitmap does not delete it on
    // return. The control gives back its previous bitmap, which must be deleted here or one would
    // leak at each update.
    if (HBITMAP hOld = reinterpret_cast<HBITMAP>(
            m_headButton.SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(head.Detach()))))
        ::DeleteObject(hOld);
}

void CTempChatDlg::UpdateUserInfo()
{
    if (!m_hWnd)
        return;
    UpdateHeadImage();
    UpdateTitle();
    Invalidate();
    if (m_right.m_personalShow.m_hWnd)
        m_right.m_personalShow.RefreshAll();
}

void CTempChatDlg::RefreshOwnInfo()
{
    if (!m_hWnd)
        return;
    // Unlike UpdateUserInfo this leaves the peer's head alone, as a change of the user's own data
    // does not touch it.
    UpdateTitle();
    if (m_right.m_personalShow.m_hWnd)
        m_right.m_personalShow.RefreshAll();
    Invalidate();
}

// -- layout --------------------------------------------------------------------------------
void CTempChatDlg::ReLayOut()
{
    // Size changes can arrive while the window is still being built; the layout waits until both
    // panes exist.
    if (!m_left.m_hWnd || !m_right.m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    if (m_headButton.m_hWnd)
        m_headButton.SetWindowPos(nullptr, Pos(L"FriendHeadX"), Pos(L"FriendHeadY"), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_stcCaption.MoveWindow(Pos(L"TitleX"), Pos(L"TitleY"), Pos(L"TitleW"), Pos(L"TitleH"));
    m_topToolBar.MoveWindow(FromEdge(Pos(L"TopToolbarX"), W), FromEdge(Pos(L"TopToolbarY"), H), Pos(L"TopToolbarW"), Pos(L"TopToolbarH"));
    if (m_nameLink.m_hWnd) {
        CRect rcName;
        m_nameLink.GetWindowRect(&rcName);
        const int nWidth = std::max(0, std::min(rcName.Width() - 6, W - Pos(L"UserNameX") - 100));
        m_nameLink.MoveToRect(nullptr, Pos(L"UserNameX"), Pos(L"UserNameY"), nWidth, Pos(L"UserNameH"));
        // The link shows over the frame of the window's size.
        m_nameLink.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
        m_nameLink.Invalidate();
    }
    const int a = FromEdge(m_nRightDlgY, H);
    const int nLeftHeight = std::max(0, H - m_nLeftDlgToBottomY - m_nLeftDlgY);
    // The right pane keeps its own width and the left one takes the rest. With W 600, right margin
    // 5, pane 180 and left edge 5, the right pane starts at 415 and the left is 410 wide, so they
    // meet exactly.
    if (m_bRightPaneShown) {
        const int w = m_right.GetPaneWidth();
        m_right.MoveWindow(W - m_nRightMargin - w, a, w, std::max(0, H - m_nBottomMargin - a));
        m_left.MoveWindow(m_nLeftDlgX, m_nLeftDlgY, std::max(0, W - m_nRightMargin - w - m_nLeftDlgX), nLeftHeight);
    } else {
        m_left.MoveWindow(m_nLeftDlgX, m_nLeftDlgY, std::max(0, W - m_nLeftDlgToRightX - m_nLeftDlgX), nLeftHeight);
        // The closed pane is shrunk to nothing rather than hidden, so opening it again needs just
        // another layout.
        m_right.MoveWindow(W - m_nRightMargin, a, 0, 0);
    }
    Invalidate();
}

void CTempChatDlg::SwitchRightDlg()
{
    // Flipped before the resize, because OnGetMinMaxInfo reads it: with the old value the window
    // could not shrink below the open pane's minimum.
    m_bRightPaneShown = !m_bRightPaneShown;
    // A maximised window keeps its size, so there the left pane gives or takes the room.
    if (IsZoomed()) {
        ReLayOut();
        return;
    }
    const int nPane = m_right.GetPaneWidth();
    CRect rc;
    GetWindowRect(&rc);
    // The window grows or shrinks by the pane's width, so the message area stays as wide as it
    // was.
    SetWindowPos(nullptr, 0, 0, rc.Width() + (m_bRightPaneShown ? nPane : -nPane), rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ReLayOut();
}

void CTempChatDlg::ShowRightPane()
{
    if (!m_bRightPaneShown)
        SwitchRightDlg();
}

bool CTempChatDlg::IsInputEmpty()
{
    return m_left.m_richSend.GetTextLength() == 0;
}

BOOL CTempChatDlg::PreTranslateMessage(MSG* pMsg)
{
    return CChatMainBaseDlg::PreTranslateMessage(pMsg);
}

void CTempChatDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CChatMainBaseDlg::OnGetMinMaxInfo(lpMMI);
    // The minimum width depends on what is open: 381 for the left pane alone, 512 with the right
    // pane, and 682 when that pane has a record page.
    lpMMI->ptMinTrackSize.x = !m_bRightPaneShown ? 381 : (m_right.HasRecordPage() ? 682 : 512);
    lpMMI->ptMinTrackSize.y = kMinHeight;
}

void CTempChatDlg::OnSetFocus(CWnd*)
{
    // Focus given to the window itself is passed on to the input box, so typing can start at once.
    if (m_left.m_richSend.m_hWnd)
        m_left.m_richSend.SetFocus();
}

void CTempChatDlg::ColourChildren(const CColourChange& change)
{
    CChatMainBaseDlg::ColourChildren(change);
    if (m_left.m_hWnd)
        m_left.TakeScheme(change);
    if (m_right.m_hWnd)
        change.To(m_right);
}

void CTempChatDlg::AddSysMsg(const std::wstring& text, int nFace)
{
    m_left.m_richChat.AddSysMsg(text, nFace);
}

int CTempChatDlg::RoleIcon(uint32_t dwUserID) const
{
    // Roles exist just for chats that came from a flock. Callers take 0 as "no icon".
    if (m_bySourceKind != TEMPCHAT_FROM_FLOCK)
        return 0;
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    const CFlock* pFlock = pRelations ? pRelations->GetFlock(m_dwSourceGroup) : nullptr;
    if (!pFlock)
        return 0;
    // The creator is tested before the admins, so someone who is both gets the creator's icon.
    if (pFlock->IsCreator(dwUserID))
        return kIconCreator;
    return pFlock->IsAdmin(dwUserID) ? kIconAdmin : 0;
}

// -- the send road -------------------------------------------------------------------------
bool CTempChatDlg::Admit(const std::wstring&, const ChatPictures&)
{
    CImageSendFacade::EnsureTempFileManagers();
    // The message is refused when the peer is not in the user list; its text and pictures play no
    // part in the decision.
    return WY_CHECK(UserOf(m_dwPeerID), "pIMUser");
}

std::vector<uint8_t> CTempChatDlg::BuildRecord(const std::wstring& text, uint32_t)
{
    return BuildChatRecord<stTempChatMsgChatUserCmd>(text, [this](stTempChatMsgChatUserCmd& head, uint16_t wLen) {
        // On the way out dwSenderID carries the peer's ID, not the user's own.
        head.dwSenderID = m_dwPeerID;
        head.dwGroupID = m_dwSourceGroup;
        head.wTextLen = wLen;
        head.byChatType = m_bySourceKind;
    });
}

void CTempChatDlg::ShowOwn(const std::wstring& chatText, const stIMDateTime& now)
{
    CWYIMShowRichEdit& view = m_left.m_richChat;
    const uint32_t dwOwnID = im_context::MyID();
    // The role icon has to go in before the message begins, so that it stands ahead of the name.
    // RecvChatMessage keeps the same order.
    if (const int nIcon = RoleIcon(dwOwnID))
        view.BeginSysMsg(nIcon);
    view.BeginInsertMsg();
    view.SetIndent(kHeadIndent);
    const std::wstring head = appAnsiToWide(OwnAccount(), CP_OEMCP) + L"(" + std::to_wstring(dwOwnID) + L") " + ChatClockText(now);
    view.InsertMsgText(head, kOwnColour, false);
    view.InsertNewLine();
    // No wait list is passed for own messages; RecvChatMessage passes one, to register pictures
    // that are still to come.
    view.AddMsgUBB(chatText, nullptr, kBodyIndent);
    view.InsertNewLine();
    view.EndInsertMsg(1);
    CClientDC dc(&view);
    view.SendMessage(EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
}

stChatHistoryNames CTempChatDlg::HistoryNames()
{
    stChatHistoryNames names;
    names.dwConversationID = m_dwPeerID;
    // The name is cut to 32 bytes. An unknown peer leaves it empty, while the conversation ID is
    // set in either case.
    if (const CIMUser* pPeer = UserOf(m_dwPeerID))
        names.receiverName = pPeer->GetShowAccount().substr(0, 32);
    return names;
}

// -- receiving -----------------------------------------------------------------------------
void CTempChatDlg::RecvChatMessage(const stChatMessage& msg)
{
    if (!m_hWnd)
        return;
    const CMainCharacter* pSelf = Me();
    // The message may also be the user's own; it then takes the own name and colour and does not
    // need the peer's record.
    const bool bOwn = pSelf && msg.senderId == pSelf->m_id;
    std::wstring name;
    if (bOwn) {
        name = appAnsiToWide(OwnAccount(), CP_OEMCP);
    } else {
        const CIMUser* pPeer = UserOf(m_dwPeerID);
        // Without the peer's record the message is dropped and not shown.
        if (!pPeer)
            return;
        name = pPeer->GetShowAccountW();
    }
    // An empty name is replaced by the sender's ID, so the head line never starts with a bare
    // bracket.
    if (name.empty())
        name = std::to_wstring(msg.senderId);
    const stIMDateTime& t = msg.localTime;
    wchar_t szTime[64] = {};
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    // The date is added when the time manager says so; without the manager just the time is shown.
    // Clock fields are padded, so 3:05:09 reads "(03:05:09)".
    if (pTime && pTime->IsServerDateReached(t))
        swprintf(szTime, 64, L"(%d-%d-%d  %02i:%02i:%02i)", t.year, t.month, t.day, t.hour, t.minute, t.second);
    else
        swprintf(szTime, 64, L"(%02i:%02i:%02i)", t.hour, t.minute, t.second);
    // The text is cut after its conversion, so the limit counts wide characters here, not bytes.
    const std::wstring body = appAnsiToWide(msg.text, CP_OEMCP).substr(0, kMaxTextBytes);
    COLORREF cr = bOwn ? kOwnColour : kPeerColour;
    CWYIMShowRichEdit& view = m_left.m_richChat;
    if (const int nIcon = RoleIcon(msg.senderId)) {
        view.BeginSysMsg(nIcon);
        // The flock's creator and admins get a colour of their own, but the user's messages stay
        // green even when he is one of them.
        if (!bOwn)
            cr = kManagerColour;
    }
    view.BeginInsertMsg();
    view.SetIndent(kHeadIndent);
    view.InsertMsgText(name + L"(" + std::to_wstring(msg.senderId) + L") " + szTime, cr, false);
    view.InsertNewLine();
    CWYIMShowRichEdit::WaitImageList waiting;
    view.AddMsgUBB(body, &waiting, kBodyIndent);
    // The managers must exist before the loop registers the pictures that AddMsgUBB put on the
    // wait list.
    CImageSendFacade::EnsureTempFileManagers();
    for (const CWYIMShowRichEdit::stWaitImageInfo& picture : waiting)
        CImageSendFacade::RegisterRecvImage(picture.strName.c_str(), picture.dwMinutes);
    view.InsertNewLine();
    view.EndInsertMsg(3);
}

void CTempChatDlg::ShowInviteToEnterChannel(uint32_t dwInviterID, uint64_t qwChannelID, const std::string& channelName)
{
    m_left.ShowInviteToEnterChannel(dwInviterID, qwChannelID, channelName);
}

LRESULT CTempChatDlg::OnWaitImageFail(WPARAM, LPARAM lParam)
{
    // lParam points to the name of the picture that failed. It is just read here, not freed.
    if (lParam && m_left.m_hWnd)
        m_left.m_richChat.OnWaitImageFail(reinterpret_cast<const wchar_t*>(lParam));
    return 0;
}

// -- commands ------------------------------------------------------------------------------
void CTempChatDlg::OnNameLink()
{
    if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
        pInfo->PopSeeInforDlgByID(m_dwPeerID, 1);
}

void CTempChatDlg::OnVoice()
{
    // The voice button never starts a talk from this window; it explains that the peer is not a
    // friend.
    SysMsgBox(L"对方不是您的好友，无法发起语音聊天。", this, 4, kCaption, 0);
}

// Not while a voice talk holds the devices.
void CTempChatDlg::OnVoiceSettings()
{
    CChatManager* pChats = CChatManager::GetSingleton();
    if (pChats && pChats->m_inVoiceCall)
        return;
    OpenVoiceSettings(this);
}

void CTempChatDlg::ShowVoiceMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_VOICE_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    // Voice talk is greyed in this menu for the same reason that OnVoice refuses it.
    pPopup->EnableMenuItem(ID_MENU_VOICE, MF_BYCOMMAND | MF_GRAYED);
    CChatManager* pChats = CChatManager::GetSingleton();
    // OnVoiceSettings tests the same flag again, because its command need not come through this
    // menu.
    if (pChats && pChats->m_inVoiceCall)
        pPopup->EnableMenuItem(ID_MENU_VOICE_SETTINGS, MF_BYCOMMAND | MF_GRAYED);
    CRect rc;
    m_topToolBar.GetItemRect(0, &rc);
    // The item's rectangle is relative to the toolbar, while the menu wants screen coordinates;
    // its lower left corner puts the menu right under the button.
    m_topToolBar.ClientToScreen(&rc);
    // The call returns after the menu has closed, so the local CMenu lives long enough. Its
    // destructor frees the popup too.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom, this);
}

void CTempChatDlg::OnClickedAddFriendBar()
{
    const CMainCharacter* pSelf = Me();
    if (!WY_CHECK(pSelf, "pMainChar"))
        return;
    // The tests run in order and the first that applies ends the call with its own message:
    // offline, already a friend, the user himself. The request goes out when none of them holds.
    if (pSelf->m_state == kStateOffline) {
        // The offline notice is written into the left pane's record view, so it needs that pane's
        // window; the other two refusals are message boxes.
        if (m_left.m_hWnd)
            AddSysMsg(L" 您目前处于离线状态，无法加对方为好友，请上线后再次尝试。", kFaceNotice);
        return;
    }
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (pRelations && pRelations->GetFriend(m_dwPeerID)) {
        SysMsgBox(L"对方已经是您的好友，不需要再添加。", this, 4, kCaption, 0);
        return;
    }
    if (m_dwPeerID == pSelf->m_id) {
        SysMsgBox(L"不能添加自己为好友。", this, 4, kCaption, 0);
        return;
    }
    stAddRequestRelationUserCmd request;
    request.dwUserID = m_dwPeerID;
    im_context::SendToServer(&request, sizeof(request));
}

BOOL CTempChatDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHeader = reinterpret_cast<NMHDR*>(lParam);
    // The voice button is the bar's one dropdown button, so the item's ID need not be checked.
    if (pHeader && pHeader->code == TBN_DROPDOWN && pHeader->idFrom == IDC_TEMP_TOP_TOOLBAR) {
        ShowVoiceMenu();
        *pResult = TBDDRET_DEFAULT;
        return TRUE;
    }
    if (pHeader && pHeader->code == TTN_NEEDTEXTW) {
        NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(pHeader);
        switch (pHeader->idFrom) {
        case ID_CHAT_VOICE:
            // The tooltip keeps this pointer after the handler returns, so the text has to be a
            // literal and not a local buffer.
            pInfo->lpszText = const_cast<wchar_t*>(L"语音聊天");
            return TRUE;
        case ID_TEMP_ADD_FRIEND:
            pInfo->lpszText = const_cast<wchar_t*>(L"加为好友");
            return TRUE;
        default:
            break;
        }
    }
    return CChatMainBaseDlg::OnNotify(wParam, lParam, pResult);
}

// -- closing -------------------------------------------------------------------------------
void CTempChatDlg::Close(int)
{
    ShowWindow(SW_MINIMIZE);
    // PostNcDestroy deletes the object during this call, so nothing after it may touch a member.
    DestroyWindow();
}

void CTempChatDlg::OnDestroy()
{
    CChatMainBaseDlg::OnDestroy();
    // The cached messages are written while the object and its peer ID are still alive, filed
    // under that ID as a user's history.
    FlushMsgCacheToLocalDB(m_dwPeerID, kHistoryOfUser);
}

void CTempChatDlg::PostNcDestroy()
{
    CChatMainBaseDlg::PostNcDestroy();
    // The manager has to drop its entry before the delete, or it would be left with a pointer to
    // freed memory.
    if (CChatManager* pChats = CChatManager::GetSingleton())
        pChats->RemoveTempChatDlg(m_dwPeerID);
    // This requires that the object was made with new, as Make does; an instance on the stack or
    // inside another object would break here.
    delete this;
}
