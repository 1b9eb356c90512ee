#pragma once
// The chat windows as the shell drives them. The kinds are interfaces: a
// chat window is a CWnd through its own base (CChatMainBaseDlg) and
// implements its kind beside it; the chat manager finds them by
// conversation.
#include "IMBaseLib/MsgIndexInfo.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <string>
#include <vector>

typedef stMsgIndexInfo::Message stChatMessage;

// Sent to a chat window: show the messages its pending list names (a
// flock window in ascending number, 100 ms later).
const UINT WM_CHAT_SHOW_PENDING = WM_USER + 500;

// The numbers of the buffered messages a chat window shows on
// WM_CHAT_SHOW_PENDING, in the order they were queued; a number queued
// twice is kept once.
class CChatPendingMsgs {
public:
    void QueueMsg(uint32_t dwNumber);
    const std::vector<uint32_t>& GetPendingMsgs() const { return m_pending; }
    // The list, emptied.
    std::vector<uint32_t> TakePendingMsgs();

private:
    std::vector<uint32_t> m_pending;
};

// What every kind has: the window itself, for showing, placing, messages
// and destroying. It answers until the window has unregistered.
class IChatWnd {
public:
    virtual ~IChatWnd() = default;
    virtual CWnd* GetChatWnd() = 0;
};

// The window of a kind that may be missing; null without one.
inline CWnd* ChatWndOf(IChatWnd* pChat)
{
    return pChat ? pChat->GetChatWnd() : nullptr;
}

// Whether the kind is there with its window created.
inline bool HasChatWnd(IChatWnd* pChat)
{
    CWnd* pWnd = ChatWndOf(pChat);
    return pWnd && pWnd->GetSafeHwnd();
}

// A private chat window.
class CPrivateChatDlg2 : public IChatWnd, public CChatPendingMsgs {
public:
    // False when the window cannot show the message now.
    virtual bool PushMsg(const stChatMessage& msg) = 0;
    // Plays the animated emoticon that just arrived in the record view.
    virtual void SendGlimmerMsgToSelf() = 0;
    // The record view, the window animated emoticons play over.
    virtual CWnd* GetRecordView() = 0;
    // A friend's invitation into a voice channel, a line with its link in
    // the record view; the channel name 8-bit.
    virtual void ShowFriendInviteToEnterChannel(uint32_t dwInviterID, uint64_t qwChannelID, const std::string& channelName) = 0;
    // The own or the peer's data changed: title, heads and states again.
    virtual void UpdateUserInfo() {}
    // Closes the window; nAsk 1 lets it ask first while a file task or a
    // voice talk runs, 0 closes at once.
    virtual void Close(int nAsk) { (void)nAsk; }
    // Whether a one-to-one voice conversation is asked for or runs.
    virtual bool IsInVoice() const { return false; }
    // Ends the conversation, clears the voice state and shows the right
    // pane when it was hidden.
    virtual void StopVoice() {}
    // The voice tab on page nPage (0 my request, 1 the peer's request, 2
    // the talk), shown while nState is set, which is also the in-call flag.
    virtual void SetVoiceStatus(int nPage, int nState) { (void)nPage; (void)nState; }
    // The peer's answer to my request: 0 declined, 1 accepted, 2 busy.
    virtual void AnswerVoiceInvite(int nAnswer) { (void)nAnswer; }
    // The peer ended: 1 a talk hung up, 2 a request withdrawn.
    virtual void ShowVoiceNotify(int nKind) { (void)nKind; }
    // False between a deferred pop or shake and its timer: messages are
    // then only queued.
    virtual bool IsReady() const { return true; }
    // Shows one received or stored message at once.
    virtual void RecvChatMessage(const stChatMessage& msg) { (void)msg; }
    // The peer is typing.
    virtual void ShowInputNotify() {}
    // The peer shook the window.
    virtual void RecvWindowShake() {}
};

// Posted to a private chat window just made for a shake: it shakes 100 ms
// later.
const UINT WM_CHAT_DEFERRED_SHAKE = WM_USER + 200;

// A temporary chat window: a stranger met in a group.
class CTempChatMainDlg : public IChatWnd {
public:
    // Shows one message at once.
    virtual void RecvChatMessage(const stChatMessage& msg) = 0;
    virtual void ShowInviteToEnterChannel(uint32_t dwInviterID, uint64_t qwChannelID, const std::string& channelName) = 0;
    // The title and the peer's state, after placing and on every opening.
    virtual void RefreshTitleAndState() {}
    // The own state or data changed: title, heads and levels again, then a
    // repaint.
    virtual void RefreshOwnInfo() {}
    // The peer's data changed (his head arrived): his name, head and state
    // again.
    virtual void UpdateUserInfo() {}
    // Closes the window; nAsk as the private window's Close takes it.
    virtual void Close(int nAsk) { (void)nAsk; }
};

