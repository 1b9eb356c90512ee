// The checks of the dice settings: the prize rows of a launch, checked in
// row order with the first failure shown beside its edit, and the value
// range of the chat bar's dice.
#include "IM/VoiceChannel/Dice/DiceRangeRules.h"
#include "IM/VoiceChannel/Dice/RollDicePrizeRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t ch : text)
        out += ch < 0x80 ? static_cast<char>(ch) : '?';
    return out;
}

TEST(RollDicePrizeRules, TheFirstFailingRowAndEditIsNamed)
{
    // A row holds points, name and number as text, the way the edits hold them, so an empty edit
    // is L"" and differs from L"0".
    const stDicePrizeRow kGood1 = {L"5", L"杯子", L"1"}, kGood2 = {L"7", L"帽子", L"2"};
    struct Case {
        const char* pszName;
        std::vector<stDicePrizeRow> rows;
        size_t nKinds;
        enDicePrizeField nField;
        // Counts from 0, while the messages count from 1: nRow 4 goes with "中奖数量5". A passing case
        // expects row 0 too, so nField tells the two apart.
        size_t nRow;
        const wchar_t* pszMessage;
    };
    const Case kCases[] = {
        {"two kinds ignore rows 3-5", {kGood1, kGood2, {L"", L"", L""}, {L"0", L"", L""}, {L"5", L"x", L"0"}}, 2, DICE_FIELD_NONE, 0, L""},
        {"upper bounds pass", {{L"100", L"a", L"255"}}, 1, DICE_FIELD_NONE, 0, L""},
        {"points empty", {kGood1, {L"", L"a", L"1"}}, 2, DICE_FIELD_POINTS, 1, L"中奖点数2输入不能为空，请重新输入。"},
        {"points 0", {{L"0", L"a", L"1"}}, 1, DICE_FIELD_POINTS, 0, L"中奖点数1必须在1—100，请重新输入。"},
        {"points 101", {{L"101", L"a", L"1"}}, 1, DICE_FIELD_POINTS, 0, L"中奖点数1必须在1—100，请重新输入。"},
        {"row 3 name empty", {kGood1, kGood2, {L"9", L"", L"1"}}, 3, DICE_FIELD_NAME, 2, L"奖品3输入不能为空，请重新输入。"},
        {"number empty", {{L"9", L"a", L""}}, 1, DICE_FIELD_COUNT, 0, L"中奖数量1输入不能为空，请重新输入。"},
        {"number 0", {{L"9", L"a", L"0"}}, 1, DICE_FIELD_COUNT, 0, L"中奖数量1必须在1—255，请重新输入。"},
        {"number 256", {kGood1, kGood2, {L"9", L"c", L"1"}, {L"11", L"d", L"1"}, {L"13", L"a", L"256"}}, 5, DICE_FIELD_COUNT, 4, L"中奖数量5必须在1—255，请重新输入。"},
        {"points 5, 7, 5", {kGood1, kGood2, {L"5", L"球", L"3"}}, 3, DICE_FIELD_POINTS, 2, L"中奖点数不能相同，请重新输入。"},
        {"a duplicate with an empty name fails on the name", {kGood1, kGood2, {L"5", L"", L"3"}}, 3, DICE_FIELD_NAME, 2,
         L"奖品3输入不能为空，请重新输入。"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // nKinds, not rows.size(), limits the check: the first case passes although its fourth row
        // has points 0. The duplicate check comes after a row's own checks, so repeated points 5
        // with an empty name are reported as a missing name.
        const stDicePrizeFault fault = CheckDicePrizes(c.rows, c.nKinds);
        EXPECT_EQ(c.nField, fault.nField);
        EXPECT_EQ(c.nRow, fault.nRow);
        EXPECT_EQ(std::wstring(c.pszMessage), fault.message) << Narrow(fault.message);
    }
}

TEST(RollDicePrizeRules, ALaunchCarriesTheCheckedRowsOnly)
{
    const std::vector<stDicePrizeRow> rows = {{L"5", L"杯子", L"1"}, {L"100", L"帽子", L"255"}, {L"9", L"球", L"3"}};
    // The third row is valid as well, so nothing but the 2 can keep it out of the result.
    const std::vector<stDicePrizeSetting> settings = DicePrizeSettings(rows, 2);
    // Stops here on a wrong size, because the lines below index both elements.
    ASSERT_EQ(2u, settings.size());
    EXPECT_EQ(5u, settings[0].dwPoints);
    EXPECT_EQ(1u, settings[0].wCount);
    EXPECT_EQ(L"杯子", settings[0].name);
    EXPECT_EQ(100u, settings[1].dwPoints);
    EXPECT_EQ(255u, settings[1].wCount);
}

TEST(DiceRangeRules, EmptyEditsLowMinimumsAndEmptyRangesAreRefused)
{
    struct Case {
        const wchar_t* pszMin;
        const wchar_t* pszMax;
        const wchar_t* pszMessage;
        // These mark the empty edits, not the wrong ones: "0" with "9" is refused, yet neither
        // flag is set.
        bool bClearMin, bClearMax;
    };
    // Two empty edits have a message of their own, so that case must be decided before the single
    // ones. Equal values are refused: 5 to 5 fails, and 1 to 2 is the narrowest range that passes.
    const Case kCases[] = {
        {L"", L"", L"最小值和最大值不能为空。", true, true},
        {L"", L"9", L"最小值不能为空。", true, false},
        {L"1", L"", L"最大值不能为空。", false, true},
        {L"0", L"9", L"最小值必须大于0。", false, false},
        {L"5", L"5", L"最大值必须大于最小值。", false, false},
        {L"9", L"5", L"最大值必须大于最小值。", false, false},
        {L"1", L"2", L"", false, false},
        {L"1", L"99999999", L"", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Narrow(c.pszMin) + "-" + Narrow(c.pszMax));
        const stDiceRangeCheck check = CheckDiceRange(c.pszMin, c.pszMax);
        EXPECT_EQ(std::wstring(c.pszMessage), check.message);
        EXPECT_EQ(c.bClearMin, check.bClearMin);
        EXPECT_EQ(c.bClearMax, check.bClearMax);
    }
    // A range that passes also returns its numbers, which the table above does not look at.
    const stDiceRangeCheck ok = CheckDiceRange(L"3", L"40");
    EXPECT_EQ(3u, ok.nMin);
    EXPECT_EQ(40u, ok.nMax);
}

} // namespace
