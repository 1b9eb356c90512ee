#pragma once
// The GameWindowManager of this area, made on first use and kept to the end of
// the program.
#include "IM/Managers/GameWindowManager.h"

IGameWindowManager& GamesAreaWindowManager();
