// The buddy list's commands: its buttons, the presence, main and face
// menus, and the global hot keys it registers and answers.
#include "IM/CatchScreen/CatchScreen.h"
#include "IM/ChatBase/ChatLeftBaseDlg.h"
#include "IM/ChatBase/ChatMainBaseDlg.h"
#include "IM/ChatBase/NoteBook.h"
#include "IM/Helpers/ImContext.h"
#include "IM/HotKeys/HotKeyRules.h"
#include "IM/Main/ContextMenu.h"
#include "IM/Main/IMDlg.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/FindWindowManager.h"
#include "IM/Managers/RecordsManagerWindow.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/WebHelper.h"
#include "IM/ShellServices/ShellServices.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "WySystem/StringConv.h"

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const wchar_t kOffline[] = L"您目前处于离线状态，请上线后再次尝试。";
const UINT kCheckIcon = 514;
// Positions of the main menu's icons in the button form.
const struct {
    // This is the entry's place in the button form and the key into menu.icons. PopMainMenu shifts
    // the rows for 22 and 23 to fit the tray form, so a changed menu layout needs both this table
    // and that mapping adjusted.
    int nPosition;
    UINT nIcon;
} kMainMenuIcons[] = {{1, 505}, {6, 738}, {13, 733}, {14, 733}, {15, 732}, {17, 503},
                      {19, 731}, {20, 504}, {21, 507}, {22, 501}, {23, 502}};
// This one table serves three readers: PopStateMenu for the check mark, OnCommand to recognise a
// presence command, and OnStateCommand to turn it into a state. A new row reaches all three; only
// state 1 has extra handling.
const struct {
    UINT nID;
    uint16_t wState;
} kStateCommands[] = {{CIMDlg::ID_STATE_ONLINE, 6}, {CIMDlg::ID_STATE_BUSY, 7}, {CIMDlg::ID_STATE_AWAY, 4},
                      {CIMDlg::ID_STATE_INVISIBLE, 2}, {CIMDlg::ID_STATE_OFFLINE, 1}};

using im_context::Me;

void OpenSettings(ISettingWindowManager::enPage ePage)
{
    GetSettingWindowManager().ShowSettingPage(ePage, false);
}
} // namespace

// -- menus ------------------------------------------------------------------------------------

void CIMDlg::PopStateMenu(CPoint pt)
{
    // Without a character the menu still opens, but with neither a state checked nor the mute
    // mark.
    CMainCharacter* pMe = Me();
    stContextMenu menu;
    menu.nResource = MENU_STATE;
    menu.ptScreen = pt;
    for (const auto& icon : {std::make_pair(1, 512u), std::make_pair(2, 509u), std::make_pair(3, 508u),
                             std::make_pair(4, 510u), std::make_pair(5, 511u)})
        menu.icons[icon.first] = icon.second;
    // The mark is read afresh at each opening, so it follows the flag that OnMuteAllSounds flips.
    if (pMe && pMe->m_sysSet.voiceSetExtra.byAllSoundsOff)
        menu.icons[7] = kCheckIcon;
    // The states in the table differ, so at most one entry is checked; a state outside the table
    // checks none.
    for (const auto& command : kStateCommands)
        if (pMe && pMe->m_state == command.wState)
            menu.checked.insert(command.nID);
    // IsBusy() answers true from here until the flag is cleared after the menu call. A return
    // added in between would leave it stuck at true.
    m_bStateMenuShown = true;
    // The button's tip would stand over the menu's first entries.
    const bool bTips = m_tooltip.GetSafeHwnd() != nullptr;
    if (bTips)
        m_tooltip.Activate(FALSE);
    ShowContextMenu(menu, this);
    if (bTips)
        m_tooltip.Activate(TRUE);
    m_bStateMenuShown = false;
}

void CIMDlg::PopStateMenuUnderButton()
{
    CRect rc;
    // GetWindowRect gives screen coordinates, which PopStateMenu expects; the left bottom corner
    // puts the menu directly under the button.
    m_btnState.GetWindowRect(&rc);
    PopStateMenu(CPoint(rc.left, rc.bottom));
}

