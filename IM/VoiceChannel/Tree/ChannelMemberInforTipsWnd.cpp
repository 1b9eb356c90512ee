/*
 * Shows the hover card of a channel member in a window that sizes itself to its texts. The setters
 * store values in m_info and update the child controls once the window exists, but they don't
 * resize the card; AdjustLayout has to follow them to measure the names, place the rows and
 * rebuild the background. OnPaint draws the labels and plain values, while the names, level and
 * buttons are child controls lying over the same m_bmpBack. ShowAt brings the card up, and OnTimer
 * hides it when the cursor has left both it and the member tree.
 */
#include "IM/VoiceChannel/Tree/ChannelMemberInforTipsWnd.h"

#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Tree/ChannelTipsRules.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "Voice/VoiceChannel.h"

#include <algorithm>

namespace {
const UINT kAddFriendIcon = 670;
const UINT kMedalPicture = 436;
const int kLabelWidth = 60;
// The rows' left edge of 10 plus kLabelWidth; change it together with either of them, or the links
// no longer start where their labels end.
const int kLinkLeft = 70;

// Measures with the font selected into dc, so the caller has to select the drawing font first.
int TextWidth(CDC& dc, const std::wstring& text)
{
    return text.empty() ? 0 : dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
}
} // namespace

BEGIN_MESSAGE_MAP(CChannelMemberInforTipsWnd, CChannelTipsWndBase)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_TIMER()
ON_BN_CLICKED(IDC_TIPS_NICK_NAME, OnNickNameClicked)
ON_BN_CLICKED(IDC_TIPS_GUILD, OnGuildClicked)
ON_BN_CLICKED(IDC_TIPS_ADD_FRIEND, OnAddFriendClicked)
END_MESSAGE_MAP()

CChannelMemberInforTipsWnd::CChannelMemberInforTipsWnd(IWYNetworkIO* pNet) : CChannelTipsWndBase(IDD, pNet) {}

void CChannelMemberInforTipsWnd::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TIPS_NICK_NAME, m_nick);
    DDX_Control(pDX, IDC_TIPS_GUILD, m_guild);
    DDX_Control(pDX, IDC_TIPS_ADD_FRIEND, m_addFriend);
    DDX_Control(pDX, IDC_TIPS_MEDAL, m_medal);
}

// Builds the controls in dependent steps: the rows are laid out before the links and the level
// control are placed by them, and the tips are added when the controls have windows.
BOOL CChannelMemberInforTipsWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    const HMODULE hProgram = ::GetModuleHandleW(nullptr);
    const UINT parts[3] = {IDB_MEMBER_TIPS_LEFT, IDB_MEMBER_TIPS_MIDDLE, IDB_MEMBER_TIPS_RIGHT};
    for (int i = 0; i < 3; ++i)
        m_bmpParts[i].Attach(AfxLoadScreenBitmap(hProgram, MAKEINTRESOURCEW(parts[i])));
    m_addFriend.SetImageID(hProgram, 0, IDB_TIPS_BUTTON_HOVER, IDB_TIPS_BUTTON_PRESSED, IDB_TIPS_BUTTON_DISABLED, FALSE);
    m_addFriend.SetIcon(g_AppResources.hPixbank, kAddFriendIcon, kAddFriendIcon);
    m_addFriend.MoveWindow(6, 105, 22, 21);
    m_addFriend.RecalcContentPos();
    m_medal.SetImageID(g_AppResources.hPixbank, kMedalPicture, kMedalPicture, kMedalPicture, kMedalPicture, FALSE);
    m_medal.MoveWindow(30, 105, 22, 21);
    m_nick.m_crLink = kLinkColour;
    m_guild.m_crLink = kLinkColour;
    // The guild link is disabled when the member has no guild, and its text then takes the colour
    // of the plain rows.
    m_guild.m_crDisabled = kTextColour;
    SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetOctagonRegion(m_nWidth, m_nHeight);
    LayoutRows();
    // The link fills the row to the right of the label and sits 3 pixels higher than the row: the
    // nickname row at y = 10 gives a link at y = 7. AdjustLayout later narrows it to the text.
    m_nick.MoveWindow(m_rcNick.left + kLabelWidth, m_rcNick.top - 3, m_rcNick.Width() - kLabelWidth, m_rcNick.Height());
    m_guild.MoveWindow(m_rcGuild.left + kLabelWidth, m_rcGuild.top - 3, m_rcGuild.Width() - kLabelWidth,
                       m_rcGuild.Height());
    m_level.Create(this, m_rcLevel, IDC_TIPS_LEVEL);
    // Comes after the level control is created, so that it receives the background as well.
    ComposeBack();
    m_tooltip.Create(this, TTS_ALWAYSTIP);
    m_tooltip.Activate(TRUE);
    m_tooltip.AddTool(&m_nick, L"点击可查看个人资料");
    m_tooltip.AddTool(&m_guild, L"");
    m_tooltip.AddTool(&m_addFriend, L"点击可加为好友");
    m_tooltip.AddTool(&m_medal, L"Beta测试勋章");
    m_tooltip.AddTool(&m_level, L"");
    return TRUE;
}

