/*
 * Fills, paints and times the hover card of a channel. SetChannelInfo stores the record, asks the
 * server for the extra values and refreshes the controls; UpdateChannelExtrInfo later turns those
 * values into row texts, and OnPaint draws the rows from the members. The controls and OnPaint
 * share m_bmpShown, the colorized copy of the background, so ComposeBack has to run before they
 * can show it. ShowTips records which area the card belongs to, and OnTimer uses that mode to
 * decide when to hide it.
 */
#include "IM/VoiceChannel/Tree/ChannelInforTipsWnd.h"

#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Panel/VoiceChannelPanelDlg.h"
#include "IM/VoiceChannel/Tree/ChannelTipsRules.h"
#include "IMLib/DataList/DataList.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const UINT kEnterIcon = 468;
const UINT kCollectIcon = 667;
// Three pixels below the rank row, which ends at y = 117.
const int kButtonTop = 120;

HBITMAP CopyBitmap(HBITMAP hBitmap)
{
    return static_cast<HBITMAP>(::CopyImage(hBitmap, IMAGE_BITMAP, 0, 0, 0));
}
} // namespace

BEGIN_MESSAGE_MAP(CChannelInforTipsWnd, CChannelTipsWndBase)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_TIMER()
ON_BN_CLICKED(IDC_TIPS_CHANNEL_NAME, OnNameClicked)
ON_BN_CLICKED(IDC_TIPS_ENTER, OnEnterClicked)
ON_BN_CLICKED(IDC_TIPS_CHANNEL_ICON, OnEnterClicked)
ON_BN_CLICKED(IDC_TIPS_COLLECT, OnCollectClicked)
END_MESSAGE_MAP()

CChannelInforTipsWnd::CChannelInforTipsWnd(IWYNetworkIO* pNet) : CChannelTipsWndBase(IDD, pNet) {}

// The icon button has no entry here because OnInitDialog creates it in code instead of taking it
// from the template.
void CChannelInforTipsWnd::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TIPS_CHANNEL_NAME, m_name);
    DDX_Control(pDX, IDC_TIPS_ENTER, m_enter);
    DDX_Control(pDX, IDC_TIPS_COLLECT, m_collect);
}

// Gives a card button its state pictures, icon and place. The buttons are 22 wide, so x = 6 for
// enter and x = 29 for collect leave a one pixel gap. RecalcContentPos comes last, when both the
// icon and the size are set.
void CChannelInforTipsWnd::PrepareButton(CFreeUIButton& button, UINT nIcon, int x)
{
    button.SetImageID(::GetModuleHandleW(nullptr), 0, IDB_TIPS_BUTTON_HOVER, IDB_TIPS_BUTTON_PRESSED,
                      IDB_TIPS_BUTTON_DISABLED, FALSE);
    button.SetIcon(g_AppResources.hPixbank, nIcon, nIcon);
    button.MoveWindow(x, kButtonTop, 22, 21);
    button.RecalcContentPos();
}

BOOL CChannelInforTipsWnd::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the template's controls; they have no
    // window to move or skin before it.
    CDialog::OnInitDialog();
    m_bmpBack.Attach(AfxLoadScreenBitmap(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_CHANNEL_TIPS_BACK)));
    // These sizes stand when the background bitmap can't be loaded; otherwise GetObject replaces
    // them and the card takes the bitmap's size.
    BITMAP bm = {250, 148};
    if (m_bmpBack.GetSafeHandle())
        ::GetObjectW(m_bmpBack, sizeof(bm), &bm);
    SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const int w = bm.bmWidth;
    m_icon.CreateFromImage(this, IDC_TIPS_CHANNEL_ICON, g_AppResources.hCameo, 2001, 23, 26, TRUE);
    m_name.m_crLink = kLinkColour;
    // The link starts at 90 and leaves 20 on the right: with w = 250 it is 140 wide and ends at
    // 230. SetChannelInfo uses the same w - 110 as its limit.
    m_name.MoveWindow(90, 13, w - 110, 20);
    m_rcID.SetRect(92, 34, w - 20, 54);
    m_rcType.SetRect(92, 55, w - 20, 75);
    m_rcGame.SetRect(92, 76, w - 20, 96);
    m_rcRank.SetRect(92, 97, w - 20, 117);
    m_rcLine.SetRect(22, 94, 67, 114);
    SetOctagonRegion(w, bm.bmHeight);
    PrepareButton(m_enter, kEnterIcon, 6);
    PrepareButton(m_collect, kCollectIcon, 29);
    // Runs after the buttons exist, since it skips a control without a window.
    ComposeBack();
    m_tooltip.Create(this, TTS_ALWAYSTIP);
    m_tooltip.Activate(TRUE);
    m_tooltip.AddTool(&m_icon, L"点击可进入频道");
    m_tooltip.AddTool(&m_enter, L"点击可进入频道");
    m_tooltip.AddTool(&m_collect, L"点击可收藏频道");
    // Empty for now; SetChannelInfo puts the channel's name into this tip.
    m_tooltip.AddTool(&m_name, L"");
    return TRUE;
}

