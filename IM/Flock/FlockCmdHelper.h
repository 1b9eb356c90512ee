#pragma once
// The flock requests and their reply callbacks. The class comes with the flock
// subsystem; the application object makes and deletes the instance in its
// fixed order already. UI thread only.
#include "WySystem/Singleton.h"

class CFlockCmdHelper : public Singleton<CFlockCmdHelper> {};