BOOL CChannelMemberInforTipsWnd::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

// False when no main character exists, so the member then counts as somebody else.
bool CChannelMemberInforTipsWnd::IsMe() const
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe && pMe->m_id == m_info.dwUserID;
}

// Without a relation manager nobody counts as a friend, and SetMemberInfo then leaves the add
// button visible.
bool CChannelMemberInforTipsWnd::IsFriend() const
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations && pRelations->GetFriend(m_info.dwUserID);
}

// The contribution row appears only when the member's guild is the very channel the user is in.
// LayoutRows uses this to reserve the row and OnPaint to draw it, so both must keep asking the
// same question.
bool CChannelMemberInforTipsWnd::ShowsContribution() const
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    return pModel && m_info.qwGuildID && m_info.qwGuildID == pModel->GetChannelID();
}

// Computes the row rectangles and m_nHeight from m_nWidth, but moves no window. Without the
// channel model it returns early and the earlier rectangles and height stay.
void CChannelMemberInforTipsWnd::LayoutRows()
{
    if (!CMainVoiceChannel::GetSingleton())
        return;
    const int w = m_nWidth;
    m_rcNick.SetRect(10, 10, w - 10, 28);
    m_rcAccount.SetRect(10, 28, w - 10, 46);
    m_rcIdentity.SetRect(10, 46, w - 10, 64);
    m_rcGuild.SetRect(10, 64, w - 10, 82);
    // The extra row takes y = 82 to 100 and pushes the level row from 82 down to 100; the card's
    // height grows by kMemberTipsContributionRow.
    if (ShowsContribution()) {
        m_rcContribution.SetRect(10, 82, w - 10, 100);
        m_rcLevel.SetRect(10, 100, w - 10, 116);
        m_nHeight = kMemberTipsBaseHeight + kMemberTipsContributionRow;
    } else {
        m_rcContribution.SetRectEmpty();
        m_rcLevel.SetRect(10, 82, w - 10, 98);
        m_nHeight = kMemberTipsBaseHeight;
    }
}

