/*
 * Switches the right side of the chat window between the personal show and a tab control with the
 * file, voice and records pages. A page's window lives only as long as its tab: the show methods
 * create and insert it, RemovePage takes it out, and the caller then destroys it. When the last
 * visible tab goes, the personal show comes back. A page's window handle, or the records pointer,
 * thus tells whether it is open, and GetPaneWidth derives the pane's width from that. m_dwPeerID
 * must be set before the dialog is created, since OnInitDialog passes it on to its children.
 */
#include "IM/Chat/Private/PrivateChatRight.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WindowDrag.h"
#include "IM/ChatBase/ChatPaneIds.h"
#include "IM/ChatBase/ChatRecordPages.h"
#include "IM/Chat/Files/FileTaskDlg.h"
#include "IM/Chat/Private/PrivateChatDlg.h"
#include "IM/Chat/Private/PrivateChatIds.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/SoundManager.h"
#include "Voice/VoiceManager.h"

#include <mmsystem.h>

#include <algorithm>

BEGIN_MESSAGE_MAP(CPrivateChatRight, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
const int kTabButtonHeight = 20;
const COLORREF kBorder = RGB(101, 177, 243);
// Handed to SetTabImages one by one in this order, so the positions matter.
const UINT kTabImages[9] = {269, 272, 275, 271, 274, 277, 270, 273, 276};

// A null name stops whatever waveform sound PlaySound is playing for this process, not just a
// ringing tone.
void StopEverySound()
{
    ::PlaySoundW(nullptr, nullptr, 0);
}
} // namespace

CPrivateChatRight::CPrivateChatRight() : CDialog(IDD, nullptr) {}

CPrivateChatRight::~CPrivateChatRight()
{
    if (!m_pRecordTab)
        return;
    // The records page goes before the tab window, whose clean-up must no
    // longer reach it.
    m_tabs.DetachAllTab();
    m_pRecordTab->DestroyTab();
    m_pRecordTab.reset();
}

BOOL CPrivateChatRight::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs.Create(this, IDC_RIGHT_TABS, CRect(0, 0, 0, 0));
    m_tabs.m_nButtonHeight = kTabButtonHeight;
    m_tabs.ShowWindow(SW_HIDE);
    const UINT* ids = kTabImages;
    m_tabs.SetTabImages(g_AppResources.hVeneer, ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7], ids[8]);
    m_personalShow.friendId = m_dwPeerID;
    m_personalShow.Create(IDD_PERSONAL_SHOW, this);
    m_voice.m_dwPeerID = m_dwPeerID;
    ShowPersonalShow();
    return TRUE;
}

// While WS_CLIPCHILDREN is set, Invalidate leaves the child windows out. The style is taken off
// for that one call so that they are redrawn too, and put back only if it was there.
void CPrivateChatRight::Repaint()
{
    if (!m_hWnd)
        return;
    const bool bClip = (GetStyle() & WS_CLIPCHILDREN) != 0;
    if (bClip)
        ModifyStyle(WS_CLIPCHILDREN, 0);
    Invalidate();
    if (bClip)
        ModifyStyle(0, WS_CLIPCHILDREN);
}

void CPrivateChatRight::TakeScheme(const CColourChange& change)
{
    ColourSkinnedChildren(*this, change);
    Repaint();
}

void CPrivateChatRight::OnPaint()
{
    CPaintDC dc(this);
    // The paint DC is made before this return because its construction and destruction validate
    // the area; without it Windows would keep sending WM_PAINT.
    if (!m_tabs.m_hWnd || !m_tabs.IsWindowVisible())
        return;
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    CBrush border(kBorder);
    dc.FrameRect(&rc, &border);
}

void CPrivateChatRight::OnSize(UINT, int cx, int cy)
{
    // One pixel is left free on each side for the frame OnPaint draws: a pane of 202 by 302 gives
    // tabs of 200 by 300. The handles are tested because a size message can come before
    // OnInitDialog has made the children.
    if (m_tabs.m_hWnd)
        m_tabs.MoveWindow(1, 1, std::max(0, cx - 2), std::max(0, cy - 2));
    if (m_personalShow.m_hWnd)
        m_personalShow.MoveWindow(0, 0, cx, cy);
}

