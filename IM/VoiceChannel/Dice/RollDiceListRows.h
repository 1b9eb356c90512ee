#pragma once
// What the dice windows' lists share: rows of text cells in one colour and
// the times of the activities as they show them.
#include "FreeUI/FreeFlexListCtrl.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// A list of text columns of these widths, empty titles when none given.
void AddDiceColumns(CFreeFlexListCtrl& list, std::initializer_list<int> widths,
                    std::initializer_list<const wchar_t*> titles = {});
// A row of text cells, each with the same text as its cell string; answers
// the row.
int AddDiceRow(CFreeFlexListCtrl& list, std::initializer_list<std::wstring> texts, COLORREF crText);
// Local time as "yyyy-mm-dd hh:mm:ss"; a time that cannot be converted
// shows -1 for its clock, 0 for its date.
std::wstring DiceTimeText(uint32_t dwSeconds);
// A fixed 8-bit field of the wire as text, at most nMaxChars characters.
std::wstring DiceFieldText(const char* pszField, size_t nField, unsigned nCodePage, size_t nMaxChars);
