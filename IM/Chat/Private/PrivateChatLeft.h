#pragma once
// The left pane of the private chat window: the chat left pane with the
// tools of a one-to-one chat. The typing notice sent to the peer (4/2, at
// most one in 6000 ms) and the one shown from him, the window shake (4/4,
// at most one in 10000 ms), the animated-emoticon picker, the quick-reply
// menu, the records button, the tool tips, and the notice line of a
// friend's invitation into a voice channel. The owner sets the peer's
// window (m_pOwner) before creating the pane (dialog 148). UI thread only.
#include "IM/ChatBase/ChatLeftBaseDlg.h"
#include "IM/Chat/InputNotifyWnd.h"

#include <cstdint>
#include <memory>
#include <string>

class CShowGlimmerDlg;
class CPrivateChatMainDlg;

class CPrivateChatLeft : public CChatLeftBaseDlg {
public:
    enum { IDD = 148 };
    static constexpr uint32_t kTypingGapMs = 6000;
    static constexpr uint32_t kShakeGapMs = 10000;
    static constexpr int kMaxQuickReplies = 10;

    CPrivateChatLeft();
    ~CPrivateChatLeft() override;

    CPrivateChatMainDlg* m_pChat = nullptr;

    BOOL OnInitDialog() override;
    void CreateMidToolBar() override;
    void ReLayOut() override;
    // The typing-notice strip under the record view.
    int GetStripHeight() const override;
    void OnRichSendInput() override;
    void LoadSkinPos() override;

    void SetInputNotify(const std::wstring& text, bool bShow);
    void ShowFriendInviteToEnterChannel(uint32_t dwInviterID, uint64_t qwChannelID, const std::string& channelName);
    void OnShakeWindow();
    void OnMagicFace();
    // The quick-reply menu as it pops up.
    void BuildQuickReplyMenu(CMenu& menu);
    void OnQuickReplyCommand(UINT nID);
    // After each sent message the next change sends a notice at once.
    void ResetTypingTime() { m_dwLastTyping = 0; m_bTypedOnce = false; }

    CInputNotifyWnd m_inputNotify;
    // Made on first use; the picker deletes itself with its window.
    CShowGlimmerDlg* m_pGlimmer = nullptr;
    int m_nInputIndexH = 0;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnShakeCommand() { OnShakeWindow(); }
    afx_msg void OnMagicCommand() { OnMagicFace(); }
    afx_msg void OnCapture();
    afx_msg void OnPicture();
    afx_msg void OnQuickReply(UINT nID) { OnQuickReplyCommand(nID); }
    void ToggleRecords() override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // The refusals shake and emoticons share; true when one was shown.
    bool RefusedForPeer(const wchar_t* pszOffline, const wchar_t* pszStranger, const wchar_t* pszAbsent);
    void ShowQuickReplyMenu();

    uint32_t m_dwLastTyping = 0;
    bool m_bTypedOnce = false;
    uint32_t m_dwLastShake = 0;
    bool m_bShookOnce = false;
};
