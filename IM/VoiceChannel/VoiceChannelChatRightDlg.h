#pragma once
// The right half of the channel window (template 331, a child of it): the
// announcement strip at the top, the message area where the chat and the
// event lines go, read-only, the whisper panel when shown, and the input
// box below them with the chat bar above it, whose send keys run the
// pane's checks before the window sends. The font bar and meter are not
// part of it yet. UI thread only.
#include "IM/ChatBase/WYIMSendRichEdit.h"
#include "IM/ChatBase/WYIMShowRichEdit.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/VoiceChannel/ChannelChatBarDlg.h"
#include "IM/VoiceChannel/ChannelCommentDlg.h"
#include "IM/VoiceChannel/ChannelMessageArea.h"
#include "IM/VoiceChannel/RightPaneChatBarHost.h"
#include "IM/VoiceChannel/SecretChatContentsDlg.h"
#include "IM/VoiceChannel/VoiceChannelIds.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <functional>

struct ChannelMember;
struct SubChannel;

class CVoiceChannelChatRightDlg : public CDialog, public IChannelMessageArea {
public:
    enum { IDD = IDD_VOICE_CHANNEL_CHAT_RIGHT };
    // The text-speed countdown after a public text.
    enum : UINT_PTR { TIMER_TEXT_SPEED = 1 };
    static const int kInputHeight = 95;
    static const int kMinViewHeight = 60;
    static const int kInputLimit = 500;
    static const COLORREF kEditBack = 0xFFFDF9;
    static const COLORREF kSplitterColour = 0xFDEEDB;

    typedef std::function<void(uint32_t dwUserID)> MemberLinkAction;
    // What a click on a member-id link of a line does, and its other click.
    CVoiceChannelChatRightDlg(MemberLinkAction onMemberLink, MemberLinkAction onMemberMenu);

    void BeginLine(int nIcon) override;
    void InsertRun(const std::wstring& text, COLORREF cr, uint32_t dwLinkUser) override;
    void EndLine() override;

    // The countdown stops: the next public text may go at once.
    void AllowNextText();
    bool MaySendText() const { return m_bMaySend; }

    // Where a message that passed the pane's checks goes: the window's
    // public send and its whisper send.
    void SetSendActions(std::function<void()> sendText, std::function<void()> sendWhisper);
    // The send keys and the send button: the whisper when a partner is
    // selected, else public text after the channel's rules.
    void SendMsg();
    // The input as a whisper to the whisper panel's partner.
    void SendSecretMsg();
    // The reading options of the chat bar; with bNotify a notice line
    // tells the choice.
    void SetBlockFaces(bool bBlock, bool bNotify);
    void SetBlockChannelMessages(bool bBlock, bool bNotify);
    // While set the window drops received texts, whispers and dice lines.
    bool IsBlockingChannelMessages() const { return m_bBlockChannelMessages; }
    // The balloon over the input that tells a face or length refusal.
    CBubbleTipsDlg& InputBalloon() { return m_balloon; }
    // A notice line at the end of the message area.
    void AddNotice(const std::wstring& text, int nIcon);
    void LayOutNow();

    CWYIMShowRichEdit m_view;
    CWYIMSendRichEdit m_input;
    // The announcement strip above the message area.
    CChannelCommentDlg m_comment{CommentHooks()};
    CSecretChatContentsDlg m_whisper{[this] { LayOutNow(); }};
    // The chat bar between the message area and the input.
    CRightPaneChatBarHost m_chatBarHost{*this};
    CChannelChatBarDlg m_chatBar{&m_chatBarHost};

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    // The chat bar's whisper button opens or hides the whisper panel.
    afx_msg LRESULT OnToggleWhisper(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void LayOut(int cx, int cy);
    int ChatBarHeight(int cy) const;
    stChannelCommentHooks CommentHooks();

    bool IsSendKey(const MSG& msg) const;
    // Faces and pictures in the input: its embedded objects.
    int CountInputObjects();
    bool FitsFaceLimit(const SubChannel& room);
    bool FitsLengthLimit(const ChannelMember& me, const SubChannel& room, const std::wstring& text);
    void ShowInputBalloon(const std::wstring& text);
    // The channel's rules for a public text; false with the notice shown.
    bool MayPostPublicText();
    void StartTextSpeedPause();

    std::function<void()> m_sendText;
    std::function<void()> m_sendWhisper;
    MemberLinkAction m_onMemberLink;
    MemberLinkAction m_onMemberMenu;
    bool m_bMaySend = true;
    bool m_bBlockChannelMessages = false;
    CBubbleTipsDlg m_balloon;
    // Whether the view was at its end before the line's icon went in.
    bool m_bLineWasAtBottom = true;
};
