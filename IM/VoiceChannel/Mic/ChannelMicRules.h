#pragma once
// What the microphone pane offers: which of its buttons and menu items the
// user may press, and how the time left of a turn reads, as functions of
// the model, my member and my sub-channel. They only grey items; the
// server decides every action.
#include "IM/VoiceChannel/Tree/MemberMenuRules.h"
#include "Voice/VoiceChannel.h"

#include <cstdint>
#include <string>

// Managers of power 1 to 5 and staff of kind 1 run the queue.
bool HasMicPower(const ChannelMember& me);
// The grab button: bQueued the pane's own queued flag, bGrabDelay the
// two seconds after a join request.
bool IsGrabButtonEnabled(const CVoiceChannel& model, const ChannelMember& me, const SubChannel& room, bool bQueued, bool bGrabDelay);
// The hold button 1215.
bool IsControlButtonEnabled(const CVoiceChannel& model, const ChannelMember& me);

// The list's menu on row nRow (from 0) of nRows, whose user is dwRowUser.
stMenuLook MicMenuLook(const ChannelMember& me, uint32_t dwRowUser, int nRow, int nRows, bool bQueued);

// The caption: "麦序" with the minutes and seconds left, or alone at 0.
std::wstring MicTimeText(uint32_t dwSecondsLeft);
