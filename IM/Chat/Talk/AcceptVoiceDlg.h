#pragma once
// The voice tab's page while the peer's request waits for the user:
// "接受" starts the talk, "拒绝" declines it; the server is answered
// either way, also without a chat window. UI thread only.
#include "IM/Chat/Talk/VoicePage.h"

class CAcceptVoiceDlg : public CVoicePage {
public:
    enum { IDD = 308 };

    CAcceptVoiceDlg();

    CFreeUIButton m_btnAccept;
    CFreeUIButton m_btnRefuse;

    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
