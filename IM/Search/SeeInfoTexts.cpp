/*
 * Turns stored user fields into display text without keeping state.
 */
#include "IM/Search/SeeInfoTexts.h"

#include "IM/Helpers/StrParseHelper.h"

std::wstring FormatBirthday(const std::wstring& birthday)
{
    const size_t nFirst = birthday.find(L'-');
    // "1985-07" has no second dash: nSecond is npos, the month's count is clipped by substr to
    // "07" and the day stays empty, so just "1985年" comes out.
    const size_t nSecond = nFirst == std::wstring::npos ? std::wstring::npos : birthday.find(L'-', nFirst + 1);
    const std::wstring year = birthday.substr(0, nFirst);
    const std::wstring month = nFirst == std::wstring::npos ? L"" : birthday.substr(nFirst + 1, nSecond - nFirst - 1);
    const std::wstring day = nSecond == std::wstring::npos ? L"" : birthday.substr(nSecond + 1);
    std::wstring text;
    if (!year.empty() && year != L"0000")
        text = year + L"年";
    if (!month.empty() && !day.empty() && month != L"00" && day != L"00")
        text += month + L"月" + day + L"日";
    return text;
}

std::wstring CodeText(const wchar_t* pszList, uint32_t dwCode)
{
    std::wstring text;
    CStrParseHelper::GetStringFromID(pszList, dwCode, text);
    return text.empty() ? L"不公开" : text;
}

void SplitLanguages(uint32_t dwLanguage, uint32_t (&codes)[3])
{
    // 0x00030201 gives 3, 2 and 1. The first code keeps 16 bits, the other two have 8 each.
    codes[0] = dwLanguage >> 16;
    codes[1] = (dwLanguage >> 8) & 0xFF;
    codes[2] = dwLanguage & 0xFF;
}
