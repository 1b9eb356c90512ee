/*
 * Runs the chat window of one discussion group: title with in-place rename, top tool bar, left
 * chat pane and right member pane. The window keeps the group's id and looks the group up for each
 * use, since it may disappear while the window is open. Incoming messages are queued until a short
 * timer has shown the pending ones, then shown directly. Menu commands arrive in OnCommand and act
 * on the member that WM_MEMBER_MENU named beforehand. Make creates the object on the heap, and it
 * deletes itself in PostNcDestroy.
 */
#include "IM/DiscussGroup/MutliChatMainDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/ChatBase/ChatClock.h"
#include "IM/ChatBase/ChatMemberActions.h"
#include "IM/ChatBase/ChatReceive.h"
#include "IM/ChatBase/Send/ChatSendRecord.h"
#include "IM/ChatBase/VornaPoliceDlg.h"
#include "IM/DiscussGroup/DisGrpMenus.h"
#include "IM/DiscussGroup/DiscussGroupIds.h"
#include "IM/DiscussGroup/ModifyDisGrpNameDlg.h"
#include "IM/DiscussGroup/SelectContactPersonDlg.h"
#include "IM/Helpers/DisGrpCmdHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LatestGroup.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <vector>

IMPLEMENT_DYNAMIC(CMutliChatMainDlg, CChatMainBaseDlg)

BEGIN_MESSAGE_MAP(CMutliChatMainDlg, CChatMainBaseDlg)
    ON_WM_DESTROY()
    ON_WM_SETFOCUS()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_GETMINMAXINFO()
    ON_MESSAGE(WM_CHAT_SHOW_PENDING, OnShowPending)
    ON_MESSAGE(CMutliChatMainDlg::WM_MEMBER_MENU, OnMemberMenu)
END_MESSAGE_MAP()

namespace {
const int kIconJoined = 2050;
const int kIconNotice = 2055;
const int kBoxIcon = 4;
const int kHeadIndent = 100;
const int kBodyIndent = 300;
const COLORREF kOwnColour = RGB(0, 128, 0);
// A COLORREF is laid out as 0x00BBGGRR, so this is pure blue.
const COLORREF kMemberColour = 0xFF0000;
// Sixteen characters of up to two bytes each in a double-byte code page take 32 bytes, which
// leaves one for the terminator.
const size_t kNameBytes = 33;
const int kNameChars = 16;
const int kNameHeight = 16;
const int kEditHeight = 20;
const int kMinNameWidth = 20;
const int kTopicX = 36;
const int kTopicWidth = 37;
const int kTopicHeight = 15;
const int kCaptionFontPx = 12;
const wchar_t kCaption[] = L"Vorna提示";

const wchar_t kCaptionPrefix[] = L"讨论组：";

// Layout numbers come from the skin, so positions have to be read again through here rather than
// kept as constants.
int Pos(const wchar_t* pszKey)
{
    return CCommonDlgManager::GetSkinPosValue(L"MultiChatMainDlg", pszKey);
}

using im_context::Me;
using im_context::IsOffline;

// May be null at any call; the callers check it.
CDiscussGroup* GroupOf(uint32_t dwGroupID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations ? pRelations->GetDiscussGroup(dwGroupID) : nullptr;
}

std::wstring NameOf(const char* pszField)
{
    return appFieldToWide(pszField, kNameBytes, CP_OEMCP);
}

// The format has to take the id as %u first and the time as %ls second. The temporary time string
// lives until swprintf has returned.
std::wstring UserNotice(const wchar_t* pszFormat, uint32_t dwUserID)
{
    wchar_t szText[256] = {};
    swprintf(szText, 256, pszFormat, dwUserID, ChatClockText(ChatServerNow()).c_str());
    return szText;
}

using im_context::SendToServer;

// A click on a sender's id: the member menu for him, over the left pane.
void OnSenderLink(const std::wstring& text, uint32_t dwGroupID)
{
    CChatManager* pChats = CChatManager::GetSingleton();
    // The link carries only text and a group id, so the window is found again through the manager.
    // The result is null when the window has closed since the line was written.
    CMutliChatMainDlg* pDlg = dynamic_cast<CMutliChatMainDlg*>(ChatWndOf(pChats ? pChats->FindMutliChatDlg(dwGroupID) : nullptr));
    if (!WY_CHECK(pDlg, "pDlg") || !WY_CHECK(GroupOf(dwGroupID), "pDisGrp"))
        return;
    const uint32_t dwUserID = static_cast<uint32_t>(wcstoul(text.c_str(), nullptr, 10));
    // The window has to know the member before the menu's command arrives. A click on the own id
    // ends after this without a menu.
    pDlg->SendMessage(CMutliChatMainDlg::WM_MEMBER_MENU, dwGroupID, dwUserID);
    const CMainCharacter* pSelf = Me();
    if (pSelf && dwUserID == pSelf->m_id)
        return;
    // True skips the offline greying that a right click in the member list applies.
    stDisGrpMenu menu = MemberMenuFor(dwGroupID, dwUserID, true);
    ::GetCursorPos(&menu.ptScreen);
    menu.pOwner = &pDlg->m_left;
    PopDisGrpMenu(menu);
}
} // namespace

