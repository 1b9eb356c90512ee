#pragma once
// The log names the categories' lists give their records, for the refusals
// of the bounded reader.
#include <cstdint>

// The listed name of byCmd/byPara, or null for a record no list holds.
const char* ListedRecordName(uint8_t byCmd, uint8_t byPara);
