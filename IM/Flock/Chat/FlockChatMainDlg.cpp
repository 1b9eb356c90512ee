/*
 * Drives one flock's chat window from creation to self-deletion. The flock itself is held only by
 * its id: methods look it up in the relation manager when they need it, and most of them stop when
 * it is gone. Incoming messages reach RecvChatMessage directly from PushMsg, or by number through
 * the pending queue, OnShowQueued, the pop timer and PopMsg. Own messages come back from the send
 * road through ShowOwn, and both kinds share ShowSenderLine for their heading. m_bShowAtOnce
 * decides between showing and queueing, and m_bDayTimer keeps a single midnight timer armed.
 */
#include "IM/Flock/Chat/FlockChatMainDlg.h"

#include "IM/ChatBase/ChatClock.h"
#include "IM/ChatBase/Send/ChatSendRecord.h"
#include "IM/Face/GlimmerManager.h"
#include "IM/Face/GlimmerText.h"
#include "IM/Flock/FlockIds.h"
#include "IM/Helpers/GlimmerCheck.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/FlockCommands.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

IMPLEMENT_DYNAMIC(CFlockChatMainDlg, CChatMainBaseDlg)

BEGIN_MESSAGE_MAP(CFlockChatMainDlg, CChatMainBaseDlg)
    ON_WM_DESTROY()
    ON_WM_SETFOCUS()
    ON_WM_TIMER()
    ON_WM_GETMINMAXINFO()
    ON_MESSAGE(WM_CHAT_SHOW_PENDING, OnShowQueued)
    ON_MESSAGE(CFlockChatMainDlg::WM_MEMBER_MENU, OnMemberMenu)
END_MESSAGE_MAP()

namespace {
// The history kind for loading, saving and flushing alike. The three calls must agree on it, or
// PopMsg would look for stored messages under another kind than the one they were written with.
const uint8_t kHistoryOfFlock = 7;
const int kIconPictureMode = 2053;
const int kIconNotice = 2055;
const int kIconAdmin = IDI_FLOCK_ADMIN_LINE;
const int kIconCreator = IDI_FLOCK_CREATOR_LINE;
const int kHeadIndent = 100;
// A message's body stands further in than its sender's line.
const int kBodyIndent = 325;
const COLORREF kOwnColour = RGB(0, 128, 0);
const COLORREF kMemberColour = RGB(0, 0, 255);
const COLORREF kManagerColour = RGB(0, 114, 193);
// The width of a name field, used as the bound when a flock's name is read from its fixed buffer.
// HistoryNames cuts the sender's name to one byte less, 32.
const size_t kNameBytes = 33;
// A flock's daily pictures until its data says its own.
const uint32_t kNewFlockPictures = 20;
const int kIDLabelWidth = 150;
const int kIDLabelHeight = 15;
const int kTitleFontPx = 12;

int Pos(const wchar_t* pszKey)
{
    return CCommonDlgManager::GetSkinPosValue(L"FlockChatMainDlg", pszKey);
}

using im_context::Me;

// Null when there is no relation manager or it does not know the flock, so callers have to test
// the result. Look the flock up again in each handler rather than keeping the pointer in a member.
CFlock* FindFlock(uint32_t dwFlockID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations ? pRelations->GetFlock(dwFlockID) : nullptr;
}

using im_context::SendToServer;

// The member's name in the flock, or his id.
std::wstring MemberName(uint32_t dwFlockID, uint32_t dwUserID)
{
    const std::wstring name = CNameStringHelper::GetFlockShowName(dwFlockID, dwUserID);
    return name.empty() ? std::to_wstring(dwUserID) : name;
}

// The mark a manager's line starts with; 0 for an ordinary member.
int RoleIcon(const CFlock& flock, uint32_t dwUserID)
{
    // The creator is tested first, so someone who counted as both creator and admin would get the
    // creator's mark.
    if (flock.IsCreator(dwUserID))
        return kIconCreator;
    return flock.IsAdmin(dwUserID) ? kIconAdmin : 0;
}

// A click on a sender's name opens his member menu in his flock window.
// The link's text is "flock,sender".
void OnMemberLink(const std::wstring& text, uint32_t dwSenderID)
{
    // wcstoul stops at the comma: from "500,1234" it reads flock 500, while the sender 1234
    // arrives separately as the link's parameter. The window is then found by its id, so the link
    // holds no pointer to it, and the click does nothing when no such window is registered.
    const uint32_t dwFlockID = static_cast<uint32_t>(wcstoul(text.c_str(), nullptr, 10));
    CChatManager* pChats = CChatManager::GetSingleton();
    if (auto* pChat = dynamic_cast<CFlockChatMainDlg*>(pChats ? pChats->FindFlockChatDlg(dwFlockID) : nullptr))
        pChat->ShowMemberMenu(dwSenderID);
}

// The current emoticon's names, checked as a received one's are before a
// path or a player argument is made of them.
bool HasPlainNames(const stGlimmerText& info)
{
    // The thumbnail is optional: its name is tested only when there is one, while the movie's name
    // must pass in either case.
    return GlimmerText::IsPlainName(info.movieFile, L".swf") &&
           (!info.HasThumb() || GlimmerText::IsPlainName(info.thumbFile, L".gif"));
}
} // namespace

