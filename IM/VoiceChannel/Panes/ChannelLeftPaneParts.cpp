/*
 * Forwards the left pane's interface calls to a speakers list and a microphone pane that it refers
 * to but does not own, so both must outlive these adapters. Colours are stored even before a
 * window exists, while column widths are applied only to a created list.
 */
#include "IM/VoiceChannel/Panes/ChannelLeftPaneParts.h"

bool CSpeakerPaneOfList::CreateIn(CWnd* pPane)
{
    return m_list.Create(pPane, CRect(0, 0, 0, 0), CLatestSpeakerList::IDC_LATEST_SPEAKERS) != FALSE;
}

CWnd* CSpeakerPaneOfList::Window()
{
    // Null until the window is created, so a caller can test the result for existence.
    return m_list.GetSafeHwnd() ? &m_list : nullptr;
}

uint32_t CSpeakerPaneOfList::FirstSpeaker()
{
    const std::vector<uint32_t> rows = m_list.RowMembers();
    return rows.empty() ? 0 : rows.front();
}

void CSpeakerPaneOfList::FitColumn(int nWidth)
{
    if (m_list.GetSafeHwnd())
        m_list.SetColumnWidth(0, nWidth - 20);
}

void CSpeakerPaneOfList::SetBackColour(COLORREF cr)
{
    // The colour is kept for a window created later; only the repaint needs one now.
    m_list.m_clrBack = cr;
    if (m_list.GetSafeHwnd())
        m_list.Invalidate();
}

bool CMicPaneOfDialog::CreateIn(CWnd* pPane)
{
    return m_pane.Create(pPane) != FALSE;
}

CWnd* CMicPaneOfDialog::Window()
{
    return m_pane.GetSafeHwnd() ? &m_pane : nullptr;
}

void CMicPaneOfDialog::ApplySkin()
{
    m_pane.LoadColours();
    m_pane.Invalidate();
}

void CMicPaneOfDialog::SetBackColour(COLORREF cr)
{
    m_pane.List().m_clrBack = cr;
    if (m_pane.List().GetSafeHwnd())
        m_pane.List().Invalidate();
}

void CMicPaneOfDialog::FitColumns(int nWidth)
{
    // Column 1 is the second one; a pane 200 wide gives it 150.
    if (m_pane.List().GetSafeHwnd())
        m_pane.List().SetColumnWidth(1, nWidth - 50);
}

void CMicPaneOfDialog::ReloadMicQueue()
{
    m_pane.UpdateMicListState();
}

void CMicPaneOfDialog::ClearMicQueue()
{
    m_pane.ClearMicQueue();
}

void CMicPaneOfDialog::StopMicTimer()
{
    m_pane.StopMicTimer();
}

// The pane marks me queued itself when the row is mine.
void CMicPaneOfDialog::AddMicItem(uint32_t dwUserID, bool)
{
    m_pane.AddMicMember(dwUserID);
}
