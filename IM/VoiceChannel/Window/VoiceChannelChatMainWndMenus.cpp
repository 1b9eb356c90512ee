// The channel window's menus (main menu, the tool bar's favourites, view
// and help drop-downs, the mixing button), the commands they give, the
// tooltips, the size limits, maximising and the audio settings.
#include "FreeUI/SkinMenu.h"
#include "IM/ChatBase/ChatIds.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Managers/VoiceSettingWindow.h"
#include "IM/Notice/WebHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Window/ChannelWindowMenuIds.h"
#include "IM/VoiceChannel/Window/ChannelWindowRules.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/VoiceManager.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
// Passed with g_AppResources.hPixbank to SetItemIcon by the view, send-key and mixing menus to
// mark the current choice.
const UINT kCheckIcon = 514;
// The customer service's channel.
const uint64_t kServiceChannel = 10;
// The items of the send-key menu, counted from 1.
const int kCtrlEnterItem = 1;
const int kEnterItem = 2;

// Collects the ids and names of a category's channels in the cache's order. An unknown category
// gives an empty list, so callers need no null check.
std::vector<stFavouriteChannel> CategoryChannels(const CVoiceChannelInfoManager& cache, uint32_t dwCategory)
{
    std::vector<stFavouriteChannel> channels;
    const std::vector<uint64_t>* pList = cache.GetCategoryList(dwCategory);
    if (!pList)
        return channels;
    for (uint64_t qwID : *pList) {
        // An id without cached info is left out, so the result can be shorter than the category:
        // ids 5, 7 and 9 with no info for 7 give two entries, 5 and 9.
        if (const VoiceChannelInfo* pInfo = cache.FindChannelInfo(qwID))
            channels.push_back({qwID, appFieldToWide(pInfo->szName, sizeof(pInfo->szName))});
    }
    return channels;
}

// A copy of the plain menu with the skin's look, shown at the screen point.
void TrackSkinned(CMenu& plain, CWnd* pOwner, POINT pt)
{
    // The local menu lives long enough because TrackPopupMenu returns only once the popup has
    // closed. No TPM_RETURNCMD is given, so the chosen command reaches pOwner as a WM_COMMAND
    // message rather than as a return value.
    CSkinMenu menu;
    menu.CopyMenu(&plain);
    menu.LoadSkinBitmaps();
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, pt.x, pt.y, pOwner);
}

// The plain menu of the resource; the caller shows it.
bool LoadPlain(CMenu& menu, UINT nID)
{
    // Success also promises a first submenu, which is the popup that gets shown.
    // BuildFavouritesMenu relies on that when it uses GetSubMenu(0) unchecked.
    return menu.LoadMenu(nID) && menu.GetSubMenu(0);
}

void OpenPage(enSetupPage ePage)
{
    const CSysParameter* pSys = CSysParameter::GetSingleton();
    if (!WY_CHECK(pSys, "pSysParam"))
        return;
    // The converted text is a temporary that lives until the end of this statement, so the pointer
    // is good for the call but must not be kept.
    OpenURL(appAnsiToWide(pSys->GetSetupPage(ePage), CP_OEMCP).c_str());
}
} // namespace

// Loads the menu, appends the channel entries and records in m_favourites which channel each
// command stands for. OnFavourite looks the channel up later, so the map has to be filled before
// the menu is shown. False means that there is nothing to show.
bool CVoiceChannelChatMainWnd::BuildFavouritesMenu(UINT nMenuID, CMenu& menu)
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const CVoiceChannelInfoManager* pCache = CVoiceChannelInfoManager::GetSingleton();
    if (!WY_CHECK(pModel, "pVoiceChannel") || !pCache || !LoadPlain(menu, nMenuID))
        return false;
    CMenu* pTop = menu.GetSubMenu(0);
    // In the main menu the channels go into the submenu at position 1, the second entry. The tool
    // bar's menu takes them directly in its top popup.
    CMenu* pFavourites = nMenuID == IDR_CHANNEL_MAIN_MENU ? pTop->GetSubMenu(1) : pTop;
    if (!pFavourites)
        return false;
    const uint64_t qwCurrent = pModel->GetChannelID();
    // The collected channels are offered only while the main window shows its voice panel;
    // otherwise the list is empty and just the user's own category supplies entries.
    const std::vector<stFavouriteChannel> collected = GetMainWindowManager().IsVoicePanelShown()
                                                          ? CategoryChannels(*pCache, CVoiceChannelInfoManager::CATEGORY_FAVOURITES)
                                                          : std::vector<stFavouriteChannel>();
    const bool bWithID = nMenuID == IDR_CHANNEL_FAVOURITES_MENU;
    // Commands are handed out anew for each menu, so old entries must go first. The map is a
    // member because the chosen command is handled after the local menu is gone.
    m_favourites.clear();
    for (const stFavouriteItem& item :
         BuildFavouriteItems(CategoryChannels(*pCache, CVoiceChannelInfoManager::CATEGORY_MINE), collected, qwCurrent, bWithID)) {
        if (item.bSeparator) {
            pFavourites->AppendMenu(MF_SEPARATOR);
            continue;
        }
        // Greyed entries are entered in the map as well, but Windows sends no command for them.
        // Separators have skipped this step and own no command.
        pFavourites->AppendMenu(MF_STRING | (item.bGrey ? MF_GRAYED : 0), item.nCommand, item.text.c_str());
        m_favourites[item.nCommand] = item.qwChannelID;
    }
    // A channel that is already a favourite cannot be collected again. If the loaded menu has no
    // such item, EnableMenuItem changes nothing.
    if (pCache->IsChannelInCategory(qwCurrent, CVoiceChannelInfoManager::CATEGORY_FAVOURITES))
        pFavourites->EnableMenuItem(ID_CHANNEL_MENU_COLLECT, MF_BYCOMMAND | MF_GRAYED);
    return true;
}

