#pragma once
// Category 4: private messages, typing notices, window shakes, animated
// emoticons, temporary-chat messages, system texts and notices become model
// changes and chat events of the command bus. The parser answers the server
// only with a profile request for a temporary-chat sender it does not know
// yet, and never shows a window. It keeps no state between commands.
#include "IMLib/NetParser/NetCommandParser.h"

#include <cstdint>
#include <string>

class CChatParser : public CNetCommandParser {
public:
    // False for every para, handled or not.
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    static void OnChatMessage(const stNullUserCmd* pCmd, unsigned nLen);
    static void OnInputNotify(const stNullUserCmd* pCmd, unsigned nLen);
    static void OnSystemText(const stNullUserCmd* pCmd, unsigned nLen);
    static void OnShackFriendWindow(const stNullUserCmd* pCmd, unsigned nLen);
    static void OnPlayMagicFace(const stNullUserCmd* pCmd, unsigned nLen);
    static void OnNotice(const stNullUserCmd* pCmd, unsigned nLen);
    static void ProcessTempChatMsg(const stNullUserCmd* pCmd, unsigned nLen);

    // Builds, buffers and announces one private message from a sender who
    // passed the acceptance test; false when it could not be built.
    static bool ProcessChatMsg(uint32_t dwTime, uint32_t dwSenderID, const std::string& text);
    // A system message of the type made from a system text or notice.
    static void QueueSystemText(uint16_t wType, const std::string& text);
    static bool IsBlackListed(uint32_t dwUserID);
    static void RequestUserInfo(uint32_t dwUserID);
};