CMutliChatMainDlg::CMutliChatMainDlg(uint32_t dwGroupID)
    : CChatMainBaseDlg(IDD, nullptr), CChatWindowSendTarget(CHAT_SEND_DISCUSS, *this, m_sendStrategy), m_dwGroupID(dwGroupID)
{
    // The right pane starts out shown; the minimum width and the layout depend on this.
    m_bRightPaneShown = true;
}

CMutliChatMainDlg::~CMutliChatMainDlg() = default;

// After success the window owns itself and is freed when it is destroyed, so the caller must not
// delete it. Null means that it could not be created.
IMutliChatWnd* CMutliChatMainDlg::Make(uint32_t dwGroupID)
{
    CMutliChatMainDlg* pDlg = new CMutliChatMainDlg(dwGroupID);
    if (!pDlg->Create(IDD, CWnd::GetDesktopWindow())) {
        delete pDlg;
        return nullptr;
    }
    return pDlg;
}

BOOL CMutliChatMainDlg::OnInitDialog()
{
    CChatMainBaseDlg::OnInitDialog();
    SetIcon(::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(466)), TRUE);
    CreateTitleControls();
    // The owner, group and input pointers are set before each pane's Create, so they are in place
    // while the pane initialises.
    m_left.m_pOwner = this;
    // Capturing this is sound because the pane is a member and does not outlive the window.
    m_left.m_toggleRecords = [this] { m_right.SwitchRecordView(); };
    WY_CHECK(m_left.Create(CMutliChatLeftDlg::IDD, this), "m_pLeft != NULL");
    m_right.m_pOwner = this;
    m_right.m_dwGroupID = m_dwGroupID;
    m_right.m_pInput = &m_left.m_richSend;
    WY_CHECK(m_right.Create(CMutliChatRightDlg::IDD, this), "m_pRight != NULL");
    CreateTopToolBar();
    LoadSkin();
    LoadTitle();
    m_tooltip.Create(this);
    for (UINT nID : {static_cast<UINT>(IDC_CLOSE_BUTTON), static_cast<UINT>(IDC_MIN_BUTTON), static_cast<UINT>(IDC_MAX_BUTTON),
                      static_cast<UINT>(IDC_DISGRP_NAME_LINK)}) {
        // The text is not given here: the callback value makes the tool tip ask with TTN_NEEDTEXT,
        // which OnNotify answers.
        if (CWnd* pControl = GetDlgItem(nID))
            m_tooltip.AddTool(pControl, LPSTR_TEXTCALLBACKW);
    }
    m_tooltip.Activate(TRUE);
    m_sendStrategy.SetOwnerWindow(m_hWnd);
    // Needs the right pane's list window and therefore comes after its Create.
    LoadUserList();
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // Does nothing until both panes exist, so the first real layout takes place here.
    ReLayOut();
    return TRUE;
}

void CMutliChatMainDlg::CreateTitleControls()
{
    const int nNameY = Pos(L"DisGrpNameY");
    // Made without WS_VISIBLE and with an empty rectangle: it stays hidden until BeginEditName,
    // and SetDisGrpName gives it its place.
    m_edtName.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, IDC_DISGRP_NAME_EDIT);
    m_edtName.SetFont(g_pDefaultFont);
    m_edtName.m_bAutoWidth = true;
    m_edtName.SetLimitChars(kNameChars);
    m_stcTopic.Create(L"主题：", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOPREFIX,
                      CRect(kTopicX, nNameY + 2, kTopicX + kTopicWidth, nNameY + 2 + kTopicHeight), this, IDC_DISGRP_TOPIC);
    m_stcTopic.m_pFont = g_pDefaultFont;
    m_lnkName.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                     CRect(Pos(L"DisGrpNameX"), nNameY, Pos(L"DisGrpNameX") + m_nNameWidth, nNameY + kNameHeight), this,
                     IDC_DISGRP_NAME_LINK);
    m_stcHead.Create(L"", WS_CHILD | WS_VISIBLE | SS_BITMAP, CRect(Pos(L"DisGrpHeadX"), Pos(L"DisGrpHeadY"), 0, 0), this,
                     IDC_DISGRP_HEAD);
    m_bmpHead.Attach(AfxLoadScreenBitmap(g_AppResources.hPixbank, MAKEINTRESOURCEW(113)));
    m_stcHead.SetBitmap(m_bmpHead);
    // A negative height asks for the character height in pixels, not for the cell height with its
    // leading.
    m_captionFont.CreateFont(-kCaptionFontPx, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"宋体");
    m_stcCaption.m_pFont = &m_captionFont;
    m_stcCaption.SetWindowText(kCaptionPrefix);
}

