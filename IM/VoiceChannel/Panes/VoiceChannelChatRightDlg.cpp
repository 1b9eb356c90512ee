#include "IM/VoiceChannel/Panes/VoiceChannelChatRightDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/windowlessre/FreeRichEditMessages.h"
#include "IM/ChatBase/ChatIds.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"

#include <algorithm>
#include <cwchar>
#include <utility>

BEGIN_MESSAGE_MAP(CVoiceChannelChatRightDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(CChannelChatBarDlg::WM_TOGGLE_WHISPER, OnToggleWhisper)
    ON_MESSAGE(CChannelChatBarDlg::WM_OPEN_FONT_BAR, OnToggleFontBar)
    ON_MESSAGE(CChannelChatBarDlg::WM_OPEN_FACES, OnShowFaces)
    ON_MESSAGE(WM_FREEUI_RE_CHAR, OnViewChar)
    ON_MESSAGE(WM_FREEUI_RE_IMECOMPOSITION, OnViewImeChar)
    ON_NOTIFY_RANGE(SPN_SIZED, RightPane::kChatBarSplitter, RightPane::kChatBarSplitter, OnSplitterMoved)
    ON_NOTIFY_RANGE(SPN_SIZED, RightPane::kWhisperSplitter, RightPane::kWhisperSplitter, OnSplitterMoved)
    ON_NOTIFY_RANGE(SPN_SIZED, RightPane::kAnnouncementSplitter, RightPane::kAnnouncementSplitter, OnSplitterMoved)
END_MESSAGE_MAP()

namespace {
const UINT kCtrlV = 22;
} // namespace

CVoiceChannelChatRightDlg::CVoiceChannelChatRightDlg(MemberLinkAction onMemberLink, MemberLinkAction onMemberMenu)
    : CDialog(IDD), m_onMemberLink(std::move(onMemberLink)), m_onMemberMenu(std::move(onMemberMenu))
{
}

BOOL CVoiceChannelChatRightDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CreateSplitters();
    m_chatBar.Create(this);
    m_chatBar.ShowWindow(SW_SHOW);
    const DWORD kStyle = WS_CHILD | WS_VISIBLE;
    m_input.Create(L"FreeRichEdit", L"", kStyle | WS_TABSTOP, CRect(0, 0, 0, 0), this, IDC_CHANNEL_INPUT);
    m_view.Create(L"FreeRichEdit", L"", kStyle, CRect(0, 0, 0, 0), this, IDC_CHANNEL_MESSAGE_VIEW);
    m_input.Init(m_hWnd);
    m_view.Init(m_hWnd);
    m_view.SetBackgroundColor(FALSE, kEditBack);
    m_view.SetReadOnly(TRUE);
    m_input.LimitText(kInputLimit);
    m_input.SetBackgroundColor(FALSE, kEditBack);
    m_meter.Create(this, CRect(0, 0, 0, kMeterHeight), kMeterID);
    m_meter.UpdateShownBack();
    m_whisper.Create(CSecretChatContentsDlg::IDD, this);
    m_whisper.MoveWindow(0, 0, 0, 0);
    // The input starts in the user's chat font, which its texts' header
    // carries to the readers.
    CFontBarDlg(&m_input).ApplyFontSetting();
    m_comment.Create(CChannelCommentDlg::IDD, this);
    m_comment.ShowWindow(SW_SHOW);
    // The splitters lie over the edges of their neighbours.
    for (CSplitterControl* pSplitter : {&m_splitChatBar, &m_splitWhisper, &m_splitAnnouncement})
        ::SetWindowPos(pSplitter->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    LayOutNow();
    return TRUE;
}

void CVoiceChannelChatRightDlg::CreateSplitters()
{
    for (CSplitterControl* pSplitter : {&m_splitChatBar, &m_splitWhisper, &m_splitAnnouncement})
        pSplitter->m_crColor = kSplitterColour;
    // Wider than high: each one moves up and down.
    m_splitChatBar.Create(CRect(0, 0, 10, 1), this, RightPane::kChatBarSplitter);
    m_splitWhisper.Create(CRect(0, 0, 10, 1), this, RightPane::kWhisperSplitter);
    m_splitWhisper.ShowWindow(SW_HIDE);
    m_splitAnnouncement.Create(CRect(0, 0, 10, 1), this, RightPane::kAnnouncementSplitter);
}

CSplitterControl& CVoiceChannelChatRightDlg::Splitter(UINT nID)
{
    if (nID == RightPane::kWhisperSplitter)
        return m_splitWhisper;
    return nID == RightPane::kAnnouncementSplitter ? m_splitAnnouncement : m_splitChatBar;
}

CSize CVoiceChannelChatRightDlg::ClientSize() const
{
    CRect rc;
    GetClientRect(&rc);
    return rc.Size();
}

void CVoiceChannelChatRightDlg::LayOut(int cx, int cy)
{
    if (!m_view.GetSafeHwnd() || cx <= 0 || cy <= 0)
        return;
    if (m_bFirstLayout) {
        m_bFirstLayout = false;
        CRect rcBar;
        m_chatBar.GetWindowRect(&rcBar);
        m_state.nChatBar = rcBar.Height();
        m_state.nMeter = kMeterHeight;
        m_state.nInput = RightPane::kMinInput;
        m_state.bWhisperShown = m_whisper.IsPanelVisible();
        m_state.nWhisper = CSecretChatContentsDlg::kDefaultHeight;
        m_state.nAnnouncement = m_comment.GetPaneHeight();
        m_state.bAnnouncementExpanded = m_comment.m_bShown;
    }
    const stRightPaneLayout l = CalcRightPaneLayout(m_state, cx, cy);
    m_state = l.state;
    m_comment.MoveWindow(l.announcement);
    m_view.MoveWindow(l.view);
    if (m_state.bWhisperShown)
        m_whisper.MoveWindow(l.whisper);
    if (m_pFontBar && m_pFontBar->GetSafeHwnd()) {
        m_pFontBar->ShowWindow(m_state.bFontBarShown ? SW_SHOWNA : SW_HIDE);
        if (m_state.bFontBarShown)
            m_pFontBar->MoveWindow(l.fontBar);
    }
    m_chatBar.MoveWindow(l.chatBar);
    m_input.MoveWindow(l.input);
    m_meter.MoveWindow(l.meter);
    const struct {
        CSplitterControl& splitter;
        const CRect& rc;
        bool bShown;
    } kSplitters[] = {{m_splitChatBar, l.chatBarSplitter, true},
                      {m_splitWhisper, l.whisperSplitter, m_state.bWhisperShown},
                      {m_splitAnnouncement, l.announcementSplitter, m_state.bAnnouncementExpanded}};
    for (const auto& s : kSplitters) {
        s.splitter.m_nMin = RightPane::kSplitterMargin;
        s.splitter.m_nMax = std::max(RightPane::kSplitterMargin, cy - RightPane::kSplitterMargin);
        s.splitter.ShowWindow(s.bShown ? SW_SHOWNA : SW_HIDE);
        if (s.bShown)
            s.splitter.MoveWindow(s.rc);
    }
}

void CVoiceChannelChatRightDlg::Apply(const stRightPaneState& state)
{
    m_state = state;
    LayOutNow();
    Invalidate();
}

stChannelCommentHooks CVoiceChannelChatRightDlg::CommentHooks()
{
    stChannelCommentHooks hooks;
    hooks.onShown = [this](bool bShown) { ShowAnnouncementSplitter(bShown); };
    return hooks;
}

void CVoiceChannelChatRightDlg::ShowAnnouncementSplitter(bool bShow)
{
    if (m_bFirstLayout || !m_comment.GetSafeHwnd())
        return;
    m_state.bAnnouncementExpanded = bShow;
    m_state.nAnnouncement = m_comment.GetPaneHeight();
    Apply(m_state);
}

void CVoiceChannelChatRightDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    LayOut(cx, cy);
}

