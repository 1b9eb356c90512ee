#pragma once
// A friend's remark changed in the model (saved or cleared): the chat
// windows that show his name show it anew and the history database keeps
// him; the contact trees are the caller's. UI thread only.
#include <cstdint>

// His open private chat window and his row in the member lists of the
// open discussion-group and flock windows that have him; then the user is
// stored in the history database. Nothing for a user the model does not know.
void ShowChangedRemark(uint32_t dwUserID);
