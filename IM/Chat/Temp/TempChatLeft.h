#pragma once
// The left pane of the temporary chat window: the chat left pane with the
// tools a chat with a stranger keeps (font, faces, picture, screen capture,
// records), no typing notice, and the notice line of a flock member's
// invitation into a voice channel. The owner sets the window (m_pOwner and
// m_pChat) before creating the pane (dialog 274). UI thread only.
#include "FreeUI/FreeUIStatic.h"
#include "IM/ChatBase/ChatLeftBaseDlg.h"

#include <cstdint>
#include <string>

class CTempChatDlg;

class CTempChatLeftDlg : public CChatLeftBaseDlg {
public:
    enum { IDD = 274 };
    enum { kRecordsButton = 6, kCaptureButton = 4 };

    CTempChatLeftDlg();
    ~CTempChatLeftDlg() override;

    CTempChatDlg* m_pChat = nullptr;

    BOOL OnInitDialog() override;
    void CreateMidToolBar() override;
    void ReLayOut() override;

    // " 群友 name(id) 邀请您到频道 ..." with its two links; the channel
    // name 8-bit.
    void ShowInviteToEnterChannel(uint32_t dwInviterID, uint64_t qwChannelID, const std::string& channelName);

    CFreeUIStatic m_strip;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnCapture() { BeginCatchScreen(); }
    afx_msg void OnPicture() { OnSendPicture(); }
    void ToggleRecords() override;
    DECLARE_MESSAGE_MAP()

private:
    bool OnToolTip(NMHDR* pHeader);

    std::wstring m_tipText;
};
