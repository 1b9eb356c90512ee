#include "IM/MsgBox/QuestionQueue.h"

#include "WySystem/Log.h"

#include <algorithm>
#include <utility>

namespace {
const int kUnanswered = 0;
} // namespace

CQuestionQueue& CQuestionQueue::Get()
{
    static CQuestionQueue s_queue;
    return s_queue;
}

// A box still open when the process ends goes with the process: the window
// library may be gone before this queue is.
CQuestionQueue::~CQuestionQueue()
{
    for (stOpen& open : m_open)
        static_cast<void>(open.pBox.release());
}

void CQuestionQueue::DropClosed()
{
    // A box closed by others (the dialogs closed at a change of user) was
    // never answered: its kind is free again.
    const size_t nBefore = m_open.size();
    m_open.erase(std::remove_if(m_open.begin(), m_open.end(),
                                [](const stOpen& open) { return open.nAnswer == kUnanswered && !::IsWindow(open.pBox->GetSafeHwnd()); }),
                 m_open.end());
    if (m_open.size() != nBefore)
        Release_WriteLogF("%u questions closed unanswered\n", static_cast<unsigned>(nBefore - m_open.size()));
}

bool CQuestionQueue::KindOpen(const std::string& kind) const
{
    return std::any_of(m_open.begin(), m_open.end(), [&](const stOpen& open) { return open.question.kind == kind; });
}

void CQuestionQueue::Ask(stQuestion question)
{
    DropClosed();
    const bool bKindWaits = std::any_of(m_waiting.begin(), m_waiting.end(),
                                        [&](const stQuestion& waiting) { return waiting.kind == question.kind; });
    if (!KindOpen(question.kind) && !bKindWaits) {
        Show(std::move(question));
        return;
    }
    if (m_waiting.size() >= kMaxWaiting) {
        Release_WriteLogF("a question dropped: %u questions wait already\n", static_cast<unsigned>(m_waiting.size()));
        return;
    }
    m_waiting.push_back(std::move(question));
}

void CQuestionQueue::Show(stQuestion question)
{
    const unsigned nSerial = m_nNextSerial++;
    ::ReleaseCapture();
    std::unique_ptr<CWnd> pBox = question.make([this, nSerial](int nAnswer) { OnAnswered(nSerial, nAnswer); });
    if (!pBox) {
        Release_WriteLogF("a question's box was not made\n");
        return;
    }
    m_open.push_back({std::move(question), std::move(pBox), nSerial, kUnanswered});
}

void CQuestionQueue::OnAnswered(unsigned nSerial, int nAnswer)
{
    for (stOpen& open : m_open) {
        if (open.nSerial == nSerial)
            open.nAnswer = nAnswer;
    }
    if (!m_timer)
        m_timer = ::SetTimer(nullptr, 0, 0, OnTimer);
}

void CALLBACK CQuestionQueue::OnTimer(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    CQuestionQueue& queue = Get();
    ::KillTimer(nullptr, nTimer);
    if (queue.m_timer == nTimer)
        queue.m_timer = 0;
    queue.Settle();
}

void CQuestionQueue::Settle()
{
    std::vector<stOpen> answered;
    for (std::vector<stOpen>::iterator it = m_open.begin(); it != m_open.end();) {
        if (it->nAnswer == kUnanswered) {
            ++it;
            continue;
        }
        answered.push_back(std::move(*it));
        it = m_open.erase(it);
    }
    // The kinds are free again before the answers run, so that a question
    // an answer raises takes its turn behind those already waiting.
    ShowWaiting();
    for (stOpen& open : answered) {
        open.pBox->DestroyWindow();
        open.pBox.reset();
        if (open.question.onAnswer)
            open.question.onAnswer(open.nAnswer);
    }
}

void CQuestionQueue::ShowWaiting()
{
    DropClosed();
    for (std::deque<stQuestion>::iterator it = m_waiting.begin(); it != m_waiting.end();) {
        if (KindOpen(it->kind)) {
            ++it;
            continue;
        }
        stQuestion next = std::move(*it);
        it = m_waiting.erase(it);
        Show(std::move(next));
    }
}
