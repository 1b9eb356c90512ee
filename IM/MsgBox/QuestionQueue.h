#pragma once
// The questions that received records raise. A modal box inside the
// network pump would stop every record behind it until the user answers,
// so a question is a modeless box instead: the records go on while it is
// open, and its answer, given minutes later perhaps, runs what the handler
// does with it, from the thread's own timer once the box is gone (never
// inside the box's own handler, never inside the pump). Questions of one
// kind come one at a time, in the order they were raised; a question of
// another kind opens beside them. At most kMaxWaiting questions wait; a
// further one is logged and dropped, unanswered. UI thread only.
#include "IM/MsgBox/BoxAnswer.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CQuestionQueue {
public:
    static constexpr size_t kMaxWaiting = 30;

    // Makes the question's box, shown and modeless, which calls answered
    // once with its answer; null when its window was not made.
    typedef std::function<std::unique_ptr<CWnd>(CBoxAnswer::Answered answered)> BoxMaker;

    struct stQuestion {
        // Questions of the same kind wait for each other.
        std::string kind;
        BoxMaker make;
        // What the handler does with the answer.
        CBoxAnswer::Answered onAnswer;
    };

    static CQuestionQueue& Get();

    // Shows the question now, or once the questions of its kind before it
    // are answered.
    void Ask(stQuestion question);

    size_t OpenCount() const { return m_open.size(); }
    size_t WaitingCount() const { return m_waiting.size(); }

private:
    struct stOpen {
        stQuestion question;
        std::unique_ptr<CWnd> pBox;
        unsigned nSerial;
        // Set once the user answered.
        int nAnswer;
    };

    CQuestionQueue() = default;
    ~CQuestionQueue();
    void DropClosed();
    bool KindOpen(const std::string& kind) const;
    void Show(stQuestion question);
    void OnAnswered(unsigned nSerial, int nAnswer);
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    // Closes the answered boxes, opens what waited for them and runs the
    // answers in the order given.
    void Settle();
    void ShowWaiting();

    std::vector<stOpen> m_open;
    std::deque<stQuestion> m_waiting;
    unsigned m_nNextSerial = 1;
    UINT_PTR m_timer = 0;
};

// A question's message box opened modeless with its text and caption;
// null when its window was not made.
template <class TBox>
std::unique_ptr<CWnd> OpenQuestionBox(std::unique_ptr<TBox> pBox, const std::wstring& text, const std::wstring& caption,
                                      CBoxAnswer::Answered answered)
{
    pBox->SetMessageText(text);
    pBox->SetTitle(caption);
    if (!pBox->OpenModeless(std::move(answered)))
        return nullptr;
    return std::unique_ptr<CWnd>(std::move(pBox));
}
