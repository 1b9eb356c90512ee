#pragma once
// Category 4: private messages, typing notices, window shakes, animated
// emoticons, temporary-chat messages, system texts and notices become model
// changes and chat events of the command bus. The parser answers the server
// only with a profile request for a temporary-chat sender it does not know
// yet, and never shows a window. It keeps no state between commands.
#include "IMLib/NetParser/NetCommandParser.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/RecordRows.h"

#include <cstdint>
#include <string>

class CChatParser : public CNetCommandParser {
public:
    // False for every para, handled or not.
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    // Each listed record with its typed handler (ChatCmd.h).
    static const stRecordRow<CChatParser> s_rows[];

    void OnChatMessage(const stSendChatMsgChatUserCmd& head, CRecordReader& in);
    void OnInputNotify(const stInputNotifyChatUserCmd& rec, CRecordReader& in);
    void OnSystemText(const stSysMsgChatUserCmd& head, CRecordReader& in);
    void OnShackFriendWindow(const stShakeWindowChatUserCmd& rec, CRecordReader& in);
    void OnPlayMagicFace(const stPlayMagicFaceChatUserCmd& head, CRecordReader& in);
    void OnNotice(const stNoticeChatUserCmd& head, CRecordReader& in);
    void ProcessTempChatMsg(const stTempChatMsgChatUserCmd& head, CRecordReader& in);

    // Builds, buffers and announces one private message from a sender who
    // passed the acceptance test; false when it could not be built.
    static bool ProcessChatMsg(uint32_t dwTime, uint32_t dwSenderID, const std::string& text);
    // A system message of the type made from a system text or notice.
    static void QueueSystemText(uint16_t wType, const std::string& text);
    static bool IsBlackListed(uint32_t dwUserID);
    static void RequestUserInfo(uint32_t dwUserID);
};
