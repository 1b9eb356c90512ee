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
#include "IM/MsgBox/SysMsgDlg.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a handler does with the answer: IDOK (1) for OK or "是", IDCANCEL
// (2) for Cancel, "否" or Esc, CSysMsgDlg::IDCLOSEBOX for the caption's
// close button.
typedef std::function<void(int nAnswer)> QuestionAnswer;

// The modeless box of a question: its buttons close it and hand their
// answer on once.
class CSysQuestionDlg : public CSysMsgDlg {
public:
    typedef std::function<void(CSysQuestionDlg&, int)> Answered;

    CSysQuestionDlg(int nButtonSet, int nIconKind, Answered onAnswered);
    // Made on the desktop and shown; false when its window was not made.
    bool Open(const std::wstring& text, const std::wstring& caption);

    void OnOK() override { Answer(IDOK); }
    void OnCancel() override { Answer(IDCANCEL); }
    void OnCloseBtn() override { Answer(IDCLOSEBOX); }

private:
    void Answer(int nAnswer);

    Answered m_onAnswered;
    bool m_bAnswered = false;
};

class CQuestionQueue {
public:
    static constexpr size_t kMaxWaiting = 30;

    struct stQuestion {
        // Questions of the same kind wait for each other.
        std::string kind;
        std::wstring text;
        std::wstring caption;
        int nIconKind;
        int nButtonSet;
        QuestionAnswer onAnswer;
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
        std::unique_ptr<CSysQuestionDlg> pBox;
        // Set once the user answered.
        int nAnswer;
    };

    CQuestionQueue() = default;
    bool KindOpen(const std::string& kind) const;
    void Show(stQuestion question);
    void OnAnswered(CSysQuestionDlg& box, int nAnswer);
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    // Closes the answered boxes, runs their answers in the order given and
    // opens what waited for them.
    void Settle();
    void ShowWaiting();

    std::vector<stOpen> m_open;
    std::deque<stQuestion> m_waiting;
    UINT_PTR m_timer = 0;
};