void CMutliChatMainDlg::CreateTopToolBar()
{
    const int x = Pos(L"TopToolbarX"), y = Pos(L"TopToolbarY");
    m_topToolBar.CreateBar(this, IDC_DISGRP_TOP_TOOLBAR, CRect(x, y, x + Pos(L"TopToolbarW"), y + Pos(L"TopToolbarH")),
                           {551u, 484u, 475u, 467u});
    const BYTE kText = BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    // The first number picks an icon from the list given to CreateBar, not the button's place:
    // "举报" comes third but uses image 3, and "退出" comes last but uses image 2. BTNS_WHOLEDROPDOWN
    // makes the whole "消息设置" button raise TBN_DROPDOWN, which OnNotify handles.
    TBBUTTON buttons[] = {
        {0, ID_DISGRP_INVITE, TBSTATE_ENABLED, kText, {}, 0, reinterpret_cast<INT_PTR>(L"邀请")},
        {1, ID_DISGRP_MSG_SETTING, TBSTATE_ENABLED, static_cast<BYTE>(kText | BTNS_WHOLEDROPDOWN), {}, 0,
         reinterpret_cast<INT_PTR>(L"消息设置")},
        {3, ID_DISGRP_REPORT, TBSTATE_ENABLED, kText, {}, 0, reinterpret_cast<INT_PTR>(L"举报")},
        {2, ID_DISGRP_QUIT, TBSTATE_ENABLED, kText, {}, 0, reinterpret_cast<INT_PTR>(L"退出")},
    };
    m_topToolBar.AddButtons(static_cast<int>(std::size(buttons)), buttons);
}

void CMutliChatMainDlg::LoadSkin()
{
    CChatMainBaseDlg::LoadSkin();
    // The skin can be loaded before the tool bar is there; the title colours then wait for the
    // call in OnInitDialog.
    if (!m_topToolBar.m_hWnd)
        return;
    m_topToolBar.LoadSkin();
    const COLORREF crTitle = RGB(CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrR"),
                                 CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrG"),
                                 CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrB"));
    m_stcCaption.m_crText = crTitle;
    m_stcTopic.m_crText = crTitle;
    m_lnkName.m_crText = crTitle;
    m_lnkName.m_crLink = crTitle;
}

BOOL CMutliChatMainDlg::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(pMsg);
    // Escape during a rename is used up here. Passed on, it would reach the dialog's own Escape
    // handling instead of just ending the edit.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && IsEditingName()) {
        CancelEditName();
        return TRUE;
    }
    return CChatMainBaseDlg::PreTranslateMessage(pMsg);
}

// -- title and rename ---------------------------------------------------------------
void CMutliChatMainDlg::LoadTitle()
{
    const CDiscussGroup* pGroup = GroupOf(m_dwGroupID);
    if (!WY_CHECK(pGroup, "pgp")) {
        SetDisGrpName(nullptr);
        return;
    }
    // The field may fill all its bytes without a terminator, so the copy is bounded and the string
    // adds one.
    const std::string name(pGroup->m_name, strnlen(pGroup->m_name, kNameBytes));
    SetDisGrpName(name.c_str());
}

// Null shows the group's id in place of a name. The text is remembered even without a window, and
// CommitName compares against it.
void CMutliChatMainDlg::SetDisGrpName(const char* pszName)
{
    m_shownName = pszName ? NameOf(pszName) : std::to_wstring(m_dwGroupID);
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    const int nText = dc.GetTextExtent(m_shownName.c_str(), static_cast<int>(m_shownName.size())).cx;
    dc.SelectObject(pOld);
    CRect rc;
    GetClientRect(&rc);
    const int x = Pos(L"DisGrpNameX"), y = Pos(L"DisGrpNameY");
    // The name takes its text width, but leaves 100 pixels free on the right and never falls below
    // 20. With a client width of 600 and x at 80 the limit is 420: a text of 150 stays 150, one of
    // 500 is cut to 420, and one of 5 grows to 20. The minimum is applied last and wins in a very
    // narrow window.
    m_nNameWidth = std::max(kMinNameWidth, std::min(nText, rc.Width() - x - 100));
    m_lnkName.MoveToRect(nullptr, x, y, m_nNameWidth, kNameHeight);
    m_edtName.MoveWindow(x, y, m_nNameWidth, kEditHeight);
    m_lnkName.SetWindowText(m_shownName.c_str());
    m_lnkName.Invalidate();
    SetWindowText(m_shownName.c_str());
    // The caption row names the group after its kind.
    if (m_stcCaption.GetSafeHwnd()) {
        m_stcCaption.SetWindowText((kCaptionPrefix + m_shownName).c_str());
        m_stcCaption.Invalidate();
    }
}

void CMutliChatMainDlg::BeginEditName()
{
    const CDiscussGroup* pGroup = GroupOf(m_dwGroupID);
    // Starts from the stored name, which can differ from the shown one while a rename still waits
    // for the server.
    const std::wstring current = pGroup ? NameOf(pGroup->m_name) : std::to_wstring(m_dwGroupID);
    m_edtName.SetWindowText(current.c_str());
    FitNameEdit();
    m_lnkName.ShowWindow(SW_HIDE);
    m_edtName.ShowWindow(SW_SHOW);
    // The edit is shown before it takes the focus, as a hidden window is no place for the caret.
    m_edtName.SetFocus();
    m_edtName.SetSel(0, static_cast<int>(current.size()));
    m_edtName.SendMessage(EM_SCROLLCARET);
}

