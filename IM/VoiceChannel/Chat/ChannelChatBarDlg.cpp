/*
 * Runs the chat bar: its buttons, the dice tool bar, the menus, the tool tips and the timers
 * behind the push-to-talk hint and the whisper blink. Clicks and menu choices both arrive in
 * OnCommand, which changes the user's speak settings, asks the host interface or sends a message
 * to the parent window. OnInitDialog has to build the controls before the skin, the tips and the
 * layout can use them. One background bitmap is drawn by RebuildBackground, painted by OnPaint and
 * lent to the child controls, so layout and scheme changes redraw it first. The speak button's
 * caption and width follow the option bits kept in the main character's settings.
 */
#include "IM/VoiceChannel/Chat/ChannelChatBarDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "FreeUI/MemDC.h"
#include "FreeUI/SkinMenu.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Dice/ChannelDiceCommands.h"
#include "IM/VoiceChannel/Window/ChannelEventLines.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceManager.h"
#include "WySystem/Log.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CChannelChatBarDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
const int kButtonSize = 24;
const int kBlockWidth = 34;
const int kSpeakHeight = 16;
// The caption starts at 18, inside the 19 units of icon room that SpeakButtonWidth adds to the
// text width.
const int kSpeakTextX = 18;
const int kDiceIconSize = 18;
const int kMenuIconColumn = 24;
const UINT kHoverImage = 184, kPressedImage = 183;
const UINT kCheckIcon = 514;
const COLORREF kSeparatorDark = RGB(140, 196, 228);

using im_context::Me;

// Takes one key code out of a packed key word: for 0x1141 a shift of 0 gives 0x41 and a shift of 8
// gives 0x11.
std::wstring KeyNamePart(uint32_t dwValue, int nShift)
{
    return CChannelEventLines::KeyName(static_cast<uint8_t>((dwValue >> nShift) & 0xFF));
}

// The skinned copy of a pop-up built in code; the pop-up goes with it.
bool SkinnedPopup(CMenu& popup, CSkinMenu& menu)
{
    // CopyMenu is given a bar whose first entry is the pop-up, which is why TrackMenu later asks
    // for sub-menu 0. If the bar cannot be made, the pop-up still belongs to the caller's CMenu,
    // which destroys it.
    CMenu bar;
    if (!bar.CreateMenu())
        return false;
    // Detach hands the pop-up to the bar, and destroying a menu destroys its sub-menus too.
    // Without the Detach the caller's CMenu would destroy the same handle a second time.
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), L"");
    menu.CopyMenu(&bar);
    bar.DestroyMenu();
    return true;
}

using channel_context::MyMember;
} // namespace

// -- the default host ----------------------------------------------------------------

void IChannelChatBarHost::TrackMenu(CSkinMenu& menu, CWnd& owner, POINT pt)
{
    // The call returns once the menu has closed, and the choice reaches the owner as a WM_COMMAND,
    // here the bar's OnCommand. The callers pass a menu that is a local variable, so an override
    // must be finished with it before it returns.
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, pt.x, pt.y, &owner);
}

void IChannelChatBarHost::ShowBox(const std::wstring& text)
{
    SysMsgBox(text, nullptr, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}

bool IChannelChatBarHost::IsChannelWindowOpen()
{
    return UsableVoiceChannelWindow() != nullptr;
}

// Without a voice manager the level is dropped here; the settings still hold it.
void IChannelChatBarHost::SetFreeSpeakLevel(int nLevel)
{
    if (CVoiceManager* pVoice = CVoiceManager::GetSingleton())
        pVoice->SetEngineLevel(nLevel);
}

// Having no main character counts as offline, which also keeps OpenDiceMenu from opening.
int IChannelChatBarHost::PresenceState()
{
    const CMainCharacter* pMe = Me();
    return pMe ? static_cast<int>(pMe->m_state) : static_cast<int>(IMSTATE_OFFLINE);
}

void IChannelChatBarHost::LaunchRollDice()
{
    OpenRollDiceManager();
}

void IChannelChatBarHost::OpenDiceRange()
{
    OpenDiceRangeSetting();
}

// The leading :: picks the global function; without it the method would call itself without end.
void IChannelChatBarHost::CloseDiceWindows()
{
    ::CloseDiceWindows();
}

// -- the bar ---------------------------------------------------------------------------

CChannelChatBarDlg::CChannelChatBarDlg(IChannelChatBarHost* pHost) : CDialog(IDD), m_pHost(pHost ? pHost : &m_defaultHost)
{
    // Every channel window starts unmuted.
    if (CMainCharacter* pMe = Me()) {
        // These flags belong to the main character, not to the bar, so constructing a bar changes
        // them even before its window exists.
        pMe->m_byMicMuted = 0;
        pMe->m_bySpeakerMuted = 0;
    }
}

// Ties the members to the template's controls. The apps button and the dice bar are not listed
// because InitButtons and CreateDiceToolBar make them in code.
void CChannelChatBarDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHATBAR_FONT, m_btnFont);
    DDX_Control(pDX, IDC_CHATBAR_FACE, m_btnFace);
    DDX_Control(pDX, IDC_CHATBAR_LOCK, m_btnLock);
    DDX_Control(pDX, IDC_CHATBAR_BLOCK, m_btnBlock);
    DDX_Control(pDX, IDC_CHATBAR_SPEAK, m_btnSpeak);
    DDX_Control(pDX, IDC_CHATBAR_WHISPER, m_btnWhisper);
    DDX_Control(pDX, IDC_CHATBAR_SPEAK_SET, m_btnSpeakSet);
}

