#pragma once
// The main-game box of the channel dialogs: a channel type's games, under
// their group headings for a type whose games are grouped. UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "IM/Skin/GameListDropDownWnd.h"
#include "IMLib/DataList/DataList.h"

#include <cstdint>

// Empties the box and adds the type's games, the one with dwSelectID
// selected.
void FillChannelGameCombo(CFreeComboBox& games, CGameListDropDownWnd& drop, const stClassifyInfo& type, uint32_t dwSelectID);