// The send target base is constructed before the member m_sendStrategy, so at that point it is
// handed a reference to an object whose constructor has not run yet. SetFlockID needs no window
// and can therefore be called here.
CFlockChatMainDlg::CFlockChatMainDlg(uint32_t dwFlockID)
    : CChatMainBaseDlg(IDD, nullptr), CChatWindowSendTarget(CHAT_SEND_FLOCK, *this, m_sendStrategy), m_showMenu(TrackFlockMenu)
{
    m_bRightPaneShown = true;
    SetFlockID(dwFlockID);
}

CFlockChatMainDlg::~CFlockChatMainDlg() = default;

IFlockChatWnd* CFlockChatMainDlg::Make(uint32_t dwFlockID)
{
    CFlockChatMainDlg* pDlg = new CFlockChatMainDlg(dwFlockID);
    if (!pDlg->Create(IDD, CWnd::GetDesktopWindow())) {
        delete pDlg;
        return nullptr;
    }
    return pDlg;
}

void CFlockChatMainDlg::SetFlockID(uint32_t dwFlockID)
{
    // The allowance is copied, not looked up when a picture is sent. If the flock is still
    // unknown, 20 applies until SetFlockID is called again.
    m_dwFlockID = dwFlockID;
    const CFlock* pFlock = FindFlock(dwFlockID);
    m_pictureDay.SetAllowance(pFlock ? pFlock->m_pictureAllowance : kNewFlockPictures);
}

BOOL CFlockChatMainDlg::OnInitDialog()
{
    CChatMainBaseDlg::OnInitDialog();
    // The owner and the records callback are put in place before Create, because the pane's own
    // OnInitDialog runs inside that call.
    m_left.m_pOwner = this;
    m_left.m_toggleRecords = [this] { m_right.ToggleChatRecordView(); };
    WY_CHECK(m_left.Create(CFlockChatLeftDlg::IDD, this), "m_pLeft != NULL");
    // The right pane gets its flock id, owner and input box before Create for the same reason.
    // m_pInput points into m_left, which lives as long as this window object.
    m_right.m_dwFlockID = m_dwFlockID;
    m_right.m_pOwner = this;
    m_right.m_pInput = &m_left.m_richSend;
    WY_CHECK(m_right.Create(CFlockChatRightDlg::IDD, this), "m_pRight != NULL");
    SetIcon(::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(708)), TRUE);
    SetIcon(::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(480)), FALSE);
    // Bit 4 (0x10) of the flock's message setting is its refuse-pictures state. SetRefusePic is
    // called directly and not ShowRefusePictures, so opening the window writes no notice into the
    // conversation.
    if (const CFlock* pFlock = FindFlock(m_dwFlockID))
        SetRefusePic((pFlock->m_msgSetting & 0x10) != 0);
    // A negative height asks for a character height of 12 pixels rather than a cell height.
    m_titleFont.CreateFont(-kTitleFontPx, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"宋体");
    // The control only borrows the font and does not own it, so the font is a member and outlasts
    // the link.
    if (CWnd* pLink = GetDlgItem(IDC_FLOCK_TITLE_LINK))
        pLink->SetFont(&m_titleFont);
    SetDlgItemText(IDC_FLOCK_ID_LABEL, std::to_wstring(m_dwFlockID).c_str());
    CreateTopToolBar();
    m_sendStrategy.SetOwnerWindow(m_hWnd);
    // Asks the server for the flock's data and then, with count 0, for today's picture count.
    // Until the answers arrive the window works from what the model already holds.
    stRequestFlockDataGroupUserCmd data;
    data.dwFlockID = m_dwFlockID;
    SendToServer(&data, sizeof(data));
    SendPictureCount(0);
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // Lists the members the model already has, without a request to the server. The layout follows
    // once both panes exist, because ReLayOut returns at once without them.
    LoadUserList(0);
    ReLayOut();
    return TRUE;
}