BOOL CChannelChatBarDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, so the button members have windows only after it. The
    // steps below rely on their order: LoadSkinImage needs the dice bar, AddTools skips a control
    // that has no window yet, and LayOut places the dice row only when its controls exist.
    CDialog::OnInitDialog();
    InitButtons();
    CreateDiceToolBar();
    LoadSkinImage();
    if (m_tips.Create(this, TTS_ALWAYSTIP)) {
        m_tips.Activate(TRUE);
        AddTools();
    }
    CRect rc;
    GetClientRect(&rc);
    LayOut(rc.Width(), rc.Height());
    return TRUE;
}

// Registers each control with the tip window by its handle and leaves the text to be asked for.
// The speak button is not in the list; its caption already tells the mode.
void CChannelChatBarDlg::AddTools()
{
    for (CWnd* pTool : std::initializer_list<CWnd*>{&m_btnFont, &m_btnFace, &m_btnLock, &m_btnBlock, &m_btnWhisper, &m_diceBar, &m_btnApps,
                                                     &m_btnSpeakSet}) {
        if (!pTool->GetSafeHwnd())
            continue;
        TOOLINFOW ti = {};
        ti.cbSize = sizeof(ti);
        // TTF_IDISHWND makes uId a window handle, and the same handle comes back as idFrom in
        // OnNotify. TTF_SUBCLASS lets the tip window watch the control's mouse messages itself.
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = m_hWnd;
        ti.uId = reinterpret_cast<UINT_PTR>(pTool->m_hWnd);
        // The text is fetched through TTN_NEEDTEXTW each time it is needed, so the lock and
        // whisper tips can follow the current state.
        ti.lpszText = LPSTR_TEXTCALLBACKW;
        m_tips.SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

BOOL CChannelChatBarDlg::PreTranslateMessage(MSG* pMsg)
{
    // The window may get messages before OnInitDialog has made the tips, or have none if their
    // creation failed.
    if (m_tips.GetSafeHwnd())
        m_tips.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

void CChannelChatBarDlg::InitButtons()
{
    // Images and icons come from the shared resource module by number. Both icon arguments, the
    // normal and the lit one, get the same number where a button does not change under the
    // pointer.
    const HMODULE hPix = g_AppResources.hPixbank;
    const struct {
        CFreeUIButton* pButton;
        UINT nIcon;
    } kIconButtons[] = {{&m_btnFont, 490}, {&m_btnFace, 478}, {&m_btnLock, 683}};
    for (const auto& b : kIconButtons) {
        b.pButton->SetImageID(hPix, 0, kHoverImage, kPressedImage, 0, FALSE);
        b.pButton->SetIcon(hPix, b.nIcon, b.nIcon);
    }
    m_btnBlock.SetImageID(hPix, 408, 407, 409, 408, FALSE);
    m_btnBlock.SetIcon(hPix, 685, 685);
    m_btnSpeakSet.SetImageID(hPix, 0, 477, 478, 0, TRUE);
    m_btnSpeakSet.SetIcon(hPix, 549, 549);
    m_btnSpeak.m_rcIcon = {0, 0, 16, 16};
    // The caption follows the icon inside the button's width (text + 19),
    // its last character whole even when drawn pressed.
    m_btnSpeak.m_nTextX = kSpeakTextX;
    m_btnSpeak.m_crText = kTextColour;
    m_btnSpeak.m_crLight = kTextColour;
    m_btnSpeak.m_pFont = g_pDefaultFont;
    m_btnWhisper.SetIcon(hPix, 737, 737);
    // No relayout is asked for here, because the dice bar and the apps button do not exist yet;
    // OnInitDialog lays the bar out at its end with the width measured now. Without a main
    // character the button shows free speaking.
    if (const CMainCharacter* pMe = Me())
        ShowSpeakMode(pMe->m_sysSet.voiceChannelSet, pMe->m_sysSet.voiceChannelSetExtra, false);
    else
        UpdateSpeakButton(SPEAK_FREE, 0, false);
    m_btnApps.CreateFromImage(this, IDC_CHATBAR_APPS, hPix, 103, 0, 0, FALSE);
    m_btnApps.SetImageID(hPix, 0, 103, 101, 0, FALSE);
    m_btnApps.SetIcon(hPix, 729, 729);
    m_btnApps.SetWindowText(L"应用");
    m_btnApps.m_pFont = g_pDefaultFont;
    m_btnApps.m_crText = kTextColour;
    m_btnApps.m_crLight = RGB(255, 255, 255);
    // Hidden until SetRollDiceEnabled switches the dice on.
    m_btnApps.ShowWindow(SW_HIDE);
}

// Makes the one-button dice bar. If the window cannot be created the method leaves early, and the
// other methods test for the bar's handle before they use it.
void CChannelChatBarDlg::CreateDiceToolBar()
{
    const wchar_t* kSection = L"PrivateChatMainDlg";
    m_nTopX = CCommonDlgManager::GetSkinPosValue(kSection, L"TopToolbarX");
    m_nTopY = CCommonDlgManager::GetSkinPosValue(kSection, L"TopToolbarY");
    m_nTopH = CCommonDlgManager::GetSkinPosValue(kSection, L"TopToolbarH");
    m_nTopW = CCommonDlgManager::GetSkinPosValue(kSection, L"TopToolbarW");
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    // A negative skin position counts from the far edge: with a window 400 wide, -60 gives 340.
    // The rectangle is only a start, since LayOut moves the bar to its place in the row.
    const int x = m_nTopX < 0 ? rcWnd.Width() + m_nTopX : m_nTopX;
    const int y = m_nTopY < 0 ? rcWnd.Height() + m_nTopY : m_nTopY;
    const DWORD kStyle = WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE;
    if (!m_diceBar.Create(kStyle, CRect(x, y, x + m_nTopW, y + m_nTopH), this, IDC_CHATBAR_DICE_BAR))
        return;
    m_diceBar.m_clrBase[0] = RGB(255, 255, 255);
    m_diceBar.m_clrBase[1] = RGB(188, 231, 236);
    m_diceBar.m_clr[0] = CFreeUIHelper::ColorizeColor(m_diceBar.m_clrBase[0]);
    m_diceBar.m_clr[1] = m_diceBar.m_clr[2] = m_diceBar.m_clr[3] = CFreeUIHelper::ColorizeColor(m_diceBar.m_clrBase[1]);
    // With drawn drop-down arrows the button has two parts: the arrow sends TBN_DROPDOWN, which
    // opens the menu, and the rest sends the plain command ID_CHATBAR_DICE.
    m_diceBar.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS);
    m_hDiceIcon = static_cast<HICON>(::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(717), IMAGE_ICON, kDiceIconSize, kDiceIconSize, 0));
    m_diceImages.Create(kDiceIconSize, kDiceIconSize, ILC_COLOR32 | ILC_MASK, 1, 1);
    // The image list takes its own copy of the icon, so the handle stays the bar's and OnDestroy
    // frees it.
    if (m_hDiceIcon)
        m_diceImages.Add(m_hDiceIcon);
    // The tool bar does not own the image list, which is why the list is a member that outlives
    // this method.
    m_diceBar.SetImageList(&m_diceImages);
    // The first value is the image index; 0 is the dice icon added above.
    TBBUTTON tb = {0, ID_CHATBAR_DICE, TBSTATE_ENABLED, static_cast<BYTE>(BTNS_DROPDOWN | BTNS_AUTOSIZE), {}, 0, 0};
    m_diceBar.AddButtons(1, &tb);
    m_diceBar.AutoSize();
    // The tool bar makes its own tip window; the added style lets its tips show while the window
    // is inactive.
    if (const HWND hTips = reinterpret_cast<HWND>(m_diceBar.SendMessage(TB_GETTOOLTIPS)))
        ::SetWindowLongPtrW(hTips, GWL_STYLE, ::GetWindowLongPtrW(hTips, GWL_STYLE) | TTS_ALWAYSTIP);
}

// Can run again after a skin change: it reads the sizes and loads the bitmaps anew.
void CChannelChatBarDlg::LoadSkinImage()
{
    const wchar_t* kSection = L"VoiceChannelChatMainDlg";
    // A skin without the value, read as 0, leaves the earlier size in force, at first 46 by 24.
    if (const int w = CCommonDlgManager::GetSkinPosValue(kSection, L"RollDiceToolBarW"))
        m_nDiceBarWidth = w;
    if (const int h = CCommonDlgManager::GetSkinPosValue(kSection, L"RollDiceToolBarH"))
        m_nDiceBarHeight = h;
    const HINSTANCE hPix = g_AppResources.hPixbank;
    if (m_diceBar.GetSafeHwnd()) {
        m_diceBar.LoadSkinSet(m_diceBar.m_vecBkBitmaps, hPix, 225, 226, 227);
        m_diceBar.LoadSkinSet(m_diceBar.m_vecHotBitmaps, hPix, 136, 137, 138);
        m_diceBar.LoadSkinSet(m_diceBar.m_vecPressedBitmaps, hPix, 222, 223, 224);
        m_diceBar.LoadSkinSet(m_diceBar.m_vecSplitHotBitmaps, hPix, 228, 229, 230);
        m_diceBar.LoadArrowIcons(hPix);
    }
    // The old bitmaps must go before Attach puts new handles into the same objects, or the old
    // handles would leak.
    m_bmpLeft.DeleteObject();
    m_bmpMiddle.DeleteObject();
    m_bmpRight.DeleteObject();
    m_bmpLeft.Attach(AfxLoadScreenBitmap(hPix, MAKEINTRESOURCEW(315)));
    m_bmpMiddle.Attach(AfxLoadScreenBitmap(hPix, MAKEINTRESOURCEW(316)));
    m_bmpRight.Attach(AfxLoadScreenBitmap(hPix, MAKEINTRESOURCEW(317)));
    UpdateWhisperButton();
}

// -- layout and painting ------------------------------------------------------------------

void CChannelChatBarDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    LayOut(cx, cy);
}

