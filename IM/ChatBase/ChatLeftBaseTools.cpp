// The left pane's tools: pictures, screen capture, the face picker and the
// send-key and capture menus.
#include "IM/CatchScreen/CatchScreen.h"
#include "IM/ChatBase/ChatClock.h"
#include "IM/ChatBase/ChatIds.h"
#include "IM/ChatBase/ChatLeftBaseDlg.h"
#include "IM/ChatBase/ChatMainBaseDlg.h"
#include "IM/ChatBase/HotKeyText.h"
#include "IM/Face/ShowFaceDlg.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/ShellLog.h"
#include "IM/Skin/AppResources.h"
#include "FreeUI/SkinMenu.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"

#include <cwchar>

namespace {
const UINT kCheckIcon = 514;
const int kFacePickerShift = 85;
const wchar_t kPictureFilter[] =
    L"所有支持的格式(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|JPEG 文件(*.jpg;*.jpeg)|*.jpg|BMP 文件(*.bmp)|*.bmp|GIF 文件(*.gif)|*.gif||";
// Menu positions, counted from 1 as the skinned menu keys its icons.
const int kCtrlEnterItem = 1;
const int kEnterItem = 2;
const int kCatchHideItem = 2;

// False covers both a cancelled and a failed dialog. CommDlgExtendedError gives 0 after a plain
// cancel, so only a real failure is logged. The path is written only when the result is true.
bool SystemOpenDialog(CWnd* pParent, const std::wstring& filter, std::wstring& path)
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.c_str(), pParent);
    if (dialog.DoModal() != IDOK) {
        if (DWORD dwError = ::CommDlgExtendedError())
            ShellLogW(L"调用系统保存文件对话框失败，错误码：%s！\n", std::to_wstring(dwError).c_str());
        return false;
    }
    path = static_cast<LPCWSTR>(dialog.GetPathName());
    return true;
}

// The one slot that holds the dialog function. It is handed out by reference, so SetOpenDialog
// writes what OnSendPicture later calls; it starts as the system dialog.
CChatLeftBaseDlg::OpenDialogFn& OpenDialog()
{
    static CChatLeftBaseDlg::OpenDialogFn s_pfn = SystemOpenDialog;
    return s_pfn;
}

using im_context::Me;

// The loaded resource is a menu bar whose first submenu is the popup to show. TrackPopupMenu
// returns once the menu has closed, so callers can keep the menu on the stack; the chosen command
// goes to pOwner.
void Pop(CSkinMenu& menu, int x, int y, CWnd* pOwner)
{
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, pOwner);
}
} // namespace

void CChatLeftBaseDlg::SetOpenDialog(OpenDialogFn pfn)
{
    // Null puts the system dialog back, so the slot never holds a null pointer.
    OpenDialog() = pfn ? pfn : SystemOpenDialog;
}

