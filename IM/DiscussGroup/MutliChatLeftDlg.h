#pragma once
// The left pane of the discussion-group chat window: the chat left pane
// with picture, screen capture and "聊天记录" on its middle tool bar. The
// records button toggles the right pane's records view 200 ms after the
// last click. The owner (the discussion window) is set before the pane is
// created from dialog 181. UI thread only.
#include "IM/ChatBase/ChatLeftBaseDlg.h"

#include <functional>

class CMutliChatLeftDlg : public CChatLeftBaseDlg {
public:
    enum { IDD = 181, TIMER_RECORDS = 1 };
    static constexpr UINT kRecordsDelayMs = 200;

    CMutliChatLeftDlg();
    ~CMutliChatLeftDlg() override;

    void CreateMidToolBar() override;
    // The records button clicked: the toggle waits for the timer.
    void OnRecordsCommand();

    // Called when the records timer fired.
    std::function<void()> m_toggleRecords;
    bool m_bRecordsPressed = false;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnPicture() { OnSendPicture(); }
    afx_msg void OnCapture() { BeginCatchScreen(); }
    afx_msg void OnRecords() { OnRecordsCommand(); }
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};
