#include "IM/MsgBox/QuestionQueue.h"

#include "IM/MsgBox/MsgBoxIds.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <utility>

CSysQuestionDlg::CSysQuestionDlg(int nButtonSet, int nIconKind, Answered onAnswered)
    : CSysMsgDlg(nullptr, nButtonSet, nIconKind), m_onAnswered(std::move(onAnswered))
{
}

bool CSysQuestionDlg::Open(const std::wstring& text, const std::wstring& caption)
{
    SetMessageText(text);
    SetTitle(caption);
    if (!Create(IDD_SYS_MSG, nullptr))
        return false;
    ShowWindow(SW_SHOWNORMAL);
    return true;
}

void CSysQuestionDlg::Answer(int nAnswer)
{
    // A second click before the box is gone answers nothing more.
    if (m_bAnswered)
        return;
    m_bAnswered = true;
    ShowWindow(SW_HIDE);
    m_onAnswered(*this, nAnswer);
}

namespace {
const int kUnanswered = 0;
} // namespace

CQuestionQueue& CQuestionQueue::Get()
{
    static CQuestionQueue s_queue;
    return s_queue;
}

bool CQuestionQueue::KindOpen(const std::string& kind) const
{
    return std::any_of(m_open.begin(), m_open.end(), [&](const stOpen& open) { return open.question.kind == kind; });
}

void CQuestionQueue::Ask(stQuestion question)
{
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
    std::unique_ptr<CSysQuestionDlg> pBox(new CSysQuestionDlg(
        question.nButtonSet, question.nIconKind, [this](CSysQuestionDlg& box, int nAnswer) { OnAnswered(box, nAnswer); }));
    ::ReleaseCapture();
    if (!pBox->Open(question.text, question.caption)) {
        Release_WriteLogF("a question's box was not made\n");
        return;
    }
    m_open.push_back({std::move(question), std::move(pBox), kUnanswered});
}

void CQuestionQueue::OnAnswered(CSysQuestionDlg& box, int nAnswer)
{
    for (stOpen& open : m_open) {
        if (open.pBox.get() == &box)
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