void CChannelChatBarDlg::LayOut(int cx, int cy)
{
    // WM_SIZE can come while the dialog is being created, before the controls are attached;
    // OnInitDialog calls this again when they are.
    if (!m_btnWhisper.GetSafeHwnd())
        return;
    // The row is placed as a whole or not at all, as each position depends on its neighbours. If
    // one control is missing, the whisper button and the background are still handled below.
    const bool bAll = m_btnFont.GetSafeHwnd() && m_btnFace.GetSafeHwnd() && m_btnLock.GetSafeHwnd() && m_btnBlock.GetSafeHwnd() &&
                      m_diceBar.GetSafeHwnd() && m_btnApps.GetSafeHwnd() && m_btnSpeakSet.GetSafeHwnd();
    if (bAll) {
        // Centres the buttons one unit low: a height of 28 gives (28 - 24) / 2 + 1 = 3. The fixed
        // x values step by 26, a button of 24 and a gap of 2, and the block button ends at 117, 2
        // before the dice bar.
        const int y = (cy - kButtonSize) / 2 + 1;
        m_btnFont.MoveWindow(5, y, kButtonSize, kButtonSize);
        m_btnFace.MoveWindow(31, y, kButtonSize, kButtonSize);
        m_btnLock.MoveWindow(57, y, kButtonSize, kButtonSize);
        m_btnBlock.MoveWindow(83, y, kBlockWidth, kButtonSize);
        for (CFreeUIButton* pButton : {&m_btnFont, &m_btnFace, &m_btnLock, &m_btnBlock})
            pButton->RecalcContentPos();
        m_diceBar.MoveWindow(119, y, m_nDiceBarWidth, m_nDiceBarHeight);
        // With the default dice width of 46 the speak button starts at 119 + 46 + 20 = 185. The
        // gap of 20 leaves room for the separator that RebuildBackground draws. A speak width of
        // 59 then puts the settings button at 185 + 59 + 2 = 246.
        const int nSpeakX = 119 + m_nDiceBarWidth + 20;
        m_btnSpeak.MoveWindow(nSpeakX, (cy - kSpeakHeight) / 2, m_nSpeakWidth, kSpeakHeight);
        CRect rcSet;
        m_btnSpeakSet.GetWindowRect(&rcSet);
        m_btnSpeakSet.MoveWindow(nSpeakX + m_nSpeakWidth + 2, (cy - rcSet.Height()) / 2, rcSet.Width(), rcSet.Height());
        m_btnSpeakSet.RecalcContentPos();
        CRect rcApps;
        m_btnApps.GetWindowRect(&rcApps);
        // This button and the whisper button are measured from the right edge, so they move with
        // the window's width while the rest of the row stays.
        m_btnApps.MoveWindow(cx - 80 - rcApps.Width(), 2, rcApps.Width(), rcApps.Height());
    }
    CRect rcWhisper;
    m_btnWhisper.GetWindowRect(&rcWhisper);
    m_btnWhisper.MoveWindow(cx - 3 - rcWhisper.Width(), 0, rcWhisper.Width(), rcWhisper.Height());
    // Comes after the moves, because the separator is drawn from the dice bar's actual place.
    RebuildBackground();
    Invalidate();
}

