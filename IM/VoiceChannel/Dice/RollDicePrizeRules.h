#pragma once
// The prize settings of a dice launch as the settings page checks them
// before the launch check goes out: rows 1 to N in order, each checked for
// its points, name and number, then for points already given by an earlier
// row. The first failure is the one shown.
#include "IM/VoiceChannel/Dice/RollDiceRequests.h"

#include <cstddef>
#include <string>
#include <vector>

// One row of the page as its three edits hold it.
struct stDicePrizeRow {
    std::wstring points;
    std::wstring name;
    std::wstring count;
};

enum enDicePrizeField {
    DICE_FIELD_NONE,
    DICE_FIELD_POINTS,
    DICE_FIELD_NAME,
    DICE_FIELD_COUNT,
};

struct stDicePrizeFault {
    enDicePrizeField nField = DICE_FIELD_NONE;  // NONE: the rows passed
    size_t nRow = 0;                            // from 0
    std::wstring message;
};

const uint32_t kDiceMaxPoints = 100;
const uint32_t kDiceMaxPrizes = 255;

// Checks the first nKinds rows (at most the rows given).
stDicePrizeFault CheckDicePrizes(const std::vector<stDicePrizeRow>& rows, size_t nKinds);
// The first nKinds rows as a launch carries them.
std::vector<stDicePrizeSetting> DicePrizeSettings(const std::vector<stDicePrizeRow>& rows, size_t nKinds);
