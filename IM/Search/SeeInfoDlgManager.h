#pragma once
// The open user information windows, one per user. The windows come with
// the search and information subsystem; the application object makes and
// deletes the instance in its fixed order already. UI thread only.
#include "WySystem/Singleton.h"

class CSeeInfoDlgManager : public Singleton<CSeeInfoDlgManager> {};
