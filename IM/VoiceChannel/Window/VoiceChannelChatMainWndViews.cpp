// The channel window's views (classic, and compact with only the member
// tree), its top-most rule, skin colours and repaint, the channel tip on
// the head, and the stop of a recording.
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Window/ChannelLeave.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"

#include <algorithm>
#include <cstring>

namespace {
// Without a main character there is no setting to read, and the answer is false: not top-most.
bool AlwaysOnTop()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe && pMe->m_sysSet.baseSet.byTopMost;
}

// Null pointers and controls without a window are skipped, so SwitchView can run through its whole
// list without asking which of them exist.
void ShowControl(CWnd* pControl, bool bShow)
{
    if (pControl && pControl->GetSafeHwnd())
        pControl->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}
} // namespace

void CVoiceChannelChatMainWnd::SwitchView(bool bCompact)
{
    // The compact window is narrower than the classic one may be made.
    if (bCompact && !m_bCompact) {
        // Only a real change from classic to compact saves the minimum width. A repeated compact
        // call would save the already lowered value, and the classic minimum would be lost.
        m_nClassicMinWidth = m_nMinTrackWidth;
        m_nMinTrackWidth = std::min(m_nMinTrackWidth, static_cast<int>(m_rcCompact.Width()));
    } else if (!bCompact && m_bCompact) {
        m_nMinTrackWidth = m_nClassicMinWidth;
    }
    // Set before the window is restored or moved below: those calls send their size messages at
    // once, and RememberViewRect files the rectangle under the view this flag names.
    m_bCompact = bCompact;
    for (CWnd* pControl : m_status.SoundControls())
        ShowControl(pControl, !bCompact);
    ShowControl(&m_btnSend, !bCompact);
    ShowControl(&m_btnSendKey, !bCompact);
    ShowControl(&m_splitter, !bCompact);
    ShowControl(&m_right, !bCompact);
    ShowControl(&m_btnMenu, bCompact);
    ShowControl(&m_btnView, bCompact);
    ShowControl(&m_btnMax, !bCompact);
    if (bCompact) {
        // The title button flag and the window style change as a pair, here and in the classic
        // branch.
        m_nTitleButton &= ~MaximizeButton;
        ModifyStyle(WS_MAXIMIZEBOX, 0);
        if (AlwaysOnTop())
            ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        else
            BringWindowToTop();
        if (IsZoomed()) {
            m_bMaximisedBeforeCompact = true;
            // Copied before the restore. ShowWindow sends size messages at once, and a
            // RememberViewRect call made from them would already see m_bCompact set and overwrite
            // m_rcCompact with the classic rectangle.
            const CRect rcCompact = m_rcCompact;
            ShowWindow(SW_RESTORE);
            MoveWindow(rcCompact);
        } else {
            m_bMaximisedBeforeCompact = false;
            CRect rc;
            GetWindowRect(&rc);
            // Only the size comes from m_rcCompact; the window stays where it is, except that a
            // left edge of -20 becomes 0.
            MoveWindow(std::max(0, static_cast<int>(rc.left)), rc.top, m_rcCompact.Width(), m_rcCompact.Height());
        }
    } else {
        // The classic view is taken out of the top-most group whatever the setting says, which is
        // why ApplyTopMostSetting acts on the compact view alone.
        m_nTitleButton |= MaximizeButton;
        ModifyStyle(0, WS_MAXIMIZEBOX);
        ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // A window that was maximised before the compact view goes back to that, and m_rcRestored
        // is not applied. Otherwise it keeps its present corner and takes the remembered classic
        // size.
        if (m_bMaximisedBeforeCompact) {
            m_bMaximisedBeforeCompact = false;
            ShowWindow(SW_MAXIMIZE);
        } else {
            CRect rc;
            GetWindowRect(&rc);
            MoveWindow(rc.left, rc.top, m_rcRestored.Width(), m_rcRestored.Height());
        }
    }
    // Placement comes last, once the view flag, the visible controls and the window size are
    // settled.
    LayoutButtons();
    PlaceToolBar();
    LayoutPanes();
    SetRoomName();
    Invalidate();
}

// The view keeps its rectangle for the next switch.
void CVoiceChannelChatMainWnd::RememberViewRect()
{
    // A maximised or minimised rectangle is not the view's own size; keeping it would spoil the
    // next switch.
    if (IsZoomed() || IsIconic())
        return;
    CRect rc;
    GetWindowRect(&rc);
    (m_bCompact ? m_rcCompact : m_rcRestored) = rc;
}

