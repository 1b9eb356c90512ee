/*
 * Lets the personal show pane and the chat records take turns in one area. Whether m_pRecordPage
 * is set decides the pane's width, its painting and which way ToggleChatRecord goes, and the
 * toggle also adjusts the width of the surrounding chat window. Close and send requests arriving
 * as user messages are forwarded to that window.
 */
#include "IM/Chat/Temp/TempChatRight.h"

#include "FreeUI/WindowDrag.h"
#include "IM/ChatBase/ChatRecordPages.h"

#include "IM/ChatBase/ChatIds.h"
#include "IM/ChatBase/ChatPaneIds.h"
#include "IM/Chat/Temp/TempChatDlg.h"
#include "IM/Chat/Temp/TempChatIds.h"
#include "IM/Managers/ChatManager.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CTempChatRightDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_USER + 210, OnCloseRequest)
    ON_MESSAGE(WM_USER + 211, OnSendRequest)
END_MESSAGE_MAP()

namespace {
const COLORREF kBorder = RGB(101, 177, 243);
} // namespace

CTempChatRightDlg::CTempChatRightDlg() : CDialog(IDD, nullptr) {}

CTempChatRightDlg::~CTempChatRightDlg() = default;

BOOL CTempChatRightDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_personalShow.friendId = m_dwPeerID;
    m_personalShow.Create(IDD_PERSONAL_SHOW, this);
    m_personalShow.ShowWindow(SW_SHOW);
    return TRUE;
}

// Asks the chat manager first and falls back to the owner set at creation. The result can still be
// null, so callers check it.
CTempChatDlg* CTempChatRightDlg::Window() const
{
    CChatManager* pChats = CChatManager::GetSingleton();
    CTempChatDlg* pChat = pChats ? dynamic_cast<CTempChatDlg*>(pChats->FindTempChatDlg(m_dwPeerID)) : nullptr;
    return pChat ? pChat : m_pOwner;
}

void CTempChatRightDlg::Resize(CTempChatDlg& chat, int nGrow)
{
    // A maximised window keeps its size and only divides its space anew.
    if (chat.IsZoomed()) {
        chat.ReLayOut();
        return;
    }
    CRect rc;
    chat.GetWindowRect(&rc);
    chat.SetWindowPos(nullptr, 0, 0, rc.Width() + nGrow, rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    chat.ReLayOut();
}

void CTempChatRightDlg::ToggleChatRecord()
{
    CTempChatDlg* pChat = Window();
    const bool bOpen = pChat && pChat->m_hWnd;
    // With a personal show pane 140 wide this is 210: opening widens the window by 210 and closing
    // takes the same 210 away.
    const int nGrow = kRecordPageWidth - m_personalShow.GetShowWidth();
    if (m_pRecordPage) {
        m_pRecordPage->DestroyTab();
        // Cleared before the resize, so that GetPaneWidth already gives the personal show width
        // during the new layout.
        m_pRecordPage.reset();
        if (bOpen)
            Resize(*pChat, -nGrow);
        if (m_personalShow.m_hWnd)
            m_personalShow.ShowWindow(SW_SHOW);
        Invalidate();
        return;
    }
    m_pRecordPage = MakeChatRecordTab();
    // On failure the page is dropped before anything was hidden or resized, and the personal show
    // pane stays as it was.
    if (!m_pRecordPage || !m_pRecordPage->CreateTab(this, IDC_TEMP_RECORD_PAGE)) {
        m_pRecordPage.reset();
        return;
    }
    if (m_personalShow.m_hWnd)
        m_personalShow.ShowWindow(SW_HIDE);
    if (bOpen) {
        // While the right pane is hidden, the left pane's switch command is sent to bring it up,
        // in place of growing by the difference between the pages.
        if (!pChat->m_bRightPaneShown)
            pChat->m_left.SendMessage(WM_COMMAND, IDC_CHAT_SWITCH_RIGHT);
        else
            Resize(*pChat, nGrow);
    }
    CRect rc;
    GetClientRect(&rc);
    // Called directly because the pane may already have its final size, in which case no WM_SIZE
    // would arrive to place the new page.
    OnSize(SIZE_RESTORED, rc.Width(), rc.Height());
    m_pRecordPage->LoadConversation(CChatRecordPages::TYPE_FRIEND, m_dwPeerID);
    Invalidate();
}

int CTempChatRightDlg::GetPaneWidth() const
{
    if (m_pRecordPage)
        return kRecordPageWidth;
    return m_personalShow.GetShowWidth();
}

void CTempChatRightDlg::TakeScheme(const CColourChange& change)
{
    ColourSkinnedChildren(*this, change);
    Invalidate();
}

void CTempChatRightDlg::OnPaint()
{
    CPaintDC dc(this);
    if (!m_pRecordPage)
        return;
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    CBrush border(kBorder);
    dc.FrameRect(&rc, &border);
}

void CTempChatRightDlg::OnSize(UINT, int cx, int cy)
{
    if (m_personalShow.m_hWnd)
        m_personalShow.MoveWindow(0, 0, cx, cy);
    // The page is inset by one pixel on each side to leave the border from OnPaint visible: a 350
    // by 400 pane gives a page of 348 by 398 at 1,1.
    if (m_pRecordPage && m_pRecordPage->GetWnd() && m_pRecordPage->GetWnd()->m_hWnd)
        m_pRecordPage->GetWnd()->MoveWindow(1, 1, std::max(0, cx - 2), std::max(0, cy - 2));
}

void CTempChatRightDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    // Pressing the mouse on the pane's bare area drags the whole chat window.
    if (m_pOwner)
        DragWindowWithPointer(m_pOwner->m_hWnd);
}

LRESULT CTempChatRightDlg::OnCloseRequest(WPARAM, LPARAM)
{
    if (CTempChatDlg* pChat = Window())
        pChat->Close(1);
    return 0;
}

LRESULT CTempChatRightDlg::OnSendRequest(WPARAM, LPARAM)
{
    if (CTempChatDlg* pChat = Window())
        pChat->SendMsg();
    return 0;
}
