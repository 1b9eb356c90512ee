#pragma once
// The navigation entries of the settings window in list order, each with
// the maker of its page. A page joins the window by its line here.
#include "IM/Setting/SettingDlg.h"

#include <vector>

std::vector<stSettingPageSlot> MakeSettingPageSlots();