// Draws the whole background once into m_bmpBack, which OnPaint then only copies. An empty client
// area keeps the old bitmap, since there is nothing to draw at that size.
void CChannelChatBarDlg::RebuildBackground()
{
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty())
        return;
    CClientDC dc(this);
    m_bmpBack.DeleteObject();
    m_bmpBack.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* pOld = mem.SelectObject(&m_bmpBack);
    // White is the ground that remains if one of the three skin bitmaps is not loaded.
    mem.FillSolidRect(&rc, RGB(255, 255, 255));
    CDC src;
    src.CreateCompatibleDC(&dc);
    BITMAP bmLeft = {}, bmMiddle = {}, bmRight = {};
    const bool bCaps = m_bmpLeft.GetSafeHandle() && m_bmpMiddle.GetSafeHandle() && m_bmpRight.GetSafeHandle();
    if (bCaps) {
        m_bmpLeft.GetBitmap(&bmLeft);
        m_bmpMiddle.GetBitmap(&bmMiddle);
        m_bmpRight.GetBitmap(&bmRight);
        CBitmap* pSrcOld = src.SelectObject(&m_bmpMiddle);
        // The middle piece is stretched over what the two ends leave: 500 wide with ends of 10 and
        // 12 gives 478. The ends keep their own width and are stretched only in height.
        mem.StretchBlt(bmLeft.bmWidth, 0, rc.Width() - bmLeft.bmWidth - bmRight.bmWidth, rc.Height(), &src, 0, 0, bmMiddle.bmWidth,
                       bmMiddle.bmHeight, SRCCOPY);
        src.SelectObject(&m_bmpLeft);
        mem.StretchBlt(0, 0, bmLeft.bmWidth, rc.Height(), &src, 0, 0, bmLeft.bmWidth, bmLeft.bmHeight, SRCCOPY);
        src.SelectObject(&m_bmpRight);
        mem.StretchBlt(rc.Width() - bmRight.bmWidth, 0, bmRight.bmWidth, rc.Height(), &src, 0, 0, bmRight.bmWidth, bmRight.bmHeight, SRCCOPY);
        // A bitmap must not stay selected when its device context goes, and LoadSkinImage has to
        // be able to delete these later.
        src.SelectObject(pSrcOld);
    }
    if (m_diceBar.GetSafeHwnd()) {
        CRect rcBar;
        m_diceBar.GetWindowRect(&rcBar);
        ScreenToClient(&rcBar);
        // The separator is a dark column with a light one beside it. A dice bar ending at 165 puts
        // them at 174 and 175, and a bar 24 high gives lines of 24 - 7 = 17.
        const int x = rcBar.right + 9;
        mem.FillSolidRect(x, rcBar.top + 2, 1, rcBar.Height() - 7, CFreeUIHelper::ColorizeColor(kSeparatorDark));
        mem.FillSolidRect(x + 1, rcBar.top + 2, 1, rcBar.Height() - 7, CFreeUIHelper::ColorizeColor(RGB(255, 255, 255)));
    }
    // OnPaint selects this bitmap into another device context, which works only when it is
    // selected in no other.
    mem.SelectObject(pOld);
}

// OnPaint covers the client area from the bitmap; erasing first would only add flicker.
BOOL CChannelChatBarDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CChannelChatBarDlg::OnPaint()
{
    CPaintDC dc(this);
    if (!m_bmpBack.GetSafeHandle())
        return;
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* pOld = mem.SelectObject(&m_bmpBack);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
    // RebuildBackground makes a new bitmap with a new handle, so the children are given the
    // current one at each paint rather than once.
    for (CFreeUIButton* pButton : {&m_btnFont, &m_btnFace, &m_btnLock, &m_btnBlock, &m_btnSpeak, &m_btnWhisper, &m_btnApps, &m_btnSpeakSet})
        if (pButton->GetSafeHwnd())
            pButton->SetBackBitmap(static_cast<HBITMAP>(m_bmpBack.GetSafeHandle()));
    if (m_diceBar.GetSafeHwnd()) {
        // The dice bar's bitmap object only borrows the handle that m_bmpBack owns. Detach lets go
        // of the previous one without deleting it, which Attach needs before it takes the next.
        m_diceBar.m_bmpBack.Detach();
        m_diceBar.m_bmpBack.Attach(m_bmpBack.GetSafeHandle());
    }
}

