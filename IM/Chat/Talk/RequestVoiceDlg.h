#pragma once
// The voice tab's page while the user's own request waits for the peer:
// "挂断" withdraws it, and five minutes without answer hand over to the
// chat window, which withdraws it and says so. UI thread only.
#include "IM/Chat/Talk/VoicePage.h"

class CRequestVoiceDlg : public CVoicePage {
public:
    enum { IDD = 306, TIMER_WAIT = 1, kWaitMs = 300000 };

    CRequestVoiceDlg();

    void StartWaiting();
    void StopWaiting();
    bool IsWaiting() const { return m_bWaiting; }

    CFreeUIButton m_btnHoldOn;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnClickBtnHoldOn();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    bool m_bWaiting = false;
};
