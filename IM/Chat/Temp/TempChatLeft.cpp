/*
 * Adds this pane's own tools to the shared left chat pane: extra toolbar buttons, their tooltips,
 * the strip beside the scroll-end button and the voice invitation line. The overrides of
 * OnInitDialog, CreateMidToolBar and ReLayOut run the base version first and build on the windows
 * and images it leaves. OnNotify answers tooltip requests and the capture button's arrow itself
 * and passes other notifications to the base. Showing the records is handed through m_pChat to the
 * right pane of the same window.
 */
#include "IM/Chat/Temp/TempChatLeft.h"

#include "IM/ChatBase/ChatIds.h"
#include "IM/ChatBase/HotKeyText.h"
#include "IM/Chat/Private/PrivateChatIds.h"
#include "IM/Chat/Temp/TempChatDlg.h"
#include "IM/Chat/Temp/TempChatIds.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

BEGIN_MESSAGE_MAP(CTempChatLeftDlg, CChatLeftBaseDlg)
    ON_WM_SETFOCUS()
    ON_COMMAND(ID_CHAT_CAPTURE, OnCapture)
    ON_COMMAND(ID_CHAT_SEND_PICTURE, OnPicture)
END_MESSAGE_MAP()

namespace {
const int kIconInvite = 2050;
const int kSeparatorWidth = 15;
const int kScrollEndRoom = 16;

struct stToolTip {
    UINT nID;
    const wchar_t* pszText;
};
const stToolTip kToolTips[] = {
    {ID_CHAT_FONT, L"设置字体"},
    {ID_CHAT_FACE, L"发送表情"},
    {ID_CHAT_RECORDS, L"查看聊天记录"},
    {ID_CHAT_SEND_PICTURE, L"发送图片"},
};

// Runs with nothing but the inviter's id, so both the user and the chat window are looked up
// afresh. The block flag is set before the window is sought; it therefore holds even if no window
// is found to show the notice.
void OnChannelInviteIgnore(const std::wstring&, uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelations ? pRelations->GetUser(dwUserID) : nullptr;
    if (!pUser)
        return;
    pUser->m_blockInvite = 1;
    CChatManager* pChats = CChatManager::GetSingleton();
    if (CTempChatDlg* pChat = pChats ? dynamic_cast<CTempChatDlg*>(pChats->FindTempChatDlg(dwUserID)) : nullptr)
        pChat->m_left.m_richChat.AddSysMsg(L"您已屏蔽了本次登录中对方的邀请消息。", kIconInvite);
}
} // namespace

CTempChatLeftDlg::CTempChatLeftDlg() : CChatLeftBaseDlg(IDD, nullptr) {}

CTempChatLeftDlg::~CTempChatLeftDlg() = default;

BOOL CTempChatLeftDlg::OnInitDialog()
{
    CChatLeftBaseDlg::OnInitDialog();
    // The strip must be attached before ReLayOut, which returns without placing anything while the
    // strip has no window.
    m_strip.SubclassDlgItem(IDC_TEMP_STRIP, this);
    m_strip.m_crBack = RGB(250, 253, 255);
    ReLayOut();
    return TRUE;
}