void CVoiceChannelChatRightDlg::OnSplitterMoved(UINT nID, NMHDR* pNotify, LRESULT* pResult)
{
    *pResult = 0;
    const CSize size = ClientSize();
    const int nDelta = reinterpret_cast<stSplitterNotify*>(pNotify)->nDelta;
    Apply(DragRightPaneSplitter(m_state, size.cx, size.cy, nID, nDelta));
}

void CVoiceChannelChatRightDlg::OnWhisperLayout()
{
    const CSize size = ClientSize();
    if (!m_bFirstLayout && m_whisper.IsPanelVisible() != m_state.bWhisperShown)
        m_state = ShowRightPaneWhisper(m_state, size.cx, size.cy, m_whisper.IsPanelVisible());
    Apply(m_state);
}

LRESULT CVoiceChannelChatRightDlg::OnToggleWhisper(WPARAM, LPARAM)
{
    if (!m_whisper.GetSafeHwnd())
        return 0;
    if (m_whisper.IsPanelVisible())
        m_whisper.HidePanel();
    else
        m_whisper.ShowPanel();
    m_chatBar.StopWhisperBlink();
    m_chatBar.UpdateWhisperButton();
    return 0;
}

void CVoiceChannelChatRightDlg::OpenWhisperWith(uint32_t dwUserID)
{
    m_whisper.ShowSecretDialg(dwUserID);
    m_chatBar.StopWhisperBlink();
    m_chatBar.UpdateWhisperButton();
}

