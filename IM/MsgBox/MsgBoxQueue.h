#pragma once
// The message boxes that would open one modal loop inside another. A box
// raised while received records are handled, or while another box waits
// for its answer, would run its loop inside the one below; there the next
// record (or posted notice) raises the next box a level deeper, until the
// stack runs out, and the records behind the first box wait for the next
// chunk. Such a box that only tells (OK alone) waits here instead, and the
// waiting boxes are shown one at a time, from the thread's own timer, once
// no box is open and no record is being handled. A box of the same text
// and caption as one open or waiting counts in it, its caption reading
// "Vorna提示(3)" from the third on; at most kMaxWaiting different boxes
// wait, and a further one is logged and dropped. A question a record
// raises is a modeless box of CQuestionQueue; the user's own questions
// still open at once, their callers waiting for the answer. UI thread only.
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

class CSysMsgDlg;

class CMsgBoxQueue {
public:
    static constexpr size_t kMaxWaiting = 30;
    // How often the timer looks again while a modal loop inside the
    // network pump keeps the waiting boxes back.
    static constexpr UINT kRetryMs = 100;

    static CMsgBoxQueue& Get();

    // True when a box that only tells must wait: a box is open, or the
    // network pump is handling records.
    bool MustWait() const;
    // Counts the box in the open or waiting box of its text and caption,
    // else lets it wait (shown as soon as nothing holds it back).
    void Add(const std::wstring& text, const std::wstring& caption, int nIconKind);
    // Runs the box modally, open to repeats while it runs (raised nCount
    // times so far, its caption already saying so); when it closes, the
    // first waiting box is shown next.
    int Run(CSysMsgDlg& box, const std::wstring& text, const std::wstring& caption, unsigned nCount = 1);

    // The caption a box shows when it was raised nCount times.
    static std::wstring CountedCaption(const std::wstring& caption, unsigned nCount);
    size_t WaitingCount() const { return m_waiting.size(); }

private:
    struct stBox {
        std::wstring text;
        std::wstring caption;
        int nIconKind;
        unsigned nCount;
        // Set while the box is open.
        CSysMsgDlg* pOpen;
        // The count its caption shows.
        unsigned nShown;
    };

    CMsgBoxQueue() = default;
    void ShowNextLater(UINT nDelayMs);
    void ShowNext();
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    // The open boxes' captions catch up with their counts once the thread
    // is idle, not once per repeat: a caption costs far more than a record.
    void RecaptionLater();
    static void CALLBACK OnRecaption(HWND, UINT, UINT_PTR, DWORD);

    // Innermost last.
    std::vector<stBox> m_open;
    std::deque<stBox> m_waiting;
    UINT_PTR m_timer = 0;
    UINT_PTR m_recaption = 0;
};