void CFlockChatMainDlg::LoadSkin()
{
    CChatMainBaseDlg::LoadSkin();
    m_topToolBar.LoadSkin();
}

void CFlockChatMainDlg::LoadSkinPos()
{
    CChatMainBaseDlg::LoadSkinPos();
}

void CFlockChatMainDlg::ColourChildren(const CColourChange& change)
{
    CChatMainBaseDlg::ColourChildren(change);
    m_left.TakeScheme(change);
}

// -- title and members ------------------------------------------------------------
void CFlockChatMainDlg::LoadTitle()
{
    const CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    SetFlockName(pFlock->m_name);
}

void CFlockChatMainDlg::SetFlockName(const char* pszName)
{
    // The name is stored before the window test, so a name set before creation is kept for
    // GetTitleText even though no control can show it yet.
    m_flockName = pszName ? appFieldToWide(pszName, kNameBytes, CP_OEMCP)
                          : std::to_wstring(m_dwFlockID);
    if (!m_hWnd)
        return;
    // The title link stands where the caption's text would.
    SetWindowText(m_flockName.c_str());
    CWnd* pLink = GetDlgItem(IDC_FLOCK_TITLE_LINK);
    if (!pLink)
        return;
    pLink->SetWindowText(m_flockName.c_str());
    CClientDC dc(pLink);
    // The text is measured with the link's own font. The device context starts with another one
    // selected, and the old font goes back before the context is released.
    CFont* pOld = dc.SelectObject(pLink->GetFont());
    const int nText = dc.GetTextExtent(m_flockName.c_str(), static_cast<int>(m_flockName.size())).cx + 2;
    dc.SelectObject(pOld);
    CRect rc;
    GetClientRect(&rc);
    // The link is as wide as its text plus 2 pixels, but ends at least 100 pixels before the
    // client's right edge. With a client width of 585 and a TitleX of 60 the limit is 425. The
    // outer max keeps the width from going negative in a very narrow window.
    const int nWidth = std::max(0, std::min(nText, rc.Width() - Pos(L"TitleX") - 100));
    pLink->MoveWindow(Pos(L"TitleX"), Pos(L"TitleY"), nWidth, Pos(L"TitleH"));
}

std::wstring CFlockChatMainDlg::GetTitleText() const
{
    return m_flockName;
}

void CFlockChatMainDlg::LoadUserList(int nMode)
{
    CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    // A reload only sends the request, along with the member version the model holds, and leaves
    // the list as it is. Filling the list is the job of mode 0.
    if (nMode) {
        SendRequestFlockMembers(m_dwFlockID, pFlock->m_version);
        return;
    }
    if (!m_right.m_members.m_userList.m_hWnd)
        return;
    m_right.m_members.m_userList.InternalAddFlockUser();
    m_right.UpdateUserOnlineStatus();
}

bool CFlockChatMainDlg::AddUserToList(uint32_t dwUserID)
{
    // False means that the list has no window yet or did not take the user; the online status is
    // then left alone.
    if (!m_right.m_members.m_userList.m_hWnd || !m_right.m_members.m_userList.AddUser(dwUserID, true))
        return false;
    m_right.UpdateUserOnlineStatus();
    return true;
}

void CFlockChatMainDlg::RemoveUserFromList(uint32_t dwUserID)
{
    if (!m_right.m_members.m_userList.m_hWnd)
        return;
    m_right.m_members.m_userList.RemoveUser(dwUserID);
    m_right.UpdateUserOnlineStatus();
}

void CFlockChatMainDlg::RefreshUserList()
{
    if (!m_right.m_members.m_userList.m_hWnd)
        return;
    m_right.m_members.m_userList.InternalUpdateUserList();
    m_right.UpdateUserOnlineStatus();
}

void CFlockChatMainDlg::ShowUserMenu(uint32_t dwUserID, bool bCardEditable)
{
    CWyFlockUserListCtrl& list = m_right.m_members.m_userList;
    // The menu opens only while the list shows this window's flock.
    if (list.m_hWnd && list.m_dwFlockID == m_dwFlockID)
        list.ShowUserMenu(dwUserID, bCardEditable);
}

void CFlockChatMainDlg::ShowReceiveModeChange(bool bLine, const std::wstring& notice)
{
    if (!m_left.m_hWnd)
        return;
    // Without bLine no text is added and only the toggle's image follows the new mode.
    if (bLine) {
        AddNotice(notice, kIconPictureMode);
        m_left.m_richChat.InsertNewLine();
    }
    m_left.UpdateShieldMsgBar();
}

