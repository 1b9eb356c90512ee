#pragma once
// System messages and waiting notices turned into texts and windows: the
// text of a system message as the records viewer shows it, the window each
// message opens, and the conversations the notice queue and the contact
// lists open with their unread messages first. Static functions only; the
// windows are reached through the maker the shell puts in place. UI thread
// only.
#include "IM/Notice/SysMsgWindows.h"
#include "IMBaseLib/SystemMessageManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CInfoManageHelper {
public:
    typedef CSystemMessageManager::SystemMessage SystemMessage;

    // Not owned; null makes no window at all.
    static ISysMsgWindows* SetWindows(ISysMsgWindows* pWindows);
    static ISysMsgWindows* GetWindows();

    // The 70-character font header every system-message text begins with,
    // 8-bit in the system code page.
    static const std::string& GetSysMsgHeader();

    // Copies nLength bytes of the message data from nOffset on into out
    // (NUL bytes included) and answers nOffset + nLength. Bytes the data
    // does not hold are not copied.
    static size_t GetSysMsgString(size_t nLength, size_t nOffset, const SystemMessage& msg, std::string& out);

    // bReopen false: out receives the message's text, header first, 8-bit;
    // a message without a text (an unknown type, a payload shorter than its
    // type reads) leaves out as it was. bReopen true: out stays as it is and
    // the message's window opens again as for a stored message: nothing is
    // stored and answers that only a fresh message may give are off.
    static void GetFullTextOfSysMsg(const SystemMessage& msg, std::string& out, bool bReopen);

    // Opens the window of a message that just arrived or whose notice the
    // user opened, and stores the message in the history: before a modal
    // box, after any other window. A message that opens nothing is not
    // stored. While a window the last message of its type opened is on
    // screen, or past the server's budget of such windows
    // (CServerWindowBudget), the message waits in the tray's message queue
    // instead.
    static void PopSystemMessage(const SystemMessage& msg);

    // The tray icon's click: opens what the newest notice stands for and
    // takes it off the queue.
    static void PopNextNotice();
    // Takes the oldest held system message and opens it.
    static void PopFirstSystemMessage();
    // A new version waits: the update prompt, then the updater.
    static void PopUpdateNotice();

    // Opens a conversation from anywhere: its notice leaves the queue and
    // its unread messages come first; without unread messages its window
    // comes forward.
    static void PopPrivateChatMessage(uint32_t dwUserID);
    static void PopTempChatMessage(uint32_t dwUserID);
    static void PopDiscussMessage(uint32_t dwGroupID);
    static void PopFlockMessage(uint32_t dwFlockID);

    // Opens the conversation's window and hands it the unread messages;
    // true when this call did, false when nothing was unread, the window
    // was open already or the conversation cannot be opened. A flock's
    // window opens whatever it has unread.
    static bool DisplayPrivateChatMessage(uint32_t dwUserID);
    static bool DisplayTempChatMessage(uint32_t dwUserID);
    static bool DisplayDiscussChatMessage(uint32_t dwGroupID);
    static bool DisplayFlockChatMessage(uint32_t dwFlockID);

private:
    // The window of a stored message, as the re-open path opens it.
    static void ReopenSystemMessage(const SystemMessage& msg);
};
