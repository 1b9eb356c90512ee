#pragma once
// The DiscussGroupWindows of this area, made on first use and kept to the end of
// the program.
#include "IM/Managers/DiscussGroupWindows.h"

IDiscussGroupWindows& DiscussGroupAreaWindows();