// Colorizes a fresh copy of m_bmpBack, which itself stays unchanged, so repeated calls don't add
// one colouring on top of another. The controls are given the new bitmap each time because the
// previous one has been deleted.
void CChannelInforTipsWnd::ComposeBack()
{
    if (!m_bmpBack.GetSafeHandle())
        return;
    m_bmpShown.DeleteObject();
    CFreeUIHelper::ColorizeBitmap(m_bmpShown, m_bmpBack);
    for (CFreeUIButton* pButton : {&m_icon, &m_enter, &m_collect})
        if (pButton->GetSafeHwnd())
            pButton->SetBackBitmap(m_bmpShown);
    if (m_name.GetSafeHwnd())
        m_name.SetBackBitmap(m_bmpShown);
}

// The tooltip control sees mouse messages only when they are relayed, and messages can arrive
// before OnInitDialog has created it.
BOOL CChannelInforTipsWnd::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

void CChannelInforTipsWnd::SetChannelInfo(const VoiceChannelInfo& info)
{
    m_info = info;
    // The request goes out before the window test, so the extra values are asked for even when
    // there is no window yet.
    const stChannelIDCmd ask(protocol::VOICE_CMD, protocol::VOICE_PARA_EXTRA_INFO_ASK, info.qwChannelID);
    Send(&ask, sizeof(ask));
    if (!GetSafeHwnd())
        return;
    // Colorizes again for each channel shown, so the card picks up the colours in force now.
    ComposeBack();
    ShowIcon();
    const std::wstring name = appFieldToWide(info.szName, sizeof(info.szName));
    m_name.SetWindowText(name.c_str());
    CRect rc;
    GetClientRect(&rc);
    m_name.SizeToText(rc.Width() - 110);
    // The tip is cut to 79 characters. The hint after the name takes 10, so a name longer than 69
    // costs the end of the hint first.
    m_tooltip.UpdateTipText((name + L"，点击可查看详细资料").substr(0, 79).c_str(), &m_name);
    Invalidate(FALSE);
}

// Loads the channel's picture through the head image manager, or straight from the resource module
// when there is no manager. If neither gives a bitmap, the button keeps the picture it had.
void CChannelInforTipsWnd::ShowIcon()
{
    CBitmap icon;
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
        pHeads->LoadChannelHeadBitmap(&m_info, &icon);
    else if (g_AppResources.hCameo)
        icon.Attach(::LoadImageW(g_AppResources.hCameo,
                                 MAKEINTRESOURCEW(CHeadImageManager::ChannelHeadResourceID(m_info.dwIconNumber)), IMAGE_BITMAP,
                                 0, 0, 0));
    if (!icon.GetSafeHandle())
        return;
    // The button takes one bitmap per state; all four are copies of the same picture, so the icon
    // looks alike in each state.
    CBitmap states[4];
    for (CBitmap& state : states)
        state.Attach(CopyBitmap(icon));
    m_icon.SetImage(states[0], states[1], states[2], states[3], FALSE);
    m_icon.Invalidate();
}

// Only the left top corner of rc is used. The mode is stored first because OnTimer reads it once
// the card is up.
void CChannelInforTipsWnd::ShowTips(const RECT& rc, int nMode)
{
    m_nMode = nMode;
    ShowTipsAt(POINT{rc.left, rc.top}, kHideCheckMs);
}

