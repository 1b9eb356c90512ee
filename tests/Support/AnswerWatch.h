#pragma once
// Asks another program's UI thread for WM_NULL every 20 ms from a thread
// of its own, until stopped, and keeps how long the answers took: a thread
// that sleeps or works for long leaves a question waiting as long. An
// optional look runs after each answer (counting the program's boxes, say).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <utility>

class CAnswerWatch {
public:
    CAnswerWatch(HWND hWnd, DWORD dwGiveUpMs, std::function<void()> look = nullptr)
        : m_look(std::move(look)), m_thread([this, hWnd, dwGiveUpMs] { Run(hWnd, dwGiveUpMs); })
    {
    }
    ~CAnswerWatch() { Stop(); }
    CAnswerWatch(const CAnswerWatch&) = delete;
    CAnswerWatch& operator=(const CAnswerWatch&) = delete;

    void Stop()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    DWORD LongestAnswerMs() const { return m_dwLongest; }
    // The longest wait since the last call.
    DWORD TakeLongestSince() { return m_dwSince.exchange(0); }
    // Questions not answered within the give-up time.
    unsigned Unanswered() const { return m_nUnanswered; }
    unsigned Answered() const { return m_nAnswered; }

private:
    void Run(HWND hWnd, DWORD dwGiveUpMs)
    {
        while (!m_bStop) {
            const DWORD dwStart = ::GetTickCount();
            DWORD_PTR dwResult = 0;
            if (::SendMessageTimeoutW(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, dwGiveUpMs, &dwResult))
                ++m_nAnswered;
            else
                ++m_nUnanswered;
            const DWORD dwWaited = ::GetTickCount() - dwStart;
            m_dwLongest = std::max<DWORD>(m_dwLongest, dwWaited);
            m_dwSince = std::max<DWORD>(m_dwSince, dwWaited);
            if (m_look)
                m_look();
            ::Sleep(20);
        }
    }

    std::function<void()> m_look;
    std::atomic<bool> m_bStop{false};
    std::atomic<DWORD> m_dwLongest{0};
    std::atomic<DWORD> m_dwSince{0};
    std::atomic<unsigned> m_nUnanswered{0};
    std::atomic<unsigned> m_nAnswered{0};
    std::thread m_thread;
};