void CFlockChatMainDlg::ShowRefusePictures(bool bRefuse)
{
    // The state changes first, then the notice is written.
    SetRefusePic(bRefuse);
    ShowRecvPicNotice(bRefuse);
}

void CFlockChatMainDlg::UpdateUserInList(uint32_t dwUserID)
{
    CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    const stFlockUser* pMember = pFlock->GetMember(dwUserID);
    if (!WY_CHECK(pMember, "pUser"))
        return;
    // Takes the member's data from the model, so the model must be updated before this call. The
    // list entry, the displayed name and the online status are then refreshed in turn.
    m_right.m_members.m_userList.UpdateUser(pMember, true);
    m_right.UpdateUserName(dwUserID);
    m_right.UpdateUserOnlineStatus();
}

void CFlockChatMainDlg::AddNotice(const std::wstring& text, int nIcon)
{
    m_left.m_richChat.AddSysMsg(text, nIcon);
}

void CFlockChatMainDlg::AddMemberNotice(const wchar_t* pszFormat, uint32_t dwUserID)
{
    // The format must take the user id, hour, minute and second in that order, as unsigned
    // numbers. For user 1234 at 9:05:07 the line ends in "(09:05:07)".
    const stIMDateTime t = ChatServerNow();
    wchar_t szText[256] = {};
    swprintf(szText, 256, pszFormat, dwUserID, t.hour, t.minute, t.second);
    AddNotice(szText, kIconNotice);
}

void CFlockChatMainDlg::AddManagedNotice(const wchar_t* pszFormat, uint32_t dwUserID, uint32_t dwOperatorID)
{
    // The format takes one number more than in AddMemberNotice: the user, the operator, then hour,
    // minute and second. Passing a format meant for the other method would shift its arguments.
    const CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    // Only a manager's act is told; anyone else's leaves an empty line.
    std::wstring text;
    if (pFlock->IsCreator(dwOperatorID) || pFlock->IsAdmin(dwOperatorID)) {
        const stIMDateTime t = ChatServerNow();
        wchar_t szText[256] = {};
        swprintf(szText, 256, pszFormat, dwUserID, dwOperatorID, t.hour, t.minute, t.second);
        text = szText;
    }
    AddNotice(text, kIconNotice);
}

void CFlockChatMainDlg::AddUser(uint32_t dwUserID, bool bInvited, uint32_t dwOperatorID)
{
    m_right.m_members.m_userList.AddUser(dwUserID, true);
    m_right.UpdateUserOnlineStatus();
    if (bInvited)
        AddManagedNotice(L" 用户%u已被管理员%u邀请加入本群。(%02u:%02u:%02u)", dwUserID, dwOperatorID);
    else
        AddMemberNotice(L" 用户%u已经加入本群。(%02u:%02u:%02u)", dwUserID);
}

void CFlockChatMainDlg::RemoveUser(uint32_t dwUserID, bool bRemoved, uint32_t dwOperatorID)
{
    // Writes the notice only. The entry in the member list is taken out by RemoveUserFromList.
    if (bRemoved)
        AddManagedNotice(L" 用户%u已被管理员%u移出本群。(%02u:%02u:%02u)", dwUserID, dwOperatorID);
    else
        AddMemberNotice(L" 用户%u已经退出群。(%02u:%02u:%02u)", dwUserID);
}

void CFlockChatMainDlg::OnUserChange(uint32_t dwUserID, int nKind)
{
    // Indexed by nKind, so the order must match the USER_* values: 0 admin removed, 1 became
    // creator, 2 became admin. A new kind needs its text here and a wider range test below.
    static const wchar_t* const kTexts[] = {
        L" 用户%u被取消本群的管理员身份。(%02u:%02u:%02u)",
        L" 用户%u已成为本群的群主。(%02u:%02u:%02u)",
        L" 用户%u已成为本群的管理员。(%02u:%02u:%02u)",
    };
    if (nKind < USER_ADMIN_REMOVED || nKind > USER_BECAME_ADMIN)
        return;
    // A member missing from the model has no entry to refresh, but the notice is still written.
    if (CFlock* pFlock = FindFlock(m_dwFlockID)) {
        if (const stFlockUser* pMember = pFlock->GetMember(dwUserID))
            m_right.m_members.m_userList.UpdateUser(pMember, true);
    }
    AddMemberNotice(kTexts[nKind], dwUserID);
}

