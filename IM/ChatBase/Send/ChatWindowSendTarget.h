#pragma once
// What the four chat windows share of the send road: the input and record
// view of the window's left pane, the message box over the window, the
// send strategy that holds a record until its pictures are uploaded, and
// the window's rate. A window derives from it, names its conversation, and
// adds the record's head, the echo and the history's names.
#include "IM/ChatBase/Send/ChatSendRoad.h"
#include "IMLib/TempFile/RichMsgSendStrategy.h"

class CChatMainBaseDlg;

class CChatWindowSendTarget : public IChatSendTarget {
public:
    // Both are kept by reference and read only when a message is sent, so
    // a window may hand in its own members before they are built.
    CChatWindowSendTarget(EChatConversation conversation, CChatMainBaseDlg& window, IRichMsgSendStrategy& strategy);

    // One press of the send button, down the one road.
    bool SendInput() { return SendChat(*this, m_rules, m_gate); }

    std::wstring ReadInput(ChatPictures& pictures) override;
    // EmptyChatInput on the left pane's input.
    void ClearInput() override;
    bool SendRecord(const std::vector<uint8_t>& record, const ChatPictures& pictures) override;
    void AddNotice(const std::wstring& text, int nFace) override;
    void ShowBox(const std::wstring& text) override;

private:
    const stChatSendRules& m_rules;
    CChatSendGate m_gate;
    CChatMainBaseDlg& m_window;
    IRichMsgSendStrategy& m_strategy;
};
