/*
 * Decides which menu items are enabled for a row, and how two rows sort, from plain values without
 * touching a window. The three menu functions share the contact items and then set their own
 * revoke items by my role and the row's role.
 */
#include "IM/VoiceChannel/Settings/ChannelListPageRules.h"

#include "IM/VoiceChannel/Panes/ChannelLeftPaneIds.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"

namespace {
// The contact items: greyed on my own row; whisper and locate need him in
// the channel.
void ContactItems(stMenuLook& look, const stListMenuTarget& t, bool bMe)
{
    for (unsigned nID : {ID_MEMBER_SECRET_CHAT, ID_MEMBER_CONVERSATION, ID_MANAGER_ADD_FRIEND, ID_MEMBER_INFO})
        look.enabled[nID] = !bMe;
    look.enabled[ID_MANAGER_LOCATE] = t.bPresent;
    // Must follow the loop, which sets whisper by bMe alone. For another user who is absent,
    // conversation, add friend and information stay enabled while whisper and locate are greyed.
    if (!t.bPresent)
        look.enabled[ID_MEMBER_SECRET_CHAT] = false;
}

bool IsMe(const stListMenuTarget& t)
{
    return t.pMe && t.pMe->dwUserID == t.dwUserID;
}
} // namespace

stMenuLook ManagerPageMenuLook(const stListMenuTarget& t)
{
    stMenuLook look;
    const bool bMe = IsMe(t);
    ContactItems(look, t, bMe);
    const uint8_t byMyRole = t.pMe ? t.pMe->byPower : 0;
    const bool bSuper = t.pMe && t.pMe->byStaffKind == STAFF_SUPER_ADMIN;
    look.enabled[ID_MEMBER_REVOKE_SUB_MANAGER] = false;
    look.enabled[ID_MEMBER_REVOKE_GENERAL] = !bMe && (byMyRole == POWER_OWNER || bSuper) && t.byRole == POWER_GENERAL_MANAGER;
    // The comparison takes in POWER_GENERAL_MANAGER itself and the roles with smaller values, so
    // this item is open to more roles than the one above.
    look.enabled[ID_MEMBER_REVOKE_HALL_MANAGER] =
        !bMe && (byMyRole <= POWER_GENERAL_MANAGER || bSuper) && t.byRole == POWER_HALL_MANAGER;
    return look;
}

stMenuLook SubManagerPageMenuLook(const stListMenuTarget& t, const uint8_t* pParentRole)
{
    stMenuLook look;
    const bool bMe = IsMe(t);
    ContactItems(look, t, bMe);
    look.enabled[ID_MEMBER_REVOKE_GENERAL] = false;
    look.enabled[ID_MEMBER_REVOKE_HALL_MANAGER] = false;
    look.enabled[ID_MEMBER_REVOKE_SUB_MANAGER] =
        !bMe && pParentRole && *pParentRole != POWER_HALL_MANAGER && t.byRole == POWER_SUB_MANAGER;
    return look;
}

stMenuLook MemberPageMenuLook(const stListMenuTarget& t)
{
    stMenuLook look;
    const bool bMe = IsMe(t);
    ContactItems(look, t, bMe);
    const uint8_t byMyRole = t.pMe ? t.pMe->byPower : 0;
    const bool bRevokes = !bMe && protocol::IsGeneralManager(byMyRole);
    look.enabled[ID_VIP_REVOKE_MEMBER] = bRevokes && t.byRole == POWER_MEMBER;
    look.enabled[ID_VIP_REVOKE_GUEST] = bRevokes && t.byRole == POWER_GUEST;
    return look;
}

int CompareListRows(int nKeyOrder, bool bAscending, int nFirstTop, int nSecondTop)
{
    if (nKeyOrder != 0) {
        // Reduced to -1 or 1 before the sign is turned, so an extreme key difference can't
        // overflow. A key order of -5 gives -1 ascending and 1 descending.
        const int n = nKeyOrder < 0 ? -1 : 1;
        return bAscending ? n : -n;
    }
    if (nFirstTop == nSecondTop)
        return 0;
    // Equal keys put the larger top value first in both directions: tops 10 and 20 give 1, so the
    // second row leads.
    return nFirstTop < nSecondTop ? 1 : -1;
}