void CMutliChatMainDlg::FitNameEdit()
{
    CString text;
    m_edtName.GetWindowText(text);
    CClientDC dc(&m_edtName);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    const int nText = dc.GetTextExtent(text, text.GetLength()).cx;
    // The old font goes back before the device context is released, so the font is not left
    // selected in it.
    dc.SelectObject(pOld);
    m_edtName.AdjustWidth(nText);
}

void CMutliChatMainDlg::CommitName()
{
    // Both a lost focus and a press on the window lead here, and hiding the edit can itself take
    // the focus away. The guard turns down such a call once no edit is going on.
    if (!IsEditingName())
        return;
    m_edtName.ShowWindow(SW_HIDE);
    m_lnkName.ShowWindow(SW_SHOW);
    CString text;
    m_edtName.GetWindowText(text);
    text.TrimRight();
    const std::wstring name = static_cast<LPCWSTR>(text);
    // An empty name is dropped without a message, and the edit gets the shown name back.
    if (name.empty()) {
        m_edtName.SetWindowText(m_shownName.c_str());
        return;
    }
    if (name == m_shownName)
        return;
    // Checks once more against the stored name; when nothing was sent, the title stays as it is.
    if (!CModifyDisGrpNameDlg::SendNewName(m_dwGroupID, name))
        return;
    // Passing the name through a field of the stored size and code page shows it as the group
    // would hold it, not as typed. The title changes at once, ahead of the server's answer.
    char szName[kNameBytes] = {};
    appFillAnsiField(szName, sizeof(szName), name, CP_OEMCP);
    SetDisGrpName(szName);
}

void CMutliChatMainDlg::CancelEditName()
{
    CString text;
    m_lnkName.GetWindowText(text);
    // The old text goes back before the edit is hidden. Should hiding it lead to CommitName
    // through the lost focus, the name found there equals the shown one and nothing is sent.
    m_edtName.SetWindowText(text);
    m_edtName.ShowWindow(SW_HIDE);
    m_lnkName.ShowWindow(SW_SHOW);
}

// -- members ------------------------------------------------------------------------
void CMutliChatMainDlg::LoadUserList()
{
    if (!m_right.m_userList.m_hWnd)
        return;
    // Rebuilds the whole list: the own row, then the members, then one sort at the end.
    m_right.m_userList.DeleteAllItems();
    m_right.AddMainCharToList();
    const CDiscussGroup* pGroup = GroupOf(m_dwGroupID);
    if (WY_CHECK(pGroup, "pgp")) {
        for (const auto& entry : pGroup->GetMembers()) {
            // A member without a user record gets no row, yet still counts in the total that
            // RefreshTabWinTitle shows.
            if (entry.second.pUser)
                m_right.AddUserToList(*entry.second.pUser, false);
        }
    }
    m_right.m_userList.Sort();
    RefreshTabWinTitle();
}

void CMutliChatMainDlg::AddUserToList(uint32_t dwUserID)
{
    const CDiscussGroup* pGroup = GroupOf(m_dwGroupID);
    if (!pGroup)
        return;
    // Only a member already in the group's data, with a user record, can be added; otherwise the
    // list stays unchanged.
    const auto found = pGroup->GetMembers().find(dwUserID);
    if (found != pGroup->GetMembers().end() && found->second.pUser)
        m_right.AddUserToList(*found->second.pUser, true);
}

void CMutliChatMainDlg::RefreshTabWinTitle()
{
    const CDiscussGroup* pGroup = GroupOf(m_dwGroupID);
    const int nOnline = pGroup ? pGroup->GetOnlineUserCount(im_context::MyID()) : 0;
    const int nMembers = pGroup ? static_cast<int>(pGroup->GetMembers().size()) : 0;
    wchar_t szTitle[64] = {};
    // With three of eight members online this reads "成员列表(3/8)"; an unknown group gives 0/0.
    swprintf(szTitle, 64, L"成员列表(%d/%d)", nOnline, nMembers);
    m_right.SetMemberTitle(szTitle);
}

void CMutliChatMainDlg::AddUser(uint32_t dwUserID)
{
    if (IsWindowEnabled())
        AddSysNotice(UserNotice(L" 用户%u加入讨论组。%ls", dwUserID), kIconJoined);
}

void CMutliChatMainDlg::RemoveUser(uint32_t dwUserID)
{
    const int nRow = m_right.m_userList.LastRowOf(dwUserID);
    // Only a user who had a row is reported as gone, and only in a visible window. The title is
    // refreshed in either case, as the group's own data may have changed.
    if (nRow >= 0) {
        m_right.m_userList.DeleteItem(nRow);
        if (IsWindowVisible())
            AddSysNotice(UserNotice(L" 用户%u已经退出讨论组。%ls", dwUserID), kIconNotice);
    }
    RefreshTabWinTitle();
}

