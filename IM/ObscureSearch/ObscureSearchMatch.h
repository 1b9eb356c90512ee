#pragma once
// The fuzzy search's walks over the contact and voice-channel models: who
// a keyword finds and in which order. A keyword finds a person by the digits
// of his id (an all-digit keyword), by a run of the pinyin of a name (an
// ASCII keyword) or by a run of a name's own bytes, after folding A to Z.
// Each walk stops once the list holds 8 ids. UI thread only.
#include "IM/ObscureSearch/Pinyin.h"

#include <cstdint>
#include <string>
#include <vector>

enum { kObscureSearchMaxHits = 8 };

// Friends of every group but the strangers (2) and the black list (3), by
// group and then user id, matched on remark then nickname. An online friend
// goes to the front, an offline one (state 1) to the end. The keyword is
// folded to lower case in place.
void SearchFriendIds(std::string& keyword, const stPinyinOption& option, std::vector<uint32_t>& ids);
// The members of one group by user id, matched on their group card then
// nickname, placed as friends are; nothing for an unknown group.
void SearchFlockMemberIds(std::string& keyword, const stPinyinOption& option, uint32_t dwFlockID, std::vector<uint32_t>& ids);
// The members of the current voice channel matched on their nickname in it:
// the hall's, then each sub-channel's followed by its own sub-channels',
// appended in that order. Without a channel model it reports and finds none.
void SearchVoiceMemberIds(std::string& keyword, const stPinyinOption& option, std::vector<uint32_t>& ids);
// Later repeats of an id leave; the first stays where it is.
void RemoveDuplicateIds(std::vector<uint32_t>& ids);
