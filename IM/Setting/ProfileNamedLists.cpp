/*
 * Offers a named list's items in code order, so a combo position equals its code.
 */
#include "IM/Setting/ProfileNamedLists.h"

#include "FreeUI/FreeCombobox.h"
#include "IM/Helpers/StrParseHelper.h"

void FillNamedList(CFreeComboBox& combo, const wchar_t* pszName)
{
    const uint32_t nCount = CStrParseHelper::GetItemCount(pszName);
    for (uint32_t i = 0; i < nCount; ++i)
        combo.AddString(NamedListItem(pszName, static_cast<int>(i)).c_str());
}

std::wstring NamedListItem(const wchar_t* pszName, int nCode)
{
    std::wstring text;
    // A negative code is refused before the cast could turn it into a huge ID.
    if (nCode >= 0)
        CStrParseHelper::GetStringFromID(pszName, static_cast<uint32_t>(nCode), text);
    return text;
}
