/*
 * Works out menu states and drag permissions from the model without changing it. A smaller power
 * value is the stronger role, so "at most" in a comparison means "at least as strong".
 * MemberMenuLook sets the general items, lets SetRoleItems add those that depend on rank, then
 * strips the menu for oneself; LatestSpeakerMenuLook takes that result and replaces the two kick
 * items. The super admin passes most rank checks, while stealth is tested apart from rank and
 * holds him back too. The ban toggles and drop actions are separate and return a plain value.
 */
#include "IM/VoiceChannel/Tree/MemberMenuRules.h"

#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"

namespace {
// Bits of a channel's byTextPermission, tested one by one; 0x03 has both set.
const uint8_t kEverybodyMayWrite = 0x02;
const uint8_t kVisitorsMayWrite = 0x01;

bool IsSuper(const ChannelMember& me)
{
    return me.byStaffKind == STAFF_SUPER_ADMIN;
}

// Either his own power or the model's owner id makes him the owner. An owner id of 0 is skipped,
// so it matches nobody.
bool IsOwner(const CVoiceChannel& model, const ChannelMember& me)
{
    return me.byPower == POWER_OWNER || (model.m_dwOwner != 0 && model.m_dwOwner == me.dwUserID);
}

bool InHall(const ChannelMember& member)
{
    return member.wSubChannelID == 0;
}

// A role entry of at most 5 in the sub-channel.
bool HoldsRoleIn(const CVoiceChannel& model, uint16_t wID, uint32_t dwUserID)
{
    // Without a record there is no role, and GetPower is not reached.
    const SubChannel* pRecord = model.FindSubChannel(wID);
    return pRecord && protocol::IsManager(pRecord->GetPower(dwUserID));
}

// Those who may drop members anywhere without holding a role in the sub-channels concerned.
bool IsPrivileged(const ChannelMember& me)
{
    return me.byPower == POWER_OWNER || me.byPower == POWER_GENERAL_MANAGER || me.byPower == POWER_HALL_MANAGER || IsSuper(me);
}
} // namespace

bool stMenuLook::IsEnabled(unsigned nID) const
{
    // An item the menu did not name counts as greyed; find leaves the map as it is.
    const auto found = enabled.find(nID);
    return found != enabled.end() && found->second;
}

bool IsStealthedStaff(const CVoiceChannel& model, const ChannelMember& me)
{
    return (me.byStaffKind == STAFF_SUPER_ADMIN || me.byStaffKind == STAFF_OFFICIAL_ADMIN) && model.m_byStealthEntry != 0;
}

