#pragma once
// The chat windows as the shell drives them. The chat subsystem's windows
// implement these; the chat manager finds them by conversation.
#include "IMBaseLib/MsgIndexInfo.h"
#include "Platform/Afx/Afx.h"

#include <string>

typedef stMsgIndexInfo::Message stChatMessage;

// A private chat window.
class CPrivateChatDlg2 : public CWnd {
public:
    // False when the window cannot show the message now.
    virtual bool PushMsg(const stChatMessage& msg) = 0;
    // Plays the animated emoticon that just arrived in the record view.
    virtual void SendGlimmerMsgToSelf() = 0;
    // The record view, the window animated emoticons play over.
    virtual CWnd* GetRecordView() = 0;
};

// A flock chat window.
class CFlockChatMainDlg : public CWnd {
public:
    virtual bool PushMsg(const stChatMessage& msg) = 0;
    virtual void ShowGlimmerMsg() = 0;
    virtual void LoadUserList(int nMode) = 0;
    virtual CWnd* GetRecordView() = 0;
};

// A discussion-group chat window.
class CMutliChatMainDlg : public CWnd {
public:
    // A system notice line with its icon in the record view.
    virtual void AddSysNotice(const std::wstring& text, int nIcon) = 0;
    // The server dissolved the group: the window shows the notice to the
    // user, then closes.
    virtual void OnOnlyOneMember(const std::wstring& notice) = 0;
    // Closes the window; nFlag as its close operation takes it.
    virtual void Close(int nFlag) = 0;
};
