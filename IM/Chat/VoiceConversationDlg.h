#pragma once
// The voice tab of the private chat's right pane: one page at a time, the
// own request waiting for the peer ("取消"), the peer's request waiting for
// the own answer ("接受", "拒绝"), and the conversation ("挂断"). The
// waiting pages count the seconds with timer 1; the pane stops and clears
// the count. A button only tells the host, which owns the conversation.
// UI thread only.
#include "FreeUI/wyTabWnd.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <functional>

class CVoiceConversationDlg : public CDialog, public IChildTabWnd {
public:
    enum { IDD = 310, TIMER_WAIT = 1 };
    enum enPage { PAGE_NONE = -1, PAGE_REQUEST = 0, PAGE_ACCEPT = 1, PAGE_TALK = 2 };
    enum enAnswer { ANSWER_CANCEL, ANSWER_ACCEPT, ANSWER_REFUSE, ANSWER_HANG_UP };

    CVoiceConversationDlg();
    ~CVoiceConversationDlg() override;

    // Set before the window is created.
    uint32_t m_dwPeerID = 0;
    std::function<void(enAnswer)> m_onAnswer;

    void ShowRequestVoice();
    void ShowAcceptVoice();
    void ShowInVoiceConversation();
    // Stops timer 1 and clears its count.
    void StopWaiting();

    enPage GetPage() const { return m_page; }
    unsigned GetWaitedSeconds() const { return m_nWaited; }

    void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) override;
    CWnd* GetWnd() override { return this; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnFirst();
    afx_msg void OnSecond();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void ShowPage(enPage page, const wchar_t* pszText, const wchar_t* pszFirst, const wchar_t* pszSecond);
    void Answer(enAnswer answer);

    enPage m_page = PAGE_NONE;
    unsigned m_nWaited = 0;
};