// For stealthed staff bActive greys everything but entering, the information and, in the hall, the
// resident guild item, which do not ask for it.
stMenuLook ChannelMenuLook(const CVoiceChannel& model, const ChannelMember& me, const SubChannel& ch, enChannelMenu kind,
                           bool bCreateAllowed, uint64_t qwResidentGuild)
{
    const bool bSuper = IsSuper(me), bTop = protocol::IsGeneralManager(me.byPower), bActive = !IsStealthedStaff(model, me);
    const bool bHall = kind == CHANNEL_MENU_HALL;
    // Sub-channel 0 is the hall, so a reception id of 0 must not match it.
    const bool bReception = ch.wID != 0 && ch.wID == model.m_wReceptionSubChannel;
    // In the hall this takes a general manager's rank, in a sub-channel the manager's right over
    // that one; a super admin passes in both. The text permission items and the deletion build on
    // it.
    const bool bBroadcast = bActive && (bHall ? bTop || bSuper : model.IsSubChannelManagerOf(ch.wID, &me) || bSuper);
    stMenuLook look;
    auto& on = look.enabled;
    on[ID_CHANNEL_ENTER_ROOM] = true;
    on[ID_CHANNEL_INFO] = true;
    on[ID_CHANNEL_BROADCAST] = bBroadcast;
    on[ID_CHANNEL_EVERYBODY_TEXT] = bBroadcast;
    // Visitors can be let in or shut out only while everybody may write; with that bit clear the
    // item is greyed.
    on[ID_CHANNEL_VISITOR_TEXT] = bBroadcast && (ch.byTextPermission & kEverybodyMayWrite) != 0;
    on[ID_CHANNEL_ORDER] = bActive && (me.byPower == POWER_OWNER || bSuper);
    if (bHall) {
        on[ID_CHANNEL_CREATE_SUB] = bCreateAllowed && (bTop || bSuper) && bActive;
        on[ID_CHANNEL_DELETE] = false;
        // Asks for the role entry in the hall's record, not for me.byPower.
        on[ID_CHANNEL_ALL_PUSH_TO_TALK] = bActive && (protocol::IsManager(model.m_hall.GetPower(me.dwUserID)) || bSuper);
        on[ID_CHANNEL_DISPATCH] = !InHall(me) && (bTop || bSuper) && bActive;
        // Guests and stronger may choose it, unless this channel is their resident guild already.
        on[ID_CHANNEL_RESIDENT_GUILD] = me.byPower <= POWER_GUEST && qwResidentGuild != model.GetChannelID();
        on[ID_CHANNEL_RECEPTION] = false;
        on[ID_CHANNEL_COLOUR] = false;
    } else {
        const uint8_t byEntry = ch.GetPower(me.dwUserID);
        // A second-level channel takes no sub-channels of its own.
        on[ID_CHANNEL_CREATE_SUB] = kind == CHANNEL_MENU_FIRST && bCreateAllowed && bBroadcast;
        // A first-level channel needs a general manager or super admin. In a second-level one my
        // own entry counts: 0 or a plain sub-channel manager's greys the item even when bBroadcast
        // holds.
        on[ID_CHANNEL_DELETE] = bBroadcast && (kind == CHANNEL_MENU_FIRST ? bTop || bSuper
                                                                          : bSuper || (byEntry != 0 && byEntry != POWER_SUB_MANAGER));
        on[ID_CHANNEL_ALL_PUSH_TO_TALK] = bActive && (model.IsSubChannelManager(ch.wID, me.dwUserID) || bSuper);
        on[ID_CHANNEL_DISPATCH] = ch.wID != me.wSubChannelID && (me.byPower <= POWER_INHERITED_SUB_MANAGER || bSuper) && bActive &&
                                  (model.IsSubChannelManagerOf(ch.wID, &me) || bSuper);
        on[ID_CHANNEL_RESIDENT_GUILD] = false;
        on[ID_CHANNEL_RECEPTION] = (IsOwner(model, me) || bSuper) && bActive;
        // The colour cannot be changed while the channel is the reception channel.
        on[ID_CHANNEL_COLOUR] = !bReception && (IsOwner(model, me) || bSuper) && bActive;
        look.texts[ID_CHANNEL_RECEPTION] = bReception ? L"取消接待频道" : L"设置为接待频道";
    }
    // The texts name what a click will do, not the present state: with the bit set the item offers
    // to forbid.
    look.texts[ID_CHANNEL_EVERYBODY_TEXT] = (ch.byTextPermission & kEverybodyMayWrite) ? L"禁止所有人文字聊天" : L"允许所有人文字聊天";
    look.texts[ID_CHANNEL_VISITOR_TEXT] = (ch.byTextPermission & kVisitorsMayWrite) ? L"禁止游客文字聊天" : L"允许游客文字聊天";
    return look;
}

