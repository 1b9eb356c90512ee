#pragma once
// The broadcast window of a manager: a text broadcast (13/114) to a channel
// or sub-channel and those below it, and a voice broadcast begun (13/115)
// and ended (13/116) by the user, after two minutes, on closing or on the
// server's failure notice. One exists at a time, modeless over the window
// that opened it, which stays disabled while it is open; its window deletes
// it. The main character's voice-broadcast byte is 1 while the voice
// broadcast runs. UI thread only.
#include "Platform/Afx/RangeCtrls.h"
#include "FreeUI/FreeUIButton.h"
#include "IM/ChatBase/NoteBook.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"

#include <cstdint>
#include <string>

class IWYNetworkIO;
struct SubChannel;

// Whether my own text broadcast reaches me: the hall's reaches everybody;
// one to a sub-channel reaches its members and those of its children.
bool BoardReachesMember(uint8_t byTargetLevel, uint16_t wTarget, uint8_t byMyLevel, uint16_t wMySubChannel, uint16_t wMyParent);

class CChannelBoardDlg : public CChannelPromptDlg {
    DECLARE_DYNAMIC(CChannelBoardDlg)
public:
    enum { TIMER_VOICE_LIMIT = 1, TIMER_LEVEL = 2 };
    enum { kVoiceLimitMs = 120000, kLevelMs = 100, kMaxChars = 275, kWidth = 440, kHeight = 319 };

    // pNet null sends through the client's network service.
    explicit CChannelBoardDlg(CWnd* pCaller, IWYNetworkIO* pNet = nullptr);
    ~CChannelBoardDlg() override;

    // The one window, null when none is open.
    static CChannelBoardDlg* GetInstance() { return s_pInstance; }

    BOOL Create();
    BOOL OnInitDialog() override;
    void OnDrawClient() override;

    // The target (0: the main channel) and the title.
    void RefreshInfor(uint16_t wSubChannelID);
    void EndVoiceBoard();
    uint16_t GetTarget() const { return m_wTarget; }

    CNoteBookRich m_edtText;
    CProgressCtrl m_prgLevel;
    CFreeUIButton m_btnSend;
    CFreeUIButton m_btnBegin;
    CFreeUIButton m_btnEnd;
    CBubbleTipsDlg m_tip;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnBnClickedSendTextBoard();
    afx_msg void OnBnClickedBeginVoiceBoard();
    afx_msg void OnEndClicked();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Send(const void* pRecord, size_t nLength);
    void EnableCaller();
    void Layout();
    // The model with the target's record, else null (the box told it).
    const SubChannel* Target(bool bTellGone);

    static CChannelBoardDlg* s_pInstance;
    IWYNetworkIO* m_pNet;
    HWND m_hCaller = nullptr;
    uint16_t m_wTarget = 0;
};

// Opens the one window over the caller (or shows the open one), disables
// the caller and brings the window to the front; null when it cannot be
// made.
CChannelBoardDlg* ShowChannelBoardDlg(CWnd* pCaller);
// The channel window's failure notice ends a running voice broadcast.
void EndChannelVoiceBoard();