void CMutliChatMainDlg::OnMainCharStateChange(uint16_t wOldState, uint16_t wNewState)
{
    m_right.OnMainCharStateChange(wOldState, wNewState);
    // The own state bears on the online count, so the title follows it.
    RefreshTabWinTitle();
}

void CMutliChatMainDlg::UpdateMainCharInfo()
{
    m_right.UpdateMainCharInfo();
}

void CMutliChatMainDlg::OnOnlyOneMember(const std::wstring& notice)
{
    // The box is modal, so the window closes only after the user has answered. Close destroys the
    // window and with it this object, so the caller must not use it afterwards.
    SysMsgBox(notice, this, kBoxIcon, kCaption, CSysMsgDlg::BUTTONS_OK);
    Close(1);
}

// -- the send road -------------------------------------------------------------------
void CMutliChatMainDlg::AddSysNotice(const std::wstring& text, int nIcon)
{
    // The notice is dropped while the chat view has no window.
    if (m_left.m_richChat.m_hWnd)
        m_left.m_richChat.AddSysMsg(text, nIcon);
}

std::vector<uint8_t> CMutliChatMainDlg::BuildRecord(const std::wstring& text, uint32_t dwMe)
{
    return BuildGroupChatRecord(text, protocol::GROUPUSER_PARA_DISCUSS_CHAT, m_dwGroupID, dwMe);
}

void CMutliChatMainDlg::ShowSenderLine(uint32_t dwSenderID, const std::wstring& name, const std::wstring& time, COLORREF cr,
                                       bool bLink)
{
    CWYIMShowRichEdit& view = m_left.m_richChat;
    view.SetIndent(kHeadIndent);
    view.InsertMsgText(name + L"(", cr, false);
    // Only the id between the brackets is clickable: in "name(12345) time" that is 12345. The link
    // text carries the user and dwParam the group, which is what OnSenderLink needs to find both
    // again. The own line gets plain text.
    if (bLink) {
        CWYIMShowRichEdit::stLinkInfo link;
        link.strText = std::to_wstring(dwSenderID);
        link.dwParam = m_dwGroupID;
        link.kind = CWYIMShowRichEdit::LINK_ACTION;
        link.action = OnSenderLink;
        view.InsertMsgText(link.strText, cr, false, true, &link);
    } else {
        view.InsertMsgText(std::to_wstring(dwSenderID), cr, false);
    }
    view.InsertMsgText(L") " + time, cr, false);
    view.InsertNewLine();
}

void CMutliChatMainDlg::ShowOwn(const std::wstring& chatText, const stIMDateTime& now)
{
    const CMainCharacter* pSelf = Me();
    if (!pSelf)
        return;
    std::wstring name = NameOf(pSelf->m_nickName);
    // Without a nickname the id stands in, giving a line such as "12345(12345)".
    if (name.empty())
        name = std::to_wstring(pSelf->m_id);
    CWYIMShowRichEdit& view = m_left.m_richChat;
    view.BeginInsertMsg();
    ShowSenderLine(pSelf->m_id, name, ChatClockText(now), kOwnColour, false);
    view.AddMsgUBB(chatText, nullptr, kBodyIndent);
    view.InsertNewLine();
    view.EndInsertMsg(1);
}

stChatHistoryNames CMutliChatMainDlg::HistoryNames()
{
    stChatHistoryNames names;
    names.dwConversationID = m_dwGroupID;
    // For an unknown group the receiver name stays empty while the conversation id is still filled
    // in.
    if (const CDiscussGroup* pGroup = GroupOf(m_dwGroupID); WY_CHECK(pGroup, "pGrp"))
        names.receiverName = appWideToAnsi(L"讨论组：" + NameOf(pGroup->m_name), CP_OEMCP);
    return names;
}

// -- receiving -------------------------------------------------------------------------
bool CMutliChatMainDlg::PushMsg(const stChatMessage& msg)
{
    // While older messages wait for the timer, a new one joins the queue by its key; shown now, it
    // would stand ahead of them. False tells the caller that it was not displayed.
    if (!m_bReady) {
        QueueMsg(msg.key);
        return false;
    }
    RecvChatMessage(msg);
    return true;
}

void CMutliChatMainDlg::RecvChatMessage(const stChatMessage& msg)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    // A message from a user the relation manager does not know is not shown.
    if (!m_hWnd || !pRelations || !pRelations->GetUser(msg.senderId))
        return;
    std::wstring name = CNameStringHelper::GetUIShowName(msg.senderId);
    if (name.empty())
        name = std::to_wstring(msg.senderId);
    // The cut follows the conversion, so the limit counts wide characters here.
    const std::wstring body = appAnsiToWide(msg.text, CP_OEMCP).substr(0, kMaxTextBytes);
    CWYIMShowRichEdit& view = m_left.m_richChat;
    view.BeginInsertMsg();
    ShowSenderLine(msg.senderId, name, ChatMessageTimeText(msg.localTime), kMemberColour, true);
    CWYIMShowRichEdit::WaitImageList waiting;
    view.AddMsgUBB(body, &waiting, kBodyIndent);
    // AddMsgUBB has listed the pictures that are still missing, so the fetch can only follow it.
    // The window handle goes along with the request.
    FetchWaitingPictures(m_sendStrategy, m_hWnd, waiting);
    view.InsertNewLine();
    view.EndInsertMsg(3);
}