// Runs while the window handle is still valid, which StopTimer needs to reach the timers.
void CChannelChatBarDlg::OnDestroy()
{
    if (m_bHintPending)
        StopTimer(TIMER_SPEAK_HINT);
    StopTimer(TIMER_WHISPER_BLINK);
    StopTimer(TIMER_HINT_FOLLOW);
    // Otherwise the dice bar's bitmap object would delete a handle that belongs to m_bmpBack.
    if (m_diceBar.GetSafeHwnd())
        m_diceBar.m_bmpBack.Detach();
    if (m_hDiceIcon) {
        ::DestroyIcon(m_hDiceIcon);
        m_hDiceIcon = nullptr;
    }
    CDialog::OnDestroy();
}

void CChannelChatBarDlg::TakeScheme(const CColourChange& change)
{
    // The separator colours are part of the bitmap, so a new scheme needs it drawn again.
    RebuildBackground();
    ColourSkinnedChildren(*this, change);
    // The popup exists only after its first use; one made later has nothing to change here.
    if (m_pSpeakSet)
        change.To(*m_pSpeakSet);
    Invalidate();
}

// -- the speak mode ------------------------------------------------------------------------

std::wstring CChannelChatBarDlg::SpeakText(uint8_t byMode, uint32_t dwValue)
{
    if (byMode == SPEAK_FREE)
        return L"自由说话";
    // The value is the button: 0 left, 1 middle, anything else right.
    if (byMode == SPEAK_MOUSE)
        return dwValue == 0 ? L"按左键说话" : (dwValue == 1 ? L"按中键说话" : L"按右键说话");
    // The low byte is the first key and the next byte an optional second one: 0x1141 names key
    // 0x41, then a plus sign and key 0x11, while 0x0041 names one key and adds no plus sign. The
    // temporary strings last until swprintf has returned.
    const std::wstring second = KeyNamePart(dwValue, 8);
    wchar_t sz[600] = {};
    swprintf(sz, 600, L"按%ls%ls说话", KeyNamePart(dwValue, 0).c_str(), (dwValue >> 8) & 0xFF ? (L"+" + second).c_str() : L"");
    return sz;
}

// The width grows with the text up to a cap: 40 gives 59, 99 gives 118, and 100 or more gives 119.
// The cap meets the growth without a jump.
int CChannelChatBarDlg::SpeakButtonWidth(int nTextWidth)
{
    const int kWideText = 100, kWideButton = 119, kIconRoom = 19;
    return nTextWidth >= kWideText ? kWideButton : nTextWidth + kIconRoom;
}

// A hot key of 0 leaves the button as it is.
void CChannelChatBarDlg::UpdateSpeakButton(uint8_t byMode, uint32_t dwValue, bool bRelayout)
{
    // Does nothing before the control is attached, so a caller need not know whether the window is
    // there.
    if (!m_btnSpeak.GetSafeHwnd() || (byMode == SPEAK_HOT_KEY && dwValue == 0))
        return;
    const std::wstring text = SpeakText(byMode, dwValue);
    m_speakIcons = byMode == SPEAK_FREE ? std::make_pair(493u, 494u) : std::make_pair(544u, 545u);
    ShowSpeakIcons();
    m_btnSpeak.SetWindowText(text.c_str());
    // The text is measured with the font the button draws with; under the device context's own
    // font the width would not fit the caption.
    CClientDC dc(this);
    CFont* pOldFont = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    const CSize size = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    if (pOldFont)
        dc.SelectObject(pOldFont);
    m_nSpeakWidth = SpeakButtonWidth(size.cx);
    // The new width moves the settings button too, so a change on a finished bar needs the full
    // layout. A caller that lays out afterwards passes false.
    if (!bRelayout)
        return;
    CRect rc;
    GetClientRect(&rc);
    LayOut(rc.Width(), rc.Height());
}

void CChannelChatBarDlg::ShowSpeakHeld(bool bHeld)
{
    // A release that follows no hold is ignored, so it cannot disturb a state the mouse gave the
    // button.
    if (!m_btnSpeak.GetSafeHwnd() || (!bHeld && !m_bSpeakHeld))
        return;
    // A repaint of the button draws it from its own mouse state again: the
    // pressed look is given back while the key stays down.
    const bool bShown = m_btnSpeak.m_nState == CFreeUIButton::STATE_PRESSED;
    // The icons change only when the held state does, while the button state below is compared
    // with what is shown. Repeated calls with the key down therefore restore a lost pressed look
    // without setting the icons again.
    if (bHeld != m_bSpeakHeld) {
        m_bSpeakHeld = bHeld;
        ShowSpeakIcons();
    }
    if (bHeld != bShown)
        m_btnSpeak.SetButtonState(bHeld ? CFreeUIButton::STATE_PRESSED : CFreeUIButton::STATE_NORMAL);
}

// Held, the button keeps its lit icon, as under the pointer.
void CChannelChatBarDlg::ShowSpeakIcons()
{
    m_btnSpeak.SetIcon(g_AppResources.hPixbank, m_bSpeakHeld ? m_speakIcons.second : m_speakIcons.first, m_speakIcons.second);
}

// The hot key wins when both bits are set: 0x88 shows the hot key. With neither bit the mode is
// free speaking.
void CChannelChatBarDlg::ShowSpeakMode(const stVoiceChannelSysSet& set, const stVoiceChannelSysSetExtra& extra, bool bRelayout)
{
    if (set.dwOptionBits & kHotKeyTalk)
        UpdateSpeakButton(SPEAK_HOT_KEY, set.dwSpeakKey, bRelayout);
    else if (set.dwOptionBits & kMouseTalk)
        UpdateSpeakButton(SPEAK_MOUSE, extra.byMouseButton, bRelayout);
    else
        UpdateSpeakButton(SPEAK_FREE, extra.byVoiceLevel, bRelayout);
}

