#pragma once
// How a message box ends. Run modally it ends its loop with the answer;
// opened modeless for a question, it hides and hands the answer on once
// (a second click before it is gone answers nothing more), and whoever
// opened it destroys it.
#include "Platform/Afx/Afx.h"

#include <functional>
#include <utility>

class CBoxAnswer {
public:
    typedef std::function<void(int nAnswer)> Answered;

    void SetModeless(Answered answered) { m_answered = std::move(answered); }
    bool IsModeless() const { return static_cast<bool>(m_answered); }

    // False for a modal box: the caller ends its loop.
    bool Give(CWnd& box, int nAnswer)
    {
        if (!m_answered)
            return false;
        if (m_bGiven)
            return true;
        m_bGiven = true;
        box.ShowWindow(SW_HIDE);
        m_answered(nAnswer);
        return true;
    }

private:
    Answered m_answered;
    bool m_bGiven = false;
};
