#pragma once
// The SettingWindowManager of this area, made on first use and kept to the end of
// the program.
#include "IM/Managers/SettingWindowManager.h"

ISettingWindowManager& SettingAreaWindowManager();
