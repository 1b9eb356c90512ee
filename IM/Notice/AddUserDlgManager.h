#pragma once
// The open add-contact dialogs, one per user. The dialogs come with the
// contact lists; the application object makes and deletes the instance in
// its fixed order already. UI thread only.
#include "WySystem/Singleton.h"

class CAddUserDlgManager : public Singleton<CAddUserDlgManager> {};
