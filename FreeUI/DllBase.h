#pragma once
// The library binding base lives in WySystem, shared with the network core.
#include "WySystem/DllBase.h"
