#pragma once
// The steps that every parser of chat traffic shares (private chat,
// relations, flocks, discussion groups): the delay gate, the chat-text
// check, the sender resolution, the presence bump, the message buffering and
// the system-message hand-off, and the raising of command-bus events. All of
// them run on the UI thread, inside a parser's ParaseCommand.
#include "IMBaseLib/ChatMessage.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMLib/AppCommand/AppCommandParser.h"
#include "IMLib/Protocol/NullUserCmd.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

class CIMUser;
class CRecordReader;
class CMainCharBase;
class CUserStateManager;
struct stMsgIndexInfo;

// Conversation kinds of the message numbering and the history (the history
// store's MSGKIND_USER, _FLOCK and _DISCUSSGROUP).
enum enChatConversationKind : uint8_t {
    CONVERSATION_USER = 6,
    CONVERSATION_FLOCK = 7,
    CONVERSATION_DISCUSSGROUP = 8,
};

// The logged-on user for a parser that is about to build a message; a
// missing one is reported ("pMainChar") and the caller builds nothing.
CMainCharBase* GetParserMainChar();
// True when the user chose to see nick names in place of accounts; false
// without the user's settings.
bool ShowsNickNames();

// Raises one event on the client application's command bus. Without an
// application or a bus the event is skipped; model changes already made
// stand. The result is the handler's and is not relied on.
bool RaiseParserEvent(unsigned nCategory, CAppSubId subId, WPARAM wParam, LPARAM lParam);
// The same for an event that carries a record: WPARAM is an stAppEventRecord
// (pRecord and nLen, valid during the call), so that the handler reads no
// further than nLen.
bool RaiseRecordEvent(unsigned nCategory, CAppSubId subId, const void* pRecord, size_t nLen, LPARAM lParam = 0);

// Delay gate. Until the user session begins, the whole received command is
// parked (with its received length) in the client application's delayed
// queue, to be replayed through the parsers once the session begins; with
// no queue left it is dropped. True when the command was taken: the caller
// stops handling it. False once the session has begun.
bool DelayUntilUserSession(const stNullUserCmd* pCmd, unsigned nLen);
// The same for the whole record a reader reads.
bool DelayUntilUserSession(const CRecordReader& in);

// Chat-text check. nTextLen is the record's text length field, and the
// caller guarantees that many bytes readable at pszText. False for a null
// text or a length below the 70-character font header; otherwise the header
// is read as UTF-16 from the OEM code page (invalid bytes fail) and its
// font-height field (characters 32 to 35, blanks ignored, digits only) must
// lie in 165..405.
bool IsMsgFaceCodeInRange(const char* pszText, unsigned nTextLen);

// True when every picture code of a chat text ("【i" name "?" minutes "】")
// names a bare file name (appIsBareFileName) or no name at all: the chat
// windows later join these names to the picture folder.
bool AreChatPictureNamesBare(const std::string& text);

// True when the movie and thumbnail file names of an animated-emoticon text
// (the part after the last "/" of its first URL up to ".swf", of its second
// URL up to ".gif") are bare file names; a text without such a URL names no
// file and passes. The emoticon player joins them to its folder.
bool AreMagicFaceFileNamesBare(const std::string& text);

// Sender resolution: a friend (my friends or a custom group), else a member
// of the strangers group. Anyone else is added to the strangers group
// ("陌生人"), his conversation's numbering is loaded and event 3/0 (his id,
// group 2) is raised. Null only without a relation manager (reported).
CIMUser* ResolveChatSender(uint32_t dwSenderID);

// Presence bump for a resolved person: shown offline or invisible, he is
// recorded online, stamped into the presence timer list and event 2/6 (his
// id, 0) is raised; otherwise only his stamp is refreshed. Without a state
// manager nothing happens.
void BumpSenderPresence(CIMUser* pPerson);

// The local date of a command's server time as chat messages carry it: the
// weekday stays 0.
stIMDateTime MessageLocalDate(uint32_t dwTime);

// Buffering: loads the conversation's numbering (byKind one of the
// conversation kinds above) when it is not loaded yet, then appends a copy
// of the message to the buffer, which numbers it.
// Returns the number given (0 to 9999). The bus handler stores the buffer.
uint32_t BufferChatMessage(stMsgIndexInfo& index, uint32_t dwConversationID, uint8_t byKind,
                           const CChatMessageManager::stP2PChatMessage& msg);

// Adds a system message to the system-message manager, which numbers it,
// and hands the manager's copy to DeliverSystemMessage. False without a
// manager (reported).
bool AddAndDeliverSystemMessage(const CSystemMessageManager::SystemMessage& msg);

// System-message hand-off, for a message already in the system-message
// manager: with the own setting to pop messages up (and a command bus) event
// 4/5 opens it at once; otherwise a kind-0 notification (extra = its type,
// id 0xFFFFFFFF) is queued and event 4/0 refreshes the notice display.
void DeliverSystemMessage(const CSystemMessageManager::SystemMessage& msg);