namespace {
// The sub-channel manager's role for a member of a second-level room.
bool MayMakeSecondLevelManager(const CVoiceChannel& model, const ChannelMember& me, const ChannelMember& t)
{
    if (!model.CanManageMember(&t, &me))
        return false;
    const SubChannel* pRecord = model.FindSubChannel(t.wSubChannelID);
    // With no record to look up an entry in, CanManageMember alone has decided.
    if (!pRecord)
        return true;
    // An inherited manager may raise only those who are at least members; for a guest or visitor
    // it is refused.
    const uint8_t byEntry = pRecord->GetPower(me.dwUserID);
    return byEntry == POWER_OWNER || byEntry == POWER_GENERAL_MANAGER || byEntry == POWER_HALL_MANAGER ||
           (byEntry == POWER_INHERITED_SUB_MANAGER && t.byPower <= POWER_MEMBER);
}

bool MayMakeSubManager(const CVoiceChannel& model, const ChannelMember& me, const ChannelMember& t)
{
    // Refused in the hall, and for those ranked above a hall manager.
    if (InHall(t) || t.byPower <= POWER_HALL_MANAGER - 1)
        return false;
    switch (t.byLevel) {
    case 2:
        return protocol::IsGeneralManager(me.byPower) || IsSuper(me);
    case 3:
        return IsSuper(me) || MayMakeSecondLevelManager(model, me, t);
    default:
        return true;
    }
}

// Two powers of the target are in play: byItemPower from the tree item decides the general manager
// pair, t.byPower from the member record the other items.
void SetRoleItems(stMenuLook& look, const CVoiceChannel& model, const ChannelMember& me, const ChannelMember& t, uint8_t byItemPower)
{
    auto& on = look.enabled;
    const bool bSuper = IsSuper(me), bTop = protocol::IsGeneralManager(me.byPower);
    // A hall manager at level 1 may also admit members and guests, if the target is at level 1
    // too.
    const bool bHallException = me.byPower == POWER_HALL_MANAGER && me.byLevel == 1 && t.byLevel == 1;
    const bool bAdmits = bTop || bSuper || bHallException;
    const bool bManages = model.CanManageMember(&t, &me) || bSuper;
    const uint8_t tp = t.byPower;
    // The two comparisons exclude each other, so at most one of making and revoking is offered.
    on[ID_MEMBER_MAKE_GENERAL] = (me.byPower == POWER_OWNER || bSuper) && byItemPower > POWER_GENERAL_MANAGER;
    on[ID_MEMBER_REVOKE_GENERAL] = (me.byPower == POWER_OWNER || bSuper) && byItemPower == POWER_GENERAL_MANAGER;
    on[ID_MEMBER_MAKE_HALL_MANAGER] = InHall(t) && (tp == POWER_SUB_MANAGER || tp == POWER_INHERITED_SUB_MANAGER || tp >= POWER_MEMBER) &&
                                      (bTop || bSuper);
    on[ID_MEMBER_REVOKE_HALL_MANAGER] = InHall(t) && tp == POWER_HALL_MANAGER && (bTop || bSuper);
    on[ID_MEMBER_MAKE_SUB_MANAGER] = MayMakeSubManager(model, me, t);
    on[ID_MEMBER_REVOKE_SUB_MANAGER] = !InHall(t) && tp == POWER_SUB_MANAGER && bManages;
    // For a guest, making him a member and revoking the guest role are offered; making him a guest
    // needs a visitor, revoking membership a member.
    on[ID_MEMBER_MAKE_MEMBER] = tp >= POWER_GUEST && bAdmits;
    on[ID_MEMBER_REVOKE_MEMBER] = tp == POWER_MEMBER && bAdmits;
    on[ID_MEMBER_MAKE_GUEST] = tp >= POWER_VISITOR && bAdmits;
    on[ID_MEMBER_REVOKE_GUEST] = tp == POWER_GUEST && bAdmits;
    // The comparison is strict, so a general manager cannot kick his equal. A hall manager can
    // kick visitors only, with both of them in the hall.
    const bool bKicks = bSuper || (bTop && me.byPower < tp) ||
                        (me.byPower == POWER_HALL_MANAGER && InHall(me) && tp > POWER_GUEST && InHall(t));
    on[ID_MEMBER_KICK] = bKicks;
    on[ID_MEMBER_KICK_BY_TIME] = bKicks;
    on[ID_MEMBER_KICK_FROM_ROOM] = !InHall(t) && bManages;
    // Greyed when the target is already in my sub-channel.
    on[ID_MEMBER_DISPATCH] = t.wSubChannelID != me.wSubChannelID &&
                             (bSuper || (me.byPower <= POWER_HALL_MANAGER && model.HasSubChannelRight(me.dwUserID, &t)));
    on[ID_MEMBER_FORBID_SPEAK] = bManages;
    on[ID_MEMBER_FORBID_TEXT] = bManages;
    // Staff cannot be put on the list, and a hall manager reaches only those in the hall, though
    // bManages may hold elsewhere.
    on[ID_MEMBER_BLACK_LIST] = bManages && t.byStaffKind == STAFF_NONE &&
                               (bTop || bSuper || (me.byPower == POWER_HALL_MANAGER && InHall(t)));
}
} // namespace

