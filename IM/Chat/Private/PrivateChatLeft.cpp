/*
 * Turns the clicks and typing of a one-to-one chat into server commands, menus and notice lines in
 * the record view. Shake and animated emoticons first pass RefusedForPeer, which writes the reason
 * itself, so their callers simply stop. Typing notices and shakes go straight to the server, each
 * held back by its own clock, while a quick reply is put into the input box and takes the owner's
 * normal send road. m_pOwner supplies the peer's id and the sending, and m_pChat is needed for
 * shaking the window and toggling the records tab. The typing strip is created after the base
 * pane, so layout code checks that it exists.
 */
#include "IM/Chat/Private/PrivateChatLeft.h"

#include "FreeUI/SkinMenu.h"
#include "IM/ChatBase/AddQuickReplyDlg.h"
#include "IM/ChatBase/ChatClock.h"
#include "IM/ChatBase/ChatIds.h"
#include "IM/Chat/Private/PrivateChatDlg.h"
#include "IM/Chat/Private/PrivateChatIds.h"
#include "IM/Face/ShowGlimmerDlg.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>

// The command range covers the replies and both fixed menu entries, so ID_QUICK_REPLY_ADD must lie
// inside it, and the ids from ID_QUICK_REPLY_FIRST + 0 to + 9 must not run into it.
BEGIN_MESSAGE_MAP(CPrivateChatLeft, CChatLeftBaseDlg)
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_COMMAND(ID_CHAT_SHAKE, OnShakeCommand)
    ON_COMMAND(ID_CHAT_CAPTURE, OnCapture)
    ON_COMMAND(ID_CHAT_SEND_PICTURE, OnPicture)
    ON_COMMAND(ID_CHAT_MAGIC_FACE, OnMagicCommand)
    ON_COMMAND_RANGE(ID_QUICK_REPLY_FIRST, ID_QUICK_REPLY_SETTINGS, OnQuickReply)
END_MESSAGE_MAP()

namespace {
const int kIconNotice = 2055;
// The own privacy byte "显示我的输入状态".
const int kPrivacyInputState = 2;
const int kIconShake = 2054;
const int kIconInvite = 2050;
const uint16_t kStateOffline = 1;
const uint16_t kStateInvisible = 2;
const int kSeparatorWidth = 15;
// These are positions in the finished tool bar, not in the array of CreateMidToolBar. They count
// on two buttons standing ahead of that array: capture is entry 4 there and 6 here, quick reply 6
// and 8, records 8 and 10. A button put in or taken out before them shifts them.
const int kRecordsButton = 10;
const int kQuickReplyButton = 8;
const int kCaptureButton = 6;

using im_context::Me;
using im_context::IsOffline;

// Two digits a part, so 9 h 5 min 7 s gives "(09:05:07)".
std::wstring ServerClock()
{
    stIMDateTime now;
    if (CIMTimeManager* pTime = CIMTimeManager::GetSingleton())
        pTime->GetServerLocalTime(now);
    wchar_t szTime[32] = {};
    swprintf(szTime, 32, L"(%02d:%02d:%02d)", now.hour, now.minute, now.second);
    return szTime;
}

// The text is itself the format string and must hold exactly one %ls, which takes the clock. Any
// other percent sign in it would be read as a conversion.
std::wstring WithTime(const wchar_t* pszFormat)
{
    wchar_t szText[256] = {};
    swprintf(szText, 256, pszFormat, ServerClock().c_str());
    return szText;
}

// The length passed leaves out the field's last byte, and the text is read in the OEM code page.
std::wstring ReplyText(const char* pszField)
{
    return appFieldToWide(pszField, REPLY_TEXT_SIZE - 1, CP_OEMCP);
}

const stChatToolTip kToolTips[] = {
    {ID_CHAT_FONT, L"设置字体"},          {ID_CHAT_FACE, L"发送表情"},       {ID_CHAT_MAGIC_FACE, L"魔法表情"},
    {ID_CHAT_SHAKE, L"发送窗口抖动"},     {ID_CHAT_SEND_PICTURE, L"发送图片"}, {ID_QUICK_REPLY_BUTTON, L"快捷回复"},
    {ID_CHAT_RECORDS, L"查看聊天记录"},
};

// Runs when the user chooses to ignore an invitation. The chat window is looked up by user id at
// that moment, so the block is set even if no window is open and only the notice line is left out.
void OnChannelInviteIgnore(const std::wstring&, uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelations ? pRelations->GetUser(dwUserID) : nullptr;
    if (!pUser)
        return;
    pUser->m_blockInvite = 1;
    CChatManager* pChats = CChatManager::GetSingleton();
    CPrivateChatDlg2* pChat = pChats ? pChats->FindPrivateChatDlg(dwUserID) : nullptr;
    if (CWYIMShowRichEdit* pView = pChat ? dynamic_cast<CWYIMShowRichEdit*>(pChat->GetRecordView()) : nullptr)
        pView->AddSysMsg(L"您已屏蔽了本次登录中对方的邀请消息。", kIconInvite);
}
} // namespace

