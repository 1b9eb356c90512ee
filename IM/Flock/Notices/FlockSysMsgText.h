#pragma once
// What the flock system-message dialog shows for a message of a display
// kind (1 to 12): the text runs with their user and flock links, the icon,
// the buttons and the ids the buttons answer with. The payload is read
// through one bounded reader: a counted text whose length runs past the
// payload, or a payload shorter than its kind needs, fills nothing. Names
// are cut to their 33-byte fields (32 bytes and the terminator) on a
// character boundary. UI thread only.
#include "IMBaseLib/SystemMessageManager.h"

#include <cstdint>
#include <string>
#include <vector>

struct stFlockMsgRun {
    enum enKind { PLAIN, USER_LINK, FLOCK_LINK };
    std::wstring text;
    enKind kind = PLAIN;
};

struct stFlockMsgContent {
    // False: the view stays empty and no button answers the server.
    bool bFilled = false;
    std::vector<stFlockMsgRun> runs;
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    // Kind 1: the inviter's role (1 creator, 2 administrator).
    uint8_t byInviterRole = 0;
    unsigned nIcon = 473;
    bool bTwoButtons = false;
    std::wstring okText = L"确定";
    std::wstring cancelText;
    // Kind 2: the application was accepted, or refused (the taller window).
    bool bAccepted = false;
    bool bRefused = false;

    // The runs' texts one after the other.
    std::wstring PlainText() const;
};

// The content of the message for the display kind; kinds outside 1 to 12
// and broken payloads give an unfilled content.
stFlockMsgContent ReadFlockSysMsg(const CSystemMessageManager::SystemMessage& msg, int nKind);

// The local time formatted "%Y-%m-%d %H:%M:%S"; empty when it cannot be
// converted.
std::wstring GetTimeString(int64_t llTime);
