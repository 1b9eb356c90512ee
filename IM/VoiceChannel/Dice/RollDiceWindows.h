#pragma once
// The dice windows as the category-15 parser of the running client reaches
// them.
#include "IM/VoiceChannel/Bus/AppCommandParser_Application.h"

IRollDiceWindows& ClientRollDiceWindows();
