/*
 * Chooses the reply phrase for the user's presence and packs it into a chat record.
 * GetAutoReplyText yields the phrase behind its font header, or nothing; the two Make functions
 * fill a record head and let WithText append the text and set its length.
 */
#include "IM/Shell/AutoReply.h"

#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/Setting/SettingText.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cwchar>

namespace {
const uint16_t kAway = 4;
const uint16_t kBusy = 7;
// The font of every automatic reply: "宋体", 180 twips, colour 0, the GB
// character set, a variable-pitch Swiss family and the mask of the shown
// effects.
CHARFORMATW ReplyFormat()
{
    CHARFORMATW format = {};
    format.cbSize = sizeof(format);
    format.dwMask = 0xF800003F;
    format.yHeight = 180;
    format.bCharSet = GB2312_CHARSET;
    format.bPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    wcscpy(format.szFaceName, L"宋体");
    return format;
}

// The head is copied byte for byte, so its other fields must be set before the call. The length
// counts the NUL: "OK" gives wTextLen 3 and a record of sizeof(head) + 3 bytes.
template <class T>
std::string WithText(T& head, const std::wstring& text)
{
    const std::string bytes = ToFieldText(text, kMaxAutoReplyBytes - 1) + '\0';
    head.wTextLen = static_cast<uint16_t>(bytes.size());
    return std::string(reinterpret_cast<const char*>(&head), sizeof(head)) + bytes;
}
} // namespace

std::wstring GetAutoReplyText()
{
    const CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar)
        return std::wstring();
    const stSysAutoReplySetInfo& replies = pMainChar->m_sysSet.autoReplySet;
    uint32_t dwNumber = 0;
    // Each presence has its own chosen number; in other states it stays 0, which means no reply.
    if (pMainChar->m_state == kAway)
        dwNumber = replies.dwAutoReplyInUse;
    else if (pMainChar->m_state == kBusy)
        dwNumber = replies.dwAutoReplyState;
    // Numbers count from 1, so 1 reads szAutoReply[0]. The check also keeps a bad stored number
    // from indexing outside the array.
    if (dwNumber < 1 || dwNumber > REPLY_TEXT_COUNT)
        return std::wstring();
    const std::wstring phrase = FromFieldText(replies.szAutoReply[dwNumber - 1], REPLY_TEXT_SIZE - 1);
    return FormatChatText(ReplyFormat(), phrase);
}

std::string MakePrivateAutoReply(uint32_t dwPeerID, uint8_t byRelation, const std::wstring& text)
{
    stSendChatMsgChatUserCmd head;
    head.para = protocol::CHAT_PARA_MESSAGE_2;
    head.dwPeerID = dwPeerID;
    head.byRelation = byRelation;
    return WithText(head, text);
}

std::string MakeTempAutoReply(const stTempChatMsgChatUserCmd& received, const std::wstring& text)
{
    stTempChatMsgChatUserCmd head;
    head.para = protocol::CHAT_PARA_TEMP_MESSAGE_2;
    // The received sender goes back in the same field, so in the reply it names the addressee.
    head.dwSenderID = received.dwSenderID;
    head.dwGroupID = received.dwGroupID;
    head.byChatType = received.byChatType;
    return WithText(head, text);
}
