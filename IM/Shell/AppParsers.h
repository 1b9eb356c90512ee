#pragma once
// The category table of the command bus: which parser serves which
// category. Slot 6 and slots 16 to 255 stay empty.
#include "IMLib/AppCommand/AppCommandParserManager.h"

// Fills the fifteen slots, in table order, once at start-up.
void FillCommandBus(CAppCommandParserManager& bus);
