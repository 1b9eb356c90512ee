#pragma once
// The clocks a chat window reads: the shared millisecond counter for its
// rate limits and delays (tests drive it), and the server's local time for
// the heads and notices of its messages.
#include "IMBaseLib/IMDateTime.h"

#include <cstdint>
#include <string>

// The shared counter's milliseconds; 0 before it exists.
uint32_t ChatNow();
// The server's local time; zero before the server told it.
stIMDateTime ChatServerNow();
// "(hh:mm:ss)", as a message head shows the time.
std::wstring ChatClockText(const stIMDateTime& t);