// Joins the three colorized parts into one bitmap of the card's current size and hands it to the
// controls. It has to run again after each change of m_nWidth or m_nHeight.
void CChannelMemberInforTipsWnd::ComposeBack()
{
    if (!GetSafeHwnd())
        return;
    CBitmap shown[3];
    BITMAP sizes[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Returns before m_bmpBack is touched, so when a part is missing the previous background
        // stays in use.
        if (!m_bmpParts[i].GetSafeHandle())
            return;
        CFreeUIHelper::ColorizeBitmap(shown[i], m_bmpParts[i]);
        ::GetObjectW(shown[i], sizeof(sizes[i]), &sizes[i]);
    }
    CClientDC screen(nullptr);
    m_bmpBack.DeleteObject();
    // Made from the screen DC, because a bitmap compatible with a new memory DC would be
    // monochrome.
    m_bmpBack.CreateCompatibleBitmap(&screen, m_nWidth, m_nHeight);
    CDC target, source;
    target.CreateCompatibleDC(&screen);
    source.CreateCompatibleDC(&screen);
    CBitmap* pOldTarget = target.SelectObject(&m_bmpBack);
    target.SetStretchBltMode(COLORONCOLOR);
    const int nLeft = sizes[0].bmWidth, nRight = sizes[2].bmWidth;
    // The end parts keep their widths and the middle one stretches. With a card 200 wide and ends
    // of 10, the parts start at 0, 10 and 190 and the middle is 180 wide. If the ends alone exceed
    // the card, the middle becomes 0 instead of negative.
    const int xs[3] = {0, nLeft, m_nWidth - nRight};
    const int ws[3] = {nLeft, std::max(0, m_nWidth - nLeft - nRight), nRight};
    for (int i = 0; i < 3; ++i) {
        CBitmap* pOld = source.SelectObject(&shown[i]);
        target.StretchBlt(xs[i], 0, ws[i], m_nHeight, &source, 0, 0, sizes[i].bmWidth, sizes[i].bmHeight, SRCCOPY);
        source.SelectObject(pOld);
    }
    // A bitmap can be selected into only one DC at a time, so it is released here before the
    // controls get it for their own drawing.
    target.SelectObject(pOldTarget);
    for (CFreeUIButton* pButton : {&m_addFriend, &m_medal})
        pButton->SetBackBitmap(m_bmpBack);
    for (CLinkButton* pLink : {&m_nick, &m_guild})
        pLink->SetBackBitmap(m_bmpBack);
    if (m_level.GetSafeHwnd())
        m_level.SetParentBkBitmap(m_bmpBack);
}

// Stores the member even without a window; the controls are only updated when there is one. The
// nickname is cut to 32 characters.
void CChannelMemberInforTipsWnd::SetMemberInfo(uint32_t dwUserID, uint8_t byRole, uint8_t byStaffKind,
                                               const std::wstring& nickName)
{
    m_info.dwUserID = dwUserID;
    m_info.byRole = byRole;
    m_info.byStaffKind = byStaffKind;
    m_info.strNickName = nickName.substr(0, 32);
    if (!GetSafeHwnd())
        return;
    m_nick.SetWindowText(m_info.strNickName.c_str());
    m_nick.m_crLink = MemberNickNameColour(byStaffKind);
    m_nick.Invalidate();
    // The add button is hidden for the user and for friends. PlaceMedal must come after this,
    // since the medal's place depends on whether the button shows.
    m_addFriend.ShowWindow(IsMe() || IsFriend() ? SW_HIDE : SW_SHOW);
    PlaceMedal();
}

void CChannelMemberInforTipsWnd::SetMemberLevel(uint16_t wLevel)
{
    // The stored level is capped to fit a byte, so 300 is kept as 255, while the level control and
    // its tip receive the full 300.
    m_info.byLevel = static_cast<uint8_t>(std::min<uint16_t>(wLevel, 255));
    if (!GetSafeHwnd())
        return;
    m_level.SetParentBkBitmap(m_bmpBack);
    m_level.SetLevel(wLevel);
    m_tooltip.UpdateTipText((L"等级 " + std::to_wstring(wLevel)).c_str(), &m_level);
}

void CChannelMemberInforTipsWnd::SetMedalVisible(bool bShow)
{
    m_info.dwMedal = bShow ? 1 : 0;
    PlaceMedal();
}