void CVoiceChannelChatMainWnd::OnMainMenu()
{
    CMenu menu;
    if (!BuildFavouritesMenu(IDR_CHANNEL_MAIN_MENU, menu))
        return;
    CRect rc;
    m_btnMenu.GetWindowRect(&rc);
    TrackSkinned(menu, this, CPoint(rc.left, rc.bottom));
}

// Gives the screen point under a tool button: the left edge comes from the button, the top from
// the bar's lower edge. A button starting at x 300 on a bar ending at y 140 gives (300, 140).
CPoint CVoiceChannelChatMainWnd::ToolMenuPoint(UINT nCommand)
{
    CRect rcItem, rcBar;
    m_toolBar.GetItemRect(m_toolBar.CommandToIndex(nCommand), &rcItem);
    // GetItemRect answers in the bar's client coordinates, while GetWindowRect below already
    // answers in screen coordinates, so only the button's rectangle is converted.
    m_toolBar.ClientToScreen(&rcItem);
    m_toolBar.GetWindowRect(&rcBar);
    return CPoint(rcItem.left, rcBar.bottom);
}

void CVoiceChannelChatMainWnd::OnToolDropDown(NMHDR* pNotify, LRESULT* pResult)
{
    *pResult = TBDDRET_DEFAULT;
    // For a tool bar's drop-down notice, iItem holds the button's command id, not its index;
    // ToolMenuPoint turns it into an index itself.
    const UINT nCommand = reinterpret_cast<NMTOOLBARW*>(pNotify)->iItem;
    CMenu menu;
    switch (nCommand) {
    case CChannelToolBar::ID_FAVOURITES:
        if (!BuildFavouritesMenu(IDR_CHANNEL_FAVOURITES_MENU, menu))
            return;
        TrackSkinned(menu, this, ToolMenuPoint(nCommand));
        break;
    case CChannelToolBar::ID_VIEW:
        OnViewMenu();
        break;
    case CChannelToolBar::ID_HELP:
        if (LoadPlain(menu, IDR_CHANNEL_HELP_MENU))
            TrackSkinned(menu, this, ToolMenuPoint(nCommand));
        break;
    default:
        break;
    }
}

// The tool bar's "视图" offers both views, the shown one checked.
void CVoiceChannelChatMainWnd::OnViewMenu()
{
    CMenu plain;
    if (!LoadPlain(plain, IDR_CHANNEL_VIEW_MENU))
        return;
    // TrackSkinned cannot be used here, because the tick has to be set on the skinned copy between
    // copying the menu and showing it.
    CSkinMenu menu;
    menu.CopyMenu(&plain);
    menu.LoadSkinBitmaps();
    // Item 2 is ticked in the compact view, item 1 otherwise.
    menu.SetItemIcon(m_bCompact ? 2 : 1, g_AppResources.hPixbank, kCheckIcon);
    const CPoint pt = ToolMenuPoint(CChannelToolBar::ID_VIEW);
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, pt.x, pt.y, this);
}

void CVoiceChannelChatMainWnd::OnMixMenu()
{
    CMenu popup;
    if (!popup.CreatePopupMenu())
        return;
    popup.AppendMenu(MF_STRING, ID_CHANNEL_HARDWARE_MIX, L"硬件混音");
    // The popup is wrapped in a menu bar so that GetSubMenu(0) finds it, the same shape that the
    // resource menus have.
    CMenu bar;
    bar.CreateMenu();
    // Detach hands the popup's handle over to the bar, which destroys its submenus along with
    // itself. Without it, both CMenu objects would try to destroy the same menu.
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), L"");
    CSkinMenu menu;
    menu.CopyMenu(&bar);
    menu.LoadSkinBitmaps();
    menu.SetItemIcon(1, g_AppResources.hPixbank, kCheckIcon);
    CRect rc;
    if (CWnd* pButton = GetDlgItem(CChannelStatusRow::IDC_SOUND_MIX))
        pButton->GetWindowRect(&rc);
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, rc.left, rc.bottom, this);
}