void CIMDlg::PopMainMenu(CPoint pt)
{
    // From the tray: "打开主面板" stays and a separator goes before "更改用户";
    // the icons are bound where their entries stand in the button form.
    stContextMenu menu;
    menu.nResource = MENU_MAIN;
    menu.ptScreen = pt;
    menu.nSeparatorBefore = ID_CHANGE_USER;
    // The separator moves "更改用户" (22) to 23, and "打开主面板" pushes "退出" (23) to 25.
    for (const auto& icon : kMainMenuIcons)
        menu.icons[icon.nPosition == 22 ? 23 : icon.nPosition == 23 ? 25 : icon.nPosition] = icon.nIcon;
    // The current channel entry is grayed while there is no voice channel window. This is decided
    // at each opening, so no update is needed when a channel opens or closes.
    menu.Gray(ID_CURRENT_CHANNEL, !GetVoiceChannelWindow());
    m_bMainMenuShown = true;
    // The application's main window is passed when there is one, otherwise this dialog stands in,
    // so the pointer is never null.
    ShowContextMenu(menu, AfxGetMainWnd() ? AfxGetMainWnd() : this);
    m_bMainMenuShown = false;
}

void CIMDlg::PopMainMenuFromButton()
{
    CRect rc;
    m_btnMainMenu.GetWindowRect(&rc);
    stContextMenu menu;
    menu.nResource = MENU_MAIN;
    // With TPM_BOTTOMALIGN the y value is the menu's bottom edge, so the menu grows upward and
    // overlaps the button by 4 pixels: a button top at 700 puts the menu's bottom at 704.
    menu.ptScreen = CPoint(rc.left, rc.top + 4);
    menu.nFlags = TPM_LEFTALIGN | TPM_BOTTOMALIGN;
    for (const auto& icon : kMainMenuIcons)
        menu.icons[icon.nPosition] = icon.nIcon;
    // The button form has no "打开主面板".
    menu.removed.insert(ID_OPEN_MAIN);
    menu.Gray(ID_CURRENT_CHANNEL, !GetVoiceChannelWindow());
    m_bMainMenuShown = true;
    ShowContextMenu(menu, AfxGetMainWnd() ? AfxGetMainWnd() : this);
    m_bMainMenuShown = false;
}

void CIMDlg::PopFaceMenu(CPoint ptScreen)
{
    stContextMenu menu;
    menu.nResource = MENU_FACE;
    menu.ptScreen = ptScreen;
    // Unlike the presence and main menus, this one raises no flag, so IsBusy() does not report it.
    ShowContextMenu(menu, this);
}

// -- commands ------------------------------------------------------------------------------------

BOOL CIMDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word holds the ID for button clicks and menu choices alike, so one switch serves
    // both.
    const UINT nID = LOWORD(wParam);
    switch (nID) {
    case IDC_IM_MAINMENU:
        PopMainMenuFromButton();
        return TRUE;
    case IDC_IM_STATE:
        PopStateMenuUnderButton();
        return TRUE;
    case IDC_IM_FACE:
    case ID_FACE_PROFILE:
        OnPersonalSetting();
        return TRUE;
    case ID_CHANGE_HEAD:
        OpenSettings(ISettingWindowManager::PAGE_BASE_INFO);
        return TRUE;
    case ID_FACE_SYS_SETTINGS:
        OpenSettings(ISettingWindowManager::PAGE_SYS_BASIC);
        return TRUE;
    case ID_FACE_SECURITY:
        OpenSettings(ISettingWindowManager::PAGE_STATE_SET);
        return TRUE;
    case ID_AUTO_REPLY:
        OpenSettings(ISettingWindowManager::PAGE_AUTO_REPLY);
        return TRUE;
    case IDC_IM_FIND:
        OnFindButton();
        return TRUE;
    case IDC_IM_CREATE_CHANNEL:
        OnCreateChannel();
        return TRUE;
    case IDC_IM_MSGMGR:
        GetRecordsManagerWindow().Show();
        return TRUE;
    case IDC_IM_NOTEBOOK:
        CNoteBook::ShowNoteBook(GetTopLevelParent());
        return TRUE;
    case IDC_IM_NEWBIE_CARD: {
        CSysParameter* pSys = CSysParameter::GetSingleton();
        const char* pszPage = pSys ? pSys->GetSetupPage(PAGE_NEW_PLAY_CARD) : nullptr;
        // A missing CSysParameter, a null page and an empty page all end up as the blank page.
        const std::string page = pszPage && pszPage[0] ? pszPage : "about:blank";
        // At most the first 260 bytes are converted and opened; a shorter address passes whole,
        // since substr stops at the end.
        OpenURL(appAnsiToWide(page.substr(0, 260)).c_str());
        return TRUE;
    }
    case IDC_IM_PALETTE:
        TogglePaletteDlg();
        return TRUE;
    case ID_MUTE_ALL:
        OnMuteAllSounds();
        return TRUE;
    default:
        break;
    }
    // Presence commands are matched through the table instead of cases of their own. Whatever
    // matches neither goes to the base class, which would otherwise lose its commands.
    for (const auto& command : kStateCommands)
        if (command.nID == nID) {
            OnStateCommand(nID);
            return TRUE;
        }
    return CIMBaseDlg::OnCommand(wParam, lParam);
}

