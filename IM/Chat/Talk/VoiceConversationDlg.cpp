/*
 * Hosts the three voice pages as child windows and switches between them. The public Show methods
 * go through ShowPage, which creates the page if needed and keeps m_pCurrent, and then start or
 * stop that page's own timer. Resizing the tab refits just the current page; a hidden one is
 * fitted when it is next shown.
 */
#include "IM/Chat/Talk/VoiceConversationDlg.h"

BEGIN_MESSAGE_MAP(CVoiceConversationDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CVoiceConversationDlg::CVoiceConversationDlg() = default;

CVoiceConversationDlg::~CVoiceConversationDlg()
{
    // The window is destroyed here, while the page members still exist; their destructors run
    // after this body.
    if (m_hWnd)
        DestroyWindow();
}

void CVoiceConversationDlg::SetTabRect(const RECT* rect, wyTabWnd* pTabWnd)
{
    FreeUIPlaceTabPage(this, rect, pTabWnd);
}

bool CVoiceConversationDlg::ShowPage(CVoicePage& page, bool bShow)
{
    // The ID must be there before CreatePage, because a page loads the peer's head while it
    // initialises.
    page.m_dwPeerID = m_dwPeerID;
    if (!m_hWnd)
        return false;
    if (!page.m_hWnd && !page.CreatePage(this))
        return false;
    if (!bShow) {
        page.ShowWindow(SW_HIDE);
        if (m_pCurrent == &page)
            m_pCurrent = nullptr;
        return true;
    }
    // This comes back into ShowPage with bShow false and clears m_pCurrent, so the new page must
    // be stored after it, not before.
    if (m_pCurrent && m_pCurrent != &page)
        HideCurrentPage();
    m_pCurrent = &page;
    FitCurrentPage();
    page.ShowWindow(SW_SHOW);
    return true;
}

void CVoiceConversationDlg::ShowRequestVoice(bool bShow)
{
    if (!ShowPage(m_request, bShow))
        return;
    if (bShow)
        m_request.StartWaiting();
    else
        m_request.StopWaiting();
}

void CVoiceConversationDlg::ShowAcceptVoice(bool bShow)
{
    ShowPage(m_accept, bShow);
}

void CVoiceConversationDlg::ShowInVoiceConversation(bool bShow)
{
    if (!ShowPage(m_talk, bShow))
        return;
    if (!bShow) {
        m_talk.StopClock();
        return;
    }
    m_talk.StartClock();
    m_request.StopWaiting();
}

void CVoiceConversationDlg::HideCurrentPage()
{
    // Hiding goes through the page's own Show method, so its timer stops too.
    if (m_pCurrent == &m_request)
        ShowRequestVoice(false);
    else if (m_pCurrent == &m_accept)
        ShowAcceptVoice(false);
    else if (m_pCurrent == &m_talk)
        ShowInVoiceConversation(false);
}

void CVoiceConversationDlg::FitCurrentPage()
{
    if (!m_pCurrent || !m_pCurrent->m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    m_pCurrent->MoveWindow(&rc);
}

void CVoiceConversationDlg::OnSize(UINT, int, int)
{
    FitCurrentPage();
}

BOOL CVoiceConversationDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    return TRUE;
}

void CVoiceConversationDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CVoicePage::DragChatWindow(m_dwPeerID);
    CDialog::OnLButtonDown(nFlags, point);
}
