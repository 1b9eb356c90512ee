#pragma once
// The list of a user's guilds on the guild page: a mark for his resident
// guild, the role icon and the guild's name, the channel id and the role's
// name; each row keeps the role as its data. Rows sort by the role's rank,
// the hall manager before the sub-channel managers. UI thread only.
#include "FreeUI/FreeFlexListCtrl.h"

#include <cstdint>
#include <string>

class CChannelUnionList : public CFreeFlexListCtrl {
public:
    enum { COL_RESIDENT, COL_NAME, COL_ID, COL_ROLE };

    // The four columns; rows 20 pixels high, 1 apart, the member icons.
    void InitColumns();
    // A row at the end; bIconSet picks the role icons' second set.
    void AddGuild(uint64_t qwChannelID, const std::wstring& name, uint8_t byRole, bool bResident, uint8_t byIconSet);
    // The rows by rank, smallest first, then laid out and painted.
    void SortByRole();
    // The channel id that column 2 of the row shows; 0 when it is no number.
    uint64_t RowChannel(int nRow);
    // The row whose column 2 shows the id; -1 when none does.
    int FindChannel(uint64_t qwChannelID);
    void MarkResident(int nRow, bool bResident);
    uint8_t RowRole(int nRow) { return static_cast<uint8_t>(GetItemData(nRow, -1)); }
    bool IsResidentRow(int nRow) const;

    // The role's name; any role outside 1 to 7 is a visitor.
    static const wchar_t* RoleName(uint8_t byRole);
    // 1 owner, 2 general manager, 3 hall manager, 4 sub-channel managers,
    // 5 member, 6 guest, 7 anything else.
    static int RoleRank(uint8_t byRole);

private:
    static int CompareRows(void* pFirst, void* pSecond, void* pData);
};
