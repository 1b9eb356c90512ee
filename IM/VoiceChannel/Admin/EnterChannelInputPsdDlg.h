#pragma once
// The password of a channel being entered (template 336): mode 0 for a main
// channel, whose id the two values carry (low half, high half), sends 25/2;
// mode 1 for a sub-channel of the current channel, whose id is the low 16
// bits of the first value, sends 13/36. "确定" refuses an empty password
// and otherwise sends and ends with IDOK; a wrong password is the server's
// answer, not this dialog's. Modal, UI thread only.
#include "IM/Skin/SkinPassEdit.h"
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"

#include <cstdint>

class IWYNetworkIO;

class CEnterChannelInputPsdDlg : public CChannelPromptDlg {
    DECLARE_DYNAMIC(CEnterChannelInputPsdDlg)
public:
    enum { MODE_MAIN_CHANNEL = 0, MODE_SUB_CHANNEL = 1 };
    enum { kWidth = 315, kHeight = 185, kPasswordChars = 16 };

    // pNet null sends through the client's network service.
    CEnterChannelInputPsdDlg(CWnd* pParent, uint32_t dwFirst, uint32_t dwSecond, uint8_t byMode, IWYNetworkIO* pNet = nullptr);
    ~CEnterChannelInputPsdDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CSkinPassEdit m_edtPassword;
    CStatic m_stcLabel;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void Send(const std::wstring& password);

    uint32_t m_dwFirst;
    uint32_t m_dwSecond;
    uint8_t m_byMode;
    IWYNetworkIO* m_pNet;
};

// The main channel's password, asked over pParent; true when it was sent.
bool AskMainChannelPassword(CWnd* pParent, uint64_t qwChannelID);
// A sub-channel's password, asked over pParent; true when it was sent.
bool AskSubChannelPassword(CWnd* pParent, uint16_t wSubChannelID);
