/*
 * Fills the group head and leaves converting, bounding and layout to BuildChatRecord.
 */
#include "IM/ChatBase/Send/ChatSendRecord.h"

std::vector<uint8_t> BuildGroupChatRecord(const std::wstring& text, uint8_t byPara, uint32_t dwGroupID, uint32_t dwMe)
{
    return BuildChatRecord<stGroupChatMsgGroupUserCmd>(text, [&](stGroupChatMsgGroupUserCmd& head, uint16_t wLen) {
        head.cmd = protocol::GROUPUSER_CMD;
        head.para = byPara;
        head.dwTimestamp = 0;
        head.dwGroupID = dwGroupID;
        head.dwSenderID = dwMe;
        // wLen counts the NUL; the limit of 8000 bytes keeps it within 16 bits.
        head.wLength = wLen;
    });
}
