#pragma once
// The entries of a category (a flock category or a channel type) in a
// sub-category combo: a category with groups lists every group's entries in
// order under a heading of the group's name in the grouped drop-down, which
// the combo then uses; a category without groups lists its own entries in
// the combo's own list. The entry of the category's default item is
// selected. Item data is the entry's id. UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "IM/Skin/GameListDropDownWnd.h"
#include "IMLib/DataList/DataList.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>

#include <string>

void FillClassifyEntries(CFreeComboBox& combo, CGameListDropDownWnd& groups, const stClassifyInfo& category);

// A name field of the lists, up to its NUL and never past the field.
template <size_t N>
std::wstring ClassifyText(const char (&field)[N])
{
    return appFieldToWide(field, N, CP_OEMCP);
}
