#pragma once
// The right half of the channel window (template 331, a child of it): the
// announcement strip at the top, the message area where the chat and the
// event lines go, read-only, the whisper panel when shown, the font bar
// when shown, the chat bar, the input box whose send keys run the pane's
// checks before the window sends, and the speaking meter at the foot; the
// three splitters between them move their heights (RightPaneLayout.h).
// Typing into the message area lands in the input. UI thread only.
#include "FreeUI/ColourTarget.h"
#include "IM/ChatBase/FontBarDlg.h"
#include "IM/ChatBase/WYIMSendRichEdit.h"
#include "IM/ChatBase/WYIMShowRichEdit.h"
#include "IM/Face/ShowFaceDlg.h"
#include "IM/Notice/BubbleTipsDlg.h"
#include "IM/Skin/SplitterControl.h"
#include "IM/VoiceChannel/Chat/ChannelChatBarDlg.h"
#include "IM/VoiceChannel/Chat/ChannelCommentDlg.h"
#include "IM/VoiceChannel/Chat/SecretChatContentsDlg.h"
#include "IM/VoiceChannel/Panes/RightPaneChatBarHost.h"
#include "IM/VoiceChannel/Panes/RightPaneLayout.h"
#include "IM/VoiceChannel/Window/ChannelMessageArea.h"
#include "IM/VoiceChannel/Window/SpeakVolumeCtrl.h"
#include "IM/VoiceChannel/Window/VoiceChannelIds.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <functional>
#include <memory>

struct ChannelMember;
struct SubChannel;

class CVoiceChannelChatRightDlg : public CDialog, public IChannelMessageArea, public CSchemeTaker {
public:
    enum { IDD = IDD_VOICE_CHANNEL_CHAT_RIGHT };
    // The text-speed countdown after a public text.
    enum : UINT_PTR { TIMER_TEXT_SPEED = 1 };
    static const int kInputLimit = 500;
    static const COLORREF kEditBack = 0xFFFDF9;
    static const COLORREF kSplitterColour = 0xFDEEDB;
    static const UINT kMeterID = 3;
    static const int kMeterHeight = 5;
    static const COLORREF kPaneBack = 0xFFFFFF;
    // The face picker's centre stands this far right of the pane's left edge.
    static const int kFacePickerCentre = 85;

    typedef std::function<void(uint32_t dwUserID)> MemberLinkAction;
    // What a click on a member-id link of a line does, and its other click.
    CVoiceChannelChatRightDlg(MemberLinkAction onMemberLink, MemberLinkAction onMemberMenu);

    void BeginLine(int nIcon) override;
    void InsertRun(const std::wstring& text, COLORREF cr, uint32_t dwLinkUser) override;
    void EndLine() override;

    // The countdown stops: the next public text may go at once.
    void AllowNextText();
    bool MaySendText() const { return m_bMaySend; }

    // Where the send keys and buttons go: the window's public send and its
    // whisper send, which own the send road and read the input.
    void SetSendActions(std::function<void()> sendText, std::function<void()> sendWhisper);
    // The send keys and the send button: the whisper when a partner is
    // selected, else public text.
    void SendMsg();
    // The input as a whisper to the whisper panel's partner.
    void SendSecretMsg();
    // The room's rules for the text the send road read: the face limit,
    // and for public text the length limit of the own role and the
    // channel's text rules. false with the balloon or notice shown.
    bool AdmitsText(const std::wstring& text, bool bWhisper);
    // A public text the room admitted: members wait for the room's text
    // interval, whether it went out or not.
    void StartTextSpeedPause();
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

    // The whisper panel shows with the member as its partner, and the chat
    // bar's whisper button stops blinking and stays pressed.
    void OpenWhisperWith(uint32_t dwUserID);
    // A whisper or dice line came: while the panel is hidden it counts as
    // unseen and the whisper button blinks until the panel opens.
    void NotifyWhisperLine();
    // The meter's segments, and its level from the speaking level 0-255;
    // each repaints only on a change.
    void SetMeterShown(bool bShown);
    void SetMeterLevel(uint8_t bySpeakingLevel);
    // The announcement expanded (splitter shown) or folded.
    void ShowAnnouncementSplitter(bool bShow);
    const stRightPaneState& LayoutState() const { return m_state; }
    CSplitterControl& Splitter(UINT nID);
    bool IsFontBarShown() const { return m_state.bFontBarShown; }
    CFontBarDlg* FontBar() { return m_pFontBar.get(); }
    CShowFaceDlg* FacePicker() { return m_pFacePicker.get(); }

    // The skin's colours changed: the pane's children that draw with them
    // take the change (the skinned dialogs for themselves and for their own
    // controls), the meter and the pane's back are re-coloured and the pane
    // repaints.
    void TakeScheme(const CColourChange& change) override;
    COLORREF BackColour() const { return m_crBack; }

    CWYIMShowRichEdit m_view;
    CWYIMSendRichEdit m_input;
    // The announcement strip above the message area.
    CChannelCommentDlg m_comment{CommentHooks()};
    CSecretChatContentsDlg m_whisper{[this] { OnWhisperLayout(); }};
    // The chat bar between the message area and the input.
    CRightPaneChatBarHost m_chatBarHost{*this};
    CChannelChatBarDlg m_chatBar{&m_chatBarHost};
    CSpeakVolumeCtrl m_meter;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    // The chat bar's whisper button opens or hides the whisper panel.
    afx_msg LRESULT OnToggleWhisper(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnToggleFontBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowFaces(WPARAM wParam, LPARAM lParam);
    // A character or an input-method character typed into the message view.
    afx_msg LRESULT OnViewChar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnViewImeChar(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSplitterMoved(UINT nID, NMHDR* pNotify, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void CreateSplitters();
    // The children to the heights of m_state (after a short pane took its
    // deficit) in a pane of cx × cy.
    void LayOut(int cx, int cy);
    void Apply(const stRightPaneState& state);
    CSize ClientSize() const;
    // The whisper panel showed or hid itself.
    void OnWhisperLayout();
    stChannelCommentHooks CommentHooks();
    void RecolourOwnParts();

    bool IsSendKey(const MSG& msg) const;
    // Faces and pictures in the input: its embedded objects.
    int CountInputObjects();
    bool FitsFaceLimit(const SubChannel& room);
    bool FitsLengthLimit(const ChannelMember& me, const SubChannel& room, const std::wstring& text);
    void ShowInputBalloon(const std::wstring& text);
    // The channel's rules for a public text; false with the notice shown.
    bool MayPostPublicText();

    std::function<void()> m_sendText;
    std::function<void()> m_sendWhisper;
    MemberLinkAction m_onMemberLink;
    MemberLinkAction m_onMemberMenu;
    bool m_bMaySend = true;
    bool m_bBlockChannelMessages = false;
    CBubbleTipsDlg m_balloon;
    // Whether the view was at its end before the line's icon went in.
    bool m_bLineWasAtBottom = true;
    CSplitterControl m_splitChatBar;
    CSplitterControl m_splitWhisper;
    CSplitterControl m_splitAnnouncement;
    std::unique_ptr<CFontBarDlg> m_pFontBar;
    std::unique_ptr<CShowFaceDlg> m_pFacePicker;
    stRightPaneState m_state;
    // Until the first layout the heights are the children's own.
    bool m_bFirstLayout = true;
    COLORREF m_crBack = kPaneBack;
};
