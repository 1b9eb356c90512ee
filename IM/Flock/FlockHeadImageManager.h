#pragma once
// The flocks' head images. The class comes with the flock
// subsystem; the application object makes and deletes the instance in its
// fixed order already. UI thread only.
#include "WySystem/Singleton.h"

class CFlockHeadImageManager : public Singleton<CFlockHeadImageManager> {};