// Switches between free speaking and push-to-talk and saves the result. Which kind of push-to-talk
// comes back depends on byMouseMode, since the option bits no longer tell once both are cleared.
void CChannelChatBarDlg::ToggleSpeakMode()
{
    CMainCharacter* pMe = Me();
    if (!pMe)
        return;
    stVoiceChannelSysSet& set = pMe->m_sysSet.voiceChannelSet;
    const stVoiceChannelSysSetExtra& extra = pMe->m_sysSet.voiceChannelSetExtra;
    if (set.dwOptionBits & (kHotKeyTalk | kMouseTalk)) {
        // Both talk bits go together and the other bits stay: 0x18 becomes 0x10, so the no-hint
        // choice survives.
        set.dwOptionBits &= ~(kHotKeyTalk | kMouseTalk);
        UpdateSpeakButton(SPEAK_FREE, extra.byVoiceLevel, true);
        // Only free speaking hands the engine a level; the push-to-talk branches leave it alone.
        m_pHost->SetFreeSpeakLevel(extra.byVoiceLevel);
    } else if (extra.byMouseMode == 1) {
        set.dwOptionBits |= kMouseTalk;
        UpdateSpeakButton(SPEAK_MOUSE, extra.byMouseButton, true);
    } else {
        set.dwOptionBits |= kHotKeyTalk;
        UpdateSpeakButton(SPEAK_HOT_KEY, set.dwSpeakKey, true);
    }
    pMe->SaveVoiceChannelSysSet();
}

void CChannelChatBarDlg::OpenSpeakSettings()
{
    if (!m_pSpeakSet) {
        // The popup is kept only once its window exists. After a failed creation m_pSpeakSet is
        // still null, and the next click tries again.
        auto pPopup = std::make_unique<CSpeakSetDlg>();
        if (!pPopup->Create(CSpeakSetDlg::IDD, this))
            return;
        m_pSpeakSet = std::move(pPopup);
    }
    CRect rcButton, rcBar;
    m_btnSpeakSet.GetWindowRect(&rcButton);
    GetWindowRect(&rcBar);
    // Screen coordinates: level with the settings button's left edge and 2 above the top of the
    // bar.
    m_pSpeakSet->ShowAbove(CPoint(rcButton.left, rcBar.top - 2));
}

// Arms a short one-shot delay for the hint. It is for hot-key mode only, and the no-hint bit turns
// it off: option bits of 0x08 arm it, 0x18 and 0x80 do not. A call while one is pending changes
// nothing.
void CChannelChatBarDlg::StartSpeakHint()
{
    m_btnSpeak.m_rcIcon = {0, 0, 16, 16};
    // The caption follows the icon inside the button's width (text + 19),
    // its last character whole even when drawn pressed.
    m_btnSpeak.m_nTextX = kSpeakTextX;
    const CMainCharacter* pMe = Me();
    if (!pMe || m_bHintPending)
        return;
    const uint32_t dwFlags = pMe->m_sysSet.voiceChannelSet.dwOptionBits;
    if (!(dwFlags & kHotKeyTalk) || (dwFlags & kNoTalkHint))
        return;
    // The flag takes the timer's result, so a failed timer does not block a later try.
    m_bHintPending = ArmTimer(TIMER_SPEAK_HINT, kSpeakHintMs);
}

void CChannelChatBarDlg::ShowSpeakHint()
{
    // The conditions are tested when the delay ends, not when it starts, because the window may
    // have closed meanwhile.
    if (m_pHost->IsChannelWindowOpen() && !m_pHost->WasEnteredWithFlags()) {
        if (!m_hint.GetSafeHwnd())
            m_hint.Create(CBubbleTipsDlg::IDD, this);
        m_hint.SetWindowText(L"当前为按键说话模式，说话需按下此键。");
        m_hint.ShowBubbleTips(&m_btnSpeak, false);
        // Remembers where the button was, so FollowSpeakHint can tell when it has moved.
        m_btnSpeak.GetWindowRect(&m_rcHintTarget);
        ArmTimer(TIMER_HINT_FOLLOW, kHintFollowMs);
    }
    // Windows timers repeat; stopping it here makes the hint come once, whether or not it was
    // shown.
    if (m_bHintPending) {
        m_bHintPending = false;
        StopTimer(TIMER_SPEAK_HINT);
    }
}

// Polls the button's place while the hint is visible. The timer ends itself once the hint is gone,
// or hides the hint when its button can no longer be seen.
void CChannelChatBarDlg::FollowSpeakHint()
{
    if (!m_hint.GetSafeHwnd() || !m_hint.IsWindowVisible()) {
        StopTimer(TIMER_HINT_FOLLOW);
        return;
    }
    CWnd* pTop = GetTopLevelParent();
    // A child of a minimised window still counts as visible, so the top window needs its own test.
    if (!m_btnSpeak.IsWindowVisible() || (pTop && pTop->IsIconic())) {
        m_hint.ShowWindow(SW_HIDE);
        StopTimer(TIMER_HINT_FOLLOW);
        return;
    }
    CRect rc;
    m_btnSpeak.GetWindowRect(&rc);
    // Showing the hint again only after a move saves a redisplay at each 100 ms tick.
    if (rc == m_rcHintTarget)
        return;
    m_rcHintTarget = rc;
    m_hint.ShowBubbleTips(&m_btnSpeak, false);
}

// -- whisper button ------------------------------------------------------------------------

void CChannelChatBarDlg::UpdateWhisperButton()
{
    if (!m_btnWhisper.GetSafeHwnd())
        return;
    const HMODULE hPix = g_AppResources.hPixbank;
    // One image set is for a whisper panel that exists but is hidden. The other serves a visible
    // panel and also a host without one.
    if (m_pHost->HasWhisperPanel() && !m_pHost->IsWhisperPanelVisible())
        m_btnWhisper.SetImageID(hPix, 155, 156, 154, 155, TRUE);
    else
        m_btnWhisper.SetImageID(hPix, 238, 239, 237, 238, TRUE);
    m_btnWhisper.Invalidate();
}

