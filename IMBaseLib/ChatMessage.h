#pragma once
#include "IMBaseLib/IMDateTime.h"

#include <cstdint>
#include <string>

// Home of the chat message record shared by the parsers, the message
// numbering, the history and the chat windows.
class CChatMessageManager {
public:
    // One chat message. A plain value: lists hold copies, and the record
    // owns its three texts (8-bit, system code page).
    struct stP2PChatMessage {
        uint32_t time = 0;        // server time of the carrying command; never stored
        uint32_t key = 0;         // number in its conversation, 0 to 9999
        uint32_t senderId = 0;
        uint32_t receiverId = 0;  // own id for private chats, group id for groups
        std::string senderName;
        std::string receiverName;
        std::string text;         // chat text: 70-character font header, then the body
        stIMDateTime localTime;   // weekday left 0
        uint8_t bGlimmer = 0;     // 1 for an animated emoticon: shown, never stored
    };
};