// Fills the caller's menu without showing it, with the tick on the key now in use. On false the
// menu has not been filled.
bool CVoiceChannelChatMainWnd::BuildSendKeyMenu(CSkinMenu& menu)
{
    CMenu plain;
    if (!LoadPlain(plain, IDR_SEND_KEY_MENU))
        return false;
    menu.CopyMenu(&plain);
    menu.LoadSkinBitmaps();
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // Any value but zero counts as Enter. Without a main character the tick falls on Ctrl+Enter.
    const bool bEnter = pMe && pMe->m_sysSet.hotKeySet.dwSendKey != 0;
    menu.SetItemIcon(bEnter ? kEnterItem : kCtrlEnterItem, g_AppResources.hPixbank, kCheckIcon);
    return true;
}

void CVoiceChannelChatMainWnd::OnSendKeyMenu()
{
    CSkinMenu menu;
    if (!BuildSendKeyMenu(menu))
        return;
    CRect rc;
    m_btnSendKey.GetWindowRect(&rc);
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, rc.left, rc.bottom, this);
}

void CVoiceChannelChatMainWnd::OnSendKey(UINT nID)
{
    // Stores the same 1 or 0 that BuildSendKeyMenu reads back, so the next menu has its tick in
    // the right place. Any command other than ID_SEND_ENTER means Ctrl+Enter.
    if (CMainCharacter* pMe = CMainCharacter::GetSingleton())
        pMe->m_sysSet.hotKeySet.dwSendKey = nID == ID_SEND_ENTER ? 1 : 0;
    // The focus returns to the input box so that typing can go on. The handle is tested first
    // because SetFocus needs an existing window.
    if (m_right.m_input.GetSafeHwnd())
        m_right.m_input.SetFocus();
}

void CVoiceChannelChatMainWnd::OnPersonalSettings()
{
    ShowChannelUserBasePage();
}

// The answer opens the channel's settings window.
void CVoiceChannelChatMainWnd::OnChannelInfo()
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    const stSubChannelIDCmd cmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_INFO_ASK, pModel->GetChannelID(), 0);
    SendRecord(cmd, sizeof(cmd));
}

void CVoiceChannelChatMainWnd::OnCollect()
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    stChannelItemInfo item;
    item.qwChannelID = pModel->GetChannelID();
    // The copy has a fixed length and stops one byte short of the target, leaving the last byte
    // for the terminator. The hall's name field must be at least this long.
    memcpy(item.szName, pModel->m_hall.szName, sizeof(item.szName) - 1);
    CollectVoiceChannel(item);
}

void CVoiceChannelChatMainWnd::OnFavourite(UINT nID)
{
    // A zero channel id means that the command has no channel, and nothing is entered.
    if (const uint64_t qwChannelID = FavouriteChannel(nID))
        EnterVoiceChannel(qwChannelID, 0);
}

void CVoiceChannelChatMainWnd::OnHelpCommand(UINT nID)
{
    // Only the service and usage commands are told apart; any other id routed here opens the last
    // page.
    if (nID == ID_CHANNEL_HELP_SERVICE)
        EnterVoiceChannel(kServiceChannel, 0);
    else
        OpenPage(nID == ID_CHANNEL_HELP_USAGE ? PAGE_HELP : PAGE_OFFIC_BBS);
}

// Music stops while the settings window could carry it into a recording.
void CVoiceChannelChatMainWnd::OnAudioSettings()
{
    // Setting the tick from code does not send a click, so OnKaraokeClicked will not run and the
    // mix has to be muted here as well.
    if (IsKaraokeTicked()) {
        if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
            pVoice->SetStereoMixerMute(true);
        UntickKaraoke();
    }
    OpenVoiceSettings(this);
}

void CVoiceChannelChatMainWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    // The full-screen metrics describe the client area of a maximised window, so the frame and,
    // for the height, the caption are added. A width of 1920 with a frame of 3 gives 1923.
    const CSize screen(::GetSystemMetrics(SM_CXFULLSCREEN) + ::GetSystemMetrics(SM_CXDLGFRAME),
                       ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYDLGFRAME) + ::GetSystemMetrics(SM_CYCAPTION));
    const stChannelSizeLimits limits = ChannelWindowSizeLimits(m_bCompact, screen);
    lpMMI->ptMinTrackSize.x = limits.minTrack.cx;
    lpMMI->ptMinTrackSize.y = limits.minTrack.cy;
    // Zero stands for no limit, and then the maximum width that Windows has already filled in
    // stays.
    if (limits.nMaxTrackWidth)
        lpMMI->ptMaxTrackSize.x = limits.nMaxTrackWidth;
    lpMMI->ptMaxSize.x = limits.maxSize.cx;
    lpMMI->ptMaxSize.y = limits.maxSize.cy;
}

