#pragma once
// The profile pages' choices from the coded value lists ("生肖", "星座",
// "语言"), position = code, position 0 the list's empty choice.
#include <cstdint>
#include <string>

class CFreeComboBox;

// The list's items as the combo's entries; none when the lists file gave
// no such list.
void FillNamedList(CFreeComboBox& combo, const wchar_t* pszName);
// Item nCode of the list; empty when there is none.
std::wstring NamedListItem(const wchar_t* pszName, int nCode);