void CVoiceChannelChatRightDlg::NotifyWhisperLine()
{
    if (m_whisper.IsPanelVisible())
        return;
    m_whisper.CountUnseenLine();
    if (m_whisper.UnseenLines() > 0)
        m_chatBar.StartWhisperBlink();
}

LRESULT CVoiceChannelChatRightDlg::OnToggleFontBar(WPARAM, LPARAM)
{
    if (!m_pFontBar) {
        m_pFontBar = std::make_unique<CFontBarDlg>(&m_input);
        if (!m_pFontBar->Create(IDD_FONT_BAR, this)) {
            m_pFontBar.reset();
            return 0;
        }
        m_pFontBar->LoadSkin(g_AppResources.hVeneer);
    }
    const CSize size = ClientSize();
    Apply(ToggleRightPaneFontBar(m_state, size.cx, size.cy));
    return 0;
}

// The picker stands on the pane's bottom edge, centred a little right of
// its left edge, never off the screen's left.
LRESULT CVoiceChannelChatRightDlg::OnShowFaces(WPARAM, LPARAM)
{
    if (!m_pFacePicker) {
        m_pFacePicker = std::make_unique<CShowFaceDlg>(static_cast<IFacePickerTarget*>(&m_input), nullptr);
        if (!m_pFacePicker->Create(CShowFaceDlg::IDD, nullptr)) {
            m_pFacePicker.reset();
            return 0;
        }
    }
    CRect rcPane, rcPicker;
    GetWindowRect(&rcPane);
    m_pFacePicker->GetWindowRect(&rcPicker);
    const int x = std::max<int>(0, rcPane.left + kFacePickerCentre - rcPicker.Width() / 2);
    m_pFacePicker->SetWindowPos(nullptr, x, rcPane.bottom - rcPicker.Height(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pFacePicker->ShowWindow(SW_SHOW);
    return 0;
}

LRESULT CVoiceChannelChatRightDlg::OnViewChar(WPARAM wParam, LPARAM lParam)
{
    m_input.SetFocus();
    if (wParam == kCtrlV)
        m_input.SendMessage(WM_PASTE);
    else
        m_input.SendMessage(WM_CHAR, wParam, lParam);
    return 0;
}

LRESULT CVoiceChannelChatRightDlg::OnViewImeChar(WPARAM wParam, LPARAM lParam)
{
    m_input.SetFocus();
    m_input.SendMessage(WM_IME_CHAR, wParam, lParam);
    return 0;
}

void CVoiceChannelChatRightDlg::SetMeterShown(bool bShown)
{
    if (!m_meter.GetSafeHwnd() || m_meter.AreSegmentsShown() == bShown)
        return;
    m_meter.ShowSegments(bShown);
    m_meter.Invalidate();
}

void CVoiceChannelChatRightDlg::SetMeterLevel(uint8_t bySpeakingLevel)
{
    const uint8_t byLevel = CSpeakVolumeCtrl::LevelOf(bySpeakingLevel);
    if (!m_meter.GetSafeHwnd() || m_meter.GetLevel() == byLevel)
        return;
    m_meter.SetLevel(byLevel);
    m_meter.Invalidate();
}

void CVoiceChannelChatRightDlg::OnSetFocus(CWnd*)
{
    if (m_input.GetSafeHwnd())
        m_input.SetFocus();
}

// White under the children: the splitters draw their own colour.
BOOL CVoiceChannelChatRightDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, m_crBack);
    return TRUE;
}

void CVoiceChannelChatRightDlg::TakeScheme(const CColourChange& change)
{
    if (m_pFacePicker && m_pFacePicker->GetSafeHwnd())
        change.To(*m_pFacePicker);
    if (m_pFontBar && m_pFontBar->GetSafeHwnd())
        change.To(*m_pFontBar);
    for (CFreeUIDialog* pDlg : {static_cast<CFreeUIDialog*>(&m_comment), static_cast<CFreeUIDialog*>(&m_whisper)}) {
        if (pDlg->GetSafeHwnd())
            pDlg->TakeScheme(change);
    }
    if (m_chatBar.GetSafeHwnd())
        change.To(m_chatBar);
    for (CFreeRichEdit* pEdit : {static_cast<CFreeRichEdit*>(&m_view), static_cast<CFreeRichEdit*>(&m_input)}) {
        if (pEdit->GetSafeHwnd())
            change.To(*pEdit);
    }
    RecolourOwnParts();
}

