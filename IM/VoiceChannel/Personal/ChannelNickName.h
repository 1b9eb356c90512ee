#pragma once
// The user's own channel nickname as his settings windows change it: the
// text filtered and cut to the 32 bytes of its field, stored, sent to the
// server (3/27) and shown at once in the open channel window. UI thread
// only.
#include <string>

// The 8-bit form the field stores: sensitive phrases replaced, at most 32
// bytes of the system code page, never half a character.
std::string ChannelNickBytes(const std::wstring& text);

// Nothing when it equals the stored nickname (false). Otherwise it is
// stored and sent for the channel the user is in, and his member record,
// his manager record in his room, tree item, manager row, microphone-queue
// row and recent-speakers row show it.
bool CommitChannelNickName(const std::string& nick);