void CMutliChatMainDlg::PopMsg()
{
    CDiscussGroup* pGroup = GroupOf(m_dwGroupID);
    if (!WY_CHECK(pGroup, "pGrp"))
        return;
    // Each pending message takes the same path as a live one, so both look alike.
    ShowPendingInOrder(*this, pGroup->m_msgIndex, m_dwGroupID, MSGKIND_DISCUSSGROUP,
                       [this](const stChatMessage& msg) { RecvChatMessage(msg); });
    m_left.m_richChat.ScrollToEnd(false);
    // The group is looked up again, so the pointer from before the messages were shown is not used
    // beyond them. Once the buffered messages reach a full batch they are saved; a smaller number
    // stays in the cache until a later batch or until FlushCache at closing.
    pGroup = GroupOf(m_dwGroupID);
    if (pGroup && pGroup->m_msgIndex.GetBufferedCount() >= kCacheBatch)
        SaveMsgCacheToLocalDB(m_dwGroupID, MSGKIND_DISCUSSGROUP);
}

LRESULT CMutliChatMainDlg::OnShowPending(WPARAM, LPARAM)
{
    // From here until the timer fires, PushMsg queues. Setting a timer with the same id restarts
    // it, so several requests in a row end in one PopMsg.
    m_bReady = false;
    SetTimer(TIMER_POP, kPopDelayMs, nullptr);
    return 0;
}

void CMutliChatMainDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_POP) {
        CChatMainBaseDlg::OnTimer(nIDEvent);
        return;
    }
    // The pending messages are shown while m_bReady is still false. Direct display starts only
    // after them, which keeps the order.
    PopMsg();
    KillTimer(TIMER_POP);
    m_bReady = true;
}

// -- commands ---------------------------------------------------------------------------
LRESULT CMutliChatMainDlg::OnMemberMenu(WPARAM wParam, LPARAM lParam)
{
    // A message for another group is refused with 1 and leaves the remembered member alone.
    if (static_cast<uint32_t>(wParam) != m_dwGroupID)
        return 1;
    m_dwMenuUserID = static_cast<uint32_t>(lParam);
    return 0;
}

BOOL CMutliChatMainDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    // A non-zero lParam marks a notification from the control itself. Leaving the edit commits the
    // name, each change refits its width, and the edit's other notifications end here too.
    if (nID == IDC_DISGRP_NAME_EDIT && lParam) {
        if (nCode == EN_KILLFOCUS)
            CommitName();
        else if (nCode == EN_CHANGE)
            FitNameEdit();
        return TRUE;
    }
    switch (nID) {
    case IDC_DISGRP_NAME_LINK:
        BeginEditName();
        return TRUE;
    case ID_DISGRP_INVITE:
        OnInvite();
        return TRUE;
    case ID_DISGRP_QUIT:
    // The tool bar button and the own menu's item have different ids but do the same.
    case ID_DISGRP_QUIT_GROUP:
        OnQuit();
        return TRUE;
    case ID_DISGRP_REPORT:
        OnReport();
        return TRUE;
    case ID_DISGRP_MSG_SETTING:
        ShowMessageSettingMenu();
        return TRUE;
    // The four receive modes go to the helper with the group's id. The check mark is not kept
    // here: MessageSettingMenu reads it from the group each time the menu opens.
    case ID_DISGRP_RECV_NOTIFY:
        CDisGrpCmdHelper::DiscussMsgRecvAndNotify(m_dwGroupID);
        return TRUE;
    case ID_DISGRP_RECV_NO_NOTICE:
        CDisGrpCmdHelper::DiscussMsgRecvNotNotify(m_dwGroupID);
        return TRUE;
    case ID_DISGRP_COUNT_ONLY:
        CDisGrpCmdHelper::DiscussMsgShiled(m_dwGroupID);
        return TRUE;
    case ID_DISGRP_BLOCK_ALL:
        CDisGrpCmdHelper::DiscussMsgBlockEverything(m_dwGroupID);
        return TRUE;
    // These need the member remembered by OnMemberMenu, except for the own info, which
    // OnMemberCommand handles first.
    case ID_DISGRP_START_CHAT:
    case ID_DISGRP_SEE_INFO:
    case ID_DISGRP_ADD_FRIEND:
    case ID_DISGRP_MASK_OFF:
    case ID_DISGRP_SEE_OWN_INFO:
        OnMemberCommand(nID);
        return TRUE;
    default:
        return CChatMainBaseDlg::OnCommand(wParam, lParam);
    }
}

void CMutliChatMainDlg::OnQuit()
{
    CDisGrpCmdHelper::QuitDiscussGroup(m_dwGroupID, this);
}

