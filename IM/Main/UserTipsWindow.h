#pragma once
// The UserTipsWindow of this area, made on first use and kept to the end of
// the program.
#include "IM/Managers/UserTipsWindow.h"

IUserTipsWindow& MainAreaUserTips();
