#pragma once
// The channel's public text and its whispers on the one send road: the
// input of the channel window's right pane read once (public text through
// the phrase filter), the room's rules of the pane, the two records handed
// to the window's send, and a whisper's echo while its partner is present.
// Made for one press of a send key. UI thread only.
#include "IM/ChatBase/Send/ChatSendRoad.h"
#include "IM/VoiceChannel/Chat/ChannelChatRecords.h"

#include <functional>

class CVoiceChannelChatRightDlg;

class CChannelSendTarget : public IChatSendTarget {
public:
    typedef std::function<void(uint32_t dwPartner, const std::wstring& text)> EchoFn;

    CChannelSendTarget(CVoiceChannelChatRightDlg& pane, bool bWhisper, ChannelChatRecords::SendFn send, EchoFn echo);

    std::wstring ReadInput(ChatPictures& pictures) override;
    void ClearInput() override;
    bool Admit(const std::wstring& text, const ChatPictures& pictures) override;
    std::vector<uint8_t> BuildRecord(const std::wstring& text, uint32_t dwMe) override;
    bool SendRecord(const std::vector<uint8_t>& record, const ChatPictures& pictures) override;
    void ShowOwn(const std::wstring& text, const stIMDateTime& now) override;
    stChatHistoryNames HistoryNames() override { return stChatHistoryNames(); }
    // A whisper's picture refusal is told in the whisper panel; every other
    // notice in the channel's view.
    void AddNotice(const std::wstring& text, int nFace) override;
    void ShowBox(const std::wstring& text) override;

private:
    CVoiceChannelChatRightDlg& m_pane;
    bool m_bWhisper;
    ChannelChatRecords::SendFn m_send;
    EchoFn m_echo;
};