void CIMDlg::OnStateCommand(UINT nID)
{
    CMainCharacter* pMe = Me();
    if (!pMe)
        return;
    for (const auto& command : kStateCommands) {
        if (command.nID != nID)
            continue;
        // The logoff command and the voice stop come before ChangeState, so m_state is still the
        // state being left. Choosing offline again in state 1 repeats the command but does not
        // call StopAllVoice.
        if (command.wState == 1) {
            stNullUserCmd logoff(protocol::MAINCHAR_CMD, 50);
            pMe->SendNetCommand(&logoff, sizeof(logoff));
            CChatManager* pChats = CChatManager::GetSingleton();
            if (pChats && pMe->m_state != 1)
                pChats->StopAllVoice();
        }
        // Offline comes through here too, after its extra steps; the other states come here
        // directly.
        pMe->ChangeState(command.wState, IIMState::enUser);
        return;
    }
}

void CIMDlg::OnMuteAllSounds()
{
    CMainCharacter* pMe = Me();
    if (!pMe)
        return;
    // Any nonzero value becomes 0 and 0 becomes 1. The settings page is told afterwards, because
    // it must receive the new value.
    pMe->m_sysSet.voiceSetExtra.byAllSoundsOff = pMe->m_sysSet.voiceSetExtra.byAllSoundsOff ? 0 : 1;
    GetSettingWindowManager().SetSoundPageMute(pMe->m_sysSet.voiceSetExtra.byAllSoundsOff != 0);
}

void CIMDlg::OnCreateChannel()
{
    if (CMainCharacter* pMe = Me()) {
        const stCreateChannelCmd create;
        pMe->SendNetCommand(&create, sizeof(create));
    }
}

void CIMDlg::OnFindButton()
{
    if (im_context::IsOffline()) {
        SysMsgBox(kOffline, this, 4, kCaption, 0);
        return;
    }
    // The find window opens on the groups page while the groups tab shows,
    // on the channel page while the voice tab does.
    CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton();
    // The order of the tests matters: the panel may not exist or may have no window yet, and only
    // a visible one counts as showing its groups.
    const bool bGroups = pPanel && pPanel->GetSafeHwnd() && pPanel->IsWindowVisible() && pPanel->IsGroupPageActive();
    // PAGE_BASE remains when neither test below applies. Groups are tested first and win if both
    // would hold.
    IFindWindowManager::EFindPage ePage = IFindWindowManager::PAGE_BASE;
    if (bGroups)
        ePage = IFindWindowManager::PAGE_FLOCK;
    else if (IsVoicePanelShown())
        ePage = IFindWindowManager::PAGE_CHANNEL;
    GetFindWindowManager().ShowFindPage(ePage);
}

// -- the palette ---------------------------------------------------------------------------------

void CIMDlg::TogglePaletteDlg()
{
    // The palette is created on the first toggle, then kept and reused; m_pPalette owns it.
    if (!m_pPalette)
        m_pPalette.reset(new CPaletteDlg(this));
    m_pPalette->TogglePalette();
}

bool CIMDlg::IsPaletteVisible() const
{
    // Before the first toggle there is no palette object, and an object may have no window, so
    // both are tested before IsWindowVisible.
    return m_pPalette && m_pPalette->GetSafeHwnd() && m_pPalette->IsWindowVisible();
}

bool CIMDlg::HitTestPaletteButton(POINT ptScreen)
{
    if (!m_btnPalette.GetSafeHwnd())
        return false;
    CRect rc;
    m_btnPalette.GetWindowRect(&rc);
    // Both sides are in screen coordinates. PtInRect leaves out the right and bottom edges: a
    // button from x 100 to 120 is hit at 100 to 119.
    return rc.PtInRect(ptScreen) != FALSE;
}

// -- hot keys ----------------------------------------------------------------------------------