void CFlockChatMainDlg::SetEnableSendPic(uint32_t dwOperatorID, bool bAllowed)
{
    const CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    // An operator who is neither creator nor admin is reported and gets no notice. This method
    // only tells of the change; it does not set the flag that TakesPictures reads.
    const bool bCreator = pFlock->IsCreator(dwOperatorID);
    if (!WY_CHECK(bCreator || pFlock->IsAdmin(dwOperatorID), "0"))
        return;
    wchar_t szText[256] = {};
    swprintf(szText, 256, bAllowed ? L"%ls(%ls)将该群设置为：允许该群发图片。" : L"%ls(%ls)将该群设置为：不允许该群发图片。",
             bCreator ? L"群主" : L"管理员", MemberName(m_dwFlockID, dwOperatorID).c_str());
    AddNotice(szText, kIconNotice);
}

void CFlockChatMainDlg::SetAnnouncement(const char* pszText)
{
    m_right.m_announcement.SetAnnouncement(pszText);
}

// -- the send road -------------------------------------------------------------
bool CFlockChatMainDlg::Admit(const std::wstring&, const ChatPictures&)
{
    // The text and pictures play no part here: a message is let through as long as the flock is
    // still in the model.
    return FindFlock(m_dwFlockID) != nullptr;
}

bool CFlockChatMainDlg::TakesPictures()
{
    const CFlock* pFlock = FindFlock(m_dwFlockID);
    return pFlock && pFlock->m_flag != 0;
}

std::vector<uint8_t> CFlockChatMainDlg::BuildRecord(const std::wstring& text, uint32_t dwMe)
{
    return BuildGroupChatRecord(text, protocol::GROUPUSER_PARA_CHAT, m_dwFlockID, dwMe);
}

void CFlockChatMainDlg::SendPictureCount(uint8_t byCount)
{
    stFlockPictureCountGroupUserCmd count;
    count.dwFlockID = m_dwFlockID;
    count.byCount = byCount;
    SendToServer(&count, sizeof(count));
}

void CFlockChatMainDlg::ShowOwn(const std::wstring& chatText, const stIMDateTime& now)
{
    const CMainCharacter* pSelf = Me();
    const CFlock* pFlock = FindFlock(m_dwFlockID);
    // Nothing is shown unless the own user is among the flock's members.
    if (!pSelf || !pFlock || !WY_CHECK(pFlock->GetMember(pSelf->m_id), "pUser"))
        return;
    CWYIMShowRichEdit& view = m_left.m_richChat;
    // The role mark has to come before BeginInsertMsg, as in RecvChatMessage, so that it stands
    // ahead of the sender's line. An ordinary member's line gets none.
    if (const int nIcon = RoleIcon(*pFlock, pSelf->m_id))
        view.BeginSysMsg(nIcon);
    view.BeginInsertMsg();
    ShowSenderLine(pSelf->m_id, ChatClockText(now), false);
    view.AddMsgUBB(chatText, nullptr, kBodyIndent);
    view.InsertNewLine();
    view.EndInsertMsg(1);
}

stChatHistoryNames CFlockChatMainDlg::HistoryNames()
{
    stChatHistoryNames names;
    names.dwConversationID = m_dwFlockID;
    if (const CMainCharacter* pSelf = Me()) {
        names.senderName =
            appWideToAnsi(CNameStringHelper::GetFlockShowName(m_dwFlockID, pSelf->m_id), CP_OEMCP).substr(0, kNameBytes - 1);
        // With no name known, the history gets the id in digits, so the sender's name is not left
        // blank.
        if (names.senderName.empty())
            names.senderName = std::to_string(pSelf->m_id);
    }
    if (const CFlock* pFlock = FindFlock(m_dwFlockID))
        names.receiverName = appWideToAnsi(L"群：" + appFieldToWide(pFlock->m_name, kNameBytes, CP_OEMCP), CP_OEMCP);
    return names;
}

// -- receiving -----------------------------------------------------------------
bool CFlockChatMainDlg::PushMsg(const stChatMessage& msg)
{
    // True is returned only when the message was shown in this call. A queued message also returns
    // false; only its key is kept, and PopMsg finds the message by it later.
    if (!m_hWnd)
        return false;
    if (!m_bShowAtOnce) {
        QueueMsg(msg.key);
        return false;
    }
    RecvChatMessage(msg);
    return true;
}

