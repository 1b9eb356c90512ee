#pragma once
// What the member tree's menus offer: which items a user may choose and
// what they read, and which items he may drag and where, as functions of
// the model, his own member, the target and the channel. They only grey
// items; the server decides every action.
#include "Voice/VoiceChannel.h"

#include <cstdint>
#include <map>
#include <string>

// The items of one menu: every item named is enabled or greyed, some get
// another text.
struct stMenuLook {
    std::map<unsigned, bool> enabled;
    std::map<unsigned, std::wstring> texts;
    bool IsEnabled(unsigned nID) const;
};

// The channel menu of the hall, of a first-level and of a second-level
// sub-channel.
enum enChannelMenu { CHANNEL_MENU_HALL, CHANNEL_MENU_FIRST, CHANNEL_MENU_SECOND };

// ch: the channel right-clicked; bCreateAllowed: no create request is
// outstanding; qwResidentGuild: my resident guild (0 none).
stMenuLook ChannelMenuLook(const CVoiceChannel& model, const ChannelMember& me, const SubChannel& ch, enChannelMenu kind,
                           bool bCreateAllowed, uint64_t qwResidentGuild);
// t: the member right-clicked; byItemPower: the power his tree item holds.
stMenuLook MemberMenuLook(const CVoiceChannel& model, const ChannelMember& me, const ChannelMember& t, uint8_t byItemPower);
// The same menu over a row of the recent speakers.
stMenuLook LatestSpeakerMenuLook(const CVoiceChannel& model, const ChannelMember& me, const ChannelMember& t);

// The menu of an id link whose user the member tree does not hold: only
// his information, push-to-talk and text refusal stay; bSelf: he is me.
stMenuLook ReducedMemberMenuLook(bool bSelf);

// A stealthed staff member (kind 1 or 3, entered invisibly) only watches.
bool IsStealthedStaff(const CVoiceChannel& model, const ChannelMember& me);

// The member state 13/121 sends to toggle one ban and keep the other.
uint8_t VoiceBanToggled(uint8_t byState);
uint8_t TextBanToggled(uint8_t byState);

// Whether a press on an item may select it and start a drag: a channel
// item (dwID its sub-channel) or a member item (byItemPower his stored
// power).
bool MayDragChannel(const CVoiceChannel& model, const ChannelMember& me, uint16_t wID);
bool MayDragMember(const CVoiceChannel& model, const ChannelMember& me, const ChannelMember* pMember, uint8_t byItemPower);

// What a drop onto a channel item does.
enum enDropAction { DROP_NOTHING, DROP_DISPATCH, DROP_REFUSED };
// All members of sub-channel wSource to wTarget.
enDropAction ChannelDropAction(const CVoiceChannel& model, const ChannelMember& me, uint16_t wSource, uint16_t wTarget);
// One member (null when not in the model) to wTarget.
enDropAction MemberDropAction(const CVoiceChannel& model, const ChannelMember& me, const ChannelMember* pMember, uint16_t wTarget);