CPrivateChatLeft::CPrivateChatLeft() : CChatLeftBaseDlg(IDD, nullptr) {}

CPrivateChatLeft::~CPrivateChatLeft() = default;

BOOL CPrivateChatLeft::OnInitDialog()
{
    CChatLeftBaseDlg::OnInitDialog();
    m_inputNotify.Create(this, CRect(0, 0, 0, 0), 0);
    // Laid out once more because the strip did not exist during the base class's own
    // initialisation.
    ReLayOut();
    return TRUE;
}

void CPrivateChatLeft::LoadSkinPos()
{
    CChatLeftBaseDlg::LoadSkinPos();
    m_nInputIndexH = CCommonDlgManager::GetSkinPosValue(L"PrivateChatLeftDlg", L"InputIndexH");
}

void CPrivateChatLeft::CreateMidToolBar()
{
    CChatLeftBaseDlg::CreateMidToolBar();
    // The buttons below use images 2 to 7, which are these six icons in this order as long as the
    // base class has put two images in front: 540 becomes 2 and 454 becomes 7.
    for (UINT nIcon : {540u, 463u, 539u, 531u, 499u, 454u})
        m_midToolBarImages.Add(::LoadIconW(g_AppResources.hPixbank, MAKEINTRESOURCEW(nIcon)));
    const BYTE kAuto = BTNS_AUTOSIZE;
    // For a separator the first number is its width in pixels, not an image. The quick-reply
    // button is a drop-down over its whole face, so a click on it arrives as TBN_DROPDOWN in
    // OnNotify.
    TBBUTTON buttons[9] = {
        {6, ID_CHAT_MAGIC_FACE, TBSTATE_ENABLED, kAuto, {}, 0, 0},
        {2, ID_CHAT_SHAKE, TBSTATE_ENABLED, kAuto, {}, 0, 0},
        {kSeparatorWidth, ID_CHAT_SEPARATOR, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
        {4, ID_CHAT_SEND_PICTURE, TBSTATE_ENABLED, kAuto, {}, 0, 0},
        {3, ID_CHAT_CAPTURE, TBSTATE_ENABLED, static_cast<BYTE>(kAuto | BTNS_DROPDOWN), {}, 0, 0},
        {kSeparatorWidth, ID_CHAT_SEPARATOR, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
        {5, ID_QUICK_REPLY_BUTTON, TBSTATE_ENABLED, static_cast<BYTE>(kAuto | BTNS_WHOLEDROPDOWN), {}, 0, 0},
        {kSeparatorWidth, ID_CHAT_SEPARATOR, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
        {7, ID_CHAT_RECORDS, TBSTATE_ENABLED, static_cast<BYTE>(kAuto | BTNS_SHOWTEXT), {}, 0,
         reinterpret_cast<INT_PTR>(L"聊天记录")},
    };
    m_midToolBar.AddButtons(9, buttons);
    m_midToolBar.SendMessage(TB_AUTOSIZE);
    // With this style the tips also show while the chat window is not the active one.
    if (HWND hTips = reinterpret_cast<HWND>(m_midToolBar.SendMessage(TB_GETTOOLTIPS)))
        ::SetWindowLongPtrW(hTips, GWL_STYLE, ::GetWindowLongPtrW(hTips, GWL_STYLE) | TTS_ALWAYSTIP);
}

void CPrivateChatLeft::ReLayOut()
{
    CChatLeftBaseDlg::ReLayOut();
    if (!m_inputNotify.m_hWnd || !m_richChat.m_hWnd)
        return;
    CRect rcChat;
    m_richChat.GetWindowRect(&rcChat);
    ScreenToClient(&rcChat);
    CRect rc;
    GetClientRect(&rc);
    // Leaves 16 pixels free at the right end of the strip while the scroll-to-end button is
    // visible.
    const int nRoom = m_btnScrollEnd.IsWindowVisible() ? 16 : 0;
    m_inputNotify.MoveWindow(m_nFontBarX, rcChat.bottom, rc.Width() - m_nFontBarRightX - m_nFontBarX - nRoom, m_nInputIndexH);
}

// Zero until the strip exists, afterwards the skin's height, the same one ReLayOut gives the
// strip.
int CPrivateChatLeft::GetStripHeight() const
{
    return m_inputNotify.m_hWnd ? m_nInputIndexH : 0;
}

void CPrivateChatLeft::OnSetFocus(CWnd*)
{
    if (m_richSend.m_hWnd)
        m_richSend.SetFocus();
}

void CPrivateChatLeft::OnDestroy()
{
    CChatLeftBaseDlg::OnDestroy();
    // Only the pointer is dropped here, since the picker deletes itself with its window. A pointer
    // kept would make OnMagicFace use a dead object.
    m_pGlimmer = nullptr;
}

void CPrivateChatLeft::SetInputNotify(const std::wstring& text, bool bShow)
{
    if (!m_inputNotify.m_hWnd)
        return;
    if (bShow)
        m_inputNotify.ShowNotify(text.c_str());
    else
        m_inputNotify.Hide(text.c_str());
}

// Runs on changes of the input box and tells the peer that the user is typing, if the user's
// privacy setting allows it.
void CPrivateChatLeft::OnRichSendInput()
{
    if (!WY_CHECK(m_pOwner, "m_pDlgParent"))
        return;
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    if (!pSelf || !pSelf->m_privacy[kPrivacyInputState])
        return;
    const uint32_t dwNow = im_context::NowMs();
    // A gap of exactly 6000 ms is still held back, and 6001 ms sends. The flag lets the first
    // change through even when the clock is low: at 3000 ms with a last time of 0 the gap alone
    // would refuse it. Unsigned subtraction keeps the gap right when the counter wraps.
    if (m_bTypedOnce && dwNow - m_dwLastTyping <= kTypingGapMs)
        return;
    m_bTypedOnce = true;
    m_dwLastTyping = dwNow;
    stInputNotifyChatUserCmd notify;
    // On the way out this field carries the peer's id, whatever its name says. The shake command
    // does the same.
    notify.dwSenderID = m_pOwner->GetChatTarget();
    notify.byTyping = 1;
    im_context::SendToServer(&notify, sizeof(notify));
}

// Checks in order that the user is online, that the peer is a friend, and that the friend is
// neither offline nor invisible; the first failure is shown and ends the check. Only pszStranger
// goes through WithTime, so it alone may hold %ls, and the other two are shown as they are.
bool CPrivateChatLeft::RefusedForPeer(const wchar_t* pszOffline, const wchar_t* pszStranger, const wchar_t* pszAbsent)
{
    if (IsOffline()) {
        m_richChat.AddSysMsg(pszOffline, kIconNotice);
        return true;
    }
    const uint32_t dwPeer = m_pOwner ? m_pOwner->GetChatTarget() : 0;
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pFriend = pRelations ? pRelations->GetFriend(dwPeer) : nullptr;
    if (!pFriend) {
        m_richChat.AddSysMsg(WithTime(pszStranger), kIconNotice);
        return true;
    }
    if (pFriend->m_state == kStateOffline || pFriend->m_state == kStateInvisible) {
        m_richChat.AddSysMsg(pszAbsent, kIconNotice);
        return true;
    }
    return false;
}

void CPrivateChatLeft::OnShakeWindow()
{
    if (RefusedForPeer(L" 您目前处于离线状态，无法发送窗口抖动，请上线后再次尝试。", L" 对方不是您的好友，因此您不能发送窗口抖动。%ls",
                       L" 您的好友不在线或隐身，因此您不能发送窗口抖动。"))
        return;
    const uint32_t dwNow = im_context::NowMs();
    // A refused click does not move the clock: after a shake at 0 ms, a click at 4000 is turned
    // down and one at 10000 goes through. The peer check comes earlier, so a shake refused there
    // does not start the wait either.
    if (m_bShookOnce && dwNow - m_dwLastShake < kShakeGapMs) {
        m_richChat.AddSysMsg(L" 手累了吧，请休息一会儿。", kIconNotice);
        return;
    }
    m_bShookOnce = true;
    m_dwLastShake = dwNow;
    stShakeWindowChatUserCmd shake;
    shake.dwSenderID = m_pOwner->GetChatTarget();
    im_context::SendToServer(&shake, sizeof(shake));
    if (m_pChat)
        m_pChat->ShakeWindow();
    m_richChat.AddSysMsg(WithTime(L" 您给对方发送了一次窗口抖动。%ls"), kIconShake);
}

// The picker is made at the first use and kept for later ones. Its target is set again at each
// opening, with flock 0 for a private chat.
void CPrivateChatLeft::OnMagicFace()
{
    if (RefusedForPeer(L" 您目前处于离线状态，无法发送魔法表情，请上线后再次尝试。", L" 对方不是您的好友，因此您不能发送魔法表情。%ls",
                       L" 您的好友不在线或隐身，因此您不能发送魔法表情。"))
        return;
    if (!m_pGlimmer) {
        m_pGlimmer = new CShowGlimmerDlg;
        if (!m_pGlimmer->CreatePicker(this)) {
            m_pGlimmer = nullptr;
            return;
        }
    }
    if (CGlimmerView* pView = m_pGlimmer->GetView()) {
        pView->SetUserID(m_pOwner->GetChatTarget());
        pView->SetFlockID(0);
        pView->SetSendMode(true);
    }
    CRect rc;
    GetWindowRect(&rc);
    m_pGlimmer->OpenOver(rc, &m_richChat);
}

// Builds a menu bar with one popup, since ShowQuickReplyMenu takes submenu 0. With three stored
// replies the popup holds ids FIRST to FIRST + 2, a separator, add and settings. The stored count
// is capped at ten, and at ten the add entry is disabled.
void CPrivateChatLeft::BuildQuickReplyMenu(CMenu& menu)
{
    menu.CreateMenu();
    CMenu popup;
    popup.CreatePopupMenu();
    const CMainCharacter* pSelf = Me();
    const uint32_t nCount = pSelf ? std::min<uint32_t>(pSelf->m_sysSet.autoReplySet.dwQuickReplyCount, kMaxQuickReplies) : 0;
    for (uint32_t i = 0; i < nCount; ++i) {
        const std::wstring text = ReplyText(pSelf->m_sysSet.autoReplySet.szQuickReply[i]);
        popup.AppendMenu(MF_STRING, ID_QUICK_REPLY_FIRST + i, text.c_str());
    }
    popup.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCWSTR>(nullptr));
    popup.AppendMenu(MF_STRING | (nCount >= kMaxQuickReplies ? MF_DISABLED : 0), ID_QUICK_REPLY_ADD, L"添加新快捷回复");
    popup.AppendMenu(MF_STRING, ID_QUICK_REPLY_SETTINGS, L"快捷回复设置...");
    // Detach hands the popup to the outer menu. Without it the local object's destructor would
    // destroy the handle the outer menu still uses.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), L"");
}

void CPrivateChatLeft::ShowQuickReplyMenu()
{
    CMenu frame;
    BuildQuickReplyMenu(frame);
    CSkinMenu menu;
    menu.CopyMenu(&frame);
    CRect rc;
    m_midToolBar.GetItemRect(kQuickReplyButton, &rc);
    m_midToolBar.ClientToScreen(&rc);
    // This pane is the menu's owner, so the choice comes back as a command to OnQuickReply.
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom, this);
}

void CPrivateChatLeft::OnQuickReplyCommand(UINT nID)
{
    if (nID == ID_QUICK_REPLY_ADD || nID == ID_QUICK_REPLY_SETTINGS) {
        if (nID == ID_QUICK_REPLY_ADD && !CAddQuickReplyDlg::GetOpen()) {
            OpenAddQuickReplyDlg();
            return;
        }
        GetSettingWindowManager().ShowSettingPage(ISettingWindowManager::PAGE_AUTO_REPLY, true);
        return;
    }
    const CMainCharacter* pSelf = Me();
    // Unsigned, so an id below the first one becomes a huge index and is refused by the tests
    // below. The count is checked again here because it is read afresh from the settings, not from
    // the menu.
    const uint32_t i = nID - ID_QUICK_REPLY_FIRST;
    if (!pSelf || i >= pSelf->m_sysSet.autoReplySet.dwQuickReplyCount || i >= kMaxQuickReplies || !m_pOwner)
        return;
    // Replaces whatever stands in the input box, then sends it like a typed message with the same
    // checks.
    m_richSend.SetWindowText(ReplyText(pSelf->m_sysSet.autoReplySet.szQuickReply[i]).c_str());
    m_pOwner->SendMsg();
}

void CPrivateChatLeft::OnCapture()
{
    BeginCatchScreen();
}

void CPrivateChatLeft::OnPicture()
{
    OnSendPicture();
}

void CPrivateChatLeft::ToggleRecords()
{
    if (m_pChat && m_pChat->m_hWnd)
        m_pChat->m_right.ToggleChatRecordTab();
}

BOOL CPrivateChatLeft::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHeader = reinterpret_cast<NMHDR*>(lParam);
    if (pHeader && pHeader->code == TTN_NEEDTEXTW && FillToolTip(pHeader, ID_CHAT_CAPTURE, kToolTips, std::size(kToolTips)))
        return TRUE;
    // Drop-downs of this tool bar end here, and all other notifications go on to the base class.
    if (pHeader && pHeader->code == TBN_DROPDOWN && pHeader->idFrom == IDC_CHAT_MID_TOOLBAR) {
        const NMTOOLBARW* pBar = reinterpret_cast<const NMTOOLBARW*>(lParam);
        if (pBar->iItem == ID_QUICK_REPLY_BUTTON) {
            ShowQuickReplyMenu();
        } else if (pBar->iItem == ID_CHAT_CAPTURE) {
            CRect rc;
            m_midToolBar.GetItemRect(kCaptureButton, &rc);
            m_midToolBar.ClientToScreen(&rc);
            ShowCatchScreenMenu(rc.left, rc.bottom);
        }
        *pResult = TBDDRET_DEFAULT;
        return TRUE;
    }
    return CChatLeftBaseDlg::OnNotify(wParam, lParam, pResult);
}

// Does nothing for an inviter the relation manager does not know, because the line needs his name.
// OnChannelInviteIgnore is handed over as the line's ignore action.
void CPrivateChatLeft::ShowFriendInviteToEnterChannel(uint32_t dwInviterID, uint64_t qwChannelID, const std::string& channelName)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelations ? pRelations->GetUser(dwInviterID) : nullptr;
    if (!pUser)
        return;
    InsertChannelInvite(L"好友 " + appAnsiToWide(pUser->GetShowAccount(), CP_OEMCP), dwInviterID, qwChannelID, channelName, OnChannelInviteIgnore);
}
