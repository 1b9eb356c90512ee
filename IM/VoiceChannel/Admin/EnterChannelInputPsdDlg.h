#pragma once
// The password of a channel being entered (template 336): mode 0 for a main
// channel, whose id the two values carry (low half, high half), sends 25/2;
// mode 1 for a sub-channel of the current channel, whose id is the low 16
// bits of the first value, sends 13/36. "确定" refuses an empty password
// and otherwise sends and ends with IDOK; a wrong password is the server's
// answer, not this dialog's. Modal, or modeless as the question of the
// server's answer that asks for it. UI thread only.
#include "IM/MsgBox/BoxAnswer.h"
#include "IM/Skin/SkinPassEdit.h"
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"

#include <cstdint>
#include <functional>

class IWYNetworkIO;

class CEnterChannelInputPsdDlg : public CChannelPromptDlg {
    DECLARE_DYNAMIC(CEnterChannelInputPsdDlg)
public:
    enum { MODE_MAIN_CHANNEL = 0, MODE_SUB_CHANNEL = 1 };
    enum { kWidth = 315, kHeight = 185, kPasswordChars = 16 };

    // pNet null sends through the client's network service.
    CEnterChannelInputPsdDlg(CWnd* pParent, uint32_t dwFirst, uint32_t dwSecond, uint8_t byMode, IWYNetworkIO* pNet = nullptr);
    ~CEnterChannelInputPsdDlg() override;

    // Shown on the desktop, answering through answered (IDOK once the
    // password went, IDCANCEL); false when its window was not made.
    bool OpenModeless(CBoxAnswer::Answered answered);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Esc, "取消" and the caption's close button.
    void OnCancel() override;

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
    void Answer(int nAnswer);

    uint32_t m_dwFirst;
    uint32_t m_dwSecond;
    uint8_t m_byMode;
    IWYNetworkIO* m_pNet;
    CBoxAnswer m_answer;
};

// The passwords the server's answers ask for, as questions that hold none
// of the records behind them (CQuestionQueue), one at a time. The main
// channel's: onAnswer learns whether it was sent, whenever the user
// answers.
void AskMainChannelPassword(uint64_t qwChannelID, std::function<void(bool bSent)> onAnswer);
// A sub-channel's of the current channel.
void AskSubChannelPassword(uint16_t wSubChannelID);