void CTempChatLeftDlg::CreateMidToolBar()
{
    CChatLeftBaseDlg::CreateMidToolBar();
    // The buttons below use images 2, 3 and 4, so these icons rely on the base call having put
    // exactly two images in the list. Their order here must match those numbers.
    for (UINT nIcon : {539u, 463u, 454u})
        m_midToolBarImages.Add(::LoadIconW(g_AppResources.hPixbank, MAKEINTRESOURCEW(nIcon)));
    const BYTE kAuto = BTNS_AUTOSIZE;
    // In a separator the first field is its width in pixels, not an image index.
    TBBUTTON buttons[5] = {
        {kSeparatorWidth, ID_CHAT_SEPARATOR, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
        {2, ID_CHAT_SEND_PICTURE, TBSTATE_ENABLED, kAuto, {}, 0, 0},
        {3, ID_CHAT_CAPTURE, TBSTATE_ENABLED, static_cast<BYTE>(kAuto | BTNS_DROPDOWN), {}, 0, 0},
        {kSeparatorWidth, ID_CHAT_SEPARATOR, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
        {4, ID_CHAT_RECORDS, TBSTATE_ENABLED, static_cast<BYTE>(kAuto | BTNS_SHOWTEXT), {}, 0,
         reinterpret_cast<INT_PTR>(L"聊天记录")},
    };
    // kCaptureButton is a position, so it depends on this order. With two buttons from the base at
    // 0 and 1, the separator lands at 2, picture at 3, capture at 4, the next separator at 5 and
    // records at 6, as the header's constants say.
    m_midToolBar.AddButtons(5, buttons);
    m_midToolBar.SendMessage(TB_AUTOSIZE);
    // With this style the tips also appear while the chat window is inactive.
    if (HWND hTips = reinterpret_cast<HWND>(m_midToolBar.SendMessage(TB_GETTOOLTIPS)))
        ::SetWindowLongPtrW(hTips, GWL_STYLE, ::GetWindowLongPtrW(hTips, GWL_STYLE) | TTS_ALWAYSTIP);
}

void CTempChatLeftDlg::ReLayOut()
{
    CChatLeftBaseDlg::ReLayOut();
    // A layout may be asked for before all the controls exist; all three are needed from here on.
    if (!m_strip.m_hWnd || !m_richChat.m_hWnd || !m_btnScrollEnd.m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    CRect rcButton;
    m_btnScrollEnd.GetWindowRect(&rcButton);
    // GetWindowRect gives screen coordinates, but a child window is moved in its parent's client
    // coordinates.
    ScreenToClient(&rcButton);
    // In a narrow pane the difference can fall below zero, which is cut to an empty strip.
    const int nWidth = std::max(0, rc.Width() - m_nFontBarX - m_nRichEditSendRightX - m_nRichEditSendX - kScrollEndRoom);
    m_strip.MoveWindow(m_nFontBarX, rcButton.top, nWidth, rcButton.Height());
    if (!m_btnScrollEnd.IsWindowVisible())
        return;
    // The record view ends above the button's row only while the button shows.
    CRect rcChat;
    m_richChat.GetWindowRect(&rcChat);
    ScreenToClient(&rcChat);
    // Only the height changes: with the view's top at 40 and the button's top at 300, the view
    // becomes 260 high and ends where the button begins.
    m_richChat.MoveWindow(rcChat.left, rcChat.top, rcChat.Width(), std::max(0, static_cast<int>(rcButton.top - rcChat.top)));
}

void CTempChatLeftDlg::OnSetFocus(CWnd*)
{
    if (m_richSend.m_hWnd)
        m_richSend.SetFocus();
}

void CTempChatLeftDlg::ToggleRecords()
{
    if (m_pChat && m_pChat->m_hWnd)
        m_pChat->m_right.ToggleChatRecord();
}

bool CTempChatLeftDlg::OnToolTip(NMHDR* pHeader)
{
    NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(pHeader);
    const UINT nID = static_cast<UINT>(pHeader->idFrom);
    if (nID == ID_CHAT_CAPTURE) {
        const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
        // The hot key is read at each request, so a changed setting shows in the next tip. Without
        // a main character the key counts as 0.
        m_tipText = L"屏幕截图 " + GetHotKeyText(pSelf ? pSelf->m_sysSet.hotKeySet.dwCaptureKey : 0);
        // szText has room for 80 characters, and wcsncpy writes no terminator when the text fills
        // its limit; the last place is therefore set to zero by hand.
        wcsncpy(pInfo->szText, m_tipText.c_str(), 79);
        pInfo->szText[79] = 0;
        return true;
    }
    for (const stToolTip& tip : kToolTips) {
        if (tip.nID == nID) {
            // These texts are literals that live as long as the program, so the pointer can be
            // handed over without a copy.
            pInfo->lpszText = const_cast<wchar_t*>(tip.pszText);
            return true;
        }
    }
    return false;
}

BOOL CTempChatLeftDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHeader = reinterpret_cast<NMHDR*>(lParam);
    // A tip for an unlisted button makes OnToolTip return false, and the request goes on to the
    // base class.
    if (pHeader && pHeader->code == TTN_NEEDTEXTW && OnToolTip(pHeader))
        return TRUE;
    if (pHeader && pHeader->code == TBN_DROPDOWN && pHeader->idFrom == IDC_CHAT_MID_TOOLBAR) {
        const NMTOOLBARW* pBar = reinterpret_cast<const NMTOOLBARW*>(lParam);
        if (pBar->iItem == ID_CHAT_CAPTURE) {
            CRect rc;
            // GetItemRect takes the button's position, not its command id. The menu opens at the
            // button's lower left corner in screen coordinates.
            m_midToolBar.GetItemRect(kCaptureButton, &rc);
            m_midToolBar.ClientToScreen(&rc);
            ShowCatchScreenMenu(rc.left, rc.bottom);
        }
        *pResult = TBDDRET_DEFAULT;
        return TRUE;
    }
    return CChatLeftBaseDlg::OnNotify(wParam, lParam, pResult);
}

void CTempChatLeftDlg::ShowInviteToEnterChannel(uint32_t dwInviterID, uint64_t qwChannelID, const std::string& channelName)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelations ? pRelations->GetUser(dwInviterID) : nullptr;
    if (!pUser)
        return;
    InsertChannelInvite(L"群友 " + pUser->GetShowAccountW(), dwInviterID, qwChannelID, channelName, OnChannelInviteIgnore);
}
