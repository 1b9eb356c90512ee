#pragma once
// The rules of a main channel's settings window that need no window: how
// many pages a level gives, how the announcement reply opens the window
// for each role, the number checks of the pages and the records their
// saves build. UI thread only.
#include "IMLib/Protocol/ChannelSettingsCmd.h"

#include <cstdint>
#include <string>

class CVoiceChannel;
struct ChannelMember;

namespace ChannelSettings {
// 3 gives eight pages, 2 six, any other level three.
int PageCount(int nLevel);

struct stOpening {
    bool bOpen = false;
    int nLevel = 1;
    bool bEditing = false;
};
// The window the main channel's announcement reply opens for the user's
// member record; none without a record.
stOpening OpeningForAnnouncement(const CVoiceChannel& channel, uint32_t dwOwnID, const ChannelMember* pMe);

// The network box's row for a line: 1 and 2 their own, any other the first.
int NetRowOf(uint8_t byLine);

// A number box checked three ways: the text against "0" (when the range
// starts above 0), against the largest value's text from nCompareFrom
// characters on, and its leading decimal number against the range. A
// negative number counts as above it; an empty box reads as 0.
bool IsNumberTextInRange(const std::wstring& text, uint32_t dwMin, uint32_t dwMax, size_t nCompareFrom);
// The leading decimal number, 0 when there is none.
uint32_t NumberOf(const std::wstring& text);

// What the base page holds, as the user left it.
struct stBasePage {
    std::wstring name;
    std::wstring memberLimit;
    std::wstring micTime;
    bool bInterval = false;
    std::wstring interval;
    bool bPassword = false;
    std::wstring password;
    bool bMembersOnly = false;
    bool bFindByID = false;
    bool bNoVisitorText = false;
    bool bNoPublicText = false;
    bool bNoTickets = false;
    bool bKaraoke = false;
    int nNetRow = 0;
    long nType = -1;   // item data of the selection, -1 for none
    long nGame = -1;
};

// The control a refusal points at and its balloon text; 0 when it passes.
struct stRefusal {
    unsigned nControl = 0;
    std::wstring text;
    explicit operator bool() const { return nControl != 0; }
};
// Checks 1 to 4 of the base page; with a model in editing mode also the
// network line and karaoke changed together (5).
stRefusal CheckBasePage(const stBasePage& page, const CVoiceChannel* pEditedModel);

extern const wchar_t kPasswordPlaceholder[];
// 13/55 from the page: the name passed through the sensitive-phrase filter,
// 8-bit text in the system code page; a new password only when the box
// holds something other than the placeholder.
ChannelBaseSetCmd BuildBaseSetCmd(const stBasePage& page, uint64_t qwChannelID);

// What the extra page holds.
struct stExtraPage {
    std::wstring faces;
    std::wstring length;
    std::wstring dice;
    bool abLengthTargets[3] = {};   // visitors, guests, members
    bool bNoGrabVisitors = false;
    bool bNoGrabGuests = false;
    bool abDiceTargets[3] = {};     // visitors, guests, members
};
// Checks of the faces (1), the length (2) and the dice interval (3), from
// nFirst to nLast.
stRefusal CheckExtraPage(const stExtraPage& page, int nFirst, int nLast);
TextChatLimitCmd BuildTextChatLimit(const stExtraPage& page, uint64_t qwChannelID, uint16_t wSubChannelID);
// The restriction word from the page, bits 13 and up kept from the model's.
uint32_t BuildRuleFlags(const stExtraPage& page, uint32_t dwModelFlags);
} // namespace ChannelSettings