void CMutliChatMainDlg::OnInvite()
{
    if (IsOffline()) {
        AddSysNotice(L" 您目前处于离线状态，无法发起邀请，请上线后再次尝试。", kIconNotice);
        // OnSetFocus hands the focus on to the input, so the user can go on typing.
        SetFocus();
        return;
    }
    // Counts the rows of the list, among them the own row that LoadUserList adds.
    if (m_right.m_userList.GetItemCount() >= kMaxMembers) {
        SysMsgBox(L"讨论组人数已满20人, 无法继续邀请用户加入讨论组。", this, kBoxIcon, kCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    CSelectContactPersonDlg dialog(this);
    dialog.m_dwGroupID = m_dwGroupID;
    dialog.DoModal();
}

void CMutliChatMainDlg::OnReport()
{
    // Checked before the dialog opens, so that nobody fills in a report while offline.
    if (IsOffline()) {
        AddSysNotice(L" 您目前处于离线状态，无法举报他人，请上线后再次尝试。", kIconNotice);
        return;
    }
    CVornaPoliceDlg report(this, CVornaPoliceDlg::KIND_DISCUSS, m_dwGroupID);
    report.DoModal();
}

void CMutliChatMainDlg::ShowMessageSettingMenu()
{
    stDisGrpMenu menu = MessageSettingMenu(m_dwGroupID);
    CRect rc;
    // The button's rectangle is relative to the tool bar, so it is converted to screen
    // coordinates; the menu then hangs from the button's lower left corner.
    m_topToolBar.GetRect(ID_DISGRP_MSG_SETTING, &rc);
    m_topToolBar.ClientToScreen(&rc);
    menu.ptScreen = CPoint(rc.left, rc.bottom);
    menu.pOwner = this;
    PopDisGrpMenu(menu);
}

void CMutliChatMainDlg::OnMemberCommand(UINT nID)
{
    // Concerns the user himself, so it works without a remembered member.
    if (nID == ID_DISGRP_SEE_OWN_INFO) {
        GetSettingWindowManager().ShowSettingPage(ISettingWindowManager::PAGE_BASE_INFO, true);
        m_dwMenuUserID = 0;
        return;
    }
    const uint32_t dwUserID = m_dwMenuUserID;
    // 0 means that no menu has named a member, and there is nobody to act on.
    if (!WY_CHECK(dwUserID != 0, "m_dwMenuUserID != 0"))
        return;
    switch (nID) {
    case ID_DISGRP_START_CHAT:
        StartChatWithMember(dwUserID, m_dwGroupID, 1, this);
        return;
    case ID_DISGRP_SEE_INFO:
        if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
            pInfo->PopSeeInforDlgByID(dwUserID, 1);
        break;
    case ID_DISGRP_ADD_FRIEND: {
        const CMainCharacter* pSelf = Me();
        // The own id can be the remembered one, as a click on a sender's id stores it before the
        // own case is sorted out.
        if (pSelf && dwUserID == pSelf->m_id) {
            SysMsgBox(L"不能添加自己为好友。", this, kBoxIcon, kCaption, CSysMsgDlg::BUTTONS_OK);
            break;
        }
        stAddRequestRelationUserCmd request;
        request.dwUserID = dwUserID;
        SendToServer(&request, sizeof(request));
        break;
    }
    case ID_DISGRP_MASK_OFF:
        OnMaskOff(dwUserID);
        break;
    default:
        break;
    }
    // Commands that reach this line forget the member, so a further command without a fresh
    // WM_MEMBER_MENU stops at the check for 0.
    m_dwMenuUserID = 0;
}

void CMutliChatMainDlg::OnMaskOff(uint32_t dwUserID)
{
    CDiscussGroup* pGroup = GroupOf(m_dwGroupID);
    if (!pGroup)
        return;
    const auto found = pGroup->m_members.find(dwUserID);
    if (found == pGroup->m_members.end())
        return;
    // A toggle: 0 becomes 1, and any other value becomes 0. The list is rebuilt from the changed
    // data and the member is then saved to the local database; nothing is sent to the server from
    // here.
    found->second.dwMask = found->second.dwMask ? 0 : 1;
    LoadUserList();
    SaveDiscussGroupUserToLocalDB(m_dwGroupID, dwUserID);
}

BOOL CMutliChatMainDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHeader = reinterpret_cast<NMHDR*>(lParam);
    // Drop-down notifications of the top bar end here, though only the message setting button
    // opens a menu.
    if (pHeader && pHeader->code == TBN_DROPDOWN && pHeader->idFrom == IDC_DISGRP_TOP_TOOLBAR) {
        if (reinterpret_cast<const NMTOOLBARW*>(lParam)->iItem == ID_DISGRP_MSG_SETTING)
            ShowMessageSettingMenu();
        *pResult = TBDDRET_DEFAULT;
        return TRUE;
    }
    if (pHeader && pHeader->code == TTN_NEEDTEXTW) {
        NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        // The title controls were registered as windows, so idFrom holds a window handle and the
        // flag says so; for tool bar buttons it is the command id itself.
        const UINT nID = (pInfo->uFlags & TTF_IDISHWND) ? ::GetDlgCtrlID(reinterpret_cast<HWND>(pHeader->idFrom))
                                                        : static_cast<UINT>(pHeader->idFrom);
        switch (nID) {
        case IDC_MIN_BUTTON: m_tipText = L"最小化窗口"; break;
        case IDC_CLOSE_BUTTON: m_tipText = L"关闭聊天窗口"; break;
        case IDC_MAX_BUTTON: m_tipText = IsZoomed() ? L"向下还原" : L"最大化"; break;
        case IDC_DISGRP_NAME_LINK: m_tipText = L"点击可修改讨论组名称"; break;
        case ID_DISGRP_INVITE: m_tipText = L"邀请好友加入聊天"; break;
        case ID_DISGRP_MSG_SETTING: m_tipText = L"消息设置"; break;
        case ID_DISGRP_QUIT: m_tipText = L"退出会话"; break;
        case ID_DISGRP_REPORT: m_tipText = L"举报"; break;
        default: return CChatMainBaseDlg::OnNotify(wParam, lParam, pResult);
        }
        // The tool tip reads the text after this handler has returned, so it has to live in a
        // member; a local string would be gone by then.
        pInfo->lpszText = const_cast<wchar_t*>(m_tipText.c_str());
        *pResult = 0;
        return TRUE;
    }
    return CChatMainBaseDlg::OnNotify(wParam, lParam, pResult);
}

void CMutliChatMainDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press beside the edit ends the rename and is used up, so the same press does not also drag
    // the window.
    if (IsEditingName()) {
        CommitName();
        return;
    }
    // The skinned dialog's own press drags the window.
    CChatMainBaseDlg::OnLButtonDown(nFlags, point);
}