void CIMDlg::RegisterSysHotKeys()
{
    CMainCharacter* pMe = Me();
    // The key values come from the character's settings and are registered against this window, so
    // a call made before both exist does nothing.
    if (!pMe || !m_hWnd)
        return;
    const stSysHotKeySetInfo& keys = pMe->m_sysSet.hotKeySet;
    const std::pair<int, uint32_t> hotKeys[] = {{HOTKEY_ID_VIEW_MESSAGE, keys.dwNextMessageKey},
                                                {HOTKEY_ID_CATCH_SCREEN, keys.dwCaptureKey},
                                                {HOTKEY_ID_BOSS, keys.dwBossKey}};
    for (const auto& hotKey : hotKeys)
        if (hotKey.second)
            SetHotKeyValue(m_hWnd, hotKey.first, hotKey.second);
}

// Covers only the voice channel's three keys; RegisterSysHotKeys handles the other three, so both
// calls are needed for all six.
void CIMDlg::RegisterAllHotKeys()
{
    CMainCharacter* pMe = Me();
    if (!pMe || !m_hWnd)
        return;
    const uint32_t* pKeys = pMe->m_sysSet.voiceChannelSet.dwHotKey;
    // The order must match dwHotKey: element 0 shows the channel window, 1 raises the volume and 2
    // lowers it. A zero element is skipped.
    const int ids[] = {HOTKEY_ID_SHOW_CHANNEL, HOTKEY_ID_VOLUME_UP, HOTKEY_ID_VOLUME_DOWN};
    for (int i = 0; i < 3; ++i)
        if (pKeys[i])
            SetHotKeyValue(m_hWnd, ids[i], pKeys[i]);
}

LRESULT CIMDlg::OnHotKeyMessage(WPARAM wParam, LPARAM)
{
    OnHotKey(static_cast<UINT>(wParam));
    return 0;
}

void CIMDlg::StartCatchScreen()
{
    CChatManager* pChats = CChatManager::GetSingleton();
    // DYNAMIC_DOWNCAST yields null for a null pointer or a window of another class, so no chat
    // manager, no active chat and a chat without a left pane all reach the Launch call below.
    CChatMainBaseDlg* pChat = pChats ? DYNAMIC_DOWNCAST(CChatMainBaseDlg, pChats->GetActiveChatWnd()) : nullptr;
    if (CChatLeftBaseDlg* pLeft = pChat ? pChat->GetLeftPane() : nullptr) {
        pLeft->BeginCatchScreen();
        return;
    }
    CCatchScreen::Launch(nullptr);
}

void CIMDlg::OnHotKey(UINT nHotKeyID)
{
    switch (nHotKeyID) {
    case HOTKEY_ID_VIEW_MESSAGE:
        // Windows hidden by the boss key are brought back before the main dialog is shown. The
        // test is needed because the call is a toggle and would hide them if they were not hidden.
        if (m_hideInfo.bHidden)
            GetShellServices().ToggleBossKeyHide(m_hideInfo);
        GetShellServices().Tray().ShowIcon();
        GetShellServices().Tray().TestNotifyQueue();
        if (CIMMainDlg* pMain = CIMMainDlg::GetSingleton())
            pMain->ShowMainDlg();
        return;
    case HOTKEY_ID_BOSS:
        // m_hideInfo carries the hidden state from one press to the next, so the same key hides
        // and restores.
        GetShellServices().ToggleBossKeyHide(m_hideInfo);
        return;
    case HOTKEY_ID_SHOW_CHANNEL:
        // SW_RESTORE would shrink a maximized window to its normal size, so that case is shown
        // maximized instead. With no usable channel window the key does nothing.
        if (IVoiceChannelWindow* pVoice = UsableVoiceChannelWindow())
            pVoice->Dialog().ShowWindow(pVoice->Dialog().IsZoomed() ? SW_SHOWMAXIMIZED : SW_RESTORE);
        return;
    case HOTKEY_ID_CATCH_SCREEN:
        StartCatchScreen();
        return;
    case HOTKEY_ID_VOLUME_UP:
        GetVoiceChannelWindows().StepSpeakerVolume(kVolumeStep);
        return;
    case HOTKEY_ID_VOLUME_DOWN:
        // The same step with its sign turned: -200 here against +200 for volume up.
        GetVoiceChannelWindows().StepSpeakerVolume(-kVolumeStep);
        return;
    default:
        return;
    }
}
