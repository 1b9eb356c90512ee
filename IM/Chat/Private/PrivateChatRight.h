#pragma once
// The right pane of the private chat window: the personal show pane and,
// on demand, a tab window with the file-transfer tab, the voice tab and
// the chat-records tab, in the order they were opened. It keeps the list
// of files being sent to the peer, shows at most five file tasks (a sixth
// gets no panel), and ends a one-to-one voice talk when the window stops
// it. The owner sets the peer and itself before creating the pane (dialog
// 149). UI thread only.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/wyTabWnd.h"
#include "IM/ChatBase/ChatRecordTab.h"
#include "IM/Chat/PersonalShowDlg.h"
#include "IM/Chat/Files/TransFileDlg.h"
#include "IM/Chat/Talk/VoiceConversationDlg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPrivateChatMainDlg;

class CPrivateChatRight : public CDialog, public CSchemeTaker {
public:
    enum { IDD = 149 };
    enum { VOICE_NONE = -1, VOICE_OWN_REQUEST = 0, VOICE_PEER_REQUEST = 1, VOICE_TALKING = 2 };
    static constexpr int kMaxFileTasks = 5;
    static constexpr int kRecordPaneWidth = 350;
    static constexpr int kFilePaneWidth = 155;

    CPrivateChatRight();
    ~CPrivateChatRight() override;

    uint32_t m_dwPeerID = 0;
    CPrivateChatMainDlg* m_pOwner = nullptr;

    BOOL OnInitDialog() override;

    void ShowPersonalShow();
    // Shows or removes the file-transfer tab; 0 when asked to remove a tab
    // that does not exist.
    int ShowFileTransferTab(bool bShow);
    // Shows the voice tab on one of its pages, or removes it; 0 when asked
    // to remove a tab that does not exist.
    int ShowVoiceTab(bool bShow, int nKind);
    void ToggleChatRecordTab();
    // A panel for the task, unless five tasks are shown; false then (the
    // task gets no panel).
    bool AddSendFileTask(uint32_t dwTaskID);
    bool AddRecvFileTask(uint32_t dwTaskID);
    void RemoveSendFileTask(uint32_t dwTaskID);
    // The peer's task ended: its panel goes, and the tab with the last one.
    void RemoveRecvFileTask(uint32_t dwTaskID);
    // Cancels every transfer and removes the file-transfer tab.
    void CancelAllTasks();
    bool IsFileSending(const std::wstring& path) const;
    void AddSendingFile(uint32_t dwTaskID, const std::wstring& path);
    int GetPaneWidth() const;
    // Ends the voice state: the record the state asks for, then the
    // window's voice status cleared.
    void StopVoice();

    int GetVoiceState() const { return m_nVoiceState; }
    int GetFileTaskCount() const { return m_nFileTasks; }
    size_t GetSendingCount() const { return m_sending.size(); }
    bool HasRecordTab() const { return m_pRecordTab != nullptr; }
    IChatRecordTab* GetRecordTab() const { return m_pRecordTab.get(); }

    // The tabs and the pages on them take the scheme; the pane repaints
    // under its children.
    void TakeScheme(const CColourChange& change) override;

    CPersonalShowDlg m_personalShow;
    CTransFileDlg m_transFile;
    CVoiceConversationDlg m_voice;
    wyTabWnd m_tabs;

protected:
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    struct stSending {
        uint32_t dwTaskID;
        std::wstring path;
    };
    void ShowTabs();
    // Removes the page's tab; the personal show returns with the last.
    void RemovePage(IChildTabWnd* pPage);
    void Repaint();

    int m_nVoiceState = VOICE_NONE;
    int m_nFileTasks = 0;
    // How far the window's right edge moved for the records tab.
    int m_nRecordGrow = 0;
    std::vector<stSending> m_sending;
    std::unique_ptr<IChatRecordTab> m_pRecordTab;
};
