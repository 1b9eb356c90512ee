#pragma once
// The flock windows that the find of flocks opens, made by the client.
#include "IM/Search/FlockFindWindows.h"

IFlockFindWindows& ClientFlockFindWindows();