void CChannelChatBarDlg::StartWhisperBlink()
{
    // Starting again restarts the interval. Clearing the pinned flag lets the next
    // StopWhisperBlink press the button once more.
    StopTimer(TIMER_WHISPER_BLINK);
    m_bBlinking = ArmTimer(TIMER_WHISPER_BLINK, kBlinkMs);
    m_bWhisperPinned = false;
}

void CChannelChatBarDlg::StopWhisperBlink()
{
    StopTimer(TIMER_WHISPER_BLINK);
    m_bBlinking = false;
    // Only the first stop after a start sets the pressed look; further stops leave the button's
    // state alone.
    if (m_bWhisperPinned || !m_btnWhisper.GetSafeHwnd())
        return;
    m_bWhisperPinned = true;
    m_btnWhisper.SetButtonState(CFreeUIButton::STATE_PRESSED);
}

void CChannelChatBarDlg::SetScreenLockIcon()
{
    // This toggles and takes no value, so it must be called once for each change of the lock. The
    // lock button's click only asks the host; the icon and the tip change here.
    m_bScreenLocked = !m_bScreenLocked;
    const UINT nIcon = m_bScreenLocked ? 684 : 683;
    m_btnLock.SetIcon(g_AppResources.hPixbank, nIcon, nIcon);
    m_btnLock.Invalidate();
}

// -- dice ------------------------------------------------------------------------------------

void CChannelChatBarDlg::SetRollDiceEnabled(uint8_t byEnabled)
{
    // The flag is kept even without a window, as OpenAppsMenu reads it. Switching off also closes
    // the dice windows that are open.
    m_bDiceEnabled = byEnabled != 0;
    if (!m_btnApps.GetSafeHwnd())
        return;
    if (m_bDiceEnabled) {
        m_btnApps.ShowWindow(SW_SHOW);
        return;
    }
    m_btnApps.ShowWindow(SW_HIDE);
    m_pHost->CloseDiceWindows();
}

void CChannelChatBarDlg::OpenDiceMenu()
{
    if (m_pHost->PresenceState() == IMSTATE_OFFLINE)
        return;
    CSkinMenu menu;
    if (!menu.LoadMenu(IDR_CHATBAR_DICE_MENU))
        return;
    if (const ChannelMember* pMe = MyMember()) {
        const bool bLowPower = pMe->byPower > 5 && pMe->byStaffKind != 1;
        const bool bStealthSuper = pMe->byStaffKind == 1 && m_pHost->StealthChoice() == 1;
        menu.EnableItem(ID_CHATBAR_DICE_RIGHTS, bLowPower || bStealthSuper);
    }
    CRect rc;
    m_diceBar.GetWindowRect(&rc);
    // Opens below the bar, at the left edge of the drop-down arrow.
    m_pHost->TrackMenu(menu, *this, CPoint(rc.right - CFreeToolBar::ARROW_WIDTH, rc.bottom));
}

// Opens the settings of the sub-channel the user is in, so it needs both the channel and the
// user's own member record.
void CChannelChatBarDlg::OnDiceRights()
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = MyMember();
    if (!pModel || !pMe)
        return;
    m_pHost->OpenChannelSettings(pMe->wSubChannelID);
}

// -- menus -----------------------------------------------------------------------------------

void CChannelChatBarDlg::OpenBlockMenu()
{
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, ID_CHATBAR_BLOCK_FACES, L"屏蔽频道内表情");
    popup.AppendMenu(MF_STRING, ID_CHATBAR_BLOCK_MESSAGES, L"屏蔽频道内消息");
    CSkinMenu menu;
    if (!SkinnedPopup(popup, menu))
        return;
    // The marks are read from the host at each opening, so the bar keeps no copy of the switches
    // that could go stale.
    if (m_pHost->AreFacesHidden())
        menu.SetItemIcon(1, g_AppResources.hPixbank, kCheckIcon);
    if (m_pHost->AreMessagesBlocked())
        menu.SetItemIcon(2, g_AppResources.hPixbank, kCheckIcon);
    CRect rc;
    m_btnBlock.GetWindowRect(&rc);
    m_pHost->TrackMenu(menu, *this, CPoint(rc.left, rc.bottom));
}

void CChannelChatBarDlg::OnBlockCommand(UINT nID)
{
    if (nID == ID_CHATBAR_BLOCK_FACES) {
        m_pHost->SetFacesHidden(!m_pHost->AreFacesHidden());
        return;
    }
    if (!m_pHost->AreMessagesBlocked()) {
        // Blocking messages first shows faces again. The earlier choice is not remembered, so
        // lifting the block leaves faces shown.
        m_pHost->SetFacesHidden(false);
        m_pHost->SetMessagesBlocked(true);
        return;
    }
    m_pHost->SetMessagesBlocked(false);
}

void CChannelChatBarDlg::OpenAppsMenu()
{
    CMenu popup;
    popup.CreatePopupMenu();
    // With the dice off the pop-up has no entries, but SetRollDiceEnabled then hides the button
    // that opens it.
    if (m_bDiceEnabled)
        popup.AppendMenu(MF_STRING, ID_CHATBAR_APPS_DICE, L"摇骰子");
    CSkinMenu menu;
    if (!SkinnedPopup(popup, menu))
        return;
    CRect rc;
    m_btnApps.GetWindowRect(&rc);
    m_pHost->TrackMenu(menu, *this, CPoint(rc.left, rc.bottom));
}

// -- commands and notices ----------------------------------------------------------------------