void CFlockChatMainDlg::ShowSenderLine(uint32_t dwSenderID, const std::wstring& time, bool bLink)
{
    const CMainCharacter* pSelf = Me();
    const CFlock* pFlock = FindFlock(m_dwFlockID);
    const bool bOwn = pSelf && dwSenderID == pSelf->m_id;
    const bool bManager = pFlock && RoleIcon(*pFlock, dwSenderID) != 0;
    // The own colour wins over the manager's, so the own lines stay green even when the user is
    // the creator or an admin.
    const COLORREF cr = bOwn ? kOwnColour : (bManager ? kManagerColour : kMemberColour);
    CWYIMShowRichEdit& view = m_left.m_richChat;
    view.SetIndent(kHeadIndent);
    // The line is written in two pieces so that only the name and the opening bracket can be a
    // link. Sender 1234 named Ann gives "Ann(" and then "1234) " with the time after it.
    const std::wstring name = MemberName(m_dwFlockID, dwSenderID) + L"(";
    if (bLink) {
        CWYIMShowRichEdit::stLinkInfo link;
        // OnMemberLink parses this text, so the flock id must stay first and be followed by a
        // character that is not a digit.
        link.strText = std::to_wstring(m_dwFlockID) + L"," + std::to_wstring(dwSenderID);
        link.dwParam = dwSenderID;
        link.kind = CWYIMShowRichEdit::LINK_ACTION;
        link.action = OnMemberLink;
        view.InsertMsgText(name, cr, false, true, &link);
    } else {
        view.InsertMsgText(name, cr, false);
    }
    view.InsertMsgText(std::to_wstring(dwSenderID) + L") " + time, cr, false);
    view.InsertNewLine();
}

