#pragma once
// The games tab's game list. It comes with the games tab; the application
// object makes and deletes the instance in its fixed order already. UI
// thread only.
#include "WySystem/Singleton.h"

class CNetGameInfoManager : public Singleton<CNetGameInfoManager> {};