// Maximised, the window keeps its classic rectangle for the restore and
// the user's settings remember the choice; the compact view does neither.
void CVoiceChannelChatMainWnd::OnMaximizeRestore()
{
    if (m_bCompact)
        return;
    // The state and the rectangle are read before OnMaximizeButton changes the window; afterwards
    // IsZoomed would tell the new state, not the old one.
    const bool bWasZoomed = IsZoomed() != FALSE;
    const CRect rcRestored = m_rcRestored;
    OnMaximizeButton();
    if (bWasZoomed)
        MoveWindow(rcRestored);
    // The new state is the opposite of the old: a window that was maximised stores false, one that
    // was not stores true.
    if (CUserParameter* pUser = CUserParameter::GetSingleton())
        pUser->m_bVoiceChannelFullScr = !bWasZoomed;
}

void CVoiceChannelChatMainWnd::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double click does the same as the maximise button, and so has no effect on the size in the
    // compact view.
    OnMaximizeRestore();
    CFreeUIDialog::OnLButtonDblClk(nFlags, point);
}

BOOL CVoiceChannelChatMainWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    // The header is common to all notices, but the tooltip fields below exist only for this code,
    // so nothing past hdr may be read before this test.
    if (pInfo->hdr.code != TTN_NEEDTEXTW)
        return CSkinDialog::OnNotify(wParam, lParam, pResult);
    // A tool added as a window carries its handle in idFrom, which has to be turned into a control
    // id; other tools carry the id itself.
    const UINT nID = (pInfo->uFlags & TTF_IDISHWND) ? ::GetDlgCtrlID(reinterpret_cast<HWND>(pInfo->hdr.idFrom))
                                                     : static_cast<UINT>(pInfo->hdr.idFrom);
    // The text is kept in a member because the tooltip reads the pointer after this handler has
    // returned. A local string would be gone by then.
    m_strTip = ChannelWindowTipText(nID, TipState());
    if (m_strTip.empty())
        return CSkinDialog::OnNotify(wParam, lParam, pResult);
    pInfo->lpszText = const_cast<wchar_t*>(m_strTip.c_str());
    *pResult = 0;
    return TRUE;
}

stChannelTipState CVoiceChannelChatMainWnd::TipState()
{
    stChannelTipState state;
    state.bMaximised = IsZoomed() != FALSE;
    // A missing character, voice manager or channel model leaves the matching fields at their
    // defaults, so a tip can still be built early or during shutdown.
    if (const CMainCharacter* pMe = CMainCharacter::GetSingleton()) {
        state.bMicMuted = pMe->m_byMicMuted != 0;
        state.bSpeakerMuted = pMe->m_bySpeakerMuted != 0;
    }
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (pVoice && pModel)
        state.nLinkDelay = pVoice->GetLinkDelay(pModel->GetChannelID(), true);
    return state;
}

// Registers the controls with a callback instead of fixed text. The tooltip then asks through
// OnNotify when it needs the words, so they follow the current mute, delay and maximised state.
void CVoiceChannelChatMainWnd::AddControlTips()
{
    if (!m_tips.Create(this, TTS_ALWAYSTIP))
        return;
    for (UINT nID : {static_cast<UINT>(IDC_MIN_BUTTON), static_cast<UINT>(IDC_CLOSE_BUTTON), static_cast<UINT>(IDC_MAX_BUTTON),
                     static_cast<UINT>(CChannelStatusRow::IDC_VOICE_SETTINGS), static_cast<UINT>(CChannelStatusRow::IDC_MIC_MUTE),
                     static_cast<UINT>(CChannelStatusRow::IDC_SPEAKER_MUTE), static_cast<UINT>(IDC_CHANNEL_EXIT),
                     static_cast<UINT>(CChannelStatusRow::IDC_NET_ICON)}) {
        // A control that does not exist in the window is passed over and simply gets no tip.
        if (CWnd* pControl = GetDlgItem(nID))
            m_tips.AddTool(pControl, LPSTR_TEXTCALLBACKW);
    }
    m_tips.Activate(TRUE);
}

BOOL CVoiceChannelChatMainWnd::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip learns of mouse moves only through these relayed messages. Messages can arrive
    // before the tooltip is made, or after its creation failed, hence the test.
    if (m_tips.GetSafeHwnd())
        m_tips.RelayEvent(pMsg);
    return CSkinDialog::PreTranslateMessage(pMsg);
}
