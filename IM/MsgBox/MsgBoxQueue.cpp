/*
 * Shows queued message boxes one at a time, from a timer rather than inside the call that asked
 * for them. Add counts a repeated message on the box that is open or waiting, or else queues it;
 * the timer leads to ShowNext, which builds the box and passes it to Run. Run lists the box in
 * m_open during its modal loop and starts the timer again once the last one has closed.
 */
#include "IM/MsgBox/MsgBoxQueue.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IMLib/ClientApplication.h"
#include "WySystem/Log.h"

namespace {
bool HandlingRecords()
{
    const CClientApplication* pApp = CClientApplication::GetSingleton();
    return pApp && pApp->IsHandlingRecords();
}

// The icon kind is not compared: a repeat with another icon counts towards the box already there.
template <class List>
typename List::iterator FindKind(List& boxes, const std::wstring& text, const std::wstring& caption)
{
    for (typename List::iterator it = boxes.begin(); it != boxes.end(); ++it) {
        if (it->text == text && it->caption == caption)
            return it;
    }
    return boxes.end();
}
} // namespace

CMsgBoxQueue& CMsgBoxQueue::Get()
{
    static CMsgBoxQueue s_queue;
    return s_queue;
}

// A count of 1 leaves "Notice" as it is; 3 makes it "Notice(3)".
std::wstring CMsgBoxQueue::CountedCaption(const std::wstring& caption, unsigned nCount)
{
    return nCount > 1 ? caption + L"(" + std::to_wstring(nCount) + L")" : caption;
}

bool CMsgBoxQueue::MustWait() const
{
    return !m_open.empty() || HandlingRecords();
}

void CMsgBoxQueue::Add(const std::wstring& text, const std::wstring& caption, int nIconKind)
{
    std::vector<stBox>::iterator open = FindKind(m_open, text, caption);
    if (open != m_open.end()) {
        ++open->nCount;
        RecaptionLater();
        return;
    }
    std::deque<stBox>::iterator waiting = FindKind(m_waiting, text, caption);
    if (waiting != m_waiting.end()) {
        ++waiting->nCount;
        return;
    }
    // Reached only by a message that matches no box, so repeats are still counted when the queue
    // is full.
    if (m_waiting.size() >= kMaxWaiting) {
        Release_WriteLogF("a message box dropped: %u boxes wait already\n", static_cast<unsigned>(m_waiting.size()));
        return;
    }
    m_waiting.push_back({text, caption, nIconKind, 1, nullptr, 1});
    if (m_open.empty())
        ShowNextLater(0);
}

int CMsgBoxQueue::Run(CSysMsgDlg& box, const std::wstring& text, const std::wstring& caption, unsigned nCount)
{
    m_open.push_back({text, caption, box.m_nIconKind, nCount, &box, nCount});
    const int nResult = static_cast<int>(box.DoModal());
    // A box opened from within this modal loop ends before it does, so the last entry is this
    // box's own again. It must go now, as its pOpen is valid only while the caller's box lives.
    m_open.pop_back();
    if (m_open.empty() && !m_waiting.empty())
        ShowNextLater(0);
    return nResult;
}

void CMsgBoxQueue::ShowNextLater(UINT nDelayMs)
{
    // Passing the current id replaces a pending timer instead of adding a second; with none
    // pending the system picks a new id, which is why the result is kept.
    m_timer = ::SetTimer(nullptr, m_timer, nDelayMs, OnTimer);
}

void CALLBACK CMsgBoxQueue::OnTimer(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    CMsgBoxQueue& queue = Get();
    ::KillTimer(nullptr, nTimer);
    // Cleared before ShowNext, which may set a new timer and does not return until the box it
    // shows is closed.
    if (queue.m_timer == nTimer)
        queue.m_timer = 0;
    queue.ShowNext();
}

void CMsgBoxQueue::ShowNext()
{
    // An open box shows the next one when it closes.
    if (m_waiting.empty() || !m_open.empty())
        return;
    if (HandlingRecords()) {
        ShowNextLater(kRetryMs);
        return;
    }
    // Copied and removed before the box runs: Add may change m_waiting meanwhile, and a repeat has
    // to find the message in m_open.
    const stBox next = m_waiting.front();
    m_waiting.pop_front();
    CSysMsgDlg box(nullptr, CSysMsgDlg::BUTTONS_OK, next.nIconKind);
    box.SetMessageText(next.text);
    box.SetTitle(CountedCaption(next.caption, next.nCount));
    Run(box, next.text, next.caption, next.nCount);
}

void CMsgBoxQueue::RecaptionLater()
{
    // One pending timer serves a whole burst of repeats, so the title is set once and not for
    // each.
    if (!m_recaption)
        m_recaption = ::SetTimer(nullptr, 0, 0, OnRecaption);
}

void CALLBACK CMsgBoxQueue::OnRecaption(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    CMsgBoxQueue& queue = Get();
    ::KillTimer(nullptr, nTimer);
    queue.m_recaption = 0;
    for (stBox& box : queue.m_open) {
        // A box opened with count 1 and repeated twice has nShown 1 and nCount 3, so it gets its
        // new title; one already up to date is left alone.
        if (box.nShown == box.nCount)
            continue;
        box.nShown = box.nCount;
        box.pOpen->SetTitle(CountedCaption(box.caption, box.nCount));
    }
}