// A flock chat window; the kind of window CFlockChatMainDlg is.
class IFlockChatWnd : public IChatWnd, public CChatPendingMsgs {
public:
    virtual bool PushMsg(const stChatMessage& msg) = 0;
    virtual void ShowGlimmerMsg() = 0;
    virtual void LoadUserList(int nMode) = 0;
    virtual CWnd* GetRecordView() = 0;
    // The caption from the flock's name, on every opening.
    virtual void LoadTitle() {}
    // The input box takes the focus (a magic emoticon was picked for it).
    virtual void FocusInput() {}
    // The member list control and the online counts drawn again from the
    // model (the own state went offline).
    virtual void RebuildUserList() {}
    // The member list asked for again (a new logon).
    virtual void ReloadUserList() {}
    // A member's data changed (his head arrived): his entry in the member
    // list again.
    virtual void UpdateUserInfo(uint32_t) {}
    // The flock's data arrived: its announcement, 8-bit in the system code
    // page, NUL-terminated.
    virtual void SetAnnouncement(const char* pszText) { (void)pszText; }
    // The server's count of the pictures the user sent to flocks today.
    virtual void SetTodayPictureCount(uint32_t dwCount) { (void)dwCount; }
    // Closes the window; nFlag as its close operation takes it.
    virtual void Close(int nFlag) { (void)nFlag; }
    // The member's row joins the member list and the online count follows;
    // false when the list did not take him (listed already, no member).
    virtual bool AddUserToList(uint32_t dwUserID) { (void)dwUserID; return false; }
    // The member's row leaves the list; the online count follows.
    virtual void RemoveUserFromList(uint32_t dwUserID) { (void)dwUserID; }
    // The list takes in every member the model holds (a full member list
    // arrived), or refreshes every row (member states arrived).
    virtual void FillUserList() {}
    virtual void RefreshUserList() {}
    // The notices of a member who joined (invited by the operator or by
    // himself) or left (removed by the operator or by himself).
    virtual void AddUser(uint32_t dwUserID, bool bInvited, uint32_t dwOperatorID) { (void)dwUserID; (void)bInvited; (void)dwOperatorID; }
    virtual void RemoveUser(uint32_t dwUserID, bool bRemoved, uint32_t dwOperatorID) { (void)dwUserID; (void)bRemoved; (void)dwOperatorID; }
    // A member's role changed: 0 no longer administrator, 1 creator, 2
    // administrator.
    virtual void OnUserChange(uint32_t dwUserID, int nKind) { (void)dwUserID; (void)nKind; }
    // A manager allowed or forbade the flock's pictures.
    virtual void SetEnableSendPic(uint32_t dwOperatorID, bool bAllowed) { (void)dwOperatorID; (void)bAllowed; }
    // The receive mode changed: with bLine its notice line (the text may be
    // empty), then the left pane's toggle.
    virtual void ShowReceiveModeChange(bool bLine, const std::wstring& notice) { (void)bLine; (void)notice; }
    // The refuse-pictures state changed: the display follows and says so.
    virtual void ShowRefusePictures(bool bRefuse) { (void)bRefuse; }
    // The server's data for the member menu the list waits for.
    virtual void ShowUserMenu(uint32_t dwUserID, bool bCardEditable) { (void)dwUserID; (void)bCardEditable; }
};

// A discussion-group chat window; the kind of window CMutliChatMainDlg is.
class IMutliChatWnd : public IChatWnd, public CChatPendingMsgs {
public:
    // A system notice line with its icon in the record view.
    virtual void AddSysNotice(const std::wstring& text, int nIcon) = 0;
    // The server dissolved the group: the window shows the notice to the
    // user, then closes.
    virtual void OnOnlyOneMember(const std::wstring& notice) = 0;
    // Closes the window; nFlag as its close operation takes it.
    virtual void Close(int nFlag) = 0;
    // The own entry of the member pane, then the tab and window titles.
    virtual void OnMainCharStateChange(uint16_t, uint16_t) {}
    // The own entry of the member pane, titles unchanged.
    virtual void UpdateMainCharInfo() {}
    // The member list filled again from the model.
    virtual void LoadUserList() {}
    // The member's row shows his current name (his remark changed).
    virtual void UpdateUserName(uint32_t dwUserID) { (void)dwUserID; }
    // Shows the message now when the window is ready (true), else only
    // queues its number (false).
    virtual bool PushMsg(const stChatMessage& msg)
    {
        QueueMsg(msg.key);
        return false;
    }
    // The caption shows the name (system code page), or the group number
    // for null.
    virtual void SetDisGrpName(const char* pszName) { (void)pszName; }
    // A member joined: his row, unsorted.
    virtual void AddUserToList(uint32_t dwUserID) { (void)dwUserID; }
    // The join notice for a member.
    virtual void AddUser(uint32_t dwUserID) { (void)dwUserID; }
    // A member left: the leave notice and his row.
    virtual void RemoveUser(uint32_t dwUserID) { (void)dwUserID; }
    // The rows in the user-list order.
    virtual void SortUserList() {}
    // The member tab's title with the count.
    virtual void RefreshTabWinTitle() {}
};