void CChannelInforTipsWnd::UpdateChannelExtrInfo(uint8_t byType, uint8_t byLine, uint32_t dwMainGame, uint32_t dwRank)
{
    stClassifyList& games = GetChannelGameList();
    // The game list is loaded on first use and shared through the reference. After a failed load
    // the flag stays false, so the next call tries again.
    if (!games.loaded && LoadChannelGameList())
        games.loaded = true;
    if (const char* pszType = GetChannelGameTypeName(games.items, byType)) {
        m_strType = appFieldToWide(pszType, strlen(pszType));
        const char* pszGame = GetFlockClassifyChildName(games.items, byType, dwMainGame);
        // A game number unknown within its type falls back to that type's default game. If that
        // has no name either, the failure is reported and the old text stays.
        if (!pszGame)
            pszGame = GetFlockClassifyChildName(games.items, byType, GetChannelGameTypeDefault(games.items, byType));
        if (pszGame)
            m_strMainGame = appFieldToWide(pszGame, strlen(pszGame));
        else
            appAssertReleaseReport("pszGame", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    } else {
        // An unknown type gets a fixed pair of texts, whatever dwMainGame holds.
        m_strType = L"网游";
        m_strMainGame = L"其他游戏";
    }
    m_byLine = byLine;
    m_dwRank = dwRank;
    RepaintRows();
}

// Repaints just the rows that depend on the extra values. Without a window nothing is lost, as
// OnPaint reads the members when it first draws.
void CChannelInforTipsWnd::RepaintRows()
{
    if (!GetSafeHwnd())
        return;
    for (const CRect* pRect : {&m_rcType, &m_rcLine, &m_rcGame, &m_rcRank})
        InvalidateRect(pRect, TRUE);
}

// Reports the background as erased, since OnPaint covers it with the bitmap; erasing first would
// flicker.
BOOL CChannelInforTipsWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CChannelInforTipsWnd::OnPaint()
{
    CPaintDC dc(this);
    // The texts are drawn transparently, so this copy is also what removes the old text on a
    // repaint.
    if (m_bmpShown.GetSafeHandle()) {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* pOld = mem.SelectObject(&m_bmpShown);
        BITMAP bm = {};
        ::GetObjectW(m_bmpShown, sizeof(bm), &bm);
        dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(pOld);
    }
    CFont* pOldFont = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kTextColour);
    const UINT nFormat = DT_SINGLELINE | DT_LEFT | DT_VCENTER;
    const std::wstring id = L"频道ID: " + std::to_wstring(m_info.qwChannelID);
    dc.DrawText(id.c_str(), -1, m_rcID, nFormat);
    dc.DrawText((L"频道类型:" + m_strType).c_str(), -1, m_rcType, nFormat);
    dc.DrawText((L"频道主打:" + m_strMainGame).c_str(), -1, m_rcGame, nFormat);
    dc.DrawText(ChannelRankText(m_dwRank).c_str(), -1, m_rcRank, nFormat);
    dc.SetTextColor(kLinkColour);
    dc.DrawText(ChannelLineText(m_byLine).c_str(), -1, m_rcLine, nFormat);
    // The bitmap is loaded for this paint only and belongs to this block: it must be selected out
    // of the DC before it can be deleted.
    if (HBITMAP hMark = AfxLoadScreenBitmap(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ChannelLineBitmap(m_byLine)))) {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        HGDIOBJ hOld = ::SelectObject(mem.GetSafeHdc(), hMark);
        // The mark sits at the right end of the line row: with m_rcLine at 22, 94, 67, 114 it
        // covers 12 by 12 pixels from 55, 93.
        dc.BitBlt(m_rcLine.right - 12, m_rcLine.top - 1, 12, 12, &mem, 0, 0, SRCCOPY);
        ::SelectObject(mem.GetSafeHdc(), hOld);
        ::DeleteObject(hMark);
    }
    if (pOldFont)
        dc.SelectObject(pOldFont);
}

void CChannelInforTipsWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_HIDE)
        return CDialog::OnTimer(nIDEvent);
    // While the cursor is on the card it stays up in either mode, so the user can reach its
    // buttons.
    if (ContainsCursor())
        return;
    POINT pt = {};
    FreeUIInput().GetCursorPos(&pt);
    if (m_nMode == MODE_CHANNEL_WINDOW) {
        const IChannelWindowControls* pWindow = ChannelWindowControls();
        // A channel window that has gone counts as the cursor having left, so the card goes too.
        if (!pWindow || !pWindow->IsPointInChannelHead(pt))
            HideTips();
        return;
    }
    // From the panel's trees: without the panel the card stays up.
    CVoiceChannelPanelDlg* pPanel = CVoiceChannelPanelDlg::GetSingleton();
    if (pPanel && !pPanel->IsPointInActiveTree(pt))
        HideTips();
}

void CChannelInforTipsWnd::OnNameClicked()
{
    // A zero id means no channel has been set, and then no request is sent.
    if (!m_info.qwChannelID)
        return;
    const stChannelIDCmd ask(protocol::VOICE_NORMAL_CMD, protocol::VOICE_NORMAL_PARA_CHANNEL_INFO, m_info.qwChannelID);
    Send(&ask, sizeof(ask));
}

// Serves both the enter button and the channel icon, as the message map sends both here.
void CChannelInforTipsWnd::OnEnterClicked()
{
    if (m_info.qwChannelID)
        EnterVoiceChannel(m_info.qwChannelID, 0);
}

void CChannelInforTipsWnd::OnCollectClicked()
{
    if (!m_info.qwChannelID)
        return;
    stChannelItemInfo item;
    item.qwChannelID = m_info.qwChannelID;
    // Copies all but the last byte of szName, which keeps the value stChannelItemInfo was
    // constructed with.
    memcpy(item.szName, m_info.szName, sizeof(item.szName) - 1);
    item.dwHeadNumber = m_info.dwIconNumber;
    item.byHeadKind = m_info.byIconKind;
    CollectVoiceChannel(item, m_pNet);
}
