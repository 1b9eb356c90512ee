/*
 * Turns the text of the prize rows into numbers and judges it, without touching a window.
 * CheckDicePrizes stops at the first fault and hands back its field, row and message.
 * DicePrizeSettings converts the same leading rows for sending but judges nothing, so it expects
 * rows that have passed the check.
 */
#include "IM/VoiceChannel/Dice/RollDicePrizeRules.h"

#include <cwchar>

namespace {
uint32_t Decimal(const std::wstring& text)
{
    // Text without leading digits reads as 0, which the range checks then turn down. Leading zeros
    // vanish, so "07" and "7" count as the same points.
    return static_cast<uint32_t>(wcstoul(text.c_str(), nullptr, 10));
}

stDicePrizeFault Fault(size_t nRow, enDicePrizeField nField, const wchar_t* pszFormat)
{
    wchar_t szText[64];
    // Messages count rows from 1 while fault.nRow stays from 0. A format without %u, such as the
    // one for equal points, ignores the extra argument.
    swprintf(szText, sizeof(szText) / sizeof(szText[0]), pszFormat, static_cast<unsigned>(nRow + 1));
    stDicePrizeFault fault;
    fault.nField = nField;
    fault.nRow = nRow;
    fault.message = szText;
    return fault;
}

// Looks at earlier rows only, so the later of two equal rows gets the fault: points 7, 9, 7 fail
// at index 2.
bool PointsTaken(const std::vector<stDicePrizeRow>& rows, size_t nRow)
{
    const uint32_t dwPoints = Decimal(rows[nRow].points);
    for (size_t i = 0; i < nRow; ++i) {
        if (Decimal(rows[i].points) == dwPoints)
            return true;
    }
    return false;
}

stDicePrizeFault CheckRow(const std::vector<stDicePrizeRow>& rows, size_t nRow)
{
    const stDicePrizeRow& row = rows[nRow];
    if (row.points.empty())
        return Fault(nRow, DICE_FIELD_POINTS, L"中奖点数%u输入不能为空，请重新输入。");
    const uint32_t dwPoints = Decimal(row.points);
    if (dwPoints < 1 || dwPoints > kDiceMaxPoints)
        return Fault(nRow, DICE_FIELD_POINTS, L"中奖点数%u必须在1—100，请重新输入。");
    if (row.name.empty())
        return Fault(nRow, DICE_FIELD_NAME, L"奖品%u输入不能为空，请重新输入。");
    if (row.count.empty())
        return Fault(nRow, DICE_FIELD_COUNT, L"中奖数量%u输入不能为空，请重新输入。");
    const uint32_t dwCount = Decimal(row.count);
    if (dwCount < 1 || dwCount > kDiceMaxPrizes)
        return Fault(nRow, DICE_FIELD_COUNT, L"中奖数量%u必须在1—255，请重新输入。");
    if (PointsTaken(rows, nRow))
        return Fault(nRow, DICE_FIELD_POINTS, L"中奖点数不能相同，请重新输入。");
    return stDicePrizeFault();
}

size_t Kinds(const std::vector<stDicePrizeRow>& rows, size_t nKinds)
{
    return nKinds < rows.size() ? nKinds : rows.size();
}
} // namespace

stDicePrizeFault CheckDicePrizes(const std::vector<stDicePrizeRow>& rows, size_t nKinds)
{
    for (size_t i = 0; i < Kinds(rows, nKinds); ++i) {
        stDicePrizeFault fault = CheckRow(rows, i);
        if (fault.nField != DICE_FIELD_NONE)
            return fault;
    }
    return stDicePrizeFault();
}

std::vector<stDicePrizeSetting> DicePrizeSettings(const std::vector<stDicePrizeRow>& rows, size_t nKinds)
{
    std::vector<stDicePrizeSetting> out;
    for (size_t i = 0; i < Kinds(rows, nKinds); ++i)
        out.push_back({Decimal(rows[i].points), static_cast<uint16_t>(Decimal(rows[i].count)), rows[i].name});
    return out;
}