stMenuLook MemberMenuLook(const CVoiceChannel& model, const ChannelMember& me, const ChannelMember& t, uint8_t byItemPower)
{
    const bool bSelf = t.dwUserID == me.dwUserID;
    stMenuLook look;
    auto& on = look.enabled;
    for (unsigned nID : {ID_MEMBER_SECRET_CHAT, ID_MEMBER_CONVERSATION, ID_MEMBER_ADD_FRIEND, ID_MEMBER_REFUSE_VOICE, ID_MEMBER_REFUSE_TEXT})
        on[nID] = !bSelf;
    on[ID_MEMBER_OWN_NICK] = bSelf;
    on[ID_MEMBER_INFO] = true;
    on[ID_MEMBER_COPY_NICK] = true;
    SetRoleItems(look, model, me, t, byItemPower);
    // Must follow SetRoleItems, which would otherwise switch role items on again for oneself.
    // Push-to-talk and the microphone queue are set below it and so stay open on one's own entry.
    if (bSelf) {
        for (auto& item : on) {
            const bool bKept = item.first == ID_MEMBER_OWN_NICK || item.first == ID_MEMBER_INFO || item.first == ID_MEMBER_COPY_NICK;
            item.second = item.second && bKept;
        }
    }
    const SubChannel* pRecord = model.FindSubChannel(t.wSubChannelID);
    on[ID_MEMBER_PUSH_TO_TALK] = model.IsSubChannelManager(t.wSubChannelID, me.dwUserID) || IsSuper(me);
    // Greyed without a sub-channel record, or when its microphone mode is not the queue.
    on[ID_MEMBER_MIC_QUEUE] = pRecord && pRecord->byMicMode == SubChannel::MIC_QUEUE && (me.byPower <= POWER_HALL_MANAGER || IsSuper(me));
    look.texts[ID_MEMBER_FORBID_SPEAK] = model.IsMemberVoiceAllowed(&t) ? L"禁止此人发言" : L"允许此人发言";
    look.texts[ID_MEMBER_FORBID_TEXT] = model.IsMemberTextAllowed(&t) ? L"禁止此人打字" : L"允许此人打字";
    look.texts[ID_MEMBER_REFUSE_VOICE] = model.IsVoiceRefused(t.dwUserID) ? L"接听此人说话" : L"拒听此人说话";
    look.texts[ID_MEMBER_REFUSE_TEXT] = model.IsTextRefused(t.dwUserID) ? L"接收此人文字消息" : L"拒收此人文字消息";
    return look;
}

// The recent speakers' menu kicks by its own rule: a top manager may kick
// with a time anyone, without one only the weaker; other managers and
// visitors are greyed both unless a hall manager faces a visitor in the
// hall.
stMenuLook LatestSpeakerMenuLook(const CVoiceChannel& model, const ChannelMember& me, const ChannelMember& t)
{
    // The member's own power is passed as the item power. The kick items it sets are both
    // overwritten below.
    stMenuLook look = MemberMenuLook(model, me, t, t.byPower);
    bool bKick = true, bKickByTime = true;
    if (t.dwUserID == me.dwUserID) {
        bKick = bKickByTime = false;
    } else if (!IsSuper(me) && me.byPower <= POWER_GENERAL_MANAGER) {
        // Against an equal the plain kick is greyed while the timed one stays enabled.
        bKick = me.byPower < t.byPower;
    } else if (!IsSuper(me)) {
        bKick = bKickByTime = me.byPower == POWER_HALL_MANAGER && InHall(me) && InHall(t) && t.byPower > POWER_GUEST;
    }
    look.enabled[ID_MEMBER_KICK] = bKick;
    look.enabled[ID_MEMBER_KICK_BY_TIME] = bKickByTime;
    return look;
}

stMenuLook ReducedMemberMenuLook(bool bSelf)
{
    stMenuLook look;
    for (unsigned nID : {ID_MEMBER_SECRET_CHAT, ID_MEMBER_REFUSE_VOICE, ID_MEMBER_COPY_NICK, ID_MEMBER_OWN_NICK, ID_MEMBER_MAKE_GENERAL,
                         ID_MEMBER_REVOKE_GENERAL, ID_MEMBER_MAKE_SUB_MANAGER, ID_MEMBER_REVOKE_SUB_MANAGER, ID_MEMBER_MAKE_HALL_MANAGER,
                         ID_MEMBER_REVOKE_HALL_MANAGER, ID_MEMBER_MAKE_MEMBER, ID_MEMBER_REVOKE_MEMBER, ID_MEMBER_MAKE_GUEST,
                         ID_MEMBER_REVOKE_GUEST, ID_MEMBER_KICK, ID_MEMBER_KICK_BY_TIME, ID_MEMBER_KICK_FROM_ROOM, ID_MEMBER_DISPATCH,
                         ID_MEMBER_FORBID_SPEAK, ID_MEMBER_FORBID_TEXT, ID_MEMBER_MIC_QUEUE, ID_MEMBER_BLACK_LIST})
        look.enabled[nID] = false;
    // These two depend on nothing but whether it is me, so they work without a member record.
    look.enabled[ID_MEMBER_CONVERSATION] = !bSelf;
    look.enabled[ID_MEMBER_ADD_FRIEND] = !bSelf;
    for (unsigned nID : {ID_MEMBER_INFO, ID_MEMBER_PUSH_TO_TALK, ID_MEMBER_REFUSE_TEXT})
        look.enabled[nID] = true;
    // There is no member here whose bans could be asked for, so the texts are fixed.
    look.texts[ID_MEMBER_REFUSE_VOICE] = L"拒绝联系";
    look.texts[ID_MEMBER_FORBID_SPEAK] = L"禁止此人发言";
    look.texts[ID_MEMBER_FORBID_TEXT] = L"禁止此人打字";
    return look;
}

