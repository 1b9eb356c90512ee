#pragma once
// The open flock settings windows, one per flock. The class comes with the flock
// subsystem; the application object makes and deletes the instance in its
// fixed order already. UI thread only.
#include "WySystem/Singleton.h"

class CFlockSettingDlgManager : public Singleton<CFlockSettingDlgManager> {};