// The meter's colours and the back under the children follow the skin.
void CVoiceChannelChatRightDlg::RecolourOwnParts()
{
    m_crBack = CFreeUIHelper::ColorizeColor(kPaneBack);
    if (m_meter.GetSafeHwnd()) {
        m_meter.UpdateShownBack();
        m_meter.Invalidate();
    }
    if (GetSafeHwnd())
        Invalidate();
}

void CVoiceChannelChatRightDlg::BeginLine(int nIcon)
{
    m_bLineWasAtBottom = m_view.IsScrollAtEnd(SB_VERT);
    m_view.BeginSysMsg(nIcon);
    m_view.BeginInsertMsg();
    m_view.m_bWasAtBottom = m_bLineWasAtBottom;
}

void CVoiceChannelChatRightDlg::InsertRun(const std::wstring& text, COLORREF cr, uint32_t dwLinkUser)
{
    if (!dwLinkUser) {
        m_view.InsertMsgText(text, cr, false);
        return;
    }
    CWYIMShowRichEdit::stLinkInfo link;
    link.strText = text;
    link.dwParam = dwLinkUser;
    link.kind = CWYIMShowRichEdit::LINK_ACTION;
    link.action = [this](const std::wstring&, uint32_t dwUserID) {
        if (m_onMemberLink)
            m_onMemberLink(dwUserID);
    };
    link.menuAction = [this](const std::wstring&, uint32_t dwUserID) {
        if (m_onMemberMenu)
            m_onMemberMenu(dwUserID);
    };
    m_view.InsertMsgText(text, cr, false, true, &link);
}

void CVoiceChannelChatRightDlg::EndLine()
{
    m_view.InsertNewLine();
    m_view.EndInsertMsg(3);
}

void CVoiceChannelChatRightDlg::LayOutNow()
{
    const CSize size = ClientSize();
    LayOut(size.cx, size.cy);
}

void CVoiceChannelChatRightDlg::AllowNextText()
{
    KillTimer(TIMER_TEXT_SPEED);
    m_bMaySend = true;
}

void CVoiceChannelChatRightDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_TEXT_SPEED) {
        AllowNextText();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

void CVoiceChannelChatRightDlg::SetSendActions(std::function<void()> sendText, std::function<void()> sendWhisper)
{
    m_sendText = std::move(sendText);
    m_sendWhisper = std::move(sendWhisper);
}

void CVoiceChannelChatRightDlg::AddNotice(const std::wstring& text, int nIcon)
{
    if (m_view.GetSafeHwnd())
        m_view.AddSysMsg(text, nIcon);
}

bool CVoiceChannelChatRightDlg::IsSendKey(const MSG& msg) const
{
    if (msg.hwnd != m_input.GetSafeHwnd())
        return false;
    if (msg.message == WM_SYSKEYDOWN)
        return (msg.wParam == 'S' || msg.wParam == 's') && ::GetKeyState(VK_MENU) < 0;
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN)
        return false;
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    const bool bEnterSends = pSelf && pSelf->m_sysSet.hotKeySet.dwSendKey != 0;
    return bEnterSends != (::GetKeyState(VK_CONTROL) < 0);
}

BOOL CVoiceChannelChatRightDlg::PreTranslateMessage(MSG* pMsg)
{
    if (IsSendKey(*pMsg)) {
        SendMsg();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

namespace {
const int kRuleIcon = 2050;
const int kOptionIcon = 2055;

std::wstring LimitText(const wchar_t* pszFormat, int nLimit)
{
    wchar_t sz[96];
    swprintf(sz, 96, pszFormat, nLimit);
    return sz;
}
} // namespace

bool CVoiceChannelChatRightDlg::MayPostPublicText()
{
    if (!m_bMaySend) {
        AddNotice(L"对不起频道目前限制聊天速度。", kRuleIcon);
        return false;
    }
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!pMe)
        return false;
    if (pMe->byState == MEMBER_STATE_SILENCED || pMe->byState == MEMBER_STATE_TEXT_FORBIDDEN) {
        AddNotice(L"对不起，您被禁言，不能进行文本聊天。", kRuleIcon);
        return false;
    }
    const SubChannel* pRoom = pModel->FindSubChannel(pMe->wSubChannelID);
    if (!pRoom)
        return true;
    const bool bSuper = pMe->byStaffKind == STAFF_SUPER_ADMIN;
    if (!(pRoom->byTextPermission & 2) && pMe->byPower > POWER_HALL_MANAGER && !bSuper) {
        AddNotice(L"对不起,当前频道不允许公开文本聊天(管理员除外)。", kRuleIcon);
        return false;
    }
    if (!(pRoom->byTextPermission & 1) && pMe->byPower > POWER_GUEST && !bSuper) {
        AddNotice(L"对不起,当前频道不允许游客公开文本聊天。", kRuleIcon);
        return false;
    }
    return true;
}

void CVoiceChannelChatRightDlg::StartTextSpeedPause()
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    const SubChannel* pRoom = pMe ? pModel->FindSubChannel(pMe->wSubChannelID) : nullptr;
    if (!pRoom || pRoom->wTextInterval == 0 || pMe->byPower < POWER_MEMBER || pMe->byStaffKind == STAFF_SUPER_ADMIN)
        return;
    m_bMaySend = false;
    SetTimer(TIMER_TEXT_SPEED, pRoom->wTextInterval * 1000u, nullptr);
}

