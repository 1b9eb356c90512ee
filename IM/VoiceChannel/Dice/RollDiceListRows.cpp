#include "IM/VoiceChannel/Dice/RollDiceListRows.h"

#include "IMBaseLib/IMDateTime.h"
#include "IMLib/IMTimeManager.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstdio>
#include <cstring>

void AddDiceColumns(CFreeFlexListCtrl& list, std::initializer_list<int> widths, std::initializer_list<const wchar_t*> titles)
{
    int nColumn = 0;
    for (int nWidth : widths) {
        stCOLUMN column;
        column.nWidth = nWidth;
        column.nPosition = nColumn;
        column.nType = CFreeFlexBaseItem::KIND_TEXT;
        if (static_cast<size_t>(nColumn) < titles.size())
            column.strText = titles.begin()[nColumn];
        list.InsertColumn(&column);
        ++nColumn;
    }
}

int AddDiceRow(CFreeFlexListCtrl& list, std::initializer_list<std::wstring> texts, COLORREF crText)
{
    const int nRow = list.InsertItem(list.CreateItem(CFreeFlexBaseItem::KIND_TEXT), -1, 0);
    if (nRow < 0)
        return -1;
    list.m_clrCellText = crText;
    int nColumn = 0;
    for (const std::wstring& text : texts) {
        list.SetItemText(nRow, nColumn, text.c_str(), 0);
        list.SetItemString(nRow, nColumn, text.c_str());
        ++nColumn;
    }
    return nRow;
}

std::wstring DiceTimeText(uint32_t dwSeconds)
{
    stIMDateTime t;
    if (!CIMTimeManager::TimeToLocal(dwSeconds, t)) {
        t = stIMDateTime();
        t.hour = t.minute = t.second = -1;
    }
    wchar_t szText[64];
    swprintf(szText, sizeof(szText) / sizeof(szText[0]), L"%02d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
             t.minute, t.second);
    return szText;
}

std::wstring DiceFieldText(const char* pszField, size_t nField, unsigned nCodePage, size_t nMaxChars)
{
    std::wstring text = appFieldToWide(pszField, nField, nCodePage);
    if (text.size() > nMaxChars)
        text.resize(nMaxChars);
    return text;
}
