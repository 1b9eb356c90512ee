#pragma once
// The clocks a chat window reads besides the shared millisecond counter
// (ImContext.h): the server's local time for the heads and notices of its
// messages.
#include "IMBaseLib/IMDateTime.h"

#include <string>

// The server's local time; zero before the server told it.
stIMDateTime ChatServerNow();
// "(hh:mm:ss)", as a message head shows the time.
std::wstring ChatClockText(const stIMDateTime& t);