BOOL CChannelChatBarDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Buttons and menu choices share this switch, as only the identifier is looked at and not the
    // notification code.
    const UINT nID = LOWORD(wParam);
    CWnd* pParent = GetParent();
    switch (nID) {
    case IDC_CHATBAR_FONT:
        if (pParent)
            pParent->SendMessage(WM_OPEN_FONT_BAR);
        return TRUE;
    case IDC_CHATBAR_FACE:
        if (pParent)
            pParent->SendMessage(WM_OPEN_FACES);
        return TRUE;
    case IDC_CHATBAR_LOCK:
        m_pHost->ToggleScrollLock();
        return TRUE;
    case IDC_CHATBAR_BLOCK:
        OpenBlockMenu();
        return TRUE;
    case IDC_CHATBAR_SPEAK:
        ToggleSpeakMode();
        return TRUE;
    case IDC_CHATBAR_WHISPER:
        if (!pParent) {
            // A missing parent is reported here, while the font and face buttons skip their
            // message silently.
            appAssertReleaseReport("GetParent()", __PRETTY_FUNCTION__, "IM/ChannelChatBarDlg", __LINE__);
            return TRUE;
        }
        pParent->SendMessage(WM_TOGGLE_WHISPER);
        return TRUE;
    case IDC_CHATBAR_APPS:
        OpenAppsMenu();
        return TRUE;
    case IDC_CHATBAR_SPEAK_SET:
        OpenSpeakSettings();
        return TRUE;
    case ID_CHATBAR_BLOCK_FACES:
    case ID_CHATBAR_BLOCK_MESSAGES:
        OnBlockCommand(nID);
        return TRUE;
    case ID_CHATBAR_APPS_DICE:
        // The dice entries need the user's member record; without it the choice is taken but does
        // nothing.
        if (MyMember())
            m_pHost->LaunchRollDice();
        return TRUE;
    case ID_CHATBAR_DICE_RANGE:
        if (MyMember())
            m_pHost->OpenDiceRange();
        return TRUE;
    case ID_CHATBAR_DICE_RIGHTS:
        // A menu choice has an lParam of 0, a control's notification carries its handle; only the
        // menu may open the settings.
        if (lParam == 0)
            OnDiceRights();
        return TRUE;
    case ID_CHATBAR_DICE:
        // Reached from the body of the dice button; its arrow goes through OnNotify to the menu
        // instead.
        m_pHost->ShowBox(L"摇骰子功能暂未开放，操作失败！");
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CChannelChatBarDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    if (pHdr->code == TBN_DROPDOWN && pHdr->idFrom == IDC_CHATBAR_DICE_BAR) {
        OpenDiceMenu();
        *pResult = TBDDRET_DEFAULT;
        return TRUE;
    }
    if (pHdr->code == TTN_NEEDTEXTW) {
        auto* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        // Only tools registered by handle are answered here, as idFrom would otherwise be a plain
        // number and not a window. The rest go to the base class.
        if (pInfo->uFlags & TTF_IDISHWND) {
            // The tip window keeps the pointer after this returns, so ToolText gives only literals
            // or the member buffer m_szTip, not a local one.
            pInfo->lpszText = const_cast<wchar_t*>(ToolText(reinterpret_cast<HWND>(pHdr->idFrom)));
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

const wchar_t* CChannelChatBarDlg::ToolText(HWND hTool)
{
    const struct {
        CWnd* pWnd;
        const wchar_t* pszText;
    } kTexts[] = {{&m_btnFont, L"字体"},      {&m_btnFace, L"表情"},        {&m_btnBlock, L"屏蔽表情或文字"},
                  {&m_diceBar, L"摇骰子"},    {&m_btnApps, L"点击管理所有应用"}, {&m_btnSpeakSet, L"通话方式设置"}};
    // The lock and whisper tips depend on state and are worked out first; the others come from the
    // table. An unknown window gets an empty text.
    if (hTool == m_btnLock.GetSafeHwnd())
        return m_bScreenLocked ? L"放屏" : L"锁屏";
    if (hTool == m_btnWhisper.GetSafeHwnd()) {
        if (!m_pHost->IsChannelWindowOpen())
            return L"";
        if (m_pHost->IsWhisperPanelVisible())
            return L"隐藏频道私聊";
        if (m_pHost->UnreadWhispers() == 0)
            return L"打开频道私聊";
        // The text has ten fixed characters and a number of at most eleven, well inside the 80
        // units, which include the terminator.
        swprintf(m_szTip, 80, L"您有%d条私聊消息未查看", m_pHost->UnreadWhispers());
        return m_szTip;
    }
    for (const auto& t : kTexts)
        if (t.pWnd->GetSafeHwnd() == hTool)
            return t.pszText;
    return L"";
}

// -- timers --------------------------------------------------------------------------------------

bool CChannelChatBarDlg::ArmTimer(UINT_PTR nID, UINT nMs)
{
    // False means that no timer runs, either because there is no window or because the system gave
    // none. Callers store this as their pending or blinking flag.
    return m_hWnd && FreeUIInput().SetTimer(m_hWnd, nID, nMs) != 0;
}

void CChannelChatBarDlg::StopTimer(UINT_PTR nID)
{
    if (m_hWnd)
        FreeUIInput().KillTimer(m_hWnd, nID);
}

void CChannelChatBarDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_SPEAK_HINT) {
        ShowSpeakHint();
        return;
    }
    if (nIDEvent == TIMER_HINT_FOLLOW) {
        FollowSpeakHint();
        return;
    }
    if (nIDEvent == TIMER_WHISPER_BLINK) {
        // Each tick switches between the hover and the normal look, so at 400 ms a full blink
        // takes 800 ms.
        m_bBlinkPhase = !m_bBlinkPhase;
        m_btnWhisper.SetButtonState(m_bBlinkPhase ? CFreeUIButton::STATE_HOVER : CFreeUIButton::STATE_NORMAL);
        return;
    }
    CDialog::OnTimer(nIDEvent);
}