void CFlockChatMainDlg::RecvChatMessage(const stChatMessage& msg)
{
    const CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!pFlock || !m_hWnd)
        return;
    const stIMDateTime& t = msg.localTime;
    wchar_t szTime[64] = {};
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    // The date is added only when the time manager says so; otherwise, or without a manager, the
    // line carries the time alone.
    if (pTime && pTime->IsServerDateReached(t))
        swprintf(szTime, 64, L"(%d-%d-%d  %02i:%02i:%02i)", t.year, t.month, t.day, t.hour, t.minute, t.second);
    else
        swprintf(szTime, 64, L"(%02i:%02i:%02i)", t.hour, t.minute, t.second);
    // The cut comes after the conversion, so it counts wide characters and cannot split a
    // double-byte one.
    const std::wstring body = appAnsiToWide(msg.text, CP_OEMCP).substr(0, kMaxTextBytes);
    CWYIMShowRichEdit& view = m_left.m_richChat;
    if (const int nIcon = RoleIcon(*pFlock, msg.senderId))
        view.BeginSysMsg(nIcon);
    view.BeginInsertMsg();
    ShowSenderLine(msg.senderId, szTime, true);
    stGlimmerText glimmer;
    // When the check fails, the sender's line still appears, but no emoticon follows it.
    if (msg.bGlimmer) {
        // A received emoticon shows only with plain names from an allowed host.
        if (IsAllowedGlimmer(body, &glimmer))
            ShowGlimmer(glimmer);
    } else {
        // AddMsgUBB fills this list with the pictures the text still waits for. Each is then
        // registered for receiving under its name and minutes, after the temporary file managers
        // have been made sure of.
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

void CFlockChatMainDlg::PopMsg()
{
    CFlock* pFlock = FindFlock(m_dwFlockID);
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    // The queue is emptied before anything is shown. Sorting must come before unique, which drops
    // only neighbouring duplicates: 12, 10, 12 becomes 10, 12, 12 and then 10, 12.
    std::vector<uint32_t> numbers = TakePendingMsgs();
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (uint32_t dwNumber : numbers) {
        // The flock's message index is tried first and the local history second, since a message
        // may already have been moved out of the cache.
        if (const stChatMessage* pMsg = pFlock->m_msgIndex.FindMsg(dwNumber)) {
            RecvChatMessage(*pMsg);
            continue;
        }
        stChatMessage stored;
        if (WY_CHECK(LoadMsgRecord(m_dwFlockID, kHistoryOfFlock, dwNumber, stored), "pmsg"))
            RecvChatMessage(stored);
    }
    m_left.m_richChat.ScrollToEnd(false);
    // The flock is looked up again after the messages were shown, and this time a missing one is
    // accepted silently. Ten or more buffered messages are written to the history in one go.
    pFlock = FindFlock(m_dwFlockID);
    if (pFlock && pFlock->m_msgIndex.GetBufferedCount() >= kCacheBatch)
        SaveMsgCacheToLocalDB(m_dwFlockID, kHistoryOfFlock);
}

LRESULT CFlockChatMainDlg::OnShowQueued(WPARAM, LPARAM)
{
    // From here until the pop timer has done its work, PushMsg queues instead of showing.
    m_bShowAtOnce = false;
    SetTimer(TIMER_POP, kPopDelayMs, nullptr);
    return 0;
}

LRESULT CFlockChatMainDlg::OnMemberMenu(WPARAM wParam, LPARAM lParam)
{
    // Returns 0 when the member was taken as the menu user and 1 when the message names another
    // flock. The menu itself is not opened here.
    if (static_cast<uint32_t>(wParam) != m_dwFlockID)
        return 1;
    m_dwMenuUserID = static_cast<uint32_t>(lParam);
    return 0;
}

void CFlockChatMainDlg::ShowRecvPicNotice(bool bRefuse)
{
    AddNotice(bRefuse ? L" 您设置不接收此群图片。" : L" 您设置接收此群图片。", kIconPictureMode);
    m_left.m_richChat.InsertNewLine();
}

void CFlockChatMainDlg::SetRefusePic(bool bRefuse)
{
    // The two flags are always set together and as opposites: the pane's state says refuse, the
    // display's says allow.
    m_left.m_bRefusePictures = bRefuse;
    m_left.m_richChat.m_bAllowImage = !bRefuse;
}

// -- animated emoticons ---------------------------------------------------------------
void CFlockChatMainDlg::ShowGlimmer(const stGlimmerText& info)
{
    CWYIMShowRichEdit& view = m_left.m_richChat;
    CGlimmerManager* pMagic = CGlimmerManager::GetSingleton();
    if (info.HasThumb() && pMagic)
        view.InsertImage((pMagic->GetMagicFolder() + info.thumbFile).c_str());
    view.InsertMsgText(L"魔法表情:<<" + info.displayName + L">>", kMemberColour, false);
    CWYIMShowRichEdit::stLinkInfo link;
    link.strText = info.movieFile;
    link.dwParam = m_dwFlockID;
    link.kind = CWYIMShowRichEdit::LINK_ACTION;
    // The lambda captures nothing. It finds the window again by the flock id in the link's
    // parameter, so replaying after that window has gone does nothing.
    link.action = [](const std::wstring& movie, uint32_t dwFlockID) {
        CChatManager* pChats = CChatManager::GetSingleton();
        IFlockChatWnd* pChat = pChats ? pChats->FindFlockChatDlg(dwFlockID) : nullptr;
        CGlimmerManager* pPlayer = CGlimmerManager::GetSingleton();
        if (pChat && pPlayer)
            pPlayer->RunPlayer(pChat->GetRecordView(), movie);
    };
    view.InsertMsgText(L"重播", kMemberColour, false, true, &link, true);
    view.InsertMsgText(L"\r\n", kMemberColour, false);
}

void CFlockChatMainDlg::ShowGlimmerMsg()
{
    CGlimmerManager* pMagic = CGlimmerManager::GetSingleton();
    const CMainCharacter* pSelf = Me();
    if (!pMagic || !pSelf || !m_hWnd)
        return;
    // Shows the emoticon currently chosen in the manager, under the own name and without a link on
    // it. Nothing is sent from here.
    const stGlimmerText& info = pMagic->GetCurrent();
    if (!HasPlainNames(info))
        return;
    CWYIMShowRichEdit& view = m_left.m_richChat;
    view.BeginInsertMsg();
    ShowSenderLine(pSelf->m_id, ChatClockText(ChatServerNow()), false);
    ShowGlimmer(info);
    view.EndInsertMsg(1);
}

// -- the picture day ----------------------------------------------------------------
void CFlockChatMainDlg::SetTodayPictureCount(uint32_t dwCount)
{
    // The timer is armed only when SetUsed returns true, and SetDayChangeTimer ignores repeated
    // calls while it runs.
    if (m_pictureDay.SetUsed(dwCount))
        SetDayChangeTimer();
}

UINT CFlockChatMainDlg::MsUntilMidnight(const stIMDateTime& now)
{
    // Counts the whole hours and minutes left plus the rest of the current minute. 23:59:30 gives
    // 30 seconds, or 30000 ms, and 00:00:00 gives 86400 seconds, or 86400000 ms, which fits a
    // UINT. For a valid time the result is at least 1000, never 0.
    return static_cast<UINT>(((23 - now.hour) * 3600 + (59 - now.minute) * 60 + (60 - now.second)) * 1000);
}

void CFlockChatMainDlg::SetDayChangeTimer()
{
    // Without a window there is nothing to attach the timer to, and the flag stays false so that a
    // later call can still arm it.
    if (m_bDayTimer || !m_hWnd)
        return;
    m_bDayTimer = true;
    SetTimer(TIMER_DAY, MsUntilMidnight(ChatServerNow()), nullptr);
}

void CFlockChatMainDlg::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_POP:
        // A window timer repeats until it is killed, so it is stopped first to make it fire once.
        KillTimer(TIMER_POP);
        PopMsg();
        // Set only after the queue has been shown. A message pushed before this point is queued
        // and cannot appear ahead of older ones.
        m_bShowAtOnce = true;
        break;
    case TIMER_DAY:
        KillTimer(TIMER_DAY);
        // Cleared so that the next count from the server can arm the timer for the following
        // midnight; it is not armed again here.
        m_bDayTimer = false;
        m_pictureDay.NewDay();
        break;
    default:
        CChatMainBaseDlg::OnTimer(nIDEvent);
        break;
    }
}

