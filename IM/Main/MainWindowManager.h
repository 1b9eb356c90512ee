#pragma once
// The MainWindowManager of this area, made on first use and kept to the end of
// the program.
#include "IM/Managers/MainWindowManager.h"

IMainWindowManager& MainAreaWindowManager();