// Silenced stands for both bans. Toggling voice turns silenced into text forbidden, and toggling
// again gives silenced back. A state not listed counts as normal.
uint8_t VoiceBanToggled(uint8_t byState)
{
    switch (byState) {
    case MEMBER_STATE_SILENCED:
        return MEMBER_STATE_TEXT_FORBIDDEN;
    case MEMBER_STATE_VOICE_FORBIDDEN:
        return MEMBER_STATE_NORMAL;
    case MEMBER_STATE_TEXT_FORBIDDEN:
        return MEMBER_STATE_SILENCED;
    default:
        return MEMBER_STATE_VOICE_FORBIDDEN;
    }
}

// The mirror of VoiceBanToggled: voice forbidden becomes silenced, and silenced goes back to voice
// forbidden.
uint8_t TextBanToggled(uint8_t byState)
{
    switch (byState) {
    case MEMBER_STATE_SILENCED:
        return MEMBER_STATE_VOICE_FORBIDDEN;
    case MEMBER_STATE_VOICE_FORBIDDEN:
        return MEMBER_STATE_SILENCED;
    case MEMBER_STATE_TEXT_FORBIDDEN:
        return MEMBER_STATE_NORMAL;
    default:
        return MEMBER_STATE_TEXT_FORBIDDEN;
    }
}

bool MayDragChannel(const CVoiceChannel& model, const ChannelMember& me, uint16_t wID)
{
    // Tested before the rank, so it stops a stealthed super admin as well.
    if (IsStealthedStaff(model, me))
        return false;
    return IsSuper(me) || protocol::IsGeneralManager(me.byPower) || model.IsSubChannelManagerOf(wID, &me);
}

bool MayDragMember(const CVoiceChannel& model, const ChannelMember& me, const ChannelMember* pMember, uint8_t byItemPower)
{
    if (IsStealthedStaff(model, me))
        return false;
    if (IsSuper(me))
        return true;
    // Compares with the power stored in the tree item and does not read pMember. Equals may be
    // dragged, stronger ones not.
    if (protocol::IsGeneralManager(me.byPower))
        return byItemPower >= me.byPower;
    return model.HasSubChannelRight(me.dwUserID, pMember);
}

enDropAction ChannelDropAction(const CVoiceChannel& model, const ChannelMember& me, uint16_t wSource, uint16_t wTarget)
{
    // An empty source or a drop onto itself does nothing and is not reported as refused.
    if (model.GetSubChannelMemberCount(wSource) == 0 || wSource == wTarget)
        return DROP_NOTHING;
    // Comes before the record lookup, so these ranks need no record of either channel.
    if (IsPrivileged(me))
        return DROP_DISPATCH;
    if (!model.FindSubChannel(wSource) || !model.FindSubChannel(wTarget))
        return DROP_NOTHING;
    // Moving a whole channel takes a role at both ends; a role in the source alone is refused.
    return HoldsRoleIn(model, wSource, me.dwUserID) && HoldsRoleIn(model, wTarget, me.dwUserID) ? DROP_DISPATCH : DROP_REFUSED;
}

enDropAction MemberDropAction(const CVoiceChannel& model, const ChannelMember& me, const ChannelMember* pMember, uint16_t wTarget)
{
    if (!pMember || pMember->wSubChannelID == wTarget)
        return DROP_NOTHING;
    if (IsPrivileged(me))
        return DROP_DISPATCH;
    // For a single member only the role in the target counts, unlike in ChannelDropAction.
    return HoldsRoleIn(model, wTarget, me.dwUserID) ? DROP_DISPATCH : DROP_REFUSED;
}