// Dragging an empty spot of the pane moves the whole chat window.
void CPrivateChatRight::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    if (m_pOwner)
        DragWindowWithPointer(m_pOwner->m_hWnd);
}

void CPrivateChatRight::ShowPersonalShow()
{
    if (!m_personalShow.m_hWnd) {
        m_personalShow.friendId = m_dwPeerID;
        m_personalShow.Create(IDD_PERSONAL_SHOW, this);
    }
    CRect rc;
    GetClientRect(&rc);
    m_personalShow.MoveWindow(&rc);
    m_personalShow.ShowWindow(SW_SHOW);
    m_tabs.ShowWindow(SW_HIDE);
    // The owner lays itself out again because the pane's width can differ once the tabs are gone.
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->ReLayOut();
}

// Leaves the owner's layout alone, so a caller whose page changes the pane's width has to see to
// it. The repaint is needed because the frame is drawn only while the tabs are visible.
void CPrivateChatRight::ShowTabs()
{
    CRect rc;
    GetClientRect(&rc);
    m_tabs.MoveWindow(1, 1, std::max(0, rc.Width() - 2), std::max(0, rc.Height() - 2));
    m_tabs.ShowWindow(SW_SHOW);
    m_personalShow.ShowWindow(SW_HIDE);
    Repaint();
}

// Hides the page and removes its tab but does not destroy its window. Callers destroy it
// afterwards, while the tab control no longer refers to it.
void CPrivateChatRight::RemovePage(IChildTabWnd* pPage)
{
    const int nIndex = m_tabs.GetTabItemIDByWnd(pPage);
    if (pPage->GetWnd() && pPage->GetWnd()->m_hWnd)
        pPage->GetWnd()->ShowWindow(SW_HIDE);
    if (nIndex >= 0)
        m_tabs.RemoveTab(nIndex, 1);
    m_tabs.Invalidate();
    if (m_tabs.GetVisibleTabsNum() == 0) {
        m_tabs.ShowWindow(SW_HIDE);
        ShowPersonalShow();
    }
}

// Returns 0 only when asked to close a tab that is not open. Showing it again while it is open
// merely brings it to the front.
int CPrivateChatRight::ShowFileTransferTab(bool bShow)
{
    if (!bShow) {
        if (!m_transFile.m_hWnd)
            return 0;
        RemovePage(&m_transFile);
        m_transFile.DestroyWindow();
        return 1;
    }
    if (!m_transFile.m_hWnd) {
        m_transFile.ResetScrollBarImage();
        m_transFile.Create(this, CRect(0, 0, 0, 0), IDC_FILE_TAB);
        m_tabs.InsertTab(&m_transFile, L"文件传送", m_tabs.m_nTabCount, 0, true);
        if (m_pOwner && m_pOwner->m_hWnd)
            m_pOwner->ReLayOut();
    }
    m_tabs.SetActiveTab(m_tabs.GetTabItemIDByWnd(&m_transFile));
    ShowTabs();
    return 1;
}

// nKind is one of the voice states: a request of one's own, a request of the peer, or anything
// else for a running talk. Each picks its page and sound, and the talk page ends the ringing.
int CPrivateChatRight::ShowVoiceTab(bool bShow, int nKind)
{
    if (!bShow) {
        if (!m_voice.m_hWnd)
            return 0;
        // Only the two request states ring, so the state has to be tested before it is reset
        // below.
        if (m_nVoiceState == VOICE_OWN_REQUEST || m_nVoiceState == VOICE_PEER_REQUEST)
            StopEverySound();
        m_voice.HideCurrentPage();
        m_nVoiceState = VOICE_NONE;
        RemovePage(&m_voice);
        m_voice.DestroyWindow();
        if (m_tabs.GetVisibleTabsNum() == 0 && m_transFile.m_hWnd)
            m_transFile.ShowWindow(SW_HIDE);
        return 1;
    }
    if (!m_voice.m_hWnd) {
        m_voice.m_dwPeerID = m_dwPeerID;
        m_voice.Create(CVoiceConversationDlg::IDD, this);
        m_tabs.InsertTab(&m_voice, L"语音聊天", m_tabs.m_nTabCount, 0, true);
    }
    CSoundManager* pSounds = CSoundManager::GetSingleton();
    switch (nKind) {
    case VOICE_OWN_REQUEST:
        m_voice.ShowRequestVoice(true);
        if (pSounds)
            pSounds->PlayVideoWaitAcceptSound();
        break;
    case VOICE_PEER_REQUEST:
        m_voice.ShowAcceptVoice(true);
        if (pSounds)
            pSounds->PlayVideoRequestSound();
        break;
    default:
        m_voice.ShowInVoiceConversation(true);
        StopEverySound();
        break;
    }
    m_tabs.SetActiveTab(m_tabs.GetTabItemIDByWnd(&m_voice));
    ShowTabs();
    // Kept for StopVoice, which picks its message to the peer by it, and for the sound test when
    // the tab closes.
    m_nVoiceState = nKind;
    return 1;
}

