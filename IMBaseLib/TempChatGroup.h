#pragma once
#include "IMBaseLib/FriendGroup.h"

#include <cstdint>
#include <map>

// How a temporary-chat partner was met.
enum {
    TEMPCHAT_FROM_FLOCK = 0,
    TEMPCHAT_FROM_DISCUSS = 1,
};

struct stTempChatInfo {
    uint32_t dwUserID = 0;
    uint8_t byChatType = TEMPCHAT_FROM_FLOCK;
    CIMUser* pUser = nullptr;
    uint32_t dwGroupID = 0;          // the flock or discussion group
    uint32_t dwLastReceiveTime = 0;  // server seconds of the last message received
};

// Conversations with people met in a flock or discussion group who are no
// friends. One entry per partner; the relation manager keeps it so.
class CTempChatGroup : public CIMUserGroup {
public:
    typedef std::map<uint32_t, stTempChatInfo> ChatMap;

    stTempChatInfo* AddTempChat(CIMUser* pUser, uint32_t dwGroupID, uint8_t byChatType);
    stTempChatInfo* GetTempChat(uint32_t dwUserID);
    const ChatMap& GetChats() const { return m_chats; }

    ChatMap m_chats;
};
