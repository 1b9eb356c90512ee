#pragma once
// The automatic answer to a chat message that arrives while the user is
// away or busy: the reply text chosen for that presence, and the records
// that carry it back (4/6 to a private message, 4/11 to a temporary one).
#include "IMLib/Protocol/ChatCmd.h"

#include <cstdint>
#include <string>

// The reply for the current presence behind the chat text's font header;
// empty when the presence asks for none or no reply is chosen.
std::wstring GetAutoReplyText();

// The longest reply text a record carries, in bytes with its NUL.
const size_t kMaxAutoReplyBytes = 8000;

// 4/6 to the peer, the text (8-bit, code page 1) behind the head; the text
// is cut on a character boundary to fit kMaxAutoReplyBytes.
std::string MakePrivateAutoReply(uint32_t dwPeerID, uint8_t byRelation, const std::wstring& text);
// 4/11 to the sender of a temporary message, its group and chat type copied.
std::string MakeTempAutoReply(const stTempChatMsgChatUserCmd& received, const std::wstring& text);
