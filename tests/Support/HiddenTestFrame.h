#pragma once
#include <windows.h>

#include <functional>
#include <map>

// A message-only window standing in for one of the program's windows (the
// hidden main frame, a chat window told of events): the test gives a
// handler for each message it answers, every other message goes to the
// default procedure. Arrivals of handled messages are counted.
class CHiddenTestFrame {
public:
    using Handler = std::function<LRESULT(WPARAM wParam, LPARAM lParam)>;

    CHiddenTestFrame();
    ~CHiddenTestFrame();
    CHiddenTestFrame(const CHiddenTestFrame&) = delete;
    CHiddenTestFrame& operator=(const CHiddenTestFrame&) = delete;

    HWND GetHwnd() const { return m_hWnd; }
    // Replaces the handler of nMsg.
    void On(UINT nMsg, Handler handler) { m_handlers[nMsg] = std::move(handler); }
    // How often a handled nMsg arrived.
    int Count(UINT nMsg) const;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    std::map<UINT, Handler> m_handlers;
    std::map<UINT, int> m_counts;
};
