#pragma once
// Category 122: the server's application commands (the dice activity of
// voice channels among them). Their layouts belong to the handlers of the
// application category of the command bus; the network core reads only para.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t APPLICATION_CMD = 122;
} // namespace protocol