// -- layout ---------------------------------------------------------------------------
void CFlockChatMainDlg::ReLayOut()
{
    // Layout can be asked for while OnInitDialog is still creating the panes, so it waits until
    // both have windows.
    if (!m_left.m_hWnd || !m_right.m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width();
    m_topToolBar.MoveWindow(FromEdge(Pos(L"TopToolbarX"), W), FromEdge(Pos(L"TopToolbarY"), rc.Height()), Pos(L"TopToolbarW"),
                            Pos(L"TopToolbarH"));
    if (CWnd* pID = GetDlgItem(IDC_FLOCK_ID_LABEL))
        pID->MoveWindow(Pos(L"FlockIDX"), Pos(L"FlockIDY"), kIDLabelWidth, kIDLabelHeight);
    if (CWnd* pLink = GetDlgItem(IDC_FLOCK_TITLE_LINK)) {
        CRect rcLink;
        pLink->GetWindowRect(&rcLink);
        pLink->MoveWindow(Pos(L"TitleX"), Pos(L"TitleY"), std::min(rcLink.Width(), std::max(0, W - Pos(L"TitleX") - 100)),
                          Pos(L"TitleH"));
    }
    PlacePanes(m_left, m_right, m_nRightMargin);
    Invalidate();
}

int CFlockChatMainDlg::GetRightPaneWidth()
{
    return m_right.GetPaneWidth();
}

bool CFlockChatMainDlg::IsInputEmpty()
{
    return m_left.m_richSend.GetTextLength() == 0;
}

void CFlockChatMainDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CChatMainBaseDlg::OnGetMinMaxInfo(lpMMI);
    // The smallest width depends on what the right side shows: 381 with the pane hidden, 512 with
    // it shown, and 682 when it also shows the records. The base runs first so that these values
    // have the last word.
    lpMMI->ptMinTrackSize.x = !m_bRightPaneShown ? 381 : (m_right.IsRecordsShown() ? 682 : 512);
    lpMMI->ptMinTrackSize.y = kMinHeight;
}

void CFlockChatMainDlg::OnSetFocus(CWnd*)
{
    // Passes the focus on to the input box, so that typing starts there. The test covers focus
    // arriving before the left pane is created.
    if (m_left.m_richSend.m_hWnd)
        m_left.m_richSend.SetFocus();
}

// -- closing ------------------------------------------------------------------------
void CFlockChatMainDlg::FlushCache()
{
    // With the flock gone from the model the flush is skipped.
    if (FindFlock(m_dwFlockID))
        FlushMsgCacheToLocalDB(m_dwFlockID, kHistoryOfFlock);
}

void CFlockChatMainDlg::Close(int)
{
    FlushCache();
    ShowWindow(SW_MINIMIZE);
    // This must stay the last statement. DestroyWindow runs OnDestroy and PostNcDestroy before it
    // returns, and the latter deletes this object.
    DestroyWindow();
}

void CFlockChatMainDlg::OnDestroy()
{
    if (m_bDayTimer)
        KillTimer(TIMER_DAY);
    m_bDayTimer = false;
    // The chat manager destroys its windows directly at quit: the cache is
    // written here too, so no message is lost.
    FlushCache();
    CChatMainBaseDlg::OnDestroy();
}

void CFlockChatMainDlg::PostNcDestroy()
{
    CChatMainBaseDlg::PostNcDestroy();
    // The window is taken out of the chat manager before the object is freed, so the manager is
    // not left with a dangling pointer. Because of the delete, the window must be made with new,
    // as Make does, and no member may be touched after it.
    if (CChatManager* pChats = CChatManager::GetSingleton())
        pChats->RemoveFlockChatDlg(m_dwFlockID);
    delete this;
}