void CVoiceChannelChatMainWnd::ApplyTopMostSetting()
{
    // The classic view ignores the setting, and SwitchView reads it afresh on entering the compact
    // one.
    if (!m_bCompact)
        return;
    ::SetWindowPos(m_hWnd, AlwaysOnTop() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CVoiceChannelChatMainWnd::OnViewCommand(UINT nID)
{
    // An identifier other than ID_VIEW_COMPACT asks for the classic view. Choosing the view
    // already shown does nothing.
    if ((nID == ID_VIEW_COMPACT) != m_bCompact)
        SwitchView(nID == ID_VIEW_COMPACT);
}

void CVoiceChannelChatMainWnd::OnViewToggle()
{
    SwitchView(!m_bCompact);
}

namespace {
// A COLORREF holds blue in its highest colour byte: this is red 140, green 196, blue 228.
const COLORREF kSeparatorColour = 0xE4C48C;

// A 1-pixel line and a white one to its right, re-coloured with the skin.
void DrawEngravedLine(CDC& dc, int x, int yTop, int nHeight)
{
    dc.FillSolidRect(x, yTop, 1, nHeight, CFreeUIHelper::ColorizeColor(kSeparatorColour));
    dc.FillSolidRect(x + 1, yTop, 1, nHeight, CFreeUIHelper::ColorizeColor(RGB(255, 255, 255)));
}
} // namespace

// The classic view's foot has two engraved separators: left of the speaker
// button and left of the karaoke box while it shows.
void CVoiceChannelChatMainWnd::OnDrawClient()
{
    // The base draws first, as its drawing could otherwise cover the lines.
    CSkinDialog::OnDrawClient();
    if (m_bCompact)
        return;
    if (CWnd* pSpeaker = GetDlgItem(CChannelStatusRow::IDC_SPEAKER_MUTE)) {
        CRect rc;
        pSpeaker->GetWindowRect(&rc);
        ScreenToClient(&rc);
        // A button at left 200, top 300 gets its line at x 191, the white one at x 192, both from
        // y 304 to 316.
        DrawEngravedLine(m_MemDC, rc.left - 9, rc.top + 4, 13);
    }
    CWnd* pKaraoke = KaraokeBox();
    if (pKaraoke && pKaraoke->IsWindowVisible()) {
        CRect rc;
        pKaraoke->GetWindowRect(&rc);
        ScreenToClient(&rc);
        DrawEngravedLine(m_MemDC, rc.left - 10, rc.top, rc.Height());
    }
}

// The window and its panes draw once as a whole, children included.
void CVoiceChannelChatMainWnd::Repaint()
{
    CWnd* const windows[] = {this, &m_left, &m_right};
    for (CWnd* pWnd : windows) {
        if (pWnd->GetSafeHwnd())
            pWnd->ModifyStyle(WS_CLIPCHILDREN, 0, 0);
    }
    // Invalidate reaches child windows only through parents without WS_CLIPCHILDREN. With the
    // style off for this call, the children of the window and of both panes are marked for
    // painting too.
    Invalidate(TRUE);
    for (CWnd* pWnd : windows) {
        // The style is set on all three windows afterwards, whether or not they had it before.
        if (pWnd->GetSafeHwnd())
            pWnd->ModifyStyle(0, WS_CLIPCHILDREN, 0);
    }
}

void CVoiceChannelChatMainWnd::LoadSkinColor()
{
    // The base reads the title's colour.
    CSkinDialog::LoadSkinColor();
    m_crLeftBorder = CCommonDlgManager::GetColorRGB(L"VoiceChannelUI", L"VoiceLeftBorderColor");
}

void CVoiceChannelChatMainWnd::ColourChildren(const CColourChange& change)
{
    CSkinDialog::ColourChildren(change);
    if (m_right.GetSafeHwnd())
        change.To(m_right);
}

void CVoiceChannelChatMainWnd::OnHeadNotify(NMHDR* pNotify, LRESULT* pResult)
{
    *pResult = 0;
    // Leaving the head needs no handling here, since ShowChannelTipOnHover tests the cursor
    // position itself.
    if (pNotify->code == FREEUI_NM_MOUSEENTER)
        SetTimer(TIMER_CHANNEL_TIP, kChannelTipMs, nullptr);
}

void CVoiceChannelChatMainWnd::ShowChannelTipOnHover()
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (!m_head.GetSafeHwnd() || !pModel)
        return;
    CRect rcHead;
    m_head.GetWindowRect(&rcHead);
    if (!rcHead.PtInRect(cursor))
        return;
    VoiceChannelInfo info = ChannelInfoOf(*pModel);
    // The count is taken from the hall's member list and replaces whatever ChannelInfoOf filled
    // in.
    info.dwMemberCount = static_cast<uint32_t>(pModel->m_hall.members.size());
    CChannelInforTipsDlg* pTips = GetChannelInforTipsDlg();
    // A tip already on show is left alone.
    if (!pTips || pTips->IsShown())
        return;
    pTips->ShowTips(CChannelHeadButton::TipPlaceFor(rcHead), CChannelInforTipsDlg::MODE_CHANNEL_WINDOW);
    pTips->SetChannelInfo(info);
    // The compact window may be top-most and could otherwise cover the tip.
    if (m_bCompact)
        pTips->BringToFront();
}

// Takes screen coordinates, as GetWindowRect gives them. Without a head window the answer is true,
// while IsPointInMemberTree answers false without a tree.
bool CVoiceChannelChatMainWnd::IsPointInChannelHead(POINT pt) const
{
    if (!m_head.GetSafeHwnd())
        return true;
    CRect rc;
    m_head.GetWindowRect(&rc);
    return rc.PtInRect(pt) != FALSE;
}

bool CVoiceChannelChatMainWnd::IsPointInMemberTree(POINT pt) const
{
    if (!IsWindowVisible() || !m_tree.GetSafeHwnd())
        return false;
    CRect rc;
    m_tree.GetWindowRect(&rc);
    return rc.PtInRect(pt) != FALSE;
}

void CVoiceChannelChatMainWnd::StopVoiceRecord()
{
    // The button leaves its recording look only when the hook exists and reports success;
    // otherwise the display stays as it was.
    if (!GetDlgItem(CChannelStatusRow::IDC_RECORD) || !m_hooks.stopRecord || !m_hooks.stopRecord())
        return;
    m_status.ShowRecording(false);
}

void CVoiceChannelChatMainWnd::ShowSpeakMode(const stVoiceChannelSysSet& set, const stVoiceChannelSysSetExtra& extra)
{
    m_right.m_chatBar.ShowSpeakMode(set, extra, true);
}

void CVoiceChannelChatMainWnd::StepSpeakerVolume(int nStep)
{
    // The step is relative to the present volume; a negative one lowers it.
    m_status.SetSpeakerVolume(m_status.GetSpeakerVolume() + nStep);
}

void CVoiceChannelChatMainWnd::UpdateMicButtonIcon()
{
    m_status.UpdateMicButtonIcon();
}
