#pragma once
// What the list pages of the channel settings windows decide without a
// window: which items of their menus are greyed for the user, and the
// order of two rows. Greying is only a hint; the
// server decides every request.
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "IM/VoiceChannel/Tree/MemberMenuRules.h"

#include <cstdint>

// The user and the row he right-clicked on a manager or member page.
struct stListMenuTarget {
    const ChannelMember* pMe = nullptr;
    uint32_t dwUserID = 0;
    uint8_t byRole = 0;
    // The row's user sits in the channel now.
    bool bPresent = false;
};

// Menu 359 on the main channel's manager page.
stMenuLook ManagerPageMenuLook(const stListMenuTarget& t);
// Menu 359 on a sub-channel's manager page; pParentRole: my entry in the
// parent channel's role map, null without one.
stMenuLook SubManagerPageMenuLook(const stListMenuTarget& t, const uint8_t* pParentRole);
// Menu 503 on the member page.
stMenuLook MemberPageMenuLook(const stListMenuTarget& t);

// The order of two rows by their keys (negative, zero, positive): the
// keys' order, negated when descending; rows of equal keys come out in
// reverse of their current order (the one higher up sorts after), in both
// directions.
int CompareListRows(int nKeyOrder, bool bAscending, int nFirstTop, int nSecondTop);