// -- pictures -----------------------------------------------------------------
void CChatLeftBaseDlg::InsertImage(const wchar_t* pszPath)
{
    CHARFORMATW cf = {};
    cf.cbSize = sizeof(cf);
    // The font must be read before the picture goes in, since it is set again afterwards. A
    // negative result from InsertImage means failure and leaves the format alone.
    m_richSend.GetDefaultCharFormat(cf);
    if (m_richSend.InsertImage(pszPath) < 0) {
        SysMsgBox(L"图片加载失败！", this, 0, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
        return;
    }
    // What is typed after the picture keeps the box's font.
    m_richSend.SetDefaultCharFormat(cf);
}

void CChatLeftBaseDlg::OnSendPicture()
{
    std::wstring path;
    if (OpenDialog()(this, kPictureFilter, path))
        InsertImage(path.c_str());
}

// -- screen capture -----------------------------------------------------------
bool CChatLeftBaseDlg::HidesForCatch() const
{
    // The setting is read anew at each call. With no user logged on the window is not hidden.
    const CMainCharacter* pSelf = Me();
    return pSelf && pSelf->m_sysSet.hideCurrentWnd != 0;
}

// The engine is made when the timer launches it, once Easel.dll is bound:
// its canvas and tools are Easel objects.
void CChatLeftBaseDlg::BeginCatchScreen()
{
    CWnd* pParent = GetParent();
    if (HidesForCatch() && pParent)
        pParent->ShowWindow(SW_MINIMIZE);
    // The timer belongs to the pane, not to the chat window. A second call within the delay
    // replaces the running timer, so two quick clicks start one capture.
    SetTimer(TIMER_CATCH, kCatchDelayMs, nullptr);
}

void CChatLeftBaseDlg::OnCatchScreenEnd()
{
    CWnd* pParent = GetParent();
    if (HidesForCatch() && pParent && pParent->m_hWnd)
        pParent->ShowWindow(SW_RESTORE);
}

void CChatLeftBaseDlg::OnCatchScreen()
{
    BeginCatchScreen();
}

void CChatLeftBaseDlg::OnCatchHide()
{
    CMainCharacter* pSelf = Me();
    if (!pSelf)
        return;
    // Any value other than 0 counts as on and turns to 0. The change is saved at once, and the
    // menu shows it the next time it is built.
    pSelf->m_sysSet.hideCurrentWnd = pSelf->m_sysSet.hideCurrentWnd ? 0 : 1;
    SaveCatchScreenSetting(*pSelf);
}

void CChatLeftBaseDlg::BuildCatchScreenMenu(CSkinMenu& menu)
{
    menu.LoadMenu(IDR_CHAT_CATCH_MENU);
    const CMainCharacter* pSelf = Me();
    // Without a user the key is 0, and the item still gets its text through GetHotKeyText.
    const uint32_t dwKey = pSelf ? pSelf->m_sysSet.hotKeySet.dwCaptureKey : 0;
    menu.SetItemText(ID_CHAT_CATCH_SCREEN, (L"屏幕截图 " + GetHotKeyText(dwKey)).c_str());
    // The menu is loaded afresh for each popup, so an unset option needs no icon removed.
    if (HidesForCatch())
        menu.SetItemIcon(kCatchHideItem, g_AppResources.hPixbank, kCheckIcon);
}

void CChatLeftBaseDlg::ShowCatchScreenMenu(int x, int y)
{
    CSkinMenu menu;
    BuildCatchScreenMenu(menu);
    Pop(menu, x, y, this);
}

// -- send keys ----------------------------------------------------------------
void CChatLeftBaseDlg::BuildSendKeyMenu(CSkinMenu& menu)
{
    menu.LoadMenu(IDR_SEND_KEY_MENU);
    const CMainCharacter* pSelf = Me();
    // A dwSendKey of 0 stands for Ctrl+Enter and any other value for Enter. With no user the tick
    // therefore falls on Ctrl+Enter, item 1.
    const bool bEnter = pSelf && pSelf->m_sysSet.hotKeySet.dwSendKey != 0;
    menu.SetItemIcon(bEnter ? kEnterItem : kCtrlEnterItem, g_AppResources.hPixbank, kCheckIcon);
}

void CChatLeftBaseDlg::OnSendKeyMenu()
{
    CSkinMenu menu;
    BuildSendKeyMenu(menu);
    CRect rc;
    m_btnSendKey.GetWindowRect(&rc);
    Pop(menu, rc.left, rc.bottom, this);
}

void CChatLeftBaseDlg::OnSendKey(UINT nID)
{
    // The command picked decides the value: ID_SEND_ENTER stores 1, any other command of the menu
    // stores 0. The focus goes back to the input box even when there is no user to store it for.
    if (CMainCharacter* pSelf = Me())
        pSelf->m_sysSet.hotKeySet.dwSendKey = nID == ID_SEND_ENTER ? 1 : 0;
    m_richSend.SetFocus();
}

// -- faces --------------------------------------------------------------------
CShowFaceDlg* CChatLeftBaseDlg::GetShowFaceDlg()
{
    // The picker is created once but placed on every call, because the pane may have moved or been
    // resized since. It is not shown here; OnFace does that.
    if (!m_pShowFace) {
        // The picker is given the address of m_richSend. m_pShowFace is declared after that member
        // and so is destroyed before it; keep that order.
        m_pShowFace = std::make_unique<CShowFaceDlg>(&m_richSend, this);
        m_pShowFace->Create(CShowFaceDlg::IDD, this);
    }
    PlaceFacePicker();
    return m_pShowFace.get();
}

CWnd* CChatLeftBaseDlg::GetFacePickerChatWnd()
{
    return m_pOwner ? static_cast<CWnd*>(m_pOwner) : GetParent();
}

void CChatLeftBaseDlg::PlaceFacePicker()
{
    if (!m_pShowFace || !m_pShowFace->m_hWnd)
        return;
    CRect rcPane, rcPicker;
    GetWindowRect(&rcPane);
    m_pShowFace->GetWindowRect(&rcPicker);
    // The picker is centred on the pane's left edge, then moved right by the shift, and its bottom
    // lines up with the pane's. With the pane at 400 and a picker 300 wide, x is 400 - 150 + 85 =
    // 335; with the pane at 40 the sum is -25 and x becomes 0.
    const int x = std::max(0, static_cast<int>(rcPane.left - rcPicker.Width() / 2 + kFacePickerShift));
    m_pShowFace->SetWindowPos(nullptr, x, rcPane.bottom - rcPicker.Height(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CChatLeftBaseDlg::OnFace()
{
    GetShowFaceDlg()->ShowWindow(SW_SHOW);
}

bool CChatLeftBaseDlg::FillToolTip(NMHDR* pHeader, UINT nCapture, const stChatToolTip* pTips, size_t nTips)
{
    NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(pHeader);
    const UINT nID = static_cast<UINT>(pHeader->idFrom);
    if (nID == nCapture) {
        const CMainCharacter* pSelf = Me();
        m_tipText = L"屏幕截图 " + GetHotKeyText(pSelf ? pSelf->m_sysSet.hotKeySet.dwCaptureKey : 0);
        // szText holds 80 characters. wcsncpy adds no terminator when the text fills its limit, so
        // the last place is set to 0 by hand and a longer text is cut at 79.
        wcsncpy(pInfo->szText, m_tipText.c_str(), 79);
        pInfo->szText[79] = 0;
        return true;
    }
    for (size_t i = 0; i < nTips; ++i) {
        if (pTips[i].nID == nID) {
            // Only the pointer is handed over, so the strings of pTips must outlive the tip;
            // literals or static tables do.
            pInfo->lpszText = const_cast<wchar_t*>(pTips[i].pszText);
            return true;
        }
    }
    return false;
}

bool CChatLeftBaseDlg::DropCaptureMenu(NMHDR* pHeader, UINT nCapture, LRESULT* pResult)
{
    // Every drop-down of this tool bar is answered with true and TBDDRET_DEFAULT, even when the
    // button is not the capture button and no menu appears.
    if (pHeader->code != TBN_DROPDOWN || pHeader->idFrom != IDC_CHAT_MID_TOOLBAR)
        return false;
    const NMTOOLBARW* pBar = reinterpret_cast<const NMTOOLBARW*>(pHeader);
    if (pBar->iItem == static_cast<int>(nCapture)) {
        CRect rc;
        // GetItemRect wants a position, not a command, hence CommandToIndex. The rectangle is in
        // the bar's own coordinates and must be turned into screen ones before the menu is placed
        // at its lower left corner.
        m_midToolBar.GetItemRect(m_midToolBar.CommandToIndex(nCapture), &rc);
        m_midToolBar.ClientToScreen(&rc);
        ShowCatchScreenMenu(rc.left, rc.bottom);
    }
    *pResult = TBDDRET_DEFAULT;
    return true;
}

void CChatLeftBaseDlg::InsertChannelInvite(const std::wstring& who, uint32_t dwInviterID, uint64_t qwChannelID,
                                           const std::string& channelName, const CWYIMShowRichEdit::LinkAction& ignore)
{
    const int kIconInvite = 2050;
    const COLORREF kInviteColour = RGB(80, 80, 80);
    const COLORREF kLinkColour = 0xFF0000;
    const stIMDateTime now = ChatServerNow();
    m_richChat.BeginSysMsg(kIconInvite);
    m_richChat.BeginInsertMsg();
    wchar_t szText[256] = {};
    // The channel name arrives as narrow text in the OEM code page and is widened first. The limit
    // of 256 keeps the output within szText.
    swprintf(szText, 256, L" %ls(%u) 邀请您到频道 %ls(%llu)", who.c_str(), dwInviterID,
             appAnsiToWide(channelName, CP_OEMCP).c_str(), static_cast<unsigned long long>(qwChannelID));
    m_richChat.InsertMsgText(szText, kInviteColour, false);
    swprintf(szText, 256, L" (%d-%d-%d %02d:%02d:%02d)。", now.year, now.month, now.day, now.hour, now.minute, now.second);
    m_richChat.InsertMsgText(szText, kInviteColour, false);
    CWYIMShowRichEdit::stLinkInfo link;
    // The channel id has 64 bits but the action's number argument only 32, so it travels as
    // decimal text: 5000000000 becomes "5000000000" and wcstoull turns it back. The number
    // argument carries the inviter's id.
    link.strText = std::to_wstring(qwChannelID);
    link.dwParam = dwInviterID;
    link.kind = CWYIMShowRichEdit::LINK_ACTION;
    link.action = [](const std::wstring& text, uint32_t) {
        GetVoiceChannelWindows().EnterChannel(std::wcstoull(text.c_str(), nullptr, 10), 0);
    };
    m_richChat.InsertMsgText(L"接受", kLinkColour, false, true, &link);
    m_richChat.InsertMsgText(L" ", kInviteColour, false);
    // The second link keeps the same text and number; only the action is exchanged.
    link.action = ignore;
    m_richChat.InsertMsgText(L"不再提示", kLinkColour, false, true, &link);
    m_richChat.InsertNewLine();
    m_richChat.EndInsertMsg(1);
}