// Puts the medal beside the add button, or in the button's own place when that is hidden.
void CChannelMemberInforTipsWnd::PlaceMedal()
{
    if (!GetSafeHwnd())
        return;
    if (!m_info.dwMedal) {
        m_medal.ShowWindow(SW_HIDE);
        return;
    }
    CRect rcFriend;
    m_addFriend.GetWindowRect(&rcFriend);
    ScreenToClient(&rcFriend);
    // Tests the style bit and not IsWindowVisible, which would be false for the button as long as
    // the card itself is hidden. With the button at x = 6 the medal goes to 31, or to 6 when the
    // button is hidden.
    const int x = rcFriend.left + ((m_addFriend.GetStyle() & WS_VISIBLE) ? 25 : 0);
    m_medal.SetWindowPos(nullptr, x, rcFriend.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_medal.ShowWindow(SW_SHOW);
}

void CChannelMemberInforTipsWnd::SetGuildInfo(uint64_t qwGuildID, const std::wstring& name, uint32_t dwContribution)
{
    m_info.qwGuildID = qwGuildID;
    // An empty name leaves the stored one as it was; others are cut to 40 characters.
    if (!name.empty())
        m_info.strGuildName = name.substr(0, 40);
    if (GetSafeHwnd()) {
        if (qwGuildID) {
            m_info.dwContribution = dwContribution;
            m_guild.SetWindowText(m_info.strGuildName.c_str());
            m_guild.EnableWindow(TRUE);
            // With at most 40 characters of name and 10 of hint, the text stays under the limit of
            // 79.
            m_tooltip.UpdateTipText((m_info.strGuildName + L"，点击可查看详细资料").substr(0, 79).c_str(), &m_guild);
        } else {
            m_guild.SetWindowText(L"无");
            m_guild.EnableWindow(FALSE);
            m_tooltip.UpdateTipText(L"", &m_guild);
        }
    }
    // The guild decides whether the contribution row exists, so the rows and m_nHeight are
    // recomputed here. The window and its background keep the old size until AdjustLayout runs.
    LayoutRows();
}

// Fits the card to its texts. The order matters: the width feeds LayoutRows, which sets the
// height, and the window, region and background need both.
void CChannelMemberInforTipsWnd::AdjustLayout()
{
    if (!GetSafeHwnd())
        return;
    CClientDC dc(nullptr);
    // Selects the font OnPaint uses, as widths measured in another font would not match the drawn
    // text.
    CFont* pOld = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    const int nNick = TextWidth(dc, m_info.strNickName);
    const int nChar = TextWidth(dc, L"你");
    const std::wstring guild = m_info.qwGuildID ? m_info.strGuildName : std::wstring(L"无");
    int nGuild = TextWidth(dc, guild);
    if (pOld)
        dc.SelectObject(pOld);
    // Names are limited to the width of 16 wide characters: if one measures 12 pixels, a link is
    // at most 192 wide.
    const int nCap = 16 * nChar;
    nGuild = std::min(nGuild, nCap);
    m_nWidth = MemberTipsWidth(nNick, nGuild, nChar);
    LayoutRows();
    SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetOctagonRegion(m_nWidth, m_nHeight);
    ComposeBack();
    // The links are only as wide as their capped text, so the empty space behind a name is not
    // clickable.
    m_nick.MoveToRect(nullptr, kLinkLeft, m_rcNick.top - 3, std::min(nNick, nCap), m_rcNick.Height());
    m_guild.MoveToRect(nullptr, kLinkLeft, m_rcGuild.top - 3, nGuild, m_rcGuild.Height());
    m_level.SetWindowPos(nullptr, m_rcLevel.left, m_rcLevel.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Moves both buttons to the bottom edge of the new height and keeps their x, which for the
    // medal was chosen by PlaceMedal.
    for (CFreeUIButton* pButton : {&m_addFriend, &m_medal}) {
        CRect rc;
        pButton->GetWindowRect(&rc);
        ScreenToClient(&rc);
        pButton->SetWindowPos(nullptr, rc.left, m_nHeight - 25, rc.Width(), 25, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Invalidate(FALSE);
}

// Taking the foreground is left to the caller; without bForeground this method makes no such call
// itself.
void CChannelMemberInforTipsWnd::ShowAt(POINT pt, bool bForeground)
{
    ShowTipsAt(pt, kHideCheckMs);
    if (bForeground && GetSafeHwnd())
        SetForegroundWindow();
}

// OnPaint covers the whole card with m_bmpBack, so erasing before it would only add flicker.
BOOL CChannelMemberInforTipsWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CChannelMemberInforTipsWnd::OnPaint()
{
    CPaintDC dc(this);
    if (m_bmpBack.GetSafeHandle()) {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* pOld = mem.SelectObject(&m_bmpBack);
        dc.BitBlt(0, 0, m_nWidth, m_nHeight, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(pOld);
    }
    CFont* pOldFont = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kTextColour);
    const UINT nFormat = DT_SINGLELINE | DT_LEFT | DT_VCENTER;
    // Cuts a row down to its label part, because the rest of the nickname and guild rows is
    // covered by their link controls.
    const auto label = [&](const CRect& row) { return CRect(row.left, row.top, row.left + kLabelWidth, row.bottom); };
    dc.DrawText(L"频道昵称: ", -1, label(m_rcNick), nFormat);
    dc.DrawText((L"Vorna账号: " + std::to_wstring(m_info.dwUserID)).c_str(), -1, m_rcAccount, nFormat);
    dc.DrawText((L"当前身份: " + MemberIdentityText(m_info.byRole, m_info.byStaffKind)).c_str(), -1, m_rcIdentity, nFormat);
    dc.DrawText(L"常驻公会: ", -1, label(m_rcGuild), nFormat);
    // Uses the rectangle LayoutRows set; if that was left empty, nothing of this text becomes
    // visible.
    if (ShowsContribution())
        dc.DrawText((L"公会贡献: " + std::to_wstring(m_info.dwContribution)).c_str(), -1, m_rcContribution, nFormat);
    if (pOldFont)
        dc.SelectObject(pOldFont);
}

void CChannelMemberInforTipsWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_HIDE)
        return CDialog::OnTimer(nIDEvent);
    const IChannelWindowControls* pWindow = ChannelWindowControls();
    // Without the channel window the card goes at once, even with the cursor on it.
    if (!pWindow) {
        HideTips();
        return;
    }
    POINT pt = {};
    FreeUIInput().GetCursorPos(&pt);
    // The member tree counts as part of the card's area, so moving between the two doesn't close
    // it.
    if (!ContainsCursor() && !pWindow->IsPointInMemberTree(pt))
        HideTips();
}

void CChannelMemberInforTipsWnd::OnNickNameClicked()
{
    if (!m_info.dwUserID)
        return;
    // The user's own name opens the settings page with the base information; another member's
    // opens the info window. The card is hidden afterwards, even if there is no info window
    // manager to ask.
    if (IsMe())
        GetSettingWindowManager().ShowSettingPage(ISettingWindowManager::PAGE_BASE_INFO, true);
    else if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
        pInfo->PopSeeInforDlgByID(m_info.dwUserID, 1);
    HideTips();
}

void CChannelMemberInforTipsWnd::OnGuildClicked()
{
    if (!m_info.qwGuildID)
        return;
    const stChannelIDCmd ask(protocol::VOICE_NORMAL_CMD, protocol::VOICE_NORMAL_PARA_CHANNEL_INFO, m_info.qwGuildID);
    Send(&ask, sizeof(ask));
    HideTips();
}

// Sends a friend request for the member; unlike the two links, it leaves the card up.
void CChannelMemberInforTipsWnd::OnAddFriendClicked()
{
    if (!m_info.dwUserID)
        return;
    // The button's visibility was decided in SetMemberInfo and the relation may have changed
    // since, so both cases are tested again at the click.
    if (IsMe()) {
        SysMsgBox(L"不能添加自己为好友。", this, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    if (IsFriend()) {
        SysMsgBox(L"对方已是您的好友。", this, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    stAddRequestRelationUserCmd request;
    request.dwUserID = m_info.dwUserID;
    Send(&request, sizeof(request));
}