int CVoiceChannelChatRightDlg::CountInputObjects()
{
    IRichEditOle* pOle = m_input.GetSafeHwnd() ? m_input.GetIRichEditOle() : nullptr;
    if (!pOle)
        return 0;
    const int nCount = pOle->GetObjectCount();
    pOle->Release();
    return nCount;
}

void CVoiceChannelChatRightDlg::ShowInputBalloon(const std::wstring& text)
{
    m_balloon.ShowBubbleTips(&m_input, false);
    if (m_balloon.GetSafeHwnd())
        m_balloon.SetWindowText(text.c_str());
}

bool CVoiceChannelChatRightDlg::FitsFaceLimit(const SubChannel& room)
{
    if (CountInputObjects() <= room.wFaceLimit)
        return true;
    ShowInputBalloon(LimitText(L"表情数量必须在0至%d之间，请重新输入。", room.wFaceLimit));
    return false;
}

// Staff kinds and the managers write at any length; members, guests and
// visitors only when the room's role bits bind them.
bool CVoiceChannelChatRightDlg::FitsLengthLimit(const ChannelMember& me, const SubChannel& room, const std::wstring& text)
{
    if (me.byStaffKind == STAFF_SUPER_ADMIN || me.byStaffKind == STAFF_CUSTOMER_SERVICE || me.byStaffKind == STAFF_OFFICIAL_ADMIN)
        return true;
    const wchar_t* pszFormat = nullptr;
    if (me.byPower == POWER_MEMBER && (room.byLengthFlag & 4))
        pszFormat = L"当前频道会员发送消息的最大长度为%d，请重新输入。";
    else if (me.byPower == POWER_GUEST && (room.byLengthFlag & 2))
        pszFormat = L"当前频道嘉宾发送消息的最大长度为%d，请重新输入。";
    else if (me.byPower == POWER_VISITOR && (room.byLengthFlag & 1))
        pszFormat = L"当前频道游客发送消息的最大长度为%d，请重新输入。";
    if (!pszFormat || text.size() <= room.wLengthLimit + kChatTextHeaderChars)
        return true;
    ShowInputBalloon(LimitText(pszFormat, room.wLengthLimit));
    return false;
}

void CVoiceChannelChatRightDlg::SendMsg()
{
    if (m_whisper.IsWhisperSelected())
        SendSecretMsg();
    else if (m_sendText)
        m_sendText();
}

void CVoiceChannelChatRightDlg::SendSecretMsg()
{
    if (m_sendWhisper)
        m_sendWhisper();
}

bool CVoiceChannelChatRightDlg::AdmitsText(const std::wstring& text, bool bWhisper)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    const SubChannel* pRoom = pMe ? pModel->FindSubChannel(pMe->wSubChannelID) : nullptr;
    if (!pRoom || !FitsFaceLimit(*pRoom))
        return false;
    return bWhisper || (FitsLengthLimit(*pMe, *pRoom, text) && MayPostPublicText());
}

void CVoiceChannelChatRightDlg::SetBlockFaces(bool bBlock, bool bNotify)
{
    m_view.m_bFacesAsPictures = !bBlock;
    if (m_whisper.GetSafeHwnd())
        m_whisper.m_view.m_bFacesAsPictures = !bBlock;
    if (bNotify)
        AddNotice(bBlock ? L"您已选择了【屏蔽所有消息中的表情】。" : L"您已取消了【屏蔽所有消息中的表情】。", kOptionIcon);
}

void CVoiceChannelChatRightDlg::SetBlockChannelMessages(bool bBlock, bool bNotify)
{
    if (bNotify)
        AddNotice(bBlock ? L"您已选择了【屏蔽所有频道消息】。" : L"您已取消了【屏蔽所有频道消息】。", kOptionIcon);
    m_bBlockChannelMessages = bBlock;
}