// -- layout ---------------------------------------------------------------------------
void CMutliChatMainDlg::ReLayOut()
{
    // Sizes arrive during creation as well, before the panes exist; laying out needs both.
    if (!m_left.m_hWnd || !m_right.m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    const int nNameY = Pos(L"DisGrpNameY");
    m_stcTopic.MoveWindow(kTopicX, nNameY + 2, kTopicWidth, kTopicHeight);
    m_stcCaption.MoveWindow(Pos(L"TitleX"), Pos(L"TitleY"), Pos(L"TitleW"), Pos(L"TitleH"));
    m_topToolBar.MoveWindow(FromEdge(Pos(L"TopToolbarX"), W), FromEdge(Pos(L"TopToolbarY"), H), Pos(L"TopToolbarW"),
                            Pos(L"TopToolbarH"));
    PlacePanes(m_left, m_right, m_nLeftDlgToRightX);
    // The name shows over the frame of the new size.
    m_lnkName.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    m_stcTopic.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    Invalidate();
}

bool CMutliChatMainDlg::IsInputEmpty()
{
    return m_left.m_richSend.GetTextLength() == 0;
}

void CMutliChatMainDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CChatMainBaseDlg::OnGetMinMaxInfo(lpMMI);
    // Only the minimum width is replaced, the rest stays with the base class: 381 without the
    // right pane, 682 with the records view open, 512 with the member list.
    lpMMI->ptMinTrackSize.x = !m_bRightPaneShown ? 381 : (m_right.IsRecordsShown() ? 682 : 512);
}

void CMutliChatMainDlg::OnSetFocus(CWnd*)
{
    // The window keeps no focus for itself, so activating it lets the user type at once.
    if (m_left.m_richSend.m_hWnd)
        m_left.m_richSend.SetFocus();
}

void CMutliChatMainDlg::ColourChildren(const CColourChange& change)
{
    CChatMainBaseDlg::ColourChildren(change);
    m_left.TakeScheme(change);
    change.To(m_right);
}

// -- closing ------------------------------------------------------------------------
void CMutliChatMainDlg::FlushCache()
{
    // Skipped when the group is already gone, for example after quitting it.
    if (GroupOf(m_dwGroupID))
        FlushMsgCacheToLocalDB(m_dwGroupID, MSGKIND_DISCUSSGROUP);
}

// The argument is not used. DestroyWindow ends in PostNcDestroy, which deletes the object, so
// nothing may touch a member after this call, here or in the caller.
void CMutliChatMainDlg::Close(int)
{
    FlushCache();
    ShowWindow(SW_MINIMIZE);
    DestroyWindow();
}

void CMutliChatMainDlg::OnDestroy()
{
    // The chat manager destroys its windows directly at quit: the cache is
    // written here too, so no message is lost.
    FlushCache();
    CChatMainBaseDlg::OnDestroy();
}

// The last call the window gets. The manager drops its entry while the id can still be read, so it
// is not left with a pointer to a freed window; the delete has to stay the final statement.
void CMutliChatMainDlg::PostNcDestroy()
{
    CChatMainBaseDlg::PostNcDestroy();
    if (CChatManager* pChats = CChatManager::GetSingleton())
        pChats->RemoveMutliChatDlg(m_dwGroupID);
    delete this;
}