void CPrivateChatRight::ToggleChatRecordTab()
{
    if (!m_pOwner || !m_pOwner->m_hWnd)
        return;
    if (m_pRecordTab) {
        // The personal show pane has grown with the pane meanwhile: the
        // window gives back what it took.
        const int nGrow = m_nRecordGrow;
        // nGrow was measured at opening. Measuring again here would give another number, because
        // the personal show has been stretched since.
        RemovePage(m_pRecordTab.get());
        m_pRecordTab->DestroyTab();
        m_pRecordTab.reset();
        // A zoomed window keeps its size and is only laid out again. This has to follow the reset
        // above, since GetPaneWidth answers with the records width as long as the pointer is set.
        if (m_pOwner->IsZoomed()) {
            m_pOwner->ReLayOut();
            return;
        }
        CRect rc;
        m_pOwner->GetWindowRect(&rc);
        m_pOwner->SetWindowPos(nullptr, 0, 0, rc.Width() - nGrow, rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // The extra width the records need, taken before anything changes: were the two widths 400 and
    // 140, the window would grow by 260 and give back 260 on closing.
    const int nGrow = kRecordPaneWidth - m_personalShow.GetShowWidth();
    m_pRecordTab = MakeChatRecordTab();
    // On failure nothing has been inserted or resized yet, so dropping the object is enough.
    if (!m_pRecordTab || !m_pRecordTab->CreateTab(this, IDC_RECORD_TAB)) {
        m_pRecordTab.reset();
        return;
    }
    m_tabs.InsertTab(m_pRecordTab.get(), L"聊天记录", m_tabs.m_nTabCount, 0, true);
    m_tabs.SetActiveTab(m_tabs.GetTabItemIDByWnd(m_pRecordTab.get()));
    if (m_voice.m_hWnd)
        m_voice.ShowWindow(SW_HIDE);
    ShowTabs();
    m_nRecordGrow = nGrow;
    // Three cases: a folded pane is opened by the owner, a zoomed window shares out its space
    // anew, and a normal window grows to the right so that the left pane keeps its width.
    if (!m_pOwner->m_bRightPaneShown) {
        m_pOwner->SwitchRightDlg();
    } else if (m_pOwner->IsZoomed()) {
        m_pOwner->ReLayOut();
    } else {
        CRect rc;
        m_pOwner->GetWindowRect(&rc);
        m_pOwner->SetWindowPos(nullptr, 0, 0, rc.Width() + nGrow, rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_pRecordTab->LoadConversation(CChatRecordPages::TYPE_FRIEND, m_pOwner->GetChatTarget());
    m_pRecordTab->SetInputEdit(&m_pOwner->m_left.m_richSend);
    m_pRecordTab->LoadSkin();
}

// False means that no task was added, because the limit is reached or the page refused it. Sent
// and received tasks share one counter, which rises only after the task's dialog exists.
bool CPrivateChatRight::AddSendFileTask(uint32_t dwTaskID)
{
    if (!m_transFile.m_hWnd || m_transFile.GetTaskCount() == 0)
        ShowFileTransferTab(true);
    if (m_nFileTasks >= kMaxFileTasks)
        return false;
    if (!m_transFile.AddSendFileTaskDlg(dwTaskID))
        return false;
    ++m_nFileTasks;
    return true;
}

bool CPrivateChatRight::AddRecvFileTask(uint32_t dwTaskID)
{
    if (m_nFileTasks >= kMaxFileTasks)
        return false;
    // The tab is brought to the front only for the first task. Later ones are added without
    // pulling the user away from another tab.
    if (!m_transFile.m_hWnd || m_transFile.GetTaskCount() == 0)
        ShowFileTransferTab(true);
    if (!m_transFile.AddRecvFileTaskDlg(dwTaskID))
        return false;
    ++m_nFileTasks;
    return true;
}

void CPrivateChatRight::RemoveSendFileTask(uint32_t dwTaskID)
{
    // The counter falls only if the task's dialog is found, so a second call with the same id
    // changes nothing.
    if (m_transFile.m_hWnd && m_transFile.FindSendFileTaskDlg(dwTaskID)) {
        m_transFile.RemoveSendFileTaskDlg(dwTaskID);
        m_nFileTasks = std::max(0, m_nFileTasks - 1);
    }
    // Done even without a dialog, so that the path no longer counts as being sent.
    m_sending.erase(std::remove_if(m_sending.begin(), m_sending.end(),
                                   [dwTaskID](const stSending& entry) { return entry.dwTaskID == dwTaskID; }),
                    m_sending.end());
    if (m_transFile.m_hWnd && m_transFile.GetTaskCount() == 0)
        ShowFileTransferTab(false);
}

void CPrivateChatRight::RemoveRecvFileTask(uint32_t dwTaskID)
{
    if (m_transFile.m_hWnd && m_transFile.FindRecvFileTaskDlg(dwTaskID)) {
        m_transFile.RemoveRecvFileTaskDlg(dwTaskID);
        m_nFileTasks = std::max(0, m_nFileTasks - 1);
    }
    if (m_transFile.m_hWnd && m_transFile.GetTaskCount() == 0)
        ShowFileTransferTab(false);
}

void CPrivateChatRight::CancelAllTasks()
{
    if (m_transFile.m_hWnd)
        m_transFile.RemoveAllTaskDlgs();
    m_nFileTasks = 0;
    m_sending.clear();
    ShowFileTransferTab(false);
}

// Compares the paths character by character, so two spellings of one path count as different
// files.
bool CPrivateChatRight::IsFileSending(const std::wstring& path) const
{
    for (const stSending& entry : m_sending) {
        if (entry.path == path)
            return true;
    }
    return false;
}

void CPrivateChatRight::AddSendingFile(uint32_t dwTaskID, const std::wstring& path)
{
    m_sending.push_back({dwTaskID, path});
}

int CPrivateChatRight::GetPaneWidth() const
{
    if (m_pRecordTab)
        return kRecordPaneWidth;
    // The personal show pane fills the pane, so its own width is the one it
    // was made with: its stretched width would keep the records pane's.
    const int nShow = m_personalShow.GetShowWidth();
    // Amounts to the larger of the two widths: with a file pane of 200, a show of 140 gives 200
    // and one of 260 gives 260. An open voice tab does not change the result.
    if (m_transFile.m_hWnd && nShow < kFilePaneWidth + 1)
        return kFilePaneWidth;
    return nShow;
}

// Tells the peer in the way that fits the state: an own request is withdrawn, the peer's request
// declined, a running talk hung up and its session removed. With no voice going on nothing is
// sent.
void CPrivateChatRight::StopVoice()
{
    CVoiceManager* pVoice = CVoiceManager::GetSingleton();
    switch (m_nVoiceState) {
    case VOICE_OWN_REQUEST:
        if (pVoice)
            pVoice->RequestEndP2PTalk(protocol::P2P_TALK_WITHDRAWN, m_dwPeerID);
        break;
    case VOICE_PEER_REQUEST:
        if (pVoice)
            pVoice->AckP2PTalkRequest(protocol::P2P_TALK_DECLINED, m_dwPeerID);
        break;
    case VOICE_TALKING:
        if (pVoice) {
            pVoice->RequestEndP2PTalk(protocol::P2P_TALK_HUNG_UP, m_dwPeerID);
            pVoice->RemoveP2PVoiceSession(m_dwPeerID);
        }
        break;
    default:
        break;
    }
    // The state is not reset here: the owner gets the old one together with 0, and
    // ShowVoiceTab(false) clears it.
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->SetVoiceStatus(m_nVoiceState, 0);
}
